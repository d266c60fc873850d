// Shared fixture of the payment tests: a data directory with two counterparties' entries,
// the document types, a cash desk and a bank, the settings of a payment, a virtual screen,
// and recording stand-ins for the neighbours' procedures (ledger posting, interest, book).
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "payments/platnosc.h"
#include "platform/db/workarea.h"
#include "platform/rt/expr.h"
#include "platform/rt/text.h"
#include "platform/rt/vars.h"
#include "platform/term/keys.h"
#include "platform/term/terminal.h"
#include "platform/ui/colours.h"
#include "platform/ui/statline.h"
#include "tests/support/datadir_fixture.h"
#include "tests/support/enterprise_fixture.h"
#include "tests/support/held_locks.h"

// Runs fn in a child that holds it until the parent has tried; the child's hold ends with it.
class DrugiProces {
 public:
  explicit DrugiProces(const std::function<bool()>& trzymaj) {
    int gotowy[2], koniec[2];
    EXPECT_EQ(::pipe(gotowy), 0);
    EXPECT_EQ(::pipe(koniec), 0);
    pid_ = ::fork();
    if (pid_ == 0) {
      char c = trzymaj() ? 'T' : 'N';
      (void)!::write(gotowy[1], &c, 1);
      (void)!::read(koniec[0], &c, 1);
      ::_exit(0);
    }
    char c = 0;
    (void)!::read(gotowy[0], &c, 1);
    ok_ = c == 'T';
    koniec_ = koniec[1];
  }
  ~DrugiProces() {
    char c = 'x';
    (void)!::write(koniec_, &c, 1);
    int st = 0;
    ::waitpid(pid_, &st, 0);
  }
  bool ok() const { return ok_; }

 private:
  pid_t pid_ = 0;
  int koniec_ = -1;
  bool ok_ = false;
};

class PaymentsTest : public ::testing::Test {
 protected:
  testing_support::LocksAtStart locks_at_start_;
  using Row = testing_support::DataDir::Row;

  void SetUp() override {
    ui::reset_colours();
    ui::reset_statline();
    testing_support::declare_enterprise_publics({{"qeloperator", "KOWALSKI"},
                                                 {"dm_kasa", 2},
                                                 {"p_fk", false},
                                                 {"dm_fk", 3},
                                                 {"dm_dodfk", false},
                                                 {"dm_na_delm", false},
                                                 {"dm_waldzis", false},
                                                 {"p_ksiega", false},
                                                 {"dm_ksieg", 3},
                                                 {"dm_ods_dat", 2},
                                                 {"p_query", 1},
                                                 {"dm_kurs", 1},
                                                 {"odm_opis", ""},
                                                 {"p_wcz_zap", false}});
    data_ = testing_support::enterprise_data_dir();
    tabele_platnosci();
    typ("FV ", "s", "0", "1");
    typ("FZ ", "z", "0", "1");
    typ("FE ", "s", "1", "1");
    typ("Oo ", "s", "0", "1");
    typ("KP ", "s", "0", "0", "3", "{S}/{N}/{RRRR}");
    typ("KW ", "z", "0", "0", "3");
    typ("BP ", "s", "0", "0", "3");
    kasa_ = add("KASA", {{"przeds", "01 "},
                         {"zaklad", "01"},
                         {"typ", "k"},
                         {"numer_ks", "0001"},
                         {"skrot", "KASA"},
                         {"waluta", "PLN"},
                         {"stan", d("1000")},
                         {"dok_przyj", "KP "},
                         {"dok_wyd", "KW "}});
    bank_ = add("KASA", {{"przeds", "01 "},
                         {"zaklad", "01"},
                         {"typ", "b"},
                         {"numer_ks", "0002"},
                         {"skrot", "BANK"},
                         {"waluta", "PLN"},
                         {"dok_przyj", "BP "}});
    nagraj("DO_EFKI", rt::Value(true));
    nagraj("ODSETKI");
    nagraj("KSIEGUJ", rt::Value(1));
    nagraj("SA_ODSETKI", rt::Value(true));
    nagraj("Ost_dok_noty", rt::Value(true));
    nagraj("Daj_stan", rt::Value(0));
    p_.kier = "Nal";
    p_.d_zapl = dzien(10);
    p_.nr_kont = "     1";
    p_.forma_zapl = "przelew";
    p_.wybor = 1;
    locks_at_start_.mark();
  }
  void TearDown() override {
    locks_at_start_.check();
    data_.reset();
    rt::clear_all_vars();
  }

  static rt::Decimal d(const char* s) { return *rt::Decimal::parse(s); }
  static rt::Date dzien(int n) { return rt::Date::from_ymd(2026, 3, n); }

  uint32_t add(const std::string& table, const Row& row) { return data_->add(table, row); }
  db::WorkArea& area(const std::string& t) { return data_->open(t); }

  void typ(const char* sym, const char* kier, const char* dew, const char* ksiega,
           const char* delmota = "1", const char* szablon = "") {
    add("DOKUMENT", {{"przeds", "01 "},
                     {"zaklad", "01"},
                     {"dokument", sym},
                     {"oper_kier", kier},
                     {"delmota", delmota},
                     {"dewizy", dew},
                     {"ksiega", ksiega},
                     {"szablon", szablon}});
  }

  // A rate row of EUR of the day (NBP's): the bank's selling, buying and average rates.
  void kurs(const char* id, rt::Date dzien, const char* z, const char* s, const char* sred) {
    add("WALUTY", {{"waluta", "EUR"},
                   {"data_wal", dzien},
                   {"data_akt", dzien},
                   {"bank", "NBP"},
                   {"id_kurs", id},
                   {"kurs_wal_z", d(z)},
                   {"kurs_wal_s", d(s)},
                   {"kurs_sred", d(sred)},
                   {"rodzaj", "T"}});
  }

  // One settlement entry of counterparty 1 (or `kontr`), link "N" as its record count.
  uint32_t wpis(const char* dok, const char* nr, const char* do_zap, const char* waluta = "PLN",
                rt::Date data_plat = dzien(20), const char* kw_pod = "0",
                const char* kontr = "     1", const char* kier = "s") {
    ++linki_;
    return add("DELMOTA", {{"przeds", "01 "},
                           {"zaklad", "01"},
                           {"oper_kier", kier},
                           {"kontrahent", kontr},
                           {"dokument", dok},
                           {"nr_dowodu", nr},
                           {"waluta", waluta},
                           {"wartosc", d(do_zap)},
                           {"do_zaplaty", d(do_zap)},
                           {"kw_pod_doz", d(kw_pod)},
                           {"data_dok", dzien(1)},
                           {"data_plat", data_plat},
                           {"delm_odn", rt::PADL(std::to_string(linki_), 6)},
                           {"vat_odn", "V" + std::to_string(linki_)}});
  }

  // The privates the payment screen's header declares for its forms: receivables of
  // counterparty 1 (ALFA) paid by transfer on `d_zapl`, every value of a payment empty.
  static std::unique_ptr<rt::PrivateFrame> ramka_platnosci(rt::Date d_zapl) {
    auto ramka = std::make_unique<rt::PrivateFrame>();
    for (auto [n, v] :
         std::vector<std::pair<const char*, rt::Value>>{{"_kier_", "Nal"},
                                                        {"_oper_kier", "s"},
                                                        {"_d_zapl", d_zapl},
                                                        {"_forma_zapl", rt::PADR("przelew", 30)},
                                                        {"_dokument", "   "},
                                                        {"_nr_dowodu", std::string(50, ' ')},
                                                        {"_data_dok", rt::Date()},
                                                        {"_nr_kont", "     1"},
                                                        {"_kontrahent", "ALFA      "},
                                                        {"_uwagi", std::string(40, ' ')},
                                                        {"_wartosc", rt::Decimal(0)},
                                                        {"_wplata", rt::Decimal(0)},
                                                        {"_kwota", rt::Decimal(0)},
                                                        {"_wal_", "   "},
                                                        {"_kw_podatku", rt::Decimal(0)}})
      ramka->declare(n, v);
    return ramka;
  }

  // The current DELMOTA row is the entry (as the screens leave it).
  void na_wpisie(uint32_t rec) {
    area("DELMOTA").go_to(rec);
    db::select_area("DELMOTA");
  }
  rt::Decimal do_zaplaty(uint32_t rec) {
    area("DELMOTA").go_to(rec);
    return area("DELMOTA").get("do_zaplaty").num();
  }
  rt::Decimal kw_pod_doz(uint32_t rec) {
    area("DELMOTA").go_to(rec);
    return area("DELMOTA").get("kw_pod_doz").num();
  }
  // The payment rows as field maps, in record order.
  std::vector<std::map<std::string, rt::Value>> wiersze() {
    std::vector<std::map<std::string, rt::Value>> out;
    auto& p = area("PLATNOSC");
    for (uint32_t r = 1; r <= p.lastrec(); ++r) {
      p.go_to(r);
      if (p.eof()) continue;
      std::map<std::string, rt::Value> m;
      for (const auto& f : p.fields()) m[rt::LOWER(f.name)] = p.get(f.name);
      out.push_back(m);
    }
    return out;
  }

  // A neighbour's procedure that records its calls and answers `wynik`.
  void nagraj(const std::string& name, rt::Value wynik = {}) {
    rt::register_procedure(name, [this, name, wynik](std::span<rt::Value> a) {
      wywolania_[name].push_back(std::vector<rt::Value>(a.begin(), a.end()));
      return wynik;
    });
  }
  // The tables the payment screens have open, DELMOTA selected: opened again where a test
  // closed them (a start after a kill).
  void tabele_platnosci() {
    for (const char* t : {"DELMOTA", "PLATNOSC", "DOKUMENT", "KASA", "KASA_OBR", "PRZELWEZ",
                          "WALUTY", "KONTRAHE", "KSIEGA", "BAD_OPIS"})
      data_->open(t);
    db::select_area("DELMOTA");
  }
  size_t ile(const std::string& name) { return wywolania_[name].size(); }
  const std::vector<rt::Value>& ostatnie(const std::string& name) {
    return wywolania_[name].back();
  }

  void keys(std::initializer_list<int> ks) { screen_.vb().push_keys(ks); }
  // Whether the text was on the screen as last shown (a message that has closed since
  // included), or stands in the picture being drawn.
  bool shown(std::string_view text) {
    auto in = [&] {
      const auto& s = screen_.vb().shown();
      for (int r = 0; r < s.rows(); ++r)
        if (s.text(r).find(text) != std::string::npos) return true;
      return false;
    };
    if (in()) return true;
    term::refresh();
    return in();
  }

  // The screen as last shown, for a failure's message.
  std::string ekran() {
    std::string out;
    for (const auto& r : screen_.vb().rows_utf8()) out += r + "\n";
    return out;
  }

  std::unique_ptr<testing_support::DataDir> data_;
  term::VirtualScreenScope screen_;
  std::map<std::string, std::vector<std::vector<rt::Value>>> wywolania_;
  payments::Platnosc p_;
  uint32_t kasa_ = 0, bank_ = 0;
  int linki_ = 0;
};
