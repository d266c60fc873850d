// platform/report/walk_support.h: what the walks of GENERUJ and GEN share inside
// platform/report: calling the description's blocks and the progress window.
// Not a public header.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/rt/value.h"

namespace db {
class WorkArea;
}

namespace report {

// Calls a block without arguments; no value when it is not a block. A column block that
// reads a variable that does not exist gives no value; the print layer's break passes.
rt::Value call_block(const rt::Value& block);
// A while block: true when it is no block or answers true.
bool holds(const rt::Value& block);
// Key values of master and detail: equal in type and value (texts exactly).
bool same_key(const rt::Value& a, const rt::Value& b);

// Record numbers of the selected work area in the order the order block gives, from the
// key prefix while the while block holds; the area's row is put back, its order left set.
std::vector<uint32_t> rows_in_order(const rt::Value& order_block, const rt::Value& key_block,
                                    const rt::Value& while_block);

// The progress window of a walk with the record caption above the bar; both drawn at most
// every 50 ms. Closed with the object.
class Progress {
 public:
  Progress(const rt::Value& caption, uint64_t total);
  ~Progress();
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;
  void step(uint64_t done);

 private:
  rt::Value caption_;
  uint64_t total_;
  int window_ = 0;
  int bar_ = 0;
  std::chrono::steady_clock::time_point last_{};
};

}  // namespace report
