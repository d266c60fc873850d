// tests/support/datadir_fixture.h: a throw-away installation for tests: a temp directory
// with every installation table of data/tables, one enterprise directory with every
// enterprise table (empty, their indexes registered and built on first open), helpers to
// open a table and add rows, and everything closed and removed on destruction.
// Not here: variables, screens or settings a test needs (each fixture sets its own).
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/tables.h"
#include "platform/db/dblib.h"
#include "platform/db/workarea.h"
#include "platform/rt/text.h"
#include "platform/rt/value.h"
#include "platform/suite/tables/table_files.h"

namespace testing_support {

class DataDir {
 public:
  // Fields by name; a text is padded (or cut) to the field's width by add().
  using Row = std::vector<std::pair<std::string, rt::Value>>;

  // `firm` is the enterprise directory's name under the installation directory.
  explicit DataDir(std::string firm = "01") : firm_(std::move(firm)) {
    std::string tmpl = (std::filesystem::temp_directory_path() / "datadir.XXXXXX").string();
    if (::mkdtemp(tmpl.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    root_ = tmpl;
    db::set_install_dir(root_);
    std::filesystem::create_directories(firm_dir());
    for (const auto& t : data::enterprise_tables()) suite::create_table(t, firm_dir());
    for (const auto& t : data::install_tables()) suite::create_table(t, root_ + "/");
  }
  ~DataDir() {
    db::close_all_areas();
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  DataDir(const DataDir&) = delete;
  DataDir& operator=(const DataDir&) = delete;

  // The installation directory, without a trailing separator.
  const std::string& root() const { return root_; }
  // The enterprise's data directory, with its trailing separator.
  std::string firm_dir() const { return root_ + "/" + firm_ + "/"; }

  // The table's work area under its own alias (opened shared when it is not open yet).
  db::WorkArea& open(const std::string& table, bool install = false) {
    if (db::WorkArea* a = db::find_area(table)) return *a;
    return db::open_area((install ? root_ + "/" : firm_dir()) + table, table);
  }

  // Appends a row and answers its record number; the row is left unlocked.
  uint32_t add(const std::string& table, const Row& row, bool install = false) {
    db::WorkArea& a = open(table, install);
    rt::Array rec(a.fields().size());
    for (const auto& [f, v] : row) {
      int i = a.field_index(f);
      EXPECT_GE(i, 0) << table << " has no field " << f;
      if (i < 0) continue;
      const int width = a.fields()[static_cast<size_t>(i)].width;
      rec[static_cast<size_t>(i)] =
          v.is_char() ? rt::Value(rt::PADR(rt::LEFT(v.text(), width), width)) : v;
    }
    EXPECT_TRUE(a.append_record(rec)) << table;
    uint32_t n = a.recno();
    a.unlock();
    return n;
  }

  // Makes the enterprise's book KSIEGA anew in the former layout, which has no fields to tie a
  // row to what it books (delm_odn, platnosc), as an earlier version or the book's own program
  // made it (its work area closed first, if open).
  void former_book_layout() {
    if (db::find_area("KSIEGA")) db::close_area("KSIEGA");
    data::TableSpec dawna = *data::find_table("KSIEGA");
    std::erase_if(dawna.fields, [](const data::FieldSpec& f) {
      return std::string_view(f.name) == "delm_odn" || std::string_view(f.name) == "platnosc";
    });
    suite::create_table(dawna, firm_dir(), db::CreateMode::Replace);
  }

  // Cuts the enterprise table's file off inside its header, as a broken copy or a full disk
  // leaves it (its work area closed first, if open).
  void cut_off(const std::string& table) {
    if (db::find_area(table)) db::close_area(table);
    for (const auto& e : std::filesystem::directory_iterator(firm_dir()))
      if (rt::UPPER(e.path().filename().string()) == rt::UPPER(table) + ".DBF")
        std::filesystem::resize_file(e.path(), 20);
  }

 private:
  std::string firm_;
  std::string root_;
};

}  // namespace testing_support
