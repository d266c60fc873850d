// platform/suite/entries/korekty.cpp: an entry's amount owed with its corrections.
// Reads DELMOTA (order 11, the entries that name a base; order 2, a counterparty's entries
// and a correction's base) and DOKUMENT (the settlement kind, once per type and walk);
// writes nothing and takes no locks: a letter is a reading of the register.
#include "platform/suite/entries/korekty.h"

#include <map>
#include <optional>
#include <string>
#include <utility>

#include "data/tables.h"
#include "platform/db/keep_place.h"
#include "platform/suite/tables/area_use.h"

namespace suite {

namespace {

// Whether symbols are of a correction type, DOKUMENT borrowed once for a whole walk and each
// symbol looked up once: a counterparty's entries repeat a few types. A missing type is not a
// correction.
class CorrectionTypes {
 public:
  explicit CorrectionTypes(std::string przeds_zaklad) : firma_(std::move(przeds_zaklad)) {}
  bool operator()(const std::string& symbol) {
    if (auto it = kept_.find(symbol); it != kept_.end()) return it->second;
    if (!dok_) {
      dok_.emplace("DOKUMENT");
      if (dok_->ok()) (*dok_)->set_order(data::kDokumentBySymbol);
    }
    const bool korekta = dok_->ok() && (*dok_)->seek(rt::Value(firma_ + symbol)) &&
                         !(*dok_)->eof() && (*dok_)->get("delmota").text() == "2";
    kept_.emplace(symbol, korekta);
    return korekta;
  }

 private:
  std::string firma_;
  std::optional<AreaUse> dok_;
  std::map<std::string, bool> kept_;
};

}  // namespace

std::vector<uint32_t> korekty_wpisu(db::WorkArea& delmota) {
  std::vector<uint32_t> out;
  if (delmota.eof()) return out;
  const std::string firma = delmota.get("przeds").text() + delmota.get("zaklad").text();
  const std::string key = firma + delmota.get("kontrahent").text() +
                          delmota.get("oper_kier").text() + delmota.get("dokument").text() +
                          delmota.get("nr_dowodu").text();
  // Nearly no entry has corrections: the keys alone answer without moving DELMOTA.
  if (!delmota.order_has_key(data::kDelmotaByCounterpartyRelated, rt::Value(key))) return out;
  CorrectionTypes korekta(firma);
  db::KeepPlace keep(delmota);
  delmota.set_order(data::kDelmotaByCounterpartyRelated);
  for (delmota.seek(rt::Value(key)); !delmota.eof(); delmota.skip(1)) {
    if (delmota.key_value().text().compare(0, key.size(), key) != 0) break;
    if (korekta(delmota.get("dokument").text())) out.push_back(delmota.recno());
  }
  return out;
}

bool baza_istnieje(db::WorkArea& delmota) {
  if (delmota.eof()) return false;
  const std::string dok_r = delmota.get("dokument_r").text();
  const std::string nr_r = delmota.get("nr_dow_r").text();
  if (dok_r.find_first_not_of(' ') == std::string::npos &&
      nr_r.find_first_not_of(' ') == std::string::npos)
    return false;
  const std::string key = delmota.get("przeds").text() + delmota.get("zaklad").text() +
                          delmota.get("oper_kier").text() + dok_r + nr_r +
                          delmota.get("kontrahent").text();
  // The index alone answers when the key is nowhere; a key it holds may be a removed row's,
  // which the seek passes over.
  if (!delmota.order_has_key(data::kDelmotaByDocument, rt::Value(key))) return false;
  db::KeepPlace keep(delmota);
  delmota.set_order(data::kDelmotaByDocument);
  return delmota.seek(rt::Value(key)) && !delmota.eof();
}

rt::Decimal kwota_z_korektami(db::WorkArea& delmota, std::vector<uint32_t>* korekty) {
  if (delmota.eof()) return rt::Decimal();
  rt::Decimal kwota = delmota.get("do_zaplaty").num();
  const std::vector<uint32_t> wszystkie = korekty_wpisu(delmota);
  if (wszystkie.empty()) return kwota;
  db::KeepPlace keep(delmota);
  for (uint32_t rec : wszystkie) {
    delmota.go_to(rec);
    const rt::Decimal reszta = delmota.get("do_zaplaty").num();
    if (!(reszta < rt::Decimal())) continue;
    kwota += reszta;
    if (korekty) korekty->push_back(rec);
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
  CorrectionTypes korekta(firma);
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
        pomin.count(delmota.recno()) || !korekta(delmota.get("dokument").text()))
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
