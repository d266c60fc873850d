// settlement/ksiega_wpisu.cpp: the book's side of a save: what follows the saved entry (and the
// corrections and interest documents that follow it) to its present key, and what its own value
// lacks in the book.
// Reads KSIEGA, DELMOTA (the saved entry and those that follow it); writes nothing.
// Rule: the book holds an entry's value once, under the key it stands under: a save that
// changed nothing gives it nothing.
#include "settlement/ksiega_wpisu.h"

#include <algorithm>
#include <cctype>

#include "platform/db/keep_place.h"
#include "platform/rt/text.h"
#include "platform/suite/entries/korekty.h"
#include "platform/suite/entries/noty.h"

namespace settlement {

namespace {

suite::KluczKsiegi klucz_wpisu(db::WorkArea& d) {
  return {d.get("kontrahent").text(), d.get("dokument").text(), d.get("nr_dowodu").text()};
}

// The number of the document an instalment was split from ("FR/1:02" of "FR/1"), or empty.
std::string numer_dokumentu_raty(const std::string& nr) {
  const std::string n = rt::ALLTRIM(nr);
  const size_t dwukropek = n.rfind(':');
  if (dwukropek == std::string::npos || n.size() - dwukropek != 3) return std::string();
  if (!std::isdigit(static_cast<unsigned char>(n[dwukropek + 1])) ||
      !std::isdigit(static_cast<unsigned char>(n[dwukropek + 2])))
    return std::string();
  return n.substr(0, dwukropek);
}

}  // namespace

KsiegaZapisu ksiega_zapisu(const Wpis& w, db::WorkArea& d,
                           const std::optional<rt::Decimal>& wartosc, bool stary_klucz, bool za_nim,
                           bool rata) {
  KsiegaZapisu out;
  db::KeepPlace miejsce(d);
  const suite::KluczKsiegi klucz = klucz_wpisu(d);
  out.delm_odn = d.get("delm_odn").text();
  std::vector<suite::KluczKsiegi> bez_wiazania{klucz};
  if (stary_klucz) bez_wiazania.push_back({w.stary.nr_kont, w.stary.dokument, w.stary.nr_dowodu});
  const std::vector<suite::SumaKsiegi> sumy = suite::KSIEGA_WPISU(out.delm_odn, bez_wiazania);
  out.za_wpisami = suite::ksiega_za_wpisem(sumy, klucz, out.delm_odn);
  if (wartosc) {
    // Whatever key it stood under, the entry's own value ends under the present one.
    rt::Decimal ma;
    bool zaksiegowana = false;
    for (const suite::SumaKsiegi& s : sumy)
      if (s.platnosc == 0) {
        ma += s.kwota;
        zaksiegowana = true;
      }
    const std::string dokument_raty = rata ? numer_dokumentu_raty(klucz.nr_dowodu) : "";
    const bool w_calym_dokumencie =
        !zaksiegowana && !dokument_raty.empty() &&
        !suite::KSIEGA_WPISU("", {{klucz.kontrahent, klucz.dokument, dokument_raty}}).empty();
    if (!w_calym_dokumencie) out.brakuje = wartosc->round(2) - ma;
  }
  if (za_nim) {
    // The corrections and interest documents that came along from the former counterparty.
    std::vector<uint32_t> nastepne = suite::korekty_wpisu(d);
    for (uint32_t o : suite::odsetkowe_wpisu(d)) nastepne.push_back(o);
    for (uint32_t r : nastepne) {
      d.go_to(r);
      const suite::KluczKsiegi k = klucz_wpisu(d);
      const std::string odn = d.get("delm_odn").text();
      const std::vector<suite::SumaKsiegi> s =
          suite::KSIEGA_WPISU(odn, {k, {w.stary.nr_kont, k.dokument, k.nr_dowodu}});
      for (suite::KsiegaArgs& a : suite::ksiega_za_wpisem(s, k, odn))
        out.za_wpisami.push_back(std::move(a));
    }
  }
  return out;
}

}  // namespace settlement
