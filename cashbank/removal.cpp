// cashbank/removal.cpp: deleting a register with its documents.
// Reads DOKUMENT (directions); writes KASA_OBR (deleted rows), KASA (`stan`, `vat_stan`,
// `data_ksg` for each document, then the row deleted) and the operations log.
// Locks: the register's semaphore and record lock for the whole removal; each document's
// semaphore and lock for its own removal.
// Rule: every removed document changes the balances once; a stopped removal leaves the
// register with the documents not yet reached and balances without the removed ones.
#include "cashbank/removal.h"

#include <stdexcept>
#include <string>

#include "cashbank/fields.h"
#include "cashbank/records.h"
#include "data/tables.h"
#include "platform/db/lockguard.h"
#include "platform/rt/vars.h"
#include "platform/suite/start/failures.h"
#include "platform/suite/start/uprawn.h"
#include "platform/ui/guards.h"
#include "platform/ui/messages.h"
#include "platform/ui/progress.h"
#include "platform/ui/statline.h"
#include "platform/ui/window.h"

namespace cash {
namespace {

using fields::area;

}  // namespace

bool Usun_poz(const Interaction& io) {
  db::WorkArea& kasa = area("KASA");
  db::WorkArea& obr = area("KASA_OBR");
  ui::RestoreStep reselect([] { db::select_area("KASA"); });
  db::select_area("KASA_OBR");
  ui::WaitBox wait("usuwanie danych ...");
  ui::WaitBox progress(ui::INITPROGRES(), [](int h) { ui::ZWIN(h); });

  // An order without the desk prefix (8, or none) would end the walk at once and leave the
  // documents of a deleted register behind.
  const int caller_order = obr.order();
  obr.set_order(data::kKasaObrByYear);
  ui::RestoreStep put_order_back([&obr, caller_order] { obr.set_order(caller_order); });

  const std::string prefix = desk_prefix(kasa);
  const rt::Value old_top = obr.set_scope(0, rt::Value(prefix));
  const rt::Value old_bottom = obr.set_scope(1, rt::Value(prefix));
  const long long total = static_cast<long long>(obr.key_count());
  old_top.is_nil() ? obr.clear_scope(0) : obr.set_scope(0, old_top);
  old_bottom.is_nil() ? obr.clear_scope(1) : obr.set_scope(1, old_bottom);

  long long passed = 0;
  // Removed documents no longer answer a seek, so the first one the prefix finds is always
  // the next to remove, or the one the user chose to try again.
  while (obr.seek(rt::Value(prefix))) {
    bool removed = false;
    {
      db::SemaphoreGuard sem(obr, 0, false);
      if (sem) {
        const DeleteResult r = delete_document();
        if (r == DeleteResult::OutOfRange) {
          io.message(balance_overflow_text(kasa));
          return false;
        }
        // A document deleted meanwhile elsewhere is gone all the same.
        removed = r == DeleteResult::Deleted || r == DeleteResult::Gone;
      }
    }
    if (removed) ++passed;
    if (!removed || io.esc_pressed()) {
      if (io.ask(false, "Czy przerwac` usuwanie ?", {})) return false;
      continue;
    }
    io.progress(passed, total);
  }
  return true;
}

bool delete_register(const Interaction& io) {
  db::WorkArea& kasa = area("KASA");
  db::SemaphoreGuard sem(kasa);
  if (!sem) {
    io.message(ui::kRowHeldElsewhere);
    return false;
  }
  const bool cash_desk = kasa.get("typ").is_char() && kasa.get("typ").text() == "k";
  if (!io.ask(false, std::string("Czy usuna`c` ") + (cash_desk ? "kase`" : "bank") + " ?", {}))
    return false;
  db::RecordLock lock(kasa);
  if (!lock) return false;
  ui::STATLINE("Esc-Przerwanie");
  ui::RestoreStep statline_back([] { ui::STATLINE(-1); });
  // A file the system refuses takes back the document under way (each goes whole) and is told:
  // the documents removed before it stay removed, the register and the rest stay.
  bool removed = false;
  if (!suite::written_or_told("Usuwanie nie zostal`o zakon`czone.",
                              [&] {
                                if (!Usun_poz(io)) return;
                                kasa.delete_record();
                                removed = true;
                              }) ||
      !removed)
    return false;
  sem.release();
  lock.release();
  suite::RAPORT(7500, "ok !");
  if (rt::var_int("p_query") > 2)
    io.message(cash_desk ? "Kasa zostal`a usunie`ta !" : "Bank zostal` usunie`ty !");
  return true;
}

}  // namespace cash
