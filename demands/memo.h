// demands/memo.h: the memo of a registered demand: one fixed-width line per document (89
// characters on the first line, which ends with the template name, 77 on the others, each
// ended by CR LF), its writer over the work table and its reader back into it.
// Not here: the register row itself (written by ADD_PRZEL in the print run).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/rt/date.h"
#include "platform/rt/decimal.h"

namespace demands {

// One document of a demand as the memo stores it.
struct MemoDoc {
  std::string dokument;   // 3
  std::string nr_dowodu;  // 25 in the memo
  rt::Date d_dok, d_plat;
  rt::Decimal wartosc, kwota;
  std::string waluta;  // 3
};

// One memo line without its CR LF; with a template name it is the 89-character first line.
std::string memo_line(const MemoDoc& doc, const std::string* template_name);

struct MemoContent {
  std::vector<MemoDoc> docs;
  std::string template_name;  // trimmed, as stored (not yet checked)
};
// The accepted lines of a memo: those of 77 or 89 characters; a tail without CR LF counts
// as the last line, so a damaged memo ends the reading there.
MemoContent parse_memo(std::string_view memo);

// The template name read from a memo when it is one of the demand templates, else empty:
// stored text never names any other file.
std::string checked_template(const std::string& name);

// Writes the memo of the demand that starts at the work table's current row (all rows of the
// counterparty and currency with `lacz`, else the current one) and gives its total of
// `kwota`; the title is always empty. The work table stays on its row.
void ustal_dane(bool lacz, const std::string& kto, const std::string& waluta,
                const std::string& template_name, rt::Decimal& wartosc, std::string& tytulem,
                std::string& opis);

// Loads the work table from the memo of a register row of counterparty `kontrahent`; answers
// the template name (empty when none) and sets `waluta` from the first document. With the
// counterparty missing from KONTRAHE nothing is read and `waluta` stays as it was.
std::string rob_b_w(const std::string& opis, const std::string& kontrahent, std::string& waluta);

}  // namespace demands
