// tests/platform/db/cdx/cdx_test_util.h: a scratch directory per test and a full scan of a
// tag, shared by the index tests.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/db/cdx.h"

namespace cdxtest {

using Entry = std::pair<std::string, uint32_t>;
using Model = std::set<Entry>;

// Makes a fresh uniquely named directory under the system temp path and deletes it with all its
// contents on destruction, so each test's files go away even when an assertion returns early.
class TempDir {
 public:
  TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "cdxtestXXXXXX").string();
    // mkdtemp fills in the XXXXXX inside tmpl's own buffer, which is why the template is kept in a
    // modifiable string.
    path_ = mkdtemp(tmpl.data());
  }
  ~TempDir() { std::filesystem::remove_all(path_); }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

inline std::vector<Entry> scan(db::CdxFile& f, int tag) {
  std::vector<Entry> out;
  // Steps forward from the tag's first entry until the cursor stops being valid, giving key and
  // record number pairs in index order.
  for (db::Cursor c = f.first(tag); c.valid(); f.next(c)) out.emplace_back(c.key(), c.recno());
  return out;
}

inline std::vector<Entry> scan_back(db::CdxFile& f, int tag) {
  std::vector<Entry> out;
  for (db::Cursor c = f.last(tag); c.valid(); f.prev(c)) out.emplace_back(c.key(), c.recno());
  // Gathered last to first, then reversed, so the result can be compared directly with scan and
  // with a Model.
  return {out.rbegin(), out.rend()};
}

inline std::vector<Entry> as_vector(const Model& m) {
  return {m.begin(), m.end()};
}

inline db::TagDef char_tag(const std::string& name, int len, bool unique = false) {
  db::TagDef d;
  d.name = name;
  d.key_text = name;
  d.key_length = len;
  d.unique = unique;
  return d;
}

inline db::TagDef num_tag(const std::string& name) {
  db::TagDef d;
  d.name = name;
  d.key_text = name;
  d.type = db::KeyType::Numeric;
  d.key_length = 8;
  return d;
}

}  // namespace cdxtest
