// reports/walk.cpp: the master and detail steps of the settlement and payment reports.
// Reads KONTRAHE, DELMOTA, PLATNOSC, KASA_OBR, NAGLOWEK as the caller opened them; writes
// nothing. KONTRAHE (with a number) and NAGLOWEK are left where they stood; DELMOTA,
// PLATNOSC and KASA_OBR are left on the rows the report's columns show.
#include "reports/walk.h"

#include "data/tables.h"
#include "platform/db/dblib.h"
#include "platform/db/workarea.h"
#include "platform/rt/numfmt.h"
#include "platform/rt/text.h"
#include "platform/suite/area_use.h"
#include "platform/suite/kontrah.h"
#include "reports/blocks.h"

namespace reports {

namespace {

// KASA_OBR by the external document it pays: przeds+zaklad+kontrahent+dtos(data_zewn)+
// dok_zewn+nr_zewn.
constexpr int kKasaObrByExternalDocument = 8;
// NAGLOWEK by its link: przeds+zaklad+vat_odn.
constexpr int kNaglowekByLink = 3;

using blocks::date_of;
using blocks::num_of;
using blocks::text_of;

void fill(KontrVars& v, db::WorkArea& k) {
  v.skrot = text_of(k, "skrot");
  v.nazwa = text_of(k, "nazwa");
  v.miasto = text_of(k, "miasto");
  v.ulica = text_of(k, "ulica");
  v.nr_d = text_of(k, "nr_d");
  v.nr_m = text_of(k, "nr_m");
  v.kod = text_of(k, "kod");
  v.poczta = text_of(k, "poczta");
  v.nip = suite::DAJ_NIP(text_of(k, "nip"));
  v.regon = text_of(k, "regon");
  v.grupa = text_of(k, "grupa");
  v.tel = text_of(k, "tel");
  v.telex = text_of(k, "telex");
  v.fax = text_of(k, "fax");
  v.dostawca = text_of(k, "dostawca");
  if (rt::ALLTRIM(v.dostawca).empty()) v.dostawca = "a";
  v.uwagi = text_of(k, "uwagi");
  v.osoba = text_of(k, "osoba");
  v.numer = text_of(k, "numer");
  v.skrytka = text_of(k, "skrytka");
  v.email = text_of(k, "email");
  v.data = date_of(k, "data");
  v.uwagi1 = text_of(k, "uwagi1");
  v.uwagi2 = text_of(k, "uwagi2");
  v.pesel = text_of(k, "pesel");
  v.dow_os = text_of(k, "dow_os");
  v.data_wyd = date_of(k, "data_wyd");
  v.organ_wyd = text_of(k, "organ_wyd");
  v.nip_ue = suite::DAJ_NIP(text_of(k, "nip"), false, true);
  v.kod_kraju = text_of(k, "kod_kraju");
}

bool in_period(rt::Date d, rt::Date od, rt::Date do_) {
  return !(d < od) && !(d > do_);
}

}  // namespace

bool dane_kontr(KontrVars& v, const std::optional<std::string>& nr_kontr) {
  db::WorkArea* k = db::find_area("KONTRAHE");
  if (k == nullptr) {
    v = KontrVars{};
    v.dostawca = "a";
    return true;
  }
  if (!nr_kontr) {
    fill(v, *k);
    return true;
  }
  db::AreaState kept;
  db::ZAP_OBSZAR(kept, "KONTRAHE", data::kKontraheByCode);
  k->seek(rt::Value(suite::cur_przeds() + *nr_kontr));
  fill(v, *k);
  db::ODTW_OBSZAR(kept);
  return true;
}

bool fun_matka(KontrVars& v, const std::string& oper_kier, int jaki_porz, rt::Date data_od) {
  dane_kontr(v);
  db::WorkArea* k = db::find_area("KONTRAHE");
  db::WorkArea* d = db::find_area("DELMOTA");
  if (k == nullptr || d == nullptr) return true;
  const std::string key =
      suite::cur_przeds() + suite::cur_zaklad() + text_of(*k, "kontrahent") + oper_kier;
  if (d->seek(rt::Value(key)) && jaki_porz == 1)
    return d->seek(rt::Value(key + rt::DTOS(data_od)), true);
  return true;
}

std::string fun_dziecko(rt::Date data_od, rt::Date data_do) {
  db::WorkArea* d = db::find_area("DELMOTA");
  db::WorkArea* p = db::find_area("PLATNOSC");
  if (d == nullptr) return "T";
  if (p != nullptr)
    p->seek(rt::Value(text_of(*d, "przeds") + text_of(*d, "zaklad") + text_of(*d, "oper_kier") +
                      text_of(*d, "kontrahent") + text_of(*d, "dokument") +
                      text_of(*d, "nr_dowodu") + text_of(*d, "waluta")));
  return in_period(date_of(*d, "data_dok"), data_od, data_do) ? "N" : "T";
}

bool daj_matke(KontrVars& v) {
  db::WorkArea* d = db::find_area("DELMOTA");
  if (d == nullptr) return false;
  dane_kontr(v, text_of(*d, "kontrahent"));
  db::WorkArea* p = db::find_area("PLATNOSC");
  if (p == nullptr) return false;
  return p->seek(
      rt::Value(text_of(*d, "przeds") + text_of(*d, "zaklad") + text_of(*d, "delm_odn")));
}

std::string daj_plat_knt(CashDocVars& kas, rt::Date data_od, rt::Date data_do) {
  kas = CashDocVars{};
  db::WorkArea* p = db::find_area("PLATNOSC");
  if (p == nullptr) return "T";
  db::WorkArea* d = db::find_area("DELMOTA");
  db::WorkArea* k = db::find_area("KASA_OBR");
  if (d != nullptr &&
      d->seek(rt::Value(text_of(*p, "przeds") + text_of(*p, "zaklad") + text_of(*p, "kontrahent") +
                        text_of(*p, "oper_kier") + text_of(*p, "dokument") +
                        text_of(*p, "nr_dowodu") + text_of(*p, "waluta"))) &&
      k != nullptr) {
    const std::string przeds = suite::cur_przeds(), zaklad = suite::cur_zaklad();
    const std::string kontr = text_of(*d, "kontrahent"), dok = text_of(*d, "dokument");
    const std::string nr = text_of(*d, "nr_dowodu");
    const rt::Date data_dok = date_of(*d, "data_dok");
    const rt::Decimal paid = rt::E_ROUND(num_of(*p, "kwota"));
    k->set_order(kKasaObrByExternalDocument);
    if (k->seek(rt::Value(przeds + zaklad + kontr + rt::DTOS(data_dok) + dok + nr))) {
      for (; !k->eof(); k->skip()) {
        if (text_of(*k, "nr_zewn") != nr || text_of(*k, "dok_zewn") != dok ||
            date_of(*k, "data_zewn") != data_dok || text_of(*k, "kontrahent") != kontr ||
            text_of(*k, "zaklad") != zaklad || text_of(*k, "przeds") != przeds)
          break;
        if (rt::E_ROUND(num_of(*k, "kwota")) != paid) continue;
        kas.dok_kas = text_of(*k, "dokument");
        kas.dok_kas_nr = rt::PADR(text_of(*k, "nr_dowodu"), 50);
        kas.dok_kas_data = date_of(*k, "data_ksg");
        break;
      }
    }
  }
  return in_period(date_of(*p, "data_zapl"), data_od, data_do) ? "N" : "T";
}

std::string daj_z_nagl(const std::string& odn) {
  std::string answer(40, ' ');
  db::WorkArea* n = db::find_area("NAGLOWEK");
  if (n == nullptr) return answer;
  const int order = n->order();
  const uint32_t recno = n->recno();
  n->set_order(kNaglowekByLink);
  if (n->seek(rt::Value(suite::cur_przeds() + suite::cur_zaklad() + odn)))
    answer = text_of(*n, "uwagi");
  n->set_order(order);
  n->go_to(recno);
  return answer;
}

}  // namespace reports
