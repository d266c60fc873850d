// settlement/zapis.cpp: saving an entry from the entry form and posting it.
// Writes DELMOTA through the suite's writer only (one entry, or one per instalment; the old
// key removed when an edit moved the entry), then posts to the book (KSIEGUJ, and the book
// dialog's row by name for what the entry's value lacks there) and to the ledger (DO_EFKI), each as
// the settings say. Locks: none of its own; the writer locks what it writes, the register holds the
// edited entry's semaphore. Rules: only an entry whose every write succeeded is posted; a failed
// write is reported naming the document; a removal that fails writes nothing further; a key another
// entry holds is refused naming that entry, with the form kept (the writer looks again under its
// lock), and a save refused because something is held on another workstation says so and keeps the
// form too; the instalments of a document are written whole or not at all. The ledger gets the
// difference between the document's value and what the journal already holds for it; a move
// takes along, by the keys the entry had before it, the postings of its payments and exchange
// differences and those of the corrections and interest documents that follow it. The entry's
// writes and its postings are one unit, so a kill anywhere leaves none of them; a posting the
// book or the ledger refuses is taken back alone (all its rows), the entry stands, and the user
// is told to enter the postings by hand.
// The book is brought to what it should hold as the ledger is (ksiega_wpisu.h).
#include <algorithm>
#include <optional>

#include "data/tables.h"
#include "platform/db/dblib.h"
#include "platform/db/keep_place.h"
#include "platform/db/unit.h"
#include "platform/rt/expr.h"
#include "platform/rt/failure.h"
#include "platform/rt/numfmt.h"
#include "platform/rt/text.h"
#include "platform/rt/vars.h"
#include "platform/suite/cash/dekret.h"
#include "platform/suite/dictionaries/waluty.h"
#include "platform/suite/entries/delmota.h"
#include "platform/suite/entries/korekty.h"
#include "platform/suite/entries/noty.h"
#include "platform/suite/postings/postings.h"
#include "platform/suite/postings/w_zmianie.h"
#include "platform/suite/registry/procedures.h"
#include "platform/suite/start/failures.h"
#include "platform/suite/tables/area_use.h"
#include "platform/ui/messages.h"
#include "settlement/ksiega_wpisu.h"
#include "settlement/raty.h"
#include "settlement/record.h"
#include "settlement/wpis.h"

namespace settlement {

namespace {

int liczba(std::string_view name, int def) {
  const rt::Value* v = rt::find_var(name);
  if (v && v->is_number()) return static_cast<int>(v->num().to_int64());
  if (v && v->is_logical()) return v->logical() ? 1 : 0;
  return def;
}
// A refusal's lines, followed by why when the register is held on another workstation.
std::vector<std::string> z_powodem(std::vector<std::string> linie) {
  for (std::string& l : suite::powod_odmowy_delm()) linie.push_back(std::move(l));
  return linie;
}
bool logiczna(std::string_view name) {
  const rt::Value* v = rt::find_var(name);
  if (v && v->is_logical()) return v->logical();
  return v && v->is_number() && !v->num().is_zero();
}

suite::DelmArgs argumenty(const Wpis& w) {
  suite::DelmArgs a;
  a.oper_kier = w.oper_kier;
  a.dokument = w.dokument;
  a.nr_dowodu = w.nr_dowodu;
  a.kontrahent = w.nr_kont;
  a.waluta = w.waluta;
  a.wartosc_pln = w.wartosc;
  a.wartosc_wal = w.wartosc_n;
  a.forma_plat = w.forma_plat;
  a.data_dok = w.data_dok;
  a.data_plat = w.data_plat;
  a.zapis = true;
  a.dokument_r = w.d_r;
  a.nr_dow_r = w.nr_d_r;
  a.uwagi = w.uwagi;
  a.data_wpl = w.data_wpl;
  a.data_sp = w.data_sp;
  a.kw_podatku = w.kw_podatku;
  return a;
}

suite::DelmArgs usuniecie(const Wpis& w) {
  suite::DelmArgs a = argumenty(w);
  a.dokument = w.stary.dokument;
  a.nr_dowodu = w.stary.nr_dowodu;
  a.kontrahent = w.stary.nr_kont;
  a.waluta = w.stary.waluta;
  a.wartosc_pln = -w.stary.wartosc;
  a.wartosc_wal = -w.stary.wartosc;
  a.data_dok = w.stary.data_dok;
  a.zapis = false;
  a.dokument_r = w.stary.d_r;
  a.nr_dow_r = w.stary.nr_d_r;
  a.data_sp = w.stary.data_sp;
  return a;
}

std::string opis_dok(const std::string& sym, const std::string& nr) {
  return rt::ALLTRIM(sym) + " " + rt::ALLTRIM(nr);
}

// The private transaction variables that the postings read by name, for their call only.
class ZmiennePrywatne {
 public:
  explicit ZmiennePrywatne(const Wpis& w) {
    ramka_.declare("_dokument", w.dokument);
    ramka_.declare("_nr_dowodu", w.nr_dowodu);
    ramka_.declare("_nr_kont", w.nr_kont);
    ramka_.declare("_waluta", w.waluta);
    ramka_.declare("_wartosc", w.wartosc);
    ramka_.declare("_wartosc_n", w.wartosc_n);
    ramka_.declare("_data_dok", w.data_dok);
    ramka_.declare("_data_plat", w.data_plat);
    ramka_.declare("_forma_plat", w.forma_plat);
    ramka_.declare("_uwagi", w.uwagi);
    ramka_.declare("_data_wpl", w.data_wpl);
    ramka_.declare("_oper_kier", w.oper_kier);
    ramka_.declare("_kier_", w.kier_());
  }
  rt::PrivateFrame& ramka() { return ramka_; }

 private:
  rt::PrivateFrame ramka_;
};

// The PLN value for posting: known at once for a PLN entry or a PLN value given, else
// converted once at the document date. Asked (a rate missing for the day) before the save's
// change begins.
bool wartosc_pln(Wpis& w, bool& przeliczylem) {
  if (przeliczylem) return true;
  if (rt::ALLTRIM(w.waluta) == "PLN" || !w.wartosc.is_zero()) return przeliczylem = true;
  rt::Decimal zl;
  if (suite::PRZELICZ_NA_ZL(w.wartosc_n, w.waluta, w.data_dok, zl, w.oper_kier, nullptr,
                            "dochodowy", logiczna("dm_waldzis"))) {
    w.wartosc = zl;
    przeliczylem = true;
  }
  return przeliczylem;
}

// The entry of the form's key still stands (another workstation may have deleted it).
bool wpis_istnieje(db::WorkArea& d, const Wpis& w) {
  db::KeepPlace miejsce(d);
  d.set_order(data::kDelmotaByDocument);
  return d.seek(rt::Value(klucz_delm1(w.oper_kier, w.dokument, w.nr_dowodu, w.nr_kont))) &&
         !d.eof();
}

// One journal posting of a save: its 20 arguments and the PLN amount it posts.
struct Ksiegowanie {
  std::vector<rt::Value> argumenty;
  rt::Decimal pln;
  bool wycofanie = false;  // the former key's value taken back
  std::string stary;       // the row naming the former symbol and number the document moved from
};

std::vector<rt::Value> argumenty_fk(const std::string& kontr, const std::string& nr,
                                    const std::string& sym, rt::Date data, const rt::Value& d7,
                                    const rt::Value& d8, const rt::Value& d9, int dm_fk,
                                    bool dodfk) {
  return {"",
          "r",
          kontr,
          nr,
          sym,
          data,
          d7,
          d8,
          d9,
          rt::Value(liczba("dm_na_delm", 0)),
          rt::Value(dm_fk),
          rt::Value(dodfk),
          rt::Value(),
          rt::Value(),
          rt::Value()};
}

// What the save posts so that the journal holds, for the entry's key (one key per instalment
// of a new split), the value just written, and for a former key the save removed, nothing:
// the former key's PLN and currency sums reversed by a row of its own, the new value posted by
// another, each with its currency amount in the currency field. A move of symbol or number of
// one counterparty adds the row that names the former key beside the new one and carries no
// amount, so that the ledger follows the document (and its payments' postings, which stay
// under the key of their day) from its new key to the former one. Differences of 0 are not
// posted.
std::vector<Ksiegowanie> ksiegowania(const Wpis& w, db::WorkArea& dok, int n, bool stary_usuniety,
                                     bool zm_kontr) {
  const int dm_fk = liczba("dm_fk", 3);
  const bool dodfk = logiczna("dm_dodfk");
  std::vector<Ksiegowanie> out;
  znajdz_typ(dok, w.dokument);
  const bool korekta = rodzaj_typu(dok) == kRodzajKorekta;
  // What the journal holds for every key of the save, read in one pass: the entry's number
  // (or each instalment's), then the former key the save removed.
  std::vector<std::string> numery;
  if (n > 1)
    for (int i = 1; i <= n; ++i) numery.push_back(numer_raty(w.nr_dowodu, i));
  else
    numery.push_back(w.nr_dowodu);
  std::vector<suite::DokumentFk> klucze;
  for (const std::string& nr : numery) klucze.push_back({w.nr_kont, w.dokument, nr});
  if (n <= 1 && stary_usuniety)
    klucze.push_back({w.stary.nr_kont, w.stary.dokument, w.stary.nr_dowodu});
  const std::vector<suite::ZaksiegowaneFk> w_dzienniku = suite::ZAKSIEGOWANE_FK(klucze);
  auto wlasne = [&](size_t i, const rt::Decimal& pln, const rt::Decimal& wal) {
    const std::string& nr = numery[i];
    const suite::ZaksiegowaneFk& jest = w_dzienniku[i];
    Ksiegowanie k;
    k.pln = pln.round(2) - jest.pln;
    k.argumenty = argumenty_fk(
        w.nr_kont, nr, w.dokument, w.data_dok, korekta ? rt::Value(w.d_r) : rt::Value(w.dokument),
        korekta ? rt::Value(w.nr_d_r) : rt::Value(nr),
        korekta ? rt::Value(w.data_zewn) : rt::Value(w.data_dok), dm_fk, dodfk);
    k.argumenty.insert(k.argumenty.end(),
                       {rt::Value(), rt::Value(), rt::Value(), w.waluta, wal - jest.wal});
    return k;
  };
  if (n > 1) {
    const int rzaok = liczba("dm_rzaok", 2);
    const auto kwoty = podziel_na_raty(w.wartosc, n, rzaok);
    const auto waluta = podziel_na_raty(w.wartosc_n, n, rzaok);
    for (int i = 1; i <= n; ++i) {
      Ksiegowanie k = wlasne(static_cast<size_t>(i - 1), kwoty[static_cast<size_t>(i - 1)],
                             waluta[static_cast<size_t>(i - 1)]);
      if (!k.pln.is_zero()) out.push_back(std::move(k));
    }
    return out;
  }
  Ksiegowanie nowy = wlasne(0, w.wartosc, w.wartosc_n);
  const suite::ZaksiegowaneFk stary = stary_usuniety ? w_dzienniku.back() : suite::ZaksiegowaneFk{};
  const bool stary_stoi = !stary.pln.is_zero() || !stary.wal.is_zero();
  if (stary_stoi) {
    znajdz_typ(dok, w.stary.dokument);
    const bool stara_korekta = rodzaj_typu(dok) == kRodzajKorekta;
    // Reversed as it was posted: a correction names the document, and its date, that its
    // posting named, whatever the form now names.
    const suite::NazwaFk nazwa =
        suite::NAZWA_W_FK(w.stary.nr_kont, w.stary.dokument, w.stary.nr_dowodu)
            .value_or(stara_korekta
                          ? suite::NazwaFk{w.stary.d_r, w.stary.nr_d_r, w.data_zewn}
                          : suite::NazwaFk{w.stary.dokument, w.stary.nr_dowodu, w.stary.data_dok});
    Ksiegowanie k;
    k.pln = -stary.pln;
    k.wycofanie = true;
    k.argumenty = argumenty_fk(w.stary.nr_kont, w.stary.nr_dowodu, w.stary.dokument,
                               w.stary.data_dok, rt::Value(nazwa.dok_r), rt::Value(nazwa.nr_dow_r),
                               rt::Value(nazwa.data_r), dm_fk, dodfk);
    k.argumenty.insert(k.argumenty.end(),
                       {rt::Value(), rt::Value(), rt::Value(), w.stary.waluta, -stary.wal});
    out.push_back(std::move(k));
    znajdz_typ(dok, w.dokument);
  }
  // The move's own row names what the new posting names; its amounts were posted above.
  std::vector<rt::Value> ruch(nowy.argumenty.begin(), nowy.argumenty.begin() + 15);
  if (!nowy.pln.is_zero()) out.push_back(std::move(nowy));
  if (stary_stoi && !zm_kontr) {
    Ksiegowanie k;
    k.argumenty = std::move(ruch);
    k.argumenty.insert(k.argumenty.end(), {w.stary.dokument, w.stary.nr_dowodu, w.stary.data_dok,
                                           w.stary.waluta, rt::Value(rt::Decimal(0).round(2))});
    k.stary = w.stary.dokument + w.stary.nr_dowodu;
    out.push_back(std::move(k));
  }
  return out;
}

}  // namespace

std::optional<uint32_t> zajmujacy_klucz(const Wpis& w, const std::string& nr) {
  if (w.tryb == Wpis::Tryb::Edycja && w.nr_kont == w.stary.nr_kont &&
      w.dokument == w.stary.dokument && nr == w.stary.nr_dowodu)
    return std::nullopt;
  suite::DelmArgs a;
  a.oper_kier = w.oper_kier;
  a.dokument = w.dokument;
  a.nr_dowodu = nr;
  a.kontrahent = w.nr_kont;
  return suite::entry_at_key(a);
}

namespace {

// An entry as the messages on a taken key name it: symbol and number, the counterparty's short
// name, and "(z dnia ... na kwote` ...)".
struct OpisWpisu {
  std::string dokument, kontrahent, data_i_kwota;
};
std::optional<OpisWpisu> opis_wpisu(uint32_t rekord) {
  db::WorkArea* d = db::find_area("DELMOTA");
  if (!d) return std::nullopt;
  db::KeepPlace miejsce(*d);
  d->go_to(rekord);
  OpisWpisu o;
  o.kontrahent = rt::ALLTRIM(d->get("kontrahent").text());
  if (db::WorkArea* k = db::find_area("KONTRAHE")) {
    db::KeepPlace pk(*k);
    k->set_order(data::kKontraheByCode);
    if (k->seek(rt::Value(suite::cur_przeds() + d->get("kontrahent").text())) && !k->eof())
      o.kontrahent = rt::ALLTRIM(k->get("skrot").text());
  }
  o.dokument = opis_dok(d->get("dokument").text(), d->get("nr_dowodu").text());
  o.data_i_kwota = "(z dnia " + rt::DTOC(d->date("data_dok")) + " na kwote` " +
                   rt::ALLTRIM(rt::TRANSFORM(d->get("wartosc"), "999 999 999 999.99")) + " " +
                   rt::ALLTRIM(d->get("waluta").text()) + ")";
  return o;
}

}  // namespace

void klucz_zajety(uint32_t rekord) {
  const std::optional<OpisWpisu> o = opis_wpisu(rekord);
  if (!o) return;
  ui::KOM3_after_unit(
      {"Dokument " + o->dokument + " kontrahenta " + o->kontrahent + " jux` istnieje",
       o->data_i_kwota + ".", "Zapis nie mox`e go zasta`pic`: zmien` numer dokumentu",
       "albo popraw tamten dokument."});
}

bool klucz_wolny(const Wpis& w, const std::string& nr) {
  const std::optional<uint32_t> r = zajmujacy_klucz(w, nr);
  if (r) klucz_zajety(*r);
  return !r;
}

namespace {

// Goes to the entry an edit started from, under its key as it was; false when it is gone.
bool do_starego_wpisu(db::WorkArea& d, const Wpis& w) {
  d.set_order(data::kDelmotaByDocument);
  return d.seek(rt::Value(
             klucz_delm1(w.oper_kier, w.stary.dokument, w.stary.nr_dowodu, w.stary.nr_kont))) &&
         !d.eof();
}

}  // namespace

bool korekty_wolne(const Wpis& w) {
  if (w.tryb != Wpis::Tryb::Edycja || w.nr_kont == w.stary.nr_kont) return true;
  suite::AreaUse delm("DELMOTA");
  if (!delm.ok()) return true;
  delm.see_all();
  db::WorkArea& d = delm.area();
  if (!do_starego_wpisu(d, w)) return true;  // gone meanwhile: the save says so
  std::vector<uint32_t> za_nim = suite::korekty_wpisu(d);
  for (uint32_t o : suite::odsetkowe_wpisu(d)) za_nim.push_back(o);
  for (uint32_t c : za_nim) {
    d.go_to(c);
    suite::DelmArgs a;
    a.oper_kier = d.get("oper_kier").text();
    a.dokument = d.get("dokument").text();
    a.nr_dowodu = d.get("nr_dowodu").text();
    a.kontrahent = w.nr_kont;
    const std::optional<uint32_t> r = suite::entry_at_key(a);
    if (!r) continue;
    const std::optional<OpisWpisu> o = opis_wpisu(*r);
    if (!o) return false;
    const bool odsetki = dokument_odsetkowy(a.dokument);
    ui::KOM3({(odsetki ? "Dokument odsetkowy " : "Korekta ") + opis_dok(a.dokument, a.nr_dowodu) +
                  (odsetki ? " przeszedl`by" : " przeszl`aby") + " z dokumentem do kontrahenta " +
                  o->kontrahent + ",",
              "a ten ma jux` dokument " + o->dokument + " " + o->data_i_kwota + ".",
              "Zmien` kontrahenta albo popraw tamten dokument."});
    return false;
  }
  return true;
}

bool kompensaty_wolne(const Wpis& w) {
  if (w.tryb != Wpis::Tryb::Edycja || w.nr_kont == w.stary.nr_kont) return true;
  suite::AreaUse delm("DELMOTA");
  if (!delm.ok()) return true;
  delm.see_all();
  db::WorkArea& d = delm.area();
  if (!do_starego_wpisu(d, w)) return true;  // gone meanwhile: the save says so
  const std::optional<suite::KompensataPrzeniesienia> k = suite::kompensata_przenoszonego(d);
  if (!k) return true;
  const std::string komp = opis_dok(k->kompensata.symbol, k->kompensata.numer);
  const bool sam = k->symbol == w.stary.dokument && k->numer == w.stary.nr_dowodu;
  const std::string co =
      sam ? "Dokument " + opis_dok(k->symbol, k->numer)
          : (dokument_odsetkowy(k->symbol) ? "Dokument odsetkowy " : "Korekte` ") +
                opis_dok(k->symbol, k->numer) + " tego dokumentu";
  ui::KOM3({co + " rozliczono kompensata` " + komp + ".",
            "Kompensata l`a`czy dwie strony: dokumentu nie mox`na przenies`c`",
            "do innego kontrahenta. Najpierw wycofaj kompensate` " + komp + "."});
  return false;
}

namespace {

// The question's lines on what follows the entry an edit moves: its corrections and interest
// documents, which name it by its new key, and the notes of its counterparty, which keep their
// text as sent and still charge it (moved to another counterparty, it leaves them where they
// were).
std::vector<std::string> co_przechodzi(const Wpis& w) {
  std::vector<std::string> out;
  if (w.tryb != Wpis::Tryb::Edycja) return out;
  suite::AreaUse delm("DELMOTA");
  if (!delm.ok()) return out;
  delm.see_all();
  db::WorkArea& d = delm.area();
  if (!do_starego_wpisu(d, w)) return out;
  const auto nazwy = [&](const std::vector<uint32_t>& rekordy) {
    std::string n;
    for (uint32_t r : rekordy) {
      d.go_to(r);
      n += (n.empty() ? "" : ", ") + opis_dok(d.get("dokument").text(), d.get("nr_dowodu").text());
    }
    return n;
  };
  const std::vector<uint32_t> korekty = suite::korekty_wpisu(d);
  const std::vector<uint32_t> odsetkowe = suite::odsetkowe_wpisu(d);
  const std::vector<uint32_t> noty = suite::noty_wpisu(d);
  if (!korekty.empty()) {
    out.push_back("Korekty przejda` do nowego zapisu:");
    out.push_back(nazwy(korekty) + ".");
  }
  if (!odsetkowe.empty()) {
    out.push_back("Dokumenty odsetkowe przejda` do nowego zapisu:");
    out.push_back(nazwy(odsetkowe) + ".");
  }
  if (!noty.empty()) {
    out.push_back(w.nr_kont == w.stary.nr_kont
                      ? "Noty odsetkowe zachowaja` swo`j tekst i nadal obejmuja` ten dokument:"
                      : "Noty odsetkowe zostana` u poprzedniego kontrahenta:");
    out.push_back(nazwy(noty) + ".");
  }
  return out;
}

}  // namespace

namespace {

// A correction or interest document that follows the entry an edit moves, as it was before.
struct ZaNim {
  std::string dokument, nr_dowodu, waluta;
  rt::Date data_dok;
  bool odsetkowy = false;
};

// The corrections and interest documents of the entry the edit started from, read before the
// move re-keys them: the ledger's postings of each are moved after it.
std::vector<ZaNim> dokumenty_za_wpisem(const Wpis& w) {
  std::vector<ZaNim> out;
  suite::AreaUse delm("DELMOTA");
  if (!delm.ok()) return out;
  delm.see_all();
  db::WorkArea& d = delm.area();
  if (!do_starego_wpisu(d, w)) return out;
  const auto dodaj = [&](const std::vector<uint32_t>& rekordy, bool odsetkowy) {
    for (uint32_t r : rekordy) {
      d.go_to(r);
      out.push_back({d.get("dokument").text(), d.get("nr_dowodu").text(), d.get("waluta").text(),
                     d.get("data_dok").date(), odsetkowy});
    }
  };
  // Both lists are read while DELMOTA stands on the entry: reading a correction moves it there.
  const std::vector<uint32_t> korekty = suite::korekty_wpisu(d);
  const std::vector<uint32_t> odsetkowe = suite::odsetkowe_wpisu(d);
  dodaj(korekty, false);
  dodaj(odsetkowe, true);
  return out;
}

// What an edit moves in the ledger beside the entry's own value: the postings of its payments
// and exchange differences when it went to another counterparty; those of the corrections and
// interest documents that followed it (a correction names the entry's new key, an interest
// document its own); and a correction's own posting when it was moved to another corrected
// document under the same key. Each is found by the keys the entry had before the move.
struct Przeniesienia {
  bool zaplaty = false;
  std::vector<suite::PrzeniesienieFk> dokumenty;
  std::vector<ZaNim> zaplaty_za_nim;
  // The cash and bank documents its payment rows were made with, whose postings go where the
  // rows now pay.
  std::vector<uint32_t> dokumenty_kasowe;
  bool puste() const {
    return !zaplaty && dokumenty.empty() && zaplaty_za_nim.empty() && dokumenty_kasowe.empty();
  }
};

Przeniesienia przeniesienia_fk(const Wpis& w, bool inny_klucz, bool zm_kontr, bool zm_korekty,
                               bool laczy_klucze, const std::vector<ZaNim>& za_nim,
                               bool przed_zapisem) {
  Przeniesienia p;
  const auto dokument = [&](const std::string& sym, const std::string& nr, const std::string& wal,
                            rt::Date data) {
    suite::PrzeniesienieFk d;
    d.dokument = sym;
    d.nr_dowodu = nr;
    d.waluta = wal;
    d.data_dok = data;
    d.stary_kontrahent = w.stary.nr_kont;
    d.kontrahent = w.nr_kont;
    return d;
  };
  if (zm_korekty) {
    suite::PrzeniesienieFk d = dokument(w.dokument, w.nr_dowodu, w.waluta, w.data_dok);
    d.stary_dok_r = w.stary.d_r;
    d.stary_nr_dow_r = w.stary.nr_d_r;
    d.dok_r = w.d_r;
    d.nr_dow_r = w.nr_d_r;
    // The reversal is dated as the posting it reverses, which the journal tells; the form
    // knows only the new document's date.
    d.data_r = w.data_zewn;
    if (!suite::ZAKSIEGOWANE_FK(w.nr_kont, w.dokument, w.nr_dowodu).pln.is_zero())
      p.dokumenty.push_back(std::move(d));
  }
  if (!inny_klucz) return p;
  // Under one counterparty the row that moves the entry's own posting leads the journal from
  // the new key to the former one; without it (the entry was never posted) they move as well.
  p.zaplaty = (zm_kontr || !laczy_klucze) &&
              suite::ZAPLATY_W_FK(w.stary.nr_kont, w.stary.dokument, w.stary.nr_dowodu);
  for (const ZaNim& z : za_nim) {
    // An interest document names itself, so only another counterparty moves its posting.
    if (z.odsetkowy && !zm_kontr) continue;
    suite::PrzeniesienieFk d = dokument(z.dokument, z.nr_dowodu, z.waluta, z.data_dok);
    d.stary_dok_r = z.odsetkowy ? z.dokument : w.stary.dokument;
    d.stary_nr_dow_r = z.odsetkowy ? z.nr_dowodu : w.stary.nr_dowodu;
    d.stary_data_r = z.odsetkowy ? z.data_dok : w.stary.data_dok;
    d.dok_r = z.odsetkowy ? z.dokument : w.dokument;
    d.nr_dow_r = z.odsetkowy ? z.nr_dowodu : w.nr_dowodu;
    d.data_r = z.odsetkowy ? z.data_dok : w.data_dok;
    if (!suite::ZAKSIEGOWANE_FK(w.stary.nr_kont, z.dokument, z.nr_dowodu).pln.is_zero())
      p.dokumenty.push_back(std::move(d));
    if (zm_kontr && suite::ZAPLATY_W_FK(w.stary.nr_kont, z.dokument, z.nr_dowodu))
      p.zaplaty_za_nim.push_back(z);
  }
  // The rows followed the entry (and what followed it) to its new key already; before the
  // save they stand under the former one, and whether their postings move is told only then.
  const std::string& kontr = przed_zapisem ? w.stary.nr_kont : w.nr_kont;
  std::vector<uint32_t> kasowe =
      przed_zapisem
          ? suite::dokumenty_zaplat_wpisu(w.stary.nr_kont, w.stary.dokument, w.stary.nr_dowodu)
          : suite::dokumenty_zaplat_wpisu(w.nr_kont, w.dokument, w.nr_dowodu);
  for (const ZaNim& z : za_nim)
    for (uint32_t d : suite::dokumenty_zaplat_wpisu(kontr, z.dokument, z.nr_dowodu))
      if (std::find(kasowe.begin(), kasowe.end(), d) == kasowe.end()) kasowe.push_back(d);
  if (przed_zapisem ? !kasowe.empty() : suite::DEKRETY_DO_PRZESUNIECIA(kasowe))
    p.dokumenty_kasowe = std::move(kasowe);
  return p;
}

// What stands of a save whose postings were refused: the entry saved, or its change when the
// save moved or took back what stood under another key.
std::string co_stoi(const Wpis& w, bool zmiana) {
  const std::string dok = opis_dok(w.dokument, w.nr_dowodu);
  return zmiana ? "Zmiana dokumentu " + dok + " zostal`a zapisana"
                : "Dokument " + dok + " zostal` zapisany";
}

bool przenies_fk(const Wpis& w, const Przeniesienia& p) {
  bool ok = true;
  if (p.zaplaty)
    ok = suite::PRZENIES_ZAPLATY_FK(w.stary.nr_kont, w.stary.dokument, w.stary.nr_dowodu, w.nr_kont,
                                    w.dokument, w.nr_dowodu,
                                    suite::zaplaty_wpisu_fk(w.nr_kont, w.dokument, w.nr_dowodu));
  for (const suite::PrzeniesienieFk& d : p.dokumenty) ok = suite::PRZEKSIEGUJ_FK(d) && ok;
  for (const ZaNim& z : p.zaplaty_za_nim)
    ok = suite::PRZENIES_ZAPLATY_FK(w.stary.nr_kont, z.dokument, z.nr_dowodu, w.nr_kont, z.dokument,
                                    z.nr_dowodu,
                                    suite::zaplaty_wpisu_fk(w.nr_kont, z.dokument, z.nr_dowodu)) &&
         ok;
  return suite::USTAW_DEKRETY_DOKUMENTOW(p.dokumenty_kasowe) && ok;
}

// The instalments of a document just split, for the book: each one's number, link and value,
// as they were written. They are looked for in the whole table: the register's filter (its
// overdue documents, say) may hide a document just saved.
rt::Array raty_do_ksiegi(const Wpis& w, int n, const rt::Decimal& wartosc) {
  suite::AreaUse delm("DELMOTA");
  if (!delm.ok()) return {};
  delm.see_all();
  db::WorkArea& d = delm.area();
  d.set_order(data::kDelmotaByDocument);
  const auto kwoty = podziel_na_raty(wartosc, n, liczba("dm_rzaok", 2));
  rt::Array out;
  for (int i = 1; i <= n; ++i) {
    const std::string nr = numer_raty(w.nr_dowodu, i);
    if (!d.seek(rt::Value(klucz_delm1(w.oper_kier, w.dokument, nr, w.nr_kont))) || d.eof())
      return {};
    out.push_back(rt::Array{rt::ALLTRIM(nr), d.get("delm_odn").text(),
                            rt::Value(kwoty[static_cast<size_t>(i - 1)])});
  }
  return out;
}

// The book's questions of a save, asked before its change begins: whether to book, and the
// dialog of the entry's own value (date, amount, description, column) when the book lacks it.
struct PytaniaKsiegi {
  // Whether the book is brought, as answered (or by the settings) when the save gives it
  // something; nothing when it gave nothing at the question.
  std::optional<bool> ksiegowac;
  rt::Decimal brakuje;  // the entry's own value the dialog was shown
  rt::Array wiersz;     // the dialog's row; empty when none (left with Esc, or refused)
};

// The book posting of a save: the book is brought to what it should hold for the entry and for
// what followed it, as the ledger is, so a save that changed nothing books nothing and asks
// nothing. An interest document or note is booked when it is paid, never at its save: typed
// by hand or made by the program, it is then booked once. A new document split into
// instalments is booked in one dialog, each instalment's part under its number, tied to it.
// The questions are asked of the entry as the save will write it (`stary`: DELMOTA on the
// edited entry when the save keeps its link, else null).
PytaniaKsiegi pytaj_o_ksiege(Wpis& w, db::WorkArea* stary, db::WorkArea& dok, int n,
                             bool inny_klucz, bool za_nim, bool& przeliczylem,
                             ZmiennePrywatne& zmienne) {
  PytaniaKsiegi q;
  const int dm_ksieg = liczba("dm_ksieg", 3);
  if (!logiczna("p_ksiega") || dm_ksieg == 3) return q;
  znajdz_typ(dok, w.dokument);
  const bool rata = rodzaj_typu(dok) == kRodzajRaty;
  const bool wlasna = !symbol_odsetkowy(w.dokument) && !symbol_odsetkowy(w.stary.dokument);
  std::optional<rt::Decimal> wartosc;
  if (wlasna && wartosc_pln(w, przeliczylem)) wartosc = w.wartosc;
  KsiegaZapisu k;
  if (n > 1) {
    if (wartosc) k.brakuje = *wartosc;
  } else {
    k = ksiega_przed_zapisem(w, stary, wartosc, inny_klucz, za_nim, rata);
  }
  if (k.puste()) return q;
  q.ksiegowac = dm_ksieg == 1 || ui::DECYZJA(true, "Czy zaksie`gowac` (ksie`ga prz.-roz.) dane ?");
  if (!*q.ksiegowac || k.brakuje.is_zero() || !suite::proc::pytaj_do_ksieg.bound()) return q;
  q.brakuje = k.brakuje;
  zmienne.ramka().declare("_wartosc", k.brakuje);
  q.wiersz = suite::proc::pytaj_do_ksieg(w.data_dok, rt::ALLTRIM(w.nr_dowodu), w.nr_kont, k.brakuje,
                                         k.kolumna_wew);
  zmienne.ramka().declare("_wartosc", w.wartosc);
  return q;
}

// The book brought inside the save's change, by the answers given before it: what it lacks
// now is read again, and the entry's own value is booked as answered only when the book still
// lacks what the dialog was shown; otherwise (another workstation booked meanwhile) nothing of
// it is booked and the user is told to enter it by hand, as when the save gives the book
// something the questions never saw.
void ksieguj_ksiege(const Wpis& w, db::WorkArea& d, db::WorkArea& dok, int n, bool inny_klucz,
                    bool za_nim, bool przeliczylem, const PytaniaKsiegi& q,
                    const ui::Lines& odmowa) {
  const int dm_ksieg = liczba("dm_ksieg", 3);
  if (!logiczna("p_ksiega") || dm_ksieg == 3 || q.ksiegowac == false) return;
  znajdz_typ(dok, w.dokument);
  const bool rata = rodzaj_typu(dok) == kRodzajRaty;
  const bool wlasna = !symbol_odsetkowy(w.dokument) && !symbol_odsetkowy(w.stary.dokument);
  std::optional<rt::Decimal> wartosc;
  if (wlasna && przeliczylem) wartosc = w.wartosc;
  KsiegaZapisu k;
  rt::Array raty;
  if (n > 1) {
    // Instalments not found again as written are booked whole under the document's number,
    // which each instalment then takes its share of.
    if (wartosc) {
      raty = raty_do_ksiegi(w, n, *wartosc);
      k.brakuje = *wartosc;
    }
  } else {
    k = ksiega_zapisu(w, d, wartosc, inny_klucz, za_nim, rata);
  }
  if (k.puste()) return;
  suite::ksieguj_w_zmianie(odmowa, [&] {
    if (!q.ksiegowac) return false;
    if (!k.za_wpisami.empty() && !suite::KSIEGUJ_WIERSZE(k.za_wpisami)) return false;
    if (k.brakuje.is_zero() || !suite::proc::zapisz_do_ksieg.bound()) return true;
    if (k.brakuje != q.brakuje) return false;
    if (q.wiersz.empty()) return true;
    // A refusal of the book itself is told by the writer, naming the amount to enter.
    suite::proc::zapisz_do_ksieg(q.wiersz, k.delm_odn, raty);
    return true;
  });
}

}  // namespace

namespace {

// What the save gives the ledger: the journal rows of the entry's keys, what moves with it,
// and whether any of it reverses a posting (the question says so).
struct PlanFk {
  std::vector<Ksiegowanie> k;
  Przeniesienia p;
  bool wycofuje = false;
  bool zm_korekty = false;
  bool puste() const { return k.empty() && p.puste(); }
};

// `przed_zapisem`: the save is not written yet, so the cash documents of the entry's payments
// are those of its former key, all of which may move with it.
PlanFk plan_fk(const Wpis& w, db::WorkArea& dok, int n, bool inny_klucz, bool zm_kontr, bool zm_sym,
               bool zm_nr, bool zm_dr, bool zm_nrr, const std::vector<ZaNim>& za_nim,
               bool przed_zapisem) {
  PlanFk out;
  // A move of the corrected document alone keeps the journal's key.
  out.k = ksiegowania(w, dok, n, inny_klucz, zm_kontr);
  // A correction moved to another corrected document keeps its key, not its posting.
  znajdz_typ(dok, w.dokument);
  out.zm_korekty =
      (zm_dr || zm_nrr) && !zm_kontr && !zm_sym && !zm_nr && rodzaj_typu(dok) == kRodzajKorekta;
  const bool laczy_klucze = std::any_of(out.k.begin(), out.k.end(),
                                        [](const Ksiegowanie& x) { return !x.stary.empty(); });
  out.p = przeniesienia_fk(w, inny_klucz, zm_kontr, out.zm_korekty, laczy_klucze, za_nim,
                           przed_zapisem);
  out.wycofuje = !out.p.puste() ||
                 std::any_of(out.k.begin(), out.k.end(),
                             [](const Ksiegowanie& x) { return x.wycofanie || !x.stary.empty(); });
  return out;
}

// The ledger's question of a save, asked before its change begins (dm_fk 2): nothing when
// the save gives the ledger nothing (or the ledger takes nothing), else the answer, or what
// the settings decide.
std::optional<bool> pytaj_o_fk(Wpis& w, db::WorkArea& dok, int n, bool inny_klucz, bool zm_kontr,
                               bool zm_sym, bool zm_nr, bool zm_dr, bool zm_nrr,
                               const std::vector<ZaNim>& za_nim, bool& przeliczylem) {
  const int dm_fk = liczba("dm_fk", 3);
  const bool dodfk = logiczna("dm_dodfk");
  if (!logiczna("p_fk") || !(dm_fk < 3 || dodfk) || !wartosc_pln(w, przeliczylem))
    return std::nullopt;
  const PlanFk plan =
      plan_fk(w, dok, n, inny_klucz, zm_kontr, zm_sym, zm_nr, zm_dr, zm_nrr, za_nim, true);
  if (plan.puste()) return std::nullopt;
  if (dm_fk != 2) return dm_fk == 1 || (dm_fk == 3 && dodfk);
  return ui::DECYZJA(
      true, "Czy przesl`ac` dane do FK ?", 0, 0,
      plan.wycofuje && plan.zm_korekty
          ? ui::Lines{"Nasta`pil`a zmiana dokumentu, kto`rego dotyczy korekta.",
                      "Jej ksie`gowanie zostanie przeniesione na nowy dokument."}
      : plan.wycofuje ? ui::Lines{zm_sym || zm_nr ? "Nasta`pil`a zmiana symbolu/numeru dokumentu."
                                                  : "Nasta`pil`a zmiana kontrahenta dokumentu.",
                                  "Zapis dotycza`cy starego dokumentu zostanie usunie`ty !"}
                      : ui::Lines{});
}

}  // namespace

Zapisy Zapisy::suite() {
  return {[](const suite::DelmArgs& a) { return suite::ZAPIS_DELM(a); },
          [](const std::vector<rt::Value>& a) { return suite::DO_EFKI(a); }};
}

PoZapisie zapisz_wpis(Wpis& w, const Zapisy& z) {
  db::WorkArea* d = db::find_area("DELMOTA");
  db::WorkArea* dok = db::find_area("DOKUMENT");
  if (!d || !dok) return PoZapisie::Blad;
  db::select_area(d->number());
  d->set_order(data::kDelmotaByDocument);

  // The key test of an edit.
  const bool edycja = w.tryb == Wpis::Tryb::Edycja;
  const bool zm_kontr = edycja && w.nr_kont != w.stary.nr_kont;
  const bool zm_sym = edycja && w.dokument != w.stary.dokument;
  const bool zm_nr = edycja && w.nr_dowodu != w.stary.nr_dowodu;
  const bool kor_liczy = edycja && !dokument_odsetkowy(w.stary.dokument);
  const bool zm_dr = kor_liczy && w.d_r != w.stary.d_r;
  const bool zm_nrr = kor_liczy && w.nr_d_r != w.stary.nr_d_r;
  const bool przeniesiony = zm_kontr || zm_sym || zm_nr || zm_dr || zm_nrr;
  int odp = 0;
  std::vector<ZaNim> za_nim;  // what followed the entry, as it was
  // The save and its postings, one change: a program killed at any write of it leaves none of
  // it, which is what the next start tells. Every question of the save and its postings (the
  // rate, whether to book and the book's dialog, whether to post) is answered before it
  // begins, so that it runs from its first write to its end without a key: the rows it holds
  // (the book's new position among them) are held for no longer than the writing.
  std::optional<db::Unit> zmiana;
  bool stary_usuniety = false;
  int n = 1;
  bool mozna_fk = true;
  bool przeliczylem = false;
  ZmiennePrywatne zmienne(w);
  PytaniaKsiegi ksiega;
  std::optional<bool> posylaj;
  // A write the system refuses (a full disk) ends the save, not the form: its units put back
  // what it wrote, the user is told why, and the form stands again with what was typed.
  try {
    if (przeniesiony) {
      // Only the reasons that hold: a blank line for each other one would part the question
      // from what it is about.
      std::vector<std::string> linie;
      for (const auto& [zmiana, tekst] :
           {std::pair{zm_kontr, "Zmieniono kontrahenta."},
            std::pair{zm_sym, "Zmieniono symbol dokumentu."},
            std::pair{zm_nr, "Zmieniono numer dokumentu."},
            std::pair{zm_dr, "Zmieniono symbol dok., kto`rego dotyczy korekta."},
            std::pair{zm_nrr, "Zmieniono nr dok., kto`rego dotyczy korekta."}})
        if (zmiana) linie.emplace_back(tekst);
      if (zm_kontr || zm_sym || zm_nr)
        for (std::string& l : co_przechodzi(w)) linie.push_back(std::move(l));
      odp = ui::_ALERT("Czy usuna`c` stary zapis ?", {"Tak", "Nie", "Powro`t do edycji"}, 1, linie);
      if (odp != 1 && odp != 2) return PoZapisie::DoFormularza;
      if (odp == 1 && (zm_kontr || zm_sym || zm_nr)) za_nim = dokumenty_za_wpisem(w);
      stary_usuniety = odp == 1;
    }

    znajdz_typ(*dok, w.dokument);
    const bool ratalny = rodzaj_typu(*dok) == kRodzajRaty && w.nowy_lub_kopia();
    if (ratalny) n = pytaj_o_raty(w.wartosc);
    // The form looked at the key of every other entry before the save was agreed; a new
    // instalment document's keys are known only now.
    if (ratalny && n <= 1 && !klucz_wolny(w, w.nr_dowodu)) return PoZapisie::DoFormularza;
    for (int i = 1; ratalny && i <= n && n > 1; ++i)
      if (!klucz_wolny(w, numer_raty(w.nr_dowodu, i))) return PoZapisie::DoFormularza;

    // The postings' questions, of the entry as it is about to be written.
    const bool inny_klucz = stary_usuniety && (zm_kontr || zm_sym || zm_nr);
    {
      suite::AreaUse delm("DELMOTA");
      db::WorkArea* stary = nullptr;
      const bool klucz_ten_sam = !zm_kontr && !zm_sym && !zm_nr;
      if (edycja && (odp != 2 || klucz_ten_sam) && delm.ok()) {
        delm.see_all();
        if (do_starego_wpisu(delm.area(), w)) stary = &delm.area();
      }
      ksiega = pytaj_o_ksiege(w, stary, *dok, n, inny_klucz, inny_klucz && zm_kontr, przeliczylem,
                              zmienne);
    }
    posylaj = pytaj_o_fk(w, *dok, n, inny_klucz, zm_kontr, zm_sym, zm_nr, zm_dr, zm_nrr, za_nim,
                         przeliczylem);

    // The removal of the old key and the save under the new one are one change: a kill
    // between them would leave the entry's payments and corrections without their entry.
    zmiana.emplace(db::PRZEDS_PATH());
    if (stary_usuniety && !z.zapis_delm(usuniecie(w))) {
      ui::KOM3_after_unit(z_powodem({"Nie mox`na usuna`c` starego zapisu dokumentu " +
                                         opis_dok(w.stary.dokument, w.stary.nr_dowodu) + " !",
                                     "Dokument nie zostal` zapisany."}));
      return PoZapisie::DoFormularza;
    }
    if (n > 1) {
      const int rzaok = liczba("dm_rzaok", 2);
      const auto kwoty = podziel_na_raty(w.wartosc, n, rzaok);
      const auto vat = podziel_na_raty(w.kw_podatku, n, rzaok);
      // The instalments are one document: a write refused (another workstation took an
      // instalment's key since it was looked at, or a row is held) takes the written ones back.
      std::optional<std::string> odmowa;  // the number of the instalment refused
      {
        db::Unit raty(db::PRZEDS_PATH());
        for (int i = 1; i <= n && !odmowa; ++i) {
          suite::DelmArgs a = argumenty(w);
          a.nr_dowodu = numer_raty(w.nr_dowodu, i);
          a.wartosc_pln = kwoty[static_cast<size_t>(i - 1)];
          a.kw_podatku = vat[static_cast<size_t>(i - 1)];
          a.data_plat = rata_mc(w.data_plat, i);
          if (!z.zapis_delm(a)) odmowa = a.nr_dowodu;
        }
        if (!odmowa) raty.complete();
      }
      if (odmowa) {
        mozna_fk = false;
        if (const std::optional<uint32_t> r = zajmujacy_klucz(w, *odmowa)) {
          klucz_zajety(*r);
          return PoZapisie::DoFormularza;
        }
        // Held on another workstation: the form stands again with what was typed.
        if (!suite::powod_odmowy_delm().empty()) {
          ui::KOM3_after_unit(
              z_powodem({"Nie zapisano raty " + opis_dok(w.dokument, *odmowa) + " !",
                         "Z dokumentu " + opis_dok(w.dokument, w.nr_dowodu) +
                             " nic nie zostal`o zapisane."}));
          return PoZapisie::DoFormularza;
        }
        ui::KOM3_after_unit({"Nie zapisano raty " + opis_dok(w.dokument, *odmowa) + " !",
                             "Z dokumentu " + opis_dok(w.dokument, w.nr_dowodu) +
                                 " nic nie zostal`o zapisane: spro`buj ponownie."});
      }
    } else {
      suite::DelmArgs a = argumenty(w);
      // An edit that keeps its key rewrites its entry, also when only its corrected document
      // changed and the old entry is to stay ("Nie"): there is no other key to write beside it.
      const bool klucz_ten_sam = !zm_kontr && !zm_sym && !zm_nr;
      a.edycja = edycja && (!przeniesiony || (odp == 2 && klucz_ten_sam));
      mozna_fk = z.zapis_delm(a);
      // Refused because something is held elsewhere: told so, and the form stands again.
      const bool zajete = !mozna_fk && !suite::powod_odmowy_delm().empty();
      if (!mozna_fk) zmiana.reset();  // a save refused takes the removal back with it
      // Another workstation saved an entry under the key since the form looked: nothing was
      // written (a removed old entry is back), so the form is shown again.
      if (!mozna_fk && !a.edycja)
        if (const std::optional<uint32_t> r = zajmujacy_klucz(w, w.nr_dowodu)) {
          klucz_zajety(*r);
          return PoZapisie::DoFormularza;
        }
      if (!mozna_fk && a.edycja && !wpis_istnieje(*d, w))
        ui::KOM3({"Dokument " + opis_dok(w.dokument, w.nr_dowodu) +
                      " zostal` jux` usunie`ty na innym stanowisku.",
                  "Zmiany nie zostal`y zapisane."});
      else if (!mozna_fk && zm_kontr && !kompensaty_wolne(w)) {
        // An offset paid it since the form looked: the writer refused under its locks.
      } else if (!mozna_fk && przeniesiony)
        // The keys were looked at: what stopped the move is a row held elsewhere.
        ui::KOM3({"Nie zapisano dokumentu " + opis_dok(w.dokument, w.nr_dowodu) + " !",
                  "Poprzedni zapis dokumentu pozostal` bez zmian.",
                  "Dokument, jego zapl`aty lub korekty sa` teraz ux`ywane na innym",
                  "stanowisku: spro`buj ponownie za chwile`."});
      else if (zajete)
        ui::KOM3(z_powodem({"Nie zapisano dokumentu " + opis_dok(w.dokument, w.nr_dowodu) + " !"}));
      else if (!mozna_fk)
        ui::KOM3({"Nie zapisano dokumentu " + opis_dok(w.dokument, w.nr_dowodu) + " !",
                  "Sprawdz` dane i spro`buj ponownie."});
      if (zajete) return PoZapisie::DoFormularza;
    }
  } catch (const rt::FileFault& e) {
    zmiana.reset();  // put back before the message stands
    suite::report_failure("Dokument nie zostal` zapisany.", e);
    return PoZapisie::DoFormularza;
  }
  if (!mozna_fk) return PoZapisie::Blad;
  const uint32_t zapisany = d->recno();

  const bool inny_klucz = stary_usuniety && (zm_kontr || zm_sym || zm_nr);
  ksieguj_ksiege(w, *d, *dok, n, inny_klucz, inny_klucz && zm_kontr, przeliczylem, ksiega,
                 suite::bez_ksiegowan_ksiegi(co_stoi(w, przeniesiony)));
  db::select_area(d->number());
  d->set_order(data::kDelmotaByDocument);
  d->go_to(zapisany);
  // Ledger posting: the journal is brought to what the ledger should hold for the entry (and
  // for the former key the save removed), so a save that changed nothing posts nothing.
  const int dm_fk = liczba("dm_fk", 3);
  const bool dodfk = logiczna("dm_dodfk");
  if (logiczna("p_fk") && (dm_fk < 3 || dodfk) && przeliczylem) {
    for (const char* nazwa : {"_wart_wpl", "_wart_wyp", "_vat_wart", "_vat_wyp", "_vat_wpl"})
      zmienne.ramka().declare(nazwa, rt::Value(0));
    const PlanFk plan =
        plan_fk(w, *dok, n, inny_klucz, zm_kontr, zm_sym, zm_nr, zm_dr, zm_nrr, za_nim, false);
    if (!plan.puste()) {
      // The rows of one save stand together: a move is never left half in the ledger, its
      // reversals under the former keys without their postings under the new ones. Refused,
      // they go back; the entry stands as saved (the question on the old one was answered),
      // which is told, so that they are posted there by hand. So is a posting the question
      // before the change never saw (the journal changed meanwhile on another workstation).
      if (!posylaj && dm_fk != 2) posylaj = dm_fk == 1 || (dm_fk == 3 && dodfk);
      if (posylaj != false)
        suite::ksieguj_w_zmianie(suite::bez_ksiegowan_fk(co_stoi(w, plan.wycofuje)), [&] {
          if (!posylaj) return false;
          bool zapisane = true;
          for (const Ksiegowanie& x : plan.k) {
            rt::set_var("_wartosc", x.pln);
            zapisane = z.do_efki(x.argumenty) && zapisane;
          }
          return przenies_fk(w, plan.p) && zapisane;
        });
      d->go_to(zapisany);
    }
  }
  try {
    zmiana->complete();
  } catch (const rt::FileFault& e) {
    zmiana.reset();
    suite::report_failure("Dokument nie zostal` zapisany.", e);
    return PoZapisie::DoFormularza;
  }
  return PoZapisie::Zapisano;
}

}  // namespace settlement
