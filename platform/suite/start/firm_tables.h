// platform/suite/start/firm_tables.h: an enterprise's own tables in its data directory, made
// when the enterprise is new to this program, at the start and at the switch alike.
// Not here: the first start of a new installation (app/datadir.h), the record layouts
// (data/tables.h), the chooser (enterprise.h).
//
// Rules kept here:
// (1) Tables are made only for an enterprise that has none of this program's tables yet (the
//     suite's enterprise program may have made its own there), or whose making was cut short
//     (its mark "delmota.new" is still there); a table missing beside the others is never
//     made, since an empty one would hide the loss of its rows: that enterprise is named with
//     the table and left out of the chooser, the others working on.
// (2) Tables are made only under the installation's lock (the file "delmota.lck" of the
//     installation directory), which the start holds for the whole of its preparing.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/db/oslock.h"
#include "platform/suite/start/enterprise.h"

namespace suite {

// The installation's lock file, and the mark of a making under way (in the installation
// directory for a new installation, in an enterprise's directory for its tables).
inline constexpr const char* kInstallLockFile = "delmota.lck";
inline constexpr const char* kMakingMark = "delmota.new";

// The installation's lock file of `dir`, opened (made when it is not there yet); -1 when it
// cannot be.
int open_install_lock(const std::string& dir);

// How a wait for the installation's lock ended.
enum class LockWait { Held, GivenUp, TooLong };

// Takes the installation's lock on `fd`: at once, else in short tries on the clock for up to
// `timeout_ms`, asking `stop` (when given) between them: true gives the wait up. `waiting` is
// called with true before a wait and with false after it.
LockWait take_install_lock(db::RangeLock& lock, int fd, int timeout_ms,
                           const std::function<bool()>& stop,
                           const std::function<void(bool)>& waiting);

// What an enterprise's tables came to.
struct FirmTables {
  bool usable = true;
  // Stored texts for the user: the tables made, or why the enterprise is left out; empty when
  // there is nothing to tell.
  std::vector<std::string> told;
  // For one left out: why, in one sentence (a start that has no enterprise left ends on it).
  std::string why;
};

// With the installation's lock held by the caller: makes the tables of an enterprise new to
// this program (rule 1) and the directory of its settings files.
FirmTables prepare_firm_tables(const Unit& firm);

// An enterprise chosen while the program runs, as the start prepares one: when something is
// missing, under the installation's lock (waited for a while, with a wait box that Esc closes,
// giving the choice up); what was made or why the enterprise cannot be used is told once. False
// when it cannot be used: it is then left out of the chooser too.
bool firm_ready_for_work(const Unit& firm);

}  // namespace suite
