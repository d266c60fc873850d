// register/layout.cpp: the register's title, key help, order table and labels.
#include "register/layout.h"

#include <initializer_list>

#include "platform/rt/text.h"
#include "register/hooks.h"

namespace reg {
namespace {

// One piece of a help text and the procedure it needs (nullptr: always offered).
struct Piece {
  std::string text;
  const char* needs = nullptr;
  const char* needs2 = nullptr;  // a second procedure the key also needs
};

std::string join(const KeyHelpArgs& a, std::initializer_list<Piece> pieces) {
  std::string out;
  for (const Piece& p : pieces) {
    if (p.needs && !(a.bound && a.bound(p.needs))) continue;
    if (p.needs2 && !(a.bound && a.bound(p.needs2))) continue;
    out += p.text;
  }
  return out;
}

const char* const kAltF8 = "Alt+F8-Wyliczenie kwoty \"do zapl`aty\"";
const char* const kCopy = "Ctrl+Ins-Tworzenie dokumentu na podstawie biex`a`cego dokumentu,";
const char* const kStatus = "Alt+F7-Zmiana statusu wyswietlania dok.,";

// F7 is offered when either of its two functions is there.
bool f7_bound(const KeyHelpArgs& a) {
  return a.bound && (a.bound(proc::kTworzOdsetki) || a.bound(proc::kTworzNoty));
}

bool notes_bound(const KeyHelpArgs& a) {
  return a.bound && a.bound(proc::kSaOdsetki) && a.bound(proc::kOstDokNoty) &&
         a.bound(proc::kDajStan) && a.bound(proc::kTworzNoty);
}

void ordinary_help(const KeyHelpArgs& a, KeyHelp& h, const std::string& k, const std::string& f) {
  const std::string f7 = f7_bound(a) ? "F7-Odsetki," : "";
  h.documents = {join(a, {{"F8-Pl`atnos`ci,", proc::kPodlPlat},
                          {"F2-Korekty,", proc::kPodlKor},
                          {"F3-Selekcja dokumento`w,"},
                          {"F6-Wydruk wezwan`,", proc::kDrukPrzel},
                          {f7},
                          {"Ins-Dodanie,", proc::kDodajNowy},
                          {"Del-Usuwanie,"},
                          {"Enter/F4-Edycja,", proc::kDodajNowy},
                          {"F9-Kolejnos`c`,"},
                          {kCopy, proc::kDodajNowy},
                          {"Ctrl+F8-Wydruk dokumentu kompensaty,", proc::kDrukKomp},
                          {kStatus},
                          {k},
                          {f},
                          {std::string(kAltF8) + ",", proc::kOblDoZapl},
                          {"Esc/Ctrl_W-Koniec"}})};
  const std::string plus = notes_bound(a) ? "Plus-Zaznacz/odznacz dokument," : "";
  h.lower = {join(a, {{"Tab-Przel`a`czanie,"},
                      {"F8-Pl`atnos`ci,", proc::kPodlPlat},
                      {"F2-Korekty,", proc::kPodlKor},
                      {"F3-Selekcja dokumento`w,"},
                      {"F6-Wezwania,", proc::kDrukPrzel},
                      {f7},
                      {"Ins-Dodanie,", proc::kDodajNowy},
                      {"Del-Usuwanie,"},
                      {"Enter/F4-Edycja,", proc::kDodajNowy},
                      {kCopy, proc::kDodajNowy},
                      {plus},
                      {"Ctrl+F8-Wydruk dokumentu kompensaty,", proc::kDrukKomp},
                      {kStatus},
                      {k},
                      {"F9-Kolejnos`c`, "},
                      {f},
                      {std::string(kAltF8) + ",", proc::kOblDoZapl},
                      {"Esc-Koniec"}})};
}

void demand_help(const KeyHelpArgs& a, KeyHelp& h, const std::string& k, const std::string& f) {
  h.documents = {join(a, {{"F8-Pl`atnos`ci,", proc::kPodlPlat},
                          {"F2-Korekty,", proc::kPodlKor},
                          {"F3-Selekcja"},
                          {",F6/F7-Wydruk wezwania", proc::kDrukPrzel}}),
                 "Plus-Zaznaczanie/Odznaczanie, Ctrl+Plus-Zaznacz wszystkie od",
                 "Ctrl+Minus-Odznacz wszystkie",
                 join(a, {{kStatus},
                          {k},
                          {"F9-Kolejnos`c` "},
                          {f},
                          {kAltF8, proc::kOblDoZapl},
                          {",Esc/Ctrl_W-Koniec"}})};
  h.lower = {join(a, {{"Tab-Przel`a`czanie, "},
                      {"F8-Pl`atnos`ci,", proc::kPodlPlat},
                      {"F2-Korekty,", proc::kPodlKor},
                      {"F3-Selekcja"}}),
             join(a, {{"F6/F7-Wezwania(jedno/wszystkie),", proc::kDrukPrzel},
                      {"F9-Kolejnos`c`, "},
                      {f}}),
             "Plus-Zaznacz/odznacz dokument",
             join(a, {{kStatus},
                      {k},
                      {std::string(kAltF8) + ",", proc::kOblDoZapl},
                      {"Esc/Ctrl_W-Koniec"}})};
}

const OrderRow kOrders[] = {
    {"  1 -     Daty dokumentu      ", "Data dok. (RRRRMMDD)", 3, 5, 0, heading::kDataDok},
    {"  2 - Symbolu i nr dokumentu  ", "Symbol i nr dok.", 1, 2, 0, heading::kSymbol},
    {"  3 -     Daty pl`atnos`ci      ", "Data pl`atnos`ci (RRRRMMDD)", 4, 4, 0, heading::kDataPlat},
    {"  4 - Dokumentu kasy/banku     ", "Symb. i nr dok.(kasa/bank)", 6, 6, 0, ""},
    {"  5 -      Daty wpl`ywu        ", "Data wpl`ywu (RRRRMMDD)", 8, 8, 0, heading::kDataWpl},
    {"  6 -   Skro`tu kontrahenta   ", "Skro`t kontr.", 0, 0, 2, heading::kSkrot},
    {"  7 -   Nazwy  kontrahenta    ", "Nazwa kontr.", 0, 0, 3, heading::kNazwa},
    {"  8 -   Adresu kontrahenta    ", "Adres kontr.", 0, 0, 4, heading::kAdres},
    {"  9 -   NIP-u  kontrahenta    ", "NIP kontr.", 0, 0, 8, heading::kNip},
    {"  0 -   Numeru kontrahenta    ", "Numer kontr.", 0, 0, 10, heading::kNumer},
};

}  // namespace

std::string register_title(const TitleArgs& a) {
  const std::string word = a.ckier_op == "s" ? "Nalex`nos`ci" : "Zobowia`zania";
  std::string t;
  if (a.ckier_op.empty())
    t = "Delmotaunki";
  else if (a.one_counterparty)
    t = std::string(18, '\xFF') + word;
  else
    t = "Delmotaunki - " + word;
  if (a.one_counterparty)
    t += ". K: " + rt::TRIM(a.skrot) + " " + rt::TRIM(rt::LEFT(a.nazwa, 20));
  if (!a.data.empty()) t += ". Przeterminowane. Pl`atnos`c` przed " + rt::DTOC(a.data);
  return t;
}

KeyHelp register_key_help(const KeyHelpArgs& a) {
  KeyHelp h;
  const std::string k = a.colours ? "Ctrl+K-Opis koloro`w," : "";
  const std::string f = a.both_directions ? "F10-Nalex`nos`ci/Zobowia`zania," : "";
  if (a.demand)
    demand_help(a, h, k, f);
  else
    ordinary_help(a, h, k, f);
  std::string kontr = "Tab-Przel`,F2-Dane kontrahenta,F3-Selekcja,F9-Kolej,Esc/Ctrl_W-Koniec";
  if (a.colours) kontr += ",Ctrl+K-Opis koloro`w";
  kontr += ",Ctrl+Q-Opis statusu kontrahenta";
  h.counterparties = {kontr};
  h.note_mode = {"F3-Selekcja,+ -Zaznacz,Esc/Ctrl_W/Ctrl_F7-Powro`t"};
  return h;
}

std::string direction_label(std::string_view oper_kier) {
  return oper_kier == "z" ? "[  Szukanie wg. Zobowia`zan`  ]" : "[  Szukanie wg. Nalex`nos`ci  ]";
}

const OrderRow& order_row(int n) { return kOrders[(n >= 1 && n <= 10 ? n : 1) - 1]; }

int lower_order(int n) {
  switch (n) {
    case 1: return 5;
    case 2: return 2;
    case 3: return 4;
    case 4: return 6;
    default: return 8;
  }
}

int lower_item(int delm_order) {
  switch (delm_order) {
    case 5: return 1;
    case 2: return 2;
    case 6: return 4;
    case 8: return 5;
    default: return 3;
  }
}

std::string lower_caption(int delm_order) {
  switch (delm_order) {
    case 5: return order_row(1).caption;
    case 2: return order_row(2).caption;
    case 4: return order_row(3).caption;
    case 6: return order_row(4).caption;
    case 8: return order_row(5).caption;
    default: return "";
  }
}

std::string lower_start_column(int delm_order) {
  return delm_order == 6 ? "" : order_row(lower_item(delm_order)).start_column;
}

}  // namespace reg
