// Storing a note: the new entry, the last number, the marks on the charged documents, the
// duplicate check, entries held elsewhere, and the ledger posting by the settings.
#include "notes/zapis.h"

#include <filesystem>

#include "notes/memo.h"
#include "notes_fixture.h"
#include "platform/db/lockguard.h"
#include "platform/suite/entries/delmota.h"
#include "platform/suite/interest/czastki.h"
#include "platform/suite/interest/odsetki.h"
#include "platform/suite/interest/odsetki_dok.h"
#include "platform/term/keys.h"
#include "tests/support/kill_test.h"
#include "tests/support/workstation.h"

namespace {

using namespace notetest;

class ZapisTest : public NotesTest {
 protected:
  notes::Nota nota(const char* nr, long numer, const char* waluta = "PLN") {
    notes::Nota n;
    n.nr_kont = "     1";
    n.oper_kier = "s";
    n.symbol = std::string(waluta) == "PLN" ? "No" : "Do";
    n.text_dowodu = nr;
    n.nr_dowodu = numer;
    n.waluta = waluta;
    n.d_zapl = day(15, 3, 2022);
    n.data_plat = day(29, 3, 2022);
    n.forma_plat = "przelew";
    n.noty = {element("Fv ", "F/1"), element("Fv ", "F/2"), element("Fv ", "F/3")};
    n.odsetki = {dec("97.54"), dec("0"), dec("76.17")};
    n.wartosc = dec("173.71");
    n.ile_dok = 2;
    // As the computation leaves it: the calculation lines, then each document's parts.
    n.memo = notes::linia_noty(n.noty[0], dec("10000"), dec("10000"), dec("97.54"), 43) +
             notes::linia_noty(n.noty[2], dec("0.10"), dec("0.10"), dec("76.17"), 43) +
             suite::zapisz_czastki({czastki("F/1", "97.54"), czastki("F/3", "76.17")});
    return n;
  }
  static suite::CzastkiDokumentu czastki(const char* nr, const char* odsetki) {
    return {"Fv ", nr, "     1", {{day(15, 3, 2022), dec("0"), 43, dec(odsetki), "", "", {}}}};
  }
  std::string marks(uint32_t rec) {
    db::WorkArea& d = at(rec);
    return rt::TRIM(d.get("dok_noty").text() + d.get("nr_noty").text());
  }
  long last_number(const char* sym) {
    db::WorkArea& t = open("DOKUMENT");
    t.set_order(1);
    EXPECT_TRUE(t.seek(rt::Value(std::string("01 01") + sym)));
    return static_cast<long>(t.get("nr_dow_os").num().to_int64());
  }
};

TEST_F(ZapisTest, StoresTheEntryRaisesTheNumberAndMarksOnlyAcceptedDocuments) {
  const notes::Nota n = nota("NO/7", 7);
  const notes::ZapisNoty z = notes::zapisz_note(n);
  ASSERT_TRUE(z.zapisana);
  EXPECT_TRUE(notes::komunikat_zapisu(z, n).empty());
  db::WorkArea& d = open("DELMOTA");
  EXPECT_EQ(d.recno(), z.recno);
  EXPECT_EQ(d.get("dokument").text(), "No ");
  EXPECT_EQ(rt::TRIM(d.get("nr_dowodu").text()), "NO/7");
  EXPECT_EQ(d.get("kontrahent").text(), "     1");
  EXPECT_EQ(d.get("waluta").text(), "PLN");
  EXPECT_EQ(d.get("wartosc").num(), dec("173.71"));
  EXPECT_EQ(d.get("do_zaplaty").num(), dec("173.71"));
  EXPECT_EQ(d.get("data_dok").date(), day(15, 3, 2022));
  EXPECT_EQ(d.get("data_wpl").date(), day(15, 3, 2022));
  EXPECT_EQ(d.get("data_plat").date(), day(29, 3, 2022));
  EXPECT_EQ(rt::TRIM(d.get("uwagi").text()), "Na podst. 2 dok.");
  EXPECT_EQ(rt::TRIM(d.get("dokument_r").text() + d.get("nr_dow_r").text()), "");
  EXPECT_FALSE(rt::ALLTRIM(d.get("delm_odn").text()).empty());
  EXPECT_EQ(d.get("opis").text(), n.memo);
  EXPECT_EQ(last_number("No "), 7);
  EXPECT_EQ(marks(f1_), "No NO/7");
  EXPECT_EQ(marks(f2_), "");  // interest 0: not in the note
  EXPECT_EQ(marks(f3_), "No NO/7");
}

// The note's entry with its text, the type's last number and the marks are one unit: killed
// after any of its writes, the next process finds the register and the types as before.
TEST_F(ZapisTest, KilledAfterAnyWriteLeavesNoPartOfTheNote) {
  // Nor a block of its calculation in the memo file: the reopening child says whether the file
  // is back at its size.
  std::string memo;
  for (const auto& e : std::filesystem::directory_iterator(data_->firm_dir()))
    if (rt::UPPER(e.path().filename().string()) == "DELMOTA.DBT") memo = e.path().string();
  ASSERT_FALSE(memo.empty());
  const auto memo_size = std::filesystem::file_size(memo);
  const int completed_at = testing_support::kill_after_each_write(
      *data_, {"DELMOTA", "DOKUMENT"}, [&] { return notes::zapisz_note(nota("NO/7", 7)).zapisana; },
      [&] {
        data_->open("DELMOTA");
        return std::filesystem::file_size(memo) == memo_size;
      });
  // The entry appended whole with its text, the type's number and two marks.
  EXPECT_EQ(completed_at, 5);
  EXPECT_EQ(last_number("No "), 7);
  EXPECT_EQ(marks(f1_), "No NO/7");
  EXPECT_EQ(marks(f3_), "No NO/7");
}

// Deleting the later of two notes gives its documents the marks of the earlier one in the
// deletion's unit: killed after any of its writes, the next process finds the later note and
// every mark as before.
TEST_F(ZapisTest, ANoteDeletionKilledAfterAnyWriteLeavesTheNoteAndTheMarks) {
  ASSERT_TRUE(notes::zapisz_note(nota("NO/7", 7)).zapisana);
  keys({'T', 'T'});  // F/1 and F/3 charged beside NO/7
  const notes::ZapisNoty z = notes::zapisz_note(nota("NO/8", 8));
  ASSERT_TRUE(z.zapisana);
  ASSERT_EQ(marks(f3_), "No NO/8");
  const int completed_at =
      testing_support::kill_after_each_write(*data_, {"DELMOTA", "PLATNOSC"}, [&] {
        for (const char* t : {"DOKUMENT", "PLATNOSC", "DELMOTA"}) open(t);
        db::select_area(at(z.recno).number());
        return suite::KASUJ_REKORD("s");
      });
  // At least the two documents' marks and the note.
  EXPECT_GE(completed_at, 3);
  EXPECT_EQ(marks(f1_), "No NO/7");
  EXPECT_EQ(marks(f3_), "No NO/7");
  EXPECT_TRUE(at(z.recno).deleted());
}

TEST_F(ZapisTest, DuplicateNumberIsRefusedAndALowerNumberNeverLowersTheLast) {
  ASSERT_TRUE(notes::zapisz_note(nota("7", 7)).zapisana);
  keys({term::K_ENTER});
  EXPECT_FALSE(notes::Spr_note("     1", "s", "No", "7", "PLN"));
  EXPECT_TRUE(shown("Nota odsetkowa No o nr 7 jux` istnieje !"));
  EXPECT_TRUE(notes::Spr_note("     2", "s", "No", "7", "PLN"));
  EXPECT_TRUE(notes::Spr_note("     1", "s", "No", "7", "EUR"));
  keys({term::K_ENTER});
  EXPECT_FALSE(notes::zapisz_note(nota("7", 7)).zapisana);

  notes::Nota n = nota("3", 3);
  n.odsetki = {dec("0"), dec("0"), dec("0")};
  ASSERT_TRUE(notes::zapisz_note(n).zapisana);
  EXPECT_EQ(last_number("No "), 7);
}

TEST_F(ZapisTest, EntryHeldElsewhereStaysUnmarkedAndIsReportedOnce) {
  const notes::Nota n = nota("8", 8);
  settest::Holder other("DELMOTA", f1_, true);
  ASSERT_TRUE(other.held());
  const notes::ZapisNoty z = notes::zapisz_note(n);
  ASSERT_TRUE(z.zapisana);
  EXPECT_EQ(marks(f1_), "");
  EXPECT_EQ(marks(f3_), "No 8");
  ASSERT_EQ(z.nieoznaczone, std::vector<std::string>{"Fv  F/1"});
  const auto msg = notes::komunikat_zapisu(z, n);
  ASSERT_EQ(msg.size(), 3u);
  EXPECT_EQ(msg[1], "Fv  F/1");
}

// A charged entry deleted on another workstation after the dialog read it: the note stands,
// the deleted entry stays deleted and unmarked, the others are marked.
TEST_F(ZapisTest, AChargedEntryDeletedElsewhereIsNotMarkedBackToLife) {
  testing_support::Workstation other({[&] {
    db::WorkArea& d = at(f1_);
    db::RecordLock lock(d, f1_);
    if (!lock) return false;
    d.delete_record();
    return true;
  }});
  ASSERT_TRUE(other.step());
  const notes::ZapisNoty z = notes::zapisz_note(nota("8", 8));
  ASSERT_TRUE(z.zapisana);
  EXPECT_TRUE(z.nieoznaczone.empty());
  db::WorkArea& d = at(f1_);
  EXPECT_TRUE(d.deleted());
  EXPECT_EQ(rt::TRIM(d.get("dok_noty").text() + d.get("nr_noty").text()), "");
  EXPECT_EQ(marks(f3_), "No 8");
}

// Two workstations issue notes charging the same documents: the second is asked again before
// it charges a document the first one noted; No leaves it out of the entry, memo and marks.
TEST_F(ZapisTest, ASecondNoteAsksBeforeChargingADocumentNotedMeanwhile) {
  testing_support::Workstation first({[&] { return notes::zapisz_note(nota("1", 1)).zapisana; }});
  ASSERT_TRUE(first.step());
  const uint32_t before = open("DELMOTA").lastrec();
  {
    SCOPED_TRACE("every document left out");
    keys({term::K_ENTER, 'N', term::K_ENTER});
    const notes::ZapisNoty z = notes::zapisz_note(nota("2", 2));
    EXPECT_FALSE(z.zapisana);
    EXPECT_EQ(z.pominiete, (std::vector<size_t>{0, 2}));
    EXPECT_TRUE(shown("Nota odsetkowa nie zostal`a zapisana !"));
    EXPECT_EQ(open("DELMOTA").lastrec(), before);
  }
  keys({'N', 'T'});  // F/1 left out, F/3 charged beside note 1
  const notes::Nota n = nota("2", 2);
  const notes::ZapisNoty z = notes::zapisz_note(n);
  ASSERT_TRUE(z.zapisana);
  EXPECT_TRUE(shown("Czy zaznaczyc` dokument ?"));
  EXPECT_TRUE(shown("Dokument Fv  F/1"));
  EXPECT_TRUE(shown("Dokument Fv  F/3"));
  EXPECT_TRUE(shown("o numerze 1 !"));
  EXPECT_EQ(z.pominiete, std::vector<size_t>{0});
  db::WorkArea& d = at(z.recno);
  EXPECT_EQ(d.get("wartosc").num(), dec("76.17"));
  EXPECT_EQ(rt::TRIM(d.get("uwagi").text()), "Na podst. 1 dok.");
  EXPECT_EQ(d.get("opis").text(),
            notes::linia_noty(n.noty[2], dec("0.10"), dec("0.10"), dec("76.17"), 43) +
                suite::zapisz_czastki({czastki("F/3", "76.17")}));
  EXPECT_EQ(marks(f1_), "No 1");
  EXPECT_EQ(marks(f3_), "No 2");
  const auto msg = notes::komunikat_zapisu(z, n);
  ASSERT_EQ(msg.size(), 3u);
  EXPECT_EQ(msg[1], "Fv  F/1");
}

// A note issued elsewhere for a document already passed over while the user answers for the
// last one is seen when the marks are read again under the semaphores, and asked about before
// anything is written.
TEST_F(ZapisTest, ANoteIssuedElsewhereDuringTheLastQuestionIsAskedAboutToo) {
  notes::Nota tylko_f1 = nota("3", 3);
  tylko_f1.odsetki = {dec("97.54"), dec("0"), dec("0")};
  notes::Nota tylko_f3 = nota("1", 1);
  tylko_f3.odsetki = {dec("0"), dec("0"), dec("76.17")};
  testing_support::Workstation first({[&] { return notes::zapisz_note(tylko_f3).zapisana; }});
  testing_support::Workstation third({[&] { return notes::zapisz_note(tylko_f1).zapisana; }});
  ASSERT_TRUE(first.step());
  bool third_stored = false;
  screen_->while_shown(rt::cp852_to_utf8(rt::_P("Dokument Fv  F/3")),
                       [&] { third_stored = third.step(); });
  keys({'T', 'N'});  // F/3 charged beside note 1, then F/1 (noted meanwhile) left out
  const notes::ZapisNoty z = notes::zapisz_note(nota("2", 2));
  ASSERT_TRUE(third_stored);
  ASSERT_TRUE(z.zapisana);
  EXPECT_TRUE(shown("Dokument Fv  F/1"));
  EXPECT_EQ(z.pominiete, std::vector<size_t>{0});
  EXPECT_EQ(at(z.recno).get("wartosc").num(), dec("76.17"));
  EXPECT_EQ(marks(f1_), "No 3");
  EXPECT_EQ(marks(f3_), "No 2");
}

TEST_F(ZapisTest, TypeHeldElsewhereWritesNothing) {
  db::WorkArea& t = open("DOKUMENT");
  t.set_order(1);
  ASSERT_TRUE(t.seek(rt::Value(std::string("01 01No "))));
  settest::Holder other("DOKUMENT", t.recno());
  ASSERT_TRUE(other.held());
  keys({term::K_ENTER});
  const notes::ZapisNoty z = notes::zapisz_note(nota("9", 9));
  EXPECT_FALSE(z.zapisana);
  EXPECT_TRUE(shown("zablokowany"));
  EXPECT_EQ(marks(f1_), "");
  EXPECT_EQ(last_number("No "), 5);
}

// Another workstation stands at a question with counterparty 2's invoice held under its record
// lock: counterparty 1's new invoice, note and interest document are saved all the same. With
// the register held whole elsewhere the note is refused saying why, and nothing of it stands.
TEST_F(ZapisTest, ANewEntryNoteAndInterestDocumentAreSavedWhileAnotherEntryIsHeld) {
  const uint32_t obcy = entry("Fv ", "G/1", "500.00", day(17, 1, 2022), "9", "s", "     2");
  {
    settest::Holder whole(testing_support::Holder::TablePath{at(obcy).path()},
                          testing_support::Holder::WholeTable{});
    ASSERT_TRUE(whole.held());
    keys({term::K_ENTER});
    EXPECT_FALSE(notes::zapisz_note(nota("8", 8)).zapisana);
    EXPECT_TRUE(shown("Nie zapisano noty odsetkowej No 8 !"));
    EXPECT_TRUE(shown("Rejestr rozrachunko`w jest teraz ux`ywany na innym stanowisku:"));
    EXPECT_EQ(last_number("No "), 5);
    EXPECT_EQ(marks(f1_), "");
  }
  settest::Holder other("DELMOTA", obcy);
  ASSERT_TRUE(other.held());
  suite::DelmArgs a;
  a.oper_kier = "s";
  a.dokument = "Fv ";
  a.nr_dowodu = "F/9";
  a.kontrahent = "     1";
  a.waluta = "PLN";
  a.wartosc_pln = dec("2460.00");
  a.kw_podatku = dec("460.00");
  a.data_dok = a.data_wpl = day(1, 3, 2022);
  a.data_plat = day(15, 3, 2022);
  EXPECT_TRUE(suite::ZAPIS_DELM(a));
  EXPECT_TRUE(notes::zapisz_note(nota("8", 8)).zapisana);
  EXPECT_EQ(marks(f1_), "No 8");
  // F/2's 10 000.00 late from 31.01 to 28.02.2022: 8 days at 7.75 % (16.99) and 20 at
  // 8.25 % (45.21).
  const auto oo = suite::oblicz_odsetki({dec("10000"), day(31, 1, 2022), day(28, 2, 2022), {}, 1},
                                        suite::stopy_tabeli("USTAWOWE"));
  ASSERT_TRUE(oo);
  ASSERT_EQ(oo->odsetki, dec("62.20"));
  EXPECT_TRUE(suite::zapisz_dok_odsetek("s", "Fv ", "F/2", "     1", day(28, 2, 2022), *oo));
  EXPECT_EQ(screen_->keys_left(), 0u);
}

TEST_F(ZapisTest, ProposedNumberTakenMeanwhileGivesWayToTheNext) {
  // Another workstation stored note 6 (the number proposed here too) for another counterparty.
  notes::Nota inna = nota("6", 6);
  inna.nr_kont = "     2";
  inna.odsetki = {dec("0"), dec("0"), dec("0")};
  ASSERT_TRUE(notes::zapisz_note(inna).zapisana);
  notes::Nota n = nota("6", 6);
  n.zaproponowany = 6;
  const notes::ZapisNoty z = notes::zapisz_note(n);
  ASSERT_TRUE(z.zapisana);
  EXPECT_EQ(z.nr_dowodu, 7);
  EXPECT_EQ(z.text_dowodu, "7");
  EXPECT_EQ(rt::TRIM(at(z.recno).get("nr_dowodu").text()), "7");
  EXPECT_EQ(marks(f1_), "No 7");
  EXPECT_EQ(last_number("No "), 7);
  EXPECT_EQ(notes::komunikat_zapisu(z, n).size(), 2u);
  // A number the user typed is kept: taken for this counterparty it is refused.
  notes::Nota wpisany = nota("7", 7);
  wpisany.zaproponowany = 8;
  keys({term::K_ENTER});
  EXPECT_FALSE(notes::zapisz_note(wpisany).zapisana);
}

TEST_F(ZapisTest, PostingFollowsTheSettingsAndConvertsForeignCurrency) {
  add("WALUTY", {{"waluta", "EUR"},
                 {"data_wal", day(14, 3, 2022)},
                 {"data_akt", day(14, 3, 2022)},
                 {"bank", "NBP"},
                 {"id_kurs", "0000000001"},
                 {"kurs_sred", dec("4.50")},
                 {"rodzaj", "T"}});
  rt::declare_public("p_fk", true);
  rt::declare_public("dm_dodfk", false);
  rt::declare_public("dm_na_delm", 1);
  struct Case {
    const char* waluta;
    int dm_fk;
    std::vector<int> keys;
    bool posted;
    const char* pln;
    const char* dew;
  };
  for (const Case& c :
       {Case{"EUR", 1, {}, true, "781.70", "173.71"}, Case{"PLZ", 1, {}, true, "173.71", "0"},
        Case{"PLN", 2, {'N'}, false, "", ""}, Case{"PLN", 2, {term::K_ENTER}, true, "173.71", "0"},
        Case{"PLN", 3, {}, false, "", ""}}) {
    SCOPED_TRACE(std::string(c.waluta) + " " + std::to_string(c.dm_fk));
    rt::set_var("dm_fk", c.dm_fk);
    db::WorkArea& j = open("FK_DZIEN");
    const uint32_t before = j.lastrec();
    for (int k : c.keys) keys({k});
    const notes::Nota n = nota("1", 1, c.waluta);
    const suite::PlanFkOdsetek plan = notes::ksiegowac_note(n);
    EXPECT_EQ(plan.ksiegowac && notes::ksieguj_note(n, plan.kurs), c.posted);
    ASSERT_EQ(j.lastrec(), before + (c.posted ? 1 : 0));
    if (!c.posted) continue;
    j.go_to(j.lastrec());
    EXPECT_EQ(j.get("ile_arg").num(), rt::Decimal(20));
    EXPECT_EQ(j.get("dokument").text(), c.waluta == std::string("PLN") ? "No " : "Do ");
    EXPECT_EQ(rt::TRIM(j.get("nr_dowodu").text()), "1");
    EXPECT_EQ(j.get("data_dok").date(), day(15, 3, 2022));
    EXPECT_EQ(j.get("waluta").text(), c.waluta);
    EXPECT_EQ(j.get("wart_pln").num(), dec(c.pln));
    EXPECT_EQ(j.get("wartosc").num(), dec(c.dew));
  }
}

}  // namespace
