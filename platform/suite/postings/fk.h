// platform/suite/postings/fk.h: what the program reads of the ledger's account plan. The ledger is
// kept outside the program, so an account is shown as it was stored on the document.
#pragma once

#include <string>
#include <string_view>

#include "platform/rt/vars.h"

namespace suite {

// Prepares the account settings of an enterprise and branch for ZWROC_KONTO: declares the
// privates fk_przds and fk_zkld in the caller's frame (the caller releases "fk_*" when it
// is done). Always true: the accounts need no plan to be printed.
bool INI_FK(rt::PrivateFrame& frame, std::string_view przeds, std::string_view zakl);

// The account as stored, without trailing blanks.
std::string ZWROC_KONTO(std::string_view konto);

}  // namespace suite
