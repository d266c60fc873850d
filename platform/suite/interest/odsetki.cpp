// platform/suite/interest/odsetki.cpp: the interest engine over the rate tables of ODSETKI.
// Reads ODSETKI (order 1, tabela + data_od); writes nothing.
// Rule: see odsetki.h; every caller's interest and parts come from oblicz_odsetki.
#include "platform/suite/interest/odsetki.h"

#include <algorithm>

#include "data/tables.h"
#include "platform/rt/holidays.h"
#include "platform/rt/text.h"
#include "platform/rt/vars.h"
#include "platform/suite/tables/area_use.h"
#include "platform/ui/messages.h"

namespace suite {

namespace {

constexpr int kTabelaLen = 10;

std::string var_text(std::string_view name) {
  const rt::Value* v = rt::find_var(name);
  return v && v->is_text() ? rt::ALLTRIM(v->text()) : std::string();
}

// The rate in force on `day`: index into `stopy`, -1 when the day is before the first row.
int stopa_na_dzien(const std::vector<Stopa>& stopy, rt::Date day) {
  auto it = std::upper_bound(stopy.begin(), stopy.end(), day,
                             [](rt::Date d, const Stopa& s) { return d < s.od; });
  return static_cast<int>(it - stopy.begin()) - 1;
}

// The day a due date moves to (civil code art. 115): a term that ends on a day free from work
// ends on the next day that is not. Saturday became such a day on 1 January 2017, for terms
// not ended by then; before, only Sundays and public holidays moved a due date. Each due date
// keeps the rule of its own time, so an old debt's interest stays what it was.
rt::Date przesuniety_termin(rt::Date termin) {
  const bool sobota_wolna = !(termin < rt::Date::from_ymd(2017, 1, 1));
  auto wolny = [sobota_wolna](rt::Date d) {
    const int dow = d.dow();  // 1 Sunday .. 7 Saturday
    return dow == 1 || (dow == 7 && sobota_wolna) || rt::is_public_holiday(d);
  };
  while (!termin.empty() && wolny(termin)) termin = termin + 1;
  return termin;
}

// Amount x rate x days / 36500, unrounded.
rt::Decimal odsetki_dokladne(const rt::Decimal& kwota, const rt::Decimal& procent, int dni) {
  return kwota * procent * rt::Decimal(dni) / rt::Decimal(36500);
}

}  // namespace

rt::Date pierwszy_dzien_odsetek(rt::Date termin) {
  return termin.empty() ? termin : przesuniety_termin(termin) + 1;
}

std::vector<Stopa> stopy_tabeli(std::string_view tabela) {
  std::vector<Stopa> out;
  AreaUse ods("ODSETKI");
  if (!ods.ok()) return out;
  ods.see_all();
  db::WorkArea& a = ods.area();
  a.set_order(data::kOdsetkiByTableDate);
  const std::string key = rt::PADR(rt::LEFT(tabela, kTabelaLen), kTabelaLen);
  for (a.seek(rt::Value(key)); !a.eof(); a.skip(1)) {
    if (a.get("tabela").text() != key) break;
    const rt::Value d = a.get("data_od");
    if (!d.is_date() || d.date().empty()) continue;
    out.push_back({d.date(), a.get("stopa").num()});
  }
  std::stable_sort(out.begin(), out.end(),
                   [](const Stopa& x, const Stopa& y) { return x.od < y.od; });
  return out;
}

std::optional<WynikOdsetek> oblicz_odsetki(const ZadanieOdsetek& z, const std::vector<Stopa>& stopy,
                                           rt::Date* bez_stopy) {
  WynikOdsetek w;
  if (z.termin.empty() || z.do_dnia.empty()) return w;
  const rt::Date start = z.od_dnia_po_terminie ? z.termin + 1 : przesuniety_termin(z.termin) + 1;

  std::vector<ZdarzenieZapl> lista;
  for (const auto& e : z.lista)
    if (!e.data.empty() && e.data <= z.do_dnia) lista.push_back(e);
  std::stable_sort(lista.begin(), lista.end(),
                   [](const ZdarzenieZapl& a, const ZdarzenieZapl& b) { return a.data < b.data; });

  rt::Decimal kwota = z.kwota;
  size_t i = 0;
  // What was paid by the (moved) due date lowers the amount before any day counts.
  for (; i < lista.size() && lista[i].data < start; ++i) kwota -= lista[i].kwota;
  if (kwota.sign() <= 0 || start > z.do_dnia) return w;
  if (stopa_na_dzien(stopy, start) < 0) {
    if (bez_stopy) *bez_stopy = start;
    return std::nullopt;
  }

  std::vector<rt::Decimal> dokladne;
  rt::Date dzien = start;
  while (dzien <= z.do_dnia && kwota.sign() > 0) {
    const int r = stopa_na_dzien(stopy, dzien);
    rt::Date koniec = z.do_dnia;
    if (static_cast<size_t>(r + 1) < stopy.size() &&
        stopy[static_cast<size_t>(r + 1)].od - 1 < koniec)
      koniec = stopy[static_cast<size_t>(r + 1)].od - 1;
    const bool na_zdarzeniu = i < lista.size() && lista[i].data <= koniec;
    if (na_zdarzeniu) koniec = lista[i].data;

    Czastka c;
    c.dni = koniec - dzien + 1;
    const rt::Decimal dokl = odsetki_dokladne(kwota, stopy[static_cast<size_t>(r)].procent, c.dni);
    c.odsetki = dokl.round(2);
    if (na_zdarzeniu) {
      c.data = lista[i].data;
      c.kwota = lista[i].kwota;
      c.symbol = lista[i].symbol;
      c.numer = lista[i].numer;
      c.data_dok = lista[i].data_dok;
    } else {
      c.data = koniec + 1;
      c.kwota = rt::Decimal(0).round(2);
    }
    w.czastki.push_back(c);
    dokladne.push_back(dokl);
    if (na_zdarzeniu) {
      kwota -= lista[i++].kwota;
      // Further elements of the same day end stretches of no days.
      while (i < lista.size() && lista[i].data == koniec && kwota.sign() > 0) {
        Czastka d{lista[i].data,  lista[i].kwota,   0, rt::Decimal(0).round(2), lista[i].symbol,
                  lista[i].numer, lista[i].data_dok};
        w.czastki.push_back(d);
        dokladne.push_back(rt::Decimal(0));
        kwota -= lista[i++].kwota;
      }
    }
    dzien = koniec + 1;
  }

  rt::Decimal suma_dokl, suma;
  for (size_t k = 0; k < w.czastki.size(); ++k) {
    suma_dokl += dokladne[k];
    suma += w.czastki[k].odsetki;
    w.ile_dni += w.czastki[k].dni;
  }
  if (z.zaokraglenie == 2 && !w.czastki.empty()) {
    const rt::Decimal calosc = suma_dokl.round(2);
    Czastka& ostatnia = w.czastki.back();
    ostatnia.odsetki = (calosc - (suma - ostatnia.odsetki)).round(2);
    suma = calosc;
  }
  w.odsetki = suma.round(2);
  return w;
}

std::string tabela_rodzaju(std::string_view rodzaj) {
  const std::string p = var_text("dm_slo_1"), z = var_text("dm_slo_2");
  if (rt::UPPER(rt::ALLTRIM(rodzaj)) == "Z" && !z.empty()) return z;
  return p;
}

bool DAJ_ODSETKI(std::string_view opis, rt::Date do_dnia, rt::Date termin, const rt::Decimal& kwota,
                 const std::vector<ZdarzenieZapl>& lista, int zaokraglenie, std::string_view rodzaj,
                 WynikOdsetek& wynik) {
  const std::string tabela = tabela_rodzaju(rodzaj);
  ZadanieOdsetek z{kwota, termin, do_dnia, lista, zaokraglenie == 2 ? 2 : 1};
  rt::Date bez;
  auto w = oblicz_odsetki(z, stopy_tabeli(tabela), &bez);
  if (!w) {
    ui::KOM3({"Brak stopy odsetek w tabeli " + tabela + " na dzien` " + rt::DTOC(bez) + " !",
              "Dokument: " + rt::ALLTRIM(opis)});
    return false;
  }
  wynik = std::move(*w);
  return true;
}

bool SA_ODSETKI() {
  const std::string t = var_text("dm_slo_1");
  return !t.empty() && !stopy_tabeli(t).empty();
}

bool SPRAWDZ_DATE(rt::Date termin, rt::Date do_dnia) {
  if (termin.empty()) {
    ui::KOM3("Data pl`atnos`ci nie mox`e byc` pusta !");
    return false;
  }
  if (termin < do_dnia) {
    ui::KOM3({"Data pl`atnos`ci nie mox`e byc` wczes`niejsza",
              "nix` data naliczania odsetek (" + rt::DTOC(do_dnia) + ") !"});
    return false;
  }
  return true;
}

namespace {

rt::Date date_at(const rt::Array& e, size_t i) {
  return i < e.size() && e[i].is_date() ? e[i].date() : rt::Date();
}
rt::Decimal num_at(const rt::Array& e, size_t i) {
  return i < e.size() && e[i].is_number() ? e[i].num() : rt::Decimal();
}
std::string text_at(const rt::Array& e, size_t i) {
  return i < e.size() && e[i].is_text() ? e[i].text() : std::string();
}

}  // namespace

std::vector<ZdarzenieZapl> lista_z_tablicy(const rt::Array& a) {
  std::vector<ZdarzenieZapl> out;
  for (const auto& v : a) {
    if (!v.is_array()) continue;
    const rt::Array& e = *v.array();
    out.push_back({date_at(e, 0), num_at(e, 1), text_at(e, 2), text_at(e, 3), date_at(e, 4)});
  }
  return out;
}

rt::Array czastki_do_tablicy(const std::vector<Czastka>& c) {
  rt::Array out;
  for (const auto& p : c)
    out.push_back(
        rt::Value(rt::Array{p.data, p.kwota, p.dni, p.odsetki, p.symbol, p.numer, p.data_dok}));
  return out;
}

std::vector<Czastka> czastki_z_tablicy(const rt::Array& a) {
  std::vector<Czastka> out;
  for (const auto& v : a) {
    if (!v.is_array()) continue;
    const rt::Array& e = *v.array();
    out.push_back({date_at(e, 0), num_at(e, 1), static_cast<int>(num_at(e, 2).to_int64()),
                   num_at(e, 3), text_at(e, 4), text_at(e, 5), date_at(e, 6)});
  }
  return out;
}

}  // namespace suite
