// platform/suite/fk.cpp: ZWROC_KONTO.
#include "platform/suite/fk.h"

#include "platform/rt/text.h"

namespace suite {

std::string ZWROC_KONTO(std::string_view konto) {
  return rt::TRIM(konto);
}

}  // namespace suite
