// platform/rt/vars.h: memory variables by name: publics for the process, privates with
// dynamic scope (an RAII frame per declaring procedure).
// Not here: memory files (memfile.h).
//
// Names are case-insensitive and significant to 10 characters, as in memory files. A
// private declared in a frame shadows a public or an outer private of the same name and is
// visible to everything called while the frame lives; it vanishes with the frame.
// Use this store only where a name crosses a file, a text or a library boundary.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rt/value.h"

namespace rt {

// The key under which a name is stored: upper-cased, cut to 10 characters.
std::string var_key(std::string_view name);

// A frame of private variables; declare privates through it, they go when it is destroyed.
// Frames nest strictly (LIFO), as procedure calls do.
class PrivateFrame {
 public:
  PrivateFrame();
  ~PrivateFrame();
  PrivateFrame(const PrivateFrame&) = delete;
  PrivateFrame& operator=(const PrivateFrame&) = delete;
  // Declares (or re-declares in this frame) a private with its start value (NIL by default).
  void declare(std::string_view name, Value v = Value());

 private:
  size_t mark_;
};

// Visible variable: the innermost private, else the public. nullptr when none. The pointer
// is for a write made at once: handing it out counts as a change (vars_changes()), and a
// write made through it later must be announced with var_written().
Value* find_var(std::string_view name);
// The same for reading only; not a change.
const Value* read_var(std::string_view name);
// Announces a write through a pointer that find_var handed out earlier (a dialog that edits
// a variable in place), so that compiled texts read the variable again.
void var_written();
bool var_exists(std::string_view name);
// Value of a variable; throws std::out_of_range naming it when it does not exist.
const Value& get_var(std::string_view name);
// Assigns to the visible variable; creates a public when none exists (the language's
// assignment to an undeclared name makes a private of the caller; the program relies only
// on the variable being visible afterwards, and a public is the safe reading of that).
void set_var(std::string_view name, Value v);
// Declares a public (keeps the value when it already exists and `keep` is true).
void declare_public(std::string_view name, Value v = Value(), bool keep = false);
// Releases the visible variable of that name (a private first, else the public).
void release_var(std::string_view name);

// Wildcard match of a variable name against a pattern such as "dm_*" or "fk_?x*"
// (case-insensitive; * any run, ? one character).
bool name_matches(std::string_view name, std::string_view pattern);
// Names (as declared) of the visible variables that match the pattern, publics and privates,
// each name once.
std::vector<std::string> vars_matching(std::string_view pattern);
// Releases every private of the innermost frames whose name matches (RELEASE ALL LIKE).
void release_privates_like(std::string_view pattern);

// Typed reads of a visible variable for C++ code that only needs its value. A variable that
// does not exist or holds another type reads as the empty value or the fallback, since
// settings may be missing on a first start.
//
// Text of a character (or memo) variable; "" otherwise.
std::string var_text(std::string_view name);
// Whole part of a number variable; `fallback` otherwise.
int var_int(std::string_view name, int fallback = 0);
// A number variable; `fallback` otherwise.
Decimal var_number(std::string_view name, Decimal fallback = Decimal());
// True only for a logical variable that holds .T.
bool var_true(std::string_view name);

// For tests: drops every public and private.
void clear_all_vars();

// Grows whenever a variable is created or released or a frame ends (never on a plain
// assignment), so that a compiled text may keep a found Value* until it changes.
namespace detail {
extern uint64_t g_vars_generation;
extern uint64_t g_vars_changes;
}  // namespace detail
inline uint64_t vars_generation() {
  return detail::g_vars_generation;
}
// Grows whenever a variable may have changed: with the generation, on every assignment, and
// whenever find_var hands one out for writing; so that a compiled text may keep what it read
// of a variable (a key's text) until it changes.
inline uint64_t vars_changes() {
  return detail::g_vars_changes;
}

}  // namespace rt
