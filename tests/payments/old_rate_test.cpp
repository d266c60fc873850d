// A currency payment on a day whose rate is not loaded yet: the last rate there is, older than
// the day the rule asks for, is offered with both dates before anything is written.
#include "payments/platnosc.h"
#include "payments_fixture.h"
#include "platform/suite/postings/postings.h"
#include "tests/support/answering_backend.h"

namespace {

using payments::zapis_zapl;

class OldRateTest : public PaymentsTest {
 protected:
  void SetUp() override {
    PaymentsTest::SetUp();
    // The ledger through the suite's real journal.
    rt::register_procedure("DO_EFKI",
                           [](std::span<rt::Value> a) { return rt::Value(suite::DO_EFKI(a)); });
    area("FK_DZIEN");
    rt::set_var("p_fk", true);
    rt::set_var("dm_fk", 1);
    // The rate table ends on Tuesday 15.12.2026.
    add("WALUTY", {{"waluta", "EUR"},
                   {"data_wal", rt::Date::from_ymd(2026, 12, 15)},
                   {"data_akt", rt::Date::from_ymd(2026, 12, 15)},
                   {"id_kurs", "E1"},
                   {"kurs_sred", d("4.2807")},
                   {"kurs_wal_z", d("4.3200")},
                   {"kurs_wal_s", d("4.2400")},
                   {"rodzaj", "T"}});
    // FE/11/2026 of TRADEX, 500.00 EUR, due after the payment (no interest to offer).
    entry_ = wpis("FE ", "FE/11/2026", "500.00", "EUR", rt::Date::from_ymd(2027, 1, 15));
    na_wpisie(entry_);
    p_.wal = "EUR";
    p_.dokument = "FE ";
    p_.nr_dowodu = "FE/11/2026";
    p_.wplata = d("500.00");
    p_.d_zapl = rt::Date::from_ymd(2026, 12, 30);  // Wednesday: the rule asks for 29.12
  }
  // Answers the question of the rate with `key` and keeps every picture shown.
  void answer(int key) {
    auto b = std::make_unique<Pictures>();
    screen = b.get();
    screen->answer("Czy przeliczyć po tym kursie ?", {key});
    term::install(std::move(b));
  }
  class Pictures : public testing_support::AnsweringBackend {
   public:
    void flush(const term::Screen& s) override {
      testing_support::AnsweringBackend::flush(s);
      for (const auto& row : s.dump_utf8()) seen += row + "\n";
    }
    std::string seen;
  };
  Pictures* screen = nullptr;
  uint32_t entry_ = 0;
};

TEST_F(OldRateTest, NoToTheOldRateWritesNothing) {
  answer(term::K_ENTER);  // the default: No
  EXPECT_FALSE(zapis_zapl(p_, false, 0, nullptr, false, std::nullopt));
  ASSERT_TRUE(screen->all_answered());
  EXPECT_NE(screen->seen.find("Brak kursu waluty EUR na dzień 29.12.2026."), std::string::npos);
  EXPECT_NE(screen->seen.find("Ostatni kurs: 4.2807 z dnia 15.12.2026."), std::string::npos);
  EXPECT_TRUE(wiersze().empty());
  EXPECT_EQ(do_zaplaty(entry_), d("500.00"));
  EXPECT_EQ(area("FK_DZIEN").lastrec(), 0u);
  EXPECT_EQ(area("KASA_OBR").lastrec(), 0u);
}

TEST_F(OldRateTest, YesPostsAtTheOldRate) {
  answer('T');
  // The exchange-rate difference that follows is not settled here.
  screen->answer("Czy chcesz uzupełnić datę sprzedaży ?", {'N'});
  ASSERT_TRUE(zapis_zapl(p_, false, 0, nullptr, false, std::nullopt));
  ASSERT_TRUE(screen->all_answered());
  ASSERT_EQ(wiersze().size(), 1u);
  EXPECT_EQ(do_zaplaty(entry_), d("0"));
  db::WorkArea& fk = area("FK_DZIEN");
  ASSERT_EQ(fk.lastrec(), 1u);
  fk.go_to(1);
  EXPECT_EQ(fk.get("wart_pln").num(), d("2140.35"));  // 500 x 4.2807 = 2 140.35
  EXPECT_EQ(fk.get("wartosc").num(), d("500.00"));
}

}  // namespace
