// platform/suite/start/uprawn.cpp: rights and the operations log.
// UPRAWN lives in the installation directory (operators are the installation's); DZIENNIK
// in the enterprise's data directory. Both rows are appended whole in one step.
#include "platform/suite/start/uprawn.h"

#include <dlfcn.h>
#include <execinfo.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string_view>
#include <utility>
#include <vector>

#include "data/tables.h"
#include "platform/db/dbf.h"
#include "platform/db/dblib.h"
#include "platform/db/fileio.h"
#include "platform/db/unit.h"
#include "platform/rt/numfmt.h"
#include "platform/rt/text.h"
#include "platform/suite/start/failures.h"
#include "platform/suite/tables/area_use.h"
#include "platform/suite/tables/table_files.h"
#include "platform/term/terminal.h"
#include "platform/ui/menu.h"
#include "platform/ui/messages.h"

namespace suite {

namespace {

std::string install_path() {
  std::string d = db::install_dir().empty() ? std::string(".") : db::install_dir();
  return d + "/";
}

// Creates the table of that name in `dir` from its definition when the file is missing.
void ensure_table(const std::string& dir, const char* name) {
  const data::TableSpec* t = data::find_table(name);
  if (t == nullptr) return;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(dir, ec))
    if (rt::UPPER(e.path().stem().string()) == name &&
        rt::UPPER(e.path().extension().string()) == ".DBF")
      return;
  create_table(*t, dir, db::CreateMode::New);
}

std::string operator_key(db::WorkArea& a, std::string_view name) {
  return rt::UPPER(fit(rt::ALLTRIM(name), field_width(a, "operator")));
}

bool holds(db::WorkArea& a, const std::string& op, std::string_view kod) {
  a.set_order(data::kUprawnByOperator);
  std::string kod_fit = fit(rt::ALLTRIM(kod), field_width(a, "kod"));
  return (a.seek(rt::Value(op + kod_fit)) && !a.eof()) ||
         (a.seek(rt::Value(op + fit("*", field_width(a, "kod")))) && !a.eof());
}

std::string now_hms() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  char buf[9];
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", tm.tm_hour, tm.tm_min, tm.tm_sec);
  return buf;
}

bool append(db::WorkArea& a, const std::vector<std::pair<const char*, rt::Value>>& row) {
  rt::Array rec(a.fields().size());
  for (const auto& [f, v] : row) {
    int i = a.field_index(f);
    if (i < 0) continue;
    int w = a.fields()[static_cast<size_t>(i)].width;
    rec[static_cast<size_t>(i)] = v.is_char() ? rt::Value(fit(v.text(), w)) : v;
  }
  if (!a.append_record(rec)) return false;
  a.unlock_record(a.recno());
  return true;
}

}  // namespace

bool SPR_UPRAW(std::string_view kod, std::string_view /*rodzaj*/,
               std::optional<std::string_view> cichy) {
  bool ok = false;
  {
    AreaUse t("UPRAWN", install_path());
    ok = t.ok() && holds(t.area(), operator_key(t.area(), cur_operator()), kod);
  }
  if (!ok && !cichy) ui::KOM3("Brak uprawnien` do tej operacji !");
  return ok;
}

bool NADAJ_UPRAWNIENIE(std::string_view operator_name, std::string_view kod) {
  try {
    ensure_table(install_path(), "UPRAWN");
  } catch (const std::exception&) {
    return false;
  }
  AreaUse t("UPRAWN", install_path());
  if (!t.ok()) return false;
  std::string op = operator_key(t.area(), operator_name);
  std::string kod_fit = fit(rt::ALLTRIM(kod), field_width(t.area(), "kod"));
  t->set_order(data::kUprawnByOperator);
  if (t->seek(rt::Value(op + kod_fit)) && !t->eof()) return true;
  return append(t.area(),
                {{"operator", rt::Value(rt::ALLTRIM(operator_name))}, {"kod", rt::Value(kod_fit)}});
}

bool NADAJ_WSZYSTKIE_UPRAWNIENIA(std::string_view operator_name) {
  return NADAJ_UPRAWNIENIE(operator_name, "*");
}

namespace {

constexpr size_t kLogText = 100;  // the width of the log's text field
constexpr size_t kLogRows = 4;    // the most entries one text takes

// The texts of the rollbacks the start under way has done, to be told when it has settled,
// and whether one of them was a change that stood by itself (not one that follows another
// already whole, which says what it was): only such a change is to be entered again whole.
std::vector<std::string>* g_start_rollbacks = nullptr;
bool* g_start_lost = nullptr;
// The next rollback's log text is told at the start by the lines of its notice already.
bool g_start_told_already = false;

// A notice kept in the data directory for the operator whose change another workstation
// rolled back: "~WYCOF-<pid>-<n>.TXT", the operator's name on its first line, then the lines
// to show. The start of that operator shows it once and erases it.
constexpr const char* kNoticePrefix = "~WYCOF-";
constexpr const char* kNoticeSuffix = ".TXT";
constexpr const char* kLostChange =
    "Przerwana zmiana nie zostal`a zapisana: nalex`y ja` wprowadzic` ponownie.";

// A row's counterparty and amount, where its table has them: "kontrahent 1, 600.00 PLN".
std::vector<std::string> counterparty_and_amount(const db::Dbf& t, const std::string& row) {
  std::vector<std::string> details;
  if (const int k = t.field_index("kontrahent"); k >= 0) {
    const std::string kontrahent = rt::ALLTRIM(t.get(row, k).text());
    if (!kontrahent.empty()) details.push_back("kontrahent " + kontrahent);
  }
  int k = t.field_index("kwota");
  if (k < 0) k = t.field_index("wartosc");
  if (k >= 0) {
    const rt::Value kwota = t.get(row, k);
    const int w = t.field_index("waluta");
    const std::string waluta = w >= 0 ? rt::ALLTRIM(t.get(row, w).text()) : std::string();
    if (kwota.is_number())
      details.push_back(rt::ALLTRIM(rt::TRANSFORM(kwota, "999 999 999 999.99")) +
                        (waluta.empty() ? "" : " " + waluta));
  }
  return details;
}

std::string with_details(std::string name, const std::vector<std::string>& details) {
  for (size_t i = 0; i < details.size(); ++i) name += (i == 0 ? " (" : ", ") + details[i];
  return details.empty() ? name : name + ")";
}

// How a row names its document: its symbol and number ("FZ 9/2026"); a row of no number (a
// prepayment) by its counterparty and amount too, where its table has them, so that the one who
// enters it again knows which: "Po (kontrahent 1, 600.00 PLN)". Empty when it names none.
std::string document_of_row(const db::Dbf& t, const std::string& row, int dok, int nr) {
  const std::string symbol = rt::TRIM(t.get(row, dok).text());
  const std::string number = rt::TRIM(t.get(row, nr).text());
  if (!number.empty()) return symbol + " " + number;
  if (symbol.empty()) return {};
  return with_details(symbol, counterparty_and_amount(t, row));
}

// A document the dead change made, which never stood: by its kind, day, counterparty and amount
// ("KP z dnia 07.03.2026 (kontrahent 1, 501.00)"). The number it had drawn was never kept, and
// another workstation may have issued it since to a document that stands.
std::string new_document_of_row(const db::Dbf& t, const std::string& row, int dok) {
  const std::string symbol = rt::TRIM(t.get(row, dok).text());
  if (symbol.empty()) return {};
  std::string name = symbol;
  for (const char* field : {"data_ksg", "data_dok", "data_zapl", "data"})
    if (const int d = t.field_index(field); d >= 0) {
      const rt::Value day = t.get(row, d);
      if (day.is_date() && !day.date().empty()) name += " z dnia " + rt::DTOC(day.date());
      break;
    }
  return with_details(name, counterparty_and_amount(t, row));
}

// The ledger's journal and the book copy the documents they post: a document the change made
// is named from its own table's row first.
bool copies_documents(const std::string& table) {
  const std::string name = rt::UPPER(std::filesystem::path(table).stem().string());
  return name == "FK_DZIEN" || name == "KSIEGA";
}

// The documents the rolled-back rows belong to ("FZ 9/2026"), each once, in table order:
// every table whose rows carry a document symbol and number names it. A document the change
// had given another number (or symbol) is named as it stands, with the one not saved. A
// document whose rows the change appended all is named by what it was (new_document_of_row),
// unless a row the rollback put back names it: then its number is that of a document that
// stands (an entry whose payment rows the change had added).
std::string documents_of(const db::RolledBack& r) {
  struct Named {
    std::string stands, not_saved;
    std::string made;  // the change's own document: what it was
  };
  std::vector<Named> names;
  // By table, the tables that copy documents last.
  std::map<std::pair<bool, std::string>, std::vector<const db::RolledBackRow*>> by_table;
  for (const db::RolledBackRow& row : r.rows)
    by_table[{copies_documents(row.table), row.table}].push_back(&row);
  for (const auto& [key, rows] : by_table) {
    const std::string& table = key.second;
    try {
      const db::Dbf t = db::Dbf::open(table, db::OpenMode::ReadOnly);
      const int dok = t.field_index("dokument"), nr = t.field_index("nr_dowodu");
      if (dok < 0 || nr < 0) continue;
      for (const db::RolledBackRow* row : rows) {
        Named n{document_of_row(t, row->bytes, dok, nr), {}, {}};
        if (row->before) {
          const std::string was = document_of_row(t, *row->before, dok, nr);
          if (!was.empty() && was != n.stands) n = {was, n.stands, {}};
        } else {
          n.made = new_document_of_row(t, row->bytes, dok);
        }
        if (n.stands.empty()) continue;
        names.push_back(std::move(n));
      }
    } catch (const std::exception&) {
      // A table that cannot be read now names nothing; the tables and rows are still told.
    }
  }
  // A document named with the number not saved is not named again alone (rows of it the
  // change had not reached yet).
  std::set<std::string> renamed, renamed_to, standing, made, seen;
  for (const Named& n : names) {
    if (!n.not_saved.empty()) {
      renamed.insert(n.stands);
      renamed_to.insert(n.not_saved);
    }
    if (n.made.empty()) standing.insert(n.stands);
  }
  std::string out;
  for (const Named& n : names) {
    if (n.not_saved.empty() && renamed.count(n.stands)) continue;
    // A row the change added under the number it was giving a document that stands (the
    // ledger's row of a renumber) is that document's, named already with the number not saved.
    if (!n.made.empty() && renamed_to.count(n.stands)) continue;
    const bool new_document = !n.made.empty() && !standing.count(n.stands);
    // A document the change made is named once, by its first row: its rows in other tables
    // tell it with other days and amounts.
    if (new_document && !made.insert(n.stands).second) continue;
    const std::string name =
        new_document          ? n.made
        : n.not_saved.empty() ? n.stands
                              : n.stands + " (zmiana na " + n.not_saved + " nie zostal`a zapisana)";
    if (!seen.insert(name).second) continue;
    out += (out.empty() ? "" : ", ") + name;
  }
  return out;
}

// One line of a notice: the bytes of a table's field or of a name may hold a line break or
// another control byte, which would split the notice's lines or make the owner's line another.
std::string notice_line(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (static_cast<unsigned char>(c) < ' ' || c == 127) c = ' ';
  return out;
}

// Writes `text` to a new file at `path` that no one else has: false when the name is taken
// or the file cannot be written whole (nothing of it is left then).
bool write_new_file(const std::string& path, const std::string& text) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  const bool whole = done == text.size() && ::close(fd) == 0;
  if (!whole) {
    if (done != text.size()) ::close(fd);
    ::unlink(path.c_str());
  }
  return whole;
}

// Workstations sharing the directory may have programs of the same number, and two of them
// may keep a notice at once: each file is created anew, never over another's, and gets its
// name only when whole. False when no notice could be kept.
bool keep_notice(const std::string& dir, const std::string& owner,
                 const std::vector<std::string>& lines) {
  std::string text = notice_line(owner) + "\n";
  for (const std::string& l : lines) text += notice_line(l) + "\n";
  const std::string base =
      dir + "/" + kNoticePrefix + std::to_string(static_cast<long long>(::getpid())) + "-";
  for (int n = 1; n < 1000; ++n) {
    const std::string path = base + std::to_string(n) + kNoticeSuffix;
    const std::string part = path + ".new";
    if (::access(path.c_str(), F_OK) == 0) continue;
    if (!write_new_file(part, text)) {
      if (errno == EEXIST) continue;
      return false;
    }
    // Whole or not there: a start never reads half a notice, and the name is never taken
    // from a notice kept meanwhile, also where the directory keeps no links.
    const db::io::Naming named = db::io::name_new_file(part, path);
    db::io::remove_file(part);
    if (named == db::io::Naming::Named) return true;
    if (named == db::io::Naming::Refused) return false;
  }
  return false;
}

// Whether the start under way tells what a rollback took back of `owner`'s change.
bool told_at_this_start(const std::string& owner) {
  return g_start_rollbacks != nullptr && owner == cur_operator();
}

// Keeps a notice for `owner`'s next start; where none can be kept, nobody will be told at a
// start, and the log keeps at least that the notice is missing (`about` says of what).
void keep_notice_or_log(const std::string& dir, const std::string& owner,
                        const std::vector<std::string>& lines, const std::string& about) {
  if (!keep_notice(dir, owner, lines))
    log_text(kKodWycofania,
             "Nie zapisano powiadomienia dla operatora " + notice_line(owner) + " " + about + ".");
}

// A dead process's change rolled back: the one whose change it was is told at the start under
// way when that is theirs, else at their next start. Answers the documents, for the log.
std::string tell_rollback(const db::RolledBack& r) {
  // A change that told what it was (one that follows another already whole) is named by that
  // alone, in the log and the notice, so that only what it lost is entered again: the
  // documents of its rows are gone with it, and a number it had given was never issued.
  const std::string named = r.what.empty() ? documents_of(r) : std::string();
  std::vector<std::string> what;  // its lines
  for (size_t at = 0; at < r.what.size();) {
    const size_t nl = std::min(r.what.find('\n', at), r.what.size());
    what.push_back(notice_line(std::string_view(r.what).substr(at, nl - at)));
    at = nl + 1;
  }
  std::string documents = named;
  for (size_t i = 0; i < what.size(); ++i)
    documents += (i == 0 ? (documents.empty() ? "" : "; ") : " ") + what[i];
  std::vector<std::string> lines;
  lines.push_back("Wycofano niedokon`czona` zmiane` (proces " + std::to_string(r.pid) + ")" +
                  (r.owner.empty() ? std::string() : " operatora " + r.owner) + ".");
  if (!named.empty()) lines.push_back("Dokumenty tej zmiany: " + named);
  if (g_start_rollbacks != nullptr) {
    if (what.empty()) {
      *g_start_lost = true;
    } else {
      // The start under way tells a change that said what it is by its own lines, which the
      // log's one text would run together: its log text is not told again.
      g_start_rollbacks->push_back(lines.front());
      g_start_rollbacks->insert(g_start_rollbacks->end(), what.begin(), what.end());
      g_start_told_already = true;
    }
  }
  // Else the start under way tells it with the log's text, which names the documents too.
  if (told_at_this_start(r.owner)) return documents;
  // A journal of an older program names nobody: no start would ever show or erase the
  // notice; the log keeps the rollback.
  if (r.owner.empty()) return documents;
  if (what.empty()) lines.emplace_back(kLostChange);
  lines.insert(lines.end(), what.begin(), what.end());
  keep_notice_or_log(r.dir, r.owner, lines,
                     "o wycofanej zmianie (proces " + std::to_string(r.pid) + ")");
  return documents;
}

// The orders a dead process's unit had written into transfer files, as its rollback left them.
// One taken back out is logged and told at a start: the one under way when the change was its
// operator's, else that operator's next start. One the file no longer holds as written is told
// at once, naming the file, so that the file does not go to the bank with it; the one whose
// change it was is told at their next start too.
void tell_file_records(const std::string& dir, uint64_t pid, const std::string& owner,
                       const std::vector<db::FileRecordUndone>& records) {
  // Not "(proces N)": that names the rollback's own row of the log.
  const std::string proces = "procesu " + std::to_string(pid);
  std::vector<std::string> now, taken_out;
  for (const db::FileRecordUndone& r : records) {
    const std::string label = notice_line(r.label), file = notice_line(r.file);
    if (r.taken_out) {
      const std::string text = "Z pliku przelewu " + file +
                               " usunie`to zlecenie przerwanej zmiany " + proces + ": " + label;
      log_text(kKodWycofania, text);
      if (g_start_rollbacks != nullptr) {
        g_start_rollbacks->push_back(text);
        *g_start_lost = true;
      }
      taken_out.insert(taken_out.end(),
                       {"Z pliku przelewu " + file,
                        "usunie`to zlecenie przerwanej zmiany " + proces + ":", label});
      continue;
    }
    const std::vector<std::string> lines = {
        "Zlecenie w pliku przelewu " + file,
        "nie zostal`o zaksie`gowane (wycofano przerwana` zmiane` " + proces + "):", label,
        "Pliku nie udal`o sie` poprawic`: nie wysyl`aj go do banku z tym zleceniem !"};
    std::string text;
    for (const std::string& l : lines) text += (text.empty() ? "" : " ") + l;
    log_text(kKodWycofania, text);
    now.insert(now.end(), lines.begin(), lines.end());
  }
  // The order taken out goes with the rollback's notice: the one whose change it was learns
  // at their next start that the order is no longer in the file, unless this is that start.
  if (!taken_out.empty() && !owner.empty() && !told_at_this_start(owner))
    keep_notice_or_log(dir, owner, taken_out,
                       "o zleceniu usunie`tym z pliku przelewu (" + proces + ")");
  if (now.empty()) return;
  if (!owner.empty() && owner != cur_operator()) keep_notice(dir, owner, now);
  ui::KOM3(now);
}

// A unit of change holds every row it wrote (a desk's balance, a type's last number, the
// book's last row) until it ends: a question or a message inside it would keep every other
// workstation that needs one of them waiting on a person. That is a fault of the program, so
// it is made loud where it is looked for: DELMOTA_WAIT_IN_UNIT=abort (the tests' setting)
// stops the process with the screen that waited, a file name appends that screen there.
void check_no_unit_waits() {
  if (db::Unit::current() == nullptr) return;
  const char* how = std::getenv("DELMOTA_WAIT_IN_UNIT");
  if (how == nullptr || *how == '\0') return;
  std::string text = "A key is awaited inside a unit of change (pid " + std::to_string(::getpid()) +
                     "); the screen:\n";
  for (const std::string& line : term::screen().dump_utf8()) {
    const auto end = line.find_last_not_of(' ');
    if (end != std::string::npos) text += line.substr(0, end + 1) + "\n";
  }
  if (std::string_view(how) == "abort") {
    std::fputs(text.c_str(), stderr);
    std::fflush(stderr);
    std::abort();
  }
  // The calls that led there, as offsets into the program's file (addr2line reads them).
  void* calls[48];
  const int n = ::backtrace(calls, 48);
  char exe[512] = {};
  const ssize_t len = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
  text += "at " + std::string(exe, len > 0 ? static_cast<size_t>(len) : 0) + ":";
  for (int i = 0; i < n; ++i) {
    Dl_info info{};
    if (::dladdr(calls[i], &info) == 0) continue;
    char hex[32];
    std::snprintf(hex, sizeof hex, " %#lx",
                  static_cast<unsigned long>(static_cast<char*>(calls[i]) -
                                             static_cast<char*>(info.dli_fbase)) -
                      1);
    text += hex;
  }
  std::ofstream(how, std::ios::app) << text << "\n----\n";
}

// A unit of change put back by the table layer goes to this log; installed wherever the log
// is linked, before any table is opened.
const bool kRollbackLogged = [] {
  db::set_unit_log([](const std::string&, const std::string& text) {
    if (g_start_rollbacks != nullptr && !std::exchange(g_start_told_already, false))
      g_start_rollbacks->push_back(text);
    log_text(kKodWycofania, text);
  });
  db::set_unit_owner([] { return cur_operator(); });
  db::set_unit_notice(tell_rollback);
  db::set_file_record_notice(tell_file_records);
  // Before a screen acts on a key, a workstation that died in the middle of a change is
  // rolled back: the screen then draws, totals and decides on the data as it stands.
  term::set_key_hook([] { db::settle_dead_open(); });
  term::set_wait_hook(check_no_unit_waits);
  return true;
}();

// The notices kept in `dir` for the operator of this start. Each is erased only once it has
// been shown and closed: a start cut off while it is up shows it again the next time.
void tell_own_notices(const std::string& dir) {
  std::error_code ec;
  std::vector<std::filesystem::path> found;
  for (const auto& e : std::filesystem::directory_iterator(dir, ec)) {
    const std::string name = e.path().filename().string();
    if (name.rfind(kNoticePrefix, 0) == 0 && name.size() > 4 &&
        name.compare(name.size() - 4, 4, kNoticeSuffix) == 0)
      found.push_back(e.path());
  }
  std::sort(found.begin(), found.end());
  const std::string me = notice_line(cur_operator());
  for (const auto& path : found) {
    std::vector<std::string> lines;
    {
      std::ifstream in(path, std::ios::binary);
      std::string owner, line;
      if (!std::getline(in, owner) || owner != me) continue;
      while (std::getline(in, line)) lines.push_back(line);
    }
    if (!lines.empty()) ui::KOM3(lines);
    std::filesystem::remove(path, ec);
  }
}

}  // namespace

std::vector<std::string> log_rows(std::string_view text) {
  std::vector<std::string> rows;
  size_t at = 0;
  while (rows.size() < kLogRows) {
    while (at < text.size() && text[at] == ' ') ++at;
    if (at >= text.size()) break;
    size_t take = std::min(kLogText, text.size() - at);
    if (at + take < text.size()) {
      const size_t blank = text.rfind(' ', at + take);
      if (blank != std::string_view::npos && blank > at)
        take = blank - at;
      else if (text[at + take] == '`')
        --take;  // a letter stays with its backtick
    }
    rows.push_back(rt::TRIM(std::string(text.substr(at, take))));
    at += take;
  }
  return rows;
}

bool log_text(int kod, std::string_view text) {
  for (const std::string& row : log_rows(text))
    if (!RAPORT(kod, row)) return false;
  return true;
}

StartRollbacks::StartRollbacks() : outermost_(g_start_rollbacks == nullptr) {
  if (!outermost_) return;
  g_start_rollbacks = &done_;
  g_start_lost = &lost_;
}

StartRollbacks::~StartRollbacks() {
  if (!outermost_) return;
  g_start_rollbacks = nullptr;
  g_start_lost = nullptr;
  g_start_told_already = false;
}

void StartRollbacks::tell() {
  if (!outermost_ || done_.empty()) return;
  std::vector<std::string> lines = std::move(done_);
  done_.clear();
  // The user whose change was cut off by a crash learns here that it is not in the tables; a
  // change that follows another already whole has said what stands and what to enter.
  if (lost_) lines.emplace_back(kLostChange);
  lost_ = false;
  ui::KOM3(lines);
}

void settle_at_start(std::string_view przeds) {
  StartRollbacks start;
  const std::string dir = db::PRZEDS_PATH(przeds);
  try {
    db::settle_orphans(dir);
  } catch (const std::exception&) {
    // A directory that cannot be read now is met, and told, by the first table opened in it.
  }
  start.tell();
  // Changes of this operator that another workstation rolled back since the last start.
  tell_own_notices(dir);
}

bool RAPORT(int kod, std::string_view tekst) {
  try {
    ensure_table(db::PRZEDS_PATH(), "DZIENNIK");
  } catch (const std::exception&) {
    return false;
  }
  AreaUse t("DZIENNIK");
  if (!t.ok()) return false;
  try {
    return append(t.area(), {{"przeds", rt::Value(cur_przeds())},
                             {"zaklad", rt::Value(cur_zaklad())},
                             {"data", rt::Value(rt::BIEZ_DATE())},
                             {"czas", rt::Value(now_hms())},
                             {"operator", rt::Value(cur_operator())},
                             {"kod", rt::Value(kod)},
                             {"tekst", rt::Value(std::string(tekst))}});
  } catch (const rt::FileFault&) {
    // Inside a unit the row is part of the change, which a refused write ends whole.
    if (db::Unit::current() != nullptr) throw;
    // The log row of an operation done (a full disk refusing it) does not undo the operation,
    // nor make it look failed: the row is missing, as when the log cannot be opened.
    return false;
  }
}

void PRZEGLAD_RAPORTU() {
  AreaUse t("DZIENNIK");
  std::vector<std::string> items;
  if (t.ok() && t->set_order(data::kDziennikByDateTime)) {
    std::string unit = cur_przeds() + cur_zaklad();
    if (t->seek(rt::Value(unit)))
      for (; !t->eof() && t->get("przeds").text() + t->get("zaklad").text() == unit; t->skip(1))
        items.push_back(rt::DTOC(t->get("data").date()) + " " + t->get("czas").text() + " " +
                        fit(t->get("operator").text(), 12) + " " + rt::STR(t->get("kod").num(), 6) +
                        " " + rt::TRIM(t->get("tekst").text()));
  }
  if (items.empty()) {
    ui::KOM3("Dziennik operacji jest pusty.");
    return;
  }
  ui::MenuArgs m;
  m.items = items;
  m.first = static_cast<int>(items.size());
  m.title = "Dziennik operacji";
  m.help = "Esc-Wyjs`cie";
  ui::MENU(m);
}

}  // namespace suite
