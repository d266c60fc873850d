// platform/rt/expr_nodes.cpp: the nodes of a compiled expression text and how they
// evaluate; constants are folded as the tree is built.
#include "platform/rt/expr_nodes.h"

#include <algorithm>
#include <array>
#include <compare>
#include <cstdint>
#include <cstring>

namespace rt::expr {

namespace {

// Handles +, -, *, / and the remainder. For + it evaluates through append, so a chain of text
// additions builds a single string.
class ArithNode : public Node {
 public:
  ArithNode(BinOp op, NodePtr l, NodePtr r, int column)
      : Node(column), op_(op), l_(std::move(l)), r_(std::move(r)) {}

  Value eval() const override {
    // If both sides of + are texts, s holds their concatenation. Otherwise other holds the result
    // computed from the non-text values.
    if (op_ == BinOp::Add) {
      std::string s;
      Value other;
      if (append(s, &other)) return Value(std::move(s));
      return other;
    }
    Value a = l_->eval();
    Value b = r_->eval();
    return apply(a, b);
  }

  // Appends in place to the caller's string. The length is checked only after both operands have
  // been appended.
  bool append(std::string& out, Value* other) const override {
    if (op_ != BinOp::Add) return Node::append(out, other);
    size_t start = out.size();
    Value lo;
    if (l_->append(out, &lo)) {
      Value ro;
      if (r_->append(out, &ro)) {
        if (out.size() > kMaxText) fault("the text grows too long", column());
        return true;
      }
      // out is cut back to its length before this node, so a failed + leaves no partial text
      // behind when the fault is raised.
      out.resize(start);
      fault("operator + cannot take C and " + letter(ro), column());
    }
    // The left side was not text, so lo already holds its value. The right side is evaluated
    // normally and the two are combined by apply.
    Value ro = r_->eval();
    *other = apply(lo, ro);
    return false;
  }

 private:
  // A TypeError from the value helpers becomes a fault at this node's column. For the remainder
  // the quotient is truncated, so the sign follows the dividend: 7 mod -2 gives 7 - (-3 * -2) = 1,
  // and -7 mod 2 gives -7 - (-3 * 2) = -1. A zero divisor gives 0.
  Value apply(const Value& a, const Value& b) const {
    try {
      switch (op_) {
        case BinOp::Add:
          return add_values(a, b);
        case BinOp::Sub:
          return sub_values(a, b);
        case BinOp::Mul:
          return Value(a.num() * b.num());
        case BinOp::Div:
          return Value(a.num() / b.num());
        case BinOp::Mod: {
          const Decimal& x = a.num();
          const Decimal& y = b.num();
          if (y.is_zero()) return Value(Decimal());
          return Value(x - (x / y).trunc(0) * y);
        }
        default:
          break;
      }
    } catch (const TypeError& e) {
      fault(e.what(), column());
    }
    // Reached only for an operator not handled above. No return follows, so fault must not return.
    fault("not an arithmetic operator", column());
  }

  BinOp op_;
  NodePtr l_, r_;
};

class NegateNode : public Node {
 public:
  NegateNode(NodePtr v, int column) : Node(column), v_(std::move(v)) {}
  Value eval() const override {
    Value v = v_->eval();
    // Only numbers can be negated; any other type faults at this node's column.
    if (!v.is_number()) fault("unary minus cannot take " + letter(v), column());
    return Value(-v.num());
  }

 private:
  NodePtr v_;
};

class NotNode : public Node {
 public:
  NotNode(NodePtr v, int column) : Node(column), v_(std::move(v)) {}
  Value eval() const override { return Value(test()); }
  // The operand is read through test, so a non-logical operand faults in Node::test.
  bool test() const override { return !v_->test(); }

 private:
  NodePtr v_;
};

// A chain a .and. b .and. c ... (or one of .or.) held as one node, so that a filter of
// several conditions costs one call per condition rather than one per operator.
class AndOrNode : public Node {
 public:
  AndOrNode(bool is_and, NodePtr l, NodePtr r, int column) : Node(column), and_(is_and) {
    terms_.push_back(std::move(l));
    terms_.push_back(std::move(r));
  }
  bool is_and() const { return and_; }
  void add(NodePtr term) { terms_.push_back(std::move(term)); }
  Value eval() const override { return Value(test()); }
  // Short-circuit, as the language does: a condition runs only when the ones before it
  // have not decided.
  bool test() const override {
    for (const auto& t : terms_)
      if (t->test() != and_) return !and_;
    return and_;
  }

 private:
  bool and_;
  std::vector<NodePtr> terms_;
};

class IifNode : public Node {
 public:
  IifNode(NodePtr c, NodePtr a, NodePtr b, int column)
      : Node(column), c_(std::move(c)), a_(std::move(a)), b_(std::move(b)) {}
  Value eval() const override { return pick().eval(); }
  bool test() const override { return pick().test(); }
  bool append(std::string& out, Value* other) const override { return pick().append(out, other); }

 private:
  // The condition is tested on every call, and only the chosen branch is evaluated. append
  // forwards to that branch, so an IIF inside a concatenation keeps appending to the same string.
  const Node& pick() const { return c_->test() ? *a_ : *b_; }
  NodePtr c_, a_, b_;
};

// Evaluates argument nodes into a small array on the stack (most calls have few).
class ArgValues {
 public:
  // Up to four values go into small_, and more go into big_. The span points into this object, so
  // it must not be used after the ArgValues is gone.
  explicit ArgValues(const std::vector<NodePtr>& nodes) : n_(nodes.size()) {
    if (n_ > small_.size()) big_.resize(n_);
    Value* dst = n_ > small_.size() ? big_.data() : small_.data();
    for (size_t i = 0; i < n_; ++i) dst[i] = nodes[i]->eval();
  }
  std::span<Value> span() { return {n_ > small_.size() ? big_.data() : small_.data(), n_}; }

 private:
  size_t n_;
  std::array<Value, 4> small_;
  std::vector<Value> big_;
};

class CallNode : public Node {
 public:
  CallNode(const Builtin* fn, FieldSource* src, std::vector<NodePtr> args, int column)
      : Node(column), fn_(fn), src_(src), args_(std::move(args)) {}
  Value eval() const override {
    try {
      if (args_.empty()) return fn_->fn({}, src_);  // date(), recno(): no argument array
      ArgValues values(args_);
      return fn_->fn(values.span(), src_);
    } catch (const TypeError& e) {
      // The function name is put in front of the message, so an over-long SPACE count reports
      // "SPACE: a text that long cannot be made".
      fault(std::string(fn_->name) + ": " + e.what(), column());
    }
  }

 private:
  const Builtin* fn_;
  FieldSource* src_;
  std::vector<NodePtr> args_;
};

class ProcedureNode : public Node {
 public:
  ProcedureNode(std::string name, NamedProcedure fn, std::vector<NodePtr> args, int column)
      : Node(column), name_(std::move(name)), fn_(std::move(fn)), args_(std::move(args)) {}
  Value eval() const override {
    // Arguments are evaluated outside the try, so a TypeError raised while evaluating them does
    // not get the procedure name in front.
    ArgValues values(args_);
    try {
      return fn_(values.span());
    } catch (const TypeError& e) {
      fault(name_ + ": " + e.what(), column());
    }
  }

 private:
  std::string name_;
  NamedProcedure fn_;
  std::vector<NodePtr> args_;
};

// The depth is one more than the deepest child, and null children are skipped. Children of depth 2
// and 3 give 4.
int depth_of(std::initializer_list<const Node*> children) {
  int d = 0;
  for (const Node* c : children)
    if (c && c->depth() > d) d = c->depth();
  return d + 1;
}

// Replaces a node whose operands are all constants by its value; a node that fails stays,
// so that the failure is reported when the text is evaluated.
NodePtr fold(NodePtr n) {
  try {
    Value v = n->eval();
    // The constant keeps the column of the node it replaces.
    return make_const(std::move(v), n->column());
  } catch (const EvalFault&) {
  } catch (const TypeError&) {
  }
  return n;
}

}  // namespace

bool Node::test() const {
  Value v = eval();
  if (!v.is_logical()) fault("a logical value was expected, not " + letter(v), column_);
  return v.logical();
}

// Default for every node: a text value is appended and true is returned. Any other value is moved
// into other and false is returned.
bool Node::append(std::string& out, Value* other) const {
  Value v = eval();
  if (v.is_text()) {
    out += v.text();
    return true;
  }
  *other = std::move(v);
  return false;
}

NodePtr make_const(Value v, int column) {
  return std::make_unique<ConstNode>(std::move(v), column);
}

NodePtr make_field(FieldSource* src, int slot, int column) {
  return std::make_unique<FieldNode>(src, slot, column);
}

NodePtr make_var(std::string name, int column) {
  return std::make_unique<VarNode>(std::move(name), column);
}

NodePtr make_binary(BinOp op, NodePtr l, NodePtr r, int column) {
  bool consts = l->is_const() && r->is_const();
  // A non-constant + becomes a SumNode. When the left side is already a SumNode, the right operand
  // is added to it, so a + b + c is one node with three parts. Constant + constant falls through
  // to ArithNode so that it can be folded.
  if (op == BinOp::Add && !consts) {
    if (auto* sum = dynamic_cast<SumNode*>(l.get())) {
      // The depth grows only if the new operand is deeper than the existing parts.
      sum->set_depth(std::max(sum->depth(), r->depth() + 1));
      sum->add(std::move(r), column);
      return l;
    }
    int d = depth_of({l.get(), r.get()});
    auto sum = std::make_unique<SumNode>(std::move(l), column);
    sum->add(std::move(r), column);
    sum->set_depth(d);
    return sum;
  }
  int d = depth_of({l.get(), r.get()});
  NodePtr n;
  switch (op) {
    case BinOp::Add:
    case BinOp::Sub:
    case BinOp::Mul:
    case BinOp::Div:
    case BinOp::Mod:
      n = std::make_unique<ArithNode>(op, std::move(l), std::move(r), column);
      break;
    default:
      // Every other operator is a comparison.
      n = make_compare(op, std::move(l), std::move(r), column);
      break;
  }
  n->set_depth(d);
  // A comparison of texts depends on the exact setting at evaluation: never folded.
  bool foldable = consts && (op == BinOp::Add || op == BinOp::Sub || op == BinOp::Mul ||
                             op == BinOp::Div || op == BinOp::Mod || op == BinOp::ExactEq);
  return foldable ? fold(std::move(n)) : std::move(n);
}

NodePtr make_negate(NodePtr operand, int column) {
  bool c = operand->is_const();
  int d = depth_of({operand.get()});
  NodePtr n = std::make_unique<NegateNode>(std::move(operand), column);
  n->set_depth(d);
  // A constant operand is folded, so -5 becomes a constant -5.
  return c ? fold(std::move(n)) : std::move(n);
}

NodePtr make_not(NodePtr operand, int column) {
  bool c = operand->is_const();
  int d = depth_of({operand.get()});
  NodePtr n = std::make_unique<NotNode>(std::move(operand), column);
  n->set_depth(d);
  return c ? fold(std::move(n)) : std::move(n);
}

namespace {

NodePtr make_and_or(bool is_and, NodePtr l, NodePtr r, int column) {
  // The chain is extended only when the left side is a chain of the same kind. a .and. b .and. c
  // gives one node with three terms, while a .and. b .or. c gives an .or. node whose terms are the
  // .and. node and c. These chains are never folded.
  if (auto* chain = dynamic_cast<AndOrNode*>(l.get()); chain && chain->is_and() == is_and) {
    chain->set_depth(std::max(chain->depth(), r->depth() + 1));
    chain->add(std::move(r));
    return l;
  }
  int d = depth_of({l.get(), r.get()});
  NodePtr n = std::make_unique<AndOrNode>(is_and, std::move(l), std::move(r), column);
  n->set_depth(d);
  return n;
}

}  // namespace

NodePtr make_and(NodePtr l, NodePtr r, int column) {
  return make_and_or(true, std::move(l), std::move(r), column);
}

NodePtr make_or(NodePtr l, NodePtr r, int column) {
  return make_and_or(false, std::move(l), std::move(r), column);
}

NodePtr make_iif(NodePtr c, NodePtr a, NodePtr b, int column) {
  // Never folded, even when all three parts are constants.
  int d = depth_of({c.get(), a.get(), b.get()});
  NodePtr n = std::make_unique<IifNode>(std::move(c), std::move(a), std::move(b), column);
  n->set_depth(d);
  return n;
}

NodePtr make_call(const Builtin* fn, FieldSource* src, std::vector<NodePtr> args, int column) {
  // A node of its own, so that a comparison with today reads the date without a Value.
  if (args.empty() && std::strcmp(fn->name, "DATE") == 0)
    return std::make_unique<TodayNode>(column);
  // A call that is not pure is never folded. A pure call is folded only when every argument is a
  // constant. The depth is one more than the deepest argument, or 1 when there are none.
  bool consts = fn->pure;
  int d = 0;
  for (const auto& a : args) {
    consts = consts && a->is_const();
    if (a->depth() > d) d = a->depth();
  }
  NodePtr n = std::make_unique<CallNode>(fn, src, std::move(args), column);
  n->set_depth(d + 1);
  return consts ? fold(std::move(n)) : std::move(n);
}

NodePtr make_procedure_call(std::string name, NamedProcedure fn, std::vector<NodePtr> args,
                            int column) {
  // Never folded, so the procedure runs on every evaluation.
  int d = 0;
  for (const auto& a : args)
    if (a->depth() > d) d = a->depth();
  NodePtr n =
      std::make_unique<ProcedureNode>(std::move(name), std::move(fn), std::move(args), column);
  n->set_depth(d + 1);
  return n;
}

}  // namespace rt::expr
