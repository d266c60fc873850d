// platform/suite/counterparties/kontrah.h: the suite's counterparty services: the counterparty list
// and short-name check (F1_KONTRAH/F_KONTRAH), the counterparty card (SHOW_KONTRAH) and the
// tax-number forms (DAJ_NIP, WYCZYSCNIP).
// Not here: the counterparty table's layout (data/tables.h), the rows' semaphores (platform/db).
//
// Every function works on the open KONTRAHE area of the current enterprise (p_przds).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace suite {

// The by-value arguments of F_KONTRAH, named by position. Positions 8-11 and 14-19 are
// passed empty by every caller and have no field.
struct KontrahArgs {
  bool tylko_spr = false;     // 1: true = check the short name only, never open the list
  std::string grupa;          // 2: "" all, "1" regular (wybrany), "2" one-off
  bool czy_pusty = false;     // 5: true = an empty short name is accepted (no counterparty)
  std::optional<int> row;     // 6: where the chosen counterparty's name is shown
  std::optional<int> col;     // 7
  int tryb = 0;               // 12: 2 = the list opens by the field (row/col), else centred
  std::string etykieta;       // 13: added to the list's title (" (od ..)": which end is asked)
  bool przegladanie = false;  // 20: true = the list is browsed, the browse is the operation
  // The user asked for the list (F2/F3/F4 in a filled field): it opens whatever the field
  // holds, standing on the counterparty typed, instead of taking the typed one unseen.
  bool lista = false;
};

// Prepares the counterparty list: checks that KONTRAHE is open. True when it is.
bool F1_KONTRAH();

// Checks the typed short name `skrot` against the counterparties of the group; when it does
// not name exactly one, offers the list (on the nearest row) for the user to choose from.
// True when a counterparty was chosen: `skrot` and `nr` (kontrahent) then hold its short name
// and number, its name is shown at row/col when given, and KONTRAHE stands on its row. On Esc
// both references and the KONTRAHE row are unchanged. In browse mode (przegladanie) the list
// is shown whatever `skrot` holds, from its first row. Keys of the list: the arrows and
// pages, typed letters search by short name (Backspace shortens), F2 the card, Enter or
// Ctrl+W choose, Esc leaves.
bool F_KONTRAH(const KontrahArgs& args, std::string& skrot, std::string& nr);

// Shows the card of the current KONTRAHE row in a window from `row` down; with `wait` it
// stays until a key is pressed.
void SHOW_KONTRAH(int row, bool wait = true);

// The display form of a tax number: a ten-digit Polish NIP as "999-999-99-99" (or with the
// country prefix kept in front when `eu` is false); the EU form (`eu` true) is the country
// code (PL when the number has none) followed by the digits. Any other text is returned
// trimmed and unchanged. The second argument is passed through by callers and has no effect.
std::string DAJ_NIP(std::string_view nip, bool arg2 = false, bool eu = false);

// Only the digits of a tax number ("PL 123-456-32-18" -> "1234563218").
std::string WYCZYSCNIP(std::string_view nip);

}  // namespace suite
