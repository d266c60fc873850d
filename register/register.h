// register/register.h: the settlement register's public procedures: the register screen
// `Delm_ind` (its three ways in: from the menu, for one counterparty, for the demand
// selection), the menu of one counterparty `K_delmota`, the note-list test `Czy_w_nocie`,
// and their registration by name.
// Not here: the screen's workings (screen.h), the texts it builds (layout.h, filters.h).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/rt/value.h"

namespace reg {

// The register screen. `ckier_op` "Nal" or "Zob" (exactly) gives one direction, anything
// else both; `numer_kontr`, a text, opens the register of that counterparty (the caller's
// tables open and its KONTRAHE row current); `data`, a date, opens the demand-marking mode
// (the caller's tables open and DELMOTA filtered by the caller). Returns NIL when the user
// leaves; the caller's selected area, colour set, screen and key help are as they were.
rt::Value Delm_ind(const rt::Value& ckier_op = {}, const rt::Value& numer_kontr = {},
                   const rt::Value& data = {});

// The menu of one counterparty: its registers, payments, prepayments, transfers and
// demands, until Esc. Puts the caller's area, order and record back before each function.
// Functions whose procedures are not registered cannot be chosen.
void K_delmota(const std::string& kontrahent);

// True when some element of the list begins with `text` (exact over its length); with
// `show_message` it first tells the user that the document is marked for an interest note.
bool Czy_w_nocie(const rt::Array& list, std::string_view text, bool show_message);

// Registers the register's public procedures by name (Delm_ind, K_delmota, Czy_w_nocie);
// the main menu names them in app/.
void register_procedures();

}  // namespace reg
