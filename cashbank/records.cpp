// cashbank/records.cpp: the writers of the desk balances: the save of one document and the
// deletion of one document.
// Reads DOKUMENT (the direction of the type); writes KASA_OBR (the document) and KASA
// (`stan`, `vat_stan`, `data_ksg`).
// Locks: the save runs under its caller's locks; the deletion locks the document, then the
// desk, and gives both back together; a document found deleted under its lock, or once the
// unit of a workstation that died with it is rolled back, is left alone.
// Rule: the balances move by exactly the effect that the document adds or takes away, or
// nothing is written at all; a single deletion never leaves a cash desk below zero on any day.
#include "cashbank/records.h"

#include <stdexcept>

#include "cashbank/cashbank.h"
#include "data/tables.h"
#include "platform/db/dblib.h"
#include "platform/db/lockguard.h"
#include "platform/db/unit.h"
#include "platform/rt/numfmt.h"
#include "platform/rt/text.h"
#include "platform/suite/cash/kasa_dok.h"
#include "platform/suite/cash/ttrace.h"
#include "platform/suite/start/failures.h"
#include "platform/suite/start/uprawn.h"
#include "platform/suite/tables/area_use.h"
#include "platform/ui/messages.h"

namespace cash {
namespace {

db::WorkArea& open_area_of(const char* alias) {
  db::WorkArea* a = db::find_area(alias);
  if (a == nullptr) throw std::logic_error(std::string(alias) + " is not open");
  return *a;
}

}  // namespace

std::string desk_prefix(db::WorkArea& kasa) {
  return suite::cur_przeds() + suite::cur_zaklad() + suite::fit(kasa.text("typ"), 1) +
         suite::fit(kasa.text("numer_ks"), suite::field_width(kasa, "numer_ks"));
}

std::string period_text(rt::Date d, int kas_okr) {
  std::string s = rt::DTOS(d);
  return kas_okr == 1 ? s.substr(0, 6) : s.substr(0, 4);
}

std::string type_direction(std::string_view dokument) {
  suite::AreaUse dok("DOKUMENT");
  if (!dok.ok()) return {};
  dok->set_order(data::kDokumentBySymbol);
  if (!dok->seek(rt::Value(suite::cur_przeds() + suite::cur_zaklad() + suite::fit(dokument, 3))))
    return {};
  return dok.area().text("oper_kier");
}

bool has_pln(db::WorkArea& kasa_obr) {
  int i = kasa_obr.field_index("pln");
  return i >= 0 && kasa_obr.fields()[static_cast<size_t>(i)].type == 'N';
}

bool home_currency(std::string_view waluta) {
  return waluta == "PLN" || waluta == "PLZ";
}

bool balance_fits(const rt::Decimal& amount) {
  // 15 characters with two decimals: twelve digits, or eleven after a minus sign.
  const rt::Decimal v = amount.round(2);
  return v <= *rt::Decimal::parse("999999999999.99") && v >= *rt::Decimal::parse("-99999999999.99");
}

std::string balance_overflow_text(db::WorkArea& kasa) {
  return std::string("Przekroczenie zakresu stanu ") +
         (kasa.text("typ") == "k" ? "kasy" : "banku") + " !";
}

ReplaceResult Obr_zamien(bool dodaj, const DocumentValues& v) {
  db::WorkArea& obr = open_area_of("KASA_OBR");
  db::WorkArea& kasa = open_area_of("KASA");

  const rt::Decimal m_kwota = dodaj ? rt::Decimal() : obr.num("kwota");
  const rt::Decimal m_kw_pod = dodaj ? rt::Decimal() : obr.num("kwota_vat");
  // The VAT part is kept in grosze: the balance it moves has two decimals, and a part with
  // four would make the step-by-step balance drift from its recompute.
  const rt::Decimal kw_podat = v.kw_podat.round(2);
  // A split payment leaves a bank's VAT account; a cash desk has none. A document that came
  // with a mark keeps it (its other fields stay open to correction), but none is put on one.
  if (kasa.text("typ") == "k") {
    const bool m_split =
        !dodaj && obr.get("split_pay").is_logical() && obr.get("split_pay").logical();
    if ((v.split_pay && !m_split) || (!kw_podat.is_zero() && kw_podat != m_kw_pod))
      return ReplaceResult::SplitInCashDesk;
  }
  const std::string kier = type_direction(obr.text("dokument"));
  const rt::Decimal stan = kasa.num("stan") - suite::ruch_dokumentu(kier, m_kwota) +
                           suite::ruch_dokumentu(kier, v.kwota);
  const rt::Decimal vat_stan = kasa.num("vat_stan") - suite::ruch_dokumentu(kier, m_kw_pod) +
                               suite::ruch_dokumentu(kier, kw_podat);
  if (!balance_fits(stan) || !balance_fits(vat_stan)) return ReplaceResult::OutOfRange;

  db::Unit unit(db::PRZEDS_PATH());
  unit.cover(obr, obr.recno());
  unit.cover(kasa, kasa.recno());
  obr.put("data_ksg", v.data_ksg);
  obr.put("kontrahent", suite::fit(v.kontrahent, suite::field_width(obr, "kontrahent")));
  obr.put("kwota", v.kwota);
  obr.put("dok_zewn", suite::fit(v.dok_zewn, suite::field_width(obr, "dok_zewn")));
  obr.put("nr_zewn", suite::fit(v.nr_zewn, suite::field_width(obr, "nr_zewn")));
  obr.put("data_zewn", v.data_zewn);
  obr.put("uwagi", suite::fit(v.uwagi, suite::field_width(obr, "uwagi")));
  obr.put("tresc", suite::fit(v.tresc, suite::field_width(obr, "tresc")));
  obr.put("split_pay", v.split_pay);
  obr.put("kwota_vat", kw_podat);
  if (has_pln(obr) && !home_currency(kasa.text("waluta"))) obr.put("pln", v.pln);
  obr.commit();

  kasa.put("stan", stan);
  kasa.put("data_ksg", v.data_ksg);
  kasa.put("vat_stan", vat_stan);
  kasa.commit();
  obr.flush();
  kasa.flush();
  unit.complete();

  if (kier == "s") trace_receipt(obr);
  return ReplaceResult::Saved;
}

void trace_receipt(db::WorkArea& obr) {
  if (type_direction(obr.text("dokument")) != "s") return;
  suite::TTRACE t =
      suite::TTRACE::New("Fi", rt::Value(), rt::Value(), obr.text("numer_ks"), obr.text("typ"),
                         obr.date("data_ksg"), obr.text("dokument"), obr.text("nr_dowodu"));
  t.ZrobDok();
  t.Destroy();
}

std::string balance_log_text(const rt::Decimal& old_stan, const rt::Decimal& new_stan) {
  return "z " + rt::STR(old_stan, 15, 2) + "  na " + rt::STR(new_stan, 15, 2);
}

bool set_balance_by_hand(const rt::Decimal& stan) {
  db::WorkArea& kasa = open_area_of("KASA");
  db::RecordLock lock(kasa);
  if (!lock) return false;
  suite::RAPORT(7501, balance_log_text(kasa.num("stan"), stan));
  kasa.put("stan", stan.round(2));
  kasa.put("data_ksg", rt::BIEZ_DATE());
  lock.release();
  kasa.flush();
  kasa.skip(0);
  return true;
}

DeleteResult delete_document(std::vector<std::string>* refusal) {
  db::SelectionGuard selection;
  db::WorkArea& obr = open_area_of("KASA_OBR");
  db::WorkArea& kasa = open_area_of("KASA");
  db::select_area("KASA_OBR");

  db::RecordLock doc_lock(obr);
  if (!doc_lock) return DeleteResult::Held;
  // The lock read the row again: deleted twice, a document would leave the balance twice.
  if (obr.eof() || obr.deleted()) return DeleteResult::Gone;
  db::RecordLock desk_lock(kasa);
  if (!desk_lock) return DeleteResult::DeskHeld;
  // The desk's balance and the deletion are one unit. Starting it first rolls back the unit
  // of a workstation that died with the document (a payment killed after saving it): the
  // document is then gone, and its amount is off the desk already.
  db::Unit unit(db::PRZEDS_PATH());
  if (obr.eof() || obr.recno() > obr.lastrec() || obr.deleted()) return DeleteResult::Gone;
  unit.cover(obr, obr.recno());
  unit.cover(kasa, kasa.recno());

  const std::string kier = type_direction(obr.text("dokument"));
  if (refusal != nullptr && kier == "s") {
    // Read under the desk's lock, as every save that moves the balance reads it.
    const suite::StanDzienny s = suite::stan_po_zmianie(
        {{obr.date("data_ksg"), -suite::ruch_dokumentu(kier, obr.num("kwota"))}});
    if (!s.wystarczy) {
      *refusal = suite::odmowa_stanu(s, false);
      return DeleteResult::Short;
    }
  }
  const rt::Decimal stan = kasa.num("stan") - suite::ruch_dokumentu(kier, obr.num("kwota"));
  const rt::Decimal vat_stan =
      kasa.num("vat_stan") - suite::ruch_dokumentu(kier, obr.num("kwota_vat"));
  if (!balance_fits(stan) || !balance_fits(vat_stan)) return DeleteResult::OutOfRange;

  kasa.put("stan", stan);
  kasa.put("data_ksg", rt::DATE());
  kasa.put("vat_stan", vat_stan);
  kasa.commit();
  obr.delete_record();
  obr.commit();
  unit.complete();
  obr.skip(-1);
  desk_lock.release();
  doc_lock.release();
  return DeleteResult::Deleted;
}

bool Dok_Usun() {
  std::vector<std::string> refusal;
  // A file the system refuses takes the deletion back and is told; the caller's list stands.
  DeleteResult r = DeleteResult::Held;
  if (!suite::written_or_told("Dokument nie zostal` usunie`ty.",
                              [&] { r = delete_document(&refusal); }))
    return false;
  switch (r) {
    case DeleteResult::Deleted:
      return true;
    case DeleteResult::Short:
      ui::KOM3(refusal, 0, 0, 3);
      return false;
    case DeleteResult::OutOfRange:
      ui::KOM3(balance_overflow_text(open_area_of("KASA")), 0, 0, 3);
      return false;
    case DeleteResult::Gone:
      ui::KOM3(kDokumentUsuniety, 0, 0, 3);
      return false;
    // A row held elsewhere is told as the desk's other writers tell it, never passed over.
    case DeleteResult::Held:
      ui::KOM3(kDokumentZablokowany, 0, 0, 3);
      return false;
    case DeleteResult::DeskHeld:
      ui::KOM3(kDokumentyKasyZablokowane, 0, 0, 3);
      return false;
  }
  return false;
}

}  // namespace cash
