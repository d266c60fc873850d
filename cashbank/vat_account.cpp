// cashbank/vat_account.cpp: the recompute of a bank's VAT account.
// Reads KASA_OBR (the bank's documents in order 1), DOKUMENT (directions); writes KASA
// `vat_stan` alone.
// Locks: none during the first walk; after the user's yes the row's semaphore, then its lock,
// under which the documents are walked again and the sum written.
// Rule: a walk that the user stopped never reaches the question or the write, so no partial
// sum is stored.
#include "cashbank/vat_account.h"

#include <stdexcept>
#include <string>
#include <vector>

#include "cashbank/fields.h"
#include "cashbank/records.h"
#include "data/tables.h"
#include "platform/db/dblib.h"
#include "platform/db/lockguard.h"
#include "platform/db/unit.h"
#include "platform/rt/numfmt.h"
#include "platform/rt/text.h"
#include "platform/suite/tables/area_use.h"
#include "platform/ui/guards.h"
#include "platform/ui/messages.h"
#include "platform/ui/progress.h"
#include "platform/ui/window.h"

namespace cash {
namespace {

using fields::area;

std::string amount13(const rt::Decimal& d) {
  return rt::STR(d, 13, 2);
}

}  // namespace

std::optional<rt::Decimal> vat_from_documents(const Interaction& io) {
  db::WorkArea& kasa = area("KASA");
  const std::string typ = kasa.text("typ");
  if (typ != "b" && typ != "w") return rt::Decimal();
  db::WorkArea& obr = area("KASA_OBR");
  db::WorkArea& dok = area("DOKUMENT");
  // A document of a workstation that died saving it is rolled back, never counted.
  db::settle_orphans(db::PRZEDS_PATH());

  db::AreaState dok_state, obr_state;
  db::ZAP_OBSZAR(dok_state, "DOKUMENT", data::kDokumentBySymbol);
  db::ZAP_OBSZAR(obr_state, "KASA_OBR", data::kKasaObrByYear);
  ui::RestoreStep restore_areas([&] {
    db::ODTW_OBSZAR(obr_state);
    db::ODTW_OBSZAR(dok_state);
  });
  const std::string prefix = desk_prefix(kasa);
  const rt::Value old_top = obr.set_scope(0, rt::Value(prefix));
  const rt::Value old_bottom = obr.set_scope(1, rt::Value(prefix));
  ui::RestoreStep restore_scopes([&obr, old_top, old_bottom] {
    old_top.is_nil() ? obr.clear_scope(0) : obr.set_scope(0, old_top);
    old_bottom.is_nil() ? obr.clear_scope(1) : obr.set_scope(1, old_bottom);
  });

  const long long total = static_cast<long long>(obr.key_count());
  const std::string dok_prefix = suite::cur_przeds() + suite::cur_zaklad();
  rt::Decimal sum;
  long long count = 0;
  for (obr.go_top(); !obr.eof(); obr.skip(1)) {
    io.progress(++count, total);
    const rt::Value split = obr.get("split_pay");
    const rt::Decimal vat = obr.num("kwota_vat");
    if (!(split.is_logical() && split.logical()) || vat.is_zero()) continue;
    const std::string symbol = obr.text("dokument");
    std::string kier;
    const bool found = dok.seek(rt::Value(dok_prefix + suite::fit(symbol, 3)));
    if (found) kier = dok.text("oper_kier");
    if (kier == "s") {
      sum += vat;
    } else if (kier == "z") {
      sum -= vat;
    } else {
      const std::vector<std::string> details = {
          "Dokument: " + rt::ALLTRIM(symbol),
          found ? "Bl`e`dnie okres`lony kierunek operacji w bazie dokumento`w!"
                : "Brak w bazie dokumento`w!",
          "Wartos`c` dokumentu zostanie pominie`ta w obliczeniach."};
      if (!io.ask(false, "Chcesz mimo to kontynuopwac` obliczenia?", details)) return std::nullopt;
    }
  }
  return sum;
}

rt::Decimal st_vat_doki(const Interaction& io) {
  return vat_from_documents(io).value_or(rt::Decimal());
}

bool wyl_st_vat(const Interaction& io) {
  db::WorkArea& kasa = area("KASA");
  std::optional<rt::Decimal> s;
  {
    const std::string typ = kasa.text("typ");
    if (typ == "b" || typ == "w") {
      ui::WaitBox progress(ui::INITPROGRES(), [](int h) { ui::ZWIN(h); });
      ui::WaitBox box("obliczanie konta VAT z dokumento`w...");
      s = vat_from_documents(io);
    } else {
      s = rt::Decimal();
    }
  }
  // A stopped computation has no figure to offer: storing the opening value alone would
  // throw the account away.
  if (!s) return true;
  const rt::Decimal otwar = kasa.num("vat_otwar");
  const std::vector<std::string> lines = {
      "Stan konta VAT z dokumento`w wynosi:  " + amount13(*s),
      "Bilans otwarcia konta VAT wynosi:    " + amount13(otwar),
      "Razem stan konta VAT wynosi:         " + amount13(otwar + *s), "",
      "Stan aktualny konta VAT wynosi:      " + amount13(kasa.num("vat_stan"))};
  if (!io.ask(true, "Chcesz skorygowac` stan konta?", lines)) return true;

  bool done = false;
  {
    db::SemaphoreGuard sem(kasa);
    if (sem) {
      db::RecordLock lock(kasa);
      // Documents move the account under this lock: counted again now, one saved or deleted
      // elsewhere since the question is not lost from the stored figure.
      if (lock) {
        const uint32_t row = kasa.recno();
        // The user has chosen to pass over documents of a wrong type already.
        Interaction again = io;
        again.ask = [](bool, const std::string&, const std::vector<std::string>&) { return true; };
        s = vat_from_documents(again);
        kasa.go_to(row);
        if (!s) return true;
      }
      if (lock) {
        const rt::Decimal value = kasa.num("vat_otwar") + *s;
        if (!balance_fits(value)) {
          lock.release();
          io.message(balance_overflow_text(kasa));
          return true;
        }
        kasa.put("vat_stan", value);
        done = true;
        lock.release();
      }
    }
  }
  io.message(done ? "Stan konta VAT zostal` zaktualizowany!"
                  : "Stan konta VAT nie zostal` zaktualizowany!");
  return true;
}

}  // namespace cash
