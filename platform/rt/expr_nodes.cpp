// platform/rt/expr_nodes.cpp: the nodes of a compiled expression text and how they
// evaluate; constants are folded as the tree is built.
#include <algorithm>
#include <array>
#include <compare>
#include <cstdint>
#include <cstring>

#include "platform/rt/expr_tree.h"
#include "platform/rt/vars.h"

namespace rt::expr {

namespace {

[[noreturn]] void fault(const std::string& what, int column) {
  throw EvalFault(what, column);
}

std::string letter(const Value& v) {
  return std::string(1, type_letter(v.type()));
}

template <typename Word>
Word load(const char* p) {
  Word w;
  std::memcpy(&w, p, sizeof w);
  return w;
}

// The bits that differ between n bytes at a and b, 0 when they are equal. Parts of keys are
// short: two overlapping loads cover them, with no branch on the bytes themselves.
uint64_t differing_bits(const char* a, const char* b, size_t n) {
  if (n >= 8) {
    uint64_t d = load<uint64_t>(a + n - 8) ^ load<uint64_t>(b + n - 8);
    for (size_t k = 0; k + 8 <= n; k += 8) d |= load<uint64_t>(a + k) ^ load<uint64_t>(b + k);
    return d;
  }
  if (n >= 4)
    return (load<uint32_t>(a) ^ load<uint32_t>(b)) |
           (load<uint32_t>(a + n - 4) ^ load<uint32_t>(b + n - 4));
  if (n >= 2)
    return static_cast<uint16_t>(load<uint16_t>(a) ^ load<uint16_t>(b)) |
           static_cast<uint16_t>(load<uint16_t>(a + n - 2) ^ load<uint16_t>(b + n - 2));
  return n == 1 ? static_cast<unsigned char>(a[0] ^ b[0]) : 0u;
}

// Resets a node's "buffers in use" mark however the evaluation ends.
class BusyMark {
 public:
  explicit BusyMark(bool& busy) : busy_(busy) { busy_ = true; }
  ~BusyMark() { busy_ = false; }
  BusyMark(const BusyMark&) = delete;
  BusyMark& operator=(const BusyMark&) = delete;

 private:
  bool& busy_;
};

class ConstNode final : public Node {
 public:
  ConstNode(Value v, int column) : Node(column), v_(std::move(v)) {}
  Value eval() const override { return v_; }
  const Value* peek() const override { return &v_; }
  bool is_const() const override { return true; }
  bool parts(TextParts& out) const override { return v_.is_text() && out.push(v_.text()); }
  bool append(std::string& out, Value* other) const override {
    if (v_.is_text()) {
      out += v_.text();
      return true;
    }
    *other = v_;
    return false;
  }

 private:
  Value v_;
};

class FieldNode final : public Node {
 public:
  FieldNode(FieldSource* src, int slot, int column) : Node(column), src_(src), slot_(slot) {}
  Value eval() const override { return src_->field_value(slot_); }
  bool append(std::string& out, Value* other) const override {
    return src_->append_text(slot_, out, other);
  }
  bool parts(TextParts& out) const override {
    std::string_view v;
    return view(&v) && out.push(v);
  }
  // The field's text in the current record; false when the field is not a text.
  bool view(std::string_view* out) const {
    if (views_ && src_->text_view(slot_, out)) return true;
    return copied_view(out);
  }

 private:
  // A source without views: the text is copied into this node's own buffer, which stays as
  // it is until the node is asked again (gathering parts runs no other text).
  [[gnu::noinline]] bool copied_view(std::string_view* out) const {
    views_ = false;
    copy_.clear();
    Value other;
    if (!src_->append_text(slot_, copy_, &other)) return false;
    *out = copy_;
    return true;
  }

  FieldSource* src_;
  int slot_;
  mutable bool views_ = true;
  mutable std::string copy_;
};

// A variable is looked up again only when the store's layout changed since the last look.
class VarNode final : public Node {
 public:
  VarNode(std::string name, int column) : Node(column), name_(std::move(name)) {}
  Value eval() const override { return *lookup(); }
  const Value* peek() const override { return lookup(); }
  bool parts(TextParts& out) const override {
    const std::string* t = lookup()->text_if();
    return t != nullptr && out.push(*t);
  }
  bool test() const override {
    const Value* v = lookup();
    if (!v->is_logical()) fault("variable " + name_ + " is not logical", column());
    return v->logical();
  }
  bool append(std::string& out, Value* other) const override {
    const Value* v = lookup();
    if (v->is_text()) {
      out += v->text();
      return true;
    }
    *other = *v;
    return false;
  }

  // The variable's text, nullptr when it does not exist or holds no text (never throws).
  const std::string* text_or_null() const {
    const Value* v = find();
    return v ? v->text_if() : nullptr;
  }

 private:
  const Value* find() const {
    uint64_t g = vars_generation();
    if (g != generation_) {
      found_ = find_var(name_);
      generation_ = g;
    }
    return found_;
  }
  const Value* lookup() const {
    const Value* v = find();
    if (!v) missing();
    return v;
  }
  // Kept out of line so that the lookup every row makes stays small.
  [[noreturn, gnu::cold, gnu::noinline]] void missing() const {
    fault("variable " + name_ + " does not exist", column());
  }

  std::string name_;
  mutable uint64_t generation_ = 0;
  mutable const Value* found_ = nullptr;
};

class ArithNode : public Node {
 public:
  ArithNode(BinOp op, NodePtr l, NodePtr r, int column)
      : Node(column), op_(op), l_(std::move(l)), r_(std::move(r)) {}

  Value eval() const override {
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
      out.resize(start);
      fault("operator + cannot take C and " + letter(ro), column());
    }
    Value ro = r_->eval();
    *other = apply(lo, ro);
    return false;
  }

 private:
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
    fault("not an arithmetic operator", column());
  }

  BinOp op_;
  NodePtr l_, r_;
};

// A chain a + b + c ... evaluated left to right as the binary operators would be, but
// without a temporary per '+': texts are appended straight into one buffer.
class SumNode : public Node {
 public:
  SumNode(NodePtr first, int column) : Node(column) { terms_.push_back(std::move(first)); }
  void add(NodePtr term, int op_column) {
    terms_.push_back(std::move(term));
    op_columns_.push_back(op_column);
  }

  Value eval() const override {
    std::string s;
    Value other;
    if (append(s, &other)) return Value(std::move(s));
    return other;
  }

  bool parts(TextParts& out) const override {
    for (const auto& t : terms_)
      if (!t->parts(out)) return false;
    return true;
  }
  // The terms, for a comparison that gathers their parts itself.
  void terms(std::vector<const Node*>& out) const {
    for (const auto& t : terms_) out.push_back(t.get());
  }

  bool append(std::string& out, Value* other) const override {
    size_t start = out.size();
    Value v;
    if (terms_[0]->append(out, &v)) {
      for (size_t i = 1; i < terms_.size(); ++i) {
        if (!terms_[i]->append(out, &v)) {
          out.resize(start);
          fault("operator + cannot take C and " + letter(v), op_columns_[i - 1]);
        }
        if (out.size() - start > kMaxText) fault("the text grows too long", op_columns_[i - 1]);
      }
      return true;
    }
    for (size_t i = 1; i < terms_.size(); ++i) {
      try {
        v = add_values(v, terms_[i]->eval());
      } catch (const TypeError& e) {
        fault(e.what(), op_columns_[i - 1]);
      }
    }
    *other = std::move(v);
    return false;
  }

 private:
  std::vector<NodePtr> terms_;
  std::vector<int> op_columns_;
};

class CompareNode : public Node {
 public:
  CompareNode(BinOp op, NodePtr l, NodePtr r, int column)
      : Node(column), op_(op), l_(std::move(l)), r_(std::move(r)) {
    leaves(*l_, l_leaves_);
    leaves(*r_, r_leaves_);
    l_field_ = dynamic_cast<const FieldNode*>(l_.get());
    equality_ = op_ == BinOp::Eq || op_ == BinOp::ExactEq || op_ == BinOp::Ne;
    keys_ =
        op_ != BinOp::Contains && make_key(l_leaves_, lk_, la_) && make_key(r_leaves_, rk_, rb_);
  }

  Value eval() const override { return Value(test()); }

  bool test() const override {
    if (scalar_) {
      // The left side gave a number, date or logical last time (a field such as do_zaplaty):
      // its value is compared at once, without first trying it as a text.
      Value lo = l_field_ ? l_field_->eval() : l_->eval();
      if (lo.is_text()) scalar_ = false;
      if (const Value* rp = r_->peek()) return values(lo, *rp);
      return values(lo, r_->eval());
    }
    // Texts made of constants, variables and fields are compared in place, uncopied.
    if (op_ != BinOp::Contains) {
      if (keys_) {
        const int c = compare_keys();
        if (c != kUndecided) return c != 0;
      }
      TextParts a, b;
      if (gather(l_leaves_, a) && gather(r_leaves_, b)) return compare_seen(a, b);
    }
    if (busy_) {  // this very text is being evaluated again from inside itself
      std::string lb, rb;
      return test_with(lb, rb);
    }
    BusyMark mark(busy_);
    return test_with(lbuf_, rbuf_);
  }

 private:
  bool test_with(std::string& lb, std::string& rb) const {
    lb.clear();
    Value lo;
    if (l_->append(lb, &lo)) {
      rb.clear();
      Value ro;
      if (r_->append(rb, &ro)) return texts(lb, rb);
      return values(Value(lb), ro);
    }
    scalar_ = true;
    if (const Value* rp = r_->peek()) return values(lo, *rp);
    return values(lo, r_->eval());
  }

  // The terms of a joined key, each known by its kind, so that gathering their parts for
  // every row calls the field, variable or constant directly rather than through the sum.
  struct Leaf {
    const FieldNode* field = nullptr;
    const VarNode* var = nullptr;
    const ConstNode* constant = nullptr;
    const Node* other = nullptr;
  };
  static void leaves(const Node& n, std::vector<Leaf>& out) {
    std::vector<const Node*> terms;
    if (auto* sum = dynamic_cast<const SumNode*>(&n))
      sum->terms(terms);
    else
      terms.push_back(&n);
    for (const Node* t : terms) {
      Leaf l;
      if (!(l.field = dynamic_cast<const FieldNode*>(t)) &&
          !(l.var = dynamic_cast<const VarNode*>(t)) &&
          !(l.constant = dynamic_cast<const ConstNode*>(t)))
        l.other = t;
      out.push_back(l);
    }
  }
  // A side of a comparison joined of fields, variables and text constants, for
  // compare_keys(): each part's kind and node, a constant's text kept in `parts` once.
  enum class PartKind : uint8_t { Field, Var, Const };
  struct Key {
    int count = 0;
    PartKind kind[TextParts::kMax];
    const Node* node[TextParts::kMax];
  };
  static bool make_key(const std::vector<Leaf>& leaves, Key& key, TextParts& parts) {
    if (leaves.size() > static_cast<size_t>(TextParts::kMax)) return false;
    for (const Leaf& l : leaves) {
      const int i = key.count++;
      parts.data[i] = nullptr;
      parts.size[i] = 0;
      if (l.field) {
        key.kind[i] = PartKind::Field;
        key.node[i] = l.field;
      } else if (l.var) {
        key.kind[i] = PartKind::Var;
        key.node[i] = l.var;
      } else if (const std::string* t = l.constant ? l.constant->peek()->text_if() : nullptr) {
        key.kind[i] = PartKind::Const;
        key.node[i] = l.constant;
        parts.data[i] = t->data();
        parts.size[i] = t->size();
      } else {
        return false;
      }
    }
    parts.count = key.count;
    return true;
  }
  // Reads part i of a key into `parts` (a constant is there already); false when it is
  // not a text.
  static bool read_part(const Key& key, TextParts& parts, int i) {
    switch (key.kind[i]) {
      case PartKind::Field: {
        std::string_view v;
        if (!static_cast<const FieldNode*>(key.node[i])->view(&v)) return false;
        parts.data[i] = v.data();
        parts.size[i] = v.size();
        return true;
      }
      case PartKind::Var: {
        const std::string* t = static_cast<const VarNode*>(key.node[i])->text_or_null();
        if (!t) return false;
        parts.data[i] = t->data();
        parts.size[i] = t->size();
        return true;
      }
      default:
        return true;
    }
  }

  static constexpr int kUndecided = -1;
  // Two joined keys read whole, then compared. Keys of one layout (przeds+zaklad+... against
  // the variables that hold them) are compared for equality in the same pass, without a
  // branch on the bytes: which rows differ follows no pattern that the processor could
  // guess, and a wrong guess costs more than reading every part. Answers 0 or 1, or
  // kUndecided when a part is not a text (the general way then answers, or reports it).
  int compare_keys() const {
    if (equality_ && lk_.count == rk_.count) {
      uint64_t diff = 0;
      bool same_sizes = true;
      for (int i = 0; i < lk_.count; ++i) {
        if (!read_part(lk_, la_, i) || !read_part(rk_, rb_, i)) return kUndecided;
        const size_t n = la_.size[i];
        if (n != rb_.size[i]) {
          same_sizes = false;
          continue;
        }
        diff |= differing_bits(la_.data[i], rb_.data[i], n);
      }
      if (same_sizes) return (diff == 0) != (op_ == BinOp::Ne) ? 1 : 0;
    } else {
      for (int i = 0; i < lk_.count; ++i)
        if (!read_part(lk_, la_, i)) return kUndecided;
      for (int i = 0; i < rk_.count; ++i)
        if (!read_part(rk_, rb_, i)) return kUndecided;
    }
    return compare_seen(la_, rb_) ? 1 : 0;
  }

  static bool gather(const std::vector<Leaf>& leaves, TextParts& out) {
    for (const Leaf& l : leaves) {
      bool ok = l.field      ? l.field->parts(out)
                : l.var      ? l.var->parts(out)
                : l.constant ? l.constant->parts(out)
                             : l.other->parts(out);
      if (!ok) return false;
    }
    return true;
  }

  bool compare_seen(const TextParts& a, const TextParts& b) const {
    if (a.count == b.count) {
      // Keys compared with keys of the same layout (przeds+zaklad+... against the variables
      // that hold them) meet part by part: the first part that differs decides.
      int i = 0;
      while (i < a.count && a.size[i] == b.size[i]) {
        const int c = short_compare(a.data[i], b.data[i], a.size[i]);
        if (c != 0) return result_of(c);
        ++i;
      }
      if (i == a.count) return result_of(0);
    }
    if (op_ == BinOp::ExactEq) {
      size_t la = 0, lb = 0;
      for (int i = 0; i < a.count; ++i) la += a.size[i];
      for (int i = 0; i < b.count; ++i) lb += b.size[i];
      return la == lb && compare_parts(a, b, true) == 0;
    }
    return result_of(compare_parts(a, b, exact_setting()));
  }

  static int order(std::strong_ordering o) { return o < 0 ? -1 : (o > 0 ? 1 : 0); }

  bool result_of(int c) const {
    switch (op_) {
      case BinOp::Eq:
      case BinOp::ExactEq:
        return c == 0;
      case BinOp::Ne:
        return c != 0;
      case BinOp::Lt:
        return c < 0;
      case BinOp::Gt:
        return c > 0;
      case BinOp::Le:
        return c <= 0;
      case BinOp::Ge:
        return c >= 0;
      default:
        return false;
    }
  }

  bool texts(std::string_view a, std::string_view b) const {
    switch (op_) {
      case BinOp::ExactEq:
        return a == b;
      case BinOp::Contains:
        return !a.empty() && b.find(a) != std::string_view::npos;
      default:
        break;
    }
    return result_of(compare_text(a, b, exact_setting()));
  }

  // Amounts and dates, the scalars of filters, are compared here; any other pair of values
  // goes through the checks of other_values().
  bool values(const Value& a, const Value& b) const {
    if (op_ != BinOp::Contains) {
      if (const Decimal* x = a.num_if())
        if (const Decimal* y = b.num_if()) return result_of(order(*x <=> *y));
      if (const Date* x = a.date_if())
        if (const Date* y = b.date_if()) return result_of(order(*x <=> *y));
    }
    return other_values(a, b);
  }
  [[gnu::noinline]] bool other_values(const Value& a, const Value& b) const {
    if (a.is_text() && b.is_text()) return texts(a.text(), b.text());
    bool equality = op_ == BinOp::Eq || op_ == BinOp::ExactEq || op_ == BinOp::Ne;
    if (a.is_nil() || b.is_nil()) {
      // NIL equals only NIL, and is neither 0 nor "".
      if (!equality) fault("NIL cannot be ordered", column());
      bool same = a.is_nil() && b.is_nil();
      return op_ == BinOp::Ne ? !same : same;
    }
    if (a.type() != b.type() || op_ == BinOp::Contains)
      fault("cannot compare " + letter(a) + " with " + letter(b), column());
    if (equality) {
      bool same = a.identical(b);
      return op_ == BinOp::Ne ? !same : same;
    }
    int c = 0;
    try {
      c = compare_values(a, b);
    } catch (const TypeError& e) {
      fault(e.what(), column());
    }
    switch (op_) {
      case BinOp::Lt:
        return c < 0;
      case BinOp::Gt:
        return c > 0;
      case BinOp::Le:
        return c <= 0;
      case BinOp::Ge:
        return c >= 0;
      default:
        return false;
    }
  }

  BinOp op_;
  NodePtr l_, r_;
  std::vector<Leaf> l_leaves_, r_leaves_;
  const FieldNode* l_field_ = nullptr;  // the left side when it is a field
  bool keys_ = false;                   // both sides are joined of fields, variables, constants
  bool equality_ = false;               // =, == or <>
  Key lk_, rk_;
  mutable TextParts la_, rb_;  // the parts of the two keys of the row being compared
  mutable std::string lbuf_, rbuf_;
  mutable bool busy_ = false;
  mutable bool scalar_ = false;
};

class NegateNode : public Node {
 public:
  NegateNode(NodePtr v, int column) : Node(column), v_(std::move(v)) {}
  Value eval() const override {
    Value v = v_->eval();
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
  const Node& pick() const { return c_->test() ? *a_ : *b_; }
  NodePtr c_, a_, b_;
};

// Evaluates argument nodes into a small array on the stack (most calls have few).
class ArgValues {
 public:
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
  if (op == BinOp::Add && !consts) {
    if (auto* sum = dynamic_cast<SumNode*>(l.get())) {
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
      n = std::make_unique<CompareNode>(op, std::move(l), std::move(r), column);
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
  int d = depth_of({c.get(), a.get(), b.get()});
  NodePtr n = std::make_unique<IifNode>(std::move(c), std::move(a), std::move(b), column);
  n->set_depth(d);
  return n;
}

NodePtr make_call(const Builtin* fn, FieldSource* src, std::vector<NodePtr> args, int column) {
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
  int d = 0;
  for (const auto& a : args)
    if (a->depth() > d) d = a->depth();
  NodePtr n =
      std::make_unique<ProcedureNode>(std::move(name), std::move(fn), std::move(args), column);
  n->set_depth(d + 1);
  return n;
}

}  // namespace rt::expr
