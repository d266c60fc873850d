// Payables paid with a printed transfer order, through the payment screen and the real order
// form: the payment books what the paper carries (amount and split-payment VAT part), the form
// refuses what the entry could not take before anything prints, marked documents are ordered
// with the amounts their rows book, and the payment's document is offered to the bank first.
#include <fstream>

#include "payments/payments.h"
#include "payments/zapl_delm.h"
#include "payments_fixture.h"
#include "platform/print/device.h"
#include "platform/rt/codepage.h"
#include "platform/ui/picture_edit.h"
#include "transfers/transfers.h"

namespace {

class PrzelewDrukowanyTest : public PaymentsTest {
 protected:
  void SetUp() override {
    PaymentsTest::SetUp();
    payments::register_procedures();  // the real order form
    transfers::register_procedures();
    for (auto [n, v] : std::vector<std::pair<const char*, rt::Value>>{
             {"dm_przel_f", rt::Value(1)},  // orders are printed
             {"p_10_cali", rt::Value(false)},
             {"p_grosze", rt::Value(true)},
             {"p_licz_wie", rt::Value(60)}})
      rt::declare_public(n, v);
    rt::set_var("dm_kasa", 1);  // the payment's document: asked
    typ("BW ", "z", "0", "0", "3");
    add("ZAKLAD", {{"przeds", "01 "},
                   {"zaklad", "01"},
                   {"nazwa", "Firma Testowa"},
                   {"miasto", "Krakow"},
                   {"kod", "30001"},
                   {"ulica", "Dluga"},
                   {"nr_d", "5"},
                   {"konto", "61109010140000071219812874"}});
    add("KONTRAHE", {{"przeds", "01 "},
                     {"kontrahent", "     1"},
                     {"skrot", "ELMET"},
                     {"nazwa", "ELMET"},
                     {"miasto", "Lodz"},
                     {"kod", "90001"},
                     {"ulica", "Piotrkowska"},
                     {"nr_d", "100"},
                     {"nip", "123-456-32-18"},
                     {"konto", "20102055581111123456789012"}});
    // The order's template: payee | amount currency | words | title.
    std::ofstream(data_->firm_dir() + "przel4.txt", std::ios::binary) << "#05|#09 #10|#11|#12\r\n";
    ramka_ = ramka_platnosci(dzien(10));
    rt::set_var("_kier_", "Zob");
    rt::set_var("_oper_kier", "z");
    db::select_area("DELMOTA");
    ekran_ = testing_support::open_recording_screen(scope_);
  }
  void TearDown() override {
    ramka_.reset();
    scope_.reset();
    PaymentsTest::TearDown();
  }
  void klawisze(std::initializer_list<int> k) { ekran_->push_keys(k); }
  // A field of the order's form emptied and typed anew.
  void wpisz(const char* tekst) {
    ekran_->push_keys({ui::kKeyCtrlY});
    ekran_->push_text(tekst);
    ekran_->push_keys({term::K_ENTER});
  }
  // Enter at "Kwoty przesyl`ac` do:" once it stands (a printout reads keys typed ahead as its
  // Esc check), then `potem`.
  void kwoty_do(std::initializer_list<int> potem = {}) {
    std::vector<int> k{term::K_ENTER};
    k.insert(k.end(), potem.begin(), potem.end());
    ekran_->while_shown(rt::cp852_to_utf8(rt::_P("Kwoty przesyl`ac` do:")), [this, k] {
      for (int x : k) ekran_->push_key(x);
    });
  }
  bool widziany(const char* stored) {
    return ekran_->ever_shown(rt::cp852_to_utf8(rt::_P(stored)));
  }
  std::string wydruk() { return rt::cp852_to_utf8(druk_.last()); }
  // The title an order printed (the template's last field).
  static std::string tytul(const std::string& job) {
    std::string t = rt::cp852_to_utf8(job);
    t = t.substr(t.rfind('|') + 1);
    return t.substr(0, t.find_first_of("\r\n\f"));
  }
  // The payment from the header; a script used up is a failure that shows the screen.
  bool zaplac(bool split) {
    try {
      return payments::zapl_delm(false, split);
    } catch (const term::ScriptUsedUp&) {
      std::string out;
      for (const auto& r : ekran_->rows_utf8()) out += r + "\n";
      ADD_FAILURE() << out;
      return false;
    }
  }
  // The payment's document: its kind and amount.
  std::pair<std::string, std::string> dokument_platnosci() {
    auto& obr = area("KASA_OBR");
    if (obr.lastrec() == 0) return {};
    obr.go_to(obr.lastrec());
    return {obr.get("dokument").text(), obr.get("kwota").num().to_string()};
  }

  print::CaptureScope druk_;
  std::unique_ptr<rt::PrivateFrame> ramka_;
  std::unique_ptr<term::VirtualScreenScope> scope_;
  testing_support::RecordingBackend* ekran_ = nullptr;
};

// ELMET FZ/61/2026 (4 090.79, VAT 764.94) chosen whole with split payment; the order typed
// 3 000.00 with VAT 2 000.00 is refused in its form (the entry owes 764.94 of VAT), then
// 3 000.00 with VAT 500.00 prints and is booked: FZ/61 owes 4 090.79 - 3 000.00 = 1 090.79,
// VAT 764.94 - 500.00 = 264.94; Enter at "Kwoty przesyl`ac` do:" makes a bank document of
// 3 000.00.
TEST_F(PrzelewDrukowanyTest, ASplitOrderOfAnotherAmountBooksWhatThePaperCarries) {
  const uint32_t fz =
      wpis("FZ ", "FZ/61/2026", "4090.79", "PLN", dzien(20), "764.94", "     1", "z");
  // Invoices (the split menu starts on transfers), not collectively, FZ/61 chosen, the form
  // confirmed, yes to the order.
  klawisze({term::K_UP, term::K_UP, term::K_ENTER, 'N', term::K_ENTER, term::K_CTRL_W, 'T'});
  // The account kept, 3 000.00 with 2 000.00 of VAT, the title kept: refused, read.
  klawisze({term::K_ENTER});
  wpisz("3000");
  wpisz("2000");
  klawisze({term::K_ENTER, term::K_ENTER});
  // Again with 500.00 of VAT; the device; "Kwoty przesyl`ac` do:" as offered.
  klawisze({term::K_ENTER, term::K_ENTER});
  wpisz("500");
  klawisze({term::K_ENTER, term::K_ENTER});
  kwoty_do();
  EXPECT_TRUE(zaplac(true));
  EXPECT_EQ(ekran_->keys_left(), 0u);
  EXPECT_TRUE(widziany("jest wie`ksza od podatku pozostal`ego do zapl`aty (764.94)."));
  ASSERT_EQ(druk_.jobs().size(), 1u);
  EXPECT_NE(wydruk().find("|3 000.00 PLN|trzy tysiące złotych"), std::string::npos) << wydruk();
  auto w = wiersze();
  ASSERT_EQ(w.size(), 1u);
  EXPECT_EQ(w[0]["kwota"].num().to_string(), "3000.00");
  EXPECT_EQ(w[0]["kw_podatku"].num().to_string(), "500.00");
  EXPECT_EQ(do_zaplaty(fz).to_string(), "1090.79");
  EXPECT_EQ(kw_pod_doz(fz).to_string(), "264.94");
  EXPECT_EQ(dokument_platnosci(), std::make_pair(std::string("BW "), std::string("3000.00")));
}

// FZ/61/2026 (4 090.79, VAT 764.94) confirmed whole with split payment; the order typed
// 3 000.00 with VAT 500.00 is left at the choice of the device: no order exists, and the
// payment is recorded as its form stood, 4 090.79 with VAT 764.94, not with the VAT part of
// an order that was never printed.
TEST_F(PrzelewDrukowanyTest, AnOrderNotPrintedLeavesThePaymentAsItsFormStood) {
  const uint32_t fz =
      wpis("FZ ", "FZ/61/2026", "4090.79", "PLN", dzien(20), "764.94", "     1", "z");
  klawisze({term::K_UP, term::K_UP, term::K_ENTER, 'N', term::K_ENTER, term::K_CTRL_W, 'T'});
  // The account kept, 3 000.00 with 500.00 of VAT, the title kept; the device left.
  klawisze({term::K_ENTER});
  wpisz("3000");
  wpisz("500");
  klawisze({term::K_ENTER, term::K_ESC});
  // "Banku" at "Kwoty przesyl`ac` do:" (the desk holds too little).
  ekran_->while_shown(rt::cp852_to_utf8(rt::_P("Kwoty przesyl`ac` do:")), [this] {
    ekran_->push_keys({term::K_RIGHT, term::K_ENTER});
  });
  EXPECT_TRUE(zaplac(true));
  EXPECT_EQ(ekran_->keys_left(), 0u);
  EXPECT_TRUE(druk_.jobs().empty());
  auto w = wiersze();
  ASSERT_EQ(w.size(), 1u);
  EXPECT_EQ(w[0]["kwota"].num().to_string(), "4090.79");
  EXPECT_EQ(w[0]["kw_podatku"].num().to_string(), "764.94");
  EXPECT_EQ(do_zaplaty(fz).to_string(), "0.00");
  EXPECT_EQ(kw_pod_doz(fz).to_string(), "0.00");
}

// HORTEX FZ/46/2026 (9 841.67) without split payment: an order above what the document owes is
// refused in its form, one of 1 000.00 prints and is booked (owes 8 841.67), and the bank
// takes the payment's document.
TEST_F(PrzelewDrukowanyTest, AnOrderOfAnotherAmountBooksWhatThePaperCarries) {
  const uint32_t fz = wpis("FZ ", "FZ/46/2026", "9841.67", "PLN", dzien(20), "0", "     1", "z");
  klawisze({term::K_UP, term::K_UP, term::K_UP, term::K_ENTER, term::K_ENTER, term::K_CTRL_W, 'T'});
  klawisze({term::K_ENTER});
  wpisz("10000");
  klawisze({term::K_ENTER, term::K_ENTER});  // the title; the refusal read
  klawisze({term::K_ENTER});
  wpisz("1000");
  klawisze({term::K_ENTER, term::K_ENTER});
  kwoty_do();
  EXPECT_TRUE(zaplac(false));
  EXPECT_EQ(ekran_->keys_left(), 0u);
  EXPECT_TRUE(widziany("jest wie`ksza od kwoty do zapl`aty za dokument (9841.67) !"));
  ASSERT_EQ(druk_.jobs().size(), 1u);
  EXPECT_NE(wydruk().find("|1 000.00 PLN|"), std::string::npos) << wydruk();
  auto w = wiersze();
  ASSERT_EQ(w.size(), 1u);
  EXPECT_EQ(w[0]["kwota"].num().to_string(), "1000.00");
  EXPECT_EQ(do_zaplaty(fz).to_string(), "8841.67");
  EXPECT_EQ(dokument_platnosci(), std::make_pair(std::string("BW "), std::string("1000.00")));
}

// HORTEX FZ/46/2026 (9 841.67) paid 12 000.00, carried over: its order carries 9 841.67 and
// its document goes to the bank; the rest of 2 158.33 made a prepayment is offered its own
// order of that rest, printed, and its document stands on the bank too.
TEST_F(PrzelewDrukowanyTest, TheRestCarriedPastAnOrderGetsItsOwnOrder) {
  const uint32_t fz = wpis("FZ ", "FZ/46/2026", "9841.67", "PLN", dzien(20), "0", "     1", "z");
  // Invoices, FZ/46 chosen; the symbol and remarks kept, 12 000.00 typed; "Przenies`c`"; yes
  // to the order; its account, amount and title kept; the device.
  klawisze({term::K_UP, term::K_UP, term::K_UP, term::K_ENTER, term::K_ENTER, term::K_ENTER,
            term::K_ENTER});
  wpisz("12000");
  klawisze({term::K_ENTER, 'T', term::K_ENTER, term::K_ENTER, term::K_ENTER, term::K_ENTER});
  // The first document as offered; "Przedpl`ata" for the rest; yes to its order: its account
  // and title kept (the amount fixed), the device; its document as offered.
  const std::string pytanie = rt::cp852_to_utf8(rt::_P("Kwoty przesyl`ac` do:"));
  ekran_->while_shown(pytanie, [this, pytanie] {
    ekran_->push_keys({term::K_ENTER, term::K_RIGHT, term::K_ENTER, 'T', term::K_ENTER,
                       term::K_ENTER, term::K_ENTER});
    ekran_->while_shown(pytanie, [this] { ekran_->push_key(term::K_ENTER); });
  });
  EXPECT_TRUE(zaplac(false));
  EXPECT_EQ(ekran_->keys_left(), 0u);
  ASSERT_EQ(druk_.jobs().size(), 2u);
  EXPECT_NE(rt::cp852_to_utf8(druk_.jobs()[0]).find("|9 841.67 PLN|"), std::string::npos);
  EXPECT_NE(wydruk().find("|2 158.33 PLN|"), std::string::npos) << wydruk();
  // The rest is a prepayment: its order is titled as the prepayment kind's, not by the
  // invoice its first order paid.
  EXPECT_EQ(tytul(druk_.jobs()[0]), "FZ FZ/46/2026");
  EXPECT_EQ(tytul(druk_.last()), "Przedpłata");
  auto w = wiersze();
  ASSERT_EQ(w.size(), 2u);
  EXPECT_EQ(w[0]["kwota"].num().to_string(), "9841.67");
  EXPECT_EQ(w[1]["dokument"].text(), "Pl ");
  EXPECT_EQ(w[1]["kwota"].num().to_string(), "2158.33");
  EXPECT_EQ(do_zaplaty(fz).to_string(), "0.00");
  auto& obr = area("KASA_OBR");
  ASSERT_EQ(obr.lastrec(), 2u);
  for (uint32_t r : {1u, 2u}) {
    obr.go_to(r);
    EXPECT_EQ(obr.get("dokument").text(), "BW ") << r;
  }
}

// The rest's order given up (Esc on its form): nothing is written for the rest, and the user
// is told that 2 158.33 stays unsettled; FZ/46 stands paid by its own order and document.
TEST_F(PrzelewDrukowanyTest, TheRestsOrderGivenUpWritesNothingForTheRest) {
  const uint32_t fz = wpis("FZ ", "FZ/46/2026", "9841.67", "PLN", dzien(20), "0", "     1", "z");
  klawisze({term::K_UP, term::K_UP, term::K_UP, term::K_ENTER, term::K_ENTER, term::K_ENTER,
            term::K_ENTER});
  wpisz("12000");
  klawisze({term::K_ENTER, 'T', term::K_ENTER, term::K_ENTER, term::K_ENTER, term::K_ENTER});
  // The first document as offered; "Przedpl`ata" for the rest; yes to its order, left with
  // Esc; the message read.
  ekran_->while_shown(rt::cp852_to_utf8(rt::_P("Kwoty przesyl`ac` do:")), [this] {
    ekran_->push_keys(
        {term::K_ENTER, term::K_RIGHT, term::K_ENTER, 'T', term::K_ESC, term::K_ENTER});
  });
  zaplac(false);
  EXPECT_EQ(ekran_->keys_left(), 0u);
  EXPECT_TRUE(widziany("Pozostal`a kwota 2 158.33 nie zostal`a rozliczona"));
  ASSERT_EQ(druk_.jobs().size(), 1u);
  auto w = wiersze();
  ASSERT_EQ(w.size(), 1u);
  EXPECT_EQ(w[0]["kwota"].num().to_string(), "9841.67");
  EXPECT_EQ(do_zaplaty(fz).to_string(), "0.00");
  EXPECT_EQ(area("KASA_OBR").lastrec(), 1u);
}

// The same with split payment: FZ/61/2026 (4 090.79, VAT 764.94) paid 5 000.00 and carried
// over; the rest's order of 909.21 carries the VAT part its prepayment row books (none), not
// the invoice's 764.94.
TEST_F(PrzelewDrukowanyTest, TheRestsOrderCarriesTheVatItsRowBooks) {
  wpis("FZ ", "FZ/61/2026", "4090.79", "PLN", dzien(20), "764.94", "     1", "z");
  klawisze(
      {term::K_UP, term::K_UP, term::K_ENTER, 'N', term::K_ENTER, term::K_ENTER, term::K_ENTER});
  wpisz("5000");
  klawisze({term::K_ENTER, term::K_ENTER, 'T', term::K_ENTER, term::K_ENTER, term::K_ENTER,
            term::K_ENTER, term::K_ENTER});
  const std::string pytanie = rt::cp852_to_utf8(rt::_P("Kwoty przesyl`ac` do:"));
  ekran_->while_shown(pytanie, [this, pytanie] {
    ekran_->push_keys({term::K_ENTER, term::K_RIGHT, term::K_ENTER, 'T', term::K_ENTER,
                       term::K_ENTER, term::K_ENTER});
    ekran_->while_shown(pytanie, [this] { ekran_->push_key(term::K_ENTER); });
  });
  EXPECT_TRUE(zaplac(true));
  EXPECT_EQ(ekran_->keys_left(), 0u);
  ASSERT_EQ(druk_.jobs().size(), 2u);
  EXPECT_NE(rt::cp852_to_utf8(druk_.jobs()[0]).find("|4 090.79 PLN|"), std::string::npos);
  EXPECT_NE(wydruk().find("|909.21 PLN|"), std::string::npos) << wydruk();
  EXPECT_NE(wydruk().find("/VAT/0,00/"), std::string::npos) << wydruk();
  auto w = wiersze();
  ASSERT_EQ(w.size(), 2u);
  EXPECT_EQ(w[0]["kw_podatku"].num().to_string(), "764.94");
  EXPECT_EQ(w[1]["dokument"].text(), "Pl ");
  EXPECT_EQ(w[1]["kwota"].num().to_string(), "909.21");
  EXPECT_EQ(w[1]["kw_podatku"].num().to_string(), "0.00");
}

// MAKPOL's FZ/22/2026 (19 681.69) and FZ/49/2026 (18 480.05) marked together: the order
// carries their 38 161.74, shown and not open to typing (what is typed after the account
// lands in the title), and the rows book the same.
TEST_F(PrzelewDrukowanyTest, MarkedDocumentsAreOrderedWithTheAmountsTheirRowsBook) {
  const uint32_t a = wpis("FZ ", "FZ/22/2026", "19681.69", "PLN", dzien(20), "0", "     1", "z");
  const uint32_t b = wpis("FZ ", "FZ/49/2026", "18480.05", "PLN", dzien(20), "0", "     1", "z");
  // Invoices; both marked; the spreading list as proposed, not continued; yes to the order.
  klawisze({term::K_UP, term::K_UP, term::K_UP, term::K_ENTER, ' ', ' ', term::K_ENTER,
            term::K_CTRL_W, 'N', 'T'});
  klawisze({term::K_ENTER});
  wpisz("20000");
  klawisze({term::K_ENTER});  // the device
  kwoty_do();
  EXPECT_TRUE(zaplac(false));
  EXPECT_EQ(ekran_->keys_left(), 0u);
  ASSERT_EQ(druk_.jobs().size(), 1u);
  EXPECT_NE(wydruk().find("|38 161.74 PLN|"), std::string::npos) << wydruk();
  auto w = wiersze();
  ASSERT_EQ(w.size(), 2u);
  EXPECT_EQ(w[0]["kwota"].num().to_string(), "19681.69");
  EXPECT_EQ(w[1]["kwota"].num().to_string(), "18480.05");
  EXPECT_EQ(do_zaplaty(a).to_string(), "0.00");
  EXPECT_EQ(do_zaplaty(b).to_string(), "0.00");
  EXPECT_EQ(dokument_platnosci(), std::make_pair(std::string("BW "), std::string("38161.74")));
}

// The transfers kind with split payment, FZ/38/2026 (9 894.60, VAT 1 850.21): 5 000.00 with
// 2 000.00 of VAT is refused in the order's form; with 1 000.00 it prints and is booked
// (owes 4 894.60, VAT 850.21).
TEST_F(PrzelewDrukowanyTest, TheTransfersKindRefusesAVatPartAboveTheVatOwed) {
  const uint32_t fz =
      wpis("FZ ", "FZ/38/2026", "9894.60", "PLN", dzien(20), "1850.21", "     1", "z");
  // Transfers (the preset), not collectively, FZ/38 chosen.
  klawisze({term::K_ENTER, 'N', term::K_ENTER});
  klawisze({term::K_ENTER});
  wpisz("5000");
  wpisz("2000");
  klawisze({term::K_ENTER, term::K_ENTER});
  klawisze({term::K_ENTER, term::K_ENTER});
  wpisz("1000");
  klawisze({term::K_ENTER, term::K_ENTER});
  kwoty_do({term::K_ESC});  // then the list again: done
  EXPECT_TRUE(zaplac(true));
  EXPECT_EQ(ekran_->keys_left(), 0u);
  EXPECT_TRUE(widziany("jest wie`ksza od podatku pozostal`ego do zapl`aty (1850.21)."));
  ASSERT_EQ(druk_.jobs().size(), 1u);
  EXPECT_NE(wydruk().find("|5 000.00 PLN|"), std::string::npos) << wydruk();
  auto w = wiersze();
  ASSERT_EQ(w.size(), 1u);
  EXPECT_EQ(w[0]["kwota"].num().to_string(), "5000.00");
  EXPECT_EQ(w[0]["kw_podatku"].num().to_string(), "1000.00");
  EXPECT_EQ(do_zaplaty(fz).to_string(), "4894.60");
  EXPECT_EQ(kw_pod_doz(fz).to_string(), "850.21");
  EXPECT_EQ(dokument_platnosci(), std::make_pair(std::string("BW "), std::string("5000.00")));
}

// A split payment's printed order carries what its bank must be told: the transfers kind,
// FZ/38/2026 (9 894.60, VAT 1 850.21), 5 000.00 with VAT 1 000.00 prints its title as the
// split message (VAT, ELMET's tax number, the invoice) and the firm's fields for them.
TEST_F(PrzelewDrukowanyTest, ASplitOrderCarriesItsVatTaxNumberAndInvoice) {
  std::ofstream(data_->firm_dir() + "przel4.txt", std::ios::binary)
      << "#09 #10|#12|#14|#15|#16|#17\r\n";
  wpis("FZ ", "FZ/38/2026", "9894.60", "PLN", dzien(20), "1850.21", "     1", "z");
  klawisze({term::K_ENTER, 'N', term::K_ENTER});
  klawisze({term::K_ENTER});
  wpisz("5000");
  wpisz("1000");
  klawisze({term::K_ENTER, term::K_ENTER});
  kwoty_do({term::K_ESC});
  EXPECT_TRUE(zaplac(true));
  EXPECT_EQ(ekran_->keys_left(), 0u);
  ASSERT_EQ(druk_.jobs().size(), 1u);
  EXPECT_NE(wydruk().find("5 000.00 PLN|/VAT/1000,00/IDC/1234563218/INV/FZ/38/2026/TXT/FZ "
                          "FZ/38/2026|1 000.00|1234563218|FZ/38/2026|"),
            std::string::npos)
      << wydruk();
  auto w = wiersze();
  ASSERT_EQ(w.size(), 1u);
  EXPECT_EQ(w[0]["kw_podatku"].num().to_string(), "1000.00");
}

// Documents marked for a split payment that is not collective are told how they can be paid
// (one at a time, or collectively) and chosen again: no order of them without their VAT, no
// rows. MAKPOL's FZ/22/2026 and FZ/49/2026, in the transfers kind and in the invoices kind.
TEST_F(PrzelewDrukowanyTest, DocumentsMarkedForASplitPaymentNotCollectivelyAreToldHow) {
  const uint32_t a =
      wpis("FZ ", "FZ/22/2026", "19681.69", "PLN", dzien(20), "3680.32", "     1", "z");
  const uint32_t b =
      wpis("FZ ", "FZ/49/2026", "18480.05", "PLN", dzien(20), "3455.66", "     1", "z");
  struct Przypadek {
    const char* rodzaj;
    std::vector<int> klawisze;
    bool wynik;
  };
  for (const Przypadek& p : std::vector<Przypadek>{
           // Transfers: both marked, the message read, the list again left.
           {"przelewy",
            {term::K_ENTER, 'N', ' ', ' ', term::K_ENTER, term::K_ENTER, term::K_ESC},
            true},
           // Invoices: the same, then the document form left.
           {"faktury",
            {term::K_UP, term::K_UP, term::K_ENTER, 'N', ' ', ' ', term::K_ENTER, term::K_ENTER,
             term::K_ESC, term::K_ESC},
            false}}) {
    SCOPED_TRACE(p.rodzaj);
    ekran_->pictures.clear();
    for (int k : p.klawisze) ekran_->push_key(k);
    EXPECT_EQ(zaplac(true), p.wynik);
    EXPECT_EQ(ekran_->keys_left(), 0u);
    EXPECT_TRUE(widziany("albo wszystkie razem, zbiorczo (Tak na pytanie o zapl`ate` zbiorcza`)."));
    EXPECT_TRUE(druk_.jobs().empty());
    EXPECT_TRUE(wiersze().empty());
    EXPECT_EQ(do_zaplaty(a).to_string(), "19681.69");
    EXPECT_EQ(do_zaplaty(b).to_string(), "18480.05");
  }
}

// OPTIMA's FZ/19/2026 (58 876.04, VAT 8 060.10) and FZ/8/2026 (15 772.04, VAT 2 949.24) paid
// collectively in the transfers kind: the order carries 74 648.08 with VAT 11 009.34, not
// open to typing, and the rows book each whole.
TEST_F(PrzelewDrukowanyTest, ACollectiveOrderCarriesTheWholeAmountsItsRowsBook) {
  const uint32_t a =
      wpis("FZ ", "FZ/19/2026", "58876.04", "PLN", dzien(20), "8060.10", "     1", "z");
  const uint32_t b =
      wpis("FZ ", "FZ/8/2026", "15772.04", "PLN", dzien(20), "2949.24", "     1", "z");
  // Transfers, collectively, both marked; the account kept, "10000" typed (into the title).
  // Dated 02.03 and 09.03: the order names that period in place of an invoice.
  for (auto [rec, dzien_dok] : {std::pair{a, 2}, std::pair{b, 9}}) {
    area("DELMOTA").go_to(rec);
    ASSERT_TRUE(area("DELMOTA").lock_record(rec));
    area("DELMOTA").put("data_dok", dzien(dzien_dok));
    area("DELMOTA").unlock();
  }
  klawisze({term::K_ENTER, 'T', ' ', ' ', term::K_ENTER});
  klawisze({term::K_ENTER});
  wpisz("10000");
  klawisze({term::K_ENTER});
  kwoty_do({term::K_ESC});
  EXPECT_TRUE(zaplac(true));
  EXPECT_EQ(ekran_->keys_left(), 0u);
  ASSERT_EQ(druk_.jobs().size(), 1u);
  EXPECT_NE(wydruk().find("|74 648.08 PLN|"), std::string::npos) << wydruk();
  EXPECT_NE(wydruk().find("|/VAT/11009,34/IDC/1234563218/INV/02.03.2026-09.03.2026/TXT/"),
            std::string::npos)
      << wydruk();
  auto w = wiersze();
  ASSERT_EQ(w.size(), 2u);
  EXPECT_EQ(w[0]["kwota"].num().to_string(), "58876.04");
  EXPECT_EQ(w[0]["kw_podatku"].num().to_string(), "8060.10");
  EXPECT_EQ(w[1]["kwota"].num().to_string(), "15772.04");
  EXPECT_EQ(w[1]["kw_podatku"].num().to_string(), "2949.24");
  EXPECT_EQ(do_zaplaty(a).to_string(), "0.00");
  EXPECT_EQ(do_zaplaty(b).to_string(), "0.00");
  EXPECT_EQ(kw_pod_doz(a).to_string(), "0.00");
  EXPECT_EQ(kw_pod_doz(b).to_string(), "0.00");
}

// ELMET FZ/61/2026 (4 090.79, VAT 764.94) paid whole by split payment without an order: the
// payment's document is offered to a bank or to nothing, never to the cash desk (which holds
// enough to pay it), and Enter makes the bank's BW of 4 090.79 with its VAT 764.94; the desk
// keeps its balance and no VAT balance.
TEST_F(PrzelewDrukowanyTest, ASplitPaymentIsNeverPaidOutOfTheCashDesk) {
  area("KASA").go_to(kasa_);
  ASSERT_TRUE(area("KASA").lock_record(kasa_));
  area("KASA").put("stan", d("10000"));
  area("KASA").unlock();
  const uint32_t fz =
      wpis("FZ ", "FZ/61/2026", "4090.79", "PLN", dzien(20), "764.94", "     1", "z");
  // Invoices, not collectively, FZ/61 chosen, the form confirmed, no order.
  klawisze({term::K_UP, term::K_UP, term::K_ENTER, 'N', term::K_ENTER, term::K_CTRL_W, 'N'});
  std::string oferta;
  ekran_->while_shown(rt::cp852_to_utf8(rt::_P("Kwoty przesyl`ac` do:")), [this, &oferta] {
    for (const auto& r : ekran_->rows_utf8()) oferta += r + "\n";
    ekran_->push_key(term::K_ENTER);
  });
  EXPECT_TRUE(zaplac(true));
  EXPECT_EQ(ekran_->keys_left(), 0u);
  EXPECT_NE(oferta.find("Banku"), std::string::npos) << oferta;
  EXPECT_EQ(oferta.find("Kasy"), std::string::npos) << oferta;
  EXPECT_EQ(do_zaplaty(fz).to_string(), "0.00");
  auto& obr = area("KASA_OBR");
  ASSERT_EQ(obr.lastrec(), 1u);
  obr.go_to(1);
  EXPECT_EQ(obr.get("dokument").text(), "BW ");
  EXPECT_EQ(obr.get("typ").text(), "b");
  EXPECT_EQ(obr.get("kwota").num().to_string(), "4090.79");
  EXPECT_EQ(obr.get("kwota_vat").num(), d("764.94"));
  area("KASA").go_to(kasa_);
  EXPECT_EQ(area("KASA").get("stan").num().to_string(), "10000.00");
  EXPECT_EQ(area("KASA").get("vat_stan").num().to_string(), "0.00");
  area("KASA").go_to(bank_);
  EXPECT_EQ(area("KASA").get("vat_stan").num().to_string(), "-764.94");
}

// A split prepayment of 1 000.00 with VAT 187.00, no order: its document too is offered to a
// bank or to nothing, and carries the VAT part into the bank.
TEST_F(PrzelewDrukowanyTest, ASplitPrepaymentIsNeverPaidOutOfTheCashDesk) {
  // Prepayment (second of the split menu), no order; its form: amount, currency, VAT, remarks.
  klawisze({term::K_UP, term::K_ENTER, 'N'});
  wpisz("1000");
  klawisze({term::K_ENTER});
  wpisz("187");
  klawisze({term::K_ENTER});
  std::string oferta;
  ekran_->while_shown(rt::cp852_to_utf8(rt::_P("Kwoty przesyl`ac` do:")), [this, &oferta] {
    for (const auto& r : ekran_->rows_utf8()) oferta += r + "\n";
    ekran_->push_key(term::K_ENTER);
  });
  EXPECT_TRUE(zaplac(true));
  EXPECT_EQ(ekran_->keys_left(), 0u);
  EXPECT_EQ(oferta.find("Kasy"), std::string::npos) << oferta;
  auto& obr = area("KASA_OBR");
  ASSERT_EQ(obr.lastrec(), 1u);
  obr.go_to(1);
  EXPECT_EQ(obr.get("typ").text(), "b");
  EXPECT_EQ(obr.get("kwota").num(), d("1000"));
  EXPECT_EQ(obr.get("kwota_vat").num(), d("187"));
}

// A prepayment of payables answered with a printed order of 2 500.00: the row books the
// paper's amount and the bank is offered the payment's document first.
TEST_F(PrzelewDrukowanyTest, APrepaymentByAPrintedOrderGoesToTheBank) {
  // Prepayment (third of the menu), yes to the order; its form; the device; Enter.
  klawisze({term::K_UP, term::K_ENTER, term::K_ENTER, term::K_ENTER});
  wpisz("2500");
  klawisze({term::K_ENTER, term::K_ENTER});
  kwoty_do();
  EXPECT_TRUE(zaplac(false));
  EXPECT_EQ(ekran_->keys_left(), 0u);
  EXPECT_NE(wydruk().find("|2 500.00 PLN|"), std::string::npos) << wydruk();
  EXPECT_EQ(tytul(druk_.last()), "Przedpłata");
  auto w = wiersze();
  ASSERT_EQ(w.size(), 1u);
  EXPECT_EQ(w[0]["dokument"].text(), "Pl ");
  EXPECT_EQ(w[0]["kwota"].num().to_string(), "2500.00");
  EXPECT_EQ(dokument_platnosci(), std::make_pair(std::string("BW "), std::string("2500.00")));
}

// ELMET FZ/38/2026 (9 897.61, VAT 1 850.21) with split payment and the form "goto`wka": the
// payment is refused before a document is chosen, with the reason, and nothing is written.
TEST_F(PrzelewDrukowanyTest, ASplitPaymentInCashIsRefusedBeforeADocumentIsChosen) {
  const uint32_t fz =
      wpis("FZ ", "FZ/38/2026", "9897.61", "PLN", dzien(20), "1850.21", "     1", "z");
  rt::set_var("_forma_zapl", rt::PADR(rt::_P("goto`wka"), 30));
  klawisze({term::K_ENTER});
  EXPECT_FALSE(zaplac(true));
  EXPECT_EQ(ekran_->keys_left(), 0u);
  EXPECT_TRUE(widziany("Rozdzielona pl`atnos`c` (split payment) jest dokonywana tylko przelewem,"));
  EXPECT_TRUE(wiersze().empty());
  EXPECT_EQ(do_zaplaty(fz).to_string(), "9897.61");
  EXPECT_EQ(area("KASA_OBR").lastrec(), 0u);
}

}  // namespace
