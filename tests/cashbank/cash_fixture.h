// Shared fixture of the cash desk tests: a data directory with enterprise "01 " branch "01",
// payment types of each direction, a cash desk "0001" and a bank "0002", today fixed at
// 20.03.2026 and the working date at 18.03.2026, the desk tables open as the list of desks
// opens them, a virtual screen, scripted answers for the walks' questions, and a second
// process that holds a row as another workstation would.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>

#include <deque>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "cashbank/entry_rules.h"
#include "cashbank/interaction.h"
#include "cashbank/removal.h"
#include "platform/db/dblib.h"
#include "platform/db/lockguard.h"
#include "platform/db/unit.h"
#include "platform/db/workarea.h"
#include "platform/rt/date.h"
#include "platform/rt/text.h"
#include "platform/rt/vars.h"
#include "platform/term/terminal.h"
#include "platform/ui/colours.h"
#include "platform/ui/statline.h"
#include "tests/support/child.h"
#include "tests/support/datadir_fixture.h"
#include "tests/support/enterprise_fixture.h"
#include "tests/support/held_locks.h"
#include "tests/support/holder.h"

namespace cashtest {

inline rt::Date day(int d, int m = 3) {
  return rt::Date::from_ymd(2026, m, d);
}
inline rt::Decimal dec(const char* s) {
  return *rt::Decimal::parse(s);
}

// Another workstation holding the semaphore or the record lock of one row of the table at
// `path`; a row it cannot hold ends the test at once.
class Holder : public testing_support::Holder {
 public:
  enum Kind { Semaphore, Lock };
  Holder(const std::string& path, uint32_t recno, Kind kind)
      : testing_support::Holder(TablePath{path}, recno, kind == Semaphore) {
    if (!held()) throw std::runtime_error("holder failed");
  }
};

// Scripted answers of a walk: questions asked (with their details), answers given in turn
// (no when the script has run out, which the test then sees in `asked`).
struct Script {
  std::deque<bool> answers;
  std::deque<bool> escapes;
  std::vector<std::pair<std::string, std::vector<std::string>>> asked;
  std::vector<std::string> messages;
  std::vector<std::pair<long long, long long>> progress;

  cash::Interaction io() {
    cash::Interaction i;
    i.esc_pressed = [this] {
      if (escapes.empty()) return false;
      bool e = escapes.front();
      escapes.pop_front();
      return e;
    };
    i.ask = [this](bool, const std::string& q, const std::vector<std::string>& d) {
      asked.emplace_back(q, d);
      if (answers.empty()) return false;
      bool a = answers.front();
      answers.pop_front();
      return a;
    };
    i.progress = [this](long long done, long long total) { progress.emplace_back(done, total); };
    i.message = [this](const std::string& t) { messages.push_back(t); };
    return i;
  }
};

// The list gives the screen back when it closes, so what it showed is looked for among the
// pictures the screen kept.
using RecordingBackend = testing_support::RecordingBackend;

class CashTest : public ::testing::Test {
 protected:
  testing_support::LocksAtStart locks_at_start_;
  using Row = testing_support::DataDir::Row;

  void SetUp() override {
    rt::set_clock([] { return day(20); });
    rt::set_working_date(day(18));
    testing_support::declare_enterprise_publics({{"p_query", 1},
                                                 {"kas_okr", 1},
                                                 {"qeloperator", "JAN"},
                                                 {"ttr_init", false},
                                                 {"ttr_wlacz", 0}});
    data_ = testing_support::enterprise_data_dir();
    ui::reset_statline();
    ui::reset_colours();
    scope_ = std::make_unique<term::VirtualScreenScope>(25, 80);
    locks_at_start_.mark();
  }
  void TearDown() override {
    locks_at_start_.check();
    db::close_all_areas();
    scope_.reset();
    rt::set_clock(nullptr);
    rt::set_working_date(rt::Date());
    rt::clear_all_vars();
    data_.reset();
  }

  // The screen's back end swapped for one that keeps every picture it shows.
  RecordingBackend* record_pictures() {
    auto backend = std::make_unique<RecordingBackend>();
    RecordingBackend* installed = backend.get();
    term::install(std::move(backend));
    return installed;
  }
  uint32_t add(const std::string& table, const Row& row) { return data_->add(table, row); }
  void doc_type(const char* symbol, const char* dir, const char* kind = "3", const char* name = "",
                const char* dewizy = "0", const char* zaklad = "01") {
    add("DOKUMENT", {{"przeds", "01 "},
                     {"zaklad", zaklad},
                     {"dokument", symbol},
                     {"nazwa_dok", name},
                     {"oper_kier", dir},
                     {"delmota", kind},
                     {"dewizy", dewizy}});
  }
  uint32_t desk(const char* typ, const char* numer, const char* waluta, const char* stan,
                const char* vat_stan = "0", const char* vat_otwar = "0") {
    return add("KASA", {{"przeds", "01 "},
                        {"zaklad", "01"},
                        {"typ", typ},
                        {"numer_ks", numer},
                        {"skrot", numer},
                        {"waluta", waluta},
                        {"otwarcie", dec(stan)},
                        {"stan", dec(stan)},
                        {"vat_otwar", dec(vat_otwar)},
                        {"vat_stan", dec(vat_stan)},
                        {"data_ksg", day(19)}});
  }
  uint32_t doc(const char* typ, const char* numer, const char* symbol, const char* nr,
               const char* kwota, const char* vat = "0", bool split = false,
               rt::Date date = day(5)) {
    return add("KASA_OBR", {{"przeds", "01 "},
                            {"zaklad", "01"},
                            {"typ", typ},
                            {"numer_ks", numer},
                            {"dokument", symbol},
                            {"nr_dowodu", nr},
                            {"numer", "     1"},
                            {"data_ksg", date},
                            {"kwota", dec(kwota)},
                            {"kwota_vat", dec(vat)},
                            {"split_pay", split},
                            {"status1", "N"},
                            {"status2", "N"},
                            {"status3", "N"}});
  }
  // The usual types: receipts KP, payouts KW, a payment type of neither direction IN, a
  // currency receipt WB, an invoice type FV, and a receipt of another branch.
  void standard_types() {
    doc_type("KP ", "s", "3", "Wpl`ata goto`wki");
    doc_type("KW ", "z", "3", "Wypl`ata");
    doc_type("IN ", "i", "3", "Inne");
    doc_type("WB ", "s", "3", "Wpl`ata walutowa", "1");
    doc_type("FV ", "s", "1", "Faktura");
    doc_type("KX ", "s", "3", "Obca", "0", "02");
  }
  // The tables as the list of desks holds them open.
  void open_set() {
    ASSERT_TRUE(db::_OPEN_SET("DOKUMENT | KONTRAHE | DZIENNIK | KASA | KASA_OBR", "SSSSS"));
  }
  // A step of another workstation: the desk tables opened as the list opens them, and the
  // desk deleted with a yes to the question.
  std::function<bool()> delete_desk_step(uint32_t kasa) {
    return [this, kasa] {
      if (!db::_OPEN_SET("DOKUMENT | KONTRAHE | DZIENNIK | KASA | KASA_OBR", "SSSSS")) return false;
      stand_on(kasa);
      Script yes;
      yes.answers = {true};
      return cash::delete_register(yes.io());
    };
  }
  // Cash desk 0001 opened at 20 000.00 with KP/23/2026 1 283.36 (05.03) and KP/24/2026
  // 3 858.62 (06.03) of counterparty 1: its stored state 25 141.98, KP's last number 24 (numbered
  // "KP/24/2026"). The
  // desk tables, with the standard types, are open already (this workstation has looked at the
  // directory) and stand on the desk; KP/24 is answered in `kp24`.
  uint32_t desk_of_two_receipts(uint32_t& kp24) {
    const uint32_t kasa = desk("k", "0001", "PLN", "20000.00");
    doc("k", "0001", "KP ", "KP/23/2026", "1283.36", "0", false, day(5));
    kp24 = doc("k", "0001", "KP ", "KP/24/2026", "3858.62", "0", false, day(6));
    db::WorkArea& k = area("KASA");
    k.go_to(kasa);
    {
      db::RecordLock l(k);
      k.put("stan", dec("25141.98"));
    }
    db::WorkArea& d = area("DOKUMENT");
    for (d.go_top(); !d.eof(); d.skip())
      if (d.get("dokument").text() == "KP ") {
        db::RecordLock l(d);
        d.put("nr_dow_os", dec("24"));
        d.put("szablon", "{S}/{N}/{RRRR}");
      }
    db::WorkArea& obr = area("KASA_OBR");
    for (uint32_t r = 1; r <= obr.lastrec(); ++r) {
      obr.go_to(r);
      db::RecordLock l(obr);
      obr.put("kontrahent", "     1");
      obr.put("numer", r == kp24 ? "    24" : "    23");
    }
    stand_on(kasa);
    return kasa;
  }
  // Another workstation, a process that opens the desk tables as the list does and stands on
  // `kasa` (and `obr`), killed after the n-th write of `change`: its unit is left on disk for
  // whoever comes next, and this workstation has not looked at the directory since.
  void die_after_write(int n, uint32_t kasa, uint32_t obr, const std::function<bool()>& change) {
    const testing_support::ChildEnd end = testing_support::run_child([&] {
      db::close_all_areas();
      if (!db::_OPEN_SET("DOKUMENT | KONTRAHE | DZIENNIK | KASA | KASA_OBR", "SSSSS")) return false;
      area("KASA").go_to(kasa);
      if (obr) area("KASA_OBR").go_to(obr);
      db::kill_after_write(n);
      return change();
    });
    ASSERT_EQ(end.status, 100 + SIGKILL);
  }
  // Another workstation's new receipt `nr` of `kwota` on 07.03 into `kasa`, killed after its
  // three writes (the row, the desk's balance, the type's last number) before its unit was
  // whole.
  void die_saving_receipt(uint32_t kasa, const char* nr, int64_t numer, const char* kwota) {
    die_after_write(3, kasa, 0, [&] {
      cash::EntryValues v;
      v.dokument = "KP ";
      v.oper_kier = "s";
      v.nr_dowodu = numer;
      v.text_dowodu = nr;
      v.data_ksg = day(7);
      v.kontrahent = "     1";
      v.kwota = dec(kwota);
      v.tresc = "zapl`ata za";
      uint32_t rec = 0;
      return cash::save_new(v, rec) == cash::SaveOutcome::Saved;
    });
  }
  db::WorkArea& area(const char* alias) { return *db::find_area(alias); }
  // KASA and KASA_OBR on the given rows (0: leave as is).
  void stand_on(uint32_t kasa, uint32_t obr = 0) {
    if (kasa) area("KASA").go_to(kasa);
    if (obr) area("KASA_OBR").go_to(obr);
  }
  rt::Decimal num(const char* alias, const char* field) { return area(alias).get(field).num(); }
  std::string path(const char* table) const { return data_->firm_dir() + table; }

  std::unique_ptr<testing_support::DataDir> data_;
  std::unique_ptr<term::VirtualScreenScope> scope_;
};

}  // namespace cashtest
