// platform/suite/entries/dawne_nazwy.h: the names under which interest notes charged entries
// that have moved since (table NOTY_DAW, layout in data/tables.h).
// Not here: reading a note's memo and the notes of an entry (noty.h), the move (zapis_delm.cpp).
//
// The rule: a note keeps its text as it was sent, so an entry moved to another symbol, number or
// counterparty is no longer named by it. The move records, for each note that names the entry by
// the key it leaves, the note's link, that name and the entry's link (which no move changes); the
// readers of noty.h then find the note by the entry's link, and a later entry given the same
// name is not taken for the one the note charged. A note's rows go with the note when it is
// deleted (in the deletion's unit); a row stays when its entry is deleted, read only beside a
// note that stands. The table is made at the first move that needs it, and a firm without it
// reads no rows.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/suite/tables/area_use.h"

namespace suite {

struct DawnaNazwa {
  std::string odn_noty;   // the note's link (6)
  std::string dokument;   // the name the note's memo gives the entry: symbol (3)
  std::string nr_dowodu;  // and number (50)
  std::string delm_odn;   // the entry's link (6)
  bool operator==(const DawnaNazwa&) const = default;
};

// The rows of the notes of counterparty `kontrahent` and direction `oper_kier` of the current
// enterprise and branch, in the table's order; none when the firm has no table.
std::vector<DawnaNazwa> dawne_nazwy(std::string_view kontrahent, std::string_view oper_kier);

// Keeps the table open (when the firm has it) for the length of a run that reads the notes of
// many entries, so that each read does not open it anew.
class DawneNazwyNaCzas {
 public:
  DawneNazwyNaCzas();
  ~DawneNazwyNaCzas();
  DawneNazwyNaCzas(const DawneNazwyNaCzas&) = delete;
  DawneNazwyNaCzas& operator=(const DawneNazwyNaCzas&) = delete;

 private:
  std::optional<AreaUse> t_;
};

// Makes the table when the firm has none; false when it cannot be made. A directory that gives
// a new file its name neither by a link nor by a rename that never replaces throws
// rt::FileFault naming the table: the caller's change is refused as that.
bool przygotuj_dawne_nazwy();

// NOTY_DAW opened into `t` for a change of the rows of notes, when the firm has the table (`t`
// left empty when it has none). False only when the table stands but cannot be opened.
bool otworz_dawne_nazwy(std::optional<AreaUse>& t);
// The rows that the note of link `odn_noty` (of the current enterprise and branch) keeps, in
// `t` (NOTY_DAW open): what goes with the note when it is deleted.
std::vector<uint32_t> wiersze_noty(db::WorkArea& t, std::string_view odn_noty);

// Records the rows (notes of `kontrahent`, `oper_kier`), a row already there not twice, in the
// caller's unit: the caller holds what decides them (the entry's and DELMOTA's locks) and keeps
// the table open (alias NOTY_DAW) until the unit ends, so that its rollback reaches the rows.
// Makes the table when the firm has none. False when it cannot be made or a row cannot be added.
bool zapisz_dawne_nazwy(std::string_view kontrahent, std::string_view oper_kier,
                        const std::vector<DawnaNazwa>& nazwy);

}  // namespace suite
