// platform/suite/cash/kasa_typ.h: a document type (DOKUMENT row) of the current enterprise and
// branch by its symbol, as the cash document services read it.
// Not here: the services themselves (kasa_dok.h).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace suite {

struct TypDok {
  uint32_t recno = 0;
  std::string dokument, oper_kier, delmota, dewizy, szablon;
  int64_t nr_dow_os = 0;
};
std::optional<TypDok> typ_dok(const std::string& symbol);

}  // namespace suite
