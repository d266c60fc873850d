// platform/suite/start/uprawn.h: operators' rights (SPR_UPRAW over the installation's table
// UPRAWN) and the operations log (RAPORT into the enterprise's table DZIENNIK) with its
// viewer.
// Not here: who the operator is (qeloperator, set at the suite's start).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace suite {

// True when the operator (qeloperator) holds the right `kod`: a row of UPRAWN with the
// operator and the code, or with the code "*" (every right). A right that is missing, or a
// rights table that cannot be read, means no. Without `cichy` a refusal is shown; with it
// (the callers' third argument "") nothing is shown. `rodzaj` is the callers' "f".
bool SPR_UPRAW(std::string_view kod, std::string_view rodzaj = "f",
               std::optional<std::string_view> cichy = std::nullopt);

// Gives the operator every right (the demo operator; a new installation's administrator).
// Creates the rights table when the installation has none. True when written.
bool NADAJ_WSZYSTKIE_UPRAWNIENIA(std::string_view operator_name);
// Gives the operator one right. True when written (or already held).
bool NADAJ_UPRAWNIENIE(std::string_view operator_name, std::string_view kod);

// Writes an operations log entry for the current enterprise and branch: working date, time
// of day, operator, code and text. The log table is created when the directory has none.
// True when written.
bool RAPORT(int kod, std::string_view tekst);

// The log's text field holds 100 characters: a longer text takes up to four entries, broken
// between words (a word longer than an entry is cut, never between a letter and its backtick).
std::vector<std::string> log_rows(std::string_view text);
// Writes `text` with RAPORT in the entries log_rows gives; true when every one was written.
bool log_text(int kod, std::string_view text);

// The rollbacks of the start under way: every unfinished change of a dead process that the
// table layer puts back while this lives (wherever in the start: the first table opened in a
// directory settles it) is kept, and tell() shows them once, in the words of the log. One made
// while another lives collects for that one, which alone tells: the program's start and the
// enterprise switch hold one over all their steps and tell when they are done.
class StartRollbacks {
 public:
  StartRollbacks();
  ~StartRollbacks();
  StartRollbacks(const StartRollbacks&) = delete;
  StartRollbacks& operator=(const StartRollbacks&) = delete;
  // Shows what was put back so far, if anything, and starts collecting afresh.
  void tell();

 private:
  std::vector<std::string> done_;
  bool lost_ = false;  // one of them stood by itself: it is to be entered again
  bool outermost_;
};

// At the start in an enterprise: puts back the unfinished changes of processes that died in
// its directory, as any opening of it would, and tells the user what was undone (or leaves it
// to the StartRollbacks of the start under way).
void settle_at_start(std::string_view przeds);

// The operations log of the current enterprise and branch, oldest first, for reading.
void PRZEGLAD_RAPORTU();

}  // namespace suite
