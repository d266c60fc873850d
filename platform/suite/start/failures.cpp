// platform/suite/start/failures.cpp: failure messages in Polish with the details in the log.
#include "platform/suite/start/failures.h"

#include <string>
#include <vector>

#include "platform/db/dblib.h"
#include "platform/suite/start/uprawn.h"

namespace suite {

namespace {

constexpr int kMessageWidth = 66;

std::vector<std::string> message_lines(const ui::Lines& what, const std::string& sentence,
                                       bool logged) {
  std::vector<std::string> lines = what.lines();
  for (auto& l : ui::wrap_text(sentence, kMessageWidth)) lines.push_back(std::move(l));
  if (logged) lines.emplace_back("Szczego`l`y zapisano w dzienniku operacji.");
  return lines;
}

}  // namespace

bool log_failure(std::string_view technical) noexcept {
  try {
    return log_text(kKodAwarii, technical);
  } catch (...) {
    // The log lives in the same directory that may have failed; the message stands alone.
    return false;
  }
}

std::string failure_log_text(const std::exception& e) {
  const std::string technical = e.what();
  const std::string sentence = ui::failure_text(e);
  return technical.empty() ? sentence : sentence + " Szczego`l`y: " + technical;
}

bool log_failure(const std::exception& e) noexcept {
  try {
    return log_failure(failure_log_text(e));
  } catch (...) {
    return false;
  }
}

void report_failure(const ui::Lines& what, const std::exception& e) {
  const bool logged = log_failure(e);
  // Met inside a change (a posting refused in a change that goes on), it is read once the
  // change has ended: the rows the change wrote are not held while the user reads it.
  ui::KOM3_after_unit(message_lines(what, ui::failure_text(e), logged));
}

void report_failure(const ui::Lines& what, const std::exception_ptr& e) {
  if (!e) {
    ui::KOM3_after_unit(what);
    return;
  }
  try {
    std::rethrow_exception(e);
  } catch (const std::exception& ex) {
    report_failure(what, ex);
  } catch (...) {
    ui::KOM3_after_unit(message_lines(what, "Wysta`pil` nieoczekiwany bl`a`d programu.", false));
  }
}

void report_set_not_opened() {
  report_failure("Nie mox`na otworzyc` tabel danych.", db::_OPEN_SET_ERROR());
}

void report_index_rebuilt(const std::string& index_path, db::IndexRebuilt why) {
  // Set right after the rollback of a dead program's change: the rollback's own log row and
  // notice tell it; the index was never damaged.
  if (why == db::IndexRebuilt::AfterRollback) return;
  if (why == db::IndexRebuilt::AfterRefusedWrite) {
    // Not damage: a user told "damaged" would restore a backup over good data.
    log_failure(index_path +
                ": zapis do indeksu nie zostal` przyje`ty przez system (np. brak miejsca na "
                "dysku); indeks zostal` odbudowany z tabeli.");
    ui::KOM3_after_unit(
        {"Indeks " + ui::shown_path(index_path) + " zostal` odbudowany z tabeli po zapisie,",
         "kto`rego system nie przyja`l` (np. brak miejsca na dysku)."});
    return;
  }
  log_failure(index_path + ": indeks byl` uszkodzony i zostal` odbudowany z tabeli.");
  // Met inside a change (its table first opened there): told once the change has ended.
  ui::KOM3_after_unit({"Indeks " + ui::shown_path(index_path) + " zostal` odbudowany."});
}

}  // namespace suite
