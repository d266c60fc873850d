// The import into the tables on a fixture data directory: a statement stored whole, the
// number check (exact, both tables), a refused file leaving nothing, the deletion with its
// locks, a second process holding the table lock, and an import killed half way.
#include "statements/import_write.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "import_support.h"
#include "platform/db/lockguard.h"
#include "platform/rt/vars.h"
#include "statements/association.h"
#include "tests/support/datadir_fixture.h"
#include "tests/support/held_locks.h"
#include "tests/support/holder.h"
#include "tests/support/kill_test.h"

namespace statements {
namespace {

using namespace statements::testing;
using rt::_P;

class ImportWriteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rt::set_var("p_przds", rt::Value("01"));
    open_tables();
    locks_at_start_.mark();
  }
  void TearDown() override { locks_at_start_.check(); }
  void open_tables() {
    dd_.open("WYC_BANK");
    dd_.open("WYC_B_PO");
    dd_.open("WYCIAG");
  }
  std::string put_file(const std::string& name, const std::string& bytes) {
    std::string p = dd_.root() + "/" + name;
    std::ofstream(p, std::ios::binary) << bytes;
    return p;
  }
  // Live rows of the table, in record order, as "numer_ks|numer|lp".
  std::vector<std::string> live(const char* table) {
    db::WorkArea& a = dd_.open(table);
    a.set_order(0);
    std::vector<std::string> out;
    for (a.go_top(); !a.eof(); a.skip()) {
      std::string r = rt::TRIM(a.get("numer_ks").text()) + "|" + rt::TRIM(a.get("numer").text());
      if (a.field_index("lp") >= 0) r += "|" + rt::ALLTRIM(a.get("lp").text());
      out.push_back(r);
    }
    return out;
  }
  testing_support::DataDir dd_;
  AccountKey key_{"01", "01", "B1"};
  testing_support::LocksAtStart locks_at_start_;
};

TEST_F(ImportWriteTest, AStatementIsStoredWholeAndOnlyOnce) {
  std::string path = put_file("ing.sta", fixture("ing.sta"));
  ImportOutcome o = import_statement_file(path, key_, context(kIng));
  ASSERT_TRUE(o.ok) << (o.messages.empty() ? "" : joined(o.messages[0]));
  EXPECT_EQ(live("WYC_BANK"), (std::vector<std::string>{"B1|00012"}));
  EXPECT_EQ(live("WYC_B_PO"),
            (std::vector<std::string>{"B1|00012|1", "B1|00012|2", "B1|00012|3", "B1|00012|4"}));
  db::WorkArea& h = dd_.open("WYC_BANK");
  h.go_top();
  EXPECT_EQ(rt::TRIM(h.get("nr_rach").text()), "PL12 1050 0000 1111 2222 3333 4444");
  EXPECT_EQ(h.get("saldo_k").num().to_string(), "1055.50");
  EXPECT_EQ(h.get("typ").num().to_int64(), kIng);

  // The same file again: refused by the number, nothing added.
  o = import_statement_file(path, key_, context(kIng));
  EXPECT_FALSE(o.ok);
  ASSERT_EQ(o.messages.size(), 1u);
  EXPECT_EQ(joined(o.messages[0]), _P("Wycia`g o numerze 00012 zostal` jux` zaimportowany!"));
  EXPECT_EQ(live("WYC_B_PO").size(), 4u);

  // Another account may hold the same number.
  o = import_statement_file(path, AccountKey{"01", "01", "B2"}, context(kIng));
  EXPECT_TRUE(o.ok);
}

// An ING statement that the bank closed with its skipped NONREF operation of 50.00 counted
// (1 000.00 + 100.00 + 50.00 - 20.00 = 1 130.00) is stored, and the import tells which
// skipped operation moved the balance.
TEST_F(ImportWriteTest, AStatementBalancedByASkippedOperationIsStoredAndTold) {
  const std::string file =
      ":20:MT940\r\n:25:/PL12 1050 0000 1111 2222 3333 4444\r\n:28C:90007\r\n"
      ":60F:C261201PLN1000,00\r\n"
      ":61:2612021202C100,00S03400001//R1\r\n:86:034\r\n:86:034~00VE02PRZELEW\r\n"
      ":61:2612021202C50,00S034NONREF\r\n:86:034\r\n:86:034~00VE02POMINIETA\r\n"
      ":61:2612031203D20,00S07300002//R2\r\n:86:073\r\n:86:073~00VE02ZAPLATA\r\n"
      ":62F:C261203PLN1130,00\r\n-\r\n";
  const ImportOutcome o = import_statement_file(put_file("nonref.sta", file), key_, context(kIng));
  ASSERT_TRUE(o.ok);
  EXPECT_EQ(live("WYC_B_PO"), (std::vector<std::string>{"B1|90007|1", "B1|90007|2"}));
  ASSERT_EQ(o.messages.size(), 1u);
  ASSERT_FALSE(o.messages[0].empty());
  EXPECT_EQ(o.messages[0][0],
            _P("Saldo kon`cowe wycia`gu obejmuje pominie`te operacje NONREF: suma 50.00."));
  EXPECT_EQ(o.messages[0].back(), _P("Pominie`ta operacja: linia nr 8, kwota 50.00"));
}

// A file holding statements 90007 (+100.00) and 90008 (-50.00) stores each under its own
// number with its own operation; a later file holding 90008 alone is then refused, and so is
// the pair again.
TEST_F(ImportWriteTest, EachStatementOfAFileIsStoredUnderItsOwnNumber) {
  auto statement = [](const std::string& numer, const std::string& opening, const std::string& op,
                      const std::string& closing) {
    return ":20:MT940\r\n:25:/PL12 1050 0000 1111 2222 3333 4444\r\n:28C:" + numer +
           "\r\n:60F:C261201PLN" + opening + "\r\n:61:" + op +
           "\r\n:86:034\r\n:86:034~00VE02PRZELEW\r\n:62F:C261201PLN" + closing + "\r\n-\r\n";
  };
  const std::string s90007 =
      statement("90007", "1000,00", "2612011201C100,00S03400001//R1", "1100,00");
  const std::string s90008 =
      statement("90008", "1100,00", "2612011201D50,00S07300002//R2", "1050,00");
  ImportOutcome o =
      import_statement_file(put_file("both.sta", s90007 + s90008), key_, context(kIng));
  ASSERT_TRUE(o.ok) << (o.messages.empty() ? "" : joined(o.messages[0]));
  EXPECT_EQ(live("WYC_BANK"), (std::vector<std::string>{"B1|90007", "B1|90008"}));
  EXPECT_EQ(live("WYC_B_PO"), (std::vector<std::string>{"B1|90007|1", "B1|90008|1"}));
  db::WorkArea& h = dd_.open("WYC_BANK");
  h.set_order(0);
  std::vector<std::string> headers;
  for (h.go_top(); !h.eof(); h.skip())
    headers.push_back(rt::TRIM(h.get("nazwa").text()) + "|" + h.get("saldo_p").num().to_string() +
                      "|" + h.get("saldo_k").num().to_string());
  EXPECT_EQ(headers, (std::vector<std::string>{"90007|1000.00|1100.00", "90008|1100.00|1050.00"}));
  db::WorkArea& po = dd_.open("WYC_B_PO");
  po.set_order(0);
  std::vector<std::string> amounts;
  for (po.go_top(); !po.eof(); po.skip()) amounts.push_back(po.get("kwota").num().to_string());
  EXPECT_EQ(amounts, (std::vector<std::string>{"100.00", "-50.00"}));

  for (const auto& [name, bytes] : std::vector<std::pair<std::string, std::string>>{
           {"90008.sta", s90008}, {"both_again.sta", s90007 + s90008}}) {
    SCOPED_TRACE(name);
    o = import_statement_file(put_file(name, bytes), key_, context(kIng));
    EXPECT_FALSE(o.ok);
    ASSERT_EQ(o.messages.size(), 1u);
    EXPECT_NE(joined(o.messages[0]).find(_P(" zostal` jux` zaimportowany!")), std::string::npos)
        << joined(o.messages[0]);
    EXPECT_EQ(live("WYC_B_PO").size(), 2u);
  }
  o = import_statement_file(put_file("90008.sta", s90008), key_, context(kIng));
  EXPECT_EQ(joined(o.messages.at(0)), _P("Wycia`g o numerze 90008 zostal` jux` zaimportowany!"));
}

TEST_F(ImportWriteTest, TheNumberCheckIsExact) {
  dd_.add("WYC_BANK", {{"przeds", "01"}, {"zaklad", "01"}, {"numer_ks", "B1"}, {"numer", "75"}});
  dd_.add("WYCIAG",
          {{"przeds", "01"}, {"zaklad", "01"}, {"numer_ks", "B1"}, {"nazwa", "0012/2024"}});
  EXPECT_TRUE(number_taken(key_, "7").empty());
  EXPECT_EQ(joined(number_taken(key_, " 75 ")),
            _P("Wycia`g o numerze 75 zostal` jux` zaimportowany!"));
  EXPECT_TRUE(number_taken(key_, "0012/2023").empty());
  EXPECT_EQ(joined(number_taken(key_, "0012/2024")),
            _P("Wycia`g o numerze 0012/2024 zostal` jux` utworzony!"));
  EXPECT_TRUE(number_taken(AccountKey{"01", "01", "B2"}, "75").empty());
}

TEST_F(ImportWriteTest, ARefusedFileLeavesNothingAndTheMendedOneImports) {
  std::string good = fixture("ing.sta");
  std::string bad = good.substr(0, good.find(":62F:"));
  std::string path = put_file("cut.sta", bad);
  ImportOutcome o = import_statement_file(path, key_, context(kIng));
  EXPECT_FALSE(o.ok);
  ASSERT_EQ(o.messages.size(), 1u);
  EXPECT_EQ(o.messages[0].back(), _P("Brak salda kon`cowego. Sekcja :62F:"));
  EXPECT_TRUE(live("WYC_BANK").empty());
  EXPECT_TRUE(live("WYC_B_PO").empty());
  put_file("cut.sta", good);
  EXPECT_TRUE(import_statement_file(path, key_, context(kIng)).ok);

  // A missing file: read_line's message.
  o = import_statement_file(dd_.root() + "/none.sta", key_, context(kIng));
  ASSERT_EQ(o.messages.size(), 1u);
  EXPECT_EQ(o.messages[0][0], _P("Na dysku nie znaleziono pliku:"));
}

TEST_F(ImportWriteTest, DeletionTakesItsLocksAndRemovesTheLines) {
  std::string path = put_file("ing.sta", fixture("ing.sta"));
  ASSERT_TRUE(import_statement_file(path, key_, context(kIng)).ok);
  ASSERT_TRUE(
      import_statement_file(put_file("pko.sta", fixture("pkobp.sta")), key_, context(kPkoBp)).ok);
  db::WorkArea& h = dd_.open("WYC_BANK");
  h.set_order(1);
  ASSERT_TRUE(h.seek(rt::Value(key_.prefix() + "00012")));

  // The import gave the header's record lock back: a second opening of the table (its own
  // locks, as another workstation's) can take it.
  {
    db::WorkArea& other = db::open_area(dd_.firm_dir() + "WYC_BANK", "WYC_BANK2");
    EXPECT_TRUE(other.lock_record(other.lastrec(), 100));
    other.unlock();
    db::close_area(other);
  }

  // Another process holds the header's semaphore: nothing is deleted.
  uint32_t recno = h.recno();
  std::optional<testing_support::Holder> other;
  other.emplace(testing_support::Holder::TablePath{dd_.firm_dir() + "WYC_BANK"}, recno, true);
  ASSERT_TRUE(other->held());
  std::string nazwa;
  EXPECT_FALSE(usun_wyc_b(nazwa, true));
  EXPECT_EQ(live("WYC_B_PO").size(), 7u);
  other.reset();

  h.go_to(recno);
  size_t reported = 0;
  EXPECT_TRUE(usun_wyc_b(nazwa, true, [&](size_t done_n, size_t) { reported = done_n; }));
  EXPECT_EQ(rt::TRIM(nazwa), "00012");
  EXPECT_EQ(reported, 4u);
  EXPECT_EQ(live("WYC_BANK"), (std::vector<std::string>{"B1|7/2023"}));
  EXPECT_EQ(live("WYC_B_PO"),
            (std::vector<std::string>{"B1|7/2023|1", "B1|7/2023|2", "B1|7/2023|3"}));
  // Its number can be imported again.
  EXPECT_TRUE(import_statement_file(path, key_, context(kIng)).ok);
}

// The list stood on a statement that was deleted meanwhile and imported again under the same
// number: Del must not take the new statement's lines.
TEST_F(ImportWriteTest, DeletingAHeaderDeletedMeanwhileLeavesTheNewStatementAlone) {
  const std::string path = put_file("ing.sta", fixture("ing.sta"));
  ASSERT_TRUE(import_statement_file(path, key_, context(kIng)).ok);
  db::WorkArea& h = dd_.open("WYC_BANK");
  h.go_top();
  const uint32_t shown = h.recno();
  std::string nazwa;
  ASSERT_TRUE(usun_wyc_b(nazwa, true));
  ASSERT_TRUE(import_statement_file(path, key_, context(kIng)).ok);
  h.go_to(shown);
  EXPECT_EQ(delete_statement(nazwa), Deletion::Gone);
  EXPECT_EQ(live("WYC_BANK"), (std::vector<std::string>{"B1|00012"}));
  EXPECT_EQ(live("WYC_B_PO").size(), 4u);
}

TEST_F(ImportWriteTest, AnotherProcessHoldingTheTableLockRefusesTheImport) {
  dd_.add("KONTRAHE", {{"przeds", "01 "}, {"kontrahent", "000001"}, {"skrot", "A"}});
  uint32_t line = dd_.add(
      "WYC_B_PO",
      {{"przeds", "01 "}, {"zaklad", "01"}, {"numer_ks", "B1"}, {"numer", "X"}, {"nr_rach", "1"}});
  std::optional<testing_support::Holder> other;
  other.emplace(testing_support::Holder::TablePath{dd_.firm_dir() + "WYC_B_PO"},
                testing_support::Holder::WholeTable{});
  ASSERT_TRUE(other->held());
  ImportOutcome o =
      import_statement_file(put_file("ing.sta", fixture("ing.sta")), key_, context(kIng));
  EXPECT_FALSE(o.ok);
  EXPECT_TRUE(o.messages.empty());
  EXPECT_TRUE(live("WYC_BANK").empty());
  EXPECT_EQ(live("WYC_B_PO").size(), 1u);
  // An association needs the line's record lock, which the table lock keeps from it.
  AssociationCount a = associate_lines(dd_.open("WYC_B_PO"), dd_.open("KONTRAHE"),
                                       StatementRef{"01", "01", "B1", "X"}, "000001", {line});
  EXPECT_EQ(a.changed, 0);
  other.reset();
  EXPECT_TRUE(import_statement_file(dd_.root() + "/ing.sta", key_, context(kIng)).ok);
  a = associate_lines(dd_.open("WYC_B_PO"), dd_.open("KONTRAHE"),
                      StatementRef{"01", "01", "B1", "X"}, "000001", {line});
  EXPECT_EQ(a.changed, 1);
}

// The header and its lines are one unit: killed after any of its writes, the next process
// finds both tables as before.
TEST_F(ImportWriteTest, KilledAfterAnyWriteLeavesNoPartOfTheStatement) {
  const std::string path = put_file("ing.sta", fixture("ing.sta"));
  const int completed_at =
      testing_support::kill_after_each_write(dd_, {"WYC_BANK", "WYC_B_PO"}, [&] {
        open_tables();
        return import_statement_file(path, key_, context(kIng)).ok;
      });
  // Ten writes: the header appended and filled, then each of the four lines.
  EXPECT_EQ(completed_at, 11);
  EXPECT_EQ(live("WYC_BANK"), (std::vector<std::string>{"B1|00012"}));
  EXPECT_EQ(live("WYC_B_PO").size(), 4u);
}

// A statement is deleted with all its lines or not at all: killed after any write of the
// deletion, the next process finds it whole again.
TEST_F(ImportWriteTest, ADeletionKilledAfterAnyWriteLeavesTheStatementWhole) {
  ASSERT_TRUE(
      import_statement_file(put_file("ing.sta", fixture("ing.sta")), key_, context(kIng)).ok);
  const int completed_at =
      testing_support::kill_after_each_write(dd_, {"WYC_BANK", "WYC_B_PO"}, [&] {
        open_tables();
        db::WorkArea& h = dd_.open("WYC_BANK");
        h.go_top();
        std::string nazwa;
        return delete_statement(nazwa) == Deletion::Deleted;
      });
  // Five writes: each of the four lines, then the header.
  EXPECT_EQ(completed_at, 6);
  EXPECT_TRUE(live("WYC_BANK").empty());
  EXPECT_TRUE(live("WYC_B_PO").empty());
}

// A workstation that opened the tables before another one died half way through an import
// imports the same file at once: the dead import's header does not hold the number.
TEST_F(ImportWriteTest, AnImportKilledHalfWayDoesNotTakeItsNumber) {
  const std::string path = put_file("ing.sta", fixture("ing.sta"));
  db::close_all_areas();
  const testing_support::ChildEnd killed = testing_support::run_child([&] {
    db::kill_after_write(3);
    open_tables();
    return import_statement_file(path, key_, context(kIng)).ok;
  });
  ASSERT_EQ(killed.status, 100 + SIGKILL);
  open_tables();
  const ImportOutcome o = import_statement_file(path, key_, context(kIng));
  ASSERT_TRUE(o.ok) << (o.messages.empty() ? "" : joined(o.messages[0]));
  EXPECT_EQ(live("WYC_BANK"), (std::vector<std::string>{"B1|00012"}));
  EXPECT_EQ(live("WYC_B_PO").size(), 4u);
}

}  // namespace
}  // namespace statements
