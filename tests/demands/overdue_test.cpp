// The copy of overdue entries: which entries it takes, its six orders, DELMOTA's state after
// the build, and the files the close erases.
#include "demands/overdue.h"

#include "demands_fixture.h"
#include "platform/rt/files.h"
#include "platform/rt/text.h"
#include "platform/term/keys.h"

namespace demtest {
namespace {

// DemandsTest supplies the entries, counterparties and the date helper day().
class OverdueTest : public DemandsTest {};

// Only EMPTY (no due date), EQUAL (due exactly on day(20)), NOKONTR and OLD should be copied.
// LATER falls after the date, ZERO and MINUS owe nothing, OTHERDIR has direction z, and OTHERBR
// belongs to branch 02.
TEST_F(OverdueTest, TheEntriesTakenAndTheirOrders) {
  kontr("     1", "ALFA", "Alfa");
  kontr("     2", "BETA", "Beta");
  entry("s", "     1", "Fv ", "EMPTY", "10.00", "10.00", day(1), rt::Date());
  entry("s", "     2", "Fv ", "EQUAL", "10.00", "3.00", day(2), day(20));
  entry("s", "     1", "Fv ", "LATER", "10.00", "10.00", day(1), day(21));
  entry("s", "     1", "Fv ", "ZERO", "10.00", "0.00", day(1), day(5));
  entry("s", "     1", "Fv ", "MINUS", "10.00", "-1.00", day(1), day(5));
  entry("z", "     1", "Fz ", "OTHERDIR", "10.00", "10.00", day(1), day(5));
  entry("s", "     1", "Fv ", "OTHERBR", "10.00", "10.00", day(1), day(5), "PLN", "02");
  // Counterparty "     9" has no KONTRAHE row; its record number is kept for the seek on order 6.
  const uint32_t lost = entry("s", "     9", "Fv ", "NOKONTR", "10.00", "10.00", day(3), day(4));
  entry("s", "     2", "Fv ", "OLD", "10.00", "10.00", day(4), day(1, 1));
  ASSERT_TRUE(db::_OPEN_SET("DELMOTA | KONTRAHE", "SS"));
  db::WorkArea* d = db::find_area("DELMOTA");
  // A filter set before the build must be gone afterwards, along with both scopes, with DELMOTA
  // selected on order 4.
  d->set_filter("oper_kier='s'");

  ASSERT_TRUE(demands::delm_tmp_build("s", day(20)));
  EXPECT_EQ(db::selected_area(), d);
  EXPECT_EQ(d->order(), 4);
  EXPECT_TRUE(d->scope(0).is_nil());
  EXPECT_TRUE(d->scope(1).is_nil());
  EXPECT_EQ(d->filter_text(), "");

  db::WorkArea* t = db::find_area("DELM_TMP");
  ASSERT_NE(t, nullptr);
  // The copy has three fields beyond DELMOTA's; SKROT, NAZWA and REKORD are read from it below.
  EXPECT_EQ(t->fields().size(), d->fields().size() + 3);
  auto walk = [&](int order) {
    t->set_order(order);
    std::string s;
    for (t->go_top(); !t->eof(); t->skip()) s += rt::TRIM(t->get("nr_dowodu").text()) + " ";
    return s;
  };
  // Orders 1 and 2 give the same sequence for these rows. Orders 4 and 5 put NOKONTR, whose SKROT
  // is blank, first.
  EXPECT_EQ(walk(1), "EMPTY EQUAL NOKONTR OLD ");
  EXPECT_EQ(walk(2), "EMPTY EQUAL NOKONTR OLD ");
  EXPECT_EQ(walk(3), "EMPTY OLD NOKONTR EQUAL ");
  EXPECT_EQ(walk(4), "NOKONTR EMPTY EQUAL OLD ");
  EXPECT_EQ(walk(5), "NOKONTR EMPTY EQUAL OLD ");
  EXPECT_EQ(t->order_name(6), "DELM_TMP6");
  t->set_order(6);
  // Order 6 is sought by the DELMOTA record number of the entry.
  ASSERT_TRUE(t->seek(rt::Value(static_cast<long long>(lost))));
  // A missing counterparty leaves SKROT and NAZWA blank at their full widths of 10 and 70.
  EXPECT_EQ(t->get("SKROT").text(), std::string(10, ' '));
  EXPECT_EQ(t->get("NAZWA").text(), std::string(70, ' '));
  t->set_order(4);
  t->go_bottom();
  EXPECT_EQ(rt::TRIM(t->get("SKROT").text()), "BETA");

  // Strips the four-character extension so each table, memo and index file can be checked under
  // both cases of its extension.
  const std::string stem = demands::overdue_path().substr(0, demands::overdue_path().size() - 4);
  demands::delm_tmp_close();
  EXPECT_EQ(db::find_area("DELM_TMP"), nullptr);
  for (const char* ext : {".DBF", ".DBT", ".CDX"})
    EXPECT_FALSE(rt::file_exists(stem + ext) || std::filesystem::exists(stem + rt::LOWER(ext)))
        << ext;
}

TEST_F(OverdueTest, EscDuringTheScanStopsTheBuild) {
  // A hundred entries give the build rows to scan when it reads the queued Esc.
  for (int i = 0; i < 100; ++i)
    entry("s", "     1", "Fv ", ("N/" + std::to_string(i)).c_str(), "1.00", "1.00", day(1), day(5));
  ASSERT_TRUE(db::_OPEN_SET("DELMOTA | KONTRAHE", "SS"));
  vb().push_key(term::K_ESC);
  // A stopped build returns false but still restores DELMOTA's selection and scope.
  EXPECT_FALSE(demands::delm_tmp_build("s", day(20)));
  db::WorkArea* d = db::find_area("DELMOTA");
  EXPECT_EQ(db::selected_area(), d);
  EXPECT_TRUE(d->scope(0).is_nil());
  demands::delm_tmp_close();
  EXPECT_FALSE(rt::file_exists(demands::overdue_path()));
}

TEST_F(OverdueTest, NothingDueGivesAnEmptyTable) {
  entry("s", "     1", "Fv ", "LATER", "10.00", "10.00", day(1), day(21));
  ASSERT_TRUE(db::_OPEN_SET("DELMOTA | KONTRAHE", "SS"));
  ASSERT_TRUE(demands::delm_tmp_build("s", day(20)));
  EXPECT_EQ(db::find_area("DELM_TMP")->lastrec(), 0u);
  // Even an empty copy gets all six of its own orders.
  EXPECT_EQ(db::find_area("DELM_TMP")->own_order_count(), 6);
  demands::delm_tmp_close();
  demands::delm_tmp_close();  // a second close finds nothing and does nothing
}

TEST_F(OverdueTest, AFirmOfThousandsOfOverdueEntriesGetsItsWholeCopy) {
  kontr("     1", "ALFA", "Alfa");
  constexpr int kEntries = 2800;
  for (int i = 1; i <= kEntries; ++i)
    entry("s", "     1", "Fv ", ("FV/" + std::to_string(i)).c_str(), "12.34", "12.34", day(1),
          day(5));
  ASSERT_TRUE(db::_OPEN_SET("DELMOTA | KONTRAHE", "SS"));
  ASSERT_TRUE(demands::delm_tmp_build("s", day(20)));
  db::WorkArea* t = db::find_area("DELM_TMP");
  // Every one of the 2800 entries is copied; none is lost to a limit on the copy's size.
  ASSERT_EQ(t->lastrec(), static_cast<uint32_t>(kEntries));
  t->set_order(0);
  db::WorkArea* d = db::find_area("DELMOTA");
  // In record order, each row's REKORD leads back to the DELMOTA entry with the same document
  // number.
  for (t->go_top(); !t->eof(); t->skip()) {
    d->go_to(static_cast<uint32_t>(t->get("REKORD").num().to_int64()));
    ASSERT_EQ(t->get("nr_dowodu").text(), d->get("nr_dowodu").text()) << t->recno();
  }
  demands::delm_tmp_close();
}

}  // namespace
}  // namespace demtest
