// Shared fixture of the offset tests: enterprise "01 " branch "01" in a throw-away data
// directory with the offset type KOM, two counterparties and the branch row; a virtual
// screen, the print capture device, and DO_EFKI and DAJ_DOKUM as recording stand-ins.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "offsets/kompensata.h"
#include "platform/db/unit.h"
#include "platform/print/device.h"
#include "platform/rt/expr.h"
#include "platform/rt/text.h"
#include "platform/rt/vars.h"
#include "platform/suite/registry/procedures.h"
#include "platform/term/terminal.h"
#include "tests/support/datadir_fixture.h"
#include "tests/support/enterprise_fixture.h"
#include "tests/support/held_locks.h"

namespace offtest {

// Builds a date in one fixed year with the month defaulting to 3, so a test names only the day;
// wpis puts the payment date 14 days after it.
inline rt::Date day(int d, int m = 3) {
  return rt::Date::from_ymd(2026, m, d);
}
// Takes the parsed result through value() with no check, so every amount literal in these tests is
// expected to be valid decimal text.
inline rt::Decimal kw(const char* t) {
  return rt::Decimal::parse(t).value();
}

// A virtual screen that keeps every picture it showed, so that a test can ask whether a
// message was on screen after its box closed again.
class RecordingBackend : public term::VirtualBackend {
 public:
  // Joins the rows with "\n" into one picture and stores it only when it differs from the last one
  // stored, so flushes of an unchanged screen add nothing. A screen that returns to an earlier
  // look is stored again.
  void flush(const term::Screen& s) override {
    term::VirtualBackend::flush(s);
    std::string all;
    for (const auto& row : s.dump_utf8()) all += row + "\n";
    // More than 20000 stored pictures means the screen keeps redrawing. Throwing ends the test
    // instead of letting the list grow without bound.
    if (pictures_.size() > 20000) throw std::runtime_error("the screen never settles");
    if (pictures_.empty() || pictures_.back() != all) pictures_.push_back(std::move(all));
  }
  // A wait for a key while a unit of change is open keeps the change's rows from the other
  // workstations: what stood on the screen at each such wait.
  int read_key(int timeout_ms) override {
    // A zero timeout is only a poll, not a wait. Only a real wait while a db::Unit is current is
    // recorded into in_unit_.
    if (timeout_ms != 0 && db::Unit::current() != nullptr) {
      std::string all;
      for (const auto& row : rows_utf8()) all += row + "\n";
      in_unit_.push_back(std::move(all));
    }
    return term::VirtualBackend::read_key(timeout_ms);
  }
  const std::vector<std::string>& pictures() const { return pictures_; }
  const std::vector<std::string>& waited_in_unit() const { return in_unit_; }
  // Searches every stored picture, not just the current screen, so text that was shown and then
  // erased still matches. Rows are joined with "\n", so a match can only cross rows if the
  // searched text contains one.
  bool contains(std::string_view utf8) const {
    for (const auto& p : pictures_)
      if (p.find(utf8) != std::string::npos) return true;
    return false;
  }

 private:
  std::vector<std::string> pictures_;
  std::vector<std::string> in_unit_;
};

// The recording screen installed for the length of a test.
class RecordingScreen {
 public:
  // The pointer is taken before the unique_ptr is moved into term::install, so vb_ is a non-owning
  // view of the installed backend.
  RecordingScreen() {
    auto b = std::make_unique<RecordingBackend>();
    vb_ = b.get();
    term::install(std::move(b));
  }
  // Installs nullptr when the test ends. Copying is deleted so that only one object ever does this
  // uninstall.
  ~RecordingScreen() { term::install(nullptr); }
  RecordingScreen(const RecordingScreen&) = delete;
  RecordingScreen& operator=(const RecordingScreen&) = delete;
  RecordingBackend& vb() { return *vb_; }

 private:
  RecordingBackend* vb_;
};

// Members are built in declaration order: locks_at_start_, data_, screen_, posted. So the
// recording screen is already installed when SetUp runs and stays installed until after TearDown.
class OffsetTest : public ::testing::Test {
 protected:
  // mark() is taken at the end of SetUp, after the fixture's own tables are open. check() runs
  // first in TearDown, before data_ is reset.
  testing_support::LocksAtStart locks_at_start_;
  using Row = testing_support::DataDir::Row;

  void SetUp() override {
    // Enterprise settings read by the code under test are declared before the data directory and
    // its rows are created.
    testing_support::declare_enterprise_publics({{"p_query", 1},
                                                 {"p_graf", false},
                                                 {"p_grosze", false},
                                                 {"p_licz_wie", 60},
                                                 {"p_fk", true},
                                                 {"dm_fk", 2},
                                                 {"dm_dodfk", false},
                                                 {"dm_na_delm", 1}});
    data_ = testing_support::enterprise_data_dir();
    posted.clear();
    // Stands in for posting. It records the call's arguments with the current value of _wartosc
    // appended, and returns true so the caller carries on as if the posting succeeded.
    rt::register_procedure("DO_EFKI", [this](std::span<rt::Value> a) {
      std::vector<rt::Value> args(a.begin(), a.end());
      args.push_back(rt::get_var("_wartosc"));
      posted.push_back(args);
      return rt::Value(true);
    });
    add("DOKUMENT", {{"przeds", "01 "},
                     {"zaklad", "01"},
                     {"dokument", "KOM"},
                     {"oper_kier", "i"},
                     {"delmota", "3"},
                     {"dewizy", "0"}});
    add("DOKUMENT", {{"przeds", "01 "},
                     {"zaklad", "01"},
                     {"dokument", "FV "},
                     {"oper_kier", "s"},
                     {"delmota", "1"},
                     {"dewizy", "0"}});
    // ALFA has a NIP and no REGON, while BETA has only a REGON. This lets the printout tests check
    // the REGON fallback for an empty NIP.
    kontrahent("000001", "ALFA", "Alfa sp. z o.o.", "1234563218", "");
    kontrahent("000002", "BETA", "Beta S.A.", "", "123456785");
    add("ZAKLAD", {{"przeds", "01 "},
                   {"zaklad", "01"},
                   {"nazwa", "Firma"},
                   {"skrot", "FIRMA"},
                   {"nip", "5260001246"}});
    // The tables are opened after their rows are added and before locks_at_start_.mark(), so these
    // open areas count as the starting state.
    for (const char* t : {"DELMOTA", "PLATNOSC", "DOKUMENT", "KONTRAHE", "ZAKLAD"}) open(t);
    locks_at_start_.mark();
  }
  void TearDown() override {
    locks_at_start_.check();
    data_.reset();
    rt::clear_all_vars();
  }

  db::WorkArea& open(const std::string& t) { return data_->open(t); }
  uint32_t add(const std::string& t, const Row& r) { return data_->add(t, r); }
  void kontrahent(const char* nr, const char* skrot, const char* nazwa, const char* nip,
                  const char* regon) {
    add("KONTRAHE", {{"przeds", "01 "},
                     {"kontrahent", nr},
                     {"skrot", skrot},
                     {"nazwa", nazwa},
                     {"nip", nip},
                     {"regon", regon},
                     {"miasto", "Gdynia"}});
  }
  // A settlement entry; its outstanding amount is `do_zapl` (the value when not given).
  uint32_t wpis(const char* kontr, const char* kier, const char* sym, const char* nr,
                const char* wartosc, rt::Date data, const char* waluta = "PLN",
                const char* do_zapl = nullptr, const char* odn = "") {
    // do_zaplaty falls back to wartosc. For example,
    // wpis("000001","s","FV","N1","100",day(1),"PLN","40") stores wartosc 100 and do_zaplaty 40,
    // with data_plat 14 days after data_dok.
    return add("DELMOTA", {{"przeds", "01 "},
                           {"zaklad", "01"},
                           {"kontrahent", kontr},
                           {"oper_kier", kier},
                           {"dokument", sym},
                           {"nr_dowodu", nr},
                           {"waluta", waluta},
                           {"data_dok", data},
                           {"data_plat", data + 14},
                           {"wartosc", kw(wartosc)},
                           {"do_zaplaty", kw(do_zapl ? do_zapl : wartosc)},
                           {"delm_odn", odn}});
  }

 public:
  // The element of an entry as the marking makes it.
  static offsets::Dok dok(const char* sym, const char* nr, const char* kwota, rt::Date data,
                          const char* kier, const char* waluta = "PLN") {
    // Pads the symbol to 3 and the number to 50 characters, as the entries are stored. For
    // example, "FV" becomes "FV ", matching the DOKUMENT row above.
    return {rt::PADR(sym, 3), rt::PADR(nr, 50), kw(kwota), waluta, data, kier};
  }

 protected:
  // Moves DELMOTA's record pointer to recno and leaves it there.
  rt::Decimal do_zaplaty(uint32_t recno) {
    db::WorkArea& d = open("DELMOTA");
    d.go_to(recno);
    return d.get("do_zaplaty").num();
  }
  struct Platnosc {
    std::string kontrahent, kier, dokument;
    rt::Decimal kwota;
    std::string waluta, dok_komp, nr_komp, delm_odn;
  };
  // Reads PLATNOSC in order 0. The document is built as the trimmed symbol, one space, then the
  // fully trimmed number: "FV " and "  N1" give "FV N1".
  std::vector<Platnosc> platnosci() {
    std::vector<Platnosc> v;
    db::WorkArea& p = open("PLATNOSC");
    p.set_order(0);
    for (p.go_top(); !p.eof(); p.skip())
      v.push_back(
          {p.get("kontrahent").text(), p.get("oper_kier").text(),
           rt::TRIM(p.get("dokument").text()) + " " + rt::ALLTRIM(p.get("nr_dowodu").text()),
           p.get("kwota").num(), p.get("waluta").text(), p.get("dok_komp").text(),
           rt::ALLTRIM(p.get("nr_komp").text()), p.get("delm_odn").text()});
    return v;
  }
  // The offset entries (symbol KOM), in record order.
  std::vector<std::vector<rt::Value>> wpisy_kompensaty() {
    // The symbol is compared exactly with "KOM", so it must be stored as exactly those three
    // characters.
    std::vector<std::vector<rt::Value>> v;
    db::WorkArea& d = open("DELMOTA");
    d.set_order(0);
    for (d.go_top(); !d.eof(); d.skip())
      if (d.get("dokument").text() == "KOM")
        v.push_back({d.get("oper_kier"), d.get("kontrahent"), d.get("wartosc"), d.get("do_zaplaty"),
                     d.get("waluta"), d.get("delm_odn"), d.get("data_plat")});
    return v;
  }

  std::unique_ptr<testing_support::DataDir> data_;
  RecordingScreen screen_;
  // Each element holds one DO_EFKI call: its arguments followed by the _wartosc value at the
  // moment of the call.
  std::vector<std::vector<rt::Value>> posted;
};

}  // namespace offtest
