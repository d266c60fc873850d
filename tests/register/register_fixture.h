// Shared fixture of the register tests: a data directory in a temp dir with every table of
// enterprise "01 " branch "01", a few document types, counterparties and entries, today fixed
// at 20.03.2026, the settings the register reads, a virtual screen that keeps every picture
// it showed, and the other subsystems' procedures registered as recording stubs whose
// answers a test sets.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "data/tables.h"
#include "platform/db/dblib.h"
#include "platform/db/workarea.h"
#include "platform/rt/codepage.h"
#include "platform/rt/expr.h"
#include "platform/rt/text.h"
#include "platform/rt/vars.h"
#include "platform/suite/registry/procedures.h"
#include "platform/term/terminal.h"
#include "register/register.h"
#include "tests/support/datadir_fixture.h"
#include "tests/support/enterprise_fixture.h"
#include "tests/support/held_locks.h"

namespace reg {
// The register's tests name the procedures it calls as the register itself does.
namespace proc = suite::proc;
}  // namespace reg

namespace regtest {

using RecordingBackend = testing_support::RecordingBackend;

// What a stub saw when it was called: its arguments and the state of DELMOTA then.
struct Call {
  // The procedure name exactly as registered, which calls_of compares through rt::var_key.
  std::string name;
  std::vector<rt::Value> args;
  // Stays 0 when DELMOTA is not open or is at end of file when the stub runs.
  uint32_t recno = 0;
  std::string filter;
  // Filled only when the variable exists and holds text, otherwise it stays empty.
  std::string oper_kier;  // the `_oper_kier` visible to the callee
};

// A function-local static, so it is shared by every test and every stub. SetUp clears it before
// each test.
inline std::vector<Call>& calls() {
  static std::vector<Call> c;
  return c;
}
using Handler = std::function<rt::Value(std::span<rt::Value>)>;
// A test's answers for the stubs, keyed by procedure name. It is cleared in SetUp, so one test's
// handlers never reach the next test.
inline std::map<std::string, Handler>& handlers() {
  static std::map<std::string, Handler> h;
  return h;
}

// Runs in every SetUp and registers the same twenty names again each time.
inline void register_stubs() {
  for (const char* name : {reg::proc::kDodajNowy,  reg::proc::kPodlPlat,     reg::proc::kWyswKomp,
                           reg::proc::kPodlKor,    reg::proc::kOblDoZapl,    reg::proc::kViewNote,
                           reg::proc::kDrukKomp,   reg::proc::kPodlOdsetki,  reg::proc::kSaOdsetki,
                           reg::proc::kOstDokNoty, reg::proc::kDajStan,      reg::proc::kTworzNoty,
                           reg::proc::kDrukNote,   reg::proc::kDajCzastki,   reg::proc::kUstalDni,
                           reg::proc::kWezwanie,   reg::proc::kTworzOdsetki, reg::proc::kDrukPrzel,
                           reg::proc::kPlatPrzej,  reg::proc::kViewPrzel}) {
    std::string n = name;
    // n is captured by value, so each registered lambda records and looks up its own name.
    rt::register_procedure(n, [n](std::span<rt::Value> a) {
      Call c{n, std::vector<rt::Value>(a.begin(), a.end()), 0, "", ""};
      if (db::WorkArea* d = db::find_area("DELMOTA")) {
        c.recno = d->eof() ? 0 : d->recno();
        c.filter = d->filter_text();
      }
      if (const rt::Value* v = rt::find_var("_oper_kier"); v && v->is_text())
        c.oper_kier = v->text();
      // The call is logged before its handler runs, so calls the handler triggers itself come
      // after it in calls().
      calls().push_back(c);
      auto it = handlers().find(n);
      // With no handler set, a stub answers with a default rt::Value.
      return it == handlers().end() ? rt::Value() : it->second(a);
    });
  }
}

// day(20) is the fixed today, 20.03.2026, and the month defaults to March: day(1, 2) is
// 01.02.2026.
inline rt::Date day(int d, int m = 3) {
  return rt::Date::from_ymd(2026, m, d);
}

class RegisterTest : public ::testing::Test {
 protected:
  // Marked at the end of SetUp and checked first in TearDown, so any lock a test leaves behind
  // fails that test.
  testing_support::LocksAtStart locks_at_start_;
  using Row = testing_support::DataDir::Row;

  void SetUp() override {
    rt::set_clock([] { return day(20); });
    // The settings the register reads, with their starting values. Tests change dm_order and
    // dm_pom_ord with set().
    testing_support::declare_enterprise_publics({{"p_query", 1},
                                                 {"dm_zapldok", 1},
                                                 {"dm_order", 2},
                                                 {"dm_pom_ord", 1},
                                                 {"dm_kolory", 1},
                                                 {"dm_szer_nr", 20},
                                                 {"qelconfig", "DELMOTA"},
                                                 {"qv_kolory", 1}});
    data_ = testing_support::enterprise_data_dir();
    dir_ = data_->root();
    // Stubs are registered before calls() and handlers() are cleared, so the new test starts with
    // no records and no answers.
    register_stubs();
    calls().clear();
    handlers().clear();
    screen_ = testing_support::open_recording_screen(scope_);
    locks_at_start_.mark();
  }
  void TearDown() override {
    // Checked before close_all_areas, while the areas the test opened are still open.
    locks_at_start_.check();
    db::close_all_areas();
    scope_.reset();
    rt::set_clock(nullptr);
    rt::clear_all_vars();
    data_.reset();
  }

  db::WorkArea& open(const std::string& name) { return data_->open(name); }
  // The tables a caller of the register holds open (one counterparty, demand selection).
  void open_caller_set() {
    // The mode string has one letter per listed table, ten of each.
    ASSERT_TRUE(
        db::_OPEN_SET("DOKUMENT | DELMOTA | WALUTY | PLATNOSC | ODSETKI | KSIEGA | "
                      "ZAKLAD_S | KONTRAHE | OPIS | ZAKLAD",
                      "SSSSSSSSSS"));
  }

  uint32_t add(const std::string& table, const Row& row) { return data_->add(table, row); }
  void doc_type(const char* symbol, const char* dir, const char* kind) {
    add("DOKUMENT", {{"przeds", "01 "},
                     {"zaklad", "01"},
                     {"dokument", symbol},
                     {"oper_kier", dir},
                     {"delmota", kind}});
  }
  // numer is set to the same value as kontrahent, and blokada defaults to 0.
  uint32_t kontr(const char* nr, const char* skrot, const char* nazwa, int blokada = 0) {
    return add("KONTRAHE", {{"przeds", "01 "},
                            {"kontrahent", nr},
                            {"skrot", skrot},
                            {"nazwa", nazwa},
                            {"numer", nr},
                            {"blokada", blokada}});
  }
  // Every entry belongs to enterprise "01 " and branch "01", is in PLN and has delm_odn "     1".
  // Returns its record number.
  uint32_t entry(const char* dir, const char* kontrahent, const char* symbol, const char* nr,
                 const char* wartosc, const char* do_zaplaty, rt::Date dok, rt::Date plat) {
    return add("DELMOTA", {{"przeds", "01 "},
                           {"zaklad", "01"},
                           {"oper_kier", dir},
                           {"kontrahent", kontrahent},
                           {"dokument", symbol},
                           {"nr_dowodu", nr},
                           {"waluta", "PLN"},
                           {"wartosc", dec(wartosc)},
                           {"do_zaplaty", dec(do_zaplaty)},
                           {"data_dok", dok},
                           {"data_plat", plat},
                           {"delm_odn", "     1"}});
  }
  // The usual data: receivables and payables of two counterparties, a third without entries.
  void standard_data() {
    // Fv, Kr and Oo are "s" types and Fz is a "z" type. Only Kr has kind "2".
    doc_type("Fv ", "s", "1");
    doc_type("Kr ", "s", "2");
    doc_type("Oo ", "s", "1");
    doc_type("Fz ", "z", "1");
    kontr("     1", "ALFA", "Alfa sp. z o.o.");
    // BETA and GAMMA carry blokada 2 and 3. GAMMA has no entries.
    kontr("     2", "BETA", "Beta S.A.", 2);
    kontr("     3", "GAMMA", "Gamma", 3);
    // Against today, 20.03, A/1 is overdue (due 10.03), A/2 has nothing left to pay, A/3 is due
    // 30.03, B/1 and B/2 have negative amounts, and Z/1 is ALFA's payable.
    overdue_ = entry("s", "     1", "Fv ", "A/1", "100.00", "100.00", day(1), day(10));
    settled_ = entry("s", "     1", "Fv ", "A/2", "200.00", "0.00", day(2), day(10));
    future_ = entry("s", "     1", "Fv ", "A/3", "50.00", "50.00", day(3), day(30));
    overpaid_ = entry("s", "     2", "Fv ", "B/1", "30.00", "-20.00", day(4), day(10));
    correction_ = entry("s", "     2", "Kr ", "B/2", "-15.00", "-15.00", day(5), day(30));
    payable_ = entry("z", "     1", "Fz ", "Z/1", "70.00", "70.00", day(6), day(12));
    // Closed so that each test opens the tables it needs itself, for example through
    // open_caller_set.
    db::close_all_areas();
  }
  // Parses a literal such as "100.00" into the decimal the tables store.
  static rt::Decimal dec(const char* s) { return *rt::Decimal::parse(s); }
  static void set(const char* name, rt::Value v) { rt::set_var(name, std::move(v)); }

  // Queued on the recording screen and read by the register as typed keys, in order.
  void keys(std::initializer_list<int> k) { screen_->push_keys(k); }
  void text(std::string_view cp852) { screen_->push_text(cp852); }
  // The stub calls of one name, in order.
  static std::vector<Call> calls_of(const std::string& name) {
    std::vector<Call> out;
    for (const auto& c : calls())
      if (rt::var_key(c.name) == rt::var_key(name)) out.push_back(c);
    return out;
  }
  bool shown(std::string_view stored) const {
    // The expected text is given in cp852 as stored, run through rt::_P and converted to UTF-8,
    // then searched for in every picture the screen has shown.
    return screen_->ever_shown(rt::cp852_to_utf8(rt::_P(stored)));
  }
  std::string row(int r) const { return screen_->row_utf8(r); }

  // A harmless key that closes a message box which waits only a few seconds.
  static constexpr int kDismiss = 2;

  std::unique_ptr<testing_support::DataDir> data_;
  std::string dir_;
  RecordingBackend* screen_ = nullptr;
  std::unique_ptr<term::VirtualScreenScope> scope_;
  // Record numbers from standard_data. They stay 0 in tests that do not call it.
  uint32_t overdue_ = 0, settled_ = 0, future_ = 0, overpaid_ = 0, correction_ = 0, payable_ = 0;
};

}  // namespace regtest
