// platform/suite/cash/kasa_dok.cpp: the checks of a new cash or bank document, the type choice
// from the catalogue lines, the payment's titles and the cash document of a payment.
// Reads KASA, KASA_OBR, DOKUMENT, DELMOTA; writes through zapisz_nowy_dok (kasa_zapis.cpp).
#include "platform/suite/cash/kasa_dok.h"

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <set>

#include "data/tables.h"
#include "platform/db/dblib.h"
#include "platform/db/lockguard.h"
#include "platform/db/unit.h"
#include "platform/rt/numfmt.h"
#include "platform/rt/text.h"
#include "platform/rt/vars.h"
#include "platform/suite/cash/kasa_typ.h"
#include "platform/suite/dictionaries/waluty.h"
#include "platform/suite/documents/szablon.h"
#include "platform/suite/tables/area_use.h"
#include "platform/term/terminal.h"
#include "platform/ui/menu.h"
#include "platform/ui/messages.h"
#include "platform/ui/statline.h"

namespace suite {

namespace {

const char* const kWyplataKasy = "Brak s`rodko`w w kasie na wypl`ate` !";

constexpr int kCzekajNaDokument = 30000;
int g_czekaj_na_dokument = kCzekajNaDokument;

const char* const kKasaZablokowana =
    "Dokumenty kasy sa` zablokowane przez innego ux`ytkownika w sieci !";

std::string waluta_kasy(std::string_view w) {
  std::string t = rt::UPPER(rt::ALLTRIM(w));
  return t.empty() || t == "PLZ" ? "PLN" : t;
}

}  // namespace

std::optional<TypDok> typ_dok(const std::string& symbol) {
  AreaUse dok("DOKUMENT");
  if (!dok.ok()) return std::nullopt;
  dok->set_order(data::kDokumentBySymbol);
  if (!dok->seek(rt::Value(cur_przeds() + cur_zaklad() + fit(symbol, 3))) || dok->eof())
    return std::nullopt;
  TypDok t;
  t.recno = dok->recno();
  t.dokument = dok->get("dokument").text();
  t.oper_kier = dok->get("oper_kier").text();
  t.delmota = dok->get("delmota").text();
  t.dewizy = dok->get("dewizy").text();
  t.nr_dow_os = dok->get("nr_dow_os").num().to_int64();
  t.szablon = dok->get("szablon").text();
  return t;
}

bool SPR_KASA(const std::string& symbol, const std::string& tekst, rt::Date data, bool komunikat) {
  std::string nr = rt::ALLTRIM(tekst);
  if (nr.empty()) {
    if (komunikat) ui::KOM3("Numer dokumentu nie mox`e byc` pusty !");
    return false;
  }
  AreaUse kasa("KASA");
  AreaUse obr("KASA_OBR");
  if (!kasa.ok() || !obr.ok()) return false;
  kasa.see_all();
  obr.see_all();
  const std::string pz = cur_przeds() + cur_zaklad();
  const std::string reszta = rt::PADL(std::to_string(data.empty() ? 0 : data.year()), 4) +
                             fit(symbol, 3) + fit(nr, field_width(obr.area(), "nr_dowodu"));
  kasa->set_order(3);
  obr->set_order(1);
  for (kasa->seek(rt::Value(pz)); !kasa->eof(); kasa->skip(1)) {
    if (kasa->get("przeds").text() + kasa->get("zaklad").text() != pz) break;
    std::string desk = pz + kasa->get("typ").text() + kasa->get("numer_ks").text();
    if (obr->seek(rt::Value(desk + reszta)) && !obr->eof()) {
      if (komunikat)
        ui::KOM3({"Dokument " + rt::ALLTRIM(symbol) + " " + nr + " jux` istnieje !",
                  "Podaj inny numer dokumentu."});
      return false;
    }
  }
  return true;
}

rt::Decimal ruch_dokumentu(const std::string& oper_kier, const rt::Decimal& kwota) {
  if (oper_kier == "s") return kwota;
  if (oper_kier == "z") return -kwota;
  return rt::Decimal(0);
}

namespace {

std::string kierunek_typu(std::map<std::string, std::string>& znane, const std::string& symbol) {
  auto it = znane.find(symbol);
  if (it != znane.end()) return it->second;
  auto typ = typ_dok(symbol);
  return znane[symbol] = typ ? typ->oper_kier : std::string();
}

// A move without a date stands after every document: it reaches the stored balance alone.
rt::Date dzien_ruchu(rt::Date d) {
  return d.empty() ? rt::Date::from_ymd(9999, 12, 31) : d;
}

}  // namespace

StanDzienny stan_po_zmianie(const std::vector<RuchStanu>& ruchy) {
  StanDzienny wynik;
  db::WorkArea* kasa = db::find_area("KASA");
  if (kasa == nullptr || kasa->eof()) {
    wynik.wystarczy = false;
    return wynik;
  }
  if (kasa->get("typ").text() != "k" || ruchy.empty()) return wynik;
  std::map<rt::Date, rt::Decimal> zmiana_dnia;
  for (const RuchStanu& r : ruchy) zmiana_dnia[dzien_ruchu(r.data)] += r.kwota;
  // Only days from the first one the moves lower can be refused: a change that lowers none
  // (a receipt, a payout moved later) reads no document at all.
  std::optional<rt::Date> od;
  rt::Decimal narastajaco = 0;
  for (const auto& [d, kwota] : zmiana_dnia) {
    narastajaco += kwota;
    if (narastajaco.sign() < 0) {
      od = d;
      break;
    }
  }
  if (!od) return wynik;
  // The documents after that day, by day: a day's balance is the stored one less what came
  // in and went out after it. The date order starts there, so a desk's history before the
  // day is never read, under the locks its writers hold.
  std::map<rt::Date, rt::Decimal> dokumenty_dnia;
  if (od->year() < 9999) {
    AreaUse obr("KASA_OBR");
    if (!obr.ok()) {
      wynik.wystarczy = false;
      return wynik;
    }
    obr.see_all();
    obr->set_order(data::kKasaObrByDate);
    const std::string biurko = kasa->get("przeds").text() + kasa->get("zaklad").text() +
                               kasa->get("typ").text() + kasa->get("numer_ks").text();
    std::map<std::string, std::string> kierunki;
    for (obr->seek(rt::Value(biurko + rt::DTOS(*od + 1)), true); !obr->eof(); obr->skip(1)) {
      if (rt::LEFT(obr->get("przeds").text() + obr->get("zaklad").text() + obr->get("typ").text() +
                       obr->get("numer_ks").text(),
                   static_cast<int>(biurko.size())) != biurko)
        break;
      if (obr->deleted()) continue;
      const rt::Date d = obr->get("data_ksg").date();
      dokumenty_dnia[d] += ruch_dokumentu(kierunek_typu(kierunki, obr->get("dokument").text()),
                                          obr->get("kwota").num());
      zmiana_dnia.emplace(d, rt::Decimal(0));
    }
  }
  rt::Decimal po_dniu = 0;  // the documents dated after the day looked at
  for (const auto& [d, kwota] : dokumenty_dnia) po_dniu += kwota;
  const rt::Decimal stan = kasa->get("stan").num();
  rt::Decimal zmiana = 0;
  bool obnizony = false;
  for (const auto& [d, kwota] : zmiana_dnia) {
    zmiana += kwota;
    if (auto it = dokumenty_dnia.find(d); it != dokumenty_dnia.end()) po_dniu -= it->second;
    if (zmiana.sign() >= 0) continue;
    const rt::Decimal przed = stan - po_dniu;
    if (!obnizony || przed < wynik.najnizszy) wynik.najnizszy = przed;
    if (!obnizony) wynik.od = d;
    obnizony = true;
    if ((przed + zmiana).sign() < 0) wynik.wystarczy = false;
  }
  return wynik;
}

std::vector<std::string> odmowa_stanu(const StanDzienny& s, bool wyplata) {
  std::string od;
  if (!s.od.empty() && s.od.year() < 9999) od = " od dnia " + rt::DTOC(s.od);
  return {wyplata ? kWyplataKasy : "Stan kasy spadl`by ponix`ej zera !",
          "Najnix`szy stan kasy" + od + ": " +
              rt::ALLTRIM(rt::TRANSFORM(rt::Value(s.najnizszy), "999 999 999 999.99"))};
}

std::vector<std::string> odmowa_srodkow(bool nowy, const rt::Decimal& kwota,
                                        const std::string& symbol, rt::Date data) {
  db::WorkArea* kasa = db::find_area("KASA");
  if (kasa == nullptr || kasa->eof()) return {"Brak kasy !"};
  if (kasa->get("typ").text() != "k") return {};
  auto typ = typ_dok(symbol);
  if (!typ) return {};
  std::vector<RuchStanu> ruchy{{data, ruch_dokumentu(typ->oper_kier, kwota)}};
  if (!nowy) {
    // An edit takes the document out on its old day and puts it in on its new one.
    db::WorkArea* obr = db::find_area("KASA_OBR");
    if (obr != nullptr && !obr->eof())
      ruchy.push_back(
          {obr->get("data_ksg").date(), -ruch_dokumentu(typ->oper_kier, obr->get("kwota").num())});
  }
  const StanDzienny s = stan_po_zmianie(ruchy);
  if (s.wystarczy) return {};
  return odmowa_stanu(s, typ->oper_kier == "z");
}

bool K_SPR_STAN(bool nowy, const rt::Decimal& kwota, const std::string& symbol, bool komunikat,
                rt::Date data) {
  db::WorkArea* kasa = db::find_area("KASA");
  if (kasa == nullptr || kasa->eof()) return false;
  const std::vector<std::string> odmowa = odmowa_srodkow(nowy, kwota, symbol, data);
  if (odmowa.empty()) return true;
  if (komunikat) ui::KOM3(odmowa);
  return false;
}

bool KAS_SPR_DOK(bool wybor, std::string& symbol, std::string& oper_kier, int64_t& numer,
                 std::string& szablon, const std::vector<std::string>& linie) {
  auto symbol_linii = [](const std::string& l) { return rt::SUBSTR(l, 2, 3); };
  std::string wybrany;
  if (!wybor)
    for (const auto& l : linie)
      if (symbol_linii(l) == fit(symbol, 3)) wybrany = symbol_linii(l);
  // A symbol the lines do not carry is answered with the lines themselves, so that the user
  // sees which types may be used and takes one of them.
  if (wybrany.empty()) {
    if (linie.empty()) {
      ui::KOM3("Brak typo`w dokumento`w do wyboru !", 0, 0, 3);
      return false;
    }
    int start = 1;
    for (size_t i = 0; i < linie.size(); ++i)
      if (symbol_linii(linie[i]) == fit(symbol, 3)) start = static_cast<int>(i) + 1;
    int n = ui::MENU(linie, -1, -1, start);
    if (n <= 0) return false;
    wybrany = symbol_linii(linie[static_cast<size_t>(n - 1)]);
  }
  // The number offered follows the last document saved whole: a save that died half way is
  // rolled back first.
  db::settle_orphans(db::PRZEDS_PATH());
  auto typ = typ_dok(wybrany);
  if (!typ) {
    // A line whose type was removed from the types' table since the lines were read.
    ui::KOM3("Nie znaleziono typu dokumentu " + rt::ALLTRIM(wybrany) + " !", 0, 0, 3);
    return false;
  }
  symbol = wybrany;
  oper_kier = typ->oper_kier;
  numer = typ->nr_dow_os + 1;
  szablon = typ->szablon;
  return true;
}

bool symbol_przedplaty(const std::string& dokument) {
  const std::string s = fit(dokument, 3);
  if (s == "Po " || s == "Pl ") return true;
  const auto typ = rt::ALLTRIM(s).empty() ? std::nullopt : typ_dok(s);
  return typ && typ->delmota == "4";
}

std::string tytul_przedplaty() {
  return rt::_P("Przedpl`ata");
}

std::vector<std::string> GETZACO(const std::vector<uint32_t>& zaplaty) {
  std::string lista;
  if (db::WorkArea* d = db::find_area("DELMOTA")) {
    uint32_t rec = d->recno();
    for (uint32_t r : zaplaty) {
      d->go_to(r);
      if (d->eof()) continue;
      if (!lista.empty()) lista += ", ";
      lista +=
          rt::ALLTRIM(d->get("dokument").text()) + " " + rt::ALLTRIM(d->get("nr_dowodu").text());
    }
    d->go_to(rec);
  }
  // The words stand in the first text alone: a transfer replaces that text with its own
  // and keeps the others as detail lines.
  return {rt::_P("Zapl`ata za dokumenty:"), "", "", lista};
}

void TTR_INI(bool) {
  rt::set_var("ttr_init", false);
  rt::set_var("ttr_wlacz", 0);
}

void OP_SUMA(const rt::Decimal& suma) {
  ui::STATLINE("Suma zapl`at: " + rt::ALLTRIM(rt::STR(suma, 15, 2)) +
               "  Ctrl_W/ESC-Potwierdzenie,Enter/F4-Edycja");
}

std::string GETZACO_tekst(const std::vector<uint32_t>& zaplaty) {
  std::string razem;
  for (const std::string& t : GETZACO(zaplaty))
    if (!rt::ALLTRIM(t).empty()) razem += (razem.empty() ? "" : " ") + rt::ALLTRIM(t);
  return razem;
}

namespace {

struct Biurko {
  uint32_t recno;
  std::string rodzaj, numer_ks, skrot, dok_przyj, dok_wyd;
};

// Calls `row` on each register of that kind (KASA standing on it); false when KASA cannot be
// read.
bool rejestry_rodzaju(const std::string& rodzaj, const std::function<void(db::WorkArea&)>& row) {
  AreaUse kasa("KASA");
  if (!kasa.ok()) return false;
  kasa.see_all();
  kasa->set_order(3);
  const std::string prefix = cur_przeds() + cur_zaklad() + rodzaj;
  for (kasa->seek(rt::Value(prefix)); !kasa->eof(); kasa->skip(1)) {
    if (kasa->get("przeds").text() + kasa->get("zaklad").text() + kasa->get("typ").text() != prefix)
      break;
    row(kasa.area());
  }
  return true;
}

// The desks of that kind in the payment's currency. A bank fed by imported statements takes
// its documents from them only: it is left out, and counted in `z_wyciagow`, since the
// statement that carries the payment will bring its document.
std::vector<Biurko> biurka(const std::string& rodzaj, const std::string& waluta,
                           int* z_wyciagow = nullptr) {
  std::vector<Biurko> out;
  rejestry_rodzaju(rodzaj, [&](db::WorkArea& kasa) {
    if (waluta_kasy(kasa.get("waluta").text()) != waluta_kasy(waluta)) return;
    if (rodzaj == "b" && !kasa.get("typwycbank").num().is_zero()) {
      if (z_wyciagow != nullptr) ++*z_wyciagow;
      return;
    }
    out.push_back({kasa.recno(), rodzaj, kasa.get("numer_ks").text(), kasa.get("skrot").text(),
                   kasa.get("dok_przyj").text(), kasa.get("dok_wyd").text()});
  });
  return out;
}

// A payment type of that side whose currency flag fits the register's currency.
bool typ_strony(const TypDok& t, const std::string& kier, bool krajowa) {
  const std::string dew = rt::ALLTRIM(t.dewizy);
  return t.delmota == "3" && t.oper_kier == kier && (dew.empty() || dew == "0") == krajowa;
}

// The symbols that the registers of that kind name as their own or that their documents use.
// Order 1 groups documents by register, year and symbol, so one seek passes over all
// documents of one symbol.
std::set<std::string> symbole_rodzaju(const std::string& rodzaj) {
  std::set<std::string> out;
  const bool czytelna = rejestry_rodzaju(rodzaj, [&](db::WorkArea& kasa) {
    for (const char* pole : {"dok_przyj", "dok_wyd"})
      if (!rt::ALLTRIM(kasa.get(pole).text()).empty()) out.insert(kasa.get(pole).text());
  });
  if (!czytelna) return out;
  AreaUse obr("KASA_OBR");
  if (!obr.ok()) return out;
  obr.see_all();
  obr->set_order(data::kKasaObrByYear);
  const std::string prefix = cur_przeds() + cur_zaklad() + rodzaj;
  const size_t do_symbolu = prefix.size() +
                            static_cast<size_t>(field_width(obr.area(), "numer_ks")) + 4 +
                            static_cast<size_t>(field_width(obr.area(), "dokument"));
  obr->seek(rt::Value(prefix), true);
  while (!obr->eof()) {
    const std::string klucz = obr->key_value().text();
    if (klucz.compare(0, prefix.size(), prefix) != 0 || klucz.size() < do_symbolu) break;
    if (obr->deleted()) {
      obr->skip(1);
      continue;
    }
    out.insert(obr->get("dokument").text());
    obr->seek(rt::Value(klucz.substr(0, do_symbolu) + "\xFF"), true);
  }
  return out;
}

// The symbol of the register's newest document of that side, empty when it has none.
std::string typ_wlasnych_dokumentow(const Biurko& b, const std::string& kier, bool krajowa) {
  AreaUse obr("KASA_OBR");
  if (!obr.ok()) return {};
  obr.see_all();
  obr->set_order(data::kKasaObrByDate);
  const std::string prefix = cur_przeds() + cur_zaklad() + b.rodzaj + b.numer_ks;
  std::map<std::string, bool> pasuje;
  if (!obr->seek_last(rt::Value(prefix))) return {};
  for (; !obr->bof() && !obr->eof(); obr->skip(-1)) {
    if (obr->key_value().text().compare(0, prefix.size(), prefix) != 0) break;
    if (obr->deleted()) continue;
    const std::string symbol = obr->get("dokument").text();
    auto it = pasuje.find(symbol);
    if (it == pasuje.end()) {
      const auto typ = typ_dok(symbol);
      it = pasuje.emplace(symbol, typ && typ_strony(*typ, kier, krajowa)).first;
    }
    if (it->second) return symbol;
  }
  return {};
}

// The type of a register's document of that side: its own type when the register names one;
// else the type its documents of that side already use; else one of the payment types its
// documents browse offers, the user choosing when there are several. A desk never takes a type
// that a bank names or its documents use, nor a bank a desk's, so that their series stay
// apart. Empty when there is none, or when the user left the choice (`porzucony`).
std::string typ_dla_biurka(const Biurko& b, const std::string& kier, bool krajowa,
                           bool& porzucony) {
  porzucony = false;
  const std::string wlasny = kier == "s" ? b.dok_przyj : b.dok_wyd;
  if (!rt::ALLTRIM(wlasny).empty() && typ_dok(wlasny)) return wlasny;
  if (std::string uzywany = typ_wlasnych_dokumentow(b, kier, krajowa); !uzywany.empty())
    return uzywany;
  const std::set<std::string> cudze = symbole_rodzaju(b.rodzaj == "k" ? "b" : "k");
  std::vector<std::string> symbole, pozycje;
  {
    AreaUse dok("DOKUMENT");
    if (!dok.ok()) return {};
    dok.see_all();
    dok->set_order(data::kDokumentBySymbol);
    const std::string pz = cur_przeds() + cur_zaklad();
    for (dok->seek(rt::Value(pz)); !dok->eof(); dok->skip(1)) {
      if (dok->get("przeds").text() + dok->get("zaklad").text() != pz) break;
      TypDok t;
      t.delmota = dok->get("delmota").text();
      t.oper_kier = dok->get("oper_kier").text();
      t.dewizy = dok->get("dewizy").text();
      const std::string symbol = dok->get("dokument").text();
      if (!typ_strony(t, kier, krajowa) || cudze.count(symbol)) continue;
      symbole.push_back(symbol);
      pozycje.push_back(" " + symbol + " | " + rt::PADR(dok->get("nazwa_dok").text(), 20) + " ");
    }
  }
  if (symbole.size() <= 1) return symbole.empty() ? std::string() : symbole.front();
  // The types of the register's own kind come first, in symbol order, so that Enter on a new
  // desk's first document does not take a bank's type: first those the registers of its kind
  // name or use, then, where no register tells, those of its kind's letter (a desk's symbols
  // begin with "K", a bank's with "B", as the bank's default for its statement documents does).
  const std::set<std::string> swoje = symbole_rodzaju(b.rodzaj);
  const char wlasna = b.rodzaj == "k" ? 'K' : 'B';
  auto ranga = [&](size_t i) {
    if (swoje.count(symbole[i])) return 0;
    return !symbole[i].empty() && symbole[i][0] == wlasna ? 1 : 2;
  };
  std::vector<size_t> kolejnosc(symbole.size());
  for (size_t i = 0; i < kolejnosc.size(); ++i) kolejnosc[i] = i;
  std::stable_sort(kolejnosc.begin(), kolejnosc.end(),
                   [&](size_t x, size_t y) { return ranga(x) < ranga(y); });
  {
    std::vector<std::string> s2, p2;
    for (size_t i : kolejnosc) {
      s2.push_back(symbole[i]);
      p2.push_back(pozycje[i]);
    }
    symbole = std::move(s2);
    pozycje = std::move(p2);
  }
  ui::MenuArgs m;
  m.items = pozycje;
  m.title = std::string("Typ dokumentu ") + (kier == "s" ? "przychodowego" : "rozchodowego") +
            (b.rodzaj == "k" ? " kasy " : " banku ") + rt::ALLTRIM(b.skrot);
  m.help = "Enter-Wybo`r,Esc-Rezygnacja";
  const int n = ui::MENU(m);
  if (n <= 0) {
    porzucony = true;
    return {};
  }
  return symbole[static_cast<size_t>(n - 1)];
}

}  // namespace

namespace {

// A negative amount is money going the other way.
std::string strona_dokumentu(const InkasujArgs& a) {
  std::string kier = a.kier == "s" ? "s" : "z";
  if (a.kwota < rt::Decimal(0)) kier = kier == "s" ? "z" : "s";
  return kier;
}

}  // namespace

PlanInkasa plan_inkasa(const InkasujArgs& a) {
  PlanInkasa plan;
  if (a.kwota.is_zero()) return plan;
  std::string rodzaj = a.rodzaj;
  if (rodzaj != "k" && rodzaj != "b") {
    if (a.dm_kasa == 2) return plan;
    // A split payment is made by bank transfer only: a cash desk is not offered.
    const std::vector<std::string> gdzie =
        a.split_pay ? std::vector<std::string>{"Banku", "Nie przesyl`ac`"}
                    : std::vector<std::string>{"Kasy", "Banku", "Nie przesyl`ac`"};
    const int n =
        ui::_ALERT("Kwoty przesyl`ac` do: ", gdzie, a.przelew == 2 && !a.split_pay ? 2 : 1);
    const std::string wybrane = n > 0 ? gdzie[static_cast<size_t>(n - 1)] : std::string();
    if (wybrane == "Kasy")
      rodzaj = "k";
    else if (wybrane == "Banku")
      rodzaj = "b";
    else
      return plan;
  }
  const bool bank = rodzaj == "b";
  int z_wyciagow = 0;
  auto lista = biurka(rodzaj, a.waluta, &z_wyciagow);
  if (lista.empty() && z_wyciagow > 0) {
    ui::KOM3({"Dokument bankowy zostanie utworzony z wycia`gu bankowego",
              "(bank w walucie " + waluta_kasy(a.waluta) + " jest zasilany importem wycia`go`w)."});
    return plan;
  }
  if (lista.empty()) {
    ui::KOM3({std::string(bank ? "Brak banku" : "Brak kasy") + " w walucie " +
                  waluta_kasy(a.waluta) + " !",
              "Dokument kasowy nie zostal` utworzony."});
    return plan;
  }
  size_t wybor = 0;
  if (lista.size() > 1) {
    std::vector<std::string> pozycje;
    for (const auto& b : lista) pozycje.push_back(" " + b.skrot + " ");
    int n = ui::MENU(pozycje);
    if (n <= 0) return plan;
    wybor = static_cast<size_t>(n - 1);
  }
  const Biurko& b = lista[wybor];
  const std::string kier = strona_dokumentu(a);
  bool porzucony = false;
  std::string symbol = typ_dla_biurka(b, kier, is_home_currency(a.waluta), porzucony);
  if (porzucony) return plan;
  if (symbol.empty()) {
    ui::KOM3({"Brak typu dokumentu " + std::string(kier == "s" ? "przychodowego" : "rozchodowego") +
                  " dla " + (bank ? "banku " : "kasy ") + rt::ALLTRIM(b.skrot) + " !",
              "Dokument kasowy nie zostal` utworzony."});
    return plan;
  }
  if (!is_home_currency(a.waluta)) {
    // A currency desk's document carries its home-currency value, at the rate the payment
    // is posted at; a rate not found is told now and leaves the value 0.
    plan.kurs = a.kurs != nullptr ? *a.kurs : rt::Decimal(0);
    if (plan.kurs.sign() <= 0) {
      plan.kurs = 0;
      const RateLookup found =
          find_rate(a.waluta, a.data, kier, "dochodowy", rt::var_true("dm_waldzis"), plan.kurs);
      // The user who turns an old rate down gets no document.
      if (found == RateLookup::refused) return plan;
      if (found == RateLookup::none) {
        plan.kurs = 0;
        ui::KOM3({"Brak kursu waluty " + rt::UPPER(rt::ALLTRIM(a.waluta)) + " na dzien` " +
                  rt::DTOC(a.data) + " !"});
      }
    }
  }
  plan.dokument = true;
  plan.kasa_rec = b.recno;
  plan.rodzaj = rodzaj;
  plan.skrot = b.skrot;
  plan.symbol = symbol;
  plan.kier = kier;
  return plan;
}

Inkaso inkasuj(const InkasujArgs& a, const PlanInkasa& plan, uint32_t* dokument) {
  if (a.kwota.is_zero() || !plan.dokument) return Inkaso::bez_dokumentu;
  std::vector<std::string> linie;
  const auto typ = typ_dok(plan.symbol);
  if (strona_dokumentu(a) != plan.kier) {
    // The type was chosen for money going the other way than the amount now goes.
    linie = {"Kwota zapl`aty zmienil`a sie` na innym stanowisku !"};
  } else if (!typ) {
    linie = {"Nie znaleziono typu dokumentu " + rt::ALLTRIM(plan.symbol) + " !"};
  } else {
    NowyDokKasowy d;
    d.kasa_rec = plan.kasa_rec;
    d.dokument = plan.symbol;
    d.numer = typ->nr_dow_os + 1;
    d.kolejny_numer = true;
    // The payment's rows are written already: a document kept waiting by other workstations'
    // saves waits longer rather than leave the payment without it.
    d.czekaj_ms = g_czekaj_na_dokument;
    d.data_ksg = a.data;
    d.kontrahent = a.kontrahent;
    d.kwota = a.kwota.abs();
    d.split_pay = a.split_pay;
    d.kwota_vat = a.split_pay ? a.kw_podatku.abs() : rt::Decimal(0);
    d.dok_zewn = a.dokument;
    d.nr_zewn = a.nr_dowodu;
    d.data_zewn = a.data_zewn;
    d.uwagi = a.uwagi;
    if (!rt::ALLTRIM(a.tytul).empty())
      d.tresc = a.tytul;
    else if (symbol_przedplaty(a.dokument))
      d.tresc = tytul_przedplaty();
    else
      d.tresc = rt::_P("Zapl`ata za dokument: ") + rt::ALLTRIM(a.dokument) + " " +
                rt::ALLTRIM(a.nr_dowodu);
    d.status1 = "N";
    d.status2 = "T";
    d.status3 = "T";
    if (!is_home_currency(a.waluta) && plan.kurs.sign() > 0) {
      rt::Decimal kurs = plan.kurs;
      rt::Decimal pln = 0;
      bool przeliczona = true;
      // A part of the other sign (a correction paid with its invoice) takes its value off.
      for (const rt::Decimal& c : a.czesci.empty() ? std::vector<rt::Decimal>{d.kwota} : a.czesci) {
        rt::Decimal czesc = 0;
        przeliczona = przeliczona && PRZELICZ_NA_ZL(c.abs(), a.waluta, a.data, czesc, plan.kier,
                                                    &kurs, "dochodowy", rt::var_true("dm_waldzis"));
        pln += c.sign() < 0 ? -czesc : czesc;
      }
      if (przeliczona) {
        d.pln = pln.abs();
        if (a.kurs != nullptr) *a.kurs = kurs;
      }
    }
    ZapisanyDok z = zapisz_nowy_dok(d);
    switch (z.wynik) {
      case WynikDok::zapisany:
        if (dokument != nullptr) *dokument = z.recno;
        return Inkaso::zapisany;
      case WynikDok::brak_blokady:
        return Inkaso::zablokowany;
      case WynikDok::numer_zajety:
        linie = {"Nie udal`o sie` nadac` numeru dokumentu " + rt::ALLTRIM(plan.symbol) + " !",
                 "Kolejne numery sa` zaje`te."};
        break;
      case WynikDok::brak_srodkow:
        linie = z.odmowa;
        break;
      case WynikDok::za_duza_kwota:
        linie = {"Kwota dokumentu przekracza zakres pola !"};
        break;
      case WynikDok::blad_numeru:
        linie = {"Numer dokumentu wg szablonu jest dl`ux`szy nix` 50 znako`w !"};
        break;
      case WynikDok::blad_zapisu:
        linie = {"Nie udal`o sie` dopisac` dokumentu kasowego !"};
        break;
      case WynikDok::kasa_usunieta:
        linie = {kasa_usunieta_tekst(plan.rodzaj, plan.skrot)};
        break;
      case WynikDok::split_w_kasie:
        linie = odmowa_split_w_kasie();
        break;
    }
  }
  linie.push_back("Dokument kasowy nie zostal` utworzony.");
  if (!a.skutek_odmowy.empty()) linie.push_back(a.skutek_odmowy);
  if (a.przed_odmowa) a.przed_odmowa(linie);
  // The refusal may end a long wait for the desk: keys typed meanwhile do not close it.
  term::CLEAR_KEYBOARD();
  // Told once the change it refuses has ended, so that it says what stands.
  ui::KOM3_after_unit(linie);
  return Inkaso::odmowa;
}

Inkaso inkasuj(const InkasujArgs& a, uint32_t* dokument) {
  return inkasuj(a, plan_inkasa(a), dokument);
}

std::vector<std::string> odmowa_split_w_kasie() {
  return {"Pl`atnos`c` podzielona (split payment) realizuje sie` tylko przelewem z banku !",
          "Kasa nie prowadzi rachunku VAT."};
}

bool INKASUJ(const InkasujArgs& a) {
  const Inkaso w = inkasuj(a);
  if (w == Inkaso::zablokowany)
    ui::KOM3({kKasaZablokowana, "Dokument kasowy nie zostal` utworzony."});
  return w == Inkaso::zapisany;
}

namespace {

bool oznacz_przeslany(uint32_t dokument, const char* pole) {
  AreaUse obr("KASA_OBR");
  if (!obr.ok() || dokument == 0) return false;
  obr->go_to(dokument);
  if (obr->eof() || obr->deleted()) return false;
  db::RecordLock blokada(obr.area());
  if (!blokada) return false;
  obr->put(pole, "T");
  obr->commit();
  blokada.release();
  obr->flush();
  return true;
}

}  // namespace

bool oznacz_przeslany_fk(uint32_t dokument) {
  return oznacz_przeslany(dokument, "status1");
}

bool oznacz_przeslany_delm(uint32_t dokument) {
  return oznacz_przeslany(dokument, "status2");
}

void set_czekaj_na_dokument_ms(int ms) {
  g_czekaj_na_dokument = ms > 0 ? ms : kCzekajNaDokument;
}

}  // namespace suite
