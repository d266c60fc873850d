// Currency conversion at the rate of a day, the currency checks and the lists.
#include "platform/suite/dictionaries/waluty.h"

#include "platform/term/terminal.h"
#include "suite_fixture.h"
#include "tests/support/answering_backend.h"

namespace {

using rt::Date;

class WalutyTest : public SuiteScreenTest {
 protected:
  void SetUp() override {
    SuiteScreenTest::SetUp();
    rate("EUR", Date::from_ymd(2026, 3, 2), "4.3000", "4.3500", "4.2500", "0000000001");
    rate("EUR", Date::from_ymd(2026, 3, 4), "4.4000", "4.4500", "4.3500", "0000000002");
    rate("USD", Date::from_ymd(2026, 3, 4), "3.9000", "3.9500", "3.8500", "0000000003", "ING");
  }
  // `z` the rate the firm buys the currency at (the bank's selling rate), `s` the one it
  // sells at (the bank's buying rate).
  void rate(const char* wal, Date d, const char* sred, const char* z, const char* s, const char* id,
            const char* bank = "NBP") {
    add("WALUTY", {{"waluta", wal},
                   {"data_wal", d},
                   {"data_akt", d},
                   {"bank", bank},
                   {"id_kurs", id},
                   {"kurs_sred", dec(sred)},
                   {"kurs_wal_z", dec(z)},
                   {"kurs_wal_s", dec(s)},
                   {"rodzaj", "T"}});
  }
};

// Income tax takes the average rate of the last working day before the day, even when the day
// has its own; the bank's rates are the day's own. A rate older than the last working day
// before the day is taken only after the user agrees (`asked`).
TEST_F(WalutyTest, ConvertsAtTheRateOfTheDayOrTheLastDayBefore) {
  rate("EUR", Date::from_ymd(2026, 3, 6), "4.2000", "4.2500", "4.1500", "0000000004");  // Friday
  rate("EUR", Date::from_ymd(2026, 3, 9), "4.1000", "4.1500", "4.0500", "0000000005");  // Monday
  struct Case {
    const char* waluta;
    Date day;
    const char* kier;
    const char* rodzaj;
    const char* pln;
    bool asked;
  } cases[] = {
      {"EUR", Date::from_ymd(2026, 3, 4), "s", "dochodowy", "4300.00", true},   // 03.03 has none
      {"EUR", Date::from_ymd(2026, 3, 3), "s", "dochodowy", "4300.00", false},  // no rate that day
      {"eur", Date::from_ymd(2026, 3, 5), "z", "dochodowy", "4400.00", false},
      {"EUR", Date::from_ymd(2026, 3, 9), "s", "Dochodowy", "4200.00", false},  // Friday's
      {"EUR", Date::from_ymd(2026, 12, 31), "z", "dochodowy", "4100.00", true},
      {"EUR", Date::from_ymd(2026, 3, 4), "s", "bankowy", "4350.00", false},  // bank's buying
      {"EUR", Date::from_ymd(2026, 3, 4), "z", "bankowy", "4450.00", false},  // its selling rate
      {"EUR", Date::from_ymd(2026, 3, 5), "z", "bankowy", "4450.00", false},  // the day before
      {"PLZ", Date(), "s", "dochodowy", "1000.00", false},
      {"PLN", Date(), "s", "dochodowy", "1000.00", false},
  };
  for (const auto& c : cases) {
    if (c.asked) keys({'T'});
    rt::Decimal pln;
    ASSERT_TRUE(
        suite::PRZELICZ_NA_ZL(dec("1000.00"), c.waluta, c.day, pln, c.kier, nullptr, c.rodzaj))
        << c.waluta << " " << rt::DTOC(c.day);
    EXPECT_EQ(pln, dec(c.pln)) << c.waluta << " " << rt::DTOC(c.day) << " " << c.rodzaj;
    EXPECT_EQ(screen_.vb().keys_left(), 0u) << rt::DTOC(c.day) << " " << c.rodzaj;
  }
}

// The rule asks for the rate of the last working day before the day: Friday's serves a
// Monday, and the days of Christmas (24 December is free from 2025) are passed over. An older
// rate is offered with both dates; No stops the conversion without a further message.
TEST_F(WalutyTest, ARateOlderThanTheLastWorkingDayIsOfferedWithBothDates) {
  rate("EUR", Date::from_ymd(2026, 12, 11), "4.2500", "4.3000", "4.2000", "0000000011");  // Fri
  rate("EUR", Date::from_ymd(2026, 12, 23), "4.2807", "4.3200", "4.2400", "0000000023");  // Wed
  struct Pictures : testing_support::AnsweringBackend {
    void flush(const term::Screen& s) override {
      testing_support::AnsweringBackend::flush(s);
      for (const auto& row : s.dump_utf8()) seen += row + "\n";
    }
    std::string seen;
  };
  struct Case {
    Date day;
    const char* asked_for;  // the day the question names, nullptr when none is asked
    const char* last;
  } cases[] = {
      {Date::from_ymd(2026, 12, 14), nullptr, nullptr},  // Monday: Friday's rate
      {Date::from_ymd(2026, 12, 15), "14.12.2026", "4.2500 z dnia 11.12.2026"},
      {Date::from_ymd(2026, 12, 28), nullptr, nullptr},  // Monday after Christmas: 23.12
      {Date::from_ymd(2026, 12, 29), "28.12.2026", "4.2807 z dnia 23.12.2026"},
  };
  for (const auto& c : cases) {
    auto b = std::make_unique<Pictures>();
    Pictures* screen = b.get();
    screen->answer("Czy przeliczyć po tym kursie ?", {'N'});
    term::install(std::move(b));
    rt::Decimal pln = dec("7.00");
    const bool converted =
        suite::PRZELICZ_NA_ZL(dec("100.00"), "EUR", c.day, pln, "s", nullptr, "dochodowy");
    EXPECT_EQ(converted, c.asked_for == nullptr) << rt::DTOC(c.day);
    EXPECT_EQ(screen->all_answered(), c.asked_for != nullptr) << rt::DTOC(c.day);
    if (c.asked_for == nullptr) continue;
    EXPECT_EQ(pln, dec("7.00"));
    EXPECT_NE(screen->seen.find(std::string("Brak kursu waluty EUR na dzień ") + c.asked_for + "."),
              std::string::npos)
        << screen->seen;
    EXPECT_NE(screen->seen.find(std::string("Ostatni kurs: ") + c.last + "."), std::string::npos)
        << screen->seen;
    EXPECT_EQ(screen->seen.find("!"), std::string::npos);  // no message after the No
  }
}

TEST_F(WalutyTest, NoRateStopsTheCallerWithAMessage) {
  rt::Decimal pln = dec("7.00");
  screen_.vb().push_keys({term::K_ESC, term::K_ESC});
  EXPECT_FALSE(suite::PRZELICZ_NA_ZL(dec("1000.00"), "EUR", Date::from_ymd(2026, 3, 1), pln, "s"));
  EXPECT_EQ(pln, dec("7.00"));
  EXPECT_TRUE(shown("Brak kursu waluty EUR na dzie"));
  EXPECT_FALSE(suite::PRZELICZ_NA_ZL(dec("1"), "CHF", Date::from_ymd(2026, 3, 4), pln, "s"));
}

TEST_F(WalutyTest, RateGoesBackAndIsReusedBySecondConversion) {
  rt::Decimal pln, kurs;
  ASSERT_TRUE(
      suite::PRZELICZ_NA_ZL(dec("100.00"), "EUR", Date::from_ymd(2026, 3, 3), pln, "s", &kurs));
  EXPECT_EQ(kurs, dec("4.30"));
  // The VAT part converted at the rate found, whatever the day says.
  ASSERT_TRUE(
      suite::PRZELICZ_NA_ZL(dec("23.01"), "EUR", Date::from_ymd(2026, 3, 4), pln, "s", &kurs));
  EXPECT_EQ(pln, dec("98.94"));  // 23.01 * 4.30 = 98.943
}

TEST_F(WalutyTest, WithTheChoiceTheUserTakesThePreviousDaysRate) {
  screen_.vb().push_keys({term::K_RIGHT, term::K_ENTER});
  rt::Decimal pln;
  ASSERT_TRUE(suite::PRZELICZ_NA_ZL(dec("10.00"), "EUR", Date::from_ymd(2026, 3, 4), pln, "s",
                                    nullptr, "dochodowy", true));
  EXPECT_EQ(pln, dec("43.00"));
  screen_.vb().push_keys({term::K_ESC});  // the choice left: the caller stops
  EXPECT_FALSE(suite::PRZELICZ_NA_ZL(dec("10.00"), "EUR", Date::from_ymd(2026, 3, 4), pln, "s",
                                     nullptr, "dochodowy", true));
  EXPECT_EQ(screen_.vb().keys_left(), 0u);
  // Only one of the two days has a rate: no question.
  ASSERT_TRUE(suite::PRZELICZ_NA_ZL(dec("10.00"), "EUR", Date::from_ymd(2026, 3, 3), pln, "s",
                                    nullptr, "dochodowy", true));
  EXPECT_EQ(pln, dec("43.00"));
}

TEST_F(WalutyTest, CurrencyChecks) {
  EXPECT_TRUE(suite::EXIST_WAL("EUR"));
  EXPECT_TRUE(suite::EXIST_WAL("PLN"));
  EXPECT_TRUE(suite::EXIST_WAL("PLZ"));
  screen_.vb().push_keys({term::K_ESC});
  EXPECT_FALSE(suite::EXIST_WAL("GBP"));
  EXPECT_TRUE(shown("GBP nie wyst"));
  EXPECT_FALSE(suite::EXIST_WAL("   "));

  EXPECT_TRUE(suite::OK_SLO_WAL("EUR", false, true));
  EXPECT_FALSE(suite::OK_SLO_WAL("EU", false, false));
  EXPECT_FALSE(suite::OK_SLO_WAL("eur", false, false));
  EXPECT_FALSE(suite::OK_SLO_WAL("E1R", false, false));
  EXPECT_FALSE(suite::OK_SLO_WAL("", false, false));
  EXPECT_TRUE(suite::OK_SLO_WAL("", true, false));
}

TEST_F(WalutyTest, CurrencyListGivesTheCode) {
  screen_.vb().push_keys({term::K_DOWN, term::K_ENTER});
  std::string wal = "PLN";
  ASSERT_TRUE(suite::ED_WALUT(wal));
  EXPECT_EQ(wal, "EUR");
  screen_.vb().push_keys({term::K_ESC});
  EXPECT_FALSE(suite::ED_WALUT(wal));
  EXPECT_EQ(wal, "EUR");
}

TEST_F(WalutyTest, RateListGivesTheRowWithItsIdThird) {
  screen_.vb().push_keys({term::K_DOWN, term::K_ENTER});
  rt::Value wal("EUR");
  ASSERT_TRUE(suite::ED_WALUT(wal, true, true, true));
  ASSERT_TRUE(wal.is_array());
  ASSERT_GE(wal.array()->size(), 3u);
  EXPECT_EQ((*wal.array())[2].text(), "0000000001");  // newest first, the second is older
  // The rows read as headed: average, the bank's buying rate, its selling rate.
  EXPECT_TRUE(shown(rt::_P("kupno, sprzedax`")));
  EXPECT_TRUE(shown("4.4000     4.3500     4.4500")) << screen_.vb().shown().text(5);
  EXPECT_EQ((*wal.array())[4].num(), dec("4.3500"));  // kurs_wal_z, the firm's buying rate
  EXPECT_EQ((*wal.array())[5].num(), dec("4.2500"));

  rt::Value usd("USD");
  screen_.vb().push_keys({term::K_ENTER});
  EXPECT_FALSE(suite::ED_WALUT(usd, true, true, true));  // only a commercial bank's rate
  EXPECT_TRUE(usd.is_char());
}

}  // namespace
