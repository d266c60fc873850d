// Eight workstations as processes on one data directory: payers over shared receivables
// (payment rows, lowered entries, the cash document of each payment) and cash writers saving
// documents in the desk and deleting a quarter of them again, while a killer ends a random
// workstation with SIGKILL every so often and starts it again. After the run a fresh process
// opens the directory (the units of the killed roll back) and checker.h says what holds.
//
// The short run is part of the test command; the long one runs when DELMOTA_STRESS_SECONDS
// is set (README.md).
#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

#include "cashbank/cashbank.h"
#include "checker.h"
#include "payments/platnosc.h"
#include "platform/db/unit.h"
#include "platform/suite/cash/kasa_dok.h"
#include "tests/payments/payments_fixture.h"
#include "tests/support/workstation.h"

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

const char* const kTabele[] = {"DELMOTA",  "PLATNOSC", "DOKUMENT", "KASA",   "KASA_OBR",
                               "PRZELWEZ", "WALUTY",   "KONTRAHE", "KSIEGA", "BAD_OPIS"};

struct Options {
  int run_ms = 2000;
  int payers = 6;
  int writers = 2;
  int entries = 300;
  int kill_every_ms = 300;  // on average; 0: nobody is killed
  int kill_at_once = 1;
  bool mixed = false;  // the cash writers also pay, and delete payments' documents too
  // A cash writer's pause after each document: locks are tried by polling, so a writer
  // saving without pause would keep the documents' table from the payers.
  int writer_pause_ms = 1;
  unsigned seed = 1;
};

// What the workstations share across their kills: the stop word, the dates handed out (each
// payment and each document gets a day of its own, so the checker can tie a payment's rows to
// its document) and counts for the run's figures.
struct Shared {
  std::atomic<int> stop{0};
  std::atomic<uint32_t> next_day{0};
  std::atomic<uint32_t> payments{0}, refused{0}, documents{0}, deletions{0}, errors{0};
  std::atomic<uint32_t> rebuilds{0};
};

int env_int(const char* name, int fallback) {
  const char* v = std::getenv(name);
  return v != nullptr && *v != '\0' ? std::atoi(v) : fallback;
}

class IntegrityStress : public PaymentsTest {
 protected:
  void SetUp() override {
    PaymentsTest::SetUp();
    // Every payment makes its cash document, in the cash desk (the question's default).
    rt::set_var("dm_kasa", 1);
    void* m =
        ::mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(m, MAP_FAILED);
    shared_ = new (m) Shared();
  }
  void TearDown() override {
    ::munmap(shared_, sizeof(Shared));
    PaymentsTest::TearDown();
  }

  enum class Role { Payer, Writer };

  std::string deletions_file() const { return data_->root() + "/deletions"; }
  std::string rollbacks_file() const { return data_->root() + "/rollbacks"; }

  rt::Date next_date() {
    return rt::Date::from_ymd(1900, 1, 1) + static_cast<int>(shared_->next_day.fetch_add(1));
  }

  // What a payer's screen showed of two entries, a payment before it pays them.
  struct View {
    uint32_t w1 = 0, w2 = 0;
    rt::Decimal widziane1, kwota1, kwota2;
    int rodzaj = 0;
  };
  View view(std::mt19937& los) {
    auto& dm = area("DELMOTA");
    View v;
    v.w1 = entries_[los() % entries_.size()];
    v.w2 = entries_[los() % entries_.size()];
    v.rodzaj = static_cast<int>(los() % 3);
    dm.go_to(v.w2);
    const rt::Decimal widziane2 = dm.num("do_zaplaty");
    dm.go_to(v.w1);
    v.widziane1 = dm.num("do_zaplaty");
    v.kwota1 = std::min(v.widziane1, rt::Decimal(static_cast<long>(los() % 120 + 1)));
    v.kwota2 = std::min(widziane2, rt::Decimal(static_cast<long>(los() % 120 + 1)));
    return v;
  }

  // One payment, from what the screen showed a payment earlier: typed in the form, spread
  // over a list of two, or without an amount of its own.
  void pay(std::mt19937& los, View& shown) {
    const View v = shown;
    shown = view(los);
    auto& dm = area("DELMOTA");
    payments::Platnosc p = p_;
    p.dokument = "FV ";
    dm.go_to(v.w1);
    p.nr_dowodu = rt::TRIM(dm.text("nr_dowodu"));
    p.d_zapl = next_date();
    p.uwagi = "P";
    db::select_area("DELMOTA");
    bool ok = false;
    if (v.rodzaj == 1 && v.w1 != v.w2 && v.kwota1 > rt::Decimal(0) && v.kwota2 > rt::Decimal(0)) {
      p.zaplaty = {v.w1, v.w2};
      p.wplata = v.kwota1 + v.kwota2;
      ok = payments::zapis_zapl(p, false, 0, nullptr, false,
                                std::vector<rt::Decimal>{v.kwota1, v.kwota2});
    } else if (v.kwota1 > rt::Decimal(0)) {
      p.wplata = v.kwota1;
      if (v.rodzaj == 0) p.widziane = v.widziane1;
      ok = payments::zapis_zapl(p, false, 0, nullptr, false, std::nullopt);
    } else {
      return;
    }
    ++(ok ? shared_->payments : shared_->refused);
  }

  // Deletes a document, the deletion noted first: a document found deleted after the run
  // was either meant to go or was rolled back.
  void delete_document(uint32_t recno) {
    auto& obr = area("KASA_OBR");
    obr.go_to(recno);
    if (obr.eof() || obr.deleted()) return;
    const std::string line = std::to_string(recno) + " " + rt::DTOS(obr.date("data_ksg")) + "\n";
    const int fd = ::open(deletions_file().c_str(), O_WRONLY | O_APPEND | O_CREAT, 0600);
    if (fd < 0 || ::write(fd, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
      throw std::runtime_error("the deletions file cannot be written");
    ::close(fd);
    area("KASA").go_to(kasa_);
    obr.go_to(recno);
    if (cash::Dok_Usun()) ++shared_->deletions;
  }

  // One document saved in the desk, and now and then one deleted again: one of this
  // workstation's own, or (mixed) one of the last few of any workstation.
  void write_cash(std::mt19937& los, std::vector<uint32_t>& mine, bool mixed) {
    const char* kind = los() % 3 == 0 ? "KW " : "KP ";
    const rt::Decimal amount(static_cast<long>(los() % 200 + 1));
    suite::NowyDokKasowy d = integrity::cash_document(kasa_, kind, next_date(), amount);
    d.kontrahent = "     1";
    const suite::ZapisanyDok z = suite::zapisz_nowy_dok(d);
    if (z.wynik == suite::WynikDok::zapisany) {
      ++shared_->documents;
      mine.push_back(z.recno);
    }
    if (los() % 4 != 0) return;
    if (mixed) {
      const uint32_t last = area("KASA_OBR").lastrec();
      if (last > 0) delete_document(last - static_cast<uint32_t>(los() % std::min(last, 3u)));
    } else if (!mine.empty()) {
      const size_t i = los() % mine.size();
      delete_document(mine[i]);
      mine.erase(mine.begin() + static_cast<long>(i));
    }
  }

  // Each rollback of a killed workstation's unit, one line each, for the run's figures.
  void log_rollbacks() {
    db::set_unit_log([this](const std::string&, const std::string& text) {
      const std::string line = std::to_string(::getpid()) + " " + text + "\n";
      const int fd = ::open(rollbacks_file().c_str(), O_WRONLY | O_APPEND | O_CREAT, 0600);
      if (fd >= 0) {
        (void)!::write(fd, line.data(), line.size());
        ::close(fd);
      }
    });
  }

  [[noreturn]] void workstation(Role role, unsigned seed, bool mixed) {
    testing_support::install_default_answers();
    db::set_index_rebuilt([this](const std::string&, db::IndexRebuilt) { ++shared_->rebuilds; });
    log_rollbacks();
    std::mt19937 los(seed);
    std::vector<uint32_t> mine;
    View shown;
    bool open = false;
    while (shared_->stop.load() == 0) {
      try {
        // A table whose index a killed writer left half changed may be busy being rebuilt:
        // the opening is tried again, as a user would.
        if (!open) {
          for (const char* t : kTabele) data_->open(t);
          shown = view(los);
          open = true;
        } else if (role == Role::Payer || (mixed && los() % 2 == 0))
          pay(los, shown);
        else
          write_cash(los, mine, mixed), pause();
      } catch (const std::exception& e) {
        std::fprintf(stderr, "workstation %d: %s\n", static_cast<int>(::getpid()), e.what());
        ++shared_->errors;
      }
    }
    db::close_all_areas();
    ::_exit(0);
  }

  struct Figures {
    int kills = 0;
    int exits = 0;  // workstations that ended on their own before the stop
    int hung = 0;   // not ended within the wait after the stop
  };

  Figures run(const Options& o) {
    Figures f;
    for (int i = 0; i < o.entries; ++i)
      entries_.push_back(wpis("FV ", ("S" + std::to_string(i)).c_str(), "500"));
    db::close_all_areas();
    std::vector<Role> roles(static_cast<size_t>(o.payers), Role::Payer);
    roles.insert(roles.end(), static_cast<size_t>(o.writers), Role::Writer);
    std::vector<pid_t> pids(roles.size(), -1);
    unsigned started = 0;
    auto start = [&](size_t i) {
      const unsigned seed = o.seed * 100003u + started++;
      const pid_t pid = ::fork();
      if (pid == 0) {
        writer_pause_ms_ = o.writer_pause_ms;
        workstation(roles[i], seed, o.mixed);
      }
      pids[i] = pid;
    };
    for (size_t i = 0; i < roles.size(); ++i) start(i);

    std::mt19937 los(o.seed);
    const auto end = Clock::now() + milliseconds(o.run_ms);
    auto next_kill =
        Clock::now() + milliseconds(o.kill_every_ms / 2 + los() % (o.kill_every_ms + 1));
    while (Clock::now() < end) {
      std::this_thread::sleep_for(milliseconds(10));
      for (size_t i = 0; i < pids.size(); ++i) {
        int st = 0;
        if (::waitpid(pids[i], &st, WNOHANG) == pids[i]) {
          ++f.exits;
          start(i);
        }
      }
      if (o.kill_every_ms <= 0 || Clock::now() < next_kill) continue;
      std::vector<size_t> chosen;
      while (chosen.size() < static_cast<size_t>(std::min<int>(o.kill_at_once, pids.size()))) {
        const size_t i = los() % pids.size();
        if (std::find(chosen.begin(), chosen.end(), i) == chosen.end()) chosen.push_back(i);
      }
      for (size_t i : chosen) ::kill(pids[i], SIGKILL);
      for (size_t i : chosen) {
        int st = 0;
        ::waitpid(pids[i], &st, 0);
        ++f.kills;
        start(i);
      }
      next_kill = Clock::now() + milliseconds(o.kill_every_ms / 2 + los() % (o.kill_every_ms + 1));
    }
    shared_->stop = 1;
    const auto wait_end = Clock::now() + std::chrono::seconds(60);
    for (pid_t pid : pids) {
      int st = 0;
      while (::waitpid(pid, &st, WNOHANG) == 0) {
        if (Clock::now() > wait_end) {
          ++f.hung;
          ::kill(pid, SIGKILL);
          ::waitpid(pid, &st, 0);
          break;
        }
        std::this_thread::sleep_for(milliseconds(10));
      }
    }
    return f;
  }

  // A fresh process opens every table, so the units of the killed are rolled back; then
  // this one checks what holds.
  integrity::Report check() {
    const pid_t pid = ::fork();
    if (pid == 0) {
      int rc = 0;
      log_rollbacks();
      try {
        for (const char* t : kTabele) data_->open(t);
      } catch (const std::exception& e) {
        std::fprintf(stderr, "opening after the run: %s\n", e.what());
        rc = 1;
      }
      ::_exit(rc);
    }
    int st = 0;
    ::waitpid(pid, &st, 0);
    integrity::Report r;
    if (!WIFEXITED(st) || WEXITSTATUS(st) != 0) r.add("the tables do not open after the run");
    integrity::RunRecord record;
    record.opening = {{kasa_, d("1000")}, {bank_, d("0")}};
    std::ifstream in(deletions_file());
    uint32_t recno = 0;
    std::string date;
    while (in >> recno >> date) record.deletions_meant.insert({recno, date});
    integrity::check_tables(data_->firm_dir(), r);
    integrity::check_settlements(data_->firm_dir(), record, r);
    integrity::check_book(data_->firm_dir(), r);
    integrity::check_readers(data_->firm_dir(), data_->root(), r);
    return r;
  }

  void report(const Options& o, const Figures& f, const integrity::Report& r) {
    const integrity::Figures t = integrity::count(data_->firm_dir());
    std::printf(
        "stress: %d payers, %d cash writers, %d entries, %.1f s, kills %d (%d at once), "
        "mixed %d\n"
        "  payments in the tables %llu (workstations counted %u written, %u refused); cash "
        "documents kept %llu, deleted %llu (%u deletions counted)\n"
        "  workstation errors %u, index rebuilds %u, ended on their own %d, hung %d; "
        "violations %zu\n",
        o.payers, o.writers, o.entries, o.run_ms / 1000.0, f.kills, o.kill_at_once, o.mixed ? 1 : 0,
        static_cast<unsigned long long>(t.payments), shared_->payments.load(),
        shared_->refused.load(), static_cast<unsigned long long>(t.documents),
        static_cast<unsigned long long>(t.deleted), shared_->deletions.load(),
        shared_->errors.load(), shared_->rebuilds.load(), f.exits, f.hung, r.violations.size());
    int rollbacks = 0;
    std::ifstream log(rollbacks_file());
    for (std::string line; std::getline(log, line);) {
      ++rollbacks;
      // Rows a rollback had to leave as another workstation changed them since.
      if (line.find("pozostawione") != std::string::npos)
        std::printf("  rollback leaving rows: %s\n", line.c_str());
    }
    std::printf("  rollbacks of killed units %d\n", rollbacks);
    for (const auto& n : r.notes) std::printf("  %s\n", n.c_str());
    size_t shown = 0;
    for (const auto& v : r.violations)
      if (shown++ < 40) std::printf("  violation: %s\n", v.c_str());
  }

  void run_and_check(const Options& o) {
    const Figures f = run(o);
    const integrity::Report r = check();
    report(o, f, r);
    EXPECT_TRUE(r.violations.empty()) << r.text();
    // The directory of a failed run, kept for a look by hand.
    if (const char* keep = std::getenv("DELMOTA_STRESS_KEEP");
        keep != nullptr && !r.violations.empty()) {
      std::error_code ec;
      std::filesystem::copy(data_->root(), keep, std::filesystem::copy_options::recursive, ec);
    }
    EXPECT_EQ(f.hung, 0) << "a workstation did not stop";
    EXPECT_EQ(f.exits, 0) << "a workstation ended on its own";
    EXPECT_GT(shared_->payments.load(), 0u);
  }

  void pause() const {
    if (writer_pause_ms_ > 0) std::this_thread::sleep_for(milliseconds(writer_pause_ms_));
  }

  Shared* shared_ = nullptr;
  int writer_pause_ms_ = 0;
  std::vector<uint32_t> entries_;
};

TEST_F(IntegrityStress, ShortRunWithKillsKeepsEveryInvariant) {
  Options o;
  o.entries = 60;
  o.run_ms = 2000;
  run_and_check(o);
}

// The long run: DELMOTA_STRESS_SECONDS=60 (README.md for the other settings).
TEST_F(IntegrityStress, LongRun) {
  const int seconds = env_int("DELMOTA_STRESS_SECONDS", 0);
  if (seconds <= 0) GTEST_SKIP() << "DELMOTA_STRESS_SECONDS is not set";
  Options o;
  o.run_ms = seconds * 1000;
  o.kill_every_ms = env_int("DELMOTA_STRESS_KILL_MS", 200);
  o.kill_at_once = env_int("DELMOTA_STRESS_KILL_AT_ONCE", 1);
  o.mixed = env_int("DELMOTA_STRESS_MIXED", 0) != 0;
  o.writer_pause_ms = env_int("DELMOTA_STRESS_WRITER_PAUSE_MS", o.writer_pause_ms);
  o.writers = env_int("DELMOTA_STRESS_WRITERS", 2);
  o.payers = env_int("DELMOTA_STRESS_WORKSTATIONS", 8) - o.writers;
  o.entries = env_int("DELMOTA_STRESS_ENTRIES", 300);
  o.seed = static_cast<unsigned>(env_int("DELMOTA_STRESS_SEED", 1));
  run_and_check(o);
}

}  // namespace
