// payments/annex.cpp: the currency-difference annex: its rates, its payments and its lines.
// Reads DELMOTA, PLATNOSC, KASA_OBR, WALUTY, DOKUMENT, FK_DZIEN; writes nothing.
#include "payments/annex.h"

#include "data/tables.h"
#include "platform/rt/numfmt.h"
#include "platform/rt/text.h"
#include "platform/rt/vars.h"
#include "platform/suite/cash/dekret.h"
#include "platform/suite/dictionaries/waluty.h"
#include "platform/suite/postings/postings.h"
#include "platform/suite/postings/roznice_fk.h"
#include "platform/suite/start/framechars.h"
#include "platform/suite/tables/area_use.h"

namespace payments {

namespace {

const char* const kPicKwota = "999 999 999 999.99";
const char* const kPicKurs = "999 999.9999";
const char* const kPicPln = "9 999 999 999 999.99";
const std::string kWciecie(41, ' ');
// In the rate column of a row whose rate is not known.
const char* const kBrakKursu = "  brak kursu";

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

// The "Data wal." column: the day of the rate row used, blank when no rate is known.
std::string dzien_kursu(const rt::Decimal& kurs, rt::Date dzien) {
  return kurs.sign() > 0 && !dzien.empty() ? rt::DTOC(dzien) : std::string(10, ' ');
}

// A rate as the annex shows it: the rate and the day of the WALUTY row it was taken from (the
// row's data_wal, by which the rate fields name it). A rate of 0 and no day when none is known.
struct KursDnia {
  rt::Decimal kurs;
  rt::Date dzien;
};

// The rate `kurs_walut` picks from the WALUTY row `id_kurs` (1 purchase side, 2 sale side, else
// average), with the row's day; nothing known when there is no such row.
KursDnia kurs_z_wiersza(const std::string& id_kurs, int kurs_walut) {
  suite::AreaUse w("WALUTY");
  if (!w.ok()) return {};
  w->set_order(data::kWalutyByRateId);
  if (!w->seek(rt::Value(suite::fit(id_kurs, suite::field_width(w.area(), "id_kurs")))) || w->eof())
    return {};
  const char* pole =
      kurs_walut == 1 ? "kurs_wal_z" : (kurs_walut == 2 ? "kurs_wal_s" : "kurs_sred");
  return {w->get(pole).num(), w->get("data_wal").date()};
}

KursDnia kurs_z_wiersza(const std::optional<suite::KursWiersza>& k) {
  return k ? kurs_z_wiersza(k->id_kurs, k->kurs_walut) : KursDnia{};
}

// The rate `kurs_walut` names (the average where the row has none of that kind) of the row a
// conversion on `dzien` takes: the last day before it with a rate of `waluta`; none otherwise.
KursDnia kurs_przed(const std::string& waluta, rt::Date dzien, int kurs_walut) {
  std::string id;
  {
    suite::AreaUse w("WALUTY");
    if (!w.ok() || !w->set_order(data::kWalutyByKindDate)) return {};
    id = rt::TRIM(suite::kurs_przed_dniem(w.area(), waluta, dzien).text());
  }
  for (int k : {kurs_walut, 3})
    if (const std::optional<suite::KursWiersza> r = suite::kurs_wiersza(waluta, id, k))
      return kurs_z_wiersza(r);
  return {};
}

// The rate of a day's row that the payments of the entry's document take: by its type's side
// and dm_kurs, as the settlement of their difference picks it.
int rodzaj_kursu_platnosci(const std::string& symbol) {
  std::string strona;
  suite::AreaUse dok("DOKUMENT");
  if (dok.ok()) {
    dok->set_order(data::kDokumentBySymbol);
    if (dok->seek(rt::Value(suite::cur_przeds() + suite::cur_zaklad() + suite::fit(symbol, 3))) &&
        !dok->eof())
      strona = dok->get("oper_kier").text();
  }
  return suite::kurs_walut_platnosci(strona, rt::var_int("dm_kurs", 1));
}

// The rate of a payment row that names none: the one its posting was converted at, else the
// one a conversion of its day takes.
KursDnia kurs_bez_wiersza(const suite::ZaplataFk& z, int kurs_walut) {
  if (const std::optional<suite::ZaksiegowaneFk> k = suite::KSIEGOWANIE_ZAPLATY(z))
    if (const std::optional<suite::KursWiersza> r =
            suite::kurs_ksiegowania(z.waluta, z.data_zapl, z.kwota, k->pln, {kurs_walut, 3}))
      return kurs_z_wiersza(r);
  return kurs_przed(z.waluta, z.data_zapl, kurs_walut);
}

// The entry's rate when its own rate row gives none: the one its posting was converted at,
// else the average of the day before its sale or purchase day (its document's day without one).
KursDnia kurs_wpisu_bez_wiersza(db::WorkArea& d) {
  const std::string waluta = d.get("waluta").text();
  if (const std::string id = suite::kurs_ksiegowania_dokumentu(d); !id.empty())
    if (const std::optional<suite::KursWiersza> r = suite::kurs_wiersza(waluta, id, 3))
      return kurs_z_wiersza(r);
  const rt::Date data_sp = d.get("data_sp").date();
  return kurs_przed(waluta, data_sp.empty() ? d.get("data_dok").date() : data_sp, 3);
}

}  // namespace

rt::Decimal jaki_kurs(const std::string& id_kurs, int kurs_walut) {
  return kurs_z_wiersza(id_kurs, kurs_walut).kurs;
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
  KursDnia kurs_dok = kurs_z_wiersza(d->get("id_kurs").text(), 3);
  if (kurs_dok.kurs.sign() <= 0) kurs_dok = kurs_wpisu_bez_wiersza(*d);
  z.kurs_dok = kurs_dok.kurs;
  z.data_kursu_dok = kurs_dok.dzien;
  const int kurs_walut = rodzaj_kursu_platnosci(z.dokument);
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
    KursDnia kurs = kurs_z_wiersza(p->get("id_kurs").text(),
                                   static_cast<int>(p->get("kurs_walut").num().to_int64()));
    if (kurs.kurs.sign() <= 0)
      kurs = kurs_bez_wiersza(suite::zaplata_wiersza(p.area()), kurs_walut);
    z.platnosci.push_back(
        {p->get("data_zapl").date(), p->get("kwota").num(), kurs.kurs, kurs.dzien});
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
  const bool jest_kurs_dok = d.kurs_dok.sign() > 0;
  out.push_back(r.wiersz(
      {rt::PADC(d.kontrahent, 10), rt::PADC(rt::LEFT(d.dokument + "-" + d.nr_dowodu, 29), 29),
       rt::PADC(rt::DTOC(d.data_dok), 10), rt::PADC(d.waluta, 3), kwota(d.wartosc, kPicKwota),
       jest_kurs_dok ? kwota(d.kurs_dok, kPicKurs) : kBrakKursu,
       dzien_kursu(d.kurs_dok, d.data_kursu_dok),
       jest_kurs_dok ? kwota(wart_pln, kPicPln) : std::string(20, ' ')}));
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
  // The first payment whose rate is not known: no total and no difference is made without it.
  const PlatnoscZalacznika* bez_kursu = nullptr;
  for (const auto& p : d.platnosci) {
    const bool jest_kurs = p.kurs.sign() > 0;
    const rt::Decimal pln = (p.kwota * p.kurs).round(2);
    ogolem += pln;
    if (!jest_kurs && bez_kursu == nullptr) bez_kursu = &p;
    out.push_back(kWciecie + r.wiersz({rt::PADC(rt::DTOC(p.data_zapl), 10), rt::PADC(d.waluta, 3),
                                       kwota(p.kwota, kPicKwota),
                                       jest_kurs ? kwota(p.kurs, kPicKurs) : kBrakKursu,
                                       dzien_kursu(p.kurs, p.data_kursu),
                                       jest_kurs ? kwota(pln, kPicPln) : std::string(20, ' ')}));
  }
  out.push_back(kWciecie + r.linia(szer_pl, r.ld, r.tee_d, r.pd));
  out.push_back(kWciecie + rt::PADR("Suma:", 16) + kwota(d.wartosc, kPicKwota) +
                (bez_kursu == nullptr ? std::string(25, ' ') + kwota(ogolem, kPicPln) : ""));
  out.push_back("");
  const std::string etykieta = kWciecie + rt::PADR(rt::_P("Ro`x`nica kursowa:"), 16);
  if (!jest_kurs_dok)
    out.push_back(etykieta + rt::_P(" nieznana, brak kursu dokumentu"));
  else if (bez_kursu != nullptr)
    out.push_back(etykieta +
                  rt::_P(" nieznana, brak kursu zapl`aty z " + rt::DTOC(bez_kursu->data_zapl)));
  else
    out.push_back(etykieta + kwota(d.naleznosc ? ogolem - wart_pln : wart_pln - ogolem, kPicKwota));
  out.push_back("");
  return out;
}

}  // namespace payments
