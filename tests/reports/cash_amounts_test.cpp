// The turnover walk of a desk and the state before a date.
#include "reports/cash_amounts.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/db/dblib.h"
#include "platform/db/workarea.h"
#include "platform/rt/date.h"
#include "platform/rt/decimal.h"
#include "platform/rt/vars.h"
#include "tests/support/datadir_fixture.h"
#include "tests/support/enterprise_fixture.h"

namespace {

using Row = testing_support::DataDir::Row;

// Dates are in 2026, in March unless told otherwise.
rt::Date day(int d, int m = 3) {
  return rt::Date::from_ymd(2026, m, d);
}
rt::Decimal dec(const char* s) {
  // Dereferences the parse result, so it suits valid literals only.
  return *rt::Decimal::parse(s);
}

class CashAmountsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::declare_enterprise_publics();
    data_ = testing_support::enterprise_data_dir();
    // KP counts as a receipt ("s"), KW as a payout ("z"), and IN as neither.
    for (const auto& [sym, dir] :
         std::vector<std::pair<const char*, const char*>>{{"KP ", "s"}, {"KW ", "z"}, {"IN ", "i"}})
      data_->add("DOKUMENT",
                 {{"przeds", "01 "}, {"zaklad", "01"}, {"dokument", sym}, {"oper_kier", dir}});
    // A receipt type of another branch must not give direction to this branch's symbol.
    data_->add("DOKUMENT",
               {{"przeds", "01 "}, {"zaklad", "02"}, {"dokument", "KX "}, {"oper_kier", "s"}});
    // The record numbers are kept so that each test can stand on the desk or the bank with go_to.
    desk_ = desk("k", "0001", "100.00");
    bank_ = desk("b", "0002", "0");
    ASSERT_TRUE(db::_OPEN_SET("DOKUMENT | KONTRAHE | KASA | KASA_OBR", "SSSS"));
  }
  // Areas close before the data directory is removed; the variables are cleared last.
  void TearDown() override {
    db::close_all_areas();
    data_.reset();
    rt::clear_all_vars();
  }
  uint32_t desk(const char* typ, const char* numer, const char* otwarcie) {
    return data_->add("KASA", {{"przeds", "01 "},
                               {"zaklad", "01"},
                               {"typ", typ},
                               {"numer_ks", numer},
                               {"skrot", numer},
                               {"otwarcie", dec(otwarcie)}});
  }
  uint32_t doc(const char* typ, const char* numer, const char* symbol, rt::Date date,
               const char* kwota, const char* kontr = "000001") {
    // Static, so document numbers keep rising across every test in the process and never repeat.
    static int nr = 0;
    return data_->add("KASA_OBR", {{"przeds", "01 "},
                                   {"zaklad", "01"},
                                   {"typ", typ},
                                   {"numer_ks", numer},
                                   {"kontrahent", kontr},
                                   {"dokument", symbol},
                                   {"nr_dowodu", std::to_string(++nr)},
                                   {"data_ksg", date},
                                   {"kwota", dec(kwota)}});
  }
  db::WorkArea& kasa() { return *db::find_area("KASA"); }
  db::WorkArea& obr() { return *db::find_area("KASA_OBR"); }
  // The first callback answers each Esc poll from the escapes queue, counting every poll and
  // answering false once the queue is empty. The second records each progress report as a pair.
  reports::CashWalkIo io() {
    return {[this] {
              ++polls;
              if (escapes.empty()) return false;
              bool e = escapes.front();
              escapes.pop_front();
              return e;
            },
            [this](long long d, long long t) { progress.emplace_back(d, t); }};
  }
  // The desk's documents of March: receipts 150.00 (two), payouts 30.00 (one), one of
  // neither direction, one of a missing type and one of another branch's symbol; another
  // counterparty's receipt; and documents of the bank and outside the period.
  void march() {
    doc("k", "0001", "KP ", day(2), "100.00");
    doc("k", "0001", "KP ", day(10), "50.00", "000002");
    doc("k", "0001", "KW ", day(10), "30.00");
    doc("k", "0001", "IN ", day(11), "7.00");
    doc("k", "0001", "ZZ ", day(12), "8.00");
    doc("k", "0001", "KX ", day(12), "9.00");
    // Dated February, it counts only when the period has no bounds, and before 10.03 in the
    // previous state.
    doc("k", "0001", "KP ", day(28, 2), "40.00");
    doc("k", "0001", "KW ", day(1, 4), "5.00");
    doc("b", "0002", "KP ", day(10), "1000.00");
  }

  std::unique_ptr<testing_support::DataDir> data_;
  uint32_t desk_ = 0, bank_ = 0;
  std::deque<bool> escapes;
  int polls = 0;
  std::vector<std::pair<long long, long long>> progress;
};

TEST_F(CashAmountsTest, TurnoverByPeriodAndCounterparty) {
  march();
  struct Case {
    const char* what;
    rt::Date od, do_;
    const char* kontr;
    const char* ma;
    long long il_ma;
    const char* wn;
    long long il_wn;
  };
  // With empty dates every document of the desk counts: receipts 100 + 50 + 40 = 190.00 (3),
  // payouts 30 + 5 = 35.00 (2). IN, ZZ, KX and the bank's 1000.00 never count here.
  const Case cases[] = {
      {"March, all", day(1), day(31), "", "150.00", 2, "30.00", 1},
      {"one counterparty", day(1), day(31), "000001", "100.00", 1, "30.00", 1},
      {"other counterparty", day(1), day(31), "000002", "50.00", 1, "0", 0},
      {"one day", day(10), day(10), "", "50.00", 1, "30.00", 1},
      {"empty period", day(20), day(25), "", "0", 0, "0", 0},
      {"all documents", rt::Date(), rt::Date(), "", "190.00", 3, "35.00", 2},
  };
  for (const auto& c : cases) {
    // The desk must be the current KASA record, since the walk totals that desk's documents.
    kasa().go_to(desk_);
    const reports::Turnover t = reports::cash_turnover(kasa(), obr(), c.od, c.do_, c.kontr, io());
    EXPECT_EQ(t.kasa_ma, dec(c.ma)) << c.what;
    EXPECT_EQ(t.il_ma, c.il_ma) << c.what;
    EXPECT_EQ(t.kasa_wn, dec(c.wn)) << c.what;
    EXPECT_EQ(t.il_wn, c.il_wn) << c.what;
    EXPECT_FALSE(t.przerwano) << c.what;
    // Without Esc the reported end is the requested one, empty included.
    EXPECT_EQ(t.okres_do, c.do_) << c.what;
  }
  kasa().go_to(bank_);
  const reports::Turnover b = reports::cash_turnover(kasa(), obr(), day(1), day(31), "", io());
  EXPECT_EQ(b.kasa_ma, dec("1000.00"));
  EXPECT_EQ(b.il_ma, 1);
}

TEST_F(CashAmountsTest, EscLookedForEveryTwentiethDocument) {
  for (int i = 1; i <= 25; ++i) doc("k", "0001", "KP ", day(i), "1.00");
  kasa().go_to(desk_);
  const reports::Turnover all = reports::cash_turnover(kasa(), obr(), day(1), day(31), "", io());
  // Polls come every twentieth document, so 25 documents give 2 polls and progress ends at (25,
  // 25).
  EXPECT_EQ(polls, 2);  // before the 1st and the 21st
  EXPECT_EQ(all.il_ma, 25);
  ASSERT_FALSE(progress.empty());
  EXPECT_EQ(progress.back(), std::make_pair(25LL, 25LL));

  // Esc at the second poll: twenty documents counted, the period ends on the 20th's date.
  escapes = {false, true};
  // The first poll passes and the second stops the walk before the 21st document, leaving 20 ×
  // 1.00 and the 20th's date.
  const reports::Turnover t = reports::cash_turnover(kasa(), obr(), day(1), day(31), "", io());
  EXPECT_TRUE(t.przerwano);
  EXPECT_EQ(t.il_ma, 20);
  EXPECT_EQ(t.kasa_ma, dec("20.00"));
  EXPECT_EQ(t.okres_do, day(20));
}

TEST_F(CashAmountsTest, EscBeforeTheFirstDocumentKeepsThePeriodEnd) {
  // The row before the desk's first document in the order is another desk's.
  doc("b", "0002", "KP ", day(1), "1.00");
  doc("k", "0001", "KP ", day(5), "1.00");
  kasa().go_to(desk_);
  escapes = {true};
  const reports::Turnover t = reports::cash_turnover(kasa(), obr(), day(3), day(31), "", io());
  EXPECT_TRUE(t.przerwano);
  EXPECT_EQ(t.il_ma + t.il_wn, 0);
  EXPECT_EQ(t.kasa_ma, rt::Decimal());
  // With nothing counted, the period end stays the requested 31.03.
  EXPECT_EQ(t.okres_do, day(31));
}

TEST_F(CashAmountsTest, StateBeforeADate) {
  march();
  // Order 1 and record 3 are set so that each call is seen to put both back.
  obr().set_order(1);
  obr().go_to(3);
  struct Case {
    const char* kontr;
    rt::Date od;
    const char* sum;
  };
  const Case cases[] = {
      {"", day(10), "140.00"},       // 40 in February + 100 on 2.03
      {"", day(11), "160.00"},       // + 50 - 30 on 10.03, type "i" on 11.03 nowhere
      {"000002", day(11), "50.00"},  // only that counterparty's
      {"", day(28, 2), "0"},         // on or before the first document
  };
  for (const auto& c : cases) {
    kasa().go_to(desk_);
    // The desk must be current, as for cash_turnover; a value is returned only when the walk was
    // not stopped.
    const auto s = reports::Stan_poprzedni(kasa(), obr(), c.kontr, c.od, io());
    ASSERT_TRUE(s.has_value()) << c.kontr << rt::DTOS(c.od);
    EXPECT_EQ(*s, dec(c.sum)) << c.kontr << rt::DTOS(c.od);
    EXPECT_EQ(obr().order(), 1);
    EXPECT_EQ(obr().recno(), 3u);
  }
  // Stopped with Esc: no figure, so the caller keeps what the field held.
  escapes = {false, true};
  // Even when stopped, the order and the record are put back.
  EXPECT_FALSE(reports::Stan_poprzedni(kasa(), obr(), "", day(31), io()).has_value());
  EXPECT_EQ(obr().order(), 1);
  EXPECT_EQ(obr().recno(), 3u);
}

}  // namespace
