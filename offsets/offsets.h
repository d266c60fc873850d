// offsets/offsets.h: the offsets' public procedures: the offset dialog of the main menu
// (`kompensaty`), the reprint of an offset document from the settlement register
// (`druk_komp`), and their registration by name.
// Not here: the rules of an offset (kompensata.h), its screens (dialogs.h).
#pragma once

#include "platform/rt/value.h"

namespace offsets {

// The offset dialog; true once it was shown, NIL when the tables cannot be opened or the
// enterprise and branch have no document types.
rt::Value kompensaty();
// Prints again the offset document of the current DELMOTA entry (DELMOTA and PLATNOSC open).
// `czy_generator`: the caller's print job is open and the document prints inside it.
void druk_komp(bool czy_generator);
// Registers kompensaty and druk_komp by name.
void register_procedures();

}  // namespace offsets
