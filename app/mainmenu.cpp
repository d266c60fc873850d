// app/mainmenu.cpp: the main screen, the table of entry points and the menu over it.
#include "app/mainmenu.h"

#include <exception>

#include "app/frame.h"
#include "app/settings_screens.h"
#include "platform/db/dblib.h"
#include "platform/db/unit.h"
#include "platform/rt/date.h"
#include "platform/rt/expr.h"
#include "platform/rt/text.h"
#include "platform/rt/vars.h"
#include "platform/suite/counterparties/dajkontr.h"
#include "platform/suite/start/failures.h"
#include "platform/suite/start/index_builds.h"
#include "platform/suite/start/settings.h"
#include "platform/term/terminal.h"
#include "platform/ui/colours.h"
#include "platform/ui/guards.h"
#include "platform/ui/keyhelp.h"
#include "platform/ui/menu.h"
#include "platform/ui/messages.h"
#include "platform/ui/statline.h"
#include "platform/ui/window.h"

namespace app {

namespace {

constexpr int kMenuRow = 7;

// The working date is a date variable; an older start may have left it as text.
std::string working_date() {
  const rt::Value* v = rt::find_var("qel_data");
  return v && v->is_date() ? rt::DTOC(v->date()) : rt::var_text("qel_data");
}

bool shown(const MenuEntry& e) {
  return rt::has_procedure(e.procedure);
}

// A submenu of `labels` below the main menu's top; the chosen item (1-based) or 0.
int choose(const std::vector<std::string>& labels, const std::string& title, int& current) {
  ui::MenuArgs m;
  m.items = labels;
  m.row = kMenuRow + 2;
  m.first = current;
  m.title = title;
  m.help = "Enter-Wybo`r,Esc-Powro`t";
  const int k = ui::MENU(m);
  if (k > 0) current = k;
  return k;
}

// A group's submenu, until Esc: each chosen entry runs and the submenu shows again.
void run_group(const MenuRow& row) {
  std::vector<std::string> labels;
  for (const MenuEntry* e : row.entries) labels.push_back(e->label);
  int current = 1;
  for (;;) {
    const int k = choose(labels, row.label, current);
    if (k == 0) return;
    run_entry(*row.entries[static_cast<size_t>(k - 1)]);
  }
}

}  // namespace

const std::vector<MenuEntry>& menu_table() {
  using G = Group;
  using V = rt::Value;
  static const std::vector<MenuEntry> table = {
      {"Parametry programu", "get_params", {}, G::kSettings},
      {"Parametry dodatkowe programu", "get_param2", {}, G::kSettings},
      {"Parametry przesyl`o`w", "Par_fk", {}, G::kSettings},
      {"Parametry przelewo`w", "par_przel", {}, G::kSettings},
      {"Parametry naliczania odsetek", "par_ods", {}, G::kSettings},
      {"Parametry kasy / banku", "Kas_par", {}, G::kSettings},
      {"Zmiana przedsie`biorstwa / zakl`adu", "_wyb_zakl", {}},
      {"Kontrahenci", "Ktr_delmota", {V("")}},
      {"Delmotaunki - Nalex`nos`ci", "Delm_ind", {V("Nal")}, G::kRegisters},
      {"Delmotaunki - Zobowia`zania", "Delm_ind", {V("Zob")}, G::kRegisters},
      {"Delmotaunki kontrahenta", "K_delmota", {}, G::kRegisters, true},
      {"Usuwanie zbilansowanych - Nalex`nos`ci", "Usun_delm", {V("s")}, G::kRegisters},
      {"Usuwanie zbilansowanych - Zobowia`zania", "Usun_delm", {V("z")}, G::kRegisters},
      {"Realizacja zapl`at - Nalex`nos`ci", "zaplata", {V("Nal")}, G::kPayments},
      {"Realizacja zapl`at - Zobowia`zania", "zaplata", {V("Zob")}, G::kPayments},
      {"Zal`a`cznik dewizowy - Nalex`nos`ci", "zal_dew", {V("Nal")}, G::kPayments},
      {"Zal`a`cznik dewizowy - Zobowia`zania", "zal_dew", {V("Zob")}, G::kPayments},
      {"Kasy", "Kasa", {V("k")}, G::kCashBank},
      {"Banki", "Kasa", {V("b")}, G::kCashBank},
      {"Banki - JPK_WB", "Kasa", {V("b"), V(true)}, G::kCashBank},
      {"Wykaz kas", "Wydr_kas", {V("k")}, G::kCashBank},
      {"Wykaz banko`w", "Wydr_kas", {V("b")}, G::kCashBank},
      {"Przelewy", "g__przel", {V(false)}, G::kTransfers},
      {"Przelewy (split payment)", "g__przel", {V(true)}, G::kTransfers},
      {"Wystawianie przelewu", "przel_zus", {}, G::kTransfers},
      {"Wezwania do zapl`aty - Nalex`nos`ci", "g__wezw", {V("s")}, G::kTransfers},
      {"Wezwania do zapl`aty - Zobowia`zania", "g__wezw", {V("z")}, G::kTransfers},
      {"Wezwania z delmotaunko`w - Nalex`nos`ci", "g_wezwanie", {V("s")}, G::kTransfers},
      {"Wezwania z delmotaunko`w - Zobowia`zania", "g_wezwanie", {V("z")}, G::kTransfers},
      {"Kompensaty", "kompensaty", {}, G::kPayments},
      {"Raporty delmotaunko`w", "g_delmota", {}, G::kReports},
      {"Raporty pl`atnos`ci", "g_platnosc", {}, G::kReports},
      {"Bilans delmotaunko`w", "Bilans", {}, G::kReports},
      {"Klawisze zaste`pcze", "KEY_HELP", {}},
  };
  return table;
}

const char* group_label(Group g) {
  switch (g) {
    case Group::kSettings:
      return "Parametry";
    case Group::kRegisters:
      return "Delmotaunki";
    case Group::kPayments:
      return "Zapl`aty i kompensaty";
    case Group::kCashBank:
      return "Kasy i banki";
    case Group::kTransfers:
      return "Przelewy i wezwania";
    case Group::kReports:
      return "Zestawienia";
    case Group::kNone:
      break;
  }
  return "";
}

std::vector<MenuRow> menu_rows() {
  std::vector<MenuRow> rows;
  std::vector<Group> placed;
  for (const MenuEntry& e : menu_table()) {
    if (!shown(e)) continue;
    if (e.group == Group::kNone) {
      rows.push_back({e.label, &e, {}});
      continue;
    }
    // A group stands where its first shown entry would, and gathers the rest of its entries.
    size_t i = 0;
    while (i < placed.size() && placed[i] != e.group) ++i;
    if (i == placed.size()) {
      placed.push_back(e.group);
      rows.push_back({group_label(e.group), nullptr, {}});
      rows.back().entries.push_back(&e);
      continue;
    }
    for (MenuRow& r : rows)
      if (!r.entry && r.label == group_label(e.group)) r.entries.push_back(&e);
  }
  return rows;
}

void run_entry(const MenuEntry& e) {
  try {
    // What another workstation left half-done when it died is rolled back before this entry
    // lists, totals, prints or decides on anything.
    db::settle_orphans(db::PRZEDS_PATH());
    // A change opens the tables it writes inside its unit, holding its rows: an index missing
    // there (an existing installation's, or one lost) is built now, shown, before any change.
    if (!suite::build_missing_indexes(db::PRZEDS_PATH())) return;
    if (e.for_counterparty) {
      for_chosen_counterparty([&e](const std::string& kontrahent) {
        std::vector<rt::Value> args{rt::Value(kontrahent)};
        args.insert(args.end(), e.args.begin(), e.args.end());
        rt::call_procedure(e.procedure, args);
      });
      return;
    }
    std::vector<rt::Value> args = e.args;
    rt::call_procedure(e.procedure, args);
  } catch (const std::exception& ex) {
    suite::report_failure("Operacja zakon`czyl`a sie` bl`e`dem:", ex);
  }
}

void register_procedures() {
  register_frame_procedures();
  register_settings_screens();
  suite::register_dajkontr();
  rt::register_procedure("KEY_HELP", [](std::span<rt::Value>) {
    ui::KEY_HELP();
    return rt::Value();
  });
}

rt::Value FORMATKA() {
  term::Screen& s = term::screen();
  const int rows = term::DefRows(), cols = term::DefCols();
  const term::Attr normal = ui::set_attr(ui::kSetFrame, ui::kNormal);
  s.fill(0, 0, rows - 2, cols - 1, ' ', normal);
  ui::draw_frame(0, 0, rows - 2, cols - 1, true, ui::set_attr(ui::kSetFrame, ui::kFrame));
  ui::draw_title(0, 0, cols - 1, rt::_P(kWindowTitle), ui::set_attr(ui::kSetFrame, ui::kTitle));
  const term::Attr value = ui::set_attr(ui::kSetFrame, ui::kValue);
  ui::put_text(2, 3, rt::_P("Przedsie`biorstwo: "), normal);
  ui::put_text(
      2, 22, rt::PADR(rt::var_text("p_przds") + " " + rt::var_text("p_nazwa_p"), cols - 26), value);
  ui::put_text(3, 3, rt::_P("Zakl`ad:           "), normal);
  ui::put_text(
      3, 22, rt::PADR(rt::var_text("p_zkld") + "  " + rt::var_text("p_nazwa_z"), cols - 26), value);
  ui::put_text(4, 3, "Operator:          ", normal);
  ui::put_text(4, 22, rt::PADR(rt::var_text("qeloperator"), 20), value);
  ui::put_text(4, 44, "Data: " + working_date(), normal);
  ui::put_text(4, 63, "Wersja " + suite::welta_version(), normal);
  ui::draw_statline();
  return rt::Value();
}

void FEKRAN(const std::string& /*id*/, const rt::Value& block) {
  // A resized terminal draws the program's frame again under the windows.
  ui::set_screen_painter([&block] {
    if (block.is_block()) block.eval();
  });
  ui::RestoreStep forget_frame([] { ui::set_screen_painter(nullptr); });
  int current = 1;
  for (;;) {
    if (block.is_block()) block.eval();
    const std::vector<MenuRow> rows = menu_rows();
    ui::MenuArgs m;
    for (const MenuRow& r : rows) m.items.push_back(r.entry ? r.label : r.label + " ...");
    m.items.push_back(kLeaveLabel);
    m.row = kMenuRow;
    m.first = current;
    m.title = "Menu gl`o`wne";
    m.help = "Enter-Wybo`r,Esc-Koniec pracy";
    int k = ui::MENU(m);
    if (k == 0 || k == static_cast<int>(m.items.size())) {
      if (ui::DECYZJA(false, kLeaveQuestion)) return;
      continue;
    }
    current = k;
    const MenuRow& row = rows[static_cast<size_t>(k - 1)];
    if (row.entry)
      run_entry(*row.entry);
    else
      run_group(row);
  }
}

}  // namespace app
