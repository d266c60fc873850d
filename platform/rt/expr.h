// platform/rt/expr.h: expression texts (filters, index keys, conditions) compiled once into
// a tree and evaluated many times against variables and the fields of work areas.
// Not here: the table engine, which supplies fields through FieldSource.
//
// Only texts written in the program are compiled; a text read from a file or a table is
// data. A malformed text or an unknown name gives ExprError naming the text and the place.
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/rt/value.h"

namespace rt {

class ExprError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

namespace detail {
template <typename Word>
Word load(const char* p) {
  Word w;
  std::memcpy(&w, p, sizeof w);
  return w;
}
}  // namespace detail

// The bits that differ between n bytes at a and b, 0 when they are equal: how a key's parts
// are compared, here for the field sources' fields_match too. Parts of keys are short: two
// overlapping loads cover them, with no branch on the bytes themselves.
[[gnu::always_inline]] inline uint64_t differing_bits(const char* a, const char* b, size_t n) {
  if (n >= 8) {
    uint64_t d = detail::load<uint64_t>(a + n - 8) ^ detail::load<uint64_t>(b + n - 8);
    for (size_t k = 0; k + 8 <= n; k += 8)
      d |= detail::load<uint64_t>(a + k) ^ detail::load<uint64_t>(b + k);
    return d;
  }
  if (n >= 4)
    return (detail::load<uint32_t>(a) ^ detail::load<uint32_t>(b)) |
           (detail::load<uint32_t>(a + n - 4) ^ detail::load<uint32_t>(b + n - 4));
  if (n >= 2)
    return static_cast<uint16_t>(detail::load<uint16_t>(a) ^ detail::load<uint16_t>(b)) |
           static_cast<uint16_t>(detail::load<uint16_t>(a + n - 2) ^
                                 detail::load<uint16_t>(b + n - 2));
  return n == 1 ? static_cast<unsigned char>(a[0] ^ b[0]) : 0u;
}

// The table engine's side of name resolution. A bare name is first looked up as a field of
// the source's default area, then as a variable; alias->field names an area by alias.
// Slots are bound at compile time, values read at every evaluation (the current record).
class FieldSource {
 public:
  virtual ~FieldSource() = default;
  // A slot >= 0 for a field of the area `alias` (empty: the default area), -1 when none.
  // Names come as the text wrote them; the engine matches them case-insensitively.
  virtual int find_field(std::string_view alias, std::string_view field) = 0;
  virtual Value field_value(int slot) = 0;
  // DELETED() and RECNO() of the area (empty alias: the default area).
  virtual bool deleted(std::string_view alias) = 0;
  virtual long recno(std::string_view alias) = 0;
  // A view of a character field's text in the current record, valid until the record
  // moves or changes; false when the engine cannot give one (the caller then asks for the
  // value). Lets a filter compare keys without copying them.
  virtual bool text_view(int slot, std::string_view* out) {
    (void)slot;
    (void)out;
    return false;
  }
  // Views of several character fields at once (the fields of a joined key), in the order
  // of `slots`; false when one of them cannot be given (the caller then asks for each).
  // An engine may override it to find the current record once for all of them.
  virtual bool text_views(std::span<const int> slots, std::string_view* out) {
    for (size_t i = 0; i < slots.size(); ++i)
      if (!text_view(slots[i], &out[i])) return false;
    return true;
  }
  // Whether the character fields at `slots` hold exactly `texts` in the current record (a
  // filter's key against the variables that hold it): 1 when every one does, 0 when one
  // differs, -1 when one is no text or not as long as its text (the caller then compares by
  // the language's rules). An engine may override it to compare in its own record.
  virtual int fields_match(std::span<const int> slots, const std::string_view* texts) {
    uint64_t diff = 0;
    for (size_t i = 0; i < slots.size(); ++i) {
      std::string_view v;
      if (!text_view(slots[i], &v) || v.size() != texts[i].size()) return -1;
      diff |= differing_bits(v.data(), texts[i].data(), v.size());
    }
    return diff == 0 ? 1 : 0;
  }
  // Appends the text of a character field to `out` and answers true; for any other type
  // answers false and leaves the value in *other. An engine may override it to spare
  // building a Value for every field of every row that a filter reads.
  virtual bool append_text(int slot, std::string& out, Value* other) {
    Value v = field_value(slot);
    if (v.is_text()) {
      out += v.text();
      return true;
    }
    *other = std::move(v);
    return false;
  }
  // The number or the date of a field in the current record; false when the field holds
  // another type there (the caller then asks for the value). An engine may override them
  // to spare building a Value for every row that a filter compares an amount or a date of.
  virtual bool number_field(int slot, Decimal* out) {
    Value v = field_value(slot);
    const Decimal* d = v.num_if();
    if (d) *out = *d;
    return d != nullptr;
  }
  virtual bool date_field(int slot, Date* out) {
    Value v = field_value(slot);
    const Date* d = v.date_if();
    if (d) *out = *d;
    return d != nullptr;
  }
};

// Named procedures that a text may call with constant arguments ("DajKontr ( 2 )"):
// a fixed registry filled by the program, never free compilation.
using NamedProcedure = std::function<Value(std::span<Value>)>;
void register_procedure(std::string_view name, NamedProcedure fn);
bool has_procedure(std::string_view name);
// Takes a name out of the registry (tests that start from a known set of procedures).
void unregister_procedure(std::string_view name);
Value call_procedure(std::string_view name, std::span<Value> args);

class Expr {
 public:
  Expr();
  ~Expr();
  Expr(Expr&&) noexcept;
  Expr& operator=(Expr&&) noexcept;
  Expr(const Expr&) = delete;
  Expr& operator=(const Expr&) = delete;

  // Compiles `text`; fields resolve through `fields` (may be nullptr: variables only).
  // The source must outlive the compiled expression.
  static Expr compile(std::string_view text, FieldSource* fields = nullptr);

  Value eval() const;
  // Evaluates and demands a logical (a filter or FOR condition); throws ExprError otherwise.
  bool test() const;
  const std::string& text() const;
  bool valid() const { return impl_ != nullptr; }
  // True when the text calls a named procedure of the program.
  bool calls_procedure() const;
  // Turns the compiled text into a block that evaluates it (an index key's matching
  // closure); the block ignores its arguments. The Expr is empty afterwards.
  Value to_block() &&;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

// TYPE(text): the type letter of what the text gives ("C", "N", "D", "L", ...); "UE" when
// the text does not compile, "UI" when it calls a named procedure (never run here), "U"
// when it cannot be evaluated (an unknown variable, a wrong type).
std::string TYPE(std::string_view text, FieldSource* fields = nullptr);

// CM2STR(value): the value written as a literal of expression texts, for filter texts
// that the program joins from pieces with a value fixed at the moment the filter is set.
// Compiling the literal gives the value back: a text in quotes (a text holding every kind
// of quote as quoted runs joined by +), a number as written (in parentheses when
// negative), a date as stod('yyyymmdd') or ctod('') when empty, .T./.F., NIL. Throws
// TypeError for an array or a block, which have no literal.
std::string CM2STR(const Value& v);

// The exact-comparison setting (SET EXACT): off by default, when `=` on texts compares
// only as far as the right operand reaches.
bool exact_setting();
// Sets it and answers the previous value.
bool set_exact(bool on);
// Sets the exact setting for a scope and puts the previous value back at its end.
class ExactScope {
 public:
  explicit ExactScope(bool on) : previous_(set_exact(on)) {}
  ~ExactScope() { set_exact(previous_); }
  ExactScope(const ExactScope&) = delete;
  ExactScope& operator=(const ExactScope&) = delete;

 private:
  bool previous_;
};

// The language's comparisons, shared by compiled texts and C++ callers.
// `=` (inexact for texts unless the exact setting is on), `==` exact.
bool equal_inexact(const Value& a, const Value& b);
bool equal_exact(const Value& a, const Value& b);
// Ordering of two values of one type (texts bytewise); throws TypeError otherwise.
int compare_values(const Value& a, const Value& b);

}  // namespace rt
