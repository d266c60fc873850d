// platform/suite/entries/delm_tmp.cpp: the per-process copy of chosen settlement entries.
// Reads DELMOTA (a scoped range of one order, shared, no locks) and KONTRAHE; writes only
// DELM_TMP, made under this process's name, its orders created before the rows.
#include "platform/suite/entries/delm_tmp.h"

#include "data/tables.h"
#include "platform/db/tempfile.h"
#include "platform/suite/tables/area_use.h"
#include "platform/ui/guards.h"
#include "platform/ui/progress.h"
#include "platform/ui/window.h"

namespace suite {

namespace {

// Every file of the copy shares this stem, so each process builds and erases its own DELM_TMP
// files and never another's.
std::string stem() {
  return db::PRZEDS_PATH() + db::NAZWA_PROCESU() + "R";
}

// DELMOTA's filter and scopes go on every way out of the build; its order stays.
class DelmotaReset {
 public:
  explicit DelmotaReset(db::WorkArea& d) : d_(d) {}
  // A destructor that threw while a failed build unwinds would end the program, so any failure
  // here is swallowed.
  ~DelmotaReset() {
    try {
      db::select_area(d_.number());
      d_.clear_filter();
      d_.clear_scope(0);
      d_.clear_scope(1);
    } catch (...) {
      // The build's own failure is the one to report.
    }
  }
  DelmotaReset(const DelmotaReset&) = delete;
  DelmotaReset& operator=(const DelmotaReset&) = delete;

 private:
  db::WorkArea& d_;
};

}  // namespace

std::string delm_tmp_path() {
  return stem() + ".DBF";
}

bool delm_tmp_build(const DelmTmpSource& src) {
  db::WorkArea* delm = db::find_area("DELMOTA");
  if (!delm || !db::find_area("KONTRAHE")) return false;
  db::select_area(delm->number());
  // Made before the scopes are set, so every return below, false ones included, clears them again.
  DelmotaReset reset(*delm);
  delm->set_order(src.order);
  delm->set_scope(0, rt::Value(src.top));
  delm->set_scope(1, rt::Value(src.bottom));

  // The copy has DELMOTA's fields plus the three it adds; an empty list means DELMOTA's structure
  // could not be read.
  std::vector<db::FieldSpec> fields = db::structure_plus(
      "DELMOTA", {{"SKROT", 'C', 10, 0}, {"NAZWA", 'C', 70, 0}, {"REKORD", 'N', 10, 0}});
  if (fields.empty()) return false;
  {
    db::SelectionGuard keep;
    db::close_area(kDelmTmpAlias);
    // A leftover memo or index of an earlier build is erased first, so the new table never opens
    // with files that belong to old rows.
    db::erase_file(stem() + ".DBT");
    db::erase_file(stem() + ".CDX");
    if (!db::CREATE_DBF(delm_tmp_path(), kDelmTmpAlias, fields)) return false;
  }
  ui::WaitBox wait("przygotowanie danych.");
  db::WorkArea* tmp = db::find_area(kDelmTmpAlias);
  if (!tmp) return false;
  // The orders exist before any row goes in, so each append is indexed as it lands; the rows are
  // then walked with order 0 set.
  tmp->create_index(src.tags);
  tmp->set_order(0);

  // DELMOTA is counted only when a progress bar is shown; otherwise total and bar stay 0 and no
  // bar is closed.
  const uint64_t total = src.interruptible ? delm->key_count() : 0;
  const int bar = src.interruptible ? ui::INITPROGRES() : 0;
  ui::RestoreStep close_bar([bar] {
    if (bar) ui::ZWIN(bar);
  });
  const int i_rekord = tmp->field_index("REKORD"), i_skrot = tmp->field_index("SKROT"),
            i_nazwa = tmp->field_index("NAZWA");
  // Entries of one counterparty often follow each other: its names are looked up once.
  std::string last_kontrahent = "\x01", skrot, nazwa;
  uint64_t counter = 0;
  for (delm->go_top(); !delm->eof(); delm->skip()) {
    ++counter;
    if (src.interruptible) {
      ui::GOPROGRES(static_cast<long long>(counter), static_cast<long long>(total),
                    counter % 64 == 0);
      if (ui::PRZERWA_Z_INTERWALEM(static_cast<long long>(counter), 100)) return false;
    }
    if (src.take && !src.take(*delm)) continue;
    rt::Array row = delm->read_record();
    // DELMOTA's record is widened to the copy's field count; the three added fields are filled
    // below by their own indexes.
    row.resize(tmp->fields().size());
    const std::string kontrahent = delm->get("kontrahent").text();
    // The source record number is what usun_z_tmp later seeks to find this row.
    row[static_cast<size_t>(i_rekord)] = rt::Value(static_cast<long long>(delm->recno()));
    if (kontrahent != last_kontrahent) {
      last_kontrahent = kontrahent;
      skrot = dane_kontrahenta(kontrahent, 1);
      nazwa = dane_kontrahenta(kontrahent, 2);
    }
    row[static_cast<size_t>(i_skrot)] = rt::Value(skrot);
    row[static_cast<size_t>(i_nazwa)] = rt::Value(nazwa);
    if (!tmp->append_record(row)) return false;
    tmp->unlock();
  }
  return true;
}

void delm_tmp_close() {
  db::close_area(kDelmTmpAlias);
  db::erase_file(stem() + ".DBF");
  db::erase_file(stem() + ".DBT");
  db::erase_file(stem() + ".CDX");
}

std::string dane_kontrahenta(const std::string& numerek, int co) {
  // Each kind starts as blanks of its own width, so a counterparty that is not found still fills
  // its column.
  std::string out = co == 1 ? std::string(10, ' ') : co == 2 ? std::string(70, ' ') : "";
  if ((co != 1 && co != 2) || !db::find_area("KONTRAHE")) return out;
  AreaUse kontr("KONTRAHE");
  if (!kontr.ok()) return out;
  kontr->set_order(data::kKontraheByCode);
  if (kontr->seek(rt::Value(cur_przeds() + numerek)))
    out = kontr->get(co == 1 ? "skrot" : "nazwa").text();
  return out;
}

bool usun_z_tmp(uint32_t rekord, int rekord_order) {
  if (!db::find_area(kDelmTmpAlias)) return false;
  AreaUse tmp(kDelmTmpAlias);
  if (!tmp.ok()) return false;
  tmp->set_order(rekord_order);
  if (!tmp->seek(rt::Value(static_cast<long long>(rekord)))) return false;
  // The row is only marked deleted, and the change is committed at once.
  tmp->delete_record();
  tmp->commit();
  return true;
}

}  // namespace suite
