// Damaged and foreign files: a clear error naming the file (and row and field), never a
// crash, and nothing written to the damaged file.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <utility>
#include <vector>

#include "platform/db/dbf.h"
#include "platform/db/dbf_format.h"
#include "table_fixture.h"

namespace db {
namespace {

using testing::TempDir;

class DbfDamaged : public TempDir {
 protected:
  // A two-row table with a memo on row 2.
  std::string make_good() {
    std::string path = file("kasa.dbf");
    Dbf::create(path, testing::every_type_fields());
    Dbf t = Dbf::open(path);
    std::string rec = t.blank_record();
    t.append(rec, false);
    t.put(rec, 6, rt::Value(rt::Memo{"opis kasy"}));
    t.put(rec, 2, rt::Value(*rt::Decimal::parse("10.00")));
    t.append(rec, false);
    return path;
  }
  std::string expect_error(const std::function<void()>& fn) {
    try {
      fn();
    } catch (const DbfError& e) {
      return e.what();
    }
    ADD_FAILURE() << "no DbfError";
    return "";
  }
};

TEST_F(DbfDamaged, BrokenHeadersAreRefusedAtOpenWithoutAWrite) {
  const std::string path = make_good();
  const std::string good = slurp(path);
  const size_t hlen = 32 + 32 * 7 + 1;
  struct Case {
    const char* what;
    std::vector<std::pair<size_t, char>> bytes;  // byte offset, new value
    size_t keep = std::string::npos;             // cut the file to this length
    bool garbage = false;                        // a file that is no table at all
  } cases[] = {
      {"empty file", {}, 0},
      {"truncated header", {}, 20},
      {"no table at all", {}, std::string::npos, true},
      {"foreign version byte", {{0, '\x30'}}},
      {"header length beyond the file", {{8, '\xFF'}, {9, '\x7F'}}},
      {"header length too small", {{8, 40}, {9, 0}}},
      {"descriptors without 0x0D", {{hlen - 1, 'X'}}},
      {"record length too long", {{10, static_cast<char>(good[10] + 1)}}},
      {"record count beyond the file", {{4, 3}}},
      {"huge record count", {{7, '\x7F'}}},
      {"file cut inside a row", {}, hlen + 60},
      {"character field of width 0", {{32 + 16, 0}}},
      {"date field 9 wide", {{32 + 4 * 32 + 16, 9}}},
      {"unknown field type", {{32 + 11, 'G'}}},
      {"empty field name", {{32, 0}}},
      {"same name twice",
       {{64, 'P'}, {65, 'R'}, {66, 'Z'}, {67, 'E'}, {68, 'D'}, {69, 'S'}, {70, 0}}},
  };
  for (const Case& c : cases) {
    std::string bad = c.garbage ? std::string(400, 'x') : good.substr(0, c.keep);
    for (auto [at, value] : c.bytes) bad[at] = value;
    spill(path, bad);
    std::string msg = expect_error([&] { Dbf::open(path); });
    EXPECT_NE(msg.find("kasa.dbf"), std::string::npos) << c.what << ": " << msg;
    EXPECT_EQ(slurp(path), bad) << c.what << ": the damaged file was written";
  }
}

TEST_F(DbfDamaged, BadFieldBytesNameTheRowAndField) {
  const std::string path = make_good();
  Dbf t = Dbf::open(path);
  std::string rec;
  t.read_record(2, rec);
  struct Case {
    int field;
    std::string bytes;
    const char* name;
  } cases[] = {
      {6, "      9999", "OPIS"},          // memo pointer beyond the memo file
      {6, "   12abc  ", "OPIS"},          // memo pointer that is no number
      {6, "9999999999", "OPIS"},          // beyond any block number
      {2, "       12a.00", "WARTOSC"},    // numeric text with a letter
      {2, "***************", "WARTOSC"},  // what an overflowing writer leaves
      {4, "20261340", "DATA_DOK"},        // month 13
      {4, "2026 2 1", "DATA_DOK"},
  };
  for (const Case& c : cases) {
    std::string bad = rec;
    bad.replace(static_cast<size_t>(t.fields()[static_cast<size_t>(c.field)].offset),
                c.bytes.size(), c.bytes);
    std::string msg = expect_error([&] { t.get(bad, c.field, 2); });
    EXPECT_NE(msg.find("kasa.dbf"), std::string::npos) << msg;
    EXPECT_NE(msg.find("record 2"), std::string::npos) << msg;
    EXPECT_NE(msg.find(c.name), std::string::npos) << msg;
  }
}

TEST_F(DbfDamaged, MissingOrBrokenMemoFileIsReported) {
  const std::string path = make_good();
  const std::string memo = file("kasa.dbt");
  const std::string good_memo = slurp(memo);
  spill(memo, good_memo.substr(0, 2));
  EXPECT_NE(expect_error([&] { Dbf::open(path); }).find("kasa.dbt"), std::string::npos);
  spill(memo, std::string(512, '\0'));  // next free block 0
  EXPECT_NE(expect_error([&] { Dbf::open(path); }).find("kasa.dbt"), std::string::npos);
  std::filesystem::remove(memo);
  EXPECT_NE(expect_error([&] { Dbf::open(path); }).find("kasa.dbt"), std::string::npos);

  // A memo whose end mark was lost reads to the end of the file, as other readers do; here
  // its writer also died before raising the next free block.
  std::string cut = good_memo.substr(0, 512 + 9);
  cut[0] = 1;
  spill(memo, cut);
  Dbf t = Dbf::open(path);
  std::string rec;
  t.read_record(2, rec);
  EXPECT_EQ(t.get(rec, 6).text(), "opis kasy");
  // And a memo written after it starts past that unended tail, never over it.
  t.put(rec, 6, rt::Value(rt::Memo{"nowy"}));
  EXPECT_EQ(t.raw(rec, 6), "         2");

  // A header whose next free block lies far beyond the file is refused, not written at.
  std::string far = slurp(memo);
  far[0] = '\xF0';
  far[3] = '\x7F';
  spill(memo, far);
  std::string before = rec;
  std::string msg = expect_error([&] { t.put(rec, 6, rt::Value(rt::Memo{"x"}), 2); });
  EXPECT_NE(msg.find("record 2"), std::string::npos) << msg;
  EXPECT_NE(msg.find("OPIS"), std::string::npos) << msg;
  EXPECT_EQ(slurp(memo), far);
  EXPECT_EQ(rec, before);
}

// A write the system refuses is reported as what it is: a table that grows past the file size
// limit (as on a full disk) is whole, and a user told "damaged" would restore a backup over it.
// A memo file that is not there is missing, not damaged.
TEST_F(DbfDamaged, RefusedWritesAndAMissingMemoSayWhatFailedNotDamage) {
  const std::string path = make_good();
  // Each case runs in a child with a size limit a little past the files as they are.
  struct Case {
    const char* what;
    std::function<void(Dbf&)> write;
  } cases[] = {
      {"append", [](Dbf& t) { t.append(std::string(t.blank_record()), false); }},
      {"memo",
       [](Dbf& t) {
         std::string rec;
         t.read_record(2, rec);
         t.put(rec, 6, rt::Value(rt::Memo{std::string(2000, 'x')}), 2);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      signal(SIGXFSZ, SIG_IGN);
      Dbf t = Dbf::open(path);
      const rlim_t room = std::filesystem::file_size(file("kasa.dbt")) + 100;
      rlimit limit{room, room};
      setrlimit(RLIMIT_FSIZE, &limit);
      int code = 100;  // nothing refused
      try {
        for (int i = 0; i < 100; ++i) c.write(t);
      } catch (const DbfError& e) {
        code = static_cast<int>(e.kind());
      } catch (...) {
        code = 101;
      }
      _exit(code);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the child died of signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), static_cast<int>(rt::Fault::DiskFull));
  }
  Dbf::open(path);  // still whole

  std::filesystem::remove(file("kasa.dbt"));
  try {
    Dbf::open(path);
    ADD_FAILURE() << "opened without its memo file";
  } catch (const DbfError& e) {
    EXPECT_EQ(e.kind(), rt::Fault::Missing) << e.what();
    EXPECT_NE(e.file().find("kasa.dbt"), std::string::npos) << e.file();
  }
}

// Another program cuts a shared table short while a handle reads it through its view:
// rows past the new end are reported as missing, as a read by system call reports them,
// whether their page is gone or only their bytes (the rest of the last page reads as zeros).
TEST_F(DbfDamaged, RowsCutOffUnderAReadingHandleAreReportedNotReadAsZeros) {
  const std::string path = file("wiele.dbf");
  Dbf::create(path, {{"NAZWA", 'C', 40, 0}});
  Dbf t = Dbf::open(path);
  std::string rec = t.blank_record();
  for (int i = 0; i < 400; ++i) t.append(rec, false);
  std::string got;
  for (uint32_t r = 1; r <= 400; ++r) t.read_record(r, got);  // enough reads for the view
  const uint64_t header = t.header_length(), len = t.record_length();

  std::filesystem::resize_file(path, header + 10 * len + len / 2);
  t.read_record(10, got);
  EXPECT_EQ(got, rec);
  EXPECT_NE(expect_error([&] { t.read_record(11, got); }).find("ends inside"), std::string::npos);
  EXPECT_NE(expect_error([&] { t.read_record(400, got); }).find("ends inside"), std::string::npos);
}

}  // namespace
}  // namespace db
