// payments/filtry.cpp: the seven document filters of the payment kinds.
#include "payments/filtry.h"

#include "data/tables.h"
#include "platform/db/workarea.h"
#include "platform/rt/vars.h"
#include "platform/suite/tables/area_use.h"

namespace payments {

namespace {

// The symbols compared are three characters with a trailing space, so a dokument must match that
// padding exactly.
bool jest(const std::string& s, std::initializer_list<const char*> lista) {
  for (const char* x : lista)
    if (s == x) return true;
  return false;
}

bool krajowa(const std::string& w) {
  return w == "PLN" || w == "PLZ";
}

// These six symbols are kept out of every invoice filter. The interest filter takes only the first
// two.
bool odsetkowy(const std::string& dok) {
  return jest(dok, {"Oo ", "Ow ", "Do ", "Dw ", "No ", "Nw "});
}

}  // namespace

// Most cases share three tests: the balance is not zero (either sign), the document is not dated
// after the payment date, and at a desk its currency is the desk's. p_wcz_zap lifts the date test
// only for faktur and faktur_zb. faktur_zb also needs a positive balance. przelewow ignores the
// desk and takes only PLN or PLZ.
bool filtr(Filtr f, const WierszFiltra& w, const KontekstFiltra& k) {
  const bool niezerowy = !w.do_zaplaty.is_zero();
  const bool data_ok = w.data_dok <= k.d_zapl;
  const bool waluta_kasy = !k.czy_kasa || w.waluta == k.waluta_kasy;
  switch (f) {
    case Filtr::faktur:
      return niezerowy && (data_ok || k.p_wcz_zap) && waluta_kasy && !odsetkowy(w.dokument);
    case Filtr::faktur_zb:
      return w.do_zaplaty > rt::Decimal(0) && (data_ok || k.p_wcz_zap) && waluta_kasy &&
             !odsetkowy(w.dokument);
    case Filtr::faktur_dok:
      return niezerowy && data_ok && waluta_kasy && !odsetkowy(w.dokument);
    case Filtr::odsetek:
      return niezerowy && data_ok && waluta_kasy && jest(w.dokument, {"Oo ", "Ow "});
    case Filtr::przelewow:
      return niezerowy && data_ok && krajowa(w.waluta);
    case Filtr::not_pln:
      return niezerowy && data_ok && (k.czy_kasa ? waluta_kasy : krajowa(w.waluta)) &&
             jest(w.dokument, {"No ", "Nw "});
    case Filtr::not_wal:
      return niezerowy && data_ok && (k.czy_kasa ? waluta_kasy : !krajowa(w.waluta)) &&
             jest(w.dokument, {"Do ", "Dw "});
  }
  // This is reached only for a value outside the enumeration.
  return false;
}

std::function<bool()> filtr_delmoty(Filtr f, KontekstFiltra k) {
  // The context is captured by value, and the current DELMOTA row is read at each call. Without
  // the area, or at eof, the answer is false.
  return [f, k]() {
    db::WorkArea* a = db::find_area("DELMOTA");
    if (a == nullptr || a->eof()) return false;
    WierszFiltra w{a->get("do_zaplaty").num(), a->get("data_dok").date(), a->get("waluta").text(),
                   a->get("dokument").text()};
    return filtr(f, w, k);
  };
}

bool przelewy_pomijaja_walute(const std::string& kontrahent, const std::string& oper_kier,
                              const KontekstFiltra& k) {
  suite::AreaUse d("DELMOTA");
  if (!d.ok()) return false;
  d->set_order(data::kDelmotaByCounterpartyDocument);
  const std::string klucz = suite::cur_przeds() + suite::cur_zaklad() + suite::fit(kontrahent, 6) +
                            suite::fit(oper_kier, 1);
  // The key is enterprise, branch, counterparty fitted to 6 and direction. The loop stops at the
  // first row whose key does not start with it.
  for (d->seek(rt::Value(klucz)); !d->eof(); d->skip(1)) {
    if (d->key_value().text().compare(0, klucz.size(), klucz) != 0) break;
    WierszFiltra w{d->get("do_zaplaty").num(), d->get("data_dok").date(), d->get("waluta").text(),
                   d->get("dokument").text()};
    // A foreign-currency row is retested as if its currency were PLN. Example: a USD invoice with
    // a balance, dated before the payment date, passes, so the row was left out only for its
    // currency.
    if (!krajowa(w.waluta) &&
        filtr(Filtr::przelewow, {w.do_zaplaty, w.data_dok, "PLN", w.dokument}, k))
      return true;
  }
  return false;
}

// A variable counts only when it exists with the expected type, otherwise the default stays. The
// desk currency is read only when czy_kasa, and stays empty without a KASA row.
KontekstFiltra kontekst_z_zmiennych() {
  KontekstFiltra k;
  if (const rt::Value* v = rt::find_var("_d_zapl"); v != nullptr && v->is_date())
    k.d_zapl = v->date();
  if (const rt::Value* v = rt::find_var("czy_kasa"); v != nullptr && v->is_logical())
    k.czy_kasa = v->logical();
  if (const rt::Value* v = rt::find_var("p_wcz_zap"); v != nullptr && v->is_logical())
    k.p_wcz_zap = v->logical();
  if (k.czy_kasa) {
    if (db::WorkArea* kasa = db::find_area("KASA"); kasa != nullptr && !kasa->eof())
      k.waluta_kasy = kasa->get("waluta").text();
  }
  return k;
}

}  // namespace payments
