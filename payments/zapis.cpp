// payments/zapis.cpp: writes one payment: its payment rows, the lowered outstanding amounts,
// then, once that change is whole, the follow-ups (book posting of paid interest, interest
// offer, exchange difference), each asked first and written in a change of its own.
// Reads DELMOTA, DOKUMENT, the VAT of a refunded entry's PLATNOSC rows; writes PLATNOSC
// (through tworz_platnosci), DELMOTA.do_zaplaty and kw_pod_doz.
// Locks: every entry the payment lowers is held (semaphore, then record lock) and read again
// before anything is decided; a hold the screens already have is used as it is.
// Rule: the rows and the lowered amounts agree, or nothing is written.
#include <algorithm>
#include <functional>
#include <optional>

#include "data/tables.h"
#include "payments/annex.h"
#include "payments/ksiega.h"
#include "payments/kwoty.h"
#include "payments/platnosc.h"
#include "payments/roznice.h"
#include "platform/db/dbf.h"
#include "platform/db/dblib.h"
#include "platform/db/lockguard.h"
#include "platform/db/unit.h"
#include "platform/rt/numfmt.h"
#include "platform/rt/text.h"
#include "platform/rt/vars.h"
#include "platform/suite/dictionaries/waluty.h"
#include "platform/suite/entries/delmota.h"
#include "platform/suite/interest/naliczone.h"
#include "platform/suite/postings/w_zmianie.h"
#include "platform/suite/registry/procedures.h"
#include "platform/suite/start/po_zmianie.h"
#include "platform/suite/tables/area_use.h"
#include "platform/ui/messages.h"

namespace payments {

namespace {

// The entries a payment lowers, held for its length: each one's semaphore, then the record
// locks of all of them together; what the caller already held stays the caller's.
class Trzymane {
 public:
  bool trzymaj(db::WorkArea& a, const std::vector<uint32_t>& wpisy) {
    for (uint32_t r : wpisy) {
      semafory_.emplace_back(a, r, true);
      if (!semafory_.back().held()) return false;
    }
    return blokady_.take(a, wpisy);
  }

 private:
  std::vector<db::SemaphoreGuard> semafory_;
  db::RecordLockSet blokady_;
};

// The refusals of a payment are shown once its unit (and any change it is part of) has
// ended, so that they say what stands.
void odmowa_blokady() {
  ui::KOM3_after_unit({"Aktualna pozycja jest zablokowana przez innego ux`ytkownika w sieci !",
                       "Zapl`ata nie zostal`a zapisana."});
}

std::string dokument_wpisu(db::WorkArea& d) {
  return rt::ALLTRIM(d.get("dokument").text()) + " " + rt::ALLTRIM(d.get("nr_dowodu").text());
}

void odmowa_usunietego(db::WorkArea& d) {
  ui::KOM3_after_unit({"Dokument " + dokument_wpisu(d),
                       "zostal` jux` usunie`ty na innym stanowisku.",
                       "Zapl`ata nie zostal`a zapisana."});
}

bool odsetkowy(const std::string& dok) {
  return dok == "Oo " || dok == "Ow ";
}

// The book rows of paid interest documents, answered before: one change of their own, after
// the payment's. What the book refuses goes back alone and is told, and the payment stands.
void zapisz_ksiegowania(const std::vector<Ksiegowanie>& wiersze) {
  if (wiersze.empty()) return;
  db::Unit unit(db::PRZEDS_PATH());
  std::string dokumenty;
  for (const Ksiegowanie& k : wiersze)
    dokumenty +=
        (dokumenty.empty() ? "" : ", ") + rt::ALLTRIM(k.dokument) + " " + rt::ALLTRIM(k.nr_dowodu);
  unit.describe("Zapl`ata " + dokumenty + " zostal`a zapisana,\nlecz jej ksie`gowania w ksie`dze" +
                " przychodo`w i rozchodo`w\nnie zostal`y wykonane: nalex`y je tam wprowadzic`.");
  for (const Ksiegowanie& k : wiersze)
    suite::ksieguj_w_zmianie(
        suite::bez_ksiegowan_ksiegi("Zapl`ata dokumentu " + rt::ALLTRIM(k.dokument) + " " +
                                    rt::ALLTRIM(k.nr_dowodu) + " zostal`a zapisana"),
        [&] {
          zapisz_ksiege(k);
          return true;
        });
  unit.complete();
}

// The book posting of the paid interest documents: of the entry paid, or of each interest
// document of a list by its own symbol (the list leaves the payment's symbol empty), each
// with what this payment applied to it, in its own row. `kwota_wpisu` gives that amount for
// an entry of the list. False when a conversion failed: the payment then ends without the
// interest offer and the exchange difference.
bool ksieguj_odsetki(Platnosc& p, const std::function<rt::Decimal(uint32_t)>& kwota_wpisu) {
  if (!rt::var_true("p_ksiega")) return true;
  const int dm_ksieg = rt::var_int("dm_ksieg", 3);
  if (dm_ksieg == 3) return true;
  db::WorkArea* d = db::find_area("DELMOTA");
  db::WorkArea* plat = db::find_area("PLATNOSC");
  if (d == nullptr || plat == nullptr || plat->eof()) return true;
  // Each booking is tied to its payment row, so that deleting the payment takes back this
  // row and no other of the document.
  struct Odsetki {
    std::string dokument, nr_dowodu, nr_kont, waluta;
    rt::Decimal kwota;
    suite::WiazanieKsiegi wiazanie;
  };
  std::vector<Odsetki> do_ksiegi;
  if (p.zaplaty.empty()) {
    if (odsetkowy(p.dokument))
      do_ksiegi.push_back({p.dokument,
                           rt::ALLTRIM(p.nr_dowodu),
                           p.nr_kont,
                           plat->get("waluta").text(),
                           plat->get("kwota").num(),
                           {d->eof() ? std::string() : d->get("delm_odn").text(), plat->recno()}});
  } else {
    const uint32_t biezacy = d->recno();
    // A document of the list that this payment's amount did not reach has nothing to book.
    for (uint32_t r : p.zaplaty) {
      d->go_to(r);
      const rt::Decimal kwota = kwota_wpisu(r);
      const auto wiersz =
          std::find_if(p.wiersze_wpisow.begin(), p.wiersze_wpisow.end(),
                       [&](const std::pair<uint32_t, uint32_t>& w) { return w.first == r; });
      if (!d->eof() && odsetkowy(d->get("dokument").text()) && !kwota.is_zero())
        do_ksiegi.push_back({d->get("dokument").text(),
                             rt::ALLTRIM(d->get("nr_dowodu").text()),
                             d->get("kontrahent").text(),
                             d->get("waluta").text(),
                             kwota,
                             {d->get("delm_odn").text(),
                              wiersz == p.wiersze_wpisow.end() ? uint32_t{0} : wiersz->second}});
    }
    d->go_to(biezacy);
  }
  if (do_ksiegi.empty()) return true;
  if (dm_ksieg != 1 && !ui::DECYZJA(true, "Czy zaksie`gowac` odsetki (ksie`ga przych.-rozch.) ?"))
    return true;
  const rt::Date d_zapl = plat->get("data_zapl").date();
  // Every row is asked for first; then all are written in one change, which holds the book's
  // last row only while it writes.
  std::vector<Ksiegowanie> wiersze;
  for (const Odsetki& o : do_ksiegi) {
    p.wartosc = o.kwota;
    if (!suite::is_home_currency(o.waluta)) {
      rt::Decimal pln = p.wartosc;
      // The average of the day the payment was posted at: the choice of the day is made once.
      const rt::Decimal sredni =
          p.id_kursu_fk.empty() ? rt::Decimal(0) : jaki_kurs(p.id_kursu_fk, 3);
      if (sredni.sign() > 0)
        pln = (p.wartosc * sredni).round(2);
      else if (!suite::PRZELICZ_NA_ZL(p.wartosc, o.waluta, d_zapl, pln,
                                      o.dokument == "Oo " ? "s" : "z", nullptr, "dochodowy",
                                      rt::var_true("dm_waldzis"))) {
        zapisz_ksiegowania(wiersze);
        return false;
      }
      p.wartosc = pln;
    }
    // The book keeps its rows in date order: not before the payment it books.
    if (auto k = pytaj_ksiege(p.kier, o.dokument, rt::Date(), o.nr_dowodu, o.nr_kont, p.wartosc,
                              false, p.d_zapl, o.wiazanie))
      wiersze.push_back(std::move(*k));
  }
  zapisz_ksiegowania(wiersze);
  db::select_area("DELMOTA");
  return true;
}

// The days up to the payment date that an earlier interest document or note charged on all
// the entry owed: nothing is left to offer then, and the user is told by what.
std::optional<suite::Naliczenie> naliczone_do_zaplaty(db::WorkArea& d, rt::Date d_zapl) {
  auto wszystkie = suite::naliczenia_wpisu(d);
  std::stable_sort(wszystkie.begin(), wszystkie.end(),
                   [](const auto& a, const auto& b) { return a.od < b.od; });
  rt::Date do_dnia = suite::pierwszy_dzien_odsetek(d.date("data_plat")) - 1;
  std::optional<suite::Naliczenie> ostatnie;
  for (const auto& n : wszystkie) {
    if (n.kwota || do_dnia + 1 < n.od || !(do_dnia < n.do_dnia)) continue;
    do_dnia = n.do_dnia;
    ostatnie = n;
  }
  if (ostatnie && !(do_dnia < d_zapl)) return ostatnie;
  return std::nullopt;
}

// `kwota_wpisu` tells what this payment applied to a paid entry: the interest engine reads
// it, with the late entry's symbol, number and counterparty, from the privates, which the
// screens bring up to date only after the payment returns.
void oferta_odsetek(Platnosc& p, const std::function<rt::Decimal(uint32_t)>& kwota_wpisu) {
  if (!(p.wybor == 4 || p.wybor == 1 || p.wybor == 2)) return;
  if (!daty_naliczac(p) || odsetkowy(p.dokument)) return;
  db::WorkArea* d = db::find_area("DELMOTA");
  if (d == nullptr || d->eof()) return;
  // Interest is never charged on interest: of a list, the first late entry that is no
  // interest document is the one offered, by its own symbol.
  if (!p.zaplaty.empty() && odsetkowy(d->get("dokument").text())) {
    const auto it = std::find_if(p.zaplaty.begin(), p.zaplaty.end(), [&](uint32_t r) {
      d->go_to(r);
      return !d->eof() && p.d_zapl > d->get("data_plat").date() &&
             !odsetkowy(d->get("dokument").text());
    });
    if (it == p.zaplaty.end()) return;
    d->go_to(*it);
  }
  if (auto n = naliczone_do_zaplaty(*d, p.d_zapl)) {
    ui::KOM3({"Odsetki do dnia zapl`aty naliczono jux` dla dokumentu " +
                  rt::ALLTRIM(d->text("dokument")) + " " + rt::ALLTRIM(d->text("nr_dowodu")) + ":",
              suite::opis_naliczenia(*n) + " !"});
    return;
  }
  // Of several entries paid together the question concerns the first late one: it is named.
  if (!ui::DECYZJA(false, "Czy naliczac` odsetki dla wybranego delmotaunku ?", 0, 0,
                   {"Data zapl`aty jest po`z`niejsza nix` data pl`atnos`ci dokumentu !",
                    "Dokument: " + dokument_wpisu(*d)}))
    return;
  rt::Value nr, szablon;
  if (!suite::proc::SA_ODSETKI() ||
      !suite::proc::Ost_dok_noty(false, d->get("oper_kier").text(), "", nr, szablon))
    return;
  rt::Array lista;
  const int dm_ods_dat = rt::var_int("dm_ods_dat", 1);
  if (dm_ods_dat == 1 ||
      (dm_ods_dat == 3 && ui::DECYZJA(true, "Podczas naliczania odsetek uwzgle`dniac` zapl`aty ?")))
    suite::proc::Daj_stan(d->get("data_plat").date(), lista, true, false);
  rt::PrivateFrame ramka;
  ramka.declare("_kwota", kwota_wpisu(d->recno()));
  ramka.declare("_d_zapl", p.d_zapl);
  ramka.declare("_kier_", p.kier);
  ramka.declare("_dokument", d->get("dokument"));
  ramka.declare("_nr_dowodu", d->get("nr_dowodu"));
  ramka.declare("_nr_kont", d->get("kontrahent"));
  suite::proc::ODSETKI(d->get("data_plat").date(), lista);
}

// Whether the document type of `symbol` is marked as a currency document.
bool typ_dewizowy(const std::string& symbol) {
  suite::AreaUse dok("DOKUMENT");
  if (!dok.ok()) return false;
  dok->set_order(data::kDokumentBySymbol);
  return dok->seek(rt::Value(suite::cur_przeds() + suite::cur_zaklad() + suite::fit(symbol, 3))) &&
         !dok->eof() && dok->get("dewizy").text() == "1";
}

// The current entry's difference for the current payment row. Of documents paid together the
// question names the one it is asked for.
void roznica_kursowa_platnosci(Platnosc& p, bool dewizowy, const std::string& nazwa = {}) {
  db::WorkArea* d = db::find_area("DELMOTA");
  if (!dewizowy || d == nullptr || d->eof() || suite::is_home_currency(d->get("waluta").text()))
    return;
  std::vector<std::string> szczegoly{"Zapl`acony dokument jest dokumentem dewizowym !"};
  if (!nazwa.empty()) szczegoly.push_back("Dokument: " + nazwa);
  if (rt::var_int("p_query", 1) > 1 &&
      !ui::DECYZJA(true, "Czy rozliczyc` ro`x`nice kursowe ?", 0, 0, ui::Lines(szczegoly)))
    return;
  Roznice(p);
}

// Documents paid together: each is a currency payment of its own, its row takes its rate and
// its difference is settled as that of a document paid alone, with what its row paid.
void roznice_listy(Platnosc& p) {
  db::WorkArea* d = db::find_area("DELMOTA");
  db::WorkArea* pl = db::find_area("PLATNOSC");
  if (d == nullptr || pl == nullptr) return;
  const std::string dokument = p.dokument, nr_dowodu = p.nr_dowodu;
  const rt::Decimal kwota = p.kwota;
  for (const auto& [wpis, wiersz] : p.wiersze_wpisow) {
    d->go_to(wpis);
    pl->go_to(wiersz);
    if (d->eof() || pl->eof() || !typ_dewizowy(d->get("dokument").text())) continue;
    p.dokument = d->get("dokument").text();
    p.nr_dowodu = d->get("nr_dowodu").text();
    p.kwota = pl->get("kwota").num();
    roznica_kursowa_platnosci(p, true, dokument_wpisu(*d));
  }
  p.dokument = dokument;
  p.nr_dowodu = nr_dowodu;
  p.kwota = kwota;
}

}  // namespace

void odmowa_zaplaconego(const std::string& dokument, const std::string& nr_dowodu,
                        const rt::Decimal& do_zaplaty) {
  ui::KOM3_after_unit({"Dokument " + rt::ALLTRIM(dokument) + " " + rt::ALLTRIM(nr_dowodu),
                       "zostal` w mie`dzyczasie zapl`acony na innym stanowisku.",
                       "Do zapl`aty pozostal`o: " +
                           rt::ALLTRIM(rt::TRANSFORM(rt::Value(do_zaplaty), "999 999 999 999.99")),
                       "Zapl`ata nie zostal`a zapisana."});
}

rt::Decimal getZaplaty(const std::vector<uint32_t>& zaplaty) {
  rt::Decimal s = 0;
  db::WorkArea* d = db::find_area("DELMOTA");
  if (d == nullptr) return s;
  for (uint32_t r : zaplaty) {
    d->go_to(r);
    if (!d->eof()) s += d->get("do_zaplaty").num();
  }
  return s;
}

namespace {

template <typename F>
bool dla_kazdego(const std::vector<uint32_t>& zaplaty, F&& f) {
  db::WorkArea* d = db::find_area("DELMOTA");
  if (d == nullptr) return false;
  bool ok = true;
  for (size_t i = 0; i < zaplaty.size(); ++i) {
    d->go_to(zaplaty[i]);
    db::RecordLock blokada(*d, zaplaty[i]);
    if (d->eof() || !blokada.held()) {
      ok = false;
      continue;
    }
    f(*d, i);
    blokada.release();
  }
  return ok;
}

// An entry owes no more VAT than it owes in all: a paid-off (or overpaid) invoice owes none,
// which the reports' outstanding VAT would show otherwise, and a rest paid without split
// payment below the VAT owed leaves that rest as the VAT owed, so that a split payment of the
// rest can carry it.
void vat_w_granicach_kwoty(db::WorkArea& d) {
  d.put("kw_pod_doz", suite::vat_within(d.get("kw_pod_doz").num(), d.get("do_zaplaty").num()));
}

}  // namespace

bool setZaplaty(const std::vector<uint32_t>& zaplaty, const std::vector<rt::Decimal>& ile,
                const Kwoty& ile_podat) {
  const bool vat = ile_podat && ile_podat->size() == zaplaty.size();
  return dla_kazdego(zaplaty, [&](db::WorkArea& d, size_t i) {
    if (i < ile.size()) d.put("do_zaplaty", d.get("do_zaplaty").num() - ile[i]);
    if (vat)
      d.put("kw_pod_doz", std::max(d.get("kw_pod_doz").num() - (*ile_podat)[i], rt::Decimal(0)));
    vat_w_granicach_kwoty(d);
  });
}

bool setZaplaty(const std::vector<uint32_t>& zaplaty, const rt::Decimal& ile,
                std::optional<rt::Decimal> ile_podat) {
  return dla_kazdego(zaplaty, [&](db::WorkArea& d, size_t) {
    d.put("do_zaplaty", ile);
    if (ile_podat) d.put("kw_pod_doz", *ile_podat);
    vat_w_granicach_kwoty(d);
  });
}

bool daty_naliczac(const Platnosc& p) {
  db::WorkArea* d = db::find_area("DELMOTA");
  if (d == nullptr) return false;
  if (p.zaplaty.empty()) return !d->eof() && p.d_zapl > d->get("data_plat").date();
  for (uint32_t r : p.zaplaty) {
    d->go_to(r);
    if (!d->eof() && p.d_zapl > d->get("data_plat").date()) return true;
  }
  return false;
}

bool zapis_zapl(Platnosc& p, bool czy_kasa, int dopusc, rt::Decimal* tot_wplata, bool czy_przelew,
                Kwoty kwoty, bool split_pay, bool spl_pay_zb, rt::Decimal zapl_podat,
                const Kwoty& aKwPodat) {
  db::WorkArea* dp = db::find_area("DELMOTA");
  if (dp == nullptr) return false;
  db::WorkArea& d = *dp;
  db::select_area("DELMOTA");
  const bool lista = !p.zaplaty.empty();
  if (split_pay && !spl_pay_zb) zapl_podat = p.kw_podatku;
  if (!lista && d.eof()) return false;
  const bool dewizowy = typ_dewizowy(p.dokument);
  if (auto* dok = db::find_area("DOKUMENT")) dok->set_order(data::kDokumentBySymbol);

  // The screens showed these entries some time ago: every amount below is read again once
  // they are held, so a payment made, changed or deleted meanwhile on another workstation
  // is seen before anything is written.
  Trzymane trzymane;
  const uint32_t biezacy = lista ? p.zaplaty.back() : d.recno();
  const std::vector<uint32_t> wpisy = lista ? p.zaplaty : std::vector<uint32_t>{biezacy};
  if (!trzymane.trzymaj(d, wpisy)) {
    odmowa_blokady();
    return false;
  }
  std::vector<rt::Decimal> do_zapl;
  for (uint32_t r : wpisy) {
    d.go_to(r);
    if (d.eof() || d.deleted()) {
      odmowa_usunietego(d);
      return false;
    }
    do_zapl.push_back(d.get("do_zaplaty").num());
  }
  const rt::Decimal D = SumTab(do_zapl);
  if (!lista || !kwoty || kwoty->size() != p.zaplaty.size()) kwoty.reset();
  if (kwoty) {
    for (size_t i = 0; i < wpisy.size(); ++i)
      if (przekracza_pozostale((*kwoty)[i], do_zapl[i])) {
        d.go_to(wpisy[i]);
        odmowa_zaplaconego(d.get("dokument").text(), d.get("nr_dowodu").text(), do_zapl[i]);
        return false;
      }
  } else if ((D.is_zero() && !p.wplata.is_zero()) ||
             (!lista && p.widziane && *p.widziane != D && przekracza_pozostale(p.wplata, D))) {
    // Nothing left to pay (a row of 0 would be a payment without a document), or less than
    // the amount typed for what the screen showed.
    if (lista) d.go_to(wpisy.front());
    odmowa_zaplaconego(d.get("dokument").text(), d.get("nr_dowodu").text(), D);
    return false;
  }
  d.go_to(biezacy);

  // Only a split payment pays VAT by itself: any other payment leaves the VAT owed as it was
  // (a later split payment of the rest still has it to pay), as far as the rest reaches.
  rt::Decimal vat_po = d.get("kw_pod_doz").num();
  if (split_pay) vat_po -= zapl_podat;
  if (vat_po < rt::Decimal(0)) vat_po = 0;

  const DecyzjaKwoty dec = decyzja_kwoty(D, p.wplata, dopusc);
  p.kwota = dec.kwota;
  // A list paid without an amount list is first spread, so each entry and its row carry its
  // own share.
  if (lista && !kwoty && dec.przypadek != Przypadek::A2) kwoty = rozloz_calosc(dec.kwota, do_zapl);
  const Kwoty kwoty_wierszy = dec.z_lista_kwot || dec.przypadek == Przypadek::A1 ? kwoty : Kwoty();

  // Every new amount must fit its field before anything is written.
  if (lista) {
    for (size_t i = 0; i < p.zaplaty.size(); ++i) {
      rt::Decimal nowe = kwoty ? do_zapl[i] - (*kwoty)[i] : rt::Decimal(0);
      if (!d.fits("do_zaplaty", nowe)) {
        ui::KOM3_after_unit(
            {"Kwota do zapl`aty przekracza zakres pola !", "Zapl`ata nie zostal`a zapisana."});
        return false;
      }
    }
  } else if (!d.fits("do_zaplaty", dec.nowe_do_zaplaty)) {
    ui::KOM3_after_unit(
        {"Kwota do zapl`aty przekracza zakres pola !", "Zapl`ata nie zostal`a zapisana."});
    return false;
  }

  d.go_to(biezacy);
  const rt::Date data_dok = d.get("data_dok").date();
  const std::string delm_odn = d.get("delm_odn").text();
  const std::string vat_odn = d.get("vat_odn").text();

  // Every question the rows ask (where the amounts go, the desk, the rate, the ledger) is
  // answered now, while nothing is written: the unit below holds the desk's and the document
  // type's rows, which every other workstation's cash document waits for.
  const std::optional<OdpowiedziPlatnosci> odpowiedzi =
      pytania_platnosci(p, czy_kasa, dec.kwota, p.dokument, data_dok, czy_przelew, kwoty_wierszy,
                        split_pay, zapl_podat, aKwPodat);
  if (!odpowiedzi) return false;

  // The rows, the lowered entries, the cash document, the log row and the payment's posting
  // are one unit: a kill or a failure between them leaves none of them. What follows the
  // payment and asks the user (the paid interest booked, the interest offer, the exchange
  // difference) comes after the unit has ended, each a change of its own, so that no row this
  // payment wrote (a desk, a document type's number) is held while a question is up.
  db::Unit unit(db::PRZEDS_PATH());
  if (const std::string opis = opis_zaplaty(p, czy_kasa, czy_przelew, false); !opis.empty())
    unit.describe(opis);
  unit.cover(d, wpisy);
  // The unit has settled what a dead workstation left: the amounts decided on are still owed.
  for (size_t i = 0; i < wpisy.size(); ++i) {
    d.go_to(wpisy[i]);
    if (d.eof() || d.deleted()) {
      odmowa_usunietego(d);
      return false;
    }
    if (d.get("do_zaplaty").num() != do_zapl[i]) {
      odmowa_zaplaconego(d.get("dokument").text(), d.get("nr_dowodu").text(),
                         d.get("do_zaplaty").num());
      return false;
    }
  }
  d.go_to(biezacy);
  if (!tworz_platnosci(p, czy_kasa, dec.kwota, p.dokument, data_dok, czy_przelew, kwoty_wierszy,
                       delm_odn, vat_odn, split_pay, zapl_podat, aKwPodat, &*odpowiedzi))
    return false;

  db::select_area("DELMOTA");
  if (lista) {
    if (!(kwoty ? setZaplaty(p.zaplaty, *kwoty, aKwPodat)
                : setZaplaty(p.zaplaty, rt::Decimal(0)))) {
      odmowa_blokady();
      return false;
    }
  } else {
    d.go_to(biezacy);
    // A refund that raises a rest which held the VAT owed down, or an overpayment that cleared
    // it, gives that VAT back: what the entry's rows (this one with them) have not paid of it,
    // as a deleted payment gives it.
    const rt::Decimal vat_przed = d.get("kw_pod_doz").num();
    if (dec.nowe_do_zaplaty > D && (D.sign() < 0 || (vat_przed.sign() > 0 && vat_przed >= D)))
      if (const auto zaplacony = suite::vat_paid_by_rows(d))
        vat_po = d.get("kw_podatku").num() - *zaplacony;
    d.go_to(biezacy);
    d.put("do_zaplaty", dec.nowe_do_zaplaty);
    d.put("kw_pod_doz", vat_po);
    vat_w_granicach_kwoty(d);
    d.commit();
  }
  p.wplata = dec.reszta;
  if (tot_wplata != nullptr)
    *tot_wplata = dec.przypadek == Przypadek::A2 ? *tot_wplata - dec.kwota : rt::Decimal(0);
  d.go_to(biezacy);

  unit.complete();
  db::select_area("DELMOTA");
  d.go_to(biezacy);
  // What follows is a change of its own each, after the payment's: the interest document
  // names the payment as standing should its program die in it.
  const suite::PoZmianie po_zaplacie(co_stoi_po_zaplacie(p));

  const auto kwota_wpisu = [&](uint32_t r) {
    if (!lista) return dec.kwota;
    const auto it = std::find(wpisy.begin(), wpisy.end(), r);
    if (it == wpisy.end()) return rt::Decimal(0);
    const size_t i = static_cast<size_t>(it - wpisy.begin());
    return kwoty ? (*kwoty)[i] : do_zapl[i];
  };
  if (!ksieguj_odsetki(p, kwota_wpisu)) {
    db::select_area("DELMOTA");
    return true;
  }
  d.go_to(biezacy);
  oferta_odsetek(p, kwota_wpisu);
  d.go_to(biezacy);
  if (lista)
    roznice_listy(p);
  else
    roznica_kursowa_platnosci(p, dewizowy);
  db::select_area("DELMOTA");
  d.go_to(biezacy);
  return true;
}

}  // namespace payments
