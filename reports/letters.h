// reports/letters.h: the options of the balance agreement letters and their checks.
// Not here: the settlement report generator that runs the letters (delmota_report.h).
#pragma once

#include <string>

#include "platform/rt/date.h"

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

}  // namespace reports
