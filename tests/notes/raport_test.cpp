// The parts report: the table lines for both widths and both frame sets, the summary, an
// empty timeline, printing the report with its page frame, and the stored parts section.
#include "notes/raport.h"

#include "notes/memo.h"
#include "notes/oblicz.h"
#include "notes_fixture.h"
#include "platform/print/device.h"
#include "platform/print/print.h"
#include "platform/rt/vars.h"
#include "platform/suite/interest/odsetki_dok.h"
#include "platform/term/keys.h"
#include "platform/ui/picture_edit.h"
#include "settlement/dodaj_nowy.h"
#include "settlement/settlement.h"

namespace {

using namespace notetest;
using notes::WierszOsi;

std::vector<WierszOsi> timeline_b() {
  WierszOsi a{dec("10000"), day(20, 2, 2022), 20, dec("4000"), dec("44.11"), "", "", {}, false};
  WierszOsi k{dec("6000"), day(1, 3, 2022),  0,    dec("500"), dec("0"), "Kr ",
              "K/1",       day(28, 2, 2022), false};
  WierszOsi z{dec("5500"), day(15, 3, 2022), 23, dec("0"), dec("32.06"), "", "", {}, true};
  return {a, k, z};
}

TEST(TabelaDokumentu, LinesOfBothWidthsAndFrameSets) {
  const std::string dok = "Fv  F/2" + std::string(22, ' ');
  const auto t =
      notes::tabela_dokumentu(dok, day(17, 1, 2022), day(31, 1, 2022), timeline_b(), 29, true);
  ASSERT_EQ(t.glowa.size(), 3u);
  ASSERT_EQ(t.wiersze.size(), 3u);
  ASSERT_EQ(t.podsumowanie.size(), 3u);
  for (const auto& l : {t.glowa[0], t.glowa[1], t.glowa[2], t.wiersze[0], t.wiersze[2],
                        t.podsumowanie[0], t.podsumowanie[1], t.podsumowanie[2], t.dol})
    EXPECT_EQ(l.size(), 132u) << l;
  EXPECT_EQ(t.glowa[0].substr(0, 2), "\xDA\xC4");
  EXPECT_EQ(t.glowa[1].substr(0, 33),
            "\xB3" + std::string(11, ' ') + "Dokument" + std::string(12, ' ') + "\xB3");
  EXPECT_NE(t.glowa[1].find(rt::_P(" D.zapl`\\not ")), std::string::npos);  // cut to 10
  EXPECT_EQ(t.wiersze[0].substr(1, 31), " " + dok + " ");
  EXPECT_EQ(t.wiersze[0].substr(33, 12), " 17.01.2022 ");
  EXPECT_EQ(t.wiersze[1].substr(1, 31), " Kr  K/1" + std::string(23, ' '));
  EXPECT_EQ(t.wiersze[1].substr(46, 12), std::string(12, ' '));  // no due date
  EXPECT_EQ(t.wiersze[2].substr(1, 31), std::string(31, ' '));   // the closing row
  EXPECT_EQ(t.wiersze[0].substr(90, 5), "   20");
  // The summary: last amount due minus its amount, the sums.
  EXPECT_EQ(t.podsumowanie[1].substr(1, 58), std::string(42, ' ') + "Podsumowanie:  \xB3");
  EXPECT_EQ(t.nie_zapl, dec("5500"));
  EXPECT_EQ(t.odsetki, dec("76.17"));
  EXPECT_NE(t.podsumowanie[1].find("   43"), std::string::npos);
  EXPECT_NE(t.podsumowanie[1].find("        4500.00"), std::string::npos);
  EXPECT_EQ(t.podsumowanie[0].substr(0, 1) + t.podsumowanie[0].substr(32, 1) +
                t.podsumowanie[0].substr(45, 1) + t.podsumowanie[0].substr(58, 1),
            "\xC3\xC1\xC1\xC5");
  EXPECT_EQ(t.podsumowanie[2][58], '\xC1');

  const auto p =
      notes::tabela_dokumentu("", day(17, 1, 2022), day(31, 1, 2022), timeline_b(), 0, false);
  for (const auto& l : {p.glowa[0], p.glowa[1], p.wiersze[1], p.podsumowanie[1]})
    EXPECT_EQ(l.size(), 100u) << l;
  EXPECT_EQ(p.glowa[0].front(), '/');
  EXPECT_EQ(p.glowa[0].back(), '\\');
  EXPECT_EQ(p.glowa[2], "|" + std::string(12, '-') + "+" + std::string(12, '-') + "+" +
                            std::string(17, '-') + "+" + std::string(12, '-') + "+-----+" +
                            std::string(17, '-') + "+" + std::string(17, '-') + "|");
  EXPECT_EQ(p.dol.front(), '\\');
  EXPECT_EQ(p.podsumowanie[1].substr(0, 27), "|" + std::string(10, ' ') + "Podsumowanie:  |");
  EXPECT_EQ(p.wiersze[0].substr(1, 12), " 17.01.2022 ");
}

// An empty timeline prints its head and a summary of zeros and adds nothing.
TEST(TabelaDokumentu, EmptyTimelineSumsToZero) {
  const auto t = notes::tabela_dokumentu("", {}, {}, {}, 0, true);
  EXPECT_TRUE(t.wiersze.empty());
  EXPECT_TRUE(t.nie_zapl.is_zero());
  EXPECT_NE(t.podsumowanie[1].find("           0.00"), std::string::npos);
}

class RaportTest : public NotesTest {
 protected:
  void SetUp() override {
    NotesTest::SetUp();
    settlement::register_procedures();
    rt::declare_public("p_licz_wie", rt::Value(60));
    rt::declare_public("p_graf", rt::Value(false));
    payment("Fv ", "F/2", "4000.00", day(20, 2, 2022), "2");
  }
  std::vector<suite::CzastkiDokumentu> parts() {
    rt::Array noty = {element("Fv ", "F/1"), element("Fv ", "F/2")};
    rt::Array wart = {dec("10000"), dec("10000")};
    rt::Array zapl = {rt::Array{}, rt::Array{}};
    notes::DaneNoty d{"     1", "s", "PLN", day(15, 3, 2022), "P", 1, &noty, &wart, &zapl};
    return notes::oblicz_note(d).calosc;
  }
  print::CaptureScope capture_;
};

// Note 4 kept the parts of F/1 and F/2; F/2, renumbered F/2A by the register's save since, is
// printed under the name the note gave it, with its value and its payment (re-keyed with it):
// the totals are those of the note as it was made.
TEST_F(RaportTest, ADocumentRenumberedSinceIsPrintedUnderTheNotesName) {
  const auto c = parts();
  ASSERT_EQ(c.size(), 2u);
  const uint32_t no = entry("No ", "4", "173.71", day(15, 3, 2022), "9");
  db::WorkArea& n = at(no);
  ASSERT_TRUE(n.lock_record(no));
  n.put("opis", rt::Value(suite::zapisz_czastki(c)));
  n.unlock();
  {
    rt::PrivateFrame frame;
    frame.declare("_oper_kier", "s");
    rt::set_var("p_fk", false);
    rt::set_var("p_ksiega", false);
    at(f2_);
    keys({term::K_ENTER, ui::kKeyCtrlY});
    text("F/2A");
    keys({term::K_CTRL_W, term::K_ENTER});
    settlement::dodaj_nowy(false, false, false);
    EXPECT_EQ(screen_->keys_left(), 0u);
  }
  ASSERT_EQ(rt::TRIM(at(f2_).get("nr_dowodu").text()), "F/2A");
  at(no);
  db::select_area(open("DELMOTA").number());
  rt::Decimal wart, nie, ods;
  {
    print::PrintJobVars vars;
    vars.set("urzadzenie", rt::Value(print::kFile));
    print::DEV_OPEN();
    EXPECT_TRUE(notes::drukuj_czastki(notes::daj_czastki(), "s", wart, nie, ods, false, false, 29));
    print::DEV_CLOSE();
  }
  EXPECT_EQ(wart, dec("20000"));
  EXPECT_EQ(nie, dec("16000"));
  EXPECT_EQ(ods, dec("173.71"));
  const std::string out = capture_.last();
  EXPECT_NE(out.find("Fv  F/2 "), std::string::npos);
  EXPECT_EQ(out.find("F/2A"), std::string::npos);
  EXPECT_NE(out.find("20.02.2022"), std::string::npos);
}

TEST_F(RaportTest, PrintsEveryDocumentTotalsAndStoresTheSection) {
  const auto c = parts();
  ASSERT_EQ(c.size(), 2u);
  db::WorkArea& d = at(f3_);  // stands for the note's own entry here
  rt::Decimal wart, nie, ods;
  {
    print::PrintJobVars vars;
    vars.set("urzadzenie", rt::Value(print::kFile));
    print::DEV_OPEN();
    EXPECT_TRUE(notes::drukuj_czastki(c, "s", wart, nie, ods, true, false, 29));
    print::DEV_CLOSE();
  }
  EXPECT_EQ(wart, dec("20000"));
  EXPECT_EQ(nie, dec("16000"));  // A 10 000.00 and B 6 000.00
  EXPECT_EQ(ods, dec("173.71"));
  const std::string out = capture_.last();
  EXPECT_NE(out.find("Fv  F/1"), std::string::npos);
  EXPECT_NE(out.find("20.02.2022"), std::string::npos);
  EXPECT_NE(out.find("      4000.00"), std::string::npos);
  d.go_to(f3_);
  const std::string memo = d.get("opis").text();
  EXPECT_EQ(memo, suite::zapisz_czastki(c));
  EXPECT_EQ(notes::daj_czastki().size(), 2u);

  // Not printed: nothing added, the section stored all the same.
  rt::Decimal w2, n2, o2;
  EXPECT_TRUE(notes::drukuj_czastki({c[0]}, "s", w2, n2, o2, true, true, 29));
  EXPECT_TRUE(w2.is_zero() && o2.is_zero());
  d.go_to(f3_);
  EXPECT_EQ(notes::daj_czastki().size(), 1u);
}

// Fv F/1 (10 000.00, due 31.01.2022) with its correction Kr K/5 (-1 000.00 of 20.01.2022),
// which was used on 20.02.2022 against another document (its payment row -1 000.00): the
// base at the due date is 9 000.00, and from 21.02 F/1 owes 10 000.00 again. The statutory
// table, each part rounded: 9 000.00 for 1-8.02 at 7.75 % (15.29) and 9-20.02 at 8.25 %
// (24.41), 10 000.00 for 21.02-8.03 at 8.25 % (36.16) and 9-15.03 at 9 % (17.26): 93.12. The
// used correction taken off a second time gave 8 000.00 from 21.02 (82.44), and the timeline
// 8 000.00 unpaid.
TEST_F(RaportTest, ACorrectionUsedElsewhereRaisesTheBaseBackInTheNoteAndItsTimeline) {
  correction("Kr ", "K/5", "-1000.00", day(20, 1, 2022), "5", "Fv ", "F/1");
  payment("Kr ", "K/5", "-1000.00", day(20, 2, 2022), "5");
  rt::Array noty = {element("Fv ", "F/1")};
  rt::Array wart = {dec("9000")};
  rt::Array zapl = {rt::Array{}};
  notes::DaneNoty d{"     1", "s", "PLN", day(15, 3, 2022), "P", 1, &noty, &wart, &zapl};
  const notes::PrzebiegNoty p = notes::oblicz_note(d);
  EXPECT_EQ(p.wartosc, dec("93.12"));
  const auto lines = notes::czytaj_linie_noty(p.memo);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].niezaplacone, dec("9000"));
  EXPECT_EQ(lines[0].dni, 43);

  at(f3_);  // stands for the note's own entry here
  rt::Decimal wart_dok, nie, ods;
  {
    print::PrintJobVars vars;
    vars.set("urzadzenie", rt::Value(print::kFile));
    print::DEV_OPEN();
    EXPECT_TRUE(notes::drukuj_czastki(p.calosc, "s", wart_dok, nie, ods, false, false, 29));
    print::DEV_CLOSE();
  }
  EXPECT_EQ(wart_dok, dec("10000"));
  EXPECT_EQ(nie, dec("10000"));
  EXPECT_EQ(ods, dec("93.12"));
}

// A charged document deleted from the register: no table, yet its timeline's unpaid
// remainder counts; no interest is added, none was printed.
TEST_F(RaportTest, MissingDocumentAddsItsUnpaidRemainderOnly) {
  rt::Decimal nie = dec("100"), ods = dec("7");
  {
    print::PrintJobVars vars;
    vars.set("urzadzenie", rt::Value(print::kFile));
    print::DEV_OPEN();
    notes::drukuj_dane("Fv ", "F/7", "     1", "s", timeline_b(), nie, ods, 29);
    print::DEV_CLOSE();
  }
  EXPECT_EQ(nie, dec("5600"));
  EXPECT_EQ(ods, dec("7"));
  EXPECT_EQ(capture_.last().find("Podsumowanie"), std::string::npos);
}

TEST_F(RaportTest, SectionHeldElsewhereIsNotStored) {
  const auto c = parts();
  at(f3_);
  settest::Holder other("DELMOTA", f3_, true);
  ASSERT_TRUE(other.held());
  rt::Decimal w, n, o;
  EXPECT_FALSE(notes::drukuj_czastki(c, "s", w, n, o, true, true, 29));
  at(f3_);
  EXPECT_TRUE(notes::daj_czastki().empty());
}

TEST_F(RaportTest, WidthCheck) {
  struct Case {
    int w;
    bool ok;
    const char* msg;
  };
  for (const Case& c : {Case{-1, false, "nie mox`e byc` mniejsza nix` ZERO!"}, Case{0, true, ""},
                        Case{99, true, ""}, Case{100, false, "nie mox`e byc` wie`ksza nix` 99!"}}) {
    if (!c.ok) keys({term::K_ENTER});
    EXPECT_EQ(notes::ok_szer(c.w), c.ok) << c.w;
    if (!c.ok) {
      EXPECT_TRUE(shown(c.msg)) << c.w;
    }
  }
}

TEST_F(RaportTest, DocumentValue) {
  EXPECT_EQ(notes::daj_kw_dok("Fv ", "F/2", "     1", "s"), dec("10000"));
  EXPECT_TRUE(notes::daj_kw_dok("Fv ", "F/7", "     1", "s").is_zero());
}

}  // namespace

namespace {

using namespace notetest;

// Fv F/1 (10 000.00, due 31.01.2022) has an interest document for 1-28.02.2022 on all it
// owed: 8 days at 7.75 % (16.99) and 20 at 8.25 % (45.21), 62.20. A note to 15.03.2022
// charges only what that left: 8 days at 8.25 % (18.08) and 7 at 9 % (17.26), 35.34 for 15
// days, not the 97.54 of the whole lateness again; its parts report names the document whose
// days it left out, and the stored parts keep that.
TEST_F(RaportTest, ANoteLeavesOutTheDaysAnInterestDocumentOfTheEntryCharged) {
  suite::ZadanieOdsetek z{dec("10000"), day(31, 1, 2022), day(28, 2, 2022), {}, 1};
  const auto oo = suite::oblicz_odsetki(z, suite::stopy_tabeli("USTAWOWE"));
  ASSERT_TRUE(oo);
  ASSERT_EQ(oo->odsetki, dec("62.20"));
  ASSERT_TRUE(suite::zapisz_dok_odsetek("s", "Fv ", "F/1", "     1", day(28, 2, 2022), *oo));
  rt::Array noty = {element("Fv ", "F/1")};
  rt::Array wart = {dec("10000")};
  rt::Array zapl = {rt::Array{}};
  notes::DaneNoty d{"     1", "s", "PLN", day(15, 3, 2022), "P", 1, &noty, &wart, &zapl};
  keys({term::K_ENTER});  // the message naming the days left out
  const notes::PrzebiegNoty p = notes::oblicz_note(d);
  EXPECT_EQ(screen_->keys_left(), 0u);
  EXPECT_TRUE(shown("Dla dokumentu Fv  F/1 pominie`to dni naliczone jux`:"));
  EXPECT_TRUE(shown("Oo 1 za okres 01.02.2022 - 28.02.2022"));
  EXPECT_EQ(p.wartosc, dec("35.34"));
  const auto lines = notes::czytaj_linie_noty(p.memo);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].odsetki, dec("35.34"));
  EXPECT_EQ(lines[0].dni, 15);
  EXPECT_EQ(lines[0].niezaplacone, dec("10000"));

  at(f3_);  // stands for the note's own entry here
  rt::Decimal wart_dok, nie, ods;
  {
    print::PrintJobVars vars;
    vars.set("urzadzenie", rt::Value(print::kFile));
    print::DEV_OPEN();
    EXPECT_TRUE(notes::drukuj_czastki(p.calosc, "s", wart_dok, nie, ods, true, false, 29));
    print::DEV_CLOSE();
  }
  EXPECT_EQ(ods, dec("35.34"));
  EXPECT_EQ(nie, dec("10000"));
  const std::string naming =
      rt::_P("Bez dni naliczonych jux` w dokumencie Oo 1 za okres 01.02.2022 - 28.02.2022");
  EXPECT_NE(capture_.last().find(naming), std::string::npos) << capture_.last();
  at(f3_);
  const auto stored = notes::daj_czastki();
  ASSERT_EQ(stored.size(), 1u);
  const auto os = notes::scal_dane(stored[0].czastki, {}, dec("10000"));
  ASSERT_FALSE(os.empty());
  EXPECT_TRUE(os.back().pominiety);
  EXPECT_EQ(os.back().data, day(28, 2, 2022));
}

// Fv F/4 (10 000.00) due Saturday 5.02.2022, so on Monday 7.02; 4 000.00 paid that Monday is
// paid on time. The note's line says 6 000.00 was unpaid on time, not 10 000.00, and charges
// it from 8.02 to 15.03: 1 day at 7.75 % (1.27), 28 at 8.25 % (37.97), 7 at 9 % (10.36),
// 49.60 for 36 days.
TEST_F(RaportTest, PaidOnTheDayTheDueDateMovedToIsPaidOnTime) {
  entry("Fv ", "F/4", "10000.00", day(22, 1, 2022), "4");
  payment("Fv ", "F/4", "4000.00", day(7, 2, 2022), "4");
  rt::Array noty = {" Fv  " + rt::PADR("F/4", 50) + " \xB3 22.01.2022 \xB3 05.02.2022 "};
  rt::Array wart = {dec("10000")};
  rt::Array zapl = {rt::Array{}};
  notes::DaneNoty d{"     1", "s", "PLN", day(15, 3, 2022), "P", 1, &noty, &wart, &zapl};
  const notes::PrzebiegNoty p = notes::oblicz_note(d);
  EXPECT_EQ(p.wartosc, dec("49.60"));
  const auto lines = notes::czytaj_linie_noty(p.memo);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].niezaplacone, dec("6000"));
  EXPECT_EQ(lines[0].dni, 36);
  EXPECT_EQ(notes::sumy_noty(lines).niezaplacone, dec("6000"));
}

}  // namespace
