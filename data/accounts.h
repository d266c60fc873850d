// data/accounts.h: Polish bank account numbers (NRB, IBAN "PL") and tax numbers (NIP):
// check digits and validity.
// Not here: matching statement lines to counterparties by account.
#pragma once

#include <string>
#include <string_view>

namespace data {

// Digits of an account text (blanks, dashes and a leading "PL" dropped).
std::string account_digits(std::string_view text);
// True when the text holds a 26-digit NRB whose check digits are right (ISO 13616, mod 97
// with the country code PL).
bool nrb_valid(std::string_view text);
// The account check of a transfer, in a file or on paper: empty when the text is 26 digits,
// or "PL" and 26 digits, grouped by blanks or hyphens or not, with right check digits;
// otherwise the message (stored form) naming its owner (a counterparty, the branch, the
// payee) and the account as given ("(brak)" for none).
std::string account_refusal(std::string_view konto, std::string_view owner);
// The 26-digit NRB for an 8-digit bank sort code and a 16-digit account number.
std::string nrb_make(std::string_view bank8, std::string_view account16);
// The NRB written in groups as printed: "12 3456 7890 1234 5678 9012 3456".
std::string nrb_grouped(std::string_view digits26);

// True when the text holds a 10-digit NIP with a right check digit (dashes allowed).
bool nip_valid(std::string_view text);
// The check digit of the first nine NIP digits; -1 when no tenth digit can make it valid.
int nip_check_digit(std::string_view nine_digits);

// An account as two accounts are compared: without its blanks and dashes and without a
// leading "PL" (in either case), so "PL61 1090-1014 0000" and "61109010140000" are one
// account. Empty when nothing else is left. The lookup's index key (statements/matching.cpp)
// writes the same rule as an expression.
std::string account_key(std::string_view account);
// True when both texts hold the same non-empty account by that rule.
bool same_account(std::string_view a, std::string_view b);

}  // namespace data
