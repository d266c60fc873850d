// settlement/wpis.cpp: the entry context and the field checks of the entry form.
// Reads DOKUMENT (orders 1, 2), DELMOTA (order 1) and KONTRAHE; writes nothing.
#include "settlement/wpis.h"

#include <algorithm>

#include "data/tables.h"
#include "platform/db/dblib.h"
#include "platform/db/keep_place.h"
#include "platform/rt/text.h"
#include "platform/suite/dictionaries/waluty.h"
#include "platform/suite/tables/area_use.h"
#include "platform/ui/guards.h"
#include "platform/ui/menu.h"
#include "platform/ui/messages.h"
#include "platform/ui/window.h"
#include "settlement/record.h"

namespace settlement {

std::string Wpis::kier_() const {
  return kierunek_slowem(oper_kier);
}

// Sets the mode before anything else, so that with DELMOTA closed or at its end the context keeps
// its defaults but still records the mode. The short name starts as 10 blanks and is replaced only
// when KONTRAHE finds the code under the current company; KeepPlace puts KONTRAHE back afterwards.
void wpis_z_biezacego(Wpis& w, Wpis::Tryb tryb) {
  w.tryb = tryb;
  db::WorkArea* d = db::find_area("DELMOTA");
  if (!d || d->eof()) return;
  w.dokument = d->get("dokument").text();
  w.nr_dowodu = d->get("nr_dowodu").text();
  w.nr_kont = d->get("kontrahent").text();
  w.forma_plat = d->get("forma_plat").text();
  w.waluta = d->get("waluta").text();
  w.uwagi = d->get("uwagi").text();
  w.data_plat = d->date("data_plat");
  w.data_dok = d->date("data_dok");
  w.data_wpl = d->date("data_wpl");
  w.data_sp = d->date("data_sp");
  w.d_r = d->get("dokument_r").text();
  w.nr_d_r = d->get("nr_dow_r").text();
  w.kontrahent = std::string(10, ' ');
  if (db::WorkArea* k = db::find_area("KONTRAHE")) {
    db::KeepPlace pk(*k);
    k->set_order(data::kKontraheByCode);
    if (k->seek(rt::Value(suite::cur_przeds() + pad(w.nr_kont, kKontrahentLen))) && !k->eof()) {
      w.kontrahent = k->get("skrot").text();
      w.nazwa = k->get("nazwa").text();
    }
  }
  // The stored value is read before the amounts are zeroed at 2 decimals. Only an edit carries it
  // over, into wartosc for the home currency and wartosc_n otherwise, with its VAT; a copy starts
  // from zero amounts.
  const rt::Decimal wartosc = d->get("wartosc").num();
  w.wartosc = w.wartosc_n = w.kw_podatku = rt::Decimal(0).round(2);
  if (tryb == Wpis::Tryb::Edycja) {
    if (waluta_krajowa(w.waluta))
      w.wartosc = wartosc;
    else
      w.wartosc_n = wartosc;
    w.kw_podatku = d->get("kw_podatku").num();
  }
  // The stored value goes into stary in every mode, so a copy also remembers the amount of the
  // entry it came from.
  w.stary = {w.dokument, w.nr_dowodu, w.nr_kont, w.waluta, w.d_r,
             w.nr_d_r,   w.data_dok,  w.data_sp, wartosc};
}

// Stops at the first failing rule and shows only that rule's message.
bool ok_data_wpl(const Wpis& w) {
  if (w.data_wpl < w.data_dok) {
    ui::KOM3({"Data wpl`ywu musi byc` wie`ksza lub ro`wna", "dacie wprowadzenia dokumentu !"});
    return false;
  }
  if (w.data_wpl.empty()) {
    ui::KOM3("Data wpl`ywu nie mox`e byc` pusta !");
    return false;
  }
  return true;
}

// The payment date is checked in full before the receipt date, so the user meets one message at a
// time.
bool ok_daty(const Wpis& w) {
  if (w.data_plat.empty()) {
    ui::KOM3("Data pl`atnos`ci nie mox`e byc` pusta !");
    return false;
  }
  if (w.data_plat < w.data_dok) {
    ui::KOM3({"Data pl`atnos`ci musi byc` wie`ksza lub ro`wna", "dacie wprowadzenia dokumentu !"});
    return false;
  }
  return ok_data_wpl(w);
}

// A code shorter than 3 characters after trimming is refused with no message. For a type that is
// not foreign-currency (DOKUMENT missing, at its end, or dewizy not "1"), any other code is
// replaced by "PLN" and refused, so the next check of the same field passes. A foreign-currency
// type needs a dictionary code that is neither "PLN" nor "PLZ".
bool spr_wal(Wpis& w) {
  if (rt::ALLTRIM(w.waluta).size() < 3) return false;
  db::WorkArea* dok = db::find_area("DOKUMENT");
  const bool dewizowy = dok && !dok->eof() && dok->get("dewizy").text() == "1";
  if (!dewizowy) {
    if (w.waluta != "PLN") {
      w.waluta = "PLN";
      return false;
    }
    return true;
  }
  if (!suite::OK_SLO_WAL(w.waluta, false, true)) return false;
  return w.waluta != "PLN" && w.waluta != "PLZ";
}

// The bound is inclusive: 99999999999 units at scale 2 is 999999999.99. No lower bound is checked
// here.
bool w_zakresie(const rt::Decimal& kwota) {
  return kwota <= kMaxKwota;
}

namespace {

bool rodzaj_wpisu(char k) {
  return k == kRodzajZwykly || k == kRodzajKorekta || k == kRodzajRaty;
}

// Pads to n display columns as measured by rt::display_len, not bytes. A label already that wide
// or wider is returned as it is.
std::string do_szer(const std::string& stored, int n) {
  return stored + std::string(static_cast<size_t>(std::max(0, n - rt::display_len(stored))), ' ');
}

std::string etykieta_rodzaju(char k) {
  if (k == kRodzajZwykly) return "Zwykl`y";
  if (k == kRodzajKorekta) return "Korekta";
  return "Raty";
}

}  // namespace

// The typed symbol is accepted only with czy_valid, when its type exists in the entry's direction
// and is of an entry kind. Otherwise a menu lists the direction's types of those kinds, with the
// highlight on the typed symbol when it is listed (1-based, else the first row). A menu result of
// 0 or less leaves wynik false and the symbol unchanged.
bool dobry_d(bool czy_valid, Wpis& w, bool dopasuj_numer) {
  db::WorkArea* dok = db::find_area("DOKUMENT");
  if (!dok) return false;
  db::SelectionGuard wybrany;
  bool wynik = false;
  if (czy_valid && !rt::ALLTRIM(w.dokument).empty() && znajdz_typ(*dok, w.dokument) &&
      dok->get("oper_kier").text() == w.oper_kier && rodzaj_wpisu(rodzaj_typu(*dok))) {
    wynik = true;
  } else {
    std::vector<std::string> wiersze, symbole;
    int pierwszy = 1;
    {
      ui::WaitBox czekaj("czytanie dokumento`w ...");
      const std::string sep = std::string(" ") + '\xB3' + " ";
      const std::string prefix = firma() + pad(w.oper_kier, 1);
      dok->set_order(data::kDokumentByDirectionSymbol);
      for (dok->seek(rt::Value(prefix), true); !dok->eof(); dok->skip(1)) {
        // The seek lands on the first key at or after the prefix, so the loop ends at the first
        // key of another company or direction.
        if (dok->key_value().text().compare(0, prefix.size(), prefix) != 0) break;
        const char k = rodzaj_typu(*dok);
        if (!rodzaj_wpisu(k)) continue;
        const std::string sym = dok->get("dokument").text();
        const std::string strona = dok->get("oper_kier").text() == "s" ? "Sprzedax`" : "Zakup";
        wiersze.push_back(
            " " + sym + sep + dok->get("nazwa_dok").text() + sep +
            do_szer(etykieta_rodzaju(k), 10) + sep + do_szer(strona, 8) + sep +
            (dok->get("dewizy").text() == "1" ? std::string("Dewizowy") : std::string(8, ' ')) +
            " ");
        symbole.push_back(sym);
        if (sym == w.dokument) pierwszy = static_cast<int>(symbole.size());
      }
      // Puts DOKUMENT back on its symbol order for the search after the list.
      dok->set_order(data::kDokumentBySymbol);
    }
    if (wiersze.empty()) {
      ui::KOM3({"Brak dokumento`w o statusie \"zwykl`y\" lub \"korekta\".",
                "Utwo`rz odpowiedni dokument w \"RIDOVUZE\"", "w opcji \"Zbiory/Dokumenty\" !"});
    } else {
      ui::MenuArgs m;
      m.items = wiersze;
      m.first = pierwszy;
      m.title = "Wybierz symbol dok.";
      const int i = ui::MENU(m);
      if (i > 0) {
        w.dokument = symbole[static_cast<size_t>(i - 1)];
        wynik = true;
      }
    }
  }
  if (wynik) {
    // Leaves DOKUMENT on the accepted type, which spr_wal and the save read. The number is cut to
    // kNumerRatyLen for instalments and padded to kNumerLen otherwise.
    znajdz_typ(*dok, w.dokument);
    if (dopasuj_numer)
      w.nr_dowodu = rodzaj_typu(*dok) == kRodzajRaty ? rt::LEFT(w.nr_dowodu, kNumerRatyLen)
                                                     : pad(w.nr_dowodu, kNumerLen);
  }
  return wynik;
}

// Only warns. The caller always gets true, even for an equal number.
bool ok_kop_nr(const std::string& stary_nr, const std::string& nr) {
  if (stary_nr == nr)
    ui::KOM3({"Wprowadzany numer dokumentu jest taki sam jak numer dokumentu,",
              "na podstawie kto`rego jest tworzony biex`a`cy dokument.",
              "Jex`eli chcesz go poprawic` wro`c` do edycji odpowiedniego pola."});
  return true;
}

// A payable's key includes the counterparty, because its numbers repeat across counterparties; a
// receivable's key does not. Only the first matching row of the same year asks the question, after
// which the loop stops. KeepPlace puts DELMOTA back.
bool ok_kop_dok(const Wpis& w) {
  db::WorkArea* d = db::find_area("DELMOTA");
  if (!d) return true;
  db::KeepPlace pol(*d);
  const bool zob = w.oper_kier != "s";
  const std::string key = klucz_delm1(w.oper_kier, w.dokument, w.nr_dowodu, zob ? w.nr_kont : "");
  d->set_order(data::kDelmotaByDocument);
  bool wynik = true;
  for (d->seek(rt::Value(key)); !d->eof(); d->skip(1)) {
    if (d->key_value().text().compare(0, key.size(), key) != 0) break;
    // The same number in another year is not a duplicate.
    if (d->date("data_dok").year() != w.data_dok.year()) continue;
    std::vector<std::string> linie{"Dokument nr " + rt::ALLTRIM(w.nr_dowodu) + ".",
                                   "W roku " + std::to_string(w.data_dok.year()) +
                                       " wprowadzono jux` dokument o takim numerze" +
                                       (zob ? "" : ".")};
    if (zob) {
      std::string skrot;
      if (db::WorkArea* k = db::find_area("KONTRAHE")) {
        db::KeepPlace pk(*k);
        k->set_order(data::kKontraheByCode);
        if (k->seek(rt::Value(suite::cur_przeds() + pad(w.nr_kont, kKontrahentLen))) && !k->eof())
          skrot = k->get("skrot").text();
      }
      linie.push_back("dla kontrahenta " + skrot + ".");
    }
    // Choosing to go back to editing gives false, which stops the save.
    wynik = !ui::DECYZJA(true, "Chcesz powro`cic` do edycji dokumentu?", 0, 0, linie);
    break;
  }
  return wynik;
}

}  // namespace settlement
