// The register's title, key help and order table.
#include <gtest/gtest.h>

#include "platform/suite/procedures.h"
#include "register/layout.h"

namespace reg {
namespace {

bool all(std::string_view) { return true; }

TEST(Title, NamesDirectionCounterpartyAndDemandDate) {
  EXPECT_EQ(register_title({"s", false, "", "", {}}), "Delmotaunki - Nalex`nos`ci");
  EXPECT_EQ(register_title({"z", false, "", "", {}}), "Delmotaunki - Zobowia`zania");
  EXPECT_EQ(register_title({"", false, "", "", {}}), "Delmotaunki");
  EXPECT_EQ(register_title({"s", true, "ALFA      ", "Alfa spolka z ograniczona odpowiedzialnoscia", {}}),
            std::string(18, '\xFF') + "Nalex`nos`ci. K: ALFA Alfa spolka z ograni");
  EXPECT_EQ(register_title({"z", false, "", "", rt::Date::from_ymd(2026, 3, 5)}),
            "Delmotaunki - Zobowia`zania. Przeterminowane. Pl`atnos`c` przed 05.03.2026");
}

TEST(KeyHelp, OrdinaryRegisterWithEveryKeyBound) {
  KeyHelp h = register_key_help({false, true, true, all});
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

TEST(KeyHelp, DemandRegisterHelpsAreListsOfFour) {
  KeyHelp h = register_key_help({true, false, false, all});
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

TEST(KeyHelp, KeysOfAbsentSubsystemsAreNotOffered) {
  KeyHelp h = register_key_help({false, false, false, [](std::string_view) { return false; }});
  EXPECT_EQ(h.documents[0],
            "F3-Selekcja dokumento`w,Del-Usuwanie,F9-Kolejnos`c`,Alt+F7-Zmiana statusu "
            "wyswietlania dok.,Esc/Ctrl_W-Koniec");
  EXPECT_EQ(h.lower[0],
            "Tab-Przel`a`czanie,F3-Selekcja dokumento`w,Del-Usuwanie,Alt+F7-Zmiana statusu "
            "wyswietlania dok.,F9-Kolejnos`c`, Esc-Koniec");
  // Binding the entry form alone brings back exactly its three keys.
  KeyHelp form = register_key_help(
      {false, false, false, [](std::string_view n) { return n == suite::proc::kDodajNowy; }});
  EXPECT_NE(form.documents[0].find("Ins-Dodanie,Del-Usuwanie,Enter/F4-Edycja,"), std::string::npos);
  EXPECT_NE(form.documents[0].find("Ctrl+Ins-"), std::string::npos);
  EXPECT_EQ(form.documents[0].find("F8-"), std::string::npos);
}

TEST(Orders, MenuItemsCaptionsAndLowerBrowseMapping) {
  EXPECT_EQ(order_row(3).caption, std::string("Data pl`atnos`ci (RRRRMMDD)"));
  EXPECT_EQ(order_row(1).delm_all, 3);
  EXPECT_EQ(order_row(1).delm_one, 5);
  EXPECT_EQ(order_row(2).delm_one, 2);
  EXPECT_EQ(order_row(10).kontrahe, 10);
  for (int n = 1; n <= 5; ++n) EXPECT_EQ(lower_item(lower_order(n)), n);
  EXPECT_EQ(lower_item(3), 3);
  EXPECT_EQ(lower_caption(6), "Symb. i nr dok.(kasa/bank)");
  EXPECT_EQ(lower_caption(1), "");
  EXPECT_EQ(lower_start_column(6), "");
  EXPECT_EQ(lower_start_column(8), heading::kDataWpl);
  EXPECT_EQ(direction_label("s"), "[  Szukanie wg. Nalex`nos`ci  ]");
  EXPECT_EQ(direction_label("z"), "[  Szukanie wg. Zobowia`zan`  ]");
}

}  // namespace
}  // namespace reg
