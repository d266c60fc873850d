// The register's title, key table and key help, and order table.
#include "register/layout.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>

#include "platform/suite/registry/procedures.h"
#include "platform/term/keys.h"

namespace reg {
namespace proc = suite::proc;
namespace {

// A registration predicate that answers yes for every procedure name, so each key whose binding
// depends on a registered procedure is live and shown in the help.
bool all(std::string_view) {
  return true;
}

// The first field picks the direction: "s" and "z" each add their own suffix, and an empty one
// leaves the bare title.
TEST(Title, NamesDirectionCounterpartyAndDemandDate) {
  EXPECT_EQ(register_title({"s", false, "", "", {}}), "Delmotaunki - Nalex`nos`ci");
  EXPECT_EQ(register_title({"z", false, "", "", {}}), "Delmotaunki - Zobowia`zania");
  EXPECT_EQ(register_title({"", false, "", "", {}}), "Delmotaunki");
  // With the second flag set and a counterparty given, the expected title begins with eighteen
  // 0xFF bytes, drops the trailing blanks of "ALFA      " and keeps only the first 20 characters
  // of the name.
  EXPECT_EQ(
      register_title({"s", true, "ALFA      ", "Alfa spolka z ograniczona odpowiedzialnoscia", {}}),
      std::string(18, '\xFF') + "Nalex`nos`ci. K: ALFA Alfa spolka z ograni");
  // A demand date of 2026-03-05 is appended as "05.03.2026" after the direction's suffix.
  EXPECT_EQ(register_title({"z", false, "", "", rt::Date::from_ymd(2026, 3, 5)}),
            "Delmotaunki - Zobowia`zania. Przeterminowane. Pl`atnos`c` przed 05.03.2026");
}

// Builds the table with an action that does nothing, because only the help text is checked. The
// same one_counterparty flag is passed on to the help so that it matches the table.
KeyHelp help_of(KeyTableArgs a, ui::KeyTable::Registered registered) {
  return register_key_help(register_key_table(
                               a, [](Op, int) {}, std::move(registered)),
                           a.one_counterparty);
}

// The second flag is set here, so this is the ordinary layout as KeyTable tests name it, and every
// mode's help fits in a single string.
TEST(KeyHelp, OrdinaryRegisterWithEveryKeyBound) {
  KeyHelp h = help_of({false, true, true, false}, all);
  // Asserted rather than expected, so that a wrong size stops the test before index 0 is read.
  ASSERT_EQ(h.documents.size(), 1u);
  EXPECT_EQ(h.documents[0],
            "F8-Pl`atnos`ci,F2-Korekty,F3-Selekcja dokumento`w,F6-Wydruk wezwan`,F7-Odsetki,"
            "Ins-Dodanie,Del-Usuwanie,Enter/F4-Edycja,F9-Kolejnos`c`,Ctrl+Ins-Tworzenie dokumentu "
            "na podstawie biex`a`cego dokumentu,Ctrl+F8-Wydruk dokumentu kompensaty,Alt+F7-Zmiana "
            "statusu wyswietlania dok.,Ctrl+K-Opis koloro`w,F10-Nalex`nos`ci/Zobowia`zania,"
            "Alt+F8-Wyliczenie kwoty \"do zapl`aty\",Esc/Ctrl_W-Koniec");
  EXPECT_EQ(h.lower[0],
            "Tab-Przel`a`czanie,F8-Pl`atnos`ci,F2-Korekty,F3-Selekcja dokumento`w,F6-Wezwania,"
            "F7-Odsetki,Ins-Dodanie,Del-Usuwanie,Enter/F4-Edycja,Ctrl+Ins-Tworzenie dokumentu na "
            "podstawie biex`a`cego dokumentu,Plus-Zaznacz/odznacz dokument,Ctrl+F8-Wydruk "
            "dokumentu kompensaty,Alt+F7-Zmiana statusu wyswietlania dok.,Ctrl+K-Opis koloro`w,"
            "F9-Kolejnos`c`, F10-Nalex`nos`ci/Zobowia`zania,Alt+F8-Wyliczenie kwoty \"do "
            "zapl`aty\",Esc-Koniec");
  EXPECT_EQ(h.counterparties[0],
            "Tab-Przel`,F2-Dane kontrahenta,F3-Selekcja,F9-Kolej,Esc/Ctrl_W-Koniec,Ctrl+K-Opis "
            "koloro`w,Ctrl+Q-Opis statusu kontrahenta");
  EXPECT_EQ(h.note_mode[0], "F3-Selekcja,+ -Zaznacz,Esc/Ctrl_W/Ctrl_F7-Powro`t");
}

// The first flag alone selects the demand layout: its documents and lower help come as four
// strings each, and the counterparties help drops Ctrl+K.
TEST(KeyHelp, DemandRegisterHelpsAreListsOfFour) {
  KeyHelp h = help_of({true, false, false, false}, all);
  EXPECT_EQ(h.documents,
            (std::vector<std::string>{
                "F8-Pl`atnos`ci,F2-Korekty,F3-Selekcja,F6/F7-Wydruk wezwania",
                "Plus-Zaznaczanie/Odznaczanie, Ctrl+Plus-Zaznacz wszystkie od",
                "Ctrl+Minus-Odznacz wszystkie",
                "Alt+F7-Zmiana statusu wyswietlania dok.,F9-Kolejnos`c` Alt+F8-Wyliczenie kwoty "
                "\"do zapl`aty\",Esc/Ctrl_W-Koniec"}));
  EXPECT_EQ(h.lower,
            (std::vector<std::string>{
                "Tab-Przel`a`czanie, F8-Pl`atnos`ci,F2-Korekty,F3-Selekcja",
                "F6/F7-Wezwania(jedno/wszystkie),F9-Kolejnos`c`, ", "Plus-Zaznacz/odznacz dokument",
                "Alt+F7-Zmiana statusu wyswietlania dok.,Alt+F8-Wyliczenie kwoty \"do zapl`aty\","
                "Esc/Ctrl_W-Koniec"}));
  EXPECT_EQ(h.counterparties[0],
            "Tab-Przel`,F2-Dane kontrahenta,F3-Selekcja,F9-Kolej,Esc/Ctrl_W-Koniec,Ctrl+Q-Opis "
            "statusu kontrahenta");
}

// No procedure is registered here. Only the keys that need none remain: F3, Del, F9, Alt+F7 and
// Esc, in the same order as in the full help.
TEST(KeyHelp, KeysOfAbsentSubsystemsAreNotOffered) {
  KeyHelp h = help_of({}, [](std::string_view) { return false; });
  EXPECT_EQ(h.documents[0],
            "F3-Selekcja dokumento`w,Del-Usuwanie,F9-Kolejnos`c`,Alt+F7-Zmiana statusu "
            "wyswietlania dok.,Esc/Ctrl_W-Koniec");
  EXPECT_EQ(h.lower[0],
            "Tab-Przel`a`czanie,F3-Selekcja dokumento`w,Del-Usuwanie,Alt+F7-Zmiana statusu "
            "wyswietlania dok.,F9-Kolejnos`c`, Esc-Koniec");
  // Binding the entry form alone brings back exactly its three keys.
  KeyHelp form = help_of({}, [](std::string_view n) { return n == suite::proc::kDodajNowy; });
  // The three form keys appear together and in order. Del sits between them, as it does in the
  // full help line.
  EXPECT_NE(form.documents[0].find("Ins-Dodanie,Del-Usuwanie,Enter/F4-Edycja,"), std::string::npos);
  EXPECT_NE(form.documents[0].find("Ctrl+Ins-"), std::string::npos);
  // F8's own procedure is still unregistered, so the payments key stays hidden.
  EXPECT_EQ(form.documents[0].find("F8-"), std::string::npos);
}

// One table drives both: a key whose procedure is registered acts and is shown; without it
// the key is neither dispatched nor offered, and a typed "+" falls to the quick search.
TEST(KeyTable, RegisteringAProcedureMakesItsKeyLiveAndShown) {
  // The predicate reads this set by reference on every help and dispatch call. Changing the set
  // therefore changes an already built table, with no rebuild.
  std::set<std::string> registered;
  std::vector<std::pair<Op, int>> ran;
  ui::KeyTable t = register_key_table(
      {}, [&](Op op, int key) { ran.emplace_back(op, key); },
      [&](std::string_view n) { return registered.count(std::string(n)) > 0; });
  // Each case's piece is looked for in the first line of the lower-mode help.
  const auto help = [&] { return t.help(kModeLower)[0]; };
  struct Case {
    int key;
    std::vector<std::string> procedures;
    Op op;
    std::string piece;
  };
  // A case lists every procedure its key needs. "+" needs all four before it is bound as NoteMark.
  for (const Case& c : std::vector<Case>{
           {term::K_F8, {proc::kPodlPlat}, Op::Payments, "F8-Pl`atnos`ci,"},
           {term::K_INS, {proc::kDodajNowy}, Op::Add, "Ins-Dodanie,"},
           {'+',
            {proc::kSaOdsetki, proc::kOstDokNoty, proc::kDajStan, proc::kTworzNoty},
            Op::NoteMark,
            "Plus-Zaznacz/odznacz dokument,"},
           {term::K_F7, {proc::kTworzNoty}, Op::InterestMenu, "F7-Odsetki,"},
       }) {
    SCOPED_TRACE(c.piece);
    ran.clear();
    // Not yet registered: the key's piece must be missing from the help.
    EXPECT_EQ(help().find(c.piece), std::string::npos);
    t.dispatch(c.key, kModeLower);
    // An unbound key may still run another op, for example "+" falls to TypedSearch, so only the
    // case's own op is ruled out.
    EXPECT_TRUE(ran.empty() || ran[0].first != c.op);
    registered.insert(c.procedures.begin(), c.procedures.end());
    EXPECT_NE(help().find(c.piece), std::string::npos);
    ran.clear();
    // Once the procedures are registered, dispatch reports the key as handled and runs exactly one
    // action.
    EXPECT_TRUE(t.dispatch(c.key, kModeLower));
    ASSERT_EQ(ran.size(), 1u);
    EXPECT_EQ(ran[0].first, c.op);
    // Cleared so that the next case starts with no procedures registered.
    registered.clear();
  }
  // "+" without the note procedures is a typed search character.
  ran.clear();
  // The set is empty again after the loop, so "+" reaches the quick search.
  t.dispatch('+', kModeLower);
  ASSERT_EQ(ran.size(), 1u);
  EXPECT_EQ(ran[0].first, Op::TypedSearch);
}

// The same key means different things by browse and mode, as the key table of the screen
// orders them.
TEST(KeyTable, KeysFollowTheActiveBrowseAndTheNoteMode) {
  std::vector<Op> ran;
  // Every table here has all procedures registered, so any difference between cases comes from the
  // layout flags and the mode.
  const auto table = [&](KeyTableArgs a) {
    return register_key_table(
        a, [&](Op op, int) { ran.push_back(op); }, all);
  };
  // The flag sets match the ordinary, one-counterparty and demand layouts used in the KeyHelp
  // tests above.
  const ui::KeyTable ordinary = table({false, true, false, false});
  const ui::KeyTable one = table({false, false, false, true});
  const ui::KeyTable demand = table({true, false, false, false});
  struct Case {
    const ui::KeyTable* t;
    int key, mode;
    // An empty op means dispatch must return false and run nothing.
    std::optional<Op> op;
  };
  for (const Case& c : std::vector<Case>{
           {&ordinary, term::K_F2, kModeCounterparties, Op::CounterpartyData},
           {&ordinary, term::K_F2, kModeDocuments, Op::EntryF2},
           {&ordinary, term::K_F9, kModeLower, Op::OrderLower},
           {&ordinary, term::K_F9, kModeCounterparties, Op::OrderMenu},
           {&ordinary, term::K_ESC, kModeDocuments, Op::Leave},
           {&ordinary, term::K_ESC, kModeNoteLower, Op::NoteWindow},
           {&ordinary, term::ctrl_fkey(7), kModeNoteLower, Op::NoteWindow},
           {&ordinary, term::ctrl_fkey(7), kModeDocuments, std::nullopt},
           {&ordinary, term::K_TAB, kModeNoteLower, std::nullopt},
           {&ordinary, term::K_ENTER, kModeNoteLower, std::nullopt},
           {&ordinary, term::K_CTRL_Q, kModeDocuments, std::nullopt},
           {&ordinary, term::K_CTRL_K, kModeNoteLower, Op::Legend},
           {&ordinary, '+', kModeDocuments, Op::TypedSearch},
           {&ordinary, term::K_F10, kModeDocuments, Op::TypedSearch},
           {&one, '+', kModeDocuments, Op::NoteMark},
           {&one, term::ctrl_fkey(7), kModeDocuments, Op::NoteWindow},
           {&one, term::ctrl_fkey(7), kModeCounterparties, Op::NoteWindow},
           {&one, '+', kModeCounterparties, Op::TypedSearch},
           {&one, term::K_CTRL_K, kModeDocuments, std::nullopt},
           {&demand, term::K_F7, kModeDocuments, Op::PrintDemands},
           {&demand, term::K_INS, kModeDocuments, std::nullopt},
           {&demand, term::K_DEL, kModeLower, std::nullopt},
           {&demand, '+', kModeCounterparties, Op::TypedSearch},
           {&demand, term::K_CTRL_MINUS, kModeCounterparties, Op::DemandClear},
       }) {
    SCOPED_TRACE(testing::Message() << "key " << c.key << " mode " << c.mode);
    ran.clear();
    // dispatch's return value is compared with whether the case expects an op, so it is checked
    // for both handled and unhandled keys.
    EXPECT_EQ(c.t->dispatch(c.key, c.mode), c.op.has_value());
    if (c.op) {
      ASSERT_EQ(ran.size(), 1u);
      EXPECT_EQ(ran[0], *c.op);
    }
  }
  // The note-lower mode offers the same single line as the note_mode help of the ordinary
  // register.
  EXPECT_EQ(ordinary.help(kModeNoteLower),
            std::vector<std::string>{"F3-Selekcja,+ -Zaznacz,Esc/Ctrl_W/Ctrl_F7-Powro`t"});
}

TEST(Orders, MenuItemsCaptionsAndLowerBrowseMapping) {
  // order_row(3)'s caption is the payment-date order with its RRRRMMDD key pattern.
  EXPECT_EQ(order_row(3).caption, std::string("Data pl`atnos`ci (RRRRMMDD)"));
  EXPECT_EQ(order_row(1).delm_all, 3);
  EXPECT_EQ(order_row(1).delm_one, 5);
  EXPECT_EQ(order_row(2).delm_one, 2);
  EXPECT_EQ(order_row(10).kontrahe, 10);
  // lower_item inverts lower_order for items 1 to 5, and lower_item(3) also maps 3 to itself.
  for (int n = 1; n <= 5; ++n) EXPECT_EQ(lower_item(lower_order(n)), n);
  EXPECT_EQ(lower_item(3), 3);
  EXPECT_EQ(lower_caption(6), "Symb. i nr dok.(kasa/bank)");
  // Order 1 has no lower caption, and order 6 has no start column, so both return empty strings.
  EXPECT_EQ(lower_caption(1), "");
  EXPECT_EQ(lower_start_column(6), "");
  EXPECT_EQ(lower_start_column(8), heading::kDataWpl);
  EXPECT_EQ(direction_label("s"), "[  Szukanie wg. Nalex`nos`ci  ]");
  EXPECT_EQ(direction_label("z"), "[  Szukanie wg. Zobowia`zan`  ]");
}

}  // namespace
}  // namespace reg
