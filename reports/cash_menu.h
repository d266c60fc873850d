// reports/cash_menu.h: the cash reports menu of one desk (G_kasa) in its three modes, and
// the rules its screen is built from: the items per mode, the extension of each run, the
// default layout of the report generator, the dates of the month picker.
// Not here: the catalogue and selection (cash_columns.h), the posting (cash_posting.h), the
// form printing and deletion (cash_batches.h), the totals and printed report (cash_amounts.h).
#pragma once

#include <string>
#include <vector>

#include "platform/rt/date.h"

namespace reports {

enum class CashMenuMode { Report, Generator, Deletion };
// false: the report menu whatever `kasuj` holds; true: 0 the generator menu, else deletion.
CashMenuMode cash_menu_mode(bool generator, int kasuj);

// Item 1: "  Kontrahent: " with "Wszyscy" or the short name, ten wide, and two blanks.
std::string counterparty_item(const std::string& kontrahent, const std::string& skrot);
// Item 2 of the report menu: the period.
std::string period_item(rt::Date od, rt::Date do_);
// The menu's items; the ledger items 4 and 5 of the generator menu only with `p_fk`.
std::vector<std::string> cash_menu_items(CashMenuMode mode, bool p_fk, const std::string& item1,
                                         rt::Date od, rt::Date do_);

// The generator runs of the menu, each keeping its saved definitions apart.
enum class CashRun { Generator, Deletion, Posting, Printing };
// ".ss1" to ".ss8": by run, then all counterparties or one.
std::string cash_run_extension(CashRun run, bool one_counterparty);
// The report generator's default layout: symbol, number, date, text, receipts, payouts; with
// one counterparty the VAT column seventh.
std::string cash_report_layout(bool one_counterparty);
// The title lines of the report generator run.
std::vector<std::string> cash_report_title(const std::string& kasa_skrot, bool one,
                                           const std::string& skrot, const std::string& nazwa_p,
                                           const std::string& nazwa_z);

// The day the month picker puts into a period field: the first of the month for the
// start, the last for the end.
rt::Date month_picker_day(int month, int year, bool end);

// The menu of the current KASA row (the list of desks stands on it with KASA, KASA_OBR,
// DOKUMENT and KONTRAHE open); the caller's area, order and row and the screen are put back.
void G_kasa(bool generator, int kasuj);

}  // namespace reports
