// Documents made from an imported statement, on fixture tables whose imported rows the test
// writes directly: numbering and the field mapping, a failing operation, account learning,
// the all-or-nothing creation with its undo, and a statement never turned into documents
// twice.
#include "statements/creation.h"

#include <gtest/gtest.h>

#include <optional>

#include "cashbank/records.h"
#include "platform/db/dblib.h"
#include "platform/db/fileio.h"
#include "platform/db/lockguard.h"
#include "platform/rt/vars.h"
#include "statements/association.h"
#include "statements/statement_table.h"
#include "tests/support/child.h"
#include "tests/support/datadir_fixture.h"
#include "tests/support/held_locks.h"
#include "tests/support/holder.h"
#include "tests/support/kill_test.h"

namespace statements {
namespace {

using rt::_P;

rt::Date day(int d) {
  return rt::Date::from_ymd(2024, 3, d);
}
rt::Decimal amount(const char* text) {
  return *rt::Decimal::parse(text);
}
std::string joined(const Lines& lines) {
  std::string out;
  for (const auto& l : lines) out += (out.empty() ? "" : " / ") + l;
  return out;
}

class CreationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rt::set_var("p_przds", rt::Value("01 "));
    rt::set_var("p_zkld", rt::Value("01"));
    rt::set_var("qeloperator", rt::Value("ANNA"));
    for (const char* t : {"WYC_BANK", "WYC_B_PO", "KONTRAHE", "KASA_OBR", "DOKUMENT", "WYCIAG"})
      dd_.open(t);
    type("BP ", "s", 99);
    type("BW ", "z", 3);
    counterparty("K1", {});
    header_ = header();
  }
  uint32_t header(const std::string& numer_ks = "B1") {
    return dd_.add("WYC_BANK", {{"przeds", "01"},
                                {"zaklad", "01"},
                                {"numer_ks", numer_ks},
                                {"numer", "0007"},
                                {"nazwa", "0007"},
                                {"data_p", day(1)},
                                {"data_k", day(31)},
                                {"saldo_p", amount("100.00")},
                                {"saldo_k", amount("250.00")},
                                {"typ", 1}});
  }
  void type(const std::string& symbol, const std::string& kier, int last) {
    dd_.add("DOKUMENT", {{"przeds", "01"},
                         {"zaklad", "01"},
                         {"dokument", symbol},
                         {"oper_kier", kier},
                         {"delmota", "3"},
                         {"nr_dow_os", last}});
  }
  // The statement's bank, with its stored balances.
  uint32_t bank(const char* stan, const char* vat_stan = "0") {
    return dd_.add("KASA", {{"przeds", "01"},
                            {"zaklad", "01"},
                            {"typ", "b"},
                            {"numer_ks", "B1"},
                            {"skrot", "RACH. PLN"},
                            {"waluta", "PLN"},
                            {"otwarcie", amount(stan)},
                            {"stan", amount(stan)},
                            {"vat_stan", amount(vat_stan)}});
  }
  void counterparty(const std::string& code, const std::vector<std::string>& konta) {
    testing_support::DataDir::Row row{{"przeds", "01"}, {"kontrahent", code}, {"skrot", code}};
    const char* fields[] = {"konto", "konto1", "konto2", "konto3", "konto4", "konto5"};
    for (size_t i = 0; i < konta.size(); ++i) row.push_back({fields[i], konta[i]});
    dd_.add("KONTRAHE", row);
  }
  void line(int lp, const char* kwota, const std::string& kontrahent = "K1",
            const std::string& nr_rach = "", const std::string& szczegoly = "tytul",
            const char* vat = "0", const std::string& opis = "",
            const std::string& numer_ks = "B1") {
    dd_.add("WYC_B_PO", {{"przeds", "01"},
                         {"zaklad", "01"},
                         {"numer_ks", numer_ks},
                         {"numer", "0007"},
                         {"lp", rt::PADL(std::to_string(lp), 5)},
                         {"data_ksg", day(lp)},
                         {"kwota", amount(kwota)},
                         {"kontrahent", kontrahent},
                         {"nr_rach", nr_rach},
                         {"szczegoly", szczegoly},
                         {"opis_oper", opis},
                         {"kw_podatku", amount(vat)}});
  }
  CreationOutcome run(int64_t nrs = 15, int64_t nrz = 40, const CreationProgress& p = {},
                      const std::string& szablon = "") {
    dd_.open("WYC_BANK").go_to(header_);
    DocumentChoice c;
    c.cDokPrzyj = "BP ";
    c.NrS = nrs;
    c.SzablonS = szablon;
    c.cDokWyd = "BW ";
    c.NrZ = nrz;
    c.SzablonZ = szablon;
    // Made, refused or undone, the run keeps no lock of its own afterwards.
    testing_support::LocksGivenBack given_back("the statement's documents");
    return kop_wyciag(c, p);
  }
  // Live rows of a table, in record order, each as the listed fields joined by "|".
  std::vector<std::string> live(const char* table, std::vector<const char*> fields) {
    db::WorkArea& a = dd_.open(table);
    a.set_order(0);
    std::vector<std::string> out;
    for (a.go_top(); !a.eof(); a.skip()) {
      if (a.deleted()) continue;
      std::string r;
      for (const char* f : fields) {
        rt::Value v = a.get(f);
        std::string s = v.is_char()      ? rt::TRIM(v.text())
                        : v.is_date()    ? rt::DTOS(v.date())
                        : v.is_logical() ? (v.logical() ? "T" : "F")
                                         : v.num().to_string();
        r += (r.empty() ? "" : "|") + s;
      }
      out.push_back(r);
    }
    return out;
  }
  // The imported statements left waiting, deleted as the list deletes them.
  void delete_imported() {
    for (const char* t : {"WYC_B_PO", "WYC_BANK"}) {
      db::WorkArea& a = dd_.open(t);
      a.set_order(0);
      for (a.go_top(); !a.eof(); a.skip()) {
        db::RecordLock l(a);
        a.delete_record();
      }
    }
  }
  std::string last_number(const char* symbol) {
    db::WorkArea& a = dd_.open("DOKUMENT");
    a.set_order(1);
    EXPECT_TRUE(a.seek(rt::Value(std::string("01 01") + symbol)));
    return a.get("nr_dow_os").num().to_string();
  }
  testing_support::DataDir dd_;
  uint32_t header_ = 0;
};

TEST_F(CreationTest, NumbersMappingAndTheRegisterRow) {
  const std::string long_title = "ABC|DEF|" + std::string(67, 'x') + "|";  // 73 after "|" goes
  line(1, "10.00");
  line(2, "-5.50", "K1", "", long_title, "-1.05");
  line(3, "0.00");
  line(4, "-7.00");
  line(5, "20.00", "K1", "", "A|B|");
  CreationOutcome o = run();
  EXPECT_TRUE(o.result);
  EXPECT_TRUE(o.created);
  ASSERT_FALSE(o.messages.empty());
  EXPECT_EQ(joined(o.messages.back()),
            _P("Wycia`g bankowy nr: 0007 / zostal` utworzony! / Liczba operacji wycia`gu: 5 / "
               "Liczba utworzonych dokumento`w: 5"));
  EXPECT_EQ(
      live("KASA_OBR", {"typ", "numer_ks", "dokument", "nr_dowodu", "numer", "data_ksg", "kwota",
                        "kwota_vat", "split_pay", "status1", "status2", "operator", "kontrahent"}),
      (std::vector<std::string>{
          "b|B1|BP|15|    15|20240301|10.00|0.0000|F|N|N|ANNA|K1",
          "b|B1|BW|40|    40|20240302|5.50|1.0500|T|N|N|ANNA|K1",
          "b|B1|BP|16|    16|20240303|0.00|0.0000|F|N|N|ANNA|K1",  // 0 is a receipt
          "b|B1|BW|41|    41|20240304|7.00|0.0000|F|N|N|ANNA|K1",
          "b|B1|BP|17|    17|20240305|20.00|0.0000|F|N|N|ANNA|K1"}));
  std::vector<std::string> texts = live("KASA_OBR", {"tresc", "uwagi"});
  EXPECT_EQ(texts[1], "ABCDEF" + std::string(54, 'x') + "|" + std::string(13, 'x'));
  EXPECT_EQ(texts[4], "AB|");
  // The last numbers are raised, never lowered.
  EXPECT_EQ(last_number("BP "), "99");
  EXPECT_EQ(last_number("BW "), "41");
  EXPECT_EQ(live("WYCIAG", {"numer_ks", "wyciag", "nazwa", "numer", "data_p", "data_k", "saldo_p",
                            "saldo_k", "typ"}),
            (std::vector<std::string>{"B1|     1|0007||20240301|20240331|100.00|250.00|1"}));
  EXPECT_TRUE(live("WYC_BANK", {"numer"}).empty());
  EXPECT_TRUE(live("WYC_B_PO", {"numer"}).empty());
}

TEST_F(CreationTest, OneFailingOperationOfTwentyMakesNoDocument) {
  for (int i = 1; i <= 20; ++i) line(i, "1.00", i == 7 ? "K9" : "K1");
  CreationOutcome o = run(1, 1);
  EXPECT_TRUE(o.result);
  EXPECT_FALSE(o.created);
  ASSERT_EQ(o.messages.size(), 2u);
  EXPECT_EQ(joined(o.messages[0]),
            _P("Operacja: 0007 z dnia: 07.03.2024 / Brak kontrahenta w bazie!"));
  EXPECT_EQ(joined(o.messages[1]),
            _P("Wycia`g bankowy nr: 0007 / nie zostal` utworzony! / Liczba operacji wycia`gu: 20 "
               "/ Liczba utworzonych dokumento`w: 19"));
  EXPECT_TRUE(live("KASA_OBR", {"numer"}).empty());
  std::vector<std::string> numbered = live("WYC_B_PO", {"dok_bank"});
  EXPECT_EQ(std::count(numbered.begin(), numbered.end(), ""), 1);
  EXPECT_EQ(numbered[19], "BP  19");  // the failing one consumed no number
  EXPECT_EQ(live("WYC_BANK", {"numer"}).size(), 1u);
}

TEST_F(CreationTest, PreconditionAndAnEmptyStatement) {
  CreationOutcome o = run();
  EXPECT_FALSE(o.result);
  ASSERT_EQ(o.messages.size(), 1u);
  EXPECT_EQ(joined(o.messages[0]), _P("Brak operacji bankowych! Tworzenie dokumeto`w / nie "
                                      "mox`e byc` przeprowazdone!"));
  line(1, "1.00");
  line(2, "1.00", "");
  o = run();
  EXPECT_FALSE(o.result);
  ASSERT_EQ(o.messages.size(), 1u);
  EXPECT_EQ(joined(o.messages[0]), _P("Istnieja` nieskojarzone operacje z kontrahentami! / "
                                      "Tworzenie dokumeto`w nie mox`e byc przeprowazdone!"));
  EXPECT_EQ(live("WYC_B_PO", {"dok_bank"}), (std::vector<std::string>{"", ""}));
}

TEST_F(CreationTest, AnAccountHeldInAnyOfItsFormsIsNotLearnedAgain) {
  struct Case {
    std::vector<std::string> held;
    std::string nr_rach;
    std::vector<std::string> after;  // konto..konto5 trimmed, up to the last filled
    bool passes;
  } cases[] = {
      {{"12345678"}, "PL12345678", {"12345678"}, true},
      {{"PL12345678"}, "12345678", {"PL12345678"}, true},
      {{"12345678"}, "1234 5678", {"12345678"}, true},  // inner blanks aside
      {{"12345678"}, " PL12345678", {"12345678"}, true},
      {{"PL12345678"}, " 12345678", {"PL12345678"}, true},  // a digit after the leading blank
      {{"88 1240-1053"}, "PL8812401053", {"88 1240-1053"}, true},
      {{"12345678"}, "123456789", {"12345678", "123456789"}, true},
      {{"", "999"}, "555", {"555", "999"}, true},  // the first empty field
      {{"1", "2", "3", "4", "5", "6"}, "555", {"1", "2", "3", "4", "5", "6"}, false},
      {{}, "", {}, true},
  };
  int n = 0;
  for (const Case& c : cases) {
    const std::string code = "C" + std::to_string(++n);
    counterparty(code, c.held);
    line(n, "1.00", code, c.nr_rach);
  }
  CreationOutcome o = run();
  EXPECT_FALSE(o.created);
  ASSERT_EQ(o.messages.size(), 2u);
  EXPECT_EQ(joined(o.messages[0]),
            _P("Operacja: 0007 z dnia: 09.03.2024 / Kontrahent: C9 wszystkie konta wypel`nione. "
               "/ Brak mox`liwos`ci wprowadzenia nowego konta!"));
  std::vector<std::string> rows =
      live("KONTRAHE", {"konto", "konto1", "konto2", "konto3", "konto4", "konto5"});
  for (size_t i = 0; i < std::size(cases); ++i) {
    std::vector<std::string> want = cases[i].after;
    want.resize(6);
    std::string w;
    for (const auto& s : want) w += (w.empty() ? "" : "|") + s;
    EXPECT_EQ(rows[i + 1], w) << cases[i].nr_rach;  // row 0 is K1
  }
}

// A bank's fee line (its title empty, its account the statement's own): the document says
// what the operation was, and the firm's account is not learned as the bank's, in either of
// its written forms; the other party's account of an ordinary line still is.
TEST_F(CreationTest, AFeeLineIsDescribedByItsOperationAndTheOwnAccountIsNotLearned) {
  db::WorkArea& h = dd_.open("WYC_BANK");
  h.go_to(header_);
  {
    db::RecordLock l(h);
    h.put("nr_rach", rt::Value("PL31 1050 1445 9857 6811 8002 5845"));
  }
  counterparty("ING", {});
  const std::string fee = _P("OPL`ATA ZA PRZELEW");
  line(1, "100.00", "K1", "11 1111 1111", "Za towar||||||||", "0", "PRZELEW");
  line(2, "-5.00", "ING", "31105014459857681180025845", "||||||||", "0", fee);
  line(3, "-1.50", "ING", "PL31105014459857681180025845", "", "0", fee);
  CreationOutcome o = run();
  EXPECT_TRUE(o.created) << joined(o.messages.back());
  EXPECT_EQ(live("KASA_OBR", {"dokument", "tresc", "uwagi"}),
            (std::vector<std::string>{"BP|Za towar|", "BW|" + fee + "|", "BW|" + fee + "|"}));
  EXPECT_EQ(live("KONTRAHE", {"kontrahent", "konto", "konto1"}),
            (std::vector<std::string>{"K1|11 1111 1111|", "ING||"}));
}

TEST_F(CreationTest, AWriteFailureUndoesTheDocuments) {
  for (int i = 1; i <= 4; ++i) line(i, "1.00");
  CreationOutcome o = run(15, 40, [](CreationPhase phase, uint64_t done, uint64_t) {
    if (phase == CreationPhase::Create && done == 3) throw std::runtime_error("disk full");
  });
  EXPECT_FALSE(o.created);
  EXPECT_TRUE(live("KASA_OBR", {"numer"}).empty());
  ASSERT_GE(o.messages.size(), 2u);
  EXPECT_EQ(o.messages.back()[1], _P("nie zostal` utworzony!"));
  EXPECT_EQ(live("WYC_BANK", {"numer"}).size(), 1u);
  EXPECT_TRUE(live("WYCIAG", {"numer"}).empty());
}

// The documents just made are free for every other workstation: another process locks each
// new row at once and deletes it, while this one goes on with its tables open.
TEST_F(CreationTest, AnotherWorkstationCanDeleteTheDocumentsJustMade) {
  line(1, "30.00");
  line(2, "-5.00");
  bank("100.00");
  ASSERT_TRUE(run().created);
  db::WorkArea& obr = dd_.open("KASA_OBR");
  std::vector<uint32_t> rows;
  obr.set_order(0);
  for (obr.go_top(); !obr.eof(); obr.skip()) rows.push_back(obr.recno());
  ASSERT_EQ(rows.size(), 2u);
  const std::string path = obr.path();
  // An opening of its own: the areas the child shares with this process are left alone,
  // since closing them would let this process's locks go too.
  EXPECT_TRUE(testing_support::in_another_process([&] {
    db::WorkArea& own = db::open_area(path, "OTHER");
    for (uint32_t r : rows) {
      own.go_to(r);
      db::RecordLock l(own, r, 0);
      if (!l) return false;
      own.delete_record();
    }
    return true;
  }));
  EXPECT_TRUE(live("KASA_OBR", {"dokument"}).empty());
}

// A statement's documents, their numbers, the learned account, the register row and the
// import's deletion are one unit: killed after any of its writes, the next process finds
// every table as before.
TEST_F(CreationTest, KilledAfterAnyWriteLeavesNoPartOfTheStatementsDocuments) {
  line(1, "10.00", "K1", "PL12345678");
  line(2, "-5.50");
  bank("100.00");
  const std::vector<std::string> tables = {"WYC_BANK", "WYC_B_PO", "KONTRAHE", "KASA_OBR",
                                           "DOKUMENT", "WYCIAG",   "KASA"};
  const int completed_at = testing_support::kill_after_each_write(dd_, tables, [&] {
    for (const auto& t : tables) dd_.open(t);
    return run().created;
  });
  // The learned account, two numbered lines, the payments' last number (the receipts' stays
  // higher), two documents and the register row each appended then written, the bank's
  // balances, two lines and the header deleted: fourteen writes.
  EXPECT_EQ(completed_at, 15);
  EXPECT_EQ(live("KASA", {"stan", "vat_stan", "data_ksg"}),
            (std::vector<std::string>{"104.50|0.00|20240302"}));
  EXPECT_EQ(live("KASA_OBR", {"dokument", "nr_dowodu"}),
            (std::vector<std::string>{"BP|15", "BW|40"}));
  EXPECT_EQ(live("KONTRAHE", {"konto"}), (std::vector<std::string>{"PL12345678"}));
  EXPECT_EQ(last_number("BW "), "40");
  EXPECT_EQ(live("WYCIAG", {"nazwa"}).size(), 1u);
  EXPECT_TRUE(live("WYC_BANK", {"numer"}).empty());
  EXPECT_TRUE(live("WYC_B_PO", {"numer"}).empty());
}

// The bank holds 115 592.06 with no VAT; its statement brings a split credit of 1 000.00
// (VAT 187.00), a split debit of 500.00 (VAT 93.50) and a credit of 200.00. Its documents move
// the stored balances as they stand: 115 592.06 + 1 000.00 - 500.00 + 200.00 = 116 292.06 and
// 187.00 - 93.50 = 93.50, the last document's day the bank's.
TEST_F(CreationTest, TheDocumentsMoveTheBanksBalances) {
  line(1, "1000.00", "K1", "", "/VAT/187,00/IDC/1234567890/INV/FV 1/TXT/czesc", "187.00");
  line(2, "-500.00", "K1", "", "/VAT/93,50/IDC/1234567890/INV/FZ 7/TXT/zaplata", "-93.50");
  line(3, "200.00");
  bank("115592.06");
  const CreationOutcome o = run();
  ASSERT_TRUE(o.created) << joined(o.messages.front());
  EXPECT_EQ(
      live("KASA_OBR", {"dokument", "kwota", "kwota_vat"}),
      (std::vector<std::string>{"BP|1000.00|187.0000", "BW|500.00|93.5000", "BP|200.00|0.0000"}));
  EXPECT_EQ(live("KASA", {"stan", "vat_stan", "data_ksg"}),
            (std::vector<std::string>{"116292.06|93.50|20240303"}));
}

// Deleting one of them afterwards (the payout BW 500.00 with VAT 93.50) takes off the
// balances exactly the effect they got: 116 292.06 + 500.00 = 116 792.06 and 93.50 + 93.50 =
// 187.00, what the documents left make (115 592.06 + 1 000.00 + 200.00; VAT 187.00).
TEST_F(CreationTest, ADocumentDeletedAfterwardsTakesItsOwnEffectBackOffTheBalances) {
  line(1, "1000.00", "K1", "", "/VAT/187,00/IDC/1234567890/INV/FV 1/TXT/czesc", "187.00");
  line(2, "-500.00", "K1", "", "/VAT/93,50/IDC/1234567890/INV/FZ 7/TXT/zaplata", "-93.50");
  line(3, "200.00");
  const uint32_t b = bank("115592.06");
  ASSERT_TRUE(run().created);
  db::WorkArea& kasa = dd_.open("KASA");
  kasa.set_order(0);
  kasa.go_to(b);
  db::WorkArea& obr = dd_.open("KASA_OBR");
  obr.set_order(0);
  for (obr.go_top(); !obr.eof() && rt::TRIM(obr.text("dokument")) != "BW";) obr.skip();
  ASSERT_FALSE(obr.eof());
  ASSERT_EQ(cash::delete_document(), cash::DeleteResult::Deleted);
  EXPECT_EQ(live("KASA_OBR", {"dokument", "kwota"}),
            (std::vector<std::string>{"BP|1000.00", "BP|200.00"}));
  EXPECT_EQ(live("KASA", {"stan", "vat_stan"}), (std::vector<std::string>{"116792.06|187.00"}));
}

// 999 999 999 999.99 is the most a bank's balance holds: a statement whose documents would
// carry it beyond that makes none, and the balance stays.
TEST_F(CreationTest, DocumentsThatWouldCarryTheBalanceBeyondItsFieldAreNotMade) {
  line(1, "0.01");
  bank("999999999999.99");
  const CreationOutcome o = run();
  EXPECT_FALSE(o.created);
  EXPECT_EQ(
      joined(o.messages.front()),
      _P("Przekroczenie zakresu stanu banku ! / Brak mox`liwos`ci wprowadzenia dokumento`w!"));
  EXPECT_TRUE(live("KASA_OBR", {"dokument"}).empty());
  EXPECT_EQ(live("KASA", {"stan"}), (std::vector<std::string>{"999999999999.99"}));
}

// Another workstation imports statement 0007 of account B2 and dies after its header and its
// line, while this one has the statement's tables open. Matching the line to a counterparty and
// making the statement's documents then meet the dead import rolled back: no document, no
// register row, and no line left without its header.
TEST_F(CreationTest, AStatementWhoseImportDiedGetsNoDocuments) {
  const testing_support::ChildEnd dead = testing_support::run_child([&]() -> bool {
    db::close_all_areas();
    for (const char* t : {"WYC_BANK", "WYC_B_PO", "KONTRAHE", "KASA_OBR", "DOKUMENT", "WYCIAG"})
      dd_.open(t);
    db::Unit unit(db::PRZEDS_PATH());
    header("B2");
    line(1, "100.00", "", "", "tytul", "0", "", "B2");
    db::io::kill_self();
  });
  ASSERT_EQ(dead.status, 100 + SIGKILL);
  db::WorkArea& lines = dd_.open("WYC_B_PO");
  ASSERT_EQ(lines.lastrec(), 1u);
  const StatementRef st{"01", "01", "B2", "0007"};
  associate_lines(lines, dd_.open("KONTRAHE"), st, "K1", {1}, {}, {});
  header_ = 2;
  const CreationOutcome o = run();
  EXPECT_FALSE(o.created);
  EXPECT_TRUE(live("KASA_OBR", {"dokument", "nr_dowodu"}).empty());
  EXPECT_TRUE(live("WYCIAG", {"nazwa"}).empty());
  EXPECT_EQ(live("WYC_BANK", {"numer_ks"}), std::vector<std::string>{"B1"});
  EXPECT_TRUE(live("WYC_B_PO", {"numer_ks"}).empty());
}

// The header deleted on another workstation after this one chose it, its line left standing:
// the run reads the header again under its unit and makes nothing of a statement gone.
TEST_F(CreationTest, AStatementWhoseHeaderIsGoneGetsNoDocuments) {
  line(1, "10.00");
  {
    db::WorkArea& h = dd_.open("WYC_BANK");
    h.go_to(header_);
    db::RecordLock l(h);
    ASSERT_TRUE(l);
    h.delete_record();
  }
  const CreationOutcome o = run();
  EXPECT_FALSE(o.created);
  EXPECT_TRUE(live("KASA_OBR", {"dokument"}).empty());
  EXPECT_TRUE(live("WYCIAG", {"nazwa"}).empty());
  ASSERT_FALSE(o.messages.empty());
  EXPECT_EQ(joined(o.messages[0]),
            rt::_P("Wycia`g bankowy nr: 0007 jux` nie istnieje. / Tworzenie dokumento`w nie "
                   "mox`e byc` przeprowadzone!"));
}

// The bank deleted on another workstation while its statement was on screen: no document
// and no balance written into the deleted row, and the user is told why.
TEST_F(CreationTest, AStatementOfABankDeletedMeanwhileGetsNoDocuments) {
  line(1, "10.00");
  const uint32_t rec = bank("100.00");
  {
    db::WorkArea& k = dd_.open("KASA");
    k.go_to(rec);
    db::RecordLock l(k);
    ASSERT_TRUE(l);
    k.delete_record();
  }
  const CreationOutcome o = run();
  EXPECT_FALSE(o.created);
  EXPECT_TRUE(live("KASA_OBR", {"dokument"}).empty());
  EXPECT_TRUE(live("WYCIAG", {"nazwa"}).empty());
  ASSERT_FALSE(o.messages.empty());
  EXPECT_EQ(joined(o.messages[0]),
            rt::_P("Bank RACH. PLN zostal` usunie`ty na innym stanowisku. / Tworzenie dokumento`w "
                   "nie mox`e byc` przeprowadzone!"));
}

TEST_F(CreationTest, AnExistingNumberFailsItsOperation) {
  line(1, "1.00");
  line(2, "1.00");
  dd_.add("KASA_OBR", {{"przeds", "01"},
                       {"zaklad", "01"},
                       {"typ", "b"},
                       {"numer_ks", "B1"},
                       {"dokument", "BP "},
                       {"nr_dowodu", "16"},
                       {"data_ksg", day(20)}});
  CreationOutcome o = run();
  EXPECT_FALSE(o.created);
  EXPECT_EQ(joined(o.messages[0]), _P("Operacja: 0007 z dnia: 02.03.2024 / Dokument BP 16 jux` "
                                      "istnieje! / Brak mox`liwos`ci wprowadzenia nowego "
                                      "dokumentu!"));
  EXPECT_EQ(live("KASA_OBR", {"numer"}).size(), 1u);
}

// The dialog proposed BW 4 (the type's last 3 + 1); before the creation took its locks another
// workstation numbered BW 4 to 6 in another bank. The kept proposal follows the type's last
// number; a start number the user typed is used as typed.
TEST_F(CreationTest, AProposedStartNumberPassedMeanwhileFollowsTheTypesLast) {
  line(1, "-1.00");
  line(2, "1.00");
  for (const char* nr : {"4", "5", "6"})
    dd_.add("KASA_OBR", {{"przeds", "01"},
                         {"zaklad", "01"},
                         {"typ", "b"},
                         {"numer_ks", "B2"},
                         {"dokument", "BW "},
                         {"nr_dowodu", nr},
                         {"data_ksg", day(20)}});
  db::WorkArea& t = dd_.open("DOKUMENT");
  t.set_order(1);
  ASSERT_TRUE(t.seek(rt::Value(std::string("01 01BW "))));
  ASSERT_TRUE(t.lock_record(t.recno()));
  t.put("nr_dow_os", rt::Value(6));
  t.unlock();
  dd_.open("WYC_BANK").go_to(header_);
  DocumentChoice c;
  c.cDokPrzyj = "BP ";
  c.NrS = 15;
  c.ProponowanyS = 100;
  c.cDokWyd = "BW ";
  c.NrZ = 4;
  c.ProponowanyZ = 4;
  const CreationOutcome o = kop_wyciag(c, {});
  EXPECT_TRUE(o.created);
  EXPECT_EQ(live("KASA_OBR", {"numer_ks", "dokument", "nr_dowodu"}),
            (std::vector<std::string>{"B2|BW|4", "B2|BW|5", "B2|BW|6", "B1|BW|7", "B1|BP|15"}));
  EXPECT_EQ(last_number("BW "), "7");
}

TEST_F(CreationTest, TemplatesNameTheirTypeAndATakenNumberOfTheTypeIsRefused) {
  line(1, "1.00");
  line(2, "-2.00");
  line(3, "3.00");
  const uint32_t taken = dd_.add("KASA_OBR", {{"przeds", "01"},
                                              {"zaklad", "01"},
                                              {"typ", "b"},
                                              {"numer_ks", "B1"},
                                              {"dokument", "BP "},
                                              {"nr_dowodu", "BP/16/2024"},
                                              {"data_ksg", day(20)}});
  CreationOutcome o = run(15, 40, {}, "{S}/{N}/{RRRR}");
  EXPECT_FALSE(o.created);
  EXPECT_EQ(joined(o.messages[0]), _P("Operacja: 0007 z dnia: 03.03.2024 / Dokument BP BP/16/2024 "
                                      "jux` istnieje! / Brak mox`liwos`ci wprowadzenia nowego "
                                      "dokumentu!"));
  db::WorkArea& obr = dd_.open("KASA_OBR");
  obr.go_to(taken);
  ASSERT_TRUE(obr.lock_record(taken));
  obr.delete_record();
  obr.unlock();
  o = run(15, 40, {}, "{S}/{N}/{RRRR}");
  EXPECT_TRUE(o.created);
  EXPECT_EQ(live("KASA_OBR", {"dokument", "nr_dowodu", "numer"}),
            (std::vector<std::string>{"BP|BP/15/2024|    15", "BW|BW/40/2024|    40",
                                      "BP|BP/16/2024|    16"}));
  EXPECT_EQ(last_number("BW "), "40");
}

TEST_F(CreationTest, AStatementWhoseDocumentsExistIsNotMadeTwice) {
  line(1, "1.00");
  line(2, "-2.00");
  // Another process holds the header's record lock: the documents are made, the register
  // phase cannot run, and the statement stays imported.
  std::optional<testing_support::Holder> other;
  other.emplace(testing_support::Holder::TablePath{dd_.firm_dir() + "WYC_BANK"}, header_);
  ASSERT_TRUE(other->held());
  CreationOutcome o = run();
  EXPECT_TRUE(o.result);
  EXPECT_FALSE(o.created);
  EXPECT_EQ(o.documents, 2);
  other.reset();
  EXPECT_EQ(live("KASA_OBR", {"nr_dowodu"}), (std::vector<std::string>{"15", "40"}));

  o = run(50, 60);
  EXPECT_TRUE(o.created);
  EXPECT_EQ(live("KASA_OBR", {"nr_dowodu"}), (std::vector<std::string>{"15", "40"}));
  EXPECT_EQ(live("WYCIAG", {"nazwa"}), (std::vector<std::string>{"0007"}));
  EXPECT_TRUE(live("WYC_B_PO", {"numer"}).empty());
}

// The register row of statement 0007 deleted, the statement imported again: its documents
// (1 470.00 in, 490.00 out: +980.00) are there, made from 0007 of this account, so none is
// made a second time and the account still moves by +980.00; the statement returns to the
// register. With one of its documents gone meanwhile, the import is refused. The same number
// of another account is another statement.
TEST_F(CreationTest, AStatementDeletedFromTheRegisterAndImportedAgainGetsNoSecondDocuments) {
  line(1, "1470.00");
  line(2, "-490.00");
  ASSERT_TRUE(run().created);
  const std::vector<std::string> documents = {"B1|BP|15|1470.00|0007", "B1|BW|40|490.00|0007"};
  EXPECT_EQ(live("KASA_OBR", {"numer_ks", "dokument", "nr_dowodu", "kwota", "nr_wyciagu"}),
            documents);
  const auto delete_register_row = [&] {
    db::WorkArea& w = dd_.open("WYCIAG");
    w.set_order(0);
    w.go_top();
    db::RecordLock l(w);
    w.delete_record();
  };
  delete_register_row();
  header_ = header();
  line(1, "1470.00");
  line(2, "-490.00");
  CreationOutcome o = run(50, 60);
  EXPECT_TRUE(o.result);
  EXPECT_TRUE(o.created);
  ASSERT_EQ(o.messages.size(), 2u);
  EXPECT_EQ(joined(o.messages[0]), _P("Dokumenty wycia`gu bankowego nr: 0007 jux` istnieja`. / "
                                      "Nie utworzono ich ponownie; wycia`g wraca do rejestru."));
  EXPECT_EQ(joined(o.messages[1]),
            _P("Wycia`g bankowy nr: 0007 / zostal` utworzony! / Liczba operacji wycia`gu: 2 / "
               "Liczba utworzonych dokumento`w: 0"));
  EXPECT_EQ(live("KASA_OBR", {"numer_ks", "dokument", "nr_dowodu", "kwota", "nr_wyciagu"}),
            documents);
  EXPECT_EQ(live("WYCIAG", {"nazwa"}), (std::vector<std::string>{"0007"}));
  EXPECT_TRUE(live("WYC_B_PO", {"numer"}).empty());

  // One document deleted by hand, the register row again, and the statement once more.
  db::WorkArea& obr = dd_.open("KASA_OBR");
  obr.set_order(0);
  obr.go_top();
  {
    db::RecordLock l(obr);
    obr.delete_record();
  }
  delete_register_row();
  header_ = header();
  line(1, "1470.00");
  line(2, "-490.00");
  o = run(50, 60);
  EXPECT_FALSE(o.created);
  EXPECT_EQ(joined(o.messages[0]), _P("Wycia`g bankowy nr: 0007 ma jux` cze`s`c` dokumento`w. / "
                                      "Tworzenie dokumento`w nie mox`e byc` przeprowadzone!"));
  EXPECT_EQ(live("KASA_OBR", {"numer_ks", "dokument", "nr_dowodu", "kwota", "nr_wyciagu"}),
            (std::vector<std::string>{documents[1]}));

  // Statement 0007 of account B2 gets its own document.
  delete_imported();
  header_ = header("B2");
  line(1, "5.00", "K1", "", "tytul", "0", "", "B2");
  o = run(70, 80);
  EXPECT_TRUE(o.created);
  EXPECT_EQ(live("KASA_OBR", {"numer_ks", "dokument", "nr_dowodu", "kwota", "nr_wyciagu"}),
            (std::vector<std::string>{documents[1], "B2|BP|70|5.00|0007"}));
}

// Statement 0007 imported with two lines, its register row deleted, and a shorter file of
// the same statement imported: the account has more documents of 0007 than the file has
// lines, so none is made again (the account keeps its +980.00) and the statement returns
// to the register.
TEST_F(CreationTest, AStatementImportedAgainShorterGetsNoSecondDocuments) {
  line(1, "1470.00");
  line(2, "-490.00");
  ASSERT_TRUE(run().created);
  const std::vector<std::string> documents = {"B1|BP|15|1470.00|0007", "B1|BW|40|490.00|0007"};
  {
    db::WorkArea& w = dd_.open("WYCIAG");
    w.set_order(0);
    w.go_top();
    db::RecordLock l(w);
    w.delete_record();
  }
  header_ = header();
  line(1, "1470.00");
  const CreationOutcome o = run(50, 60);
  EXPECT_TRUE(o.created);
  ASSERT_EQ(o.messages.size(), 2u);
  EXPECT_EQ(o.messages[0][0], _P("Dokumenty wycia`gu bankowego nr: 0007 jux` istnieja`."));
  EXPECT_EQ(live("KASA_OBR", {"numer_ks", "dokument", "nr_dowodu", "kwota", "nr_wyciagu"}),
            documents);
  EXPECT_EQ(live("WYCIAG", {"nazwa"}), (std::vector<std::string>{"0007"}));
}

// KASA_OBR of the layout before documents named their statement: the documents are made
// all the same, and none names a statement (every document is then every covering
// statement's own).
TEST_F(CreationTest, DocumentsTableOfTheOlderLayoutTakesTheDocuments) {
  db::close_area("KASA_OBR");
  data::TableSpec old = *data::find_table("KASA_OBR");
  std::erase_if(old.fields,
                [](const data::FieldSpec& f) { return std::string(f.name) == "nr_wyciagu"; });
  for (const char* ext : {".dbf", ".cdx", ".dbt"})
    std::filesystem::remove(dd_.firm_dir() + "KASA_OBR" + ext);
  suite::create_table(old, dd_.firm_dir());
  db::WorkArea& obr = dd_.open("KASA_OBR");
  ASSERT_LT(obr.field_index("nr_wyciagu"), 0);
  line(1, "1470.00");
  line(2, "-490.00");
  EXPECT_TRUE(run().created);
  EXPECT_EQ(live("KASA_OBR", {"numer_ks", "dokument", "nr_dowodu", "kwota"}),
            (std::vector<std::string>{"B1|BP|15|1470.00", "B1|BW|40|490.00"}));
  obr.go_top();
  EXPECT_EQ(document_statement(obr), "");
}

// A table of the statement held elsewhere, or the bank's row (its balance is being written
// there): nothing is made, the balance stays, and the locks already taken are given back.
TEST_F(CreationTest, ATableHeldElsewhereChangesNothing) {
  line(1, "1.00");
  const uint32_t b = bank("100.00");
  for (const bool bank_row : {false, true}) {
    SCOPED_TRACE(bank_row ? "the bank's row" : "KASA_OBR");
    CreationOutcome o;
    {
      std::optional<testing_support::Holder> other;
      if (bank_row)
        other.emplace(testing_support::Holder::TablePath{dd_.firm_dir() + "KASA"}, b);
      else
        other.emplace(testing_support::Holder::TablePath{dd_.firm_dir() + "KASA_OBR"},
                      testing_support::Holder::WholeTable{});
      ASSERT_TRUE(other->held());
      o = run();
    }
    EXPECT_FALSE(o.result);
    ASSERT_EQ(o.messages.size(), 1u);
    EXPECT_EQ(o.messages[0][0], _P("Tabele wycia`gu sa` ux`ywane na innym stanowisku."));
    EXPECT_EQ(live("WYC_B_PO", {"dok_bank"}), (std::vector<std::string>{""}));
    EXPECT_TRUE(live("KASA_OBR", {"dokument"}).empty());
    EXPECT_EQ(live("KASA", {"stan"}), (std::vector<std::string>{"100.00"}));
    // The tables locked before the refused one were given back.
    for (const char* t : {"KONTRAHE", "KASA_OBR", "DOKUMENT"}) {
      db::TableLock again(dd_.open(t), 0);
      EXPECT_TRUE(again) << t;
    }
  }
}

TEST_F(CreationTest, PartlyMadeDocumentsAreRefused) {
  line(1, "1.00");
  line(2, "1.00");
  // One document of an earlier run is present, the other is not.
  db::WorkArea& po = dd_.open("WYC_B_PO");
  po.set_order(0);
  po.go_top();
  {
    db::RecordLock l(po);
    po.put("dok_bank", rt::Value("BP  15"));
  }
  po.skip();
  {
    db::RecordLock l(po);
    po.put("dok_bank", rt::Value("BP  16"));
  }
  dd_.add("KASA_OBR", {{"przeds", "01"},
                       {"zaklad", "01"},
                       {"typ", "b"},
                       {"numer_ks", "B1"},
                       {"dokument", "BP "},
                       {"nr_dowodu", "15"},
                       {"data_ksg", day(1)}});
  CreationOutcome o = run();
  EXPECT_FALSE(o.created);
  ASSERT_EQ(o.messages.size(), 1u);
  EXPECT_EQ(joined(o.messages[0]), _P("Wycia`g bankowy nr: 0007 ma jux` cze`s`c` dokumento`w. / "
                                      "Tworzenie dokumento`w nie mox`e byc` przeprowadzone!"));
  EXPECT_EQ(live("KASA_OBR", {"numer"}).size(), 1u);
}

}  // namespace
}  // namespace statements
