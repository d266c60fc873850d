// platform/suite/start/firm_tables.cpp: an enterprise's tables made on its first use, under the
// installation's lock (rules in firm_tables.h).
#include "platform/suite/start/firm_tables.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>

#include "data/tables.h"
#include "platform/db/dblib.h"
#include "platform/db/oslock.h"
#include "platform/db/workarea.h"
#include "platform/rt/failure.h"
#include "platform/rt/files.h"
#include "platform/rt/text.h"
#include "platform/suite/start/failures.h"
#include "platform/suite/start/settings.h"
#include "platform/suite/tables/table_files.h"
#include "platform/ui/guards.h"
#include "platform/ui/messages.h"
#include "platform/ui/progress.h"

namespace suite {

namespace {

namespace fs = std::filesystem;

// How long a program that switches to a new enterprise waits for another that prepares the
// installation, as a second program started at once waits for the first.
constexpr int kLockWaitMs = 120000;
// One try at the lock between two looks at the keyboard.
constexpr long long kLockStepMs = 100;

bool table_exists(const std::string& dir_with_sep, const char* name) {
  return rt::file_exists(db::find_file_nocase(dir_with_sep + name + ".dbf"));
}

// Whether the enterprise directory holds any table of this program's own (the settlements, the
// payments, the cash desks, the statements and the transfers), as against the suite's tables.
bool has_own_table(const std::string& firm_dir) {
  for (const char* name :
       {"DELMOTA", "PLATNOSC", "KASA", "KASA_OBR", "WYCIAG", "WYC_BANK", "WYC_B_PO", "PRZELWEZ"})
    if (table_exists(firm_dir, name)) return true;
  return false;
}

// Makes the missing tables of an enterprise new to this program, under its own mark so that a
// making cut short is finished by the next one. Answers the reason in Polish when it cannot.
std::optional<std::string> make_firm_tables(const std::string& firm_dir) {
  const bool resumed = rt::file_exists(firm_dir + kMakingMark);
  std::error_code ec;
  fs::create_directories(firm_dir, ec);
  if (!fs::is_directory(firm_dir)) {
    const rt::Fault kind = ec ? rt::fault_of_errno(ec.value()) : rt::Fault::NotDirectory;
    return ui::fault_text(kind, firm_dir);
  }
  const std::string mark = firm_dir + kMakingMark;
  {
    rt::OpenHandle m(rt::FCREATE(mark));
    if (m.get() < 0) return "Katalog " + ui::shown_path(firm_dir) + " jest niedoste`pny do zapisu.";
  }
  try {
    for (const auto& t : data::enterprise_tables()) {
      const bool made = !table_exists(firm_dir, t.name);
      if (made) create_table(t, firm_dir);
      // A table the suite made there already is its own, and may be open elsewhere.
      if (!made && !resumed) continue;
      // Opened once, so that its index is made now (also for a table of a making cut short)
      // and not rebuilt at its first use.
      db::close_area(db::open_area(db::find_file_nocase(firm_dir + t.name + ".dbf"),
                                   "NEW_" + std::string(t.name), db::OpenMode::Exclusive));
    }
  } catch (const std::exception& e) {
    log_failure(e);
    return ui::failure_text(e);
  }
  rt::FERASE(mark);
  return std::nullopt;
}

// Every table there and no making under way: nothing to do but the settings directory.
bool complete(const std::string& firm_dir) {
  if (rt::file_exists(firm_dir + kMakingMark)) return false;
  for (const auto& t : data::enterprise_tables())
    if (!table_exists(firm_dir, t.name)) return false;
  return true;
}

}  // namespace

FirmTables prepare_firm_tables(const Unit& firm) {
  FirmTables out;
  const std::string firm_dir = db::PRZEDS_PATH(firm.code);
  const std::string name = rt::ALLTRIM(firm.code) + " " + firm.nazwa;
  std::vector<std::string> missing;
  for (const auto& t : data::enterprise_tables())
    if (!table_exists(firm_dir, t.name)) missing.push_back(t.name);
  // The suite's enterprise program may have made its own tables (counterparties, document
  // types) there: a firm without any of this program's tables is new to it all the same.
  const bool is_new = rt::file_exists(firm_dir + kMakingMark) || !has_own_table(firm_dir);
  if (!missing.empty() && !is_new) {
    out.usable = false;
    out.why = "Brak tabeli " + missing.front() + " przedsie`biorstwa " + name + " w katalogu " +
              ui::shown_path(firm_dir) + ".";
    out.told = {out.why, "Przedsie`biorstwo nie be`dzie doste`pne do wyboru."};
    return out;
  }
  if (is_new) {
    if (std::optional<std::string> why = make_firm_tables(firm_dir)) {
      out.usable = false;
      out.why = "Nie mox`na utworzyc` tabel przedsie`biorstwa " + name + ": " + *why;
      out.told = {"Nie mox`na utworzyc` tabel przedsie`biorstwa " + name + ":", *why,
                  "Przedsie`biorstwo nie be`dzie doste`pne do wyboru."};
      return out;
    }
    out.told.push_back("Utworzono puste tabele przedsie`biorstwa " + name + " w katalogu " +
                       ui::shown_path(firm_dir) + ".");
  }
  make_mem_dir(firm.code);
  return out;
}

int open_install_lock(const std::string& dir) {
  const std::string lock_path = dir + "/" + kInstallLockFile;
  const int fd = rt::FOPEN(lock_path, rt::FO_READWRITE);
  return fd >= 0 ? fd : rt::FCREATE(lock_path);
}

LockWait take_install_lock(db::RangeLock& lock, int fd, int timeout_ms,
                           const std::function<bool()>& stop,
                           const std::function<void(bool)>& waiting) {
  lock = db::RangeLock(fd, 0, 1, db::LockMode::Exclusive, 0);
  if (lock.held()) return LockWait::Held;
  if (waiting) waiting(true);
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  bool stopped = false;
  while (!lock.held() && std::chrono::steady_clock::now() < until) {
    if (stop && stop()) {
      stopped = true;
      break;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                          until - std::chrono::steady_clock::now())
                          .count();
    lock = db::RangeLock(fd, 0, 1, db::LockMode::Exclusive,
                         static_cast<int>(std::clamp<long long>(left, 1, kLockStepMs)));
  }
  if (waiting) waiting(false);
  if (stopped) return LockWait::GivenUp;
  return lock.held() ? LockWait::Held : LockWait::TooLong;
}

bool firm_ready_for_work(const Unit& firm) {
  if (complete(db::PRZEDS_PATH(firm.code))) {
    make_mem_dir(firm.code);
    return true;
  }
  rt::OpenHandle lock_fd(open_install_lock(db::install_dir()));
  if (lock_fd.get() < 0) {
    ui::KOM3("Katalog " + ui::shown_path(db::install_dir()) + " jest niedoste`pny do zapisu.");
    return false;
  }
  // Esc gives the wait up and the switch stays where it was.
  std::optional<ui::WaitBox> box;
  db::RangeLock lock;
  const LockWait got = take_install_lock(
      lock, lock_fd.get(), kLockWaitMs, [] { return ui::PRZERWANIE(); },
      [&box](bool waiting) {
        if (waiting)
          box.emplace("Inny program przygotowuje katalog danych. Czekam ... (Esc-Rezygnacja)");
        else
          box.reset();
      });
  if (got == LockWait::GivenUp) {
    ui::KOM3({"Zrezygnowano z czekania: inny program przygotowuje katalog danych.",
              "Przedsie`biorstwo nie zostal`o zmienione."});
    return false;
  }
  if (got == LockWait::TooLong) {
    ui::KOM3(
        {"Inny program przygotowuje katalog danych zbyt dl`ugo;", "spro`buj ponownie po`z`niej."});
    return false;
  }
  // Tables another program made while this one waited are found whole: nothing is told.
  const FirmTables t = prepare_firm_tables(firm);
  lock.release();
  if (!t.told.empty()) ui::KOM3(t.told);
  if (!t.usable) leave_out_enterprise(firm.code);
  return t.usable;
}

}  // namespace suite
