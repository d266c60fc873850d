// platform/report/screens.cpp: the screens of GENERUJ and GEN: the list of main rows with
// marks and the keys that compose, print or run. They gather the user's choices and call
// the walk (walk.cpp) and the batch run (gen.cpp); the main table's order and row, the
// screen and the help line are given back when they end.
#include <algorithm>
#include <memory>

#include "platform/db/keep_place.h"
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
#include "platform/ui/keytable.h"
#include "platform/ui/menu.h"
#include "platform/ui/messages.h"
#include "platform/ui/statline.h"
#include "platform/ui/window.h"

namespace report {
namespace {

bool leave_asked() {
  // Asks only when p_query is above 1; otherwise it answers false at once. Callers take true as
  // staying: GENERUJ ends when it is false, GEN's Esc returns when it is true.
  return rt::var_int("p_query") > 1 && ui::DECYZJA(false, "Czy kontynuowac` przegla`d ?");
}

std::string first_title(const rt::Value& title) {
  // A plain text title, or the first line of an array of lines; anything else gives an empty
  // title.
  if (title.is_text()) return title.text();
  if (title.is_array() && !title.array()->empty() && (*title.array())[0].is_text())
    return (*title.array())[0].text();
  return "";
}

// The frame and list every screen of the two shares.
struct ListScreen {
  // Members are built in this order and destroyed in reverse: the list and window go first, then
  // the status line, cursor and colours are given back.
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
        list(main, blocks, titles, [](int rows, int cols) {
          // One cell inside the window's frame: on a 25 by 80 screen the window spans rows 0 to 23
          // and columns 0 to 79, the list 1,1 to 22,78.
          return ui::Place{1, 1, rows - 3, cols - 2};
        }) {}
};

// Modes of the batch list's key table.
constexpr int kPlain = 0, kWithOptions = 1;

// F9 of the batch list: marks the rows whose columns meet the conditions the user gives.
void mark_by_condition(const BatchDesc& d, const std::vector<TypeSpec>& types, db::WorkArea& main,
                       RecordList& list) {
  // Only the catalogue parts are copied so the condition editor can serve both screens; a fresh
  // Composition means each F9 starts with no conditions.
  ReportDesc as_report;
  as_report.values = d.values;
  as_report.types = d.types;
  as_report.titles = d.titles;
  Composition c;
  // A cancelled editor or no conditions leaves the marks as they are; otherwise marks are only
  // added, never cleared.
  if (!edit_conditions(as_report, types, c) || c.conditions.empty()) return;
  std::vector<uint32_t> rows = list.rows();
  for (size_t i = 0; i < rows.size(); ++i) {
    // Each row is visited so the value blocks read it; a row is marked only when every condition
    // holds.
    main.go_to(rows[i]);
    bool all = std::all_of(c.conditions.begin(), c.conditions.end(), [&](const Condition& cond) {
      return condition_holds(cond, types[cond.column], call_block(d.values[cond.column]));
    });
    if (all) list.mark(i, true);
  }
  // Setting the same rows with marks kept redraws the list and measures it again.
  list.set_rows(rows, true);
}

// F10 of the batch list: one option block, chosen by name when there are several.
void run_options(const BatchDesc& d) {
  std::vector<std::string> names = d.option_names;
  // Missing names get a default one, extra names are dropped, so names and option blocks line up.
  names.resize(d.option_blocks.size(), "Opcje");
  // A single block runs without a menu; a menu answer of 0 or less runs nothing.
  int r = names.size() == 1 ? 1 : ui::MENU(names);
  if (r > 0) call_block(d.option_blocks[static_cast<size_t>(r - 1)]);
}

}  // namespace

void GENERUJ(const ReportDesc& d) {
  // The catalogue is checked first, so a bad description throws before anything is shown or moved.
  std::vector<TypeSpec> types = catalogue_types(d);
  db::WorkArea* main = db::selected_area();
  if (!main) {
    ui::KOM3("Brak otwartej tabeli raportu.", 0, 0, 3);
    return;
  }
  db::KeepPlace restore(*main);
  Composition c = default_composition(d);
  auto rows = [&] {
    // Rows follow the composition's current order; with no order blocks the area's order is left
    // as it is.
    return rows_in_order(d.order_blocks.empty() ? rt::Value() : d.order_blocks[c.order],
                         d.key_block, d.while_block);
  };
  bool done = false;
  std::unique_ptr<ListScreen> screen;
  // The screen is made after the key table, so handlers reach the list only through this accessor,
  // once the loop runs.
  auto list = [&]() -> RecordList& { return screen->list; };
  ui::KeyTable keys;
  keys.add({.keys = {'+', term::K_F3},
            .help = "+/F3-Zaznacz",
            .handler = [&](int) { list().toggle(); }})
      .add({.keys = {term::K_F4},
            .help = ",F4-Ukl`ad",
            .handler = [&](int) { edit_layout(d, types, c); }})
      .add({.keys = {term::K_F5},
            .help = ",F5-Kolejnos`c`",
            .handler =
                [&](int) {
                  // The rows are read again only when a new order was chosen; marks follow their
                  // record numbers.
                  if (choose_order(d.order_names, c.order)) list().set_rows(rows(), true);
                }})
      .add({.keys = {term::K_F9},
            .help = ",F9-Warunki",
            .handler = [&](int) { edit_conditions(d, types, c); }})
      .add({.keys = {term::K_F10},
            .help = ",F10-Definicje",
            .handler =
                [&](int) {
                  size_t order = c.order;
                  // Definitions may bring a new order, and only then are the rows read again:
                  // layout, totals and conditions do not change which rows are listed.
                  if (definitions_menu(d, types, c) && c.order != order)
                    list().set_rows(rows(), true);
                }})
      .add({.keys = {term::K_F6, term::K_F7},
            .help = ",F6/F7-Wydruk",
            .handler =
                [&](int) {
                  run_print(d, c, list().marked());
                  // After printing, the rows are read again with their marks kept.
                  list().set_rows(rows(), true);
                }})
      .add({.keys = {term::K_ESC},
            .help = ",Esc-Wyjs`cie",
            .handler = [&](int) { done = !leave_asked(); }})
      .add({.family = RecordList::is_movement_key, .handler = [&](int k) { list().movement(k); }});
  // The help line is taken from the key table for mode 0, where every key above is shown.
  screen = std::make_unique<ListScreen>(*main, first_title(d.title), keys.help_line(0),
                                        d.list_blocks, d.list_titles);
  list().set_rows(rows(), false);
  while (!done) {
    list().show();
    // Each pass redraws and then waits for one key; the handlers run inside dispatch.
    keys.dispatch(term::E_INKEY(term::kWaitForever), 0);
  }
}

void GEN(const BatchDesc& d) {
  std::vector<TypeSpec> types;
  // Type codes are parsed before the lengths are compared, so a bad code is reported before a
  // length mismatch; order names are not checked here.
  for (const std::string& t : d.types) types.push_back(parse_type_spec(t));
  if (d.values.size() != types.size() || d.titles.size() != types.size())
    throw DescriptionError("batch catalogue: value blocks, type codes and titles differ in length");
  db::WorkArea* main = db::selected_area();
  if (!main) {
    ui::KOM3("Brak otwartej tabeli raportu.", 0, 0, 3);
    return;
  }
  db::KeepPlace restore(*main);
  // Options are kept per extension only when the extension variable gives a valid one; a saved
  // order is then restored, otherwise the first order is used.
  std::optional<std::string> ext = valid_extension(rt::find_var("extension"));
  size_t order = 0;
  if (ext)
    if (std::optional<size_t> o = restore_batch_options(*ext, d)) order = *o;
  // Saves the current order with the options; called after F10 and on leaving.
  auto remember = [&] {
    if (ext) save_batch_options(*ext, d, order);
  };
  bool done = false;
  std::unique_ptr<ListScreen> screen;
  auto list = [&]() -> RecordList& { return screen->list; };
  ui::KeyTable keys;
  keys.add({.keys = {'+', term::K_F3},
            .help = "+/F3-Zaznacz",
            .handler = [&](int) { list().toggle(); }})
      .add({.keys = {term::K_CTRL_PLUS},
            .help = ",Ctrl+ -Wszystkie",
            .handler = [&](int) { list().mark_all(true); }})
      .add({.keys = {term::K_CTRL_MINUS},
            .help = ",Ctrl- -X`adna",
            .handler = [&](int) { list().mark_all(false); }})
      .add({.keys = {term::K_F9},
            .help = ",F9-Zaznacz wg warunku",
            .handler = [&](int) { mark_by_condition(d, types, *main, list()); }})
      .add({.keys = {term::K_F5},
            .help = ",F5-Kolejnos`c`",
            .handler =
                [&](int) {
                  // A new order lists the rows again, marks kept.
                  if (choose_order(d.order_names, order))
                    list().set_rows(list_rows(d, order), true);
                }})
      .add({.keys = {term::K_F10},
            .modes = ui::in_modes({kWithOptions}),
            .help = ",F10-Opcje",
            .handler =
                [&](int) {
                  run_options(d);
                  // The options are saved right after they run.
                  remember();
                }})
      .add({.keys = {term::K_ENTER, term::K_CTRL_W},
            .help = ",Enter/Ctrl_W-Wykonanie",
            .handler =
                [&](int) {
                  // A run its start refused did nothing: the user's marks stay.
                  const RunEnd end = run_batch(d, list().marked());
                  // A run that did its work lists the rows again without marks, so the finished
                  // run's marks are cleared.
                  if (end != RunEnd::NothingMarked && end != RunEnd::StartRefused)
                    list().set_rows(list_rows(d, order), false);
                }})
      .add({.keys = {term::K_ESC},
            .help = ",Esc-Wyjs`cie",
            .handler =
                [&](int) {
                  // Staying was chosen: nothing is saved and the loop goes on.
                  if (leave_asked()) return;
                  remember();
                  done = true;
                }})
      .add({.family = RecordList::is_movement_key, .handler = [&](int k) { list().movement(k); }});
  // Without option blocks the table runs in the plain mode, where F10, limited to kWithOptions,
  // neither shows in the help line nor answers.
  const int mode = d.option_blocks.empty() ? kPlain : kWithOptions;
  screen = std::make_unique<ListScreen>(*main, d.title, keys.help_line(mode), d.list_blocks,
                                        d.list_titles);
  // The rows come in the restored or first order, with no marks.
  list().set_rows(list_rows(d, order), false);
  while (!done) {
    list().show();
    keys.dispatch(term::E_INKEY(term::kWaitForever), mode);
  }
}

}  // namespace report
