// Saving an entry: the writer's and the journal's argument vectors for a single entry,
// instalments, a moved entry (Tak / Nie / Powro`t) and failed writes; the old entry standing
// again when the real writer cannot move it.
#include "data/tables.h"
#include "platform/suite/entries/delmota.h"
#include "platform/suite/postings/postings.h"
#include "platform/term/keys.h"
#include "settlement/wpis.h"
#include "settlement_fixture.h"
#include "tests/support/workstation.h"

namespace {

using namespace settest;
using namespace settlement;

class ZapisTest : public SettlementTest {
 protected:
  void SetUp() override {
    SettlementTest::SetUp();
    open_set();
    rt::set_var("p_fk", true);
    rt::set_var("dm_fk", 1);
    rt::set_var("dm_na_delm", 2);
    rt::set_var("dm_dodfk", false);
    rt::set_var("p_ksiega", false);
    rt::set_var("dm_rzaok", 2);
  }
  Zapisy recorder() {
    return {[this](const suite::DelmArgs& a) {
              writes.push_back(a);
              return a.zapis ? save_ok : remove_ok;
            },
            [this](const std::vector<rt::Value>& a) {
              journal.push_back(a);
              const rt::Value* pln = rt::find_var("_wartosc");
              journal_pln.push_back(pln && pln->is_number() ? pln->num() : rt::Decimal());
              return true;
            }};
  }
  Wpis nowy(const char* sym, const char* nr, const char* value) {
    Wpis w;
    w.dokument = sym;
    w.nr_dowodu = rt::PADR(nr, 50);
    w.nr_kont = "     1";
    w.waluta = "PLN";
    w.wartosc = dec(value);
    w.kw_podatku = dec("23.00");
    w.data_dok = day(2);
    w.data_plat = day(16);
    w.data_wpl = day(3);
    w.forma_plat = "przelew";
    return w;
  }
  // An edit of a stored entry "Fv 1", posted to the ledger, with the number changed to 2.
  Wpis edycja_numeru() {
    uint32_t r = entry("Fv ", "1", "100.00", day(2), "1");
    {
      rt::PrivateFrame f;
      f.declare("_wartosc", dec("100.00"));
      EXPECT_TRUE(suite::DO_EFKI(std::vector<rt::Value>{"", "r", "     1", "1", "Fv ", day(2)}));
    }
    at(r);
    Wpis w;
    wpis_z_biezacego(w, Wpis::Tryb::Edycja);
    w.nr_dowodu = rt::PADR("2", 50);
    return w;
  }
  std::vector<suite::DelmArgs> writes;
  std::vector<std::vector<rt::Value>> journal;
  std::vector<rt::Decimal> journal_pln;  // the PLN amount each posting was given (_wartosc)
  bool save_ok = true, remove_ok = true;
};

TEST_F(ZapisTest, SingleEntryIsWrittenAndPostedToTheLedger) {
  Wpis w = nowy("Fv ", "F/1", "123.00");
  EXPECT_EQ(zapisz_wpis(w, recorder()), PoZapisie::Zapisano);
  ASSERT_EQ(writes.size(), 1u);
  const auto& a = writes[0];
  EXPECT_TRUE(a.zapis);
  EXPECT_EQ(a.nr_dowodu, rt::PADR("F/1", 50));
  EXPECT_EQ(a.wartosc_pln, dec("123.00"));
  EXPECT_EQ(a.kw_podatku, dec("23.00"));
  EXPECT_EQ(a.data_plat, day(16));
  ASSERT_EQ(journal.size(), 1u);
  const auto& j = journal[0];
  ASSERT_EQ(j.size(), 20u);
  EXPECT_EQ(j[0].text(), "");
  EXPECT_EQ(j[1].text(), "r");
  EXPECT_EQ(j[4].text(), "Fv ");
  EXPECT_EQ(j[6].text(), "Fv ");  // not a correction: its own symbol, number and date
  EXPECT_EQ(j[8].date(), day(2));
  EXPECT_EQ(j[9].num(), rt::Decimal(2));
  EXPECT_TRUE(j[12].is_nil() && j[15].is_nil());
  EXPECT_EQ(j[18].text(), "PLN");
  EXPECT_EQ(j[19].num(), rt::Decimal(0));
}

TEST_F(ZapisTest, InstalmentsSplitValueAndVat) {
  Wpis w = nowy("Rt ", "A", "100.00");
  text("3");
  keys({term::K_ENTER});
  EXPECT_EQ(zapisz_wpis(w, recorder()), PoZapisie::Zapisano);
  ASSERT_EQ(writes.size(), 3u);
  const char* values[] = {"33.34", "33.33", "33.33"};
  const char* vats[] = {"7.68", "7.66", "7.66"};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(rt::TRIM(writes[static_cast<size_t>(i)].nr_dowodu), "A:0" + std::to_string(i + 1));
    EXPECT_EQ(writes[static_cast<size_t>(i)].wartosc_pln, dec(values[i]));
    EXPECT_EQ(writes[static_cast<size_t>(i)].kw_podatku, dec(vats[i]));
  }
  EXPECT_EQ(writes[2].data_plat, day(16, 5));
  // Each instalment is a document of the register, edited and deleted on its own: the journal
  // holds each under its own number, so that a later save or deletion finds what it posted.
  ASSERT_EQ(journal.size(), 3u);
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(rt::TRIM(journal[static_cast<size_t>(i)][3].text()), "A:0" + std::to_string(i + 1));
}

// A new instalment document whose second instalment's key another entry holds is refused
// naming it, before any instalment is written; the form is shown again.
TEST_F(ZapisTest, InstalmentsOneOfWhoseKeysIsTakenAreNotWritten) {
  entry("Rt ", "A:02", "50.00", day(1), "1");
  Wpis w = nowy("Rt ", "A", "100.00");
  text("3");
  keys({term::K_ENTER, term::K_ENTER});
  EXPECT_EQ(zapisz_wpis(w, recorder()), PoZapisie::DoFormularza);
  EXPECT_TRUE(writes.empty());
  EXPECT_TRUE(journal.empty());
  EXPECT_TRUE(shown("Dokument Rt A:02 kontrahenta ALFA jux` istnieje"));
}

// Another workstation saves an entry under the second instalment's key after the keys were
// looked at (just before the first instalment is written): the first instalment is taken back,
// nothing of A stands beside the other entry, nothing is posted, and the form is shown again naming
// that entry.
TEST_F(ZapisTest, InstalmentsRefusedHalfWayLeaveNothingOfTheDocument) {
  testing_support::Workstation other({[&] {
    open_set();
    suite::DelmArgs a;
    a.oper_kier = "s";
    a.dokument = "Rt ";
    a.nr_dowodu = "A:02";
    a.kontrahent = "     1";
    a.waluta = "PLN";
    a.wartosc_pln = dec("50.00");
    a.data_dok = a.data_wpl = day(1);
    a.data_plat = day(15);
    return suite::ZAPIS_DELM(a);
  }});
  Zapisy z = recorder();
  z.zapis_delm = [&](const suite::DelmArgs& a) {
    writes.push_back(a);
    if (writes.size() == 1) {
      EXPECT_TRUE(other.step());
    }
    return suite::ZAPIS_DELM(a);
  };
  Wpis w = nowy("Rt ", "A", "100.00");
  text("3");
  keys({term::K_ENTER, term::K_ENTER});
  EXPECT_EQ(zapisz_wpis(w, z), PoZapisie::DoFormularza);
  EXPECT_EQ(writes.size(), 2u);
  EXPECT_TRUE(journal.empty());
  EXPECT_TRUE(shown("Dokument Rt A:02 kontrahenta ALFA jux` istnieje"));
  db::WorkArea& d = open("DELMOTA");
  d.set_order(data::kRecordOrder);
  std::vector<std::string> live;
  for (d.go_top(); !d.eof(); d.skip(1))
    live.push_back(rt::TRIM(d.get("nr_dowodu").text()) + " " + d.get("wartosc").num().to_string());
  EXPECT_EQ(live, (std::vector<std::string>{"A:02 50.00"}));
}

TEST_F(ZapisTest, MovedEntryAsksWhetherToRemoveTheOldKey) {
  struct Case {
    int key;
    PoZapisie result;
    size_t writes;
  };
  const Case cases[] = {{term::K_ENTER, PoZapisie::Zapisano, 2},
                        {'N', PoZapisie::Zapisano, 1},
                        {'P', PoZapisie::DoFormularza, 0},
                        {term::K_ESC, PoZapisie::DoFormularza, 0}};
  for (const auto& c : cases) {
    writes.clear();
    journal.clear();
    journal_pln.clear();
    Wpis w = edycja_numeru();
    keys({c.key});
    EXPECT_EQ(zapisz_wpis(w, recorder()), c.result) << c.key;
    ASSERT_EQ(writes.size(), c.writes) << c.key;
    if (c.writes == 2) {
      EXPECT_FALSE(writes[0].zapis);
      EXPECT_EQ(rt::TRIM(writes[0].nr_dowodu), "1");
      EXPECT_EQ(writes[0].wartosc_pln, dec("-100.00"));
      EXPECT_EQ(rt::TRIM(writes[1].nr_dowodu), "2");
    }
    // With the former entry removed its posting moves with it: reversed under the former number,
    // posted under the new one, and the move's row leads from the new number to the former one
    // with no amount of its own. Kept, it keeps its posting and the new number is posted beside
    // it.
    if (c.result == PoZapisie::Zapisano) {
      std::vector<std::string> wiersze;
      for (size_t i = 0; i < journal.size(); ++i) {
        const auto& j = journal[i];
        wiersze.push_back(rt::TRIM(j[3].text()) +
                          (j.size() > 16 && j[16].is_char() ? " z " + rt::TRIM(j[16].text()) : "") +
                          ": " + journal_pln[i].round(2).to_string() + " PLN " +
                          j[19].num().round(2).to_string() + " " + rt::TRIM(j[18].text()));
      }
      if (c.writes == 2) {
        EXPECT_EQ(wiersze,
                  (std::vector<std::string>{"1: -100.00 PLN 0.00 PLN", "2: 100.00 PLN 0.00 PLN",
                                            "2 z 1: 0.00 PLN 0.00 PLN"}));
      } else {
        EXPECT_EQ(wiersze, (std::vector<std::string>{"2: 100.00 PLN 0.00 PLN"}));
      }
    }
  }
}

TEST_F(ZapisTest, FailedWritesAreReportedAndNothingIsPosted) {
  remove_ok = false;
  Wpis w = edycja_numeru();
  keys({term::K_ENTER, term::K_ESC});
  EXPECT_EQ(zapisz_wpis(w, recorder()), PoZapisie::DoFormularza);
  EXPECT_EQ(writes.size(), 1u);
  EXPECT_TRUE(shown("Nie mox`na usuna`c` starego zapisu dokumentu Fv 1 !"));
  remove_ok = true;
  save_ok = false;
  writes.clear();
  Wpis n = nowy("Fv ", "F/9", "10.00");
  keys({term::K_ESC});
  EXPECT_EQ(zapisz_wpis(n, recorder()), PoZapisie::Blad);
  EXPECT_TRUE(shown("Nie zapisano dokumentu Fv F/9 !"));
  EXPECT_TRUE(journal.empty());
}

// A payment row held elsewhere stops the move: the old entry stands again, the user is told to
// try again, and the form is kept.
TEST_F(ZapisTest, OldEntryStandsAgainWhenItCannotBeMoved) {
  Wpis w = edycja_numeru();
  const uint32_t old = open("DELMOTA").recno();
  const uint32_t p = payment("Fv ", "1", "40.00", day(5), "1");
  Holder other("PLATNOSC", p);
  ASSERT_TRUE(other.held());
  keys({term::K_ENTER, term::K_ESC});
  EXPECT_EQ(zapisz_wpis(w), PoZapisie::DoFormularza);
  db::WorkArea& d = at(old);
  EXPECT_FALSE(d.deleted());
  EXPECT_EQ(rt::TRIM(d.get("nr_dowodu").text()), "1");
  EXPECT_TRUE(shown("Nie zapisano dokumentu Fv 2 !"));
}

// The form read an entry and another workstation deleted it, with its payment, before the
// save: the save tells the user and writes no entry (not a new one owing its whole value).
TEST_F(ZapisTest, AnEntryDeletedElsewhereWhileEditedIsToldAndNotWrittenAgain) {
  const uint32_t r = entry("Fv ", "1", "100.00", day(2), "1");
  payment("Fv ", "1", "40.00", day(5), "1");
  at(r);
  Wpis w;
  wpis_z_biezacego(w, Wpis::Tryb::Edycja);
  w.uwagi = "poprawione";
  testing_support::Workstation other({[&] {
    open_set();
    at(r);
    return suite::KASUJ_REKORD("s");
  }});
  ASSERT_TRUE(other.step());
  keys({term::K_ESC});
  EXPECT_EQ(zapisz_wpis(w), PoZapisie::Blad);
  EXPECT_TRUE(shown("Dokument Fv 1 zostal` jux` usunie`ty na innym stanowisku."));
  db::WorkArea& d = open("DELMOTA");
  d.set_order(data::kRecordOrder);
  d.go_top();
  EXPECT_TRUE(d.eof()) << "no live entry";
}

}  // namespace
