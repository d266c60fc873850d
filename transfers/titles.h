// transfers/titles.h: the title lines of a transfer: the geometry of each format (lines and
// width), the cutting of a list of documents into those lines, and the payment-detail edit
// lines of the single-transfer dialogs.
// Not here: reading one line of the pre-wrapped title in a template (templates.h).
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace transfers {

struct TitleGeometry {
  int lines = 0;
  int width = 0;
};
// Read from the format's record template: its element-6 placeholders and the first one's
// width. Split payment is always one line of 33; an ordinary number outside 1 to 7 reads as
// format 1.
TitleGeometry opis_rozm(int nformat, bool split_pay = false);

// The title cut into the lines of the ordinary format: n lines of w, each padded to w and
// separated by one blank (n * w + n - 1 characters). Documents separated by ", " are
// never split; the words up to a colon go alone on line 1 when the first document does
// not fit after them.
std::string dzieltekst(std::string_view cOpis, int nformat);

// The six payment-detail lines of a dialog and their edit picture.
struct EditLines {
  std::array<std::string, 6> lines;
  std::string obraz;
};
// Lines from the first `dl_opis` texts as they are, each padded or cut to `dl_wiersza`.
EditLines zrob_opisy(const std::vector<std::string>& opis, int dl_opis, int il_wierszy,
                     int dl_wiersza, bool split_pay = false);
// The same texts joined and rewrapped into the first `il_wierszy` lines; the rest is dropped.
EditLines kompr_opis(const std::vector<std::string>& opis, int dl_opis, int il_wierszy,
                     int dl_wiersza);
// Takes the next line of `dl_wiersza` characters off the front of `cText`, at a blank when
// the first word fits, padded with blanks.
std::string kompr1(std::string& cText, int dl_wiersza);

}  // namespace transfers
