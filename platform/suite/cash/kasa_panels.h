// platform/suite/cash/kasa_panels.h: the displays of the current KASA row: the detail panel under
// the list of desks and banks (SHOW_KASA) and the window of its balances (STAN_KASY).
// Not here: the list itself (cashbank/), the rows' storing (kasa_rows.h).
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace suite {

// The panel's lines as (label, value) pairs, labels stored texts: address, account (banks),
// currency, opening balance, balance, minimum balance, last update, VAT balance (banks).
// `cTyp` "k" is a cash desk, "b" and "w" banks.
std::vector<std::pair<std::string, std::string>> kasa_panel_lines(std::string_view cTyp);
// Draws the panel from `row` down to the screen's last rows, in the current colour set.
void SHOW_KASA(int row, std::string_view cTyp);
// A window with the current register's balances and dates; any key closes it.
void STAN_KASY();

}  // namespace suite
