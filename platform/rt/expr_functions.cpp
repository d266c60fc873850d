// platform/rt/expr_functions.cpp: the functions that expression texts may call.
// Arguments are checked here (type and a sane range) before they reach the text, number
// and date functions, so that no text can ask for a runaway width.
#include <algorithm>
#include <cstring>

#include "platform/rt/date.h"
#include "platform/rt/expr_tree.h"
#include "platform/rt/numfmt.h"
#include "platform/rt/text.h"

namespace rt::expr {

namespace {

using Args = std::span<Value>;

// Indexes past the end return one shared static nil, so an omitted optional argument reads as nil
// instead of running off the span; every missing argument refers to that same object.
const Value& arg(Args a, size_t i) {
  static const Value nil;
  return i < a.size() ? a[i] : nil;
}

// A whole-number argument, kept within what a text length can be.
int int_arg(Args a, size_t i, int fallback) {
  const Value& v = arg(a, i);
  if (v.is_nil()) return fallback;
  // The value goes through int64 and is clamped before narrowing, so a huge number cannot wrap
  // when cast to int. The bound is one past kMaxText, so length_arg can still tell a count just
  // over the limit from one at the limit.
  int64_t n = v.num().to_int64();
  constexpr int64_t kLimit = static_cast<int64_t>(kMaxText) + 1;
  return static_cast<int>(std::clamp<int64_t>(n, -kLimit, kLimit));
}

// Only the upper end is checked. Negative counts pass through, and callers either clamp them to 0
// or read -1 as "not given", as f_str does with its fallback.
int length_arg(Args a, size_t i, int fallback) {
  int n = int_arg(a, i, fallback);
  if (n > static_cast<int>(kMaxText)) throw TypeError("a text that long cannot be made");
  return n;
}

// No type check is made here; the argument's own text() accessor decides what a non-text value
// gives.
const std::string& text_arg(Args a, size_t i) {
  return arg(a, i).text();
}
const Decimal& num_arg(Args a, size_t i) {
  return arg(a, i).num();
}
Date date_arg(Args a, size_t i) {
  return arg(a, i).date();
}

// PADR and its kin also take numbers and dates, written as STR and DTOC write them.
std::string as_text(const Value& v) {
  // Numbers are written by STR and then trimmed, so the padding STR puts in front does not count
  // toward the pad width. Arrays, blocks and any other type throw with their type letter.
  if (v.is_text()) return v.text();
  if (v.is_number()) return ALLTRIM(STR(v.num()));
  if (v.is_date()) return DTOC(v.date());
  if (v.is_logical()) return v.logical() ? "T" : "F";
  if (v.is_nil()) return "";
  throw TypeError(std::string("a ") + type_letter(v.type()) + " value cannot be padded");
}

// Only the first character of the fill text is used, so "*-" fills with '*'. A nil or empty fill
// gives a space.
char fill_arg(Args a, size_t i) {
  const Value& v = arg(a, i);
  if (v.is_nil()) return ' ';
  return v.text().empty() ? ' ' : v.text()[0];
}

// Texts count as empty when they hold only spaces, tabs, CR or LF, so " \t" is empty. An array is
// empty when its pointer is null or it has no elements. A block is never empty.
bool is_empty(const Value& v) {
  switch (v.type()) {
    case Type::Nil:
      return true;
    case Type::Char:
    case Type::Memo:
      return v.text().find_first_not_of(" \t\r\n") == std::string::npos;
    case Type::Number:
      return v.num().is_zero();
    case Type::Date:
      return v.date().empty();
    case Type::Logical:
      return !v.logical();
    case Type::Array:
      return !v.array() || v.array()->empty();
    case Type::Block:
      return false;
  }
  // Reached only for a type outside the cases above, and such a value is treated as empty.
  return true;
}

// An empty view means no alias was given. A given alias is a view into the argument's text, so it
// is valid only while the argument array lives.
std::string_view alias_arg(Args a) {
  const Value& v = arg(a, 0);
  return v.is_nil() ? std::string_view() : std::string_view(v.text());
}

Value f_empty(Args a, FieldSource*) {
  return Value(is_empty(arg(a, 0)));
}
Value f_date(Args, FieldSource*) {
  return Value(DATE());
}
Value f_biez_date(Args, FieldSource*) {
  return Value(BIEZ_DATE());
}
Value f_dtos(Args a, FieldSource*) {
  return Value(DTOS(date_arg(a, 0)));
}
Value f_stod(Args a, FieldSource*) {
  return Value(STOD(text_arg(a, 0)));
}
Value f_ctod(Args a, FieldSource*) {
  return Value(CTOD(text_arg(a, 0)));
}
Value f_dtoc(Args a, FieldSource*) {
  return Value(DTOC(date_arg(a, 0)));
}
Value f_year(Args a, FieldSource*) {
  return Value(date_arg(a, 0).year());
}
Value f_month(Args a, FieldSource*) {
  return Value(date_arg(a, 0).month());
}
Value f_day(Args a, FieldSource*) {
  return Value(date_arg(a, 0).day());
}
Value f_dow(Args a, FieldSource*) {
  return Value(date_arg(a, 0).dow());
}
Value f_eom(Args a, FieldSource*) {
  return Value(EOM(date_arg(a, 0)));
}
Value f_bom(Args a, FieldSource*) {
  return Value(BOM(date_arg(a, 0)));
}

// When width or decimals are omitted, -1 is passed to STR. Decimals are clamped to -1..kMaxScale,
// and a width over kMaxText throws before STR runs.
Value f_str(Args a, FieldSource*) {
  int w = length_arg(a, 1, -1);
  int d = std::clamp(int_arg(a, 2, -1), -1, Decimal::kMaxScale);
  return Value(STR(num_arg(a, 0), w, d));
}
Value f_strzero(Args a, FieldSource*) {
  // Decimals are read first because the default width depends on them. With no width, the width is
  // the length STR gives at its default width with these decimals, and STRZERO then fills that
  // many places.
  int d = std::clamp(int_arg(a, 2, 0), 0, Decimal::kMaxScale);
  int w = length_arg(a, 1, -1);
  if (w < 0) w = static_cast<int>(STR(num_arg(a, 0), -1, d).size());
  return Value(STRZERO(num_arg(a, 0), w, d));
}
Value f_val(Args a, FieldSource*) {
  return Value(VAL(text_arg(a, 0)));
}
Value f_round(Args a, FieldSource*) {
  // Places are clamped to -18..kMaxScale. The fallback is never used because the table requires
  // two arguments for ROUND.
  return Value(ROUND(num_arg(a, 0), std::clamp(int_arg(a, 1, 0), -18, Decimal::kMaxScale)));
}
Value f_e_round(Args a, FieldSource*) {
  // Only E_ROUND may omit the places (the table allows 1 to 2 arguments), and the default is 2.
  return Value(E_ROUND(num_arg(a, 0), std::clamp(int_arg(a, 1, 2), -18, Decimal::kMaxScale)));
}
Value f_int(Args a, FieldSource*) {
  return Value(num_arg(a, 0).trunc(0));
}
Value f_e_int(Args a, FieldSource*) {
  return Value(E_INT(num_arg(a, 0)));
}
Value f_abs(Args a, FieldSource*) {
  return Value(num_arg(a, 0).abs());
}
Value f_transform(Args a, FieldSource*) {
  return Value(TRANSFORM(arg(a, 0), text_arg(a, 1)));
}

Value f_max(Args a, FieldSource*) {
  const Value& x = arg(a, 0);
  const Value& y = arg(a, 1);
  // On a tie the first argument is returned. How mixed types compare is left to compare_values.
  return compare_values(x, y) >= 0 ? x : y;
}
Value f_min(Args a, FieldSource*) {
  const Value& x = arg(a, 0);
  const Value& y = arg(a, 1);
  return compare_values(x, y) <= 0 ? x : y;
}

Value f_substr(Args a, FieldSource*) {
  // The start defaults to 1 and the count to -1 when absent. Both are clamped by int_arg but not
  // checked against kMaxText.
  return Value(SUBSTR(text_arg(a, 0), int_arg(a, 1, 1), int_arg(a, 2, -1)));
}
Value f_left(Args a, FieldSource*) {
  return Value(LEFT(text_arg(a, 0), int_arg(a, 1, 0)));
}
Value f_right(Args a, FieldSource*) {
  return Value(RIGHT(text_arg(a, 0), int_arg(a, 1, 0)));
}
// STRTRAN(text, search[, replacement]): every occurrence replaced, left to right; an empty
// search changes nothing.
Value f_strtran(Args a, FieldSource*) {
  const std::string& text = text_arg(a, 0);
  const std::string& search = text_arg(a, 1);
  // A missing replacement means each match is removed.
  const std::string& with = arg(a, 2).is_nil() ? std::string() : text_arg(a, 2);
  if (search.empty()) return Value(text);
  std::string out;
  size_t at = 0;
  // The search resumes just past each match, so matches never overlap: "aaa" with search "aa"
  // gives one hit. For "aXbX" with "X" replaced by "--", hits at 1 and 3 give "a--b--".
  for (size_t hit; (hit = text.find(search, at)) != std::string::npos; at = hit + search.size()) {
    out.append(text, at, hit - at);
    out += with;
    // The length is checked after each replacement, so a replacement longer than its match stops
    // the loop as soon as the text passes kMaxText.
    if (out.size() > kMaxText) throw TypeError("a text that long cannot be made");
  }
  out.append(text, at);
  return Value(std::move(out));
}
Value f_upper(Args a, FieldSource*) {
  return Value(UPPER(text_arg(a, 0)));
}
Value f_lower(Args a, FieldSource*) {
  return Value(LOWER(text_arg(a, 0)));
}
Value f_pl_upper(Args a, FieldSource*) {
  return Value(_UPPER(text_arg(a, 0)));
}
Value f_pl_lower(Args a, FieldSource*) {
  return Value(_LOWER(text_arg(a, 0)));
}
Value f_trim(Args a, FieldSource*) {
  return Value(TRIM(text_arg(a, 0)));
}
Value f_ltrim(Args a, FieldSource*) {
  return Value(LTRIM(text_arg(a, 0)));
}
Value f_alltrim(Args a, FieldSource*) {
  return Value(ALLTRIM(text_arg(a, 0)));
}
Value f_pl(Args a, FieldSource*) {
  return Value(_PL(text_arg(a, 0)));
}
Value f_p(Args a, FieldSource*) {
  return Value(_P(text_arg(a, 0)));
}
Value f_padr(Args a, FieldSource*) {
  // A negative width is raised to 0 here, after length_arg has rejected widths over kMaxText. PADL
  // and PADC below follow the same steps.
  return Value(PADR(as_text(arg(a, 0)), std::max(0, length_arg(a, 1, 0)), fill_arg(a, 2)));
}
Value f_padl(Args a, FieldSource*) {
  return Value(PADL(as_text(arg(a, 0)), std::max(0, length_arg(a, 1, 0)), fill_arg(a, 2)));
}
Value f_padc(Args a, FieldSource*) {
  return Value(PADC(as_text(arg(a, 0)), std::max(0, length_arg(a, 1, 0)), fill_arg(a, 2)));
}
Value f_at(Args a, FieldSource*) {
  return Value(AT(text_arg(a, 0), text_arg(a, 1)));
}
Value f_space(Args a, FieldSource*) {
  return Value(SPACE(std::max(0, length_arg(a, 0, 0))));
}
Value f_replicate(Args a, FieldSource*) {
  const std::string& t = text_arg(a, 0);
  int n = std::max(0, int_arg(a, 1, 0));
  // The count is compared against kMaxText divided by the text length instead of multiplying the
  // two, so the check itself cannot overflow. An empty text gives an empty result for any count,
  // and a negative count becomes 0.
  if (!t.empty() && static_cast<size_t>(n) > kMaxText / t.size())
    throw TypeError("a text that long cannot be made");
  return Value(REPLICATE(t, n));
}
Value f_len(Args a, FieldSource*) {
  const Value& v = arg(a, 0);
  // Arrays report their element count, with a null array giving 0. Any other value reports the
  // length of its text.
  if (v.is_array()) return Value(static_cast<long long>(v.array() ? v.array()->size() : 0));
  return Value(static_cast<long long>(v.text().size()));
}
Value f_chr(Args a, FieldSource*) {
  // Only the low 8 bits are kept: 321 gives the byte 65, and -1 gives 255.
  return Value(std::string(1, static_cast<char>(num_arg(a, 0).to_int64() & 0xFF)));
}
Value f_asc(Args a, FieldSource*) {
  const std::string& t = text_arg(a, 0);
  // The byte is read as unsigned so bytes 128..255 come back positive. An empty text gives 0.
  return Value(t.empty() ? 0 : static_cast<unsigned char>(t[0]));
}
Value f_valtype(Args a, FieldSource*) {
  return Value(std::string(1, type_letter(arg(a, 0).type())));
}

Value f_deleted(Args a, FieldSource* src) {
  // Without a field source there is no record, so DELETED() is false and RECNO() is 0.
  return Value(src ? src->deleted(alias_arg(a)) : false);
}
Value f_recno(Args a, FieldSource* src) {
  return Value(static_cast<long long>(src ? src->recno(alias_arg(a)) : 0));
}

// Each row gives the name, the allowed argument counts, whether the call is pure, and the handler.
// make_call folds pure calls whose arguments are all constants. The rows for DATE, BIEZ_DATE,
// DELETED and RECNO are not pure. E_TRANSFOR and TRANSFORM share one handler, as do RTRIM and
// TRIM.
constexpr Builtin kBuiltins[] = {
    {"ABS", 1, 1, true, f_abs},
    {"ALLTRIM", 1, 1, true, f_alltrim},
    {"ASC", 1, 1, true, f_asc},
    {"AT", 2, 2, true, f_at},
    {"BIEZ_DATE", 0, 0, false, f_biez_date},
    {"BOM", 1, 1, true, f_bom},
    {"CHR", 1, 1, true, f_chr},
    {"CTOD", 1, 1, true, f_ctod},
    {"DATE", 0, 0, false, f_date},
    {"DAY", 1, 1, true, f_day},
    {"DELETED", 0, 1, false, f_deleted},
    {"DOW", 1, 1, true, f_dow},
    {"DTOC", 1, 1, true, f_dtoc},
    {"DTOS", 1, 1, true, f_dtos},
    {"EMPTY", 1, 1, true, f_empty},
    {"EOM", 1, 1, true, f_eom},
    {"E_INT", 1, 1, true, f_e_int},
    {"E_ROUND", 1, 2, true, f_e_round},
    {"E_TRANSFOR", 2, 2, true, f_transform},
    {"INT", 1, 1, true, f_int},
    {"LEFT", 2, 2, true, f_left},
    {"LEN", 1, 1, true, f_len},
    {"LOWER", 1, 1, true, f_lower},
    {"LTRIM", 1, 1, true, f_ltrim},
    {"MAX", 2, 2, true, f_max},
    {"MIN", 2, 2, true, f_min},
    {"MONTH", 1, 1, true, f_month},
    {"PADC", 2, 3, true, f_padc},
    {"PADL", 2, 3, true, f_padl},
    {"PADR", 2, 3, true, f_padr},
    {"RECNO", 0, 1, false, f_recno},
    {"REPLICATE", 2, 2, true, f_replicate},
    {"RIGHT", 2, 2, true, f_right},
    {"ROUND", 2, 2, true, f_round},
    {"RTRIM", 1, 1, true, f_trim},
    {"SPACE", 1, 1, true, f_space},
    {"STOD", 1, 1, true, f_stod},
    {"STR", 1, 3, true, f_str},
    {"STRTRAN", 2, 3, true, f_strtran},
    {"STRZERO", 1, 3, true, f_strzero},
    {"SUBSTR", 2, 3, true, f_substr},
    {"TRANSFORM", 2, 2, true, f_transform},
    {"TRIM", 1, 1, true, f_trim},
    {"UPPER", 1, 1, true, f_upper},
    {"VAL", 1, 1, true, f_val},
    {"VALTYPE", 1, 1, true, f_valtype},
    {"YEAR", 1, 1, true, f_year},
    {"_LOWER", 1, 1, true, f_pl_lower},
    {"_P", 1, 1, true, f_p},
    {"_PL", 1, 1, true, f_pl},
    {"_UPPER", 1, 1, true, f_pl_upper},
};

}  // namespace

// A linear scan with an exact, case-sensitive match, so the caller must pass the name upper-cased.
// An unknown name gives nullptr.
const Builtin* find_builtin(std::string_view upper_name) {
  for (const Builtin& b : kBuiltins)
    if (upper_name == b.name) return &b;
  return nullptr;
}

}  // namespace rt::expr
