// A leaf's packed counts, kept entry by entry as keys come and go, must describe exactly the
// page that a full recount would write: otherwise a page is cut at the wrong size or written
// with keys that decode to something else.
#include "platform/db/cdx_node.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>

#include "platform/db/cdx.h"

namespace {

using db::cdx::Node;

std::vector<uint8_t> encoded(const Node& n) {
  std::vector<uint8_t> page(db::cdx::kPageSize);
  EXPECT_TRUE(db::cdx::encode_node(n, page.data()));
  return page;
}

Node recounted(const Node& n) {
  Node fresh = n;
  fresh.packed = false;
  fresh.ensure_packed();
  return fresh;
}

TEST(CdxNode, CountsKeptThroughInsertsAndRemovalsMatchAFullRecount) {
  struct Case {
    const char* what;
    int key_len;
    char pad;
    int alphabet;  // distinct key stems: few gives long shared prefixes and equal keys
  };
  for (const Case& c : {Case{"character keys sharing prefixes", 20, ' ', 3},
                        Case{"character keys mostly distinct", 12, ' ', 1000},
                        Case{"numeric keys with zero padding", 8, '\0', 50}}) {
    SCOPED_TRACE(c.what);
    std::mt19937 rng(5);
    Node n;
    n.leaf = true;
    n.key_len = c.key_len;
    n.pad = c.pad;
    n.ensure_packed();
    std::set<std::pair<std::string, uint32_t>> model;
    for (int step = 0; step < 400; ++step) {
      bool add = model.empty() || rng() % 3 != 0;
      if (add) {
        std::string k = "AB" + std::to_string(rng() % c.alphabet);
        if (c.pad == '\0') k = std::string(1 + rng() % 3, static_cast<char>('A' + rng() % 3));
        k.resize(static_cast<size_t>(c.key_len), c.pad);
        uint32_t r = 1 + rng() % 100000;
        if (!model.insert({k, r}).second) continue;
        int at = static_cast<int>(std::distance(model.begin(), model.find({k, r})));
        n.insert_entry(at, k, r);
      } else {
        auto it = model.begin();
        std::advance(it, rng() % model.size());
        n.erase_entry(static_cast<int>(std::distance(model.begin(), it)));
        model.erase(it);
      }
      if (!db::cdx::node_fits(n, 0, n.size())) {
        // Keep the page within one page: drop the last entries.
        while (!db::cdx::node_fits(n, 0, n.size())) {
          n.erase_entry(n.size() - 1);
          model.erase(std::prev(model.end()));
        }
      }
      Node fresh = recounted(n);
      ASSERT_EQ(n.key_bytes, fresh.key_bytes) << "step " << step;
      ASSERT_EQ(n.packed_size(), fresh.packed_size()) << "step " << step;
      ASSERT_EQ(encoded(n), encoded(fresh)) << "step " << step;
    }
    // The page written from kept counts reads back as the model.
    auto page = encoded(n);
    Node back = db::cdx::decode_node(page.data(), 0, c.key_len, c.pad);
    ASSERT_EQ(back.size(), static_cast<int>(model.size()));
    int i = 0;
    for (auto& [k, r] : model) {
      EXPECT_EQ(back.key(i), k);
      EXPECT_EQ(back.recnos[i], r);
      ++i;
    }
  }
}

// A page written when a shared prefix could reach into the previous key's trailing blanks
// ("KP" then "KP  17" sharing four bytes) is written back with the prefix cut to the
// previous key's own characters, and still holds the same keys.
TEST(CdxNode, APageWhosePrefixReachesIntoBlanksIsWrittenBackWithout) {
  Node old;
  old.leaf = true;
  old.key_len = 10;
  old.keys = std::string("KP        ") + "KP  17    ";
  old.recnos = {1, 2};
  old.packed = true;
  old.dup = {0, 4};
  old.trail = {8, 4};
  old.key_bytes = 2 + 2;
  old.max_recno = 2;
  auto page = encoded(old);
  Node read = db::cdx::decode_node(page.data(), 0, 10, ' ');
  EXPECT_EQ(read.keys, old.keys);
  EXPECT_EQ(read.dup[1], 2);
  EXPECT_EQ(read.packed_size(), recounted(read).packed_size());
  EXPECT_EQ(encoded(read), encoded(recounted(read)));
}

}  // namespace
