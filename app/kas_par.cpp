// app/kas_par.cpp: the cash settings screen (Kas_par): the thirteen kas_* settings of how cash
// desks and bank accounts are shown and how their documents and the cash report print.
// Reads and writes no table and does not restore the cash settings file: it edits memory.
// Writes the kas_* settings and the cash settings file of the current enterprise and branch.
// Rule: there is no cancelling; Esc ends the screen and saves exactly as Ctrl+W does.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "app/settings_rows.h"
#include "app/settings_screens.h"
#include "platform/db/workarea.h"
#include "platform/rt/numfmt.h"
#include "platform/rt/text.h"
#include "platform/rt/vars.h"
#include "platform/suite/start/settings.h"
#include "platform/ui/colours.h"
#include "platform/ui/get.h"
#include "platform/ui/menu.h"
#include "platform/ui/messages.h"
#include "platform/ui/statline.h"
#include "platform/ui/window.h"

namespace app {

namespace {

constexpr int kBase = 4;  // the window starts one row below it

bool below(const rt::Value& v, int n) {
  return !v.is_number() || v.num() < rt::Decimal(n);
}

// A number row whose check may change the value itself (a width raised to its minimum): the
// field then shows the value the check left.
using Check = std::function<bool(rt::Value&)>;

void read_number(int line, int col, const char* var, const char* picture, const Check& check) {
  ui::GetList list;
  ui::Get& g = list.add(line, col, ui::ref_var(var), picture);
  g.valid([var, check](ui::Get& x) {
    rt::Value* v = rt::find_var(var);
    if (!v) return false;
    // The screen takes only what the next load of the settings takes back.
    const bool ok = check(*v) && suite::check_setting(var, *v);
    if (!ok) x.update_buffer();
    return ok;
  });
  ui::READMODAL(list, ui::ReadOptions{.exit_at_edges = true});
}

bool document_number_width(rt::Value& v) {
  if (!below(v, 15) && !(rt::Decimal(50) < v.num())) return true;
  ui::KOM3(
      {"Szerokos`c` numeru dokumentu musi zawierac` sie` w zakresie", "od 15 do 50 znako`w !"});
  return false;
}

struct Row {
  const char* label;
  const char* var;
  std::vector<std::string> options;  // option rows; empty with no picture: yes/no
  const char* picture = nullptr;     // number rows
  Check check;
};

Row option(const char* label, const char* var, std::vector<std::string> options) {
  return Row{label, var, std::move(options), nullptr, nullptr};
}
Row yes_no(const char* label, const char* var) {
  return Row{label, var, {}, nullptr, nullptr};
}
Row number(const char* label, const char* var, const char* picture, Check check) {
  return Row{label, var, {}, picture, std::move(check)};
}

std::vector<Row> rows() {
  return {
      option("Wys`wietlac` na biex`a`co stan kasy/banku: ", "kas_wys",
             {" Nie wys`wietlac` ", "  Wys`wietlac`    "}),
      option("Raport drukowac` w formie: ", "kas_raport", {"  Normalnej   ", " Zage`szczonej "}),
      yes_no("Na raporcie drukowac` linie` rozdzielaja`ca`: ", "kas_rozdz"),
      number("Szerokos`c` pola \"nazwa kontrahenta\": ", "kas_kontra", "999",
             [](rt::Value& v) { return Max_szer(v, 5); }),
      number("Szerokos`c` pola \"uwagi\": ", "kas_uwagi", "999",
             [](rt::Value& v) { return Max_szer(v, 5); }),
      number("Szerokos`c` pola \"tres`c`\": ", "kas_tresc", "999",
             [](rt::Value& v) { return Max_szer(v, 27); }),
      option("Dane na dok. kasowym/bankowym drukowac` w formie: ", "kas_bold",
             {"   Normalnej   ", " Wytl`uszczonej "}),
      number("Szerokos`c` lewego marginesu dla dok. kasowego/bankowego: ", "kas_margin", "99",
             [](rt::Value& v) {
               if (!below(v, 0)) return true;
               ui::KOM3("Szerokos`c` marginesu nie mox`e byc` ujemna !", 0, 0, 3);
               return false;
             }),
      option("Okres wys`wietlanych dokumento`w: ", "kas_okr", {" Miesie`czne ", "   Roczne   "}),
      yes_no("Podpowiadac` ostatnio wprowadzone dane: ", "kas_popdan"),
      yes_no("Na wydruku dok. kasowego/bankowego umieszczac` konto FK: ", "kas_konto"),
      option("Porza`dek na wydruku rap. kasowego: ", "kas_porzks",
             {"Wg Daty, symbolu i numeru dokumentu", "Wg Daty                            "}),
      number("Szerokos`c` numeru dokumentu na raporcie kasowym: ", "kas_szernr", "99",
             document_number_width),
  };
}

// What a row shows before the cursor reaches it, in the colour of values.
std::string shown_value(const Row& r) {
  const rt::Value* v = rt::find_var(r.var);
  if (!v) return {};
  if (r.picture) return rt::TRANSFORM(*v, r.picture);
  const std::vector<std::string>& opts = r.options.empty() ? ui::tak_nie() : r.options;
  int n = 1;
  if (v->is_logical()) n = v->logical() ? 1 : 2;
  if (v->is_number()) n = static_cast<int>(v->num().to_int64());
  n = std::clamp(n, 1, static_cast<int>(opts.size()));
  return rt::_P(opts[static_cast<size_t>(n - 1)]);
}

}  // namespace

bool Max_szer(rt::Value& co, int szer) {
  if (!below(co, szer)) return true;
  ui::KOM3("Minimalna szerokos`c` wynosi: " + rt::STR(rt::Decimal(szer), 2) + "  !", 0, 0, 3);
  co = rt::Value(szer);
  return false;
}

rt::Value Kas_par() {
  db::SelectionGuard area;
  ui::ColourGuard colours(ui::kSetDialog);
  const std::vector<Row> list = rows();
  const int n = static_cast<int>(list.size());
  {
    ui::Window window(ui::kStyleTitled, kBase + 1, 2, kBase + 3 + n, 77,
                      "Parametry programu (KASA/BANK)", ui::kSetDialog);
    ui::K_NORM();
    const term::Attr normal = ui::set_attr(ui::kSetDialog, ui::kNormal);
    const term::Attr value = ui::set_attr(ui::kSetDialog, ui::kValue);
    std::vector<int> value_col;
    for (int i = 1; i <= n; ++i) {
      const Row& r = list[static_cast<size_t>(i - 1)];
      const std::string label = rt::_P(r.label);
      ui::put_text(kBase + 2 + i, 5, label, normal);
      // The editor stands on the label's closing blank.
      value_col.push_back(4 + static_cast<int>(label.size()));
      ui::put_text(kBase + 2 + i, value_col.back(), shown_value(r), value);
    }
    ui::StatLineGuard help(settings_help_save());
    int current = 1;
    for (;;) {
      const Row& r = list[static_cast<size_t>(current - 1)];
      const int line = kBase + current + 2;
      const int col = value_col[static_cast<size_t>(current - 1)];
      if (r.picture)
        read_number(line, col, r.var, r.picture, r.check);
      else
        ui::WYBOR_OP_VAR(line, col, r.var, r.options);
      if (ui::INC_OPCJE(current, n, 3)) break;
    }
  }
  std::string why;
  const std::string file = suite::kas_file(setting_text("p_przds"), setting_text("p_zkld"));
  if (!suite::save_family(file, "kas_*", &why)) suite::report_save_failure(why);
  return rt::Value();
}

}  // namespace app
