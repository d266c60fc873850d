// cashbank/entry_form.h: the screen procedures of the entry form of a cash or bank document:
// the check (or choice from the list) of the external document's type.
// Not here: the rules that hold without a screen (entry_rules.h).
#pragma once

#include <string>

namespace cash {

// Spr_dok_zewn: checks the external symbol typed in the form (walid false; an empty symbol
// is accepted as it stands) or lets the user pick it from the enterprise's document types
// (walid true, F2). The list is also offered for a symbol that is not a type or is a
// payment type. A suitable type fills `dok_zewn` and `delmota` and is written at row x + 8,
// column 16 (the caller passes x + 2 for a home-currency bank); a refused type shows its
// message. False after a refusal or Esc in the list. DOKUMENT's order, scope and row and the
// selected area are put back.
bool Spr_dok_zewn(bool walid, int x, std::string& delmota, std::string& dok_zewn);

}  // namespace cash
