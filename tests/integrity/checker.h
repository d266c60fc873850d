// tests/integrity/checker.h: what must hold of a data directory after any number of
// workstations paid, saved and deleted in it, some of them killed half way: every table opens,
// every tag of every index holds exactly the keys of its rows, independent dBASE readers see
// the same rows and keys as we do, and the settlements add up (entries, payments and their cash
// documents, desks).
// Not here: driving the workstations (stress_test.cpp). The caller opens the directory in a
// fresh process first, so that the units of killed writers are rolled back before it looks.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/rt/date.h"
#include "platform/rt/decimal.h"
#include "platform/suite/cash/kasa_dok.h"

namespace integrity {

// A cash document a cash writer saves on its own (not for a payment: it is not marked made
// automatically, status3, which is how the checker tells the two apart), numbered after the
// type's last number.
inline suite::NowyDokKasowy cash_document(uint32_t kasa_rec, const char* kind, rt::Date day,
                                          rt::Decimal amount) {
  suite::NowyDokKasowy dok;
  dok.kasa_rec = kasa_rec;
  dok.dokument = kind;
  dok.numer = 1;
  dok.kolejny_numer = true;
  dok.data_ksg = day;
  dok.kwota = amount;
  dok.uwagi = "C";
  return dok;
}

// What was found wrong, one line each; empty when everything holds.
struct Report {
  std::vector<std::string> violations;
  std::vector<std::string> notes;  // what was not checked and why (a reader not installed)
  void add(std::string v) { violations.push_back(std::move(v)); }
  std::string text() const;
};

// Every enterprise table of the directory opens, and every tag of its index holds one entry
// per row its FOR admits (deleted rows included, as the engine keeps them), with the key the
// row computes, in key order.
void check_tables(const std::string& firm_dir, Report& r);

// Debian's python3-dbf reads every table row for row as the engine does, and Perl's
// XBase::Index reads every tag of every index with the keys and record numbers the engine's
// walk meets, in the same order. A reader that is not installed is noted, not failed.
// `scratch` is a directory for the readers' scripts and output.
void check_readers(const std::string& firm_dir, const std::string& scratch, Report& r);

// What a stress run knows beyond its tables.
struct RunRecord {
  // Each desk's balance before the run, by KASA record number.
  std::map<uint32_t, rt::Decimal> opening;
  // Documents a workstation set out to delete (record number, DTOS of data_ksg): such a
  // document may be found deleted; any other deleted document was rolled back.
  std::set<std::pair<uint32_t, std::string>> deletions_meant;
};

// The settlements, over the open areas DELMOTA, PLATNOSC, KASA, KASA_OBR and DOKUMENT of the
// directory (opened here when they are not):
// - every entry's value less its live payment rows is its do_zaplaty, and none is below 0;
// - every payment (its rows share one payment date, unique to it) has one cash document of
//   that date (kept, or deleted by a workstation that meant to), of the amount of its rows,
//   which name it in their remark, and every kept payment document (made automatically) has
//   its payment;
// - each desk's stan is its opening balance plus the effects of its kept documents;
// - the kept documents of each desk and type carry unique numbers.
void check_settlements(const std::string& firm_dir, const RunRecord& run, Report& r);

// The revenue book, where its rows are tied to what they book (KSIEGA of the former layout is
// noted, not checked): what it holds for an entry that no longer stands, or for a payment row
// that no longer stands with its entry, nets to 0.00 in each column, since their deletion takes
// it back in the same change; a row tied to a payment row names its entry.
void check_book(const std::string& firm_dir, Report& r);

// The counts of what the tables hold, for the run's figures.
struct Figures {
  uint64_t payments = 0;   // payment dates with rows
  uint64_t documents = 0;  // kept cash documents
  uint64_t deleted = 0;    // deleted cash documents
};
Figures count(const std::string& firm_dir);

}  // namespace integrity
