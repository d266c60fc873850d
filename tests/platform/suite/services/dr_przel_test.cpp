// Printed transfer orders and acknowledgements: the form's answers, the values in the
// templates' fields, Esc printing nothing.
#include "platform/suite/cash/dr_przel.h"

#include <filesystem>
#include <fstream>

#include "platform/print/device.h"
#include "platform/rt/codepage.h"
#include "platform/rt/text.h"
#include "platform/term/keys.h"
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
    add("KONTRAHE", {{"przeds", "01 "},
                     {"kontrahent", "     1"},
                     {"nazwa", "Alfa"},
                     {"miasto", "Kielce"},
                     {"konto", ""},
                     {"konto2", "22 2222"},
                     {"konto4", "44 4444"}});
    // The firm's own templates, small enough to read back.
    std::ofstream(data_->firm_dir() + "przel4.txt", std::ios::binary)
        << "#01|#04|#05|#08|#09 #10|#11|#12|#13\r\n";
    std::ofstream(data_->firm_dir() + "potwier.txt", std::ios::binary)
        << "#01|#04|#06|#07 #08|#11|#12\r\n";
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
  EXPECT_NE(w.find("Firma Demo|11 1111|Alfa|44 4444|1 234.50 PLN|"), std::string::npos) << w;
  EXPECT_NE(w.find("tysiąc dwieście trzydzieści cztery 50/100"), std::string::npos) << w;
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

TEST_F(DrPrzelTest, EscInTheFormPrintsNothing) {
  keys({term::K_ESC});
  EXPECT_FALSE(suite::DR_PRZEL("przel4.txt", true, "PLN", rt::Date::from_ymd(2026, 3, 10), true));
  EXPECT_TRUE(capture_.jobs().empty());
}

TEST_F(DrPrzelTest, AcknowledgementWithoutAForm) {
  keys({term::K_ENTER});
  ASSERT_TRUE(suite::DR_PRZEL("potwier.txt", false, "", rt::Date::from_ymd(2026, 3, 10), true));
  std::string w = wydruk();
  EXPECT_NE(w.find("Firma Demo|Alfa|FZ 7/2026|1 234.50 PLN|przelew|KOWALSKI"), std::string::npos)
      << w;
}

}  // namespace
