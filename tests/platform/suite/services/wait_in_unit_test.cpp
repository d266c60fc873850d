// A key awaited while a unit of change is open keeps every row the unit wrote held for other
// workstations until a person answers: the program makes it loud wherever it is looked for.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "platform/db/dblib.h"
#include "platform/db/unit.h"
#include "platform/suite/postings/postings.h"
#include "platform/term/keys.h"
#include "platform/term/terminal.h"
#include "platform/ui/messages.h"
#include "suite_fixture.h"

namespace {

class WaitInUnitTest : public SuiteScreenTest {
 protected:
  void SetUp() override {
    SuiteScreenTest::SetUp();
    const char* was = std::getenv("DELMOTA_WAIT_IN_UNIT");
    if (was != nullptr) was_ = was;
    log_ = dir_ + "/waits.txt";
    ::setenv("DELMOTA_WAIT_IN_UNIT", log_.c_str(), 1);
  }
  void TearDown() override {
    if (was_)
      ::setenv("DELMOTA_WAIT_IN_UNIT", was_->c_str(), 1);
    else
      ::unsetenv("DELMOTA_WAIT_IN_UNIT");
    SuiteScreenTest::TearDown();
  }
  std::string logged() {
    std::ifstream f(log_);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
  }
  std::string log_;
  std::optional<std::string> was_;
};

TEST_F(WaitInUnitTest, AQuestionInsideAUnitIsReportedWithItsScreenAndNoneOutsideIt) {
  keys({term::K_ENTER});
  ui::KOM3({"Przed zmiana`"});
  EXPECT_EQ(logged(), "");
  {
    db::Unit unit(db::PRZEDS_PATH());
    term::INKEY(term::kNoWait);  // a look for Esc during work waits for nobody
    EXPECT_EQ(logged(), "");
    keys({term::K_ENTER});
    ui::KOM3({"W trakcie zmiany"});
    unit.complete();
  }
  const std::string s = logged();
  EXPECT_NE(s.find("inside a unit of change"), std::string::npos) << s;
  EXPECT_NE(s.find("W trakcie zmiany"), std::string::npos) << s;
  EXPECT_EQ(s.find("Przed zmian"), std::string::npos) << s;
  keys({term::K_ENTER});
  ui::KOM3({"Po zmianie"});
  EXPECT_EQ(logged(), s);
}

TEST_F(WaitInUnitTest, TheTestsSettingStopsTheProgramAtTheQuestion) {
  ::setenv("DELMOTA_WAIT_IN_UNIT", "abort", 1);
  EXPECT_DEATH(
      {
        db::Unit unit(db::PRZEDS_PATH());
        keys({term::K_ENTER});
        ui::KOM3({"W trakcie zmiany"});
      },
      "inside a unit of change");
}

TEST_F(WaitInUnitTest, AMessageAboutAChangeIsShownOnceItsUnitEndedWithItsRowsLetGo) {
  rt::PrivateFrame f;
  f.declare("_wartosc", dec("100.00"));
  db::WorkArea& fk = open("FK_DZIEN");
  std::vector<std::string> order;
  const auto tell = [&](const std::string& what) {
    ui::KOM3_after_unit({what});
    db::after_unit([&, what] {
      order.push_back(what);
      EXPECT_EQ(db::Unit::current(), nullptr);
      EXPECT_FALSE(fk.table().locks().holds_record_lock(1)) << what;
    });
  };
  for (const bool whole : {true, false}) {
    SCOPED_TRACE(whole ? "completed" : "rolled back");
    order.clear();
    {
      db::Unit unit(db::PRZEDS_PATH());
      ASSERT_TRUE(
          suite::DO_EFKI(std::vector<rt::Value>{"", "r", "     1", "1", "Fv ", rt::Date()}));
      {
        db::Unit inner(db::PRZEDS_PATH());
        tell("wewne`trzna");
        inner.complete();
      }
      tell("zewne`trzna");
      EXPECT_TRUE(order.empty());
      keys({term::K_ENTER, term::K_ENTER});
      if (whole) unit.complete();
    }
    EXPECT_EQ(order, (std::vector<std::string>{"wewne`trzna", "zewne`trzna"}));
    EXPECT_EQ(logged(), "");
  }
  order.clear();
  keys({term::K_ENTER});
  tell("bez zmiany");
  EXPECT_EQ(order, std::vector<std::string>{"bez zmiany"});
}

}  // namespace
