// data/accounts.cpp: check digits of account and tax numbers, the account check of a transfer.
#include "data/accounts.h"

#include "platform/rt/text.h"

namespace data {

namespace {

// Remainder mod 97 of a long digit string.
int mod97(std::string_view digits) {
  // Folds in one digit at a time, so r stays below 97 and a string of any length never overflows
  // an int: "12345" goes 1, 12, 26, 70, 26, and 12345 = 97 × 127 + 26. Each character is taken as
  // a digit, so only digits may be passed.
  int r = 0;
  for (char c : digits) r = (r * 10 + (c - '0')) % 97;
  return r;
}

// "PL" as letters-to-digits for the IBAN check: P = 25, L = 21.
constexpr std::string_view kPlDigits = "2521";

}  // namespace

std::string account_digits(std::string_view text) {
  std::string out;
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  // The country prefix counts only right after the leading blanks, in either letter case. From
  // there on every non-digit, letters included, is dropped, so "  pl61 1090-1014" gives
  // "6110901014".
  if (text.size() >= i + 2 && (text[i] == 'P' || text[i] == 'p') &&
      (text[i + 1] == 'L' || text[i + 1] == 'l'))
    i += 2;
  for (; i < text.size(); ++i)
    if (text[i] >= '0' && text[i] <= '9') out += text[i];
  return out;
}

bool nrb_valid(std::string_view text) {
  std::string d = account_digits(text);
  if (d.size() != 26) return false;
  // The two check digits move behind the other 24 digits and the country's digits; a right NRB
  // then leaves remainder 1. Any count other than 26 digits is refused just above.
  std::string rearranged = d.substr(2) + std::string(kPlDigits) + d.substr(0, 2);
  return mod97(rearranged) == 1;
}

std::string account_refusal(std::string_view konto, std::string_view owner) {
  const std::string k = rt::ALLTRIM(konto);
  std::string compact = k;
  // Blanks and hyphens are the only separators taken out; any other character makes compact fail
  // both shapes below.
  std::erase_if(compact, [](char c) { return c == ' ' || c == '-'; });
  const bool plain26 =
      compact.size() == 26 && compact.find_first_not_of("0123456789") == std::string::npos;
  const bool iban28 = compact.size() == 28 && rt::UPPER(compact.substr(0, 2)) == "PL" &&
                      compact.find_first_not_of("0123456789", 2) == std::string::npos;
  if ((plain26 || iban28) && nrb_valid(compact)) return {};
  // The message shows the trimmed text as given, separators included, not the compact form.
  const std::string shown = k.empty() ? std::string("(brak)") : k;
  return "Niepoprawny numer rachunku: " + std::string(owner) + ", " + shown;
}

std::string nrb_make(std::string_view bank8, std::string_view account16) {
  std::string bban = std::string(bank8) + std::string(account16);
  // "00" holds the place of the unknown check digits. The remainder r is 0 to 96, so 98 − r is 2
  // to 98 and makes the finished number leave remainder 1. The two parts are joined as given,
  // whatever their lengths.
  int check = 98 - mod97(bban + std::string(kPlDigits) + "00");
  std::string cd = std::to_string(check);
  // A check below 10 gets a leading zero, so 7 becomes "07" and the check always takes two places.
  if (cd.size() < 2) cd = "0" + cd;
  return cd + bban;
}

std::string nrb_grouped(std::string_view d) {
  // Any other length comes back unchanged; 26 digits give the two check digits and then six groups
  // of four.
  if (d.size() != 26) return std::string(d);
  std::string out(d.substr(0, 2));
  for (size_t i = 2; i < 26; i += 4) {
    out += ' ';
    out += d.substr(i, 4);
  }
  return out;
}

int nip_check_digit(std::string_view nine) {
  static constexpr int kWeights[9] = {6, 5, 7, 2, 3, 4, 5, 6, 7};
  if (nine.size() != 9) return -1;
  int sum = 0;
  for (int i = 0; i < 9; ++i) {
    if (nine[i] < '0' || nine[i] > '9') return -1;
    sum += (nine[i] - '0') * kWeights[i];
  }
  int c = sum % 11;
  // A remainder of 10 has no one-digit form. "123456789" weighs to 230, and 230 % 11 = 10, so the
  // answer is -1 and no valid NIP starts with those nine digits.
  return c == 10 ? -1 : c;
}

bool nip_valid(std::string_view text) {
  std::string d;
  for (char c : text) {
    if (c >= '0' && c <= '9')
      d += c;
    else if (c != '-' && c != ' ')
      return false;
  }
  if (d.size() != 10) return false;
  int c = nip_check_digit(std::string_view(d).substr(0, 9));
  return c >= 0 && c == d[9] - '0';
}

std::string account_key(std::string_view account) {
  std::string t;
  for (char c : account)
    if (c != ' ' && c != '-') t.push_back(c);
  // Unlike account_digits, only blanks and hyphens are removed and other characters stay in the
  // key. The prefix is stripped only at the very start.
  if (t.size() >= 2 && (t[0] == 'P' || t[0] == 'p') && (t[1] == 'L' || t[1] == 'l')) t.erase(0, 2);
  return t;
}

bool same_account(std::string_view a, std::string_view b) {
  const std::string k = account_key(a);
  // Two empty keys do not count as one account, so blank account fields never match each other.
  return !k.empty() && k == account_key(b);
}

}  // namespace data
