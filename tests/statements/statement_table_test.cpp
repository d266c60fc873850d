// The statement register's rules on a fixture data directory: internal numbers (also from
// two processes at once), the checks of the form's fields, and the balances computed from
// the account's documents and the previous statement.
#include "statements/statement_table.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <set>

#include "platform/db/lockguard.h"
#include "platform/db/locks.h"
#include "tests/support/datadir_fixture.h"

namespace statements {
namespace {

using rt::_P;

rt::Date day(int y, int m, int d) {
  return rt::Date::from_ymd(y, m, d);
}
rt::Decimal amount(const char* text) {
  return *rt::Decimal::parse(text);
}

class StatementTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dd_.open("WYCIAG");
    dd_.open("KASA_OBR");
    dd_.open("DOKUMENT");
  }
  StatementFields named(const std::string& nazwa) {
    StatementFields f;
    f.nazwa = nazwa;
    return f;
  }
  // The internal numbers of the account's live statements, in record order.
  std::vector<std::string> numbers(const AccountKey& key) {
    db::WorkArea& a = dd_.open("WYCIAG");
    a.set_order(0);
    std::vector<std::string> out;
    for (a.go_top(); !a.eof(); a.skip())
      if (!a.deleted() && rt::TRIM(a.get("numer_ks").text()) == key.numer_ks)
        out.push_back(a.get("wyciag").text());
    return out;
  }
  uint32_t statement(const std::string& konto, const std::string& nazwa, rt::Date p, rt::Date k,
                     const char* saldo_k) {
    return dd_.add("WYCIAG", {{"przeds", "01"},
                              {"zaklad", "01"},
                              {"numer_ks", konto},
                              {"nazwa", nazwa},
                              {"data_p", p},
                              {"data_k", k},
                              {"saldo_k", amount(saldo_k)}});
  }
  void document(const std::string& konto, const std::string& symbol, rt::Date d, const char* kwota,
                const std::string& nr_wyciagu = "") {
    dd_.add("KASA_OBR", {{"przeds", "01"},
                         {"zaklad", "01"},
                         {"typ", "b"},
                         {"numer_ks", konto},
                         {"dokument", symbol},
                         {"nr_dowodu", "1"},
                         {"data_ksg", d},
                         {"kwota", amount(kwota)},
                         {"nr_wyciagu", nr_wyciagu}});
  }
  void type(const std::string& symbol, const std::string& kier) {
    dd_.add("DOKUMENT",
            {{"przeds", "01"}, {"zaklad", "01"}, {"dokument", symbol}, {"oper_kier", kier}});
  }
  testing_support::DataDir dd_;
  AccountKey b1_{"01", "01", "B1"};
  AccountKey b2_{"01", "01", "B2"};
  BankAccount acc_{b1_, "b"};
};

TEST_F(StatementTableTest, NumbersGrowPerAccountAndAreNeverGivenAgain) {
  ASSERT_EQ(append_statement(b1_, named("a")), AppendResult::Appended);
  EXPECT_EQ(numbers(b1_), (std::vector<std::string>{"     1"}));
  ASSERT_EQ(append_statement(b1_, named("b")), AppendResult::Appended);
  ASSERT_EQ(append_statement(b1_, named("c")), AppendResult::Appended);
  // The other account starts from 1 of its own.
  ASSERT_EQ(append_statement(b2_, named("a")), AppendResult::Appended);
  EXPECT_EQ(numbers(b2_), (std::vector<std::string>{"     1"}));

  db::WorkArea& w = dd_.open("WYCIAG");
  w.set_order(1);
  ASSERT_TRUE(w.seek(rt::Value(b1_.prefix() + "     2")));
  {
    db::RecordLock lock(w);
    w.delete_record();
  }
  ASSERT_EQ(append_statement(b1_, named("d")), AppendResult::Appended);
  EXPECT_EQ(rt::TRIM(w.get("nazwa").text()), "d");  // the new row is current
  EXPECT_EQ(numbers(b1_), (std::vector<std::string>{"     1", "     3", "     4"}));
}

TEST_F(StatementTableTest, ANameTakenMeanwhileIsRefusedUnderTheLock) {
  statement("B1", "Styczen`", day(2024, 1, 1), day(2024, 1, 31), "0");
  EXPECT_EQ(append_statement(b1_, named("Styczen`")), AppendResult::NameTaken);
  EXPECT_EQ(append_statement(b2_, named("Styczen`")), AppendResult::Appended);
  EXPECT_EQ(numbers(b1_).size(), 1u);
}

// A row that cannot be written whole (a balance wider than its field) fails its writer, and
// the appended row is not left locked: other workstations go on adding statements.
TEST_F(StatementTableTest, AStatementThatCannotBeWrittenKeepsNoLock) {
  StatementFields f = named("a");
  f.saldo_k = amount("999999999999999999.99");
  const db::HeldLocks before = db::held_locks();
  EXPECT_ANY_THROW(append_statement(b1_, f));
  EXPECT_EQ(db::held_locks(), before);
}

TEST_F(StatementTableTest, TwoProcessesAddingAtOnceGetDifferentNumbers) {
  constexpr int kEach = 15;
  std::vector<pid_t> children;
  for (int p = 0; p < 2; ++p) {
    pid_t child = ::fork();
    if (child == 0) {
      db::close_all_areas();
      db::open_area(dd_.firm_dir() + "WYCIAG", "WYCIAG");
      int made = 0;
      while (made < kEach) {
        AppendResult r =
            append_statement(b1_, named("p" + std::to_string(p) + "-" + std::to_string(made)));
        if (r == AppendResult::Appended)
          ++made;
        else if (r == AppendResult::NameTaken)
          ::_exit(3);
      }
      db::close_all_areas();
      ::_exit(0);
    }
    children.push_back(child);
  }
  for (pid_t c : children) {
    int st = 0;
    ::waitpid(c, &st, 0);
    ASSERT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0);
  }
  db::close_all_areas();
  std::vector<std::string> got = numbers(b1_);
  std::set<std::string> distinct(got.begin(), got.end());
  EXPECT_EQ(got.size(), 2u * kEach);
  EXPECT_EQ(distinct.size(), got.size());
  EXPECT_EQ(*distinct.rbegin(), statement_number_text(2 * kEach));
}

TEST_F(StatementTableTest, FieldChecks) {
  const uint32_t own = dd_.add(
      "WYCIAG", {{"przeds", "01"}, {"zaklad", "01"}, {"numer_ks", "B1"}, {"nazwa", "Luty"}});
  const uint32_t other = dd_.add(
      "WYCIAG", {{"przeds", "01"}, {"zaklad", "01"}, {"numer_ks", "B1"}, {"nazwa", "Marzec"}});
  db::WorkArea& w = dd_.open("WYCIAG");
  const Lines taken = {_P("Istnieje jux` w bazie wycia`g o nazwie:"), "Luty"};
  struct Case {
    std::string nazwa;
    bool nowy;
    uint32_t current;
    AccountKey key;
    Lines expected;
  } cases[] = {
      {"   ", true, own, b1_, {_P("Nazwa wycia`gu musi byc` podana!")}},
      {"Luty", true, own, b1_, taken},
      {"Luty", false, own, b1_, {}},       // the edited statement keeps its name
      {"Luty", false, other, b1_, taken},  // another statement's name
      {"Luty", true, own, b2_, {}},        // another account
      {"Lut", true, own, b1_, {}},         // the whole name counts
  };
  for (const Case& c : cases) {
    w.go_to(c.current);
    EXPECT_EQ(naz_wyc_refusal(c.key, c.nazwa, c.nowy), c.expected) << c.nazwa;
    EXPECT_EQ(w.recno(), c.current);
  }

  EXPECT_EQ(data_p_refusal({}), Lines{_P("Data pocza`tkowa wycia`gu nie mox`e byc` pusta!")});
  EXPECT_TRUE(data_p_refusal(day(2024, 1, 1)).empty());
  const rt::Date d = day(2024, 3, 10);
  EXPECT_EQ(daty_wyc_refusal(d, {}), Lines{_P("Data kon`cowa nie mox`e byc` pusta!")});
  EXPECT_EQ(daty_wyc_refusal(d, d - 1),
            Lines{_P("Data kon`cowa nie mox`e byc` mniejsza od daty pocza`tkowej!")});
  EXPECT_TRUE(daty_wyc_refusal(d, d).empty());
  EXPECT_TRUE(daty_wyc_refusal({}, d).empty());
}

TEST_F(StatementTableTest, TurnoverCountsBySideOfTheType) {
  type("KP ", "s");
  type("KW ", "z");
  type("INN", "i");
  document("B1", "KP ", day(2024, 2, 1), "100.00");
  document("B1", "KW ", day(2024, 2, 3), "30.50");
  document("B1", "INN", day(2024, 2, 3), "1000.00");
  document("B1", "XXX", day(2024, 2, 4), "2000.00");  // a type DOKUMENT does not know
  document("B1", "KP ", day(2024, 2, 5), "7.25");
  document("B2", "KP ", day(2024, 2, 2), "500.00");  // another account
  document("B1", "KP ", day(2024, 1, 31), "1.00");
  document("B1", "KP ", day(2024, 2, 6), "2.00");

  EXPECT_EQ(DajObr(acc_, day(2024, 2, 1), day(2024, 2, 5)).to_string(), "76.75");
  EXPECT_EQ(DajObr(acc_, {}, day(2024, 2, 5)).to_string(), "77.75");
  EXPECT_EQ(DajObr(acc_, day(2024, 2, 2), day(2024, 2, 4)).to_string(), "-30.50");
  EXPECT_TRUE(DajObr(acc_, day(2024, 3, 1), day(2024, 3, 31)).is_zero());

  // The browse's scopes and place survive the sweep.
  db::WorkArea& obr = dd_.open("KASA_OBR");
  obr.set_order(3);
  obr.go_to(2);
  DajObr(acc_, {}, day(2024, 12, 31));
  EXPECT_EQ(obr.order(), 3);
  EXPECT_EQ(obr.recno(), 2u);
  EXPECT_TRUE(obr.scope(0).is_nil());
}

TEST_F(StatementTableTest, EscStopsTheSweepWithTheSumSoFar) {
  type("KP ", "s");
  for (int i = 1; i <= 25; ++i) document("B1", "KP ", day(2024, 1, 1) + i, "1.00");
  std::vector<uint64_t> seen;
  bool stopped = false;
  rt::Decimal sum = DajObr(
      acc_, {}, day(2024, 12, 31),
      [&](uint64_t done, uint64_t total) {
        seen.push_back(done);
        EXPECT_EQ(total, 25u);
        return done < 20;
      },
      &stopped);
  EXPECT_TRUE(stopped);
  EXPECT_EQ(seen, (std::vector<uint64_t>{10, 20}));
  EXPECT_EQ(sum.to_string(), "20.00");
}

TEST_F(StatementTableTest, OpeningBalanceCarriedFromThePreviousStatement) {
  type("KP ", "s");
  type("KW ", "z");
  statement("B1", "Styczen`", day(2024, 1, 1), day(2024, 1, 31), "1000.00");
  document("B1", "KP ", day(2024, 1, 15), "9999.00");  // inside January: already in B
  document("B1", "KP ", day(2024, 2, 1), "100.00");
  document("B1", "KW ", day(2024, 2, 3), "30.00");
  document("B1", "KP ", day(2024, 2, 5), "5.00");
  // A later statement of another account is never the previous one.
  statement("B2", "Luty", day(2024, 2, 1), day(2024, 2, 3), "777.00");
  statement("B0", "Luty", day(2024, 2, 1), day(2024, 2, 3), "555.00");

  rt::Decimal saldo;
  EXPECT_EQ(DajPopWyc(b1_, day(2024, 2, 5), saldo), day(2024, 1, 31));
  EXPECT_EQ(saldo.to_string(), "1000.00");
  EXPECT_EQ(daj_sald_pocz(acc_, day(2024, 2, 1)).to_string(), "1000.00");
  EXPECT_EQ(daj_sald_pocz(acc_, day(2024, 2, 5)).to_string(), "1070.00");
  // A start inside January: the January statement does not end before it.
  EXPECT_TRUE(DajPopWyc(b1_, day(2024, 1, 31), saldo).empty());
  EXPECT_TRUE(saldo.is_zero());
  // An account whose neighbours in the order have statements but it has none.
  EXPECT_TRUE(DajPopWyc(AccountKey{"01", "01", "B05"}, day(2024, 3, 1), saldo).empty());

  // Closing balance: the opening balance plus the own period, both ends included.
  const rt::Decimal opening = daj_sald_pocz(acc_, day(2024, 2, 1));
  EXPECT_EQ((opening + DajObr(acc_, day(2024, 2, 1), day(2024, 2, 5))).to_string(), "1075.00");
}

TEST_F(StatementTableTest, FirstStatementCountsFromTheFirstDocument) {
  type("KP ", "s");
  document("B1", "KP ", day(2023, 12, 1), "40.00");
  document("B1", "KP ", day(2024, 1, 1), "2.00");
  rt::Decimal saldo = amount("1");
  EXPECT_TRUE(DajPopWyc(b1_, day(2024, 1, 1), saldo).empty());
  EXPECT_TRUE(saldo.is_zero());
  EXPECT_EQ(daj_sald_pocz(acc_, day(2024, 1, 1)).to_string(), "40.00");
}

// Two statements sharing a day, worked by hand: 1 000.00 entered by hand on 01.03;
// statement 1/2024 (14.03-15.03) made BP 200.00 on 14.03 and BP 100.00 on 15.03, closing
// at 1 300.00; statement 2/2024 (15.03-16.03) made BP 50.00 on 15.03 and BW 30.00 on 16.03,
// and BP 7.00 was entered by hand on 16.03: 1 300.00 + 50.00 - 30.00 + 7.00 = 1 327.00. The
// account opened at 500.00. Each statement's form proposes the balances of its own
// documents: 2/2024 opens at 1/2024's closing, not at 1 200.00 (1/2024's 100.00 of 15.03
// left out), and turns over 27.00, not 127.00 (those 100.00 in).
TEST_F(StatementTableTest, StatementsSharingADayEachCountTheirOwnDocuments) {
  type("BP ", "s");
  type("BW ", "z");
  const uint32_t first = statement("B1", "1/2024", day(2024, 3, 14), day(2024, 3, 15), "1300.00");
  const uint32_t second = statement("B1", "2/2024", day(2024, 3, 15), day(2024, 3, 16), "1327.00");
  document("B1", "BP ", day(2024, 3, 1), "1000.00");
  document("B1", "BP ", day(2024, 3, 14), "200.00", "1/2024");
  document("B1", "BP ", day(2024, 3, 15), "100.00", "1/2024");
  document("B1", "BP ", day(2024, 3, 15), "50.00", "2/2024");
  document("B1", "BW ", day(2024, 3, 16), "30.00", "2/2024");
  document("B1", "BP ", day(2024, 3, 16), "7.00");
  db::WorkArea& w = dd_.open("WYCIAG");
  const auto edited = [&](uint32_t rec) {
    w.go_to(rec);
    StatementPeriod s;
    s.data_p = w.get("data_p").date();
    s.data_k = w.get("data_k").date();
    s.self = rec;
    s.own = StatementDocuments(w);
    return s;
  };
  StatementPeriod typed;  // a new one typed by hand for 16.03 beside both
  typed.data_p = typed.data_k = day(2024, 3, 16);
  typed.own = StatementDocuments::beside(w, b1_);
  struct Case {
    const char* name;
    StatementPeriod s;
    const char *carried, *own, *from_start;
  };
  const Case cases[] = {
      {"2/2024", edited(second), "1300.00", "27.00", "1800.00"},
      {"1/2024", edited(first), "1000.00", "300.00", "1500.00"},
      // Only the document entered by hand is its own; 2/2024 ended on its day before it.
      {"typed", typed, "1327.00", "7.00", "1820.00"},
  };
  const rt::Decimal otwarcie = amount("500.00");
  for (const Case& c : cases) {
    EXPECT_EQ(statement_opening_carried(acc_, c.s).to_string(), c.carried) << c.name;
    EXPECT_EQ(statement_own_turnover(acc_, c.s).to_string(), c.own) << c.name;
    EXPECT_EQ(statement_opening_from_start(acc_, c.s, otwarcie).to_string(), c.from_start)
        << c.name;
  }
}

}  // namespace
}  // namespace statements
