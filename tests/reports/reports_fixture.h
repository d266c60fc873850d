// Shared fixture of the settlement reports' tests: a data directory with enterprise "01 "
// branch "01", the settings the reports read, the working date fixed at 31.12.2026, a virtual
// screen with scripted keys, the capture device for printouts and a stand-in for Daj_stan
// that answers a set amount per DELMOTA row, or the settlement's own Daj_stan where a test
// checks what the state itself counts.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/db/dblib.h"
#include "platform/db/workarea.h"
#include "platform/print/device.h"
#include "platform/print/print.h"
#include "platform/rt/date.h"
#include "platform/rt/decimal.h"
#include "platform/rt/vars.h"
#include "platform/suite/registry/procedures.h"
#include "platform/term/terminal.h"
#include "platform/ui/statline.h"
#include "settlement/settlement.h"
#include "tests/support/datadir_fixture.h"
#include "tests/support/enterprise_fixture.h"

namespace reportstest {

using Row = testing_support::DataDir::Row;

inline rt::Date day(int d, int m, int y = 2026) {
  return rt::Date::from_ymd(y, m, d);
}
inline rt::Value money(const char* text) {
  return rt::Value(*rt::Decimal::parse(text));
}

// "a|b|^" stands for "a\r\nb\r\n\f".
inline std::string stream_of(std::string_view s) {
  std::string out;
  for (char c : s) {
    if (c == '|')
      out += "\r\n";
    else if (c == '^')
      out += '\f';
    else
      out += c;
  }
  return out;
}

using RecordingBackend = testing_support::RecordingBackend;

class ReportsTest : public ::testing::Test {
 protected:
  ReportsTest() {
    auto rb = std::make_unique<RecordingBackend>();
    vb = rb.get();
    term::install(std::move(rb));
    testing_support::declare_enterprise_publics(
        {{"p_query", 1}, {"p_graf", false}, {"p_licz_wie", 60}});
    print::declare_control_texts();
    rt::set_working_date(day(31, 12));
    ui::reset_statline();
    suite::proc::Daj_stan.provide([this](rt::Date, rt::Array&, bool korekty, bool) {
      db::WorkArea* d = db::find_area("DELMOTA");
      ++daj_stan_calls;
      daj_stan_korekty = korekty;
      if (d == nullptr) return rt::Decimal();
      auto it = state.find(d->recno());
      return it == state.end() ? rt::Decimal() : it->second;
    });
  }
  ~ReportsTest() override {
    if (print::job_open()) print::DEV_CLOSE();
    db::close_all_areas();
    rt::set_working_date(rt::Date());
    rt::clear_all_vars();
  }

  uint32_t entry(const std::string& kier, const std::string& kontr, const std::string& dok,
                 const std::string& nr, rt::Date data, const char* do_zaplaty,
                 const std::string& waluta = "PLN", Row extra = {}) {
    Row r{{"przeds", rt::Value("01 ")},      {"zaklad", rt::Value("01")},
          {"oper_kier", rt::Value(kier)},    {"kontrahent", rt::Value(kontr)},
          {"dokument", rt::Value(dok)},      {"nr_dowodu", rt::Value(nr)},
          {"data_dok", rt::Value(data)},     {"wartosc", money(do_zaplaty)},
          {"do_zaplaty", money(do_zaplaty)}, {"waluta", rt::Value(waluta)},
          {"delm_odn", rt::Value("A" + nr)}};
    r.insert(r.end(), extra.begin(), extra.end());
    return dir.add("DELMOTA", r);
  }
  uint32_t payment(const std::string& kier, const std::string& kontr, rt::Date data,
                   const char* kwota, const std::string& waluta = "PLN") {
    return dir.add("PLATNOSC", {{"przeds", rt::Value("01 ")},
                                {"zaklad", rt::Value("01")},
                                {"oper_kier", rt::Value(kier)},
                                {"kontrahent", rt::Value(kontr)},
                                {"dokument", rt::Value("WB ")},
                                {"data_zapl", rt::Value(data)},
                                {"kwota", money(kwota)},
                                {"waluta", rt::Value(waluta)}});
  }
  void doc_type(const std::string& dok, const std::string& kind) {
    dir.add("DOKUMENT", {{"przeds", rt::Value("01 ")},
                         {"zaklad", rt::Value("01")},
                         {"dokument", rt::Value(dok)},
                         {"oper_kier", rt::Value("s")},
                         {"delmota", rt::Value(kind)}});
  }
  uint32_t counterparty(const std::string& nr, const std::string& skrot, const std::string& nazwa,
                        Row extra = {}) {
    Row r{{"przeds", rt::Value("01 ")},
          {"kontrahent", rt::Value(nr)},
          {"skrot", rt::Value(skrot)},
          {"nazwa", rt::Value(nazwa)}};
    r.insert(r.end(), extra.begin(), extra.end());
    return dir.add("KONTRAHE", r);
  }
  // The settlement's own state as of a date in place of the stand-in.
  void real_daj_stan() {
    suite::proc::Daj_stan.provide([](rt::Date d, rt::Array& lista, bool korekty, bool relacja) {
      std::vector<suite::ZdarzenieZapl> l;
      const rt::Decimal stan = settlement::Daj_stan(d, &l, korekty, relacja);
      lista.clear();
      for (const auto& e : l)
        lista.push_back(rt::Value(rt::Array{e.data, e.kwota, e.symbol, e.numer, e.data_dok}));
      return stan;
    });
  }
  // Opens the tables a balance reads, as Bilans does.
  void open_set() {
    for (const char* t : {"DOKUMENT", "DELMOTA", "PLATNOSC", "KONTRAHE"}) dir.open(t);
  }
  void keys(std::initializer_list<int> k) { vb->push_keys(k); }

  testing_support::DataDir dir;
  term::VirtualScreenScope screen;
  RecordingBackend* vb = nullptr;
  print::CaptureScope capture;
  std::map<uint32_t, rt::Decimal> state;  // Daj_stan's answer per DELMOTA row
  int daj_stan_calls = 0;
  bool daj_stan_korekty = false;  // the corrections flag of the last call
};

}  // namespace reportstest
