// platform/report/screens.cpp: the screens of GENERUJ and GEN: the list of main rows with
// marks and the keys that compose, print or run. They gather the user's choices and call
// the walk (walk.cpp) and the batch run (gen.cpp); the main table's order and row, the
// screen and the help line are given back when they end.
#include <algorithm>

#include "platform/db/workarea.h"
#include "platform/report/compose.h"
#include "platform/report/definitions.h"
#include "platform/report/gen.h"
#include "platform/report/generuj.h"
#include "platform/report/record_list.h"
#include "platform/report/walk_support.h"
#include "platform/rt/text.h"
#include "platform/rt/vars.h"
#include "platform/term/keys.h"
#include "platform/term/terminal.h"
#include "platform/ui/colours.h"
#include "platform/ui/menu.h"
#include "platform/ui/messages.h"
#include "platform/ui/statline.h"
#include "platform/ui/window.h"

namespace report {
namespace {

bool leave_asked() {
  const rt::Value* q = rt::find_var("p_query");
  bool ask = q && q->is_number() && q->num() > rt::Decimal(1);
  return ask && ui::DECYZJA(false, "Czy kontynuowac` przegla`d ?");
}

std::string first_title(const rt::Value& title) {
  if (title.is_text()) return title.text();
  if (title.is_array() && !title.array()->empty() && (*title.array())[0].is_text())
    return (*title.array())[0].text();
  return "";
}

// The frame and list every screen of the two shares.
struct ListScreen {
  ui::ColourGuard colours{ui::kSetBrowse};
  ui::CursorGuard cursor;
  ui::StatLineGuard status;
  ui::Window window;
  RecordList list;

  ListScreen(db::WorkArea& main, const std::string& title, const std::string& help,
             const rt::Array& blocks, const std::vector<std::string>& titles)
      : status(help),
        window(ui::kStyleTitled, 0, 0, term::DefRows() - 2, term::DefCols() - 1, title,
               ui::kSetBrowse),
        list(main, blocks, titles, 1, 1, term::DefRows() - 3, term::DefCols() - 2) {}
};

}  // namespace

void GENERUJ(const ReportDesc& d) {
  std::vector<TypeSpec> types = catalogue_types(d);
  db::WorkArea* main = db::selected_area();
  if (!main) {
    ui::KOM3("Brak otwartej tabeli raportu.", 0, 0, 3);
    return;
  }
  AreaRestore restore(*main);
  Composition c = default_composition(d);
  auto rows = [&] {
    return rows_in_order(d.order_blocks.empty() ? rt::Value() : d.order_blocks[c.order],
                         d.key_block, d.while_block);
  };
  ListScreen s(*main, first_title(d.title),
               "+/F3-Zaznacz,F4-Ukl`ad,F5-Kolejnos`c`,F9-Warunki,F10-Definicje,F6/F7-Wydruk,"
               "Esc-Wyjs`cie",
               d.list_blocks, d.list_titles);
  s.list.set_rows(rows(), false);
  for (;;) {
    s.list.show();
    int k = term::INKEY(term::kWaitForever);
    if (k == term::K_ESC) {
      if (!leave_asked()) return;
    } else if (k == '+' || k == term::K_F3) {
      s.list.toggle();
    } else if (k == term::K_F5) {
      if (choose_order(d.order_names, c.order)) s.list.set_rows(rows(), true);
    } else if (k == term::K_F4) {
      edit_layout(d, types, c);
    } else if (k == term::K_F9) {
      edit_conditions(d, types, c);
    } else if (k == term::K_F10) {
      size_t order = c.order;
      if (definitions_menu(d, types, c) && c.order != order) s.list.set_rows(rows(), true);
    } else if (k == term::K_F6 || k == term::K_F7) {
      run_print(d, c, s.list.marked());
      s.list.set_rows(rows(), true);
    } else {
      s.list.movement(k);
    }
  }
}

void GEN(const BatchDesc& d) {
  std::vector<TypeSpec> types;
  for (const std::string& t : d.types) types.push_back(parse_type_spec(t));
  if (d.values.size() != types.size() || d.titles.size() != types.size())
    throw DescriptionError(
        "batch catalogue: value blocks, type specifications and titles differ in length");
  db::WorkArea* main = db::selected_area();
  if (!main) {
    ui::KOM3("Brak otwartej tabeli raportu.", 0, 0, 3);
    return;
  }
  AreaRestore restore(*main);
  std::optional<std::string> ext = valid_extension(rt::find_var("extension"));
  size_t order = 0;
  if (ext)
    if (std::optional<size_t> o = restore_batch_options(*ext, d)) order = *o;
  ListScreen s(*main, d.title,
               "+/F3-Zaznacz,Ctrl+/Ctrl- Wszystkie/x`adna,F9-Zaznacz wg warunku,F5-Kolejnos`c`,"
               "F10-Opcje,Enter/Ctrl_W-Wykonanie,Esc-Wyjs`cie",
               d.list_blocks, d.list_titles);
  s.list.set_rows(list_rows(d, order), false);
  auto remember = [&] {
    if (ext) save_batch_options(*ext, d, order);
  };
  for (;;) {
    s.list.show();
    int k = term::INKEY(term::kWaitForever);
    if (k == term::K_ESC) {
      if (leave_asked()) continue;
      remember();
      return;
    }
    if (k == '+' || k == term::K_F3) {
      s.list.toggle();
    } else if (k == term::K_CTRL_PLUS) {
      s.list.mark_all(true);
    } else if (k == term::K_CTRL_MINUS) {
      s.list.mark_all(false);
    } else if (k == term::K_F5) {
      if (choose_order(d.order_names, order)) s.list.set_rows(list_rows(d, order), true);
    } else if (k == term::K_F9) {
      ReportDesc as_report;
      as_report.values = d.values;
      as_report.types = d.types;
      as_report.titles = d.titles;
      Composition c;
      if (!edit_conditions(as_report, types, c) || c.conditions.empty()) continue;
      const std::vector<uint32_t>& rows = s.list.rows();
      for (size_t i = 0; i < rows.size(); ++i) {
        main->go_to(rows[i]);
        bool all =
            std::all_of(c.conditions.begin(), c.conditions.end(), [&](const Condition& cond) {
              return condition_holds(cond, types[cond.column], call_block(d.values[cond.column]));
            });
        if (all) s.list.mark(i, true);
      }
      s.list.set_rows(rows, true);
    } else if (k == term::K_F10) {
      if (d.option_blocks.empty()) continue;
      std::vector<std::string> names = d.option_names;
      names.resize(d.option_blocks.size(), "Opcje");
      int r = names.size() == 1 ? 1 : ui::MENU(names);
      if (r > 0) call_block(d.option_blocks[static_cast<size_t>(r - 1)]);
      remember();
    } else if (k == term::K_ENTER || k == term::K_CTRL_W) {
      if (run_batch(d, s.list.marked()) == RunEnd::NothingMarked) continue;
      s.list.set_rows(list_rows(d, order), false);
    } else {
      s.list.movement(k);
    }
  }
}

}  // namespace report
