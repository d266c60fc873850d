// Shared fixture of the demand tests: a data directory in a temp dir (also the working
// directory, where the work table and the templates live), enterprise "01 " branch "01",
// today fixed at 20.03.2026, a virtual screen, and a print job that records what a demand
// printed.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "demands/templates.h"
#include "demands/worktable.h"
#include "platform/db/dblib.h"
#include "platform/db/workarea.h"
#include "platform/rt/decimal.h"
#include "platform/rt/vars.h"
#include "platform/term/terminal.h"
#include "tests/support/answering_backend.h"
#include "tests/support/datadir_fixture.h"
#include "tests/support/enterprise_fixture.h"
#include "tests/support/held_locks.h"

namespace demtest {

inline rt::Date day(int d, int m = 3) {
  return rt::Date::from_ymd(2026, m, d);
}
inline rt::Decimal dec(const char* s) {
  return *rt::Decimal::parse(s);
}

// What the print job received: every line in order, with the page head and foot then in force.
struct Printed {
  std::string text;
  std::vector<std::string> head, foot;
};
class CaptureOutput : public demands::DemandOutput {
 public:
  void lines(const std::vector<std::string>& ls, const std::vector<std::string>* head,
             const std::vector<std::string>* foot) override {
    for (const auto& l : ls)
      printed.push_back({l, head ? *head : std::vector<std::string>{},
                         foot ? *foot : std::vector<std::string>{}});
  }
  void eject() override { printed.push_back({"<EJECT>", {}, {}}); }
  std::vector<std::string> texts() const {
    std::vector<std::string> out;
    for (const auto& p : printed) out.push_back(p.text);
    return out;
  }
  std::vector<Printed> printed;
};

// The cells of the printed document table's lines (frame without p_graf), trimmed: a
// document line gives symbol and number, the two dates, value, amount to pay and currency;
// a sum line "Suma:", value, amount to pay and currency.
inline std::vector<std::vector<std::string>> table_lines(const std::string& printed) {
  std::vector<std::vector<std::string>> out;
  size_t start = 0;
  while (start < printed.size()) {
    size_t end = printed.find('\n', start);
    if (end == std::string::npos) end = printed.size();
    std::string line = printed.substr(start, end - start);
    start = end + 1;
    if (line.empty() || line[0] != '|') continue;
    std::vector<std::string> cells;
    size_t p = 1;
    for (size_t q = line.find('|', p); q != std::string::npos; p = q + 1, q = line.find('|', p)) {
      std::string c = line.substr(p, q - p);
      c.erase(0, c.find_first_not_of(' '));
      c.erase(c.find_last_not_of(' ') + 1);
      cells.push_back(c);
    }
    out.push_back(cells);
  }
  return out;
}
// The amounts to pay of the demands' sum lines, in the order printed.
inline std::vector<std::string> demand_sums(const std::string& printed) {
  std::vector<std::string> out;
  for (const auto& cells : table_lines(printed))
    if (cells.size() == 4 && cells[0] == "Suma:") out.push_back(cells[2]);
  return out;
}
// The amount to pay printed on the line of a document ("Ks  1/2026"); empty when no line.
inline std::string line_amount(const std::string& printed, const std::string& document) {
  for (const auto& cells : table_lines(printed))
    if (cells.size() == 6 && cells[0] == document) return cells[4];
  return {};
}

using AnsweringBackend = testing_support::AnsweringBackend;

class DemandsTest : public ::testing::Test {
 protected:
  testing_support::LocksAtStart locks_at_start_;
  using Row = testing_support::DataDir::Row;

  void SetUp() override {
    rt::set_clock([] { return day(20); });
    testing_support::declare_enterprise_publics({{"p_query", 1}});
    data_ = testing_support::enterprise_data_dir();
    old_cwd_ = std::filesystem::current_path();
    std::filesystem::current_path(data_->root());
    auto backend = std::make_unique<AnsweringBackend>();
    answering_ = backend.get();
    term::install(std::move(backend));
    locks_at_start_.mark();
  }
  term::VirtualBackend& vb() { return *answering_; }
  // The device choice of a print job: the first item (preview, captured in tests).
  void answer_device() { answering_->answer("Drukarka", {13}); }
  void TearDown() override {
    locks_at_start_.check();
    db::close_all_areas();
    std::filesystem::current_path(old_cwd_);
    rt::set_clock(nullptr);
    rt::clear_all_vars();
    data_.reset();
  }

  db::WorkArea& open(const std::string& name) { return data_->open(name); }
  uint32_t add(const std::string& table, const Row& row) { return data_->add(table, row); }
  void write_file(const std::string& name, const std::string& bytes) {
    std::ofstream(data_->root() + "/" + name, std::ios::binary) << bytes;
  }
  bool exists(const std::string& name) const {
    return std::filesystem::exists(data_->root() + "/" + name);
  }

  uint32_t kontr(const char* nr, const char* skrot, const char* nazwa, const char* ulica = "",
                 const char* nr_d = "", const char* nr_m = "", const char* miasto = "Krakow",
                 const char* kod = "30001") {
    return add("KONTRAHE", {{"przeds", "01 "},
                            {"kontrahent", nr},
                            {"skrot", skrot},
                            {"nazwa", nazwa},
                            {"ulica", ulica},
                            {"nr_d", nr_d},
                            {"nr_m", nr_m},
                            {"miasto", miasto},
                            {"kod", kod}});
  }
  uint32_t zaklad() {
    return add("ZAKLAD", {{"przeds", "01 "},
                          {"zaklad", "01"},
                          {"nazwa", "Hurtownia Wisla"},
                          {"miasto", "Tarnow"},
                          {"kod", "33100"},
                          {"ulica", "Krakowska"},
                          {"nr_d", "5"}});
  }
  uint32_t entry(const char* dir, const char* kontrahent, const char* symbol, const char* nr,
                 const char* wartosc, const char* do_zaplaty, rt::Date dok, rt::Date plat,
                 const char* waluta = "PLN", const char* zaklad = "01") {
    return add("DELMOTA", {{"przeds", "01 "},
                           {"zaklad", zaklad},
                           {"oper_kier", dir},
                           {"kontrahent", kontrahent},
                           {"dokument", symbol},
                           {"nr_dowodu", nr},
                           {"waluta", waluta},
                           {"wartosc", dec(wartosc)},
                           {"do_zaplaty", dec(do_zaplaty)},
                           {"data_dok", dok},
                           {"data_plat", plat}});
  }

  // Document types of the corrections' tests: invoices "Fv " (settlement kind 1) and
  // corrections "Ks " (kind 2).
  void invoice_and_correction_types() {
    for (const auto& [sym, kind] :
         std::vector<std::pair<const char*, const char*>>{{"Fv ", "1"}, {"Ks ", "2"}})
      add("DOKUMENT", {{"przeds", "01 "},
                       {"zaklad", "01"},
                       {"dokument", sym},
                       {"oper_kier", "s"},
                       {"delmota", kind}});
  }
  // The entry `rec` names its base document.
  void names_base(uint32_t rec, const char* symbol, const char* nr) {
    db::WorkArea& d = open("DELMOTA");
    d.go_to(rec);
    ASSERT_TRUE(d.lock_record());
    d.put("dokument_r", rt::Value(std::string(symbol)));
    d.put("nr_dow_r", rt::Value(std::string(nr)));
    d.unlock();
  }

  std::unique_ptr<testing_support::DataDir> data_;
  std::filesystem::path old_cwd_;
  term::VirtualScreenScope screen_;
  AnsweringBackend* answering_ = nullptr;
};

}  // namespace demtest
