// platform/suite/start/failures.h: how the program tells the user of a broken environment (a
// damaged table, a directory that cannot be written, a full disk): a Polish message naming
// the file and why, while the technical text goes to the operations log.
// Not here: the Polish sentences themselves (platform/ui/messages.h failure_text).
#pragma once

#include <exception>
#include <string>
#include <string_view>

#include "platform/db/workarea.h"
#include "platform/rt/failure.h"
#include "platform/ui/messages.h"

namespace suite {

// The operations-log code of a technical failure.
inline constexpr int kKodAwarii = 9000;
// The operations-log code of a rolled-back unit of change (platform/db/unit.h).
inline constexpr int kKodWycofania = 9001;

// Writes the technical text to the operations log of the current enterprise; true when
// written (a log that cannot be written is passed over: the user has the message already).
bool log_failure(std::string_view technical) noexcept;
// The log entry of a failure: its Polish sentence (naming the file) first, the technical
// text after it as details.
std::string failure_log_text(const std::exception& e);
bool log_failure(const std::exception& e) noexcept;

// Shows `what` (what could not be done), then the Polish sentence of the failure and where
// the details are, and logs the technical text. A null `e` shows `what` alone.
void report_failure(const ui::Lines& what, const std::exception_ptr& e);
void report_failure(const ui::Lines& what, const std::exception& e);

// Runs `change`, a change its units make whole or not at all, at a screen's action: a file the
// system refuses on the way (a full disk, a right taken away, a row held) is told as `what`
// and that file's fault once the units have taken back what was written, and answers false,
// so that the screen stands as it was, with what was typed. Other failures go on.
template <typename F>
bool written_or_told(const ui::Lines& what, F&& change) {
  try {
    change();
    return true;
  } catch (const rt::FileFault& e) {
    report_failure(what, e);
    return false;
  }
}

// The message of a table set that _OPEN_SET could not open (its last failure).
void report_set_not_opened();

// Logs that an index was rebuilt from its table and tells the user which and why: damaged
// ("Indeks 01/KASA_OBR.cdx zostal` odbudowany."), or after a write the system refused (a full
// disk), said as such; nothing after a rollback, which tells itself; the suite start hands it
// to the table engine (db::set_index_rebuilt). Met inside a unit, told once it has ended.
void report_index_rebuilt(const std::string& index_path, db::IndexRebuilt why);

}  // namespace suite
