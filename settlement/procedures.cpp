// settlement/procedures.cpp: the names that the rest of the program calls the settlement
// documents by, and the suite's interest services that have no caller-side home of their own.
#include "platform/suite/procedures.h"

#include "platform/suite/dokumenty.h"
#include "platform/suite/odsetki.h"
#include "platform/suite/odsetki_dok.h"
#include "settlement/odsetki.h"
#include "settlement/settlement.h"

namespace settlement {

void register_procedures() {
  namespace p = suite::proc;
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
  p::Ost_dok_noty.provide(
      [](bool nota, std::string kier, std::string waluta, rt::Value& nr, rt::Value& szablon) {
        long numer = 0;
        std::string wzor;
        if (!suite::Ost_dok_noty(nota, kier, waluta, &numer, &wzor)) return false;
        nr = rt::Value(static_cast<long long>(numer));
        szablon = rt::Value(wzor);
        return true;
      });
}

}  // namespace settlement
