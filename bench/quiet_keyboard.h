// bench/quiet_keyboard.h: a keyboard on which nothing is ever typed, for the benchmarks of
// walks that look for Esc as they go.
#pragma once

#include "platform/term/keys.h"
#include "platform/term/terminal.h"

namespace bench {

class QuietBackend : public term::VirtualBackend {
 public:
  int read_key(int) override { return term::K_NONE; }
  bool key_ready() override { return false; }
};

}  // namespace bench
