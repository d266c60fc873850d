// platform/suite/counterparties/nip.cpp: the display, EU and digits-only forms of a tax number.
#include <cctype>

#include "platform/suite/counterparties/kontrah.h"

namespace suite {

namespace {

std::string trimmed(std::string_view s) {
  size_t b = s.find_first_not_of(' ');
  if (b == std::string_view::npos) return {};
  size_t e = s.find_last_not_of(' ');
  return std::string(s.substr(b, e - b + 1));
}

bool is_letter(char c) {
  return std::isalpha(static_cast<unsigned char>(c)) != 0;
}
bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

// A number split into its country prefix (two letters, may be empty) and its digits, when
// it holds nothing but those, blanks and dashes; nullopt otherwise.
struct SplitNip {
  std::string country;
  std::string digits;
};

std::optional<SplitNip> split(std::string_view raw) {
  std::string t = trimmed(raw);
  SplitNip out;
  size_t i = 0;
  if (t.size() >= 2 && is_letter(t[0]) && is_letter(t[1])) {
    out.country = {static_cast<char>(std::toupper(static_cast<unsigned char>(t[0]))),
                   static_cast<char>(std::toupper(static_cast<unsigned char>(t[1])))};
    i = 2;
  }
  for (; i < t.size(); ++i) {
    if (is_digit(t[i])) {
      out.digits += t[i];
    } else if (t[i] != '-' && t[i] != ' ') {
      return std::nullopt;
    }
  }
  return out;
}

}  // namespace

std::string DAJ_NIP(std::string_view nip, bool /*arg2*/, bool eu) {
  auto s = split(nip);
  if (!s || s->digits.empty()) return trimmed(nip);
  bool polish = s->digits.size() == 10 && (s->country.empty() || s->country == "PL");
  if (eu) return (s->country.empty() ? std::string("PL") : s->country) + s->digits;
  if (!polish) return trimmed(nip);
  const std::string& d = s->digits;
  std::string shown =
      d.substr(0, 3) + "-" + d.substr(3, 3) + "-" + d.substr(6, 2) + "-" + d.substr(8, 2);
  return s->country.empty() ? shown : s->country + shown;
}

std::string WYCZYSCNIP(std::string_view nip) {
  std::string out;
  for (char c : nip)
    if (is_digit(c)) out += c;
  return out;
}

}  // namespace suite
