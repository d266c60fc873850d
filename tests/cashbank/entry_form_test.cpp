// The entry form's screen procedures: the check and the choice of the external type.
#include "cashbank/entry_form.h"

#include "cash_fixture.h"

namespace cashtest {
namespace {

class ExternalTypeTest : public CashTest {
 protected:
  void SetUp() override {
    CashTest::SetUp();
    standard_types();  // FV an invoice type, KP/KW/IN/WB payment types
    pln_ = desk("k", "0001", "PLN", "0");
    plz_ = desk("k", "0002", "PLZ", "0");
    open_set();
    stand_on(pln_);
  }
  // The three cells at a position of the screen as drawn now.
  std::string cells(int row, int col) {
    term::refresh();
    return scope_->vb().row_utf8(row).substr(col, 3);
  }
  uint32_t pln_ = 0, plz_ = 0;
};

TEST_F(ExternalTypeTest, EmptySymbolIsAcceptedAndATypeFillsTheForm) {
  std::string delmota = " ", symbol = "   ";
  EXPECT_TRUE(cash::Spr_dok_zewn(false, 6, delmota, symbol));
  EXPECT_EQ(delmota, " ");
  symbol = "FV ";
  ASSERT_TRUE(cash::Spr_dok_zewn(false, 6, delmota, symbol));
  EXPECT_EQ(delmota, "1");
  EXPECT_EQ(cells(14, 16), "FV ");
  // The choice (F2) shows the list even for an empty symbol; Home and Enter pick FV.
  symbol = "   ";
  delmota = " ";
  scope_->vb().push_keys({1, 13});
  ASSERT_TRUE(cash::Spr_dok_zewn(true, 8, delmota, symbol));
  EXPECT_EQ(symbol, "FV ");
  EXPECT_EQ(cells(16, 16), "FV ");
  EXPECT_EQ(scope_->vb().keys_left(), 0u);
}

TEST_F(ExternalTypeTest, RefusalsAndTheListLeft) {
  std::string delmota = " ", symbol = "XX ";
  // Not a type: the list instead of a message; Esc refuses the field silently.
  scope_->vb().push_keys({27});
  EXPECT_FALSE(cash::Spr_dok_zewn(false, 6, delmota, symbol));
  EXPECT_EQ(symbol, "XX ");
  EXPECT_EQ(scope_->vb().keys_left(), 0u);
  // A payment type opens the list too; picking it there is refused with the message.
  symbol = "WB ";
  scope_->vb().push_keys({13, 13});
  EXPECT_FALSE(cash::Spr_dok_zewn(false, 6, delmota, symbol));
  EXPECT_EQ(symbol, "WB ");
  EXPECT_EQ(scope_->vb().keys_left(), 0u);
  // A "PLZ" desk takes currency types only.
  stand_on(plz_);
  symbol = "FV ";
  scope_->vb().push_keys({13});
  EXPECT_FALSE(cash::Spr_dok_zewn(false, 6, delmota, symbol));
  EXPECT_EQ(delmota, " ");
  EXPECT_EQ(scope_->vb().keys_left(), 0u);
}

}  // namespace
}  // namespace cashtest
