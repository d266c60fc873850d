// platform/rt/expr_compare.cpp: comparisons of a compiled text: the language's rules for
// every pair of values, and the quicker forms that filters meet on every row.
#include <compare>
#include <cstdint>
#include <cstring>

#include "platform/rt/expr_nodes.h"

namespace rt::expr {

namespace {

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

}  // namespace

NodePtr make_compare(BinOp op, NodePtr l, NodePtr r, int column) {
  return std::make_unique<CompareNode>(op, std::move(l), std::move(r), column);
}

}  // namespace rt::expr
