// platform/rt/expr.cpp: compiled expression texts: compiling, evaluating with errors that
// name the text, blocks made from texts, TYPE(), and the registry of named procedures.
#include "platform/rt/expr.h"

#include <cassert>
#include <unordered_map>

#include "platform/rt/expr_tree.h"
#include "platform/rt/text.h"

namespace rt {

namespace {

// A function-local static is built on first use, so procedures registered during static
// initialization of other files find the map ready. Keys are always the upper-cased name.
std::unordered_map<std::string, NamedProcedure>& procedures() {
  static std::unordered_map<std::string, NamedProcedure> registry;
  return registry;
}

}  // namespace

struct Expr::Impl {
  std::string text;
  expr::NodePtr root;
  bool calls_procedure = false;

  // Runs f and rethrows an EvalFault or TypeError as an ExprError that names the text; fail()
  // never returns, so no value is needed after the catches.
  template <typename F>
  auto guarded(F&& f) const -> decltype(f()) {
    try {
      return f();
    } catch (const expr::EvalFault& e) {
      fail(e);
    } catch (const TypeError& e) {
      fail(e);
    }
  }
  // The failure as an ExprError that names the text.
  [[noreturn, gnu::cold, gnu::noinline]] void fail(const expr::EvalFault& e) const {
    throw ExprError(expr::error_text(text, e.what(), e.column));
  }
  [[noreturn, gnu::cold, gnu::noinline]] void fail(const TypeError& e) const {
    throw ExprError(text + " : " + e.what());
  }
};

namespace expr {
// Unlike the functions below, this applies no UPPER(), so the caller must pass the name already
// upper-cased. The pointer stays valid until that name is erased.
const NamedProcedure* find_procedure(std::string_view upper_name) {
  auto it = procedures().find(std::string(upper_name));
  return it == procedures().end() ? nullptr : &it->second;
}
}  // namespace expr

// A second registration under the same name, in any case, replaces the first.
void register_procedure(std::string_view name, NamedProcedure fn) {
  procedures()[UPPER(name)] = std::move(fn);
}

bool has_procedure(std::string_view name) {
  return procedures().contains(UPPER(name));
}

void unregister_procedure(std::string_view name) {
  procedures().erase(UPPER(name));
}

Value call_procedure(std::string_view name, std::span<Value> args) {
  auto it = procedures().find(UPPER(name));
  if (it == procedures().end())
    throw ExprError("procedure " + std::string(name) + " is not registered");
  return it->second(args);
}

Expr::Expr() = default;
Expr::~Expr() = default;
Expr::Expr(Expr&&) noexcept = default;
Expr& Expr::operator=(Expr&&) noexcept = default;

// A parse failure propagates and no Expr is returned. TYPE() relies on this to answer "UE".
Expr Expr::compile(std::string_view text, FieldSource* fields) {
  Expr e;
  e.impl_ = std::make_unique<Impl>();
  e.impl_->text = std::string(text);
  e.impl_->root = expr::parse(e.impl_->text, fields, &e.impl_->calls_procedure);
  return e;
}

Value Expr::eval() const {
  assert(impl_);
  // A default-constructed or moved-from Expr trips the assert in debug builds and throws here
  // otherwise.
  if (!impl_) throw ExprError("an empty expression was evaluated");
  return impl_->guarded([&] { return impl_->root->eval(); });
}

bool Expr::test() const {
  assert(impl_);
  if (!impl_) throw ExprError("an empty expression was evaluated");
  // Written out rather than through guarded(): a filter tests every row through here.
  try {
    return impl_->root->test();
  } catch (const expr::EvalFault& e) {
    impl_->fail(e);
  } catch (const TypeError& e) {
    impl_->fail(e);
  }
}

// The static empty string keeps the returned reference valid even for an empty Expr.
const std::string& Expr::text() const {
  static const std::string none;
  return impl_ ? impl_->text : none;
}

bool Expr::calls_procedure() const {
  return impl_ && impl_->calls_procedure;
}

// Expr is move-only, so it is kept behind a shared_ptr to make the closure copyable. Every copy of
// the block evaluates the same tree.
Value Expr::to_block() && {
  auto shared = std::make_shared<Expr>(std::move(*this));
  return Value::block([shared](std::span<Value>) { return shared->eval(); });
}

std::string TYPE(std::string_view text, FieldSource* fields) {
  Expr e;
  try {
    e = Expr::compile(text, fields);
  } catch (const ExprError&) {
    return "UE";
  }
  // Checked before eval(), so a named procedure is never run just to learn a type.
  if (e.calls_procedure()) return "UI";
  try {
    return std::string(1, type_letter(e.eval().type()));
  } catch (const ExprError&) {
    return "U";
  }
}

namespace {

// A text as one quoted literal, or as quoted runs joined by + when it holds ', " and ].
std::string text_literal(std::string_view t) {
  // Uses the first delimiter the text lacks. When it holds all three, runs are split at each
  // single quote: x'y"] becomes 'x'+"'"+'y"]'.
  if (t.find('\'') == std::string_view::npos) return "'" + std::string(t) + "'";
  if (t.find('"') == std::string_view::npos) return "\"" + std::string(t) + "\"";
  if (t.find(']') == std::string_view::npos) return "[" + std::string(t) + "]";
  std::string out;
  size_t start = 0;
  while (start < t.size()) {
    size_t quote = t.find('\'', start);
    if (!out.empty()) out += "+";
    if (quote == start) {
      out += "\"'\"";
      ++start;
    } else {
      size_t end = quote == std::string_view::npos ? t.size() : quote;
      out += "'" + std::string(t.substr(start, end - start)) + "'";
      start = end;
    }
  }
  return out;
}

}  // namespace

std::string CM2STR(const Value& v) {
  switch (v.type()) {
    case Type::Nil:
      return "NIL";
    case Type::Char:
    case Type::Memo:
      return text_literal(v.text());
    case Type::Number: {
      std::string n = v.num().to_string();
      // The parentheses keep a joined filter valid: "x-" + CM2STR(-5) reads x-(-5), not x--5.
      return v.num().sign() < 0 ? "(" + n + ")" : n;
    }
    case Type::Date:
      // An empty date has no yyyymmdd form, so ctod('') is written instead.
      return v.date().empty() ? "ctod('')" : "stod('" + DTOS(v.date()) + "')";
    case Type::Logical:
      return v.logical() ? ".T." : ".F.";
    default:
      throw TypeError(std::string("a value of type ") + type_letter(v.type()) + " has no literal");
  }
}

}  // namespace rt
