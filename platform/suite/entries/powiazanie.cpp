// platform/suite/entries/powiazanie.cpp: the link between a cash or bank document and the payment
// rows made together with it: its form, its writer and its reader.
// Reads KASA and KASA_OBR (the document), PLATNOSC (order 3: side, day); writes PLATNOSC
// `uwagi` of the rows a payment has just appended and still holds.
// Rule: a row is the document's when it names the document in its remark and is dated on the
// document's day; rows stored before the writer existed, by a sending of the document, carry
// the same remark and are found alike. A document's symbol and number are the branch's own in
// a year (SPR_KASA), so the remark and the day name one document: the counterparty is not part
// of the link, since a paid entry moved to another counterparty takes its rows along while its
// document keeps its payer.
#include "platform/suite/entries/powiazanie.h"

#include "data/tables.h"
#include "platform/db/lockguard.h"
#include "platform/db/workarea.h"
#include "platform/rt/date.h"
#include "platform/rt/text.h"
#include "platform/suite/tables/area_use.h"

namespace suite {

std::string powiazanie_dokumentu(db::WorkArea& obr) {
  const data::FieldSpec* uwagi = data::find_table("PLATNOSC")->field("uwagi");
  return fit(
      obr.text("dokument") + " " + obr.text("nr_dowodu") + " " + rt::DTOC(obr.date("data_ksg")),
      uwagi ? uwagi->len : 0);
}

bool zaplata_dokumentu(db::WorkArea& plat, db::WorkArea& obr) {
  if (plat.eof() || obr.eof()) return false;
  return plat.text("przeds") == obr.text("przeds") && plat.text("zaklad") == obr.text("zaklad") &&
         plat.date("data_zapl") == obr.date("data_ksg") &&
         plat.text("uwagi") == powiazanie_dokumentu(obr);
}

bool zaplaty_dokumentu(db::WorkArea& obr, const std::function<void(db::WorkArea& plat)>& wiersz) {
  AreaUse plat("PLATNOSC");
  if (!plat.ok()) return false;
  if (obr.eof()) return true;
  plat.see_all();
  plat->set_order(data::kPlatnoscByPaymentDate);
  const std::string pz = obr.text("przeds") + obr.text("zaklad");
  const std::string reszta = rt::DTOS(obr.date("data_ksg"));
  for (const char* strona : {"s", "S", "z", "Z"}) {
    const std::string klucz = pz + strona + reszta;
    for (plat->seek(rt::Value(klucz)); !plat->eof(); plat->skip(1)) {
      if (plat->key_value().text().compare(0, klucz.size(), klucz) != 0) break;
      if (plat->deleted() || !zaplata_dokumentu(plat.area(), obr)) continue;
      wiersz(plat.area());
    }
  }
  return true;
}

std::optional<uint32_t> dokument_zaplaty(db::WorkArea& plat, bool usuniete) {
  if (plat.eof()) return std::nullopt;
  return dokument_powiazania(plat.text("przeds") + plat.text("zaklad"), plat.date("data_zapl"),
                             plat.text("uwagi"), usuniete);
}

std::optional<uint32_t> dokument_powiazania(const std::string& pz, rt::Date data_zapl,
                                            const std::string& uwagi, bool usuniete) {
  const data::FieldSpec* pole = data::find_table("PLATNOSC")->field("uwagi");
  const std::string link = fit(uwagi, pole ? pole->len : 0);
  if (rt::TRIM(link).empty()) return std::nullopt;
  const std::string dzien = rt::DTOS(data_zapl);
  AreaUse kasa("KASA");
  AreaUse obr("KASA_OBR");
  if (!kasa.ok() || !obr.ok()) return std::nullopt;
  kasa.see_all();
  obr.see_all();
  kasa->set_order(data::kKasaByCode);
  obr->set_order(data::kKasaObrByDay);
  // A document deleted at the desk is read past the deleted rule, and only when none stands.
  const db::DeletedRowsSeen widoczne(usuniete);
  std::optional<uint32_t> usuniety;
  for (kasa->seek(rt::Value(pz)); !kasa->eof(); kasa->skip(1)) {
    if (kasa->text("przeds") + kasa->text("zaklad") != pz) break;
    if (kasa->deleted()) continue;
    const std::string klucz = pz + kasa->text("typ") + kasa->text("numer_ks") + dzien;
    for (obr->seek(rt::Value(klucz)); !obr->eof(); obr->skip(1)) {
      if (obr->key_value().text().compare(0, klucz.size(), klucz) != 0) break;
      if (obr->text("przeds") + obr->text("zaklad") != pz || obr->date("data_ksg") != data_zapl)
        continue;
      if (link != powiazanie_dokumentu(obr.area())) continue;
      if (!obr->deleted()) return obr->recno();
      if (usuniete && !usuniety) usuniety = obr->recno();
    }
  }
  return usuniety;
}

bool zaplata_z_dokumentem(db::WorkArea& plat) {
  return dokument_zaplaty(plat).has_value();
}

std::string uwagi_zaplaty(db::WorkArea& plat) {
  const data::FieldSpec* pole = data::find_table("PLATNOSC")->field("uwagi");
  const int szer = pole ? pole->len : 40;
  if (plat.eof()) return std::string(static_cast<size_t>(szer), ' ');
  std::string uwagi = plat.text("uwagi");
  if (const auto dokument = dokument_zaplaty(plat)) {
    AreaUse obr("KASA_OBR");
    if (obr.ok()) {
      obr.see_all();
      obr->go_to(*dokument);
      if (!obr->eof()) uwagi = obr->text("uwagi");
    }
  }
  return fit(uwagi, szer);
}

bool zwiaz_z_dokumentem(db::WorkArea& plat, const std::vector<uint32_t>& wiersze,
                        uint32_t dokument) {
  std::string link;
  {
    AreaUse obr("KASA_OBR");
    if (!obr.ok() || dokument == 0) return false;
    obr->go_to(dokument);
    if (obr->eof() || obr->deleted()) return false;
    link = powiazanie_dokumentu(obr.area());
  }
  for (uint32_t r : wiersze) {
    db::RecordLock lock(plat, r);
    plat.go_to(r);
    if (!lock || plat.eof()) return false;
    plat.put("uwagi", rt::Value(link));
    plat.commit();
    lock.release();
  }
  return true;
}

}  // namespace suite
