// platform/rt/value_ops.cpp: the language's comparisons and its + and - on values of
// every type, shared by compiled texts and C++ callers.
#include <cstring>

#include "platform/rt/expr.h"
#include "platform/rt/expr_tree.h"

namespace rt {

namespace {

bool g_exact = false;

int sign_of(int c) {
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

[[noreturn]] void mismatch(const char* op, const Value& a, const Value& b) {
  throw TypeError(std::string("operator ") + op + " cannot take " + type_letter(a.type()) +
                  " and " + type_letter(b.type()));
}

// A day count added to a date: whole days, kept far inside the range of day numbers.
int day_count(const Decimal& n) {
  int64_t d = n.to_int64();
  constexpr int64_t kLimit = 10'000'000;
  return static_cast<int>(d < -kLimit ? -kLimit : (d > kLimit ? kLimit : d));
}

}  // namespace

bool exact_setting() {
  return g_exact;
}

bool set_exact(bool on) {
  bool previous = g_exact;
  g_exact = on;
  return previous;
}

namespace expr {

int compare_text(std::string_view a, std::string_view b, bool exact) {
  size_t n = a.size() < b.size() ? a.size() : b.size();
  if (n != 0) {
    int c = std::memcmp(a.data(), b.data(), n);
    if (c != 0) return sign_of(c);
  }
  if (a.size() == b.size()) return 0;
  if (exact) {
    // The longer text is compared with blanks past the end of the shorter one.
    std::string_view rest = a.size() > b.size() ? a.substr(n) : b.substr(n);
    int longer = a.size() > b.size() ? 1 : -1;
    for (char ch : rest) {
      auto c = static_cast<unsigned char>(ch);
      if (c != ' ') return c > ' ' ? longer : -longer;
    }
    return 0;
  }
  // Inexact: a left text that reaches past the right one is equal to it.
  return a.size() > b.size() ? 0 : -1;
}

int compare_parts(const TextParts& a, const TextParts& b, bool exact) {
  int ai = 0, bi = 0;
  size_t ao = 0, bo = 0;
  while (ai < a.count && bi < b.count) {
    std::string_view x = a.part(ai).substr(ao), y = b.part(bi).substr(bo);
    size_t n = x.size() < y.size() ? x.size() : y.size();
    if (n != 0) {
      int c = short_compare(x.data(), y.data(), n);
      if (c != 0) return sign_of(c);
    }
    ao += n;
    bo += n;
    if (ao == a.size[ai]) ++ai, ao = 0;
    if (bo == b.size[bi]) ++bi, bo = 0;
  }
  // Skip empty parts left at the end of either side.
  while (ai < a.count && ao == a.size[ai]) ++ai, ao = 0;
  while (bi < b.count && bo == b.size[bi]) ++bi, bo = 0;
  bool a_done = ai == a.count, b_done = bi == b.count;
  if (a_done && b_done) return 0;
  if (!exact) return a_done ? -1 : 0;
  // The longer text is compared with blanks past the end of the shorter one.
  const TextParts& rest = a_done ? b : a;
  int i = a_done ? bi : ai;
  size_t off = a_done ? bo : ao;
  int longer = a_done ? -1 : 1;
  for (; i < rest.count; ++i, off = 0) {
    for (size_t k = off; k < rest.size[i]; ++k) {
      auto c = static_cast<unsigned char>(rest.data[i][k]);
      if (c != ' ') return c > ' ' ? longer : -longer;
    }
  }
  return 0;
}

Value add_values(const Value& a, const Value& b) {
  if (a.is_text() && b.is_text()) {
    std::string s;
    s.reserve(a.text().size() + b.text().size());
    s += a.text();
    s += b.text();
    return Value(std::move(s));
  }
  if (a.is_number() && b.is_number()) return Value(a.num() + b.num());
  if (a.is_date() && b.is_number()) return Value(a.date() + day_count(b.num()));
  if (a.is_number() && b.is_date()) return Value(b.date() + day_count(a.num()));
  mismatch("+", a, b);
}

Value sub_values(const Value& a, const Value& b) {
  if (a.is_text() && b.is_text()) {
    // The language's text minus: the left text's trailing blanks go to the very end.
    const std::string& l = a.text();
    size_t keep = l.find_last_not_of(' ');
    keep = keep == std::string::npos ? 0 : keep + 1;
    std::string s(l, 0, keep);
    s += b.text();
    s.append(l.size() - keep, ' ');
    return Value(std::move(s));
  }
  if (a.is_number() && b.is_number()) return Value(a.num() - b.num());
  if (a.is_date() && b.is_number()) return Value(a.date() - day_count(b.num()));
  if (a.is_date() && b.is_date()) return Value(Decimal(a.date() - b.date()));
  mismatch("-", a, b);
}

}  // namespace expr

bool equal_inexact(const Value& a, const Value& b) {
  if (a.is_text() && b.is_text()) return expr::compare_text(a.text(), b.text(), g_exact) == 0;
  return equal_exact(a, b);
}

bool equal_exact(const Value& a, const Value& b) {
  return a.identical(b);
}

int compare_values(const Value& a, const Value& b) {
  if (a.is_text() && b.is_text()) {
    const std::string& x = a.text();
    const std::string& y = b.text();
    return sign_of(x.compare(y));  // std::string compares bytes as unsigned char
  }
  if (a.type() != b.type()) mismatch("compare", a, b);
  switch (a.type()) {
    case Type::Nil:
      return 0;
    case Type::Number: {
      auto c = a.num() <=> b.num();
      return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    case Type::Date:
      return sign_of(a.date() - b.date());
    case Type::Logical:
      return static_cast<int>(a.logical()) - static_cast<int>(b.logical());
    default:
      mismatch("compare", a, b);
  }
}

}  // namespace rt
