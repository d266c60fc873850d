// reports/cash_report.h: the printed cash report RK or bank report RB of one desk and period,
// once its dialog and column menu have been answered.
// Reads KASA (the current row: the desk), KASA_OBR (the documents of the period, orders 2/3
// or 6/7 by kas_porzks), DOKUMENT (each document's direction) and KONTRAHE (order 1: the
// counterparty of the heading and of each row); writes nothing.
// Rules kept here:
// (1) the carry-out line at the foot of a page and the carry-in line at the head of the next
//     show the same running totals; a page closed after the last document still gets its
//     carry-in line before the closing block.
// (2) the report ends a page itself right after the carry-out line, so no carry-in line is
//     ever printed on the page it belongs after.
// (3) the heading names the counterparty sought by its number, never the row KONTRAHE
//     happened to stand on; KONTRAHE's order and row are put back however the report ends.
// (4) every way out clears the scope, closes the progress window and the device, and
//     releases the ledger's fk_* privates.
#pragma once

#include <string>

#include "platform/db/workarea.h"
#include "platform/rt/date.h"
#include "platform/rt/decimal.h"

namespace reports {

// What the dialog and the column menu gave.
struct CashReportRequest {
  rt::Date od, do_;
  std::string kontrahent;  // the counterparty number; blank for all counterparties
  rt::Decimal kwota_pocz;  // the state of the last report
  int nr_poz = 1;          // the position number of the first document
  std::string nr_raportu = std::string(15, ' ');
  char code = '0';     // the column option of the menu
  int urzadzenie = 0;  // the device; 0 lets the user choose it
};

enum class CashReportOutcome {
  Printed,  // printed, or broken off by the user in the print layer
  NoData,   // no document of the desk (and counterparty) in the period: nothing opened
};

// The settings the report reads: kas_raport, kas_porzks, kas_rozdz, kas_szernr, kas_tresc,
// kas_uwagi, kas_kontra, p_graf, p_licz_wie, p_nazwa_p, p_nazwa_z, p_przds, p_zkld.
CashReportOutcome print_cash_report(db::WorkArea& kasa, db::WorkArea& obr,
                                    const CashReportRequest& r);

}  // namespace reports
