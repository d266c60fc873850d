// settlement/platnosci.cpp: the payments and corrections of one entry.
// Reads PLATNOSC (order 1), DELMOTA, DOKUMENT, KONTRAHE, KSIEGA, FK_DZIEN; writes DELMOTA
// do_zaplaty and kw_pod_doz, deletes PLATNOSC rows, appends the KSIEGA rows reversing what the
// book holds for a deleted payment (an interest document's booking, an exchange difference)
// and the FK_DZIEN row reversing a deleted payment's posting.
// Locks: deleting a payment takes the entry's semaphore, then the row's, then the entry's
// record lock and the row's, and asks only while both locks are held; a prepayment takes the
// row's semaphore and lock. All are given back on every way out.
// Rule: a deleted payment's amount and VAT go back to the entry in the same step (the VAT
// not paid by split payment when the payment had paid the entry off), and the book rows tied to
// the payment are reversed in the same unit (on a book of the former layout, which ties nothing,
// an interest document's booking found by its key and amount, an exchange difference by the
// payment's day and the amount its rates give), or nothing is deleted; the
// payment's ledger posting is reversed in that unit too (a reversal the ledger refuses goes
// back alone and is told, the deletion stands).
#include "settlement/platnosci.h"

#include <algorithm>
#include <optional>

#include "data/tables.h"
#include "platform/db/dblib.h"
#include "platform/db/keep_place.h"
#include "platform/db/lockguard.h"
#include "platform/db/unit.h"
#include "platform/rt/numfmt.h"
#include "platform/rt/text.h"
#include "platform/rt/vars.h"
#include "platform/suite/cash/dekret.h"
#include "platform/suite/cash/kasa_dok.h"
#include "platform/suite/dictionaries/waluty.h"
#include "platform/suite/entries/korekty.h"
#include "platform/suite/entries/powiazanie.h"
#include "platform/suite/interest/naliczone.h"
#include "platform/suite/postings/postings.h"
#include "platform/suite/postings/w_zmianie.h"
#include "platform/suite/start/failures.h"
#include "platform/suite/tables/area_use.h"
#include "platform/ui/guards.h"
#include "platform/ui/messages.h"
#include "settlement/record.h"
#include "settlement/wydruk.h"

namespace settlement {

namespace {

db::WorkArea* area(const char* alias) {
  return db::find_area(alias);
}

std::string klucz_zaplat(db::WorkArea& d, const std::string& kier) {
  return klucz_plat1(kier, d.get("kontrahent").text(), d.get("dokument").text(),
                     d.get("nr_dowodu").text(), d.get("waluta").text());
}
std::string klucz_przedplat(db::WorkArea& d, const std::string& kier) {
  return firma() + rt::UPPER(pad(kier, 1)) + pad(d.get("kontrahent").text(), kKontrahentLen);
}

}  // namespace

bool ma_zaplate() {
  db::WorkArea* d = area("DELMOTA");
  db::WorkArea* p = area("PLATNOSC");
  if (!d || !p || d->eof()) return false;
  db::KeepPlace pp(*p);
  p->set_order(data::kPlatnoscByCounterpartyDocument);
  const std::string key = klucz_zaplat(*d, d->get("oper_kier").text());
  const std::string odn = d->get("delm_odn").text();
  for (p->seek(rt::Value(key)); !p->eof(); p->skip(1)) {
    if (p->key_value().text().compare(0, key.size(), key) != 0) break;
    if (p->get("delm_odn").text() == odn) return true;
  }
  return false;
}

bool ma_przedplate(const std::string& kier) {
  db::WorkArea* d = area("DELMOTA");
  db::WorkArea* p = area("PLATNOSC");
  if (!d || !p || d->eof()) return false;
  db::KeepPlace pp(*p);
  p->set_order(data::kPlatnoscByCounterpartyDocument);
  return p->seek(rt::Value(klucz_przedplat(*d, kier))) && !p->eof();
}

bool wypelnij(TmpPlat& t, TrybPlatnosci tryb, const std::string& kier, bool z_korektami) {
  db::WorkArea* d = area("DELMOTA");
  db::WorkArea* p = area("PLATNOSC");
  if (!d || !p || d->eof()) return false;
  db::KeepPlace pp(*p);
  p->set_order(data::kPlatnoscByCounterpartyDocument);
  const bool zaplaty = tryb == TrybPlatnosci::Zaplaty;
  const std::string key = zaplaty ? klucz_zaplat(*d, kier) : klucz_przedplat(*d, kier);
  const std::string odn = d->get("delm_odn").text();
  for (p->seek(rt::Value(key)); !p->eof(); p->skip(1)) {
    if (p->key_value().text().compare(0, key.size(), key) != 0) break;
    if (zaplaty && p->get("delm_odn").text() != odn) continue;
    if (!t.add_plat(*p)) return false;
  }
  if (zaplaty && z_korektami) return t.daj_plat_kor();
  return true;
}

namespace {

// The VAT that the entry's payment rows other than `bez` paid by split payment.
rt::Decimal vat_innych_wierszy(db::WorkArea& p, const std::string& odn, uint32_t bez) {
  db::KeepPlace miejsce(p);
  p.set_order(data::kPlatnoscByLink);
  const std::string key = klucz_plat7(odn);
  rt::Decimal suma;
  if (!p.seek(rt::Value(key))) return suma;
  for (; !p.eof(); p.skip(1)) {
    if (p.key_value().text().compare(0, key.size(), key) != 0) break;
    if (p.recno() != bez && !p.deleted()) suma += p.get("kw_podatku").num();
  }
  return suma;
}

// What the book holds for a deleted payment goes back with it: its booking (a paid interest
// document) and the booking of its exchange difference, found by the payment row they are tied
// to, each reversed under the key it stands under, in its column. A payment with nothing tied
// to it reverses nothing (`wiersze` empty); `uwaga` says so for an interest document, whose
// payment the book may hold from before rows were tied.
struct Storno {
  std::vector<suite::KsiegaArgs> wiersze;
  std::string opis;  // what is reversed, as the messages give it
  // The book holds a payment row's own booking only for an interest document; what it ties to
  // the payment of any other document is the payment's exchange difference.
  bool roznica = false;
  std::vector<std::string> uwaga;
  // What is reversed, named for the messages.
  std::string czego() const {
    return (roznica ? "ro`x`nicy kursowej zapl`aty " : "zaksie`gowania zapl`aty ") + opis;
  }
};

std::string kwota_tekst(const rt::Decimal& k) {
  return rt::ALLTRIM(rt::TRANSFORM(rt::Value(k), "999 999 999 999.99"));
}

// A book of the former layout (made by an earlier version, or by the book's own program) ties
// no row to what it books.
bool ksiega_wiaze() {
  suite::AreaUse ks("KSIEGA");
  return !ks.ok() || (ks->field_index("delm_odn") >= 0 && ks->field_index("platnosc") >= 0);
}

// There an interest document's payment is found as it was before rows were tied: among the
// rows of the document's key that no reversal cancelled (a reversal cancels the latest row of
// its amount), the latest of the payment's PLN value: for a currency payment its value at the
// average of its day or of the day before; else the latest.
std::optional<suite::SumaKsiegi> bez_wiazania(const std::string& sym, const std::string& nr,
                                              const std::string& kontr, const rt::Decimal& kwota,
                                              const std::string& waluta, rt::Date d_zapl) {
  std::vector<suite::SumaKsiegi> otwarte;
  {
    suite::AreaUse ks("KSIEGA");
    if (!ks.ok()) return std::nullopt;
    ks.see_all();
    db::WorkArea& k = ks.area();
    const std::string firma_ = firma();
    std::vector<suite::KluczIndeksu> szukane;
    for (const std::string& p : suite::prefiksy_numeru(firma_ + kontr + sym, nr))
      szukane.push_back({data::kKsiegaByDocument, p});
    std::vector<rt::Decimal> storna;
    for (const uint32_t rec :
         suite::w_porzadku_ksiegi(k, suite::wiersze_kluczy(k, szukane), firma_)) {
      k.go_to(rec);
      if (k.deleted() || k.get("dokument").text() != sym ||
          rt::ALLTRIM(k.get("nr_dowodu").text()) != rt::ALLTRIM(nr) ||
          k.get("kontrahent").text() != kontr)
        continue;
      const rt::Decimal kw = k.get("kwota").num();
      if (kw.sign() < 0) {
        storna.push_back(-kw);
        continue;
      }
      suite::SumaKsiegi w;
      w.kontrahent = kontr;
      w.dokument = sym;
      w.nr_dowodu = rt::ALLTRIM(nr);
      const int kolumna = static_cast<int>(k.get("kolumna").num().to_int64());
      for (int i : {7, 8, 9, 10, 13, 16, 21})
        if (suite::kolumna_ksiegi(i) == kolumna) w.kolumna_wew = i;
      w.kwota = kw;
      w.bad_odl = k.get("bad_odl").num();
      w.opis = rt::ALLTRIM(k.get("opis").text());
      w.bad_opis = rt::ALLTRIM(k.get("bad_opis").text());
      w.lp = static_cast<long>(k.get("lp").num().to_int64());
      otwarte.push_back(std::move(w));
    }
    for (const rt::Decimal& st : storna) {
      auto it = std::find_if(otwarte.rbegin(), otwarte.rend(),
                             [&](const suite::SumaKsiegi& w) { return w.kwota == st; });
      if (it != otwarte.rend()) otwarte.erase(std::next(it).base());
    }
  }
  const bool w_zlotych = suite::is_home_currency(waluta);
  // A currency payment was booked at the average of its day or of the day before (whichever
  // the user chose, an old one taken at its question): the row one of them gives is told
  // without asking, as the deletion's change is open.
  auto wybrany = std::find_if(otwarte.rbegin(), otwarte.rend(), [&](const suite::SumaKsiegi& w) {
    return w_zlotych ? w.kwota == kwota.round(2)
                     : suite::kurs_ksiegowania(waluta, d_zapl, kwota, w.kwota, {3}).has_value();
  });
  if (wybrany == otwarte.rend() && !w_zlotych) wybrany = otwarte.rbegin();
  if (wybrany == otwarte.rend()) return std::nullopt;
  return *wybrany;
}

Storno storno_zaplaty(const std::string& delm_odn, uint32_t wiersz, const std::string& sym,
                      const std::string& nr, const rt::Decimal& kwota, const std::string& kontr,
                      const std::string& waluta, rt::Date d_zapl) {
  Storno s;
  std::vector<suite::SumaKsiegi> sumy;
  if (!ksiega_wiaze() && (sym == "Oo " || sym == "Ow ")) {
    if (std::optional<suite::SumaKsiegi> w = bez_wiazania(sym, nr, kontr, kwota, waluta, d_zapl))
      sumy.push_back(std::move(*w));
  } else {
    // The rows tied to the payment, and those of its document's key tied to nothing that book
    // its exchange difference, which the payment itself tells (its day, its rates).
    sumy = suite::KSIEGA_WPISU(delm_odn, {{kontr, sym, nr}});
    std::erase_if(sumy, [&](const suite::SumaKsiegi& k) { return k.platnosc != wiersz; });
  }
  if (sumy.empty()) {
    if (sym == "Oo " || sym == "Ow ")
      s.uwaga = {"W ksie`dze przychodo`w i rozchodo`w nie ma pozycji zapl`aty",
                 "dokumentu " + rt::ALLTRIM(sym) + " " + rt::ALLTRIM(nr) + " na kwote` " +
                     kwota_tekst(kwota) + ".",
                 "Jex`eli zapl`ata byl`a zaksie`gowana, nalex`y ja` poprawic` w ksie`dze."};
    return s;
  }
  s.wiersze = suite::storno_ksiegi(sumy);
  s.roznica = !dokument_odsetkowy(sym);
  std::string pozycje;
  for (const suite::SumaKsiegi& k : sumy)
    pozycje += (pozycje.empty() ? "" : "; ") + kwota_tekst(k.kwota) + ", pozycja ksie`gi " +
               std::to_string(k.lp);
  s.opis = rt::ALLTRIM(sym) + " " + rt::ALLTRIM(nr) + " (" + pozycje + ")";
  return s;
}

}  // namespace

WynikUsuwania usun_platnosc(TmpPlat& t, const std::function<bool()>& w_nocie,
                            const std::function<bool(bool)>& potwierdz) {
  db::WorkArea& tmp = t.area();
  db::WorkArea* d = area("DELMOTA");
  db::WorkArea* p = area("PLATNOSC");
  if (tmp.eof() || !d || !p) return WynikUsuwania::Odmowa;
  const std::string dokument = tmp.get("dokument").text();
  if (!rt::ALLTRIM(dokument).empty() || tmp.get("typ_dok").num() == rt::Decimal(kTypKorekta)) {
    ui::KOM3({"Brak mox`liwos`ci usunie`cia pl`atnos`ci!",
              "Aktualna pl`atnos`c jest skojarzona z dokumentem",
              "kompensaty :'" + dokument + "'."});
    return WynikUsuwania::Odmowa;
  }
  const uint32_t rek = static_cast<uint32_t>(tmp.get("rekord").num().to_int64());
  db::KeepPlace pp(*p);
  p->go_to(rek);
  if (p->eof()) return WynikUsuwania::Odmowa;
  if (p->deleted()) {
    tmp.delete_record();
    return WynikUsuwania::JuzUsunieta;
  }
  const std::string kier = p->get("oper_kier").text();
  if (kier == "S" || kier == "Z") {
    db::SemaphoreGuard sem(*p, rek);
    if (!sem) return WynikUsuwania::Zablokowane;
    if (potwierdz && !potwierdz(true)) return WynikUsuwania::Rezygnacja;
    // The ledger's question of the reversal is asked before anything is held for it.
    const suite::PytaniaWycofania pytania(
        [&] { suite::WYCOFAJ_ZAPLATE_FK(suite::usuwana_zaplata(*p)); });
    p->go_to(rek);
    db::RecordLock lock(*p, rek);
    if (!lock) return WynikUsuwania::Zablokowane;
    if (p->deleted()) {
      tmp.delete_record();
      return WynikUsuwania::JuzUsunieta;
    }
    // What the prepayment posted to the ledger goes back out with it, unless its document
    // stays with that posting: the row and its reversal are one change.
    if (!suite::written_or_told("Przedpl`ata nie zostal`a usunie`ta.", [&] {
          db::Unit unit(db::PRZEDS_PATH());
          unit.cover(*p, rek);
          const suite::UsuwanaZaplata fk = suite::usuwana_zaplata(*p);
          p->delete_record();
          suite::ksieguj_w_zmianie(suite::bez_ksiegowan_fk("Przedpl`ata zostal`a usunie`ta"),
                                   [&] { return suite::ZAPLATA_USUNIETA_FK(fk); });
          unit.complete();
        }))
      return WynikUsuwania::Odmowa;
    lock.release();
    tmp.delete_record();
    return WynikUsuwania::Usunieto;
  }
  if (w_nocie && w_nocie()) return WynikUsuwania::Odmowa;
  const uint32_t wpis = d->recno();
  db::SemaphoreGuard sem_wpisu(*d, wpis);
  if (!sem_wpisu) return WynikUsuwania::Zablokowane;
  db::SemaphoreGuard sem_wiersza(*p, rek);
  if (!sem_wiersza) return WynikUsuwania::Zablokowane;
  db::RecordLock lock_wpisu(*d, wpis);
  db::RecordLock lock_wiersza;
  if (lock_wpisu) lock_wiersza = db::RecordLock(*p, rek);
  if (!lock_wpisu || !lock_wiersza) return WynikUsuwania::Zablokowane;
  if (potwierdz && !potwierdz(false)) return WynikUsuwania::Rezygnacja;
  // The ledger's question of the reversal is asked before the deletion's change begins.
  const suite::PytaniaWycofania pytania([&] {
    db::KeepPlace miejsce(*p);
    p->go_to(rek);
    suite::WYCOFAJ_ZAPLATE_FK(suite::usuwana_zaplata(*p));
  });
  // A file the system refuses inside the unit (a full disk) takes the whole deletion back and
  // is told; the list stays on its row.
  std::optional<WynikUsuwania> wynik;
  suite::UsuwanaZaplata fk;
  Storno storno;
  std::string lp;  // the positions of the reversal
  if (!suite::written_or_told("Zapl`ata nie zostal`a usunie`ta.", [&] {
        // The entry, the payment row and the reversal of its book row are one unit (a book that
        // refuses the reversal keeps the payment), opened before anything is read for it: a dead
        // program's change is rolled back first, so nothing below decides on its rows.
        db::Unit unit(db::PRZEDS_PATH());
        // Both read again under their locks: a payment (or its entry) deleted meanwhile on another
        // workstation gives nothing back to the entry a second time.
        p->go_to(rek);
        d->go_to(wpis);
        if (p->deleted() || d->deleted()) {
          tmp.delete_record();
          wynik = WynikUsuwania::JuzUsunieta;
          return;
        }
        p->go_to(rek);
        const rt::Decimal kwota = p->get("kwota").num(), vat = p->get("kw_podatku").num();
        d->go_to(wpis);
        const rt::Decimal przed = d->get("do_zaplaty").num(),
                          vat_przed = d->get("kw_pod_doz").num();
        rt::Decimal vat_po = vat_przed + vat;
        // An entry paid off or overpaid owes no VAT, split or not, and one whose rest held its VAT
        // owed down owes no more than that rest: what comes back is the VAT its other rows have not
        // paid by split payment, and never more than the entry owes again.
        const bool vat_do_reszty = vat_przed.sign() > 0 && vat_przed >= przed;
        if ((przed.sign() <= 0 || vat_do_reszty) && kwota.sign() > 0)
          vat_po = std::min(
              std::max(rt::Decimal(0), przed + kwota),
              std::max(rt::Decimal(0), d->get("kw_podatku").num() -
                                           vat_innych_wierszy(*p, d->get("delm_odn").text(), rek)));
        p->go_to(rek);
        fk = suite::usuwana_zaplata(*p);
        const std::string sym = p->get("dokument").text(), nr = p->get("nr_dowodu").text();
        d->go_to(wpis);
        storno = storno_zaplaty(d->get("delm_odn").text(), rek, sym, nr, kwota,
                                p->get("kontrahent").text(), p->get("waluta").text(),
                                p->get("data_zapl").date());
        unit.cover(*d, wpis);
        unit.cover(*p, rek);
        p->go_to(rek);
        d->go_to(wpis);
        d->put("do_zaplaty", rt::Value((przed + kwota).round(2)));
        d->put("kw_pod_doz", rt::Value(vat_po.round(2)));
        p->delete_record();
        const std::optional<std::vector<long>> zapisane = suite::KSIEGUJ_WIERSZE(storno.wiersze);
        if (!zapisane) {
          // Told once the deletion is taken back, so that it says what stands.
          ui::KOM3_after_unit(
              {"Nie mox`na wycofac` " + storno.czego() + " !",
               "Ksie`ga przychodo`w i rozchodo`w jest zablokowana lub niedoste`pna.",
               "Zapl`ata nie zostal`a usunie`ta."});
          wynik = WynikUsuwania::Odmowa;
          return;
        }
        for (long l : *zapisane) lp += (lp.empty() ? "" : ", ") + std::to_string(l);
        // The payment's own posting goes back out of the ledger with it, in its change (the
        // posting of a document that stays stays with the document); refused, the reversal
        // goes back alone and is to be posted by hand, the deletion standing.
        suite::ksieguj_w_zmianie(
            suite::bez_ksiegowan_fk("Zapl`ata dokumentu " + rt::ALLTRIM(sym) + " " +
                                    rt::ALLTRIM(nr) + " zostal`a usunie`ta"),
            [&] { return suite::ZAPLATA_USUNIETA_FK(fk); });
        unit.complete();
      }))
    return WynikUsuwania::Odmowa;
  if (wynik) return *wynik;
  lock_wiersza.release();
  lock_wpisu.release();
  tmp.delete_record();
  if (!storno.wiersze.empty())
    ui::KOM3({(storno.roznica ? "Ro`x`nica kursowa zapl`aty " : "Zaksie`gowanie zapl`aty ") +
                  storno.opis,
              std::string(storno.roznica ? "zostal`a wycofana" : "zostal`o wycofane") +
                  (storno.wiersze.size() == 1 ? ": storno w pozycji " : ": storno w pozycjach ") +
                  lp + "."});
  else if (!storno.uwaga.empty())
    ui::KOM3(storno.uwaga);
  return WynikUsuwania::Usunieto;
}

void podl_kor() {
  db::WorkArea* d = area("DELMOTA");
  db::WorkArea* dok = area("DOKUMENT");
  if (!d || !dok || d->eof()) return;
  db::SelectionGuard wybrany;
  db::KeepPlace pd(*d), pk(*dok);
  const std::string sym = d->get("dokument").text(), nr = d->get("nr_dowodu").text();
  if (!rt::ALLTRIM(d->get("dokument_r").text()).empty()) {
    ui::KOM3("Korekta dotyczy dokumentu: " +
             rt::ALLTRIM(d->get("dokument_r").text() + " " + d->get("nr_dow_r").text()) + "  !");
    return;
  }
  if (znajdz_typ(*dok, sym) && rodzaj_typu(*dok) == kRodzajKorekta) {
    ui::KOM3("Korekta nie dotyczy x`adnego dokumentu zapisanego w delmotaunkach !");
    return;
  }
  // The chooser lists unpaid documents: with no open correction it would say that the
  // counterparty owes nothing, which is not what was asked.
  {
    const std::vector<uint32_t> korekty = suite::korekty_wpisu(*d);
    db::KeepPlace miejsce(*d);
    int otwartych = 0;
    for (uint32_t rec : korekty) {
      d->go_to(rec);
      if (!d->get("do_zaplaty").num().is_zero()) ++otwartych;
    }
    const std::string dokument = rt::ALLTRIM(sym) + " " + rt::ALLTRIM(nr);
    if (korekty.empty()) {
      ui::KOM3("Dokument " + dokument + " nie ma korekt !");
      return;
    }
    if (otwartych == 0) {
      ui::KOM3("Korekty dokumentu " + dokument + " sa` rozliczone !");
      return;
    }
  }
  rt::Value warunek = rt::Value::block([sym, nr](std::span<rt::Value>) {
    db::WorkArea* dd = db::find_area("DELMOTA");
    db::WorkArea* dk = db::find_area("DOKUMENT");
    if (!dd || !dk || dd->eof()) return rt::Value(false);
    db::KeepPlace p(*dk);
    return rt::Value(znajdz_typ(*dk, dd->get("dokument").text()) &&
                     rodzaj_typu(*dk) == kRodzajKorekta && dd->get("dokument_r").text() == sym &&
                     dd->get("nr_dow_r").text() == nr);
  });
  std::string s = " ", n = " ";
  rt::Array kwoty, vat;
  suite::proc::Dokum_kontr(true, d->get("kontrahent").text(), s, n, true, 0, 0, 0, 0, warunek,
                           rt::Value(), true, kwoty, false, false, false, false, vat);
}

}  // namespace settlement

#include "platform/rt/numfmt.h"
#include "platform/suite/counterparties/kontrah.h"
#include "platform/term/keys.h"
#include "platform/term/terminal.h"
#include "platform/ui/browse.h"
#include "platform/ui/browsesup.h"
#include "platform/ui/colours.h"
#include "platform/ui/keytable.h"
#include "platform/ui/menu.h"
#include "platform/ui/statline.h"
#include "platform/ui/window.h"
#include "platform/ui/workarea_source.h"

namespace settlement {

namespace {

bool uwz_kor() {
  const rt::Value* v = rt::find_var("dm_uwz_kor");
  return v && v->is_logical() && v->logical();
}
int p_query() {
  const rt::Value* v = rt::find_var("p_query");
  return v && v->is_number() ? static_cast<int>(v->num().to_int64()) : 1;
}
std::string fit(std::string_view t, int n) {
  return rt::PADR(rt::LEFT(t, n), n);
}

}  // namespace

void podl_plat(const suite::proc::Check& czy_w_nocie) {
  db::WorkArea* d = area("DELMOTA");
  db::WorkArea* p = area("PLATNOSC");
  if (!d || !p || d->eof()) return;
  db::KeepPlace pp(*p);
  const rt::Value* ok = rt::find_var("_oper_kier");
  const std::string kier =
      ok && ok->is_text() && !ok->text().empty() ? ok->text() : d->get("oper_kier").text();
  const bool kor = uwz_kor();
  bool zaplata = ma_zaplate() || (kor && jest_kor());
  const bool przedplata = ma_przedplate(kier);
  TrybPlatnosci tryb = TrybPlatnosci::Zaplaty;
  if (!zaplata) {
    if (!przedplata) {
      std::string nazwa;
      if (db::WorkArea* k = area("KONTRAHE"); k && !k->eof())
        nazwa = rt::LEFT(rt::ALLTRIM(k->get("nazwa").text()), 70);
      ui::KOM3({"Nie dokonano zapl`aty dla wybranego dokumentu.",
                "Nie dokonano x`adnej przedpl`aty dla kontrahenta o nazwie:", nazwa});
      return;
    }
    if (!ui::DECYZJA(true, "Czy wys`wietlic` przedpl`aty ?", 0, 0,
                     {"Nie dokonano zapl`aty dla wybranego dokumentu !"}))
      return;
    tryb = TrybPlatnosci::Przedplaty;
  } else if (przedplata) {
    const int m = ui::MENU({"       Zapl`aty        ", "      Przedpl`aty      "});
    if (m == 0) return;
    tryb = m == 1 ? TrybPlatnosci::Zaplaty : TrybPlatnosci::Przedplaty;
  }
  std::unique_ptr<TmpPlat> lista;
  {
    ui::WaitBox czekaj("przygotowanie danych ...");
    lista = TmpPlat::zr_tmpplat();
    const bool ok_fill = lista && wypelnij(*lista, tryb, kier, kor);
    if (!ok_fill) return;
  }
  const bool zapl = tryb == TrybPlatnosci::Zaplaty;
  const std::string strona = kier == "s" ? "nalex`nos`ci" : "zobowia`zania";
  std::string tytul =
      zapl ? "Zapl`aty-" + strona + " za: " + d->get("dokument").text() + " " +
                 rt::ALLTRIM(d->get("nr_dowodu").text()) + " " +
                 rt::ALLTRIM(rt::TRANSFORM(d->get("wartosc"), "999 999 999 999.99")) + " " +
                 d->get("waluta").text() + " " + rt::DTOC(d->get("data_dok").date())
           : "Przedpl`aty-" + strona;
  if (db::WorkArea* k = area("KONTRAHE"); k && !k->eof())
    tytul = "K: " + rt::TRIM(k->get("skrot").text()) + ". " + tytul;
  const uint32_t wpis = d->recno();
  db::WorkArea& t = lista->area();
  const int rows = term::DefRows(), cols = term::DefCols();
  ui::ColourGuard kolory(35);
  ui::Window rama(ui::kStyleTitled, 0, 0, rows - 3, cols - 1, tytul, 32);
  ui::Browse b(3, 2, rows - 5, cols - 3);
  // Laid out from the screen's size, so a resized terminal lays it out again.
  b.screenPlace = [](int r, int c) { return ui::Place{3, 2, r - 5, c - 3}; };
  ui::Window okno(ui::kStyleFrame, 2, 1, rows - 4, cols - 2, "", 35);
  ui::place_frame_around(okno.handle(), b);
  // Emptied with the frames open, so that they keep the line under them (a resize moves it).
  ui::DAJ_WZORZEC(std::nullopt, "");
  ui::WorkAreaSource src(t);
  ui::bind_prefix(b, src, [] { return std::string(); });
  const std::string co = zapl ? "zapl`aty" : "przedpl`aty";
  b.addColumn(ui::_TBCOLUMNNEW(
      rt::_P("Wartos`c`"), [&t] { return rt::TRANSFORM(t.get("kwota"), "999 999 999 999.99"); }));
  b.addColumn(
      ui::_TBCOLUMNNEW(rt::_P("Data " + co), [&t] { return rt::DTOC(t.get("data_zapl").date()); }));
  b.addColumn(ui::_TBCOLUMNNEW("Waluta", [&t] { return t.get("waluta").text(); }));
  b.addColumn(ui::_TBCOLUMNNEW(rt::_P("Forma " + co), [&t] { return t.get("forma_zapl").text(); }));
  b.addColumn(ui::_TBCOLUMNNEW(kor && zapl ? "Dok. Kompensaty/Korekty" : "Dok. Kompensaty",
                               [&t] { return t.get("dokument").text(); }));
  b.addColumn(ui::_TBCOLUMNNEW(rt::_P(zapl ? "Uwagi o zapl`acie" : "Uwagi o przedpl`acie"),
                               [&t] { return t.get("uwagi").text(); }));
  t.go_top();
  bool koniec = false;
  ui::KeyTable klawisze;
  klawisze.add({{term::K_F2}, {}, ui::kAllModes, {}, {}, "F2-Dane kontr.,", [](int) {
                  suite::SHOW_KONTRAH(12, true);
                }});
  klawisze.add(
      {{term::K_F4, term::K_ENTER}, {}, ui::kAllModes, {}, {}, "F4/Enter-Edycja,", [&](int) {
         if (t.eof()) return;
         if (t.get("typ_dok").num() == rt::Decimal(kTypKorekta)) {
           ui::KOM3("Korekta nie mox`e byc` edytowana w tym miejscu!", 0, 0, 3);
           return;
         }
         const uint32_t rek = static_cast<uint32_t>(t.get("rekord").num().to_int64());
         const uint32_t byl = p->recno();
         p->go_to(rek);
         {
           db::SemaphoreGuard sem(*p, rek);
           if (!sem) ui::row_held_elsewhere();
           if (sem && Ed_plat_u()) {
             p->go_to(rek);
             t.put("uwagi", rt::Value(fit(suite::uwagi_zaplaty(*p), 40)));
             t.put("forma_zapl", rt::Value(fit(p->get("forma_zapl").text(), 30)));
             b.refreshCurrent();
           }
         }
         p->go_to(byl);
       }});
  klawisze.add(
      {{term::K_DEL}, {}, ui::kAllModes, {}, {}, "Del-Kasowanie,", [&](int) {
         d->go_to(wpis);
         const auto r = usun_platnosc(
             *lista, [&] { return czy_w_nocie && czy_w_nocie(); },
             [&](bool przed) {
               // Only the payment goes: the cash or bank document it made stays,
               // and the question names it.
               std::vector<std::string> zostaje;
               {
                 db::KeepPlace miejsce(*p);
                 p->go_to(static_cast<uint32_t>(lista->area().get("rekord").num().to_int64()));
                 zostaje = suite::pytanie_o_zaplate(*p);
                 // The interest documents computed with it keep charging what was owed then.
                 db::KeepPlace wpis_miejsce(*d);
                 d->go_to(wpis);
                 for (std::string& l : suite::naliczone_z_zaplata(*d, *p))
                   zostaje.push_back(std::move(l));
               }
               return ui::DECYZJA(
                   false, przed ? "Czy skasowac` przedpl`ate` ?" : "Czy skasowac` zapl`ate` ?", 0,
                   0, zostaje);
             });
         d->go_to(wpis);
         if (r == WynikUsuwania::Zablokowane) ui::row_held_elsewhere();
         if (r == WynikUsuwania::JuzUsunieta)
           ui::KOM3("Pl`atnos`c` zostal`a jux` usunie`ta na innym stanowisku.", 0, 0, 3);
         if (r == WynikUsuwania::Usunieto || r == WynikUsuwania::JuzUsunieta) {
           ui::NA_GORE(src, "");
           b.goTop();
           b.refreshAll();
         }
       }});
  klawisze.add({{term::K_F6}, {}, ui::kAllModes, {}, {}, "F6-Wydruk,", [&](int) {
                  d->go_to(wpis);
                  drukuj_liste_platnosci(*lista, zapl, kier);
                  b.refreshAll();
                }});
  klawisze.add({{term::K_ESC, term::K_CTRL_W},
                [](int k) { return ui::K_CLOSE(k); },
                ui::kAllModes,
                {},
                {},
                "Esc/Ctrl_W-Koniec",
                [&](int) {
                  koniec = !(p_query() > 1 && ui::DECYZJA(false, "Czy kontynuowac` przegla`d ?"));
                }});
  klawisze.add({{term::K_LEFT}, {}, ui::kAllModes, {}, {}, "", [&](int) { ui::WLEWO(b); }});
  klawisze.add({{term::K_RIGHT}, {}, ui::kAllModes, {}, {}, "", [&](int) { ui::WPRAWO(b); }});
  klawisze.add({{term::K_HOME}, {}, ui::kAllModes, {}, {}, "", [&](int) { ui::DOPOCZATKU(b); }});
  klawisze.add({{term::K_END}, {}, ui::kAllModes, {}, {}, "", [&](int) { ui::DOKONCA(b); }});
  ui::StatLineGuard status(klawisze.help_line(0));
  uint64_t wycofania = db::settled_generation();
  while (!koniec) {
    const bool stabilny = ui::DBSTABILIZE(b);
    if (t.eof() && stabilny) {
      ui::KOM3("Brak danych !", 0, 0, 3);
      break;
    }
    const int k = term::E_INKEY();
    // The key rolled back a dead program's change: the list is read again, without its rows.
    if (db::settled_generation() != wycofania) {
      wycofania = db::settled_generation();
      d->go_to(wpis);
      t.zap();
      if (!wypelnij(*lista, tryb, kier, kor)) break;
      ui::NA_GORE(src, "");
      b.goTop();
      b.refreshAll();
      continue;
    }
    if (ui::IFDELFRESH(b) || ui::OBS_OBIEKT(k, b)) continue;
    klawisze.dispatch(k, 0);
  }
  lista.reset();
  db::select_area(d->number());
}

}  // namespace settlement
