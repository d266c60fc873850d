// Shared fixture of the report tests: two counterparties, four settlement entries and three
// payments in a throw-away data directory, DELMOTA selected; a virtual screen, the capture
// device, and a description builder over these tables.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/db/workarea.h"
#include "platform/print/device.h"
#include "platform/report/generuj.h"
#include "platform/rt/date.h"
#include "platform/rt/text.h"
#include "platform/rt/vars.h"
#include "platform/term/terminal.h"
#include "tests/support/datadir_fixture.h"

// Base fixture of the report tests: SetUp builds the tables in a fresh data directory and leaves
// DELMOTA open, ordered and selected; the screen and capture scopes live as long as the test does.
class ReportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Variables are cleared first so that publics left over from a previous test cannot leak into
    // this one.
    rt::clear_all_vars();
    rt::declare_public("p_przds", "01 ");
    rt::declare_public("p_zkld", "01");
    rt::declare_public("p_licz_wie", 60);
    data_ = std::make_unique<testing_support::DataDir>();
    for (auto [nr, skrot] : {std::pair{"     1", "AGROMAX"}, {"     2", "BUDREX"}})
      data_->add("KONTRAHE", {{"przeds", "01 "}, {"kontrahent", nr}, {"skrot", skrot}});
    // Entries get record numbers 1 to 4 in this order; only 000001 (40 + 60) and 000003 (150) have
    // payments, so entries 2/26 and 4/26 have none.
    entry("     1", "FV ", "1/26", "PLN", "100.00", "000001", 5);
    entry("     1", "FV ", "2/26", "EUR", "50.00", "000002", 10);
    entry("     2", "FV ", "3/26", "PLN", "200.00", "000003", 7);
    entry("     2", "FK ", "4/26", "PLN", "-20.00", "000004", 12);
    payment("000001", "40.00", 20);
    payment("000001", "60.00", 21);
    payment("000003", "150.00", 22);
    // with_payments' master block seeks PLATNOSC by "01 01" plus delm_odn, so the seek runs
    // against the order set here.
    db::WorkArea& p = data_->open("PLATNOSC");
    p.set_order(7);
    // Selected at the end because batch actions read the current record through db::selected_area.
    db::WorkArea& d = data_->open("DELMOTA");
    d.set_order(1);
    d.go_top();
    db::select_area("DELMOTA");
  }
  void TearDown() override {
    data_.reset();
    rt::clear_all_vars();
  }

  void entry(const char* kontr, const char* dok, const char* nr, const char* wal, const char* wart,
             const char* odn, int day) {
    data_->add("DELMOTA", {{"przeds", "01 "},
                           {"zaklad", "01"},
                           {"oper_kier", "s"},
                           {"kontrahent", kontr},
                           {"dokument", dok},
                           {"nr_dowodu", nr},
                           {"waluta", wal},
                           {"wartosc", *rt::Decimal::parse(wart)},
                           {"data_dok", rt::Date::from_ymd(2026, 1, day)},
                           {"delm_odn", odn}});
  }
  void payment(const char* odn, const char* kwota, int day) {
    data_->add("PLATNOSC", {{"przeds", "01 "},
                            {"zaklad", "01"},
                            {"oper_kier", "s"},
                            {"delm_odn", odn},
                            {"kwota", *rt::Decimal::parse(kwota)},
                            {"data_zapl", rt::Date::from_ymd(2026, 2, day)}});
  }

  // The area is looked up on each evaluation rather than when the block is built, so the block
  // reads whatever record the area is on at that moment.
  static rt::Value field(const char* alias, const char* name) {
    std::string a = alias, n = name;
    return rt::Value::block([a, n](std::span<rt::Value>) { return db::find_area(a)->get(n); });
  }
  static rt::Value constant(rt::Value v) {
    return rt::Value::block([v](std::span<rt::Value>) { return v; });
  }
  // Keeps values, types and titles the same length; catalogue_types throws DescriptionError when
  // they differ.
  static void column(report::ReportDesc& d, rt::Value block, const char* type, const char* title) {
    d.values.push_back(std::move(block));
    d.types.emplace_back(type);
    d.titles.emplace_back(title);
  }

  // A flat report of the receivables: symbol, number, currency, value, date.
  report::ReportDesc flat() {
    report::ReportDesc d;
    column(d, field("DELMOTA", "dokument"), "1c3", "Dok");
    column(d, field("DELMOTA", "nr_dowodu"), "1c6 ;", "Numer");
    column(d, field("DELMOTA", "waluta"), "1c3", "Wal");
    column(d, field("DELMOTA", "wartosc"), "1n102", "Wartos`c`");
    column(d, field("DELMOTA", "data_dok"), "1d10", "Data");
    d.title = rt::Value("Rozrachunki");
    d.order_blocks = {constant(1), constant(3)};
    d.order_names = {"Dokumentu", "Daty dokumentu"};
    d.key_block = constant("01 01s");
    // Holds only while the concatenated key fields spell "01 01s", e.g. "01 " + "01" + "s".
    d.while_block = rt::Value::block([](std::span<rt::Value>) {
      db::WorkArea* a = db::find_area("DELMOTA");
      return rt::Value(a->get("przeds").text() + a->get("zaklad").text() +
                           a->get("oper_kier").text() ==
                       "01 01s");
    });
    d.layout = "  1  2  3  4  5";
    return d;
  }

  // Entries with their payments under them (the detail table positioned by the master
  // block, both keys the link).
  report::ReportDesc with_payments() {
    report::ReportDesc d = flat();
    column(d, field("PLATNOSC", "kwota"), "0n102", "Zapl`ata");
    d.layout = "  1  2  0  3  0  4";
    // Positions PLATNOSC on the first payment of the current entry; the detail and master keys
    // below then compare delm_odn on both sides.
    d.master_block = rt::Value::block([](std::span<rt::Value>) {
      db::WorkArea* d = db::find_area("DELMOTA");
      db::find_area("PLATNOSC")->seek(rt::Value("01 01" + d->get("delm_odn").text()));
      return rt::Value(true);
    });
    d.detail_alias = "PLATNOSC";
    d.detail_key = field("PLATNOSC", "delm_odn");
    d.master_key = field("DELMOTA", "delm_odn");
    return d;
  }

  // The body lines of the last captured report: between the rule under the headings and
  // the rule above the totals, each trimmed.
  std::vector<std::string> body() const {
    // Splits the capture on CRLF; a last fragment without a CRLF is dropped.
    std::vector<std::string> lines;
    std::string s = capture_.last();
    size_t at = 0;
    while (at < s.size()) {
      size_t e = s.find("\r\n", at);
      if (e == std::string::npos) break;
      lines.push_back(s.substr(at, e - at));
      at = e + 2;
    }
    std::vector<std::string> out;
    int rules = 0;
    for (const auto& l : lines) {
      // A rule is a non-empty line made only of '-'; rule lines are counted but never kept.
      if (!l.empty() && l.find_first_not_of('-') == std::string::npos) {
        ++rules;
        continue;
      }
      // Only lines after the first rule and before the second are kept, so a capture of heading,
      // rule, four rows, rule and footer gives back the four rows.
      if (rules == 1) out.push_back(l);
    }
    return out;
  }

  // Reset in TearDown before the variables are cleared, so the data directory goes away while the
  // runtime state is still intact.
  std::unique_ptr<testing_support::DataDir> data_;
  term::VirtualScreenScope screen_;
  print::CaptureScope capture_;
};
