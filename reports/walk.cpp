// reports/walk.cpp: the master and detail steps of the settlement and payment reports.
// Reads KONTRAHE, DELMOTA, PLATNOSC, KASA_OBR, NAGLOWEK as the caller opened them; writes
// nothing. KONTRAHE (with a number) and NAGLOWEK are left where they stood; DELMOTA,
// PLATNOSC and KASA_OBR are left on the rows the report's columns show. Within a walk a
// counterparty sought by number is read once while KONTRAHE stays unchanged (lookup_cache.h).
#include "reports/walk.h"

#include <iterator>
#include <memory>
#include <optional>
#include <vector>

#include "data/tables.h"
#include "platform/db/dblib.h"
#include "platform/db/lookup_cache.h"
#include "platform/db/workarea.h"
#include "platform/rt/numfmt.h"
#include "platform/rt/text.h"
#include "platform/suite/counterparties/kontrah.h"
#include "platform/suite/entries/powiazanie.h"
#include "platform/suite/tables/area_use.h"
#include "reports/blocks.h"

namespace reports {

namespace {

// KASA_OBR by the external document it pays: przeds+zaklad+kontrahent+dtos(data_zewn)+
// dok_zewn+nr_zewn.
constexpr int kKasaObrByExternalDocument = 8;
// NAGLOWEK by its link: przeds+zaklad+vat_odn.
constexpr int kNaglowekByLink = 3;

// KONTRAHE's text fields as KontrVars holds them; the tax numbers, the dates and the status
// letter are made from the row apart.
struct TextField {
  const char* name;
  std::string KontrVars::*member;
};
constexpr TextField kTextFields[] = {
    {"skrot", &KontrVars::skrot},
    {"nazwa", &KontrVars::nazwa},
    {"miasto", &KontrVars::miasto},
    {"ulica", &KontrVars::ulica},
    {"nr_d", &KontrVars::nr_d},
    {"nr_m", &KontrVars::nr_m},
    {"kod", &KontrVars::kod},
    {"poczta", &KontrVars::poczta},
    {"regon", &KontrVars::regon},
    {"grupa", &KontrVars::grupa},
    {"tel", &KontrVars::tel},
    {"telex", &KontrVars::telex},
    {"fax", &KontrVars::fax},
    {"dostawca", &KontrVars::dostawca},
    {"uwagi", &KontrVars::uwagi},
    {"osoba", &KontrVars::osoba},
    {"numer", &KontrVars::numer},
    {"skrytka", &KontrVars::skrytka},
    {"email", &KontrVars::email},
    {"uwagi1", &KontrVars::uwagi1},
    {"uwagi2", &KontrVars::uwagi2},
    {"pesel", &KontrVars::pesel},
    {"dow_os", &KontrVars::dow_os},
    {"organ_wyd", &KontrVars::organ_wyd},
    {"kod_kraju", &KontrVars::kod_kraju},
};

// A report fills these for every counterparty it meets: the fields are found once per
// opening of KONTRAHE.
struct KontrFields {
  std::vector<blocks::FieldOf> texts;
  blocks::FieldOf nip{"KONTRAHE", "nip"}, data{"KONTRAHE", "data"},
      data_wyd{"KONTRAHE", "data_wyd"};
  KontrFields() {
    for (const TextField& f : kTextFields) texts.emplace_back("KONTRAHE", f.name);
  }
};

rt::Date date_of(blocks::FieldOf& f) {
  const rt::Value v = f.value();
  return v.is_date() ? v.date() : rt::Date();
}

KontrFields& kontr_fields() {
  static KontrFields fields;
  return fields;
}

// From the row KONTRAHE stands on.
void fill(KontrVars& v) {
  KontrFields& fields = kontr_fields();
  for (size_t i = 0; i < std::size(kTextFields); ++i)
    v.*kTextFields[i].member = fields.texts[i].text();
  const std::string nip = fields.nip.text();
  v.nip = suite::DAJ_NIP(nip);
  v.nip_ue = suite::DAJ_NIP(nip, false, true);
  v.data = date_of(fields.data);
  v.data_wyd = date_of(fields.data_wyd);
  if (rt::ALLTRIM(v.dostawca).empty()) v.dostawca = "a";
}

bool in_period(rt::Date d, rt::Date od, rt::Date do_) {
  return !(d < od) && !(d > do_);
}

}  // namespace

bool dane_kontr(KontrVars& v, const std::optional<std::string>& nr_kontr) {
  db::WorkArea* k = kontr_fields().nip.area();
  if (k == nullptr) {
    v = KontrVars{};
    v.dostawca = "a";
    return true;
  }
  if (!nr_kontr) {
    fill(v);
    return true;
  }
  // A flat report asks this for every entry, and a few counterparties hold most entries:
  // what is kept is shared, and copied into strings whose room `v` already has.
  static blocks::CurrentFirm firm;
  const std::string key = firm.przeds() + *nr_kontr;
  const std::shared_ptr<const KontrVars> found =
      db::kept_lookup<std::shared_ptr<const KontrVars>>("reports.dane_kontr", *k, key, [&] {
        auto read = std::make_shared<KontrVars>();
        db::AreaState kept;
        db::ZAP_OBSZAR(kept, "KONTRAHE", data::kKontraheByCode);
        k->seek(rt::Value(key));
        fill(*read);
        db::ODTW_OBSZAR(kept);
        return std::shared_ptr<const KontrVars>(std::move(read));
      });
  v = *found;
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
  // Run for every entry of a flat report: the fields are found once per opening.
  static blocks::FieldOf kontrahent("DELMOTA", "kontrahent"), przeds("DELMOTA", "przeds"),
      zaklad("DELMOTA", "zaklad"), delm_odn("DELMOTA", "delm_odn");
  static blocks::FieldOf payments("PLATNOSC", "delm_odn");
  if (kontrahent.area() == nullptr) return false;
  dane_kontr(v, kontrahent.text());
  db::WorkArea* p = payments.area();
  if (p == nullptr) return false;
  std::string key;
  przeds.append_to(key);
  zaklad.append_to(key);
  delm_odn.append_to(key);
  return p->seek(rt::Value(std::move(key)));
}

std::string daj_plat_knt(CashDocVars& kas, rt::Date data_od, rt::Date data_do) {
  kas = CashDocVars{};
  db::WorkArea* p = db::find_area("PLATNOSC");
  if (p == nullptr) return "T";
  db::WorkArea* d = db::find_area("DELMOTA");
  db::WorkArea* k = db::find_area("KASA_OBR");
  // The document the payment was made together with, by the link the row carries: it names the
  // document whatever became of the paid entry's number or counterparty since.
  const std::optional<uint32_t> z_dokumentem =
      k != nullptr ? suite::dokument_zaplaty(*p) : std::nullopt;
  if (z_dokumentem) {
    k->go_to(*z_dokumentem);
    kas.dok_kas = k->text("dokument");
    kas.dok_kas_nr = rt::PADR(k->text("nr_dowodu"), 50);
    kas.dok_kas_data = k->date("data_ksg");
  }
  if (d != nullptr &&
      d->seek(rt::Value(p->text("przeds") + p->text("zaklad") + p->text("kontrahent") +
                        p->text("oper_kier") + p->text("dokument") + p->text("nr_dowodu") +
                        p->text("waluta"))) &&
      k != nullptr && !z_dokumentem) {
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
