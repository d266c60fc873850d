// Shared fixture of the batch transfer tests: a data directory (also the working directory,
// where the work table lives) with enterprise "01 " branch "01" and its own account, two
// counterparties with valid accounts, a transfer directory, the settings of an Elixir run,
// today fixed at 20.03.2026, and a virtual screen that answers questions asked after work
// that polls for Esc and keeps every picture it showed.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/db/dblib.h"
#include "platform/db/workarea.h"
#include "platform/print/device.h"
#include "platform/rt/decimal.h"
#include "platform/rt/text.h"
#include "platform/rt/vars.h"
#include "platform/suite/entries/delm_tmp.h"
#include "platform/term/keys.h"
#include "platform/term/terminal.h"
#include "tests/support/answering_backend.h"
#include "tests/support/datadir_fixture.h"
#include "tests/support/enterprise_fixture.h"
#include "tests/support/held_locks.h"
#include "transfers/candidates.h"
#include "transfers/generation.h"
#include "transfers/worktable.h"

namespace batchtest {

// All dates fall in 2026, in March unless another month is given; day(20) is the fixed today.
inline rt::Date day(int d, int m = 3) {
  return rt::Date::from_ymd(2026, m, d);
}
// Callers pass only literals that parse, since the parse result is dereferenced at once.
inline rt::Decimal dec(const char* s) {
  return *rt::Decimal::parse(s);
}

inline constexpr const char* kOwnAccount = "61109010140000071219812874";
inline constexpr const char* kAlfaAccount = "20102055581111123456789012";
inline constexpr const char* kBetaAccount = "27114020040000300201355387";

// flush keeps the base behaviour, then replaces last with the picture's rows joined by newlines
// and appends them to seen.
class Screen : public testing_support::AnsweringBackend {
 public:
  void flush(const term::Screen& s) override {
    testing_support::AnsweringBackend::flush(s);
    last.clear();
    for (const auto& row : s.dump_utf8()) last += row + "\n";
    seen += last;
  }
  const std::string& last_picture() const { return last; }
  // The search covers every picture since seen was last cleared, so tests clear seen to ask only
  // about later screens.
  bool shown(const std::string& utf8) const { return seen.find(utf8) != std::string::npos; }
  std::string seen, last;
};

class BatchTest : public ::testing::Test {
 protected:
  // Marked at the end of SetUp, once the tables are filled, and checked first in TearDown, so a
  // lock that a test leaves held fails that test.
  testing_support::LocksAtStart locks_at_start_;
  void SetUp() override {
    // The clock is set first, so everything SetUp writes already sees 20.03.2026.
    rt::set_clock([] { return day(20); });
    testing_support::declare_enterprise_publics();
    data_ = testing_support::enterprise_data_dir();
    // The old working directory is kept so TearDown can restore it; the work table is made in the
    // data root.
    old_cwd_ = std::filesystem::current_path();
    std::filesystem::current_path(data_->root());
    dir_ = data_->root() + "/przelewy/";
    std::filesystem::create_directories(dir_);
    // These publics are the run's settings: the file PRZELEW.TXT goes in dir_, and the eight-digit
    // dm_przel_d is what a test replaces with "1050-14" to stop an Elixir run.
    for (auto [name, value] :
         std::vector<std::pair<const char*, rt::Value>>{{"dm_przel_k", rt::Value(dir_)},
                                                        {"dm_przel_n", rt::Value("PRZELEW.TXT")},
                                                        {"dm_przel_d", rt::Value("10501445")},
                                                        {"dm_przel_p", rt::Value(2)},
                                                        {"dm_przel_s", rt::Value(2)},
                                                        {"dm_przel_z", rt::Value(1)},
                                                        {"dm_przel_c", rt::Value(1)},
                                                        {"dm_przel_m", rt::Value(1)},
                                                        {"dm_przel_o", rt::Value(2)},
                                                        {"dm_ewid_p", rt::Value(3)},
                                                        {"dm_kasa", rt::Value(2)},
                                                        {"p_pol", rt::Value(2)},
                                                        {"p_graf", rt::Value(false)},
                                                        {"pro_tyt", rt::Value(false)},
                                                        {"qeloperator", rt::Value("JAN")}})
      rt::declare_public(name, value);
    // The raw pointer is taken before term::install takes ownership, and stays valid until
    // term::uninstall in TearDown.
    auto backend = std::make_unique<Screen>();
    screen_ = backend.get();
    term::install(std::move(backend));

    // This branch gives the ordering party seen in the file bytes: "Firma Testowa||Dluga 5|30-001
    // Krakow".
    data_->add("ZAKLAD", {{"przeds", "01 "},
                          {"zaklad", "01"},
                          {"nazwa", "Firma Testowa"},
                          {"miasto", "Krakow"},
                          {"kod", "30001"},
                          {"ulica", "Dluga"},
                          {"nr_d", "5"},
                          {"bank", "Bank Testowy"},
                          {"konto", kOwnAccount}});
    kontr("000001", "ALFA", "Alfa Sp. z o.o.", kAlfaAccount);
    kontr("000002", "BETA", "Beta S.A.", kBetaAccount);
    locks_at_start_.mark();
  }
  // Locks are checked before the areas close, and the last picture is printed only on failure. The
  // areas close before the terminal is removed and the directory restored; the data directory goes
  // last.
  void TearDown() override {
    locks_at_start_.check();
    if (HasFailure()) std::cerr << "Last screen:\n" << screen_->last_picture() << "\n";
    db::close_all_areas();
    term::uninstall();
    std::filesystem::current_path(old_cwd_);
    rt::set_clock(nullptr);
    rt::clear_all_vars();
    data_.reset();
  }

  // All counterparties share one address and NIP, so in the file only the name and account tell
  // them apart.
  void kontr(const char* nr, const char* skrot, const char* nazwa, const char* konto) {
    data_->add("KONTRAHE", {{"przeds", "01 "},
                            {"kontrahent", nr},
                            {"skrot", skrot},
                            {"nazwa", nazwa},
                            {"miasto", "Lodz"},
                            {"kod", "90001"},
                            {"ulica", "Piotrkowska"},
                            {"nr_d", "100"},
                            {"nip", "123-456-32-18"},
                            {"konto", konto}});
  }
  // An unpaid payable of the branch; answers its record number.
  uint32_t entry(const char* kontrahent, const char* nr, const char* do_zaplaty,
                 const char* waluta = "PLN", const char* kw_pod_doz = "0.00") {
    // wartosc and do_zaplaty are both the amount, so the entry is wholly unpaid; kw_podatku equals
    // kw_pod_doz for the same reason. data_dok (day 2) is shown as 02.03.2026, and delm_odn is the
    // number left-padded to 6.
    return data_->add("DELMOTA", {{"przeds", "01 "},
                                  {"zaklad", "01"},
                                  {"oper_kier", "z"},
                                  {"kontrahent", kontrahent},
                                  {"dokument", "FZ "},
                                  {"nr_dowodu", nr},
                                  {"waluta", waluta},
                                  {"wartosc", dec(do_zaplaty)},
                                  {"do_zaplaty", dec(do_zaplaty)},
                                  {"kw_podatku", dec(kw_pod_doz)},
                                  {"kw_pod_doz", dec(kw_pod_doz)},
                                  {"delm_odn", rt::PADL(nr, 6)},
                                  {"data_dok", day(2)},
                                  {"data_plat", day(16)}});
  }
  // The tables of a batch open, the work table made and the candidate table built.
  void open_batch(bool split_pay = false) {
    // The mode string has nine letters, one for each of the nine tables named.
    ASSERT_TRUE(db::_OPEN_SET(
        "DOKUMENT | DELMOTA | WALUTY | PLATNOSC | KONTRAHE | ZAKLAD | KASA | KASA_OBR | PRZELWEZ",
        "SSSSSSSSS"));
    ASSERT_TRUE(transfers::open_przel("BATCHT"));
    ASSERT_TRUE(transfers::_delm_tmp(true, split_pay));
    // The candidate table is selected so that tym_base and run_batch work on its current record.
    db::select_area(db::find_area(suite::kDelmTmpAlias)->number());
  }
  // The DELM_TMP record numbers of DELMOTA records, in the order given.
  std::vector<uint32_t> candidates(std::vector<uint32_t> delmota) {
    db::WorkArea& t = *db::find_area(suite::kDelmTmpAlias);
    std::vector<uint32_t> out;
    for (uint32_t r : delmota)
      for (uint32_t i = 1; i <= t.lastrec(); ++i) {
        t.go_to(i);
        if (static_cast<uint32_t>(t.get("rekord").num().to_int64()) == r) out.push_back(i);
      }
    return out;
  }
  // The rows of a table as "field=value" texts of the fields asked, trimmed.
  std::vector<std::string> rows(const char* table, std::vector<const char*> fields) {
    db::WorkArea& a = data_->open(table);
    std::vector<std::string> out;
    const bool rule = db::set_deleted_rule(true);
    for (a.go_top(); !a.eof(); a.skip()) {
      std::string line;
      for (const char* f : fields) {
        const rt::Value v = a.get(f);
        // Numbers are rounded to two places ("100.00"), dates come as DTOS ("20260320"), logicals
        // as T or F, and other types as empty text.
        std::string t = v.is_char()      ? rt::ALLTRIM(v.text())
                        : v.is_number()  ? v.num().round(2).to_string()
                        : v.is_date()    ? rt::DTOS(v.date())
                        : v.is_logical() ? (v.logical() ? "T" : "F")
                                         : "";
        line += (line.empty() ? "" : " ") + t;
      }
      // The trailing trim drops the separator left by an empty last field.
      out.push_back(rt::TRIM(line));
    }
    db::set_deleted_rule(rule);
    return out;
  }
  std::string file(const std::string& name) {
    // The file is read in binary so "\r\n" endings stay as written; a file that is absent reads as
    // empty.
    std::ifstream in(dir_ + name, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  // The screen is handed out as its backend for pushing keys and counting those left.
  term::VirtualBackend& vb() { return *screen_; }

  std::unique_ptr<testing_support::DataDir> data_;
  std::filesystem::path old_cwd_;
  std::string dir_;
  Screen* screen_ = nullptr;
};

}  // namespace batchtest
