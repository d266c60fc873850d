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

// Converts each element to a decimal, with any non-number becoming 0, so the result keeps the
// array's length and positions: {5, "x", 2} gives {5, 0, 2}.
std::vector<rt::Decimal> liczby(const rt::Array& a) {
  std::vector<rt::Decimal> out;
  for (const auto& v : a) out.push_back(v.is_number() ? v.num() : rt::Decimal(0));
  return out;
}

// Wraps each decimal back into a value, so the arrays that liczby reads can be rebuilt after the
// call.
rt::Array tablica(const std::vector<rt::Decimal>& v) {
  rt::Array out;
  for (const auto& d : v) out.push_back(rt::Value(d));
  return out;
}

// Yields an empty string when the variable is not defined or holds something other than text.
std::string tekst_zmiennej(const char* n) {
  const rt::Value* v = rt::find_var(n);
  return v != nullptr && v->is_char() ? v->text() : std::string();
}

// The instalments of a document split at its save, as the entry form hands them: {number,
// link, value} each.
std::vector<suite::RataKsiegi> raty_ksiegi(const rt::Array& raty) {
  std::vector<suite::RataKsiegi> out;
  for (const rt::Value& r : raty) {
    // Rows that are not arrays of at least three elements, or whose elements are not text, text
    // and number in that order, are dropped without notice.
    if (!r.is_array() || r.array()->size() < 3) continue;
    const rt::Array& a = *r.array();
    if (!a[0].is_char() || !a[1].is_char() || !a[2].is_number()) continue;
    out.push_back({a[0].text(), a[1].text(), a[2].num()});
  }
  return out;
}

}  // namespace

void register_procedures() {
  suite::proc::Dokum_kontr.provide([](bool czy_valid, std::string nr_kont, std::string& dokument,
                                      std::string& nr_dowodu, bool czy_0, int y, int x2, int x3,
                                      int x4, rt::Value dod_war, rt::Value jakie_doki, bool show,
                                      rt::Array& kwoty, bool czy_kasa, bool, bool split_pay,
                                      bool zb, rt::Array& akw) {
    // The registry's flat arguments are copied onto the typed argument set, and only some of them
    // are transformed on the way.
    DokumKontrArgs a;
    a.czy_valid = czy_valid;
    a.nr_kont = nr_kont;
    a.czy_0_do_zaplaty = czy_0;
    // y of 0 leaves the default row in place and also forces the list to be shown (see show
    // below).
    if (y != 0) a.y = y;
    a.x2 = x2;
    a.x3 = x3;
    a.x4 = x4;
    // The extra condition is set only for a code block; it is evaluated on every call, and a
    // result that is not logical counts as false.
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
    // Both arrays go in as decimal vectors and are written back after the call, so changes made by
    // Dokum_kontr reach the caller's arrays; any non-number in them returns as 0.
    std::vector<rt::Decimal> k = liczby(kwoty), v = liczby(akw);
    bool ok = Dokum_kontr(a, dokument, nr_dowodu, &k, &v);
    kwoty = tablica(k);
    akw = tablica(v);
    return ok;
  });
  // The entry form's book posting in two halves: asked before its change, written inside it.
  suite::proc::pytaj_do_ksieg.provide(
      [](rt::Date data, std::string nr, std::string kontr, rt::Decimal wart, int kolumna) {
        KsiegaFormularza f;
        f.kolumna_wew = kolumna;
        const std::optional<Ksiegowanie> k =
            pytaj_ksiege(tekst_zmiennej("_kier_"), tekst_zmiennej("_dokument"), data, nr, kontr,
                         wart, false, {}, {}, f);
        // An empty array means no posting was given; a filled one is the form of the row that
        // zapisz_do_ksieg reads back through ksiega_z_tablicy.
        if (!k) return rt::Array();
        suite::KsiegaArgs a;
        a.data = k->data;
        a.dokument = k->dokument;
        a.nr_dowodu = k->nr_dowodu;
        a.kontrahent = k->kontrahent;
        a.opis = k->opis;
        a.szczegoly = k->szczegoly;
        a.kolumna_wew = k->kolumna;
        a.kwota = k->kwota;
        a.bad_odl = k->bad_odl;
        a.bad_opis = k->bad_opis;
        return suite::tablica_ksiegi(a);
      });
  suite::proc::zapisz_do_ksieg.provide([](rt::Array wiersz, std::string odn, rt::Array raty) {
    const std::optional<suite::KsiegaArgs> a = suite::ksiega_z_tablicy(wiersz);
    // A row that does not parse writes nothing.
    if (!a) return;
    Ksiegowanie k;
    k.data = a->data;
    k.dokument = a->dokument;
    k.nr_dowodu = a->nr_dowodu;
    k.kontrahent = a->kontrahent;
    k.opis = a->opis;
    k.szczegoly = a->szczegoly;
    k.kolumna = a->kolumna_wew;
    k.kwota = a->kwota;
    k.bad_odl = a->bad_odl;
    k.bad_opis = a->bad_opis;
    // The posting is tied to the given reference with row 0.
    k.wiazanie = {odn, 0};
    k.raty = raty_ksiegi(raty);
    zapisz_ksiege(k);
  });
  suite::proc::slow_kontr.provide(
      [](std::string jacy, std::string& skrot, std::string& nr) { slow_kontr(jacy, skrot, nr); });
  suite::proc::zapl_delm.provide(
      [](bool czy_kasa, bool split) { return zapl_delm(czy_kasa, split); });
  rt::register_procedure("zaplata", [](std::span<rt::Value> a) {
    // Falls back to "Zob" when there is no first argument or it is not text.
    zaplata(!a.empty() && a[0].is_char() ? a[0].text() : std::string("Zob"));
    return rt::Value();
  });
  // The suite's printed forms; a screen offers them only while they are provided.
  suite::proc::DR_PRZEL.provide(
      [](std::string szablon, bool przelew, std::string wal, rt::Date data, bool jeden) {
        return suite::DR_PRZEL(szablon, przelew, wal, data, jeden);
      });
  rt::register_procedure("zal_dew", [](std::span<rt::Value> a) {
    // The second flag is true only when the second argument exists and is a logical true.
    zal_dew(!a.empty() && a[0].is_char() ? a[0].text() : std::string("Zob"),
            a.size() > 1 && a[1].is_logical() && a[1].logical());
    return rt::Value();
  });
  rt::register_procedure("klaw_men", [](std::span<rt::Value>) { return rt::Value(klaw_men()); });
}

}  // namespace payments
