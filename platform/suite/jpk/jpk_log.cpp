// platform/suite/jpk/jpk_log.cpp: the JPK run's error log (JPKERRINI, JPKERRZAP, JPKERRCLR) and
// the control file of the work directory (PLIK_KONTR, PLIK_KONTR_KONIEC).
// Writes: <work directory>/JPK_WB.err (text for reading outside the program, in the encoding
// of the printouts' files, CR LF lines), the .ktr file.
// Locks: an exclusive byte-range lock on the control file for the length of a run; it dies
// with the process, so a run that crashed blocks nobody.
// Rule: a run on a work directory starts only while no other process holds its control file;
// on Linux replacing a work table another process holds open does not fail, so the tables
// alone would not keep two runs apart.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <map>

#include "platform/db/oslock.h"
#include "platform/print/device.h"
#include "platform/rt/files.h"
#include "platform/rt/text.h"
#include "platform/suite/jpk/jpk.h"
#include "platform/suite/jpk/jpk_internal.h"
#include "platform/ui/memoedit.h"
#include "platform/ui/messages.h"

namespace suite {

namespace {

struct Log {
  std::string path;  // program path as the caller gave it; empty when no log is started
  int entries = 0;
};

Log& log() {
  static Log l;
  return l;
}

// Control files held by this process, by their native path.
std::map<std::string, int>& held() {
  static std::map<std::string, int> h;
  return h;
}

std::string control_path(std::string_view nazwa) {
  return rt::join_path(rt::native_path(jpk_work_dir()), std::string(nazwa) + ".ktr");
}

void drop(const std::string& path) {
  auto it = held().find(path);
  if (it == held().end()) return;
  ::close(it->second);
  held().erase(it);
}

}  // namespace

namespace jpk_detail {

std::string now_text(char date_sep, char between) {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  const rt::Date d = rt::DATE();
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d%c%02d%c%02d%c%02d:%02d:%02d", d.year(), date_sep, d.month(),
                date_sep, d.day(), between, tm.tm_hour, tm.tm_min, tm.tm_sec);
  return buf;
}

bool append_lines(const std::string& native, const std::vector<std::string>& lines, bool fresh) {
  // A link in the log's place is never followed: the log is made anew or appended to as a
  // plain file of the work directory.
  if (fresh) ::unlink(native.c_str());
  const int flags = O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | (fresh ? O_EXCL : O_APPEND);
  const int fd = ::open(native.c_str(), flags, 0666);
  if (fd < 0) return false;
  std::string text;
  for (const auto& l : lines) text += l + "\r\n";
  text = print::to_outside_encoding(text);
  size_t done = 0;
  bool ok = true;
  while (ok && done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    ok = n > 0;
    if (ok) done += static_cast<size_t>(n);
  }
  return ::close(fd) == 0 && ok;
}

void show_log(const std::string& path) {
  std::string text;
  if (!rt::READFILE(path, text)) {
    ui::KOM3({"Nie mox`na odczytac` pliku:", ui::shown_path(path)});
    return;
  }
  text = print::from_outside_encoding(text);
  ui::MemoEditArgs args;
  args.editable = false;
  ui::EDYT_OPIS(text, path, args);
}

}  // namespace jpk_detail

void JPKERRINI(std::string_view plik, std::string_view nazwa, rt::Date dod, rt::Date ddo) {
  log() = {std::string(plik), 0};
  const std::vector<std::string> heading = {
      rt::_P("Bl`e`dy danych pliku ") + std::string(nazwa),
      rt::_P("Okres: ") + rt::DTOC(dod) + " - " + rt::DTOC(ddo),
      rt::_P("Utworzono: ") + jpk_detail::now_text('-', ' '), ""};
  if (!jpk_detail::append_lines(rt::native_path(plik), heading, true))
    ui::KOM3({"Nie mox`na utworzyc` pliku bl`e`do`w:", ui::shown_path(rt::native_path(plik))});
}

void JPKERRZAP(const std::vector<std::string>& linie, int, int, int) {
  if (log().path.empty()) return;
  ++log().entries;
  std::vector<std::string> entry = linie;
  entry.push_back("");
  // The entry is shown at once when it cannot be written, so no gap goes unreported.
  if (!jpk_detail::append_lines(rt::native_path(log().path), entry, false)) ui::KOM3(linie);
}

void JPKERRCLR() {
  const Log l = log();
  log() = {};
  if (l.entries > 0) jpk_detail::show_log(l.path);
}

int jpk_err_count() {
  return log().entries;
}

bool PLIK_KONTR(std::string_view nazwa) {
  const std::string path = control_path(nazwa);
  drop(path);
  // The file may be erased by the run that held it between our open and our lock: then the
  // lock is on a file nobody else will look at, so the open is tried again.
  for (int attempt = 0; attempt < 3; ++attempt) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
    struct stat fs {};
    if (fd < 0 || ::fstat(fd, &fs) != 0 || !S_ISREG(fs.st_mode)) {
      if (fd >= 0) ::close(fd);
      ui::KOM3({"Nie mox`na utworzyc` pliku kontrolnego:", ui::shown_path(path)});
      return false;
    }
    if (!db::try_lock_range(fd, 0, 1, db::LockMode::Exclusive)) {
      ::close(fd);
      ui::KOM3({"Katalog roboczy JPK jest ux`ywany przez inne stanowisko:",
                ui::shown_path(rt::native_path(jpk_work_dir())),
                "Spro`buj ponownie, gdy tamto stanowisko skon`czy prace`."});
      return false;
    }
    struct stat ps {};
    if (::stat(path.c_str(), &ps) == 0 && ps.st_dev == fs.st_dev && ps.st_ino == fs.st_ino) {
      held()[path] = fd;
      return true;
    }
    ::close(fd);
  }
  ui::KOM3({"Nie mox`na utworzyc` pliku kontrolnego:", ui::shown_path(path)});
  return false;
}

void PLIK_KONTR_KONIEC(std::string_view nazwa) {
  const std::string path = control_path(nazwa);
  // Erased while still locked, so no other run can take the old file in between.
  if (held().count(path) != 0) ::unlink(path.c_str());
  drop(path);
}

}  // namespace suite
