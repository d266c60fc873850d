// reports/walk.cpp: the master and detail steps of the settlement and payment reports.
// Reads KONTRAHE, DELMOTA, PLATNOSC, KASA_OBR, NAGLOWEK as the caller opened them; writes
// nothing. KONTRAHE (with a number) and NAGLOWEK are left where they stood; DELMOTA,
// PLATNOSC and KASA_OBR are left on the rows the report's columns show. Within a walk a
// counterparty sought by number is read once while KONTRAHE stays unchanged (lookup_cache.h).
#include "reports/walk.h"

#include "data/tables.h"
#include "platform/db/dblib.h"
#include "platform/db/lookup_cache.h"
#include "platform/db/workarea.h"
#include "platform/rt/numfmt.h"
#include "platform/rt/text.h"
#include "platform/suite/counterparties/kontrah.h"
#include "platform/suite/tables/area_use.h"
#include "reports/blocks.h"

namespace reports {

namespace {

// KASA_OBR by the external document it pays: przeds+zaklad+kontrahent+dtos(data_zewn)+
// dok_zewn+nr_zewn.
constexpr int kKasaObrByExternalDocument = 8;
// NAGLOWEK by its link: przeds+zaklad+vat_odn.
constexpr int kNaglowekByLink = 3;

void fill(KontrVars& v, db::WorkArea& k) {
  v.skrot = k.text("skrot");
  v.nazwa = k.text("nazwa");
  v.miasto = k.text("miasto");
  v.ulica = k.text("ulica");
  v.nr_d = k.text("nr_d");
  v.nr_m = k.text("nr_m");
  v.kod = k.text("kod");
  v.poczta = k.text("poczta");
  v.nip = suite::DAJ_NIP(k.text("nip"));
  v.regon = k.text("regon");
  v.grupa = k.text("grupa");
  v.tel = k.text("tel");
  v.telex = k.text("telex");
  v.fax = k.text("fax");
  v.dostawca = k.text("dostawca");
  if (rt::ALLTRIM(v.dostawca).empty()) v.dostawca = "a";
  v.uwagi = k.text("uwagi");
  v.osoba = k.text("osoba");
  v.numer = k.text("numer");
  v.skrytka = k.text("skrytka");
  v.email = k.text("email");
  v.data = k.date("data");
  v.uwagi1 = k.text("uwagi1");
  v.uwagi2 = k.text("uwagi2");
  v.pesel = k.text("pesel");
  v.dow_os = k.text("dow_os");
  v.data_wyd = k.date("data_wyd");
  v.organ_wyd = k.text("organ_wyd");
  v.nip_ue = suite::DAJ_NIP(k.text("nip"), false, true);
  v.kod_kraju = k.text("kod_kraju");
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
  // A flat report asks this for every entry, and a few counterparties hold most entries.
  const std::string key = suite::cur_przeds() + *nr_kontr;
  v = db::kept_lookup<KontrVars>("reports.dane_kontr", *k, key, [&] {
    KontrVars found;
    db::AreaState kept;
    db::ZAP_OBSZAR(kept, "KONTRAHE", data::kKontraheByCode);
    k->seek(rt::Value(key));
    fill(found, *k);
    db::ODTW_OBSZAR(kept);
    return found;
  });
  return true;
}

bool fun_matka(KontrVars& v, const std::string& oper_kier, int jaki_porz, rt::Date data_od) {
  dane_kontr(v);
  db::WorkArea* k = db::find_area("KONTRAHE");
  db::WorkArea* d = db::find_area("DELMOTA");
  if (k == nullptr || d == nullptr) return true;
  const std::string key =
      suite::cur_przeds() + suite::cur_zaklad() + k->text("kontrahent") + oper_kier;
  if (d->seek(rt::Value(key)) && jaki_porz == 1)
    return d->seek(rt::Value(key + rt::DTOS(data_od)), true);
  return true;
}

std::string fun_dziecko(rt::Date data_od, rt::Date data_do) {
  db::WorkArea* d = db::find_area("DELMOTA");
  db::WorkArea* p = db::find_area("PLATNOSC");
  if (d == nullptr) return "T";
  if (p != nullptr)
    p->seek(rt::Value(d->text("przeds") + d->text("zaklad") + d->text("oper_kier") +
                      d->text("kontrahent") + d->text("dokument") + d->text("nr_dowodu") +
                      d->text("waluta")));
  return in_period(d->date("data_dok"), data_od, data_do) ? "N" : "T";
}

bool daj_matke(KontrVars& v) {
  db::WorkArea* d = db::find_area("DELMOTA");
  if (d == nullptr) return false;
  dane_kontr(v, d->text("kontrahent"));
  db::WorkArea* p = db::find_area("PLATNOSC");
  if (p == nullptr) return false;
  return p->seek(rt::Value(d->text("przeds") + d->text("zaklad") + d->text("delm_odn")));
}

std::string daj_plat_knt(CashDocVars& kas, rt::Date data_od, rt::Date data_do) {
  kas = CashDocVars{};
  db::WorkArea* p = db::find_area("PLATNOSC");
  if (p == nullptr) return "T";
  db::WorkArea* d = db::find_area("DELMOTA");
  db::WorkArea* k = db::find_area("KASA_OBR");
  if (d != nullptr &&
      d->seek(rt::Value(p->text("przeds") + p->text("zaklad") + p->text("kontrahent") +
                        p->text("oper_kier") + p->text("dokument") + p->text("nr_dowodu") +
                        p->text("waluta"))) &&
      k != nullptr) {
    const std::string przeds = suite::cur_przeds(), zaklad = suite::cur_zaklad();
    const std::string kontr = d->text("kontrahent"), dok = d->text("dokument");
    const std::string nr = d->text("nr_dowodu");
    const rt::Date data_dok = d->date("data_dok");
    const rt::Decimal paid = rt::E_ROUND(p->num("kwota"));
    k->set_order(kKasaObrByExternalDocument);
    if (k->seek(rt::Value(przeds + zaklad + kontr + rt::DTOS(data_dok) + dok + nr))) {
      for (; !k->eof(); k->skip()) {
        if (k->text("nr_zewn") != nr || k->text("dok_zewn") != dok ||
            k->date("data_zewn") != data_dok || k->text("kontrahent") != kontr ||
            k->text("zaklad") != zaklad || k->text("przeds") != przeds)
          break;
        if (rt::E_ROUND(k->num("kwota")) != paid) continue;
        kas.dok_kas = k->text("dokument");
        kas.dok_kas_nr = rt::PADR(k->text("nr_dowodu"), 50);
        kas.dok_kas_data = k->date("data_ksg");
        break;
      }
    }
  }
  return in_period(p->date("data_zapl"), data_od, data_do) ? "N" : "T";
}

std::string daj_z_nagl(const std::string& odn) {
  std::string answer(40, ' ');
  db::WorkArea* n = db::find_area("NAGLOWEK");
  if (n == nullptr) return answer;
  const int order = n->order();
  const uint32_t recno = n->recno();
  n->set_order(kNaglowekByLink);
  if (n->seek(rt::Value(suite::cur_przeds() + suite::cur_zaklad() + odn)))
    answer = n->text("uwagi");
  n->set_order(order);
  n->go_to(recno);
  return answer;
}

}  // namespace reports
