// Damaged index files: a clear IndexDamaged, never a crash and never an endless walk.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "cdx_test_util.h"

namespace {

using namespace cdxtest;

std::string slurp(const std::string& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void spit(const std::string& p, const std::string& s) {
  std::ofstream(p, std::ios::binary | std::ios::trunc) << s;
}

void put32(std::string& s, size_t off, uint32_t v) {
  for (int i = 0; i < 4; ++i) s[off + i] = static_cast<char>(v >> (8 * i));
}

void put_be32(std::string& s, size_t off, uint32_t v) {
  for (int i = 0; i < 4; ++i) s[off + i] = static_cast<char>(v >> (24 - 8 * i));
}

// Reads everything a caller could: tags, a walk each way, seeks, counts.
void read_all(const std::string& path) {
  auto f = db::CdxFile::open(path);
  if (f->needs_rebuild()) throw db::IndexDamaged(path + ": marked for rebuild");
  for (int t = 0; t < f->tag_count(); ++t) {
    scan(*f, t);
    scan_back(*f, t);
    f->seek(t, "K5");
    f->seek_last(t, "K");
    f->count(t, std::string_view("K1"), std::string_view("K7"));
  }
}

class Damaged : public ::testing::Test {
 protected:
  void SetUp() override {
    path = dir.file("d.cdx");
    auto f = db::CdxFile::create(path, {char_tag("K", 12)});
    for (uint32_t r = 1; r <= 3000; ++r)
      f->insert(0, db::char_key("K" + std::to_string(r * 7 % 3001), 12), r);
    good = slurp(path);
    // Pages of the tag, by kind (the tag header is at 1024, its pages follow).
    for (size_t off = 2048; off + 512 <= good.size(); off += 512) {
      uint16_t attr = static_cast<uint8_t>(good[off]);
      uint16_t count = static_cast<uint8_t>(good[off + 2]);
      if (count == 0) continue;
      (attr == 2 ? leaves : attr <= 1 ? interiors : others).push_back(off);
    }
    ASSERT_GT(leaves.size(), 3u);
    ASSERT_FALSE(interiors.empty());
  }
  TempDir dir;
  std::string path, good;
  std::vector<size_t> leaves, interiors, others;
};

TEST_F(Damaged, EachBreakIsReportedAsDamage) {
  struct Break {
    const char* what;
    std::function<void(std::string&)> apply;
  };
  size_t leaf = leaves[1], inner = interiors[0];
  std::vector<Break> breaks{
      {"right sibling points to itself",
       [&](std::string& s) { put32(s, leaf + 8, static_cast<uint32_t>(leaf)); }},
      {"left sibling points to itself",
       [&](std::string& s) { put32(s, leaf + 4, static_cast<uint32_t>(leaf)); }},
      {"right sibling points back to the first leaf",
       [&](std::string& s) { put32(s, leaf + 8, static_cast<uint32_t>(leaves[0])); }},
      {"sibling beyond the file", [&](std::string& s) { put32(s, leaf + 8, 0x7FFFFE00); }},
      {"child pointer beyond the file",
       [&](std::string& s) {
         for (size_t e = inner + 12; e + 20 <= inner + 512; e += 20)
           put_be32(s, e + 16, 0x7FFFFE00);
       }},
      {"child pointer to its own page",
       [&](std::string& s) {
         for (size_t e = inner + 12; e + 20 <= inner + 512; e += 20)
           put_be32(s, e + 16, static_cast<uint32_t>(inner));
       }},
      {"leaf count too large",
       [&](std::string& s) {
         s[leaf + 2] = '\xFF';
         s[leaf + 3] = '\x7F';
       }},
      {"leaf entry layout impossible", [&](std::string& s) { s[leaf + 23] = 0; }},
      {"interior count zero",
       [&](std::string& s) {
         s[inner + 2] = 0;
         s[inner + 3] = 0;
       }},
      {"root beyond the file", [&](std::string& s) { put32(s, 1024, 0x10000000); }},
      {"tag header beyond the file", [&](std::string& s) { s.resize(1536); }},
      {"no index at all", [&](std::string& s) { s.assign(4096, 'x'); }},
      {"too short", [&](std::string& s) { s.resize(100); }},
  };
  for (auto& b : breaks) {
    SCOPED_TRACE(b.what);
    std::string bad = good;
    b.apply(bad);
    spit(path, bad);
    EXPECT_THROW(read_all(path), db::IndexDamaged);
  }
}

TEST_F(Damaged, FreeListIntoALivePageIsRefusedNotReused) {
  // The header's free list names a leaf that is in use: the next page split would take it.
  std::string bad = good;
  put32(bad, 4, static_cast<uint32_t>(leaves[2]));
  spit(path, bad);
  auto f = db::CdxFile::open(path);
  auto before = scan(*f, 0);
  EXPECT_THROW(
      {
        db::CdxFile::WriteScope batch(*f);
        for (uint32_t r = 5000; r < 9000; ++r)
          f->insert(0, db::char_key("K" + std::to_string(r), 12), r);
      },
      db::IndexDamaged);
  EXPECT_EQ(scan(*db::CdxFile::open(path), 0), before);  // nothing of the batch was written
}

TEST_F(Damaged, RandomBytesNeverCrashOrHang) {
  std::mt19937 rng(99);
  for (int i = 0; i < 300; ++i) {
    std::string bad = good;
    int flips = 1 + static_cast<int>(rng() % 8);
    for (int k = 0; k < flips; ++k) bad[rng() % bad.size()] = static_cast<char>(rng());
    spit(path, bad);
    try {
      read_all(path);
    } catch (const db::IndexDamaged&) {
    }
  }
}

}  // namespace
