// app/datadir.h: the installation directory and the enterprises' data directories: the
// index definitions of every table, the first start that creates the tables and fills the
// demo enterprise, and the check that every table is there on a later start.
// Not here: the record layouts (data/tables.h), the demo rows (demo_data.h).
//
// Rules kept here:
// (1) Only a new installation is created: a directory that holds any table of its own is
//     never created over, so a table is never silently emptied.
// (2) Creation runs under an exclusive lock of the marker file "delmota.lck" in the
//     installation directory; a second program started at once waits for it (bounded) and
//     then finds the directory made.
// (3) A creation that stopped half-way (its mark "delmota.new" is still there) is done again.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/rt/date.h"

namespace app {

// A start-up that cannot go on: the message (stored text, Polish) is for the user.
class StartError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Registers the compound index of every table of data/tables with the table engine, so that
// a missing or damaged index is rebuilt from it.
void register_table_indexes();

// Progress of the creation: rows written so far of about `total`.
using CreateProgress = std::function<void(long long done, long long total)>;
// Shown while another program holds the creation lock.
using WaitNotice = std::function<void(bool waiting)>;

// Tells the user, once, of the enterprises whose tables a later start made or could not make.
using StartNotice = std::function<void(const std::vector<std::string>& lines)>;

struct PrepareOptions {
  rt::Date today;                // the demo data is laid around it (empty: the clock's date)
  int lock_timeout_ms = 120000;  // how long a second program waits for the first
  CreateProgress progress;
  WaitNotice waiting;
  // Asked between short tries while another program holds the lock: true gives the wait up
  // (Esc), and the start ends on it with nothing made.
  std::function<bool()> stop;
  StartNotice tell;
};

// The directories of bank statement files and of transfer files that a new installation
// proposes, inside it.
inline constexpr const char* kStatementDir = "WYCIAGI";
inline constexpr const char* kTransferDir = "PRZELEWY";
// The setting for such a directory: its name relative to the installation, which is the
// program's working directory, so a copied or moved installation keeps its own directories.
std::string installation_dir_setting(const char* name);

// What prepare_installation did.
enum class Prepared { Existing, Created };

// Makes `dir` (a native directory) ready: creates it with every table and the demo
// enterprise when it is new, otherwise checks that every table of every enterprise exists;
// makes the memory-file subdirectories. An enterprise of PRZEDS that has none of its tables
// yet (added by the suite's enterprise program) gets them empty, and the user is told through
// `tell`; one whose tables cannot be made, or that lacks a table while it has the others
// (never made: an empty table would hide the loss of its rows), is told by name and left out
// of the chooser (suite::set_left_out_enterprises), the others working on
// (platform/suite/start/firm_tables.h). Throws StartError with a Polish message when the
// directory cannot be used, no enterprise is usable, or the lock is not had in time.
Prepared prepare_installation(const std::string& dir, const PrepareOptions& opt = {});

}  // namespace app
