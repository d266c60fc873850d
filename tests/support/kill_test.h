// tests/support/kill_test.h: a writer killed in the middle of a unit of change, and what the
// next process finds: the tables' bytes, the check that every order agrees with the rows, the
// log's rollback rows of one process, what the next start tells, and the loop that kills a unit
// after each of its writes in turn until it runs to its end. The child processes themselves are
// child.h's.
// Not here: a unit's own rows and keys (each subsystem's fixture).
#pragma once

#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/db/dbf.h"
#include "platform/db/unit.h"
#include "platform/db/workarea.h"
#include "platform/rt/codepage.h"
#include "platform/rt/decimal.h"
#include "platform/rt/text.h"
#include "platform/suite/start/failures.h"
#include "platform/suite/start/uprawn.h"
#include "tests/support/child.h"
#include "tests/support/datadir_fixture.h"
#include "tests/support/enterprise_fixture.h"

namespace testing_support {

inline std::string file_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The .dbf files of the tables in `dir`, one after another. Memo files are left out: blocks a
// rolled-back unit wrote stay in them unused, while the rows point at their old texts again.
inline std::string table_bytes(const std::string& dir, const std::vector<std::string>& tables) {
  std::string all;
  for (const auto& t : tables) {
    const std::string bytes = file_bytes(dir + t + ".dbf");
    EXPECT_FALSE(bytes.empty()) << dir + t + ".dbf";
    all += t + ":" + bytes;
  }
  return all;
}

// The live rows of the tables' .dbf files in `dir`, as their bytes: what a unit put back in its
// own process must leave as before (the rows it appended are deleted there, not cut off).
inline std::string live_row_bytes(const std::string& dir, const std::vector<std::string>& tables) {
  std::string all;
  for (const auto& t : tables) {
    const std::string f = file_bytes(dir + t + ".dbf");
    EXPECT_GE(f.size(), 12u) << dir + t + ".dbf";
    if (f.size() < 12) continue;
    auto u = [&](size_t at) { return static_cast<uint32_t>(static_cast<unsigned char>(f[at])); };
    const uint32_t count = u(4) | u(5) << 8 | u(6) << 16 | u(7) << 24;
    const uint32_t header = u(8) | u(9) << 8, length = u(10) | u(11) << 8;
    all += t + ":";
    for (uint32_t r = 0; r < count; ++r) {
      const size_t at = header + static_cast<size_t>(r) * length;
      if (at + length > f.size()) break;
      if (f[at] != '*') all += f.substr(at, length);
    }
  }
  return all;
}

// Every order of the table without a FOR condition has one key per live row, and each live
// row is found by its own key. Leaves the area in natural order.
inline void expect_orders_agree(db::WorkArea& a, const std::string& table) {
  uint64_t live = 0;
  a.set_order(0);
  for (uint32_t r = 1; r <= a.lastrec(); ++r) {
    a.go_to(r);
    if (!a.deleted()) ++live;
  }
  for (int n = 1; n <= a.own_order_count(); ++n) {
    if (!a.set_order(n) || a.order_key_text(n).empty() || !a.order_for_text(n).empty()) continue;
    EXPECT_EQ(a.key_count(), live) << table << " order " << n;
    for (uint32_t r = 1; r <= a.lastrec(); ++r) {
      a.set_order(0);
      a.go_to(r);
      if (a.deleted()) continue;
      a.set_order(n);
      const rt::Value key = a.key_value();
      EXPECT_TRUE(a.seek(key)) << table << " order " << n << " row " << r;
    }
  }
  a.set_order(0);
}

// The operations log's rows (DZIENNIK, open in `log`) of the rollback of process `pid`.
inline int rollback_rows(db::WorkArea& log, pid_t pid) {
  int n = 0;
  for (uint32_t r = 1; r <= log.lastrec(); ++r) {
    log.go_to(r);
    if (log.num("kod") == rt::Decimal(suite::kKodWycofania) &&
        log.text("tekst").find("(proces " + std::to_string(pid) + ")") != std::string::npos)
      ++n;
  }
  return n;
}

// The notices kept in `dir` for the operators whose changes were rolled back (one per rollback
// of a unit with an owner, told at that operator's next start), each as its text.
inline std::vector<std::string> kept_notices(const std::string& dir) {
  std::vector<std::string> notices;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    if (e.path().filename().string().rfind("~WYCOF-", 0) == 0)
      notices.push_back(file_bytes(e.path().string()));
  return notices;
}

// What the next start in enterprise 01 tells of a change a dead program left (the notice closed
// with Enter, on a screen of its own): the text of every picture shown, empty when nothing was
// told. The start is the first to open the directory since the kill: nothing of this process
// may have settled it before.
inline std::string told_at_start() {
  db::close_all_areas();
  std::unique_ptr<term::VirtualScreenScope> scope;
  RecordingBackend* screen = open_recording_screen(scope);
  screen->push_keys({term::K_ENTER});
  suite::settle_at_start("01 ");
  if (screen->keys_left() != 0) return {};
  std::string all;
  for (const std::string& p : screen->pictures) all += p;
  return all;
}

// Whether the notice `told` (told_at_start's) shows each of `lines` (stored form), as a change
// that follows another already whole says of itself, and not the sentence that the change was
// not saved: followed, that would enter again what stands.
inline ::testing::AssertionResult told_as_follow_up(const std::string& told,
                                                    const std::vector<std::string>& lines) {
  for (const std::string& l : lines)
    if (told.find(rt::cp852_to_utf8(rt::_P(l))) == std::string::npos)
      return ::testing::AssertionFailure() << "not told: " << l << "\n" << told;
  if (told.find(rt::cp852_to_utf8(rt::_P("Przerwana zmiana nie zostal`a zapisana"))) !=
      std::string::npos)
    return ::testing::AssertionFailure() << "told as a change not saved:\n" << told;
  return ::testing::AssertionSuccess();
}

// The tables written outside any unit while the object lives, by name, the operations log
// aside (its rows belong to no unit). A change of several tables with a part outside its unit
// is left half made by a kill there, which kill_after_each_write never reaches: it counts only
// the writes of units.
class LooseWrites {
 public:
  LooseWrites() {
    db::set_loose_write_watch([this](const std::string& path, uint32_t) {
      std::string name = std::filesystem::path(path).stem().string();
      for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      if (name != "DZIENNIK") tables_.insert(name);
    });
  }
  ~LooseWrites() { db::set_loose_write_watch({}); }
  LooseWrites(const LooseWrites&) = delete;
  LooseWrites& operator=(const LooseWrites&) = delete;
  const std::set<std::string>& tables() const { return tables_; }

 private:
  std::set<std::string> tables_;
};

// For n = 1, 2 ...: `unit` runs in a child process (from its start, opening what it needs;
// true when it went through) killed after its n-th table write, then a new process opens the
// directory (`reopen`; by default it opens the first table) and so rolls the dead unit back.
// The tables the unit writes must then be as before byte for byte, their orders agreeing, with
// one rollback row of the killed process in the log and no index told as damaged. Answers the n at
// which the unit ran to its end (its tables then as it left them, all areas closed), 0 when it
// never did.
inline int kill_after_each_write(DataDir& data, const std::vector<std::string>& tables,
                                 const std::function<bool()>& unit,
                                 const std::function<bool()>& reopen = {}, int max_writes = 40) {
  db::close_all_areas();
  const std::string dir = data.firm_dir();
  const std::string before = table_bytes(dir, tables);
  // Every other table of the directory too (the log aside, which gets the rollback's row): a
  // unit that wrote a table it never named leaves no trace of it either.
  std::vector<std::string> others;
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    const std::string name = e.path().filename().string();
    if (name.size() < 5 || name.substr(name.size() - 4) != ".dbf") continue;
    const std::string t = name.substr(0, name.size() - 4);
    if (t != "DZIENNIK" && std::find(tables.begin(), tables.end(), t) == tables.end())
      others.push_back(t);
  }
  const std::string others_before = table_bytes(dir, others);
  for (int n = 1; n <= max_writes; ++n) {
    SCOPED_TRACE("killed after write " + std::to_string(n));
    const ChildEnd writer = run_child([&] {
      db::kill_after_write(n);
      return unit();
    });
    if (writer.status == 0) return n;
    if (writer.status != 100 + SIGKILL) {
      ADD_FAILURE() << "the unit ended with " << writer.status;
      return 0;
    }
    // The dead change is its rollback's: an index it left marked is never told as damaged (a
    // user told so may restore a backup over good data).
    const ChildEnd reader = run_child([&] {
      bool damage_told = false;
      db::set_index_rebuilt([&](const std::string& index, db::IndexRebuilt why) {
        if (why != db::IndexRebuilt::Damaged) return;
        std::fprintf(stderr, "child: %s told as damaged\n", index.c_str());
        damage_told = true;
      });
      const bool opened = reopen ? reopen() : (data.open(tables.front()), true);
      return opened && !damage_told;
    });
    EXPECT_EQ(reader.status, 0);
    EXPECT_TRUE(table_bytes(dir, tables) == before);
    EXPECT_TRUE(table_bytes(dir, others) == others_before);
    EXPECT_EQ(rollback_rows(data.open("DZIENNIK"), writer.pid), 1);
    for (const auto& t : tables) expect_orders_agree(data.open(t), t);
    db::close_all_areas();
    if (::testing::Test::HasFatalFailure()) return 0;
  }
  ADD_FAILURE() << "the unit did not end within " << max_writes << " writes";
  return 0;
}

}  // namespace testing_support
