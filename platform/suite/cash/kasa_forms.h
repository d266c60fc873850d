// platform/suite/cash/kasa_forms.h: the register forms of the list of desks and banks: a cash
// desk (DANE_KASA), a bank (DANE_BANK) and a bank of this program with its statement
// dialect and its own receipt and payout types (DANE_BANK1). Each adds a row (`dodaj`) or
// edits the current KASA row, in a window from `row` down.
// Not here: what a stored row must hold (kasa_rows.h).
#pragma once

namespace suite {

// True when a row was stored. The caller's screen, colours and key help are as they were.
bool DANE_KASA(int row, bool dodaj);
bool DANE_BANK(int row, bool dodaj);
bool DANE_BANK1(int row, bool dodaj);

}  // namespace suite
