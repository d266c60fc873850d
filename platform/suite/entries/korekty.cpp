// platform/suite/entries/korekty.cpp: an entry's amount owed with its corrections.
// Reads DELMOTA (order 11, the entries that name a base) and DOKUMENT (the settlement kind);
// writes nothing and takes no locks: a letter is a reading of the register.
#include "platform/suite/entries/korekty.h"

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

}  // namespace suite
