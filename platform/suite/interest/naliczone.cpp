// platform/suite/interest/naliczone.cpp: the earlier charges of an entry and the interest
// that leaves them out.
// Reads DELMOTA (orders 1, 2, 11), PLATNOSC (order 7); writes nothing and takes no lock.
// Rule: see naliczone.h; the days and amounts come from the stored documents only (their
// parts, their dates and the entry's payment rows), never from a setting of today.
#include "platform/suite/interest/naliczone.h"

#include <algorithm>
#include <map>

#include "data/tables.h"
#include "platform/db/dblib.h"
#include "platform/db/keep_place.h"
#include "platform/rt/numfmt.h"
#include "platform/rt/text.h"
#include "platform/suite/entries/noty.h"
#include "platform/suite/interest/czastki.h"
#include "platform/suite/registry/procedures.h"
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

// A part that ended on a list element (a payment or a correction) rather than on a rate
// change or the interest date.
bool na_zdarzeniu(const Czastka& c) {
  return !c.kwota.is_zero() || !rt::ALLTRIM(c.symbol).empty();
}

// The last day of a part: an element's own date, else the day before the date stored.
rt::Date koniec_czastki(const Czastka& c) {
  return na_zdarzeniu(c) ? c.data : c.data - 1;
}

// The entry's payment rows on `dzien` (PLATNOSC order 7, the entry's link), each amount.
std::vector<rt::Decimal> zaplaty_dnia(std::string_view delm_odn, rt::Date dzien) {
  std::vector<rt::Decimal> v;
  db::WorkArea* plat = db::find_area("PLATNOSC");
  if (plat == nullptr || rt::ALLTRIM(delm_odn).empty()) return v;
  db::KeepPlace pol(*plat);
  plat->set_order(data::kPlatnoscByLink);
  const std::string key = cur_przeds() + cur_zaklad() + pad(delm_odn, 6);
  for (plat->seek(rt::Value(key), true); !plat->eof(); plat->skip(1)) {
    if (plat->key_value().text().compare(0, key.size(), key) != 0) break;
    if (plat->date("data_zapl") == dzien && !plat->deleted()) v.push_back(plat->num("kwota"));
  }
  return v;
}

// Whether parts computed without payments are the interest of `kwota` a day at the rates of
// `stopy`, to a grosz a part: the parts keep no base, so a base is told by the interest it
// gives.
bool czastki_od_kwoty(const std::vector<Czastka>& c, const rt::Decimal& kwota,
                      const std::vector<Stopa>& stopy) {
  rt::Decimal roznica;
  int ile = 0;
  for (const Czastka& x : c) {
    if (x.dni <= 0) continue;
    const rt::Date od = koniec_czastki(x) - x.dni + 1;
    auto it = std::upper_bound(stopy.begin(), stopy.end(), od,
                               [](rt::Date d, const Stopa& st) { return d < st.od; });
    if (it == stopy.begin()) return false;
    --it;
    roznica += kwota * it->procent * rt::Decimal(x.dni) / rt::Decimal(36500) - x.odsetki;
    ++ile;
  }
  return ile > 0 && !(rt::Decimal::from_units(ile, 2) < roznica.abs());
}

// The fixed amount a day that a document computed without payments charged: a payment's
// document runs on what was paid that day (one row, or the day's rows together), a document
// of the dialog on an amount typed or on all that was owed. Only a base its parts bear out is
// taken; none: all that the entry owed, so that no day is charged twice.
std::optional<rt::Decimal> kwota_bez_platnosci(const std::vector<Czastka>& c,
                                               const std::vector<rt::Decimal>& zaplaty,
                                               const std::vector<std::vector<Stopa>>& tabele) {
  std::vector<rt::Decimal> kandydaci = zaplaty;
  if (zaplaty.size() > 1) {
    rt::Decimal razem;
    for (const auto& z : zaplaty) razem += z;
    kandydaci.push_back(razem);
  }
  for (const auto& k : kandydaci) {
    if (k.sign() <= 0) continue;
    for (const auto& stopy : tabele)
      if (czastki_od_kwoty(c, k, stopy)) return k;
  }
  return std::nullopt;
}

// The stretches of days that parts charged, parts that meet joined into one.
std::vector<std::pair<rt::Date, rt::Date>> odcinki(const std::vector<Czastka>& c) {
  std::vector<std::pair<rt::Date, rt::Date>> out;
  for (const Czastka& x : c) {
    if (x.dni <= 0) continue;
    const rt::Date koniec = koniec_czastki(x), od = koniec - x.dni + 1;
    if (!out.empty() && !(out.back().second + 1 < od)) {
      if (out.back().second < koniec) out.back().second = koniec;
    } else {
      out.push_back({od, koniec});
    }
  }
  return out;
}

// The parts a note's memo keeps for the document `sym` `nr`: its parts lines (beside the
// calculation lines, or the memo whole when the note was kept by its parts).
std::optional<std::vector<Czastka>> czastki_dokumentu(std::string_view memo, const std::string& sym,
                                                      const std::string& nr) {
  std::optional<std::vector<Czastka>> out;
  size_t start = 0;
  while (start < memo.size()) {
    const size_t eol = memo.find("\r\n", start);
    if (eol == std::string_view::npos) break;
    const std::string linia(memo.substr(start, eol - start + 2));
    start = eol + 2;
    const auto cz = czytaj_czastki(linia);
    if (!cz) continue;
    for (const auto& d : *cz)
      if (d.symbol == pad(sym, 3) && d.numer == pad(nr, 50)) {
        if (!out) out.emplace();
        out->insert(out->end(), d.czastki.begin(), d.czastki.end());
      }
  }
  return out;
}

// The days of delay a note's calculation line gives the document `sym` `nr` (its last field),
// 0 when no line names it.
int dni_linii(std::string_view memo, const std::string& sym, const std::string& nr) {
  size_t start = 0;
  while (start < memo.size()) {
    size_t eol = memo.find("\r\n", start);
    const size_t next = eol == std::string_view::npos ? memo.size() : eol + 2;
    if (eol == std::string_view::npos) eol = memo.size();
    const std::string_view l = memo.substr(start, eol - start);
    start = next;
    if (l.size() < 55 || l.find('\xB3') == std::string_view::npos) continue;
    if (l.substr(1, 3) != pad(sym, 3) || l.substr(5, 50) != pad(nr, 50)) continue;
    const std::string dni = rt::ALLTRIM(l.substr(l.rfind('\xB3') + 1));
    if (dni.empty() || dni.size() > 6 || dni.find_first_not_of("0123456789") != std::string::npos)
      return 0;
    return std::stoi(dni);
  }
  return 0;
}

}  // namespace

std::vector<Naliczenie> naliczenia_wpisu(db::WorkArea& delm) {
  std::vector<Naliczenie> out;
  if (delm.eof()) return out;
  db::KeepPlace pol(delm);
  const std::string odn = delm.text("delm_odn");
  const rt::Date pierwszy = pierwszy_dzien_odsetek(delm.date("data_plat"));
  const std::vector<NazwaWNocie> noty = nazwy_wpisu_w_notach(delm);

  const std::vector<uint32_t> dokumenty = odsetkowe_wpisu(delm);
  // The document's own table is not stored: its parts are read against both.
  const std::vector<std::vector<Stopa>> tabele = {stopy_tabeli(tabela_rodzaju("P")),
                                                  stopy_tabeli(tabela_rodzaju("Z"))};
  for (uint32_t r : dokumenty) {
    delm.go_to(r);
    const rt::Value memo = delm.get("opis");
    const auto cz = czytaj_czastki(memo.is_text() ? memo.text() : std::string());
    if (!cz || cz->empty() || cz->front().czastki.empty()) continue;
    const auto& c = cz->front().czastki;
    std::optional<rt::Decimal> kwota;
    // Computed without payments: the parts hold no element.
    if (std::none_of(c.begin(), c.end(), na_zdarzeniu))
      kwota = kwota_bez_platnosci(c, zaplaty_dnia(odn, delm.date("data_dok")), tabele);
    for (const auto& [od, do_dnia] : odcinki(c))
      out.push_back({delm.text("dokument"), delm.text("nr_dowodu"), od, do_dnia, kwota});
  }

  // The notes that stand and name the entry, whatever its marks say: each charged the days of
  // its parts. A note kept by its calculation line alone does not say where its days lay (a
  // document paid off before the interest date ends them on its last payment), so every day
  // from the first day of lateness to its interest date counts as charged: none twice.
  // A note reads of the entry what it wrote under the name it gave it, which a move since left.
  for (const NazwaWNocie& nw : noty) {
    delm.go_to(nw.nota);
    const rt::Value memo = delm.get("opis");
    const std::string tekst = memo.is_text() ? memo.text() : std::string();
    const rt::Date data = delm.date("data_dok");
    Naliczenie n{delm.text("dokument"), delm.text("nr_dowodu"), pierwszy, data, std::nullopt};
    if (const auto c = czastki_dokumentu(tekst, nw.symbol, nw.numer)) {
      for (const auto& [od, do_dnia] : odcinki(*c)) {
        n.od = od;
        n.do_dnia = do_dnia;
        out.push_back(n);
      }
      continue;
    }
    if (dni_linii(tekst, nw.symbol, nw.numer) <= 0 || data.empty()) continue;
    if (!(n.do_dnia < n.od)) out.push_back(n);
  }
  return out;
}

namespace {
std::vector<rt::Decimal> kwoty_dni(rt::Decimal kwota, const std::vector<ZdarzenieZapl>& lista,
                                   rt::Date od, rt::Date do_dnia);
}  // namespace

std::vector<std::string> naliczone_z_zaplata(db::WorkArea& delm, db::WorkArea& plat) {
  std::vector<std::string> out;
  if (delm.eof() || plat.eof()) return out;
  const rt::Date dzien = plat.date("data_zapl");
  const rt::Decimal kwota = plat.num("kwota");
  // The documents with the parts they keep of the entry.
  struct Dokument {
    std::string symbol, numer;
    std::vector<Czastka> czastki;
  };
  std::vector<Dokument> dokumenty;
  {
    db::KeepPlace pol(delm);
    // Both read while DELMOTA stands on the entry: the first loop moves it to each document.
    const std::vector<uint32_t> odsetkowe = odsetkowe_wpisu(delm);
    const std::vector<NazwaWNocie> noty = nazwy_wpisu_w_notach(delm);
    for (uint32_t r : odsetkowe) {
      delm.go_to(r);
      const rt::Value memo = delm.get("opis");
      const auto cz = czytaj_czastki(memo.is_text() ? memo.text() : std::string());
      if (cz && !cz->empty())
        dokumenty.push_back({delm.text("dokument"), delm.text("nr_dowodu"), cz->front().czastki});
    }
    for (const NazwaWNocie& nw : noty) {
      delm.go_to(nw.nota);
      const rt::Value memo = delm.get("opis");
      if (auto c =
              czastki_dokumentu(memo.is_text() ? memo.text() : std::string(), nw.symbol, nw.numer))
        dokumenty.push_back({delm.text("dokument"), delm.text("nr_dowodu"), std::move(*c)});
    }
  }
  std::erase_if(dokumenty, [&](const Dokument& d) {
    return std::none_of(d.czastki.begin(), d.czastki.end(), [&](const Czastka& c) {
      return c.data == dzien && c.kwota == kwota && rt::ALLTRIM(c.symbol).empty();
    });
  });
  if (dokumenty.empty()) return out;
  // What the entry owed each day, as its payments stand now (this one still among them).
  const rt::Date termin = delm.date("data_plat");
  rt::Array l;
  HistoriaWpisu h;
  if (proc::Daj_stan.bound()) {
    h.stan = proc::Daj_stan(termin, l, true, false);
    h.lista = platnosci_korekt_jak_wplaty(delm, termin, lista_z_tablicy(l));
  }
  const auto kwota_txt = [](const rt::Decimal& k) {
    return rt::ALLTRIM(rt::TRANSFORM(rt::Value(k), "999 999 999 999.99"));
  };
  // Only the days after the payment ran on an amount it lowered: up to its day the interest
  // of the amount to be deleted was charged.
  for (const Dokument& d : dokumenty)
    for (const Czastka& c : d.czastki) {
      if (c.dni <= 0) continue;
      const rt::Date koniec = koniec_czastki(c), od = koniec - c.dni + 1;
      if (!(dzien < od)) continue;
      const std::vector<rt::Decimal> winien = kwoty_dni(h.stan, h.lista, od, od);
      out.push_back(rt::ALLTRIM(d.symbol) + " " + rt::ALLTRIM(d.numer) + " za okres " +
                    rt::DTOC(od) + " - " + rt::DTOC(koniec) +
                    (winien.empty() ? std::string() : " od kwoty " + kwota_txt(winien.front())));
    }
  if (out.empty()) return out;
  out.insert(out.begin(), "Zapl`ate` uwzgle`dniono przy naliczaniu odsetek:");
  out.push_back("Odsetki od skasowanej kwoty za te dni doliczy sie` dopiero");
  out.push_back("po usunie`ciu tych dokumento`w i ponownym naliczeniu.");
  return out;
}

std::string opis_naliczenia(const Naliczenie& n) {
  return rt::ALLTRIM(n.symbol) + " " + rt::ALLTRIM(n.numer) + " za okres " + rt::DTOC(n.od) +
         " - " + rt::DTOC(n.do_dnia);
}

rt::Decimal stan_w_terminie(rt::Decimal kwota, std::vector<ZdarzenieZapl>& lista, rt::Date termin) {
  const rt::Date pierwszy = pierwszy_dzien_odsetek(termin);
  if (pierwszy.empty()) return kwota;
  std::erase_if(lista, [&](const ZdarzenieZapl& e) {
    if (e.data.empty() || !(e.data < pierwszy)) return false;
    kwota -= e.kwota;
    return true;
  });
  return kwota;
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
