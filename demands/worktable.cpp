// demands/worktable.cpp: the per-process demand work table.
// Reads DELMOTA by record number (an entry's corrections through the suite's
// kwota_z_korektami) and KONTRAHE in its first order; writes only `tymczas`, which is
// created exclusively and opened exclusive, so no locks are taken.
#include "demands/worktable.h"

#include <algorithm>

#include "data/tables.h"
#include "platform/db/dblib.h"
#include "platform/db/keep_place.h"
#include "platform/db/tempfile.h"
#include "platform/rt/files.h"
#include "platform/rt/text.h"
#include "platform/rt/vars.h"
#include "platform/suite/entries/korekty.h"
#include "platform/suite/tables/area_use.h"
#include "platform/ui/messages.h"

namespace demands {

namespace {

constexpr const char* kNoTempTable = "Brak mox`liwos`ci otwarcia bazy tymczasowej";
constexpr const char* kEraseFailed =
    "Wysta`pil`y problemy podczas usuwania tymczasowej bazy danych.";
constexpr const char* kWorkKey =
    "tymczas->kontrahent + tymczas->waluta +  tymczas->dokument + tymczas->nr_dowodu";

}  // namespace

std::vector<db::FieldSpec> work_fields() {
  return {{"dokument", 'C', 3, 0}, {"nr_dowodu", 'C', 50, 0}, {"kwota", 'N', 15, 2},
          {"wartosc", 'N', 15, 2}, {"d_dok", 'D', 8, 0},      {"d_plat", 'D', 8, 0},
          {"d_wal", 'D', 8, 0},    {"waluta", 'C', 3, 0},     {"kontrahent", 'C', 6, 0},
          {"nazwa", 'C', 70, 0},   {"miasto", 'C', 23, 0},    {"kod", 'C', 5, 0},
          {"ulica", 'C', 43, 0},   {"rekord", 'N', 15, 0},    {"znacznik", 'C', 6, 0}};
}

bool open_wezw(const std::string& nazwa_bazy) {
  const std::string dbf = nazwa_bazy + ".dbf";
  db::SelectionGuard keep_selection;
  if (!db::CREATE_DBF(dbf, kWorkAlias, work_fields())) {
    db::erase_file(dbf);
    ui::KOM3(kNoTempTable, 0, 0, 3);
    return false;
  }
  db::WorkArea* a = db::find_area(kWorkAlias);
  try {
    db::erase_file(nazwa_bazy + ".cdx");
    a->create_index({db::TagSpec{"tymczas", kWorkKey, "", false, false}});
    a->set_order(1);
  } catch (const std::exception&) {
    db::close_area(*a);
    db::erase_file(dbf);
    db::erase_file(nazwa_bazy + ".cdx");
    ui::KOM3(kNoTempTable, 0, 0, 3);
    return false;
  }
  return true;
}

bool close_wezw(const std::string& nazwa_bazy) {
  db::close_area(kWorkAlias);
  const std::string dbf = db::table_path(nazwa_bazy + ".dbf");
  if (rt::file_exists(dbf) && !db::erase_file(dbf)) {
    ui::KOM3(kEraseFailed, 0, 0, 3);
    return false;
  }
  const std::string cdx = db::table_path(nazwa_bazy + ".cdx", ".cdx");
  if (rt::file_exists(cdx) && !db::erase_file(cdx)) {
    ui::KOM3(kEraseFailed, 0, 0, 3);
    return false;
  }
  return true;
}

std::string street_line(const std::string& ulica, const std::string& nr_d,
                        const std::string& nr_m) {
  std::string s = rt::TRIM(ulica) + " " + rt::TRIM(nr_d);
  if (!rt::ALLTRIM(nr_m).empty()) s += "\\" + rt::TRIM(nr_m);
  return rt::LEFT(s, 43);
}

void append_work_row(db::WorkArea& delmota, db::WorkArea& kontrahe) {
  db::WorkArea* t = db::find_area(kWorkAlias);
  rt::Array row(t->fields().size());
  auto set = [&](const char* field, rt::Value v) {
    row[static_cast<size_t>(t->field_index(field))] = std::move(v);
  };
  set("rekord", rt::Value(static_cast<long long>(delmota.recno())));
  set("dokument", delmota.get("dokument"));
  set("nr_dowodu", delmota.get("nr_dowodu"));
  set("waluta", delmota.get("waluta"));
  set("kontrahent", delmota.get("kontrahent"));
  set("kwota", rt::Value(suite::kwota_z_korektami(delmota)));
  set("wartosc", delmota.get("wartosc"));
  set("d_plat", delmota.get("data_plat"));
  set("d_dok", delmota.get("data_dok"));
  set("nazwa", kontrahe.get("nazwa"));
  set("miasto", kontrahe.get("miasto"));
  set("kod", kontrahe.get("kod"));
  set("ulica", street_line(kontrahe.get("ulica").text(), kontrahe.get("nr_d").text(),
                           kontrahe.get("nr_m").text()));
  if (!t->append_record(row)) throw db::DbfError(t->path() + ": no append");
  t->unlock();
}

bool rob_r_w(const std::vector<uint32_t>& tab_zazn) {
  db::WorkArea* delm = db::find_area("DELMOTA");
  db::WorkArea* kontr = db::find_area("KONTRAHE");
  if (!delm || !kontr) return false;
  db::KeepPlace keep_delm(*delm), keep_kontr(*kontr);
  kontr->set_order(data::kKontraheByCode);
  std::vector<uint32_t> w_bazie;
  for (uint32_t recno : tab_zazn) {
    delm->go_to(recno);
    if (!delm->eof()) suite::kwota_z_korektami(*delm, &w_bazie);
  }
  bool all = true;
  for (uint32_t recno : tab_zazn) {
    if (std::find(w_bazie.begin(), w_bazie.end(), recno) != w_bazie.end()) continue;
    delm->go_to(recno);
    if (delm->eof() ||
        !kontr->seek(rt::Value(suite::cur_przeds() + delm->get("kontrahent").text()))) {
      ui::KOM3("Brak mox`liwos`ci odnalezienia danych kontrahenta !", 0, 0, 3);
      all = false;
      continue;
    }
    append_work_row(*delm, *kontr);
  }
  return all;
}

}  // namespace demands
