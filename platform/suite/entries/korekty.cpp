// platform/suite/entries/korekty.cpp: an entry's amount owed with its corrections.
// Reads DELMOTA (order 11, the entries that name a base; order 2, a counterparty's entries
// and a correction's base) and DOKUMENT (the settlement kind);
// writes nothing and takes no locks: a letter is a reading of the register.
#include "platform/suite/entries/korekty.h"

#include <map>
#include <string>

#include "data/tables.h"
#include "platform/db/keep_place.h"
#include "platform/suite/tables/area_use.h"

namespace suite {

namespace {

// A missing type is not a correction.
bool is_correction_type(const std::string& przeds_zaklad, const std::string& symbol) {
  AreaUse dok("DOKUMENT");
  if (!dok.ok()) return false;
  dok->set_order(data::kDokumentBySymbol);
  if (!dok->seek(rt::Value(przeds_zaklad + symbol)) || dok->eof()) return false;
  return dok->get("delmota").text() == "2";
}

}  // namespace

rt::Decimal kwota_z_korektami(db::WorkArea& delmota, std::vector<uint32_t>* korekty) {
  if (delmota.eof()) return rt::Decimal();
  rt::Decimal kwota = delmota.get("do_zaplaty").num();
  const std::string firma = delmota.get("przeds").text() + delmota.get("zaklad").text();
  const std::string key = firma + delmota.get("kontrahent").text() +
                          delmota.get("oper_kier").text() + delmota.get("dokument").text() +
                          delmota.get("nr_dowodu").text();
  // Nearly no entry has corrections: the keys alone answer without moving DELMOTA.
  if (!delmota.order_has_key(data::kDelmotaByCounterpartyRelated, rt::Value(key))) return kwota;
  db::KeepPlace keep(delmota);
  delmota.set_order(data::kDelmotaByCounterpartyRelated);
  for (delmota.seek(rt::Value(key)); !delmota.eof(); delmota.skip(1)) {
    if (delmota.key_value().text().compare(0, key.size(), key) != 0) break;
    const rt::Decimal reszta = delmota.get("do_zaplaty").num();
    if (!(reszta < rt::Decimal()) || !is_correction_type(firma, delmota.get("dokument").text()))
      continue;
    kwota += reszta;
    if (korekty) korekty->push_back(delmota.recno());
  }
  return kwota;
}

std::vector<Uznanie> uznania(db::WorkArea& delmota, const std::set<uint32_t>& pomin) {
  std::vector<Uznanie> out;
  if (delmota.eof()) return out;
  const std::string firma = delmota.get("przeds").text() + delmota.get("zaklad").text();
  const std::string key =
      firma + delmota.get("kontrahent").text() + delmota.get("oper_kier").text();
  const std::string waluta = delmota.get("waluta").text();
  db::KeepPlace keep(delmota);
  delmota.set_order(data::kDelmotaByCounterpartyDocument);
  struct Korekta {
    uint32_t rekord;
    rt::Decimal reszta;
    std::string baza;  // dokument_r + nr_dow_r; empty when none is named
  };
  std::vector<Korekta> korekty;
  for (delmota.seek(rt::Value(key)); !delmota.eof(); delmota.skip(1)) {
    if (delmota.key_value().text().compare(0, key.size(), key) != 0) break;
    const rt::Decimal reszta = delmota.get("do_zaplaty").num();
    if (delmota.get("waluta").text() != waluta || !(reszta < rt::Decimal()) ||
        pomin.count(delmota.recno()) || !is_correction_type(firma, delmota.get("dokument").text()))
      continue;
    const std::string dok_r = delmota.get("dokument_r").text();
    const std::string nr_r = delmota.get("nr_dow_r").text();
    const bool ma_baze = dok_r.find_first_not_of(' ') != std::string::npos &&
                         nr_r.find_first_not_of(' ') != std::string::npos;
    korekty.push_back({delmota.recno(), reszta, ma_baze ? dok_r + nr_r : std::string()});
  }
  // What each named base is still owed, spent on its corrections in their order.
  std::map<std::string, rt::Decimal> baza_winna;
  for (const Korekta& k : korekty) {
    rt::Decimal kwota = k.reszta;
    if (!k.baza.empty()) {
      auto it = baza_winna.find(k.baza);
      if (it == baza_winna.end()) {
        rt::Decimal winna;
        if (delmota.seek(rt::Value(key + k.baza + waluta)) &&
            delmota.get("do_zaplaty").num() > rt::Decimal())
          winna = delmota.get("do_zaplaty").num();
        it = baza_winna.emplace(k.baza, winna).first;
      }
      const rt::Decimal wziete = -kwota < it->second ? -kwota : it->second;
      it->second = it->second - wziete;
      kwota = kwota + wziete;
    }
    if (kwota < rt::Decimal()) out.push_back({k.rekord, kwota});
  }
  return out;
}

}  // namespace suite
