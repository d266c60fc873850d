// platform/rt/expr_compare.cpp: comparisons of a compiled text: the language's rules for
// every pair of values, and the quicker forms that filters meet on every row.
#include <compare>
#include <cstdint>
#include <cstring>

#include "platform/rt/expr_nodes.h"

namespace rt::expr {

namespace {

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

 protected:
  const Node* left() const { return l_.get(); }
  const Node* right() const { return r_.get(); }
  // The left side gave a number, date or logical when the general rules last answered.
  bool left_was_scalar() const { return scalar_; }

 private:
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
    return result_of(c);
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

// Which orders of the two sides make a comparison true, as bits: 1 less, 2 equal, 4 greater.
uint8_t outcomes_of(BinOp op) {
  switch (op) {
    case BinOp::Eq:
    case BinOp::ExactEq:
      return 2;
    case BinOp::Ne:
      return 5;
    case BinOp::Lt:
      return 1;
    case BinOp::Gt:
      return 4;
    case BinOp::Le:
      return 3;
    case BinOp::Ge:
      return 6;
    default:
      return 0;
  }
}

template <typename T>
int order_of(const T& a, const T& b) {
  return (a > b) - (a < b);
}

// An amount or a date compared with a constant, today or a variable (do_zaplaty <> 0,
// data_plat < date(), data_plat <= p_data): both sides are read as they are, with no Value
// built for the row. Whatever else the operands may hold (a text, NIL, a field of another
// type in an older table) goes to the general rules, which answer it or report it; the
// operands have no side effects, so reading them again there changes nothing.
class ScalarCompareNode final : public CompareNode {
 public:
  enum class Right : uint8_t { Number, Date, Today, Var };

  ScalarCompareNode(BinOp op, NodePtr l, NodePtr r, int column, Right kind)
      : CompareNode(op, std::move(l), std::move(r), column),
        outcomes_(outcomes_of(op)),
        right_(kind) {
    lfield_ = dynamic_cast<const FieldNode*>(left());
    lvar_ = dynamic_cast<const VarNode*>(left());
    rvar_ = dynamic_cast<const VarNode*>(right());
    // Only a constant is read now: a variable need not exist before a row is tested.
    if (right_ == Right::Number)
      if (const Value* c = right()->peek()) rnum_ = c->num();
    if (right_ == Right::Date)
      if (const Value* c = right()->peek()) rdate_ = c->date();
  }

  bool test() const override {
    switch (right_) {
      case Right::Number: {
        Decimal a;
        if (left_number(&a)) return holds(against_constant(a));
        break;
      }
      case Right::Date: {
        Date a;
        if (left_date(&a)) return holds(order_of(a, rdate_));
        break;
      }
      case Right::Today: {
        Date a;
        if (left_date(&a)) return holds(order_of(a, DATE()));
        break;
      }
      case Right::Var:
        if (const Value* v = rvar_->find()) {
          if (const Decimal* y = v->num_if()) {
            Decimal a;
            if (left_number(&a)) return holds(order_of(a, *y));
          } else if (const Date* y = v->date_if()) {
            Date a;
            if (left_date(&a)) return holds(order_of(a, *y));
          }
        }
        break;
    }
    return CompareNode::test();
  }

 private:
  bool holds(int c) const { return (outcomes_ >> (c + 1)) & 1; }

  bool left_number(Decimal* out) const {
    if (lfield_) return lfield_->source()->number_field(lfield_->slot(), out);
    const Value* v = lvar_->find();
    const Decimal* d = v ? v->num_if() : nullptr;
    if (d) *out = *d;
    return d != nullptr;
  }
  bool left_date(Date* out) const {
    if (lfield_) return lfield_->source()->date_field(lfield_->slot(), out);
    const Value* v = lvar_->find();
    const Date* d = v ? v->date_if() : nullptr;
    if (d) *out = *d;
    return d != nullptr;
  }

  // A field keeps its decimals from row to row, so the constant is brought to them once
  // and the rows are compared by their units alone.
  int against_constant(const Decimal& a) const {
    if (a.scale() == rnum_.scale()) return order_of(a.units(), rnum_.units());
    if (a.scale() == scaled_scale_) return order_of(a.units(), scaled_units_);
    return rescale_constant(a);
  }
  [[gnu::noinline]] int rescale_constant(const Decimal& a) const {
    if (a.scale() > rnum_.scale()) {
      const Decimal c = rnum_.rescale(a.scale());
      if (c.scale() == a.scale()) {  // not when the constant has no room for more places
        scaled_scale_ = a.scale();
        scaled_units_ = c.units();
        return order_of(a.units(), scaled_units_);
      }
    }
    return order_of(a, rnum_);
  }

  uint8_t outcomes_;
  Right right_;
  const FieldNode* lfield_ = nullptr;
  const VarNode* lvar_ = nullptr;
  const VarNode* rvar_ = nullptr;
  Decimal rnum_;
  Date rdate_;
  mutable int scaled_scale_ = -1;  // the decimals that scaled_units_ holds the constant at
  mutable int128 scaled_units_ = 0;
};

// Two keys of one layout compared for equality (przeds+zaklad+oper_kier == p_przds+p_zkld+
// ckier_op, oper_kier == 's'), part against part where they lie. A variable of the key that
// holds no text is reported as the joined texts would report it, even where an earlier part
// differs; parts of different sizes go to the general rules, which compare the joined texts.
//
// The texts of a row are gathered into one table: the fields in one call to the source for
// every row; the variables only when one may have changed since they were read (a filter
// compares every row with the same p_przds+p_zkld); the constants once. Each part of either
// key is a place in that table, so that the comparison runs with no branch on its kind.
class KeyEqualNode final : public CompareNode {
 public:
  struct Part {
    const FieldNode* field = nullptr;
    const VarNode* var = nullptr;
    std::string_view constant;
  };

  KeyEqualNode(BinOp op, NodePtr l, NodePtr r, int column, const std::vector<Part>& lp,
               const std::vector<Part>& rp)
      : CompareNode(op, std::move(l), std::move(r), column),
        parts_(static_cast<int>(lp.size())),
        unequal_(op == BinOp::Ne) {
    // Fields, then variables, then constants: the places of the table in that order.
    for (const auto* side : {&lp, &rp})
      for (const Part& p : *side)
        if (p.field) {
          if (source_ && p.field->source() != source_) batch_ = false;
          source_ = p.field->source();
          fields_[field_count_++] = p.field;
        }
    for (const auto* side : {&lp, &rp})
      for (const Part& p : *side)
        if (p.var) vars_[var_count_++] = p.var;
    auto all_fields = [](const std::vector<Part>& side) {
      for (const Part& p : side)
        if (!p.field) return false;
      return true;
    };
    auto no_fields = [](const std::vector<Part>& side) {
      for (const Part& p : side)
        if (p.field) return false;
      return true;
    };
    fields_left_ = all_fields(lp);
    matches_fields_ =
        batch_ && ((fields_left_ && no_fields(rp)) || (all_fields(rp) && no_fields(lp)));
    int next = field_count_ + var_count_;
    for (int i = 0; i < field_count_; ++i) slots_[i] = fields_[i]->slot();
    int f = 0, v = field_count_;
    for (int side = 0; side < 2; ++side) {
      const std::vector<Part>& from = side == 0 ? lp : rp;
      int* places = side == 0 ? left_ : right_;
      for (int i = 0; i < parts_; ++i) {
        const Part& p = from[static_cast<size_t>(i)];
        if (p.field) {
          places[i] = f++;
        } else if (p.var) {
          places[i] = v++;
        } else {
          texts_[next] = p.constant;
          places[i] = next++;
        }
      }
    }
  }

  bool test() const override {
    // The filter's usual row: the variables as they were read, the fields asked of the source.
    if (match_ && changes_ == vars_changes()) {
      const int m = source_->fields_match({slots_, static_cast<size_t>(field_count_)}, expected_);
      if (m >= 0) return (m == 1) != unequal_;
      match_ = false;  // until the variables change: compared part by part
    }
    return test_by_parts();
  }

 private:
  static constexpr int kPlaces = 2 * TextParts::kMax;

  [[gnu::noinline]] bool test_by_parts() const {
    // Sides that held numbers last time (do_zaplaty = kw_pod_doz) go straight to the
    // general rules until a text shows up there again.
    if (left_was_scalar()) return CompareNode::test();
    if (vars_changes() != changes_) read_vars();
    if (!vars_are_texts_) return CompareNode::test();
    if (match_) {
      const int m = source_->fields_match({slots_, static_cast<size_t>(field_count_)}, expected_);
      if (m >= 0) return (m == 1) != unequal_;
      match_ = false;  // until the variables change: compared below, part by part
    }
    if (field_count_ > 0 &&
        !(batch_ && source_->text_views({slots_, static_cast<size_t>(field_count_)}, texts_)) &&
        !fields_one_by_one())
      return CompareNode::test();
    // No branch on the bytes: which rows differ follows no pattern that the processor
    // could guess, and a wrong guess costs more than comparing every part.
    uint64_t diff = 0;
    for (int i = 0; i < parts_; ++i) {
      const std::string_view a = texts_[left_[i]], b = texts_[right_[i]];
      if (a.size() != b.size()) [[unlikely]] {
        // Once a part of equal sizes has differed the texts differ whatever follows.
        if (diff == 0) return CompareNode::test();
        continue;
      }
      diff |= differing_bits(a.data(), b.data(), a.size());
    }
    return (diff == 0) != unequal_;
  }

  // Without views from the source each field is read (or copied) by its own node; false
  // when one of them is no text.
  [[gnu::noinline]] bool fields_one_by_one() const {
    batch_ = false;
    for (int i = 0; i < field_count_; ++i)
      if (!fields_[i]->view(&texts_[i])) return false;
    return true;
  }
  // The variables' texts stay in the table until a variable may have changed; one that
  // does not exist or holds no text sends every row to the general rules, which report it.
  [[gnu::noinline]] void read_vars() const {
    vars_are_texts_ = true;
    for (int i = 0; i < var_count_; ++i) {
      const Value* v = vars_[i]->find();
      const std::string* t = v ? v->text_if() : nullptr;
      if (!t) {
        vars_are_texts_ = false;
        break;
      }
      texts_[field_count_ + i] = *t;
    }
    changes_ = vars_changes();
    match_ = matches_fields_ && vars_are_texts_;
    if (match_)
      for (int i = 0; i < parts_; ++i) expected_[i] = texts_[fields_left_ ? right_[i] : left_[i]];
  }

  int parts_;
  bool unequal_;
  FieldSource* source_ = nullptr;  // the one source of every field of the keys
  int field_count_ = 0, var_count_ = 0;
  const FieldNode* fields_[kPlaces];
  int slots_[kPlaces];
  const VarNode* vars_[kPlaces];
  int left_[TextParts::kMax], right_[TextParts::kMax];  // each part's place in texts_
  mutable bool batch_ = true;  // false once the source could not show the fields in place
  // Fields on one side only, in the order of the parts, against variables and constants:
  // the source is asked whether its fields hold the other side's texts (expected_).
  bool matches_fields_ = false;
  bool fields_left_ = true;
  mutable bool match_ = false;
  mutable std::string_view expected_[TextParts::kMax];
  mutable uint64_t changes_ = 0;  // vars_changes() when the variables' texts were read
  mutable bool vars_are_texts_ = false;
  mutable std::string_view texts_[kPlaces];  // the texts of the row being compared
};

// The parts of a joined key, false when a term is not a field, a variable or a text constant
// (or there are too many of them to be worth it).
bool key_parts(const Node* n, std::vector<KeyEqualNode::Part>& out) {
  std::vector<const Node*> terms;
  if (auto* sum = dynamic_cast<const SumNode*>(n))
    sum->terms(terms);
  else
    terms.push_back(n);
  if (terms.size() > static_cast<size_t>(TextParts::kMax)) return false;
  for (const Node* t : terms) {
    KeyEqualNode::Part p;
    if ((p.field = dynamic_cast<const FieldNode*>(t)) ||
        (p.var = dynamic_cast<const VarNode*>(t))) {
      out.push_back(p);
      continue;
    }
    const std::string* c = dynamic_cast<const ConstNode*>(t) ? t->peek()->text_if() : nullptr;
    if (!c) return false;
    p.constant = *c;
    out.push_back(p);
  }
  return true;
}

// What the right side of an amount or date comparison is, false when it is none of them.
bool scalar_right(const Node* r, ScalarCompareNode::Right* out) {
  if (dynamic_cast<const TodayNode*>(r)) {
    *out = ScalarCompareNode::Right::Today;
    return true;
  }
  if (dynamic_cast<const VarNode*>(r)) {
    *out = ScalarCompareNode::Right::Var;
    return true;
  }
  if (const Value* c = dynamic_cast<const ConstNode*>(r) ? r->peek() : nullptr) {
    if (c->is_number()) *out = ScalarCompareNode::Right::Number;
    if (c->is_date()) *out = ScalarCompareNode::Right::Date;
    return c->is_number() || c->is_date();
  }
  return false;
}

}  // namespace

NodePtr make_compare(BinOp op, NodePtr l, NodePtr r, int column) {
  if (op == BinOp::Contains)
    return std::make_unique<CompareNode>(op, std::move(l), std::move(r), column);
  const bool equality = op == BinOp::Eq || op == BinOp::ExactEq || op == BinOp::Ne;
  std::vector<KeyEqualNode::Part> lp, rp;
  // The parts point into the constants of the two sides, which the node then owns.
  if (equality && key_parts(l.get(), lp) && key_parts(r.get(), rp) && lp.size() == rp.size())
    return std::make_unique<KeyEqualNode>(op, std::move(l), std::move(r), column, lp, rp);
  ScalarCompareNode::Right right;
  const bool left_read =
      dynamic_cast<const FieldNode*>(l.get()) || dynamic_cast<const VarNode*>(l.get());
  if (left_read && scalar_right(r.get(), &right))
    return std::make_unique<ScalarCompareNode>(op, std::move(l), std::move(r), column, right);
  return std::make_unique<CompareNode>(op, std::move(l), std::move(r), column);
}

}  // namespace rt::expr
