// app/par_ods.cpp: the interest settings screen (par_ods): the names of the two interest-rate
// tables, the rounding of interest, whether payments count and whether notes print them.
// Reads and writes no table and does not restore the settings file: it starts from memory.
// Writes dm_slo_1, dm_slo_2, dm_ods_zao, dm_ods_dat, dm_czastki and the dm_* file.
// Rule: the rows edit working copies; only a screen ended otherwise than by Esc copies them
// back and saves, so Esc leaves memory and file as they were.
#include <algorithm>
#include <string>
#include <vector>

#include "app/settings_rows.h"
#include "app/settings_screens.h"
#include "platform/rt/text.h"
#include "platform/rt/vars.h"
#include "platform/suite/start/settings.h"
#include "platform/term/keys.h"
#include "platform/term/terminal.h"
#include "platform/ui/colours.h"
#include "platform/ui/get.h"
#include "platform/ui/menu.h"
#include "platform/ui/messages.h"
#include "platform/ui/statline.h"
#include "platform/ui/window.h"

namespace app {

namespace {

constexpr int kTop = 10;
constexpr int kLabelCol = 10;
constexpr int kRows = 5;
constexpr int kNameWidth = 10;

rt::Value var_value(std::string_view name) {
  const rt::Value* v = rt::find_var(name);
  return v ? *v : rt::Value();
}

const char* const kLabels[kRows] = {
    "Nazwa pierwszej tabeli odsetek: ",
    "Nazwa drugiej tabeli odsetek: ",
    "Zaokra`glanie kwot dla odsetek i not: ",
    "Przy naliczaniu odsetek uwzgle`dniac` zapl`aty: ",
    "Drukowac` zapl`aty na notach odsetkowych: ",
};

struct Copies {
  rt::Value slo_1, slo_2, ods_zao, ods_dat, czastki;
};

// The first name must not be empty and the two names must differ. They are compared as they
// will be stored, trimmed, so names that differ only in leading blanks count as equal.
// A refusal says which rule the names broke.
bool names_acceptable(const Copies& c) {
  const std::string first = rt::ALLTRIM(c.slo_1.text());
  if (first.empty()) {
    ui::KOM3("Nazwa pierwszej tabeli odsetek nie mox`e byc` pusta !", 0, 0, 3);
    return false;
  }
  if (first == rt::ALLTRIM(c.slo_2.text())) {
    ui::KOM3("Nazwy obu tabel odsetek musza` byc` ro`x`ne !", 0, 0, 3);
    return false;
  }
  return true;
}

const std::vector<std::string> kRounding = {" Od cze`s`ciowych kwot ", " Od cal`os`ci odsetek  "};
const std::vector<std::string> kPayments = {"     Tak      ", "     Nie      ", " Po zapytaniu "};
const std::vector<std::string> kTakNie = {"     Tak      ", "     Nie      "};

std::string option_text(const rt::Value& v, const std::vector<std::string>& opts) {
  int n = 1;
  if (v.is_logical()) n = v.logical() ? 1 : 2;
  if (v.is_number()) n = static_cast<int>(v.num().to_int64());
  n = std::clamp(n, 1, static_cast<int>(opts.size()));
  return rt::_P(opts[static_cast<size_t>(n - 1)]);
}

// The values before the cursor reaches their rows, in the colour of values.
void show_values(const Copies& c, const std::vector<int>& value_col) {
  const term::Attr value = ui::set_attr(ui::kSetDialog, ui::kValue);
  const std::string shown[kRows] = {
      c.slo_1.text(), c.slo_2.text(), option_text(c.ods_zao, kRounding),
      option_text(c.ods_dat, kPayments), option_text(c.czastki, kTakNie)};
  for (int i = 0; i < kRows; ++i)
    ui::put_text(kTop + 2 + i, value_col[static_cast<size_t>(i)], shown[i], value);
}

// Walks the five rows until Esc or Ctrl+W; answers that key.
int run_rows(Copies& c, const std::vector<int>& value_col) {
  auto names_check = [&c](const rt::Value&) { return names_acceptable(c); };
  int current = 1;
  for (;;) {
    const int line = kTop + 1 + current;
    const int col = value_col[static_cast<size_t>(current - 1)];
    switch (current) {
      case 1:
        ui::READ_PAR(line, col, ui::ref(c.slo_1), "@S10", names_check);
        break;
      case 2:
        ui::READ_PAR(line, col, ui::ref(c.slo_2), "@S10", names_check);
        break;
      case 3:
        ui::WYBOR_OP(line, col, c.ods_zao, kRounding);
        break;
      case 4:
        ui::WYBOR_OP(line, col, c.ods_dat, kPayments);
        break;
      default:
        ui::WYBOR_OP(line, col, c.czastki, kTakNie);
        break;
    }
    if (ui::INC_OPCJE(current, kRows, 3)) return term::LASTKEY();
  }
}

}  // namespace

rt::Value par_ods() {
  Copies c{rt::Value(rt::PADR(setting_text("dm_slo_1"), kNameWidth)),
           rt::Value(rt::PADR(setting_text("dm_slo_2"), kNameWidth)), var_value("dm_ods_zao"),
           var_value("dm_ods_dat"), var_value("dm_czastki")};
  const std::string file = suite::dm_file(setting_text("p_przds"), setting_text("p_zkld"));

  ui::ColourGuard colours(ui::kSetDialog);
  ui::K_NORM();
  int key = 0;
  {
    ui::Window window(ui::kStyleTitled, kTop, 8, kTop + 2 + kRows, 72,
                      "Parametry naliczania odsetek", ui::kSetDialog);
    ui::StatLineGuard help(settings_help_save());
    const term::Attr normal = ui::set_attr(ui::kSetDialog, ui::kNormal);
    std::vector<int> value_col;
    for (int i = 0; i < kRows; ++i) {
      const std::string label = rt::_P(kLabels[i]);
      ui::put_text(kTop + 2 + i, kLabelCol, label, normal);
      value_col.push_back(kLabelCol + static_cast<int>(label.size()));
    }
    show_values(c, value_col);
    key = run_rows(c, value_col);
  }
  if (key == term::K_ESC) return rt::Value();

  rt::set_var("dm_slo_1", rt::ALLTRIM(c.slo_1.text()));
  rt::set_var("dm_slo_2", rt::ALLTRIM(c.slo_2.text()));
  rt::set_var("dm_ods_zao", c.ods_zao);
  rt::set_var("dm_ods_dat", c.ods_dat);
  rt::set_var("dm_czastki", c.czastki);
  std::string why;
  if (!suite::save_family(file, "dm_*", &why)) suite::report_save_failure(why);
  return rt::Value();
}

}  // namespace app
