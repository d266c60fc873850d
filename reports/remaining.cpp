// reports/remaining.cpp: poz_do_zap and Daj_st_z_kor for the current DELMOTA entry.
// Reads DELMOTA (the entry and its corrections, order 11), DOKUMENT; writes nothing. Run on
// every row of a report: within a walk a document type is read once while DOKUMENT stays
// unchanged (lookup_cache.h), and DELMOTA moves only for an entry that order 11 shows
// corrected.
// Rule: every work area moved stands at its order and row again on return, so the report
// generator's walk over DELMOTA goes on undisturbed.
#include "reports/remaining.h"

#include <string>
#include <vector>

#include "data/tables.h"
#include "platform/db/dblib.h"
#include "platform/db/lookup_cache.h"
#include "platform/db/workarea.h"
#include "platform/rt/text.h"
#include "platform/rt/vars.h"
#include "platform/suite/entries/korekty.h"
#include "platform/suite/registry/procedures.h"
#include "platform/suite/tables/area_use.h"
#include "reports/blocks.h"

namespace reports {

namespace {

// Interest documents and notes name a document too, but never correct it.
constexpr std::string_view kInterestSymbols = "Oo |Ow |Do |Dw |No |Nw ";

// Saves the areas it moves (ZAP_OBSZAR) and puts them back in reverse order.
class AreasKept {
 public:
  AreasKept() = default;
  ~AreasKept() {
    for (auto it = kept_.rbegin(); it != kept_.rend(); ++it) db::ODTW_OBSZAR(*it);
  }
  AreasKept(const AreasKept&) = delete;
  AreasKept& operator=(const AreasKept&) = delete;
  // Saves the area and sets `order` (-1: its current order). Selects it.
  void keep(std::string_view alias, int order = -1) {
    db::AreaState s;
    const db::WorkArea* a = db::find_area(alias);
    db::ZAP_OBSZAR(s, alias, order < 0 && a ? a->order() : order);
    kept_.push_back(s);
  }

 private:
  std::vector<db::AreaState> kept_;
};

// What is read for every entry of a report: DELMOTA's fields, found once per opening of the
// table, the setting and the current enterprise, found once by name.
struct EntryFields {
  blocks::VarOf dm_uwz_kor{"dm_uwz_kor"};
  blocks::CurrentFirm firm;
  blocks::FieldOf kontrahent{"DELMOTA", "kontrahent"}, oper_kier{"DELMOTA", "oper_kier"},
      dokument{"DELMOTA", "dokument"}, nr_dowodu{"DELMOTA", "nr_dowodu"},
      do_zaplaty{"DELMOTA", "do_zaplaty"};
};
EntryFields& entry_fields() {
  static EntryFields f;
  return f;
}
rt::Decimal amount(blocks::FieldOf& f) {
  const rt::Value v = f.value();
  return v.is_number() ? v.num() : rt::Decimal();
}

// The settlement kind of the entry's document type; nothing when the type is missing.
// DOKUMENT stands where it stood; within a walk a type is read once while DOKUMENT is
// unchanged. `firm` is the current enterprise and branch.
std::optional<std::string> settlement_kind(const std::string& firm) {
  db::WorkArea* dok = db::find_area("DOKUMENT");
  if (dok == nullptr) return std::nullopt;
  std::string key = firm;
  entry_fields().dokument.append_to(key);
  return db::kept_lookup<std::optional<std::string>>("reports.settlement_kind", *dok, key, [&] {
    AreasKept kept;
    kept.keep("DOKUMENT", data::kDokumentBySymbol);
    if (!dok->seek(rt::Value(key))) return std::optional<std::string>();
    return std::optional<std::string>(dok->text("delmota"));
  });
}

// Whether corrections of the entry may exist: asked of order 11's keys alone, so that an
// entry without any (nearly all of them) leaves DELMOTA where the walk stands.
bool may_have_corrections(db::WorkArea& delmota, const std::string& firm) {
  EntryFields& f = entry_fields();
  std::string key = firm;
  f.kontrahent.append_to(key);
  f.oper_kier.append_to(key);
  f.dokument.append_to(key);
  f.nr_dowodu.append_to(key);
  return delmota.order_has_key(data::kDelmotaByCounterpartyRelated, rt::Value(std::move(key)));
}

// A correction counted on its base: it names one, and the base still stands. One whose base
// is gone is owed on its own.
bool names_base(db::WorkArea& delmota) {
  return !rt::ALLTRIM(delmota.text("dokument_r")).empty() &&
         !rt::ALLTRIM(delmota.text("nr_dow_r")).empty() && suite::baza_istnieje(delmota);
}

}  // namespace

rt::Decimal poz_do_zap(std::optional<bool> uwzgl_kor) {
  const bool on_base = uwzgl_kor ? *uwzgl_kor : entry_fields().dm_uwz_kor.is_true();
  db::WorkArea* delmota = entry_fields().do_zaplaty.area();
  if (delmota == nullptr) return rt::Decimal();
  const std::string& firm = entry_fields().firm.przeds_zaklad();
  const std::optional<std::string> kind = settlement_kind(firm);
  if (!kind) return rt::Decimal();
  if (*kind == "2") {
    if (!names_base(*delmota)) return amount(entry_fields().do_zaplaty);
    return on_base ? rt::Decimal() : delmota->num("wartosc");
  }
  rt::Decimal result = amount(entry_fields().do_zaplaty);
  if (!may_have_corrections(*delmota, firm)) return result;
  AreasKept kept;
  kept.keep("DELMOTA");
  const std::string przeds = delmota->text("przeds"), zaklad = delmota->text("zaklad");
  const std::string kier = delmota->text("oper_kier"), kontr = delmota->text("kontrahent");
  const std::string dok = delmota->text("dokument"), nr = delmota->text("nr_dowodu");
  delmota->set_order(data::kDelmotaByCounterpartyRelated);
  delmota->seek(rt::Value(suite::cur_przeds() + suite::cur_zaklad() + kontr + kier + dok + nr));
  for (; !delmota->eof(); delmota->skip()) {
    if (delmota->text("przeds") != przeds || delmota->text("zaklad") != zaklad ||
        delmota->text("oper_kier") != kier || delmota->text("kontrahent") != kontr ||
        delmota->text("dokument_r") != dok || delmota->text("nr_dow_r") != nr)
      break;
    if (kInterestSymbols.find(delmota->text("dokument")) != std::string_view::npos) continue;
    if (!on_base) result -= delmota->num("wartosc");
    result += delmota->num("do_zaplaty");
  }
  return result;
}

rt::Decimal Daj_st_z_kor(rt::Date stan_data, rt::Array& tab_plat, bool odsw_relat, bool czy_zapl) {
  bool korekty = rt::var_true("dm_uwz_kor");
  db::WorkArea* delmota = db::find_area("DELMOTA");
  if (delmota == nullptr) return rt::Decimal();
  const std::optional<std::string> kind =
      settlement_kind(suite::cur_przeds() + suite::cur_zaklad());
  if (!kind) return rt::Decimal();
  if (*kind == "2" && names_base(*delmota)) {
    if (korekty && !czy_zapl) return rt::Decimal();
    const rt::Value d = delmota->get("data_dok");
    const bool later = d.is_date() && d.date() > stan_data;
    return later ? rt::Decimal() : delmota->num("wartosc");
  }
  if (czy_zapl) korekty = false;
  // Daj_stan keeps every area itself and may set DELMOTA's relation anew.
  return suite::proc::Daj_stan(stan_data, tab_plat, korekty, odsw_relat);
}

}  // namespace reports
