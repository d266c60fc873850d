// The rows the register forms store: a new register's code across both kinds, its starting
// balances and date, an edit that moves the balances with the opening values, and the
// checks of the values (a currency fixed by its documents).
#include "platform/suite/cash/kasa_rows.h"

#include "data/tables.h"
#include "platform/db/dblib.h"
#include "platform/db/lockguard.h"
#include "platform/rt/date.h"
#include "suite_fixture.h"

namespace {

class KasaRowsTest : public SuiteTest {
 protected:
  // Zaklad 01 holds desk 0001 and bank 0002, whose balances already sit above their openings (130
  // against 100, 12 against 10). The desk 0009 in zaklad 02 shows that another zaklad's codes do
  // not count, since the next code below is 0003 and not 0010.
  void SetUp() override {
    SuiteTest::SetUp();
    rt::set_working_date(rt::Date::from_ymd(2026, 3, 18));
    add("KASA", {{"przeds", "01 "},
                 {"zaklad", "01"},
                 {"typ", "k"},
                 {"numer_ks", "0001"},
                 {"skrot", "KASA"},
                 {"waluta", "PLN"}});
    bank_ = add("KASA", {{"przeds", "01 "},
                         {"zaklad", "01"},
                         {"typ", "b"},
                         {"numer_ks", "0002"},
                         {"skrot", "BANK"},
                         {"waluta", "PLN"},
                         {"otwarcie", dec("100")},
                         {"stan", dec("130")},
                         {"vat_otwar", dec("10")},
                         {"vat_stan", dec("12")}});
    add("KASA", {{"przeds", "01 "}, {"zaklad", "02"}, {"typ", "k"}, {"numer_ks", "0009"}});
    // Two document kinds for the form's checks: KP, which the receipt-document check accepts, and
    // FV, which it rejects.
    add("DOKUMENT", {{"przeds", "01 "},
                     {"zaklad", "01"},
                     {"dokument", "KP "},
                     {"oper_kier", "s"},
                     {"delmota", "3"}});
    add("DOKUMENT", {{"przeds", "01 "},
                     {"zaklad", "01"},
                     {"dokument", "FV "},
                     {"oper_kier", "s"},
                     {"delmota", "1"}});
    ASSERT_TRUE(db::_OPEN_SET("DOKUMENT | KASA | KASA_OBR", "SSS"));
  }
  // The working date is reset so later tests do not inherit 2026-03-18.
  void TearDown() override {
    rt::set_working_date(rt::Date());
    SuiteTest::TearDown();
  }
  // The bank's own values. With the stored openings of 100 and 10, an edit with them moves no
  // balance, and check_register passes them unspoiled.
  suite::RegisterFields bank_fields() {
    suite::RegisterFields f;
    f.typ = "b";
    f.skrot = "BANK";
    f.waluta = "PLN";
    f.otwarcie = dec("100");
    f.vat_otwar = dec("10");
    return f;
  }
  db::WorkArea& kasa() { return *db::find_area("KASA"); }
  // Record number of the bank row, used by go_to and by the other workstation's lock.
  uint32_t bank_ = 0;
};

TEST_F(KasaRowsTest, NewRegisterTakesTheNextCodeAndStartsAtItsOpening) {
  // The next code is one above the highest in zaklad 01, whichever kind holds it: desk 0001 and
  // bank 0002 give 0003.
  EXPECT_EQ(suite::next_register_code(), "0003");
  suite::RegisterFields f = bank_fields();
  f.otwarcie = dec("500.00");
  f.vat_otwar = dec("20.00");
  f.texts = {{"miasto", "Opole"}, {"kod", "45001"}};
  // add_register leaves KASA on the new row, so the reads below see it. Its balances start at the
  // openings (500, 20) and its booking date is the working date.
  ASSERT_EQ(suite::add_register(f), suite::RegisterSave::Saved);
  db::WorkArea& k = kasa();
  EXPECT_EQ(k.get("numer_ks").text(), "0003");
  EXPECT_EQ(k.get("stan").num(), dec("500.00"));
  EXPECT_EQ(k.get("vat_stan").num(), dec("20.00"));
  EXPECT_EQ(k.get("data_ksg").date(), rt::Date::from_ymd(2026, 3, 18));
  EXPECT_EQ(rt::TRIM(k.get("miasto").text()), "Opole");
  EXPECT_EQ(suite::next_register_code(), "0004");
}

// Another workstation's payment holds the bank's row (its balance moves with the payment): a new
// register is added all the same, under the next code.
TEST_F(KasaRowsTest, ANewRegisterIsAddedWhileAnotherWorkstationHoldsADesk) {
  // A second area on the same file stands for another workstation. Its lock on the bank row does
  // not stop a new row being added.
  db::WorkArea& other = db::open_area(kasa().path(), "KASA_INNA");
  ASSERT_TRUE(other.lock_record(bank_, 0));
  ASSERT_EQ(suite::add_register(bank_fields()), suite::RegisterSave::Saved);
  EXPECT_EQ(kasa().get("numer_ks").text(), "0003");
}

// The code of a deleted register stays taken while documents or statements carry it: a new
// register with that code would show them as its own.
TEST_F(KasaRowsTest, CodeOfADeletedRegisterWithRowsIsNotGivenAgain) {
  // Deleting needs the row lock, which is held only for the delete.
  kasa().go_to(bank_);
  {
    db::RecordLock l(kasa());
    kasa().delete_record();
  }
  EXPECT_EQ(suite::next_register_code(), "0002");  // nothing refers to it
  // The next code also counts KASA_OBR and WYCIAG codes of zaklad 01. The KASA_OBR 0002 gives
  // 0003, the zaklad 02 row with 0011 is ignored, and the WYCIAG 0005 gives 0006.
  add("KASA_OBR", {{"przeds", "01 "}, {"zaklad", "01"}, {"typ", "b"}, {"numer_ks", "0002"}});
  add("KASA_OBR", {{"przeds", "01 "}, {"zaklad", "02"}, {"typ", "k"}, {"numer_ks", "0011"}});
  EXPECT_EQ(suite::next_register_code(), "0003");
  add("WYCIAG", {{"przeds", "01 "}, {"zaklad", "01"}, {"numer_ks", "0005"}, {"wyciag", "000001"}});
  EXPECT_EQ(suite::next_register_code(), "0006");
}

TEST_F(KasaRowsTest, EditMovesTheBalancesByTheOpeningValues) {
  kasa().go_to(bank_);
  suite::RegisterFields f = bank_fields();
  f.otwarcie = dec("150");
  f.vat_otwar = dec("5");
  // edit_register changes the row KASA sits on, moving each balance by the change of its opening:
  // 130 + (150 - 100) = 180 and 12 + (5 - 10) = 7. The code stays 0002.
  ASSERT_EQ(suite::edit_register(f), suite::RegisterSave::Saved);
  // The row is read again from the bank's position after the save.
  kasa().go_to(bank_);
  EXPECT_EQ(kasa().get("stan").num(), dec("180"));
  EXPECT_EQ(kasa().get("vat_stan").num(), dec("7"));
  EXPECT_EQ(kasa().get("numer_ks").text(), "0002");
}

TEST_F(KasaRowsTest, ChecksOfTheFormsValues) {
  kasa().go_to(bank_);
  struct Case {
    std::function<void(suite::RegisterFields&)> spoil;
    std::optional<std::string> message;
  };
  // Each case spoils one field of the valid bank values. The first spoils nothing, which shows
  // those values pass as they are.
  const Case cases[] = {
      {[](auto&) {}, std::nullopt},
      {[](auto& f) { f.skrot = "  "; }, "Skro`t nazwy musi byc` wypel`niony !"},
      {[](auto& f) { f.waluta = "E1"; }, "Nieprawidl`owy kod waluty !"},
      {[](auto& f) {
         f.texts = {{"kod", "45-00"}};
       },
       "Nieprawidl`owy kod pocztowy !"},
      {[](auto& f) { f.typwycbank = 8; }, "Nieprawidl`owy rodzaj wycia`go`w bankowych !"},
      {[](auto& f) { f.dok_przyj = "KP "; }, std::nullopt},
      {[](auto& f) { f.dok_przyj = "FV "; },
       "Dokument przyje`cia musi byc` dokumentem zapl`aty sprzedax`y !"},
      {[](auto& f) { f.dok_wyd = "KP "; },
       "Dokument wydania musi byc` dokumentem zapl`aty zakupu !"},
      {[](auto& f) { f.waluta = "EUR"; }, std::nullopt},  // no documents yet
  };
  for (const Case& c : cases) {
    suite::RegisterFields f = bank_fields();
    c.spoil(f);
    EXPECT_EQ(suite::check_register(f, true), c.message);
  }
  // A KASA_OBR row for bank 0002 of zaklad 01 gives the register a document, which now fixes its
  // currency.
  add("KASA_OBR", {{"przeds", "01 "},
                   {"zaklad", "01"},
                   {"typ", "b"},
                   {"numer_ks", "0002"},
                   {"dokument", "KP "},
                   {"data_ksg", rt::Date::from_ymd(2026, 3, 1)}});
  kasa().go_to(bank_);
  suite::RegisterFields f = bank_fields();
  f.waluta = "EUR";
  // With true, the values are checked as an edit of the row KASA sits on, which now has a
  // document. With false, they are checked as a new register.
  EXPECT_EQ(suite::check_register(f, true),
            std::optional<std::string>("Nie mox`na zmienic` waluty: rejestr ma jux` dokumenty !"));
  EXPECT_EQ(suite::check_register(f, false), std::nullopt);  // a new register has none
}

}  // namespace
