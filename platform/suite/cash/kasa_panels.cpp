// platform/suite/cash/kasa_panels.cpp: the detail panel and the balance window of a register.
// Reads the current KASA row; writes nothing.
#include "platform/suite/cash/kasa_panels.h"

#include <algorithm>

#include "platform/db/dblib.h"
#include "platform/db/unit.h"
#include "platform/db/workarea.h"
#include "platform/rt/numfmt.h"
#include "platform/rt/text.h"
#include "platform/term/keys.h"
#include "platform/term/terminal.h"
#include "platform/ui/colours.h"
#include "platform/ui/guards.h"
#include "platform/ui/statline.h"
#include "platform/ui/window.h"

namespace suite {
namespace {

// The picture for every numeric field, so the amounts in the bold value column share one layout.
constexpr const char* kAmount = "999 999 999 999.99";

// Gives an empty string when KASA is not open, has no current row, or the field is neither date,
// number nor text. Dates go through DTOC, numbers through kAmount, and texts are trimmed.
std::string text(db::WorkArea* k, std::string_view f) {
  if (k == nullptr || k->eof()) return {};
  rt::Value v = k->get(f);
  if (v.is_date()) return rt::DTOC(v.date());
  if (v.is_number()) return rt::E_TRANSFOR(v, kAmount);
  return v.is_char() ? rt::TRIM(v.text()) : std::string();
}

std::string address(db::WorkArea* k) {
  std::string kod = text(k, "kod");
  // A five-character postal code gets a dash after its second character, e.g. "00950" becomes
  // "00-950", before the post office name follows it.
  if (rt::ALLTRIM(kod).size() == 5) kod = kod.substr(0, 2) + "-" + kod.substr(2);
  std::string a = rt::ALLTRIM(kod + " " + text(k, "poczta"));
  std::string street = rt::ALLTRIM(text(k, "ulica") + " " + text(k, "nr_d"));
  // City and street are appended only when not blank, with ", " only between parts, so missing
  // parts leave no stray commas.
  for (const std::string& part : {text(k, "miasto"), street})
    if (!rt::ALLTRIM(part).empty()) a += (a.empty() ? "" : ", ") + rt::ALLTRIM(part);
  return a;
}

// Labels are padded to the widest label plus one, so every value starts in the same column. Values
// are cut and padded to the rest of the width up to `right`. Lines past `bottom` are dropped.
void draw(const std::vector<std::pair<std::string, std::string>>& lines, int row, int left,
          int right, int bottom) {
  const term::Attr normal = ui::current_attr();
  const term::Attr bold = ui::parse_colour(ui::K_BOLD());
  int width = 0;
  for (const auto& l : lines) width = std::max(width, rt::display_len(l.first));
  for (const auto& [label, value] : lines) {
    if (row > bottom) break;
    ui::put_text(row, left, rt::PADR(rt::_P(label), width + 1), normal);
    ui::put_text(row, left + width + 1,
                 rt::PADR(rt::LEFT(value, right - left - width), right - left - width), bold);
    ++row;
  }
}

}  // namespace

std::vector<std::pair<std::string, std::string>> kasa_panel_lines(std::string_view cTyp) {
  db::WorkArea* k = db::find_area("KASA");
  // Only "b" and "w" add the account and VAT lines. Any other value, "k" included, gives a cash
  // desk's lines.
  const bool bank = cTyp == "b" || cTyp == "w";
  std::vector<std::pair<std::string, std::string>> l;
  l.push_back({"Adres:", address(k)});
  if (bank) l.push_back({"Nr konta:", text(k, "konto")});
  l.push_back({"Waluta:", text(k, "waluta")});
  l.push_back({"Bilans otwarcia:", text(k, "otwarcie")});
  l.push_back({"Stan:", text(k, "stan")});
  l.push_back({"Stan minimalny:", text(k, "limit")});
  l.push_back({"Data ost. aktualizacji:", text(k, "data_ksg")});
  if (bank) l.push_back({"Stan konta VAT:", text(k, "vat_stan")});
  return l;
}

void SHOW_KASA(int row, std::string_view cTyp) {
  const int cols = term::DefCols();
  // The panel ends above the bottom line of the list's window, which is on row DefRows() - 3.
  const int bottom = term::DefRows() - 4;
  // Blanking every row first keeps a shorter panel from leaving text of the previous row's panel
  // below it.
  for (int r = row; r <= bottom; ++r)
    ui::put_text(r, 2, std::string(cols - 4, ' '), ui::current_attr());
  draw(kasa_panel_lines(cTyp), row, 3, cols - 3, bottom);
}

void STAN_KASY() {
  db::WorkArea* k = db::find_area("KASA");
  // A balance moved by a save that died half way is put back before it is shown.
  db::settle_orphans(db::PRZEDS_PATH());
  // Any type other than "k" is treated as a bank and gets the two VAT lines.
  const bool cash = text(k, "typ") == "k";
  std::vector<std::pair<std::string, std::string>> l = {
      {"Bilans otwarcia:", text(k, "otwarcie")},
      {"Stan:", text(k, "stan")},
      {"Data ost. aktualizacji:", text(k, "data_ksg")}};
  if (!cash) {
    l.push_back({"Bilans otwarcia konta VAT:", text(k, "vat_otwar")});
    l.push_back({"Stan konta VAT:", text(k, "vat_stan")});
  }
  const int top = 8;
  const int left = 14;
  const int right = 65;
  // The RestoreStep puts the old colour set back on return. Being declared before the window, it
  // runs after the window has closed.
  const int old_set = ui::K_SET_ZESTAW(ui::kSetDialog);
  ui::RestoreStep put_set_back([old_set] { ui::K_SET_ZESTAW(old_set); });
  // The height is the line count plus three. A cash desk's three lines give rows 8 to 14, with
  // text on rows 10 to 12.
  ui::Window w(ui::kStyleTitled, top, left, top + static_cast<int>(l.size()) + 3, right,
               std::string(cash ? "Stan kasy: " : "Stan banku: ") + text(k, "skrot"),
               ui::kSetDialog);
  draw(l, top + 2, left + 2, right - 2, top + static_cast<int>(l.size()) + 2);
  // Any key ends the wait, and the window closes as `w` leaves scope.
  term::INKEY(term::kWaitForever);
}

}  // namespace suite
