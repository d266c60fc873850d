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

using AnsweringBackend = testing_support::AnsweringBackend;

class DemandsTest : public ::testing::Test {
 protected:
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
  }
  term::VirtualBackend& vb() { return *answering_; }
  // The device choice of a print job: the first item (preview, captured in tests).
  void answer_device() { answering_->answer("Drukarka", {13}); }
  void TearDown() override {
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

  std::unique_ptr<testing_support::DataDir> data_;
  std::filesystem::path old_cwd_;
  term::VirtualScreenScope screen_;
  AnsweringBackend* answering_ = nullptr;
};

}  // namespace demtest
