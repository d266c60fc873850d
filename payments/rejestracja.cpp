// payments/rejestracja.cpp: the procedures of payment entry registered by name, translated
// between the registry's values and the typed calls.
#include <vector>

#include "payments/annex.h"
#include "payments/ksiega.h"
#include "payments/payments.h"
#include "payments/wybor.h"
#include "payments/zapl_delm.h"
#include "platform/rt/expr.h"
#include "platform/rt/vars.h"
#include "platform/suite/cash/dr_przel.h"
#include "platform/suite/registry/procedures.h"

namespace payments {

namespace {

std::vector<rt::Decimal> liczby(const rt::Array& a) {
  std::vector<rt::Decimal> out;
  for (const auto& v : a) out.push_back(v.is_number() ? v.num() : rt::Decimal(0));
  return out;
}

rt::Array tablica(const std::vector<rt::Decimal>& v) {
  rt::Array out;
  for (const auto& d : v) out.push_back(rt::Value(d));
  return out;
}

std::string tekst_zmiennej(const char* n) {
  const rt::Value* v = rt::find_var(n);
  return v != nullptr && v->is_char() ? v->text() : std::string();
}

// The entry form's privates for the book: `_kol_ksiegi` and `_raty_ksiegi` ({number, link,
// value} each), when declared.
KsiegaFormularza ksiega_formularza() {
  KsiegaFormularza f;
  const rt::Value* kol = rt::find_var("_kol_ksiegi");
  if (kol != nullptr && kol->is_number()) f.kolumna_wew = static_cast<int>(kol->num().to_int64());
  const rt::Value* raty = rt::find_var("_raty_ksiegi");
  if (raty == nullptr || !raty->is_array()) return f;
  for (const rt::Value& r : *raty->array()) {
    if (!r.is_array() || r.array()->size() < 3) continue;
    const rt::Array& a = *r.array();
    if (!a[0].is_char() || !a[1].is_char() || !a[2].is_number()) continue;
    f.raty.push_back({a[0].text(), a[1].text(), a[2].num()});
  }
  return f;
}

}  // namespace

void register_procedures() {
  suite::proc::Dokum_kontr.provide([](bool czy_valid, std::string nr_kont, std::string& dokument,
                                      std::string& nr_dowodu, bool czy_0, int y, int x2, int x3,
                                      int x4, rt::Value dod_war, rt::Value jakie_doki, bool show,
                                      rt::Array& kwoty, bool czy_kasa, bool, bool split_pay,
                                      bool zb, rt::Array& akw) {
    DokumKontrArgs a;
    a.czy_valid = czy_valid;
    a.nr_kont = nr_kont;
    a.czy_0_do_zaplaty = czy_0;
    if (y != 0) a.y = y;
    a.x2 = x2;
    a.x3 = x3;
    a.x4 = x4;
    if (dod_war.is_block())
      a.dod_war = [dod_war] {
        rt::Value w = dod_war.eval();
        return w.is_logical() && w.logical();
      };
    a.jakie_doki = jakie_doki.is_char() ? jakie_doki.text() : std::string();
    a.show = show || y == 0;
    a.czy_kasa = czy_kasa;
    a.split_pay = split_pay;
    a.spl_pay_zb = zb;
    std::vector<rt::Decimal> k = liczby(kwoty), v = liczby(akw);
    bool ok = Dokum_kontr(a, dokument, nr_dowodu, &k, &v);
    kwoty = tablica(k);
    akw = tablica(v);
    return ok;
  });
  suite::proc::z_do_ksieg.provide([](rt::Date data, std::string nr, std::string kontr, std::string,
                                     rt::Decimal wart, rt::Decimal, bool roznice) {
    std::string kier = tekst_zmiennej("_kier_");
    // The entry form names the entry whose value it books, so that the row is found by it,
    // the column it was booked in, and the instalments of a document it splits.
    bool ok = z_do_ksieg(kier, tekst_zmiennej("_dokument"), data, nr, kontr, wart, roznice, {},
                         {tekst_zmiennej("_delm_odn"), 0}, ksiega_formularza());
    return ok ? rt::Value() : rt::Value(false);
  });
  suite::proc::slow_kontr.provide(
      [](std::string jacy, std::string& skrot, std::string& nr) { slow_kontr(jacy, skrot, nr); });
  suite::proc::zapl_delm.provide(
      [](bool czy_kasa, bool split) { return zapl_delm(czy_kasa, split); });
  rt::register_procedure("zaplata", [](std::span<rt::Value> a) {
    zaplata(!a.empty() && a[0].is_char() ? a[0].text() : std::string("Zob"));
    return rt::Value();
  });
  // The suite's printed forms; a screen offers them only while they are provided.
  suite::proc::DR_PRZEL.provide(
      [](std::string szablon, bool przelew, std::string wal, rt::Date data, bool jeden) {
        return suite::DR_PRZEL(szablon, przelew, wal, data, jeden);
      });
  rt::register_procedure("zal_dew", [](std::span<rt::Value> a) {
    zal_dew(!a.empty() && a[0].is_char() ? a[0].text() : std::string("Zob"),
            a.size() > 1 && a[1].is_logical() && a[1].logical());
    return rt::Value();
  });
  rt::register_procedure("klaw_men", [](std::span<rt::Value>) { return rt::Value(klaw_men()); });
}

}  // namespace payments
