// platform/suite/start/settings.cpp: settings file names, the index of dm_* and kas_* settings with
// their defaults, hardened restore and save by pattern, INI_DELMOTA, INI_KASA.
#include "platform/suite/start/settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <map>
#include <utility>

#include "platform/db/dblib.h"
#include "platform/db/fileio.h"
#include "platform/db/oslock.h"
#include "platform/db/workarea.h"
#include "platform/rt/date.h"
#include "platform/rt/failure.h"
#include "platform/rt/files.h"
#include "platform/rt/memfile.h"
#include "platform/rt/numfmt.h"
#include "platform/rt/text.h"
#include "platform/rt/vars.h"
#include "platform/suite/start/failures.h"
#include "platform/suite/start/index_builds.h"
#include "platform/suite/start/uprawn.h"
#include "platform/ui/guards.h"
#include "platform/ui/messages.h"
#include "platform/ui/progress.h"

namespace suite {

namespace {

using rt::Value;

// Texts stored trimmed whose non-empty value must end with the separator.
bool ends_with_separator(std::string_view name) {
  return rt::UPPER(name) == "DM_PRZEL_K";
}

bool has_control(std::string_view t) {
  return std::any_of(t.begin(), t.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 32 || c == 127; });
}

std::vector<SettingDef> make_dm() {
  // Defaults: the choices a new installation starts with (first options mostly; the register
  // opens on all documents ordered by date, with colours).
  return {
      // The picture "9999" takes a minus in its first place.
      {"dm_pl_kas", 'N', -999, 9999, 0},
      {"dm_dni", 'N', 0, 999, 14},
      {"dm_przelew", 'N', 1, 3, 2},
      {"dm_przel5e", 'N', 1, 5, 1},
      {"dm_ewid_p", 'N', 1, 3, 2},
      {"dm_notods", 'N', 1, 3, 1},
      {"dm_zapldok", 'N', 1, 3, 1},
      {"dm_order", 'N', 0, 10, 1},
      {"dm_pom_ord", 'N', 1, 5, 1},
      {"dm_kolory", 'N', 1, 2, 1},
      {"dm_kr_nip", 'N', 1, 2, 1},
      {"dm_zapl_or", 'N', 1, 3, 1},
      {"dm_rzaok", 'N', 1, 2, 2},
      {"dm_kurs", 'N', 1, 2, 1},
      {"dm_uwz_kor", 'L', 0, 0, true},
      {"dm_waldzis", 'L', 0, 0, false},
      {"dm_kat_wyc", 'C', 0, 64, ""},
      {"dm_szer_nr", 'N', 15, 50, 20},
      {"dm_fk", 'N', 1, 3, 3},
      {"dm_na_delm", 'L', 0, 0, false},
      {"dm_dodfk", 'L', 0, 0, false},
      {"dm_kasa", 'N', 1, 2, 1},
      {"dm_ksieg", 'N', 1, 3, 3},
      {"dm_bad_odl", 'L', 0, 0, false},
      {"dm_przel_f", 'N', 1, 3, 1},
      {"dm_przel_p", 'N', 1, 8, 1},
      {"dm_przel_s", 'N', 1, 4, 1},
      {"dm_przel_k", 'C', 0, 61, ""},  // 60 typed and the closing separator
      {"dm_przel_n", 'C', 0, 13, ""},
      {"dm_przel_z", 'N', 1, 3, 2},
      {"dm_przel_c", 'N', 1, 3, 1},
      {"dm_przel_d", 'C', 0, 8, ""},  // digits only for one file format: the screen checks that
      {"dm_przel_o", 'N', 1, 3, 1},
      {"dm_przel_m", 'N', 1, 3, 1},
      {"dm_slo_1", 'C', 0, 10, "USTAWOWE"},
      {"dm_slo_2", 'C', 0, 10, "HANDLOWE"},
      {"dm_ods_zao", 'N', 1, 2, 1},
      {"dm_ods_dat", 'N', 1, 3, 1},
      {"dm_czastki", 'L', 0, 0, false},
      {"dm_wezwani", 'N', 0, 99, 1},
  };
}

std::vector<SettingDef> make_kas() {
  return {
      {"kas_wys", 'N', 1, 2, 1},       {"kas_raport", 'N', 1, 2, 1},
      {"kas_rozdz", 'L', 0, 0, false}, {"kas_kontra", 'N', 5, 999, 10},
      {"kas_uwagi", 'N', 5, 999, 20},  {"kas_tresc", 'N', 27, 999, 40},
      {"kas_bold", 'N', 1, 2, 2},      {"kas_margin", 'N', 0, 99, 0},
      {"kas_okr", 'N', 1, 2, 1},       {"kas_popdan", 'L', 0, 0, true},
      {"kas_konto", 'L', 0, 0, false}, {"kas_porzks", 'N', 1, 2, 1},
      {"kas_szernr", 'N', 15, 50, 20},
  };
}

const SettingDef* find_def(std::string_view name) {
  std::string key = rt::var_key(name);
  for (const auto* list : {&dm_settings(), &kas_settings()})
    for (const auto& d : *list)
      if (rt::var_key(d.name) == key) return &d;
  return nullptr;
}

// Texts of the index are kept trimmed in memory, as the screens store them; a directory gets
// its closing separator.
Value normalised(const SettingDef& d, const Value& v) {
  // The rate of exchange differences has two choices: by direction (1), and the average for
  // any other number, which a file written elsewhere may hold.
  if (rt::var_key(d.name) == rt::var_key("dm_kurs") && v.is_number())
    return Value(v.num() == rt::Decimal(1) ? 1 : 2);
  if (d.type != 'C' || !v.is_char()) return v;
  std::string s = rt::ALLTRIM(v.text());
  if (ends_with_separator(d.name) && !s.empty() && s.back() != '\\' && s.back() != '/') s += '\\';
  return Value(s);
}

// The rule of one setting, for the value as it is stored (normalised).
bool valid_by_def(const SettingDef& d, const Value& v) {
  switch (d.type) {
    case 'L':
      return v.is_logical();
    case 'N': {
      if (!v.is_number()) return false;
      const rt::Decimal& n = v.num();
      return n == n.round(0) && !(n < rt::Decimal(d.min)) && !(rt::Decimal(d.max) < n);
    }
    case 'C': {
      if (!v.is_char()) return false;
      const std::string& t = v.text();
      if (static_cast<int>(rt::ALLTRIM(t).size()) > d.max) return false;
      if (directory_setting(d.name) && !directory_stays_put(t)) return false;
      if (ends_with_separator(d.name)) {
        std::string s = rt::ALLTRIM(t);
        return s.empty() || s.back() == '\\' || s.back() == '/';
      }
      return true;
    }
  }
  return false;
}

void declare_defaults(const std::vector<SettingDef>& defs) {
  for (const auto& d : defs) rt::declare_public(d.name, d.deflt);
}

bool matches_any(std::string_view name, const std::vector<std::string>& patterns) {
  for (const auto& p : patterns)
    // Names are significant to 10 characters, as the file stores them ("qeloperato").
    if (rt::name_matches(name, p) || rt::var_key(name) == rt::var_key(p)) return true;
  return false;
}

// A stored value as a message names it; control bytes never reach the screen.
std::string value_text(const Value& v) {
  if (v.is_char()) {
    std::string t = rt::LEFT(rt::ALLTRIM(v.text()), 20);
    std::replace_if(
        t.begin(), t.end(), [](char c) { return has_control(std::string_view(&c, 1)); }, '?');
    return "\"" + t + "\"";
  }
  if (v.is_number()) return rt::ALLTRIM(rt::STR(v.num()));
  if (v.is_logical()) return v.logical() ? "Tak" : "Nie";
  if (v.is_date()) return rt::DTOC(v.date());
  return "(brak wartos`ci)";
}

LoadResult load_family(const std::vector<SettingDef>& defs, std::string_view file,
                       std::string_view pattern, bool report) {
  declare_defaults(defs);
  LoadResult r = restore_family(file, pattern);
  if (report) report_load(r);
  return r;
}

std::string dir_of(std::string_view file) {
  std::string f(file);
  size_t cut = f.find_last_of("\\/");
  return cut == std::string::npos ? std::string() : f.substr(0, cut);
}

// The same value of a setting: the same kind and content (texts as stored, trimmed).
bool same_value(const Value& a, const Value& b) {
  if (a.is_char() && b.is_char()) return rt::ALLTRIM(a.text()) == rt::ALLTRIM(b.text());
  if (a.is_number() && b.is_number()) return a.num() == b.num();
  if (a.is_logical() && b.is_logical()) return a.logical() == b.logical();
  if (a.is_date() && b.is_date()) return a.date() == b.date();
  return a.is_nil() && b.is_nil();
}

// What this workstation last read from or wrote to each settings file, per variable: a value
// still equal to it at saving was not changed here, so the file's value (another
// workstation's change) stands.
std::map<std::string, std::vector<rt::MemVar>>& baselines() {
  static std::map<std::string, std::vector<rt::MemVar>> b;
  return b;
}

void remember(const std::string& native_file, const std::vector<std::string>& patterns) {
  std::vector<rt::MemVar> vars;
  for (const auto& p : patterns)
    for (const std::string& name : rt::vars_matching(p))
      if (const Value* v = rt::read_var(name)) vars.push_back({name, *v});
  baselines()[native_file] = std::move(vars);
}

const Value* in_list(const std::vector<rt::MemVar>& list, std::string_view name) {
  const std::string key = rt::var_key(name);
  for (const auto& m : list)
    if (rt::var_key(m.name) == key) return &m.value;
  return nullptr;
}

std::function<long long()>& wait_clock() {
  static std::function<long long()> clock;
  return clock;
}

long long wait_now() {
  if (wait_clock()) return wait_clock()();
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Holds the lock of a settings file while it is read and replaced. The lock is on a lock file
// beside it, which stays: the settings file itself is replaced whole, and a lock file removed
// after use would let a workstation waiting on the removed one and another on a new one in
// together. A save of another workstation holds it for a moment; a longer wait is shown, and
// Esc gives it up.
class SettingsFileLock {
 public:
  explicit SettingsFileLock(const std::string& native_file) {
    fd_ = ::open((native_file + ".lck").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd_ < 0) {
      open_errno_ = errno;
      return;
    }
    // Every workstation's user opens it for writing, whatever the creator's file mask.
    (void)::fchmod(fd_, 0666);
    // The wait is measured on the clock: each try takes longer than it asks for (the lock's
    // pauses, the look at the keyboard), so counting the tries would make it last longer.
    const long long until = wait_now() + kWaitMs;
    lock_ = db::RangeLock(fd_, 0, 1, db::LockMode::Exclusive, kFirstTryMs);
    if (lock_.held()) return;
    ui::WaitBox box("Ustawienia zapisuje inne stanowisko. Czekam ... (Esc-Rezygnacja)");
    for (long long now = wait_now(); !lock_.held() && now < until; now = wait_now()) {
      if (ui::PRZERWANIE()) {
        stopped_ = true;
        return;
      }
      const int step = static_cast<int>(std::min<long long>(kStepMs, until - now));
      lock_ = db::RangeLock(fd_, 0, 1, db::LockMode::Exclusive, step);
    }
  }
  ~SettingsFileLock() {
    lock_.release();
    if (fd_ >= 0) ::close(fd_);
  }
  SettingsFileLock(const SettingsFileLock&) = delete;
  SettingsFileLock& operator=(const SettingsFileLock&) = delete;
  bool held() const { return lock_.held(); }
  bool stopped() const { return stopped_; }
  // The error of opening the lock file; 0 when it opened.
  int open_errno() const { return open_errno_; }

 private:
  static constexpr int kFirstTryMs = 200, kStepMs = 100, kWaitMs = 30000;
  int fd_ = -1;
  db::RangeLock lock_;
  bool stopped_ = false;
  int open_errno_ = 0;
};

}  // namespace

// `accept`, when given, may refuse a further variable of the file (counted as rejected).
using AcceptFn = std::function<bool(std::string_view name, const Value& v)>;
LoadResult restore_patterns(std::string_view file, const std::vector<std::string>& patterns,
                            const AcceptFn& accept = nullptr);

std::string file_code(std::string_view przeds) {
  std::string s(przeds);
  std::replace(s.begin(), s.end(), ' ', '_');
  return s;
}

std::string dm_file(std::string_view p, std::string_view z) {
  return db::PRZEDS_PATH(p, false) + db::_KAT_MEM() + "\\DM" + file_code(p) + std::string(z) +
         db::MEMORXPF();
}

std::string kas_file(std::string_view p, std::string_view z) {
  return db::PRZEDS_PATH(p) + db::_KAT_MEM() + "\\KAS" + file_code(p) + std::string(z);
}

std::string odm_file(std::string_view p, std::string_view z) {
  return db::PRZEDS_PATH(p) + db::_KAT_MEM() + "\\DM" + file_code(p) + std::string(z) + ".mmm";
}

bool make_mem_dir(std::string_view przeds) {
  return rt::MAKEDIR(db::PRZEDS_PATH(przeds) + db::_KAT_MEM());
}

const std::vector<SettingDef>& dm_settings() {
  static const std::vector<SettingDef> d = make_dm();
  return d;
}

const std::vector<SettingDef>& kas_settings() {
  static const std::vector<SettingDef> d = make_kas();
  return d;
}

bool setting_valid(std::string_view name, const Value& v) {
  const SettingDef* d = find_def(name);
  return d == nullptr || valid_by_def(*d, normalised(*d, v));
}

bool check_setting(std::string_view name, const Value& v) {
  if (setting_valid(name, v)) return true;
  const SettingDef* d = find_def(name);
  if (d->type == 'N') {
    ui::KOM3("Dozwolone sa` liczby cal`kowite od " + std::to_string(d->min) + " do " +
                 std::to_string(d->max) + " !",
             0, 0, 3);
    return false;
  }
  if (d->type == 'C' && v.is_char() && directory_setting(name) && !directory_stays_put(v.text()))
    return check_directory(v.text());
  if (d->type == 'C' && v.is_char())
    ui::KOM3("Tekst nie mox`e byc` dl`ux`szy nix` " + std::to_string(d->max) + " znako`w !", 0, 0,
             3);
  else
    ui::KOM3("Niepoprawna wartos`c` !", 0, 0, 3);
  return false;
}

bool directory_setting(std::string_view name) {
  const std::string key = rt::var_key(name);
  for (const char* n : {"dm_przel_k", "dm_kat_wyc", "p_jpkkat"})
    if (rt::var_key(n) == key) return true;
  return false;
}

bool directory_stays_put(std::string_view dir) {
  if (has_control(dir)) return false;
  // Both separators count: the program writes "\", the user may type either.
  size_t start = 0;
  while (start <= dir.size()) {
    size_t end = dir.find_first_of("\\/", start);
    if (end == std::string_view::npos) end = dir.size();
    if (rt::ALLTRIM(dir.substr(start, end - start)) == "..") return false;
    start = end + 1;
  }
  return true;
}

bool check_directory(std::string_view dir) {
  if (directory_stays_put(dir)) return true;
  ui::KOM3({"Niepoprawna nazwa katalogu !",
            "Katalog nie mox`e zawierac` \"..\" ani znako`w steruja`cych."},
           0, 0, 3);
  return false;
}

void report_load(const LoadResult& r) {
  if (!r.ok) {
    const bool logged = log_failure(r.error);
    std::vector<std::string> lines = {"Plik ustawien` nie zostal` wczytany:"};
    for (auto& l : ui::wrap_text(ui::fault_text(r.fault, r.file), 66)) lines.push_back(l);
    lines.emplace_back("Obowia`zuja` ustawienia domys`lne.");
    if (logged) lines.emplace_back("Szczego`l`y zapisano w dzienniku operacji.");
    ui::KOM3(lines);
    return;
  }
  if (r.refused.empty()) return;
  std::vector<std::string> lines = {"Plik ustawien` " + ui::shown_path(r.file),
                                    "zawiera wartos`ci niedozwolone, pominie`te:"};
  constexpr size_t kShown = 8;
  for (size_t i = 0; i < r.refused.size() && i < kShown; ++i) lines.push_back(r.refused[i]);
  if (r.refused.size() > kShown)
    lines.push_back("i " + std::to_string(r.refused.size() - kShown) + " innych");
  lines.emplace_back("Obowia`zuja` dla nich wartos`ci domys`lne.");
  log_failure(r.file + ": pominie`to niedozwolone ustawienia: " + [&] {
    std::string all;
    for (const auto& n : r.refused) all += (all.empty() ? "" : ", ") + n;
    return all;
  }());
  ui::KOM3(lines);
}

LoadResult restore_patterns(std::string_view file, const std::vector<std::string>& patterns,
                            const AcceptFn& accept) {
  LoadResult r;
  std::string name = rt::native_path(rt::mem_file_name(file));
  r.file = name;
  if (!rt::file_exists(name)) {
    r.missing = true;
    return r;
  }
  std::string bytes;
  std::vector<rt::MemVar> vars;
  std::string why;
  if (!rt::READFILE(name, bytes)) {
    r.ok = false;
    const int err = rt::FERROR();
    r.fault = err != 0 ? rt::fault_of_errno(err) : rt::Fault::Other;
    r.error = name + ": nie mox`na odczytac` pliku (bl`a`d systemu " + std::to_string(err) + ").";
    return r;
  }
  if (!rt::decode_mem(bytes, &vars, &why)) {
    r.ok = false;
    r.fault = rt::Fault::Damaged;
    r.error = name + ": uszkodzony plik ustawien`. Szczego`l`y: " + why;
    return r;
  }
  for (const auto& v : vars) {
    if (!matches_any(v.name, patterns)) {
      ++r.rejected;
      continue;
    }
    const SettingDef* d = find_def(v.name);
    const Value value = d ? normalised(*d, v.value) : v.value;
    if ((d && !valid_by_def(*d, value)) || v.value.is_nil() || (accept && !accept(v.name, value))) {
      ++r.rejected;
      r.refused.push_back(rt::LOWER(v.name) + " = " + value_text(v.value));
      continue;
    }
    rt::set_var(v.name, value);
    ++r.restored;
  }
  return r;
}

LoadResult restore_family(std::string_view file, std::string_view pattern) {
  LoadResult r = restore_patterns(file, {std::string(pattern)});
  // What this workstation works from now: the file's values, or the defaults where it has none.
  if (r.ok) remember(r.file, {std::string(pattern)});
  return r;
}

bool save_family(std::string_view file, std::string_view pattern, std::string* error) {
  std::string dir = dir_of(file);
  if (!dir.empty() && !rt::MAKEDIR(dir)) {
    const int err = rt::FERROR();
    // A path whose parts all exist but one is a file fails with no error number.
    const rt::Fault kind = err == 0 ? rt::Fault::NotDirectory : rt::fault_of_errno(err);
    log_failure(rt::native_path(dir) + ": nie mox`na utworzyc` katalogu (bl`a`d systemu " +
                std::to_string(err) + ").");
    if (error) *error = ui::fault_text(kind, dir);
    return false;
  }
  const std::string native = rt::native_path(rt::mem_file_name(file));
  // Another workstation may have saved the family since this one read it: the file is read
  // again under its lock, and only what was changed here is written over it.
  SettingsFileLock lock(native);
  if (!lock.held()) {
    if (error && lock.open_errno() != 0)
      *error = ui::fault_text(rt::fault_of_errno(lock.open_errno()), native + ".lck");
    else if (error)
      *error = lock.stopped()
                   ? "Zrezygnowano z czekania: ustawienia zapisuje inne stanowisko. Zmiany nie "
                     "zostal`y zapisane."
                   : "Ustawienia zapisuje teraz inne stanowisko. Spro`buj ponownie za chwile`.";
    return false;
  }
  const auto base = baselines().find(native);
  std::string bytes;
  std::vector<rt::MemVar> on_disk;
  std::string why;
  if (base != baselines().end() && rt::file_exists(native) && rt::READFILE(native, bytes) &&
      rt::decode_mem(bytes, &on_disk, &why)) {
    for (const std::string& name : rt::vars_matching(pattern)) {
      const Value* mine = rt::read_var(name);
      const Value* was = in_list(base->second, name);
      const Value* theirs = in_list(on_disk, name);
      if (!mine || !was || !theirs || !same_value(*mine, *was) || same_value(*mine, *theirs))
        continue;
      const SettingDef* d = find_def(name);
      const Value value = d ? normalised(*d, *theirs) : *theirs;
      const bool same_kind =
          value.is_char() == mine->is_char() && value.is_number() == mine->is_number() &&
          value.is_logical() == mine->is_logical() && value.is_date() == mine->is_date();
      if (same_kind && (!d || valid_by_def(*d, value))) rt::set_var(name, value);
    }
  }
  std::string technical;
  if (rt::save_vars(file, pattern, &technical)) {
    remember(native, {std::string(pattern)});
    return true;
  }
  const int err = rt::FERROR();
  log_failure(native + ": nie mox`na zapisac` ustawien`. Szczego`l`y: " + technical);
  if (error)
    *error = err != 0 ? ui::fault_text(rt::fault_of_errno(err), rt::mem_file_name(file))
                      : "Ustawien` nie mox`na zapisac` w pliku " +
                            ui::shown_path(rt::mem_file_name(file)) + ".";
  return false;
}

void set_settings_wait_clock(std::function<long long()> clock) {
  wait_clock() = std::move(clock);
}

void report_save_failure(const std::string& why) {
  std::vector<std::string> lines = {"Nie mox`na zapisac` ustawien`:"};
  for (auto& l : ui::wrap_text(why, 66)) lines.push_back(std::move(l));
  ui::KOM3(lines);
}

LoadResult INI_DELMOTA(std::string_view p, std::string_view z, bool report) {
  LoadResult r = load_family(dm_settings(), dm_file(p, z), "dm_*", report);
  // The start in an enterprise: a change another workstation left half made is undone now,
  // and told, before the user's first look at the tables.
  if (report) settle_at_start(p);
  return r;
}

LoadResult INI_KASA(std::string_view p, std::string_view z, bool report) {
  return load_family(kas_settings(), kas_file(p, z), "kas_*", report);
}

bool save_dm(std::string* error) {
  return save_family(dm_file(rt::var_text("p_przds"), rt::var_text("p_zkld")), "dm_*", error);
}
bool save_kas(std::string* error) {
  return save_family(kas_file(rt::var_text("p_przds"), rt::var_text("p_zkld")), "kas_*", error);
}
bool save_odm(std::string* error) {
  return save_family(odm_file(rt::var_text("p_przds"), rt::var_text("p_zkld")), "odm_*", error);
}
bool save_p(std::string* error) {
  return save_family(kSuiteFile, "p_*", error);
}

// ---- the suite start ----

namespace {

std::string& version_ref() {
  static std::string v;
  return v;
}

const char* const kMonths[12] = {"Styczen`",  "Luty",         "Marzec",   "Kwiecien`",
                                 "Maj",       "Czerwiec",     "Lipiec",   "Sierpien`",
                                 "Wrzesien`", "Paz`dziernik", "Listopad", "Grudzien`"};

// The stored suite values (the p_* family, the operator) with the values of a new
// installation; the working date qel_data is NIL until the file sets it, then today.
std::vector<std::pair<const char*, Value>> stored_suite_defaults() {
  return {{"p_przds", kDefaultPrzeds},
          {"p_zkld", kDefaultZaklad},
          {"p_query", 2},
          {"p_fk", false},
          {"p_ksiega", false},
          {"p_wcz_zap", false},
          {"p_graf", true},
          {"p_10_cali", false},
          {"p_nazwa_p", ""},
          {"p_nazwa_z", ""},
          {"p_pol", 2},
          {"p_licz_wie", 60},
          {"p_grosze", true},
          {"p_jpkkat", ""},
          {"p_jpk_kp", "1"},
          {"qeloperator", system_user()}};
}

// The suite-wide variables the program reads, with the values of a new installation.
void declare_suite_defaults() {
  for (auto& [name, value] : stored_suite_defaults()) rt::declare_public(name, value);
  rt::declare_public("qel_data");
  rt::declare_public("qelconfig", "DELMOTA");
  rt::declare_public("qv_kolory", 1);
  rt::declare_public("pro_tyt", true);
  rt::declare_public("ttr_init", false);
  rt::declare_public("ttr_wlacz", 0);
  rt::Array months;
  for (const char* m : kMonths) months.emplace_back(rt::_P(m));
  rt::declare_public("tab_mies", Value(std::move(months)));
}

// A stored value keeps the type of its default: readers take p_fk as a logical and p_pol
// as a number, and a value of another type would stop the program where it is first read.
// A directory of the family keeps to its place too (rule 5), and so does the enterprise code,
// which names the enterprise's directory under the installation directory.
bool stored_type_fits(std::string_view name, const Value& v) {
  const std::string key = rt::var_key(name);
  if (key == rt::var_key("qel_data")) return v.is_date();
  if (v.is_char() && directory_setting(name) && !directory_stays_put(v.text())) return false;
  if (v.is_char() && key == rt::var_key("p_przds")) {
    const std::string code = rt::ALLTRIM(v.text());
    if (has_control(code) || code.find_first_of("\\/:") != std::string::npos || code == "." ||
        code == "..")
      return false;
  }
  for (const auto& [n, d] : stored_suite_defaults())
    if (rt::var_key(n) == key) return d.type() == v.type();
  return true;
}

// A stored suite value the program could not work with is put back to its default.
void repair_suite_values() {
  const Value* p = rt::find_var("p_przds");
  if (!p || !p->is_char() || rt::ALLTRIM(p->text()).empty()) rt::set_var("p_przds", kDefaultPrzeds);
  const Value* z = rt::find_var("p_zkld");
  if (!z || !z->is_char() || rt::ALLTRIM(z->text()).empty()) rt::set_var("p_zkld", kDefaultZaklad);
  rt::set_var("p_przds", rt::PADR(rt::get_var("p_przds").text(), 3));
  rt::set_var("p_zkld", rt::PADR(rt::get_var("p_zkld").text(), 2));
  const Value* q = rt::find_var("p_query");
  if (!q || !q->is_number()) rt::set_var("p_query", 2);
  const Value* op = rt::find_var("qeloperator");
  if (!op || !op->is_char() || rt::ALLTRIM(op->text()).empty())
    rt::set_var("qeloperator", system_user());
  const Value* d = rt::find_var("qel_data");
  if (d && d->is_date() && !d->date().empty()) {
    rt::set_working_date(d->date());
  } else {
    rt::set_working_date(rt::Date());
    rt::set_var("qel_data", rt::DATE());
  }
}

}  // namespace

std::string system_user() {
  for (const char* env : {"USER", "LOGNAME"})
    if (const char* u = std::getenv(env); u && *u) return u;
  // A session without those variables (a service, a bare terminal) still has an account.
  if (std::string u = db::io::user_name(); !u.empty()) return u;
  return "operator";
}

LoadResult WELTA(std::string_view version, bool report) {
  version_ref() = std::string(version);
  // From the suite start on, an index this process rebuilds because it was damaged is
  // logged and told, not mended in silence.
  db::set_index_rebuilt(report_index_rebuilt);
  // An index built from its table (missing or damaged) is shown with its progress, and Esc
  // stops it, as every long run.
  show_index_builds();
  declare_suite_defaults();
  // The suite file holds the p_* family; an installation may also name its operator and
  // working date there.
  LoadResult r = restore_patterns(kSuiteFile, {"p_*", "qeloperator", "qel_data"}, stored_type_fits);
  if (r.ok) remember(r.file, {"p_*"});
  repair_suite_values();
  if (report) report_load(r);
  return r;
}

const std::string& welta_version() {
  return version_ref();
}

}  // namespace suite
