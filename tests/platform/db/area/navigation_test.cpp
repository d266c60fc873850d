// Orders by number and name, seeks of each kind, skips at both ends, scopes with filters,
// the filter text, the deleted rule and the relation into the counterparties.
#include "area_fixture.h"

namespace db::testing {
namespace {

using rt::Value;

TEST_F(AreaTest, OrdersKeepTheirNumbersAcrossGaps) {
  WorkArea& a = open_delmota();
  fill(a, 3);
  EXPECT_EQ(a.own_order_count(), 11);
  EXPECT_EQ(a.order_key_text(9), "delm_odn");
  EXPECT_EQ(a.order_key_text(7), "");
  EXPECT_TRUE(a.set_order("delm11"));
  EXPECT_EQ(a.order(), 11);
  EXPECT_FALSE(a.set_order(12));
  EXPECT_FALSE(a.set_order("nosuch"));
  EXPECT_EQ(a.order(), 11);
  // A gap order holds no row.
  ASSERT_TRUE(a.set_order(7));
  a.go_top();
  EXPECT_TRUE(a.eof());
  EXPECT_TRUE(a.key_value().is_nil());
  ASSERT_TRUE(a.set_order(0));
  EXPECT_TRUE(a.key_value().is_nil());
}

TEST_F(AreaTest, SeeksExactSoftAndLast) {
  WorkArea& a = open_delmota();
  fill(a, 9);
  ASSERT_TRUE(a.set_order(1));
  // Exact seek of a prefix: the first key beginning with it.
  EXPECT_TRUE(a.seek(Value("01 02sFv N00")));
  EXPECT_TRUE(a.found());
  EXPECT_EQ(a.get("NR_DOWODU").text().substr(0, 4), "N001");
  // Not found: end of table, FOUND false, not a soft landing.
  EXPECT_FALSE(a.seek(Value("01 02sFv N0055")));
  EXPECT_TRUE(a.eof());
  EXPECT_EQ(a.recno(), a.lastrec() + 1);
  // Soft: the first key above.
  EXPECT_FALSE(a.seek(Value("01 02sFv N0055"), true));
  EXPECT_FALSE(a.eof());
  EXPECT_EQ(a.get("NR_DOWODU").text().substr(0, 4), "N006");
  // Soft past every key: end of table.
  EXPECT_FALSE(a.seek(Value("01 02z"), true));
  EXPECT_TRUE(a.eof());
  // Last with prefix.
  EXPECT_TRUE(a.seek_last(Value("01 02sFv ")));
  EXPECT_EQ(a.get("NR_DOWODU").text().substr(0, 4), "N009");
  EXPECT_FALSE(a.seek_last(Value("01 02z")));
  EXPECT_TRUE(a.eof());
  // Order 9 by link, and the key value of the controlling order.
  ASSERT_TRUE(a.set_order(9));
  EXPECT_TRUE(a.seek(Value("D00004")));
  EXPECT_EQ(a.key_value().text(), "D00004");
}

TEST_F(AreaTest, SkipsAtBothEnds) {
  WorkArea& a = open_delmota();
  fill(a, 5);
  for (int order : {0, 4}) {
    SCOPED_TRACE(order);
    ASSERT_TRUE(a.set_order(order));
    a.go_top();
    EXPECT_EQ(a.recno(), 1u);
    a.skip(-1);
    EXPECT_TRUE(a.bof());
    EXPECT_FALSE(a.eof());
    EXPECT_EQ(a.recno(), 1u);
    a.skip(2);
    EXPECT_FALSE(a.bof());
    EXPECT_EQ(a.recno(), 3u);
    a.skip(0);
    EXPECT_EQ(a.recno(), 3u);
    a.skip(10);
    EXPECT_TRUE(a.eof());
    EXPECT_EQ(a.recno(), 6u);
    EXPECT_EQ(a.get("NR_DOWODU").text(), std::string(50, ' '));
    a.skip(-1);
    EXPECT_FALSE(a.eof());
    EXPECT_EQ(a.recno(), 5u);
    a.go_bottom();
    EXPECT_EQ(a.recno(), 5u);
    a.skip(1);
    EXPECT_TRUE(a.eof());
  }
  // An empty order: top is the end, and both flags are set.
  Dbf::create(file("EMPTY.DBF"), delmota_fields());
  WorkArea& e = open_area(file("empty"));
  e.go_top();
  EXPECT_TRUE(e.eof());
  EXPECT_TRUE(e.bof());
  e.skip(-1);
  EXPECT_TRUE(e.bof());
}

TEST_F(AreaTest, BrowseStepsSeeWhatAnotherHandleChangedBetweenThem) {
  WorkArea& a = open_delmota();
  fill(a, 6);
  WorkArea& b = open_area(file("delmota"), "DRUGI");
  a.set_order(9);
  a.go_top();
  a.skip(1);  // on D00002, its index pages read
  ASSERT_EQ(a.recno(), 2u);
  // Meanwhile: D00003 moves to the end, and a second D00002 comes right after the current.
  b.go_to(3);
  ASSERT_TRUE(b.lock_record());
  b.put("DELM_ODN", "Z00003");
  b.unlock();
  Entry e;
  e.delm_odn = "D00002";
  add(b, e);
  std::vector<uint32_t> seen;
  for (a.skip(1); !a.eof(); a.skip(1)) seen.push_back(a.recno());
  EXPECT_EQ(seen, (std::vector<uint32_t>{7, 4, 5, 6, 3}));
  for (a.skip(-1); !a.bof(); a.skip(-1)) seen.push_back(a.recno());
  EXPECT_EQ(seen, (std::vector<uint32_t>{7, 4, 5, 6, 3, 3, 6, 5, 4, 7, 2, 1}));
}

TEST_F(AreaTest, ScopesArePrefixesThatBelongToTheirOrder) {
  WorkArea& a = open_delmota();
  fill(a, 6, "s");
  fill(a, 4, "z");
  ASSERT_TRUE(a.set_order(4));
  EXPECT_TRUE(a.set_scope(0, Value("01 02z")).is_nil());
  a.set_scope(1, Value("01 02z"));
  EXPECT_EQ(a.key_count(), 4u);
  a.go_top();
  EXPECT_EQ(a.get("OPER_KIER").text(), "z");
  a.go_bottom();
  EXPECT_EQ(a.recno(), 10u);
  a.skip(1);
  EXPECT_TRUE(a.eof());
  // A bound that no key begins with still bounds: the keys below it.
  a.set_scope(1, Value("01 02z" + rt::DTOS(rt::Date::from_ymd(2026, 1, 3)) + "X"));
  EXPECT_EQ(a.key_count(), 2u);
  a.go_bottom();
  EXPECT_EQ(a.recno(), 8u);
  // A seek outside the scope finds nothing.
  EXPECT_FALSE(a.seek(Value("01 02s")));
  // The scope stays with order 4 while order 1 has none.
  ASSERT_TRUE(a.set_order(1));
  EXPECT_TRUE(a.scope(0).is_nil());
  EXPECT_EQ(a.key_count(), 10u);
  ASSERT_TRUE(a.set_order(4));
  EXPECT_EQ(a.scope(0).text(), "01 02z");
  // Scope and filter together; the previous bound comes back from clear.
  a.set_filter("delmota->do_zaplaty > 1");
  EXPECT_EQ(a.key_count(), 2u);  // keys within scope: the filter does not count
  EXPECT_EQ(a.rec_count(), 1u);
  a.go_top();
  EXPECT_EQ(a.recno(), 8u);
  EXPECT_EQ(a.clear_scope(1).text().substr(0, 6), "01 02z");
  EXPECT_EQ(a.rec_count(), 3u);
}

TEST_F(AreaTest, FilterTextIsReadBackExactlyAndSkipsPassOverRows) {
  WorkArea& a = open_delmota();
  fill(a, 6);
  // A text that does not compile leaves the filter as it was.
  a.set_filter("( delmota->do_zaplaty > 3 )");
  EXPECT_THROW(a.set_filter("delmota->do_zaplaty >"), rt::ExprError);
  EXPECT_EQ(a.filter_text(), "( delmota->do_zaplaty > 3 )");
  a.set_filter(
      "( delmota->do_zaplaty > 0 ) .and. ( INT(delmota->do_zaplaty / 2) * 2 == delmota->do_zaplaty "
      ")  ");
  EXPECT_EQ(a.filter_text(),
            "( delmota->do_zaplaty > 0 ) .and. ( INT(delmota->do_zaplaty / 2) * 2 == "
            "delmota->do_zaplaty )  ");
  ASSERT_TRUE(a.set_order(4));
  a.go_top();
  EXPECT_EQ(a.recno(), 2u);
  a.skip(1);
  EXPECT_EQ(a.recno(), 4u);
  a.skip(-1);
  EXPECT_EQ(a.recno(), 2u);
  a.skip(-1);
  EXPECT_TRUE(a.bof());
  EXPECT_EQ(a.recno(), 2u);
  a.go_bottom();
  EXPECT_EQ(a.recno(), 6u);
  EXPECT_EQ(a.rec_count(), 3u);
  // A seek passes over rows the filter refuses.
  const std::string due3 = "01 02s" + rt::DTOS(rt::Date::from_ymd(2026, 1, 4));
  EXPECT_FALSE(a.seek(Value(due3)));
  EXPECT_TRUE(a.eof());
  EXPECT_FALSE(a.seek(Value(due3), true));
  EXPECT_EQ(a.recno(), 4u);
  a.clear_filter();
  EXPECT_EQ(a.filter_text(), "");
  EXPECT_EQ(a.rec_count(), 6u);
}

TEST_F(AreaTest, DeletedRowsAreInvisibleToSeeksSkipsAndCounts) {
  WorkArea& a = open_delmota();
  fill(a, 4);
  a.go_to(2);
  ASSERT_TRUE(a.lock_record());
  a.delete_record();
  a.unlock();
  ASSERT_TRUE(a.set_order(9));
  EXPECT_FALSE(a.seek(Value("D00002")));
  EXPECT_EQ(a.key_count(), 3u);
  a.go_top();
  a.skip(1);
  EXPECT_EQ(a.recno(), 3u);
  a.skip(-1);
  EXPECT_EQ(a.recno(), 1u);
  ASSERT_TRUE(a.set_order(0));
  a.go_top();
  a.skip(1);
  EXPECT_EQ(a.recno(), 3u);
  EXPECT_EQ(a.key_count(), 3u);
  // With the rule off they are ordinary rows again.
  set_deleted_rule(false);
  ASSERT_TRUE(a.set_order(9));
  EXPECT_TRUE(a.seek(Value("D00002")));
  EXPECT_TRUE(a.deleted());
  EXPECT_EQ(a.key_count(), 4u);
  set_deleted_rule(true);
}

TEST_F(AreaTest, RelationIsFollowedOnEveryMove) {
  WorkArea& k = open_kontrahe();
  add_kontrah(k, "     1", "ALFA");
  add_kontrah(k, "     2", "BETA");
  ASSERT_TRUE(k.set_order(1));
  WorkArea& a = open_delmota();
  fill(a, 3);
  Entry orphan;
  orphan.kontrahent = "     9";
  orphan.nr = "X";
  add(a, orphan);
  a.set_relation(k, "delmota->przeds + delmota->kontrahent");
  ASSERT_TRUE(a.set_order(0));
  a.go_top();
  EXPECT_EQ(k.get("SKROT").text().substr(0, 4), "ALFA");
  a.skip(1);
  EXPECT_EQ(k.get("SKROT").text().substr(0, 4), "BETA");
  a.go_to(4);
  EXPECT_TRUE(k.eof());
  a.skip(-1);
  EXPECT_EQ(k.get("SKROT").text().substr(0, 4), "ALFA");
  // A filter on the related row sees the row that the relation found.
  a.set_filter("kontrahe->skrot = 'BETA'");
  a.go_top();
  EXPECT_EQ(a.recno(), 2u);
  a.clear_filter();
  a.clear_relations();
  uint32_t related = k.recno();
  a.go_to(1);
  a.skip(1);
  EXPECT_EQ(k.recno(), related);
  // Closing the child drops the relation into it.
  a.set_relation(k, "delmota->przeds + delmota->kontrahent");
  close_area(k);
  a.skip(1);
  EXPECT_EQ(a.recno(), 3u);
}

}  // namespace
}  // namespace db::testing
