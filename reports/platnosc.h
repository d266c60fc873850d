// reports/platnosc.h: the payment report generator (g_platnosc): flat lists of payments or
// prepayments, and reports by counterparty of its payments, prepayments or per-currency
// sums of receipts and payouts in a period.
// Not here: the catalogue (columns.h), the group filter and the sums table (payment_sums.h).
#pragma once

#include <memory>
#include <string>

#include "platform/report/gen.h"
#include "platform/report/generuj.h"
#include "platform/rt/date.h"
#include "reports/columns.h"

namespace reports {

// What the parameters make of one payment report.
struct PlatShape {
  int shape = 0;          // 1 flat prepayments, 2 flat payments, 3 by counterparty, 4 sums
  char kind = 'P';        // the catalogue's kind: 'D', 'P' or 'B'
  std::string oper_kier;  // "s", "z", "S", "Z" or empty for another direction
  std::string extension;  // saved definitions ("" when the group is unknown)
  std::string tytul;      // flat: the title; by counterparty: the group's title word
  std::string layout;     // the default layout
};

PlatShape platnosc_shape(bool co, const std::string& grupa, int typ_plat, int wybor1);

// The generator's description of one report (the three catalogue arrays through Przyg_1).
// `jaki_porz` is 1 by date or 2 by symbol and number (shape 3 only); `ile_indeksow` the
// number of PLATNOSC's own orders.
report::ReportDesc platnosc_description(const PlatShape& s, const std::string& grupa,
                                        const std::shared_ptr<RunVars>& run, rt::Date data_od,
                                        rt::Date data_do, int jaki_porz, int ile_indeksow);

// What the reports by counterparty share: the walk of KONTRAHE by the counterparty group
// (the group's orders, key prefix and row test, none for an unknown group, and the names of
// the five orders), the record list of counterparties (its last title differs between
// reports), the title lines with the enterprise and branch, and `T_glob` holding the
// counterparty status dictionary.
void counterparty_walk(report::ReportDesc& d, const std::string& grupa);
void counterparty_walk(report::BatchDesc& d, const std::string& grupa);
void counterparty_list(report::ReportDesc& d, const char* numer_title);
rt::Value title_lines(const std::string& first);
rt::Value kntstgen_dictionaries();

// The menu's entry: one report as the parameters say.
void g_platnosc(bool co, const std::string& grupa, int typ_plat, int wybor1);

}  // namespace reports
