// Single demands from the suite's templates: the dates asked once or per entry and their
// rules, the template menu's copy of a missing variant, and the printed demand.
#include "demands/single.h"

#include "demands_fixture.h"
#include "platform/print/device.h"
#include "platform/suite/transfers/single_demand.h"
#include "platform/term/keys.h"
#include "platform/ui/window.h"

namespace demtest {
namespace {

using term::K_ENTER;

class SingleTest : public DemandsTest {
 protected:
  void SetUp() override {
    DemandsTest::SetUp();
    rt::declare_public("dm_dni", 7);
    rt::declare_public("dm_wezwani", 1);
    rt::declare_public("p_licz_wie", 60);
    zaklad();
    kontr("     1", "ALFA", "Alfa", "Dluga", "7");
    a1_ = entry("s", "     1", "Fv ", "A/1", "10.00", "10.00", day(1), day(9));
    a2_ = entry("s", "     1", "Fv ", "A/2", "20.00", "20.00", day(2), day(12));
    write_file("wezwanie.txt", "Dla #09, #10: #03 #04 do #14 wyst. #15 kwota #16 #11\r\n");
    db::close_all_areas();
    ASSERT_TRUE(db::_OPEN_SET("DELMOTA | KONTRAHE | ZAKLAD", "SSS"));
    db::find_area("DELMOTA")->go_to(a1_);
  }
  static int count(const std::string& s, const std::string& what) {
    int n = 0;
    for (size_t p = s.find(what); p != std::string::npos; p = s.find(what, p + 1)) ++n;
    return n;
  }
  uint32_t a1_ = 0, a2_ = 0;
  print::CaptureScope capture_;
};

TEST_F(SingleTest, DatesAskedOnceForAllEntries) {
  answer_device();
  answering_->answer("Podaj now", {K_ENTER, K_ENTER});
  demands::r_wezwanie(
      {rt::Value(static_cast<long long>(a1_)), rt::Value(static_cast<long long>(a2_))}, false);
  EXPECT_TRUE(answering_->all_answered());
  EXPECT_EQ(vb().keys_left(), 0u);
  ASSERT_EQ(capture_.jobs().size(), 1u);
  // Issue date the first entry's due date, the new payment date a payment term later.
  EXPECT_EQ(count(capture_.last(), "do 16.03.2026 wyst. 09.03.2026"), 2);
  EXPECT_EQ(count(capture_.last(), "Dla Alfa, 30-001 Krakow ul. Dluga nr domu 7: Fv A/2"), 1);
  EXPECT_EQ(db::find_area("DELMOTA")->recno(), a1_);
}

TEST_F(SingleTest, TheDateRules) {
  answer_device();
  // The issue date after the payment date: told, the form again; then Esc ends the run.
  answering_->answer("Podaj now", {'3', '0', '0', '3', '2', '0', '2', '6', K_ENTER, K_ENTER});
  answering_->answer("musi by", {K_ENTER, term::K_ESC});
  demands::r_wezwanie({}, true);
  EXPECT_TRUE(answering_->all_answered());
  EXPECT_EQ(capture_.last().find("Dla"), std::string::npos);
}

TEST_F(SingleTest, AMissingVariantIsMadeFromTheDefaultAlsoOnDel) {
  rt::set_var("dm_wezwani", 2);
  // Common template? yes; the third item and Del; keep it (No); Esc: the run with no number.
  vb().push_keys({K_ENTER, term::K_DOWN, term::K_DOWN, term::K_DEL, 'N', term::K_ESC});
  answer_device();
  answering_->answer("Podaj now", {K_ENTER, K_ENTER});
  demands::r_wezwanie({}, true);
  EXPECT_TRUE(exists("wezwani2.txt"));
  EXPECT_EQ(count(capture_.last(), "Dla Alfa"), 1) << "no number prints the default template";
}

}  // namespace
}  // namespace demtest

namespace demtest {
namespace {

// The single demand asks for the invoice less its correction, as the batch demands do.
TEST_F(SingleTest, TheAmountIsTheInvoiceLessItsCorrection) {
  invoice_and_correction_types();
  const uint32_t fv =
      entry("s", "     1", "Fv ", "900/2026", "12300.00", "2300.00", day(1), day(9));
  names_base(entry("s", "     1", "Ks ", "900/2026", "-1230.00", "-1230.00", day(2), day(9)), "Fv ",
             "900/2026");
  answer_device();
  answering_->answer("Podaj now", {K_ENTER, K_ENTER});
  demands::r_wezwanie({rt::Value(static_cast<long long>(fv))}, false);
  ASSERT_EQ(capture_.jobs().size(), 1u);
  EXPECT_EQ(count(capture_.last(), "kwota 1 070.00 PLN"), 1) << capture_.last();
}

// Both demands come from the enterprise: its name, address and tax number, and the account
// to pay to (the branch has none here, so the enterprise's).
TEST_F(SingleTest, TheSenderIsTheEnterpriseWithItsTaxNumberAndAccount) {
  data_->add("PRZEDS",
             {{"przeds", "01 "},
              {"nazwa", "Hurt Sp. z o.o."},
              {"ulica", "Rynek"},
              {"nr_d", "1"},
              {"kod", "33100"},
              {"miasto", "Tarnow"},
              {"nip", "5261040828"},
              {"bank", "Bank Demo"},
              {"konto", "11 2222"}},
             true);
  const std::string sender =
      "Hurt Sp. z o.o.|Rynek 1, 33-100 Tarnow|526-104-08-28|Bank Demo 11 2222";
  write_file("wezwanie.txt", "#01|#02|#18|#19\r\n");
  answer_device();
  answering_->answer("Podaj now", {K_ENTER, K_ENTER});
  demands::r_wezwanie({}, false);
  ASSERT_EQ(capture_.jobs().size(), 1u);
  EXPECT_EQ(count(capture_.last(), sender), 1) << capture_.last();

  write_file("wezw_ods.txt", "#01|#02|#11|#12\r\n");
  rt::PrivateFrame frame;
  frame.declare("_nr_kont", "     1");
  answering_->answer("Drukarka", {K_ENTER});
  suite::WEZWANIE();
  ASSERT_EQ(capture_.jobs().size(), 2u);
  EXPECT_EQ(count(capture_.last(), sender), 1) << capture_.last();
}

TEST_F(SingleTest, TheInterestDemand) {
  write_file("wezw_ods.txt", "#04, #05\r\nDokument #06 z dnia #07, #10 dni, odsetki #08 (#09)\r\n");
  rt::PrivateFrame frame;
  frame.declare("_dokument", "Fv ");
  frame.declare("_nr_dowodu", "A/1");
  frame.declare("_nr_kont", "     1");
  frame.declare("_wartosc", dec("12.50"));
  frame.declare("_d_zapl", day(15));
  frame.declare("ile_dni", 6);
  answer_device();
  suite::WEZWANIE();
  ASSERT_EQ(capture_.jobs().size(), 1u);
  EXPECT_NE(capture_.last().find("Alfa, 30-001 Krakow ul. Dluga nr domu 7"), std::string::npos);
  EXPECT_NE(capture_.last().find("Dokument Fv A/1 z dnia 15.03.2026, 6 dni, odsetki 12.50"),
            std::string::npos)
      << capture_.last();

  vb().push_key(term::K_ESC);  // the device choice left: nothing printed
  suite::WEZWANIE();
  EXPECT_EQ(capture_.jobs().size(), 1u);
}

}  // namespace
}  // namespace demtest
