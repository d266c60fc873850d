// app/par_fk.cpp: the posting settings screen (Par_fk): a menu of three parts, "FK",
// "KASA / BANK" and "KSIE`GA", each a small window of settings rows.
// Reads and writes no table; restores the program settings file once, before the menu, and
// writes the whole dm_* family each time a part closes.
// Rule: a part always ends with a save (Esc as Ctrl+W); Esc in the menu saves nothing.
#include <string>
#include <vector>

#include "app/settings_rows.h"
#include "app/settings_screens.h"
#include "platform/rt/text.h"
#include "platform/rt/vars.h"
#include "platform/suite/start/settings.h"
#include "platform/ui/colours.h"
#include "platform/ui/menu.h"
#include "platform/ui/messages.h"

namespace app {

namespace {

constexpr int kPartTop = 9;

SettingRow row(const char* label, const char* var, std::vector<std::string> options = {}) {
  SettingRow r;
  r.label = label;
  r.var = var;
  r.options = std::move(options);
  return r;
}

const std::vector<std::string> kPosting = {" Automatycznie ", " Po zapytaniu  ",
                                           " Nie przesyl`ac` "};

SettingsForm part_form(int part) {
  SettingsForm f;
  f.top = kPartTop;
  f.help = settings_help_end();
  switch (part) {
    case 1:
      f.title = "Parametry przesyl`o`w (FK)";
      f.rows = {row("Sposo`b przesyl`ania wg schemato`w ksie`gowania:", "dm_fk", kPosting),
                row("Przesyl`ac` sume` BRUTTO na konto delmotaunkowe:", "dm_na_delm"),
                row("Przesyl`ac` na dodatkowy zestaw kont:", "dm_dodfk")};
      break;
    case 2:
      f.title = "Parametry przesyl`o`w (KASA/BANK)";
      f.rows = {row("Przesyl`ac` zapl`ate`:", "dm_kasa", {" Po zapytaniu  ", " Nie przesyl`ac` "})};
      break;
    default:
      f.title = "Parametry przesyl`o`w (KSIE`GA)";
      f.rows = {row("Sposo`b ksie`gowania:", "dm_ksieg", kPosting),
                row("Edycja odliczenia koszto`w badawczo-rozwojowych:", "dm_bad_odl")};
      break;
  }
  return f;
}

}  // namespace

rt::Value Par_fk() {
  const std::string file = suite::dm_file(setting_text("p_przds"), setting_text("p_zkld"));
  suite::report_load(suite::restore_family(file, "dm_*"));

  ui::MenuArgs menu;
  menu.items = {centred_text("FK", 30) + " ", centred_text("KASA / BANK", 30),
                centred_text("KSIE`GA", 30)};
  menu.title = "Parametry przesyl`o`w";
  for (;;) {
    const int part = ui::MENU(menu);
    if (part == 0) return rt::Value();
    // The menu reopens on the part chosen last.
    menu.first = part;
    {
      ui::ColourGuard colours(ui::kSetDialog);
      ui::K_NORM();
      run_settings_form(part_form(part));
    }
    std::string why;
    if (!suite::save_family(file, "dm_*", &why)) suite::report_save_failure(why);
  }
}

}  // namespace app
