// The printed cash report from Daj_kwoty on the virtual screen: its three-field dialog with
// F2 on the first field only, the column menu, Esc in the dialog, and a period without
// documents.
#include <gtest/gtest.h>

#include <deque>
#include <vector>

#include "data/tables.h"
#include "platform/print/device.h"
#include "platform/print/print.h"
#include "platform/rt/codepage.h"
#include "platform/term/keys.h"
#include "platform/ui/window.h"
#include "reports/cash_amounts.h"
#include "tests/cashbank/cash_fixture.h"
#include "tests/reports/cash_report_settings.h"

namespace {

using cashtest::day;
using cashtest::dec;

// Keys typed after the program has waited for one: the count behind F2 looks for Esc and
// drops what it finds, so the keys that follow it are given only once it has ended.
class StagedBackend : public cashtest::RecordingBackend {
 public:
  int read_key(int timeout_ms) override {
    if (keys_left() == 0 && timeout_ms < 0 && !stages.empty()) {
      for (int k : stages.front()) push_key(k);
      stages.pop_front();
    }
    return RecordingBackend::read_key(timeout_ms);
  }
  std::deque<std::vector<int>> stages;
};

class CashReportScreenTest : public cashtest::CashTest {
 protected:
  void SetUp() override {
    CashTest::SetUp();
    auto rb = std::make_unique<StagedBackend>();
    screen_ = rb.get();
    term::install(std::move(rb));
    rt::declare_public("p_licz_wie", 72);
    reportstest::declare_cash_report_settings();
    standard_types();
    kasa_ = desk("k", "0001", "PLN", "100.00");
    doc("k", "0001", "KP ", "1", "20.00", "0", false, day(10, 2));  // before the period
    doc("k", "0001", "KP ", "2", "5.00", "0", false, day(5));
    open_set();
    stand_on(kasa_);
  }
  bool shown(std::string_view stored) {
    return screen_->ever_shown(rt::cp852_to_utf8(rt::_P(stored)));
  }
  // Daj_kwoty's printed report of March for all counterparties.
  bool report(rt::Date od = day(1), rt::Date do_ = day(31)) {
    return reports::Daj_kwoty(false, od, do_, "", "", false);
  }
  // Row C of the closing block: the state of the last report.
  static std::string previous_state(const std::string& amount) {
    return "Stan poprzedni: | \x1b"
           "E" +
           std::string(12 + 21 - amount.size(), ' ') + amount;
  }

  StagedBackend* screen_ = nullptr;
  uint32_t kasa_ = 0;
  print::CaptureScope capture_;
};

TEST_F(CashReportScreenTest, DialogAndColumnMenu) {
  rt::set_var("kas_kontra", 17);
  screen_->push_keys({term::K_F2});  // the opening balance and February
  screen_->stages.push_back({term::K_ENTER, '1', '0', '1', term::K_ENTER, '7', '/', '2', '0', '2',
                             '6', term::K_ENTER,
                             // "3 - Nazwe` kontr.", then the preview
                             term::K_DOWN, term::K_DOWN, term::K_ENTER, term::K_ENTER});
  EXPECT_TRUE(report());
  EXPECT_EQ(screen_->keys_left(), 0u);
  EXPECT_EQ(ui::open_windows(), 0);
  EXPECT_TRUE(shown("Pocza`tkowa lp wydruku  :"));
  EXPECT_TRUE(shown("Na raporcie drukowac`:"));
  EXPECT_TRUE(shown("  7 - Uwagi + Dok. zewn. + Nazwe` kontr. "));
  ASSERT_EQ(capture_.jobs().size(), 1u);
  const std::string job = capture_.last();
  EXPECT_NE(job.find("Nr 7/2026         "), std::string::npos);
  EXPECT_NE(job.find("|   101 | 05.03.2026 | KP  2"), std::string::npos);
  EXPECT_NE(job.find("Nazwa kontrahenta"), std::string::npos);
  EXPECT_NE(job.find(previous_state("120.00")), std::string::npos);
}

// The column menu is opened from the list of desks, whose keys mean nothing in it: the last
// row names the menu's own.
TEST_F(CashReportScreenTest, ColumnMenuShowsItsOwnKeys) {
  ui::STATLINE("Enter-Dokumenty,Ctrl+F5-Opis,F3-Sel.,Esc-Wyjs`cie");
  screen_->push_keys({term::K_ENTER, term::K_ENTER, term::K_ENTER, term::K_ESC, term::K_ESC});
  report();
  const std::string title = rt::cp852_to_utf8(rt::_P("Na raporcie drukowac`:"));
  const std::vector<std::string>* menu = nullptr;
  for (const auto& rows : screen_->at_key)
    for (const auto& r : rows)
      if (r.find(title) != std::string::npos) menu = &rows;
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(rt::ALLTRIM(menu->back()), rt::cp852_to_utf8(rt::_P("Enter-Wybo`r,Esc-Rezygnacja")));
}

// F2 counts the previous state only on its own field, and an Esc inside that count leaves
// the typed state as it was.
TEST_F(CashReportScreenTest, F2OnlyOnTheStateAndEscInsideItKeepsTheField) {
  screen_->push_text("140");
  screen_->push_keys({term::K_F2, term::K_ESC, term::K_ENTER});
  screen_->push_keys({term::K_F2, term::K_ENTER, term::K_F2, term::K_ENTER});
  screen_->push_keys({term::K_ESC});    // the column menu: no optional column
  screen_->push_keys({term::K_ENTER});  // the preview
  EXPECT_TRUE(report());
  EXPECT_EQ(screen_->keys_left(), 0u);
  const std::string job = capture_.last();
  EXPECT_NE(job.find(previous_state("140.00")), std::string::npos);
  EXPECT_EQ(job.find("Nazwa kontrahenta"), std::string::npos);
  EXPECT_EQ(job.find("Uwagi"), std::string::npos);
  EXPECT_NE(job.find("|     1 | 05.03.2026 |"), std::string::npos);
}

TEST_F(CashReportScreenTest, EscInTheDialogPrintsNothing) {
  screen_->push_keys({term::K_ESC});
  EXPECT_FALSE(report());
  EXPECT_EQ(screen_->keys_left(), 0u);
  EXPECT_TRUE(capture_.jobs().empty());
  EXPECT_EQ(ui::open_windows(), 0);
}

TEST_F(CashReportScreenTest, NoDeviceChosenPrintsNothing) {
  screen_->push_keys({term::K_ENTER, term::K_ENTER, term::K_ENTER});
  screen_->push_keys({term::K_ENTER});  // the column menu
  screen_->push_keys({term::K_ESC});    // the device choice
  EXPECT_TRUE(report());
  EXPECT_EQ(screen_->keys_left(), 0u);
  EXPECT_TRUE(capture_.jobs().empty());
  EXPECT_FALSE(print::job_open());
  EXPECT_EQ(ui::open_windows(), 0);
  EXPECT_EQ(area("KASA_OBR").order(), data::kKasaObrByDate);
  EXPECT_TRUE(area("KASA_OBR").clear_scope(0).is_nil());
}

TEST_F(CashReportScreenTest, PeriodWithoutDocuments) {
  screen_->push_keys({term::K_ENTER, term::K_ENTER, term::K_ENTER});
  screen_->push_keys({term::K_ENTER});  // the column menu
  screen_->push_keys({term::K_ENTER});  // the message
  EXPECT_TRUE(report(day(1, 4), day(30, 4)));
  EXPECT_EQ(screen_->keys_left(), 0u);
  EXPECT_TRUE(shown("Brak danych dla zadanych warunko`w !"));
  EXPECT_TRUE(capture_.jobs().empty());
  EXPECT_EQ(ui::open_windows(), 0);
}

}  // namespace
