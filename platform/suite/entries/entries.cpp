// platform/suite/entries/entries.cpp: deleting one entry with its payment rows, the offset test,
// the next free link value and the short number form. KASUJ_REKORD locks every row it deletes
// before the first deletion and deletes them as one unit: all or nothing, also across a kill.
#include "data/tables.h"
#include "platform/db/dbf.h"
#include "platform/db/dblib.h"
#include "platform/db/lockguard.h"
#include "platform/db/unit.h"
#include "platform/rt/text.h"
#include "platform/suite/entries/delmota.h"
#include "platform/suite/tables/area_use.h"

namespace suite {

namespace {

// The visible payment rows of a link.
std::vector<uint32_t> payment_rows(db::WorkArea& p, const std::string& prefix) {
  std::vector<uint32_t> rows;
  p.set_order(data::kPlatnoscByLink);
  for (p.seek(rt::Value(prefix)); !p.eof(); p.skip(1)) {
    if (p.key_value().text().compare(0, prefix.size(), prefix) != 0) break;
    rows.push_back(p.recno());
  }
  return rows;
}

}  // namespace

bool KASUJ_REKORD(std::string_view /*oper_kier*/) {
  db::WorkArea* d = db::find_area("DELMOTA");
  if (d == nullptr || d->eof() || d->deleted()) return false;
  uint32_t rec = d->recno();
  std::string link = d->get("delm_odn").text();
  std::string prefix = d->get("przeds").text() + d->get("zaklad").text() + link;
  AreaUse plat("PLATNOSC");
  plat.see_all();
  std::vector<uint32_t> rows;
  if (!rt::ALLTRIM(link).empty()) {
    if (!plat.ok()) return false;  // the payment rows could not be reached: keep the entry
    rows = payment_rows(plat.area(), prefix);
  }
  db::RecordLockSet locks;
  if (!rows.empty() && !locks.add(plat.area(), rows)) return false;
  if (!locks.add(*d, {rec})) return false;
  // Read again under the lock: an entry another workstation deleted meanwhile stays as it is.
  d->go_to(rec);
  if (d->deleted()) return false;
  // The payment rows and the entry are one unit: a kill between them would leave an entry
  // lowered by payments that are gone.
  db::Unit unit(db::PRZEDS_PATH());
  if (!rows.empty()) unit.cover(plat.area(), rows);
  unit.cover(*d, rec);
  for (uint32_t r : rows) {
    plat->go_to(r);
    plat->delete_record();
  }
  d->go_to(rec);
  d->delete_record();
  unit.complete();
  locks.release();
  return true;
}

bool CZY_KOMPENSATA() {
  db::WorkArea* d = db::find_area("DELMOTA");
  if (d == nullptr || d->eof()) return false;
  std::string key = d->get("przeds").text() + d->get("zaklad").text() + d->get("dokument").text();
  AreaUse dok("DOKUMENT");
  if (!dok.ok()) return false;
  dok.see_all();
  dok->set_order(data::kDokumentBySymbol);
  if (!dok->seek(rt::Value(key)) || dok->eof()) return false;
  return dok->get("oper_kier").text() == "i" && dok->get("delmota").text() == "3";
}

std::string SZUKAJ_ODN(std::string_view table, int order, std::string_view field) {
  AreaUse t(table);
  t.see_all();
  if (!t.ok() || !t->set_order(order)) return {};
  int width = field_width(t.area(), field);
  if (width <= 0) return {};
  // Keys are right-aligned digits, so the highest value is the last key; a row of other
  // text is passed over on the way back.
  long long top = 0;
  // Deleted rows count too: their links may still name payment rows.
  struct DeletedVisible {
    bool was = db::set_deleted_rule(false);
    ~DeletedVisible() { db::set_deleted_rule(was); }
  } all_rows;
  t->go_bottom();
  for (int looked = 0; !t->eof() && looked < 1000; ++looked) {
    std::string v = rt::ALLTRIM(t->get(field).text());
    bool digits = !v.empty() && v.find_first_not_of("0123456789") == std::string::npos;
    if (digits) {
      top = std::stoll(v);
      break;
    }
    if (v.empty()) break;  // blanks sort first: nothing numeric below
    t->skip(-1);
    if (t->bof()) break;
  }
  // A value that no longer fits the field would be cut into one already in use.
  std::string next = std::to_string(top + 1);
  if (static_cast<int>(next.size()) > width) return {};
  return rt::PADL(next, width);
}

std::string DAJ_NR_15(std::string_view nr, int width, bool short_form) {
  if (width <= 0) return {};
  std::string t = rt::ALLTRIM(nr);
  if (static_cast<int>(t.size()) <= width) return rt::PADR(t, width);
  if (!short_form || width < 2) return t.substr(0, static_cast<size_t>(width));
  return "<" + t.substr(t.size() - static_cast<size_t>(width - 1));
}

}  // namespace suite
