// Operators' rights and the operations log.
#include "platform/suite/start/uprawn.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "data/tables.h"
#include "platform/term/terminal.h"
#include "suite_fixture.h"

namespace {

class UprawnTest : public SuiteScreenTest {};

TEST_F(UprawnTest, AMissingRightMeansNo) {
  EXPECT_FALSE(suite::SPR_UPRAW("041", "f", ""));
  EXPECT_FALSE(shown("Brak uprawnie"));
  keys({term::K_ESC});
  EXPECT_FALSE(suite::SPR_UPRAW("041", "f"));
  EXPECT_TRUE(shown("Brak uprawnie"));

  ASSERT_TRUE(suite::NADAJ_UPRAWNIENIE("kowalski", "041"));
  EXPECT_TRUE(suite::SPR_UPRAW("041", "f"));
  EXPECT_FALSE(suite::SPR_UPRAW("0411", "f", ""));  // a longer code is another right
  EXPECT_FALSE(suite::SPR_UPRAW("04", "f", ""));

  rt::set_var("qeloperator", rt::Value("NOWAK"));
  EXPECT_FALSE(suite::SPR_UPRAW("041", "f", ""));
}

TEST_F(UprawnTest, AllRightsForTheDemoOperator) {
  ASSERT_TRUE(suite::NADAJ_WSZYSTKIE_UPRAWNIENIA("KOWALSKI"));
  ASSERT_TRUE(suite::NADAJ_WSZYSTKIE_UPRAWNIENIA("KOWALSKI"));  // twice is harmless
  for (const char* kod : {"01", "011", "0412", "044"})
    EXPECT_TRUE(suite::SPR_UPRAW(kod, "f")) << kod;
}

TEST_F(UprawnTest, NoRightsTableMeansNoAndGrantingCreatesIt) {
  db::close_all_areas();
  for (const char* ext : {".dbf", ".cdx"}) std::filesystem::remove(dir_ + "/UPRAWN" + ext);
  EXPECT_FALSE(suite::SPR_UPRAW("01", "f", ""));
  ASSERT_TRUE(suite::NADAJ_WSZYSTKIE_UPRAWNIENIA("KOWALSKI"));
  EXPECT_TRUE(suite::SPR_UPRAW("01", "f", ""));
}

TEST_F(UprawnTest, RaportWritesRowsThatTheViewerShows) {
  rt::set_working_date(rt::Date::from_ymd(2026, 5, 20));
  ASSERT_TRUE(suite::RAPORT(7500, "ok !"));
  rt::set_var("p_zkld", rt::Value("02"));
  ASSERT_TRUE(suite::RAPORT(7504, "Wyciag 12/2026"));
  rt::set_working_date(rt::Date());

  db::WorkArea& a = open("DZIENNIK");
  a.set_order(data::kDziennikByDateTime);
  a.go_top();
  ASSERT_FALSE(a.eof());
  EXPECT_EQ(a.get("zaklad").text(), "01");
  EXPECT_EQ(a.get("kod").num(), rt::Decimal(7500));
  EXPECT_EQ(rt::TRIM(a.get("tekst").text()), "ok !");
  EXPECT_EQ(rt::TRIM(a.get("operator").text()), "KOWALSKI");
  EXPECT_EQ(a.get("data").date(), rt::Date::from_ymd(2026, 5, 20));
  EXPECT_EQ(a.get("czas").text().size(), 8u);
  a.skip(1);
  ASSERT_FALSE(a.eof());
  EXPECT_EQ(a.get("zaklad").text(), "02");
  a.skip(1);
  EXPECT_TRUE(a.eof());

  keys({term::K_ESC});
  suite::PRZEGLAD_RAPORTU();  // branch 02: its own entry only
  EXPECT_TRUE(shown("Wyciag 12/2026"));
  EXPECT_FALSE(shown("ok !"));
}

TEST_F(UprawnTest, RaportCreatesAMissingLog) {
  db::close_all_areas();
  for (const char* ext : {".dbf", ".cdx"}) std::filesystem::remove(dir_ + "/01/DZIENNIK" + ext);
  ASSERT_TRUE(suite::RAPORT(7000, "Fv 1/2026"));
  EXPECT_TRUE(std::filesystem::exists(dir_ + "/01/DZIENNIK.dbf"));
}

// A log row the disk refuses (a file-size limit just above the log) is a row missing, as when
// the log cannot be opened: the operation it records stands and is not made to look failed.
TEST_F(UprawnTest, ALogRowTheDiskRefusesIsMissingNotAFailure) {
  ASSERT_TRUE(suite::RAPORT(7500, "ok !"));  // the log and its index made while there is room
  const std::string log = dir_ + "/01/DZIENNIK.dbf";
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    const rlim_t room = std::filesystem::file_size(log) + 10;
    rlimit limit{room, room};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    try {
      ::_exit(suite::RAPORT(7500, "ok !") ? 1 : 0);
    } catch (const std::exception&) {
      ::_exit(2);
    }
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
