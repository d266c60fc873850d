// demands/templates.h: the demand template interpreter: the templates on offer, the codes of
// one demand ("#00" .. "#15"), the expansion of a template line (the "#15" document table
// drawn with the twelve frame characters) and the printing of one demand, page eject included.
// Not here: cutting template files into lines (platform/rt/readline.h), the print device itself
// (reached through DemandOutput).
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/rt/date.h"

namespace db {
class WorkArea;
}

namespace demands {

// The eleven template names, the base one first; nothing else is ever opened as a template.
const std::vector<std::string>& template_names();
// The base template and the variants that exist in the working directory, by digit.
std::vector<std::string> ustal_pliki();

// The frame characters of the document table: box-drawing bytes with p_graf, else ASCII.
struct FrameChars {
  std::string poz, pion, rlz, rpz1, rlz2, rpz, dz2, dz1, lzg, lzd, l1, dz;
};
FrameChars frame_chars(bool graf);

// Code and replacement, applied in this order (a replacement is scanned by the later codes).
using HashTable = std::vector<std::pair<std::string, std::string>>;
// The codes of one demand: "#00" and "#12" always, "#01" .. "#06" and "#15" when the branch
// and the counterparty are both found. ZAKLAD and KONTRAHE keep their orders and rows.
HashTable ustal_hash(const std::string& kto, rt::Date data_pwzw);
// Postal code, city, street, house and flat of a ZAKLAD or KONTRAHE row.
std::string address_text(db::WorkArea& row);

// The printable lines of one template line; `l_kon` receives the closing line used at a page
// break inside the document table. The work table stays on its row.
std::vector<std::string> analizuj_linie(const std::string& linia, bool lacz, const std::string& kto,
                                        const HashTable& tab_hash, std::string& l_kon,
                                        const std::string& waluta, const FrameChars& zn);

// Where a demand's lines go: the open print job. `head` and `foot` are the page head and
// foot in force while these lines print (none for ordinary lines).
class DemandOutput {
 public:
  virtual ~DemandOutput() = default;
  virtual void lines(const std::vector<std::string>& lines, const std::vector<std::string>* head,
                     const std::vector<std::string>* foot) = 0;
  virtual void eject() = 0;
};

// Hands the lines over; a table (more than one line) keeps its frame across a page break.
void drukuj_linie(DemandOutput& out, const std::vector<std::string>& linie,
                  const std::string& l_kon);

// The next line of a template (rt::read_line); a file that cannot be opened is told here.
std::string read_template_line(int& we, std::string& bufor, const std::string& name);

// Prints one demand from the template and ejects the page. False when the template could not
// be read (the reader told the user): such a demand must not be registered.
bool druk_wezw(DemandOutput& out, bool lacz, const std::string& kto, const std::string& nazwa_pliku,
               rt::Date data_pwzw, const std::string& waluta, const FrameChars& zn);

}  // namespace demands
