// demands/overdue.cpp: the copy of overdue entries that the demand generation lists.
// Reads DELMOTA (scoped range of order 4, shared, no locks) and KONTRAHE; writes only
// DELM_TMP, created exclusively under this process's name, its orders made before the rows.
// Rule: a row is copied when its branch and direction match exactly and do_zaplaty > 0.
#include "demands/overdue.h"

#include "data/tables.h"
#include "demands/worktable.h"
#include "platform/db/dblib.h"
#include "platform/db/tempfile.h"
#include "platform/db/workarea.h"
#include "platform/rt/vars.h"
#include "platform/suite/area_use.h"
#include "platform/ui/guards.h"
#include "platform/ui/progress.h"
#include "platform/ui/window.h"

namespace demands {

namespace {

std::string stem() {
  return db::PRZEDS_PATH() + db::NAZWA_PROCESU() + "R";
}

// DELMOTA's filter and scopes go, order 4 stays, on every way out of the build.
class DelmotaReset {
 public:
  explicit DelmotaReset(db::WorkArea& d) : d_(d) {}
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

std::vector<db::TagSpec> overdue_tags() {
  return {
      {"delm_tmp1", "przeds+zaklad+oper_kier+dokument+nr_dowodu+skrot+dokument_r+nr_dow_r+waluta",
       "", false, false},
      {"delm_tmp2", "przeds+zaklad+oper_kier+dtos(data_dok)+dokument+nr_dowodu", "", false, false},
      {"delm_tmp3", "przeds+zaklad+oper_kier+dtos(data_plat)+dokument+nr_dowodu", "", false, false},
      {"delm_tmp4", "przeds+zaklad+oper_kier+skrot+dokument+nr_dowodu", "", false, false},
      {"delm_tmp5", "przeds+zaklad+oper_kier+nazwa+dokument+nr_dowodu", "", false, false},
      {"delm_tmp6", "rekord", "", false, false},
  };
}

}  // namespace

std::string overdue_path() {
  return stem() + ".DBF";
}

bool delm_tmp_build(const std::string& kierunek, rt::Date data_st) {
  db::WorkArea* delm = db::find_area("DELMOTA");
  if (!delm || !db::find_area("KONTRAHE")) return false;
  db::select_area(delm->number());
  DelmotaReset reset(*delm);
  delm->set_order(data::kDelmotaByDueDate);
  const std::string prefix = suite::cur_przeds() + suite::cur_zaklad() + kierunek;
  delm->set_scope(0, rt::Value(prefix));
  delm->set_scope(1, rt::Value(prefix + rt::DTOS(data_st)));
  const uint64_t total = delm->key_count();

  std::vector<db::FieldSpec> fields = db::structure_plus(
      "DELMOTA", {{"SKROT", 'C', 10, 0}, {"NAZWA", 'C', 70, 0}, {"REKORD", 'N', 10, 0}});
  if (fields.empty()) return false;
  {
    db::SelectionGuard keep;
    db::erase_file(stem() + ".CDX");
    if (!db::CREATE_DBF(overdue_path(), kOverdueAlias, fields)) return false;
  }
  ui::WaitBox wait("przygotowanie danych.");
  db::WorkArea* tmp = db::find_area(kOverdueAlias);
  if (!tmp) return false;
  tmp->create_index(overdue_tags());
  tmp->set_order(0);

  const int bar = ui::INITPROGRES();
  ui::RestoreStep close_bar([bar] { ui::ZWIN(bar); });
  const std::string zaklad = suite::cur_zaklad();
  const int i_rekord = tmp->field_index("REKORD"), i_skrot = tmp->field_index("SKROT"),
            i_nazwa = tmp->field_index("NAZWA");
  db::WorkArea& kontr = *db::find_area("KONTRAHE");
  AreaKeep keep_kontr(kontr);
  kontr.set_order(data::kKontraheByCode);
  const std::string przeds = suite::cur_przeds();
  // Entries of one counterparty often follow each other: its names are looked up once.
  std::string last_kontrahent = "\x01", skrot, nazwa;
  uint64_t counter = 0;
  for (delm->go_top(); !delm->eof(); delm->skip()) {
    ++counter;
    ui::GOPROGRES(static_cast<long long>(counter), static_cast<long long>(total),
                  counter % 64 == 0);
    if (ui::PRZERWA_Z_INTERWALEM(static_cast<long long>(counter), 100)) return false;
    if (delm->get("zaklad").text() != zaklad || delm->get("oper_kier").text() != kierunek ||
        !(delm->get("do_zaplaty").num() > rt::Decimal()))
      continue;
    rt::Array row = delm->read_record();
    row.resize(tmp->fields().size());
    const std::string kontrahent = delm->get("kontrahent").text();
    row[static_cast<size_t>(i_rekord)] = rt::Value(static_cast<long long>(delm->recno()));
    if (kontrahent != last_kontrahent) {
      last_kontrahent = kontrahent;
      const bool found = kontr.seek(rt::Value(przeds + kontrahent));
      skrot = found ? kontr.get("skrot").text() : std::string(10, ' ');
      nazwa = found ? kontr.get("nazwa").text() : std::string(70, ' ');
    }
    row[static_cast<size_t>(i_skrot)] = rt::Value(skrot);
    row[static_cast<size_t>(i_nazwa)] = rt::Value(nazwa);
    if (!tmp->append_record(row)) return false;
    tmp->unlock();
  }
  return true;
}

void delm_tmp_close() {
  db::close_area(kOverdueAlias);
  db::erase_file(stem() + ".DBF");
  db::erase_file(stem() + ".DBT");
  db::erase_file(stem() + ".CDX");
}

}  // namespace demands
