// cashbank/views.cpp: the detail panel of a document and the entries made from it.
// Reads KASA_OBR, KONTRAHE (the caller's row), DOKUMENT, DELMOTA; writes nothing and leaves
// every area's order and row as it found them.
#include "cashbank/views.h"

#include <algorithm>
#include <optional>

#include "cashbank/records.h"
#include "data/tables.h"
#include "platform/db/workarea.h"
#include "platform/rt/text.h"
#include "platform/suite/tables/area_use.h"
#include "platform/term/terminal.h"
#include "platform/ui/colours.h"
#include "platform/ui/guards.h"
#include "platform/ui/menu.h"
#include "platform/ui/messages.h"
#include "platform/ui/window.h"

namespace cash {
namespace {

std::string field(std::string_view alias, std::string_view f) {
  db::WorkArea* a = db::find_area(alias);
  if (a == nullptr) return {};
  // Past the last row the area holds a blank row, whose fields keep their widths: an empty
  // list shows its panel with every label where a document's would stand.
  rt::Value v = a->get(f);
  if (v.is_date()) return rt::DTOC(v.date());
  return v.is_char() ? v.text() : std::string();
}

std::string yes_no(std::string_view flag) {
  return flag == "T" ? "Tak" : "Nie";
}

}  // namespace

std::vector<PanelLine> detail_lines(int cols) {
  std::string zewn =
      rt::ALLTRIM(field("KASA_OBR", "dok_zewn") + " " + field("KASA_OBR", "nr_zewn"));
  if (static_cast<int>(zewn.size()) > cols - 36) zewn = rt::LEFT(zewn, cols - 39) + "...";
  std::string kontr = field("KONTRAHE", "skrot");
  if (kontr.empty()) kontr = std::string(10, ' ');
  return {
      {{{"Kontrahent: ", kontr + " " + rt::PADR(rt::LEFT(field("KONTRAHE", "nazwa"), 50), 50)}}},
      {{{rt::_P("Dokument zewne`trzny: "), zewn + " " + field("KASA_OBR", "data_zewn")}}},
      {{{rt::_P("Tres`c`: "), field("KASA_OBR", "tresc")}}},
      // The remarks give way so that the flag after them stays on the line.
      {{{"Uwagi: ", rt::LEFT(field("KASA_OBR", "uwagi"), cols - 34)},
        {"     Automatycznie: ", yes_no(field("KASA_OBR", "status3"))}}},
      {{{rt::_P("Przesl`ano do FK: "), yes_no(field("KASA_OBR", "status1"))},
        {"  " + rt::_P("do delmotaunko`w: "), yes_no(field("KASA_OBR", "status2"))},
        {"  Operator: ", field("KASA_OBR", "operator")}}},
  };
}

namespace {

// The panel's lines from row x on, laid out for the screen's width of the moment.
void draw_detail_lines(int x) {
  const int cols = term::DefCols();
  const term::Attr bold = ui::parse_colour(ui::K_BOLD(0, ui::kSetDialog));
  const term::Attr normal = ui::parse_colour(ui::K_NORM(0, ui::kSetDialog));
  int row = x;
  for (const PanelLine& line : detail_lines(cols)) {
    int col = 2;
    for (const auto& [label, value] : line.parts) {
      ui::put_text(row, col, label, normal);
      col += static_cast<int>(label.size());
      const std::string shown = rt::LEFT(value, std::max(0, cols - 2 - col));
      ui::put_text(row, col, shown, bold);
      col += static_cast<int>(shown.size());
    }
    ++row;
  }
}

}  // namespace

int Show_dok(int x) {
  const int old_set = ui::K_SET_ZESTAW(ui::kSetDialog);
  ui::RestoreStep put_set_back([old_set] { ui::K_SET_ZESTAW(old_set); });
  const int handle =
      ui::_ROZWIN(ui::kStyleFrame, x - 1, 1, x + 5, term::DefCols() - 2, {}, ui::kSetDialog);
  draw_detail_lines(x);
  return handle;
}

int Show_dok_below(const ui::Browse& list) {
  auto place = [rule = list.screenPlace](int rows, int cols) {
    const int x = rule(rows, cols).bottom + 3;
    return ui::Place{x - 1, 1, x + 5, cols - 2};
  };
  const int handle = Show_dok(place(term::DefRows(), term::DefCols()).top + 1);
  ui::place_window(handle, place);
  // The window's painter dies with the window, so nobody needs to forget it.
  int painter = 0;
  ui::keep_window_painter(painter, [handle] {
    const std::optional<ui::Place> p = ui::window_place(handle);
    if (!p) return;
    // What the window showed at the old width would stand between the new lines.
    term::screen().fill(p->top + 1, p->left + 1, p->bottom - 1, p->right - 1, ' ',
                        ui::set_attr(ui::kSetDialog, ui::kNormal));
    draw_detail_lines(p->top + 1);
  });
  return handle;
}

std::vector<std::string> entries_made_from_document() {
  std::vector<std::string> lines;
  db::WorkArea* obr = db::find_area("KASA_OBR");
  if (obr == nullptr || obr->eof()) return lines;
  const std::string kier = type_direction(field("KASA_OBR", "dokument"));
  suite::AreaUse delm("DELMOTA");
  if (!delm.ok()) return lines;
  delm->set_order(data::kDelmotaByCashDocument);
  const std::string pz = suite::cur_przeds() + suite::cur_zaklad();
  const std::string dok = field("KASA_OBR", "dokument") + field("KASA_OBR", "nr_dowodu");
  const rt::Date data = obr->get("data_ksg").is_date() ? obr->get("data_ksg").date() : rt::Date();
  delm->seek(rt::Value(pz + suite::fit(kier, 1) + dok + rt::DTOS(data)));
  for (; !delm->eof(); delm->skip(1)) {
    db::WorkArea& d = delm.area();
    if (d.get("przeds").text() + d.get("zaklad").text() != pz) break;
    if (d.get("oper_kier").text() != suite::fit(kier, 1)) break;
    if (d.get("dok_zewn").text() + d.get("nr_zewn").text() != dok) break;
    if (!d.get("data_zewn").is_date() || d.get("data_zewn").date() != data) break;
    lines.push_back(" " + d.get("dokument").text() + "-" + d.get("nr_dowodu").text() + " " +
                    rt::DTOC(d.get("data_dok").date()));
  }
  return lines;
}

void show_delmota() {
  std::vector<std::string> lines;
  {
    ui::WaitBox box("przygotowanie danych ...");
    lines = entries_made_from_document();
  }
  if (lines.empty()) {
    ui::KOM3("Brak danych", 0, 0, 2);
    return;
  }
  ui::MenuArgs args;
  args.items = lines;
  args.row = 0;
  args.col = 0;
  args.title = " Symbol, nr i data dokumentu ";
  ui::MENU(args);
}

}  // namespace cash
