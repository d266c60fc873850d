// transfers/register_titles.h: the titles of the entries of the register of transfers and
// demands (PRZELWEZ) and the documents behind a demand entry, read from its memo.
// Not here: the register's table and screen.
//
// A demand's memo holds one line per document, each closed by CR LF, in one of two fixed
// layouts: 77 characters (89 for the first line, which adds the template name) or the
// older 66 (78). A line of any other length is no document line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace transfers {

// One document line of a demand's memo; the fields as they stand in the line.
struct MemoDocument {
  std::string dokument;   // symbol
  std::string nr_dowodu;  // number
  std::string d_dok;      // document date, YYYYMMDD
  std::string d_plat;     // due date, YYYYMMDD
  std::string wartosc;    // value, two decimals
  std::string kwota;      // amount still to pay
  std::string waluta;
};
// The document lines of a memo, in memo order. A last piece without CR LF is read as a line.
std::vector<MemoDocument> scan_memo(std::string_view opis);

// "Wezwanie za dok.: FV 1, FV 2" from a demand's memo; empty without document lines.
std::string daj_wezw(std::string_view opis);
// The title of an entry as the register shows it for kind `co`: the field when it is not
// empty, otherwise for a demand ("2") the title built from the memo.
std::string tytulem(std::string_view co, std::string_view field, std::string_view opis);
// The title in exactly 60 characters: its first line of at most 56, with " ..." when more
// follows.
std::string skr_tytulem(std::string_view co, std::string_view field, std::string_view opis);

}  // namespace transfers
