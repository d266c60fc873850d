// reports/delmota_report.h: the settlement report generator (g_delmota): the flat list of
// settlement entries with their payments, and the report by counterparty of its entries in
// a period.
// Not here: the catalogue (columns.h), the walk steps (walk.h), the payment reports
// (platnosc.h).
#pragma once

#include <memory>
#include <string>

#include "platform/report/gen.h"
#include "platform/report/generuj.h"
#include "platform/rt/date.h"
#include "reports/columns.h"
#include "reports/letters.h"

namespace reports {

// What the parameters make of one settlement report.
struct DelmShape {
  int shape = 0;          // 1 flat list, 2 by counterparty, 3 balance agreement letters
  std::string oper_kier;  // "s" for receivables, "z" otherwise
  std::string extension;  // saved definitions ("" when the group is unknown)
  std::string tytul;      // flat: the title; by counterparty: the group's title word
};

DelmShape delmota_shape(bool co, const std::string& grupa, bool salda, int wybor1);

// The generator's description of shape 1 or 2. `jaki_porz` 1 by document date or 2 by
// symbol and number (shape 2); `ile_indeksow` the number of DELMOTA's own orders.
report::ReportDesc delmota_description(const DelmShape& s, const std::string& grupa,
                                       const std::shared_ptr<RunVars>& run, rt::Date data_od,
                                       rt::Date data_do, int jaki_porz, int ile_indeksow);

// The batch list of the balance agreement letters (shape 3): the counterparties of the group;
// the run's start asks the options into `opcje`, each chosen counterparty gets its letter.
report::BatchDesc letters_description(const DelmShape& s, const std::string& grupa,
                                      const std::shared_ptr<RunVars>& run,
                                      const std::shared_ptr<LetterOptions>& opcje);

// The letter options' first values: the year of the working date, the state on its last day,
// the computer's date as the print date.
LetterOptions first_letter_options();

// The menu's entry. False when the table set could not be opened, true otherwise (also when
// the period or the letters' options were left with Esc).
bool g_delmota(bool co, const std::string& grupa, bool salda, int wybor1);

}  // namespace reports
