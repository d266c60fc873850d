// notes/raport.h: the parts report of a note: one boxed table per charged document with its
// payments, corrections and interest periods and a summary line; storing the note's parts
// section; the check of the document column's width; the document values it reads.
// Not here: the timeline itself (timeline.h), the note printing that opens the job.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "notes/timeline.h"
#include "platform/rt/decimal.h"
#include "platform/suite/interest/czastki.h"

namespace notes {

// The box characters by p_graf: the single-line set, or plain characters.
struct Ramka {
  char h, v, tl, tr, bl, br, lt, rt, tt, bt, x;
};
Ramka ramka(bool graf);

// ok_szer: 0 to 99; otherwise its message and false.
bool ok_szer(int szer_kol);

// daj_kw_dok: the value of a settlement entry, 0 when there is none.
rt::Decimal daj_kw_dok(std::string_view symbol, std::string_view numer, std::string_view kontrahent,
                       std::string_view oper_kier);

// The lines of one document's table (head: 3 lines, then one per row, then summary: 3
// lines, then a line naming each earlier document whose days the note left out), and the
// bottom line a page ending among the rows closes with.
struct TabelaDokumentu {
  std::vector<std::string> glowa;
  std::vector<std::string> wiersze;
  std::vector<std::string> podsumowanie;
  std::string gora;
  std::string dol;
  rt::Decimal nie_zapl;  // last row's amount due minus its amount; 0 for no rows
  rt::Decimal odsetki;
};
// `dok` is the document text of column 1 and the dates of the entry, `lista` its timeline.
TabelaDokumentu tabela_dokumentu(const std::string& dok, rt::Date data_dok, rt::Date data_plat,
                                 const std::vector<WierszOsi>& lista, int szer_kol, bool graf);

// The key an entry holds now (symbol 3, number 50).
struct KluczWpisu {
  std::string symbol;
  std::string numer;
};

// drukuj_dane: prints the table of one document on the open job and adds its unpaid
// remainder and interest to the totals; an entry no longer in the register prints nothing
// and adds its timeline's unpaid remainder alone. The document is printed under `symbol`
// `numer` (the name the note gave it) and read under `klucz` when it was renamed since.
void drukuj_dane(std::string_view symbol, std::string_view numer, std::string_view kontrahent,
                 std::string_view oper_kier, const std::vector<WierszOsi>& lista,
                 rt::Decimal& all_nie_zapl, rt::Decimal& all_odsetki, int szer_kol,
                 const std::optional<KluczWpisu>& klucz = std::nullopt);

// drukuj_czastki: the report of every charged document (unless `nie_drukuj`), adding to the
// three totals; with `zapis` the parts section replaces the memo of DELMOTA's current entry
// (the note's) under its semaphore and record lock. False when the section was to be stored
// and could not be (held elsewhere).
bool drukuj_czastki(const std::vector<suite::CzastkiDokumentu>& czastki, std::string_view oper_kier,
                    rt::Decimal& all_wartosc, rt::Decimal& all_nie_zapl, rt::Decimal& all_odsetki,
                    bool zapis, bool nie_drukuj, int szer_kol);

// daj_czastki: the parts list stored in the memo of DELMOTA's current entry; empty when the
// memo holds no parts section.
std::vector<suite::CzastkiDokumentu> daj_czastki();

}  // namespace notes
