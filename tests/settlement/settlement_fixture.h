// Shared fixture of the settlement tests: a data directory with enterprise "01 " branch "01",
// the document types the settlement code tells apart, helpers to add entries and payment rows,
// the tables open as the register holds them, and a virtual screen for questions and messages.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "platform/db/dblib.h"
#include "platform/rt/codepage.h"
#include "platform/rt/decimal.h"
#include "platform/rt/text.h"
#include "platform/rt/vars.h"
#include "platform/term/terminal.h"
#include "tests/support/datadir_fixture.h"
#include "tests/support/enterprise_fixture.h"
#include "tests/support/held_locks.h"
#include "tests/support/holder.h"

namespace settest {

using RecordingBackend = testing_support::RecordingBackend;

// Day and month default to March 2026, so day(20) is 20.03.2026 and day(31, 1) is 31.01.2026;
// tests pass a month and year only when they cross a month or a year.
inline rt::Date day(int d, int m = 3, int y = 2026) {
  return rt::Date::from_ymd(y, m, d);
}
// Parses a decimal literal such as "1000.55" into rt::Decimal, so test amounts are written as
// text.
inline rt::Decimal dec(const char* s) {
  return *rt::Decimal::parse(s);
}

using Holder = testing_support::Holder;

// Each test gets a fresh data directory, a fixed clock, declared publics and a recording screen;
// TearDown undoes all of it, so no state carries over between tests.
class SettlementTest : public ::testing::Test {
 protected:
  // Marked as the last step of SetUp and checked first in TearDown, so only locks taken by the
  // test body and not released make a test fail.
  testing_support::LocksAtStart locks_at_start_;
  using Row = testing_support::DataDir::Row;

  void SetUp() override {
    // "Today" is frozen at 20.03.2026 for every test; TearDown restores the real clock by passing
    // nullptr.
    rt::set_clock([] { return day(20); });
    testing_support::declare_enterprise_publics({{"p_query", 1},
                                                 {"qeloperator", "KOWALSKI"},
                                                 {"dm_uwz_kor", true},
                                                 {"dm_slo_1", "USTAWOWE"},
                                                 {"dm_slo_2", "HANDLOWE"},
                                                 {"dm_ods_zao", 1},
                                                 {"dm_ods_dat", 1},
                                                 {"dm_dni", 14}});
    data_ = testing_support::enterprise_data_dir();
    // One DOKUMENT row per symbol, each padded to three characters, with its direction (s, i or z)
    // and its delmota kind. Symbols left out here, such as "Qq " and "Xx ", are the types the
    // tests treat as unknown.
    for (const auto& [sym, dir, kind] :
         std::vector<std::tuple<const char*, const char*, const char*>>{{"Fv ", "s", "1"},
                                                                        {"Kr ", "s", "2"},
                                                                        {"Rt ", "s", "5"},
                                                                        {"Po ", "s", "4"},
                                                                        {"Kp ", "s", "3"},
                                                                        {"Oo ", "s", "1"},
                                                                        {"Ti ", "i", "1"},
                                                                        {"Fz ", "z", "1"},
                                                                        {"Kz ", "z", "2"},
                                                                        {"Ow ", "z", "1"}})
      add("DOKUMENT", {{"przeds", "01 "},
                       {"zaklad", "01"},
                       {"dokument", sym},
                       {"oper_kier", dir},
                       {"delmota", kind},
                       {"dewizy", "0"}});
    // Counterparty keys are right-aligned in six characters; "     1" is the default counterparty
    // of entry() and payment().
    add("KONTRAHE", {{"przeds", "01 "},
                     {"kontrahent", "     1"},
                     {"skrot", "ALFA"},
                     {"nazwa", "Alfa sp. z o.o."}});
    add("KONTRAHE",
        {{"przeds", "01 "}, {"kontrahent", "     2"}, {"skrot", "BETA"}, {"nazwa", "Beta S.A."}});
    // The screen is opened after the rows are added, and the locks are marked after that, so setup
    // work is part of the baseline.
    screen_ = testing_support::open_recording_screen(scope_);
    locks_at_start_.mark();
  }
  // Locks are checked while the areas are still open. The areas are closed before the screen scope
  // and data directory are released, and the variables are cleared so the next test declares its
  // own.
  void TearDown() override {
    locks_at_start_.check();
    db::close_all_areas();
    scope_.reset();
    data_.reset();
    rt::set_clock(nullptr);
    rt::clear_all_vars();
  }

  // The tables as the register holds them open.
  void open_set() {
    // Opens seven tables, with one mode letter per table in the second string.
    ASSERT_TRUE(db::_OPEN_SET(
        "DOKUMENT | DELMOTA | WALUTY | PLATNOSC | ODSETKI | KSIEGA | KONTRAHE", "SSSSSSS"));
  }
  db::WorkArea& open(const std::string& t) { return data_->open(t); }
  uint32_t add(const std::string& t, const Row& r) { return data_->add(t, r); }

  // An entry of counterparty 1 in PLN; `odn` is its link.
  uint32_t entry(const char* sym, const char* nr, const char* wartosc, rt::Date dok,
                 const char* odn, const char* dir = "s", const char* kontr = "     1") {
    // An entry is created fully owed: do_zaplaty equals wartosc. It is due 14 days after its date;
    // for example, day(1) gives a due date of 15.03.2026. The link is left-padded to six
    // characters, so "1" is stored as "     1".
    return add("DELMOTA", {{"przeds", "01 "},
                           {"zaklad", "01"},
                           {"oper_kier", dir},
                           {"kontrahent", kontr},
                           {"dokument", sym},
                           {"nr_dowodu", nr},
                           {"waluta", "PLN"},
                           {"wartosc", dec(wartosc)},
                           {"do_zaplaty", dec(wartosc)},
                           {"data_dok", dok},
                           {"data_plat", dok + 14},
                           {"data_wpl", dok},
                           {"delm_odn", rt::PADL(odn, 6)}});
  }
  // The row is written by entry() first and then locked to name its base document. Symbol and
  // number are padded to 3 and 50 characters, the widths the tests compare against.
  uint32_t correction(const char* sym, const char* nr, const char* wartosc, rt::Date dok,
                      const char* odn, const char* base_sym, const char* base_nr,
                      const char* dir = "s") {
    uint32_t r = entry(sym, nr, wartosc, dok, odn, dir);
    db::WorkArea& d = open("DELMOTA");
    d.go_to(r);
    EXPECT_TRUE(d.lock_record(r));
    d.put("dokument_r", rt::Value(rt::PADR(base_sym, 3)));
    d.put("nr_dow_r", rt::Value(rt::PADR(base_nr, 50)));
    d.unlock();
    return r;
  }
  // A payment row carrying the key and link of the entry `sym`/`nr` of counterparty 1.
  uint32_t payment(const char* sym, const char* nr, const char* kwota, rt::Date when,
                   const char* odn, const char* dir = "s", const char* vat = "0") {
    // A payment reaches its entry through the same symbol, number, direction and padded link. The
    // VAT amount is zero unless given.
    return add("PLATNOSC", {{"przeds", "01 "},
                            {"zaklad", "01"},
                            {"oper_kier", dir},
                            {"kontrahent", "     1"},
                            {"dokument", sym},
                            {"nr_dowodu", nr},
                            {"waluta", "PLN"},
                            {"kwota", dec(kwota)},
                            {"kw_podatku", dec(vat)},
                            {"data_zapl", when},
                            {"delm_odn", rt::PADL(odn, 6)}});
  }
  // DELMOTA standing on a row.
  db::WorkArea& at(uint32_t rec) {
    db::WorkArea& d = open("DELMOTA");
    d.go_to(rec);
    return d;
  }
  void keys(std::initializer_list<int> k) { screen_->push_keys(k); }
  void text(std::string_view cp852) { screen_->push_text(cp852); }
  // Whether a stored text was ever on the screen.
  bool shown(std::string_view stored) const {
    // The stored text goes through rt::_P and then CP852-to-UTF-8 conversion before it is matched
    // against every text the screen recorded.
    return screen_->ever_shown(rt::cp852_to_utf8(rt::_P(stored)));
  }

  std::unique_ptr<testing_support::DataDir> data_;
  std::unique_ptr<term::VirtualScreenScope> scope_;
  // Points into the screen owned by scope_ and stays valid only until scope_ is reset in TearDown.
  RecordingBackend* screen_ = nullptr;
};

}  // namespace settest
