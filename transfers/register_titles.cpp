// transfers/register_titles.cpp: entry titles and the memo's document lines.
#include "transfers/register_titles.h"

#include "platform/rt/text.h"

namespace transfers {

namespace {

// Columns (1-based start, width) of symbol, number, document date, due date, value,
// amount still to pay and currency in each layout.
struct Layout {
  int col[7];
  int width[7];
};
// Worked example: the last column of the current layout starts at 75 and is 3 wide, so it ends at
// 77, the short line length; the 12 extra characters of an 89-character line are never read. In
// the older layout, 64 + 3 − 1 gives 66.
constexpr Layout kCurrent = {{1, 4, 29, 37, 45, 60, 75}, {3, 25, 8, 8, 15, 15, 3}};
constexpr Layout kOlder = {{1, 3, 18, 26, 34, 49, 64}, {2, 15, 8, 8, 15, 15, 3}};

std::string column(std::string_view line, const Layout& l, int i) {
  return rt::SUBSTR(line, l.col[i], l.width[i]);
}

}  // namespace

std::vector<MemoDocument> scan_memo(std::string_view opis) {
  std::vector<MemoDocument> out;
  while (!opis.empty()) {
    // Lines are split on CR LF. A piece without a closing CR LF is taken whole, and nothing
    // follows a final CR LF, so the loop ends there.
    const size_t end = opis.find("\r\n");
    const std::string_view line = opis.substr(0, end);
    opis.remove_prefix(end == std::string_view::npos ? opis.size() : end + 2);
    const Layout* l = nullptr;
    // The layout is chosen by length alone. Lines of any other length, blank ones included, are
    // skipped.
    if (line.size() == 77 || line.size() == 89) l = &kCurrent;
    if (line.size() == 66 || line.size() == 78) l = &kOlder;
    if (!l) continue;
    out.push_back({column(line, *l, 0), column(line, *l, 1), column(line, *l, 2),
                   column(line, *l, 3), column(line, *l, 4), column(line, *l, 5),
                   column(line, *l, 6)});
  }
  return out;
}

std::string daj_wezw(std::string_view opis) {
  std::string title;
  for (const auto& d : scan_memo(opis)) {
    // "Wezwanie za dok.: " comes before the first document and ", " before each later one.
    title += title.empty() ? "Wezwanie za dok.: " : ", ";
    title += rt::ALLTRIM(d.dokument) + " " + rt::ALLTRIM(d.nr_dowodu);
  }
  return title;
}

std::string tytulem(std::string_view co, std::string_view field, std::string_view opis) {
  // A non-blank field is returned as it stands, untrimmed.
  if (!rt::ALLTRIM(field).empty()) return std::string(field);
  if (co == "2") return daj_wezw(opis);
  return {};
}

std::string skr_tytulem(std::string_view co, std::string_view field, std::string_view opis) {
  // Worked example: a title that splits into several lines of at most 56 gives its first line plus
  // " ...", 60 characters at most; a blank title gives 60 spaces.
  const std::vector<std::string> lines =
      rt::STRING2ARRAY(rt::ALLTRIM(tytulem(co, field, opis)), 56);
  std::string s;
  if (lines.size() > 1) s = lines[0] + " ...";
  if (lines.size() == 1) s = lines[0];
  return rt::PADR(s, 60);
}

}  // namespace transfers
