// transfers/titles.cpp: title geometry, title cutting and the payment-detail lines.
#include "transfers/titles.h"

#include "data/transfer_formats.h"
#include "platform/rt/numfmt.h"
#include "platform/rt/text.h"

namespace transfers {

namespace {

// The last ", " that starts within the first n characters and ends within them.
int last_separator(std::string_view t, int n) {
  // Answers the 1-based position of the comma, or 0. The pair must lie wholly within the first n
  // characters.
  const std::string_view head = t.substr(0, std::min<size_t>(t.size(), static_cast<size_t>(n)));
  const size_t p = head.rfind(", ");
  return p == std::string_view::npos ? 0 : static_cast<int>(p) + 1;
}

// Empty when pos lies past the end.
std::string rest_from(const std::string& t, int pos) {  // pos is 1-based
  return pos - 1 >= static_cast<int>(t.size()) ? std::string()
                                               : t.substr(static_cast<size_t>(pos - 1));
}

// A split payment uses a 33-character picture. One or six lines use "@S35", and other line counts
// use 35 "X" characters.
std::string picture_for(int il_wierszy, bool split_pay) {
  if (split_pay) return "@S33";
  if (il_wierszy == 6 || il_wierszy == 1) return "@S35";
  return rt::REPLICATE("X", 35);
}

}  // namespace

TitleGeometry opis_rozm(int nformat, bool split_pay) {
  // A split payment has one title line of 33.
  if (split_pay) return {1, 33};
  const std::string_view rec =
      data::transfer_format(nformat >= 1 && nformat <= 7 ? nformat : 1, false).record;
  TitleGeometry g;
  // Each element-6 placeholder in the record counts as one title line, and the width comes from
  // the first one's third part. For example, two "{6,N,35}" give 2 lines of 35.
  for (size_t p = rec.find("{6"); p != std::string_view::npos; p = rec.find("{6", p + 1)) {
    // "{6" begins element 6 only when a comma follows (not element 60 and above).
    if (p + 2 < rec.size() && rec[p + 2] != ',') continue;
    if (g.lines++ == 0) {
      const size_t close = rec.find('}', p);
      const std::string body(rec.substr(p + 1, close - p - 1));
      g.width = static_cast<int>(rt::VAL(rt::TOKEN(body, ",", 3)).to_int64());
    }
  }
  return g;
}

std::string dzieltekst(std::string_view cOpis, int nformat) {
  const TitleGeometry g = opis_rozm(nformat);
  const int w = g.width;
  std::string rest = rt::ALLTRIM(cOpis);
  std::string out;
  // One line per title line of the format, each padded to the width and joined by one blank, in
  // the layout daj_szczeg reads.
  for (int i = 1; i <= g.lines; ++i) {
    std::string line;
    if (rest.empty()) {
      line = rt::SPACE(w);
    } else if (static_cast<int>(rest.size()) <= w) {
      line = rt::PADR(rt::ALLTRIM(rest), w);
      rest.clear();
    } else {
      const int p = rt::AT(", ", rest);
      // A document list is cut at the last ", " that ends within width+2. For example, width 10
      // and "FV-1, FV-22, FV-3" give "FV-1", and the rest becomes "FV-22, FV-3".
      const bool document_fits = p > 0 && p <= w + 1;
      if (document_fits) {
        const int q = last_separator(rest, w + 2);
        line = rt::PADR(rt::LEFT(rest, q - 1), w);
        rest = rest_from(rest, q + 2);
      } else if (i > 1) {
        line = rt::SPACE(w);
        rest.clear();
      } else if (const int colon = rt::AT(":", rest); colon > 0) {
        line = rt::PADR(rt::LEFT(rest, colon), w);
        rest = rest_from(rest, colon + 2);
      } else {
        // No leading words to stand alone: the title runs on from line 1 rather than
        // leaving it blank and losing a character.
        line = rt::LEFT(rest, w);
        rest = rest_from(rest, w + 1);
      }
    }
    if (i > 1) out += ' ';
    out += line;
  }
  return out;
}

EditLines zrob_opisy(const std::vector<std::string>& opis, int dl_opis, int il_wierszy,
                     int dl_wiersza, bool split_pay) {
  EditLines e;
  e.obraz = picture_for(il_wierszy, split_pay);
  for (int k = 1; k <= 6; ++k) {
    // Lines beyond dl_opis or the given texts are blank. Each of the six lines is padded to
    // dl_wiersza.
    const bool given = k <= dl_opis && k <= static_cast<int>(opis.size());
    e.lines[static_cast<size_t>(k - 1)] =
        rt::PADR(given ? opis[static_cast<size_t>(k - 1)] : std::string(), dl_wiersza);
  }
  return e;
}

EditLines kompr_opis(const std::vector<std::string>& opis, int dl_opis, int il_wierszy,
                     int dl_wiersza) {
  std::string joined;
  // Joins the first dl_opis non-blank texts with blanks. Then kompr1 rewraps the joined text,
  // consuming it, into il_wierszy lines, and the rest are blank.
  for (int k = 1; k <= dl_opis && k <= static_cast<int>(opis.size()); ++k) {
    const std::string t = rt::ALLTRIM(opis[static_cast<size_t>(k - 1)]);
    if (!t.empty()) joined += t + " ";
  }
  joined = rt::ALLTRIM(joined);
  EditLines e;
  e.obraz = picture_for(il_wierszy, false);
  for (int k = 1; k <= 6; ++k)
    e.lines[static_cast<size_t>(k - 1)] =
        k <= il_wierszy ? kompr1(joined, dl_wiersza) : rt::SPACE(dl_wiersza);
  return e;
}

std::string kompr1(std::string& cText, int dl_wiersza) {
  // Cuts one line off the front of cText and leaves the trimmed remainder in it.
  if (cText.empty()) return rt::SPACE(dl_wiersza);
  if (static_cast<int>(cText.size()) <= dl_wiersza) {
    std::string line = rt::PADR(cText, dl_wiersza);
    cText.clear();
    return line;
  }
  const int p = rt::AT(" ", cText);
  // With no blank within width+1 characters, the line is cut hard at the width.
  if (p == 0 || p > dl_wiersza + 1) {
    std::string line = rt::LEFT(cText, dl_wiersza);
    cText = rt::ALLTRIM(rest_from(cText, dl_wiersza + 1));
    return line;
  }
  // Otherwise the line is cut at the last blank within width+1. For example, "ab cd ef" at width 5
  // gives "ab cd" and leaves "ef".
  const std::string head = rt::LEFT(cText, dl_wiersza + 1);
  const int q = static_cast<int>(head.rfind(' ')) + 1;
  std::string line = rt::PADR(rt::LEFT(cText, q - 1), dl_wiersza);
  cText = rt::ALLTRIM(rest_from(cText, q));
  return line;
}

}  // namespace transfers
