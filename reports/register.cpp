// reports/register.cpp: the settlement reports' names in the procedure registry.
#include <span>
#include <string>
#include <vector>

#include "platform/rt/expr.h"
#include "platform/rt/value.h"
#include "platform/suite/procedures.h"
#include "platform/ui/menu.h"
#include "reports/bilans.h"
#include "reports/cash_amounts.h"
#include "reports/dialogs.h"
#include "reports/reports.h"

namespace reports {

namespace {

// The menu names the balance without its mode: the user picks it from a small list.
int choose_balance_mode() {
  ui::MenuArgs m;
  m.items = {"Wszyscy kontrahenci", "Zakres kontrahento`w", "Jeden kontrahent"};
  m.title = "Bilans delmotaunko`w";
  return ui::MENU(m);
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
}

}  // namespace reports
