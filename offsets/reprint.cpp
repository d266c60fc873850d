// offsets/reprint.cpp: druk_komp, the offset document printed again from its two offset
// entries and its payment rows.
// Reads DELMOTA and PLATNOSC (their orders and rows, and the selected area, put back);
// writes nothing and takes no lock.
#include "data/tables.h"
#include "offsets/dialogs.h"
#include "offsets/kompensata.h"
#include "offsets/offsets.h"
#include "platform/rt/text.h"
#include "platform/suite/entries/delmota.h"
#include "platform/suite/tables/area_use.h"
#include "platform/ui/messages.h"

namespace offsets {

namespace {

void blad_danych() {
  ui::KOM3({"Dokument kompensaty nie zostanie wydrukowany!",
            "Brak mox`liwos`ci odczytania wszystkich informacji", "dotycza`cych kompensaty.",
            "Spro`buj uporza`dkowac` bazy w opcji:", "WARDENKA/NARZE`DZIA/PORZA`DKOWANIE."},
           0, 0, 3);
}

}  // namespace

void druk_komp(bool czy_generator) {
  if (!suite::CZY_KOMPENSATA()) {
    ui::KOM3("Wybrane dokument nie jest dokumentem kompensaty!", 0, 0, 3);
    return;
  }
  suite::AreaUse delm("DELMOTA"), plat("PLATNOSC");
  if (!delm.ok() || !plat.ok()) {
    blad_danych();
    return;
  }
  const std::string symbol = delm->get("dokument").text(), numer = delm->get("nr_dowodu").text();
  const rt::Date data = delm->get("data_dok").date();
  const std::string uwagi = delm->get("uwagi").text();
  const rt::Decimal kwota = delm->get("wartosc").num();
  const std::string kier = delm->get("oper_kier").text();
  const std::string ten = delm->get("kontrahent").text();
  const std::string pz = suite::cur_przeds() + suite::cur_zaklad();

  delm.see_all();
  plat.see_all();
  delm->set_order(data::kDelmotaByDocument);
  if (!delm->seek(rt::Value(pz + (kier == "s" ? "z" : "s") + symbol + numer)) || delm->eof()) {
    blad_danych();
    return;
  }
  const std::string drugi = delm->get("kontrahent").text();
  const std::string kontr1 = kier == "s" ? ten : drugi;
  const std::string kontr2 = kier == "s" ? drugi : ten;

  plat->set_order(data::kPlatnoscByOffsetDocument);
  const std::string klucz = pz + symbol + numer;
  if (!plat->seek(rt::Value(klucz)) || plat->eof()) {
    blad_danych();
    return;
  }
  Lista l1, l2;
  for (; !plat->eof(); plat->skip()) {
    if (plat->get("przeds").text() + plat->get("zaklad").text() + plat->get("dok_komp").text() +
            plat->get("nr_komp").text() !=
        klucz)
      break;
    const std::string pk = plat->get("oper_kier").text();
    const std::string strona = pk == "s" ? "s" : "z";
    // The document is sought with the row's counterparty too: another counterparty's
    // document of the same symbol and number must not supply the date.
    if (!delm->seek(rt::Value(pz + strona + plat->get("dokument").text() +
                              plat->get("nr_dowodu").text() + plat->get("kontrahent").text())) ||
        delm->eof()) {
      blad_danych();
      return;
    }
    Dok d{plat->get("dokument").text(), plat->get("nr_dowodu").text(), plat->get("kwota").num(),
          plat->get("waluta").text(),   delm->get("data_dok").date(),  strona};
    (strona == "s" ? l1 : l2).push_back(d);
  }
  if (l1.empty() || l2.empty()) {
    blad_danych();
    return;
  }
  wydrukuj_kompensate(kontr1, kontr2, symbol, numer, data, kwota, uwagi, l1, l2, czy_generator);
}

}  // namespace offsets
