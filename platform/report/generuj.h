// platform/report/generuj.h: the report generator GENERUJ: the description a report
// procedure gives (one member per role), what the user composes (order, layout, totals,
// conditions), the walk that prints the report, and the screen on which it is composed.
// Not here: reading type codes and layouts (description.h), saved definitions
// (definitions.h), the batch list GEN (gen.h).
//
// The walk works on the selected work area: the order its block gives, rows from the key
// prefix while the while block holds, the master block first, then detail rows from where
// that block left the detail table while both key blocks give equal values. It prints
// through the print layer and leaves the main table on the order and row it found.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/report/description.h"
#include "platform/rt/value.h"

namespace report {

// GENERUJ's positions by role; blocks are rt::Value blocks called without arguments.
struct ReportDesc {
  rt::Array values;                      // 3: one value block per column
  std::vector<std::string> types;        // 4: type codes
  std::vector<std::string> titles;       // 5: column titles (stored texts)
  rt::Value title;                       // 7: one text or title lines
  rt::Array order_blocks;                // 8: each answers an order number of the main table
  std::vector<std::string> order_names;  // 9
  rt::Array list_blocks;                 // 10: the record list's columns
  std::vector<std::string> list_titles;  // 11
  rt::Value key_block;                   // 12: the key prefix of the main rows
  rt::Value while_block;                 // 13: true while a row belongs to the report
  std::string layout;                    // 14: default layout, three-character slots
  rt::Value master_block;                // 15: before each main row
  rt::Value detail_block;                // 16: "T" leaves a detail row out
  std::string detail_alias;              // 17: the detail table's alias ("" flat)
  rt::Value detail_key;                  // 18
  rt::Value master_key;                  // 19
  rt::Value caption;                     // 22: the record caption for the progress window
  rt::Value start_block;                 // 23: when printing starts; false cancels
};

// Operators of a selection condition, in the order the screen offers them.
enum class Op { Eq, Ne, Lt, Le, Gt, Ge, Contains };
inline constexpr const char* kOpNames[] = {"=", "<>", "<", "<=", ">", ">=", "zawiera"};
std::optional<Op> op_from_name(std::string_view name);
const char* op_name(Op op);

struct Condition {
  size_t column = 0;  // 0-based
  Op op = Op::Eq;
  rt::Value value;  // of the column's type
};

// What the user composed.
struct Composition {
  size_t order = 0;            // index into the order blocks
  std::vector<int> positions;  // per column: print position, 0 not printed
  std::vector<bool> totals;    // per column: a total at the end (number columns only)
  std::vector<Condition> conditions;
  bool operator==(const Composition&) const;
};

// The parsed catalogue of a description: checks that the arrays are parallel and every
// type code parses (DescriptionError otherwise).
std::vector<TypeSpec> catalogue_types(const ReportDesc& d);
// The default composition: the first order, the default layout, no totals, no conditions.
Composition default_composition(const ReportDesc& d);

// Whether the column's value passes the condition (values of another type never do).
bool condition_holds(const Condition& c, const TypeSpec& t, const rt::Value& v);

// The walk: prints the report of the selected work area through the open print job.
// Only the rows in `marked` (record numbers) when it is not empty. Raises the print
// layer's break on Esc. Answers the number of main rows printed.
long print_report(const ReportDesc& d, const Composition& c,
                  const std::vector<uint32_t>& marked = {});

// One print run: the start block (a logical false ends the run before any device is
// chosen), the device choice, DEV_OPEN, the walk, DEV_CLOSE; the print-state variables are
// the run's own; `mk_dod_tyt` is released when the run ends. True when the device took the
// report.
bool run_print(const ReportDesc& d, const Composition& c, const std::vector<uint32_t>& marked = {});

// The generator's screen: the record list with marks ("+" or F3), F5 order, F4 layout and
// totals, F9 conditions, F10 saved definitions, F6/F7 print, Esc leaves.
void GENERUJ(const ReportDesc& d);

}  // namespace report
