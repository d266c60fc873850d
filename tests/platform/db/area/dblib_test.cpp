// The library-named functions: table sets all or nothing, saved areas, names, semaphores,
// scopes, filters and work tables made by CREATE_DBF.
#include <filesystem>

#include "area_fixture.h"
#include "platform/rt/vars.h"

namespace db::testing {
namespace {

using rt::Value;

// The tables are moved into an "01" subdirectory and the install directory is set to the temporary
// directory. The public p_przds is declared as "01 ", so the library functions that take no
// company name find the tables there.
class DbLibTest : public AreaTest {
 protected:
  void SetUp() override {
    AreaTest::SetUp();
    // Only regular files are moved: the two .DBF files the base SetUp made. The new "01" directory
    // is skipped.
    std::filesystem::create_directory(file("01"));
    for (const auto& entry : std::filesystem::directory_iterator(dir_))
      if (entry.is_regular_file())
        std::filesystem::rename(entry.path(), file("01/" + entry.path().filename().string()));
    set_install_dir(dir_);
    rt::declare_public("p_przds", Value("01 "));
  }
  // The public variable is released before the base TearDown closes the areas and removes the
  // directory.
  void TearDown() override {
    rt::release_var("p_przds");
    AreaTest::TearDown();
  }
};

// PRZEDS_PATH with no argument matches "01 " with its blank dropped. NAZWA_PROCESU gives the same
// 9 characters on every call, and later tests build work file names from it.
TEST_F(DbLibTest, NamesAndDirectories) {
  EXPECT_EQ(PRZEDS_PATH(), dir_ + "/01/");
  EXPECT_EQ(PRZEDS_PATH("01 ", false), dir_ + "/01/");
  EXPECT_EQ(PRZEDS_PATH("7"), dir_ + "/7/");
  EXPECT_EQ(_KAT_MEM(), "MEM");
  EXPECT_EQ(MEMORXPF(), ".mem");
  EXPECT_EQ(GIVE_EXT(), ".cdx");
  std::string n = NAZWA_PROCESU();
  EXPECT_EQ(n, NAZWA_PROCESU());
  EXPECT_EQ(n.size(), 9u);
  EXPECT_EQ(n.find_first_not_of("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"), std::string::npos);
}

// The mode letters are S for shared and E for exclusive. _INDEX_COUNT is 11 because the gaps
// count. _CLOSE_SET, given the set's first alias, closes both tables.
TEST_F(DbLibTest, OpenSetIsAllOrNothing) {
  // A trailing blank and blanks around names; one mode letter per table.
  ASSERT_TRUE(_OPEN_SET("DELMOTA | KONTRAHE ", "SS"));
  EXPECT_TRUE(_TEST_OPEN("delmota"));
  EXPECT_TRUE(_TEST_OPEN("Kontrahe"));
  EXPECT_EQ(_INDEX_COUNT("DELMOTA"), 11);
  _CLOSE_SET("DELMOTA");
  EXPECT_FALSE(_TEST_OPEN("DELMOTA"));
  EXPECT_FALSE(_TEST_OPEN("KONTRAHE"));
  // One missing table: none left open.
  EXPECT_FALSE(_OPEN_SET("DELMOTA | NOSUCH | KONTRAHE", "SSS"));
  EXPECT_FALSE(_TEST_OPEN("DELMOTA"));
  EXPECT_FALSE(_TEST_OPEN("KONTRAHE"));
  // Exclusive against a shared open elsewhere.
  WorkArea& other = open_area(PRZEDS_PATH() + "KONTRAHE", "KOPIA");
  EXPECT_FALSE(_OPEN_SET("DELMOTA | KONTRAHE", "SE"));
  EXPECT_FALSE(_TEST_OPEN("DELMOTA"));
  EXPECT_EQ(selected_area(), &other);
  // A table already open is used as it is and stays open after the set closes.
  ASSERT_TRUE(_OPEN_SET("KOPIA | DELMOTA", "SS"));
  _CLOSE_SET("KOPIA");
  EXPECT_TRUE(_TEST_OPEN("KOPIA"));
  EXPECT_FALSE(_TEST_OPEN("DELMOTA"));
}

TEST_F(DbLibTest, ASetInsideAnotherWithTheSameFirstAliasClosesOnlyItsOwnTables) {
  ASSERT_TRUE(_OPEN_SET("DELMOTA", "S"));
  ASSERT_TRUE(_OPEN_SET("DELMOTA | KONTRAHE", "SS"));
  _CLOSE_SET("DELMOTA");
  EXPECT_TRUE(_TEST_OPEN("DELMOTA"));
  EXPECT_FALSE(_TEST_OPEN("KONTRAHE"));
  _CLOSE_SET("DELMOTA");
  EXPECT_FALSE(_TEST_OPEN("DELMOTA"));
}

// ZAP_OBSZAR saves the selected area and the named area's order and row, then selects DELMOTA on
// order 9. ODTW_OBSZAR puts back all three.
TEST_F(DbLibTest, SavedAreaComesBackWithOrderAndRow) {
  ASSERT_TRUE(_OPEN_SET("DELMOTA | KONTRAHE", "SS"));
  WorkArea& d = *find_area("DELMOTA");
  fill(d, 5);
  d.set_order(3);
  d.go_to(4);
  ASSERT_TRUE(select_area("KONTRAHE"));
  AreaState s;
  ZAP_OBSZAR(s, "delmota", 9);
  EXPECT_EQ(selected_area(), &d);
  EXPECT_EQ(d.order(), 9);
  d.go_top();
  ODTW_OBSZAR(s);
  EXPECT_EQ(d.order(), 3);
  EXPECT_EQ(d.recno(), 4u);
  EXPECT_EQ(selected_area(), find_area("KONTRAHE"));
  _CLOSE_SET("DELMOTA");
}

TEST_F(DbLibTest, ScopeFilterLocksAndSemaphoresOfTheSelectedArea) {
  ASSERT_TRUE(_OPEN_SET("DELMOTA", "S"));
  WorkArea& d = *find_area("DELMOTA");
  fill(d, 4, "s");
  fill(d, 2, "z");
  d.set_order(4);
  // Setting a scope returns the scope it replaces. The first call finds none and gives nil; the
  // second gives back "01 02z".
  EXPECT_TRUE(CMXSETSCOPE(0, Value("01 02z")).is_nil());
  EXPECT_EQ(CMXSETSCOPE(0, Value::block([](std::span<Value>) { return Value("01 02s"); })).text(),
            "01 02z");
  CMXSETSCOPE(1, Value("01 02s"));
  // Order 4 keys begin with company, plant and direction, so scope "01 02s" to "01 02s" holds the
  // four "s" rows. The filter on amount keeps rows 3 and 4 of them.
  EXPECT_EQ(CMXKEYCOUNT(), 4u);
  CMFILTER("do_zaplaty >= 3 ");
  EXPECT_EQ(E_DBFILTER(), "do_zaplaty >= 3 ");
  EXPECT_EQ(_REC_COUNT(), 2u);
  CMCLRFILTER();
  EXPECT_EQ(E_DBFILTER(), "");
  CMXCLRSCOPE(0);
  CMXCLRSCOPE(1);
  EXPECT_EQ(CMXKEYCOUNT(), 6u);
  // Record 4 has the latest due date among the "s" rows, 2026-01-05, so it is the last key with
  // that prefix.
  EXPECT_TRUE(CMXSEEKLAST(Value("01 02s")));
  EXPECT_EQ(d.recno(), 4u);

  // Semaphores are not record locks, and another handle sees them.
  ASSERT_TRUE(SEMAF_T(true));
  EXPECT_TRUE(JEST_SEMAF(4));
  EXPECT_FALSE(JEST_SEMAF(3));
  WorkArea& other = open_area(PRZEDS_PATH() + "DELMOTA", "DRUGI");
  other.go_to(4);
  EXPECT_FALSE(other.take_semaphore());
  EXPECT_TRUE(other.lock_record());
  other.unlock();
  ASSERT_TRUE(select_area("DELMOTA"));
  EXPECT_TRUE(_REC_LOCK());
  EXPECT_TRUE(_REC_LOCK(2));
  EXPECT_FALSE(other.lock_record(2, 50));
  _DB_UNLOCK(1);
  EXPECT_TRUE(other.lock_record(2, 50));
  other.unlock();
  SEMAF_F();
  EXPECT_FALSE(JEST_SEMAF(4));
  EXPECT_TRUE(other.take_semaphore());
  other.release_all_semaphores();
  // _APPE_BLAN keeps the rows already locked.
  ASSERT_TRUE(_REC_LOCK(1));
  // Six rows exist, so the new row is 7. The lock on row 1 taken just before survives the append.
  ASSERT_TRUE(_APPE_BLAN(false));
  EXPECT_EQ(d.recno(), 7u);
  EXPECT_TRUE(d.table().locks().record_locked(1));
  // The three values fill the first three columns, so position 2 reads back OPER_KIER.
  WRITE_REKORD(rt::Array{Value("01 "), Value("02"), Value("s")});
  FLUSH();
  EXPECT_EQ(READ_REKORD()[2].text(), "s");
  DBUNLOCKALL();
  EXPECT_FALSE(d.table().locks().record_locked(1));
  EXPECT_TRUE(_FILE_LOCK());
  EXPECT_FALSE(other.lock_record(3, 50));
  _DB_UNLOCK(0);
  // The row appended above has an empty due date and comes first in order 4.
  d.set_order(4);
  DBGOTOP();
  ASSERT_EQ(d.recno(), 7u);
  ASSERT_TRUE(_REC_LOCK());
  DBDELETE();
  _DB_UNLOCK();
  // With row 7 deleted, the top of order 4 is row 1: "s" sorts before "z", and row 1 has the
  // earliest "s" due date.
  DBGOTOP();
  EXPECT_EQ(d.recno(), 1u);
  _CLOSE_SET("DELMOTA");
}

// The alias is given in lower case but found in upper case. A directory that does not exist makes
// CREATE_DBF return false instead of throwing.
TEST_F(DbLibTest, CreateDbfMakesAnExclusiveWorkTable) {
  std::string name = file(NAZWA_PROCESU() + "B.dbf");
  ASSERT_TRUE(CREATE_DBF(name, "tymczas",
                         {{"WALUTA", 'C', 3, 0}, {"NAL", 'N', 15, 2}, {"ZOB", 'N', 15, 2}}));
  WorkArea* t = find_area("TYMCZAS");
  ASSERT_NE(t, nullptr);
  EXPECT_TRUE(t->exclusive());
  EXPECT_TRUE(_APPE_BLAN());
  t->put("NAL", Value(rt::Decimal::parse("10.05").value()));
  t->flush();
  close_area(*t);
  erase_file(name);
  EXPECT_FALSE(std::filesystem::exists(name));
  EXPECT_FALSE(CREATE_DBF(file("nodir/x.dbf"), "X", {{"A", 'C', 1, 0}}));
}

TEST_F(DbLibTest, WorkTableShapedAsAnotherTablePlusFields) {
  ASSERT_TRUE(_OPEN_SET("DELMOTA", "S"));
  WorkArea& d = *find_area("DELMOTA");
  fill(d, 3);
  {
    // The guard puts the selection back to DELMOTA when the block ends, as checked after it.
    SelectionGuard keep;
    std::string name = PRZEDS_PATH() + NAZWA_PROCESU() + "R.DBF";
    ASSERT_TRUE(
        CREATE_DBF(name, "DELM_TMP",
                   structure_plus("DELMOTA", {{"SKROT", 'C', 10, 0}, {"REKORD", 'N', 10, 0}})));
    WorkArea& t = *find_area("DELM_TMP");
    EXPECT_EQ(t.fields().size(), d.fields().size() + 2);
    // Key texts are stored exactly, double blanks included.
    const std::string key =
        "przeds + zaklad + oper_kier + dokument + nr_dowodu + skrot +  dokument_r";
    t.create_index(
        {{"delm_tmp1", key, "", false, false}, {"delm_tmp6", "rekord", "", false, false}});
    EXPECT_EQ(t.order_key_text(1), key);
    // The two values pushed after each row match the two columns structure_plus adds at the end.
    // REKORD keeps the source record number, so seeking 2 on order 2 finds the copy of "N002".
    for (d.go_top(); !d.eof(); d.skip(1)) {
      rt::Array row = d.read_record();
      row.push_back(Value("SKR"));
      row.push_back(Value(static_cast<long>(d.recno())));
      ASSERT_TRUE(t.append_record(row));
    }
    t.unlock();
    ASSERT_TRUE(t.set_order(2));
    EXPECT_TRUE(t.seek(Value(rt::Decimal(2))));
    EXPECT_EQ(t.get("NR_DOWODU").text().substr(0, 4), "N002");
    expect_orders_agree(t, PRZEDS_PATH() + NAZWA_PROCESU() + "R.cdx");
    close_area(t);
    // The work table leaves three files: the table, its memo file for OPIS, and its index.
    for (const char* ext : {".DBF", ".DBT", ".cdx"})
      erase_file(PRZEDS_PATH() + NAZWA_PROCESU() + "R" + ext);
  }
  EXPECT_EQ(selected_area(), &d);
  EXPECT_THROW(structure_plus("NOSUCH", {}), std::invalid_argument);
  _CLOSE_SET("DELMOTA");
}

}  // namespace
}  // namespace db::testing
