// transfers/templates.h: the record templates of the home-banking formats expanded against
// the transfer data array (przek_ciag, formatuj_ciag), text fitting and the pre-wrapped
// title (przygotuj, daj_szczeg), and the account forms (rozloz_konto, czy_iban).
// Not here: the table of formats (data/transfer_formats.h), the file (writer.h).
//
// A placeholder is "{element,flag,width[,decimals[,line[,alignment]]]}": flag "T" trims,
// any other pads to the width; "X" in parts 4 and 5 means not given; alignment is "C",
// "L" or "P". A placeholder with fewer than three parts gives an empty text.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "transfers/transfer_data.h"

namespace transfers {

// What a template expansion found wrong with a value; the text is still produced.
struct LayoutIssues {
  bool number_too_wide = false;  // a number did not fit its placeholder (written as stars)
};

// The laid-out value of one placeholder body (the text between the braces).
std::string formatuj_ciag(std::string_view ciag, const TransferData& dane,
                          LayoutIssues* issues = nullptr);

// A placeholder's result may be changed before it joins the record (the writer keeps
// quoted fields whole with it).
using PlaceholderFilter = std::function<void(std::string&)>;

// The template expanded: literal text as it stands, each placeholder laid out. An opening
// brace with no closing one passes the rest of the template as it stands.
std::string przek_ciag(std::string_view linia, const TransferData& dane,
                       LayoutIssues* issues = nullptr, const PlaceholderFilter& filter = {});

// Fits a text into `szerokosc` characters: without `ktory` as one line, cut after the last
// break character (" .,;:") that fits, or hard with " ..."; with `ktory` as that line of
// the text wrapped into lines of `szerokosc`.
std::string przygotuj(std::string_view ciag, int szerokosc, std::optional<int> ktory = {});

// Line `kolej` of a pre-wrapped title (lines of `szerokosc` separated by one character),
// trimmed; empty past the end.
std::string daj_szczeg(std::string_view wartosc, int szerokosc, int kolej = 1);

struct AccountParts {
  std::string bank;      // r1: the bank's 8-digit settlement number
  std::string full;      // r2: the full number
  std::string in_bank;   // r3: the in-bank number
  std::string in_bank8;  // r4: its first 8 characters
};
AccountParts rozloz_konto(std::string_view konto);

// True when the account is an NRB or a "PL" IBAN by its length; `konto` is left trimmed and
// without blanks, hyphens and full stops. No check digits are tested here (nrb_valid does).
bool czy_iban(std::string& konto);

}  // namespace transfers
