// transfers/worktable.cpp: the batch work table's file, its rows in and out.
// Reads and writes only `tymczas`, which the process holds exclusively.
#include "transfers/worktable.h"

#include "platform/db/dblib.h"
#include "platform/db/tempfile.h"
#include "platform/db/workarea.h"
#include "platform/rt/files.h"
#include "platform/rt/text.h"
#include "platform/ui/messages.h"

namespace transfers {

namespace {

constexpr const char* kNoTempTable = "Brak mox`liwos`ci otwarcia bazy tymczasowej";
constexpr const char* kEraseFailed =
    "Wysta`pil`y problemy podczas usuwania tymczasowej bazy danych.";

rt::Value text(const std::string& s) {
  return rt::Value(s);
}

}  // namespace

// append_batch_row passes its values by position in this order, so a field added or moved here
// must move there too; konto is 56 wide, nazwa 70, and both amounts are 15 wide with 2 decimals.
std::vector<db::FieldSpec> batch_fields() {
  return {{"dokument", 'C', 3, 0}, {"nr_dowodu", 'C', 50, 0},  {"kwota", 'N', 15, 2},
          {"d_plat", 'D', 8, 0},   {"d_wal", 'D', 8, 0},       {"waluta", 'C', 3, 0},
          {"konto", 'C', 56, 0},   {"kontrahent", 'C', 6, 0},  {"nazwa", 'C', 70, 0},
          {"miasto", 'C', 23, 0},  {"kod", 'C', 5, 0},         {"ulica", 'C', 43, 0},
          {"rekord", 'N', 15, 0},  {"znacznik", 'C', 6, 0},    {"kontr_skr", 'C', 10, 0},
          {"delm_odn", 'C', 6, 0}, {"kw_podatku", 'N', 15, 2}, {"nip", 'C', 14, 0}};
}

bool open_przel(const std::string& nazwa_bazy) {
  // Only ".PRL" is added, with no directory, so the table is made in the working directory.
  const std::string file = nazwa_bazy + ".PRL";
  db::SelectionGuard keep_selection;
  // A table that was not created and one created but not found open under the alias take the same
  // way out: the area is closed and the file erased, so nothing half-made is left behind.
  if (!db::CREATE_DBF(file, kBatchAlias, batch_fields()) || !db::find_area(kBatchAlias)) {
    db::close_area(kBatchAlias);
    db::erase_file(file);
    ui::KOM3(kNoTempTable, 0, 0, 3);
    return false;
  }
  return true;
}

bool close_przel(const std::string& nazwa_bazy) {
  db::close_area(kBatchAlias);
  // The erase is tried only when the file exists, so closing after a failed open, whose file is
  // already gone, answers true.
  const std::string file = db::table_path(nazwa_bazy + ".PRL", ".PRL");
  if (rt::file_exists(file) && !db::erase_file(file)) {
    ui::KOM3(kEraseFailed, 0, 0, 3);
    return false;
  }
  return true;
}

bool append_batch_row(const WorkRow& r) {
  db::WorkArea* t = db::find_area(kBatchAlias);
  // Nothing is written when the work table is not open.
  if (!t) return false;
  const rt::Array values = {text(r.dokument),
                            text(r.nr_dowodu),
                            rt::Value(r.kwota),
                            rt::Value(r.d_plat),
                            rt::Value(r.d_wal),
                            text(r.waluta),
                            text(r.konto),
                            text(r.kontrahent),
                            text(r.nazwa),
                            text(r.miasto),
                            text(r.kod),
                            text(r.ulica),
                            rt::Value(static_cast<long long>(r.rekord)),
                            text(r.znacznik),
                            text(r.kontr_skr),
                            text(r.delm_odn),
                            rt::Value(r.kw_podatku),
                            text(r.nip)};
  if (!t->append_record(values)) return false;
  // The new record is released once it is written.
  t->unlock();
  return true;
}

std::vector<WorkRow> read_batch_rows() {
  std::vector<WorkRow> rows;
  db::WorkArea* t = db::find_area(kBatchAlias);
  if (!t) return rows;
  // No index is used, so rows come back in record-number order, which is the order they were
  // appended.
  for (t->go_top(); !t->eof(); t->skip()) {
    WorkRow r;
    r.dokument = t->get("dokument").text();
    r.nr_dowodu = t->get("nr_dowodu").text();
    r.kwota = t->get("kwota").num();
    r.d_plat = t->get("d_plat").date();
    r.d_wal = t->get("d_wal").date();
    r.waluta = t->get("waluta").text();
    r.konto = t->get("konto").text();
    r.kontrahent = t->get("kontrahent").text();
    r.nazwa = t->get("nazwa").text();
    r.miasto = t->get("miasto").text();
    r.kod = t->get("kod").text();
    r.ulica = t->get("ulica").text();
    // The stored number goes through a 64-bit integer and is narrowed to long.
    r.rekord = static_cast<long>(t->get("rekord").num().to_int64());
    // An unmarked row reads as blanks of the field's width: no transfer has taken it.
    r.znacznik = rt::ALLTRIM(t->get("znacznik").text());
    r.kontr_skr = t->get("kontr_skr").text();
    r.delm_odn = t->get("delm_odn").text();
    r.kw_podatku = t->get("kw_podatku").num();
    r.nip = t->get("nip").text();
    rows.push_back(std::move(r));
  }
  return rows;
}

void write_batch_marks(const std::vector<WorkRow>& rows) {
  db::WorkArea* t = db::find_area(kBatchAlias);
  if (!t) return;
  size_t i = 0;
  // Records and rows are paired by position: record i + 1 takes rows[i]'s mark; the loop stops at
  // whichever ends first, so records past the end of a shorter vector keep their marks. Each mark
  // is committed as soon as it is written.
  for (t->go_top(); !t->eof() && i < rows.size(); t->skip(), ++i) {
    t->put("znacznik", rt::Value(rows[i].znacznik));
    t->commit();
  }
}

void write_batch_mark(size_t index, const std::string& znacznik) {
  db::WorkArea* t = db::find_area(kBatchAlias);
  if (!t) return;
  // Records are numbered from 1, so index 0 is record 1; an index past the last record leaves the
  // table at eof and nothing is written.
  t->go_to(static_cast<uint32_t>(index + 1));
  if (t->eof()) return;
  t->put("znacznik", rt::Value(znacznik));
  t->commit();
}

}  // namespace transfers

namespace transfers {

bool czy_byl(const std::string& numerek, std::string& konto) {
  db::WorkArea* t = db::find_area(kBatchAlias);
  if (!t) return false;
  // Position and eof are saved so that the scan below does not move the caller's row.
  const uint32_t recno = t->recno();
  const bool was_eof = t->eof();
  bool found = false;
  for (t->go_top(); !t->eof(); t->skip()) {
    const std::string k = t->get("konto").text();
    // Rows of other counterparties and rows with a blank account are skipped; the scan does not
    // stop at a match, so the last row with an account wins: A "111", A blank, A "222" gives
    // "222".
    if (t->get("kontrahent").text() != numerek || rt::ALLTRIM(k).empty()) continue;
    konto = k;
    found = true;
  }
  // A table that stood at eof is sent one past the last record, so it reads as eof again.
  t->go_to(was_eof ? t->lastrec() + 1 : recno);
  return found;
}

}  // namespace transfers
