// reports/columns.h: the column catalogue of the settlement and payment reports (Przyg_1):
// a leading part by kind and shape, then the common part of counterparty data, notes,
// identity data and split-payment amounts.
// Not here: the catalogue type (platform/report/catalogue.h), the reports that use it.
#pragma once

#include <memory>
#include <string>

#include "platform/report/catalogue.h"
#include "platform/rt/date.h"
#include "reports/walk.h"

namespace reports {

// What the column blocks of one run read besides the tables: the counterparty of the row
// (dane_kontr fills it), the cash document of a payment (daj_plat_knt), the state date and
// the relation flag of the settlement report. A report that never fills a part shows it
// blank (the cash-document columns of the flat payment report).
struct RunVars {
  KontrVars kontr;
  CashDocVars kas;
  rt::Date stan_data;
  bool odtw_relat = false;
};

// Appends the catalogue of kind `jakie` ('R' settlements, 'P' payments, 'D' prepayments,
// 'U' letters, 'B' per-currency sums; another letter: the common part alone), grouped by
// counterparty when `co`, flat otherwise. `oper_kier` titles the sale or purchase date
// column ("s", "z", anything else). DELMOTA, PLATNOSC and KONTRAHE must be open: their
// field widths, and the tax number of the current counterparty, size the columns.
void Przyg_1(char jakie, report::Catalogue& cat, bool co, const std::string& oper_kier,
             const std::shared_ptr<RunVars>& run);

}  // namespace reports
