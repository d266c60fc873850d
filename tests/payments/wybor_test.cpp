// Choosing a counterparty's documents and spreading one payment over several of them.
#include "payments/wybor.h"

#include "payments/payments.h"
#include "payments_fixture.h"
#include "platform/ui/picture_edit.h"

namespace {

using payments::DokumKontrArgs;

class WyborTest : public PaymentsTest {
 protected:
  void SetUp() override {
    PaymentsTest::SetUp();
    payments::register_procedures();
    ramka_ = std::make_unique<rt::PrivateFrame>();
    ramka_->declare("_oper_kier", "s");
    ramka_->declare("_data_dok", rt::Date());
    ramka_->declare("_wplata", rt::Decimal(0));
    ramka_->declare("_kw_podatku", rt::Decimal(0));
    ramka_->declare("_wal_", "PLN");
  }
  void TearDown() override {
    ramka_.reset();
    PaymentsTest::TearDown();
  }
  DokumKontrArgs args(bool czy_valid) {
    DokumKontrArgs a;
    a.czy_valid = czy_valid;
    a.nr_kont = "     1";
    a.y = 15;
    a.x2 = 62;
    a.x3 = 16;
    a.x4 = 27;
    return a;
  }
  rt::Value var(const char* n) { return rt::get_var(n); }

  std::unique_ptr<rt::PrivateFrame> ramka_;
};

TEST_F(WyborTest, TypedDocumentTakenWhenItNamesOneEntry) {
  uint32_t a = wpis("FV ", "12", "100", "EUR");
  wpis("FV ", "7", "50");
  std::string dok = "FV ", nr = "12";
  ASSERT_TRUE(payments::Dokum_kontr(args(true), dok, nr, nullptr, nullptr));
  EXPECT_EQ(area("DELMOTA").recno(), a);
  EXPECT_EQ(var("_data_dok").date(), dzien(1));
  EXPECT_EQ(var("_wal_").text(), "EUR");    // paid in the entry's own currency
  EXPECT_EQ(var("_wplata").num(), d("0"));  // the amount is left as entered
  EXPECT_TRUE(shown("01.03.2026"));
}

TEST_F(WyborTest, DuplicatesNeedTheDateAndSettledNeedsTheFlag) {
  wpis("FV ", "12", "100");
  uint32_t b = add("DELMOTA", {{"przeds", "01 "},
                               {"zaklad", "01"},
                               {"oper_kier", "s"},
                               {"kontrahent", "     1"},
                               {"dokument", "FV "},
                               {"nr_dowodu", "12"},
                               {"waluta", "PLN"},
                               {"do_zaplaty", d("0")},
                               {"data_dok", dzien(2)}});
  std::string dok = "FV ", nr = "12";
  // Two entries, no date known: the chooser opens (Esc leaves it).
  keys({term::K_ESC});
  EXPECT_FALSE(payments::Dokum_kontr(args(true), dok, nr, nullptr, nullptr));
  // With the date the entry of that date is found, but nothing is outstanding on it.
  rt::set_var("_data_dok", dzien(2));
  keys({term::K_ESC});
  EXPECT_FALSE(payments::Dokum_kontr(args(true), dok, nr, nullptr, nullptr));
  auto a = args(true);
  a.czy_0_do_zaplaty = true;
  ASSERT_TRUE(payments::Dokum_kontr(a, dok, nr, nullptr, nullptr));
  EXPECT_EQ(area("DELMOTA").recno(), b);
}

TEST_F(WyborTest, ViewerUseRestoresTheCallersRow) {
  wpis("FV ", "1", "100");
  uint32_t b = wpis("FV ", "2", "50");
  na_wpisie(b);
  auto a = args(false);
  a.y.reset();
  std::string dok = " ", nr = " ";
  keys({term::K_ENTER});
  EXPECT_FALSE(payments::Dokum_kontr(a, dok, nr, nullptr, nullptr));
  EXPECT_EQ(area("DELMOTA").recno(), b);
}

TEST_F(WyborTest, OneChosenEntryGivesItsAmountOrAsks) {
  wpis("FV ", "1", "100", "PLN", dzien(20), "23");
  std::string dok, nr;
  keys({term::K_ENTER});
  ASSERT_TRUE(payments::Dokum_kontr(args(false), dok, nr, nullptr, nullptr));
  EXPECT_EQ(dok, "FV ");
  EXPECT_EQ(var("_wplata").num(), d("100"));
  EXPECT_EQ(var("_kw_podatku").num(), d("23"));
  // An amount already entered and different: asked, No keeps it.
  rt::set_var("_wplata", d("40"));
  keys({term::K_ENTER, term::K_ENTER});
  ASSERT_TRUE(payments::Dokum_kontr(args(false), dok, nr, nullptr, nullptr));
  EXPECT_EQ(var("_wplata").num(), d("40"));
}

TEST_F(WyborTest, MarkedEntriesCollectiveTotalOrSpread) {
  wpis("FV ", "1", "60", "PLN", dzien(20), "10");
  wpis("FV ", "2", "30", "PLN", dzien(20), "5");
  wpis("FV ", "3", "50", "PLN", dzien(20), "8");
  ramka_->declare("_Zaplaty_", rt::Array{});
  std::string dok = "FV ", nr = "1";
  // Collective split payment: each whole, with its VAT; no list shown.
  auto a = args(false);
  a.split_pay = a.spl_pay_zb = true;
  std::vector<rt::Decimal> kwoty, vat;
  keys({' ', ' ', ' ', term::K_ENTER});
  ASSERT_TRUE(payments::Dokum_kontr(a, dok, nr, &kwoty, &vat));
  EXPECT_EQ(kwoty, (std::vector<rt::Decimal>{d("60"), d("30"), d("50")}));
  EXPECT_EQ(vat, (std::vector<rt::Decimal>{d("10"), d("5"), d("8")}));
  EXPECT_EQ(var("_wplata").num(), d("140"));
  EXPECT_EQ(dok, "");
  EXPECT_EQ(var("_data_dok").date(), rt::Date());
  // No amount array: the total only.
  rt::set_var("_Zaplaty_", rt::Array{});
  keys({' ', term::K_DOWN, ' ', term::K_ENTER});
  ASSERT_TRUE(payments::Dokum_kontr(args(false), dok, nr, nullptr, nullptr));
  EXPECT_EQ(var("_wplata").num(), d("110"));
  // An amount array: the spreading list from 100, left at once (No to the question).
  rt::set_var("_Zaplaty_", rt::Array{});
  rt::set_var("_wplata", d("100"));
  keys({' ', ' ', ' ', term::K_ENTER, term::K_CTRL_W, term::K_ENTER});
  ASSERT_TRUE(payments::Dokum_kontr(args(false), dok, nr, &kwoty, nullptr));
  EXPECT_EQ(kwoty, (std::vector<rt::Decimal>{d("60"), d("30"), d("10")}));
  EXPECT_EQ(var("_wplata").num(), d("100"));
}

// Marked entries are one payment in one currency ("PLZ" counting as "PLN"): an entry in
// another is refused when marked. The payment takes the marked entries' currency and DELMOTA
// stands on one of them, wherever it stood before the list.
TEST_F(WyborTest, MarkingKeepsToOneCurrency) {
  const uint32_t a = wpis("FV ", "1", "60");
  const uint32_t e = wpis("FV ", "2", "30", "EUR");
  const uint32_t z = wpis("FV ", "3", "50", "PLZ");
  ramka_->declare("_Zaplaty_", rt::Array{});
  rt::set_var("_wal_", "EUR");
  na_wpisie(e);
  std::string dok, nr;
  // 1 marked; 2 refused (the message); 3 marked; chosen.
  keys({' ', ' ', term::K_ENTER, ' ', term::K_ENTER});
  ASSERT_TRUE(payments::Dokum_kontr(args(false), dok, nr, nullptr, nullptr));
  EXPECT_EQ(screen_.vb().keys_left(), 0u);
  EXPECT_EQ(payments::zaplaty_z_var(), (std::vector<uint32_t>{a, z}));
  EXPECT_EQ(var("_wplata").num(), d("110"));
  EXPECT_EQ(var("_wal_").text(), "PLN");
  EXPECT_EQ(area("DELMOTA").recno(), a);
}

// Each vertical line of the spreading list's headings stands over the one of its rows.
TEST_F(WyborTest, SpreadingListHeadingsStandOverTheRowsColumns) {
  std::vector<uint32_t> z = {wpis("FV ", "1/2026", "1407.18"), wpis("FV ", "2/2026", "30")};
  rt::Decimal suma = 0;
  EXPECT_THROW(payments::wybierz_zapl(z, suma, false), term::ScriptUsedUp);
  const auto& s = screen_.vb().shown();
  int naglowek = -1, wiersz = -1;
  for (int r = 0; r < s.rows(); ++r) {
    if (s.text(r).find("Symbol i nr dok.") != std::string::npos) naglowek = r;
    if (s.text(r).find("1/2026") != std::string::npos) wiersz = r;
  }
  ASSERT_GE(naglowek, 0) << ekran();
  ASSERT_GT(wiersz, naglowek) << ekran();
  const std::string n = s.text(naglowek), w = s.text(wiersz);
  std::vector<size_t> kreski;
  for (size_t i = 0; i < n.size(); ++i)
    if (static_cast<unsigned char>(n[i]) == 179) kreski.push_back(i);
  ASSERT_EQ(kreski.size(), 3u) << ekran();
  for (size_t k : kreski) EXPECT_EQ(static_cast<unsigned char>(w[k]), 179) << k << "\n" << ekran();
}

TEST_F(WyborTest, SpreadingListDropsZeroRowsAndKeepsTheCap) {
  std::vector<uint32_t> z = {wpis("FV ", "1", "60"), wpis("KP ", "2", "40"),
                             wpis("FV ", "3", "50")};
  rt::Decimal suma = d("100");
  keys({term::K_CTRL_W, term::K_ENTER});
  auto k = payments::wybierz_zapl(z, suma, false);
  EXPECT_EQ(k, (std::vector<rt::Decimal>{d("60"), d("40")}));
  EXPECT_EQ(z.size(), 2u);
  EXPECT_EQ(suma, d("100"));

  // Raising a row above the amount entered: Ctrl+W and Esc are both refused with the cap.
  z = {wpis("FV ", "4", "60"), wpis("FV ", "5", "30")};
  suma = d("50");
  keys({term::K_ENTER, ui::kKeyCtrlY});
  screen_.vb().push_text("60");
  keys({term::K_ENTER, term::K_ESC});
  keys({term::K_ENTER});  // the message
  keys({term::K_DOWN, term::K_F4, ui::kKeyCtrlY});
  screen_.vb().push_text("0");
  keys({term::K_ENTER});
  keys({term::K_ENTER});  // "must be above zero"
  keys({ui::kKeyCtrlY});
  screen_.vb().push_text("31");
  keys({term::K_ENTER, term::K_ENTER});  // "cannot be above" its outstanding 30
  keys({term::K_ESC});
  keys({term::K_UP, term::K_ENTER, ui::kKeyCtrlY});
  screen_.vb().push_text("50");
  keys({term::K_ENTER, term::K_CTRL_W, term::K_ENTER});
  k = payments::wybierz_zapl(z, suma, false);
  EXPECT_EQ(k, (std::vector<rt::Decimal>{d("50")}));
  EXPECT_EQ(suma, d("50"));
}

// An amount refused as above the outstanding one is typed again from its first digit:
// 1000 after a refused 20000 is 1000.00, not the two run together.
TEST_F(WyborTest, SpreadingListAmountTypedAfterARefusalStartsAfresh) {
  std::vector<uint32_t> z = {wpis("FV ", "1", "5000"), wpis("FV ", "2", "300")};
  rt::Decimal suma = 0;
  keys({term::K_F4});
  screen_.vb().push_text("20000");
  keys({term::K_ENTER, term::K_ENTER});  // "cannot be above" 5000.00, the message closed
  screen_.vb().push_text("1000");
  keys({term::K_ENTER, term::K_CTRL_W, term::K_ENTER});
  auto k = payments::wybierz_zapl(z, suma, false);
  // No amount was entered: the other row keeps its whole outstanding amount.
  EXPECT_EQ(k, (std::vector<rt::Decimal>{d("1000.00"), d("300.00")}));
  EXPECT_EQ(suma, d("1300.00"));
}

// Typed ahead without a look at the screen: the "1" that closes the refusal of 20000 is the
// first digit of 1500, which is taken whole (1 500.00 + 300.00 = 1 800.00).
TEST_F(WyborTest, SpreadingListAmountTypedAheadOverARefusalIsTakenWhole) {
  std::vector<uint32_t> z = {wpis("FV ", "1", "5000"), wpis("FV ", "2", "300")};
  rt::Decimal suma = 0;
  keys({term::K_F4});
  screen_.vb().push_text("20000");
  keys({term::K_ENTER});
  screen_.vb().push_text("1500");
  keys({term::K_ENTER, term::K_CTRL_W, term::K_ENTER});
  auto k = payments::wybierz_zapl(z, suma, false);
  EXPECT_EQ(k, (std::vector<rt::Decimal>{d("1500.00"), d("300.00")}));
  EXPECT_EQ(suma, d("1800.00"));
  EXPECT_EQ(screen_.vb().keys_left(), 0u);
}

TEST_F(WyborTest, LetterSearchAndKeyProcedure) {
  std::vector<uint32_t> z = {wpis("FV ", "1", "10"), wpis("DW ", "2", "10"),
                             wpis("FZ ", "3", "10")};
  rt::Decimal suma = 0;
  // F from the first row goes to the third, F again wraps to the first; D does not search
  // (had it searched, the second row would be edited).
  keys({'F', 'F', 'D', term::K_ENTER, ui::kKeyCtrlY});
  screen_.vb().push_text("5");
  keys({term::K_ENTER, term::K_CTRL_W, term::K_ENTER});
  auto k = payments::wybierz_zapl(z, suma, false);
  EXPECT_EQ(k, (std::vector<rt::Decimal>{d("5"), d("10"), d("10")}));
  EXPECT_EQ(suma, d("25"));
}

TEST_F(WyborTest, CurrencyShownAndChecked) {
  rt::set_var("_wal_", "   ");
  EXPECT_TRUE(payments::pisz(19, 52, 0));
  EXPECT_EQ(var("_wal_").text(), "PLN");
  EXPECT_TRUE(shown("PLN"));
  rt::set_var("_wal_", "EU ");
  EXPECT_FALSE(payments::pisz(19, 52, 0));
  EXPECT_EQ(var("_wal_").text(), "EU ");
  rt::set_var("_wal_", "");
  EXPECT_TRUE(payments::spr_waluty());
  EXPECT_EQ(var("_wal_").text(), "PLN");
}

}  // namespace
