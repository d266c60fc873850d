// The cash form of a document: a receipt on Wplata.txt and a payout on Wyplata.txt with the
// document's values (texts kept as text, never as fields), nothing printed on Esc at the
// device, and a type of neither direction refused.
#include "platform/suite/cash/druk_dok.h"

#include <signal.h>

#include <fstream>

#include "platform/db/dblib.h"
#include "platform/db/unit.h"
#include "platform/print/device.h"
#include "platform/print/print.h"
#include "platform/print/templates.h"
#include "platform/rt/date.h"
#include "platform/rt/text.h"
#include "platform/term/keys.h"
#include "suite_fixture.h"
#include "tests/support/child.h"

namespace {

class DrukDokTest : public SuiteScreenTest {
 protected:
  void SetUp() override {
    SuiteScreenTest::SetUp();
    rt::declare_public("p_nazwa_p", "Firma testowa");
    rt::declare_public("p_licz_wie", 60);
    for (const auto& [s, k] : {std::pair{"KP ", "s"}, {"KW ", "z"}, {"IN ", "i"}})
      add("DOKUMENT", {{"przeds", "01 "}, {"zaklad", "01"}, {"dokument", s}, {"oper_kier", k}});
    add("KONTRAHE", {{"przeds", "01 "},
                     {"kontrahent", "     1"},
                     {"nazwa", "Alfa sp. z o.o."},
                     {"kod", "45001"},
                     {"miasto", "Opole"},
                     {"ulica", "Krakowska"},
                     {"nr_d", "34"}});
    add("KASA", {{"przeds", "01 "},
                 {"zaklad", "01"},
                 {"typ", "k"},
                 {"numer_ks", "0001"},
                 {"nazwa", "Kasa gl`o`wna"},
                 {"waluta", "PLN"}});
    for (const char* name : {"Wplata.txt", "Wyplata.txt"})
      std::ofstream(data_->firm_dir() + name, std::ios::binary)
          << std::string(name) + " #01|#02|#03|#04|#05|#06|#07 #08|#09|#10|#11|#12|#13\r\n";
    ASSERT_TRUE(db::_OPEN_SET("DOKUMENT | KONTRAHE | KASA | KASA_OBR", "SSSS"));
    db::find_area("KASA")->go_top();
  }
  void document(const char* symbol, const char* tresc) {
    add("KASA_OBR", {{"przeds", "01 "},
                     {"zaklad", "01"},
                     {"typ", "k"},
                     {"numer_ks", "0001"},
                     {"dokument", symbol},
                     {"nr_dowodu", "KP/7"},
                     {"data_ksg", rt::Date::from_ymd(2026, 3, 6)},
                     {"kontrahent", "     1"},
                     {"kwota", dec("123.45")},
                     {"tresc", tresc},
                     {"operator", "JAN"}});
    db::find_area("KASA_OBR")->go_bottom();
  }
  print::CaptureScope capture_;
};

TEST_F(DrukDokTest, ReceiptAndPayoutOnTheirForms) {
  document("KP ", "zapl`ata za #02");
  keys({term::K_ENTER});  // the first device
  ASSERT_TRUE(suite::DRUK_DOK("PLN"));
  const std::string out = capture_.last();
  EXPECT_NE(out.find("Wplata.txt Kasa g"), std::string::npos) << out;
  // The street with its house number and the postal code as every form writes them; the
  // words name the currency.
  EXPECT_NE(out.find("|KP/7|06.03.2026|Alfa sp. z o.o.|Krakowska 34, 45-001 Opole|"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find(rt::_P("za #02|123.45 PLN|sto dwadzies`cia trzy zl`ote 45/100|")),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("|JAN|Firma testowa"), std::string::npos) << out;

  document("KW ", "wypl`ata");
  keys({term::K_ENTER});
  ASSERT_TRUE(suite::DRUK_DOK("PLN"));
  EXPECT_EQ(capture_.last().rfind("Wyplata.txt", 0), 0u);
}

// The default forms: a cash desk's receipt reads as the desk's, a bank's payout as the bank's.
TEST_F(DrukDokTest, DefaultFormsTellABankFromACashDesk) {
  for (const auto& t : print::default_templates())
    if (t.name == "Wplata.txt" || t.name == "Wyplata.txt")
      std::ofstream(data_->firm_dir() + t.name, std::ios::binary) << t.text;
  add("KASA", {{"przeds", "01 "},
               {"zaklad", "01"},
               {"typ", "b"},
               {"numer_ks", "0002"},
               {"nazwa", "Rachunek PLN"},
               {"waluta", "PLN"}});
  db::find_area("KASA")->go_top();
  document("KP ", "wpl`ata");
  keys({term::K_ENTER});
  ASSERT_TRUE(suite::DRUK_DOK("PLN"));
  std::string out = capture_.last();
  EXPECT_NE(out.find("KP - KASA PRZYJMIE"), std::string::npos) << out;
  EXPECT_NE(out.find("Kasa: Kasa gl"), std::string::npos) << out;
  db::find_area("KASA")->go_bottom();
  document("KW ", "wypl`ata");
  keys({term::K_ENTER});
  ASSERT_TRUE(suite::DRUK_DOK("PLN"));
  out = capture_.last();
  EXPECT_NE(out.find("BW - BANK WYDA"), std::string::npos) << out;
  EXPECT_NE(out.find("Bank: Rachunek PLN"), std::string::npos) << out;
  EXPECT_EQ(out.find("KASA"), std::string::npos) << out;
}

TEST_F(DrukDokTest, EscAtTheDeviceOrAWrongTypePrintsNothing) {
  document("KP ", "x");
  const size_t jobs = capture_.jobs().size();
  keys({term::K_ESC});
  EXPECT_FALSE(suite::DRUK_DOK("PLN"));
  document("IN ", "x");
  keys({term::K_ENTER});  // closes the message
  EXPECT_FALSE(suite::DRUK_DOK("PLN"));
  EXPECT_EQ(capture_.jobs().size(), jobs);
}

// A receipt whose save was killed before its unit was whole is rolled back, not printed as a
// document that exists.
TEST_F(DrukDokTest, AReceiptWhoseSaveDiedIsNotPrinted) {
  const testing_support::ChildEnd writer = testing_support::run_child([&] {
    db::kill_after_write(1);
    db::Unit unit(db::PRZEDS_PATH());
    document("KP ", "x");
    unit.complete();
    return true;
  });
  ASSERT_EQ(writer.status, 100 + SIGKILL);
  db::WorkArea& obr = *db::find_area("KASA_OBR");
  ASSERT_EQ(obr.lastrec(), 1u);  // as a list opened before the rollback shows it
  obr.go_to(1);
  const size_t jobs = capture_.jobs().size();
  keys({term::K_ENTER});  // closes the message
  EXPECT_FALSE(suite::DRUK_DOK("PLN"));
  EXPECT_EQ(capture_.jobs().size(), jobs);
}

}  // namespace
