// platform/db/dblib.cpp: the library-named table functions over the work areas.
#include "platform/db/dblib.h"

#include <algorithm>
#include <exception>
#include <map>
#include <stdexcept>

#include "platform/db/fileio.h"
#include "platform/rt/text.h"
#include "platform/rt/vars.h"

namespace db {

namespace {

// Shared by the whole process and empty until set_install_dir is called. PRZEDS_PATH then uses
// ".".
std::string& install_dir_ref() {
  static std::string d;
  return d;
}

// -1 means no station was set, and NAZWA_PROCESU then derives a station from the host name.
int& station_ref() {
  static int s = -1;
  return s;
}

// Sets opened by _OPEN_SET, by first alias (upper case): for each set still open, the
// aliases it opened itself. A set opened inside another with the same first alias (the
// register's tables over the counterparty list's) stacks on it, and _CLOSE_SET closes the
// inner one first.
std::map<std::string, std::vector<std::vector<std::string>>>& open_sets() {
  // Each first alias maps to a stack of sets. The last vector is the most recently opened set,
  // which is the one _CLOSE_SET takes off.
  static std::map<std::string, std::vector<std::vector<std::string>>> s;
  return s;
}

// Holds the exception of the last failed _OPEN_SET. Each call clears it first, so it never
// outlives a later call.
std::exception_ptr& open_set_error() {
  static std::exception_ptr e;
  return e;
}

// Only spaces are trimmed. A string of spaces gives an empty string.
std::string trim_both(std::string_view s) {
  size_t b = s.find_first_not_of(' ');
  if (b == std::string_view::npos) return {};
  size_t e = s.find_last_not_of(' ');
  return std::string(s.substr(b, e - b + 1));
}

// This is fixed width with leading '0's, and only the low `width` digits are kept. For example,
// base36(37, 3) is "011", because 37 = 1*36 + 1.
std::string base36(uint64_t v, int width) {
  static const char digits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  std::string out(static_cast<size_t>(width), '0');
  for (int i = width - 1; i >= 0; --i) {
    out[static_cast<size_t>(i)] = digits[v % 36];
    v /= 36;
  }
  return out;
}

}  // namespace

// Backslashes become slashes and trailing slashes are dropped, but a lone "/" is kept: "C:\APP\"
// becomes "C:/APP".
void set_install_dir(std::string dir) {
  std::replace(dir.begin(), dir.end(), '\\', '/');
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  install_dir_ref() = std::move(dir);
}

const std::string& install_dir() {
  return install_dir_ref();
}

// The code comes from the argument, or else from the variable p_przds when it holds text.
// trim_both then strips blanks at both ends. For example, install dir "/opt/app" and code " 01 "
// give "/opt/app/01/". An empty code gives the install dir itself, and the answer always ends in
// "/".
std::string PRZEDS_PATH(std::optional<std::string_view> przeds, bool /*full*/) {
  std::string code;
  if (przeds) {
    code = rt::TRIM(*przeds);
  } else if (const rt::Value* v = rt::find_var("p_przds"); v && v->is_text()) {
    code = rt::TRIM(v->text());
  }
  code = trim_both(code);
  std::string dir = install_dir_ref().empty() ? std::string(".") : install_dir_ref();
  if (!code.empty()) dir += "/" + code;
  return dir + "/";
}

std::string _KAT_MEM() {
  return "MEM";
}
std::string MEMORXPF() {
  return ".mem";
}
std::string GIVE_EXT() {
  return ".cdx";
}

// A value of 0 or more replaces the station derived from the host name.
void set_station(int station) {
  station_ref() = station;
}

// Example: station 37 and process id 1000 give "D" + "011" + "000RS", that is "D011000RS". Only
// the low five base-36 digits of the process id are kept.
std::string NAZWA_PROCESU() {
  int station = station_ref();
  if (station < 0) {
    std::string host = io::host_name();
    // The host name is hashed byte by byte (xor, then multiply). The hash is reduced modulo 46656
    // (36*36*36) so that it fits the three base-36 digits below.
    uint64_t h = 1469598103934665603ull;
    for (char c : host) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    station = static_cast<int>(h % (36 * 36 * 36));
  }
  // Read every time: a forked process is another process with another name.
  return "D" + base36(static_cast<uint64_t>(station), 3) + base36(io::process_id(), 5);
}

// ---- table sets ----

bool _OPEN_SET(std::string_view list, std::string_view modes) {
  std::vector<std::string> names;
  size_t start = 0;
  // Names are split on '|' and trimmed, and empty entries are skipped, so "A||B|" opens A and B.
  // The `<=` lets a trailing bar yield an empty name instead of reading past the end.
  while (start <= list.size()) {
    size_t bar = list.find('|', start);
    std::string name = trim_both(
        list.substr(start, bar == std::string_view::npos ? std::string_view::npos : bar - start));
    if (!name.empty()) names.push_back(name);
    if (bar == std::string_view::npos) break;
    start = bar + 1;
  }
  open_set_error() = nullptr;
  if (names.empty()) return false;
  int previous = selected_number();
  std::vector<std::string> opened;
  for (size_t i = 0; i < names.size(); ++i) {
    // An alias already open is skipped and left out of `opened`, so _CLOSE_SET never closes an
    // area this set did not open.
    if (find_area(names[i])) continue;
    // The mode letter is taken by position. A missing letter, or any letter other than E/e, opens
    // the table Shared.
    char m = i < modes.size() ? modes[i] : 'S';
    OpenMode mode = (m == 'E' || m == 'e') ? OpenMode::Exclusive : OpenMode::Shared;
    try {
      open_area(PRZEDS_PATH() + names[i], names[i], mode);
      opened.push_back(names[i]);
    } catch (const std::exception&) {
      // On failure, only the areas this call opened are closed, in reverse order, and the earlier
      // selection comes back. The error stays available to _OPEN_SET_ERROR.
      open_set_error() = std::current_exception();
      for (auto it = opened.rbegin(); it != opened.rend(); ++it) close_area(*it);
      select_area(previous);
      return false;
    }
  }
  // The set is filed under its first alias in upper case even when that alias was already open and
  // skipped. A second set with the same first alias stacks on top of the first.
  open_sets()[rt::UPPER(names.front())].push_back(std::move(opened));
  return true;
}

std::exception_ptr _OPEN_SET_ERROR() {
  return open_set_error();
}

void _CLOSE_SET(std::string_view first_alias) {
  auto it = open_sets().find(rt::UPPER(first_alias));
  // An alias with no recorded set is ignored. Otherwise the newest set is taken off the stack, and
  // the map entry is erased once empty, before any area is closed.
  if (it == open_sets().end() || it->second.empty()) return;
  const std::vector<std::string> opened = std::move(it->second.back());
  it->second.pop_back();
  if (it->second.empty()) open_sets().erase(it);
  for (auto a = opened.rbegin(); a != opened.rend(); ++a) close_area(*a);
}

bool _TEST_OPEN(std::string_view alias) {
  return find_area(alias) != nullptr;
}

// The selection is saved even when the alias is not open. In that case valid stays false and
// nothing else changes. Otherwise the area is selected and switched to `order`.
void ZAP_OBSZAR(AreaState& state, std::string_view alias, int order) {
  state = AreaState{};
  state.selected = selected_number();
  WorkArea* a = find_area(alias);
  if (!a) return;
  state.alias = a->alias();
  state.order = a->order();
  state.recno = a->recno();
  state.valid = true;
  select_area(a->number());
  a->set_order(order);
}

// The saved order and record are restored only if the alias is still open. The saved selection is
// restored in every case.
void ODTW_OBSZAR(const AreaState& state) {
  if (state.valid) {
    if (WorkArea* a = find_area(state.alias)) {
      a->set_order(state.order);
      a->go_to(state.recno);
    }
  }
  select_area(state.selected);
}

// ---- orders ----

int _INDEX_COUNT(std::string_view alias) {
  WorkArea* a = find_area(alias);
  return a ? a->own_order_count() : 0;
}

int CMXCOUNT() {
  WorkArea* a = selected_area();
  return a ? a->order_count() : 0;
}

void CLOSE_IND() {
  if (WorkArea* a = selected_area()) a->close_extra_orders();
}

uint64_t CMXKEYSINCLUDED() {
  WorkArea* a = selected_area();
  return a ? a->keys_included() : 0;
}

rt::Value CMXSETSCOPE(int which, const rt::Value& v) {
  WorkArea* a = selected_area();
  return a ? a->set_scope(which, v) : rt::Value();
}

rt::Value CMXCLRSCOPE(int which) {
  WorkArea* a = selected_area();
  return a ? a->clear_scope(which) : rt::Value();
}

uint64_t CMXKEYCOUNT() {
  WorkArea* a = selected_area();
  return a ? a->key_count() : 0;
}

uint64_t _REC_COUNT() {
  WorkArea* a = selected_area();
  return a ? a->rec_count() : 0;
}

bool CMXSEEKLAST(const rt::Value& prefix, bool /*soft*/) {
  WorkArea* a = selected_area();
  return a && a->seek_last(prefix);
}

// nullopt clears the filter. Any text, even empty, is set as the filter.
void CMFILTER(std::optional<std::string_view> text) {
  WorkArea* a = selected_area();
  if (!a) return;
  if (text)
    a->set_filter(*text);
  else
    a->clear_filter();
}

std::string E_DBFILTER() {
  WorkArea* a = selected_area();
  return a ? a->filter_text() : std::string();
}

void DBGOTOP() {
  if (WorkArea* a = selected_area()) a->go_top();
}

// ---- changes and locks ----

void DBDELETE() {
  if (WorkArea* a = selected_area()) a->delete_record();
}

bool _REC_LOCK(uint32_t recno) {
  WorkArea* a = selected_area();
  return a && a->lock_record(recno);
}

bool _FILE_LOCK() {
  WorkArea* a = selected_area();
  return a && a->lock_table();
}

void _DB_UNLOCK(int) {
  if (WorkArea* a = selected_area()) a->unlock();
}

void DBUNLOCKALL() {
  // Every area is unlocked even when one of them cannot write its row: other
  // workstations must not wait on rows this one has finished with. The first failure is
  // reported after the others are let go.
  std::exception_ptr failed;
  for (WorkArea* a : open_areas()) {
    try {
      a->unlock();
    } catch (...) {
      if (!failed) failed = std::current_exception();
    }
  }
  if (failed) std::rethrow_exception(failed);
}

bool SEMAF_T(bool) {
  WorkArea* a = selected_area();
  return a && a->take_semaphore();
}

void SEMAF_F(bool all) {
  WorkArea* a = selected_area();
  if (!a) return;
  if (all)
    a->release_all_semaphores();
  else
    a->release_semaphore();
}

bool JEST_SEMAF(uint32_t recno) {
  WorkArea* a = selected_area();
  return a && a->holds_semaphore(recno);
}

bool _APPE_BLAN(bool) {
  WorkArea* a = selected_area();
  return a && a->append_blank();
}

void FLUSH() {
  flush_all();
}

rt::Array READ_REKORD() {
  WorkArea* a = selected_area();
  return a ? a->read_record() : rt::Array();
}

void WRITE_REKORD(const rt::Array& values) {
  if (WorkArea* a = selected_area()) a->write_record(values);
}

// Both the table and its memo file are erased first, because CreateMode::New refuses an existing
// file. The .dbt name replaces the path's last four characters. Any exception gives false and the
// error itself is not kept.
bool CREATE_DBF(const std::string& file, std::string_view alias,
                const std::vector<FieldSpec>& fields) {
  std::string path = table_path(file);
  try {
    erase_file(path);
    erase_file(path.substr(0, path.size() - 4) + ".dbt");
    Dbf::create(path, fields, CreateMode::New);
    open_area(path, alias, OpenMode::Exclusive);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

// This throws std::invalid_argument when the alias is not open. The extra fields follow the
// table's own, in the form create() takes.
std::vector<FieldSpec> structure_plus(std::string_view alias, const std::vector<FieldSpec>& extra) {
  WorkArea* a = find_area(alias);
  if (!a) throw std::invalid_argument("alias " + std::string(alias) + " is not open");
  std::vector<FieldSpec> out = a->table().structure();
  out.insert(out.end(), extra.begin(), extra.end());
  return out;
}

}  // namespace db
