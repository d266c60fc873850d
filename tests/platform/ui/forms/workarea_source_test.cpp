// The browse support over a real work area: a small indexed table in a private directory.
#include "platform/ui/workarea_source.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>

#include "platform/db/workarea.h"
#include "platform/term/keys.h"
#include "platform/term/terminal.h"
#include "platform/ui/browsesup.h"
#include "platform/ui/colours.h"

namespace {

using namespace ui;
using rt::Value;

// Each test gets a fresh directory and a seven-row table indexed on KLUCZ, wrapped in the
// WorkAreaSource that the tests move through.
class WorkAreaSourceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the XXXXXX in the string's own buffer, so afterwards tmpl names the
    // directory it created.
    std::string tmpl = (std::filesystem::temp_directory_path() / "uibrw.XXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
    table_ = std::make_unique<db::TempTable>(
        dir_ + "/BRW.DBF", "BRW",
        std::vector<db::FieldSpec>{{"KLUCZ", 'C', 8, 0}, {"NAZWA", 'C', 20, 0}});
    db::WorkArea& a = table_->area();
    a.create_index({{"BRW1", "klucz", "", false, false}});
    // With BRW1 controlling, the source walks the keys sorted, whatever the append order:
    // 0102s001, s002, s003, z001, z002, 0103s001, 0201s001.
    ASSERT_TRUE(a.set_order(1));
    for (const char* k :
         {"0102z002", "0102s001", "0103s001", "0102s003", "0102z001", "0102s002", "0201s001"})
      ASSERT_TRUE(a.append_record(rt::Array{Value(k), Value(std::string("nazwa ") + k)}));
    src_ = std::make_unique<WorkAreaSource>(a);
  }
  void TearDown() override {
    // The source refers to the table's area, so it goes before the table, and both go before the
    // directory is removed.
    src_.reset();
    table_.reset();
    std::filesystem::remove_all(dir_);
  }

  std::string dir_;
  std::unique_ptr<db::TempTable> table_;
  std::unique_ptr<WorkAreaSource> src_;
};

TEST_F(WorkAreaSourceTest, PrefixPositioningOverTheControllingOrder) {
  WorkAreaSource& s = *src_;
  struct Case {
    const char* prefix;
    const char* first;
    const char* last;
    // The number of steps from the first match to the last: the 3 rows under "0102s" give 2.
    long forward;
  };
  const std::vector<Case> cases = {
      {"0102s", "0102s001", "0102s003", 2},
      {"0102", "0102s001", "0102z002", 4},
      {"", "0102s001", "0201s001", 6},
  };
  for (const Case& c : cases) {
    NA_DOL(s, c.prefix);
    EXPECT_EQ(s.key(), c.last) << c.prefix;
    NA_GORE(s, c.prefix);
    EXPECT_EQ(s.key(), c.first) << c.prefix;
    // A request of 100 rows stops at the prefix's last row and returns only the steps it took.
    EXPECT_EQ(DO_REKORDU(s, 100, c.prefix), c.forward) << c.prefix;
    EXPECT_EQ(s.key(), c.last) << c.prefix;
    EXPECT_EQ(DO_REKORDU(s, -100, c.prefix), -c.forward) << c.prefix;
    EXPECT_EQ(s.key(), c.first) << c.prefix;
  }
  // No key starts with 0102x, so positioning leaves the source at eof.
  NA_GORE(s, "0102x");
  EXPECT_TRUE(s.eof());
  EXPECT_EQ(DO_REKORDU(s, -1, "0102s"), -1);  // from past the end to the prefix's last row
  EXPECT_EQ(s.key(), "0102s003");
}

TEST_F(WorkAreaSourceTest, BrowseShowsThePrefixAndFollowsADeletion) {
  term::VirtualScreenScope scope;
  reset_colours();
  db::WorkArea& a = table_->area();
  Browse b(3, 2, 12, 60);
  bind_prefix(b, *src_, [] { return std::string("0102"); });
  b.addColumn(_TBCOLUMNNEW("Klucz", [&] { return a.get("KLUCZ").text(); }));
  b.addColumn(_TBCOLUMNNEW("Nazwa", [&] { return a.get("NAZWA").text(); }));
  b.goTop();
  b.stabilize();
  // With prefix 0102, the five matching keys fill screen rows 5 to 9, and 0103s001 is left out, so
  // row 10 stays blank.
  EXPECT_EQ(term::screen().text(5, 2, 8), "0102s001");
  EXPECT_EQ(term::screen().text(9, 2, 8), "0102z002");
  EXPECT_EQ(term::screen().text(10, 2, 8), "        ");
  OBS_OBIEKT(term::K_DOWN, b);
  EXPECT_EQ(a.get("KLUCZ").text(), "0102s002");
  a.delete_record();
  // After the deletion the browse moves on to the next matching row: 0102s003 now stands in row 6,
  // and with four rows left, row 9 is blank.
  EXPECT_TRUE(IFDELFRESH(b));
  EXPECT_EQ(a.get("KLUCZ").text(), "0102s003");
  EXPECT_EQ(term::screen().text(6, 2, 8), "0102s003");
  EXPECT_EQ(term::screen().text(9, 2, 8), "        ");
}

}  // namespace
