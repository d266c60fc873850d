// One tag's tree against a std::set model: random inserts and removes with page splits and
// merges, duplicates, unique tags, seeks, counts, cursors across changes, bulk builds.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "cdx_test_util.h"

namespace {

using namespace cdxtest;

struct TreeCase {
  const char* label;
  db::KeyType type;
  int key_length;
  int distinct_keys;  // small: many duplicates
  // Also used as a divisor (ops / 4) for the check interval, so it must be at least 4.
  int ops;
};

std::string make_key(const TreeCase& tc, std::mt19937& rng) {
  // The same k always yields the same key, so duplicate keys come from repeated draws; fewer
  // distinct keys means more duplicates.
  int k = static_cast<int>(rng() % tc.distinct_keys);
  if (tc.type == db::KeyType::Numeric)
    return db::numeric_key(rt::Decimal::from_units(k - tc.distinct_keys / 2, 2));
  // Shared prefixes and trailing blanks, as real keys have (p+z+direction+number).
  static const char* prefixes[] = {"", "AB", "ABC", "Z\xA5", "ZZZZZZ"};
  // The prefix is picked by k % 5 and the digits by k * 7919 % 100003, e.g. k = 3 gives "Z\xA5"
  // followed by "23757".
  std::string s = prefixes[k % 5] + std::to_string(k * 7919 % 100003);
  // Only the 240-byte case gets here; up to 149 'x' plus 'y' keeps keys under 240 characters, so
  // char_key pads them rather than cutting.
  if (tc.key_length > 40) s += std::string(static_cast<size_t>(k % 150), 'x') + "y";
  return db::char_key(s, tc.key_length);
}

class TreeModel : public ::testing::TestWithParam<TreeCase> {};

// Compares forward and backward walks and the total count with the model, then checks 300 random
// seeks against the model's own answers.
void expect_same(db::CdxFile& f, const Model& m, const TreeCase& tc, std::mt19937& rng) {
  auto want = as_vector(m);
  ASSERT_EQ(scan(f, 0), want);
  ASSERT_EQ(scan_back(f, 0), want);
  ASSERT_EQ(f.count(0, std::nullopt, std::nullopt), m.size());
  // Seeks descend through the interior pages, so they check what a walk along the leaves
  // cannot: every interior entry leads to the right child.
  for (int i = 0; i < 300; ++i) {
    std::string k = make_key(tc, rng);
    // The first entry with key not below k, whatever its record number; a seek must land exactly
    // there.
    auto lo = m.lower_bound({k, 0});
    db::SeekResult r = f.seek(0, k);
    ASSERT_EQ(r.cursor.valid(), lo != m.end());
    if (lo != m.end()) {
      ASSERT_EQ(r.cursor.key(), lo->first);
      ASSERT_EQ(r.cursor.recno(), lo->second);
    }
    // found is true only when the landed entry's key equals the sought key exactly.
    ASSERT_EQ(r.found, lo != m.end() && lo->first == k);
    db::Cursor last = f.seek_last(0, k);
    // With UINT32_MAX as record number, the entry before hi is the last one with key up to k, so
    // seek_last is valid only if that entry's key is k.
    auto hi = m.lower_bound({k, UINT32_MAX});
    bool has = hi != m.begin() && std::prev(hi)->first == k;
    ASSERT_EQ(last.valid(), has);
    if (has) {
      ASSERT_EQ(last.recno(), std::prev(hi)->second);
    }
    std::string prefix = k.substr(0, 3);
    uint64_t n = 0;
    for (auto it = m.lower_bound({prefix, 0});
         it != m.end() && it->first.compare(0, 3, prefix) == 0; ++it)
      ++n;
    // Equal lower and upper bounds count every key starting with the three-byte prefix, as the
    // model loop above does.
    ASSERT_EQ(f.count(0, std::string_view(prefix), std::string_view(prefix)), n);
  }
}

TEST_P(TreeModel, RandomInsertsAndRemovesAgreeWithTheModel) {
  const TreeCase& tc = GetParam();
  TempDir dir;
  std::string path = dir.file("t.cdx");
  db::TagDef def = tc.type == db::KeyType::Numeric ? num_tag("K") : char_tag("K", tc.key_length);
  auto f = db::CdxFile::create(path, {def});
  std::mt19937 rng(12345);
  Model model;
  std::vector<Entry> live;
  auto step = [&](int i) {
    // Growth takes 70% of steps in the first half and 30% in the second, so the tree first splits
    // pages as it grows, then merges them as it shrinks.
    bool grow = live.empty() || rng() % 10 < (i < tc.ops / 2 ? 7u : 3u);
    if (grow) {
      Entry e{make_key(tc, rng), static_cast<uint32_t>(1 + rng() % 1000000)};
      bool added = model.insert(e).second;
      // A (key, recno) pair already present must be refused; the same key with a new record number
      // is accepted.
      ASSERT_EQ(f->insert(0, e.first, e.second), added);
      if (added) live.push_back(e);
    } else if (rng() % 8 == 0) {  // a pair that is not there
      // Record 2000000 is above every inserted number (at most 1000000), so this removal must
      // fail.
      Entry e{make_key(tc, rng), 2000000};
      ASSERT_FALSE(f->remove(0, e.first, e.second));
    } else {
      size_t j = rng() % live.size();
      // Moves the chosen entry to the back so it can be dropped without shifting the rest.
      std::swap(live[j], live.back());
      ASSERT_TRUE(f->remove(0, live.back().first, live.back().second));
      model.erase(live.back());
      live.pop_back();
    }
  };
  for (int i = 0; i < tc.ops; ++i) {
    // At i = 0, 997, 1994 and so on, 50 extra steps run inside one WriteScope before the usual
    // single step.
    if (i % 997 == 0) {  // some changes in one batch, as an append with every tag does
      db::CdxFile::WriteScope batch(*f);
      for (int j = 0; j < 50; ++j) step(i);
    }
    step(i);
    // An ASSERT inside step only returns from the lambda, so the test is stopped here.
    if (HasFatalFailure()) return;
    // Every quarter of the run, starting at i = 0, the tree is checked, then reopened from disk
    // and checked again, so the written pages must agree with what was cached.
    if (i % (tc.ops / 4) == 0) {
      expect_same(*f, model, tc, rng);
      f = db::CdxFile::open(path);
      expect_same(*f, model, tc, rng);
    }
  }
  expect_same(*f, model, tc, rng);
  // Empty it completely: merges down to a single empty root, still usable.
  for (auto& e : live) ASSERT_TRUE(f->remove(0, e.first, e.second));
  EXPECT_FALSE(f->first(0).valid());
  EXPECT_EQ(f->count(0, std::nullopt, std::nullopt), 0u);
  // live still holds the removed pairs, so its first key is reused with a new record number 7 in
  // the emptied tree.
  ASSERT_TRUE(f->insert(0, live.front().first, 7));
  EXPECT_EQ(scan(*db::CdxFile::open(path), 0), (std::vector<Entry>{{live.front().first, 7}}));
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, TreeModel,
    ::testing::Values(TreeCase{"short_many_duplicates", db::KeyType::Character, 6, 300, 100000},
                      TreeCase{"prefixes_and_blanks", db::KeyType::Character, 40, 50000, 100000},
                      TreeCase{"numeric", db::KeyType::Numeric, 8, 20000, 100000},
                      TreeCase{"longest_keys", db::KeyType::Character, 240, 5000, 8000}),
    [](const auto& info) { return std::string(info.param.label); });

// Sorted entries: AB1/4, AB2/2, AB2/9, AC/1, B/3, B/8; keys are padded to five bytes.
class Seeks : public ::testing::Test {
 protected:
  void SetUp() override {
    f = db::CdxFile::create(dir.file("s.cdx"), {char_tag("S", 5)});
    for (auto& [k, r] :
         std::vector<Entry>{{"AB1", 4}, {"AB2", 9}, {"AB2", 2}, {"AC", 1}, {"B", 3}, {"B", 8}})
      f->insert(0, db::char_key(k, 5), r);
  }
  TempDir dir;
  std::unique_ptr<db::CdxFile> f;
};

TEST_F(Seeks, ExactSoftAndLastWithPrefix) {
  struct Case {
    const char* key;
    bool found;
    const char* at;  // nullptr: past the end
    uint32_t recno;
  };
  // A key shorter than the tag's length seeks as a prefix: "AB" and "" are found at AB1, "AB3"
  // lands on the next key AC, and "C" runs past the end.
  for (const Case& c : std::initializer_list<Case>{{"AB", true, "AB1  ", 4},
                                                   {"AB2", true, "AB2  ", 2},
                                                   {"AA", false, "AB1  ", 4},
                                                   {"AB3", false, "AC   ", 1},
                                                   {"", true, "AB1  ", 4},
                                                   {"C", false, nullptr, 0}}) {
    SCOPED_TRACE(c.key);
    db::SeekResult r = f->seek(0, c.key);
    EXPECT_EQ(r.found, c.found);
    ASSERT_EQ(r.cursor.valid(), c.at != nullptr);
    if (c.at) {
      EXPECT_EQ(r.cursor.key(), c.at);
      EXPECT_EQ(r.cursor.recno(), c.recno);
    }
  }
  struct Last {
    const char* prefix;
    uint32_t recno;  // 0: none
  };
  // seek_last gives the last entry whose key starts with the prefix: "AB" gives AB2/9, "A" gives
  // AC/1; "0" sorts before every key and "Z" after every key.
  for (const Last& c : std::initializer_list<Last>{
           {"AB", 9}, {"AB1", 4}, {"A", 1}, {"B", 8}, {"AD", 0}, {"0", 0}, {"Z", 0}}) {
    SCOPED_TRACE(c.prefix);
    db::Cursor l = f->seek_last(0, c.prefix);
    EXPECT_EQ(l.valid(), c.recno != 0);
    if (c.recno) {
      EXPECT_EQ(l.recno(), c.recno);
    }
  }
}

TEST_F(Seeks, CountsWithinPrefixBounds) {
  using O = std::optional<std::string_view>;
  // Bounds are inclusive prefixes and nullopt leaves that end open: AB2 to B counts AB2 twice, AC
  // and B twice, 5 in all; bounds in reverse order count nothing.
  EXPECT_EQ(f->count(0, O("AB"), O("AB")), 3u);
  EXPECT_EQ(f->count(0, std::nullopt, O("AB")), 3u);
  EXPECT_EQ(f->count(0, O("AC"), std::nullopt), 3u);
  EXPECT_EQ(f->count(0, O("AB2"), O("B")), 5u);
  EXPECT_EQ(f->count(0, O("B"), O("A")), 0u);
  EXPECT_EQ(f->count(0, O("C"), std::nullopt), 0u);
}

TEST_F(Seeks, StepsPastBothEnds) {
  db::Cursor c = f->last(0);
  f->next(c);
  EXPECT_FALSE(c.valid());
  c = f->first(0);
  f->prev(c);
  EXPECT_FALSE(c.valid());
  // find needs both key and record number; equal keys are ordered by record number, so prev from
  // AB2/9 reaches AB2/2.
  c = f->find(0, db::char_key("AB2", 5), 9);
  ASSERT_TRUE(c.valid());
  f->prev(c);
  EXPECT_EQ(c.recno(), 2u);
  EXPECT_FALSE(f->find(0, db::char_key("AB2", 5), 5).valid());
}

// A unique tag refuses a second record for a key and keeps the first; once that entry is removed
// the key can be taken again.
TEST(CdxUnique, KeepsTheFirstRecordOfAKey) {
  TempDir dir;
  auto f = db::CdxFile::create(dir.file("u.cdx"), {char_tag("U", 4, true)});
  EXPECT_TRUE(f->insert(0, "KEY1", 5));
  EXPECT_FALSE(f->insert(0, "KEY1", 3));
  EXPECT_EQ(scan(*f, 0), (std::vector<Entry>{{"KEY1", 5}}));
  EXPECT_TRUE(f->remove(0, "KEY1", 5));
  EXPECT_TRUE(f->insert(0, "KEY1", 3));
  EXPECT_EQ(scan(*f, 0), (std::vector<Entry>{{"KEY1", 3}}));
}

TEST(CdxCursor, FindsItsWayAfterPagesSplitAndItsEntryGoes) {
  TempDir dir;
  auto f = db::CdxFile::create(dir.file("c.cdx"), {char_tag("C", 8)});
  Model model;
  for (uint32_t r = 1; r <= 2000; r += 2) {
    std::string k = db::char_key(std::to_string(100000 + r), 8);
    f->insert(0, k, r);
    model.insert({k, r});
  }
  // A six-byte key seeks as a prefix of the eight-byte keys and lands on "101001  ".
  db::Cursor c = f->seek(0, "101001").cursor;
  ASSERT_TRUE(c.valid());
  // Splits all around the cursor, then its own entry and its successor go.
  for (uint32_t r = 2; r <= 2000; r += 2) {
    std::string k = db::char_key(std::to_string(100000 + r), 8);
    f->insert(0, k, r);
    model.insert({k, r});
  }
  // The even inserts split pages around the cursor; next must still reach the entry that now
  // follows it.
  f->next(c);
  EXPECT_EQ(c.key(), "101002  ");
  f->remove(0, c.key(), c.recno());
  f->remove(0, db::char_key("101003", 8), 1003);
  // The cursor's own entry and its successor are gone, so it must find its place by key: next
  // reaches 101004, and prev from there goes back to 101001.
  f->next(c);
  EXPECT_EQ(c.key(), "101004  ");
  f->prev(c);
  EXPECT_EQ(c.key(), "101001  ");
}

TEST(CdxBuild, BulkBuildAndRebuildMatchInsertedTrees) {
  TempDir dir;
  std::mt19937 rng(7);
  std::vector<Entry> pairs;
  // 30000 records drawn from 5000 key values give many equal keys with different record numbers.
  for (uint32_t r = 1; r <= 30000; ++r)
    pairs.push_back({db::char_key(std::to_string(rng() % 5000), 10), r});
  Model model(pairs.begin(), pairs.end());
  std::vector<Entry> sorted = as_vector(model);

  auto f = db::CdxFile::create(dir.file("b.cdx"), {char_tag("A", 10), char_tag("B", 10, true)});
  f->build_tag(0, sorted);
  EXPECT_EQ(scan(*f, 0), sorted);
  for (int i = 0; i < 3000; ++i) {  // the built tree takes changes like any other
    auto& e = sorted[rng() % sorted.size()];
    // Entries can be drawn more than once; erase returns 0 for one already removed, so each pair
    // is removed from the index only once.
    if (model.erase(e)) {
      ASSERT_TRUE(f->remove(0, e.first, e.second));
    }
  }
  EXPECT_EQ(scan(*f, 0), as_vector(model));

  // Rebuild from records: FOR excludes odd records from tag A; B is unique.
  size_t next = 0;
  // The callback fills one record per call and returns false after the last; keys[0] is left unset
  // for odd records, which the test expects to keep them out of tag A.
  f->rebuild({char_tag("A", 10), char_tag("B", 10, true)}, [&](db::RecordKeys& rk) {
    if (next == pairs.size()) return false;
    rk.recno = pairs[next].second;
    if (rk.recno % 2 == 0) rk.keys[0] = pairs[next].first;
    rk.keys[1] = pairs[next].first;
    ++next;
    return true;
  });
  Model even, first_of_key;
  std::set<std::string> seen;
  for (auto& e : pairs) {
    if (e.second % 2 == 0) even.insert(e);
    // Records are taken in record order, so the first record seen for each key is the one a unique
    // tag keeps.
    if (seen.insert(e.first).second) first_of_key.insert(e);
  }
  auto g = db::CdxFile::open(dir.file("b.cdx"));
  EXPECT_EQ(scan(*g, 0), as_vector(even));
  EXPECT_EQ(scan(*g, 1), as_vector(first_of_key));
  EXPECT_EQ(g->tag(1).name, "B");
  EXPECT_TRUE(g->tag(1).unique);
}

TEST(CdxTags, KeepTheirDefinitionsAndOrderNumbers) {
  TempDir dir;
  db::TagDef amount = num_tag("kwota");
  amount.key_text = "delmota->do_zaplaty";
  amount.for_text = "!DELETED()";
  std::vector<db::TagDef> defs{char_tag("ZETA", 12), db::TagDef::placeholder(2), amount};
  db::CdxFile::create(dir.file("d.cdx"), defs);
  auto f = db::CdxFile::open(dir.file("d.cdx"));
  ASSERT_EQ(f->tag_count(), 3);
  EXPECT_EQ(f->tag(0).name, "ZETA");  // creation order, not name order
  EXPECT_TRUE(f->tag(1).is_placeholder());
  EXPECT_EQ(f->tag(2).key_text, "delmota->do_zaplaty");
  EXPECT_EQ(f->tag(2).for_text, "!DELETED()");
  EXPECT_EQ(f->tag(2).type, db::KeyType::Numeric);
  // Name lookup ignores case ("Kwota" finds "kwota") and gives -1 when no tag matches.
  EXPECT_EQ(f->find_tag("Kwota"), 2);
  EXPECT_EQ(f->find_tag("none"), -1);
  // Names that differ only by case are refused, and so is an eleven-character name.
  EXPECT_THROW(db::CdxFile::create(dir.file("e.cdx"), {char_tag("A", 4), char_tag("a", 4)}),
               std::invalid_argument);
  EXPECT_THROW(db::CdxFile::create(dir.file("e.cdx"), {char_tag("ELEVENCHARS", 4)}),
               std::invalid_argument);
  // A key must have the tag's full length: five bytes for a twelve-byte tag is refused.
  EXPECT_THROW(f->insert(0, "short", 1), std::invalid_argument);
}

}  // namespace

namespace {

TEST(CdxPages, FreedPagesAreReusedNotLeaked) {
  TempDir dir;
  std::string path = dir.file("f.cdx");
  auto f = db::CdxFile::create(path, {char_tag("F", 10)});
  auto fill = [&] {
    for (uint32_t r = 1; r <= 20000; ++r)
      f->insert(0, db::char_key(std::to_string(r * 7919 % 20011), 10), r);
  };
  fill();
  auto size = [&] { return std::filesystem::file_size(path); };
  uintmax_t full = size();
  for (uint32_t r = 1; r <= 20000; ++r)
    ASSERT_TRUE(f->remove(0, db::char_key(std::to_string(r * 7919 % 20011), 10), r));
  fill();
  // The refill may grow the file by at most a tenth, which holds only if pages freed by the
  // removals are used again.
  EXPECT_LE(size(), full + full / 10);
  EXPECT_EQ(f->count(0, std::nullopt, std::nullopt), 20000u);
}

// An exception leaving a WriteScope discards every change made in it, in memory and on disk, and
// leaves no rebuild mark.
TEST(CdxBatch, ABatchEndedByAnExceptionWritesNothing) {
  TempDir dir;
  std::string path = dir.file("x.cdx");
  auto f = db::CdxFile::create(path, {char_tag("X", 6)});
  for (uint32_t r = 1; r <= 300; ++r) f->insert(0, db::char_key(std::to_string(r), 6), r);
  auto before = scan(*f, 0);
  try {
    db::CdxFile::WriteScope batch(*f);
    for (uint32_t r = 301; r <= 900; ++r) f->insert(0, db::char_key(std::to_string(r), 6), r);
    f->remove(0, db::char_key("1", 6), 1);
    throw std::runtime_error("the table write failed");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(scan(*f, 0), before);
  EXPECT_EQ(scan(*db::CdxFile::open(path), 0), before);
  EXPECT_FALSE(f->needs_rebuild());
  // A refused call (bad key) inside a batch leaves the rest of the batch to be written.
  {
    // The refused call throws inside the scope but is caught there, so the scope ends normally and
    // its earlier insert is written.
    db::CdxFile::WriteScope batch(*f);
    f->insert(0, db::char_key("A", 6), 1000);
    EXPECT_THROW(f->insert(0, "too long a key", 1001), std::invalid_argument);
  }
  EXPECT_TRUE(db::CdxFile::open(path)->find(0, db::char_key("A", 6), 1000).valid());
}

}  // namespace
