// platform/rt/value.h: the runtime's dynamic value (NIL, C, N, D, L, array, block, memo).
// Not here: variables by name (vars.h), expression texts (expr.h).
//
// Texts are byte strings in code page 852, one byte per character. Numbers are exact
// Decimals. Arrays and blocks are shared by reference, as in the dBASE language: copying a
// Value that holds an array copies the reference.
#pragma once

#include <functional>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "platform/rt/date.h"
#include "platform/rt/decimal.h"

namespace rt {

class Value;
using Array = std::vector<Value>;
using ArrayRef = std::shared_ptr<Array>;
// A block (closure): called with its arguments, answers a value.
using Block = std::function<Value(std::span<Value>)>;
using BlockRef = std::shared_ptr<Block>;

struct Memo {
  std::string text;
  bool operator==(const Memo&) const = default;
};

enum class Type : uint8_t { Nil, Char, Number, Date, Logical, Array, Block, Memo };

// The one-letter type code of TYPE()/VALTYPE(): "U", "C", "N", "D", "L", "A", "B", "M".
char type_letter(Type t);

// Thrown when a value of the wrong type reaches an operation; the message names both.
class TypeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Value {
 public:
  Value() = default;
  Value(std::string s) : v_(std::move(s)) {}                     // NOLINT: implicit on purpose
  Value(std::string_view s) : v_(std::string(s)) {}              // NOLINT
  Value(const char* s) : v_(std::string(s)) {}                   // NOLINT
  Value(Decimal d) : v_(d) {}                                    // NOLINT
  Value(int n) : v_(Decimal(n)) {}                               // NOLINT
  Value(long n) : v_(Decimal(n)) {}                              // NOLINT
  Value(long long n) : v_(Decimal(n)) {}                         // NOLINT
  Value(Date d) : v_(d) {}                                       // NOLINT
  Value(bool b) : v_(b) {}                                       // NOLINT
  Value(ArrayRef a) : v_(std::move(a)) {}                        // NOLINT
  Value(Array a) : v_(std::make_shared<Array>(std::move(a))) {}  // NOLINT
  Value(BlockRef b) : v_(std::move(b)) {}                        // NOLINT
  Value(Memo m) : v_(std::move(m)) {}                            // NOLINT
  static Value block(Block b) { return Value(std::make_shared<Block>(std::move(b))); }

  Type type() const { return static_cast<Type>(v_.index()); }
  bool is_nil() const { return type() == Type::Nil; }
  bool is_char() const { return type() == Type::Char; }
  bool is_number() const { return type() == Type::Number; }
  bool is_date() const { return type() == Type::Date; }
  bool is_logical() const { return type() == Type::Logical; }
  bool is_array() const { return type() == Type::Array; }
  bool is_block() const { return type() == Type::Block; }
  bool is_memo() const { return type() == Type::Memo; }
  // Character or memo: both are text to the language.
  bool is_text() const { return is_char() || is_memo(); }

  // Accessors throw TypeError on a wrong type; text() also serves memos.
  const std::string& text() const;
  // The text of a character or memo value, nullptr for any other type (never throws; the
  // compiled filters read every row's variables through it).
  const std::string* text_if() const {
    if (auto* s = std::get_if<std::string>(&v_)) return s;
    if (auto* m = std::get_if<Memo>(&v_)) return &m->text;
    return nullptr;
  }
  // The number or date held, nullptr for any other type (never throw; for comparisons
  // made once per row).
  const Decimal* num_if() const { return std::get_if<Decimal>(&v_); }
  const Date* date_if() const { return std::get_if<Date>(&v_); }
  const Decimal& num() const;
  Date date() const;
  bool logical() const;
  const ArrayRef& array() const;
  const BlockRef& blk() const;

  // Calls the block held here with the arguments.
  Value eval(std::span<Value> args = {}) const;

  // Exact equality of type and content (the language's ==); arrays and blocks by identity.
  bool identical(const Value& o) const;

 private:
  std::variant<std::monostate, std::string, Decimal, Date, bool, ArrayRef, BlockRef, Memo> v_;
};

}  // namespace rt
