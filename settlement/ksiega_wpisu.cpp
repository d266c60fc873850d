// settlement/ksiega_wpisu.cpp: the book's side of a save: what follows the saved entry (and the
// corrections and interest documents that follow it) to its present key, and what its own value
// lacks in the book.
// Reads KSIEGA, DELMOTA (the saved entry and those that follow it); writes nothing.
// Rule: the book holds an entry's value once, under the key it stands under, an instalment's
// as any other's: a save that changed nothing gives it nothing.
#include "settlement/ksiega_wpisu.h"

#include <algorithm>

#include "platform/db/keep_place.h"
#include "platform/suite/entries/korekty.h"
#include "platform/suite/entries/noty.h"

namespace settlement {

namespace {

suite::KluczKsiegi klucz_wpisu(db::WorkArea& d) {
  return {d.get("kontrahent").text(), d.get("dokument").text(), d.get("nr_dowodu").text()};
}

// The column the entry's own value was booked in (of its largest sum), 0 when none.
int kolumna_wpisu(const std::vector<suite::SumaKsiegi>& sumy) {
  const suite::SumaKsiegi* naj = nullptr;
  for (const suite::SumaKsiegi& s : sumy)
    if (s.wlasna() && (!naj || s.kwota.abs() > naj->kwota.abs())) naj = &s;
  return naj ? naj->kolumna_wew : 0;
}

}  // namespace

namespace {

// A correction or interest document that follows the entry: the key it stands under once the
// save is written, and its link.
struct Nastepny {
  suite::KluczKsiegi klucz;
  std::string odn;
};

// The corrections and interest documents of the entry `d` stands on, each under the
// counterparty `kontrahent` (its own when empty).
std::vector<Nastepny> nastepne(db::WorkArea& d, const std::string& kontrahent) {
  std::vector<Nastepny> out;
  std::vector<uint32_t> rekordy = suite::korekty_wpisu(d);
  for (uint32_t o : suite::odsetkowe_wpisu(d)) rekordy.push_back(o);
  for (uint32_t r : rekordy) {
    d.go_to(r);
    suite::KluczKsiegi k = klucz_wpisu(d);
    if (!kontrahent.empty()) k.kontrahent = kontrahent;
    out.push_back({k, d.get("delm_odn").text()});
  }
  return out;
}

KsiegaZapisu ksiega(const Wpis& w, const suite::KluczKsiegi& klucz, const std::string& odn,
                    const std::vector<Nastepny>& za_nim, const std::optional<rt::Decimal>& wartosc,
                    bool stary_klucz, bool rata) {
  KsiegaZapisu out;
  out.delm_odn = odn;
  std::vector<suite::KluczKsiegi> bez_wiazania{klucz};
  if (stary_klucz) bez_wiazania.push_back({w.stary.nr_kont, w.stary.dokument, w.stary.nr_dowodu});
  std::vector<suite::SumaKsiegi> sumy = suite::KSIEGA_WPISU(out.delm_odn, bez_wiazania);
  // An instalment with no row of its own has its share in its document's row booked whole:
  // left there while the instalment keeps its key and value, else taken over to it, so that a
  // move, a new number or a new value carries it and a deletion later finds it.
  bool w_calym_dokumencie = false;
  const bool ten_sam_klucz = w.nr_kont == w.stary.nr_kont && w.dokument == w.stary.dokument &&
                             w.nr_dowodu == w.stary.nr_dowodu;
  if (rata && w.tryb == Wpis::Tryb::Edycja && (ten_sam_klucz || stary_klucz) &&
      std::none_of(sumy.begin(), sumy.end(), [](const suite::SumaKsiegi& s) { return s.wlasna(); }))
    if (const std::optional<suite::SumaKsiegi> u = suite::udzial_raty(
            {w.stary.nr_kont, w.stary.dokument, w.stary.nr_dowodu}, w.stary.wartosc)) {
      if (ten_sam_klucz && wartosc && wartosc->round(2) == u->kwota)
        w_calym_dokumencie = true;
      else
        sumy.push_back(*u);
    }
  out.kolumna_wew = kolumna_wpisu(sumy);
  out.za_wpisami = suite::ksiega_za_wpisem(sumy, klucz, out.delm_odn);
  if (wartosc && !w_calym_dokumencie) {
    // Whatever key it stood under, the entry's own value ends under the present one; its
    // exchange differences are not its value.
    rt::Decimal ma;
    for (const suite::SumaKsiegi& s : sumy)
      if (s.wlasna()) ma += s.kwota;
    out.brakuje = wartosc->round(2) - ma;
  }
  // The corrections and interest documents that came along from the former counterparty.
  for (const Nastepny& n : za_nim) {
    const std::vector<suite::SumaKsiegi> s = suite::KSIEGA_WPISU(
        n.odn, {n.klucz, {w.stary.nr_kont, n.klucz.dokument, n.klucz.nr_dowodu}});
    for (suite::KsiegaArgs& a : suite::ksiega_za_wpisem(s, n.klucz, n.odn))
      out.za_wpisami.push_back(std::move(a));
  }
  return out;
}

}  // namespace

KsiegaZapisu ksiega_zapisu(const Wpis& w, db::WorkArea& d,
                           const std::optional<rt::Decimal>& wartosc, bool stary_klucz, bool za_nim,
                           bool rata) {
  db::KeepPlace miejsce(d);
  const suite::KluczKsiegi klucz = klucz_wpisu(d);
  const std::string odn = d.get("delm_odn").text();
  return ksiega(w, klucz, odn, za_nim ? nastepne(d, std::string()) : std::vector<Nastepny>{},
                wartosc, stary_klucz, rata);
}

KsiegaZapisu ksiega_przed_zapisem(const Wpis& w, db::WorkArea* stary,
                                  const std::optional<rt::Decimal>& wartosc, bool stary_klucz,
                                  bool za_nim, bool rata) {
  const suite::KluczKsiegi klucz{w.nr_kont, w.dokument, w.nr_dowodu};
  if (!stary) return ksiega(w, klucz, std::string(), {}, wartosc, stary_klucz, rata);
  db::KeepPlace miejsce(*stary);
  const std::string odn = stary->get("delm_odn").text();
  return ksiega(w, klucz, odn, za_nim ? nastepne(*stary, w.nr_kont) : std::vector<Nastepny>{},
                wartosc, stary_klucz, rata);
}

}  // namespace settlement
