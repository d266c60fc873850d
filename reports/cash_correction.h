// reports/cash_correction.h: the correction of a desk's stored state from its documents.
// Reads KASA (the current row), KASA_OBR and DOKUMENT; writes KASA `stan` and `data_ksg`
// and the operations log (7502).
// Locks: the desk row's semaphore, then its record lock, both tried once and released on
// every path; a desk held elsewhere is told to the user, never passed over in silence.
// Rule: the state written is `otwarcie` + receipts − payouts counted while the lock is held,
// so a document saved or deleted elsewhere after the question is not lost from it; the
// question shows the figures of the first walk.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/db/workarea.h"
#include "reports/cash_amounts.h"

namespace reports {

struct CorrectionIo {
  CashWalkIo walk;
  // DECYZJA with default No and detail lines (stored texts); true for Yes.
  std::function<bool(const std::string& question, const std::vector<std::string>& lines)> ask;
  // KOM3, the closing message (stored text).
  std::function<void(const std::string& text)> message;
  // KOM3 that waits for a key: the desk is held elsewhere and was left as it was.
  std::function<void(const std::vector<std::string>& lines)> held;
};

enum class Correction { Interrupted, Declined, Busy, Written };

// "kasy" for a cash desk, "banku" for a bank account.
std::string desk_word(db::WorkArea& kasa);
// The message of a desk held elsewhere: which desk, and that its state stays as it was.
std::vector<std::string> held_desk_lines(db::WorkArea& kasa);
// The question's six detail lines for the figures of a walk.
std::vector<std::string> correction_lines(bool kasa, const rt::Decimal& otwarcie, const Turnover& t,
                                          const rt::Decimal& stan);

Correction correct_cash_state(db::WorkArea& kasa, db::WorkArea& obr, const CorrectionIo& io);

}  // namespace reports
