// The entry writer, the deletion of an entry with its payments, links and number forms.
#include "data/tables.h"
#include "platform/db/dblib.h"
#include "platform/db/unit.h"
#include "platform/suite/entries/dawne_nazwy.h"
#include "platform/suite/entries/delmota.h"
#include "suite_fixture.h"
#include "tests/support/kill_test.h"
#include "tests/support/workstation.h"

namespace {

using rt::Date;
using rt::Value;

class ZapisDelmTest : public SuiteTest {
 protected:
  // Callers work inside their open table set.
  void SetUp() override {
    SuiteTest::SetUp();
    for (const char* t : {"DOKUMENT", "PLATNOSC", "DELMOTA"}) open(t);
  }
  suite::DelmArgs entry(const std::string& nr, const char* value, const char* vat = "0") {
    suite::DelmArgs a;
    a.oper_kier = "s";
    a.dokument = "Fv ";
    a.nr_dowodu = nr;
    a.kontrahent = "     7";
    a.waluta = "PLN";
    a.wartosc_pln = dec(value);
    a.forma_plat = "przelew";
    a.data_dok = Date::from_ymd(2026, 3, 2);
    a.data_plat = Date::from_ymd(2026, 3, 16);
    a.uwagi = "uwaga";
    a.data_wpl = Date::from_ymd(2026, 3, 3);
    a.kw_podatku = dec(vat);
    return a;
  }
  // The save of an edit of the entry at the key.
  suite::DelmArgs edit(const std::string& nr, const char* value, const char* vat = "0") {
    suite::DelmArgs a = entry(nr, value, vat);
    a.edycja = true;
    return a;
  }
  // The removal call of an edit that moved entry `old` (the edit's new values elsewhere).
  suite::DelmArgs removal(const suite::DelmArgs& edited, const std::string& old_nr,
                          const char* old_value) {
    suite::DelmArgs r = edited;
    r.nr_dowodu = old_nr;
    r.wartosc_pln = -dec(old_value);
    r.zapis = false;
    return r;
  }
  db::WorkArea& delm() { return open("DELMOTA"); }
  rt::Decimal num(const char* f) { return delm().get(f).num(); }
  std::string text(const char* f) { return delm().get(f).text(); }
  std::string text_of(uint32_t rec, const char* f) {
    delm().go_to(rec);
    return text(f);
  }
  // Pays part of the current entry as payment entry would: a row of its link and the
  // lowered outstanding amounts.
  void pay(const char* amount, const char* vat) {
    db::WorkArea& d = delm();
    uint32_t rec = d.recno();
    add("PLATNOSC", {{"przeds", "01 "},
                     {"zaklad", "01"},
                     {"oper_kier", "s"},
                     {"kontrahent", d.get("kontrahent")},
                     {"dokument", d.get("dokument")},
                     {"nr_dowodu", d.get("nr_dowodu")},
                     {"waluta", "PLN"},
                     {"kwota", dec(amount)},
                     {"kw_podatku", dec(vat)},
                     {"delm_odn", d.get("delm_odn")}});
    d.go_to(rec);
    ASSERT_TRUE(d.lock_record(rec));
    d.put("do_zaplaty", Value(d.get("do_zaplaty").num() - dec(amount)));
    d.put("kw_pod_doz", Value(d.get("kw_pod_doz").num() - dec(vat)));
    d.unlock();
  }
  int visible_rows(const char* table) {
    db::WorkArea& a = open(table);
    a.set_order(data::kRecordOrder);
    int n = 0;
    for (a.go_top(); !a.eof(); a.skip(1)) ++n;
    return n;
  }
};

TEST_F(ZapisDelmTest, NewEntriesOweTheirValueAndTakeSuccessiveLinks) {
  ASSERT_TRUE(suite::ZAPIS_DELM(entry("1/2026", "1230.00", "230.00")));
  EXPECT_EQ(rt::TRIM(text("nr_dowodu")), "1/2026");
  EXPECT_EQ(num("wartosc"), dec("1230.00"));
  EXPECT_EQ(num("do_zaplaty"), dec("1230.00"));
  EXPECT_EQ(num("kw_podatku"), dec("230.00"));
  EXPECT_EQ(num("kw_pod_doz"), dec("230.00"));
  EXPECT_EQ(text("delm_odn"), "     1");
  EXPECT_EQ(text("przeds"), "01 ");
  EXPECT_EQ(delm().get("data_wpl").date(), Date::from_ymd(2026, 3, 3));

  ASSERT_TRUE(suite::ZAPIS_DELM(entry("2/2026", "10.00")));
  EXPECT_EQ(text("delm_odn"), "     2");
  EXPECT_EQ(rt::TRIM(text("nr_dowodu")), "2/2026");
}

TEST_F(ZapisDelmTest, ValueStoredInTheEntrysCurrency) {
  struct Case {
    const char* waluta;
    const char* pln;
    const char* wal;
    const char* stored;
  } cases[] = {{"PLN", "4300.00", "0", "4300.00"},
               {"PLZ", "4300.00", "0", "4300.00"},
               {"EUR", "0", "1000.00", "1000.00"},
               {"EUR", "4300.00", "0", "4300.00"}};
  int n = 0;
  for (const auto& c : cases) {
    auto a = entry("W" + std::to_string(++n), c.pln);
    a.waluta = c.waluta;
    a.wartosc_wal = dec(c.wal);
    ASSERT_TRUE(suite::ZAPIS_DELM(a)) << c.waluta;
    EXPECT_EQ(num("wartosc"), dec(c.stored)) << c.waluta << " " << c.pln;
    EXPECT_EQ(num("do_zaplaty"), dec(c.stored)) << c.waluta << " " << c.pln;
    EXPECT_EQ(text("waluta"), c.waluta);
  }
}

TEST_F(ZapisDelmTest, EditKeepsWhatPaymentsSettled) {
  ASSERT_TRUE(suite::ZAPIS_DELM(entry("1/2026", "1000.00", "230.00")));
  pay("600.00", "200.00");
  ASSERT_TRUE(suite::ZAPIS_DELM(edit("1/2026", "1200.00", "276.00")));
  EXPECT_EQ(num("wartosc"), dec("1200.00"));
  EXPECT_EQ(num("do_zaplaty"), dec("600.00"));
  EXPECT_EQ(num("kw_pod_doz"), dec("76.00"));
  EXPECT_EQ(text("delm_odn"), "     1");
  EXPECT_EQ(visible_rows("DELMOTA"), 1);
}

// 1 000.00 with VAT 230.00 paid 900.00 without split payment owes 100.00, and its VAT owed is
// held down to that rest; paid 1 000.00 it owes nothing and no VAT. Its value raised to
// 1 100.00 makes it owe 200.00 (or 100.00), and the VAT owed grows with the rest up to what
// the payments have not paid of it: 200.00 (100.00), not the 100.00 (0.00) the old rest held;
// raised to 1 500.00 it owes 600.00 (500.00) and the whole 230.00 of VAT again.
TEST_F(ZapisDelmTest, ARestThatGrowsGivesBackTheVatItHeldDown) {
  struct Case {
    const char *paid, *vat_held, *value, *vat_doz;
  } cases[] = {{"900.00", "100.00", "1100.00", "200.00"},
               {"900.00", "100.00", "1500.00", "230.00"},
               {"1000.00", "0.00", "1100.00", "100.00"},
               {"1000.00", "0.00", "1500.00", "230.00"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.paid) + " " + c.value);
    TearDown();
    SetUp();
    ASSERT_TRUE(suite::ZAPIS_DELM(entry("1/2026", "1000.00", "230.00")));
    pay(c.paid, "0");
    db::WorkArea& d = delm();
    ASSERT_TRUE(d.lock_record(d.recno()));
    d.put("kw_pod_doz", Value(dec(c.vat_held)));  // as the payment leaves it
    d.unlock();
    ASSERT_TRUE(suite::ZAPIS_DELM(edit("1/2026", c.value, "230.00")));
    EXPECT_EQ(num("do_zaplaty"), dec(c.value) - dec(c.paid));
    EXPECT_EQ(num("kw_pod_doz").to_string(), c.vat_doz);
  }
}

// A memo given to the writer is in the row it appends or rewrites, under the same lock;
// without one a new entry's memo is empty and an edited entry keeps its own.
TEST_F(ZapisDelmTest, MemoIsWrittenWithTheEntry) {
  suite::DelmArgs a = entry("1/2026", "1000.00");
  a.opis = "wyliczenie\r\n";
  ASSERT_TRUE(suite::ZAPIS_DELM(a));
  EXPECT_EQ(text("opis"), "wyliczenie\r\n");
  ASSERT_TRUE(suite::ZAPIS_DELM(edit("1/2026", "1100.00")));
  EXPECT_EQ(text("opis"), "wyliczenie\r\n");
  a.opis = "inne";
  a.edycja = true;
  ASSERT_TRUE(suite::ZAPIS_DELM(a));
  EXPECT_EQ(text("opis"), "inne");
  ASSERT_TRUE(suite::ZAPIS_DELM(entry("2/2026", "10.00")));
  EXPECT_EQ(text("opis"), "");
}

TEST_F(ZapisDelmTest, MovedEntryTakesItsPaymentsAlong) {
  ASSERT_TRUE(suite::ZAPIS_DELM(entry("1/2026", "1000.00")));
  pay("250.00", "0");
  auto edited = entry("1/2026/K", "900.00");
  ASSERT_TRUE(suite::ZAPIS_DELM(removal(edited, "1/2026", "1000.00")));
  ASSERT_TRUE(suite::ZAPIS_DELM(edited));
  EXPECT_EQ(rt::TRIM(text("nr_dowodu")), "1/2026/K");
  EXPECT_EQ(text("delm_odn"), "     1");
  EXPECT_EQ(num("do_zaplaty"), dec("650.00"));
  EXPECT_EQ(visible_rows("DELMOTA"), 1);

  db::WorkArea& p = open("PLATNOSC");
  p.go_top();
  ASSERT_FALSE(p.eof());
  EXPECT_EQ(rt::TRIM(p.get("nr_dowodu").text()), "1/2026/K");
  EXPECT_EQ(p.get("delm_odn").text(), "     1");
}

TEST_F(ZapisDelmTest, MoveRefusedByALockedPaymentPutsTheEntryBackAndHoldsNothing) {
  ASSERT_TRUE(suite::ZAPIS_DELM(entry("1/2026", "1000.00")));
  pay("100.00", "0");
  pay("150.00", "0");
  db::Dbf other = db::Dbf::open(dir_ + "/01/PLATNOSC.dbf");
  ASSERT_TRUE(other.locks().lock_record(2, 0));
  auto edited = entry("1/2026/K", "900.00");
  ASSERT_TRUE(suite::ZAPIS_DELM(removal(edited, "1/2026", "1000.00")));
  EXPECT_FALSE(suite::ZAPIS_DELM(edited));
  delm().go_to(1);
  EXPECT_FALSE(delm().deleted());
  EXPECT_EQ(rt::TRIM(text("nr_dowodu")), "1/2026");
  EXPECT_EQ(num("do_zaplaty"), dec("750.00"));
  // Neither the entry nor the payment row taken before the refusal stays locked.
  EXPECT_TRUE(other.locks().lock_record(1, 0));
  db::Dbf entries = db::Dbf::open(dir_ + "/01/DELMOTA.dbf");
  EXPECT_TRUE(entries.locks().lock_record(1, 0));
}

TEST_F(ZapisDelmTest, RemovalAloneDeletesAndALaterUnrelatedSaveIsANewEntry) {
  ASSERT_TRUE(suite::ZAPIS_DELM(entry("1/2026", "1000.00")));
  ASSERT_TRUE(suite::ZAPIS_DELM(removal(entry("1/2026", "1000.00"), "1/2026", "1000.00")));
  EXPECT_EQ(visible_rows("DELMOTA"), 0);
  auto other = entry("5/2026", "80.00");
  other.uwagi = "inna";
  ASSERT_TRUE(suite::ZAPIS_DELM(other));
  EXPECT_EQ(text("delm_odn"), "     2");
  EXPECT_EQ(num("do_zaplaty"), dec("80.00"));
  EXPECT_EQ(visible_rows("DELMOTA"), 1);
}

TEST_F(ZapisDelmTest, EditWithoutRemovalLeavesTheOldEntryBeside) {
  ASSERT_TRUE(suite::ZAPIS_DELM(entry("1/2026", "1000.00")));
  ASSERT_TRUE(suite::ZAPIS_DELM(entry("1/2026/K", "900.00")));
  EXPECT_EQ(text("delm_odn"), "     2");
  EXPECT_EQ(visible_rows("DELMOTA"), 2);
}

// A save that is not an edit never takes the place of the entry at its key: the booked
// entry keeps its value, what its payment settled and its VAT still owed.
TEST_F(ZapisDelmTest, ANewEntryUnderAKeyAnEntryHoldsIsRefusedAndTheEntryKept) {
  ASSERT_TRUE(suite::ZAPIS_DELM(entry("1/2026", "1000.00", "230.00")));
  pay("600.00", "200.00");
  EXPECT_FALSE(suite::ZAPIS_DELM(entry("1/2026", "50.00", "9.35")));
  EXPECT_EQ(visible_rows("DELMOTA"), 1);
  delm().go_to(1);
  EXPECT_EQ(num("wartosc"), dec("1000.00"));
  EXPECT_EQ(num("do_zaplaty"), dec("400.00"));
  EXPECT_EQ(num("kw_pod_doz"), dec("30.00"));
  EXPECT_EQ(suite::entry_at_key(entry("1/2026", "0")), std::optional<uint32_t>(1));
  EXPECT_EQ(suite::entry_at_key(entry("2/2026", "0")), std::nullopt);
}

// An edit moved onto another entry's key: the other entry stays as it was, and the moved one
// is back under its old key with its payment.
TEST_F(ZapisDelmTest, AMoveOntoAKeyAnotherEntryHoldsPutsTheMovedEntryBack) {
  ASSERT_TRUE(suite::ZAPIS_DELM(entry("1/2026", "1000.00")));
  pay("250.00", "0");
  ASSERT_TRUE(suite::ZAPIS_DELM(entry("2/2026", "500.00")));
  auto edited = entry("2/2026", "1000.00");
  ASSERT_TRUE(suite::ZAPIS_DELM(removal(edited, "1/2026", "1000.00")));
  EXPECT_FALSE(suite::ZAPIS_DELM(edited));
  EXPECT_EQ(visible_rows("DELMOTA"), 2);
  delm().go_to(1);
  EXPECT_FALSE(delm().deleted());
  EXPECT_EQ(rt::TRIM(text("nr_dowodu")), "1/2026");
  EXPECT_EQ(num("do_zaplaty"), dec("750.00"));
  delm().go_to(2);
  EXPECT_EQ(num("wartosc"), dec("500.00"));
  EXPECT_EQ(num("do_zaplaty"), dec("500.00"));
  db::WorkArea& p = open("PLATNOSC");
  p.go_to(1);
  EXPECT_EQ(rt::TRIM(p.get("nr_dowodu").text()), "1/2026");
}

// Two workstations save one new key at the same moment: one entry, and the other told that
// the key is taken (not that the register is busy).
TEST_F(ZapisDelmTest, TwoWorkstationsSavingOneNewKeyGetOneEntryAndOneRefusal) {
  auto saves = [&](const char* value) {
    return std::vector<testing_support::Workstation::Step>{[&, value] {
      for (const char* t : {"DOKUMENT", "PLATNOSC", "DELMOTA"}) open(t);
      return suite::ZAPIS_DELM(entry("7/2026", value)) ||
             suite::odmowa_delm() == suite::OdmowaDelm::KluczZajety;
    }};
  };
  db::close_all_areas();
  testing_support::Workstation a(saves("100.00")), b(saves("200.00"));
  ASSERT_TRUE(a.start());
  ASSERT_TRUE(b.start());
  EXPECT_TRUE(a.finish());
  EXPECT_TRUE(b.finish());
  EXPECT_EQ(visible_rows("DELMOTA"), 1);
  delm().go_top();
  EXPECT_EQ(num("do_zaplaty"), num("wartosc"));
}

class MovedCorrectionsTest : public ZapisDelmTest {
 protected:
  void SetUp() override {
    ZapisDelmTest::SetUp();
    for (const auto& [sym, kind] : {std::pair{"Fv ", "1"}, std::pair{"Kr ", "2"}})
      add("DOKUMENT", {{"przeds", "01 "},
                       {"zaklad", "01"},
                       {"dokument", sym},
                       {"oper_kier", "s"},
                       {"delmota", kind}});
    open("DELMOTA");
    // The invoice 1/2026 with a payment, and its correction K/1 with a payment of its own.
    ASSERT_TRUE(suite::ZAPIS_DELM(entry("1/2026", "1000.00")));
    pay("250.00", "0");
    ASSERT_TRUE(suite::ZAPIS_DELM(correction("K/1", "     7")));
    pay("-30.00", "0");
  }
  suite::DelmArgs correction(const char* nr, const char* kontr) {
    suite::DelmArgs k = entry(nr, "-100.00");
    k.dokument = "Kr ";
    k.kontrahent = kontr;
    k.dokument_r = "Fv ";
    k.nr_dow_r = "1/2026";
    return k;
  }
  // The invoice moved to `nr` of counterparty `kontr` ("Tak" to the removal of its old key).
  bool move(const char* from_nr, const char* from_kontr, const char* nr, const char* kontr) {
    suite::DelmArgs edited = entry(nr, "1000.00");
    edited.kontrahent = kontr;
    suite::DelmArgs r = removal(edited, from_nr, "1000.00");
    r.kontrahent = from_kontr;
    return suite::ZAPIS_DELM(r) && suite::ZAPIS_DELM(edited);
  }
  // The correction's base, counterparty and the counterparty of its payment row.
  std::string correction_link() {
    delm().go_to(2);
    return rt::TRIM(text("dokument_r")) + " " + rt::TRIM(text("nr_dow_r")) + " " +
           rt::ALLTRIM(text("kontrahent"));
  }
  std::string payment_counterparty(uint32_t rec) {
    db::WorkArea& p = open("PLATNOSC");
    p.go_to(rec);
    return rt::ALLTRIM(p.get("kontrahent").text()) + " " + rt::TRIM(p.get("nr_dowodu").text());
  }
};

// A moved invoice's correction names it by its new number, and follows it to another
// counterparty with its payment row; a correction whose own key the new counterparty already
// holds stops the move, and the invoice and its correction stay as they were.
TEST_F(MovedCorrectionsTest, TheCorrectionsFollowTheirInvoicesKey) {
  ASSERT_TRUE(move("1/2026", "     7", "1/2026/K", "     7"));
  EXPECT_EQ(correction_link(), "Fv 1/2026/K 7");
  EXPECT_EQ(payment_counterparty(1), "7 1/2026/K");

  ASSERT_TRUE(suite::ZAPIS_DELM(correction("K/1", "     8")));  // record 3
  EXPECT_FALSE(move("1/2026/K", "     7", "1/2026/K", "     8"));
  delm().go_to(1);
  EXPECT_FALSE(delm().deleted());
  EXPECT_EQ(rt::ALLTRIM(text("kontrahent")), "7");
  EXPECT_EQ(correction_link(), "Fv 1/2026/K 7");

  delm().go_to(3);
  ASSERT_TRUE(suite::KASUJ_REKORD("s"));
  ASSERT_TRUE(move("1/2026/K", "     7", "1/2026/K", "     8"));
  EXPECT_EQ(correction_link(), "Fv 1/2026/K 8");
  EXPECT_EQ(payment_counterparty(1), "8 1/2026/K");
  EXPECT_EQ(payment_counterparty(2), "8 K/1");
  delm().go_to(1);
  EXPECT_EQ(num("do_zaplaty"), dec("750.00"));
}

// The removal of the old key and the move (the entry, its payment rows, its correction and
// the correction's payment row) made in one unit, as the entry form makes them: killed after
// any write, the next process finds everything as before.
TEST_F(MovedCorrectionsTest, AMoveKilledAfterAnyWriteLeavesEverythingAsBefore) {
  const int completed_at =
      testing_support::kill_after_each_write(*data_, {"PLATNOSC", "DELMOTA"}, [&] {
        for (const char* t : {"DOKUMENT", "PLATNOSC", "DELMOTA"}) open(t);
        db::Unit unit(db::PRZEDS_PATH());
        if (!move("1/2026", "     7", "1/2026", "     8")) return false;
        unit.complete();
        return true;
      });
  EXPECT_GT(completed_at, 3);
  open("DOKUMENT");
  EXPECT_EQ(correction_link(), "Fv 1/2026 8");
  EXPECT_EQ(payment_counterparty(2), "8 K/1");
}

// The invoice renumbered to 1/2026/K, killed after any write: the notice of each rollback
// names the number that stands, and the one not saved beside it once the change had given it.
TEST_F(MovedCorrectionsTest, ARenumberKilledMidwayNamesTheNumberThatStandsAndTheOneNotSaved) {
  const int completed_at =
      testing_support::kill_after_each_write(*data_, {"PLATNOSC", "DELMOTA"}, [&] {
        for (const char* t : {"DOKUMENT", "PLATNOSC", "DELMOTA"}) open(t);
        db::Unit unit(db::PRZEDS_PATH());
        if (!move("1/2026", "     7", "1/2026/K", "     7")) return false;
        unit.complete();
        return true;
      });
  ASSERT_GT(completed_at, 2);
  const std::string both = "Fv 1/2026 (zmiana na Fv 1/2026/K nie zostal`a zapisana)";
  const std::vector<std::string> notices = testing_support::kept_notices(data_->firm_dir());
  EXPECT_EQ(notices.size(), static_cast<size_t>(completed_at - 1));
  int renumbered = 0;
  for (const std::string& notice : notices) {
    const size_t at = notice.find("Fv 1/2026");
    ASSERT_NE(at, std::string::npos) << notice;
    // The new number only ever beside the one that stands.
    const size_t k = notice.find("Fv 1/2026/K");
    if (k == std::string::npos) continue;
    EXPECT_EQ(notice.substr(at, both.size()), both) << notice;
    EXPECT_EQ(notice.find("Fv 1/2026/K", k + 1), std::string::npos) << notice;
    ++renumbered;
  }
  EXPECT_GT(renumbered, 0);
}

// Deleting an invoice deletes its corrections with it, in one unit with its payment rows
// (killed after any write, everything is as before); while a correction has a payment row,
// nothing is deleted.
TEST_F(MovedCorrectionsTest, KasujRekordTakesTheCorrectionsAlongUnlessOneIsPaid) {
  delm().go_to(1);
  EXPECT_FALSE(suite::KASUJ_REKORD("s"));
  EXPECT_EQ(visible_rows("DELMOTA"), 2);
  EXPECT_EQ(visible_rows("PLATNOSC"), 2);
  db::WorkArea& p = open("PLATNOSC");
  p.go_to(2);
  ASSERT_TRUE(p.lock_record(2));
  p.delete_record();
  p.unlock();
  const int completed_at =
      testing_support::kill_after_each_write(*data_, {"PLATNOSC", "DELMOTA"}, [&] {
        for (const char* t : {"DOKUMENT", "PLATNOSC", "DELMOTA"}) open(t);
        delm().go_to(1);
        return suite::KASUJ_REKORD("s");
      });
  EXPECT_GT(completed_at, 2);
  EXPECT_EQ(visible_rows("DELMOTA"), 0);
  EXPECT_EQ(visible_rows("PLATNOSC"), 0);
}

// An invoice renumbered takes along its interest document (which names it by the new number)
// and the note's marks, and records the name its note's text keeps of it (the text stays as
// sent), in the move's unit: killed after any write, the next process finds everything as
// before.
TEST_F(ZapisDelmTest, AMoveWithAnInterestDocumentAndANoteKilledAfterAnyWriteLeavesAll) {
  ASSERT_TRUE(suite::ZAPIS_DELM(entry("1/2026", "1000.00")));
  pay("250.00", "0");
  suite::DelmArgs oo = entry("1", "12.00");
  oo.dokument = "Oo ";
  oo.dokument_r = "Fv ";
  oo.nr_dow_r = "1/2026";
  ASSERT_TRUE(suite::ZAPIS_DELM(oo));
  const auto calc = [](const char* nr) {
    return " Fv  " + rt::PADR(nr, 50) + " \xB3 02.03.2026 \xB3 16.03.2026 \xB3" +
           std::string(60, ' ') + "\xB3   10\r\n";
  };
  const auto parts = [](const char* nr) {
    return "Fv " + rt::PADR(nr, 50) + "     7^^^20260327" + std::string(104 - 8, ' ') + "\r\n";
  };
  suite::DelmArgs no = entry("N/1", "5.00");
  no.dokument = "No ";
  no.opis = calc("1/2026") + calc("2/2026") + parts("1/2026") + parts("2/2026");
  ASSERT_TRUE(suite::ZAPIS_DELM(no));
  delm().go_to(1);
  ASSERT_TRUE(delm().lock_record(1));
  delm().put("dok_noty", Value("No "));
  delm().put("nr_noty", Value("N/1"));
  delm().unlock();
  const std::string note_link = text_of(3, "delm_odn"), entry_link = text_of(1, "delm_odn");
  ASSERT_TRUE(suite::przygotuj_dawne_nazwy());
  const int completed_at =
      testing_support::kill_after_each_write(*data_, {"PLATNOSC", "DELMOTA", "NOTY_DAW"}, [&] {
        for (const char* t : {"DOKUMENT", "PLATNOSC", "DELMOTA"}) open(t);
        db::Unit unit(db::PRZEDS_PATH());
        suite::DelmArgs edited = entry("1/2026/K", "1000.00");
        if (!suite::ZAPIS_DELM(removal(edited, "1/2026", "1000.00")) || !suite::ZAPIS_DELM(edited))
          return false;
        unit.complete();
        return true;
      });
  EXPECT_GT(completed_at, 4);
  open("DOKUMENT");
  delm().go_to(1);
  EXPECT_EQ(rt::TRIM(text("nr_dowodu")), "1/2026/K");
  EXPECT_EQ(rt::TRIM(text("dok_noty") + text("nr_noty")), "No N/1");
  delm().go_to(2);
  EXPECT_EQ(rt::TRIM(text("nr_dow_r")), "1/2026/K");
  delm().go_to(3);
  EXPECT_EQ(delm().get("opis").text(),
            calc("1/2026") + calc("2/2026") + parts("1/2026") + parts("2/2026"));
  const std::vector<suite::DawnaNazwa> names =
      suite::dawne_nazwy(text_of(3, "kontrahent"), text_of(3, "oper_kier"));
  EXPECT_EQ(
      names,
      (std::vector<suite::DawnaNazwa>{{note_link, "Fv ", rt::PADR("1/2026", 50), entry_link}}));
}

TEST_F(ZapisDelmTest, RemovalOfAMissingKeyWritesNothing) {
  ASSERT_TRUE(suite::ZAPIS_DELM(entry("1/2026", "1000.00")));
  EXPECT_FALSE(suite::ZAPIS_DELM(removal(entry("9/2026", "1"), "9/2026", "1")));
  EXPECT_EQ(visible_rows("DELMOTA"), 1);
}

TEST_F(ZapisDelmTest, AnAmountTheTableCannotHoldWritesNothing) {
  ASSERT_TRUE(suite::ZAPIS_DELM(entry("1/2026", "1000.00")));
  EXPECT_FALSE(suite::ZAPIS_DELM(edit("1/2026", "1000000000000.00")));
  EXPECT_FALSE(suite::ZAPIS_DELM(entry("2/2026", "1000000000000.00")));
  EXPECT_EQ(visible_rows("DELMOTA"), 1);
  delm().go_to(1);
  EXPECT_EQ(num("wartosc"), dec("1000.00"));
}

TEST_F(ZapisDelmTest, ANegativeAmountTooWideForTheFieldWritesNothingAndKeepsNoLock) {
  // The sign takes a place of the field too: -999 999 999 999.00 needs 16 characters.
  ASSERT_TRUE(suite::ZAPIS_DELM(entry("1/2026", "1000.00")));
  EXPECT_FALSE(suite::ZAPIS_DELM(entry("2/2026", "-999999999999.00")));
  EXPECT_FALSE(suite::ZAPIS_DELM(edit("1/2026", "-999999999999.00")));
  EXPECT_EQ(visible_rows("DELMOTA"), 1);
  // Another workstation can still lock the table and the entry.
  db::Dbf other = db::Dbf::open(dir_ + "/01/DELMOTA.dbf");
  EXPECT_TRUE(other.locks().lock_table(0));
  other.close();
  delm().go_to(1);
  EXPECT_EQ(num("wartosc"), dec("1000.00"));
}

TEST_F(ZapisDelmTest, EntryLockedElsewhereIsNotWritten) {
  ASSERT_TRUE(suite::ZAPIS_DELM(entry("1/2026", "1000.00")));
  db::Dbf other = db::Dbf::open(dir_ + "/01/DELMOTA.dbf");
  ASSERT_TRUE(other.locks().lock_record(1, 0));
  EXPECT_FALSE(suite::ZAPIS_DELM(edit("1/2026", "2000.00")));
  other.close();
  delm().go_to(1);
  EXPECT_EQ(num("wartosc"), dec("1000.00"));
}

// The entry form read an entry, then another workstation deleted it with its payments: the
// edit's save finds it gone and writes nothing, neither back in place nor as a new entry that
// would owe its whole value again.
TEST_F(ZapisDelmTest, AnEditOfAnEntryDeletedElsewhereWritesNothing) {
  ASSERT_TRUE(suite::ZAPIS_DELM(entry("1/2026", "1000.00")));
  pay("600.00", "0");
  delm().go_to(1);
  testing_support::Workstation other({[&] {
    for (const char* t : {"PLATNOSC", "DELMOTA"}) open(t);
    delm().go_to(1);
    return suite::KASUJ_REKORD("s");
  }});
  ASSERT_TRUE(other.step());
  suite::DelmArgs edited = entry("1/2026", "1200.00");
  edited.edycja = true;
  EXPECT_FALSE(suite::ZAPIS_DELM(edited));
  EXPECT_EQ(visible_rows("DELMOTA"), 0);
  EXPECT_EQ(visible_rows("PLATNOSC"), 0);
}

TEST_F(ZapisDelmTest, KasujRekordDeletesTheEntryWithItsOwnPaymentsOnly) {
  ASSERT_TRUE(suite::ZAPIS_DELM(entry("1/2026", "1000.00")));
  pay("100.00", "0");
  pay("200.00", "0");
  ASSERT_TRUE(suite::ZAPIS_DELM(entry("2/2026", "500.00")));
  pay("50.00", "0");
  delm().set_order(data::kDelmotaByDocument);
  ASSERT_TRUE(delm().seek(Value("01 01sFv 1/2026")));
  ASSERT_TRUE(suite::KASUJ_REKORD("z"));
  EXPECT_EQ(visible_rows("DELMOTA"), 1);
  EXPECT_EQ(visible_rows("PLATNOSC"), 1);
  db::WorkArea& p = open("PLATNOSC");
  p.set_order(data::kRecordOrder);
  p.go_top();
  EXPECT_EQ(p.get("delm_odn").text(), "     2");
}

// The entry and its payment rows go together: killed after any of the deletions, the next
// process finds the entry and every payment row as before.
TEST_F(ZapisDelmTest, KasujRekordKilledAfterAnyWriteLeavesTheEntryAndItsPayments) {
  ASSERT_TRUE(suite::ZAPIS_DELM(entry("1/2026", "1000.00")));
  pay("100.00", "0");
  pay("200.00", "0");
  const int completed_at =
      testing_support::kill_after_each_write(*data_, {"PLATNOSC", "DELMOTA"}, [&] {
        for (const char* t : {"DOKUMENT", "PLATNOSC", "DELMOTA"}) open(t);
        delm().go_to(1);
        return suite::KASUJ_REKORD("s");
      });
  // Two payment rows, then the entry.
  EXPECT_EQ(completed_at, 4);
  EXPECT_EQ(visible_rows("DELMOTA"), 0);
  EXPECT_EQ(visible_rows("PLATNOSC"), 0);
}

TEST_F(ZapisDelmTest, KasujRekordKeepsEverythingWhenAPaymentRowIsLocked) {
  ASSERT_TRUE(suite::ZAPIS_DELM(entry("1/2026", "1000.00")));
  pay("100.00", "0");
  db::Dbf other = db::Dbf::open(dir_ + "/01/PLATNOSC.dbf");
  ASSERT_TRUE(other.locks().lock_record(1, 0));
  delm().go_to(1);
  EXPECT_FALSE(suite::KASUJ_REKORD("s"));
  other.close();
  EXPECT_EQ(visible_rows("DELMOTA"), 1);
  EXPECT_EQ(visible_rows("PLATNOSC"), 1);
}

TEST_F(ZapisDelmTest, SzukajOdnGoesAboveTheHighestLinkEvenDeleted) {
  EXPECT_EQ(suite::SZUKAJ_ODN("DELMOTA", data::kDelmotaByLink, "DELM_ODN"), "     1");
  add("DELMOTA", {{"delm_odn", "     3"}});
  add("DELMOTA", {{"delm_odn", ""}});
  add("DELMOTA", {{"delm_odn", "    12"}});
  uint32_t gone = add("DELMOTA", {{"delm_odn", "    40"}});
  EXPECT_EQ(suite::SZUKAJ_ODN("DELMOTA", data::kDelmotaByLink, "DELM_ODN"), "    41");
  db::WorkArea& d = delm();
  d.go_to(gone);
  ASSERT_TRUE(d.lock_record(gone));
  d.delete_record();
  d.unlock();
  EXPECT_EQ(suite::SZUKAJ_ODN("DELMOTA", data::kDelmotaByLink, "DELM_ODN"), "    41");
  add("PRZELWEZ", {{"odnosnik", "   777"}});
  EXPECT_EQ(suite::SZUKAJ_ODN("PRZELWEZ", data::kPrzelwezByLink, "ODNOSNIK"), "   778");
}

TEST_F(ZapisDelmTest, LinksRunningOutOfDigitsNeverRepeatALink) {
  // The next link after "999999" does not fit six characters; cut to "100000" it would join
  // the new entry to another entry's payments.
  add("DELMOTA", {{"delm_odn", "100000"}});
  add("DELMOTA", {{"delm_odn", "999999"}});
  EXPECT_EQ(suite::SZUKAJ_ODN("DELMOTA", data::kDelmotaByLink, "DELM_ODN"), "");
  EXPECT_FALSE(suite::ZAPIS_DELM(entry("FV/1", "100.00")));
  EXPECT_EQ(visible_rows("DELMOTA"), 2);
}

TEST_F(ZapisDelmTest, TheCallersFilterHidesNoEntryFromTheWriter) {
  // The register shows unpaid entries only; the settled entry at the top of the links and a
  // settled entry under the key being saved are hidden from it, not from the writer.
  ASSERT_TRUE(suite::ZAPIS_DELM(entry("1/2026", "100.00")));
  ASSERT_TRUE(suite::ZAPIS_DELM(entry("2/2026", "200.00")));
  pay("200.00", "0");
  const std::string filter = "( delmota->do_zaplaty > 0 )";
  delm().set_filter(filter);
  EXPECT_EQ(suite::SZUKAJ_ODN("DELMOTA", data::kDelmotaByLink, "DELM_ODN"), "     3");
  // A scope on the link order hides the top link just as well.
  delm().set_order(data::kDelmotaByLink);
  delm().set_scope(0, Value("     1"));
  delm().set_scope(1, Value("     1"));
  delm().set_order(data::kDelmotaByCounterpartyDocument);
  EXPECT_EQ(suite::SZUKAJ_ODN("DELMOTA", data::kDelmotaByLink, "DELM_ODN"), "     3");
  EXPECT_EQ(delm().order(), data::kDelmotaByCounterpartyDocument);
  delm().set_order(data::kDelmotaByLink);
  EXPECT_EQ(delm().scope(1).text(), "     1");
  delm().clear_scope(0);
  delm().clear_scope(1);
  ASSERT_TRUE(suite::ZAPIS_DELM(entry("3/2026", "300.00")));
  EXPECT_EQ(text("delm_odn"), "     3");
  // A new entry under the settled key is refused, not made a second entry under one key nor
  // written over the settled one; an edit of the settled key edits it.
  EXPECT_FALSE(suite::ZAPIS_DELM(entry("2/2026", "250.00")));
  ASSERT_TRUE(suite::ZAPIS_DELM(edit("2/2026", "250.00")));
  EXPECT_EQ(text("delm_odn"), "     2");
  EXPECT_EQ(num("do_zaplaty"), dec("50.00"));
  EXPECT_EQ(delm().filter_text(), filter);
  delm().clear_filter();
  EXPECT_EQ(visible_rows("DELMOTA"), 3);
}

TEST_F(ZapisDelmTest, KasujRekordDeletesPaymentsTheCallersFilterHides) {
  ASSERT_TRUE(suite::ZAPIS_DELM(entry("1/2026", "1000.00")));
  pay("100.00", "0");
  pay("200.00", "0");
  db::WorkArea& p = open("PLATNOSC");
  p.set_filter("platnosc->kwota > 150");
  delm().set_order(data::kDelmotaByDocument);
  ASSERT_TRUE(delm().seek(Value("01 01sFv 1/2026")));
  ASSERT_TRUE(suite::KASUJ_REKORD("s"));
  EXPECT_EQ(p.filter_text(), "platnosc->kwota > 150");
  p.clear_filter();
  EXPECT_EQ(visible_rows("PLATNOSC"), 0);
}

TEST_F(ZapisDelmTest, CzyKompensataAsksTheDocumentType) {
  add("DOKUMENT", {{"przeds", "01 "},
                   {"zaklad", "01"},
                   {"dokument", "KP "},
                   {"oper_kier", "i"},
                   {"delmota", "3"}});
  add("DOKUMENT", {{"przeds", "01 "},
                   {"zaklad", "01"},
                   {"dokument", "KW "},
                   {"oper_kier", "s"},
                   {"delmota", "3"}});
  for (auto [sym, want] : {std::pair{"KP ", true}, {"KW ", false}, {"XX ", false}}) {
    auto a = entry(std::string("K-") + sym, "1");
    a.dokument = sym;
    ASSERT_TRUE(suite::ZAPIS_DELM(a));
    EXPECT_EQ(suite::CZY_KOMPENSATA(), want) << sym;
  }
}

TEST(DajNr15, FitsTheNumberToTheWidth) {
  struct Case {
    const char* nr;
    int width;
    bool short_form;
    const char* want;
  } cases[] = {{"  12/2026  ", 15, false, "12/2026        "},
               {"FV/2026/12/00123", 9, false, "FV/2026/1"},
               {"FV/2026/12/00123", 9, true, "<12/00123"},
               {"", 5, true, "     "},
               {"ABCDEFGHIJKLMNO", 15, true, "ABCDEFGHIJKLMNO"}};
  for (const auto& c : cases)
    EXPECT_EQ(suite::DAJ_NR_15(c.nr, c.width, c.short_form), c.want) << c.nr << " " << c.width;
}

}  // namespace
