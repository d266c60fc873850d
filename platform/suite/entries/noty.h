// platform/suite/entries/noty.h: which interest notes and interest documents name a settlement
// entry, the entries a note charged, and the note marks (dok_noty, nr_noty) those notes give it.
// Not here: the days a note charged (platform/suite/interest/naliczone.h), making a note
// (the notes subsystem), the names a moved entry left in notes (dawne_nazwy.h).
//
// The rule: a note names the documents it charged in its memo, each by symbol and number, in a
// calculation line (byte 179 between its fields, the symbol at positions 2-4 and the number at
// 6-55) or a parts line (no byte 179 nor "|", the symbol at 1-3 and the number at 4-53), and
// keeps that text as it was sent. The notes of an entry are the standing note entries of its
// counterparty and direction whose memo names it, whatever the entry's own marks say: by the key
// it has, unless the move of another entry recorded that name in that note as the other's, or by
// a name it left there when it moved (dawne_nazwy.h). Its marks are those of the latest of them
// (by note date, then by record), or blank.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/workarea.h"

namespace suite {

// "No ", "Nw ", "Do ", "Dw ".
bool symbol_noty(std::string_view symbol);

// Whether the memo of a note names the document `symbol` (3) `numer` (50).
bool memo_nazywa(std::string_view memo, std::string_view symbol, std::string_view numer);

// The documents a note's memo names, symbol (3) and number (50) each, once each, in the
// order of their first line.
struct DokumentNoty {
  std::string symbol;
  std::string numer;
  bool operator==(const DokumentNoty&) const = default;
};
std::vector<DokumentNoty> dokumenty_noty(std::string_view memo);

// A note naming an entry: its record and the name (symbol 3, number 50) its memo gives it.
struct NazwaWNocie {
  uint32_t nota = 0;
  std::string symbol;
  std::string numer;
  bool operator==(const NazwaWNocie&) const = default;
};
// The standing notes naming the entry DELMOTA stands on (see above), each with every name it
// gives it, in record order; the note `bez` left out. DELMOTA stands where it stood.
std::vector<NazwaWNocie> nazwy_wpisu_w_notach(db::WorkArea& delm, uint32_t bez = 0);

// The record numbers of those notes, in record order.
std::vector<uint32_t> noty_wpisu(db::WorkArea& delm, uint32_t bez = 0);

// The standing entries that the note DELMOTA stands on charged (its counterparty and direction):
// for each name of its memo the entry the move recorded under it, else the entry holding that
// key; in record order. DELMOTA stands where it stood.
std::vector<uint32_t> wpisy_noty(db::WorkArea& delm);

// The standing entry that the note DELMOTA stands on charged under the name `symbol` `numer`
// of its memo, as wpisy_noty finds it; nullopt when none. DELMOTA stands where it stood.
std::optional<uint32_t> wpis_nazwy_noty(db::WorkArea& delm, std::string_view symbol,
                                        std::string_view numer);

// The marks the entry DELMOTA stands on carries: symbol and number of the latest of its notes
// (`bez` left out); nullopt when none names it. DELMOTA stands where it stood.
struct ZnakNoty {
  std::string symbol;  // 3
  std::string numer;   // 50
  bool operator==(const ZnakNoty&) const = default;
};
std::optional<ZnakNoty> znak_noty(db::WorkArea& delm, uint32_t bez = 0);

// The entries of the note DELMOTA stands on whose marks name it (its counterparty and
// direction), in record order. DELMOTA stands where it stood.
std::vector<uint32_t> oznaczone_nota(db::WorkArea& delm);

// The record numbers of the interest documents ("Oo ", "Ow ") that name the entry DELMOTA
// stands on as their base (order 11), in that order. DELMOTA stands where it stood.
std::vector<uint32_t> odsetkowe_wpisu(db::WorkArea& delm);

}  // namespace suite
