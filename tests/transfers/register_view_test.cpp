// The register of transfers and demands on the virtual screen: what it shows, selection and
// quick search, deletion, the key help of each kind.
#include "transfers/register_view.h"

#include "platform/db/dblib.h"
#include "platform/rt/expr.h"
#include "platform/suite/registry/procedures.h"
#include "platform/term/keys.h"
#include "register_fixture.h"
#include "tests/support/holder.h"
#include "tests/support/resized_screen.h"

namespace regview {
namespace {

using namespace term;
using transfers::View_przel;

TEST(RegisterViewTexts, TitleNameAddressAndTitleLines) {
  // The counterparty part is the short name as stored, then a blank, then the full name cut to 20
  // characters ("Alfa Przedsiebiorstw").
  EXPECT_EQ(transfers::view_title("1", "z", true, "ALFA      ", "Alfa Przedsiebiorstwo Handlowe"),
            "Przelewy-Zob. K: ALFA       Alfa Przedsiebiorstw");
  // Without the counterparty flag only the kind and the direction show: "s" gives "Nal." and "z"
  // gives "Zob.".
  EXPECT_EQ(transfers::view_title("2", "s", false, "", ""), "Wezwania(faktury)-Nal.");
  EXPECT_EQ(transfers::view_title("3", "z", false, "", ""), "Wezwania(odsetki)-Zob.");
  EXPECT_EQ(transfers::view_title("4", "s", false, "", ""), "Wezwania(noty odsetkowe)-Nal.");

  // The result is width + 3 characters long. A name that fits is padded to that length; a longer
  // one is cut to the width with "..." after it. For example, 15 + 3 = 18, and "Beta" at width 6
  // becomes 9 characters.
  EXPECT_EQ(transfers::panel_name("Alfa sp. z o.o.   ", 15), "Alfa sp. z o.o.   ");
  EXPECT_EQ(transfers::panel_name("Alfa sp. z o.o. Krakow", 15), "Alfa sp. z o.o....");
  EXPECT_EQ(transfers::panel_name("Beta", 6), "Beta     ");

  // The city stays as given and " ul. " precedes the street. A blank street leaves blanks in both
  // places: 5 + 5 + 3 = 13 characters for "Radom".
  EXPECT_EQ(transfers::panel_address("Krakow ", "Dluga"), "Krakow  ul. Dluga");
  EXPECT_EQ(transfers::panel_address("Radom", "   "), "Radom        ");

  // The title is trimmed and wrapped into lines of exactly the given width, two at most; an empty
  // title gives two blank lines.
  const auto two = transfers::panel_title_lines("  Zaplata za dokumenty: FV 1, FV 2  ", 20);
  ASSERT_EQ(two.size(), 2u);
  EXPECT_EQ(two[0].size(), 20u);
  EXPECT_EQ(rt::TRIM(two[0]), "Zaplata za");
  const auto long_title = transfers::panel_title_lines(std::string(70, 'x'), 20);
  EXPECT_EQ(long_title.size(), 2u) << "only the first two lines are shown";
  EXPECT_EQ(transfers::panel_title_lines("", 20),
            std::vector<std::string>(2, std::string(20, ' ')));
}

class RegisterScreen : public RegisterViewTest {
 protected:
  // A key that notes which entry is current and what the screen shows, then goes on.
  static constexpr int kProbe = 3000;
  void SetUp() override {
    RegisterViewTest::SetUp();
    // The handler writes 0 when the register's table is not open or stands at its end. This keeps
    // the at and pictures vectors in step, one item for each probe pressed.
    term::SETKEY(kProbe, [this] {
      db::WorkArea* p = db::find_area("PRZELWEZ");
      at.push_back(p && !p->eof() ? p->recno() : 0);
      std::string pic;
      for (const auto& line : term::screen().dump_utf8()) pic += line + "\n";
      pictures.push_back(pic);
    });
  }
  void TearDown() override {
    // The binding captures this fixture, so it is removed before the fixture goes.
    term::SETKEY(kProbe, nullptr);
    RegisterViewTest::TearDown();
  }
  std::vector<uint32_t> at;
  std::vector<std::string> pictures;
};

TEST_F(RegisterScreen, AnEmptyPrefixSaysSoAndReturns) {
  // Only a kind-1 entry exists, so the kind-2 register finds nothing under its prefix. Its message
  // takes the one scripted key, and it returns without a list.
  entry("     1", "1", "z", day(5, 3), "10.00");  // another kind
  db::close_all_areas();
  on_counterparty("     1");
  keys({kDismiss});
  View_przel("2", "z", "     1");
  EXPECT_TRUE(shown("Brak danych !"));
  EXPECT_EQ(screen_->keys_left(), 0u);
  EXPECT_FALSE(db::_TEST_OPEN("PRZELWEZ")) << "the table opened by the browser is closed";
  EXPECT_TRUE(db::_TEST_OPEN("KONTRAHE")) << "the caller's table stays open";
  EXPECT_EQ(db::selected_area()->alias(), "KONTRAHE");
}

TEST_F(RegisterScreen, SelectionLimitsTheListAndTypedTextOnlyPositions) {
  const uint32_t jan = entry("     1", "1", "z", day(15, 1), "100.00", "Styczen");
  const uint32_t mar5 = entry("     1", "1", "z", day(5, 3), "305.00", "Marzec 5");
  const uint32_t mar20 = entry("     1", "1", "z", day(20, 3), "320.00", "Marzec 20");
  entry("     2", "1", "z", day(6, 3), "999.00");  // another counterparty
  db::close_all_areas();
  on_counterparty("     1");
  // Script: a probe on opening, then F3 selects March 2026 and a probe follows. Typing "1" gives a
  // probe, Backspace gives a probe, and F3 with the missing year 2027 gives a probe once the
  // message is dismissed. F10 gives a probe, and Esc leaves. That makes six probes.
  keys({kProbe, K_F3});
  text("202603");
  keys({K_ENTER, kProbe, '1', kProbe, K_BS, kProbe, K_F3});
  text("2027");
  keys({K_ENTER, kDismiss, kProbe, K_F10, kProbe, K_ESC});
  View_przel("1", "z", "     1");
  ASSERT_EQ(at.size(), 6u);
  EXPECT_EQ(at[0], jan);
  EXPECT_NE(pictures[0].find("Przelewy-Zob. K: ALFA"), std::string::npos);
  EXPECT_NE(pictures[0].find("Tytułem: Styczen"), std::string::npos);
  EXPECT_EQ(pictures[0].find("999.00"), std::string::npos);
  EXPECT_EQ(at[1], mar5) << "a found selection starts on its first entry";
  EXPECT_EQ(pictures[1].find("15.01.2026"), std::string::npos) << "the selection limits";
  // "20260305" sorts below "2026031" and "20260320" does not, so the search moves to the 20 March
  // entry.
  EXPECT_EQ(at[2], mar20) << "\"2026031\" seeks the first date not below it";
  EXPECT_EQ(at[3], mar5);
  EXPECT_TRUE(shown("Brak danych spel`niaja`cych podany warunek selekcji !"));
  EXPECT_EQ(at[4], mar5) << "a miss keeps the row and the selection";
  EXPECT_EQ(pictures[4].find("15.01.2026"), std::string::npos);
  EXPECT_EQ(at[5], mar5) << "F10 empties the typed text only";
  EXPECT_EQ(screen_->keys_left(), 0u);
}

TEST_F(RegisterScreen, DeletingTheOnlyEntryLeavesThePaymentsAndTheBrowser) {
  const uint32_t only = entry("     1", "1", "z", day(5, 3), "10.00");
  const uint32_t other = entry("     1", "3", "z", day(5, 3), "11.00");
  const uint32_t paid = data_->add("PLATNOSC", {{"przeds", "01 "},
                                                {"zaklad", "01"},
                                                {"kontrahent", "     1"},
                                                {"odnosnik", "000001"},
                                                {"kwota", *rt::Decimal::parse("10.00")}});
  db::close_all_areas();
  on_counterparty("     1");
  // F8 asks about all entries and Enter refuses, and Del with Enter refuses the single entry too.
  // Only Del answered with 'T' deletes. The empty register's message then takes kDismiss and the
  // browser ends.
  keys({K_F8, K_ENTER, K_DEL, K_ENTER, K_DEL, 'T', kDismiss});  // Enter takes the default: no
  View_przel("1", "z", "     1");
  EXPECT_TRUE(shown("Czy skasowac` wszystkie pozycje` ?"));
  EXPECT_TRUE(shown("Czy skasowac` wybrana` pozycje` ?"));
  EXPECT_TRUE(shown("Brak danych !"));
  EXPECT_EQ(screen_->keys_left(), 0u);
  EXPECT_TRUE(deleted(only));
  // The kind-3 entry of the same counterparty and date lies outside the prefix and stays.
  EXPECT_FALSE(deleted(other));
  db::WorkArea& p = data_->open("PLATNOSC");
  p.go_to(paid);
  EXPECT_FALSE(p.deleted());
  // Deleting the transfer neither deletes the payment nor clears its reference.
  EXPECT_EQ(p.get("odnosnik").text(), "000001") << "the payment keeps its transfer reference";
}

TEST_F(RegisterScreen, AllCounterpartiesShowEachEntrysCounterparty) {
  const uint32_t a = entry("     1", "2", "s", day(1, 3), "10.00");
  entry("     2", "2", "s", day(2, 3), "20.00");
  // The third entry goes the "z" way and the register asks for "s", so it must not show among the
  // rows.
  entry("     1", "2", "z", day(3, 3), "30.00");  // other direction
  db::close_all_areas();
  keys({kProbe, K_DOWN, kProbe, K_ESC});
  // An empty counterparty lists the kind and direction for all counterparties, and the panel
  // follows the current row.
  View_przel("2", "s", "");
  ASSERT_EQ(at.size(), 2u);
  EXPECT_EQ(at[0], a);
  EXPECT_NE(pictures[0].find("Wezwania(faktury)-Nal."), std::string::npos);
  EXPECT_NE(pictures[0].find("NIP: 123-456-32-18"), std::string::npos);
  EXPECT_NE(pictures[0].find("Adres: Krakow" + std::string(17, ' ') + " ul. Dluga"),
            std::string::npos);
  EXPECT_NE(pictures[1].find("Skrót: BETA"), std::string::npos);
  EXPECT_NE(pictures[1].find("Adres: Radom" + std::string(18 + 5, ' ')), std::string::npos);
  EXPECT_EQ(pictures[1].find("30.00"), std::string::npos);
}

// A terminal resized on the register, of one counterparty or of all, shows what the register
// opened at that size shows, its panel under the list; at once and after a key.
TEST_F(RegisterScreen, AResizedTerminalShowsTheRegisterAsOpenedAtThatSize) {
  entry("     1", "1", "z", day(1, 3), "10.00", "Marzec 1");
  entry("     2", "1", "z", day(2, 3), "20.00", "Marzec 2");
  db::close_all_areas();
  on_counterparty("     1");
  // Both the single-counterparty register and the all-counterparties register are checked. Each is
  // checked with a resize alone and with a resize followed by a move.
  for (const char* kontrahent : {"     1", ""})
    for (const testing_support::ResizeScript& script :
         {testing_support::ResizeScript{K_RESIZE},
          testing_support::ResizeScript{K_RESIZE, K_DOWN}}) {
      SCOPED_TRACE(std::string(kontrahent) + " " + std::to_string(script.size()));
      testing_support::expect_resized_as_opened([&] { View_przel("1", "z", kontrahent); }, script);
    }
}

TEST_F(RegisterScreen, LeavingGivesTheWholeScreenBack) {
  // The order caption stands below the register's frame: it goes with the rest of the screen.
  entry("     1", "1", "z", day(5, 3), "10.00");
  db::close_all_areas();
  on_counterparty("     1");
  // Every cell is filled with dots so that anything the register leaves behind, including the
  // caption drawn below its frame, shows up in the comparison.
  term::screen().fill(0, 0, term::DefRows() - 1, term::DefCols() - 1, '.', term::kDefaultAttr);
  const std::vector<std::string> before = term::screen().dump_utf8();
  keys({kProbe, K_ESC});
  View_przel("1", "z", "     1");
  ASSERT_EQ(pictures.size(), 1u);
  EXPECT_NE(pictures[0].find(" Wg daty:"), std::string::npos);
  EXPECT_EQ(term::screen().dump_utf8(), before);
}

TEST_F(RegisterScreen, EscAsksWhetherToGoOnWhenQuestionsAreOn) {
  entry("     1", "1", "z", day(5, 3), "10.00");
  db::close_all_areas();
  on_counterparty("     1");
  // This turns on the leaving question. The first Esc is answered 'T' and the browser goes on. The
  // second Esc is answered with Enter, the default, which must end the run, since no key is left.
  rt::set_var("p_query", 2);
  keys({K_ESC, 'T', K_ESC, K_ENTER});
  View_przel("1", "z", "     1");
  EXPECT_TRUE(shown("Czy kontynuowac` przegla`d ?"));
  EXPECT_EQ(screen_->keys_left(), 0u);
}

// The key help offers exactly the keys that act: F7 and Ctrl+F6 only once the procedures
// they call are registered, and Ctrl+F5 on notes only with the note preview.
TEST_F(RegisterScreen, KeyHelpFollowsTheKindAndTheRegisteredProcedures) {
  // No procedure is registered at the start, so the help of the first three runs may not offer F7,
  // Ctrl+F6 or the note preview.
  for (const char* name :
       {suite::proc::druk_przel.name, suite::proc::druk_potw.name, suite::proc::View_note.name})
    rt::unregister_procedure(name);
  entry("     1", "1", "z", day(5, 3), "10.00");
  entry("     1", "2", "z", day(5, 3), "10.00");
  entry("     1", "4", "z", day(5, 3), "10.00");
  db::close_all_areas();
  on_counterparty("     1");
  const auto help = [this](const char* co) {
    keys({kProbe, K_ESC});
    View_przel(co, "z", "     1");
    // The help is read from the bottom row of the screen.
    return screen_->row_utf8(24);
  };
  // The help is centred, and paged with F1 when longer than the line.
  EXPECT_EQ(rt::ALLTRIM(help("1")),
            "F2-Dane kont,F3-Selekcja,Ctrl+F5-Ed. uwag,Del/F8-Kasuj,F6-Wydruk, F1-Dalej");
  EXPECT_EQ(rt::ALLTRIM(help("2")),
            "F2-Dane kont,F3-Selekcja,Del/F8-Kasuj,F6-Wydruk,Esc/Ctrl_W-Koniec");
  EXPECT_EQ(rt::ALLTRIM(help("4")),
            "F2-Dane kont,F3-Selekcja,Del/F8-Kasuj,F6-Wydruk,Esc/Ctrl_W-Koniec");

  int reprints = 0, acks = 0;
  // The counter grows only on calls made with again set.
  suite::proc::druk_przel.provide([&](bool again, rt::Array) { reprints += again; });
  suite::proc::druk_potw.provide([&] { ++acks; });
  // On a kind-2 demand, F7 reprints and Ctrl+F6 must do nothing. The run on kind 1 that follows
  // checks the reverse, so each counter ends at one.
  keys({kProbe, K_F7, ctrl_fkey(6), K_ESC});
  View_przel("2", "z", "     1");
  EXPECT_NE(pictures.back().find("F3-Selekcja,F7-Wydruk wezwania,Del/F8-Kasuj"), std::string::npos);
  keys({kProbe, K_F7, ctrl_fkey(6), K_ESC});
  View_przel("1", "z", "     1");
  std::string note_area;
  // The preview notes which table is selected while it runs.
  suite::proc::View_note.provide([&] { note_area = db::selected_area()->alias(); });
  keys({ctrl_fkey(5), K_ESC});
  View_przel("4", "z", "     1");
  EXPECT_EQ(note_area, "PRZELWEZ") << "the note preview reads the register's current row";
  EXPECT_EQ(reprints, 1) << "F7 on transfers does nothing";
  EXPECT_EQ(acks, 1) << "Ctrl+F6 on demands does nothing";
  EXPECT_EQ(screen_->keys_left(), 0u);
  // The procedures are taken off again so that later tests start with none registered.
  for (const char* name :
       {suite::proc::druk_przel.name, suite::proc::druk_potw.name, suite::proc::View_note.name})
    rt::unregister_procedure(name);
}

TEST_F(RegisterScreen, LineSearchLooksInTheStoredTitle) {
  entry("     1", "1", "z", day(5, 3), "10.00", "Czynsz marzec");
  const uint32_t wanted = entry("     1", "1", "z", day(6, 3), "20.00", "Energia luty");
  db::close_all_areas();
  on_counterparty("     1");
  // Ctrl+F3 opens the line search. Three moves down and Enter pick the field to search in, and the
  // typed text must bring the register to the entry titled "Energia luty".
  keys({ctrl_fkey(3), K_DOWN, K_DOWN, K_DOWN, K_ENTER});
  text("ENERGIA");
  keys({K_ENTER, kProbe, K_ESC});
  View_przel("1", "z", "     1");
  ASSERT_EQ(at.size(), 1u);
  EXPECT_EQ(at[0], wanted);
  EXPECT_EQ(screen_->keys_left(), 0u);
}

// Remarks are edited under the row's semaphore; a row held at another workstation opens
// for viewing only. Demands for invoices have no remarks key.
TEST_F(RegisterScreen, RemarksAreEditedOnlyWhenTheRowCanBeHeld) {
  const uint32_t t = entry("     1", "1", "z", day(5, 3), "10.00");
  const uint32_t d = entry("     1", "2", "z", day(5, 3), "10.00");
  const std::string path = data_->open("PRZELWEZ").path();
  db::close_all_areas();
  on_counterparty("     1");
  const auto memo = [this](uint32_t recno) {
    db::WorkArea& p = data_->open("PRZELWEZ");
    p.go_to(recno);
    return p.get("opis").text();
  };
  // Ctrl+F5 opens the remarks editor, and Ctrl+W saves the typed text into the entry's memo.
  keys({ctrl_fkey(5)});
  text("Zaplacono gotowka");
  keys({K_CTRL_W, K_ESC});
  View_przel("1", "z", "     1");
  EXPECT_EQ(rt::TRIM(memo(t)), "Zaplacono gotowka");
  EXPECT_TRUE(shown("Data: 05.03.2026"));
  db::close_all_areas();
  on_counterparty("     1");
  {
    // The holder keeps the entry busy as another workstation would. The same keys then reach a
    // view that does not save, and the memo keeps the first text.
    Holder other(path, t);
    keys({ctrl_fkey(5)});
    text("xyz");
    keys({K_CTRL_W, K_ESC});
    View_przel("1", "z", "     1");
    EXPECT_EQ(screen_->keys_left(), 0u);
  }
  EXPECT_EQ(rt::TRIM(memo(t)), "Zaplacono gotowka");
  db::close_all_areas();
  on_counterparty("     1");
  keys({ctrl_fkey(5), K_ESC});
  // The kind-2 register has no remarks key. Ctrl+F5 does nothing there, and the demand's memo
  // stays empty.
  View_przel("2", "z", "     1");
  EXPECT_EQ(memo(d), "");
  EXPECT_EQ(screen_->keys_left(), 0u);
}

// Del on a row another workstation holds (its semaphore, or its record lock once the question
// is answered) says so with the register's words and deletes nothing.
TEST_F(RegisterScreen, DeletingARowHeldElsewhereSaysSoAndKeepsIt) {
  struct Case {
    const char* name;
    bool semaphore;
    std::vector<int> keys;
  };
  // A held semaphore refuses Del before any question. A record lock is met only after 'T' answers
  // the question, so that case needs one more key.
  const Case cases[] = {
      {"semaphore", true, {K_DEL, kDismiss, K_ESC}},
      {"record lock", false, {K_DEL, 'T', kDismiss, K_ESC}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from fresh data and a fresh screen, so the messages checked below belong to
    // this case alone.
    TearDown();
    SetUp();
    const uint32_t t = entry("     1", "1", "z", day(5, 3), "10.00");
    const std::string path = data_->open("PRZELWEZ").path();
    db::close_all_areas();
    on_counterparty("     1");
    {
      testing_support::Holder other(testing_support::Holder::TablePath{path}, t, c.semaphore);
      ASSERT_TRUE(other.held());
      for (int k : c.keys) keys({k});
      View_przel("1", "z", "     1");
      EXPECT_EQ(screen_->keys_left(), 0u);
    }
    EXPECT_TRUE(shown("Aktualna pozycja jest zablokowana przez innego ux`ytkownika w sieci !"));
    EXPECT_EQ(shown("Czy skasowac` wybrana` pozycje` ?"), !c.semaphore);
    EXPECT_FALSE(deleted(t));
  }
}

class DeleteAll : public RegisterViewTest {};

// Every entry of the prefix goes, also those a selection hides, except a row that another
// workstation holds; other kinds and counterparties stay.
TEST_F(DeleteAll, PassesOverARowHeldElsewhere) {
  // The April entry lies outside any March selection but still carries the prefix. It shows that
  // the deletion is not limited to the visible rows.
  const uint32_t a = entry("     1", "1", "z", day(1, 3), "1.00");
  const uint32_t held = entry("     1", "1", "z", day(2, 3), "2.00");
  const uint32_t c = entry("     1", "1", "z", day(3, 4), "3.00");
  const uint32_t other_kind = entry("     1", "3", "z", day(3, 3), "4.00");
  const uint32_t other_kontr = entry("     2", "1", "z", day(3, 3), "5.00");
  db::WorkArea& p = data_->open("PRZELWEZ");
  const std::string path = p.path();
  Holder holder(path, held);
  p.set_order(1);
  // The prefix is przeds "01 ", zaklad "01", counterparty "     1", kind "1" and direction "z",
  // which makes 13 characters. Of the three entries under it, the held one is passed over, so 2
  // are deleted.
  EXPECT_EQ(transfers::usun_wpisy(p, "01 01     11z"), 2);
  EXPECT_TRUE(deleted(a));
  EXPECT_TRUE(deleted(c));
  EXPECT_FALSE(deleted(held));
  EXPECT_FALSE(deleted(other_kind));
  EXPECT_FALSE(deleted(other_kontr));
  p.set_order(1);
  // After the deletion, order 1 has no scope left on it.
  EXPECT_TRUE(p.scope(0).is_nil()) << "the scope is taken off again";
}

TEST_F(DeleteAll, EscStopsIt) {
  const uint32_t a = entry("     1", "1", "z", day(1, 3), "1.00");
  db::WorkArea& p = data_->open("PRZELWEZ");
  p.set_order(1);
  // Esc is waiting before the call, so the deletion stops before it removes anything and reports
  // 0.
  keys({term::K_ESC});
  EXPECT_EQ(transfers::usun_wpisy(p, "01 01     11z"), 0);
  EXPECT_FALSE(deleted(a));
}

// A table of the set that cannot be read stops the register with the file named and why,
// never by a return to the menu without a word.
TEST_F(RegisterScreen, ADamagedTableIsNamedNotPassedOverInSilence) {
  // The helper damages the named table, runs the register, and checks that the screen names the
  // file and the reason.
  EXPECT_TRUE(testing_support::names_damaged_table(*data_, *screen_, "PRZELWEZ",
                                                   [] { View_przel("1", "z", ""); }));
}

}  // namespace
}  // namespace regview
