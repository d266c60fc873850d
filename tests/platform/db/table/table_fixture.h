// tests/platform/db/table/table_fixture.h: a private temporary directory per test, and the
// field list of a small table that holds every field type.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/db/dbf.h"

namespace db::testing {

class TempDir : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (std::filesystem::temp_directory_path() / "dbtable.XXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string file(const std::string& name) const { return dir_ + "/" + name; }

  static std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  static void spill(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }

  std::string dir_;
};

// One field of each type, shaped like the settlement entries.
inline std::vector<FieldSpec> every_type_fields() {
  return {{"PRZEDS", 'C', 4, 0}, {"KONTRAHENT", 'C', 6, 0}, {"WARTOSC", 'N', 15, 2},
          {"ILOSC", 'N', 5, 0},  {"DATA_DOK", 'D', 8, 0},   {"SPLIT_PAY", 'L', 1, 0},
          {"OPIS", 'M', 10, 0}};
}

}  // namespace db::testing
