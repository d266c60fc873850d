// cashbank/entry_form.h: the screen procedures of the entry form of a cash or bank document:
// the check (or choice from the list) of the external document's type and the form's F2, F3
// and F4 keys.
// Not here: the rules that hold without a screen (entry_rules.h).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "cashbank/entry_rules.h"
#include "platform/rt/decimal.h"

namespace cash {

// Spr_dok_zewn: checks the external symbol typed in the form (walid false; an empty symbol
// is accepted as it stands) or lets the user pick it from the enterprise's document types
// (walid true, F2). The list is also offered for a symbol that is not a type or is a
// payment type. A suitable type fills `dok_zewn` and `delmota` and is written at row x + 8,
// column 16 (the caller passes x + 2 for a home-currency bank); a refused type shows its
// message. False after a refusal or Esc in the list. DOKUMENT's order, scope and row and the
// selected area are put back.
bool Spr_dok_zewn(bool walid, int x, std::string& delmota, std::string& dok_zewn);

// K_plac_za: the form's F2, F3 and F4 (the key read last), by the active field: on the
// symbol the payment type from the desk's catalogue `tab_dok_zapl`; on the external symbol
// (F2, with a counterparty) Spr_dok_zewn's list; on the short name the counterparties (F2
// all, F3 regular, F4 one-off); on the external symbol or the amount (F3, F4, with a
// counterparty) an unpaid entry of the same side (F3) or the opposite one (F4), which fills
// the external document and, on the amount, the amount and `kw_pod_r`; on the PLN value the
// currency list. The form's values change only by a choice.
void K_plac_za(int x, EntryValues& v, std::string& szablon, rt::Decimal& kw_pod_r,
               const std::vector<std::string>& tab_dok_zapl);

// Dane_dok: the entry form of a new document (dodaj) or of the current KASA_OBR row, read in
// steps; true when the document was saved. `tab_dok_zapl` is the desk's catalogue, `mies`
// the working period; `rec_popdane` gets a new document's row. With `jest_kontrahent` the
// counterparty is the current KONTRAHE row and is not asked.
bool Dane_dok(bool dodaj, bool jest_kontrahent, const std::vector<std::string>& tab_dok_zapl,
              std::string_view mies, uint32_t& rec_popdane);

}  // namespace cash
