// platform/suite/fk.h: what the program reads of the ledger's account plan. The ledger is
// kept outside the program, so an account is shown as it was stored on the document.
#pragma once

#include <string>
#include <string_view>

namespace suite {

// The account as stored, without trailing blanks.
std::string ZWROC_KONTO(std::string_view konto);

}  // namespace suite
