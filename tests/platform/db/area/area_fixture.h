// tests/platform/db/area/area_fixture.h: a private data directory with settlement entries
// (DELMOTA) and counterparties (KONTRAHE) shaped as the program's tables, their orders by
// number (gaps included), and a checker that every tag agrees with the table.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "platform/db/cdx.h"
#include "platform/db/dblib.h"
#include "platform/db/workarea.h"
#include "platform/rt/date.h"
#include "platform/rt/expr.h"

namespace db::testing {

// DELMOTA's columns in table order; a row read as an array follows this order, so position 5 is
// NR_DOWODU. 'N' columns are 15 wide with 2 decimals, and OPIS is a memo column.
inline std::vector<FieldSpec> delmota_fields() {
  return {{"PRZEDS", 'C', 3, 0},     {"ZAKLAD", 'C', 2, 0},     {"OPER_KIER", 'C', 1, 0},
          {"KONTRAHENT", 'C', 6, 0}, {"DOKUMENT", 'C', 3, 0},   {"NR_DOWODU", 'C', 50, 0},
          {"WALUTA", 'C', 3, 0},     {"WARTOSC", 'N', 15, 2},   {"DO_ZAPLATY", 'N', 15, 2},
          {"DATA_DOK", 'D', 8, 0},   {"DATA_PLAT", 'D', 8, 0},  {"DATA_WPL", 'D', 8, 0},
          {"UWAGI", 'C', 40, 0},     {"DOKUMENT_R", 'C', 3, 0}, {"NR_DOW_R", 'C', 50, 0},
          {"DOK_ZEWN", 'C', 3, 0},   {"NR_ZEWN", 'C', 50, 0},   {"DATA_ZEWN", 'D', 8, 0},
          {"DELM_ODN", 'C', 6, 0},   {"OPIS", 'M', 10, 0}};
}

// Each entry takes the next order number. The gaps hold numbers 7 and 10, so DELM8, DELM9 and
// DELM11 keep orders 8, 9 and 11, and the count of own orders is 11. DTOS turns a date into text
// so it can be joined to the character columns.
inline std::vector<TagSpec> delmota_tags() {
  return {
      {"DELM1", "przeds + zaklad + oper_kier + dokument + nr_dowodu + kontrahent", "", false,
       false},
      {"DELM2", "przeds + zaklad + kontrahent + oper_kier + dokument + nr_dowodu + waluta", "",
       false, false},
      {"DELM3", "przeds + zaklad + oper_kier + DTOS(data_dok)", "", false, false},
      {"DELM4", "przeds + zaklad + oper_kier + DTOS(data_plat)", "", false, false},
      {"DELM5", "przeds + zaklad + kontrahent + oper_kier + DTOS(data_dok)", "", false, false},
      {"DELM6", "przeds + zaklad + oper_kier + dok_zewn + nr_zewn + DTOS(data_zewn)", "", false,
       false},
      TagSpec::gap(7),
      {"DELM8", "przeds + zaklad + oper_kier + DTOS(data_wpl)", "", false, false},
      {"DELM9", "delm_odn", "", false, false},
      TagSpec::gap(10),
      {"DELM11", "przeds + zaklad + kontrahent + oper_kier + dokument_r + nr_dow_r", "", false,
       false},
  };
}

inline std::vector<FieldSpec> kontrahe_fields() {
  return {{"PRZEDS", 'C', 3, 0}, {"KONTRAHENT", 'C', 6, 0}, {"SKROT", 'C', 10, 0},
          {"NAZWA", 'C', 70, 0}, {"KONTO", 'C', 28, 0},     {"BLOKADA", 'N', 1, 0}};
}

// KONTR1 is the plain company-plus-number order. The second order is built from the given key text
// as it stands.
inline std::vector<TagSpec> kontrahe_tags() {
  return {{"KONTR1", "przeds + kontrahent", "", false, false},
          {"KONTR2", "_PL(przeds + skrot)", "", false, false}};
}

// A settlement entry with defaults already padded to the column widths: company "01 ", plant "02",
// direction "s", counterparty "     1" and document "Fv ". Tests change only the members they
// need.
struct Entry {
  std::string kier = "s";
  std::string kontrahent = "     1";
  std::string dokument = "Fv ";
  std::string nr;
  int do_zaplaty = 0;
  rt::Date data_plat;
  std::string delm_odn;
  std::string przeds = "01 ";
  std::string zaklad = "02";
};

class AreaTest : public ::testing::Test {
 protected:
  // mkdtemp rewrites the XXXXXX in tmpl in place, which gives every test its own directory. The
  // index definitions are registered before the empty tables are made, so any later open builds
  // its orders from them.
  void SetUp() override {
    std::string tmpl = (std::filesystem::temp_directory_path() / "dbarea.XXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
    register_index_definition("DELMOTA", delmota_tags());
    register_index_definition("KONTRAHE", kontrahe_tags());
    Dbf::create(file("DELMOTA.DBF"), delmota_fields());
    Dbf::create(file("KONTRAHE.DBF"), kontrahe_fields());
    set_deleted_rule(true);
  }
  // Every area is closed before the directory is removed, so no handle is left on a removed file.
  void TearDown() override {
    close_all_areas();
    std::filesystem::remove_all(dir_);
  }
  std::string file(const std::string& name) const { return dir_ + "/" + name; }

  // The alias is always DELMOTA and the mode is shared unless given.
  WorkArea& open_delmota(OpenMode mode = OpenMode::Shared) {
    return open_area(file("delmota"), "DELMOTA", mode);
  }
  WorkArea& open_kontrahe() { return open_area(file("kontrahe"), "KONTRAHE"); }

  // append_blank leaves the new row locked, which the puts need. The record number is read before
  // unlock releases that lock. EXPECT_TRUE is used rather than ASSERT_TRUE because gtest's ASSERT
  // macros work only in functions that return void. WALUTA is always "PLN".
  static uint32_t add(WorkArea& a, const Entry& e) {
    EXPECT_TRUE(a.append_blank());
    a.put("PRZEDS", e.przeds);
    a.put("ZAKLAD", e.zaklad);
    a.put("OPER_KIER", e.kier);
    a.put("KONTRAHENT", e.kontrahent);
    a.put("DOKUMENT", e.dokument);
    a.put("NR_DOWODU", e.nr);
    a.put("WALUTA", "PLN");
    a.put("DO_ZAPLATY", rt::Value(e.do_zaplaty));
    a.put("DATA_PLAT", e.data_plat);
    a.put("DELM_ODN", e.delm_odn);
    uint32_t r = a.recno();
    a.unlock();
    return r;
  }
  // This returns void, so ASSERT_TRUE can stop it early when the append fails.
  static void add_kontrah(WorkArea& k, const std::string& nr, const std::string& skrot) {
    ASSERT_TRUE(k.append_blank());
    k.put("PRZEDS", "01 ");
    k.put("KONTRAHENT", nr);
    k.put("SKROT", skrot);
    k.unlock();
  }
  // Entries 1..n of one direction: nr "N001".., counterparty alternating 1 and 2, due
  // dates one day apart, amount = i.
  static void fill(WorkArea& a, int n, const std::string& kier = "s") {
    // For i = 7 the row gets nr "N007", counterparty "     1" (odd), amount 7, due date 2026-01-08
    // and delm_odn "D00007". For i = 12 it gets "N012", "     2" and "D00012".
    for (int i = 1; i <= n; ++i) {
      Entry e;
      e.kier = kier;
      e.nr = "N" + std::string(i < 10 ? "00" : (i < 100 ? "0" : "")) + std::to_string(i);
      e.kontrahent = i % 2 ? "     1" : "     2";
      e.do_zaplaty = i;
      e.data_plat = rt::Date::from_ymd(2026, 1, 1) + i;
      // The text of 100000 + i with its leading "1" dropped gives five digits with zeros in front:
      // 7 becomes "00007".
      e.delm_odn = "D" + std::to_string(100000 + i).substr(1);
      add(a, e);
    }
  }

  // Every tag of the table's own index holds exactly the (key, record) pairs computed from
  // the table's rows with the tag's key and FOR texts.
  static void expect_orders_agree(WorkArea& a, const std::string& cdx_path) {
    // The current order is saved because key_value below needs each tag set as the area's order in
    // turn. It is restored at the end.
    auto f = CdxFile::open(cdx_path, true);
    int saved_order = a.order();
    for (int n = 1; n <= a.own_order_count(); ++n) {
      TagDef def = f->tag(n - 1);
      std::vector<std::pair<std::string, uint32_t>> want, have;
      // The "have" pairs come straight from the index file, so the comparison does not depend on
      // how the area reads the orders.
      for (Cursor c = f->first(n - 1); c.valid(); f->next(c)) have.emplace_back(c.key(), c.recno());
      // A gap tag expects no keys, so any key found in it shows as extra. Every record up to
      // lastrec is checked, deleted ones too, unless the FOR text leaves them out.
      if (!def.is_placeholder()) {
        a.set_order(n);
        std::unique_ptr<rt::Expr> cond;
        if (!def.for_text.empty())
          cond = std::make_unique<rt::Expr>(rt::Expr::compile(def.for_text, &a));
        for (uint32_t r = 1; r <= a.lastrec(); ++r) {
          a.go_to(r);
          if (cond && !cond->test()) continue;
          rt::Value v = a.key_value();
          // The value is turned into index key form by the tag's type, and character keys use the
          // tag's key length, so the strings can be compared byte for byte with the stored keys.
          std::string k = def.type == KeyType::Numeric ? numeric_key(v.num())
                          : def.type == KeyType::Date  ? date_key(v.date())
                                                       : char_key(v.text(), def.key_length);
          want.emplace_back(k, r);
        }
      }
      // set_difference needs both ranges sorted. Because each pair carries its record number,
      // duplicate keys still stay apart.
      std::sort(want.begin(), want.end());
      std::sort(have.begin(), have.end());
      std::vector<std::pair<std::string, uint32_t>> missing, extra;
      std::set_difference(want.begin(), want.end(), have.begin(), have.end(),
                          std::back_inserter(missing));
      std::set_difference(have.begin(), have.end(), want.begin(), want.end(),
                          std::back_inserter(extra));
      std::string report;
      // Only the first three missing and three extra pairs are listed, which keeps the failure
      // message short on a badly wrong tag.
      for (size_t i = 0; i < missing.size() && i < 3; ++i)
        report += "\n  missing [" + missing[i].first + "] #" + std::to_string(missing[i].second);
      for (size_t i = 0; i < extra.size() && i < 3; ++i)
        report += "\n  extra   [" + extra[i].first + "] #" + std::to_string(extra[i].second);
      EXPECT_TRUE(missing.empty() && extra.empty())
          << "order " << n << " (" << def.name << "): " << missing.size() << " missing, "
          << extra.size() << " extra" << report;
    }
    a.set_order(saved_order);
  }

  std::string dir_;
};

}  // namespace db::testing
