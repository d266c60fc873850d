// platform/suite/jpk/jpk_runlink.cpp: the JPK generator (JPK_RUNLINK): the JPK_WB file of one
// statement from the work tables of the run.
// Reads WBNAGL, WBPODM, WBRACH, WBWIERSZ in the work directory. Writes JPK_WB_<YYYY_MM>.xml in
// p_jpkkat (when it is a directory) or in the work directory, and entries of JPK_WB.err.
// Rule: the file is written beside its final name and renamed only when whole, so a refused,
// stopped or failed run leaves no file and no half file; it is never written with a value
// the schema would refuse.
#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <map>

#include "platform/rt/failure.h"
#include "platform/rt/files.h"
#include "platform/rt/text.h"
#include "platform/suite/jpk/jpk.h"
#include "platform/suite/jpk/jpk_internal.h"
#include "platform/suite/jpk/jpk_wb_xml.h"
#include "platform/ui/guards.h"
#include "platform/ui/messages.h"
#include "platform/ui/progress.h"
#include "platform/ui/window.h"

namespace suite {

namespace {

// One work table read whole: its rows and the position of each field by name.
struct Rows {
  std::vector<rt::Array> rows;
  std::map<std::string, size_t> at;

  rt::Value get(size_t row, const char* field) const {
    auto it = at.find(field);
    if (it == at.end() || row >= rows.size()) return {};
    return rows[row][it->second];
  }
};

// The stored texts of the letter set of the data, made code page 852.
class Letters {
 public:
  explicit Letters(int set) : same_(rt::DAJ_POL(set) == rt::DAJ_POL(2)) {
    if (!same_) from_ = rt::DAJ_POL(set), to_ = rt::DAJ_POL(2);
  }
  std::string operator()(const rt::Value& v) const {
    if (!v.is_text()) return {};
    return same_ ? rt::ALLTRIM(v.text()) : rt::ALLTRIM(rt::_RT(v.text(), from_, to_));
  }

 private:
  bool same_;
  std::string from_, to_;
};

rt::Decimal number(const rt::Value& v) {
  return v.is_number() ? v.num() : rt::Decimal();
}

rt::Date date(const rt::Value& v) {
  return v.is_date() ? v.date() : rt::Date();
}

bool period_label_ok(std::string_view s) {
  if (s.size() != 7 || s[4] != '_') return false;
  for (size_t i = 0; i < s.size(); ++i)
    if (i != 4 && !std::isdigit(static_cast<unsigned char>(s[i]))) return false;
  return true;
}

// The account's and the statement's part of the name: letters, digits, "-" and "_" only,
// so that it can name no other directory and no other file's extension.
constexpr size_t kNamePartMax = 60;
bool name_part_ok(std::string_view s) {
  if (s.empty() || s.size() > kNamePartMax) return false;
  for (char c : s)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_') return false;
  return true;
}

// Appends an entry of the generator to the run's log and shows the log.
void report(const std::string& dir, const std::vector<std::string>& lines) {
  const std::string log = rt::join_path(dir, "JPK_WB.err");
  std::vector<std::string> entry = {rt::_P("Plik JPK_WB nie zostal` utworzony:")};
  entry.insert(entry.end(), lines.begin(), lines.end());
  entry.push_back("");
  if (jpk_detail::append_lines(log, entry, false))
    jpk_detail::show_log(log);
  else
    ui::KOM3(entry);
}

bool read_table(const std::string& dir, const char* name, Rows& out,
                std::vector<std::string>& problems) {
  std::vector<std::string> fields;
  try {
    out.rows = jpk_detail::read_rows(rt::join_path(dir, std::string(name) + ".dbf"), fields);
  } catch (const std::exception& e) {
    problems.push_back(rt::_P("Brak bazy ") + name + rt::_P(" lub bl`a`d jej odczytu: ") +
                       rt::_P(ui::failure_text(e)));
    return false;
  }
  for (size_t i = 0; i < fields.size(); ++i) out.at[fields[i]] = i;
  return true;
}

// The document from the four work tables; false (with the reasons) when one is missing.
bool gather(const std::string& dir, const Letters& pl, jpk::Wyciag& w,
            std::vector<std::string>& problems) {
  Rows nagl, podm, rach, wiersz;
  bool ok = read_table(dir, "WBNAGL", nagl, problems);
  ok = read_table(dir, "WBPODM", podm, problems) && ok;
  ok = read_table(dir, "WBRACH", rach, problems) && ok;
  ok = read_table(dir, "WBWIERSZ", wiersz, problems) && ok;
  if (!ok) return false;
  if (nagl.rows.empty()) problems.push_back(rt::_P("Brak danych nagl`o`wka (WBNAGL)."));
  if (podm.rows.empty()) problems.push_back(rt::_P("Brak danych podmiotu (WBPODM)."));
  if (rach.rows.empty()) problems.push_back(rt::_P("Brak danych rachunku (WBRACH)."));
  if (!problems.empty()) return false;

  jpk::Naglowek& n = w.naglowek;
  n.cel_zlozenia = static_cast<int>(number(nagl.get(0, "CEL")).to_int64());
  n.data_wytworzenia = pl(nagl.get(0, "DATAWYTW"));
  n.data_od = date(nagl.get(0, "DATAOD"));
  n.data_do = date(nagl.get(0, "DATADO"));
  n.waluta = pl(nagl.get(0, "WALUTA"));
  n.kod_urzedu = pl(nagl.get(0, "KODURZ"));

  jpk::Podmiot& s = w.podmiot;
  s.nip = pl(podm.get(0, "NIP"));
  s.pelna_nazwa = pl(podm.get(0, "NAZWA"));
  s.regon = pl(podm.get(0, "REGON"));
  s.kod_kraju = pl(podm.get(0, "KOD_KRAJU"));
  s.wojewodztwo = pl(podm.get(0, "WOJEW"));
  s.powiat = pl(podm.get(0, "POWIAT"));
  s.gmina = pl(podm.get(0, "GMINA"));
  s.ulica = pl(podm.get(0, "ULICA"));
  s.nr_domu = pl(podm.get(0, "NR_D"));
  s.nr_lokalu = pl(podm.get(0, "NR_M"));
  s.miejscowosc = pl(podm.get(0, "MIASTO"));
  s.kod_pocztowy = pl(podm.get(0, "KOD"));
  s.poczta = pl(podm.get(0, "POCZTA"));

  w.numer_rachunku = pl(rach.get(0, "NRRACH"));
  w.saldo_poczatkowe = number(rach.get(0, "SALDO_P"));
  w.saldo_koncowe = number(rach.get(0, "SALDO_K"));

  w.wiersze.reserve(wiersz.rows.size());
  for (size_t i = 0; i < wiersz.rows.size(); ++i) {
    jpk::Wiersz r;
    r.numer = number(wiersz.get(i, "NRWIERSZA")).to_int64();
    r.data = date(wiersz.get(i, "DATAOPER"));
    r.nazwa_podmiotu = pl(wiersz.get(i, "NAZWAPODM"));
    r.opis = pl(wiersz.get(i, "OPISOPER"));
    r.kwota = number(wiersz.get(i, "KWOTAOPER"));
    r.saldo = number(wiersz.get(i, "SALDOOPER"));
    w.wiersze.push_back(std::move(r));
  }
  return true;
}

enum class Write { Done, Stopped, Failed };

// Writes the text to a new file beside `final_path` and renames it into place; Esc between
// chunks stops it. Nothing is left behind unless it is Done.
Write write_aside(const std::string& final_path, std::string_view text, int& error,
                  const JpkProgress& progress) {
  const std::string tmp = final_path + "." + std::to_string(::getpid()) + ".tmp";
  ::unlink(tmp.c_str());
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) {
    error = errno;
    return Write::Failed;
  }
  constexpr size_t kChunk = 1 << 20;
  size_t done = 0;
  Write result = Write::Done;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, std::min(kChunk, text.size() - done));
    if (n <= 0) {
      error = n < 0 ? errno : ENOSPC;
      result = Write::Failed;
      break;
    }
    done += static_cast<size_t>(n);
    if (done < text.size() && progress &&
        !progress(static_cast<long long>(text.size() + done),
                  static_cast<long long>(2 * text.size()))) {
      result = Write::Stopped;
      break;
    }
  }
  if (result == Write::Done && ::fsync(fd) != 0) {
    error = errno;
    result = Write::Failed;
  }
  if (::close(fd) != 0 && result == Write::Done) {
    error = errno;
    result = Write::Failed;
  }
  if (result == Write::Done && ::rename(tmp.c_str(), final_path.c_str()) != 0) {
    error = errno;
    result = Write::Failed;
  }
  if (result != Write::Done) ::unlink(tmp.c_str());
  return result;
}

}  // namespace

std::string jpk_wb_path(const std::vector<std::string>& args) {
  if (args.size() < 6 || !period_label_ok(rt::ALLTRIM(args[5]))) return {};
  const std::string part = args.size() > 6 ? rt::ALLTRIM(args[6]) : std::string();
  if (args.size() > 6 && !name_part_ok(part)) return {};
  const std::string dir = rt::native_path(rt::ALLTRIM(args[0]));
  const std::string kat = rt::ALLTRIM(args[3]);
  const std::string target_dir = !kat.empty() && rt::ISDIR(kat) ? rt::native_path(kat) : dir;
  // The name is made of fixed parts and the checked label and name part only.
  return rt::join_path(
      target_dir, "JPK_WB_" + rt::ALLTRIM(args[5]) + (part.empty() ? "" : "_" + part) + ".xml");
}

JpkFile write_jpk_wb(const std::vector<std::string>& args, const JpkProgress& progress) {
  JpkFile f;
  f.path = jpk_wb_path(args);
  if (f.path.empty()) {
    f.problems.push_back(rt::_P("Bl`e`dne parametry generatora pliku JPK."));
    return f;
  }
  const std::string dir = rt::native_path(rt::ALLTRIM(args[0]));
  const Letters pl(std::atoi(rt::ALLTRIM(args[1]).c_str()));

  jpk::Wyciag w;
  if (gather(dir, pl, w, f.problems)) f.problems = jpk::jpk_wb_problems(w);
  if (!f.problems.empty()) return f;
  std::string xml;
  const jpk::Render r = jpk::render_jpk_wb(w, xml, [&](size_t done, size_t total) {
    return !progress || progress(static_cast<long long>(done), static_cast<long long>(2 * total));
  });
  if (r == jpk::Render::Stopped) {
    f.outcome = JpkFile::Stopped;
    return f;
  }
  switch (write_aside(f.path, xml, f.error, progress)) {
    case Write::Done:
      f.outcome = JpkFile::Written;
      break;
    case Write::Stopped:
      f.outcome = JpkFile::Stopped;
      break;
    case Write::Failed:
      f.outcome = JpkFile::Failed;
      break;
  }
  return f;
}

bool JPK_RUNLINK(std::string_view nazwa, const std::vector<std::string>& args) {
  if (nazwa != "JPK_WB") {
    ui::KOM3("Bl`e`dne parametry generatora pliku JPK.");
    return false;
  }
  // A file of the same account and statement is the work of an earlier run, perhaps already
  // handed over: it is replaced only when the user says so.
  const std::string path = jpk_wb_path(args);
  if (!path.empty() && ::access(path.c_str(), F_OK) == 0 &&
      !ui::DECYZJA(false, "Czy zasta`pic` istnieja`cy plik JPK_WB?", 0, 0,
                   {"Plik tego rachunku i wycia`gu jux` istnieje:", ui::shown_path(path)})) {
    ui::KOM3("Plik JPK_WB nie zostal` zapisany.");
    return false;
  }
  JpkFile f;
  {
    ui::WaitBox wait("generowanie pliku JPK_WB...");
    const int bar = ui::INITPROGRES();
    struct CloseBar {
      int h;
      ~CloseBar() { ui::ZWIN(h); }
    } close_bar{bar};
    f = write_jpk_wb(args, [](long long done, long long total) {
      ui::GOPROGRES(done, total);
      return !ui::PRZERWANIE();
    });
  }
  const std::string dir = args.empty() ? std::string() : rt::native_path(rt::ALLTRIM(args[0]));
  switch (f.outcome) {
    case JpkFile::Written:
      ui::KOM3({"Plik JPK_WB zapisano:", ui::shown_path(f.path)});
      return true;
    case JpkFile::Stopped:
      ui::KOM3({"Przerwano generowanie.", "Plik JPK_WB nie zostal` zapisany."});
      return false;
    case JpkFile::Failed:
      report(dir, {rt::_P(ui::fault_text(rt::fault_of_errno(f.error), f.path))});
      return false;
    case JpkFile::Refused:
      report(dir, f.problems);
      return false;
  }
  return false;
}

}  // namespace suite
