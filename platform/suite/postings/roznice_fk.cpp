// platform/suite/postings/roznice_fk.cpp: the exchange difference of a settled currency entry:
// its arithmetic, the rate the entry's posting took, its journal row.
// Reads FK_DZIEN, WALUTY; writes FK_DZIEN (through the registry's DO_EFKI).
#include "platform/suite/postings/roznice_fk.h"

#include <optional>

#include "data/tables.h"
#include "platform/rt/text.h"
#include "platform/rt/vars.h"
#include "platform/suite/dictionaries/waluty.h"
#include "platform/suite/postings/postings.h"
#include "platform/suite/registry/procedures.h"
#include "platform/suite/tables/area_use.h"

namespace suite {

// Each side is rounded to grosze on its own. Example: kwota 100, kurs_sp 4.20, kurs_zap 4.30,
// nothing paid before: wart_kon 420.00 and wart_pocz 430.00, so a receivable gives 10.00 and a
// payable gives -10.00.
rt::Decimal roznica_kursowa(bool naleznosc, const rt::Decimal& kwota, const rt::Decimal& kurs_sp,
                            const rt::Decimal& kurs_zap, const rt::Decimal& zaplacono_przed) {
  // The part settled is worth the cumulative rounded value less the earlier cumulative rounded
  // value, so partial settlements add up to the whole document's rounded PLN.
  const rt::Decimal wart_kon =
      ((zaplacono_przed + kwota) * kurs_sp).round(2) - (zaplacono_przed * kurs_sp).round(2);
  const rt::Decimal wart_pocz = (kwota * kurs_zap).round(2);
  return naleznosc ? wart_pocz - wart_kon : wart_kon - wart_pocz;
}

rt::Value kurs_przed_dniem(db::WorkArea& w, const std::string& waluta, rt::Date dzien) {
  const std::string kod = fit(waluta, 3);
  // A soft seek lands on the first rate row of `dzien` or later; stepping back once, or to the
  // bottom past the end, starts the scan before that day.
  w.seek(rt::Value("T" + rt::DTOS(dzien)), true);
  if (w.eof())
    w.go_bottom();
  else
    w.skip(-1);
  // The scan walks backwards only while rows are of kind "T", and stops at either edge of the
  // file.
  for (; !w.bof() && !w.eof() && w.get("rodzaj").text() == "T"; w.skip(-1))
    if (w.get("waluta").text() == kod && w.get("data_wal").date() < dzien) return w.get("id_kurs");
  return rt::Value("");
}

std::string kurs_ksiegowania_dokumentu(db::WorkArea& d) {
  const ZaksiegowaneFk z = ZAKSIEGOWANE_FK(d.get("kontrahent").text(), d.get("dokument").text(),
                                           d.get("nr_dowodu").text());
  const std::optional<KursWiersza> k =
      kurs_ksiegowania(d.get("waluta").text(), d.get("data_dok").date(), z.wal, z.pln, {3},
                       rt::TRIM(d.get("id_kurs").text()));
  return k ? k->id_kurs : std::string();
}

bool ZAKSIEGUJ_ROZNICE_FK(const WpisRoznicy& w, rt::Date data_zapl, const rt::Decimal& kwota,
                          const rt::Decimal& roznica, uint32_t platnosc) {
  // With no provider it answers false without calling through, so no "not available" message is
  // shown.
  if (!proc::DO_EFKI.bound()) return false;
  rt::PrivateFrame ramka;
  // The private frame holds the values DO_EFKI reads: only the difference is posted, with the
  // in/out and VAT amounts zero.
  ramka.declare("_wartosc", roznica);
  for (const char* n : {"_wart_wpl", "_wart_wyp", "_vat_wpl", "_vat_wyp", "_vat_wart"})
    ramka.declare(n, rt::Decimal(0));
  ramka.declare("_platnosc", rt::Value(static_cast<int64_t>(platnosc)));
  // `dm_na_delm` is passed as it stands when the variable exists, and NIL otherwise.
  const rt::Value* na_delm = rt::find_var("dm_na_delm");
  return proc::DO_EFKI("", "r", w.kontrahent, {}, {}, data_zapl, w.dokument, w.nr_dowodu,
                       w.data_dok, na_delm ? *na_delm : rt::Value(), rt::var_int("dm_fk", 3),
                       rt::var_true("dm_dodfk"), {}, {}, {}, {}, {}, {}, w.waluta, kwota);
}

}  // namespace suite
