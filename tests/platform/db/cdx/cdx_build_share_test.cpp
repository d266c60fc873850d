// Building and marking an index that other processes share: the "being changed" mark set for
// a write elsewhere, a rebuild that holds the lock while it reads the table, and a build at
// open that never empties a file another process has filled.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <stdexcept>

#include "cdx_test_util.h"
#include "platform/db/cdx_format.h"

namespace {

using namespace cdxtest;

uint32_t header_u32(const std::string& path, int offset) {
  int fd = ::open(path.c_str(), O_RDONLY);
  uint8_t b[4] = {};
  EXPECT_EQ(::pread(fd, b, 4, offset), 4);
  ::close(fd);
  return db::cdx::get_le(b, 4);
}

// A reader of `n` records whose one key is "R<recno>".
db::CdxFile::RecordReader records(uint32_t n) {
  auto r = std::make_shared<uint32_t>(0);
  return [r, n](db::RecordKeys& rk) {
    if (*r >= n) return false;
    rk.recno = ++*r;
    rk.keys[0] = db::char_key("R" + std::to_string(*r), 8);
    return true;
  };
}

TEST(CdxBuildShare, ChangeMarkLastsUntilTheBatchIsWrittenAndStaysWhenItFails) {
  TempDir dir;
  std::string path = dir.file("m.cdx");
  auto f = db::CdxFile::create(path, {char_tag("K", 8)});
  EXPECT_THROW(f->begin_change(), std::logic_error);  // only inside a write batch

  struct Case {
    const char* what;
    bool insert;
    bool fail;
  };
  for (const Case& c : {Case{"nothing changed", false, false}, Case{"a key added", true, false},
                        Case{"the batch failed", true, true}}) {
    SCOPED_TRACE(c.what);
    uint32_t counter = header_u32(path, db::cdx::kHdrCounter);
    try {
      db::CdxFile::WriteScope batch(*f);
      f->begin_change();
      EXPECT_EQ(header_u32(path, db::cdx::kHdrChanging), 1u);  // on disk before the batch ends
      if (c.insert) f->insert(0, db::char_key("A", 8), counter + 1);
      if (c.fail) throw std::runtime_error("the table write failed");
    } catch (const std::runtime_error&) {
    }
    // A batch that failed in this live process says so in its mark.
    EXPECT_EQ(header_u32(path, db::cdx::kHdrChanging), c.fail ? db::cdx::kMarkRefused : 0u);
    EXPECT_EQ(header_u32(path, db::cdx::kHdrCounter), counter + (c.insert && !c.fail ? 1 : 0));
  }
  // The failed batch's mark asks for a rebuild, as a dead writer's does, and tells it apart.
  EXPECT_TRUE(f->needs_rebuild());
  EXPECT_TRUE(f->refused_write());
  f->rebuild({char_tag("K", 8)}, records(3));
  EXPECT_FALSE(f->needs_rebuild());
  EXPECT_EQ(scan(*f, 0).size(), 3u);
}

TEST(CdxBuildShare, RebuildHoldsTheIndexLockWhileItReadsTheTable) {
  TempDir dir;
  std::string path = dir.file("r.cdx");
  auto f = db::CdxFile::create(path, {char_tag("K", 8)});
  auto other = db::CdxFile::open(path);  // another opener: its locks conflict like a process's
  other->set_lock_timeout_ms(20);
  auto inner = records(5);
  bool refused = false;
  f->rebuild({char_tag("K", 8)}, [&](db::RecordKeys& rk) {
    if (rk.keys.size() == 1 && !refused) {
      // A change made now would be overwritten by the new file: it must wait.
      try {
        other->insert(0, db::char_key("LOST", 8), 99);
      } catch (const db::IndexBusy&) {
        refused = true;
      }
    }
    return inner(rk);
  });
  EXPECT_TRUE(refused);
  other->set_lock_timeout_ms(1000);
  EXPECT_EQ(scan(*other, 0).size(), 5u);
}

TEST(CdxBuildShare, OpenOrBuildBuildsOnlyWhatIsMissingOrCutOff) {
  TempDir dir;
  std::string path = dir.file("o.cdx");
  std::vector<db::TagDef> fallback{char_tag("K", 8)};
  int reads = 0;
  auto reader = [&](const std::vector<db::TagDef>& defs) {
    ++reads;
    EXPECT_EQ(defs.size(), 1u);
    return records(4);
  };

  // Missing: built from the table.
  auto f = db::CdxFile::open_or_build(path, fallback, reader);
  EXPECT_EQ(reads, 1);
  EXPECT_EQ(scan(*f, 0).size(), 4u);

  // Whole (another process built it first): used as it is, never emptied.
  f->insert(0, db::char_key("EXTRA", 8), 50);
  auto g = db::CdxFile::open_or_build(path, fallback, reader);
  EXPECT_EQ(reads, 1);
  EXPECT_EQ(scan(*g, 0).size(), 5u);

  // Cut off in a change (its writer died with the mark set): rebuilt with its own tags,
  // not the fallback's.
  g.reset();
  f.reset();
  int fd = ::open(path.c_str(), O_WRONLY);
  uint8_t one[4] = {1, 0, 0, 0};
  ASSERT_EQ(::pwrite(fd, one, 4, db::cdx::kHdrChanging), 4);
  ::close(fd);
  std::vector<db::TagDef> other_def{char_tag("OTHER", 8)};
  auto h = db::CdxFile::open_or_build(path, other_def, reader);
  EXPECT_EQ(reads, 2);
  EXPECT_FALSE(h->needs_rebuild());
  EXPECT_EQ(h->tag(0).name, "K");
  EXPECT_EQ(scan(*h, 0).size(), 4u);

  // Empty (created by a process that has not filled it yet, or left empty): built.
  std::string empty = dir.file("e.cdx");
  ::close(::open(empty.c_str(), O_CREAT | O_WRONLY, 0644));
  EXPECT_EQ(scan(*db::CdxFile::open_or_build(empty, fallback, reader), 0).size(), 4u);
  // Unreadable and no definition: reported, not guessed.
  std::string bad = dir.file("b.cdx");
  ::close(::open(bad.c_str(), O_CREAT | O_WRONLY, 0644));
  EXPECT_THROW(db::CdxFile::open_or_build(bad, {}, reader), db::IndexDamaged);
}

}  // namespace
