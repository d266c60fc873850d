// cashbank/documents.h: the document browse of the current cash desk or bank account
// (Dokumenty), opened from the list of desks and banks.
// Not here: the rules it calls (records.h, sending.h, views.h).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "cashbank/catalogue.h"
#include "platform/rt/value.h"

namespace cash {

// The four lines shown when the catalogue holds no type the desk may use.
std::vector<std::string> unusable_types_message(std::string_view waluta);

// The browse of the current KASA row's documents of one period (chosen when kas_okr is 1,
// else the year of the working date), in the list's table set. False when the desk may use
// no payment type (nothing drawn), NIL when the period choice was left, true after the
// browse. The caller's area, colour set, screen and key help are as they were.
rt::Value Dokumenty(const Catalogue& catalogue);

}  // namespace cash
