// settlement/przeglady.h: the read-mostly browses of payment rows: the payment register of one
// or all counterparties (Plat_przej) and the rows of one offset (wysw_komp).
// Not here: the payments of one entry (platnosci.h).
#pragma once

#include <string>
#include <string_view>

namespace settlement {

// The seek key of the payment register's typed search: the prefix and the text; in the
// prepayment order by currency and amount, the prepayment symbol, a blank number and the text
// read as currency (its first three characters) and amount (the rest, 15 characters with two
// decimals and leading zeros; not a number reads as 0).
std::string klucz_szukania_platnosci(std::string_view prefix, std::string_view kod, bool wg_daty,
                                     std::string_view tekst);

// Plat_przej(code, counterparty): "s"/"z" payments, "S"/"Z" prepayments; an empty counterparty
// shows all. False only when its tables cannot be opened.
bool Plat_przej(const std::string& kod, const std::string& kontrahent);
// wysw_komp(): the payment rows of the offset that the current DELMOTA entry is.
void wysw_komp();

}  // namespace settlement
