// reports/letters.h: the balance agreement letters: their options and the form's checks, the
// frame of the letters' table (page title and footer), the run's start and end (Open_urz,
// Close_urz) and one counterparty's letter (f_przed1, Uzg_salda).
// Not here: the settlement report generator that runs the letters through GEN
// (delmota_report.h). The cash reports' Open_urz is an unrelated namesake.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/rt/date.h"
#include "reports/walk.h"

namespace reports {

// The fifteen options of a letter run with their first values (the dates are set from the
// working year by the caller).
struct LetterOptions {
  int jaki_porz = 1;  // 1 by document date, 2 by symbol and number
  rt::Date data_od, data_do;
  rt::Date d_wpl_od, d_wpl_do;  // receipt dates
  rt::Date stan_data;
  bool niezaplacone = false;
  bool tak_rozdziel = false;
  int only_wal = 1;    // 1 all, 2 "PLN" only, 3 the others
  int jaki_tekst = 3;  // 1 request, 2 agreement, 3 neither
  bool druk_pozostalo = true;
  rt::Date data_wydr;
  int szer_sym_dok = 2;
  int szer_nr_dok = 15;
  bool zersalda = true;
};

// The message of the first check of the form that fails (stored text), "" when all pass.
std::string letter_options_check(const LetterOptions& o);

// The eleven line characters of the letters, box-drawing bytes or ASCII as p_graf says.
struct LetterChars {
  std::string rlz, rpz1, rlz2, rpz, poz1, pion, lzg, lzd, l1, dz2, dz1;
};
LetterChars letter_chars();

// One column of the letters' table: its inner width and its two heading lines (display
// form).
struct LetterColumn {
  enum Kind { Position, Symbol, Number, DocDate, Currency, Value, Remaining, RemainingNow, Due };
  Kind kind;
  int width;
  std::string h1, h2;
};
std::vector<LetterColumn> letter_columns(const LetterOptions& o);

// The table's page title (four lines) and footer (the first three lines; the fourth is the
// print layer's footer text once a device is open). The table's width W is the length of
// footer line 1.
struct LetterFrame {
  std::array<std::string, 4> tytul;
  std::array<std::string, 3> stopka;
};
LetterFrame letter_frame(const LetterOptions& o, const LetterChars& z);

namespace letters {

// The start of a letter run: the options dialog (the edited values stay in `o`, also after
// Esc), the title and footer into dev_tytul/dev_stopka, the device choice and opening, ZAKLAD
// on the current branch, DELMOTA on order 5 (by date) or 2 (by symbol and number),
// pierwsza_str true and ___przerwanie false. False after Esc or when no device was chosen.
bool Open_urz(LetterOptions& o);
// The end of the run: title and footer emptied when a device was chosen, the device closed.
bool Close_urz();

// Before each counterparty: DELMOTA on its first entry of the direction (by date: on or
// after data_od), and the counterparty's variables. Answers true.
bool f_przed1(int jaki_porz, rt::Date data_od, const std::string& oper_kier, KontrVars& kontr);

// One counterparty's letter from where f_przed1 left DELMOTA. Answers "T" when the operator
// stopped the printout (___przerwanie true), "" otherwise.
std::string Uzg_salda(const std::string& oper_kier, const LetterOptions& o, KontrVars& kontr);

}  // namespace letters

}  // namespace reports
