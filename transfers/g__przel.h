// transfers/g__przel.h: batch transfers from the menu: the unpaid payables of the branch in
// the batch list, runs that write one home-banking file each and book what they wrote.
// Not here: the run's start (generation.h), collection (collect.h) and end (batch_run.h).
#pragma once

#include "platform/report/gen.h"
#include "transfers/generation.h"

namespace transfers {

// The state a batch starts from: the settings' file name and format, the working date.
BatchState batch_state(bool split_pay);

// The list over DELM_TMP with its columns, orders, scope and the run's actions, which share
// `s` (the option r_p_lacz also in the private of that name, which the list saves).
report::BatchDesc batch_list(BatchState& s);

// The menu's batch transfers, split payment when `split_pay`. Always true.
bool g__przel(bool split_pay);

}  // namespace transfers
