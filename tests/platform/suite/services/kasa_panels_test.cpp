// The displays of a register: the panel's lines for a desk and for a bank, the panel drawn
// from its row, and the balance window closed by any key.
#include "platform/suite/cash/kasa_panels.h"

#include "platform/db/dblib.h"
#include "platform/rt/date.h"
#include "platform/ui/colours.h"
#include "platform/ui/window.h"
#include "suite_fixture.h"

namespace {

class KasaPanelsTest : public SuiteScreenTest {
 protected:
  void SetUp() override {
    SuiteScreenTest::SetUp();
    add("KASA", {{"przeds", "01 "},
                 {"zaklad", "01"},
                 {"typ", "b"},
                 {"numer_ks", "0002"},
                 {"skrot", "BANK"},
                 {"waluta", "PLN"},
                 {"konto", "PL61109010140000071219812874"},
                 {"miasto", "Opole"},
                 {"kod", "45001"},
                 {"ulica", "Krakowska"},
                 {"nr_d", "1"},
                 {"otwarcie", dec("100")},
                 {"stan", dec("1234.5")},
                 {"vat_stan", dec("23")},
                 {"data_ksg", rt::Date::from_ymd(2026, 3, 19)}});
    ASSERT_TRUE(db::_OPEN_SET("KASA", "S"));
    db::find_area("KASA")->go_top();
  }
};

TEST_F(KasaPanelsTest, LinesOfADeskAndOfABank) {
  const auto bank = suite::kasa_panel_lines("w");
  ASSERT_EQ(bank.size(), 8u);
  EXPECT_EQ(bank[0].second, "45-001, Opole, Krakowska 1");
  EXPECT_EQ(bank[1].second, "PL61109010140000071219812874");
  EXPECT_EQ(rt::ALLTRIM(bank[4].second), "1 234.50");
  EXPECT_EQ(bank[6].second, "19.03.2026");
  EXPECT_EQ(bank[7].first, "Stan konta VAT:");
  EXPECT_EQ(suite::kasa_panel_lines("k").size(), 6u);  // no account, no VAT account
}

TEST_F(KasaPanelsTest, PanelAndBalanceWindow) {
  // The list's window, whose bottom line the panel must leave alone.
  const int bottom = term::DefRows() - 3;
  ui::draw_frame(0, 0, bottom, term::DefCols() - 1, true, ui::current_attr());
  suite::SHOW_KASA(term::DefRows() - 15, "b");  // as the list puts it, under its browse
  term::refresh();
  EXPECT_TRUE(shown("Stan konta VAT:"));
  EXPECT_TRUE(shown("1 234.50"));
  EXPECT_EQ(term::screen().text(bottom, 0, 4), "\xC8\xCD\xCD\xCD");
  keys({'x'});
  suite::STAN_KASY();
  EXPECT_EQ(ui::open_windows(), 0);
  EXPECT_EQ(screen_.vb().keys_left(), 0u);
}

}  // namespace
