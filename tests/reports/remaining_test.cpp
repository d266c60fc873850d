// The amount still to pay with corrections counted on their base document or on their own.
#include "reports/remaining.h"

#include <optional>
#include <string>

#include "platform/db/dblib.h"
#include "platform/rt/numfmt.h"
#include "reports_fixture.h"

namespace reportstest {
namespace {

class RemainingTest : public ReportsTest {
 protected:
  RemainingTest() {
    doc_type("FV ", "1");
    doc_type("KOR", "2");
    doc_type("Oo ", "1");
    const Row base = {{"dokument_r", rt::Value("FV ")}, {"nr_dow_r", rt::Value("1")}};
    invoice = entry("s", "K1", "FV ", "1", day(5, 3), "1000.00");
    correction = entry("s", "K1", "KOR", "1", day(6, 3), "-200.00", "PLN", base);
    interest = entry("s", "K1", "Oo ", "1", day(7, 3), "50.00", "PLN", base);
    loose = entry("s", "K1", "KOR", "2", day(6, 3), "-30.00");  // names no base
    untyped = entry("s", "K1", "XX ", "1", day(6, 3), "70.00");
    // Another counterparty's correction of a document with the same symbol and number.
    entry("s", "K2", "KOR", "3", day(6, 3), "-5.00", "PLN", base);
    open_set();
    db::WorkArea& d = *db::find_area("DELMOTA");
    d.set_order(data::kDelmotaByDocDate);
  }
  // Stands on the row, computes, and checks that DELMOTA stands there again.
  std::string remaining(uint32_t row, std::optional<bool> on_base) {
    db::WorkArea& d = *db::find_area("DELMOTA");
    d.go_to(row);
    const rt::Decimal r = reports::poz_do_zap(on_base);
    EXPECT_EQ(d.recno(), row);
    EXPECT_EQ(d.order(), data::kDelmotaByDocDate);
    return rt::E_ROUND(r).to_string();
  }
  uint32_t invoice, correction, interest, loose, untyped;
};

TEST_F(RemainingTest, CorrectionsOnTheBaseOrOnTheirOwn) {
  struct Case {
    uint32_t row;
    const char* on_base;
    const char* own;
  };
  const Case cases[] = {{invoice, "800.00", "1000.00"},
                        {correction, "0.00", "-200.00"},
                        {interest, "50.00", "50.00"},  // never a correction
                        {loose, "-30.00", "-30.00"},
                        {untyped, "0.00", "0.00"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    EXPECT_EQ(remaining(c.row, true), c.on_base);
    EXPECT_EQ(remaining(c.row, false), c.own);
    // Without an argument the setting decides.
    rt::set_var("dm_uwz_kor", rt::Value(true));
    EXPECT_EQ(remaining(c.row, std::nullopt), c.on_base);
    rt::set_var("dm_uwz_kor", rt::Value(false));
    EXPECT_EQ(remaining(c.row, std::nullopt), c.own);
  }
}

TEST_F(RemainingTest, AsOfAStateDate) {
  state[invoice] = *rt::Decimal::parse("800.00");
  struct Case {
    uint32_t row;
    bool uwz_kor;
    bool czy_zapl;
    rt::Date stan;
    const char* expected;
    int daj_stan_calls;
    bool korekty;
  };
  const Case cases[] = {
      {correction, true, false, day(31, 3), "0.00", 0, false},
      {correction, true, true, day(31, 3), "-200.00", 0, false},
      {correction, false, false, day(31, 3), "-200.00", 0, false},
      {correction, false, false, day(5, 3), "0.00", 0, false},  // dated later
      {invoice, true, false, day(31, 3), "800.00", 1, true},
      {invoice, true, true, day(31, 3), "800.00", 1, false},
      {loose, true, false, day(31, 3), "0.00", 1, true},
      {untyped, true, false, day(31, 3), "0.00", 0, false},
  };
  db::WorkArea& d = *db::find_area("DELMOTA");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.row) + (c.czy_zapl ? " zapl" : "") + rt::DTOC(c.stan));
    rt::set_var("dm_uwz_kor", rt::Value(c.uwz_kor));
    daj_stan_calls = 0;
    daj_stan_korekty = false;
    d.go_to(c.row);
    rt::Array none;
    EXPECT_EQ(rt::E_ROUND(reports::Daj_st_z_kor(c.stan, none, false, c.czy_zapl)).to_string(),
              c.expected);
    EXPECT_EQ(daj_stan_calls, c.daj_stan_calls);
    EXPECT_EQ(daj_stan_korekty, c.korekty);
    EXPECT_EQ(d.recno(), c.row);
  }
}

// The correction of -200.00 counts on its invoice of 1 000.00 while the invoice stands (0.00
// on the correction now and as of a date); once the invoice is gone, it is owed on its own
// (-200.00) however corrections are counted. The settlement's own state as of a date counts.
TEST_F(RemainingTest, ACorrectionWhoseInvoiceIsGoneIsOwedOnItsOwn) {
  real_daj_stan();
  rt::set_var("dm_uwz_kor", rt::Value(true));
  db::WorkArea& d = *db::find_area("DELMOTA");
  const auto as_of = [&](uint32_t row) {
    d.go_to(row);
    rt::Array none;
    return rt::E_ROUND(reports::Daj_st_z_kor(day(31, 3), none, false)).to_string();
  };
  EXPECT_EQ(remaining(correction, true), "0.00");
  EXPECT_EQ(as_of(correction), "0.00");
  EXPECT_EQ(as_of(invoice), "800.00");
  d.go_to(invoice);
  ASSERT_TRUE(d.lock_record(invoice));
  d.delete_record();
  d.unlock();
  EXPECT_EQ(remaining(correction, true), "-200.00");
  EXPECT_EQ(remaining(correction, false), "-200.00");
  EXPECT_EQ(as_of(correction), "-200.00");
}

// The enterprise, branch and setting are those of the moment: one chosen by assignment, by a
// private of the same name, or released again, counts from the next entry.
TEST_F(RemainingTest, TheEnterpriseAndSettingOfTheMomentCount) {
  dir.add("DOKUMENT", {{"przeds", rt::Value("02 ")},
                       {"zaklad", rt::Value("01")},
                       {"dokument", rt::Value("FV ")},
                       {"oper_kier", rt::Value("s")},
                       {"delmota", rt::Value("2")}});
  rt::set_var("dm_uwz_kor", rt::Value(true));
  EXPECT_EQ(remaining(invoice, std::nullopt), "800.00");
  rt::set_var("p_przds", rt::Value("02 "));  // a type of its own kind there
  EXPECT_EQ(remaining(invoice, std::nullopt), "1000.00");
  rt::set_var("p_przds", rt::Value("01 "));
  EXPECT_EQ(remaining(invoice, std::nullopt), "800.00");
  {
    rt::PrivateFrame frame;
    frame.declare("p_zkld", rt::Value("02"));  // no type in that branch
    EXPECT_EQ(remaining(invoice, std::nullopt), "0.00");
    frame.declare("dm_uwz_kor", rt::Value(false));
    rt::set_var("p_zkld", rt::Value("01"));
    EXPECT_EQ(remaining(invoice, std::nullopt), "1000.00");
  }
  EXPECT_EQ(remaining(invoice, std::nullopt), "800.00");
}

}  // namespace
}  // namespace reportstest
