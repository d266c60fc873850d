// The counterparty list driven by keys on the virtual screen, the card and the NIP forms.
#include "platform/suite/counterparties/kontrah.h"

#include <signal.h>
#include <unistd.h>

#include <filesystem>

#include "data/tables.h"
#include "platform/db/dblib.h"
#include "platform/db/unit.h"
#include "platform/rt/codepage.h"
#include "platform/rt/text.h"
#include "platform/term/terminal.h"
#include "platform/ui/colours.h"
#include "platform/ui/statline.h"
#include "suite_fixture.h"
#include "tests/support/child.h"
#include "tests/support/resized_screen.h"

namespace {

// Each test starts with firm 01 holding four counterparties, two with wybrany set and two without,
// plus ALFA of firm 02, which no list of firm 01 may show.
class KontrahTest : public SuiteTest {
 protected:
  void SetUp() override {
    SuiteTest::SetUp();
    ui::reset_colours();
    ui::reset_statline();
    party("     1", "AGROMAX", "Agromax Sp. z o.o.", true);
    party("     2", "BUDREX", "Budrex S.A.", true);
    party("     3", "BUDMAR", "Budmar jednorazowy", false);
    party("     4", "CEMTRANS", "Cemtrans Transport", false);
    add("KONTRAHE", {{"przeds", "02 "},
                     {"kontrahent", "     9"},
                     {"skrot", "ALFA"},
                     {"nazwa", "Inna firma"},
                     {"wybrany", true}});
    ASSERT_TRUE(suite::F1_KONTRAH());
    k().set_order(data::kKontraheByCode);
    k().go_top();
    // The record the area stands on before any call is kept, so a test can check that a cancelled
    // choice puts the pointer back.
    before_ = k().recno();
  }
  // The stay flag goes into wybrany, which list groups 1 and 2 split on; every party shares the
  // NIP 1234563218 that the card test reads back formatted.
  void party(const char* nr, const char* skrot, const char* nazwa, bool stay) {
    add("KONTRAHE", {{"przeds", "01 "},
                     {"kontrahent", nr},
                     {"skrot", skrot},
                     {"nazwa", nazwa},
                     {"miasto", "Kielce"},
                     {"nip", "1234563218"},
                     {"wybrany", stay}});
  }
  db::WorkArea& k() { return open("KONTRAHE"); }
  void keys(std::initializer_list<int> ks) { screen_.vb().push_keys(ks); }
  void type(std::string_view t) { screen_.vb().push_text(t); }
  bool shown(std::string_view text) {
    const auto& s = screen_.vb().shown();
    for (int r = 0; r < s.rows(); ++r)
      if (s.text(r).find(text) != std::string::npos) return true;
    return false;
  }
  // skrot and nr are both read and written: they carry the typed name in and the chosen
  // counterparty out.
  bool choose(const suite::KontrahArgs& a, std::string& skrot, std::string& nr) {
    return suite::F_KONTRAH(a, skrot, nr);
  }

  term::VirtualScreenScope screen_;
  uint32_t before_ = 0;
};

TEST_F(KontrahTest, TypedShortNameIsAcceptedWithoutTheList) {
  suite::KontrahArgs a;
  a.row = 8;
  a.col = 35;
  std::string skrot = "budrex", nr;
  ASSERT_TRUE(choose(a, skrot, nr));
  // A lower-case name matches, and the short name comes back in upper case, padded to ten
  // characters.
  EXPECT_EQ(skrot, "BUDREX    ");
  EXPECT_EQ(nr, "     2");
  EXPECT_EQ(k().recno(), 2u);
  EXPECT_EQ(k().order(), data::kKontraheByCode);  // the caller's order is kept
  EXPECT_EQ(screen_.vb().exhausted(), 0);         // no key was asked for
  // The full name is written at the caller's row 8 and column 35, over the eleven characters of
  // "Budrex S.A.".
  EXPECT_EQ(term::screen().text(8, 35, 11), "Budrex S.A.");
}

TEST_F(KontrahTest, AnUnknownShortNameOpensTheListNearIt) {
  keys({term::K_DOWN, term::K_ENTER});  // the list stands on BUDMAR, the next is BUDREX
  suite::KontrahArgs a;
  std::string skrot = "BUD", nr;
  ASSERT_TRUE(choose(a, skrot, nr));
  EXPECT_EQ(rt::TRIM(skrot), "BUDREX");
  EXPECT_EQ(nr, "     2");
  EXPECT_EQ(k().recno(), 2u);
}

TEST_F(KontrahTest, EscLeavesEverythingAsItWas) {
  keys({term::K_DOWN, term::K_ESC});
  suite::KontrahArgs a;
  std::string skrot = "XYZ", nr = "  old ";
  EXPECT_FALSE(choose(a, skrot, nr));
  EXPECT_EQ(skrot, "XYZ");
  EXPECT_EQ(nr, "  old ");
  // Even though the Down key moved the list, Esc returns the record pointer to where SetUp left
  // it.
  EXPECT_EQ(k().recno(), before_);
}

TEST_F(KontrahTest, TheThreeListsHoldTheirGroups) {
  struct Case {
    const char* grupa;
    std::vector<const char*> in, out;
  } cases[] = {{"", {"AGROMAX", "BUDREX", "BUDMAR", "CEMTRANS"}, {"ALFA"}},
               {"1", {"AGROMAX", "BUDREX"}, {"BUDMAR", "CEMTRANS", "ALFA"}},
               {"2", {"BUDMAR", "CEMTRANS"}, {"AGROMAX", "BUDREX", "ALFA"}}};
  // grupa "" shows every counterparty of firm 01, "1" only those with wybrany set and "2" only
  // those without; ALFA is in no list.
  for (const auto& c : cases) {
    // One queued Esc per case leaves each browse list at once, so the screen still holds the list
    // when it is checked.
    keys({term::K_ESC});
    suite::KontrahArgs a;
    a.grupa = c.grupa;
    a.przegladanie = true;
    std::string skrot, nr;
    EXPECT_FALSE(choose(a, skrot, nr));
    // Headings are display text: Polish letters, never their stored backtick form.
    EXPECT_TRUE(shown(rt::utf8_to_cp852("Skrót")));
    EXPECT_TRUE(shown(rt::utf8_to_cp852("Miejscowość")));
    for (const char* s : c.in) EXPECT_TRUE(shown(s)) << "group '" << c.grupa << "' " << s;
    for (const char* s : c.out) EXPECT_FALSE(shown(s)) << "group '" << c.grupa << "' " << s;
  }
}

TEST_F(KontrahTest, QuickSearchFindsByShortNameAndTheChoiceStaysCurrent) {
  // The typed letters come before the Enter, so the quick search moves the list to CEMTRANS, the
  // only short name beginning with cem in group 2.
  type("cem");
  keys({term::K_ENTER});
  suite::KontrahArgs a;
  a.grupa = "2";
  a.przegladanie = true;
  std::string skrot = "AGROMAX", nr;
  ASSERT_TRUE(choose(a, skrot, nr));
  EXPECT_EQ(rt::TRIM(skrot), "CEMTRANS");
  EXPECT_EQ(nr, "     4");
  EXPECT_EQ(k().recno(), 4u);
  EXPECT_EQ(k().get("skrot").text(), "CEMTRANS  ");
}

TEST_F(KontrahTest, BrowseModeIgnoresTheTypedNameAndStartsAtTheTop) {
  keys({term::K_ENTER});
  suite::KontrahArgs a;
  a.przegladanie = true;
  a.czy_pusty = true;
  std::string skrot = "BUDREX", nr;
  ASSERT_TRUE(choose(a, skrot, nr));
  // AGROMAX, number 1, is where the browse list opens, so the typed BUDREX played no part in
  // placing it.
  EXPECT_EQ(rt::TRIM(skrot), "AGROMAX");
}

// A terminal resized on the list shows what the list opened at that size shows, centred and
// opened by its field alike.
TEST_F(KontrahTest, AResizedTerminalShowsTheListAsOpenedAtThatSize) {
  for (int tryb : {0, 2}) {
    SCOPED_TRACE(tryb);
    suite::KontrahArgs a;
    a.przegladanie = true;
    a.tryb = tryb;
    a.row = 8;
    testing_support::expect_resized_as_opened(
        [&] {
          std::string skrot, nr;
          choose(a, skrot, nr);
        },
        {term::K_RESIZE, term::K_DOWN});
  }
}

TEST_F(KontrahTest, EmptyNameAcceptedOnlyWhereAllowedAndCheckOnlyNeverLists) {
  suite::KontrahArgs a;
  a.czy_pusty = true;
  std::string skrot, nr = "     1";
  EXPECT_TRUE(choose(a, skrot, nr));
  EXPECT_EQ(nr, "");

  suite::KontrahArgs check;
  check.tylko_spr = true;
  skrot = "NIEMA";
  // With tylko_spr an unknown name only fails: no list is opened and no queued key is read.
  EXPECT_FALSE(choose(check, skrot, nr));
  EXPECT_EQ(screen_.vb().exhausted(), 0);
}

TEST_F(KontrahTest, CardShowsTheCurrentCounterparty) {
  k().go_to(2);
  keys({term::K_ESC});
  suite::SHOW_KONTRAH(12, true);
  EXPECT_TRUE(shown("Budrex S.A."));
  EXPECT_TRUE(shown("123-456-32-18"));
  EXPECT_EQ(k().recno(), 2u);
}

// The list stands on BUDZIK, which another program is still adding, and that program dies
// before the Enter: the key takes its change back, and the Enter does not choose the
// counterparty that went with it; the list stands again on one that is, which the next Enter
// chooses.
TEST_F(KontrahTest, ACounterpartyTakenBackAtTheKeyIsNotChosen) {
  // Everything buffered is written before the fork, so the child starts from the same files on
  // disk.
  db::flush_all();
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t adding = ::fork();
  ASSERT_GE(adding, 0);
  if (adding == 0) {
    // The child drops the work areas it inherited and opens its own unit on the firm directory
    // before adding BUDZIK.
    db::close_all_areas();
    db::Unit unit(data_->firm_dir());
    party("     5", "BUDZIK", "Budzik", true);
    db::flush_all();
    char c = 'r';
    (void)!::write(ready[1], &c, 1);
    // After signalling through the pipe the child waits forever, so its addition stays open until
    // the parent kills it.
    for (;;) ::pause();
  }
  char c = 0;
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  ::close(ready[0]);
  ::close(ready[1]);
  bool died = false;
  // The first key read kills the child once; every key then runs db::settle_dead_open, so the dead
  // program's open change is dealt with before that key acts.
  term::set_key_hook([&] {
    if (!died) testing_support::kill_child(adding);
    died = true;
    db::settle_dead_open();
  });
  keys({term::K_ENTER, term::K_ENTER});
  suite::KontrahArgs a;
  std::string skrot = "BUDZ", nr;
  const bool chosen = choose(a, skrot, nr);
  // The hook is replaced right after the call because the old one holds references to died and
  // adding, locals that end with this test.
  term::set_key_hook([] { db::settle_dead_open(); });
  EXPECT_TRUE(died);
  EXPECT_TRUE(chosen);
  EXPECT_NE(nr, "     5");
  EXPECT_NE(rt::TRIM(skrot), "BUDZIK");
  EXPECT_FALSE(k().deleted());
}

TEST(Nip, DisplayEuAndDigitsForms) {
  struct Case {
    const char* nip;
    const char* shown;
    const char* eu;
    const char* digits;
  } cases[] = {{"1234563218", "123-456-32-18", "PL1234563218", "1234563218"},
               {"123-456-32-18", "123-456-32-18", "PL1234563218", "1234563218"},
               {"PL 123 456 32 18", "PL123-456-32-18", "PL1234563218", "1234563218"},
               {"DE123456789", "DE123456789", "DE123456789", "123456789"},
               {"", "", "", ""},
               {"brak", "brak", "brak", ""}};
  for (const auto& c : cases) {
    // For "PL 123 456 32 18" the spaces go: the shown form keeps PL before the dashed digits, the
    // EU form is PL1234563218 and the digits form 1234563218.
    EXPECT_EQ(suite::DAJ_NIP(c.nip), c.shown) << c.nip;
    EXPECT_EQ(suite::DAJ_NIP(c.nip, false, true), c.eu) << c.nip;
    // Text with no digits, such as brak, is shown and given in EU form unchanged but has an empty
    // digits form.
    EXPECT_EQ(suite::WYCZYSCNIP(c.nip), c.digits) << c.nip;
  }
}

}  // namespace

namespace {

class KontrahDamagedTest : public SuiteTest {
 protected:
  term::VirtualScreenScope screen_;
};

TEST_F(KontrahDamagedTest, ADamagedCounterpartyTableIsNamedWithTheReason) {
  add("KONTRAHE", {{"przeds", "01 "}, {"kontrahent", "     1"}, {"skrot", "ALFA"}});
  // Every area is closed, so the table file is on disk and can be cut while nothing holds it open.
  db::close_all_areas();
  std::filesystem::path file;
  for (const auto& e : std::filesystem::recursive_directory_iterator(dir_))
    if (rt::UPPER(e.path().filename().string()) == "KONTRAHE.DBF") file = e.path();
  ASSERT_FALSE(file.empty());
  std::filesystem::resize_file(file, 10);  // the header breaks off
  // One Enter is queued to dismiss the error message; keys_left of zero then shows the message
  // read it.
  screen_.vb().push_keys({term::K_ENTER});
  std::string skrot = "ALFA", nr;
  EXPECT_FALSE(suite::F_KONTRAH(suite::KontrahArgs{}, skrot, nr));
  EXPECT_EQ(screen_.vb().keys_left(), 0u);
  EXPECT_TRUE(screen_.vb().contains("Nie można otworzyć kartoteki kontrahentów !"));
  EXPECT_TRUE(screen_.vb().contains("Plik 01/KONTRAHE.dbf jest uszkodzony."));
}

}  // namespace
