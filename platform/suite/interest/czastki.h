// platform/suite/interest/czastki.h: the parts section of a memo: the interest parts of the
// documents of a note or of one interest document, one CR LF line per document, stored so that they
// can be printed again without recomputing. Not here: computing the parts (odsetki.h).
//
// Line layout (positions from 1): symbol 1-3, number 4-53, counterparty 54-59, then per part
// 107 characters: "^^^", date as YYYYMMDD (blanks when empty), amount STR(15,2), days STR(5),
// interest STR(15,2), own symbol 3, own number 50, own date YYYYMMDD. A memo holding "|" or
// byte 179 is calculation lines, never a parts section. The reader also takes short parts of
// 43 characters (date, amount, days, interest) without a marker.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/suite/interest/odsetki.h"

namespace suite {

struct CzastkiDokumentu {
  std::string symbol;      // 3
  std::string numer;       // 50
  std::string kontrahent;  // 6
  std::vector<Czastka> czastki;
};

std::string zapisz_czastki(const std::vector<CzastkiDokumentu>& dok);
// nullopt when the memo is no parts section or holds no readable line; never throws on a
// damaged memo.
std::optional<std::vector<CzastkiDokumentu>> czytaj_czastki(std::string_view memo);

}  // namespace suite
