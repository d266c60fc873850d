// settlement/tmpplat.h: the temporary payment list TMPPLAT of one payment view: a table of this
// process (its payments or prepayments, offset rows and corrections), erased when the view ends.
// Not here: the view itself (platnosci.h).
#pragma once

#include <memory>
#include <string>

#include "platform/db/workarea.h"

namespace settlement {

// Kinds of a TMPPLAT row (TYP_DOK).
inline constexpr int kTypZaplata = 1;
inline constexpr int kTypKompensata = 2;
inline constexpr int kTypKorekta = 3;

class TmpPlat {
 public:
  // Creates TMPPLAT under NAZWA_PROCESU() + "i" (exclusively; a leftover of that name is
  // replaced only when no process has it open), opened exclusive under the alias TMPPLAT with
  // its date order controlling. Null after the message when it cannot be made; nothing is left
  // behind.
  static std::unique_ptr<TmpPlat> zr_tmpplat();
  ~TmpPlat() = default;
  db::WorkArea& area() { return table_->area(); }
  const std::string& path() const { return table_->path(); }
  // One row from the current PLATNOSC row; false when it cannot be appended.
  bool add_plat(db::WorkArea& plat);
  // One row per correction of the current DELMOTA entry; false at the first failed append.
  bool daj_plat_kor();

 private:
  explicit TmpPlat(std::unique_ptr<db::TempTable> t) : table_(std::move(t)) {}
  std::unique_ptr<db::TempTable> table_;
};

// True when the current DELMOTA entry has corrections (rows of a correction type linked to it;
// an interest document that names it is not one).
bool jest_kor();

}  // namespace settlement
