// notes/oblicz.cpp: the computation pass of an interest note.
// Reads DELMOTA (orders 1 and 2, by seek, no locks) and, through Daj_stan, PLATNOSC; writes
// nothing.
// Rule: only a document that is part of the note reaches the memo, the total and the parts.
#include "notes/oblicz.h"

#include "data/tables.h"
#include "notes/memo.h"
#include "notes/timeline.h"
#include "platform/db/dblib.h"
#include "platform/rt/text.h"
#include "platform/suite/interest/czastki.h"
#include "platform/suite/interest/naliczone.h"
#include "platform/suite/interest/odsetki.h"
#include "platform/suite/registry/procedures.h"
#include "platform/suite/tables/area_use.h"
#include "platform/ui/messages.h"

namespace notes {

namespace {

std::string_view pole(std::string_view e, int n) {
  size_t start = 0;
  for (int i = 1; i < n; ++i) {
    const size_t p = e.find(kSep, start);
    if (p == std::string_view::npos) return {};
    start = p + 1;
  }
  const size_t end = e.find(kSep, start);
  return e.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
}

std::string text_of(const rt::Value& v) {
  return v.is_text() ? v.text() : std::string();
}

// The parts followed by a mark of each earlier charge that the note's period meets: a part
// of no days and no interest, dated on the last day of it that the note would have charged,
// its first day as the document date, naming its document, so that the parts report says
// which days were left out and why.
std::vector<suite::Czastka> z_pominietymi(std::vector<suite::Czastka> czastki,
                                          const std::vector<suite::Naliczenie>& wczesniej,
                                          rt::Date termin, rt::Date do_dnia) {
  const rt::Date pierwszy = suite::pierwszy_dzien_odsetek(termin);
  for (const auto& n : wczesniej) {
    const rt::Date koniec = n.do_dnia < do_dnia ? n.do_dnia : do_dnia;
    if (koniec < pierwszy || koniec < n.od) continue;
    suite::Czastka c;
    c.data = koniec;
    c.kwota = rt::Decimal(0).round(2);
    c.odsetki = rt::Decimal(0).round(2);
    c.symbol = n.symbol;
    c.numer = n.numer;
    c.data_dok = n.od < pierwszy ? pierwszy : n.od;
    czastki.push_back(std::move(c));
  }
  return czastki;
}

// The message naming the marks of `czastki`, empty when there are none.
std::vector<std::string> komunikat_pominietych(const std::string& opis,
                                               const std::vector<suite::Czastka>& czastki) {
  std::vector<std::string> out;
  for (const auto& c : czastki) {
    if (!pominiete_dni(c)) continue;
    if (out.empty()) out.push_back("Dla dokumentu " + opis + " pominie`to dni naliczone jux`:");
    out.push_back(rt::ALLTRIM(c.symbol) + " " + rt::ALLTRIM(c.numer) + " za okres " +
                  rt::DTOC(c.data_dok) + " - " + rt::DTOC(c.data));
  }
  return out;
}

}  // namespace

std::string symbol_elementu(std::string_view e) {
  return e.size() > 1 ? std::string(e.substr(1, 3)) : std::string();
}
std::string numer_elementu(std::string_view e) {
  return e.size() > 5 ? std::string(e.substr(5, 50)) : std::string();
}
rt::Date termin_elementu(std::string_view e) {
  return rt::CTOD(rt::ALLTRIM(pole(e, 3)));
}

rt::Date max_data(const rt::Array& noty) {
  rt::Date m;
  for (const auto& v : noty) {
    const rt::Date t = termin_elementu(text_of(v));
    if (m.empty() || t > m) m = t;
  }
  return m;
}

DatyNoty domyslne_daty(rt::Date max, rt::Date biez, int dm_dni) {
  DatyNoty d;
  d.d_zapl = biez > max ? biez : max + 1;
  d.data_plat = d.d_zapl + dm_dni;
  return d;
}

std::string symbol_noty(std::string_view waluta, std::string_view oper_kier) {
  return std::string(waluta == "PLN" ? "N" : "D") + (oper_kier == "s" ? "o" : "w");
}

PrzebiegNoty oblicz_note(const DaneNoty& d, const std::function<void()>& krok) {
  PrzebiegNoty p;
  const rt::Array& noty = *d.noty;
  p.odsetki.assign(noty.size(), rt::Decimal());
  suite::AreaUse delm("DELMOTA");
  if (!delm.ok()) {
    ui::KOM3("Nie mox`na otworzyc` tabeli rozrachunko`w !");
    return p;
  }
  db::WorkArea& a = delm.area();
  a.set_order(data::kDelmotaByCounterpartyDocument);
  for (size_t i = 0; i < noty.size(); ++i) {
    const std::string e = text_of(noty[i]);
    const std::string sym = symbol_elementu(e), nr = numer_elementu(e);
    // The number trimmed: at its stored 50 characters it pushes the rest of a message off the
    // screen.
    const std::string opis = sym + " " + rt::ALLTRIM(nr);
    const std::string key = suite::cur_przeds() + suite::cur_zaklad() + suite::fit(d.nr_kont, 6) +
                            suite::fit(d.oper_kier, 1) + suite::fit(sym, 3) + suite::fit(nr, 50) +
                            suite::fit(d.waluta, 3);
    if (!a.seek(rt::Value(key)) || a.eof()) {
      if (!d.cicho) ui::KOM3("W bazie danych brak dokumentu " + opis + " !", 0, 0, 3);
      if (krok) krok();
      continue;
    }
    const rt::Date termin = termin_elementu(e);
    rt::Decimal baza = d.wart_noty && i < d.wart_noty->size() && (*d.wart_noty)[i].is_number()
                           ? (*d.wart_noty)[i].num()
                           : rt::Decimal();
    rt::Array lista = d.wart_zaplat && i < d.wart_zaplat->size() && (*d.wart_zaplat)[i].is_array()
                          ? *(*d.wart_zaplat)[i].array()
                          : rt::Array();
    const rt::Value plat = a.get("data_plat");
    const rt::Date plat_d = plat.is_date() ? plat.date() : rt::Date();
    // The state of this moment: a payment entered since the marking lowers the interest.
    if (suite::proc::Daj_stan.bound()) baza = suite::proc::Daj_stan(plat_d, lista, true, false);
    // The list carries a correction's payment rows negated: one used against another document
    // would lower the base a second time, as if paid, instead of raising it back.
    std::vector<suite::ZdarzenieZapl> zdarzenia =
        suite::platnosci_korekt_jak_wplaty(a, plat_d, suite::lista_z_tablicy(lista));
    const suite::HistoriaWpisu historia{baza, zdarzenia};
    // What was unpaid on time: a payment on the day a due date on a day free from work moves
    // to is on time.
    baza = suite::stan_w_terminie(baza, zdarzenia, termin);
    const rt::Decimal wartosc = a.get("wartosc").num();
    // The days that an earlier interest document or note of the entry charged are charged
    // once: the note takes only what they left.
    const std::vector<suite::Naliczenie> wczesniej = suite::naliczenia_wpisu(a);
    const std::string tabela = suite::tabela_rodzaju(d.rodzaj);
    const suite::ZadanieOdsetek z{baza, termin, d.d_zapl, zdarzenia, d.zaokraglenie == 2 ? 2 : 1};
    rt::Date bez;
    const auto wynik =
        suite::oblicz_bez_naliczonych(z, historia, wczesniej, suite::stopy_tabeli(tabela), &bez);
    if (!wynik) {
      if (!d.cicho)
        ui::KOM3({"Brak stopy odsetek w tabeli " + tabela + " na dzien` " + rt::DTOC(bez) + " !",
                  "Dokument: " + opis});
      if (krok) krok();
      continue;
    }
    const suite::WynikOdsetek& w = *wynik;
    const std::vector<suite::Czastka> czastki =
        z_pominietymi(w.czastki, wczesniej, termin, d.d_zapl);
    if (auto l = komunikat_pominietych(opis, czastki); !l.empty() && !d.cicho) ui::KOM3(l, 0, 0, 3);
    if (w.odsetki.is_zero()) {
      if (!d.cicho)
        ui::KOM3(
            {"Dla dokumentu " + opis + " naliczone zostal`y", "odsetki w wysokos`ci : 0 zl` !"}, 0,
            0, 3);
    } else if (w.odsetki > kMaxOdsetki) {
      if (!d.cicho)
        ui::KOM3({"Dla dokumentu " + opis + " naliczone zostal`y",
                  "odsetki w wysokos`ci przekraczaja`cej dopuszczalny zakres !"},
                 0, 0, 3);
    } else {
      p.odsetki[i] = w.odsetki;
      p.wartosc += w.odsetki;
      ++p.ile_dok;
      // The element as the register built it makes fields 1 to 3 of the line.
      p.memo += linia_noty(e, wartosc, baza, w.odsetki, w.ile_dni);
      p.calosc.push_back({sym, nr, d.nr_kont, czastki});
    }
    if (krok) krok();
  }
  // The parts of each document follow the calculation lines: they keep which days the note
  // charged, so that a later note or interest document charges only the rest, whichever
  // earlier one is deleted meanwhile. Readers of the calculation lines pass over them.
  p.memo += suite::zapisz_czastki(p.calosc);
  return p;
}

}  // namespace notes
