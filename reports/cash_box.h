// reports/cash_box.h: the framed totals box of a desk's turnover (72 characters, twenty
// lines), built as text and printed on the preview device without a device choice.
#pragma once

#include <string>
#include <vector>

#include "platform/rt/date.h"
#include "platform/rt/decimal.h"
#include "reports/cash_amounts.h"

namespace reports {

// The line characters of the cash printouts by p_graf: box-drawing bytes of code page 852
// or plain ASCII.
struct CashFrame {
  std::string poz1, pion, rlz, rpz1, rlz2, rpz, dz1, dz2, lzg, lzd, l1;
  static CashFrame of(bool graf);
};

struct TotalsBox {
  bool kasa = true;              // KASA typ "k"; anything else is a bank account
  std::string nazwa_p, nazwa_z;  // enterprise and branch names
  std::string skrot, nazwa;      // the desk's
  std::string kontr_skrot;       // the counterparty's short name; empty for all
  rt::Date od, do_;
  rt::Decimal otwarcie, kwota_pocz;
  Turnover t;
};

std::vector<std::string> totals_box_lines(const TotalsBox& b, const CashFrame& f);

// Prints the box on device 1 in its own job; the job is closed on every path.
void print_totals_box(const TotalsBox& b, const CashFrame& f);

}  // namespace reports
