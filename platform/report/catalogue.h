// platform/report/catalogue.h: appending columns to a report's column catalogue: the value
// block, the type code and the title in one step, so the three arrays stay
// parallel; and the measured widths that type codes are put together from.
// Not here: parsing type codes (description.h), the walk (generuj.h).
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/rt/text.h"
#include "platform/rt/value.h"

namespace report {

class Catalogue {
 public:
  Catalogue(rt::Array& values, std::vector<std::string>& types, std::vector<std::string>& titles)
      : values_(values), types_(types), titles_(titles) {}
  // One column: its block, its finished type code and its stored title.
  void add(rt::Value block, std::string type, std::string title) {
    values_.push_back(std::move(block));
    types_.push_back(std::move(type));
    titles_.push_back(std::move(title));
  }
  size_t size() const { return values_.size(); }

 private:
  rt::Array& values_;
  std::vector<std::string>& types_;
  std::vector<std::string>& titles_;
};

// A measured width as type codes write it: the number without leading blanks,
// filled with blanks on the right to three characters ("70 ", "3  ").
inline std::string width_slot(int width) {
  return rt::PADR(std::to_string(width), 3);
}

}  // namespace report
