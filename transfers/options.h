// transfers/options.h: the "Opcje" action of the batch list: whether a run combines the
// documents of a counterparty and currency into one transfer (`r_p_lacz` 1) or writes one
// transfer per document (2). Split payment never combines.
#pragma once

namespace transfers {

// Shows the option and lets the user change it; Esc keeps `r_p_lacz`. Always true.
bool ustaw_opcje(bool split_pay);

}  // namespace transfers
