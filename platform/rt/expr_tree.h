// platform/rt/expr_tree.h: the compiled form of an expression text (private to platform/rt).
// Not here: the grammar (expr_parse.cpp), the function table (expr_functions.cpp).
//
// A text compiles into a tree of Nodes. Every node can give its Value; logical nodes also
// answer test() without building a Value, and text nodes append() into a caller's buffer
// so that a filter comparing concatenated fields allocates nothing per row.
#pragma once

#include <cstring>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rt/expr.h"
#include "platform/rt/value.h"

namespace rt::expr {

// A failure while evaluating, at a column of the text; Expr turns it into an ExprError.
class EvalFault : public std::runtime_error {
 public:
  EvalFault(const std::string& what, int column) : std::runtime_error(what), column(column) {}
  int column;
};

// The longest text an expression may build (SPACE, REPLICATE, PADR ...): a runaway width
// in a text is refused rather than allowed to exhaust memory.
constexpr size_t kMaxText = 1 << 20;

// The parts of a text seen in place (constants, variables, fields), at most kMax of them.
// Left uninitialised on purpose: it is made twice per comparison of every filtered row.
struct TextParts {
  static constexpr int kMax = 8;
  const char* data[kMax];
  size_t size[kMax];
  int count = 0;
  bool push(std::string_view v) {
    if (count == kMax) return false;
    data[count] = v.data();
    size[count++] = v.size();
    return true;
  }
  std::string_view part(int i) const { return {data[i], size[i]}; }
};

class Node {
 public:
  explicit Node(int column) : column_(column) {}
  virtual ~Node() = default;
  virtual Value eval() const = 0;
  // The logical result; an EvalFault when the value is not logical.
  virtual bool test() const;
  // Appends a text result to `out` and answers true; otherwise leaves `out` as it was,
  // puts the value into *other and answers false.
  virtual bool append(std::string& out, Value* other) const;
  // Adds the parts of a text value that can be seen without copying; false (with `out`
  // then unusable) when the value is not such a text.
  virtual bool parts(TextParts& out) const {
    (void)out;
    return false;
  }
  // A value that outlives the call (a constant, a variable), else nullptr.
  virtual const Value* peek() const { return nullptr; }
  virtual bool is_const() const { return false; }
  int column() const { return column_; }
  // Height of the tree below and including this node; the parser refuses very deep trees
  // because evaluation recurses through them.
  int depth() const { return depth_; }
  void set_depth(int d) { depth_ = d; }

 private:
  int column_;
  int depth_ = 1;
};
constexpr int kMaxDepth = 200;
using NodePtr = std::unique_ptr<Node>;

enum class BinOp { Add, Sub, Mul, Div, Mod, Eq, ExactEq, Ne, Lt, Gt, Le, Ge, Contains };

// A built-in function: `fn` gets the evaluated arguments (missing ones are NIL).
struct Builtin {
  const char* name;
  int min_args;
  int max_args;
  bool pure;  // same arguments, same result: may be folded at compile time
  Value (*fn)(std::span<Value> args, FieldSource* src);
};
const Builtin* find_builtin(std::string_view upper_name);
// The registered procedure of that (upper-case) name, nullptr when none.
const NamedProcedure* find_procedure(std::string_view upper_name);

NodePtr make_const(Value v, int column);
NodePtr make_field(FieldSource* src, int slot, int column);
NodePtr make_var(std::string name, int column);
NodePtr make_binary(BinOp op, NodePtr l, NodePtr r, int column);
NodePtr make_negate(NodePtr operand, int column);
NodePtr make_not(NodePtr operand, int column);
NodePtr make_and(NodePtr l, NodePtr r, int column);
NodePtr make_or(NodePtr l, NodePtr r, int column);
NodePtr make_iif(NodePtr c, NodePtr a, NodePtr b, int column);
NodePtr make_call(const Builtin* fn, FieldSource* src, std::vector<NodePtr> args, int column);
NodePtr make_procedure_call(std::string name, NamedProcedure fn, std::vector<NodePtr> args,
                            int column);

// Parses the whole text; throws ExprError (text, message and column) when it is malformed.
// *calls_procedure tells whether the text calls a named procedure.
NodePtr parse(std::string_view text, FieldSource* src, bool* calls_procedure);
// The message of an ExprError: "<text> : <what> at column <n>".
std::string error_text(std::string_view text, std::string_view what, int column);

// The operators' semantics, shared with C++ callers.
Value add_values(const Value& a, const Value& b);
Value sub_values(const Value& a, const Value& b);
// Bytewise order of n bytes (negative, 0, positive). Key parts are a few bytes long: a
// plain loop beats a library call for them.
inline int short_compare(const char* a, const char* b, size_t n) {
  if (n > 16) return std::memcmp(a, b, n);
  for (size_t i = 0; i < n; ++i) {
    auto x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  return 0;
}
// dBASE text ordering: with exact off, a text compares only as far as the right one reaches.
int compare_text(std::string_view a, std::string_view b, bool exact);
// The same for two texts given as their concatenated parts.
int compare_parts(const TextParts& a, const TextParts& b, bool exact);

}  // namespace rt::expr
