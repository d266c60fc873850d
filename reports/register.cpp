// reports/register.cpp: the settlement reports' names in the procedure registry.
#include <span>
#include <string>
#include <vector>

#include "platform/rt/expr.h"
#include "platform/rt/value.h"
#include "platform/suite/registry/procedures.h"
#include "platform/ui/menu.h"
#include "reports/bilans.h"
#include "reports/cash_amounts.h"
#include "reports/cash_columns.h"
#include "reports/cash_menu.h"
#include "reports/delmota_report.h"
#include "reports/dialogs.h"
#include "reports/platnosc.h"
#include "reports/reports.h"

namespace reports {

namespace {

// The small menus say their keys like the main menu's submenus.
const char* const kMenuHelp = "Enter-Wybo`r,Esc-Powro`t";

// The menu names the balance without its mode: the user picks it from a small list.
int choose_balance_mode() {
  ui::MenuArgs m;
  m.items = {"Wszyscy kontrahenci", "Zakres kontrahento`w", "Jeden kontrahent"};
  m.title = "Bilans delmotaunko`w";
  m.help = kMenuHelp;
  return ui::MENU(m);
}

int choose(std::vector<std::string> items, const char* title) {
  ui::MenuArgs m;
  m.items = std::move(items);
  m.title = title;
  m.help = kMenuHelp;
  return ui::MENU(m);
}

// The payment report's parameters from small menus: the shape, then the direction and,
// by counterparty, the group. False when any choice is left with Esc.
bool choose_payment_report(bool& co, std::string& grupa, int& typ_plat, int& wybor1) {
  const int shape =
      choose({"Zapl`aty", "Przedpl`aty", "Zapl`aty wedl`ug kontrahento`w",
              "Przedpl`aty wedl`ug kontrahento`w", "Suma wpl`at i wypl`at wedl`ug kontrahento`w"},
             "Raporty pl`atnos`ci");
  if (shape < 1 || shape > 5) return false;
  co = shape >= 3;
  typ_plat = shape == 5 ? 2 : (shape == 2 || shape == 4) ? 1 : 0;
  wybor1 = 1;
  if (shape != 5) {
    wybor1 = choose({"Nalex`nos`ci", "Zobowia`zania"}, "Raporty pl`atnos`ci");
    if (wybor1 < 1 || wybor1 > 2) return false;
  }
  if (co) {
    const int g = choose({"Wszyscy kontrahenci", "Stali kontrahenci", "Jednokrotni kontrahenci"},
                         "Raporty pl`atnos`ci");
    if (g < 1 || g > 3) return false;
    grupa = g == 1 ? "" : g == 2 ? "1" : "2";
  }
  return true;
}

// The settlement report's parameters: the shape, the direction and, by counterparty, the
// group. False when any choice is left with Esc.
bool choose_settlement_report(bool& co, std::string& grupa, bool& salda, int& wybor1) {
  const int shape = choose({"Lista delmotaunko`w", "Delmotaunki wedl`ug kontrahento`w",
                            "Uzgodnienie sald z kontrahentami"},
                           "Raporty delmotaunko`w");
  if (shape < 1 || shape > 3) return false;
  co = shape >= 2;
  salda = shape == 3;
  wybor1 = choose({"Nalex`nos`ci", "Zobowia`zania"}, "Raporty delmotaunko`w");
  if (wybor1 < 1 || wybor1 > 2) return false;
  if (co) {
    const int g = choose({"Wszyscy kontrahenci", "Stali kontrahenci", "Jednokrotni kontrahenci"},
                         "Raporty delmotaunko`w");
    if (g < 1 || g > 3) return false;
    grupa = g == 1 ? "" : g == 2 ? "1" : "2";
  }
  return true;
}

}  // namespace

void register_procedures() {
  rt::register_procedure("Bilans", [](std::span<rt::Value> args) {
    int rodz = 0;
    if (!args.empty() && args[0].is_number()) rodz = static_cast<int>(args[0].num().to_int64());
    if (rodz < 1 || rodz > 3) rodz = choose_balance_mode();
    if (rodz >= 1 && rodz <= 3) Bilans(rodz);
    return rt::Value();
  });
  rt::register_procedure("g_delmota", [](std::span<rt::Value> args) {
    bool co = false, salda = false;
    std::string grupa;
    int wybor1 = 0;
    if (args.size() >= 4 && args[0].is_logical() && args[1].is_text() && args[3].is_number()) {
      co = args[0].logical();
      grupa = args[1].text();
      salda = args[2].is_logical() && args[2].logical();
      wybor1 = static_cast<int>(args[3].num().to_int64());
    } else if (!choose_settlement_report(co, grupa, salda, wybor1)) {
      return rt::Value();
    }
    return rt::Value(g_delmota(co, grupa, salda, wybor1));
  });
  rt::register_procedure("g_platnosc", [](std::span<rt::Value> args) {
    bool co = false;
    std::string grupa;
    int typ_plat = 0, wybor1 = 0;
    if (args.size() >= 4 && args[0].is_logical() && args[1].is_text() && args[2].is_number() &&
        args[3].is_number()) {
      co = args[0].logical();
      grupa = args[1].text();
      typ_plat = static_cast<int>(args[2].num().to_int64());
      wybor1 = static_cast<int>(args[3].num().to_int64());
    } else if (!choose_payment_report(co, grupa, typ_plat, wybor1)) {
      return rt::Value();
    }
    g_platnosc(co, grupa, typ_plat, wybor1);
    return rt::Value();
  });
  // Public by name only: no menu entry and no caller inside the program.
  rt::register_procedure("zapl_do", [](std::span<rt::Value> args) {
    const bool list = !args.empty() && args[0].is_array() && args[0].array();
    return rt::Value(zapl_do(list ? *args[0].array() : rt::Array()));
  });
  suite::proc::Daj_date.provide(
      [](rt::Date& stan_data, bool w_generatorze) { return Daj_date(stan_data, w_generatorze); });
  suite::proc::Daj_kwoty.provide(
      [](bool stan, rt::Date od, rt::Date do_, std::string kontrahent, std::string skrot,
         bool korekta) { return rt::Value(Daj_kwoty(stan, od, do_, kontrahent, skrot, korekta)); });
  // The list of cash desks and banks opens the cash reports menu by name (F6, F7, F8).
  suite::proc::G_kasa.provide([](bool generator, int kasuj) { G_kasa(generator, kasuj); });
  // The pick list that the symbol columns of the report catalogues name.
  rt::register_procedure("_daj_dokum",
                         [](std::span<rt::Value>) { return rt::Value(_daj_dokum()); });
}

}  // namespace reports
