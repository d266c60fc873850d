// cashbank/vat_account.h: the VAT account of a split-payment bank rebuilt from its opening
// value and its documents (st_vat_doki), shown beside the stored balance and stored when
// the user agrees (wyl_st_vat).
// Not here: the list's key and right check (the list of desks).
#pragma once

#include <optional>

#include "cashbank/interaction.h"
#include "platform/rt/decimal.h"

namespace cash {

// The signed sum of the VAT parts of the current bank's split-payment documents. 0 for a
// row that is not a bank ("b" or "w") or has none; nullopt when the user stopped the walk at
// a document of a wrong or missing type. The work areas of KASA_OBR and DOKUMENT keep their
// order, scopes and row.
std::optional<rt::Decimal> vat_from_documents(const Interaction& io);
// The same with a stopped walk counted as 0.
rt::Decimal st_vat_doki(const Interaction& io);

// Computes, shows the five lines and asks; a yes stores vat_otwar + the sum under the row's
// semaphore and lock. A stopped computation asks nothing and writes nothing. Always true.
bool wyl_st_vat(const Interaction& io);

}  // namespace cash
