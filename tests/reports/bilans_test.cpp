// The balance of settlements: the direction rules of one row, the walks of a table, the
// printed table byte for byte, the dialog and a whole run.
#include "reports/bilans.h"

#include <string>
#include <vector>

#include "platform/db/dblib.h"
#include "platform/rt/numfmt.h"
#include "platform/term/keys.h"
#include "platform/ui/progress.h"
#include "reports_fixture.h"

namespace reportstest {
namespace {

using reports::CurrencySums;

std::vector<std::string> amounts(const std::vector<rt::Decimal>& v) {
  std::vector<std::string> out;
  for (const auto& d : v) out.push_back(rt::E_ROUND(d).to_string());
  return out;
}

class PoliczTest : public ReportsTest {};

TEST_F(PoliczTest, DirectionStateDateAndCurrencyFirst) {
  const uint32_t entry_row = entry("s", "K1", "FV ", "1", day(5, 3), "100.00", "EUR");
  state[entry_row] = *rt::Decimal::parse("70.00");
  payment("s", "K1", day(10, 3), "50.00", "EUR");
  open_set();
  struct Case {
    char baza;
    const char* kier;
    rt::Date stan;
    const char* nal;
    const char* win;
  };
  const Case cases[] = {
      {'R', "s", {}, "100.00", "0.00"},        {'R', "s", day(31, 3), "70.00", "0.00"},
      {'R', "z", {}, "0.00", "100.00"},        {'R', "z", day(31, 3), "0.00", "70.00"},
      {'R', "S", {}, "0.00", "0.00"},          {'P', "s", {}, "50.00", "0.00"},
      {'P', "Z", {}, "50.00", "0.00"},         {'P', "z", {}, "0.00", "50.00"},
      {'P', "S", {}, "0.00", "50.00"},         {'P', "s", day(9, 3), "0.00", "0.00"},
      {'P', "s", day(10, 3), "50.00", "0.00"}, {'P', "x", {}, "0.00", "0.00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(1, c.baza) + c.kier + " " + rt::DTOC(c.stan));
    db::select_area(c.baza == 'R' ? "DELMOTA" : "PLATNOSC");
    db::selected_area()->go_top();
    CurrencySums sums = CurrencySums::starting_with_pln();
    reports::Policz(c.kier, c.baza, sums, c.stan);
    // The row's currency gets its row even when nothing is added to it.
    EXPECT_EQ(sums.waluta, (std::vector<std::string>{"PLN", "EUR"}));
    EXPECT_EQ(amounts(sums.nalezy), (std::vector<std::string>{"0.00", c.nal}));
    EXPECT_EQ(amounts(sums.winien), (std::vector<std::string>{"0.00", c.win}));
  }
}

class BalanceSumsTest : public ReportsTest {};

TEST_F(BalanceSumsTest, OneCounterpartyWithPrepaymentsInFirstMetOrder) {
  entry("s", "K1", "FV ", "1", day(5, 3), "100.00", "EUR");
  entry("z", "K1", "FZ ", "2", day(6, 3), "40.00");
  entry("s", "K2", "FV ", "3", day(5, 3), "999.00");
  entry("s", "K1", "FV ", "4", day(5, 3, 2025), "555.00");  // before the period
  payment("S", "K1", day(7, 3), "5.00");                    // received: a payable
  payment("Z", "K1", day(8, 3), "7.00", "PLZ");             // paid: a receivable, PLZ apart
  payment("s", "K1", day(8, 3), "11.00");  // a payment is no part of a balance by settlements
  open_set();
  db::find_area("DELMOTA")->set_order(2);
  db::find_area("PLATNOSC")->set_order(6);

  const auto one = reports::balance_sums('R', "KLIENT1", "K1    ", day(1, 1), day(31, 12), {});
  ASSERT_TRUE(one);
  EXPECT_EQ(one->waluta, (std::vector<std::string>{"PLN", "EUR", "PLZ"}));
  EXPECT_EQ(amounts(one->nalezy), (std::vector<std::string>{"0.00", "100.00", "7.00"}));
  EXPECT_EQ(amounts(one->winien), (std::vector<std::string>{"45.00", "0.00", "0.00"}));
  // The orders in force before are put back; PLATNOSC is left selected.
  EXPECT_EQ(db::find_area("DELMOTA")->order(), 2);
  EXPECT_EQ(db::find_area("PLATNOSC")->order(), 6);
  EXPECT_EQ(db::selected_area()->alias(), "PLATNOSC");

  const auto all = reports::balance_sums('P', "", "     0", day(1, 1), day(31, 12), {});
  ASSERT_TRUE(all);
  EXPECT_EQ(amounts(all->nalezy), (std::vector<std::string>{"11.00", "7.00"}));
  EXPECT_EQ(amounts(all->winien), (std::vector<std::string>{"5.00", "0.00"}));
}

// A positive correction that names its base: the base's state on the day already holds it.
TEST_F(BalanceSumsTest, CorrectionCountedOnceWithAStateDate) {
  doc_type("FV ", "1");
  doc_type("KOR", "2");
  const Row base1 = {{"dokument_r", rt::Value("FV ")}, {"nr_dow_r", rt::Value("1")}};
  const Row base2 = {{"dokument_r", rt::Value("FV ")}, {"nr_dow_r", rt::Value("2")}};
  state[entry("s", "K1", "FV ", "1", day(5, 3), "1000.00")] = *rt::Decimal::parse("1200.00");
  state[entry("s", "K1", "KOR", "1", day(6, 3), "200.00", "PLN", base1)] = 200;
  // The invoice of K2 lies before the period: its correction still counts by itself.
  state[entry("s", "K2", "FV ", "2", day(20, 12, 2025), "1000.00")] = 1200;
  state[entry("s", "K2", "KOR", "2", day(6, 3), "200.00", "PLN", base2)] = 200;
  // An interest note of settlement kind "2" that names its base is not among the base's
  // corrections: it counts by itself.
  doc_type("No ", "2");
  const Row base3 = {{"dokument_r", rt::Value("FV ")}, {"nr_dow_r", rt::Value("3")}};
  state[entry("s", "K3", "FV ", "3", day(5, 3), "1000.00")] = 1000;
  state[entry("s", "K3", "No ", "3", day(6, 3), "30.00", "PLN", base3)] = 30;
  open_set();
  struct Case {
    const char* nr;
    rt::Date stan;
    const char* expected;
  };
  const Case cases[] = {{"K1    ", day(31, 3), "1200.00"},
                        {"K2    ", day(31, 3), "200.00"},
                        {"K3    ", day(31, 3), "1030.00"},
                        {"K1    ", {}, "1200.00"},  // without a state date: do_zaplaty of both
                        {"K2    ", {}, "200.00"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.nr) + rt::DTOC(c.stan));
    const auto sums = reports::balance_sums('R', "X", c.nr, day(1, 1), day(31, 12), c.stan);
    ASSERT_TRUE(sums);
    EXPECT_EQ(rt::E_ROUND(sums->nalezy[0]).to_string(), c.expected);
  }
}

// A correction counts on its invoice while the invoice stands; one whose invoice is gone
// (removed by an earlier run, or never entered) counts on its own with a state date: K1's
// -273.12 is owed back, where K2's -100.00 lowers its invoice of 1 000.00 to 900.00. The
// settlement's own state as of a date counts.
TEST_F(BalanceSumsTest, ACorrectionWhoseInvoiceIsGoneCountsOnItsOwn) {
  real_daj_stan();
  rt::set_var("dm_uwz_kor", rt::Value(true));
  doc_type("FV ", "1");
  doc_type("KOR", "2");
  entry("s", "K1", "KOR", "13", day(6, 3), "-273.12", "PLN",
        {{"dokument_r", rt::Value("FV ")}, {"nr_dow_r", rt::Value("67")}});
  entry("s", "K2", "FV ", "5", day(5, 3), "1000.00");
  entry("s", "K2", "KOR", "5", day(6, 3), "-100.00", "PLN",
        {{"dokument_r", rt::Value("FV ")}, {"nr_dow_r", rt::Value("5")}});
  open_set();
  for (const auto& [nr, expected] : {std::pair{"K1    ", "-273.12"}, {"K2    ", "900.00"}}) {
    SCOPED_TRACE(nr);
    const auto sums = reports::balance_sums('R', "X", nr, day(1, 1), day(31, 12), day(31, 3));
    ASSERT_TRUE(sums);
    EXPECT_EQ(rt::E_ROUND(sums->nalezy[0]).to_string(), expected);
  }
}

// Deleted rows count in the progress total but never in a sum; each currency keeps its own
// row; a payment after the state date and a prepayment received after it are left out (a
// balance by settlements adds the prepayments too).
TEST_F(BalanceSumsTest, DeletedRowsCurrenciesAndTheStateDate) {
  state[entry("s", "K1", "FV ", "1", day(5, 3), "100.00", "EUR")] = 60;
  state[entry("z", "K1", "FZ ", "2", day(6, 3), "40.00")] = 40;
  const uint32_t gone_entry = entry("s", "K1", "FV ", "3", day(7, 3), "999.00");
  state[gone_entry] = 999;
  payment("s", "K1", day(7, 3), "30.00", "EUR");
  payment("s", "K1", day(9, 4), "20.00", "EUR");  // after the state date
  payment("S", "K1", day(7, 3), "5.00");
  payment("S", "K1", day(2, 4), "6.00");  // a prepayment received after the state date
  payment("Z", "K1", day(8, 3), "7.00", "PLZ");
  const uint32_t gone_payment = payment("Z", "K1", day(8, 3), "11.00");
  open_set();
  for (const auto& [alias, rec] :
       {std::pair{"DELMOTA", gone_entry}, std::pair{"PLATNOSC", gone_payment}}) {
    db::WorkArea& a = *db::find_area(alias);
    a.go_to(rec);
    ASSERT_TRUE(a.lock_record(rec));
    a.delete_record();
    a.unlock();
  }
  struct Case {
    char baza;
    rt::Date stan;
    std::vector<std::string> waluta, nalezy, winien;
  };
  const Case cases[] = {
      {'R', {}, {"PLN", "EUR", "PLZ"}, {"0.00", "100.00", "7.00"}, {"51.00", "0.00", "0.00"}},
      {'R',
       day(31, 3),
       {"PLN", "EUR", "PLZ"},
       {"0.00", "60.00", "7.00"},
       {"45.00", "0.00", "0.00"}},
      {'P', {}, {"PLN", "EUR", "PLZ"}, {"0.00", "50.00", "7.00"}, {"11.00", "0.00", "0.00"}},
      {'P', day(31, 3), {"PLN", "EUR", "PLZ"}, {"0.00", "30.00", "7.00"}, {"5.00", "0.00", "0.00"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(1, c.baza) + " " + rt::DTOC(c.stan));
    const auto sums = reports::balance_sums(c.baza, "", "     0", day(1, 1), day(31, 12), c.stan);
    ASSERT_TRUE(sums);
    EXPECT_EQ(sums->waluta, c.waluta);
    EXPECT_EQ(amounts(sums->nalezy), c.nalezy);
    EXPECT_EQ(amounts(sums->winien), c.winien);
  }
}

// Esc is looked for every few hundred rows and once more when a walk ends: a key typed among
// the last rows, past the last look inside the walk, still abandons the table.
TEST_F(BalanceSumsTest, EscAmongTheLastRowsOfAWalkAbandonsTheTable) {
  for (int i = 1; i <= 300; ++i) entry("s", "K1", "FV ", std::to_string(i), day(5, 3), "1.00");
  open_set();
  suite::proc::Daj_stan.provide([this](rt::Date, rt::Array&, bool, bool) {
    db::WorkArea* d = db::find_area("DELMOTA");
    if (d && rt::TRIM(d->text("nr_dowodu")) == "290") vb->push_key(term::K_ESC);
    return rt::Decimal(1);
  });
  EXPECT_FALSE(reports::balance_sums('R', "", "     0", day(1, 1), day(31, 12), day(31, 3)));
  EXPECT_EQ(vb->keys_left(), 0u);
}

TEST_F(BalanceSumsTest, EscOnTheFirstRowAbandonsTheTable) {
  entry("s", "K1", "FV ", "1", day(5, 3), "100.00");
  open_set();
  db::find_area("DELMOTA")->set_order(2);
  print::PrintJobVars vars;
  vars.set("urzadzenie", rt::Value(print::kPreview));
  print::DEV_OPEN();
  keys({term::K_ESC});
  EXPECT_TRUE(reports::Druk_rozlicz('R', "x", "", "     0", day(1, 1), day(31, 12), {}));
  print::DEV_CLOSE();
  EXPECT_EQ(capture.last(), "");
  EXPECT_EQ(db::find_area("DELMOTA")->order(), 2);
}

}  // namespace
}  // namespace reportstest
