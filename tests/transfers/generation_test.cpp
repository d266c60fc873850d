// The start of a batch run: the dialog (an empty date refused, Esc), the question, the own
// account of the branch checked, the work table emptied and the run's totals reset.
#include "transfers/generation.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/db/dblib.h"
#include "platform/db/workarea.h"
#include "platform/rt/text.h"
#include "platform/rt/vars.h"
#include "platform/term/keys.h"
#include "platform/term/terminal.h"
#include "platform/ui/picture_edit.h"
#include "tests/support/datadir_fixture.h"
#include "tests/support/enterprise_fixture.h"
#include "tests/support/held_locks.h"
#include "transfers/worktable.h"

namespace {

using namespace term;
namespace fs = std::filesystem;

class Watching : public VirtualBackend {
 public:
  int read_key(int timeout_ms) override {
    if (timeout_ms != kNoWait)
      for (const auto& row : rows_utf8()) seen += row + "\n";
    return VirtualBackend::read_key(timeout_ms);
  }
  std::string seen;
};

class StartOfRunTest : public ::testing::Test {
 protected:
  testing_support::LocksAtStart locks_at_start_;
  void SetUp() override {
    data_ = std::make_unique<testing_support::DataDir>();
    old_cwd_ = fs::current_path();
    fs::current_path(data_->root());
    const fs::path out = fs::path(data_->root()) / "przelewy";
    fs::create_directories(out);
    testing_support::declare_enterprise_publics(
        {{"dm_przel_k", rt::Value(out.string() + "/")}, {"dm_przel_p", 1}});
    auto vb = std::make_unique<Watching>();
    vb_ = vb.get();
    install(std::move(vb));
    locks_at_start_.mark();
  }
  void TearDown() override {
    locks_at_start_.check();
    db::close_all_areas();
    uninstall();
    fs::current_path(old_cwd_);
    data_.reset();
    rt::clear_all_vars();
  }
  void branch(const char* konto) {
    data_->add("ZAKLAD",
               {{"przeds", "01 "}, {"zaklad", "01"}, {"bank", "Bank Testowy"}, {"konto", konto}});
    data_->open("ZAKLAD");
  }
  std::unique_ptr<testing_support::DataDir> data_;
  fs::path old_cwd_;
  Watching* vb_ = nullptr;
};

TEST_F(StartOfRunTest, EmptyDateRefusedThenTheRunGoesOn) {
  branch("61109010140000071219812874");
  ASSERT_TRUE(transfers::open_przel("P1"));
  transfers::append_batch_row({});
  transfers::BatchState s;
  s.ile_przel = 5;
  s.ok_dok = false;
  s.form_przel = 1;
  vb_->push_key(K_ENTER);  // generate: yes
  vb_->push_text("A.TXT");
  vb_->push_key(K_ENTER);
  vb_->push_key(K_ENTER);  // the empty date
  vb_->push_key(K_ENTER);  // closes the message
  vb_->push_text("15032026");
  vb_->push_key(K_RIGHT);  // the second format
  vb_->push_key(K_ENTER);
  ASSERT_TRUE(transfers::przyg_baze(s));
  EXPECT_NE(vb_->seen.find("Format pliku:        Bank Śląski(Elixir-0)"), std::string::npos);
  EXPECT_NE(vb_->seen.find("Data przelewu nie może być pusta."), std::string::npos);
  EXPECT_EQ(s.file_przel, rt::PADR("A.TXT", 13));
  EXPECT_EQ(s.data_przel, rt::Date::from_ymd(2026, 3, 15));
  EXPECT_EQ(s.form_przel, 2);
  EXPECT_EQ(rt::ALLTRIM(s.konto_przel), "61109010140000071219812874");
  EXPECT_EQ(s.ile_przel, 0);
  EXPECT_TRUE(s.ok_dok);
  EXPECT_TRUE(transfers::read_batch_rows().empty());
  transfers::close_przel("P1");
}

// The dialog shows the proposed name and date when it opens, before the cursor reaches them.
TEST_F(StartOfRunTest, TheDialogShowsItsValuesWhenItOpens) {
  branch("61109010140000071219812874");
  ASSERT_TRUE(transfers::open_przel("P1"));
  transfers::BatchState s;
  s.form_przel = 1;
  s.file_przel = "B.TXT";
  s.data_przel = rt::Date::from_ymd(2026, 12, 16);
  vb_->push_key(K_ENTER);  // generate: yes
  vb_->push_key(K_ESC);    // at the name: the first picture of the dialog is enough
  EXPECT_FALSE(transfers::przyg_baze(s));
  const size_t at = vb_->seen.find("Nazwa pliku:");
  ASSERT_NE(at, std::string::npos);
  const std::string first = vb_->seen.substr(at, vb_->seen.find("Format pliku:", at) - at);
  EXPECT_NE(first.find("Data przelewu: 16.12.2026"), std::string::npos) << first;
  transfers::close_przel("P1");
}

// A day its month does not have is refused aloud, not by a cursor that stays without a word.
TEST_F(StartOfRunTest, ADayTheMonthHasNotIsRefusedAloud) {
  branch("61109010140000071219812874");
  ASSERT_TRUE(transfers::open_przel("P1"));
  transfers::BatchState s;
  s.form_przel = 1;
  vb_->push_key(K_ENTER);  // generate: yes
  vb_->push_text("A.TXT");
  vb_->push_key(K_ENTER);
  vb_->push_text("31022026");  // the field is full: it is left, and refused
  vb_->push_key(K_ENTER);      // closes the message
  vb_->push_key(ui::kKeyCtrlY);
  vb_->push_text("27022026");
  vb_->push_key(K_ENTER);  // the format as it stands
  ASSERT_TRUE(transfers::przyg_baze(s));
  EXPECT_NE(vb_->seen.find("Niepoprawna data"), std::string::npos);
  EXPECT_EQ(s.data_przel, rt::Date::from_ymd(2026, 2, 27));
  transfers::close_przel("P1");
}

// With the format fixed by the settings the date is the dialog's last row: typed full, it
// waits for Enter, which would otherwise answer the generation question unseen.
TEST_F(StartOfRunTest, DateTypedFullOnTheLastRowWaitsForEnter) {
  branch("61109010140000071219812874");
  rt::set_var("dm_przel_p", 2);
  ASSERT_TRUE(transfers::open_przel("P1"));
  transfers::BatchState s;
  s.form_przel = 1;
  vb_->push_key(K_ENTER);  // generate: yes
  vb_->push_text("A.TXT");
  vb_->push_key(K_ENTER);
  vb_->push_text("16122026");
  vb_->push_key(K_ENTER);  // meant for the dialog
  ASSERT_TRUE(transfers::przyg_baze(s));
  EXPECT_EQ(vb_->keys_left(), 0u);
  EXPECT_EQ(s.data_przel, rt::Date::from_ymd(2026, 12, 16));
  transfers::close_przel("P1");
}

TEST_F(StartOfRunTest, NoRunOnNoEscOrAnInvalidOwnAccount) {
  branch("62109010140000071219812874");
  transfers::BatchState s;
  vb_->push_key('N');
  EXPECT_FALSE(transfers::przyg_baze(s));
  vb_->push_key(K_ENTER);
  vb_->push_key(K_ESC);
  EXPECT_FALSE(transfers::przyg_baze(s));
  EXPECT_TRUE(s.file_przel.empty());
  vb_->seen.clear();
  vb_->push_key(K_ENTER);
  vb_->push_text("A.TXT");
  vb_->push_key(K_ENTER);
  vb_->push_text("15032026");
  vb_->push_key(K_ENTER);
  vb_->push_key(K_ENTER);  // closes the message
  EXPECT_FALSE(transfers::przyg_baze(s));
  EXPECT_NE(vb_->seen.find("Niepoprawny numer rachunku: zakład 01"), std::string::npos);
  EXPECT_TRUE(s.file_przel.empty());
}

}  // namespace
