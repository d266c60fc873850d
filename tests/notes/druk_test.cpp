// Printing a stored note: copies and page ends, the calculation table or the parts report,
// what a new note keeps when it is not printed, and the one registration per print.
#include "notes/druk.h"

#include "notes/memo.h"
#include "notes/oblicz.h"
#include "notes/raport.h"
#include "notes/zapis.h"
#include "notes_fixture.h"
#include "platform/print/device.h"
#include "platform/print/print.h"
#include "platform/rt/codepage.h"
#include "platform/rt/expr.h"
#include "platform/suite/registry/procedures.h"
#include "platform/suite/transfers/przelwez.h"
#include "platform/term/keys.h"
#include "platform/ui/picture_edit.h"
#include "settlement/settlement.h"
#include "tests/support/kill_test.h"

namespace {

using namespace notetest;

struct Rejestracja {
  std::string co, kier, kontr, tytul, opis;
  rt::Date data;
  rt::Decimal kwota;
};

class DrukTest : public NotesTest {
 protected:
  void SetUp() override {
    NotesTest::SetUp();
    settlement::register_procedures();
    rt::declare_public("p_licz_wie", rt::Value(60));
    rt::declare_public("p_graf", rt::Value(true));
    rt::declare_public("dm_notods", rt::Value(3));
    rt::declare_public("dm_czastki", rt::Value(false));
    suite::proc::ADD_PRZEL.provide([this](std::string co, std::string kier, std::string kontr,
                                          rt::Date data, rt::Decimal kwota, std::string,
                                          std::string tytul, std::string opis, bool) {
      rej_.push_back({co, kier, kontr, tytul, opis, data, kwota});
      return true;
    });
    payment("Fv ", "F/2", "4000.00", day(20, 2, 2022), "2");
    rt::Array noty = {element("Fv ", "F/1"), element("Fv ", "F/2")};
    rt::Array wart = {dec("10000"), dec("10000")};
    rt::Array zapl = {rt::Array{}, rt::Array{}};
    notes::DaneNoty d{"     1", "s", "PLN", day(15, 3, 2022), "P", 1, &noty, &wart, &zapl};
    const auto p = notes::oblicz_note(d);
    calosc_ = p.calosc;
    notes::Nota n;
    n.nr_kont = "     1";
    n.oper_kier = "s";
    n.symbol = "No";
    n.text_dowodu = "4";
    n.nr_dowodu = 4;
    n.waluta = "PLN";
    n.d_zapl = day(15, 3, 2022);
    n.data_plat = day(29, 3, 2022);
    n.noty = {element("Fv ", "F/1"), element("Fv ", "F/2")};
    n.odsetki = p.odsetki;
    n.wartosc = p.wartosc;
    n.ile_dok = p.ile_dok;
    n.memo = memo_ = p.memo;
    nota_ = notes::zapisz_note(n).recno;
    ASSERT_NE(nota_, 0u);
    open("KONTRAHE").go_to(1);
  }
  void TearDown() override {
    rt::unregister_procedure("ADD_PRZEL");
    NotesTest::TearDown();
  }
  bool druk(bool zapis, std::optional<notes::UstawieniaDruku> u,
            std::vector<suite::CzastkiDokumentu> c) {
    at(nota_);
    if (u) keys({term::K_ENTER});  // the device: the preview
    return notes::drukuj_note({"NOTA #21\r\n", "Razem #65\r\n"}, c, "s", zapis, u);
  }
  // The register of transfers and demands itself, as the program binds it.
  void rejestr_wlasny() {
    suite::proc::ADD_PRZEL.provide([](std::string co, std::string kier, std::string kontr,
                                      rt::Date data, rt::Decimal kwota, std::string waluta,
                                      std::string tytul, std::string opis, bool) {
      suite::PrzelArgs a;
      a.co = co;
      a.oper_kier = kier;
      a.kontrahent = kontr;
      a.data = data;
      a.wartosc = kwota;
      a.waluta = waluta;
      a.tytulem = tytul;
      a.opis = opis;
      return suite::ADD_PRZEL(a);
    });
  }
  std::string memo() { return at(nota_).get("opis").text(); }
  notes::UstawieniaDruku ust(int kopie, int szer = 29) {
    return {day(16, 3, 2022), "Nowak", kopie, szer};
  }
  print::CaptureScope capture_;
  std::vector<Rejestracja> rej_;
  std::vector<suite::CzastkiDokumentu> calosc_;
  std::string memo_;
  uint32_t nota_ = 0;
};

// A negative number of copies is refused aloud; the number typed after the message is taken.
TEST_F(DrukTest, ANegativeNumberOfCopiesSaysWhy) {
  open("DELMOTA").go_to(nota_);
  db::select_area("DELMOTA");
  keys({term::K_ENTER, term::K_ENTER, ui::kKeyCtrlY, '-', '1', term::K_ENTER, term::K_ESC, '3',
        term::K_ENTER, term::K_ENTER});
  const auto u = notes::dialog_druku();
  ASSERT_TRUE(u.has_value());
  EXPECT_EQ(u->ile_kopii, 3);
  EXPECT_TRUE(shown("Liczba egzemplarzy nie mox`e byc` ujemna !"));
  EXPECT_EQ(screen_->keys_left(), 0u);
}

// An emptied print date says that it cannot be empty (not that it is before the note's date);
// the date typed after the message is taken.
TEST_F(DrukTest, AnEmptyPrintDateSaysItCannotBeEmpty) {
  open("DELMOTA").go_to(nota_);
  db::select_area("DELMOTA");
  const rt::Date data_noty = open("DELMOTA").get("data_dok").date();
  const std::string typed = rt::DTOC(data_noty + 1);
  keys({ui::kKeyCtrlY, term::K_ENTER, term::K_ESC});
  for (char c : typed)
    if (c != '.') keys({c});
  keys({term::K_ENTER, term::K_ENTER, term::K_ENTER});  // the date, filled, goes on by itself
  const auto u = notes::dialog_druku();
  ASSERT_TRUE(u.has_value());
  EXPECT_EQ(u->data_noty, data_noty + 1);
  EXPECT_TRUE(shown("Data wydruku noty nie mox`e byc` pusta !"));
  EXPECT_FALSE(shown("Data wydruku nie mox`e byc` wczes`niejsza nix` data noty !"));
  EXPECT_EQ(screen_->keys_left(), 0u);
}

TEST_F(DrukTest, ThreeCopiesOfTheCalculationTableAndOneRegistration) {
  EXPECT_TRUE(druk(true, ust(3), calosc_));
  const std::string out = capture_.last();
  size_t feeds = 0, heads = 0;
  for (char c : out) feeds += c == '\f';
  for (size_t p = 0; (p = out.find("NOTA ", p)) != std::string::npos; ++p) ++heads;
  EXPECT_EQ(feeds, 3u);
  EXPECT_EQ(heads, 3u);
  EXPECT_NE(out.find("Razem \x1b"
                     "E                173.71\x1b"
                     "F"),
            std::string::npos);
  EXPECT_EQ(memo(), memo_);  // the table was printed: the calculation lines stay
  ASSERT_EQ(rej_.size(), 1u);
  EXPECT_EQ(rej_[0].co, "4");
  EXPECT_EQ(rej_[0].kontr, "     1");
  EXPECT_EQ(rej_[0].data, day(16, 3, 2022));
  EXPECT_EQ(rej_[0].kwota, dec("173.71"));
  EXPECT_EQ(rej_[0].tytul, "No  4" + std::string(49, ' ') + " z dnia 15.03.2022 (PLN) do 2" +
                               rt::_P(" dok. Nie zapl`acono ") + "20 000.00");
  EXPECT_EQ(rej_[0].opis, memo_);
}

TEST_F(DrukTest, NewNoteWithItsPartsStoresTheSectionAndRegistersNoRows) {
  rt::set_var("dm_czastki", true);
  EXPECT_TRUE(druk(true, ust(1), calosc_));
  EXPECT_NE(capture_.last().find(rt::_P("Podsumowanie: ")), std::string::npos);
  EXPECT_EQ(memo(), suite::zapisz_czastki(calosc_));
  ASSERT_EQ(rej_.size(), 1u);
  EXPECT_NE(rej_[0].tytul.find("do 0" + rt::_P(" dok. Nie zapl`acono ") + "16 000.00"),
            std::string::npos);
  EXPECT_EQ(rej_[0].opis, memo());
  // A reprint of that note reads its section and prints the parts report again.
  rt::set_var("dm_czastki", false);
  at(nota_);
  EXPECT_TRUE(druk(false, ust(1), notes::daj_czastki()));
  EXPECT_NE(capture_.last().find(rt::_P("Podsumowanie: ")), std::string::npos);
  EXPECT_EQ(rej_.size(), 2u);
}

// A new note that is not printed keeps what can still be read and is registered once per
// call with nothing printed on it; a reprint left unprinted adds no row.
TEST_F(DrukTest, NotPrintedNoteKeepsItsCalculationAndIsRegisteredWithZeroTotals) {
  const std::string zero_title = "No  4" + std::string(49, ' ') + " z dnia 15.03.2022 (PLN) do 0" +
                                 rt::_P(" dok. Nie zapl`acono ") + "0.00";
  EXPECT_FALSE(druk(true, std::nullopt, calosc_));  // the dialog left
  at(nota_);
  EXPECT_FALSE(notes::drukuj_note({"NOTA #21\r\n", "Razem #65\r\n"}, calosc_, "s", true, ust(0)));
  EXPECT_EQ(memo(), memo_);
  ASSERT_EQ(rej_.size(), 2u);
  for (const Rejestracja& r : rej_) {
    EXPECT_EQ(r.co, "4");
    EXPECT_EQ(r.kontr, "     1");
    EXPECT_EQ(r.kwota, dec("0.00"));
    EXPECT_EQ(r.tytul, zero_title);
    EXPECT_EQ(r.opis, memo_);
  }
  EXPECT_EQ(rej_[0].data, day(15, 3, 2022));  // the dialog's default, the note's date
  EXPECT_EQ(rej_[1].data, day(16, 3, 2022));
  rt::set_var("dm_czastki", true);
  EXPECT_FALSE(druk(true, std::nullopt, calosc_));
  EXPECT_EQ(memo(), suite::zapisz_czastki(calosc_));
  ASSERT_EQ(rej_.size(), 3u);
  EXPECT_EQ(rej_[2].opis, memo());
  EXPECT_TRUE(capture_.jobs().empty());
  // Esc at the device: no copy came out.
  at(nota_);
  keys({term::K_ESC});
  notes::drukuj_note({"NOTA #21\r\n", "Razem #65\r\n"}, calosc_, "s", true, ust(1));
  ASSERT_EQ(rej_.size(), 4u);
  EXPECT_EQ(rej_[3].kwota, dec("0.00"));
  // A reprint left at the dialog: the note has its row already.
  EXPECT_FALSE(druk(false, std::nullopt, {}));
  at(nota_);
  EXPECT_FALSE(notes::drukuj_note({"NOTA #21\r\n", "Razem #65\r\n"}, {}, "s", false, ust(0)));
  EXPECT_EQ(rej_.size(), 4u);
}

// A new note kept by its parts, left unprinted, with the real register: its parts section and
// its register row are one change. Killed after any write, the note keeps its calculation lines
// and has no row; run through, it has both, none of it written outside the unit.
TEST_F(DrukTest, TheSectionOfANewNoteAndItsRegisterRowAreOneChange) {
  rt::set_var("dm_czastki", true);
  rejestr_wlasny();
  const int completed_at = testing_support::kill_after_each_write(
      *data_, {"DELMOTA", "PRZELWEZ"},
      [&] {
        open_set();
        open("PRZELWEZ");
        testing_support::LooseWrites loose;
        druk(true, std::nullopt, calosc_);
        for (const std::string& t : loose.tables())
          std::fprintf(stderr, "child: %s written outside the unit\n", t.c_str());
        return loose.tables().empty();
      },
      [&] {
        open("DELMOTA");
        return true;
      });
  EXPECT_GT(completed_at, 1);
  open_set();
  EXPECT_EQ(memo(), suite::zapisz_czastki(calosc_));
  db::WorkArea& przel = open("PRZELWEZ");
  ASSERT_EQ(przel.lastrec(), 1u);
  przel.go_to(1);
  EXPECT_EQ(przel.get("co").text(), "4");
  EXPECT_EQ(przel.get("opis").text(), memo());
}

// The new note No 4, printed or left unprinted, then its register row, killed at the row's write
// before it reaches the table: the note stands (and its copy was given out), so the next start
// says so, that the row is missing and that printing the note again makes it, never that the
// change was not saved: entered again, the note would be issued twice.
TEST_F(DrukTest, ARegisterRowKilledIsToldAtTheNextStartBesideTheNoteThatStands) {
  rejestr_wlasny();
  for (const bool wydrukowana : {true, false}) {
    SCOPED_TRACE(wydrukowana ? "printed" : "left at the dialog");
    const testing_support::ChildEnd pisarz = testing_support::run_child([&] {
      open_set();
      open("PRZELWEZ");
      db::kill_at_write(1);
      druk(true, wydrukowana ? std::optional(ust(1)) : std::nullopt, calosc_);
      return true;
    });
    ASSERT_EQ(pisarz.status, 100 + SIGKILL);
    EXPECT_TRUE(testing_support::told_as_follow_up(
        testing_support::told_at_start(),
        {std::string("Nota odsetkowa No 4 zostal`a zapisana") +
             (wydrukowana ? " i wydrukowana," : ","),
         "lecz nie zostal`a zarejestrowana w rejestrze przelewo`w i wezwan`:",
         "nalex`y ja` wydrukowac` ponownie klawiszem F7 w rejestrze."}));
    open_set();
    EXPECT_EQ(memo(), memo_);
    EXPECT_EQ(open("PRZELWEZ").lastrec(), 0u);
    db::close_all_areas();
  }
}

TEST_F(DrukTest, NewNoteWithoutPartsIsADataErrorAndIsNotRegistered) {
  rt::set_var("dm_czastki", true);
  EXPECT_TRUE(druk(true, ust(2), {}));
  EXPECT_TRUE(shown("Bl`ad w bazie delmota !"));
  EXPECT_TRUE(rej_.empty());
  EXPECT_EQ(memo(), memo_);
}

TEST_F(DrukTest, WidthZeroAndTheDateColumn) {
  rt::set_var("dm_notods", 1);
  EXPECT_TRUE(druk(false, ust(1, 0), {}));
  const std::string out = capture_.last();
  EXPECT_EQ(out.find("Dokument"), std::string::npos);
  EXPECT_NE(out.find(rt::_P("Data zapl`.")), std::string::npos);
  EXPECT_NE(out.find(" 31.01.2022 \xB3\r\n"), std::string::npos);
}

}  // namespace
