// platform/suite/postings/roznice_ksiegi.cpp: the book's rows tied to nothing that book a
// payment's exchange difference, told by the payment.
// Reads DELMOTA (the entry by its link), PLATNOSC (its payment rows by the link), WALUTY.
#include "platform/suite/postings/roznice_ksiegi.h"

#include <algorithm>
#include <set>
#include <utility>

#include "data/tables.h"
#include "platform/rt/text.h"
#include "platform/suite/dictionaries/waluty.h"
#include "platform/suite/postings/postings.h"
#include "platform/suite/postings/roznice_fk.h"
#include "platform/suite/tables/area_use.h"

namespace suite {

std::vector<RoznicaDoKsiegi> roznice_do_ksiegi(std::string_view delm_odn) {
  std::vector<RoznicaDoKsiegi> out;
  if (rt::ALLTRIM(std::string(delm_odn)).empty()) return out;
  std::string kier, waluta, id_kurs;
  {
    AreaUse delm("DELMOTA");
    if (!delm.ok()) return out;
    delm.see_all();
    const std::string odn = fit(delm_odn, field_width(delm.area(), "delm_odn"));
    if (!delm->set_order(data::kDelmotaByLink) || !delm->seek(rt::Value(odn)) || delm->eof() ||
        delm->get("delm_odn").text() != odn)
      return out;
    kier = delm->get("oper_kier").text();
    waluta = delm->get("waluta").text();
    id_kurs = delm->get("id_kurs").text();
  }
  if (is_home_currency(waluta)) return out;
  const std::optional<KursWiersza> kurs_wpisu = kurs_wiersza(waluta, id_kurs, 3);
  if (!kurs_wpisu) return out;
  AreaUse plat("PLATNOSC");
  if (!plat.ok()) return out;
  plat.see_all();
  db::WorkArea& p = plat.area();
  const std::string prefiks =
      cur_przeds() + cur_zaklad() + fit(delm_odn, field_width(p, "delm_odn"));
  // What was paid before a payment counts in its difference (roznica_kursowa): its rows in the
  // order they were written.
  rt::Decimal zaplacono_przed;
  for (const uint32_t rec : wiersze_kluczy(p, {{data::kPlatnoscByLink, prefiks}})) {
    p.go_to(rec);
    if (p.deleted() ||
        p.get("przeds").text() + p.get("zaklad").text() + p.get("delm_odn").text() != prefiks)
      continue;
    const rt::Decimal kwota = p.get("kwota").num();
    const std::optional<KursWiersza> kurs_zaplaty =
        rt::LOWER(p.get("oper_kier").text()) == kier
            ? kurs_wiersza(waluta, p.get("id_kurs").text(),
                           static_cast<int>(p.get("kurs_walut").num().to_int64()))
            : std::nullopt;
    if (kurs_zaplaty) {
      const rt::Decimal r = roznica_kursowa(kier == "s", kwota, kurs_wpisu->kurs,
                                            kurs_zaplaty->kurs, zaplacono_przed);
      if (!r.is_zero()) out.push_back({rec, p.get("data_zapl").date(), r.abs()});
    }
    zaplacono_przed += kwota;
  }
  return out;
}

namespace {

const rt::Decimal kGrosz = rt::Decimal::from_units(1, 2);

// Whether `storno`, written after `wiersz`, takes it back: of its key and column, its amount and
// description reversed.
bool cofa(const WierszBezWiazania& storno, const WierszBezWiazania& wiersz) {
  return wiersz.kwota.sign() > 0 && wiersz.klucz == storno.klucz &&
         wiersz.kolumna == storno.kolumna && wiersz.kwota == -storno.kwota &&
         wiersz.bad_odl == -storno.bad_odl && ten_sam_opis(storno.opis, wiersz.opis);
}

}  // namespace

std::vector<WskazanieWiersza> platnosci_wierszy(std::string_view delm_odn,
                                                const std::vector<WierszBezWiazania>& wiersze) {
  std::vector<WskazanieWiersza> out(wiersze.size());
  if (wiersze.empty()) return out;
  const std::vector<RoznicaDoKsiegi> roznice = roznice_do_ksiegi(delm_odn);
  // A reversal is paired before any row is told to a payment: a standing payment would
  // otherwise claim the row of a deleted one of its day and difference, leaving that row to
  // count as the document's value while the reversal takes the standing payment's back.
  for (size_t i = 0; i < wiersze.size(); ++i) {
    if (wiersze[i].kwota.sign() >= 0) continue;
    std::vector<size_t> mozliwe;
    for (size_t j = 0; j < i; ++j)
      if (!out[j].wycofany && cofa(wiersze[i], wiersze[j])) mozliwe.push_back(j);
    if (mozliwe.empty()) continue;
    // Rows alike differ only by their day: the one taken back is where the rows outnumber the
    // payments that stand to own them.
    const auto nadmiar = [&](size_t j) {
      const auto dnia = [&](size_t k) { return wiersze[k].data == wiersze[j].data; };
      const auto wlasciciel = [&](const RoznicaDoKsiegi& r) {
        return r.data == wiersze[j].data && (r.kwota - wiersze[j].kwota).abs() <= kGrosz;
      };
      return std::count_if(mozliwe.begin(), mozliwe.end(), dnia) >
             std::count_if(roznice.begin(), roznice.end(), wlasciciel);
    };
    const auto cofniety = std::find_if(mozliwe.begin(), mozliwe.end(), nadmiar);
    out[cofniety == mozliwe.end() ? mozliwe.front() : *cofniety].wycofany = true;
    out[i].wycofany = true;
  }
  // The part of the document a payment settles is counted from what was paid before it, which a
  // payment deleted since may have changed: its difference may then be a grosz off the one the
  // book was given. A payment whose difference is that of the row to the grosz goes first.
  std::set<std::pair<std::string, uint32_t>> stoi;  // by key and payment
  for (size_t i = 0; i < wiersze.size(); ++i) {
    const WierszBezWiazania& w = wiersze[i];
    if (out[i].wycofany || w.kwota.sign() <= 0) continue;
    for (const rt::Decimal odchylenie : {rt::Decimal(0), kGrosz}) {
      const auto r = std::find_if(roznice.begin(), roznice.end(), [&](const RoznicaDoKsiegi& o) {
        return o.data == w.data && (o.kwota - w.kwota).abs() <= odchylenie &&
               !stoi.contains({w.klucz, o.platnosc});
      });
      if (r == roznice.end()) continue;
      stoi.insert({w.klucz, r->platnosc});
      out[i].platnosc = r->platnosc;
      break;
    }
  }
  return out;
}

}  // namespace suite
