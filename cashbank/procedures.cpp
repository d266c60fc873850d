// cashbank/procedures.cpp: the subsystem's procedures under their public names.
#include "platform/suite/registry/procedures.h"

#include "cashbank/cashbank.h"
#include "cashbank/kasa_list.h"
#include "cashbank/printed_list.h"
#include "cashbank/views.h"
#include "platform/rt/expr.h"

namespace cash {

void register_procedures() {
  suite::proc::Dok_Usun.provide([] { return Dok_Usun(); });
  suite::proc::Show_dok.provide([](int x) { return Show_dok(x); });
  suite::proc::show_delmota.provide([] { show_delmota(); });
  rt::register_procedure("Kasa", [](std::span<rt::Value> a) {
    const bool jpk = a.size() > 1 && a[1].is_logical() && a[1].logical();
    Kasa(!a.empty() && a[0].is_char() ? a[0].text() : std::string(), jpk);
    return rt::Value();
  });
  rt::register_procedure("Wydr_kas", [](std::span<rt::Value> a) {
    Wydr_kas(!a.empty() && a[0].is_char() ? a[0].text() : std::string());
    return rt::Value();
  });
  // The report generator reaches the currency column's pick list by this name alone.
  rt::register_procedure("Gen_walute",
                         [](std::span<rt::Value>) { return rt::Value(Gen_walute()); });
}

}  // namespace cash
