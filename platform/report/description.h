// platform/report/description.h: the description of a report that a report procedure
// hands to the report generator (GENERUJ) or the batch list (GEN): the column catalogue
// and its type codes, layouts, titles, the extension its definitions are kept
// under, and the pick lists of columns.
// Not here: the walk and printing (generuj.h), the batch run (gen.h), saved definitions
// (definitions.h).
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rt/value.h"

namespace report {

// A report description the program got wrong (catalogue arrays of unequal length, a type
// code that does not parse): a programming error the catalogue tests catch.
class DescriptionError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

// One column's type code: level, letter, size, picture, pick list.
struct TypeSpec {
  int level = 1;            // 1 main records, 0 detail records
  char letter = 'c';        // lower case: c n d l s p
  int width = 0;            // c, n, d, l; for s and p the width of the longest label
  int decimals = 0;         // n
  int dictionary = 0;       // s, p: position in T_glob (1-based)
  std::string picture;      // between the quotes ("99-999")
  std::string pick;         // the pick-list text after ";" ("DajKontr ( 2 )"), "" for none
  bool currencies = false;  // "$": an amount of several currencies, never totalled
  bool numeric() const { return letter == 'n'; }
};

// Parses one type code; nullopt when it is malformed.
std::optional<TypeSpec> try_parse_type_spec(std::string_view spec);
// The same, throwing DescriptionError naming the text.
TypeSpec parse_type_spec(std::string_view spec);

// A default or saved layout: for column k (0-based) the position it prints at, 0 when it
// is not printed. Slots are three characters, right-aligned; columns beyond the text are
// not printed; a slot that is not a number counts as 0.
std::vector<int> parse_layout(std::string_view layout, size_t columns);
std::string layout_text(const std::vector<int>& positions);
// The printed columns (0-based) in the order of their positions.
std::vector<size_t> printed_columns(const std::vector<int>& positions);

// An extension that definitions can be saved under: a dot and one to three letters or
// digits (trailing blanks ignored); nullopt otherwise.
std::optional<std::string> valid_extension(const rt::Value* ext);

// The title lines of a report: one text or an array of texts, and `mk_dod_tyt` when that
// public exists and holds a text.
std::vector<std::string> title_lines(const rt::Value& title);

// The labels of a dictionary of `T_glob` (each element: the code, then its label), and a
// code shown through it ("" when the dictionary or code is missing).
std::string dictionary_label(int dictionary, const rt::Value& code);
int dictionary_width(int dictionary);

// The value a pick list gives for a column: compiles the text against the registry of
// named procedures and calls it. nullopt when there is no list (no text, an unregistered
// name, a text that is not a call) or the user left it without a choice.
bool has_pick_list(const TypeSpec& t);
std::optional<rt::Value> run_pick_list(const TypeSpec& t);

// The width a column prints in: a text as wide as its size or its picture, whichever is
// wider (a postal code of five characters prints "61-174" through "99-999"); a dictionary
// code as its longest label; any other as its size.
int column_width(const TypeSpec& t);

// A column's value for printing, fitted to its width: text padded or cut (through the
// picture when there is one), a number right-aligned with its decimals, a date, a logical
// "T"/"N", a dictionary code as its label; no value prints blanks.
std::string format_cell(const TypeSpec& t, const rt::Value& v);
// The same appended to `out`, for a line made of many cells.
void append_cell(std::string& out, const TypeSpec& t, const rt::Value& v);

}  // namespace report
