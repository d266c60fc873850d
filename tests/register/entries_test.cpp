// Operations on the entry under the cursor: delete with its question, edit under the
// semaphore, add, and the directions and positions handed to the other subsystems.
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <stdexcept>

#include "data/tables.h"
#include "platform/db/unit.h"
#include "platform/suite/entries/delmota.h"
#include "register_fixture.h"
#include "tests/support/holder.h"
#include "tests/support/workstation.h"

namespace regtest {
namespace {

using namespace term;

class EntriesTest : public RegisterTest {
 protected:
  void SetUp() override {
    RegisterTest::SetUp();
    standard_data();
    set("dm_order", 2);  // symbol and number: A/1, A/2, A/3, B/1, B/2 (all counterparties)
  }
  static bool exists(uint32_t rec) {
    db::WorkArea& d = db::find_area("DELMOTA") ? *db::find_area("DELMOTA")
                                               : db::open_area(db::install_dir() + "/01/DELMOTA");
    d.go_to(rec);
    return !d.deleted();
  }
};

TEST_F(EntriesTest, DeleteAlwaysAsksAndNoKeepsTheEntry) {
  keys({K_DEL, 'N', K_DOWN, K_DEL, 'T', K_F2, K_ESC});
  reg::Delm_ind("Nal");
  EXPECT_TRUE(shown("Czy skasowac` pozycje` ?"));
  EXPECT_TRUE(exists(overdue_));
  EXPECT_FALSE(exists(settled_));
  auto seen = calls_of(reg::proc::kPodlKor);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].recno, future_) << "the cursor goes to the next entry";
}

// The disk refuses the deletion once it is confirmed (a file-size limit set then, in a child):
// the disk's refusal is told, the register stands for its next key, and the entry stays.
TEST_F(EntriesTest, ADeletionTheDiskRefusesIsToldAndKeepsTheEntry) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    signal(SIGXFSZ, SIG_IGN);
    screen_->while_shown(rt::cp852_to_utf8(rt::_P("Czy skasowac` pozycje` ?")), [this] {
      rlimit limit{100, RLIM_INFINITY};
      setrlimit(RLIMIT_FSIZE, &limit);
      keys({'T'});
    });
    screen_->while_shown(rt::cp852_to_utf8(rt::_P("Pozycja nie zostal`a skasowana.")), [this] {
      keys({K_ENTER, K_ESC});
    });
    keys({K_DOWN, K_DEL});
    int code = 0;
    try {
      reg::Delm_ind("Nal");
    } catch (const std::exception&) {
      code |= 1;  // the failure left the register
    }
    if (!screen_->ever_shown("Brak miejsca na dysku dla pliku")) code |= 2;
    if (screen_->keys_left() != 0) code |= 4;
    _exit(code);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  db::close_all_areas();
  db::settle_orphans(db::PRZEDS_PATH());
  EXPECT_TRUE(exists(settled_));
}

// A deleted document goes back out of the ledger journal: F/1, posted 1 230.00 and then
// 270.00 more, gets -1 500.00 (the journal nets 0.00 for it); F/2, never posted, gets nothing
// and asks nothing. With "Po zapytaniu" the reversal is asked first.
TEST_F(EntriesTest, DeletingAPostedDocumentReversesItsPosting) {
  set("p_fk", true);
  set("dm_dodfk", false);
  set("dm_na_delm", 2);
  for (int dm_fk : {1, 2}) {
    SCOPED_TRACE(dm_fk);
    set("dm_fk", dm_fk);
    // Numbers that stand first in the register's order, new in each round.
    const std::string f1 = "0/" + std::to_string(2 * dm_fk - 1),
                      f2 = "0/" + std::to_string(2 * dm_fk);
    for (const char* kwota : {"1230.00", "270.00"})
      add("FK_DZIEN", {{"przeds", "01 "},
                       {"zaklad", "01"},
                       {"kontrahent", "     1"},
                       {"dokument", "Fv "},
                       {"nr_dowodu", f1},
                       {"waluta", "PLN"},
                       {"wart_pln", dec(kwota)}});
    const uint32_t a1 =
        entry("s", "     1", "Fv ", f1.c_str(), "1500.00", "1500.00", day(1), day(10));
    const uint32_t a2 = entry("s", "     1", "Fv ", f2.c_str(), "200.00", "0.00", day(2), day(10));
    db::close_all_areas();
    const uint32_t przed = db::open_area(dir_ + "/01/FK_DZIEN").lastrec();
    db::close_all_areas();
    keys({K_DEL, 'T'});
    if (dm_fk == 2) keys({K_ENTER});
    keys({K_DEL, 'T', K_ESC});
    // The ledger's question comes before the deletion's change begins.
    bool przed_zmiana = dm_fk != 2;
    if (dm_fk == 2)
      screen_->while_shown(rt::cp852_to_utf8(rt::_P("Czy przesl`ac` dane do FK ?")),
                           [&] { przed_zmiana = db::Unit::current() == nullptr; });
    reg::Delm_ind("Nal");
    EXPECT_EQ(screen_->keys_left(), 0u);
    EXPECT_TRUE(przed_zmiana);
    EXPECT_FALSE(exists(a1));
    EXPECT_FALSE(exists(a2));
    db::close_all_areas();
    db::WorkArea& j = db::open_area(dir_ + "/01/FK_DZIEN");
    ASSERT_EQ(j.lastrec(), przed + 1);
    j.go_to(przed + 1);
    EXPECT_EQ(rt::TRIM(j.get("nr_dowodu").text()), f1);
    EXPECT_EQ(j.get("wart_pln").num(), dec("-1500.00"));
    EXPECT_EQ(j.get("data_dok").date(), day(1));
    db::close_all_areas();
  }
}

// Another workstation deletes the entry while the user is asked: the deletion looks at the
// row under its lock, and the user is told it is gone already.
TEST_F(EntriesTest, AnEntryDeletedElsewhereWhileAskedIsTold) {
  testing_support::Workstation other({[&] {
    db::WorkArea& d = db::open_area(dir_ + "/01/DELMOTA");
    d.go_to(overdue_);
    return suite::KASUJ_REKORD("s");
  }});
  screen_->while_shown(rt::cp852_to_utf8(rt::_P("Czy skasowac` pozycje` ?")),
                       [&] { EXPECT_TRUE(other.step()); });
  keys({K_DEL, 'T', K_ENTER, K_ESC});
  reg::Delm_ind("Nal");
  EXPECT_TRUE(shown("Dokument zostal` jux` usunie`ty na innym stanowisku."));
  EXPECT_FALSE(exists(overdue_));
}

// A receivable 0/1 and a payable 0/2 of 100.00 each, settled by the offset KOM 3/2026 (its
// two entries), the receivable standing first in the register's order.
class OffsetPaidTest : public EntriesTest {
 protected:
  void SetUp() override {
    EntriesTest::SetUp();
    doc_type("KOM", "i", "3");
    r_ = wpis("s", "Fv ", "0/1", "    21");
    z_ = wpis("z", "Fz ", "0/2", "    22");
    ks_ = wpis("s", "KOM", "3/2026", "");
    kz_ = wpis("z", "KOM", "3/2026", "");
    for (const auto& [kier, sym, nr, odn] :
         {std::tuple{"s", "Fv ", "0/1", "    21"}, std::tuple{"z", "Fz ", "0/2", "    22"}})
      add("PLATNOSC", {{"przeds", "01 "},
                       {"zaklad", "01"},
                       {"kontrahent", "     1"},
                       {"oper_kier", kier},
                       {"dokument", sym},
                       {"nr_dowodu", nr},
                       {"dok_komp", "KOM"},
                       {"nr_komp", "3/2026"},
                       {"kwota", dec("100.00")},
                       {"delm_odn", odn}});
  }
  uint32_t wpis(const char* kier, const char* sym, const char* nr, const char* odn) {
    return add("DELMOTA", {{"przeds", "01 "},
                           {"zaklad", "01"},
                           {"oper_kier", kier},
                           {"kontrahent", "     1"},
                           {"dokument", sym},
                           {"nr_dowodu", nr},
                           {"waluta", "PLN"},
                           {"wartosc", dec("100.00")},
                           {"do_zaplaty", dec("0.00")},
                           {"data_dok", day(1)},
                           {"data_plat", day(10)},
                           {"delm_odn", odn}});
  }
  uint32_t r_ = 0, z_ = 0, ks_ = 0, kz_ = 0;
};

// An entry an offset paid: the question names the offset and says it goes with the entry;
// Yes withdraws it, so the offset's other document owes again what the offset took off it.
TEST_F(OffsetPaidTest, DeletingAnEntryAnOffsetPaidNamesTheOffsetAndWithdrawsIt) {
  db::close_all_areas();
  keys({K_DEL, 'N', K_DEL, 'T', K_ESC});
  reg::Delm_ind("Nal");
  EXPECT_TRUE(shown("Dokument rozliczono kompensata`: KOM 3/2026."));
  EXPECT_TRUE(shown("Kompensata zostanie wycofana: jej dokumenty znowu be`da` do zapl`aty."));
  EXPECT_FALSE(exists(r_));
  EXPECT_FALSE(exists(ks_));
  EXPECT_FALSE(exists(kz_));
  ASSERT_TRUE(exists(z_));
  db::WorkArea& d = *db::find_area("DELMOTA");
  d.go_to(z_);
  EXPECT_EQ(d.get("do_zaplaty").num(), dec("100.00"));
}

// The offset withdrawn with the deleted receivable was posted (100.00, under its receivable
// side's counterparty and date): its posting goes back out of the journal with the
// receivable's own, so the ledger nets 0.00 for both documents.
TEST_F(OffsetPaidTest, DeletingAnEntryReversesThePostingOfTheOffsetItWithdraws) {
  set("p_fk", true);
  set("dm_dodfk", false);
  set("dm_na_delm", 2);
  set("dm_fk", 1);
  for (auto [sym, nr] : {std::pair{"Fv ", "0/1"}, std::pair{"KOM", "3/2026"}})
    add("FK_DZIEN", {{"przeds", "01 "},
                     {"zaklad", "01"},
                     {"kontrahent", "     1"},
                     {"dokument", sym},
                     {"nr_dowodu", nr},
                     {"waluta", "PLN"},
                     {"wart_pln", dec("100.00")}});
  db::close_all_areas();
  keys({K_DEL, 'T', K_ESC});
  reg::Delm_ind("Nal");
  EXPECT_EQ(screen_->keys_left(), 0u);
  EXPECT_FALSE(exists(r_));
  EXPECT_FALSE(exists(ks_));
  db::close_all_areas();
  db::WorkArea& j = db::open_area(dir_ + "/01/FK_DZIEN");
  ASSERT_EQ(j.lastrec(), 4u);
  std::map<std::string, rt::Decimal> netto;
  for (uint32_t rec = 1; rec <= j.lastrec(); ++rec) {
    j.go_to(rec);
    netto[rt::TRIM(j.get("dokument").text()) + " " + rt::TRIM(j.get("nr_dowodu").text())] +=
        j.get("wart_pln").num();
  }
  EXPECT_EQ(netto["Fv 0/1"], dec("0.00"));
  EXPECT_EQ(netto["KOM 3/2026"], dec("0.00"));
  j.go_to(4);
  EXPECT_EQ(j.get("data_dok").date(), day(1));
}

// KAMBUD's purchase invoice FZ/24/2026 of 3 820.55, corrected by KZ/11/2026 of -194.53 and
// paid 3 626.02 by the offset KOM 7/2026 against its sales invoices FV/96/2026 (2 000.00) and
// FV/82/2026 (1 626.02): the invoice and its correction net to nothing owed. Deleting the
// invoice withdraws the offset and deletes the correction the question named; with the
// ledger on, each of the four documents' postings nets to 0.00.
TEST_F(EntriesTest, DeletingAnInvoiceAnOffsetPaidDeletesItsCorrectionToo) {
  doc_type("KOM", "i", "3");
  doc_type("FZ ", "z", "1");
  doc_type("KZ ", "z", "2");
  set("p_fk", true);
  set("dm_dodfk", false);
  set("dm_na_delm", 2);
  set("dm_fk", 1);
  auto wpis = [&](const char* kier, const char* sym, const char* nr, const char* wartosc,
                  const char* do_zaplaty, const char* odn, const char* sym_r = "",
                  const char* nr_r = "") {
    return add("DELMOTA", {{"przeds", "01 "},
                           {"zaklad", "01"},
                           {"oper_kier", kier},
                           {"kontrahent", "    31"},
                           {"dokument", sym},
                           {"nr_dowodu", nr},
                           {"waluta", "PLN"},
                           {"wartosc", dec(wartosc)},
                           {"do_zaplaty", dec(do_zaplaty)},
                           {"data_dok", day(3)},
                           {"data_plat", day(17)},
                           {"dokument_r", sym_r},
                           {"nr_dow_r", nr_r},
                           {"delm_odn", odn}});
  };
  const uint32_t fz = wpis("z", "FZ ", "FZ/24/2026", "3820.55", "194.53", "   931");
  const uint32_t kz =
      wpis("z", "KZ ", "KZ/11/2026", "-194.53", "-194.53", "   932", "FZ ", "FZ/24/2026");
  const uint32_t fv96 = wpis("s", "Fv ", "FV/96/2026", "2000.00", "0.00", "   933");
  const uint32_t fv82 = wpis("s", "Fv ", "FV/82/2026", "1626.02", "0.00", "   934");
  const uint32_t kom_s = wpis("s", "KOM", "7/2026", "3626.02", "0.00", "");
  const uint32_t kom_z = wpis("z", "KOM", "7/2026", "3626.02", "0.00", "");
  for (const auto& [kier, sym, nr, kwota, odn] :
       {std::tuple{"z", "FZ ", "FZ/24/2026", "3626.02", "   931"},
        std::tuple{"s", "Fv ", "FV/96/2026", "2000.00", "   933"},
        std::tuple{"s", "Fv ", "FV/82/2026", "1626.02", "   934"}})
    add("PLATNOSC", {{"przeds", "01 "},
                     {"zaklad", "01"},
                     {"kontrahent", "    31"},
                     {"oper_kier", kier},
                     {"dokument", sym},
                     {"nr_dowodu", nr},
                     {"dok_komp", "KOM"},
                     {"nr_komp", "7/2026"},
                     {"kwota", dec(kwota)},
                     {"data_zapl", day(15)},
                     {"delm_odn", odn}});
  for (const auto& [sym, nr, kwota] :
       {std::tuple{"FZ ", "FZ/24/2026", "3820.55"}, std::tuple{"KZ ", "KZ/11/2026", "-194.53"},
        std::tuple{"KOM", "7/2026", "3626.02"}})
    add("FK_DZIEN", {{"przeds", "01 "},
                     {"zaklad", "01"},
                     {"kontrahent", "    31"},
                     {"dokument", sym},
                     {"nr_dowodu", nr},
                     {"waluta", "PLN"},
                     {"wart_pln", dec(kwota)}});
  db::close_all_areas();
  keys({K_DEL, 'T', K_ESC});
  reg::Delm_ind("Zob");
  EXPECT_TRUE(shown("Dokument ma korekte`: KZ KZ/11/2026."));
  EXPECT_TRUE(shown("Korekta zostanie skasowana razem z nim."));
  for (uint32_t r : {fz, kz, kom_s, kom_z}) EXPECT_FALSE(exists(r)) << r;
  db::WorkArea& d = *db::find_area("DELMOTA");
  for (const auto& [rec, owed] : {std::pair{fv96, "2000.00"}, std::pair{fv82, "1626.02"}}) {
    d.go_to(rec);
    EXPECT_FALSE(d.deleted());
    EXPECT_EQ(d.get("do_zaplaty").num(), dec(owed));
  }
  db::close_all_areas();
  db::WorkArea& j = db::open_area(dir_ + "/01/FK_DZIEN");
  std::map<std::string, rt::Decimal> net;
  for (j.go_top(); !j.eof(); j.skip(1))
    net[rt::TRIM(j.get("nr_dowodu").text())] += j.get("wart_pln").num();
  EXPECT_EQ(net["FZ/24/2026"], dec("0.00"));
  EXPECT_EQ(net["KZ/11/2026"], dec("0.00"));
  EXPECT_EQ(net["7/2026"], dec("0.00"));
  db::close_all_areas();
}

// ZIELMAR's invoice FV/500/2026 of 1 230.00 and its correction KS/500/2026 of -123.00,
// standing first in the register's order.
class DeletedCorrectionsTest : public EntriesTest {
 protected:
  void SetUp() override {
    EntriesTest::SetUp();
    doc_type("FV ", "s", "1");
    doc_type("KS ", "s", "2");
    kontr("    23", "ZIELMAR", "Zielmar Szko`l`ka Ros`lin");
    invoice_ = wpis("FV ", "FV/500/2026", "1230.00", "   900", "", "");
    correction_ks_ = wpis("KS ", "KS/500/2026", "-123.00", "   901", "FV ", "FV/500/2026");
  }
  uint32_t wpis(const char* sym, const char* nr, const char* wartosc, const char* odn,
                const char* sym_r, const char* nr_r) {
    return add("DELMOTA", {{"przeds", "01 "},
                           {"zaklad", "01"},
                           {"oper_kier", "s"},
                           {"kontrahent", "    23"},
                           {"dokument", sym},
                           {"nr_dowodu", nr},
                           {"waluta", "PLN"},
                           {"wartosc", dec(wartosc)},
                           {"do_zaplaty", dec(wartosc)},
                           {"data_dok", day(2)},
                           {"data_plat", day(16)},
                           {"dokument_r", sym_r},
                           {"nr_dow_r", nr_r},
                           {"delm_odn", odn}});
  }
  uint32_t invoice_ = 0, correction_ks_ = 0;
};

// The question names the correction, and Yes deletes it with its invoice: no correction is
// left as a credit of 123.00 against nothing.
TEST_F(DeletedCorrectionsTest, DeletingAnInvoiceNamesItsCorrectionAndDeletesItToo) {
  keys({K_DEL, 'T', K_ESC});
  reg::Delm_ind("Nal");
  EXPECT_TRUE(shown("Dokument ma korekte`: KS KS/500/2026."));
  EXPECT_TRUE(shown("Korekta zostanie skasowana razem z nim."));
  EXPECT_FALSE(exists(invoice_));
  EXPECT_FALSE(exists(correction_ks_));
}

// Both documents were posted: the deletion takes both postings back out of the journal,
// 1 230.00 and -123.00 reversed, so the ledger nets 0.00 for each.
TEST_F(DeletedCorrectionsTest, DeletingAnInvoiceReversesItsCorrectionsPostingToo) {
  set("p_fk", true);
  set("dm_dodfk", false);
  set("dm_na_delm", 2);
  set("dm_fk", 1);
  for (auto [sym, nr, kwota] :
       {std::tuple{"FV ", "FV/500/2026", "1230.00"}, std::tuple{"KS ", "KS/500/2026", "-123.00"}})
    add("FK_DZIEN", {{"przeds", "01 "},
                     {"zaklad", "01"},
                     {"kontrahent", "    23"},
                     {"dokument", sym},
                     {"nr_dowodu", nr},
                     {"waluta", "PLN"},
                     {"wart_pln", dec(kwota)}});
  keys({K_DEL, 'T', K_ESC});
  reg::Delm_ind("Nal");
  EXPECT_FALSE(exists(invoice_));
  EXPECT_FALSE(exists(correction_ks_));
  db::close_all_areas();
  db::WorkArea& j = db::open_area(dir_ + "/01/FK_DZIEN");
  std::map<std::string, rt::Decimal> net;
  for (j.go_top(); !j.eof(); j.skip(1))
    net[rt::TRIM(j.get("nr_dowodu").text())] += j.get("wart_pln").num();
  EXPECT_EQ(net["FV/500/2026"], dec("0.00"));
  EXPECT_EQ(net["KS/500/2026"], dec("0.00"));
  EXPECT_EQ(j.lastrec(), 4u);
  db::close_all_areas();
}

// A correction with a payment keeps its invoice: the deletion is refused naming it, before
// any question.
TEST_F(DeletedCorrectionsTest, AnInvoiceWhoseCorrectionHasAPaymentIsNotDeleted) {
  add("PLATNOSC", {{"przeds", "01 "},
                   {"zaklad", "01"},
                   {"oper_kier", "s"},
                   {"kontrahent", "    23"},
                   {"dokument", "KS "},
                   {"nr_dowodu", "KS/500/2026"},
                   {"waluta", "PLN"},
                   {"kwota", dec("-123.00")},
                   {"data_zapl", day(5)},
                   {"delm_odn", "   901"}});
  keys({K_DEL, kDismiss, K_ESC});
  reg::Delm_ind("Nal");
  EXPECT_TRUE(shown("Dokumentu nie mox`na skasowac`: zapl`acono jego korekte` KS KS/500/2026."));
  EXPECT_FALSE(shown("Czy skasowac` pozycje` ?"));
  EXPECT_TRUE(exists(invoice_));
  EXPECT_TRUE(exists(correction_ks_));
  EXPECT_EQ(screen_->keys_left(), 0u);
}

TEST_F(EntriesTest, DeletingTheLastEntryPutsTheCursorOnTheOneBefore) {
  keys({K_CTRL_PGDN, K_DEL, 'T', K_F2, K_ESC});
  reg::Delm_ind("Nal");
  EXPECT_FALSE(exists(correction_));
  auto seen = calls_of(reg::proc::kPodlKor);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].recno, overpaid_);
}

TEST_F(EntriesTest, EditAsksAtQueryTwoAndRunsTheFormInTheEntrysOwnDirection) {
  set("p_query", 2);
  keys({K_F10, K_ENTER, 'T', K_ESC, 'N'});
  reg::Delm_ind();
  EXPECT_TRUE(shown("Czy zmienic` dane w delmotaunkach ?"));
  auto form = calls_of(reg::proc::kDodajNowy);
  ASSERT_EQ(form.size(), 1u);
  EXPECT_FALSE(form[0].args[0].logical());
  EXPECT_FALSE(form[0].args[1].logical());
  EXPECT_EQ(form[0].oper_kier, "s") << "the receivable is edited as a receivable";
  EXPECT_EQ(form[0].recno, overdue_);
  db::WorkArea& d = db::open_area(dir_ + "/01/DELMOTA");
  d.go_to(overdue_);
  EXPECT_TRUE(d.take_semaphore()) << "the edit's semaphore was given back";
  d.release_semaphore();  // the probe's own, not the screen's
}

TEST_F(EntriesTest, InsertAddsWithoutAQuestionAtQueryOne) {
  keys({K_INS, K_ESC});
  reg::Delm_ind("Zob");
  auto form = calls_of(reg::proc::kDodajNowy);
  ASSERT_EQ(form.size(), 1u);
  EXPECT_TRUE(form[0].args[0].logical());
  EXPECT_FALSE(form[0].args[2].logical()) << "a new entry, not a copy";
  EXPECT_FALSE(shown("Czy dodac` nowy wpis do delmotaunko`w ?"));
}

TEST_F(EntriesTest, InterestDocumentViewGetsTheEntrysDirectionNotTheSearchDirection) {
  uint32_t interest = entry("s", "     1", "Oo ", "O/1", "5.00", "5.00", day(7), day(21));
  db::close_all_areas();
  // Both directions, search direction switched to payables, cursor on the interest document.
  keys({K_F3});
  text("Oo");
  keys({K_ENTER, K_F10, K_F2, K_ESC});
  reg::Delm_ind();
  auto seen = calls_of(reg::proc::kPodlOdsetki);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].recno, interest);
  EXPECT_TRUE(seen[0].args[0].logical());
  EXPECT_EQ(seen[0].oper_kier, "z") << "the search direction differs from the entry's";
  EXPECT_EQ(seen[0].args[1].text(), "s");
}

TEST_F(EntriesTest, RecomputationComesBackToTheEntryItRecomputed) {
  handlers()[reg::proc::kOblDoZapl] = [](std::span<rt::Value>) {
    db::find_area("DELMOTA")->go_bottom();
    return rt::Value(true);
  };
  keys({K_DOWN, K_DOWN, K_ALT_F8, K_F2, K_ESC});
  reg::Delm_ind("Nal");
  auto recomputed = calls_of(reg::proc::kOblDoZapl);
  auto after = calls_of(reg::proc::kPodlKor);
  ASSERT_EQ(recomputed.size(), 1u);
  ASSERT_EQ(after.size(), 1u);
  EXPECT_EQ(recomputed[0].recno, future_);
  EXPECT_EQ(after[0].recno, future_);
}

TEST_F(EntriesTest, PaymentsViewGetsTheNoteTestAsABlock) {
  rt::Value answer;
  handlers()[reg::proc::kPodlPlat] = [&](std::span<rt::Value> a) {
    answer = a[0].eval();
    return rt::Value();
  };
  keys({K_F8, K_ESC});
  reg::Delm_ind("Nal");
  ASSERT_EQ(calls_of(reg::proc::kPodlPlat).size(), 1u);
  ASSERT_TRUE(answer.is_logical());
  EXPECT_FALSE(answer.logical()) << "nothing is on the note list";
}

TEST_F(EntriesTest, DemandModeRefusesEditAddAndDeleteButShowsPayments) {
  open_caller_set();
  db::find_area("DELMOTA")->set_filter("delmota->oper_kier == 's' .and. delmota->do_zaplaty <> 0");
  keys({K_ENTER, K_F4, K_INS, K_CTRL_INS, K_DEL, K_F8, K_ESC});
  reg::Delm_ind("Nal", rt::Value(), day(20));
  EXPECT_TRUE(calls_of(reg::proc::kDodajNowy).empty());
  EXPECT_FALSE(shown("Czy skasowac` pozycje` ?"));
  EXPECT_EQ(calls_of(reg::proc::kPodlPlat).size(), 1u);
  EXPECT_TRUE(exists(overdue_));
}

TEST_F(EntriesTest, AStatusThatHidesEveryRowLeavesNothingToDelete) {
  // BETA has only negative amounts: the unpaid status, chosen with Alt+F7 or in force from
  // the start, hides both of its entries, so the list is empty and asks to add.
  open_caller_set();
  set("dm_order", 0);
  for (int start_status : {1, 2}) {
    SCOPED_TRACE(start_status);
    set("dm_zapldok", start_status);
    db::find_area("KONTRAHE")->set_order(data::kKontraheByCode);
    db::find_area("KONTRAHE")->seek(rt::Value("01      2"));
    screen_->pictures.clear();
    if (start_status == 1) keys({K_ALT_F7, 'N'});
    keys({K_DEL, 'T', 'N'});
    reg::Delm_ind("Nal", "     2");
    EXPECT_TRUE(exists(overpaid_)) << "the hidden entry under the cursor is not deleted";
    EXPECT_TRUE(exists(correction_));
    EXPECT_TRUE(shown("Rejestr delmotaunko`w (nalex`nos`ci) jest pusty !"));
    EXPECT_EQ(screen_->exhausted(), 0);
  }
}

TEST_F(EntriesTest, ASemaphoreIsGivenBackWhenTheDialogUnderItFails) {
  // The register of one counterparty works on its caller's tables, which stay open after
  // the failure: the entry must not stay held against every other workstation.
  open_caller_set();
  set("dm_order", 0);  // A/1 first
  handlers()[reg::proc::kSaOdsetki] = [](std::span<rt::Value>) { return rt::Value(true); };
  handlers()[reg::proc::kOstDokNoty] = [](std::span<rt::Value>) { return rt::Value(true); };
  const std::pair<const char*, std::vector<int>> cases[] = {
      {reg::proc::kDodajNowy, {K_ENTER}},          // the entry form
      {reg::proc::kTworzOdsetki, {K_F7, K_ENTER}}  // the interest dialog
  };
  for (const auto& [dialog, script] : cases) {
    SCOPED_TRACE(dialog);
    handlers()[dialog] = [](std::span<rt::Value>) -> rt::Value {
      throw std::runtime_error("DELMOTA.DBF: the disk is full");
    };
    db::find_area("KONTRAHE")->set_order(data::kKontraheByCode);
    db::find_area("KONTRAHE")->seek(rt::Value("01      1"));
    for (int k : script) keys({k});
    EXPECT_THROW(reg::Delm_ind("Nal", "     1"), std::runtime_error);
    db::WorkArea& other = db::open_area(dir_ + "/01/DELMOTA", "OTHER");
    other.go_to(overdue_);
    EXPECT_TRUE(other.take_semaphore());
    other.release_semaphore();
    db::close_area(other);
    handlers().erase(dialog);
  }
}

TEST_F(EntriesTest, OffsetDocumentIsNotEditedAndF8ShowsItsPaymentRows) {
  doc_type("Ko ", "i", "3");
  uint32_t offset = entry("s", "     1", "Ko ", "K/1", "0.00", "0.00", day(9), day(9));
  db::close_all_areas();
  keys({K_CTRL_PGDN, K_UP, K_ENTER, K_F4, K_F8, K_ESC});  // ..., Ko  K/1, Kr  B/2
  reg::Delm_ind("Nal");
  EXPECT_TRUE(calls_of(reg::proc::kDodajNowy).empty());
  EXPECT_TRUE(calls_of(reg::proc::kPodlPlat).empty());
  auto rows = calls_of(reg::proc::kWyswKomp);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].recno, offset);
}

TEST_F(EntriesTest, EditAndDeleteOfAnEntryHeldElsewhereSaySoAndChangeNothing) {
  testing_support::Holder other(testing_support::Holder::TablePath{dir_ + "/01/DELMOTA"}, overdue_,
                                true);
  ASSERT_TRUE(other.held());
  // Each refusal's message takes a key; nothing else is asked.
  keys({K_F4, 'x', K_DEL, 'x', K_ESC});
  reg::Delm_ind("Nal");
  EXPECT_TRUE(shown("Aktualna pozycja jest zablokowana przez innego ux`ytkownika w sieci !"));
  EXPECT_FALSE(shown("Czy skasowac` pozycje` ?"));
  EXPECT_TRUE(calls_of(reg::proc::kDodajNowy).empty());
  EXPECT_TRUE(exists(overdue_));
}

TEST_F(EntriesTest, OffsetNumberStoredRightAlignedShowsInTheNumberColumn) {
  doc_type("KOM", "i", "3");
  const std::string nr = rt::PADL("7/2025", 50);
  entry("s", "     1", "KOM", nr.c_str(), "0.00", "0.00", day(9), day(9));
  db::close_all_areas();
  keys({K_CTRL_PGDN, K_ESC});
  reg::Delm_ind("Nal");
  EXPECT_TRUE(shown("KOM 7/2025 "));
  EXPECT_TRUE(shown("Fv  A/1 "));  // numbers stored from the left are shown as they were
}

}  // namespace
}  // namespace regtest
