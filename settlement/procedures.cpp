// settlement/procedures.cpp: the names that the rest of the program calls the settlement
// documents by, and the suite's interest services that have no caller-side home of their own.
#include "platform/suite/registry/procedures.h"

#include <span>

#include "platform/rt/expr.h"
#include "platform/rt/vars.h"
#include "platform/suite/counterparties/kontrah.h"
#include "platform/suite/documents/dokumenty.h"
#include "platform/suite/interest/odsetki.h"
#include "platform/suite/interest/odsetki_dok.h"
#include "platform/ui/get.h"
#include "settlement/dodaj_nowy.h"
#include "settlement/odsetki.h"
#include "settlement/platnosci.h"
#include "settlement/przeglady.h"
#include "settlement/settlement.h"
#include "settlement/usun_delm.h"

namespace settlement {

namespace {

// Gives the variable's text, or an empty string when the variable is not defined or does not hold
// text.
std::string var_text(std::string_view name) {
  const rt::Value* v = rt::find_var(name);
  return v && v->is_text() ? v->text() : std::string();
}

}  // namespace

// Runs only when the active get is the _KONTRAHENT field and F1_KONTRAH() lets it. It opens the
// counterparty picker for group `jacy`, placed on the field's row 18 columns to its right, seeded
// from _kontrahent and _nr_kont. Both variables are written back, and the field's buffer
// refreshed, only when the picker returns true. On a cancel nothing changes.
void f_k_kont(const std::string& jacy, bool) {
  ui::Get* g = ui::GETACTIVE();
  if (!g || g->name() != "_KONTRAHENT" || !suite::F1_KONTRAH()) return;
  std::string skrot = var_text("_kontrahent"), nr = var_text("_nr_kont");
  suite::KontrahArgs a;
  a.grupa = jacy;
  a.row = g->row();
  a.col = g->col() + 18;
  if (!suite::F_KONTRAH(a, skrot, nr)) return;
  rt::set_var("_kontrahent", skrot);
  rt::set_var("_nr_kont", nr);
  g->update_buffer();
}

// Binds each suite procedure slot to its settlement implementation, after the suite's own services
// are registered. The lambdas only convert arguments and results between the runtime's values and
// the native calls.
void register_procedures() {
  namespace p = suite::proc;
  register_suite_services();
  p::dodaj_nowy.provide([](bool nowy, bool drugi, bool kopia) { dodaj_nowy(nowy, drugi, kopia); });
  p::f_k_kont.provide([](std::string jacy, bool f8) { f_k_kont(jacy, f8); });
  p::podl_plat.provide([](suite::proc::Check c) { podl_plat(c); });
  p::podl_kor.provide([] { podl_kor(); });
  p::wysw_komp.provide([] { wysw_komp(); });
  p::Plat_przej.provide([](std::string kod, std::string kontr) { return Plat_przej(kod, kontr); });
  // Returns the balance from Daj_stan. The events come back through `lista`, which is cleared
  // first so no earlier contents remain. Each event becomes a five-element array in the order
  // data, kwota, symbol, numer, data_dok.
  p::Daj_stan.provide([](rt::Date d, rt::Array& lista, bool korekty, bool relacja) {
    std::vector<suite::ZdarzenieZapl> l;
    const rt::Decimal stan = Daj_stan(d, &l, korekty, relacja);
    lista.clear();
    for (const auto& e : l)
      lista.push_back(rt::Value(rt::Array{e.data, e.kwota, e.symbol, e.numer, e.data_dok}));
    return stan;
  });
  p::ust_l_zapl.provide([](std::string s, std::string n, std::string k, std::string o) {
    return ust_l_zapl(s, n, k, o);
  });
  p::obl_do_zapl.provide([] { return obl_do_zapl(); });
  p::tworz_odsetki.provide([] { return tworz_odsetki(); });
  p::ustaldni.provide([](std::string t) { return ustaldni(t); });
  p::czy_nal.provide([](rt::Date d, rt::Date g) { return czy_nal(d, g); });
  p::SA_ODSETKI.provide([] { return suite::SA_ODSETKI(); });
  p::PODL_ODSETKI.provide([](bool b, std::string k) { suite::PODL_ODSETKI(b, k); });
  // Registered by name, not through a slot. The first argument is used when it is text; with no
  // argument, or a non-text one, the direction is "s".
  rt::register_procedure("Usun_delm", [](std::span<rt::Value> a) {
    Usun_delm(!a.empty() && a[0].is_text() ? a[0].text() : std::string("s"));
    return rt::Value();
  });
  // `nr` and `szablon` are written only when Ost_dok_noty succeeds. On false both keep what the
  // caller passed in.
  p::Ost_dok_noty.provide(
      [](bool nota, std::string kier, std::string waluta, rt::Value& nr, rt::Value& szablon) {
        long numer = 0;
        suite::Numeracja typ("", "");
        if (!suite::Ost_dok_noty(nota, kier, waluta, &numer, &typ)) return false;
        nr = rt::Value(static_cast<long long>(numer));
        szablon = rt::Value(typ.szablon);
        return true;
      });
}

}  // namespace settlement
