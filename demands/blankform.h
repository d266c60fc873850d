// demands/blankform.h: a template printed as a blank form: its text up to the end marker,
// every placeholder blanked.
// Not here: the demands printed from templates (templates.h).
#pragma once

#include <string>
#include <vector>

namespace demands {

// The printable lines of a template text: the text before the first "~~", cut at CR LF,
// trailing blank lines left out, TABs as eight blanks, converted with PRZEKODUJ, and each
// "#" with the two characters after it blanked.
std::vector<std::string> blank_form_lines(const std::string& text);

// Prints the file `plik` as a blank form on the device the user chooses. Only a regular
// file is read; anything else is told as missing.
void Wzor_Druk(const std::string& plik);

}  // namespace demands
