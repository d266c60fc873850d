// platform/report/compose.cpp: the composing dialogs of the report generator.
#include "platform/report/compose.h"

#include <algorithm>

#include "platform/rt/date.h"
#include "platform/rt/numfmt.h"
#include "platform/rt/text.h"
#include "platform/rt/vars.h"
#include "platform/term/keys.h"
#include "platform/term/terminal.h"
#include "platform/ui/colours.h"
#include "platform/ui/get.h"
#include "platform/ui/menu.h"
#include "platform/ui/messages.h"
#include "platform/ui/statline.h"
#include "platform/ui/window.h"

namespace report {
namespace {

// Help line for every `pick` list; its keys match what `pick` answers: Enter gives the row, Ctrl_W
// confirms the whole list, Esc gives 0.
constexpr const char* kListHelp = "Enter-Zmiana,Ctrl_W-Zatwierdzenie,Esc-Rezygnacja";

// A list that ends on Enter (the row) or Ctrl+W (-1); 0 on Esc.
int pick(const std::vector<std::string>& items, const std::string& title, int first) {
  // The start row is raised to at least 1, so a caller passing 0 still opens on the first row.
  ui::MenuArgs m;
  m.items = items;
  m.title = title;
  m.first = std::max(first, 1);
  m.help = kListHelp;
  m.extra_keys = {term::K_CTRL_W};
  int r = ui::MENU(m);
  // LASTKEY is checked before the menu's answer, so Ctrl+W answers -1 whatever row MENU returned.
  if (term::LASTKEY() == term::K_CTRL_W) return -1;
  return r;
}

// The column lists show every title whole: as wide as the longest title, at least 30.
std::string column_label(const ReportDesc& d, size_t k) {
  // The width is measured over all titles, so every label in one list has the same width; with
  // titles of 12 and 41 columns, all are padded to 41.
  int width = 30;
  for (const std::string& t : d.titles) width = std::max(width, rt::display_len(t));
  return rt::PADR(rt::_P(d.titles[k]), width);
}

// The dictionary of an s/p column as a list of labels, with their codes.
bool pick_from_dictionary(const TypeSpec& t, rt::Value& value) {
  // `T_glob` holds the dictionaries and `t.dictionary` counts from 1; a missing variable, a
  // non-array or an index out of range answers false without a menu.
  const rt::Value* g = rt::find_var("T_glob");
  if (!g || !g->is_array() || t.dictionary < 1 ||
      static_cast<size_t>(t.dictionary) > g->array()->size())
    return false;
  const rt::Value& dict = (*g->array())[static_cast<size_t>(t.dictionary - 1)];
  if (!dict.is_array()) return false;
  std::vector<std::string> labels, codes;
  // Each non-empty text entry is its code letter followed by its label; "AAktywny" gives code "A"
  // and label "Aktywny". Both vectors are filled together, so menu row r maps to codes[r-1].
  for (const rt::Value& e : *dict.array())
    if (e.is_text() && !e.text().empty()) {
      codes.push_back(e.text().substr(0, 1));
      labels.push_back(e.text().substr(1));
    }
  int r = ui::MENU(labels);
  if (r <= 0) return false;
  value = rt::Value(codes[static_cast<size_t>(r - 1)]);
  return true;
}

// The blank value of a column's type that a new condition starts from. An s/p column gets one
// blank for its one-letter code. Text gets its width capped to 1..60, so width 80 gives 60 blanks
// and width 0 gives one.
rt::Value empty_of(const TypeSpec& t) {
  switch (t.letter) {
    case 'n':
      return rt::Value(rt::Decimal());
    case 'd':
      return rt::Value(rt::Date());
    case 'l':
      return rt::Value(false);
    case 's':
    case 'p':
      return rt::Value(" ");
    default:
      return rt::Value(std::string(static_cast<size_t>(std::clamp(t.width, 1, 60)), ' '));
  }
}

// Integer digits are the width less the decimals and their point, at least 1 and at most 15. Width
// 12 with 2 decimals gives "999999999.99"; width 3 with 2 decimals gives 0, raised to 1, so
// "9.99".
std::string picture_of(const TypeSpec& t) {
  if (t.letter == 'n') {
    int ints = std::max(1, t.width - (t.decimals ? t.decimals + 1 : 0));
    std::string p(static_cast<size_t>(std::min(ints, 15)), '9');
    if (t.decimals) p += "." + std::string(static_cast<size_t>(t.decimals), '9');
    return p;
  }
  if (t.letter == 'c' && t.width > 60) return "@S60";
  return "";
}

// The value is shown by its type: text trimmed, a logical as T/N, anything else as nothing.
std::string condition_label(const ReportDesc& d, const Condition& c) {
  std::string v = c.value.is_text()      ? rt::TRIM(c.value.text())
                  : c.value.is_number()  ? rt::ALLTRIM(rt::STR(c.value.num()))
                  : c.value.is_date()    ? rt::DTOC(c.value.date())
                  : c.value.is_logical() ? (c.value.logical() ? "T" : "N")
                                         : "";
  return rt::TRIM(rt::_P(d.titles[c.column])) + " " + op_name(c.op) + " " + v;
}

}  // namespace

// `order` counts from 0 and the menu from 1. On Esc, or with no names, `order` is left unchanged
// and the answer is false.
bool choose_order(const std::vector<std::string>& names, size_t& order) {
  if (names.empty()) return false;
  ui::MenuArgs m;
  m.items = names;
  m.title = "Kolejnos`c`";
  m.first = static_cast<int>(order) + 1;
  int r = ui::MENU(m);
  if (r <= 0) return false;
  order = static_cast<size_t>(r - 1);
  return true;
}

// Edits go to a copy that is written back only on Ctrl+W, so Esc in the list drops every change.
// `positions` and `totals` are indexed per column, so each must hold an entry for every type.
bool edit_layout(const ReportDesc& d, const std::vector<TypeSpec>& types, Composition& c) {
  Composition work = c;
  int row = 1;
  for (;;) {
    std::vector<std::string> items;
    for (size_t k = 0; k < types.size(); ++k)
      items.push_back(rt::PADL(std::to_string(work.positions[k]), 3) + "  " + column_label(d, k) +
                      (work.totals[k] ? " Suma" : "     "));
    int r = pick(items, "Pozycja  Kolumna", row);
    if (r == 0) return false;
    if (r < 0) {
      c = work;
      return true;
    }
    // The list reopens on the column just edited.
    row = r;
    size_t k = static_cast<size_t>(r - 1);
    ui::ColourGuard colours(ui::kSetDialog);
    // The dialog's own keys: the generator's list under it takes none of its keys here.
    ui::StatLineGuard status("Enter/Ctrl_W-Potwierdzenie,Esc-Rezygnacja");
    // Wide enough for the column's whole title.
    const std::string title = rt::TRIM(rt::_P(d.titles[k]));
    // The title starts at column 17, so the right edge is its end plus one, at least 64 and at
    // most one less than the screen width. A 60-column title gives 17+60+1=78.
    const int right = std::clamp(17 + static_cast<int>(title.size()) + 1, 64, term::DefCols() - 1);
    ui::Window w(ui::kStyleTitled, 9, 15, 13, right, "Kolumna", ui::kSetDialog);
    ui::put_text(10, 17, title, ui::current_attr());
    ui::say(11, 17, "Pozycja wydruku (0 - bez):");
    rt::Value pos(work.positions[k]);
    rt::Value sum(static_cast<bool>(work.totals[k]));
    ui::GetList form;
    form.add(11, 45, ui::ref(pos), "999");
    // A total is offered only for numeric columns without currencies.
    if (types[k].numeric() && !types[k].currencies) ui::TAKNIE(form, 12, 17, "Suma:", ui::ref(sum));
    ui::READMODAL(form);
    // Esc in the dialog leaves this column as it was and returns to the list.
    if (term::LASTKEY() == term::K_ESC) continue;
    // A position that is not a number becomes 0, which means the column is not printed.
    work.positions[k] = pos.is_number() ? static_cast<int>(pos.num().to_int64()) : 0;
    work.totals[k] = sum.is_logical() && sum.logical() && types[k].numeric();
  }
}

// The value in `value` is replaced only when the user confirms; Esc answers false and leaves it
// untouched.
bool ask_condition_value(const TypeSpec& t, const std::string& title, rt::Value& value) {
  ui::ColourGuard colours(ui::kSetDialog);
  ui::StatLineGuard status("F2-Lista,Enter/Ctrl_W-Potwierdzenie,Esc-Rezygnacja");
  ui::Window w(ui::kStyleTitled, 10, 5, 12, 74, title, ui::kSetDialog);
  rt::Value v = value.is_nil() ? empty_of(t) : value;
  const char* const label = "Wartos`c`:";
  ui::say(11, 7, label);
  ui::GetList form;
  // One column after the label as shown: a letter written with its backtick takes one column.
  ui::Get& g = form.add(11, 7 + rt::display_len(label) + 1, ui::ref(v), picture_of(t));
  // F2 is bound only when a list exists: the column's pick list, or the dictionary of an s/p
  // column.
  if (has_pick_list(t) || t.letter == 's' || t.letter == 'p') {
    g.hot_key(term::K_F2, [&] {
      rt::Value chosen;
      bool got = false;
      if (t.letter == 's' || t.letter == 'p') {
        got = pick_from_dictionary(t, chosen);
      } else if (std::optional<rt::Value> r = run_pick_list(t)) {
        chosen = *r;
        got = true;
      }
      // A pick list answers the column's type; anything else is not taken.
      if (got && (chosen.type() == v.type() || (chosen.is_text() && v.is_text()))) {
        v = chosen;
        // The active get's buffer is refreshed so the chosen value shows at once.
        if (ui::Get* a = ui::GETACTIVE()) a->update_buffer();
      }
    });
  }
  ui::READMODAL(form);
  if (term::LASTKEY() == term::K_ESC) return false;
  value = v;
  return true;
}

// Works on a copy like `edit_layout`. The list opens on its last row, "<nowy warunek>". Picking an
// existing condition offers only its removal. A new one goes through the column, operator and
// value dialogs, and Esc in any of them returns to the list with nothing added.
bool edit_conditions(const ReportDesc& d, const std::vector<TypeSpec>& types, Composition& c) {
  Composition work = c;
  for (;;) {
    std::vector<std::string> items;
    for (const Condition& cond : work.conditions) items.push_back(condition_label(d, cond));
    items.push_back("<nowy warunek>");
    int r = pick(items, "Warunki", static_cast<int>(items.size()));
    if (r == 0) return false;
    if (r < 0) {
      c = work;
      return true;
    }
    size_t i = static_cast<size_t>(r - 1);
    if (i < work.conditions.size()) {
      if (ui::DECYZJA(false, "Usuna`c` ten warunek ?"))
        work.conditions.erase(work.conditions.begin() + static_cast<long>(i));
      continue;
    }
    std::vector<std::string> cols;
    for (size_t k = 0; k < types.size(); ++k) cols.push_back(column_label(d, k));
    ui::MenuArgs m;
    m.items = cols;
    m.title = "Kolumna";
    int col = ui::MENU(m);
    if (col <= 0) continue;
    m = {};
    // The operator is the menu row minus one, so the menu's order of `kOpNames` must match the
    // order of `Op`.
    m.items = {std::begin(kOpNames), std::end(kOpNames)};
    m.title = "Operator";
    int op = ui::MENU(m);
    if (op <= 0) continue;
    size_t k = static_cast<size_t>(col - 1);
    rt::Value value;
    if (!ask_condition_value(types[k], rt::TRIM(column_label(d, k)), value)) continue;
    work.conditions.push_back({k, static_cast<Op>(op - 1), value});
  }
}

// Definitions are stored under the report's `extension` variable; without a valid one nothing can
// be saved, loaded or deleted.
bool definitions_menu(const ReportDesc& d, const std::vector<TypeSpec>& types, Composition& c) {
  std::optional<std::string> ext = valid_extension(rt::find_var("extension"));
  if (!ext) {
    ui::KOM3("Ten raport nie ma nazwy rodzaju: definicji nie mox`na zapisac`.", 0, 0, 3);
    return false;
  }
  int what = ui::MENU({"Zapisz definicje`", "Wczytaj definicje`", "Usun` definicje`"});
  if (what == 1) {
    ui::ColourGuard colours(ui::kSetDialog);
    ui::Window w(ui::kStyleTitled, 10, 10, 12, 69, "Zapis definicji", ui::kSetDialog);
    ui::say(11, 12, "Nazwa:");
    // A 40-blank entry field; the name is trimmed before saving.
    std::string name(40, ' ');
    if (!ui::READ_PAR(11, 19, ui::ref(name), "", nullptr, true) || term::LASTKEY() == term::K_ESC)
      return false;
    return save_definition(*ext, rt::ALLTRIM(name), c);
  }
  // Esc in the menu (0) or any other answer ends here with false.
  if (what != 2 && what != 3) return false;
  std::vector<std::string> names = list_definitions(*ext);
  if (names.empty()) {
    ui::KOM3("Brak zapisanych definicji tego raportu.", 0, 0, 3);
    return false;
  }
  int r = ui::MENU(names);
  if (r <= 0) return false;
  const std::string& name = names[static_cast<size_t>(r - 1)];
  if (what == 3) {
    if (!ui::DECYZJA(false, "Usuna`c` definicje` " + name + " ?")) return false;
    return delete_definition(*ext, name);
  }
  // Loading gets the current column types and the number of order blocks; `c` is replaced only
  // when a composition comes back.
  std::optional<Composition> loaded = load_definition(*ext, name, types, d.order_blocks.size());
  if (!loaded) return false;
  c = *loaded;
  return true;
}

}  // namespace report
