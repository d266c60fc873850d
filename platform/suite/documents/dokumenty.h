// platform/suite/documents/dokumenty.h: document types as the suite hands them out: the note and
// interest-document type of a direction with its next number (Ost_dok_noty), the list of
// document types (DAJ_DOKUM) and the counterparty status dictionary (KNTSTGEN).
// Not here: the numbering templates (szablon.h); DOKUMENT's layout (data/tables.h).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/suite/documents/szablon.h"

namespace suite {

// The type of an interest note (czy_nota: "No "/"Nw " for PLN, "Do "/"Dw " otherwise) or of an
// interest document ("Oo "/"Ow "), checked: it exists, has the direction, is an ordinary
// settlement document and, for a note, has the currency flag of the currency. On success
// `nr_dowodu` and `typ` (when given) receive nr_dow_os + 1 and the type's numbering; otherwise
// one message and false. DOKUMENT's order and row and the selected area are as they were.
bool Ost_dok_noty(bool czy_nota, std::string_view oper_kier, std::string_view waluta = {},
                  long* nr_dowodu = nullptr, Numeracja* typ = nullptr);

// The counterparty status dictionary in code-plus-label form.
const std::vector<std::string>& KNTSTGEN();

// The list of document types of the enterprise and branch (of one direction when
// `kierunek` is not empty) starting on `symbol`; the chosen symbol with DOKUMENT on its row,
// or `symbol` itself when left with Esc. A negative row or column centres the list.
std::string DAJ_DOKUM(int row, int col, std::string_view symbol, std::string_view kierunek);

}  // namespace suite
