// platform/db/unit_files.h: the records a unit adds to files outside the tables (an order in a
// bank's transfer file), private to unit.cpp (and its tests). Not here: the tables' journal
// (journal.h), when a unit ends (unit.h).
//
// A file beside the journal, the journal's name + ".PLK", holds them: a program of an older
// version, settling the journal, never meets an entry it does not know.
//   offset  size  meaning
//   0       8     magic "DLMFREC1"
//   8       4     the generation of the unit the records belong to, little endian
//   12      ...   records, each: 1 state ('I' announced, 'W' whole in its file), 4 + n the
//                 file's path, 8 the file's length before the record, 4 + n the record's
//                 bytes, 4 + n the record's name for the user (stored form)
// Invariants:
//   (1) a record is announced, and synced, before its first byte is written to its file, and
//       marked whole (synced) once it is;
//   (2) only records of the journal's generation belong to the unit under way: a unit that
//       ends raises the journal's generation and leaves older records for nothing;
//   (3) a torn record at the end (its owner died writing it) was never written to its file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace db::unit_files {

std::string side_path(const std::string& journal_path);

// Announces a record of the unit of `generation`: appended to the side file (a new one, or
// one of an older generation, is started afresh) and synced. Throws DbfError when it cannot be.
void announce(const std::string& journal_path, uint32_t generation, const std::string& file,
              uint64_t offset, std::string_view bytes, const std::string& label);
// The record announced last is whole in its file.
void mark_written(const std::string& journal_path);

// What the rollback did with one record.
struct Outcome {
  std::string file;
  std::string label;
  bool taken_out = false;  // false: the file no longer holds it as written (moved, changed)
};
// Takes the records of the unit of `generation` back out of their files, the last first, and
// erases the side file. A record is taken out only from its own place of a file no writer
// holds (rt::FHOLD); elsewhere it is answered as not taken out. A record never written, or
// written only in part, is cut back quietly and not answered.
std::vector<Outcome> settle(const std::string& journal_path, uint32_t generation);

// Erases the side file (the journal is erased or begins anew).
void forget(const std::string& journal_path);

}  // namespace db::unit_files
