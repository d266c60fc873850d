// platform/db/dblib.h: the general library's table functions under the names the program
// calls them by (_OPEN_SET, CMXSETSCOPE, _REC_LOCK, SEMAF_T, NAZWA_PROCESU ...), as thin
// wrappers over the typed work areas; they act on the selected area unless an alias is given.
// Not here: work areas themselves (workarea.h).
#pragma once

#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/workarea.h"
#include "platform/rt/value.h"

namespace db {

// ---- names and directories ----
// The installation directory; the data directory of enterprise p is <install>/<p trimmed>/.
void set_install_dir(std::string dir);
const std::string& install_dir();
inline void _KAT_INI(std::string dir) {
  set_install_dir(std::move(dir));
}
// Data directory of an enterprise with a trailing separator; the current one (variable
// p_przds) when absent. The second argument (.F. for the settings file) names the same place.
std::string PRZEDS_PATH(std::optional<std::string_view> przeds = std::nullopt, bool full = true);
std::string _KAT_MEM();  // "MEM"
std::string MEMORXPF();  // ".mem"
std::string GIVE_EXT();  // ".cdx"
// Base name of this process's temporary files, unique among processes running at once on
// the workstations that share a data directory: station and process id.
std::string NAZWA_PROCESU();
// The workstation number used in NAZWA_PROCESU (default: from the host name).
void set_station(int station);

// ---- table sets ----
// "A | B | C" (blanks around names ignored, a trailing blank allowed) opened each under its
// own name from PRZEDS_PATH(), one mode letter per table ("S" shared, "E" exclusive; a missing
// letter is "S"). True only when all are open; otherwise those opened here are closed again.
// A table already open stays as it is and is not closed by _CLOSE_SET of this set.
bool _OPEN_SET(std::string_view list, std::string_view modes);
// Why the last _OPEN_SET that answered false failed: the exception of the table it could
// not open (null after a success or an empty list), for the caller's message.
std::exception_ptr _OPEN_SET_ERROR();
// Closes the set opened by _OPEN_SET with that first alias.
void _CLOSE_SET(std::string_view first_alias);
bool _TEST_OPEN(std::string_view alias);

// Saved state of an area: the selected area, that area's order and row.
struct AreaState {
  int selected = 0;
  std::string alias;
  int order = 0;
  uint32_t recno = 0;
  bool valid = false;
};
// Saves the area's order and row, selects it and sets `order` there.
void ZAP_OBSZAR(AreaState& state, std::string_view alias, int order);
// Puts the order and row back and selects the area selected before ZAP_OBSZAR.
void ODTW_OBSZAR(const AreaState& state);

// ---- orders of the selected area ----
int _INDEX_COUNT(std::string_view alias);  // the table's own orders
int CMXCOUNT();                            // orders open
void CLOSE_IND();                          // closes the extra orders only
uint64_t CMXKEYSINCLUDED();
rt::Value CMXSETSCOPE(int which, const rt::Value& v);
rt::Value CMXCLRSCOPE(int which);
uint64_t CMXKEYCOUNT();
uint64_t _REC_COUNT();
bool CMXSEEKLAST(const rt::Value& prefix, bool soft = false);
// Sets the filter to the text; absent or NIL clears it.
void CMFILTER(std::optional<std::string_view> text = std::nullopt);
std::string E_DBFILTER();
inline void CMCLRFILTER() {
  CMFILTER();
}
void DBGOTOP();

// ---- changes and locks of the selected area ----
bool _REC_LOCK(uint32_t recno = 0);
bool _FILE_LOCK();
// 0 and 1 alike: this area's record and table locks.
void _DB_UNLOCK(int which = 0);
void DBUNLOCKALL();
bool SEMAF_T(bool dialog);
void SEMAF_F(bool all = false);
bool JEST_SEMAF(uint32_t recno);
// A blank row appended, locked and current. The area's other record locks are kept with
// either flag: a caller holding several rows must not lose them by appending.
bool _APPE_BLAN(bool flag = true);
void FLUSH();
// Marks the current row deleted (under the caller's record lock).
void DBDELETE();
rt::Array READ_REKORD();
void WRITE_REKORD(const rt::Array& values);
// Creates a new table (never over an existing file or a link; a leftover of this process's
// name is replaced) and opens it exclusive under the alias. False when it cannot.
bool CREATE_DBF(const std::string& file, std::string_view alias,
                const std::vector<FieldSpec>& fields);

// The live structure of an open table followed by more fields (a work table shaped as
// DELMOTA plus its own columns). Throws std::invalid_argument when the alias is not open.
std::vector<FieldSpec> structure_plus(std::string_view alias, const std::vector<FieldSpec>& extra);

}  // namespace db
