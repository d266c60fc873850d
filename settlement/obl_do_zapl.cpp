// settlement/obl_do_zapl.cpp: recomputing the outstanding amount of an entry from its value,
// the remainder of its corrections and its payment rows.
// Reads PLATNOSC (order 7), DELMOTA (order 11), DOKUMENT (order 1); writes DELMOTA do_zaplaty
// and kw_pod_doz of the entry and of its corrections.
// Locks: the entry's semaphore and record lock for the whole run, taken before any
// correction is rewritten; each correction's semaphore and record lock for its own write.
// Rule: a correction's remainder and the VAT it owes are carried together by itself or by its
// document, never by both, and no entry owes more VAT than it owes in all;
// only rows of a correction type are folded in (an interest document that names the entry
// stays open on its own); when the entry cannot be held nothing is written.
#include "data/tables.h"
#include "platform/db/keep_place.h"
#include "platform/db/lockguard.h"
#include "platform/rt/numfmt.h"
#include "platform/rt/text.h"
#include "platform/rt/vars.h"
#include "platform/suite/entries/delmota.h"
#include "platform/suite/entries/korekty.h"
#include "platform/ui/messages.h"
#include "settlement/settlement.h"

namespace settlement {

namespace {

// The payments on a link (PLATNOSC on order 7), whatever their date, currency or type; `vat`
// takes the VAT parts they paid by split payment.
rt::Decimal suma_platnosci(db::WorkArea& plat, const std::string& odn, rt::Decimal* vat = nullptr) {
  rt::Decimal suma;
  const std::string key = klucz_plat7(odn);
  if (!plat.seek(rt::Value(key))) return suma;
  for (; !plat.eof(); plat.skip(1)) {
    if (plat.key_value().text().compare(0, key.size(), key) != 0) break;
    suma += plat.get("kwota").num();
    if (vat != nullptr) *vat += plat.get("kw_podatku").num();
  }
  return suma;
}

bool uwzgledniac_domyslnie() {
  const rt::Value* v = rt::find_var("dm_uwz_kor");
  return v && v->is_logical() && v->logical();
}

}  // namespace

rt::Decimal daj_wart_kor(rt::Decimal* vat) {
  if (vat != nullptr) *vat = rt::Decimal(0).round(2);
  db::WorkArea* delm = db::find_area("DELMOTA");
  db::WorkArea* plat = db::find_area("PLATNOSC");
  if (!delm || !plat || delm->eof()) return rt::Decimal(0).round(2);
  db::KeepPlace pd(*delm);
  // Each linked row answers for its own type: an interest document names its base too, but it
  // is an entry of its own and is neither folded in nor rewritten.
  const std::vector<uint32_t> korekty = suite::korekty_wpisu(*delm);
  if (korekty.empty()) return rt::Decimal(0).round(2);
  const bool tak =
      ui::DECYZJA(uwzgledniac_domyslnie(), "Uwzgle`dnic` wartos`c` z korekt w delmoatunku?");
  rt::Decimal suma, suma_vat;
  for (uint32_t rec : korekty) {
    delm->go_to(rec);
    db::SemaphoreGuard sem(*delm, rec);
    if (!sem) continue;
    db::RecordLock lock(*delm, rec);
    // Summed under the correction's hold, which a payment of it needs too.
    if (!lock || delm->deleted()) continue;
    rt::Decimal vat_zaplacony;
    const rt::Decimal reszta = delm->get("wartosc").num() -
                               suma_platnosci(*plat, delm->get("delm_odn").text(), &vat_zaplacony);
    delm->go_to(rec);
    const rt::Decimal reszta_vat = delm->get("kw_podatku").num() - vat_zaplacony;
    delm->put("do_zaplaty", rt::Value(tak ? rt::Decimal(0).round(2) : reszta.round(2)));
    delm->put("kw_pod_doz", rt::Value(tak ? rt::Decimal(0).round(2)
                                          : suite::vat_within(reszta_vat, reszta).round(2)));
    lock.release();
    if (tak) {
      suma += reszta;
      suma_vat += reszta_vat;
    }
  }
  if (vat != nullptr && tak) *vat = rt::E_ROUND(suma_vat, 2);
  return tak ? rt::E_ROUND(suma, 2) : rt::Decimal(0).round(2);
}

bool obl_do_zapl() {
  db::WorkArea* delm = db::find_area("DELMOTA");
  db::WorkArea* plat = db::find_area("PLATNOSC");
  if (!delm || !plat || delm->eof()) return true;
  if (!ui::DECYZJA(false, "Wyliczyc` kwote` \"do zapl`aty\" dla delmotaunku?")) return true;
  const uint32_t rec = delm->recno();
  db::SemaphoreGuard sem(*delm, rec);
  db::RecordLock lock;
  if (sem) lock = db::RecordLock(*delm, rec);
  if (!sem || !lock) {
    ui::KOM3("Aktualna pozycja jest zablokowana przez innego ux`ytkownika w sieci !");
    return true;
  }
  if (delm->deleted()) {
    ui::KOM3("Dokument zostal` jux` usunie`ty na innym stanowisku.");
    return true;
  }
  db::KeepPlace pp(*plat);
  plat->set_order(data::kPlatnoscByLink);
  const std::string odn = delm->get("delm_odn").text();
  rt::Decimal wplaty, korekty, vat_zaplacony, vat_korekt;
  if (rt::ALLTRIM(odn).empty()) {
    wplaty = delm->get("wartosc").num();
  } else {
    wplaty = suma_platnosci(*plat, odn, &vat_zaplacony);
    delm->go_to(rec);
    korekty = daj_wart_kor(&vat_korekt);
  }
  delm->go_to(rec);
  const rt::Decimal nowe = (delm->get("wartosc").num() + korekty - wplaty).round(2);
  // The VAT owed follows, as a payment and its deletion keep it: what the split payments have
  // not paid, with the VAT of the corrections folded in, never more than is owed nor of the
  // other sign (none while nothing is owed).
  const rt::Decimal vat =
      suite::vat_within(delm->get("kw_podatku").num() + vat_korekt - vat_zaplacony, nowe);
  delm->put("do_zaplaty", rt::Value(nowe));
  delm->put("kw_pod_doz", rt::Value(vat.round(2)));
  lock.release();
  return true;
}

}  // namespace settlement
