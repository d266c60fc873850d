// platform/rt/value.cpp: accessors and identity of the runtime's dynamic value.
#include "platform/rt/value.h"

namespace rt {

namespace {

// Gives the words used in TypeError messages; a value outside the enum gives "?".
const char* type_name(Type t) {
  switch (t) {
    case Type::Nil:
      return "NIL";
    case Type::Char:
      return "character";
    case Type::Number:
      return "number";
    case Type::Date:
      return "date";
    case Type::Logical:
      return "logical";
    case Type::Array:
      return "array";
    case Type::Block:
      return "block";
    case Type::Memo:
      return "memo";
  }
  return "?";
}

// Builds messages such as "a number value was expected, not a character"; a NIL value is named
// without an article.
[[noreturn]] void wrong_type(Type want, Type got) {
  throw TypeError(std::string("a ") + type_name(want) + " value was expected, not " +
                  (got == Type::Nil ? "NIL" : std::string("a ") + type_name(got)));
}

}  // namespace

// A value outside the enum gives 'U', the same letter as NIL.
char type_letter(Type t) {
  switch (t) {
    case Type::Nil:
      return 'U';
    case Type::Char:
      return 'C';
    case Type::Number:
      return 'N';
    case Type::Date:
      return 'D';
    case Type::Logical:
      return 'L';
    case Type::Array:
      return 'A';
    case Type::Block:
      return 'B';
    case Type::Memo:
      return 'M';
  }
  return 'U';
}

// Returns a reference into this Value, which stays valid only while this Value is unchanged and
// alive.
const std::string& Value::text() const {
  if (auto* s = std::get_if<std::string>(&v_)) return *s;
  if (auto* m = std::get_if<Memo>(&v_)) return m->text;
  wrong_type(Type::Char, type());
}

const Decimal& Value::num() const {
  if (auto* d = std::get_if<Decimal>(&v_)) return *d;
  wrong_type(Type::Number, type());
}

Date Value::date() const {
  if (auto* d = std::get_if<Date>(&v_)) return *d;
  wrong_type(Type::Date, type());
}

bool Value::logical() const {
  if (auto* b = std::get_if<bool>(&v_)) return *b;
  wrong_type(Type::Logical, type());
}

const ArrayRef& Value::array() const {
  if (auto* a = std::get_if<ArrayRef>(&v_)) return *a;
  wrong_type(Type::Array, type());
}

const BlockRef& Value::blk() const {
  if (auto* b = std::get_if<BlockRef>(&v_)) return *b;
  wrong_type(Type::Block, type());
}

Value Value::eval(std::span<Value> args) const {
  const BlockRef& b = blk();
  // A value that is not a block throws TypeError through blk(); a null pointer or an empty
  // function throws here instead.
  if (!b || !*b) throw TypeError("an empty block was called");
  return (*b)(args);
}

bool Value::identical(const Value& o) const {
  // A character value and a memo with the same bytes are identical despite their different types.
  // Arrays and blocks compare by shared pointer, so two arrays with equal elements are not
  // identical.
  if (is_text() && o.is_text()) return text() == o.text();
  if (type() != o.type()) return false;
  switch (type()) {
    case Type::Nil:
      return true;
    case Type::Number:
      return num() == o.num();
    case Type::Date:
      return date() == o.date();
    case Type::Logical:
      return logical() == o.logical();
    case Type::Array:
      return array() == o.array();
    case Type::Block:
      return blk() == o.blk();
    default:
      return false;
  }
}

}  // namespace rt
