// platform/suite/postings/roznice_ksiegi.cpp: the book's rows tied to nothing that book a
// payment's exchange difference, told by the payment.
// Reads DELMOTA (the entry by its link), PLATNOSC (its payment rows by the link), WALUTY.
#include "platform/suite/postings/roznice_ksiegi.h"

#include <algorithm>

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

uint32_t RoznicePlatnosci::platnosc(const std::string& klucz, int kolumna, rt::Date data,
                                    const rt::Decimal& kwota, const std::string& opis) {
  if (kwota.is_zero()) return 0;
  if (kwota.sign() < 0) {
    for (auto it = stoi_.begin(); it != stoi_.end(); ++it) {
      const Stoi& s = it->second;
      if (it->first.first != klucz || s.kolumna != kolumna || s.kwota != -kwota ||
          !ten_sam_opis(opis, s.opis))
        continue;
      const uint32_t platnosc = it->first.second;
      stoi_.erase(it);
      return platnosc;
    }
    return 0;
  }
  // The part of the document a payment settles is counted from what was paid before it, which a
  // payment deleted since may have changed: its difference may then be a grosz off the one the
  // book was given. A payment whose difference is that of the row to the grosz goes first.
  const auto wolna = [&](const RoznicaDoKsiegi& r, const rt::Decimal& odchylenie) {
    return r.data == data && (r.kwota - kwota).abs() <= odchylenie &&
           !stoi_.contains({klucz, r.platnosc});
  };
  if (!roznice_) roznice_ = roznice_do_ksiegi(delm_odn_);
  for (const rt::Decimal odchylenie : {rt::Decimal(0), rt::Decimal::from_units(1, 2)}) {
    const auto r = std::find_if(roznice_->begin(), roznice_->end(),
                                [&](const RoznicaDoKsiegi& o) { return wolna(o, odchylenie); });
    if (r == roznice_->end()) continue;
    stoi_[{klucz, r->platnosc}] = {kolumna, opis, kwota};
    return r->platnosc;
  }
  return 0;
}

}  // namespace suite
