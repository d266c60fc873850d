// platform/suite/cash/kasa_zapis.cpp: the locked numbering and save of a new cash or bank
// document, shared by the entry form of a desk and by the cash document of a payment, so
// the two never number apart.
// Reads DOKUMENT, KASA, KASA_OBR; writes KASA_OBR (a new row), DOKUMENT.nr_dow_os,
// KASA.stan / vat_stan / data_ksg.
// Locks, in this order: the desk's KASA row, the type's DOKUMENT row, then KASA_OBR's key
// lock; all released together at the end. A save waits for a desk or a type another change
// holds before it takes the key lock, never while holding it, so that documents of other
// desks and types are numbered meanwhile.
// Rule: a number is chosen (or a typed one confirmed) under the key lock, from the type's
// last number read under it, and the row is appended before the lock goes; nothing is
// written unless every lock and check has passed. A wait longer than the usual one is shown
// on screen and can be stopped with Esc.
#include <algorithm>
#include <chrono>
#include <optional>

#include "platform/db/dbf.h"
#include "platform/db/dblib.h"
#include "platform/db/lockguard.h"
#include "platform/db/unit.h"
#include "platform/rt/text.h"
#include "platform/rt/vars.h"
#include "platform/suite/cash/kasa_dok.h"
#include "platform/suite/cash/kasa_typ.h"
#include "platform/suite/documents/szablon.h"
#include "platform/suite/tables/area_use.h"
#include "platform/ui/guards.h"
#include "platform/ui/messages.h"
#include "platform/ui/progress.h"
#include "platform/ui/window.h"

namespace suite {

namespace {

// How many running numbers the save tries, from the type's last one up, before it gives up.
constexpr int kProbyNumeru = 1000;

// How long one try of a long wait lasts: the keyboard is looked at between tries.
constexpr int kProbaCzekania = 200;

// The locks of one save, each waited for up to `ms`. Past the usual wait the user is told
// what the save waits for, and Esc stops the wait (the lock is then not had); other keys
// typed meanwhile are dropped, as they were meant for the screen the wait stood on.
class Czekanie {
 public:
  explicit Czekanie(int ms) : ms_(ms) {}

  template <class Lock, class... Args>
  bool wez(Lock& lock, db::WorkArea& a, Args... args) {
    const int pierwsza = std::min(ms_, db::kAreaLockTimeoutMs);
    lock = Lock(a, args..., pierwsza);
    if (lock.held() || ms_ <= pierwsza || przerwane_) return lock.held();
    if (!okno_)
      okno_.emplace(ui::KOM4({"Dokumenty kasy sa` zablokowane przez innego ux`ytkownika w sieci.",
                              "Oczekiwanie na ich zwolnienie ...  Esc-Rezygnacja"}),
                    [](int h) { ui::ZWIN(h); });
    const auto koniec =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(ms_ - pierwsza);
    while (std::chrono::steady_clock::now() < koniec) {
      if (ui::PRZERWANIE()) {
        przerwane_ = true;
        return false;
      }
      lock = Lock(a, args..., kProbaCzekania);
      if (lock.held()) return true;
    }
    return false;
  }

 private:
  int ms_;
  bool przerwane_ = false;
  std::optional<ui::WaitBox> okno_;
};

}  // namespace

std::string kasa_usunieta_tekst(std::string_view typ, std::string_view skrot) {
  const std::string nazwa = rt::ALLTRIM(std::string(skrot));
  if (typ == "b") return "Bank " + nazwa + " zostal` usunie`ty na innym stanowisku.";
  return "Kasa " + nazwa + " zostal`a usunie`ta na innym stanowisku.";
}

ZapisanyDok zapisz_nowy_dok(const NowyDokKasowy& d) {
  ZapisanyDok out;
  AreaUse kasa("KASA");
  AreaUse obr("KASA_OBR");
  AreaUse dok("DOKUMENT");
  if (!kasa.ok() || !obr.ok() || !dok.ok()) return out;
  kasa.see_all();
  obr.see_all();
  dok.see_all();
  kasa->go_to(d.kasa_rec);
  if (kasa->eof()) return out;
  const bool krajowa = [&] {
    std::string w = rt::UPPER(rt::ALLTRIM(kasa->get("waluta").text()));
    return w.empty() || w == "PLN" || w == "PLZ";
  }();

  // A split payment leaves a bank's VAT account; a cash desk has none, so a VAT balance kept
  // on it would be shown nowhere and settled never.
  if (kasa->get("typ").text() == "k" && (d.split_pay || !d.kwota_vat.is_zero())) {
    out.wynik = WynikDok::split_w_kasie;
    return out;
  }
  // Amounts are checked against their fields before any lock is taken.
  if (d.kwota < rt::Decimal(0) || d.kwota_vat < rt::Decimal(0) ||
      !obr.area().fits("kwota", d.kwota) || !obr.area().fits("kwota_vat", d.kwota_vat) ||
      !obr.area().fits("pln", d.pln)) {
    out.wynik = WynikDok::za_duza_kwota;
    return out;
  }
  const int czekaj = d.czekaj_ms > 0 ? d.czekaj_ms : db::kAreaLockTimeoutMs;
  Czekanie czekanie(czekaj);
  // The desk's and the type's rows first: another change may hold them for long (a payment
  // writing its rows), and the key lock, which every document of every desk is numbered under,
  // is taken only once they are had, for the length of the numbering and the append.
  db::RecordLock blok_kasy;
  if (!czekanie.wez(blok_kasy, kasa.area(), d.kasa_rec)) {
    out.wynik = WynikDok::brak_blokady;
    return out;
  }
  auto typ = typ_dok(d.dokument);
  db::RecordLock blok_typu;
  if (typ) {
    if (!czekanie.wez(blok_typu, dok.area(), typ->recno)) {
      out.wynik = WynikDok::brak_blokady;
      return out;
    }
  }
  db::KeyLock blok_obr;
  if (!czekanie.wez(blok_obr, obr.area())) {
    out.wynik = WynikDok::brak_blokady;
    return out;
  }
  // A save that died before it was whole may have taken a number or a type's last number: it
  // is rolled back before the numbering reads them, so the series does not jump over it.
  db::settle_orphans(db::PRZEDS_PATH());
  // Every document of every type is numbered under this lock, so the type's last number read
  // now is the highest its documents carry, and the number chosen stays free until the row
  // is appended.
  if (typ) {
    const uint32_t zablokowany = typ->recno;
    typ = typ_dok(d.dokument);
    // The type's row was read before its lock: one moved or gone meanwhile is not the one
    // held.
    if (!typ || typ->recno != zablokowany) {
      out.wynik = WynikDok::brak_blokady;
      return out;
    }
  }
  const std::string strona = typ ? typ->oper_kier : std::string();

  const Numeracja numeracja(d.dokument, typ ? typ->szablon : std::string());
  const bool kolejny = d.kolejny_numer && d.nr_dowodu.empty();
  int64_t numer = kolejny ? std::max(d.numer, (typ ? typ->nr_dow_os : 0) + 1) : d.numer;
  auto tekst_numeru = [&](int64_t n) -> std::optional<std::string> {
    if (!d.nr_dowodu.empty()) return rt::ALLTRIM(d.nr_dowodu);
    auto t = szablon_tekst(numeracja, n, d.data_ksg);
    if (t && t->empty()) return std::nullopt;  // a free number has to be typed
    return t;
  };
  // A number typed by hand above the last one may already carry the next texts.
  const int proby = kolejny ? kProbyNumeru : 1;
  std::optional<std::string> tekst;
  bool wolny = false;
  for (int i = 0; i < proby; ++i, ++numer) {
    tekst = tekst_numeru(numer);
    if (!tekst) {
      out.wynik = WynikDok::blad_numeru;
      return out;
    }
    if (SPR_KASA(d.dokument, *tekst, d.data_ksg, false)) {
      wolny = true;
      break;
    }
  }
  if (!wolny) {
    out.wynik = WynikDok::numer_zajety;
    return out;
  }
  // The document, the desk's balance and the type's last number are one unit.
  db::Unit unit(db::PRZEDS_PATH());
  unit.cover(kasa.area(), d.kasa_rec);
  if (typ) unit.cover(dok.area(), typ->recno);
  kasa->go_to(d.kasa_rec);
  // The desk was read before its lock: one deleted meanwhile with its documents must not
  // take a document (and a balance) that no list shows and its number's next owner inherits.
  if (kasa->deleted()) {
    out.wynik = WynikDok::kasa_usunieta;
    return out;
  }
  // Read under the locks; told by the caller once they are gone.
  out.odmowa = odmowa_srodkow(true, d.kwota, d.dokument, d.data_ksg);
  if (!out.odmowa.empty()) {
    out.wynik = WynikDok::brak_srodkow;
    return out;
  }
  // The balance is read under the desk's lock, so no other save moves it in between.
  const rt::Decimal nowy_stan = kasa->get("stan").num() + ruch_dokumentu(strona, d.kwota.round(2));
  const rt::Decimal nowy_vat =
      kasa->get("vat_stan").num() + ruch_dokumentu(strona, d.kwota_vat.round(2));
  if (!kasa.area().fits("stan", nowy_stan) || !kasa.area().fits("vat_stan", nowy_vat)) {
    out.wynik = WynikDok::za_duza_kwota;
    return out;
  }

  rt::Array rek(obr->fields().size());
  auto put = [&](const char* f, const rt::Value& v) {
    int i = obr->field_index(f);
    if (i < 0) return;
    rek[static_cast<size_t>(i)] =
        v.is_char() ? rt::Value(fit(v.text(), obr->fields()[static_cast<size_t>(i)].width)) : v;
  };
  put("przeds", cur_przeds());
  put("zaklad", cur_zaklad());
  put("typ", kasa->get("typ"));
  put("numer_ks", kasa->get("numer_ks"));
  put("operator", cur_operator());
  put("dokument", d.dokument);
  put("nr_dowodu", *tekst);
  put("numer", rt::PADL(std::to_string(numer), 6));
  put("status1", d.status1);
  put("status2", d.status2);
  put("status3", d.status3);
  put("data_ksg", d.data_ksg);
  put("kontrahent", d.kontrahent);
  put("kwota", d.kwota.round(2));
  put("dok_zewn", d.dok_zewn);
  put("nr_zewn", d.nr_zewn);
  put("data_zewn", d.data_zewn);
  put("uwagi", d.uwagi);
  put("tresc", d.tresc);
  put("split_pay", d.split_pay);
  put("kwota_vat", d.kwota_vat);
  put("pln", krajowa ? rt::Decimal(0) : d.pln);
  if (!obr->append_record(rek)) {
    out.wynik = WynikDok::blad_zapisu;
    return out;
  }
  out.recno = obr->recno();
  if (typ) {
    dok->go_to(typ->recno);
    if (dok->get("nr_dow_os").num() < rt::Decimal(numer)) dok->put("nr_dow_os", rt::Decimal(numer));
  }
  kasa->go_to(d.kasa_rec);
  kasa->put("stan", nowy_stan);
  kasa->put("vat_stan", nowy_vat);
  kasa->put("data_ksg", d.data_ksg);
  kasa->commit();
  dok->commit();
  obr->flush();
  unit.complete();
  // The new row is appended locked and stays ours after the key lock goes: let it go, or
  // no other workstation could send, edit or delete the document until the tables close.
  obr->unlock_record(out.recno);
  obr.keep_row();
  out.wynik = WynikDok::zapisany;
  out.numer = numer;
  out.nr_dowodu = *tekst;
  return out;
}

}  // namespace suite
