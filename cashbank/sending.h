// cashbank/sending.h: sending the current cash or bank document to the ledger and to the
// settlement register (Przeslij), with the private transaction variables that the posting
// and the payment entry read by name.
// Not here: the posting itself (DO_EFKI) and the payment dialog (zapl_delm), both reached by
// name.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cashbank/interaction.h"
#include "platform/db/workarea.h"

namespace cash {

// The options offered for the paths open to the operator; empty when none is.
std::vector<std::string> send_options(bool ledger, bool settlement);

// Sends the current KASA_OBR document of the current KASA row, the row held under its record
// lock from the choice to the end, across the payment dialog. False when no path is open or
// the user declined; true otherwise, also when nothing was sent.
bool Przeslij(const Interaction& io);

// The payment rows made together with the current KASA_OBR document (by its sendings, or by
// the payment that made it) that still stand, one line each ("FV F/1 z dnia 02.03.2026:
// 150.00"); nullopt when they cannot be read. Read under the document's lock by a save that
// would change what the rows paid.
std::optional<std::vector<std::string>> payments_of_document(db::WorkArea& obr);

}  // namespace cash
