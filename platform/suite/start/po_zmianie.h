// platform/suite/start/po_zmianie.h: what stands when a change follows another already whole
// (an interest document after the payment it was offered for), so that the later change says
// of itself what stands and what it adds (db::Unit::describe) should its program die in it.
// Not here: the units themselves (platform/db/unit.h), the notice after a kill (uprawn.cpp).
#pragma once

#include <string>

namespace suite {

// Says, while it lives, what stands before the changes made meanwhile ("Zapl`ata dokumentu
// FV FV/36/2026 zostal`a zapisana", stored form, lines apart by "\n"). The innermost holds.
class PoZmianie {
 public:
  explicit PoZmianie(std::string co_stoi);
  ~PoZmianie();
  PoZmianie(const PoZmianie&) = delete;
  PoZmianie& operator=(const PoZmianie&) = delete;

 private:
  std::string co_stoi_;
  const PoZmianie* poprzednia_;
  friend const std::string& co_stoi_przed();
};

// What the innermost PoZmianie alive says stands; empty when none lives: the change under way
// then stands by itself.
const std::string& co_stoi_przed();

}  // namespace suite
