// platform/suite/transfers/przelwez.h: registering an issued transfer, demand or interest note in
// the register of transfers and demands (PRZELWEZ): ADD_PRZEL. Not here: the register's titles and
// browser (transfers/), the batch recorder's own rows.
#pragma once

#include <string>

#include "platform/rt/date.h"
#include "platform/rt/decimal.h"

namespace suite {

// One row of the register as its writers give it.
struct PrzelArgs {
  std::string co;         // kind: "1" transfer, "2" demand, "3" interest demand, "4" note
  std::string oper_kier;  // "s" receivables, "z" payables
  std::string kontrahent;
  rt::Date data;
  rt::Decimal wartosc;
  std::string waluta;
  std::string tytulem;
  std::string opis;  // memo
  bool split_pay = false;
  rt::Decimal kw_podatku;
};

// Appends the row with a new reference (odnosnik) under the table lock, so that two
// workstations never take one reference, and stores the operator (qeloperator). Answers
// true with PRZELWEZ on the new row. Otherwise it says so and leaves PRZELWEZ with no
// current row, so that a caller copying `odnosnik` gets an empty one, never another
// transfer's.
bool ADD_PRZEL(const PrzelArgs& args);

}  // namespace suite
