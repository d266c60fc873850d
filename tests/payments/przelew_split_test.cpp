// Payables paid by the transfers kind with split payment, through the real transfer order
// and its dialog: the VAT part the order carries is booked with the payment (its row, the
// bank document, the entry's VAT still owed), and a VAT part above what the entry owes is
// refused before anything is written.
#include <filesystem>
#include <fstream>
#include <sstream>

#include "payments/payments.h"
#include "payments/zapl_delm.h"
#include "payments_fixture.h"
#include "platform/rt/codepage.h"
#include "platform/rt/text.h"
#include "platform/ui/picture_edit.h"
#include "tests/support/kill_test.h"
#include "transfers/transfers.h"

namespace {

namespace fs = std::filesystem;

class PrzelewSplitTest : public PaymentsTest {
 protected:
  void SetUp() override {
    PaymentsTest::SetUp();
    payments::register_procedures();
    transfers::register_procedures();
    nagraj("DR_PRZEL", rt::Value(false));
    katalog_ = data_->root() + "/przelewy/";
    fs::create_directories(katalog_);
    for (auto [n, v] : std::vector<std::pair<const char*, rt::Value>>{
             {"dm_przel_k", rt::Value(katalog_)},
             {"dm_przel_n", rt::Value("PRZELEW.TXT")},
             {"dm_przel_d", rt::Value("10501445")},
             {"dm_przel_f", rt::Value(2)},  // orders go to a file
             {"dm_przel_s", rt::Value(2)},  // in the first split-payment format
             {"dm_przel_o", rt::Value(2)},
             {"dm_przel_m", rt::Value(1)},
             {"dm_przel_z", rt::Value(1)},
             {"dm_przel_c", rt::Value(1)},
             {"p_pol", rt::Value(2)},
             {"pro_tyt", rt::Value(false)}})
      rt::declare_public(n, v);
    rt::set_var("dm_kasa", 1);  // the payment's document: asked, the bank offered
    typ("FZ ", "z", "0", "1");
    typ("BW ", "z", "0", "0", "3");
    add("ZAKLAD", {{"przeds", "01 "},
                   {"zaklad", "01"},
                   {"nazwa", "Firma Testowa"},
                   {"miasto", "Krakow"},
                   {"kod", "30001"},
                   {"ulica", "Dluga"},
                   {"nr_d", "5"},
                   {"konto", "61109010140000071219812874"}});
    ramka_ = ramka_platnosci(dzien(10));
    rt::set_var("_kier_", "Zob");
    rt::set_var("_oper_kier", "z");
    db::select_area("DELMOTA");
  }
  void TearDown() override {
    ramka_.reset();
    PaymentsTest::TearDown();
  }
  void kontrahent(const char* skrot) {
    add("KONTRAHE", {{"przeds", "01 "},
                     {"kontrahent", "     1"},
                     {"skrot", skrot},
                     {"nazwa", skrot},
                     {"miasto", "Lodz"},
                     {"kod", "90001"},
                     {"ulica", "Piotrkowska"},
                     {"nr_d", "100"},
                     {"nip", "123-456-32-18"},
                     {"konto", "20102055581111123456789012"}});
  }
  // The kind (transfers, preset for payables), not collectively, the document; in the order's
  // dialog the file name, the detail line, the amount and the VAT part typed.
  void przelew(std::unique_ptr<term::VirtualScreenScope>& scope, const char* kwota,
               const char* vat) {
    ekran_ = testing_support::open_recording_screen(scope);
    ekran_->push_keys(
        {term::K_ENTER, 'N', term::K_ENTER, term::K_ENTER, term::K_ENTER, ui::kKeyCtrlY});
    ekran_->push_text(kwota);
    ekran_->push_keys({term::K_ENTER, ui::kKeyCtrlY});
    ekran_->push_text(vat);
    ekran_->push_keys({term::K_ENTER});
  }
  // FZ/49/2026 paid with a file order of 10 000.00 up to the question where the amounts go:
  // invoices, FZ/49 chosen, the form confirmed with its whole amount, yes to the order; in its
  // dialog the file name, the format and the four detail lines confirmed, the amount typed.
  void zaplata_z_poleceniem(std::unique_ptr<term::VirtualScreenScope>& scope) {
    ekran_ = testing_support::open_recording_screen(scope);
    ekran_->push_keys(
        {term::K_UP, term::K_UP, term::K_UP, term::K_ENTER, term::K_ENTER, term::K_CTRL_W, 'T'});
    for (int i = 0; i < 6; ++i) ekran_->push_keys({term::K_ENTER});
    ekran_->push_keys({ui::kKeyCtrlY});
    ekran_->push_text("10000");
    ekran_->push_keys({term::K_ENTER});
  }
  std::string plik() {
    std::ifstream f(katalog_ + "PRZELEW.TXT", std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
  }

  std::unique_ptr<rt::PrivateFrame> ramka_;
  std::string katalog_;
  testing_support::RecordingBackend* ekran_ = nullptr;
};

// MAKPOL FZ/49/2026 (18 480.05, VAT 3 455.62) paid 10 000.00 with VAT 1 869.92: the row, the
// bank document and the register carry that VAT, and the entry keeps 18 480.05 - 10 000.00 =
// 8 480.05 to pay, 3 455.62 - 1 869.92 = 1 585.70 of it VAT.
TEST_F(PrzelewSplitTest, TheVatPartOfTheOrderIsBookedWithThePayment) {
  kontrahent("MAKPOL");
  const uint32_t fz =
      wpis("FZ ", "FZ/49/2026", "18480.05", "PLN", dzien(20), "3455.62", "     1", "z");
  std::unique_ptr<term::VirtualScreenScope> scope;
  przelew(scope, "10000", "1869.92");
  ekran_->push_keys({term::K_ENTER});  // "Kwoty przesyl`ac` do:" Banku, as offered
  ekran_->push_keys({term::K_ESC});    // the list again: done
  EXPECT_TRUE(payments::zapl_delm(false, true));
  EXPECT_EQ(ekran_->keys_left(), 0u);
  EXPECT_NE(plik().find("/VAT/1869,92/"), std::string::npos) << plik();
  auto w = wiersze();
  ASSERT_EQ(w.size(), 1u);
  EXPECT_EQ(w[0]["kwota"].num().to_string(), "10000.00");
  EXPECT_EQ(w[0]["kw_podatku"].num().to_string(), "1869.92");
  EXPECT_TRUE(w[0]["split_pay"].logical());
  EXPECT_EQ(do_zaplaty(fz).to_string(), "8480.05");
  EXPECT_EQ(kw_pod_doz(fz).to_string(), "1585.70");
  auto& bank = area("KASA_OBR");
  ASSERT_EQ(bank.lastrec(), 1u);
  bank.go_to(1);
  EXPECT_EQ(bank.get("dokument").text(), "BW ");
  EXPECT_EQ(bank.get("kwota").num().to_string(), "10000.00");
  EXPECT_EQ(bank.get("kwota_vat").num(), d("1869.92"));
  EXPECT_TRUE(bank.get("split_pay").logical());
  auto& rej = area("PRZELWEZ");
  ASSERT_EQ(rej.lastrec(), 1u);
  rej.go_to(1);
  EXPECT_EQ(rej.get("kw_podatku").num().to_string(), "1869.92");
  EXPECT_EQ(w[0]["odnosnik"].text(), rej.get("odnosnik").text());
}

// Paid collectively, FZ/49/2026 marked alone is paid whole: the order's amount and VAT are
// the document's, 18 480.05 and 3 455.62, shown and not open to typing, so the file orders
// what the payment books.
TEST_F(PrzelewSplitTest, AMarkedDocumentPaidCollectivelyIsOrderedWhole) {
  kontrahent("MAKPOL");
  const uint32_t fz =
      wpis("FZ ", "FZ/49/2026", "18480.05", "PLN", dzien(20), "3455.62", "     1", "z");
  std::unique_ptr<term::VirtualScreenScope> scope;
  ekran_ = testing_support::open_recording_screen(scope);
  // The kind; collectively; FZ/49 marked and taken; in the order's dialog the file name and
  // the detail line confirmed.
  ekran_->push_keys({term::K_ENTER, 'T', ' ', term::K_ENTER, term::K_ENTER, term::K_ENTER});
  ekran_->push_keys({term::K_ENTER});  // "Kwoty przesyl`ac` do:" Banku, as offered
  ekran_->push_keys({term::K_ESC});    // the list again: done
  EXPECT_TRUE(payments::zapl_delm(false, true));
  EXPECT_EQ(ekran_->keys_left(), 0u);
  EXPECT_NE(plik().find("/VAT/3455,62/"), std::string::npos) << plik();
  auto w = wiersze();
  ASSERT_EQ(w.size(), 1u);
  EXPECT_EQ(w[0]["kwota"].num().to_string(), "18480.05");
  EXPECT_EQ(w[0]["kw_podatku"].num().to_string(), "3455.62");
  EXPECT_EQ(do_zaplaty(fz).to_string(), "0.00");
  EXPECT_EQ(kw_pod_doz(fz).to_string(), "0.00");
}

// ELMET FZ/38/2026 owes VAT 1 850.21: an order of 5 000.00 with VAT 2 000.00 is refused
// naming both figures, and nothing of it is written.
TEST_F(PrzelewSplitTest, AVatPartAboveTheVatOwedIsRefused) {
  kontrahent("ELMET");
  const uint32_t fz =
      wpis("FZ ", "FZ/38/2026", "9894.60", "PLN", dzien(20), "1850.21", "     1", "z");
  std::unique_ptr<term::VirtualScreenScope> scope;
  przelew(scope, "5000", "2000");
  ekran_->push_keys({term::K_ENTER});  // the refusal read
  ekran_->push_keys({term::K_ESC});    // the order given up
  ekran_->push_keys({term::K_ESC});    // the list again: done
  EXPECT_TRUE(payments::zapl_delm(false, true));
  EXPECT_EQ(ekran_->keys_left(), 0u);
  EXPECT_TRUE(ekran_->ever_shown("Kwota do zapłaty za podatek (2000.00)"));
  EXPECT_TRUE(ekran_->ever_shown("jest większa od podatku pozostałego do zapłaty (1850.21)."));
  EXPECT_FALSE(fs::exists(katalog_ + "PRZELEW.TXT"));
  EXPECT_TRUE(wiersze().empty());
  EXPECT_EQ(area("PRZELWEZ").lastrec(), 0u);
  EXPECT_EQ(do_zaplaty(fz).to_string(), "9894.60");
  EXPECT_EQ(kw_pod_doz(fz).to_string(), "1850.21");
}

// A bank payout of 5 000.00 with a VAT part of 2 000.00 sent to pay ELMET FZ/38/2026 (VAT owed
// 1 850.21) by the transfers kind: the money has left, so no order is made, and the VAT part
// the bank moved is above what the entry owes: refused, nothing written.
TEST_F(PrzelewSplitTest, ABankPayoutWithAVatPartAboveTheVatOwedIsRefused) {
  kontrahent("ELMET");
  const uint32_t fz =
      wpis("FZ ", "FZ/38/2026", "9894.60", "PLN", dzien(1), "1850.21", "     1", "z");
  rt::set_var("dm_przel_f", 1);
  nagraj("DR_PRZEL", rt::Value(true));
  // As the sending of the bank document sets them: its external document, amount and VAT.
  rt::set_var("_dokument", "FZ ");
  rt::set_var("_nr_dowodu", rt::PADR("FZ/38/2026", 50));
  rt::set_var("_data_dok", dzien(1));
  rt::set_var("_wplata", d("5000"));
  rt::set_var("_kw_podatku", d("2000"));
  rt::set_var("_forma_zapl", "z banku");
  std::unique_ptr<term::VirtualScreenScope> scope;
  ekran_ = testing_support::open_recording_screen(scope);
  // The transfers kind, not collectively; the refusal read; the list left.
  // Nothing paid: the bank document is not sent.
  ekran_->push_keys({term::K_DOWN, term::K_DOWN, term::K_ENTER, 'N', term::K_ENTER, term::K_ESC});
  EXPECT_FALSE(payments::zapl_delm(true, true));
  EXPECT_EQ(ekran_->keys_left(), 0u);
  EXPECT_TRUE(ekran_->ever_shown("jest większa od podatku pozostałego do zapłaty (1850.21)."));
  EXPECT_EQ(ile("DR_PRZEL"), 0u);
  EXPECT_TRUE(wiersze().empty());
  EXPECT_EQ(do_zaplaty(fz).to_string(), "9894.60");
  EXPECT_EQ(kw_pod_doz(fz).to_string(), "1850.21");
}

// Without split payment, MAKPOL's FZ/49/2026 (18 480.05) marked alone in the transfers kind,
// its dialog's amount typed 500.00: the payment books the 500.00 the file orders, not the
// 18 480.05 the list proposed, the entry keeps 18 480.05 - 500.00 = 17 980.05, and the order's
// title names the document.
TEST_F(PrzelewSplitTest, OneMarkedDocumentIsBookedAsItsOrderOrders) {
  kontrahent("MAKPOL");
  const uint32_t fz =
      wpis("FZ ", "FZ/49/2026", "18480.05", "PLN", dzien(20), "3455.62", "     1", "z");
  std::unique_ptr<term::VirtualScreenScope> scope;
  ekran_ = testing_support::open_recording_screen(scope);
  // The kind; FZ/49 marked and taken; the spreading list as proposed, not continued; in the
  // order's dialog the file name, the format and the four detail lines confirmed, the amount
  // typed.
  ekran_->push_keys({term::K_ENTER, ' ', term::K_ENTER, term::K_CTRL_W, term::K_ENTER});
  for (int i = 0; i < 6; ++i) ekran_->push_keys({term::K_ENTER});
  ekran_->push_keys({ui::kKeyCtrlY});
  ekran_->push_text("500");
  ekran_->push_keys({term::K_ENTER});
  ekran_->push_keys({term::K_ENTER});  // "Kwoty przesyl`ac` do:" Banku, as offered
  ekran_->push_keys({term::K_ESC});    // the list again: done
  EXPECT_TRUE(payments::zapl_delm(false, false));
  EXPECT_EQ(ekran_->keys_left(), 0u);
  EXPECT_NE(plik().find(",50000,"), std::string::npos) << plik();
  EXPECT_NE(plik().find("FZ -FZ/49/2026"), std::string::npos) << plik();
  auto w = wiersze();
  ASSERT_EQ(w.size(), 1u);
  EXPECT_EQ(w[0]["kwota"].num().to_string(), "500.00");
  EXPECT_EQ(do_zaplaty(fz).to_string(), "17980.05");
}

// A bank payout of 400.00 with a VAT part of 74.80 sent as MAKPOL's prepayment: 100.00 typed
// over the VAT part is refused and the document's 74.80 comes back, so the prepayment carries
// the VAT the bank document moved.
TEST_F(PrzelewSplitTest, APrepaymentFromABankDocumentTakesItsVatPart) {
  kontrahent("MAKPOL");
  // As the sending of the bank document sets them.
  rt::set_var("_dokument", "Pl ");
  rt::set_var("_wplata", d("400"));
  rt::set_var("_kw_podatku", d("74.80"));
  rt::set_var("_forma_zapl", "z banku");
  rt::set_var("_wal_", "PLN");
  std::unique_ptr<term::VirtualScreenScope> scope;
  ekran_ = testing_support::open_recording_screen(scope);
  // The prepayment kind (the preset); the amount kept; the VAT part typed over, the refusal
  // read; the VAT part confirmed (the remark names the document: no field).
  ekran_->push_keys({term::K_ENTER, term::K_ENTER, ui::kKeyCtrlY});
  ekran_->push_text("100");
  ekran_->push_keys({term::K_ENTER, term::K_ENTER, term::K_ENTER});
  EXPECT_TRUE(payments::zapl_delm(true, true));
  EXPECT_EQ(ekran_->keys_left(), 0u);
  EXPECT_TRUE(ekran_->ever_shown("Podatek przedpłaty z dokumentu wynosi 74.80 !"));
  auto w = wiersze();
  ASSERT_EQ(w.size(), 1u);
  EXPECT_EQ(w[0]["dokument"].text(), "Pl ");
  EXPECT_EQ(w[0]["kwota"].num().to_string(), "400.00");
  EXPECT_EQ(w[0]["kw_podatku"].num().to_string(), "74.80");
  EXPECT_TRUE(w[0]["split_pay"].logical());
}

// MAKPOL's FZ/49/2026 (18 480.05) paid whole in the invoice form, with a transfer order whose
// amount is typed 10 000.00 in its dialog: the payment books the 10 000.00 the file orders,
// and the entry keeps 18 480.05 - 10 000.00 = 8 480.05.
TEST_F(PrzelewSplitTest, AnInvoicePaidByAFileOrderBooksTheOrdersAmount) {
  kontrahent("MAKPOL");
  const uint32_t fz =
      wpis("FZ ", "FZ/49/2026", "18480.05", "PLN", dzien(20), "3455.62", "     1", "z");
  std::unique_ptr<term::VirtualScreenScope> scope;
  zaplata_z_poleceniem(scope);
  ekran_->push_keys({term::K_ENTER});  // "Kwoty przesyl`ac` do:" Banku, as offered
  EXPECT_TRUE(payments::zapl_delm(false, false));
  EXPECT_EQ(ekran_->keys_left(), 0u);
  EXPECT_NE(plik().find(",1000000,"), std::string::npos) << plik();
  auto w = wiersze();
  ASSERT_EQ(w.size(), 1u);
  EXPECT_EQ(w[0]["kwota"].num().to_string(), "10000.00");
  EXPECT_EQ(do_zaplaty(fz).to_string(), "8480.05");
  auto& bank = area("KASA_OBR");
  ASSERT_EQ(bank.lastrec(), 1u);
  bank.go_to(1);
  EXPECT_EQ(bank.get("kwota").num().to_string(), "10000.00");
}

// The same payment with its order written to the file, the program killed at a write of the
// payment itself: its first (before it reaches a table) or its second. The order stands in the
// file and the register, so the next start says so and that the payment is to be entered again
// without an order; never that the change was not saved: followed, the bank would get a second
// order.
TEST_F(PrzelewSplitTest, APaymentKilledAfterItsFileOrderIsToldAtTheNextStartBesideTheOrder) {
  kontrahent("MAKPOL");
  const uint32_t fz =
      wpis("FZ ", "FZ/49/2026", "18480.05", "PLN", dzien(20), "3455.62", "     1", "z");
  for (const int zapis : {1, 2}) {
    SCOPED_TRACE(zapis);
    const testing_support::ChildEnd pisarz = testing_support::run_child([&] {
      tabele_platnosci();
      data_->open("ZAKLAD");
      std::unique_ptr<term::VirtualScreenScope> scope;
      zaplata_z_poleceniem(scope);
      // The order is in the file: the payment's writes are counted from its last question.
      ekran_->while_shown(rt::cp852_to_utf8(rt::_P("Kwoty przesyl`ac` do:")), [&] {
        db::kill_at_write(zapis);
        ekran_->push_keys({term::K_ENTER});
      });
      return payments::zapl_delm(false, false);
    });
    ASSERT_EQ(pisarz.status, 100 + SIGKILL);
    EXPECT_TRUE(testing_support::told_as_follow_up(
        testing_support::told_at_start(),
        {"Polecenie przelewu zostal`o zapisane w pliku dla banku,",
         "lecz zapl`ata dokumentu FZ FZ/49/2026 nie zostal`a zapisana:",
         "nalex`y ja` wprowadzic` ponownie bez polecenia przelewu."}));
    EXPECT_NE(plik().find(",1000000,"), std::string::npos) << plik();
    EXPECT_EQ(do_zaplaty(fz).to_string(), "18480.05");
    EXPECT_TRUE(wiersze().empty());
    db::close_all_areas();
    fs::remove(katalog_ + "PRZELEW.TXT");
  }
}

// Without split payment, MAKPOL's FZ/49/2026 (18 480.05) marked alone in the invoice list and
// paid with a file order: the payment books the list's 18 480.05, so the order's dialog keeps
// that amount; 500.00 typed over it is refused, and the file orders what is booked.
TEST_F(PrzelewSplitTest, OneDocumentMarkedInTheInvoiceListIsOrderedWithItsListAmount) {
  kontrahent("MAKPOL");
  const uint32_t fz =
      wpis("FZ ", "FZ/49/2026", "18480.05", "PLN", dzien(20), "3455.62", "     1", "z");
  std::unique_ptr<term::VirtualScreenScope> scope;
  ekran_ = testing_support::open_recording_screen(scope);
  // Invoices; FZ/49 marked and taken; the spreading list as proposed, not continued; yes to
  // the order; in its dialog the file name, the format and the four detail lines confirmed,
  // the amount typed; the refusal read, the amount put back and confirmed.
  ekran_->push_keys({term::K_UP, term::K_UP, term::K_UP, term::K_ENTER, ' ', term::K_ENTER,
                     term::K_CTRL_W, term::K_ENTER, 'T'});
  for (int i = 0; i < 6; ++i) ekran_->push_keys({term::K_ENTER});
  ekran_->push_keys({ui::kKeyCtrlY});
  ekran_->push_text("500");
  ekran_->push_keys({term::K_ENTER, term::K_ENTER, ui::kKeyCtrlY});
  ekran_->push_text("18480.05");
  ekran_->push_keys({term::K_ENTER});
  ekran_->push_keys({term::K_ENTER});  // "Kwoty przesyl`ac` do:" Banku, as offered
  EXPECT_TRUE(payments::zapl_delm(false, false));
  EXPECT_EQ(ekran_->keys_left(), 0u);
  EXPECT_TRUE(ekran_->ever_shown("Zaznaczone dokumenty są płacone kwotą 18480.05 !"));
  EXPECT_EQ(plik().find(",50000,"), std::string::npos) << plik();
  EXPECT_NE(plik().find(",1848005,"), std::string::npos) << plik();
  auto w = wiersze();
  ASSERT_EQ(w.size(), 1u);
  EXPECT_EQ(w[0]["kwota"].num().to_string(), "18480.05");
  EXPECT_EQ(do_zaplaty(fz).to_string(), "0.00");
}

}  // namespace

namespace {

// HORTEX FZ/46/2026 (9 841.67) paid 12 000.00 with an order in the file and carried over: the
// rest of 2 158.33, made a prepayment, gets its own record in the file (written over the
// first's), titled as a prepayment, not by the invoice the first record paid.
TEST_F(PrzelewSplitTest, TheRestsFileOrderIsTitledAsAPrepayment) {
  kontrahent("HORTEX");
  wpis("FZ ", "FZ/46/2026", "9841.67", "PLN", dzien(20), "0", "     1", "z");
  std::unique_ptr<term::VirtualScreenScope> scope;
  ekran_ = testing_support::open_recording_screen(scope);
  // Invoices, FZ/46 chosen; the symbol and remarks kept, 12 000.00 typed; "Przenies`c`"; yes
  // to the order; in its dialog the file name, the format, the four detail lines and the
  // amount as offered.
  ekran_->push_keys({term::K_UP, term::K_UP, term::K_UP, term::K_ENTER, term::K_ENTER,
                     term::K_ENTER, term::K_ENTER, ui::kKeyCtrlY});
  ekran_->push_text("12000");
  ekran_->push_keys({term::K_ENTER, term::K_ENTER, 'T'});
  for (int i = 0; i < 7; ++i) ekran_->push_keys({term::K_ENTER});
  // The first document's bank document; "Przedpl`ata" for the rest; yes to its order, its
  // dialog as offered; its bank document.
  const std::string pytanie = rt::cp852_to_utf8(rt::_P("Kwoty przesyl`ac` do:"));
  ekran_->while_shown(pytanie, [this, pytanie] {
    ekran_->push_keys({term::K_ENTER, term::K_RIGHT, term::K_ENTER, 'T'});
    // The file's name, "Tak" to its replacement (it then holds the rest's record alone); the
    // format, the detail lines and the amount as offered.
    ekran_->push_keys({term::K_ENTER, 'T'});
    for (int i = 0; i < 6; ++i) ekran_->push_keys({term::K_ENTER});
    ekran_->while_shown(pytanie, [this] { ekran_->push_key(term::K_ENTER); });
  });
  try {
    EXPECT_TRUE(payments::zapl_delm(false, false));
  } catch (const term::ScriptUsedUp&) {
    std::string out;
    for (const auto& r : ekran_->rows_utf8()) out += r + "\n";
    FAIL() << out;
  }
  EXPECT_EQ(ekran_->keys_left(), 0u);
  const std::string f = plik();
  EXPECT_NE(f.find(",215833,"), std::string::npos) << f;
  EXPECT_EQ(f.find("FZ/46/2026"), std::string::npos) << f;
  EXPECT_NE(f.find("Przedp"), std::string::npos) << f;
  auto w = wiersze();
  ASSERT_EQ(w.size(), 2u);
  EXPECT_EQ(w[1]["dokument"].text(), "Pl ");
  EXPECT_EQ(w[1]["kwota"].num().to_string(), "2158.33");
}

}  // namespace
