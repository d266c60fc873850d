// payments/annex.cpp: the currency-difference annex: its rates, its payments and its lines.
// Reads DELMOTA, PLATNOSC, WALUTY; writes nothing.
#include "payments/annex.h"

#include "data/tables.h"
#include "platform/rt/numfmt.h"
#include "platform/rt/text.h"
#include "platform/suite/start/framechars.h"
#include "platform/suite/tables/area_use.h"

namespace payments {

namespace {

const char* const kPicKwota = "999 999 999 999.99";
const char* const kPicKurs = "999 999.9999";
const char* const kPicPln = "9 999 999 999 999.99";
const std::string kWciecie(41, ' ');

struct Ramka {
  std::string tee_g, tee_d, krzyz, poziom, pion, lg, pg, ld, pd, tee_l, tee_p;
  Ramka() { suite::ini_moj_nak(tee_g, tee_d, krzyz, poziom, pion, lg, pg, ld, pd, tee_l, tee_p); }
  std::string linia(const std::vector<int>& szer, const std::string& l, const std::string& s,
                    const std::string& p) const {
    std::string out = l;
    for (size_t i = 0; i < szer.size(); ++i) {
      if (i > 0) out += s;
      out += rt::REPLICATE(poziom, szer[i]);
    }
    return out + p;
  }
  std::string wiersz(const std::vector<std::string>& komorki) const {
    std::string out = pion;
    for (const auto& k : komorki) out += k + pion;
    return out;
  }
};

std::string kwota(const rt::Decimal& d, const char* pic) {
  return rt::TRANSFORM(rt::Value(d), pic);
}

}  // namespace

rt::Decimal jaki_kurs(const std::string& id_kurs, int kurs_walut) {
  suite::AreaUse w("WALUTY");
  if (!w.ok()) return 0;
  w->set_order(data::kWalutyByRateId);
  if (!w->seek(rt::Value(suite::fit(id_kurs, suite::field_width(w.area(), "id_kurs")))) || w->eof())
    return 0;
  const char* pole =
      kurs_walut == 1 ? "kurs_wal_z" : (kurs_walut == 2 ? "kurs_wal_s" : "kurs_sred");
  return w->get(pole).num();
}

std::optional<DaneZalacznika> dane_zalacznika(const std::string& skrot_kontrahenta) {
  db::WorkArea* d = db::find_area("DELMOTA");
  if (d == nullptr || d->eof()) return std::nullopt;
  DaneZalacznika z;
  z.kontrahent = skrot_kontrahenta;
  z.dokument = d->get("dokument").text();
  z.nr_dowodu = d->get("nr_dowodu").text();
  z.waluta = d->get("waluta").text();
  z.data_dok = d->get("data_dok").date();
  z.wartosc = d->get("wartosc").num();
  z.do_zaplaty = d->get("do_zaplaty").num();
  z.naleznosc = d->get("oper_kier").text() == "s";
  z.kurs_dok = jaki_kurs(d->get("id_kurs").text(), 3);
  suite::AreaUse p("PLATNOSC");
  if (!p.ok()) return z;
  p->set_order(data::kPlatnoscByCounterpartyDocument);
  const std::string klucz = suite::cur_przeds() + suite::cur_zaklad() + d->get("oper_kier").text() +
                            d->get("kontrahent").text() + z.dokument + z.nr_dowodu + z.waluta;
  for (p->seek(rt::Value(klucz)); !p->eof(); p->skip(1)) {
    std::string k = p->get("przeds").text() + p->get("zaklad").text() + p->get("oper_kier").text() +
                    p->get("kontrahent").text() + p->get("dokument").text() +
                    p->get("nr_dowodu").text() + p->get("waluta").text();
    if (k != klucz) break;
    z.platnosci.push_back({p->get("data_zapl").date(), p->get("kwota").num(),
                           jaki_kurs(p->get("id_kurs").text(),
                                     static_cast<int>(p->get("kurs_walut").num().to_int64()))});
  }
  return z;
}

std::vector<std::string> linie_zalacznika(const std::optional<DaneZalacznika>& dane) {
  std::vector<std::string> out;
  if (!dane) {
    out.push_back(rt::_P(
        "Wystapil` bl`a`d. Nalex`y przeprowadzic` porza`dkowanie baz danych przedsie`biorstwa!"));
    out.push_back("");
    return out;
  }
  const DaneZalacznika& d = *dane;
  const Ramka r;
  const std::vector<int> szer_dok = {10, 29, 10, 3, 18, 12, 10, 20};
  const std::vector<int> szer_pl = {10, 3, 18, 12, 10, 20};
  auto naglowki = [&](const std::vector<std::string>& teksty, const std::vector<int>& szer) {
    std::vector<std::string> k;
    for (size_t i = 0; i < teksty.size(); ++i) k.push_back(rt::PADC(teksty[i], szer[i]));
    return r.wiersz(k);
  };
  const std::string w_wal = rt::_P("Wartos`c` w wal.");
  const std::string w_pln = rt::_P("Wartos`c` w PLN");
  out.push_back(rt::_P("Wydruk zal`a`cznika do rachunku dewizowego:"));
  out.push_back(r.linia(szer_dok, r.lg, r.tee_g, r.pg));
  out.push_back(naglowki(
      {"Kontrahent", "Dokument", "Data dok.", "Wal", w_wal, "Kurs waluty", "Data wal.", w_pln},
      szer_dok));
  out.push_back(r.linia(szer_dok, r.tee_l, r.krzyz, r.tee_p));
  // Each PLN value as it was posted, rounded to grosze: the annex's difference is the ledger's.
  const rt::Decimal wart_pln = (d.wartosc * d.kurs_dok).round(2);
  out.push_back(r.wiersz(
      {rt::PADC(d.kontrahent, 10), rt::PADC(rt::LEFT(d.dokument + "-" + d.nr_dowodu, 29), 29),
       rt::PADC(rt::DTOC(d.data_dok), 10), rt::PADC(d.waluta, 3), kwota(d.wartosc, kPicKwota),
       kwota(d.kurs_dok, kPicKurs), rt::DTOC(d.data_dok), kwota(wart_pln, kPicPln)}));
  out.push_back(r.linia(szer_dok, r.ld, r.tee_d, r.pd));
  out.push_back("");
  if (!d.do_zaplaty.is_zero()) return out;
  out.push_back(kWciecie + rt::_P("Rozliczenie ro`x`nic kursowych:"));
  out.push_back(kWciecie + r.linia(szer_pl, r.lg, r.tee_g, r.pg));
  out.push_back(
      kWciecie +
      naglowki({rt::_P("Data zapl`."), "Wal", w_wal, "Kurs waluty", "Data wal.", w_pln}, szer_pl));
  out.push_back(kWciecie + r.linia(szer_pl, r.tee_l, r.krzyz, r.tee_p));
  rt::Decimal ogolem = 0;
  for (const auto& p : d.platnosci) {
    const rt::Decimal pln = (p.kwota * p.kurs).round(2);
    ogolem += pln;
    out.push_back(kWciecie + r.wiersz({rt::PADC(rt::DTOC(p.data_zapl), 10), rt::PADC(d.waluta, 3),
                                       kwota(p.kwota, kPicKwota), kwota(p.kurs, kPicKurs),
                                       rt::PADC(rt::DTOC(p.data_zapl), 10), kwota(pln, kPicPln)}));
  }
  out.push_back(kWciecie + r.linia(szer_pl, r.ld, r.tee_d, r.pd));
  out.push_back(kWciecie + rt::PADR("Suma:", 16) + kwota(d.wartosc, kPicKwota) +
                std::string(25, ' ') + kwota(ogolem, kPicPln));
  out.push_back("");
  const rt::Decimal roznica = d.naleznosc ? ogolem - wart_pln : wart_pln - ogolem;
  out.push_back(kWciecie + rt::PADR(rt::_P("Ro`x`nica kursowa:"), 16) + kwota(roznica, kPicKwota));
  out.push_back("");
  return out;
}

}  // namespace payments
