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

namespace reports {

namespace {

// KASA_OBR by the external document it pays: przeds+zaklad+kontrahent+dtos(data_zewn)+
// dok_zewn+nr_zewn.
constexpr int kKasaObrByExternalDocument = 8;
// NAGLOWEK by its link: przeds+zaklad+vat_odn.
constexpr int kNaglowekByLink = 3;

std::string text(db::WorkArea& a, std::string_view f) {
  const rt::Value v = a.get(f);
  return v.is_text() ? v.text() : std::string();
}
rt::Date date(db::WorkArea& a, std::string_view f) {
  const rt::Value v = a.get(f);
  return v.is_date() ? v.date() : rt::Date();
}
rt::Decimal amount(db::WorkArea& a, std::string_view f) {
  const rt::Value v = a.get(f);
  return v.is_number() ? v.num() : rt::Decimal();
}

void fill(KontrVars& v, db::WorkArea& k) {
  v.skrot = text(k, "skrot");
  v.nazwa = text(k, "nazwa");
  v.miasto = text(k, "miasto");
  v.ulica = text(k, "ulica");
  v.nr_d = text(k, "nr_d");
  v.nr_m = text(k, "nr_m");
  v.kod = text(k, "kod");
  v.poczta = text(k, "poczta");
  v.nip = suite::DAJ_NIP(text(k, "nip"));
  v.regon = text(k, "regon");
  v.grupa = text(k, "grupa");
  v.tel = text(k, "tel");
  v.telex = text(k, "telex");
  v.fax = text(k, "fax");
  v.dostawca = text(k, "dostawca");
  if (rt::ALLTRIM(v.dostawca).empty()) v.dostawca = "a";
  v.uwagi = text(k, "uwagi");
  v.osoba = text(k, "osoba");
  v.numer = text(k, "numer");
  v.skrytka = text(k, "skrytka");
  v.email = text(k, "email");
  v.data = date(k, "data");
  v.uwagi1 = text(k, "uwagi1");
  v.uwagi2 = text(k, "uwagi2");
  v.pesel = text(k, "pesel");
  v.dow_os = text(k, "dow_os");
  v.data_wyd = date(k, "data_wyd");
  v.organ_wyd = text(k, "organ_wyd");
  v.nip_ue = suite::DAJ_NIP(text(k, "nip"), false, true);
  v.kod_kraju = text(k, "kod_kraju");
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
      suite::cur_przeds() + suite::cur_zaklad() + text(*k, "kontrahent") + oper_kier;
  if (d->seek(rt::Value(key)) && jaki_porz == 1)
    return d->seek(rt::Value(key + rt::DTOS(data_od)), true);
  return true;
}

std::string fun_dziecko(rt::Date data_od, rt::Date data_do) {
  db::WorkArea* d = db::find_area("DELMOTA");
  db::WorkArea* p = db::find_area("PLATNOSC");
  if (d == nullptr) return "T";
  if (p != nullptr)
    p->seek(rt::Value(text(*d, "przeds") + text(*d, "zaklad") + text(*d, "oper_kier") +
                      text(*d, "kontrahent") + text(*d, "dokument") + text(*d, "nr_dowodu") +
                      text(*d, "waluta")));
  return in_period(date(*d, "data_dok"), data_od, data_do) ? "N" : "T";
}

bool daj_matke(KontrVars& v) {
  db::WorkArea* d = db::find_area("DELMOTA");
  if (d == nullptr) return false;
  dane_kontr(v, text(*d, "kontrahent"));
  db::WorkArea* p = db::find_area("PLATNOSC");
  if (p == nullptr) return false;
  return p->seek(rt::Value(text(*d, "przeds") + text(*d, "zaklad") + text(*d, "delm_odn")));
}

std::string daj_plat_knt(CashDocVars& kas, rt::Date data_od, rt::Date data_do) {
  kas = CashDocVars{};
  db::WorkArea* p = db::find_area("PLATNOSC");
  if (p == nullptr) return "T";
  db::WorkArea* d = db::find_area("DELMOTA");
  db::WorkArea* k = db::find_area("KASA_OBR");
  if (d != nullptr &&
      d->seek(rt::Value(text(*p, "przeds") + text(*p, "zaklad") + text(*p, "kontrahent") +
                        text(*p, "oper_kier") + text(*p, "dokument") + text(*p, "nr_dowodu") +
                        text(*p, "waluta"))) &&
      k != nullptr) {
    const std::string przeds = suite::cur_przeds(), zaklad = suite::cur_zaklad();
    const std::string kontr = text(*d, "kontrahent"), dok = text(*d, "dokument");
    const std::string nr = text(*d, "nr_dowodu");
    const rt::Date data_dok = date(*d, "data_dok");
    const rt::Decimal paid = rt::E_ROUND(amount(*p, "kwota"));
    k->set_order(kKasaObrByExternalDocument);
    if (k->seek(rt::Value(przeds + zaklad + kontr + rt::DTOS(data_dok) + dok + nr))) {
      for (; !k->eof(); k->skip()) {
        if (text(*k, "nr_zewn") != nr || text(*k, "dok_zewn") != dok ||
            date(*k, "data_zewn") != data_dok || text(*k, "kontrahent") != kontr ||
            text(*k, "zaklad") != zaklad || text(*k, "przeds") != przeds)
          break;
        if (rt::E_ROUND(amount(*k, "kwota")) != paid) continue;
        kas.dok_kas = text(*k, "dokument");
        kas.dok_kas_nr = rt::PADR(text(*k, "nr_dowodu"), 50);
        kas.dok_kas_data = date(*k, "data_ksg");
        break;
      }
    }
  }
  return in_period(date(*p, "data_zapl"), data_od, data_do) ? "N" : "T";
}

std::string daj_z_nagl(const std::string& odn) {
  std::string answer(40, ' ');
  db::WorkArea* n = db::find_area("NAGLOWEK");
  if (n == nullptr) return answer;
  const int order = n->order();
  const uint32_t recno = n->recno();
  n->set_order(kNaglowekByLink);
  if (n->seek(rt::Value(suite::cur_przeds() + suite::cur_zaklad() + odn)))
    answer = text(*n, "uwagi");
  n->set_order(order);
  n->go_to(recno);
  return answer;
}

}  // namespace reports
