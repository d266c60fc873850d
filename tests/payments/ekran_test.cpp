// The payment screens on the virtual screen: kinds per direction, the document form with its
// over-payment answers and split-payment refusals, the remainder, the prepayment and the
// header.
#include "payments/annex.h"
#include "payments/payments.h"
#include "payments/zapl_delm.h"
#include "payments_fixture.h"
#include "platform/ui/picture_edit.h"

namespace {

class EkranTest : public PaymentsTest {
 protected:
  void SetUp() override {
    PaymentsTest::SetUp();
    payments::register_procedures();
    nagraj("DR_PRZEL", rt::Value(false));  // the forms are printed in their own tests
    add("KONTRAHE", {{"przeds", "01 "},
                     {"kontrahent", "     1"},
                     {"skrot", "ALFA"},
                     {"nazwa", "Alfa Sp. z o.o."}});
    ramka_ = std::make_unique<rt::PrivateFrame>();
    for (auto [n, v] :
         std::vector<std::pair<const char*, rt::Value>>{{"_kier_", "Nal"},
                                                        {"_oper_kier", "s"},
                                                        {"_d_zapl", dzien(10)},
                                                        {"_forma_zapl", rt::PADR("przelew", 30)},
                                                        {"_dokument", "   "},
                                                        {"_nr_dowodu", std::string(50, ' ')},
                                                        {"_data_dok", rt::Date()},
                                                        {"_nr_kont", "     1"},
                                                        {"_kontrahent", "ALFA      "},
                                                        {"_uwagi", std::string(40, ' ')},
                                                        {"_wartosc", rt::Decimal(0)},
                                                        {"_wplata", rt::Decimal(0)},
                                                        {"_kwota", rt::Decimal(0)},
                                                        {"_wal_", "   "},
                                                        {"_kw_podatku", rt::Decimal(0)}})
      ramka_->declare(n, v);
    db::select_area("DELMOTA");
  }
  void TearDown() override {
    ramka_.reset();
    PaymentsTest::TearDown();
  }
  void payables() {
    rt::set_var("_kier_", "Zob");
    rt::set_var("_oper_kier", "z");
  }
  void kwota(const char* k) {
    keys({ui::kKeyCtrlY});
    screen_.vb().push_text(k);
  }

  std::unique_ptr<rt::PrivateFrame> ramka_;
};

TEST_F(EkranTest, InvoiceChosenFromTheListIsPaidInFull) {
  uint32_t a = wpis("FV ", "1/26", "100");
  // Kind: invoice; the list: the entry; the form confirmed as it stands.
  keys({term::K_ENTER, term::K_ENTER, term::K_CTRL_W});
  EXPECT_TRUE(payments::zapl_delm(false, false));
  EXPECT_EQ(do_zaplaty(a), d("0"));
  auto w = wiersze();
  ASSERT_EQ(w.size(), 1u);
  EXPECT_EQ(w[0]["kwota"].num(), d("100"));
  EXPECT_EQ(rt::TRIM(w[0]["forma_zapl"].text()), "przelew");
  EXPECT_FALSE(area("DELMOTA").holds_semaphore(a));
}

TEST_F(EkranTest, KindMenuEscAndAcknowledgementOfReceivables) {
  keys({term::K_ESC});
  EXPECT_FALSE(payments::zapl_delm(false, false));
  nagraj("DR_PRZEL", rt::Value(true));
  wpis("FV ", "1/26", "100");
  keys({term::K_ENTER, term::K_ENTER, term::K_CTRL_W});
  EXPECT_TRUE(payments::zapl_delm(false, false));
  ASSERT_EQ(ile("DR_PRZEL"), 1u);  // printed without a question at p_query 1
  EXPECT_EQ(ostatnie("DR_PRZEL")[0].text(), "potwier.txt");
  EXPECT_FALSE(ostatnie("DR_PRZEL")[1].logical());
}

TEST_F(EkranTest, PayablesStartOnTransfersAndPayOnlyWhatAnOrderWasMadeFor) {
  payables();
  add("PRZELWEZ", {{"przeds", "01 "}, {"zaklad", "01"}, {"odnosnik", "    77"}});
  area("PRZELWEZ").go_to(1);
  uint32_t a = wpis("FZ ", "Z/1", "100", "PLN", dzien(20), "0", "     1", "z");
  uint32_t b = wpis("FZ ", "Z/2", "40", "PLN", dzien(20), "0", "     1", "z");
  // The order is not made for the first choice: nothing is recorded for it.
  nagraj("DR_PRZEL", rt::Value(false));
  keys({term::K_ENTER, term::K_ENTER, term::K_ESC});
  EXPECT_TRUE(payments::zapl_delm(false, false));
  EXPECT_TRUE(wiersze().empty());
  EXPECT_EQ(do_zaplaty(a), d("100"));
  // Made: the whole amount, the transfer's reference on the row.
  nagraj("DR_PRZEL", rt::Value(true));
  keys({term::K_ENTER, term::K_DOWN, term::K_ENTER, term::K_ESC});
  EXPECT_TRUE(payments::zapl_delm(false, false));
  auto w = wiersze();
  ASSERT_EQ(w.size(), 1u);
  EXPECT_EQ(w[0]["odnosnik"].text(), "    77");
  EXPECT_EQ(w[0]["oper_kier"].text(), "z");
  EXPECT_EQ(do_zaplaty(b), d("0"));
  EXPECT_EQ(ostatnie("DR_PRZEL")[0].text(), "przel4.txt");
}

TEST_F(EkranTest, OrderMadeButPaymentNotRecordedIsReported) {
  payables();
  uint32_t a = wpis("FZ ", "Z/1", "40", "PLN", dzien(20), "0", "     1", "z");
  db::flush_all();
  nagraj("DR_PRZEL", rt::Value(true));
  // Another workstation holds the row number the payment row would take.
  const uint32_t nowy = area("PLATNOSC").lastrec() + 1;
  DrugiProces inny([&] {
    db::close_all_areas();
    auto& pl = db::open_area(data_->firm_dir() + "PLATNOSC", "PLATNOSC");
    return pl.table().locks().lock_record(nowy, 0);
  });
  ASSERT_TRUE(inny.ok());
  // The kind, the entry, the append's failure closed; the script ends on the report that
  // follows it.
  keys({term::K_ENTER, term::K_ENTER, term::K_ENTER});
  EXPECT_THROW(payments::zapl_delm(false, false), term::ScriptUsedUp);
  EXPECT_EQ(ile("DR_PRZEL"), 1u);
  EXPECT_TRUE(shown("ale zap")) << ekran();
  EXPECT_TRUE(shown("Kontrahent: 1 ALFA, kwota: 40.00")) << ekran();
  EXPECT_TRUE(wiersze().empty());
  EXPECT_EQ(do_zaplaty(a), d("40"));
}

TEST_F(EkranTest, OverpaymentAnswers) {
  uint32_t a = wpis("FV ", "A", "100");
  // Allowed: the whole 150 to the entry.
  keys({term::K_ENTER, term::K_ENTER, term::K_TAB, term::K_TAB});
  kwota("150");
  keys({term::K_CTRL_W, 'D'});
  EXPECT_TRUE(payments::zapl_delm(false, false));
  EXPECT_EQ(do_zaplaty(a), d("-50"));

  // Carried: 100 to the entry, the 50 left given up.
  uint32_t b = wpis("FV ", "B", "100");
  rt::set_var("_wplata", rt::Decimal(0));
  keys({term::K_ENTER, term::K_DOWN, term::K_ENTER, term::K_TAB, term::K_TAB});
  kwota("150");
  keys({term::K_CTRL_W, 'P', 'R'});
  EXPECT_TRUE(payments::zapl_delm(false, false));
  EXPECT_EQ(do_zaplaty(b), d("0"));
  EXPECT_EQ(wiersze().back()["kwota"].num(), d("100"));

  // Back to editing: the amount becomes the outstanding one and the form comes again.
  uint32_t c = wpis("FV ", "C", "80");
  rt::set_var("_wplata", rt::Decimal(0));
  keys({term::K_ENTER, term::K_DOWN, term::K_DOWN, term::K_ENTER, term::K_TAB, term::K_TAB});
  kwota("90");
  keys({term::K_CTRL_W, term::K_RIGHT, term::K_RIGHT, term::K_ENTER, term::K_ESC});
  keys({term::K_ESC});
  payments::zapl_delm(false, false);
  EXPECT_EQ(do_zaplaty(c), d("80"));
}

TEST_F(EkranTest, RemainderGoesToANextDocumentOfTheSameCurrencyOrAPrepayment) {
  uint32_t a = wpis("FV ", "A", "100");
  uint32_t e = wpis("FV ", "E", "70", "EUR");
  uint32_t b = wpis("FV ", "B", "30");
  keys({term::K_ENTER, term::K_ENTER, term::K_TAB, term::K_TAB});
  kwota("150");
  keys({term::K_CTRL_W, 'P', 'N'});  // carry, then "Naste`pny dokument"
  // The next document from F2: the EUR one is refused for its currency.
  // (Each chosen document asks whether to pay its whole amount: No keeps the 50 left.)
  keys({term::K_F2, term::K_ENTER, term::K_ENTER, term::K_CTRL_W, term::K_ENTER});
  // Then B: 30 paid of the 50 left; the 20 left becomes a prepayment.
  keys({term::K_F2, term::K_DOWN, term::K_ENTER, term::K_ENTER, term::K_CTRL_W, 'P', 'P'});
  EXPECT_TRUE(payments::zapl_delm(false, false)) << ekran();
  EXPECT_EQ(do_zaplaty(a), d("0"));
  EXPECT_EQ(do_zaplaty(e), d("70"));
  EXPECT_EQ(do_zaplaty(b), d("0"));
  auto w = wiersze();
  ASSERT_EQ(w.size(), 3u);
  EXPECT_EQ(w[2]["dokument"].text(), "Po ");
  EXPECT_EQ(w[2]["kwota"].num(), d("20"));
  EXPECT_EQ(w[2]["oper_kier"].text(), "S");
}

TEST_F(EkranTest, SplitPaymentVatRefusals) {
  uint32_t a = wpis("FV ", "A", "123", "PLN", dzien(20), "23");
  // Full payment leaving VAT outstanding is refused; then a VAT part equal to it passes.
  keys({term::K_ENTER, 'N', term::K_ENTER, term::K_TAB, term::K_TAB, term::K_TAB});
  kwota("10");
  keys({term::K_CTRL_W, term::K_ENTER});
  keys({term::K_TAB, term::K_TAB, term::K_TAB});
  kwota("23");
  keys({term::K_CTRL_W});
  // Had the first VAT part passed, the entry would keep 13.00 of VAT outstanding.
  EXPECT_TRUE(payments::zapl_delm(false, true)) << ekran();
  EXPECT_EQ(do_zaplaty(a), d("0"));
  EXPECT_EQ(kw_pod_doz(a), d("0"));
}

TEST_F(EkranTest, PrepaymentOfReceivables) {
  // Kind 3; the amount, the currency kept PLN.
  keys({term::K_DOWN, term::K_DOWN, term::K_ENTER});
  kwota("250");
  keys({term::K_CTRL_W});
  EXPECT_TRUE(payments::zapl_delm(false, false));
  auto w = wiersze();
  ASSERT_EQ(w.size(), 1u);
  EXPECT_EQ(w[0]["dokument"].text(), "Po ");
  EXPECT_EQ(w[0]["waluta"].text(), "PLN");
  EXPECT_EQ(w[0]["kwota"].num(), d("250"));
}

TEST_F(EkranTest, HeaderLeadsToThePaymentAndComesBack) {
  uint32_t a = wpis("FV ", "1/26", "100");
  ramka_.reset();
  // Counterparty typed, the rest kept; Ctrl+W confirms; invoice, the entry, the form;
  // back on the header Esc ends the run.
  rt::set_working_date(dzien(10));
  screen_.vb().push_text("ALFA");
  keys({term::K_CTRL_W, term::K_ENTER, term::K_ENTER, term::K_CTRL_W, term::K_ESC});
  payments::zaplata("Nal");
  EXPECT_EQ(do_zaplaty(a), d("0")) << ekran();
  EXPECT_EQ(wiersze().size(), 1u);
  EXPECT_EQ(screen_.vb().keys_left(), 0u);
  rt::set_working_date(rt::Date());
}

// A payments table that cannot be read stops the run with the file named and why, never by
// returning to the menu without a word.
TEST_F(EkranTest, ADamagedPaymentsTableIsNamedNotPassedOverInSilence) {
  auto recording = std::make_unique<testing_support::RecordingBackend>();
  testing_support::RecordingBackend& screen = *recording;
  term::install(std::move(recording));
  EXPECT_TRUE(testing_support::names_damaged_table(*data_, screen, "PLATNOSC",
                                                   [] { payments::zaplata("Nal"); }));
  EXPECT_TRUE(testing_support::names_damaged_table(*data_, screen, "PLATNOSC",
                                                   [] { payments::zal_dew("Nal", false); }));
}

}  // namespace
