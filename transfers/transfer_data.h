// transfers/transfer_data.h: the transfer data array: the 57 values of one transfer that
// the record templates of the home-banking formats read (dates, amounts, the ordering
// party's and the payee's names, addresses and accounts, the pre-wrapped title, the values
// of a split payment).
// Not here: filling it (the batch and the single transfer), laying it out (templates.h).
#pragma once

#include <array>
#include <cassert>

#include "platform/rt/value.h"

namespace transfers {

// Each element is empty (NIL), an exact number, a date or a code page 852 text. Elements
// are numbered 1 to 57 as the templates name them.
class TransferData {
 public:
  static constexpr int kSize = 57;

  rt::Value& operator[](int n) {
    assert(n >= 1 && n <= kSize);
    return v_[static_cast<size_t>(n - 1)];
  }
  const rt::Value& operator[](int n) const {
    assert(n >= 1 && n <= kSize);
    return v_[static_cast<size_t>(n - 1)];
  }
  // The element of a template's number, or an empty value outside 1 to 57.
  const rt::Value& element(int n) const {
    static const rt::Value kNone;
    return n >= 1 && n <= kSize ? v_[static_cast<size_t>(n - 1)] : kNone;
  }
  void clear() { v_.fill(rt::Value()); }

  // Applies `fn(std::string&)` to every text element.
  template <typename Fn>
  void for_each_text(Fn&& fn) {
    for (auto& v : v_)
      if (v.is_char()) {
        std::string t = v.text();
        fn(t);
        v = rt::Value(std::move(t));
      }
  }

 private:
  std::array<rt::Value, kSize> v_;
};

}  // namespace transfers
