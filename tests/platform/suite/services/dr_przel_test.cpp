// Printed transfer orders and acknowledgements: the form's answers, the values in the
// templates' fields, Esc printing nothing.
#include "platform/suite/cash/dr_przel.h"

#include <filesystem>
#include <fstream>

#include "platform/print/device.h"
#include "platform/print/templates.h"
#include "platform/rt/codepage.h"
#include "platform/rt/text.h"
#include "platform/term/keys.h"
#include "platform/term/terminal.h"
#include "platform/ui/picture_edit.h"
#include "suite_fixture.h"

namespace {

class DrPrzelTest : public SuiteScreenTest {
 protected:
  void SetUp() override {
    SuiteScreenTest::SetUp();
    rt::declare_public("p_licz_wie", rt::Value(60));
    add("ZAKLAD", {{"przeds", "01 "},
                   {"zaklad", "01"},
                   {"nazwa", "Firma Demo"},
                   {"ulica", "Prosta"},
                   {"nr_d", "1"},
                   {"kod", "00950"},
                   {"miasto", "Warszawa"},
                   {"konto", "11 1111"}});
    // The enterprise, whose name, address and tax number the forms print.
    add("PRZEDS",
        {{"przeds", "01 "},
         {"nazwa", "Handel Demo Sp. z o.o."},
         {"ulica", "Dluga"},
         {"nr_d", "5"},
         {"kod", "00950"},
         {"miasto", "Warszawa"},
         {"nip", "5261040828"}},
        true);
    add("KONTRAHE", {{"przeds", "01 "},
                     {"kontrahent", "     1"},
                     {"nazwa", "Alfa"},
                     {"ulica", "Polna"},
                     {"nr_d", "34"},
                     {"kod", "25001"},
                     {"miasto", "Kielce"},
                     {"konto", ""},
                     {"konto2", "34 1090 1014 0000 0712 1981 2875"},
                     {"konto4", "07 1050 1445 1000 0022 9012 3456"}});
    // The firm's own templates, small enough to read back.
    std::ofstream(data_->firm_dir() + "przel4.txt", std::ios::binary)
        << "#01|#04|#05|#08|#09 #10|#11|#12|#13\r\n";
    std::ofstream(data_->firm_dir() + "potwier.txt", std::ios::binary)
        << "#01|#02|#03|#13|#04|#05|#06|#07 #08|#09|#11|#12\r\n";
    ramka_ = std::make_unique<rt::PrivateFrame>();
    ramka_->declare("_nr_kont", "     1");
    ramka_->declare("_wplata", dec("1234.5"));
    ramka_->declare("_kw_podatku", dec("0"));
    ramka_->declare("_dokument", "FZ ");
    ramka_->declare("_nr_dowodu", rt::PADR("7/2026", 50));
    ramka_->declare("_forma_zapl", "przelew");
  }
  void TearDown() override {
    ramka_.reset();
    SuiteScreenTest::TearDown();
  }
  std::string wydruk() { return rt::cp852_to_utf8(capture_.last()); }

  print::CaptureScope capture_;
  std::unique_ptr<rt::PrivateFrame> ramka_;
};

TEST_F(DrPrzelTest, TransferOrderFromItsForm) {
  // The payee's first filled account is proposed; F2 offers the others.
  keys({term::K_F2, term::K_DOWN, term::K_ENTER, term::K_CTRL_W, term::K_ENTER});
  ASSERT_TRUE(suite::DR_PRZEL("przel4.txt", true, "PLN", rt::Date::from_ymd(2026, 3, 10), true));
  std::string w = wydruk();
  EXPECT_NE(w.find("Handel Demo Sp. z o.o.|11 1111|Alfa|07 1050 1445 1000 0022 9012 3456|"
                   "1 234.50 PLN|"),
            std::string::npos)
      << w;
  EXPECT_NE(w.find("tysiąc dwieście trzydzieści cztery złote 50/100"), std::string::npos) << w;
  EXPECT_NE(w.find("|FZ 7/2026|10.03.2026"), std::string::npos) << w;
  EXPECT_EQ(rt::get_var("_wplata").num(), dec("1234.5"));
}

// Marked documents: the title names them all, in Polish letters on the form and the printout.
TEST_F(DrPrzelTest, TransferOrderForMarkedDocumentsNamesThem) {
  const auto wpis = [&](const char* nr) {
    return add("DELMOTA", {{"przeds", "01 "},
                           {"zaklad", "01"},
                           {"oper_kier", "z"},
                           {"kontrahent", "     1"},
                           {"dokument", "FZ "},
                           {"nr_dowodu", nr}});
  };
  ramka_->declare("_Zaplaty_", rt::Array{rt::Value(static_cast<long long>(wpis("1/2026"))),
                                         rt::Value(static_cast<long long>(wpis("2/2026")))});
  keys({term::K_CTRL_W, term::K_ENTER});
  ASSERT_TRUE(suite::DR_PRZEL("przel4.txt", true, "PLN", rt::Date::from_ymd(2026, 3, 10), false));
  std::string w = wydruk();
  EXPECT_NE(w.find("|Zapłata za dokumenty: FZ 1/2026, FZ 2/2026|10.03.2026"), std::string::npos)
      << w;
}

// A virtual screen that notes every picture a key was waited on, so a message closed again
// can still be asked about.
class Watching : public term::VirtualBackend {
 public:
  int read_key(int timeout_ms) override {
    if (timeout_ms != term::kNoWait)
      for (const auto& row : rows_utf8()) seen += row + "\n";
    return term::VirtualBackend::read_key(timeout_ms);
  }
  std::string seen;
};

// The payee's account is checked before the order prints, as a transfer file's is: a wrong
// one and none at all are refused aloud, the form stays open, and the order goes out to the
// account typed then.
TEST_F(DrPrzelTest, AnAccountThatIsNoneIsRefusedBeforeTheOrderPrints) {
  auto w = std::make_unique<Watching>();
  Watching& vb = *w;
  term::install(std::move(w));
  const int wpisane[] = {ui::kKeyCtrlY,  '-',           '5',
                         term::K_CTRL_W, term::K_ENTER, ui::kKeyCtrlY,
                         term::K_CTRL_W, term::K_ENTER, ui::kKeyCtrlY};
  for (int k : wpisane) vb.push_key(k);
  vb.push_text("61 1090 1014 0000 0712 1981 2874");
  vb.push_keys({term::K_CTRL_W, term::K_ENTER});
  ASSERT_TRUE(suite::DR_PRZEL("przel4.txt", true, "PLN", rt::Date::from_ymd(2026, 3, 10), true));
  EXPECT_NE(vb.seen.find("Niepoprawny numer rachunku: odbiorca Alfa, -5"), std::string::npos);
  EXPECT_NE(vb.seen.find("Niepoprawny numer rachunku: odbiorca Alfa, (brak)"), std::string::npos);
  EXPECT_EQ(capture_.jobs().size(), 1u);
  EXPECT_NE(wydruk().find("|Alfa|61 1090 1014 0000 0712 1981 2874|"), std::string::npos)
      << wydruk();
  EXPECT_EQ(vb.keys_left(), 0u);
}

// An order for nothing is refused aloud, whether the amount's field is left with Enter or the
// form is confirmed from another field; the form stays open for the amount.
TEST_F(DrPrzelTest, AnOrderForNothingIsRefusedAloud) {
  auto w = std::make_unique<Watching>();
  Watching& vb = *w;
  term::install(std::move(w));
  rt::set_var("_wplata", dec("0"));
  vb.push_keys({term::K_CTRL_W, term::K_ENTER, term::K_DOWN, term::K_ENTER, term::K_ENTER});
  vb.push_text("100");
  vb.push_keys({term::K_CTRL_W, term::K_ENTER});
  ASSERT_TRUE(suite::DR_PRZEL("przel4.txt", true, "PLN", rt::Date::from_ymd(2026, 3, 10), true));
  size_t razy = 0;
  for (size_t at = vb.seen.find("Kwota przelewu musi być większa od zera !");
       at != std::string::npos;
       at = vb.seen.find("Kwota przelewu musi być większa od zera !", at + 1))
    ++razy;
  EXPECT_EQ(razy, 2u) << vb.seen;
  EXPECT_NE(wydruk().find("|100.00 PLN|"), std::string::npos) << wydruk();
  EXPECT_EQ(vb.keys_left(), 0u);
}

// A split payment's VAT part above the amount is refused aloud too.
TEST_F(DrPrzelTest, AVatPartAboveTheAmountIsRefusedAloud) {
  auto w = std::make_unique<Watching>();
  Watching& vb = *w;
  term::install(std::move(w));
  ramka_->declare("_split_pay", true);
  vb.push_keys({term::K_DOWN, term::K_DOWN});
  vb.push_text("2000");
  vb.push_keys({term::K_ENTER, term::K_ENTER, ui::kKeyCtrlY});
  vb.push_text("200");
  vb.push_keys({term::K_CTRL_W, term::K_ENTER});
  ASSERT_TRUE(suite::DR_PRZEL("przel4.txt", true, "PLN", rt::Date::from_ymd(2026, 3, 10), true));
  EXPECT_NE(vb.seen.find("Kwota VAT nie może być ujemna ani większa od kwoty przelewu !"),
            std::string::npos)
      << vb.seen;
  EXPECT_EQ(rt::get_var("_kw_podatku").num(), dec("200"));
  EXPECT_EQ(vb.keys_left(), 0u);
}

TEST_F(DrPrzelTest, EscInTheFormPrintsNothing) {
  keys({term::K_ESC});
  EXPECT_FALSE(suite::DR_PRZEL("przel4.txt", true, "PLN", rt::Date::from_ymd(2026, 3, 10), true));
  EXPECT_TRUE(capture_.jobs().empty());
}

// The acknowledgement comes from the enterprise, named with its address and tax number;
// postal codes as 00-950, the counterparty's house number kept, the words name the currency.
TEST_F(DrPrzelTest, AcknowledgementWithoutAForm) {
  keys({term::K_ENTER});
  ASSERT_TRUE(suite::DR_PRZEL("potwier.txt", false, "", rt::Date::from_ymd(2026, 3, 10), true));
  std::string w = wydruk();
  EXPECT_NE(w.find("Handel Demo Sp. z o.o.|Dluga 5, 00-950 Warszawa|Warszawa, 10.03.2026|"
                   "526-104-08-28|Alfa|Polna 34, 25-001 Kielce|FZ 7/2026|1 234.50 PLN|"
                   "tysiąc dwieście trzydzieści cztery złote 50/100|przelew|KOWALSKI"),
            std::string::npos)
      << w;
  keys({term::K_ENTER});
  ASSERT_TRUE(suite::DR_PRZEL("potwier.txt", false, "EUR", rt::Date::from_ymd(2026, 3, 10), true));
  w = wydruk();
  EXPECT_NE(w.find("|1 234.50 EUR|tysiąc dwieście trzydzieści cztery EUR 50/100|"),
            std::string::npos)
      << w;
}

// The installation's order form prints a split payment's VAT part, the supplier's tax number
// and the invoice (or the period of documents paid together) each in its own place beside the
// free text of its title, and none of those lines for an ordinary order.
TEST(DrPrzelDefaultFormTest, SplitLinesOnlyForASplitPayment) {
  std::string wzor;
  for (const auto& t : print::default_templates())
    if (t.name == "przel4.txt") wzor = t.text;
  ASSERT_FALSE(wzor.empty());
  auto linie = [&](const suite::DanePrzelewu& d) {
    const rt::Array v = suite::wartosci_przelewu(d);
    std::string out;
    for (const auto& l : print::fill_template(wzor, v)) out += rt::cp852_to_utf8(l) + "\n";
    return out;
  };
  suite::DanePrzelewu d;
  d.kwota = *rt::Decimal::parse("5000");
  d.waluta = "PLN";
  d.tytul = "FZ FZ/38/2026";
  std::string w = linie(d);
  for (const char* etykieta : {"Kwota VAT:", "NIP dostawcy:", "Faktura:", "Okres:"})
    EXPECT_EQ(w.find(etykieta), std::string::npos) << w;
  EXPECT_NE(w.find("Tytułem:       FZ FZ/38/2026\n"), std::string::npos) << w;
  d.split = true;
  d.vat = *rt::Decimal::parse("1000");
  d.nip = "1234563218";
  d.faktura = "FZ/38/2026";
  w = linie(d);
  EXPECT_NE(w.find("Tytułem:       FZ FZ/38/2026\n"
                   "Kwota VAT:     1 000.00\n"
                   "NIP dostawcy:  1234563218\n"
                   "Faktura:       FZ/38/2026\n"),
            std::string::npos)
      << w;
  EXPECT_EQ(w.find("Okres:"), std::string::npos) << w;
  d.faktura.clear();
  d.okres = "02.03.2026-09.03.2026";
  w = linie(d);
  EXPECT_NE(w.find("Okres:         02.03.2026-09.03.2026\n"), std::string::npos) << w;
  EXPECT_EQ(w.find("Faktura:"), std::string::npos) << w;
  // Every part at the full width its message allows still fits the form's 80 columns: each
  // is printed in its own place, not the message in one line.
  d.vat = *rt::Decimal::parse("1234567890.12");
  d.nip = "PL123456789012";
  d.faktura = "FV/" + std::string(32, '7');
  d.tytul = "Zaplata " + std::string(25, 'x');
  for (const auto& l : print::fill_template(wzor, suite::wartosci_przelewu(d)))
    EXPECT_LE(rt::display_len(l), 80) << rt::cp852_to_utf8(l);
}

}  // namespace
