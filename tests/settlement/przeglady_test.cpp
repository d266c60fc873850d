// The payment register and the offset rows on the virtual screen, and the typed search key of
// prepayments.
#include "settlement/przeglady.h"

#include "platform/db/unit.h"
#include "platform/term/keys.h"
#include "settlement/settlement.h"
#include "settlement_fixture.h"
#include "tests/support/resized_screen.h"

namespace {

using namespace settest;
using namespace settlement;

TEST(PlatPrzejKey, PrepaymentSearchByCurrencyAndAmount) {
  rt::clear_all_vars();
  rt::declare_public("p_przds", "01 ");
  rt::declare_public("p_zkld", "01");
  const std::string pre = "01 01S     1";
  const std::string blanks(50, ' ');
  EXPECT_EQ(klucz_szukania_platnosci(pre, "S", false, "EUR12.5"),
            pre + "Po " + blanks + "EUR000000000012.50");
  EXPECT_EQ(klucz_szukania_platnosci(pre, "S", false, "EUR"), pre + "Po " + blanks + "EUR");
  EXPECT_EQ(klucz_szukania_platnosci(pre, "Z", false, "USDabc"),
            pre + "Pl " + blanks + "USD000000000000.00");
  EXPECT_EQ(klucz_szukania_platnosci(pre, "S", true, "2026"), pre + "2026");
  EXPECT_EQ(klucz_szukania_platnosci(pre, "s", false, "Fv 1"), pre + "Fv 1");
  rt::clear_all_vars();
}

class PrzegladyTest : public SettlementTest {
 protected:
  void SetUp() override {
    SettlementTest::SetUp();
    register_procedures();
    open_set();
  }
  uint32_t prepayment(const char* amount, rt::Date when) {
    return add("PLATNOSC", {{"przeds", "01 "},
                            {"zaklad", "01"},
                            {"oper_kier", "S"},
                            {"kontrahent", "     1"},
                            {"dokument", "Po "},
                            {"nr_dowodu", ""},
                            {"waluta", "EUR"},
                            {"kwota", dec(amount)},
                            {"data_zapl", when}});
  }
};

TEST_F(PrzegladyTest, PaymentRegisterOfOneCounterparty) {
  payment("Fv ", "F/1", "100.00", day(5), "1");
  payment("Fv ", "F/2", "200.00", day(6), "2");
  open("KONTRAHE").go_to(1);
  keys({term::K_DEL, term::K_ESC});  // Del does nothing in payment mode
  EXPECT_TRUE(Plat_przej("s", "     1"));
  EXPECT_TRUE(shown("Zapl`aty-nalex`nos`ci K: ALFA Alfa sp. z o.o."));
  EXPECT_TRUE(shown("F2-Dane kontr.,F4/Enter-Edycja,F6-Wydruk,F9-Porza`dek,Esc/Ctrl_W-Wyjs`cie"));
  EXPECT_EQ(open("PLATNOSC").rec_count(), 2u);
}

// A terminal resized on the register, of one counterparty or of all, shows what the register
// opened at that size shows.
TEST_F(PrzegladyTest, AResizedTerminalShowsTheRegisterAsOpenedAtThatSize) {
  payment("Fv ", "F/1", "100.00", day(5), "1");
  payment("Fv ", "F/2", "200.00", day(6), "2");
  open("KONTRAHE").go_to(1);
  for (const char* kontrahent : {"     1", ""}) {
    SCOPED_TRACE(kontrahent);
    testing_support::expect_resized_as_opened([&] { Plat_przej("s", kontrahent); },
                                              {term::K_RESIZE, term::K_DOWN});
  }
}

TEST_F(PrzegladyTest, LeavingGivesTheWholeScreenBack) {
  // The order caption stands below the register's frame: it goes with the rest of the screen.
  payment("Fv ", "F/1", "100.00", day(5), "1");
  open("KONTRAHE").go_to(1);
  term::screen().fill(0, 0, term::DefRows() - 1, term::DefCols() - 1, '.', term::kDefaultAttr);
  const std::vector<std::string> before = term::screen().dump_utf8();
  keys({term::K_ESC});
  EXPECT_TRUE(Plat_przej("s", "     1"));
  EXPECT_TRUE(shown("Wg symbolu i nr dok."));
  EXPECT_EQ(term::screen().dump_utf8(), before);
}

TEST_F(PrzegladyTest, PrepaymentDeletedOnlyOnYes) {
  const uint32_t a = prepayment("12.50", day(5));
  prepayment("30.00", day(6));
  open("KONTRAHE").go_to(1);
  keys({term::K_DEL, 'N', term::K_DEL, 'T', term::K_ESC});
  EXPECT_TRUE(Plat_przej("S", "     1"));
  EXPECT_TRUE(shown("Del-Kasowanie,"));
  db::WorkArea& p = open("PLATNOSC");
  p.go_to(a);
  EXPECT_TRUE(p.deleted());
}

// A prepayment of 12.50 EUR that made the receipt KPW/3/2026 in the euro desk: Del in the
// register deletes the prepayment only, and its question names the receipt that stays.
TEST_F(PrzegladyTest, DeletingAPrepaymentNamesTheCashReceiptThatStays) {
  const uint32_t a = prepayment("12.50", day(5));
  add("KASA", {{"przeds", "01 "},
               {"zaklad", "01"},
               {"typ", "k"},
               {"numer_ks", "0003"},
               {"skrot", "KASA EUR"},
               {"waluta", "EUR"}});
  const uint32_t kpw = add("KASA_OBR", {{"przeds", "01 "},
                                        {"zaklad", "01"},
                                        {"typ", "k"},
                                        {"numer_ks", "0003"},
                                        {"dokument", "KPW"},
                                        {"nr_dowodu", "KPW/3/2026"},
                                        {"kontrahent", "     1"},
                                        {"data_ksg", day(5)},
                                        {"kwota", dec("12.50")},
                                        {"dok_zewn", "Po "},
                                        {"tresc", "Przedplata"}});
  open("KONTRAHE").go_to(1);
  keys({term::K_DEL, 'N', term::K_DEL, 'T', term::K_ESC});
  EXPECT_TRUE(Plat_przej("S", "     1"));
  EXPECT_EQ(screen_->keys_left(), 0u);
  EXPECT_TRUE(shown("Czy skasowac` przedpl`ate` ?"));
  EXPECT_TRUE(shown("Dokument kasowy tej zapl`aty pozostanie:"));
  EXPECT_TRUE(shown("KPW/3/2026 (kasa KASA EUR): 12.50"));
  db::WorkArea& p = open("PLATNOSC");
  p.go_to(a);
  EXPECT_TRUE(p.deleted());
  db::WorkArea& obr = open("KASA_OBR");
  obr.go_to(kpw);
  EXPECT_FALSE(obr.deleted());
}

// A prepayment of 1 234.56 PLN posted to the ledger (blank symbol and number, "Po " in dok_r):
// its deletion says the posting goes, and the journal gets -1 234.56 under the same key.
TEST_F(PrzegladyTest, DeletingAPrepaymentReversesItsPosting) {
  rt::set_var("p_fk", true);
  rt::set_var("dm_fk", 1);
  rt::set_var("dm_dodfk", false);
  const uint32_t a = add("PLATNOSC", {{"przeds", "01 "},
                                      {"zaklad", "01"},
                                      {"oper_kier", "S"},
                                      {"kontrahent", "     1"},
                                      {"dokument", "Po "},
                                      {"waluta", "PLN"},
                                      {"kwota", dec("1234.56")},
                                      {"data_zapl", day(5)}});
  add("FK_DZIEN", {{"przeds", "01 "},
                   {"zaklad", "01"},
                   {"kontrahent", "     1"},
                   {"data_dok", day(5)},
                   {"dok_r", "Po "},
                   {"kier", "s"},
                   {"waluta", "PLN"},
                   {"wart_pln", dec("1234.56")}});
  open("KONTRAHE").go_to(1);
  keys({term::K_DEL, 'T', term::K_ESC});
  EXPECT_TRUE(Plat_przej("S", "     1"));
  EXPECT_TRUE(shown("Czy skasowac` przedpl`ate` ?"));
  EXPECT_TRUE(shown("Jej ksie`gowanie w FK zostanie wycofane."));
  db::WorkArea& p = open("PLATNOSC");
  p.go_to(a);
  EXPECT_TRUE(p.deleted());
  db::WorkArea& j = open("FK_DZIEN");
  ASSERT_EQ(j.lastrec(), 2u);
  j.go_to(2);
  EXPECT_EQ(j.get("wart_pln").num(), dec("-1234.56"));
  EXPECT_EQ(rt::TRIM(j.get("dok_r").text()), "Po");
  EXPECT_EQ(rt::TRIM(j.get("dokument").text()), "");
  EXPECT_EQ(j.get("data_dok").date(), day(5));

  // Another of 100.00 with the ledger asked about (dm_fk 2): asked before the deletion's
  // change begins, and taken back as answered.
  rt::set_var("dm_fk", 2);
  const uint32_t b = add("PLATNOSC", {{"przeds", "01 "},
                                      {"zaklad", "01"},
                                      {"oper_kier", "S"},
                                      {"kontrahent", "     1"},
                                      {"dokument", "Po "},
                                      {"waluta", "PLN"},
                                      {"kwota", dec("100.00")},
                                      {"data_zapl", day(6)}});
  add("FK_DZIEN", {{"przeds", "01 "},
                   {"zaklad", "01"},
                   {"kontrahent", "     1"},
                   {"data_dok", day(6)},
                   {"dok_r", "Po "},
                   {"kier", "s"},
                   {"waluta", "PLN"},
                   {"wart_pln", dec("100.00")}});
  bool przed_zmiana = false;
  screen_->while_shown(rt::cp852_to_utf8(rt::_P("Czy przesl`ac` dane do FK ?")),
                       [&] { przed_zmiana = db::Unit::current() == nullptr; });
  open("KONTRAHE").go_to(1);
  keys({term::K_DEL, 'T', 'T', term::K_ESC});
  EXPECT_TRUE(Plat_przej("S", "     1"));
  EXPECT_EQ(screen_->keys_left(), 0u);
  EXPECT_TRUE(przed_zmiana);
  db::WorkArea& pb = open("PLATNOSC");
  pb.go_to(b);
  EXPECT_TRUE(pb.deleted());
  db::WorkArea& jb = open("FK_DZIEN");
  ASSERT_EQ(jb.lastrec(), 4u);
  jb.go_to(4);
  EXPECT_EQ(jb.get("wart_pln").num(), dec("-100.00"));
}

// The last prepayment deleted: its row leaves the screen at once, and the empty register says
// so and closes without waiting for another key.
TEST_F(PrzegladyTest, TheLastPrepaymentDeletedLeavesTheScreenAtOnce) {
  prepayment("12.50", day(5));
  open("KONTRAHE").go_to(1);
  keys({term::K_DEL, 'T', term::K_ENTER});  // Enter: "Brak danych !" read
  EXPECT_TRUE(Plat_przej("S", "     1"));
  EXPECT_EQ(screen_->keys_left(), 0u);
  // The key after the answer is read by the message, over a register without the row.
  ASSERT_EQ(screen_->at_key.size(), 3u);
  std::string at_enter;
  for (const std::string& r : screen_->at_key[2]) at_enter += r + "\n";
  EXPECT_NE(at_enter.find(rt::cp852_to_utf8(rt::_P("Brak danych !"))), std::string::npos)
      << at_enter;
  EXPECT_EQ(at_enter.find("12.50"), std::string::npos) << at_enter;

  // The last row of two: the row before it becomes current and the deleted one is gone from
  // the screen before the next key.
  TearDown();
  SetUp();
  prepayment("12.50", day(5));
  const uint32_t last = prepayment("30.00", day(6));
  open("KONTRAHE").go_to(1);
  keys({term::K_CTRL_PGDN, term::K_DEL, 'T', term::K_ESC});
  EXPECT_TRUE(Plat_przej("S", "     1"));
  EXPECT_EQ(screen_->keys_left(), 0u);
  db::WorkArea& p = open("PLATNOSC");
  p.go_to(last);
  ASSERT_TRUE(p.deleted());
  ASSERT_EQ(screen_->at_key.size(), 4u);
  std::string rows;
  for (const std::string& r : screen_->at_key[3]) rows += r + "\n";
  EXPECT_EQ(rows.find("30.00"), std::string::npos) << rows;
  EXPECT_NE(rows.find("12.50"), std::string::npos) << rows;
}

// A prepayment held by another workstation (its semaphore, or its record lock when deleting)
// is neither edited nor deleted, and the user is told why.
TEST_F(PrzegladyTest, APrepaymentHeldElsewhereIsToldAndKept) {
  const uint32_t a = prepayment("12.50", day(5));
  open("KONTRAHE").go_to(1);
  const std::string held = "Aktualna pozycja jest zablokowana przez innego ux`ytkownika w sieci !";
  struct Case {
    const char* what;
    bool semaphore;
    std::vector<int> keys;
  };
  for (const Case& c :
       {Case{"F4", true, {term::K_F4, term::K_ENTER, term::K_ESC}},
        Case{"Del", true, {term::K_DEL, term::K_ENTER, term::K_ESC}},
        Case{"Del, locked", false, {term::K_DEL, 'T', term::K_ENTER, term::K_ESC}}}) {
    SCOPED_TRACE(c.what);
    Holder other("PLATNOSC", a, c.semaphore);
    ASSERT_TRUE(other.held());
    screen_->pictures.clear();
    for (int k : c.keys) screen_->push_key(k);
    EXPECT_TRUE(Plat_przej("S", "     1"));
    EXPECT_EQ(screen_->keys_left(), 0u);
    EXPECT_TRUE(shown(held));
    EXPECT_FALSE(shown("Forma pl`atnos`ci:"));
    db::WorkArea& p = open("PLATNOSC");
    p.go_to(a);
    EXPECT_FALSE(p.deleted());
  }
}

TEST_F(PrzegladyTest, OffsetRowsOfBothSides) {
  const uint32_t e = entry("Ko ", "K/1", "0.00", day(5), "");
  // The receivable's and the payable's rows of offset K/1, and a row of another offset.
  const struct {
    const char *sym, *nr, *kwota, *dir, *offset;
  } rows[] = {{"Fv ", "F/1", "50.00", "s", "K/1"},
              {"Fz ", "Z/7", "70.00", "z", "K/1"},
              {"Fv ", "F/9", "90.00", "s", "K/9"}};
  for (const auto& row : rows) {
    const uint32_t r = payment(row.sym, row.nr, row.kwota, day(5), "1", row.dir);
    db::WorkArea& p = open("PLATNOSC");
    p.go_to(r);
    ASSERT_TRUE(p.lock_record(r));
    p.put("dok_komp", rt::Value(std::string("Ko ")));
    p.put("nr_komp", rt::Value(rt::PADR(row.offset, 50)));
    p.unlock();
  }
  at(e);
  keys({term::K_DOWN, term::K_ESC});
  wysw_komp();
  EXPECT_TRUE(shown("Przegla`d dokumentow z kompensaty 'Ko  K/1"));
  ASSERT_FALSE(screen_->at_key.empty());
  const auto listed = [&](const char* doc, const char* kwota) {
    for (const std::string& row : screen_->at_key.front())
      if (row.find(doc) != std::string::npos && row.find(kwota) != std::string::npos) return true;
    return false;
  };
  EXPECT_TRUE(listed("Fv  F/1", "50.00"));
  EXPECT_TRUE(listed("Fz  Z/7", "70.00"));
  EXPECT_FALSE(listed("Fv  F/9", "90.00"));
  const uint32_t none = entry("Ko ", "K/2", "0.00", day(5), "");
  at(none);
  keys({term::K_ESC});
  wysw_komp();
  EXPECT_TRUE(shown("Brak danych !"));
}

// A terminal resized on the rows of an offset shows what they show opened at that size, the
// document numbers as wide as the screen gives them.
TEST_F(PrzegladyTest, AResizedTerminalShowsTheOffsetRowsAsOpenedAtThatSize) {
  const uint32_t e = entry("Ko ", "K/1", "0.00", day(5), "");
  for (const char* nr : {"F/1", "F/2-2026-ODDZIAL-POLUDNIE-KIELCE-00017"}) {
    const uint32_t r = payment("Fv ", nr, "50.00", day(5), "1");
    db::WorkArea& p = open("PLATNOSC");
    p.go_to(r);
    ASSERT_TRUE(p.lock_record(r));
    p.put("dok_komp", rt::Value(std::string("Ko ")));
    p.put("nr_komp", rt::Value(rt::PADR("K/1", 50)));
    p.unlock();
  }
  testing_support::expect_resized_as_opened(
      [&] {
        at(e);
        wysw_komp();
      },
      {term::K_RESIZE, term::K_DOWN});
}

}  // namespace

namespace {

using namespace settest;

class PlatPrzejKeys : public SettlementTest {
 protected:
  void SetUp() override {
    SettlementTest::SetUp();
    settlement::register_procedures();
    open_set();
  }
};

TEST_F(PlatPrzejKeys, OrderSearchAndClearingOnAllCounterparties) {
  payment("Fv ", "F/1", "100.00", day(5), "1");
  payment("Fv ", "G/1", "200.00", day(6), "2");
  // F9 to the date order, a typed date, F10, Backspace on nothing, then out.
  keys({term::K_F9, term::K_UP, term::K_ENTER, '2', '0', '2', '6', term::K_F10, term::K_BS,
        term::K_ESC});
  EXPECT_TRUE(settlement::Plat_przej("s", ""));
  EXPECT_TRUE(shown("Wg daty zapl`aty (RRRRMMDD)"));
  EXPECT_TRUE(shown("Wg symbolu i nr dok."));
  EXPECT_TRUE(shown("ALFA"));
  // With p_query above 1 leaving asks; Yes stays, No leaves.
  rt::set_var("p_query", 2);
  keys({term::K_ESC, 'T', term::K_ESC, 'N'});
  EXPECT_TRUE(settlement::Plat_przej("s", ""));
  EXPECT_TRUE(shown("Czy kontynuowac` przegla`d ?"));
  EXPECT_EQ(screen_->keys_left(), 0u);
}

}  // namespace
