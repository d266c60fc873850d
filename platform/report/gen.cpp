// platform/report/gen.cpp: the rows of the batch list and the batch run.
// The run visits the rows by the record numbers taken when it starts, so an action that
// deletes its row and steps back (a document deletion) moves no later row out of the run.
#include "platform/report/gen.h"

#include <algorithm>

#include "platform/db/lookup_cache.h"
#include "platform/db/workarea.h"
#include "platform/print/print.h"
#include "platform/report/walk_support.h"
#include "platform/rt/text.h"
#include "platform/rt/vars.h"
#include "platform/ui/messages.h"
#include "platform/ui/progress.h"

namespace report {

std::vector<uint32_t> list_rows(const BatchDesc& d, size_t order) {
  rt::Value block = d.order_blocks.empty()
                        ? rt::Value()
                        : d.order_blocks[std::min(order, d.order_blocks.size() - 1)];
  return rows_in_order(block, d.key_block, d.while_block);
}

RunEnd run_batch(const BatchDesc& d, const std::vector<uint32_t>& marked) {
  if (marked.empty()) {
    ui::KOM3("Nie zaznaczono x`adnej pozycji.", 0, 0, 3);
    return RunEnd::NothingMarked;
  }
  db::WorkArea* main = db::selected_area();
  if (!main) return RunEnd::NothingMarked;
  const int main_number = main->number();
  // A printout stopped earlier must not end this run after its first row.
  rt::declare_public("___przerwanie", rt::Value(false), true);
  rt::set_var("___przerwanie", rt::Value(false));
  rt::Value go = call_block(d.start_block);
  if (go.is_logical() && !go.logical()) return RunEnd::StartRefused;
  RunEnd end = RunEnd::Done;
  // The blocks' lookups of small tables are kept for this run only.
  db::WalkScope walk;
  try {
    Progress progress(d.caption, marked.size());
    uint64_t done = 0;
    for (uint32_t recno : marked) {
      if (ui::PRZERWANIE("")) {
        // The end block learns that the run was stopped before its last marked row, and a
        // printout the start block opened says so, as a walk stopped by Esc does: a file left
        // empty or cut short would otherwise pass for the whole run.
        rt::set_var("___przerwanie", rt::Value(true));
        if (print::job_open()) print::DEV_LINIA(print::kInterruptedLine);
        end = RunEnd::Interrupted;
        break;
      }
      db::select_area(main_number);
      main->go_to(recno);
      progress.step(done++);
      call_block(d.positioning);
      db::select_area(main_number);
      rt::Value r = call_block(d.action);
      if (r.is_text() && rt::UPPER(rt::TRIM(r.text())) == "T") {
        end = RunEnd::StoppedByAction;
        break;
      }
    }
  } catch (const print::Break&) {
    end = RunEnd::Interrupted;
  }
  db::select_area(main_number);
  call_block(d.end_block);
  return end;
}

}  // namespace report
