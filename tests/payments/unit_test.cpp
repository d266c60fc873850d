// A payment as one unit: killed after any of its table writes (payment rows, lowered entries,
// cash document, desk balance, type number), the next process to open the directory
// finds every table as before the payment, the orders agreeing, and the rollback in the log.
#include "platform/db/unit.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "payments/platnosc.h"
#include "payments_fixture.h"
#include "platform/suite/start/failures.h"

namespace {

using payments::zapis_zapl;

std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The exit code, or 100 + the signal that ended the process.
int run_child(const std::function<bool()>& fn) {
  pid_t pid = ::fork();
  if (pid == 0) {
    bool ok = false;
    try {
      ok = fn();
    } catch (const std::exception& e) {
      std::fprintf(stderr, "child: %s\n", e.what());
    }
    ::_exit(ok ? 0 : 1);
  }
  int st = 0;
  ::waitpid(pid, &st, 0);
  return WIFEXITED(st) ? WEXITSTATUS(st) : WIFSIGNALED(st) ? 100 + WTERMSIG(st) : -1;
}

class PaymentUnitTest : public PaymentsTest {
 protected:
  static constexpr const char* kTables[] = {"DELMOTA", "PLATNOSC", "KASA", "KASA_OBR", "DOKUMENT"};

  std::string tables() {
    std::string all;
    for (const char* t : kTables) all += slurp(data_->firm_dir() + t + ".dbf");
    return all;
  }

  // Every order of the table has one key per live row, and each live row is found by its key.
  void expect_orders_agree(const char* table) {
    db::WorkArea& a = area(table);
    uint64_t live = 0;
    for (uint32_t r = 1; r <= a.lastrec(); ++r) {
      a.go_to(r);
      if (!a.deleted()) ++live;
    }
    for (int n = 1; n <= a.own_order_count(); ++n) {
      if (!a.set_order(n) || a.order_key_text(n).empty() || !a.order_for_text(n).empty()) continue;
      EXPECT_EQ(a.key_count(), live) << table << " order " << n;
      for (uint32_t r = 1; r <= a.lastrec(); ++r) {
        a.set_order(0);
        a.go_to(r);
        if (a.deleted()) continue;
        a.set_order(n);
        const rt::Value key = a.key_value();
        EXPECT_TRUE(a.seek(key)) << table << " order " << n << " row " << r;
      }
    }
    a.set_order(0);
  }

  // The log rows of the rollback of process `pid`.
  int rollback_rows(int pid) {
    db::WorkArea& log = area("DZIENNIK");
    int n = 0;
    for (uint32_t r = 1; r <= log.lastrec(); ++r) {
      log.go_to(r);
      if (log.num("kod") == rt::Decimal(suite::kKodWycofania) &&
          log.text("tekst").find("(proces " + std::to_string(pid) + ")") != std::string::npos)
        ++n;
    }
    return n;
  }
};

TEST_F(PaymentUnitTest, KilledAfterAnyWriteLeavesNoPartOfThePayment) {
  rt::set_var("dm_kasa", 1);
  const uint32_t a = wpis("FV ", "A", "60"), b = wpis("FV ", "B", "30");
  area("DZIENNIK");
  db::close_all_areas();
  const std::string before = tables();
  int completed_at = 0;
  for (int n = 1; n <= 30 && completed_at == 0; ++n) {
    SCOPED_TRACE("killed after write " + std::to_string(n));
    int writer = 0;
    int fd[2];
    ASSERT_EQ(::pipe(fd), 0);
    const int status = run_child([&] {
      const int me = static_cast<int>(::getpid());
      (void)!::write(fd[1], &me, sizeof me);
      db::kill_after_write(n);
      area("DELMOTA").go_to(a);
      db::select_area("DELMOTA");
      p_.zaplaty = {a, b};
      p_.wplata = d("90");
      keys({term::K_ENTER});
      return zapis_zapl(p_, false, 0, nullptr, false, std::nullopt);
    });
    ASSERT_EQ(::read(fd[0], &writer, sizeof writer), static_cast<ssize_t>(sizeof writer));
    ::close(fd[0]);
    ::close(fd[1]);
    if (status == 0) {
      completed_at = n;
      break;
    }
    ASSERT_EQ(status, 100 + SIGKILL);
    // A new process opens the directory and so rolls the payment back.
    ASSERT_EQ(run_child([&] { return area("KASA").lastrec() == 2; }), 0);
    EXPECT_TRUE(tables() == before);
    EXPECT_EQ(rollback_rows(writer), 1);
    for (const char* t : kTables) expect_orders_agree(t);
    db::close_all_areas();
  }
  // Two payment rows, the cash document, the desk, the type's last number and the two
  // lowered entries: seven writes, each followed by a kill, before the payment went through.
  EXPECT_EQ(completed_at, 8);
  EXPECT_TRUE(tables() != before);
  EXPECT_EQ(do_zaplaty(a), d("0"));
  EXPECT_EQ(do_zaplaty(b), d("0"));
}

}  // namespace
