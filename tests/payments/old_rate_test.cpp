// A currency payment on a day whose rate is not loaded yet: the last rate there is, older than
// the day the rule asks for, is offered with both dates before anything is written.
#include "payments/platnosc.h"
#include "payments_fixture.h"
#include "platform/db/lockguard.h"
#include "platform/print/device.h"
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
                   {"kurs_wal_s", d("4.2507")},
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
  // The sale day's rate (1.12, average 4.2953) and an older rate than the posting's (14.12);
  // FE/11/2026 sold on 2.12.
  void kursy_i_data_sprzedazy() {
    add("WALUTY", {{"waluta", "EUR"},
                   {"data_wal", rt::Date::from_ymd(2026, 12, 1)},
                   {"data_akt", rt::Date::from_ymd(2026, 12, 1)},
                   {"id_kurs", "E0"},
                   {"kurs_sred", d("4.2953")},
                   {"kurs_wal_z", d("4.3253")},
                   {"kurs_wal_s", d("4.2653")},
                   {"rodzaj", "T"}});
    add("WALUTY", {{"waluta", "EUR"},
                   {"data_wal", rt::Date::from_ymd(2026, 12, 14)},
                   {"data_akt", rt::Date::from_ymd(2026, 12, 14)},
                   {"id_kurs", "E14"},
                   {"kurs_sred", d("4.2900")},
                   {"kurs_wal_z", d("4.3200")},
                   {"kurs_wal_s", d("4.2600")},
                   {"rodzaj", "T"}});
    area("DELMOTA").go_to(entry_);
    {
      db::RecordLock lock(area("DELMOTA"), entry_);
      area("DELMOTA").put("data_sp", rt::Date::from_ymd(2026, 12, 2));
      area("DELMOTA").commit();
    }
  }
  Pictures* screen = nullptr;
  uint32_t entry_ = 0;
};

// The question names the rate the payment would be posted at: with dm_kurs 1 a receivable's,
// the bank's buying rate 4.2507, not the average.
TEST_F(OldRateTest, NoToTheOldRateWritesNothing) {
  answer(term::K_ENTER);  // the default: No
  EXPECT_FALSE(zapis_zapl(p_, false, 0, nullptr, false, std::nullopt));
  ASSERT_TRUE(screen->all_answered());
  EXPECT_NE(screen->seen.find("Brak kursu waluty EUR na dzień 29.12.2026."), std::string::npos);
  EXPECT_NE(screen->seen.find("Ostatni kurs: 4.2507 z dnia 15.12.2026."), std::string::npos);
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
  // A receivable paid with dm_kurs 1 is converted at the bank's buying rate of that day,
  // the rate its exchange difference takes: 500 x 4.2507 = 2 125.35.
  EXPECT_EQ(fk.get("wart_pln").num(), d("2125.35"));
  EXPECT_EQ(fk.get("wartosc").num(), d("500.00"));
}

// The same payment with its exchange difference settled: FE/11/2026 was sold when the
// average rate was 4.2953 (2 147.65 PLN). The payment is posted at 500 x 4.2507 = 2 125.35 and
// its difference at the same rate, 500 x (4.2507 - 4.2953) = -22.30, so the receivable nets to
// 2 147.65 - 2 125.35 - 22.30 = 0.00. A payment-day rate other than the posting's (14.12) is
// refused and the field put back on the posting's.
TEST_F(OldRateTest, TheDifferenceTakesTheRateThePaymentWasPostedAt) {
  kursy_i_data_sprzedazy();
  na_wpisie(entry_);
  answer('T');
  // The sale day's rate as proposed; the payment day's: the list, the older row 14.12, Enter.
  screen->answer("Kurs waluty wg dnia zapłaty:",
                 {term::K_ENTER, term::K_F2, term::K_DOWN, term::K_ENTER, term::K_ENTER});
  // The refusal; the field stands on the posting's rate again, Enter; the annex's device.
  screen->answer("Różnicę kursową rozlicza się po tym samym kursie.",
                 {term::K_ENTER, term::K_ENTER, term::K_ENTER});
  print::CaptureScope capture;
  ASSERT_TRUE(zapis_zapl(p_, false, 0, nullptr, false, std::nullopt));
  ASSERT_TRUE(screen->all_answered()) << screen->seen;
  EXPECT_NE(screen->seen.find("Zapłata została zaksięgowana w FK po kursie z dnia 15.12.2026."),
            std::string::npos);
  db::WorkArea& plat = area("PLATNOSC");
  plat.go_to(1);
  EXPECT_EQ(rt::TRIM(plat.get("id_kurs").text()), "E1");
  EXPECT_EQ(plat.get("kurs_walut").num(), rt::Decimal(2));
  db::WorkArea& fk = area("FK_DZIEN");
  ASSERT_EQ(fk.lastrec(), 2u);
  fk.go_to(1);
  const rt::Decimal zaplata = fk.get("wart_pln").num();
  EXPECT_EQ(zaplata, d("2125.35"));
  fk.go_to(2);
  const rt::Decimal roznica = fk.get("wart_pln").num();
  EXPECT_EQ(roznica, d("-22.30"));
  // The receivable's 2 147.65 at the sale day's rate is taken out whole.
  EXPECT_EQ(zaplata - roznica, d("2147.65"));
}

// With dm_kurs 2 both take the average of 15.12: 500 x 4.2807 = 2 140.35 posted, 500 x (4.2807
// - 4.2953) = -7.30 settled, and the receivable again nets to 0.00.
TEST_F(OldRateTest, WithTheAverageSettingBothTakeTheAverage) {
  rt::set_var("dm_kurs", 2);
  kursy_i_data_sprzedazy();
  na_wpisie(entry_);
  answer('T');
  // Both rates as proposed; the annex's device.
  screen->answer("Kurs waluty wg dnia zapłaty:", {term::K_ENTER, term::K_ENTER, term::K_ENTER});
  print::CaptureScope capture;
  ASSERT_TRUE(zapis_zapl(p_, false, 0, nullptr, false, std::nullopt));
  ASSERT_TRUE(screen->all_answered()) << screen->seen;
  db::WorkArea& plat = area("PLATNOSC");
  plat.go_to(1);
  EXPECT_EQ(rt::TRIM(plat.get("id_kurs").text()), "E1");
  EXPECT_EQ(plat.get("kurs_walut").num(), rt::Decimal(3));
  db::WorkArea& fk = area("FK_DZIEN");
  ASSERT_EQ(fk.lastrec(), 2u);
  fk.go_to(1);
  EXPECT_EQ(fk.get("wart_pln").num(), d("2140.35"));
  fk.go_to(2);
  EXPECT_EQ(fk.get("wart_pln").num(), d("-7.30"));
}

}  // namespace

namespace {

using payments::zapis_zapl;

// The exchange difference booked in the book (500 x (4.2507 - 4.2953) = -22.30, a loss of a
// receivable booked as 22.30) is tied to the payment it settles: to the entry's link and to
// the payment row, by which deleting the payment takes it back.
TEST_F(OldRateTest, TheDifferenceBookedIsTiedToItsPayment) {
  rt::set_var("p_ksiega", true);
  rt::set_var("dm_ksieg", 1);
  // The book's description keeps the one remembered: its dialog is not what this is about.
  rt::unregister_procedure("JAKI_OPIS");
  kursy_i_data_sprzedazy();
  na_wpisie(entry_);
  answer('T');
  // Both rates as proposed; the book's date and amount, its column; the annex's device; the
  // book's message, once the payment's change has ended.
  screen->answer("Kurs waluty wg dnia zapłaty:", {term::K_ENTER, term::K_ENTER});
  screen->answer("Data księgowania:", {term::K_CTRL_W});
  screen->answer("Wybierz kolumnę", {term::K_ENTER, term::K_ENTER});
  screen->answer("Zaksięgowano kwotę", {term::K_ENTER});
  print::CaptureScope capture;
  ASSERT_TRUE(zapis_zapl(p_, false, 0, nullptr, false, std::nullopt));
  ASSERT_TRUE(screen->all_answered()) << screen->seen;
  ASSERT_EQ(ile("KSIEGUJ"), 1u);
  const auto& k = ostatnie("KSIEGUJ");
  EXPECT_EQ(k[7].num(), d("22.30"));
  na_wpisie(entry_);
  EXPECT_EQ(k[10].text(), area("DELMOTA").get("delm_odn").text());
  EXPECT_EQ(k[11].num(), rt::Decimal(1));  // the payment's row, the first of PLATNOSC
}

}  // namespace
