// platform/suite/postings/fk.cpp: INI_FK and ZWROC_KONTO.
#include "platform/suite/postings/fk.h"

#include "platform/rt/text.h"

namespace suite {

bool INI_FK(rt::PrivateFrame& frame, std::string_view przeds, std::string_view zakl) {
  // Each view is copied into a string of its own, so the declared privates stay valid after the
  // caller's texts are gone.
  frame.declare("fk_przds", rt::Value(std::string(przeds)));
  frame.declare("fk_zkld", rt::Value(std::string(zakl)));
  return true;
}

std::string ZWROC_KONTO(std::string_view konto) {
  return rt::TRIM(konto);
}

}  // namespace suite
