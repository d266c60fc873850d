// platform/rt/expr_nodes.h: the leaves of a compiled text (constants, fields, variables,
// date()) and joined texts, which the comparisons look into (private to platform/rt).
// Not here: the comparisons themselves (expr_compare.cpp), the other nodes (expr_nodes.cpp).
#pragma once

#include <string>
#include <vector>

#include "platform/rt/expr_tree.h"
#include "platform/rt/vars.h"

namespace rt::expr {

[[noreturn]] inline void fault(const std::string& what, int column) {
  throw EvalFault(what, column);
}

inline std::string letter(const Value& v) {
  return std::string(1, type_letter(v.type()));
}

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
  FieldSource* source() const { return src_; }
  int slot() const { return slot_; }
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

// date(): today, asked of the clock at every evaluation, so that a compiled filter follows
// the date when it is tested again on another day.
class TodayNode final : public Node {
 public:
  explicit TodayNode(int column) : Node(column) {}
  Value eval() const override { return Value(DATE()); }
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
  // The variable, nullptr when it does not exist (never throws).
  const Value* find() const {
    uint64_t g = vars_generation();
    if (g != generation_) {
      found_ = read_var(name_);
      generation_ = g;
    }
    return found_;
  }

 private:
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
// A comparison of two operands: the nodes of the language's comparison rules, with quicker
// forms for keys and for amounts and dates.
NodePtr make_compare(BinOp op, NodePtr l, NodePtr r, int column);

}  // namespace rt::expr
