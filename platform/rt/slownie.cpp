// platform/rt/slownie.cpp: SLOWNIE, an amount in Polish words.
//
// Polish numerals choose the noun's form by the number: 1 takes the singular ("tysia`c",
// "zl`oty", "grosz"), a number ending in 2, 3 or 4 but not in 12, 13 or 14 the plural
// ("tysia`ce", "zl`ote", "grosze"), every other number the genitive plural ("tysie`cy",
// "zl`otych", "groszy"). A group of thousands (milion ...) that is exactly 1 is written
// without "jeden": "tysia`c", not "jeden tysia`c". Words are built in the stored form
// (letter + backtick) and turned into code page 852 once at the end.
#include "platform/rt/text.h"

namespace rt {

namespace {

constexpr const char* kUnits[20] = {"",
                                    "jeden",
                                    "dwa",
                                    "trzy",
                                    "cztery",
                                    "pie`c`",
                                    "szes`c`",
                                    "siedem",
                                    "osiem",
                                    "dziewie`c`",
                                    "dziesie`c`",
                                    "jedenas`cie",
                                    "dwanas`cie",
                                    "trzynas`cie",
                                    "czternas`cie",
                                    "pie`tnas`cie",
                                    "szesnas`cie",
                                    "siedemnas`cie",
                                    "osiemnas`cie",
                                    "dziewie`tnas`cie"};
constexpr const char* kTens[10] = {"",
                                   "",
                                   "dwadzies`cia",
                                   "trzydzies`ci",
                                   "czterdzies`ci",
                                   "pie`c`dziesia`t",
                                   "szes`c`dziesia`t",
                                   "siedemdziesia`t",
                                   "osiemdziesia`t",
                                   "dziewie`c`dziesia`t"};
constexpr const char* kHundreds[10] = {"",          "sto",          "dwies`cie",  "trzysta",
                                       "czterysta", "pie`c`set",    "szes`c`set", "siedemset",
                                       "osiemset",  "dziewie`c`set"};

struct Forms {
  const char* one;
  const char* few;
  const char* many;
};

constexpr Forms kGroups[] = {
    {"", "", ""},
    {"tysia`c", "tysia`ce", "tysie`cy"},
    {"milion", "miliony", "miliono`w"},
    {"miliard", "miliardy", "miliardo`w"},
    {"bilion", "biliony", "biliono`w"},
    {"biliard", "biliardy", "biliardo`w"},
    {"trylion", "tryliony", "tryliono`w"},
};
constexpr Forms kZloty{"zl`oty", "zl`ote", "zl`otych"};
constexpr Forms kGrosz{"grosz", "grosze", "groszy"};

const char* form_of(int64_t n, const Forms& f) {
  if (n == 1) return f.one;
  int64_t last = n % 10, last2 = n % 100;
  if (last >= 2 && last <= 4 && !(last2 >= 12 && last2 <= 14)) return f.few;
  return f.many;
}

void append_word(std::string& out, std::string_view w) {
  if (w.empty()) return;
  if (!out.empty()) out += ' ';
  out += w;
}

// 1..999 in words.
void append_hundreds(std::string& out, int n) {
  append_word(out, kHundreds[n / 100]);
  int rest = n % 100;
  if (rest < 20) {
    append_word(out, kUnits[rest]);
  } else {
    append_word(out, kTens[rest / 10]);
    append_word(out, kUnits[rest % 10]);
  }
}

// A whole number in words; "zero" for 0.
std::string whole_in_words(unsigned __int128 n) {
  if (n == 0) return "zero";
  int groups[13] = {};
  int count = 0;
  while (n > 0 && count < 13) {
    groups[count++] = static_cast<int>(n % 1000);
    n /= 1000;
  }
  std::string out;
  constexpr int kNamed = sizeof kGroups / sizeof kGroups[0];
  for (int g = count - 1; g >= 0; --g) {
    int v = groups[g];
    if (v == 0) continue;
    // Past the named groups the words would lie; such amounts do not occur in the
    // program, and writing the rest as digits keeps the text true.
    if (g >= kNamed) {
      append_word(out, std::to_string(v));
      continue;
    }
    if (!(v == 1 && g > 0)) append_hundreds(out, v);
    append_word(out, form_of(v, kGroups[g]));
  }
  return out;
}

}  // namespace

namespace {

// The words of an amount with the currency's name between the whole part and the grosze:
// `currency` empty for none, nullptr for the zloty in the form the whole part asks for.
std::string in_words(const Decimal& amount, const char* currency, bool grosze_in_words) {
  const Decimal r = amount.round(2);
  const int128 units = r.units() < 0 ? -r.units() : r.units();
  const unsigned __int128 whole = static_cast<unsigned __int128>(units / 100);
  const int grosze = static_cast<int>(units % 100);
  std::string out = r.sign() < 0 ? "minus " : "";
  out += whole_in_words(whole);
  if (currency == nullptr) {
    int64_t last = static_cast<int64_t>(whole % 1000);
    // The noun agrees with the last group: 1001 is "tysia`c jeden zl`otych", yet 1 alone
    // is "jeden zl`oty".
    int64_t agree = whole == 1 ? 1 : (last == 1 ? 5 : last);
    append_word(out, form_of(agree, kZloty));
  } else {
    append_word(out, currency);
  }
  if (grosze_in_words) {
    append_word(out, whole_in_words(static_cast<unsigned>(grosze)));
    append_word(out, form_of(grosze, kGrosz));
  } else {
    char buf[8];
    buf[0] = static_cast<char>('0' + grosze / 10);
    buf[1] = static_cast<char>('0' + grosze % 10);
    out += ' ';
    out.append(buf, 2);
    out += "/100";
  }
  return _P(out);
}

}  // namespace

std::string SLOWNIE(const Decimal& amount, int /*form*/, bool grosze_in_words) {
  return in_words(amount, grosze_in_words ? nullptr : "", grosze_in_words);
}

std::string SLOWNIE_WAL(const Decimal& amount, std::string_view currency, bool grosze_in_words) {
  const std::string code = UPPER(ALLTRIM(currency));
  if (code.empty() || code == "PLN" || code == "PLZ")
    return in_words(amount, nullptr, grosze_in_words);
  return in_words(amount, code.c_str(), false);
}

}  // namespace rt
