// platform/report/gen.h: the batch-selection list GEN: the user marks rows of the selected
// work area and the report procedure's blocks run over them (transfers, demands, letters,
// postings, deletions).
// Not here: the report generator (generuj.h), saved options (definitions.h).
//
// A run: ___przerwanie set false, the start block (a logical false: nothing is done), for
// each marked row in the list's order the positioning block then the action block (an
// answer "T" ends the run; so does Esc between rows, which sets ___przerwanie true), the end
// block once.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/rt/value.h"

namespace report {

// GEN's positions by role; blocks are rt::Value blocks called without arguments.
struct BatchDesc {
  std::string title;  // 1
  rt::Array values;   // 3-5: the column catalogue (conditions of F9)
  std::vector<std::string> types;
  std::vector<std::string> titles;
  rt::Array order_blocks;  // 6, 7
  std::vector<std::string> order_names;
  rt::Array list_blocks;  // 8, 9: the list's columns
  std::vector<std::string> list_titles;
  rt::Value key_block;                    // 10
  rt::Value while_block;                  // 11
  rt::Value positioning;                  // 12
  rt::Value action;                       // 13
  bool flag14 = false;                    // 14: no effect
  rt::Value start_block;                  // 15
  rt::Value end_block;                    // 16
  rt::Value caption;                      // 17
  bool flag19 = false;                    // 19: no effect
  std::vector<std::string> option_names;  // 21: ({"Opcje"})
  rt::Array option_blocks;                // 22
  std::vector<std::string> option_vars;   // 23: privates the option blocks set
};

// The rows the list shows: record numbers of the selected work area in the order of the
// order block `order`, from the key prefix while the while block holds. The area's order
// is left set to that order, its row put back.
std::vector<uint32_t> list_rows(const BatchDesc& d, size_t order);

enum class RunEnd { NothingMarked, StartRefused, Done, StoppedByAction, Interrupted };

// One run over the marked rows (record numbers, in the list's order at the start).
// Nothing marked: "Nie zaznaczono x`adnej pozycji." and no block runs.
RunEnd run_batch(const BatchDesc& d, const std::vector<uint32_t>& marked);

// The list screen: "+" or F3 mark, Ctrl+Plus all, Ctrl+Minus none, F9 mark by a
// condition, F5 order, F10 options, Enter or Ctrl+W run, Esc leaves.
void GEN(const BatchDesc& d);

}  // namespace report
