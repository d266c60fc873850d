// settlement/stan.cpp: the state of a settlement as of a date (Daj_stan) and the dated list
// of a document's payments and corrections (ust_l_zapl).
// Reads DELMOTA (order 11), PLATNOSC (orders 1, 6, 7), DOKUMENT (order 1); writes nothing and
// takes no lock. Every walk starts from an index search and stops at the first row outside
// its key; inside a long walk that said its length an entry's payment rows come from the walk's
// copy of the link order instead, and an entry that no correction names is known from the
// walk's copy of those keys (walk_copies.h).
// Rule: the areas' orders and rows are as they were after the call, the selection too.
#include <algorithm>

#include "data/tables.h"
#include "platform/db/dblib.h"
#include "platform/db/keep_place.h"
#include "platform/db/lookup_cache.h"
#include "platform/rt/numfmt.h"
#include "platform/rt/text.h"
#include "platform/rt/vars.h"
#include "platform/suite/entries/korekty.h"
#include "settlement/settlement.h"
#include "settlement/walk_copies.h"

namespace settlement {

namespace {

// The payment rows of the correcting entry DELMOTA stands on (PLATNOSC order 1, the seven
// fields of its key): each subtracted when on or before the date, else listed negated.
void platnosci_korekty(db::WorkArea& delm, db::WorkArea& plat, rt::Date stan_data,
                       rt::Decimal& stan, std::vector<suite::ZdarzenieZapl>* lista) {
  const std::string sym = delm.get("dokument").text(), nr = delm.get("nr_dowodu").text();
  const rt::Date dd = delm.date("data_dok");
  const std::string key = klucz_plat1(delm.get("oper_kier").text(), delm.get("kontrahent").text(),
                                      sym, nr, delm.get("waluta").text());
  plat.set_order(data::kPlatnoscByCounterpartyDocument);
  for (plat.seek(rt::Value(key), true); !plat.eof(); plat.skip(1)) {
    if (plat.key_value().text().compare(0, key.size(), key) != 0) break;
    const rt::Date dz = plat.date("data_zapl");
    const rt::Decimal kw = plat.get("kwota").num();
    if (dz <= stan_data)
      stan -= kw;
    else if (lista)
      lista->push_back({dz, -kw, sym, nr, dd});
  }
}

// What the state needs of a document type: found, its side and its settlement kind.
struct Typ {
  bool znaleziony = false;
  std::string strona;
  char rodzaj = '\0';
};

// The type of a symbol, DOKUMENT left where it stood. A balance asks it for every entry and
// payment row: within a walk each symbol is read once while DOKUMENT stays unchanged.
Typ typ_dokumentu(db::WorkArea& dok, std::string_view firma, const std::string& symbol) {
  return db::kept_lookup<Typ>("settlement.typ_dokumentu", dok, klucz_dok1(firma, symbol), [&] {
    db::KeepPlace pol(dok);
    Typ t;
    t.znaleziony = znajdz_typ(dok, symbol);
    if (t.znaleziony) {
      t.strona = dok.get("oper_kier").text();
      t.rodzaj = rodzaj_typu(dok);
    }
    return t;
  });
}

bool pusty(std::string_view s) {
  return s.find_first_not_of(' ') == std::string_view::npos;
}

// The DELMOTA fields the state reads of every entry, found by name once per opening of the
// area: a walk asks the state of every entry, and a name is otherwise sought among the fields
// on every read.
struct PolaWpisu {
  int numer = 0;
  uint64_t otwarcie = 0;
  int dokument = -1, nr_dowodu = -1, oper_kier = -1, kontrahent = -1, dokument_r = -1,
      nr_dow_r = -1, delm_odn = -1;  // slots read in place
  int wartosc = -1, data_dok = -1;   // field numbers
};

const PolaWpisu& pola_wpisu(db::WorkArea& delm) {
  static PolaWpisu p;
  if (p.numer == delm.number() && p.otwarcie == delm.serial()) return p;
  const auto numer_pola = [&](const char* nazwa) {
    const int f = delm.field_index(nazwa);
    if (f < 0) throw db::DbfError(delm.path() + ": no field " + nazwa);
    return f;
  };
  const auto miejsce = [&](const char* nazwa) {
    numer_pola(nazwa);
    return delm.find_field("", nazwa);
  };
  PolaWpisu n;
  n.dokument = miejsce("dokument");
  n.nr_dowodu = miejsce("nr_dowodu");
  n.oper_kier = miejsce("oper_kier");
  n.kontrahent = miejsce("kontrahent");
  n.dokument_r = miejsce("dokument_r");
  n.nr_dow_r = miejsce("nr_dow_r");
  n.delm_odn = miejsce("delm_odn");
  n.wartosc = numer_pola("wartosc");
  n.data_dok = numer_pola("data_dok");
  n.numer = delm.number();
  n.otwarcie = delm.serial();
  p = n;
  return p;
}

// A character field of the current row in place (valid until the row moves); empty when the
// field holds another type, as WorkArea::text answers.
std::string_view tekst(db::WorkArea& a, int miejsce) {
  std::string_view v;
  return a.text_view(miejsce, &v) ? v : std::string_view();
}

}  // namespace

rt::Decimal Daj_stan(rt::Date stan_data, std::vector<suite::ZdarzenieZapl>* lista, bool czy_korekty,
                     bool odsw_relat) {
  if (lista) lista->clear();
  db::WorkArea* delm = db::find_area("DELMOTA");
  db::WorkArea* plat = db::find_area("PLATNOSC");
  db::WorkArea* dok = db::find_area("DOKUMENT");
  if (!delm || !plat || !dok || delm->eof()) return rt::Decimal(0).round(2);
  db::SelectionGuard wybrany;
  rt::Decimal stan;
  {
    const PolaWpisu& pola = pola_wpisu(*delm);
    const std::string przeds_zaklad = firma();
    const std::string sym(tekst(*delm, pola.dokument));
    const Typ typ = typ_dokumentu(*dok, przeds_zaklad, sym);
    if (!typ.znaleziony) return rt::Decimal(0).round(2);
    const std::string& strona = typ.strona;
    const char rodzaj = typ.rodzaj;
    const bool powiazana =
        !pusty(tekst(*delm, pola.dokument_r)) || !pusty(tekst(*delm, pola.nr_dow_r));
    const rt::Decimal wartosc = delm->get(pola.wartosc).num();
    if (strona == "i" || rodzaj == kRodzajZaplata) return rt::Decimal(0).round(2);
    // Such a correction is counted when its base is examined; with the base gone it is owed on
    // its own.
    if (rodzaj == kRodzajKorekta && powiazana && wartosc.sign() <= 0 && suite::baza_istnieje(*delm))
      return rt::Decimal(0).round(2);
    const std::string_view odn = tekst(*delm, pola.delm_odn);
    const rt::Value data_dok = delm->get(pola.data_dok);
    if ((data_dok.is_date() ? data_dok.date() : rt::Date()) > stan_data || pusty(odn))
      return rt::Decimal(0).round(2);

    stan = wartosc;
    // A payment row of the entry: subtracted when paid on or before the date, else listed.
    const auto zaplata = [&](rt::Date dz, const rt::Decimal& kw, const std::string& symbol) {
      const Typ typ_zapl = typ_dokumentu(*dok, przeds_zaklad, symbol);
      if (!typ_zapl.znaleziony || typ_zapl.rodzaj == kRodzajPrzedplata) return;
      if (dz <= stan_data)
        stan -= kw;
      else if (lista)
        lista->push_back({dz, kw, "", "", rt::Date()});
    };
    const std::string key7 = klucz_plat7(przeds_zaklad, odn);
    // A long walk asks for the payments of many entries: it reads the link order once instead.
    if (LinkedPayments* kopia = LinkedPayments::of_walk(); kopia && kopia->usable(*plat)) {
      kopia->for_each(key7, zaplata);
    } else if (plat->order_has_key(data::kPlatnoscByLink, rt::Value(key7))) {
      // An entry without payment rows (the index's keys say so) leaves PLATNOSC where it stands.
      db::KeepPlace plat_pol(*plat);
      plat->set_order(data::kPlatnoscByLink);
      for (plat->seek(rt::Value(key7), true); !plat->eof(); plat->skip(1)) {
        if (plat->key_value().text().compare(0, key7.size(), key7) != 0) break;
        zaplata(plat->date("data_zapl"), plat->get("kwota").num(), plat->get("dokument").text());
      }
    }

    // Read before the copy below may move DELMOTA.
    const std::string_view nr = tekst(*delm, pola.nr_dowodu);
    const std::string key11 = klucz_delm11(przeds_zaklad, tekst(*delm, pola.kontrahent),
                                           tekst(*delm, pola.oper_kier), sym, nr);
    const bool bez_dokumentu = pusty(sym) && pusty(nr);
    // Likewise an entry without corrections leaves DELMOTA where it stands.
    const auto moze_miec_korekty = [&] {
      if (!czy_korekty) return false;
      RelatedKeys* kopia = RelatedKeys::of_walk();
      if (kopia && kopia->usable(*delm) && !kopia->may_hold(key11, bez_dokumentu)) return false;
      return delm->order_has_key(data::kDelmotaByCounterpartyRelated, rt::Value(key11));
    };
    if (moze_miec_korekty()) {
      db::KeepPlace delm_pol(*delm), plat_pol(*plat);
      delm->set_order(data::kDelmotaByCounterpartyRelated);
      std::vector<uint32_t> korekty;
      for (delm->seek(rt::Value(key11)); !delm->eof(); delm->skip(1)) {
        if (delm->key_value().text().compare(0, key11.size(), key11) != 0) break;
        korekty.push_back(delm->recno());
      }
      for (uint32_t rec : korekty) {
        delm->go_to(rec);
        if (symbol_odsetkowy(delm->get("dokument").text())) continue;
        const rt::Date dd = delm->date("data_dok");
        const rt::Decimal w = delm->get("wartosc").num();
        if (dd <= stan_data && !w.is_zero())
          stan += w;
        else if (dd > stan_data && w.sign() < 0 && lista)
          lista->push_back(
              {dd, -w, delm->get("dokument").text(), delm->get("nr_dowodu").text(), dd});
        platnosci_korekty(*delm, *plat, stan_data, stan, lista);
      }
    }
  }
  if (odsw_relat) {
    if (db::WorkArea* k = db::find_area("KONTRAHE")) {
      delm->clear_relations();
      delm->set_relation(*k, "p_przds+kontrahent");
    }
  }
  return rt::E_ROUND(stan, 2);
}

rt::Array ust_l_zapl(std::string_view symbol, std::string_view numer, std::string_view kontrahent,
                     std::string_view oper_kier) {
  rt::Array out;
  db::WorkArea* delm = db::find_area("DELMOTA");
  db::WorkArea* plat = db::find_area("PLATNOSC");
  if (!delm || !plat) return out;
  db::SelectionGuard wybrany;
  {
    db::KeepPlace plat_pol(*plat), delm_pol(*delm);
    const std::string sym = pad(symbol, kSymbolLen), nr = pad(numer, kNumerLen);
    const std::string kontr = pad(kontrahent, kKontrahentLen), kier = pad(oper_kier, 1);
    plat->set_order(data::kPlatnoscByDocumentCounterparty);
    if (plat->seek(rt::Value(klucz_plat6(sym, nr, kontr)))) {
      for (; !plat->eof(); plat->skip(1)) {
        if (plat->get("przeds").text() + plat->get("zaklad").text() != firma() ||
            plat->get("oper_kier").text() != kier || plat->get("kontrahent").text() != kontr ||
            plat->get("dokument").text() != sym || plat->get("nr_dowodu").text() != nr)
          break;
        out.push_back(rt::Value(rt::Array{plat->get("data_zapl"), plat->get("kwota")}));
      }
    }
    const std::string key11 = klucz_delm11(kontr, kier, sym, nr);
    delm->set_order(data::kDelmotaByCounterpartyRelated);
    std::vector<uint32_t> korekty;
    for (delm->seek(rt::Value(key11)); !delm->eof(); delm->skip(1)) {
      if (delm->key_value().text().compare(0, key11.size(), key11) != 0) break;
      korekty.push_back(delm->recno());
    }
    for (uint32_t rec : korekty) {
      delm->go_to(rec);
      if (symbol_odsetkowy(delm->get("dokument").text())) continue;
      const rt::Value dd = delm->get("data_dok");
      const rt::Value ksym = delm->get("dokument"), knr = delm->get("nr_dowodu");
      out.push_back(rt::Value(rt::Array{dd, -delm->get("wartosc").num(), ksym, knr, dd}));
      std::vector<suite::ZdarzenieZapl> pl;
      rt::Decimal nic;
      platnosci_korekty(*delm, *plat, rt::Date(), nic, &pl);
      for (const auto& e : pl)
        out.push_back(rt::Value(rt::Array{e.data, e.kwota, e.symbol, e.numer, e.data_dok}));
    }
  }
  std::stable_sort(out.begin(), out.end(), [](const rt::Value& a, const rt::Value& b) {
    return a.array()->at(0).date() < b.array()->at(0).date();
  });
  return out;
}

}  // namespace settlement
