// app/mainmenu.cpp: the main screen and the menu of entry points.
#include "app/mainmenu.h"

#include <exception>

#include "app/frame.h"
#include "platform/rt/date.h"
#include "platform/rt/expr.h"
#include "platform/rt/text.h"
#include "platform/rt/vars.h"
#include "platform/suite/failures.h"
#include "platform/suite/settings.h"
#include "platform/term/terminal.h"
#include "platform/ui/colours.h"
#include "platform/ui/keyhelp.h"
#include "platform/ui/menu.h"
#include "platform/ui/messages.h"
#include "platform/ui/statline.h"
#include "platform/ui/window.h"

namespace app {

namespace {

std::vector<MenuEntry>& registry() {
  static std::vector<MenuEntry> r;
  return r;
}

std::string var_text(const char* name) {
  const rt::Value* v = rt::find_var(name);
  if (!v) return {};
  if (v->is_char()) return v->text();
  if (v->is_date()) return rt::DTOC(v->date());
  return {};
}

// Runs one entry; an error inside it ends the entry with a message, never the program.
void run_entry(const MenuEntry& e) {
  std::vector<rt::Value> args = e.args;
  try {
    rt::call_procedure(e.procedure, args);
  } catch (const std::exception& ex) {
    suite::report_failure("Operacja zakon`czyl`a sie` bl`e`dem:", ex);
  }
}

}  // namespace

void register_menu_entry(std::string label, std::string procedure, std::vector<rt::Value> args) {
  for (auto& e : registry())
    if (e.label == label) {
      e = {std::move(label), std::move(procedure), std::move(args)};
      return;
    }
  registry().push_back({std::move(label), std::move(procedure), std::move(args)});
}

void reset_menu_entries() { registry().clear(); }

std::vector<MenuEntry> menu_entries() {
  std::vector<MenuEntry> out;
  for (const auto& e : registry())
    if (rt::has_procedure(e.procedure)) out.push_back(e);
  return out;
}

void register_frame_menu() {
  rt::register_procedure("KEY_HELP", [](std::span<rt::Value>) {
    ui::KEY_HELP();
    return rt::Value();
  });
  register_menu_entry("Zmiana przedsie`biorstwa / zakl`adu", "_wyb_zakl");
  register_menu_entry("Kontrahenci", "Ktr_delmota", {rt::Value("")});
  register_menu_entry("Klawisze zaste`pcze", "KEY_HELP");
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
  ui::put_text(2, 22, rt::PADR(var_text("p_przds") + " " + var_text("p_nazwa_p"), cols - 26),
               value);
  ui::put_text(3, 3, rt::_P("Zakl`ad:           "), normal);
  ui::put_text(3, 22, rt::PADR(var_text("p_zkld") + "  " + var_text("p_nazwa_z"), cols - 26),
               value);
  ui::put_text(4, 3, "Operator:          ", normal);
  ui::put_text(4, 22, rt::PADR(var_text("qeloperator"), 20), value);
  ui::put_text(4, 44, "Data: " + var_text("qel_data"), normal);
  ui::put_text(4, 63, "Wersja " + suite::welta_version(), normal);
  ui::draw_statline();
  return rt::Value();
}

void FEKRAN(const std::string& /*id*/, const rt::Value& block) {
  int current = 1;
  for (;;) {
    if (block.is_block()) block.eval();
    std::vector<MenuEntry> entries = menu_entries();
    ui::MenuArgs m;
    for (const auto& e : entries) m.items.push_back(e.label);
    m.items.push_back(kLeaveLabel);
    m.row = 7;
    m.first = current;
    m.title = "Menu gl`o`wne";
    m.help = "Enter-Wybo`r,Esc-Koniec pracy";
    int k = ui::MENU(m);
    if (k == 0 || k == static_cast<int>(m.items.size())) {
      if (ui::DECYZJA(false, kLeaveQuestion)) return;
      continue;
    }
    current = k;
    run_entry(entries[static_cast<size_t>(k - 1)]);
  }
}

}  // namespace app
