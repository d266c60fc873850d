// transfers/templates.cpp: placeholder layout, text fitting and the account forms.
#include "transfers/templates.h"

#include "platform/rt/numfmt.h"
#include "platform/rt/text.h"

namespace transfers {

namespace {

// The characters after which przygotuj may end a line.
constexpr std::string_view kBreaks = " .,;:";

bool is_break(char c) {
  return kBreaks.find(c) != std::string_view::npos;
}

// 1-based position of the last break character among the first n characters, 0 for none.
int last_break(std::string_view t, int n) {
  // Scans down from min(n, length). For example, "ab, cd" with n 4 answers 3, the comma.
  for (int i = std::min<int>(n, static_cast<int>(t.size())); i >= 1; --i)
    if (is_break(t[static_cast<size_t>(i - 1)])) return i;
  return 0;
}

// 1-based character at position p (p within the text).
char at(std::string_view t, int p) {
  return t[static_cast<size_t>(p - 1)];
}

std::string cut(std::string t, int width) {
  // A negative width cuts to nothing.
  if (static_cast<int>(t.size()) > width) t.resize(static_cast<size_t>(std::max(width, 0)));
  return t;
}

int part_int(std::string_view body, int n) {
  return static_cast<int>(rt::VAL(rt::TOKEN(body, ",", n)).to_int64());
}

// Parts 4 and 5 are not given when absent or "X".
int optional_part(std::string_view body, int parts, int n) {
  // A part beyond the body's count of parts counts as not given.
  if (parts < n) return 0;
  std::string p = rt::ALLTRIM(rt::TOKEN(body, ",", n));
  return p == "X" ? 0 : static_cast<int>(rt::VAL(p).to_int64());
}

}  // namespace

std::string przygotuj(std::string_view ciag, int szerokosc, std::optional<int> ktory) {
  // A width below 1 gives an empty text in both forms.
  if (szerokosc < 1) return {};
  const int len = static_cast<int>(ciag.size());
  if (!ktory) {
    if (len <= szerokosc) return rt::ALLTRIM(ciag);
    // The one-line form keeps a break that falls at the last position. For example, "Ala ma kota"
    // at width 4 gives "Ala ". Otherwise it cuts after the last break that fits, or hard to
    // width-4 characters plus " ...", which is exactly the width.
    if (is_break(at(ciag, szerokosc))) return rt::LEFT(ciag, szerokosc);
    if (int m = last_break(ciag, szerokosc); m > 0) return rt::LEFT(ciag, m);
    return rt::LEFT(ciag, szerokosc - 4) + " ...";
  }
  const int k = *ktory;
  if (len <= szerokosc) return k == 1 ? std::string(ciag) : std::string();
  std::string rest(ciag);
  for (int i = 1;; ++i) {
    // Each pass cuts one line off `rest` until the wanted line `k` is reached. A blank remainder
    // is answered as it is for any later line.
    if (rt::ALLTRIM(rest).empty()) return rest;
    if (static_cast<int>(rest.size()) <= szerokosc) return k <= i ? rest : std::string();
    std::string line;
    int next = 0;
    // A break just past the width lets the line take the full width, and the next line starts at
    // that break.
    if (is_break(at(rest, szerokosc + 1))) {
      line = rt::LEFT(rest, szerokosc);
      next = szerokosc + 1;
    } else if (int m = last_break(rest, szerokosc); m > 0) {
      line = rt::LEFT(rest, m);
      next = m + 1;
    } else {
      // The hard cut shows width-4 characters, and the next line resumes with the first character
      // it left out.
      line = rt::LEFT(rest, szerokosc - 4) + " ...";
      next = std::max(szerokosc - 3, 2);  // a width below 5 still moves on
    }
    if (i >= k) return line;
    rest = rest.substr(static_cast<size_t>(next - 1));
  }
}

std::string daj_szczeg(std::string_view wartosc, int szerokosc, int kolej) {
  if (szerokosc < 1 || kolej < 1) return {};
  const size_t start = static_cast<size_t>(szerokosc + 1) * static_cast<size_t>(kolej - 1);
  if (start >= wartosc.size()) return {};
  return rt::ALLTRIM(wartosc.substr(start, static_cast<size_t>(szerokosc)));
}

std::string formatuj_ciag(std::string_view ciag, const TransferData& dane, LayoutIssues* issues) {
  // For example, "12,N,10,2" means element 12, padded, width 10 and 2 decimals.
  const int parts = rt::NUMTOKEN(ciag, ",");
  if (parts < 3) return {};
  const int numerek = part_int(ciag, 1);
  const bool trimmed = rt::TOKEN(ciag, ",", 2) == "T";
  const int szerokosc = std::max(part_int(ciag, 3), 0);
  const int po_przec = optional_part(ciag, parts, 4);
  const int kolej = optional_part(ciag, parts, 5);
  // The alignment counts only when, with blanks removed, it is "C", "L" or "P". Anything else
  // leaves the default.
  char dosun = 0;
  if (parts >= 6) {
    std::string a = rt::TOKEN(ciag, ",", 6);
    std::erase(a, ' ');
    if (a == "C" || a == "L" || a == "P") dosun = a[0];
  }

  const rt::Value& v = dane.element(numerek);
  std::string s;
  if (v.is_number()) {
    // A number that overflows its width comes out with stars and is flagged. A width of 0 is never
    // flagged.
    s = rt::STR(v.num(), szerokosc, po_przec);
    if (issues && szerokosc > 0 && s.find('*') != std::string::npos) issues->number_too_wide = true;
  } else if (v.is_date()) {
    s = rt::DTOS(v.date());
  } else if (v.is_char()) {
    std::optional<int> line;
    if (kolej > 0) line = kolej;
    // Element 6 holds the title already wrapped by dzieltekst, so it is read by position. Other
    // texts are fitted by przygotuj, as one wrapped line when part 5 gives it.
    s = numerek == 6 ? daj_szczeg(v.text(), szerokosc, kolej > 0 ? kolej : 1)
                     : przygotuj(v.text(), szerokosc, line);
  } else {
    // A value that is neither number, date nor text becomes width blanks.
    s = rt::SPACE(szerokosc);
  }

  // "T" answers the trimmed value with neither a cut nor padding.
  if (trimmed) return rt::ALLTRIM(s);
  s = cut(rt::ALLTRIM(s), szerokosc);
  if (dosun == 'C') return rt::PADC(s, szerokosc);
  // "L", or a number without an alignment, is padded on the right. "P", or text without an
  // alignment, is padded on the left.
  if (dosun == 'L' || (dosun == 0 && v.is_number())) return rt::PADR(s, szerokosc);
  return rt::PADL(s, szerokosc);
}

std::string przek_ciag(std::string_view linia, const TransferData& dane, LayoutIssues* issues,
                       const PlaceholderFilter& filter) {
  std::string out;
  while (!linia.empty()) {
    const size_t open = linia.find('{');
    // Only the first closing brace after the opening one ends the placeholder, and the text before
    // the brace is copied as it stands.
    const size_t close = open == std::string_view::npos ? open : linia.find('}', open);
    if (close == std::string_view::npos) {
      out += linia;
      break;
    }
    out += linia.substr(0, open);
    std::string value = formatuj_ciag(linia.substr(open + 1, close - open - 1), dane, issues);
    // The filter sees each value after it is laid out and before it joins the output.
    if (filter) filter(value);
    out += value;
    linia.remove_prefix(close + 1);
  }
  return out;
}

AccountParts rozloz_konto(std::string_view konto) {
  std::string a = rt::UPPER(konto);
  std::erase(a, ' ');
  std::string no_hyphens = a;
  std::erase(no_hyphens, '-');
  const auto letter = [](char c) { return c >= 'A' && c <= 'Z'; };
  // Hyphens are dropped only when without them the number has 26 characters, or 28 beginning with
  // two letters.
  if (no_hyphens.size() == 26 ||
      (no_hyphens.size() == 28 && letter(no_hyphens[0]) && letter(no_hyphens[1])))
    a = no_hyphens;

  AccountParts r;
  const bool no_hyphen = a.find('-') == std::string::npos;
  // Unhyphenated 26 characters, or 28 beginning with "PL", split by position. For example, check
  // "12", bank "11112222" and in-bank "3333444455556666" give in_bank8 "33334444". The full number
  // keeps the "PL" prefix.
  if (no_hyphen && (a.size() == 26 || (a.size() == 28 && a.starts_with("PL")))) {
    std::string prefix;
    if (a.size() == 28) {
      prefix = a.substr(0, 2);
      a.erase(0, 2);
    }
    const std::string check = a.substr(0, 2);
    const std::string basic = a.substr(2, 24);
    r.bank = basic.substr(0, 8);
    r.full = prefix + check + basic;
    r.in_bank = basic.substr(8, 16);
    r.in_bank8 = basic.substr(8, 8);
    return r;
  }
  std::string check;
  // Here "12-1111-2222-3333" gives check "12", bank "1111", in_bank "2222-3333" and in_bank8
  // "2222". Without any hyphen the bank is empty and in_bank is the whole number.
  if (a.size() >= 3 && a[2] == '-') {
    check = a.substr(0, 2);
    a.erase(0, 3);
  }
  const size_t h = a.find('-');
  r.bank = h == std::string::npos ? std::string() : a.substr(0, h);
  r.full = (check.empty() ? std::string() : check + "-") + a;
  r.in_bank = h == std::string::npos ? a : a.substr(h + 1);
  const size_t h2 = r.in_bank.find('-');
  r.in_bank8 = h2 == std::string::npos ? r.in_bank : r.in_bank.substr(0, h2);
  return r;
}

bool czy_iban(std::string& konto) {
  std::erase_if(konto, [](char c) { return c == ' ' || c == '-' || c == '.'; });
  // Only the length and the "PL" prefix are looked at.
  if (konto.size() == 26) return true;
  return konto.size() == 28 && rt::UPPER(konto.substr(0, 2)) == "PL";
}

}  // namespace transfers
