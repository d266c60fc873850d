// statements/operations.h: the operations browse of one imported statement, and the rules
// of what it shows (kept apart from the screen so that they can be tested as tables).
// Not here: matching and association (matching.h, association.h).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/browse.h"

namespace statements {

// WycOperacje: the browse of the current WYC_BANK statement's lines; true always.
bool WycOperacje();

// DajNazK: the "Kontrahent" column, always 32 characters.
std::string DajNazK(const std::string& kontr_naz);
// A text trimmed and shown in `width` characters: longer ones keep width - 3 and "...".
std::string fit_with_dots(const std::string& text, int width);
// A browse column `width` characters wide whatever rows there are: a width taken from the
// first row (or from the heading, with none) moves the headings away from their columns.
ui::Column fixed_column(std::string_view heading, int width, std::function<std::string()> value,
                        std::function<ui::ColourPair()> colour = nullptr);

// wyc_kolory: the row's colour pair (positions of set 35) by its state and dm_kolory.
ui::ColourPair wyc_kolory(const std::string& dok_bank, const std::string& kontrahent,
                          int dm_kolory);

// The details window's parts: the non-empty "|" pieces of szczegoly, trimmed; when more than
// fit between the window's frame rows (13), the last shown ends in "...".
std::vector<std::string> detail_parts(const std::string& szczegoly);
// Its top row: 14 - parts, 13 with none.
int detail_top(size_t parts);

// The key that a typed operation number seeks on order 1 after the statement's key: the
// numbers are stored right-aligned in `lp`, so the typed one is aligned the same way (an empty
// text seeks the statement's first line, a text as wide as the field or wider is taken as it is).
std::string operation_search_key(const std::string& statement_key, const std::string& typed);

// czy_oznacz: the marked lines, in marking order, at most 100.
class Selection {
 public:
  static constexpr size_t kMax = 100;
  bool has(uint32_t recno) const;
  // Plus: unmarks a marked line, else marks it; false when the limit refused it.
  bool toggle(uint32_t recno);
  // Alt+Plus: marks the lines in order until the limit.
  void add_all(const std::vector<uint32_t>& recnos);
  void clear() { v_.clear(); }
  size_t size() const { return v_.size(); }
  const std::vector<uint32_t>& items() const { return v_; }

 private:
  std::vector<uint32_t> v_;
};

}  // namespace statements
