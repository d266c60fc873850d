// platform/suite/start/settings.h: the settings families (dm_*, kas_*, odm_*, p_*): the names of
// their memory files, their defaults and valid ranges, loading (INI_DELMOTA, INI_KASA, the
// suite start WELTA) and saving by pattern.
// Not here: the settings screens (the program's), the memory-file bytes (platform/rt/memfile.h).
//
// Rules kept here:
// (1) Every setting of a family exists, with a valid default, before its file is restored.
// (2) A restore takes from the file only the variables of the family's pattern whose type and
//     range the index allows; anything else in the file is passed over and counted, and a
//     setting of the family refused for its value is named to the user, never dropped unseen.
// (3) A damaged or unreadable file changes no variable; the caller is told why.
// (4) One rule per setting (setting_valid): the screens accept what the loader takes back.
// (5) A directory setting stays where it belongs: no ".." component and no control byte (an
//     absolute directory is fine), refused at the screen with a word and in the loader as
//     under rule (2).
// (6) A save writes back only what this workstation changed, over the file as it is then.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rt/failure.h"
#include "platform/rt/value.h"

namespace suite {

// ---- file names (program paths, "\" separating components) ----
// The enterprise code as it stands in a settings file name: every blank becomes "_".
std::string file_code(std::string_view przeds);
// PRZEDS_PATH(p, .F.) + _KAT_MEM() + "\DM" + p with blanks replaced + z + MEMORXPF()
std::string dm_file(std::string_view przeds, std::string_view zaklad);
// PRZEDS_PATH(p) + _KAT_MEM() + "\KAS" + p with blanks replaced + z (default extension)
std::string kas_file(std::string_view przeds, std::string_view zaklad);
// PRZEDS_PATH() + _KAT_MEM() + "\DM" + p with blanks replaced + z + ".mmm"
std::string odm_file(std::string_view przeds, std::string_view zaklad);
// The suite settings file: no directory (the current one), default extension.
inline constexpr const char* kSuiteFile = "welta";
// The memory-file subdirectory of an enterprise, made when missing; false when it cannot be.
bool make_mem_dir(std::string_view przeds);

// ---- the index of settings ----
struct SettingDef {
  const char* name;
  char type;        // 'N', 'L' or 'C'
  int min, max;     // N: the valid range; C: max is the longest text
  rt::Value deflt;  // the default, valid by the index
};
const std::vector<SettingDef>& dm_settings();   // the 40 dm_* settings
const std::vector<SettingDef>& kas_settings();  // the 13 kas_* settings
// True when the value suits the setting of that name (type, range, text rules), taken as it
// is stored (texts trimmed, a directory with its closing separator); names outside both
// indexes are accepted whatever they hold. The screens check their typed rows with it too.
bool setting_valid(std::string_view name, const rt::Value& v);
// setting_valid at a screen: false, after telling the user why (the range of a number, the
// longest text, the directory rule), when the value is refused.
bool check_setting(std::string_view name, const rt::Value& v);
// Whether the setting names a directory (dm_przel_k, dm_kat_wyc, p_jpkkat).
bool directory_setting(std::string_view name);
// Rule (5) for a directory's text: true when it has no ".." component and no control byte.
bool directory_stays_put(std::string_view dir);
// Rule (5) at a screen: false, after telling the user why, when the directory is refused.
bool check_directory(std::string_view dir);

// ---- loading and saving ----
struct LoadResult {
  bool ok = true;        // false: the file was damaged; no variable changed
  bool missing = false;  // no file yet; the defaults stand
  int restored = 0;      // variables that took their value from the file
  int rejected = 0;      // variables of the file passed over (wrong family, type or range)
  std::vector<std::string> refused;    // "name = value" of the family's settings refused
  std::string file;                    // the file read (its path as opened)
  rt::Fault fault = rt::Fault::Other;  // what kind of failure, when !ok
  std::string error;                   // why, when !ok (technical, for the log)
};
// Shows what the user must know of a load (a damaged file, settings refused) and logs the
// technical reason; nothing when the load went well.
void report_load(const LoadResult& r);
// Restores the variables of `pattern` from the memory file under rules (2) and (3).
LoadResult restore_family(std::string_view file, std::string_view pattern);
// Saves the variables of the pattern to the file (a save of a settings family makes the
// memory-file subdirectory first). Under the file's lock (a ".lck" file beside it) the file is
// read again: a variable this workstation has not changed since it last read or wrote the file
// takes the file's value (another workstation's saved change stands, and is taken up here);
// the changed ones are written over it. A wait for another workstation's save is shown, and
// Esc gives it up (nothing saved); after 30 s by the wait clock it gives up of itself. False
// on failure, with the reason as a Polish stored text for the screen; the technical text goes
// to the operations log.
bool save_family(std::string_view file, std::string_view pattern, std::string* error = nullptr);
// The clock of that wait, in milliseconds (steady); tests give their own, nullptr restores
// the system's.
void set_settings_wait_clock(std::function<long long()> clock);

// Shows "Nie mox`na zapisac` ustawien`:" with the reason save_family gave.
void report_save_failure(const std::string& why);

// Declares every dm_* setting with its default, then restores the program settings file of
// the enterprise and branch. A damaged file is reported on the screen when `report`.
LoadResult INI_DELMOTA(std::string_view przeds, std::string_view zaklad, bool report = true);
// The same for the 13 kas_* settings and the cash settings file.
LoadResult INI_KASA(std::string_view przeds, std::string_view zaklad, bool report = true);

// Saves the families to their files for the current p_przds/p_zkld.
bool save_dm(std::string* error = nullptr);
bool save_kas(std::string* error = nullptr);
bool save_odm(std::string* error = nullptr);
bool save_p(std::string* error = nullptr);

// The enterprise and branch of the demo installation, used when the suite file names none.
inline constexpr const char* kDefaultPrzeds = "01 ";
inline constexpr const char* kDefaultZaklad = "01";

// The suite start: creates every p_* and qel* variable with its default, then takes the
// stored p_* values from the suite settings file "welta" (current directory); qeloperator is
// the system user unless the file names another, qel_data today unless the file sets it.
// Also the month names tab_mies and qelconfig "DELMOTA". Afterwards p_przds and p_zkld name
// the current enterprise and branch, and a damaged index rebuilt by this process is logged
// and told (report_index_rebuilt).
LoadResult WELTA(std::string_view version, bool report = true);
// The version text handed to the last WELTA.
const std::string& welta_version();

// The operator name from the environment (USER, else LOGNAME, else "operator").
std::string system_user();

}  // namespace suite
