// platform/suite/postings/w_zmianie.h: the postings a change of the settlements makes, made
// inside the change's unit, so that the change and its postings stand or fall together across
// a kill, while a posting the ledger or the book refuses is taken back alone.
// Not here: the postings themselves (postings.h), the change's own unit (its writer's).
#pragma once

#include <functional>
#include <string>

#include "platform/ui/messages.h"

namespace suite {

// Runs `ksieguj` in a unit nested in the change's: what the ledger or the book refuses on the
// way (`ksieguj` answers false, or a file the system refuses) is taken back, all of what it had
// written and nothing of the change, and the refusal is told: the file's fault when there was
// one, then `odmowa`, which says what stands and that the postings are to be entered by hand.
// True when it went through.
bool ksieguj_w_zmianie(const ui::Lines& odmowa, const std::function<bool()>& ksieguj);

// The refusal's lines: `co_stoi` ("Dokument Fv FV/1/2026 zostal` zapisany"), which stands in
// the settlements, and that the ledger's (or the book's) postings of it were not made and are
// to be entered there.
ui::Lines bez_ksiegowan_fk(const std::string& co_stoi);
ui::Lines bez_ksiegowan_ksiegi(const std::string& co_stoi);

}  // namespace suite
