// platform/suite/interest/naliczone.cpp: the earlier charges of an entry and the interest
// that leaves them out.
// Reads DELMOTA (orders 1, 11), PLATNOSC (order 7); writes nothing and takes no lock.
// Rule: see naliczone.h; the days and amounts come from the stored documents only (their
// parts, their dates and the entry's payment rows), never from a setting of today.
#include "platform/suite/interest/naliczone.h"

#include <algorithm>
#include <map>

#include "data/tables.h"
#include "platform/db/dblib.h"
#include "platform/db/keep_place.h"
#include "platform/rt/text.h"
#include "platform/suite/interest/czastki.h"
#include "platform/suite/tables/area_use.h"

namespace suite {

namespace {

std::string pad(std::string_view t, int n) {
  return rt::PADR(rt::LEFT(t, n), n);
}

std::string klucz1(std::string_view kier, std::string_view sym, std::string_view nr,
                   std::string_view kontr) {
  return cur_przeds() + cur_zaklad() + pad(kier, 1) + pad(sym, 3) + pad(nr, 50) + pad(kontr, 6);
}

bool odsetkowy(std::string_view s) {
  return s == "Oo " || s == "Ow ";
}

// A part that ended on a list element (a payment or a correction) rather than on a rate
// change or the interest date.
bool na_zdarzeniu(const Czastka& c) {
  return !c.kwota.is_zero() || !rt::ALLTRIM(c.symbol).empty();
}

// The last day of a part: an element's own date, else the day before the date stored.
rt::Date koniec_czastki(const Czastka& c) {
  return na_zdarzeniu(c) ? c.data : c.data - 1;
}

// What the entry's payment rows on `dzien` add up to (PLATNOSC order 7, the entry's link).
rt::Decimal zaplacono_dnia(std::string_view delm_odn, rt::Date dzien) {
  rt::Decimal s;
  db::WorkArea* plat = db::find_area("PLATNOSC");
  if (plat == nullptr || rt::ALLTRIM(delm_odn).empty()) return s;
  db::KeepPlace pol(*plat);
  plat->set_order(data::kPlatnoscByLink);
  const std::string key = cur_przeds() + cur_zaklad() + pad(delm_odn, 6);
  for (plat->seek(rt::Value(key), true); !plat->eof(); plat->skip(1)) {
    if (plat->key_value().text().compare(0, key.size(), key) != 0) break;
    if (plat->date("data_zapl") == dzien) s += plat->num("kwota");
  }
  return s;
}

}  // namespace

std::vector<Naliczenie> naliczenia_wpisu(db::WorkArea& delm) {
  std::vector<Naliczenie> out;
  if (delm.eof()) return out;
  db::KeepPlace pol(delm);
  const std::string kier = delm.text("oper_kier"), kontr = delm.text("kontrahent");
  const std::string sym = delm.text("dokument"), nr = delm.text("nr_dowodu");
  const std::string odn = delm.text("delm_odn");
  const rt::Date pierwszy = pierwszy_dzien_odsetek(delm.date("data_plat"));
  const std::string dok_noty = delm.text("dok_noty"), nr_noty = delm.text("nr_noty");

  delm.set_order(data::kDelmotaByCounterpartyRelated);
  const std::string key11 =
      cur_przeds() + cur_zaklad() + pad(kontr, 6) + pad(kier, 1) + pad(sym, 3) + pad(nr, 50);
  std::vector<uint32_t> dokumenty;
  for (delm.seek(rt::Value(key11)); !delm.eof(); delm.skip(1)) {
    if (delm.key_value().text().compare(0, key11.size(), key11) != 0) break;
    if (odsetkowy(delm.text("dokument"))) dokumenty.push_back(delm.recno());
  }
  for (uint32_t r : dokumenty) {
    delm.go_to(r);
    Naliczenie n{delm.text("dokument"), delm.text("nr_dowodu"), pierwszy, delm.date("data_dok"),
                 std::nullopt};
    const rt::Value memo = delm.get("opis");
    const auto cz = czytaj_czastki(memo.is_text() ? memo.text() : std::string());
    if (cz && !cz->empty() && !cz->front().czastki.empty()) {
      const auto& c = cz->front().czastki;
      n.od = koniec_czastki(c.front()) - c.front().dni + 1;
      n.do_dnia = koniec_czastki(c.back());
      // Computed without payments: the parts hold no element, and the document was made
      // for the payment of its interest date.
      if (std::none_of(c.begin(), c.end(), na_zdarzeniu)) {
        const rt::Decimal a = zaplacono_dnia(odn, delm.date("data_dok"));
        if (a.sign() > 0) n.kwota = a;
      }
    }
    if (!n.do_dnia.empty() && !(n.do_dnia < n.od)) out.push_back(n);
  }

  // Documents of one day computed without payments charged, together, what was paid that
  // day, each its own payment's share: the day's amount is told once, not once per document.
  for (size_t i = 0; i < out.size(); ++i)
    for (size_t j = 0; j < i; ++j)
      if (out[i].kwota && out[j].kwota && out[i].do_dnia == out[j].do_dnia) {
        out[i].kwota = rt::Decimal(0);
        break;
      }

  if (!rt::ALLTRIM(dok_noty).empty() && !rt::ALLTRIM(nr_noty).empty()) {
    delm.set_order(data::kDelmotaByDocument);
    if (delm.seek(rt::Value(klucz1(kier, dok_noty, nr_noty, kontr))) && !delm.eof() &&
        !(delm.date("data_dok") < pierwszy))
      out.push_back({dok_noty, nr_noty, pierwszy, delm.date("data_dok"), std::nullopt});
  }
  return out;
}

void bez_biezacej_zaplaty(std::vector<Naliczenie>& wczesniej, rt::Date dzien,
                          const rt::Decimal& kwota) {
  for (auto& n : wczesniej)
    if (n.kwota && n.do_dnia == dzien && n.kwota->sign() > 0) {
      const rt::Decimal reszta = *n.kwota - kwota;
      n.kwota = reszta.sign() > 0 ? reszta : rt::Decimal(0);
    }
}

std::string opis_naliczenia(const Naliczenie& n) {
  return rt::ALLTRIM(n.symbol) + " " + rt::ALLTRIM(n.numer) + " za okres " + rt::DTOC(n.od) +
         " - " + rt::DTOC(n.do_dnia);
}

std::vector<ZdarzenieZapl> platnosci_korekt_jak_wplaty(db::WorkArea& delm, rt::Date termin,
                                                       std::vector<ZdarzenieZapl> lista) {
  if (delm.eof()) return lista;
  db::KeepPlace pol(delm);
  const std::string kier = delm.text("oper_kier"), kontr = delm.text("kontrahent");
  delm.set_order(data::kDelmotaByDocument);
  // Per correction: its own element, listed when it is dated after the due date and
  // negative, until it is met; every other element of the correction is a payment row.
  struct Wlasny {
    bool czeka = false;
    rt::Date data;
    rt::Decimal kwota;
  };
  std::map<std::string, Wlasny> korekty;
  for (auto& e : lista) {
    if (rt::ALLTRIM(e.symbol).empty()) continue;
    auto [it, nowa] = korekty.try_emplace(pad(e.symbol, 3) + pad(e.numer, 50));
    if (nowa && delm.seek(rt::Value(klucz1(kier, e.symbol, e.numer, kontr))) && !delm.eof()) {
      it->second.data = delm.date("data_dok");
      it->second.kwota = -delm.num("wartosc");
      it->second.czeka = termin < it->second.data && it->second.kwota.sign() > 0;
    }
    if (it->second.czeka && e.data == it->second.data && e.kwota == it->second.kwota) {
      it->second.czeka = false;
      continue;
    }
    e.kwota = -e.kwota;
  }
  return lista;
}

namespace {

// The amount of each day from `od` to `do_dnia` of a base lowered by dated elements (an
// element lowers it from the day after its date; those before `od` lower it at once).
std::vector<rt::Decimal> kwoty_dni(rt::Decimal kwota, const std::vector<ZdarzenieZapl>& lista,
                                   rt::Date od, rt::Date do_dnia) {
  const int n = do_dnia - od + 1;
  std::vector<rt::Decimal> zmiana(static_cast<size_t>(n > 0 ? n : 0));
  for (const auto& e : lista) {
    if (e.data.empty()) continue;
    if (e.data < od)
      kwota -= e.kwota;
    else if (e.data - od + 1 < n)
      zmiana[static_cast<size_t>(e.data - od + 1)] += e.kwota;
  }
  std::vector<rt::Decimal> out(zmiana.size());
  for (size_t i = 0; i < out.size(); ++i) {
    kwota -= zmiana[i];
    out[i] = kwota;
  }
  return out;
}

}  // namespace

std::optional<WynikOdsetek> oblicz_bez_naliczonych(const ZadanieOdsetek& z, const HistoriaWpisu& h,
                                                   const std::vector<Naliczenie>& wczesniej,
                                                   const std::vector<Stopa>& stopy,
                                                   rt::Date* bez_stopy, rt::Date* przed,
                                                   rt::Decimal* baza) {
  if (wczesniej.empty() || z.termin.empty() || z.do_dnia.empty())
    return oblicz_odsetki(z, stopy, bez_stopy);
  WynikOdsetek w;
  const rt::Date od = z.od_dnia_po_terminie ? z.termin + 1 : pierwszy_dzien_odsetek(z.termin);
  if (z.do_dnia < od) return w;
  const std::vector<rt::Decimal> wlasna = kwoty_dni(z.kwota, z.lista, od, z.do_dnia);
  const std::vector<rt::Decimal> winien = kwoty_dni(h.stan, h.lista, od, z.do_dnia);
  const size_t n = wlasna.size();
  std::vector<rt::Decimal> dni(n);
  for (size_t i = 0; i < n; ++i) {
    const rt::Date dzien = od + static_cast<int>(i);
    rt::Decimal wolne = winien[i];
    bool calosc = false;
    for (const auto& e : wczesniej) {
      if (dzien < e.od || e.do_dnia < dzien) continue;
      if (!e.kwota)
        calosc = true;
      else
        wolne -= *e.kwota;
    }
    rt::Decimal k = std::min(wlasna[i], wolne);
    dni[i] = calosc || k.sign() <= 0 ? rt::Decimal(0) : k;
  }

  // Each stretch of days left to charge goes through the engine: its amount on its first day,
  // and an element wherever it changes (the request's own elements of that day when they tell
  // the change, so that the parts name the payment).
  for (size_t a = 0; a < n;) {
    if (dni[a].sign() <= 0) {
      ++a;
      continue;
    }
    size_t b = a;
    while (b + 1 < n && dni[b + 1].sign() > 0) ++b;
    if (w.czastki.empty()) {
      if (przed) *przed = od + static_cast<int>(a) - 1;
      if (baza) *baza = dni[a];
    }
    ZadanieOdsetek r;
    r.kwota = dni[a];
    r.termin = od + static_cast<int>(a) - 1;
    r.do_dnia = od + static_cast<int>(b);
    r.zaokraglenie = z.zaokraglenie;
    r.od_dnia_po_terminie = true;
    for (size_t i = a; i <= b; ++i) {
      const rt::Date dzien = od + static_cast<int>(i);
      std::vector<ZdarzenieZapl> wlasne;
      rt::Decimal suma;
      for (const auto& e : z.lista)
        if (e.data == dzien) {
          wlasne.push_back(e);
          suma += e.kwota;
        }
      if (i + 1 == n) {
        r.lista.insert(r.lista.end(), wlasne.begin(), wlasne.end());
        continue;
      }
      const rt::Decimal zmiana = dni[i] - (i < b ? dni[i + 1] : rt::Decimal(0));
      if (zmiana.is_zero()) continue;
      if (!wlasne.empty() && suma == zmiana)
        r.lista.insert(r.lista.end(), wlasne.begin(), wlasne.end());
      else
        r.lista.push_back({dzien, zmiana, "", "", rt::Date()});
    }
    auto cz = oblicz_odsetki(r, stopy, bez_stopy);
    if (!cz) return std::nullopt;
    for (auto& c : cz->czastki) w.czastki.push_back(std::move(c));
    w.odsetki += cz->odsetki;
    w.ile_dni += cz->ile_dni;
    a = b + 1;
  }
  w.odsetki = w.odsetki.round(2);
  return w;
}

}  // namespace suite
