// platform/suite/cash/kasa_polowy.cpp: the other half of a payment, named before one half is
// deleted: the payments a cash or bank document made, and the document a payment made.
// Reads KASA, KASA_OBR, PLATNOSC, FK_DZIEN; writes nothing.
// Rule: each deletion removes its own table's row only; these lines tell the user, in its
// question, what stays behind. A document that stays keeps its posting: the one decision on a
// deleted payment's posting (usuwana_zaplata) serves its question and its writer alike.
#include <algorithm>
#include <set>

#include "data/tables.h"
#include "platform/db/workarea.h"
#include "platform/rt/date.h"
#include "platform/rt/numfmt.h"
#include "platform/rt/text.h"
#include "platform/suite/cash/dekret.h"
#include "platform/suite/cash/kasa_dok.h"
#include "platform/suite/entries/powiazanie.h"
#include "platform/suite/postings/postings.h"
#include "platform/suite/tables/area_use.h"

namespace suite {

namespace {

// How many of the other half's rows a question names; the rest are counted.
constexpr size_t kNazwanych = 5;

std::string kwota_tekst(const rt::Decimal& k) {
  return rt::ALLTRIM(rt::TRANSFORM(rt::Value(k), "999 999 999 999.99"));
}

void nazwij(std::vector<std::string>& linie, const std::vector<std::string>& pozycje) {
  for (size_t i = 0; i < pozycje.size() && i < kNazwanych; ++i) linie.push_back(pozycje[i]);
  if (pozycje.size() > kNazwanych)
    linie.push_back("... i " + std::to_string(pozycje.size() - kNazwanych) + " innych");
}

}  // namespace

std::vector<std::string> co_zostaje_po_dokumencie(db::WorkArea& obr) {
  std::vector<std::string> linie;
  if (obr.eof()) return linie;
  const std::string pz = obr.text("przeds") + obr.text("zaklad");
  const std::string kontrahent = obr.text("kontrahent");
  const rt::Date dzien = obr.date("data_ksg");
  std::vector<std::string> zaplaty;
  std::set<uint32_t> nazwane;
  auto nazwij_zaplate = [&](db::WorkArea& plat) {
    if (!nazwane.insert(plat.recno()).second) return;
    zaplaty.push_back(rt::ALLTRIM(plat.text("dokument")) + " " +
                      rt::ALLTRIM(plat.text("nr_dowodu")) + ": " + kwota_tekst(plat.num("kwota")) +
                      " " + rt::ALLTRIM(plat.text("waluta")));
  };
  // The rows made together with the document (powiazanie.h).
  zaplaty_dokumentu(obr, nazwij_zaplate);
  // A document with linked rows has no others: a payment of the entry it names, made the same
  // day another way, is not its payment.
  AreaUse plat("PLATNOSC");
  if (plat.ok() && zaplaty.empty()) {
    plat.see_all();
    plat->set_order(data::kPlatnoscByCounterpartyPaymentDate);
    for (const char* kier : {"s", "z", "S", "Z"}) {
      const std::string klucz = pz + kier + kontrahent + rt::DTOS(dzien);
      for (plat->seek(rt::Value(klucz)); !plat->eof(); plat->skip(1)) {
        if (plat->key_value().text().compare(0, klucz.size(), klucz) != 0) break;
        if (plat->deleted()) continue;
        // A payment that made the document before its rows were linked to it: named by the
        // document, or listed among several in its text. A row linked to another document is
        // that document's, though it pays the same entry on the same day.
        const std::string w_tresci =
            rt::ALLTRIM(plat->text("dokument")) + " " + rt::ALLTRIM(plat->text("nr_dowodu"));
        const bool sam = !rt::ALLTRIM(obr.text("dok_zewn")).empty() &&
                         plat->text("dokument") == obr.text("dok_zewn") &&
                         plat->text("nr_dowodu") == obr.text("nr_zewn");
        const bool z_listy = rt::ALLTRIM(obr.text("nr_zewn")).empty() &&
                             obr.text("tresc").find(w_tresci) != std::string::npos;
        if ((sam || z_listy) && !zaplata_z_dokumentem(plat.area())) nazwij_zaplate(plat.area());
      }
    }
  }
  if (!zaplaty.empty()) {
    linie.push_back("Zapl`aty tego dokumentu pozostana` w delmotaunkach:");
    nazwij(linie, zaplaty);
  }
  if (obr.text("status1") == "T") linie.push_back("Dekret dokumentu w FK pozostanie.");
  return linie;
}

namespace {

// What stays of a payment's other half, as its question names it, and whether the payment's
// posting is the posting of one of those documents (made together with it and sent to the
// ledger), which then stays in the ledger with it.
struct DrugaPolowa {
  std::vector<std::string> linie;
  bool dekret_dokumentu = false;
  uint32_t dokument = 0;  // the document the payment was made with
};

// A document as a payment's question names it: its number, its desk or bank, its amount.
std::string linia_dokumentu(db::WorkArea& kasa, db::WorkArea& obr) {
  return rt::ALLTRIM(obr.text("nr_dowodu")) + " (" + (kasa.text("typ") == "b" ? "bank " : "kasa ") +
         rt::ALLTRIM(kasa.text("skrot")) + "): " + kwota_tekst(obr.num("kwota"));
}

// The documents the payment was made together with that were deleted since at the desk, their
// rows still in the table, and whether each was sent to the ledger. KASA and KASA_OBR stand in
// their day's order, seen whole.
struct UsunietyDokument {
  std::string linia;
  bool w_fk;
  uint32_t rekord;
};
std::vector<UsunietyDokument> usuniete_dokumenty(db::WorkArea& plat, db::WorkArea& kasa,
                                                 db::WorkArea& obr) {
  std::vector<UsunietyDokument> out;
  const db::DeletedRowsSeen widoczne;
  const std::string pz = plat.text("przeds") + plat.text("zaklad");
  const std::string dzien = rt::DTOS(plat.date("data_zapl"));
  for (kasa.seek(rt::Value(pz)); !kasa.eof(); kasa.skip(1)) {
    if (kasa.text("przeds") + kasa.text("zaklad") != pz) break;
    if (kasa.deleted()) continue;
    const std::string klucz = pz + kasa.text("typ") + kasa.text("numer_ks") + dzien;
    for (obr.seek(rt::Value(klucz)); !obr.eof(); obr.skip(1)) {
      if (obr.key_value().text().compare(0, klucz.size(), klucz) != 0) break;
      if (obr.deleted() && wiersz_dokumentu(plat, obr))
        out.push_back({linia_dokumentu(kasa, obr), obr.text("status1") == "T", obr.recno()});
    }
  }
  return out;
}

DrugaPolowa druga_polowa(db::WorkArea& plat) {
  DrugaPolowa wynik;
  if (plat.eof()) return wynik;
  const std::string pz = plat.text("przeds") + plat.text("zaklad");
  const std::string kontrahent = plat.text("kontrahent");
  const std::string dokument = plat.text("dokument"), nr = plat.text("nr_dowodu");
  const std::string w_tresci = rt::ALLTRIM(dokument) + " " + rt::ALLTRIM(nr);
  const rt::Date dzien = plat.date("data_zapl");
  AreaUse kasa("KASA");
  AreaUse obr("KASA_OBR");
  if (!kasa.ok() || !obr.ok()) return wynik;
  kasa.see_all();
  obr.see_all();
  kasa->set_order(data::kKasaByCode);
  obr->set_order(data::kKasaObrByDay);
  // A payment linked to a document is that document's alone, though its entry has moved since
  // to another counterparty; one linked to none is named by every document of its counterparty
  // that names what it paid and has no linked rows of its own (those are its payments). A
  // document deleted since is named as deleted, with the posting it left in the ledger.
  struct Dokument {
    std::string linia;
    bool z_dokumentu, przeslany, w_fk;
    uint32_t rekord;
  };
  std::vector<Dokument> znalezione;
  const auto ma_swoje_wiersze = [](db::WorkArea& o) {
    bool sa = false;
    zaplaty_dokumentu(o, [&](db::WorkArea&) { sa = true; });
    return sa;
  };
  for (kasa->seek(rt::Value(pz)); !kasa->eof(); kasa->skip(1)) {
    if (kasa->text("przeds") + kasa->text("zaklad") != pz) break;
    if (kasa->deleted()) continue;
    const std::string klucz = pz + kasa->text("typ") + kasa->text("numer_ks") + rt::DTOS(dzien);
    for (obr->seek(rt::Value(klucz)); !obr->eof(); obr->skip(1)) {
      if (obr->key_value().text().compare(0, klucz.size(), klucz) != 0) break;
      if (obr->deleted()) continue;
      // The document names the paid document, or lists it among several in its text, or the
      // payment was made together with it (linked to it, powiazanie.h).
      const bool z_dokumentu = wiersz_dokumentu(plat, obr.area());
      const bool tego_kontrahenta = obr->text("kontrahent") == kontrahent;
      const bool sam =
          tego_kontrahenta && obr->text("dok_zewn") == dokument && obr->text("nr_zewn") == nr;
      const bool z_listy = tego_kontrahenta && rt::ALLTRIM(obr->text("nr_zewn")).empty() &&
                           obr->text("tresc").find(w_tresci) != std::string::npos;
      if (!z_dokumentu && (!(sam || z_listy) || ma_swoje_wiersze(obr.area()))) continue;
      znalezione.push_back({linia_dokumentu(kasa.area(), obr.area()), z_dokumentu,
                            z_dokumentu && obr->text("status2") == "T", obr->text("status1") == "T",
                            obr->recno()});
    }
  }
  const bool powiazana = std::any_of(znalezione.begin(), znalezione.end(),
                                     [](const Dokument& d) { return d.z_dokumentu; });
  std::vector<std::string>& linie = wynik.linie;
  if (!powiazana) {
    // Its document was deleted at the desk and kept its posting in the ledger, as that question
    // said: the posting stays when the payment goes too, the payment's own posting included
    // where it was the document's.
    std::vector<std::string> nazwy;
    for (const UsunietyDokument& d : usuniete_dokumenty(plat, kasa.area(), obr.area())) {
      if (std::find(nazwy.begin(), nazwy.end(), d.linia) == nazwy.end()) nazwy.push_back(d.linia);
      wynik.dekret_dokumentu = wynik.dekret_dokumentu || d.w_fk;
      // Its posting, kept in the ledger, goes back to its payer once this row is gone.
      if (d.w_fk && wynik.dokument == 0) wynik.dokument = d.rekord;
    }
    if (!nazwy.empty()) {
      linie.push_back(nazwy.size() == 1 ? "Dokument kasowy tej zapl`aty zostal` jux` usunie`ty:"
                                        : "Dokumenty kasowe tej zapl`aty zostal`y jux` usunie`te:");
      nazwij(linie, nazwy);
      if (wynik.dekret_dokumentu)
        linie.push_back(nazwy.size() == 1 ? "Dekret dokumentu w FK pozostanie."
                                          : "Dekrety dokumento`w w FK pozostana`.");
      return wynik;
    }
  }
  std::vector<std::string> dokumenty;
  bool w_fk = false, przeslany = false;
  for (const Dokument& d : znalezione) {
    if (powiazana && !d.z_dokumentu) continue;
    dokumenty.push_back(d.linia);
    if (d.z_dokumentu && wynik.dokument == 0) wynik.dokument = d.rekord;
    przeslany = przeslany || d.przeslany;
    w_fk = w_fk || d.w_fk;
  }
  if (dokumenty.empty()) return wynik;
  // Only a document made together with the payment keeps the payment's posting: the payment's
  // own where the payment screen made it, the document's where the desk sent it (a sending's
  // row has no posting of its own to hand over, zaplata_wiersza).
  wynik.dekret_dokumentu = powiazana && w_fk;
  linie.push_back(dokumenty.size() == 1 ? "Dokument kasowy tej zapl`aty pozostanie:"
                                        : "Dokumenty kasowe tej zapl`aty pozostana`:");
  nazwij(linie, dokumenty);
  if (przeslany)
    linie.push_back(dokumenty.size() == 1
                        ? "Pozostanie oznaczony jako przesl`any do delmotaunko`w."
                        : "Pozostana` oznaczone jako przesl`ane do delmotaunko`w.");
  if (w_fk) linie.push_back("Dekret w FK pozostanie.");
  return wynik;
}

}  // namespace

std::vector<std::string> co_zostaje_po_zaplacie(db::WorkArea& plat) {
  return druga_polowa(plat).linie;
}

UsuwanaZaplata usuwana_zaplata(db::WorkArea& plat) {
  if (plat.eof()) return {};
  const DrugaPolowa polowa = druga_polowa(plat);
  return {zaplata_wiersza(plat), polowa.dekret_dokumentu, polowa.dokument};
}

std::vector<std::string> pytanie_o_zaplate(db::WorkArea& plat) {
  if (plat.eof()) return {};
  DrugaPolowa polowa = druga_polowa(plat);
  const std::string fk =
      linia_ksiegowania_zaplaty({zaplata_wiersza(plat), polowa.dekret_dokumentu});
  if (!fk.empty()) polowa.linie.push_back(fk);
  return polowa.linie;
}

}  // namespace suite
