// platform/suite/entries/korekty.h: what is owed on a settlement entry once its corrections
// that still stand on their own are taken off, for the letters that ask a counterparty to pay.
// Not here: folding corrections into their base for good (settlement's recomputation), the
// reports' amounts with corrections (reports/remaining.cpp).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/db/workarea.h"
#include "platform/rt/decimal.h"

namespace suite {

// The current DELMOTA entry's outstanding amount with the negative outstanding amounts of its
// corrections (entries of a correction type, DOKUMENT kind "2", of the same counterparty and
// direction that name it as their base) added: a letter never asks for what a correction has
// cancelled. An interest document names its base too but is owed on its own, so it is not
// one of them. The corrections' record numbers go to `korekty` when given. DELMOTA stands
// where it stood, DOKUMENT too.
rt::Decimal kwota_z_korektami(db::WorkArea& delmota, std::vector<uint32_t>* korekty = nullptr);

}  // namespace suite
