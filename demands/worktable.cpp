// demands/worktable.cpp: the per-process demand work table.
// Reads DELMOTA by record number (an entry's corrections and a counterparty's open
// corrections through the suite's korekty service) and KONTRAHE in its first order; writes
// only `tymczas`, which is created exclusively and opened exclusive, so no locks are taken.
#include "demands/worktable.h"

#include <algorithm>
#include <map>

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

void append_work_row(db::WorkArea& delmota, db::WorkArea& kontrahe, const rt::Decimal* kwota) {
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
  set("kwota", rt::Value(kwota ? *kwota : suite::kwota_z_korektami(delmota)));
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

bool rob_r_w(const std::vector<uint32_t>& tab_zazn, std::vector<std::string>* pominiete) {
  db::WorkArea* delm = db::find_area("DELMOTA");
  db::WorkArea* kontr = db::find_area("KONTRAHE");
  if (!delm || !kontr) return false;
  db::KeepPlace keep_delm(*delm), keep_kontr(*kontr);
  kontr->set_order(data::kKontraheByCode);
  std::vector<uint32_t> w_bazie;
  std::map<uint32_t, rt::Decimal> kwoty;
  for (uint32_t recno : tab_zazn) {
    delm->go_to(recno);
    if (!delm->eof() && !delm->deleted()) kwoty[recno] = suite::kwota_z_korektami(*delm, &w_bazie);
  }
  bool all = true;
  for (uint32_t recno : tab_zazn) {
    if (std::find(w_bazie.begin(), w_bazie.end(), recno) != w_bazie.end()) continue;
    delm->go_to(recno);
    // Marked in the register, deleted on another workstation since: on no demand.
    if (!delm->eof() && delm->deleted()) {
      if (pominiete) pominiete->push_back(left_out_name(*delm));
      continue;
    }
    if (delm->eof() ||
        !kontr->seek(rt::Value(suite::cur_przeds() + delm->get("kontrahent").text()))) {
      ui::KOM3("Brak mox`liwos`ci odnalezienia danych kontrahenta !", 0, 0, 3);
      all = false;
      continue;
    }
    append_work_row(*delm, *kontr, &kwoty[recno]);
  }
  return all;
}

std::string left_out_name(db::WorkArea& a) {
  return rt::TRIM(a.get("dokument").text()) + " " + rt::TRIM(a.get("nr_dowodu").text());
}

void tell_left_out(const std::vector<std::string>& pominiete) {
  if (pominiete.empty()) return;
  // A few lines of names; the rest is counted, so that the window fits the screen.
  constexpr size_t kLines = 8, kWidth = 70;
  std::vector<std::string> v{
      "Pominie`to dokumenty usunie`te, zapl`acone lub zmienione na innym stanowisku:"};
  size_t named = 0;
  for (const std::string& dok : pominiete) {
    if (v.size() == 1 || v.back().size() + 2 + dok.size() > kWidth) {
      if (v.size() == kLines) break;
      v.push_back(dok);
    } else {
      v.back() += ", " + dok;
    }
    ++named;
  }
  if (named < pominiete.size())
    v.push_back("oraz " + std::to_string(pominiete.size() - named) + " innych.");
  ui::KOM3(ui::Lines(std::move(v)), 0, 0, 3);
}

std::set<std::string> dopisz_korekty(const Uznania& juz_wziete, Uznania* wziete) {
  std::set<std::string> z_korektami;
  db::WorkArea* t = db::find_area(kWorkAlias);
  db::WorkArea* delm = db::find_area("DELMOTA");
  db::WorkArea* kontr = db::find_area("KONTRAHE");
  if (!t || !delm || !kontr) return z_korektami;
  db::KeepPlace keep_delm(*delm), keep_kontr(*kontr);
  kontr->set_order(data::kKontraheByCode);
  // What the lines hold: their entries, the corrections taken into their amounts, and one
  // entry for each counterparty, direction and currency.
  std::set<uint32_t> w_liniach;
  std::vector<uint32_t> w_bazie;
  std::map<std::string, uint32_t> grupy;
  std::map<std::string, std::set<uint32_t>> dokumenty_grupy;
  for (t->go_top(); !t->eof(); t->skip(1)) {
    const auto rec = static_cast<uint32_t>(t->get("rekord").num().to_int64());
    if (rec == 0) continue;
    delm->go_to(rec);
    if (delm->eof()) continue;
    w_liniach.insert(rec);
    // A line below zero (a correction or an overpaid entry chosen on its own) is a credit too.
    if (t->get("kwota").num() < rt::Decimal())
      z_korektami.insert(t->get("kontrahent").text() + t->get("waluta").text());
    suite::kwota_z_korektami(*delm, &w_bazie);
    const std::string klucz =
        delm->get("kontrahent").text() + delm->get("oper_kier").text() + delm->get("waluta").text();
    grupy.emplace(klucz, rec);
    dokumenty_grupy[klucz].insert(rec);
  }
  std::set<uint32_t> pomin(w_liniach);
  pomin.insert(w_bazie.begin(), w_bazie.end());
  Uznania dopisane;
  for (const auto& [klucz, rec] : grupy) {
    // A credit an earlier demand took off is taken off another only when it holds one of that
    // demand's documents: the same demand printed again asks what it asked before.
    const std::set<uint32_t>& dokumenty = dokumenty_grupy[klucz];
    std::set<uint32_t> pomin_tu(pomin);
    for (const auto& [uznanie, przy] : juz_wziete)
      if (std::none_of(przy.begin(), przy.end(), [&](uint32_t d) { return dokumenty.count(d); }))
        pomin_tu.insert(uznanie);
    delm->go_to(rec);
    for (const suite::Uznanie& u : suite::uznania(*delm, pomin_tu)) {
      delm->go_to(u.rekord);
      if (!kontr->seek(rt::Value(suite::cur_przeds() + delm->get("kontrahent").text()))) continue;
      append_work_row(*delm, *kontr, &u.kwota);
      dopisane[u.rekord] = dokumenty;
      z_korektami.insert(delm->get("kontrahent").text() + delm->get("waluta").text());
    }
  }
  // Credits as large as the debts: nothing is owed, no demand.
  bool dropped = false;
  for (auto it = z_korektami.begin(); it != z_korektami.end();) {
    rt::Decimal suma;
    std::vector<uint32_t> linie;
    for (t->seek(rt::Value(*it));
         !t->eof() && t->key_value().text().compare(0, it->size(), *it) == 0; t->skip(1)) {
      suma = suma + t->get("kwota").num();
      linie.push_back(t->recno());
    }
    if (suma > rt::Decimal()) {
      ++it;
      continue;
    }
    for (uint32_t rec : linie) {
      t->go_to(rec);
      if (!t->lock_record(rec)) continue;
      t->delete_record();
      t->commit();
      t->unlock();
      dropped = true;
    }
    it = z_korektami.erase(it);
  }
  if (dropped) t->pack();
  if (wziete)
    for (t->go_top(); !t->eof(); t->skip(1)) {
      const auto rec = static_cast<uint32_t>(t->get("rekord").num().to_int64());
      if (auto it = dopisane.find(rec); it != dopisane.end())
        (*wziete)[rec].insert(it->second.begin(), it->second.end());
    }
  t->go_top();
  return z_korektami;
}

}  // namespace demands
