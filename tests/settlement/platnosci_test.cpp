// The payments of one entry: the temporary list (kinds, corrections, widths, order, deleted
// rows, read back by an independent reader), deleting a payment or a prepayment with its
// refusals, and the views on the virtual screen.
#include "settlement/platnosci.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <tuple>

#include "data/tables.h"
#include "platform/db/fileio.h"
#include "platform/db/lockguard.h"
#include "platform/db/unit.h"
#include "platform/rt/numfmt.h"
#include "platform/suite/entries/powiazanie.h"
#include "platform/suite/postings/postings.h"
#include "platform/suite/tables/table_files.h"
#include "platform/term/keys.h"
#include "platform/ui/picture_edit.h"
#include "settlement/settlement.h"
#include "settlement/tmpplat.h"
#include "settlement_fixture.h"
#include "tests/support/child.h"
#include "tests/support/holder.h"
#include "tests/support/resized_screen.h"
#include "tests/support/workstation.h"

namespace {

using namespace settest;
using namespace settlement;

class PlatnosciTest : public SettlementTest {
 protected:
  void SetUp() override {
    SettlementTest::SetUp();
    register_procedures();
    open_set();
    e_ = entry("Fv ", "F/1", "1000.00", day(1), "1");
    db::WorkArea& d = at(e_);
    ASSERT_TRUE(d.lock_record(e_));
    d.put("kw_podatku", rt::Value(dec("230.00")));
    d.unlock();
    owes("700.00", "207.00");
  }
  // The entry's amount and VAT still to pay.
  void owes(const char* do_zaplaty, const char* kw_pod_doz) {
    db::WorkArea& d = at(e_);
    ASSERT_TRUE(d.lock_record(e_));
    d.put("do_zaplaty", rt::Value(dec(do_zaplaty)));
    d.put("kw_pod_doz", rt::Value(dec(kw_pod_doz)));
    d.unlock();
  }
  std::vector<std::vector<rt::Value>> rows(TmpPlat& t) {
    std::vector<std::vector<rt::Value>> out;
    db::WorkArea& a = t.area();
    for (a.go_top(); !a.eof(); a.skip(1))
      out.push_back({a.get("kwota"), a.get("forma_zapl"), a.get("dokument"), a.get("typ_dok"),
                     a.get("rekord")});
    return out;
  }
  // Deletes payment row `wiersz` of entry `wpis` in the payment view, Enter on the message of
  // what happened to the book.
  void usun_z_widoku(uint32_t wpis, uint32_t wiersz) {
    auto t = TmpPlat::zr_tmpplat();
    at(wpis);
    ASSERT_TRUE(wypelnij(*t, TrybPlatnosci::Zaplaty, "s", false));
    db::WorkArea& a = t->area();
    for (a.go_top(); !a.eof(); a.skip(1))
      if (a.get("rekord").num() == rt::Decimal(static_cast<long>(wiersz))) break;
    ASSERT_FALSE(a.eof());
    at(wpis);
    keys({term::K_ENTER});
    EXPECT_EQ(usun_platnosc(*t, nullptr, [](bool) { return true; }), WynikUsuwania::Usunieto);
  }
  uint32_t e_ = 0;
};

TEST_F(PlatnosciTest, TemporaryListHoldsPaymentsOffsetsAndCorrections) {
  const uint32_t p1 = payment("Fv ", "F/1", "100.00", day(5), "1", "s", "23.00");
  const uint32_t p2 = payment("Fv ", "F/1", "200.00", day(3), "1");
  payment("Fv ", "F/1", "999.00", day(3), "7");  // the same document of another entry
  db::WorkArea& p = open("PLATNOSC");
  p.go_to(p2);
  ASSERT_TRUE(p.lock_record(p2));
  p.put("dok_komp", rt::Value(std::string("Ko ")));
  p.put("nr_komp", rt::Value(rt::PADR(std::string(40, '9'), 50)));
  p.unlock();
  correction("Kr ", "K/1", "-150.00", day(5), "2", "Fv ", "F/1");
  at(e_);
  EXPECT_TRUE(ma_zaplate());
  EXPECT_TRUE(jest_kor());
  auto t = TmpPlat::zr_tmpplat();
  ASSERT_TRUE(t);
  const std::string path = t->path();
  at(e_);
  ASSERT_TRUE(wypelnij(*t, TrybPlatnosci::Zaplaty, "s", true));
  auto r = rows(*t);
  ASSERT_EQ(r.size(), 3u);
  EXPECT_EQ(r[0][3].num(), rt::Decimal(kTypKompensata));         // 3 March
  EXPECT_EQ(r[0][2].text(), "Ko  " + std::string(25, '9'));      // cut at 29
  EXPECT_EQ(r[1][4].num(), rt::Decimal(static_cast<long>(p1)));  // 5 March: the payment first
  EXPECT_EQ(r[1][3].num(), rt::Decimal(kTypZaplata));
  EXPECT_EQ(r[2][0].num(), dec("150.00"));
  EXPECT_EQ(rt::TRIM(r[2][1].text()), "Korekta");
  EXPECT_EQ(r[2][3].num(), rt::Decimal(kTypKorekta));
  EXPECT_EQ(r[2][4].num(), rt::Decimal(0));
  t->area().go_top();
  t->area().delete_record();
  EXPECT_EQ(rows(*t).size(), 2u);
  t->area().flush();
  if (std::system("/usr/bin/python3 -c 'import dbf' 2>/dev/null") == 0) {
    const std::string cmd =
        "/usr/bin/python3 -c \"import dbf; t = dbf.Table('" + path +
        "'); t.open(dbf.READ_ONLY); assert len(t) == 3; assert t[2].forma_zapl.strip() == "
        "'Korekta'; assert t[2].kwota == 150\"";
    EXPECT_EQ(std::system(cmd.c_str()), 0);
  }
  t.reset();
  EXPECT_FALSE(std::filesystem::exists(path));
}

// An interest document names the invoice as its base, as a correction does: the list of the
// invoice's payments with its corrections takes the correction and its payments and leaves
// the interest document out, whichever of the two was written first.
TEST_F(PlatnosciTest, TheListWithCorrectionsLeavesTheInterestDocumentOut) {
  for (const bool odsetki_pierwsze : {false, true}) {
    SCOPED_TRACE(odsetki_pierwsze);
    TearDown();
    SetUp();
    if (odsetki_pierwsze) correction("Oo ", "1/2026", "60.18", day(16), "901", "Fv ", "F/1");
    correction("Kr ", "K/1", "-150.00", day(5), "2", "Fv ", "F/1");
    if (!odsetki_pierwsze) correction("Oo ", "1/2026", "60.18", day(16), "901", "Fv ", "F/1");
    at(e_);
    EXPECT_TRUE(jest_kor());
    auto t = TmpPlat::zr_tmpplat();
    ASSERT_TRUE(t);
    at(e_);
    ASSERT_TRUE(wypelnij(*t, TrybPlatnosci::Zaplaty, "s", true));
    auto r = rows(*t);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0][0].num(), dec("150.00"));
    EXPECT_EQ(rt::TRIM(r[0][2].text()), "Kr  K/1");
  }
}

TEST_F(PlatnosciTest, DeletingAPaymentGivesItsAmountAndVatBack) {
  payment("Fv ", "F/1", "100.00", day(5), "1", "s", "23.00");
  auto t = TmpPlat::zr_tmpplat();
  at(e_);
  ASSERT_TRUE(wypelnij(*t, TrybPlatnosci::Zaplaty, "s", false));
  t->area().go_top();
  // Marked for an interest note: refused before anything is held.
  at(e_);
  EXPECT_EQ(usun_platnosc(
                *t, [] { return true; }, nullptr),
            WynikUsuwania::Odmowa);
  at(e_);
  EXPECT_EQ(usun_platnosc(*t, nullptr, [](bool) { return false; }), WynikUsuwania::Rezygnacja);
  {
    Holder other("DELMOTA", e_, true);
    at(e_);
    EXPECT_EQ(usun_platnosc(*t, nullptr, [](bool) { return true; }), WynikUsuwania::Zablokowane);
  }
  at(e_);
  EXPECT_EQ(usun_platnosc(*t, nullptr, [](bool) { return true; }), WynikUsuwania::Usunieto);
  db::WorkArea& d = at(e_);
  EXPECT_EQ(d.get("do_zaplaty").num(), dec("800.00"));
  EXPECT_EQ(d.get("kw_pod_doz").num(), dec("230.00"));
  EXPECT_TRUE(rows(*t).empty());
}

// FV/81/2026 (3 777.47) paid 100.00 by another workstation that died after writing its payment
// row, before the payment was whole. The list read since still shows the 100.00; deleting it
// finds the payment gone with the dead change, and the invoice owes its 3 777.47 (not the
// 3 877.47 of the amount read before the locks given back on top of the rollback).
TEST_F(PlatnosciTest, DeletingAPaymentOfADeadProgramLeavesTheInvoiceOwingItsValue) {
  const uint32_t fv = entry("Fv ", "FV/81/2026", "3777.47", day(1), "81");
  const testing_support::ChildEnd dead = testing_support::run_child([&]() -> bool {
    db::close_all_areas();
    open_set();
    db::Unit unit(db::PRZEDS_PATH());
    payment("Fv ", "FV/81/2026", "100.00", day(5), "81");
    db::io::kill_self();
  });
  ASSERT_EQ(dead.status, 100 + SIGKILL);
  auto t = TmpPlat::zr_tmpplat();
  at(fv);
  ASSERT_TRUE(wypelnij(*t, TrybPlatnosci::Zaplaty, "s", false));
  t->area().go_top();
  ASSERT_FALSE(t->area().eof());
  ASSERT_EQ(t->area().get("kwota").num(), dec("100.00"));
  at(fv);
  EXPECT_EQ(usun_platnosc(*t, nullptr, [](bool) { return true; }), WynikUsuwania::JuzUsunieta);
  EXPECT_EQ(at(fv).get("do_zaplaty").num(), dec("3777.47"));
  db::WorkArea& p = open("PLATNOSC");
  for (uint32_t r = 1; r <= p.lastrec(); ++r) {
    p.go_to(r);
    EXPECT_TRUE(p.deleted() || rt::TRIM(p.get("nr_dowodu").text()) != "FV/81/2026") << r;
  }
}

// The payment view of FV/81/2026 filled after the other workstation died with its 100.00, before
// anything looked at the directory: at the first key the dead payment goes from the list, which
// is then empty, and the invoice owes its 3 777.47.
TEST_F(PlatnosciTest, ThePaymentViewDropsADeadProgramsPaymentAtTheNextKey) {
  rt::PrivateFrame f;
  f.declare("_oper_kier", "s");
  const uint32_t fv = entry("Fv ", "FV/81/2026", "3777.47", day(1), "81");
  const testing_support::ChildEnd dead = testing_support::run_child([&]() -> bool {
    db::close_all_areas();
    open_set();
    db::Unit unit(db::PRZEDS_PATH());
    payment("Fv ", "FV/81/2026", "100.00", day(5), "81");
    db::io::kill_self();
  });
  ASSERT_EQ(dead.status, 100 + SIGKILL);
  at(fv);
  keys({term::K_HOME, term::K_ESC, term::K_ESC});
  podl_plat(nullptr);
  ASSERT_GE(screen_->at_key.size(), 2u);
  bool dead_row_shown = false;
  for (const auto& row : screen_->at_key[1])
    dead_row_shown = dead_row_shown || row.find("100.00") != std::string::npos;
  EXPECT_FALSE(dead_row_shown);
  EXPECT_TRUE(shown("Brak danych !"));
  EXPECT_EQ(at(fv).get("do_zaplaty").num(), dec("3777.47"));
}

// An entry paid off owes no VAT, whatever payment paid it off: deleting the payment that
// paid it off gives back, with the amount, the VAT its split payments have not paid (230.00
// less the 23.00 paid by split payment), not the 0.00 the paying off left.
TEST_F(PlatnosciTest, DeletingThePaymentThatPaidTheEntryOffGivesItsVatBack) {
  owes("0.00", "0.00");
  payment("Fv ", "F/1", "300.00", day(3), "1", "s", "23.00");
  payment("Fv ", "F/1", "700.00", day(5), "1");
  auto t = TmpPlat::zr_tmpplat();
  at(e_);
  ASSERT_TRUE(wypelnij(*t, TrybPlatnosci::Zaplaty, "s", false));
  t->area().go_top();
  t->area().skip(1);
  ASSERT_EQ(t->area().get("kwota").num(), dec("700.00"));
  at(e_);
  EXPECT_EQ(usun_platnosc(*t, nullptr, [](bool) { return true; }), WynikUsuwania::Usunieto);
  db::WorkArea& d = at(e_);
  EXPECT_EQ(d.get("do_zaplaty").num(), dec("700.00"));
  EXPECT_EQ(d.get("kw_pod_doz").num(), dec("207.00"));
}

// Paid off by 900.00 and 100.00 without split payment: deleting the 100.00 gives back the
// VAT, but the entry owes 100.00 again and so no more than 100.00 of VAT.
TEST_F(PlatnosciTest, VatGivenBackIsNoMoreThanTheEntryOwesAgain) {
  owes("0.00", "0.00");
  payment("Fv ", "F/1", "900.00", day(3), "1");
  payment("Fv ", "F/1", "100.00", day(5), "1");
  auto t = TmpPlat::zr_tmpplat();
  at(e_);
  ASSERT_TRUE(wypelnij(*t, TrybPlatnosci::Zaplaty, "s", false));
  t->area().go_top();
  t->area().skip(1);
  ASSERT_EQ(t->area().get("kwota").num(), dec("100.00"));
  at(e_);
  EXPECT_EQ(usun_platnosc(*t, nullptr, [](bool) { return true; }), WynikUsuwania::Usunieto);
  db::WorkArea& d = at(e_);
  EXPECT_EQ(d.get("do_zaplaty").num(), dec("100.00"));
  EXPECT_EQ(d.get("kw_pod_doz").num(), dec("100.00"));
}

// Paid 900.00 without split payment the entry owes 100.00 and so 100.00 of VAT, held down by
// that rest: deleting the payment gives back the whole 230.00 of VAT with the 1 000.00.
TEST_F(PlatnosciTest, DeletingAPaymentGivesBackTheVatTheRestHeldDown) {
  owes("100.00", "100.00");
  payment("Fv ", "F/1", "900.00", day(3), "1");
  auto t = TmpPlat::zr_tmpplat();
  at(e_);
  ASSERT_TRUE(wypelnij(*t, TrybPlatnosci::Zaplaty, "s", false));
  t->area().go_top();
  ASSERT_EQ(t->area().get("kwota").num(), dec("900.00"));
  at(e_);
  EXPECT_EQ(usun_platnosc(*t, nullptr, [](bool) { return true; }), WynikUsuwania::Usunieto);
  db::WorkArea& d = at(e_);
  EXPECT_EQ(d.get("do_zaplaty").num(), dec("1000.00"));
  EXPECT_EQ(d.get("kw_pod_doz").num(), dec("230.00"));
}

// Overpaid by 900.00, 150.00 and 100.00 without split payment (1 000.00 - 1 150.00 = -150.00,
// no VAT owed): deleting the 100.00 leaves it overpaid (-50.00), still owing no VAT; deleting
// then the 150.00 makes it owe 100.00 again, and with it 100.00 of its 230.00 VAT.
TEST_F(PlatnosciTest, DeletingAPaymentOfAnOverpaidEntryGivesItsVatBack) {
  owes("-150.00", "0.00");
  payment("Fv ", "F/1", "900.00", day(3), "1");
  payment("Fv ", "F/1", "150.00", day(5), "1");
  payment("Fv ", "F/1", "100.00", day(6), "1");
  struct Case {
    const char* usuwana;
    const char* do_zaplaty;
    const char* kw_pod_doz;
  } cases[] = {{"100.00", "-50.00", "0.00"}, {"150.00", "100.00", "100.00"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.usuwana);
    auto t = TmpPlat::zr_tmpplat();
    at(e_);
    ASSERT_TRUE(wypelnij(*t, TrybPlatnosci::Zaplaty, "s", false));
    t->area().go_top();
    while (!t->area().eof() && t->area().get("kwota").num() != dec(c.usuwana)) t->area().skip(1);
    ASSERT_FALSE(t->area().eof());
    at(e_);
    EXPECT_EQ(usun_platnosc(*t, nullptr, [](bool) { return true; }), WynikUsuwania::Usunieto);
    db::WorkArea& d = at(e_);
    EXPECT_EQ(d.get("do_zaplaty").num(), dec(c.do_zaplaty));
    EXPECT_EQ(d.get("kw_pod_doz").num(), dec(c.kw_pod_doz));
  }
}

// Two workstations show the same payment and both delete it: the entry gets its amount back
// once, and the second one's list drops the row.
TEST_F(PlatnosciTest, PaymentDeletedOnTwoWorkstationsIsGivenBackOnce) {
  payment("Fv ", "F/1", "100.00", day(5), "1", "s", "23.00");
  std::unique_ptr<TmpPlat> t;
  auto pokaz = [&] {
    open_set();
    t = TmpPlat::zr_tmpplat();
    at(e_);
    if (!t || !wypelnij(*t, TrybPlatnosci::Zaplaty, "s", false)) return false;
    t->area().go_top();
    return !t->area().eof();
  };
  auto usun = [&](WynikUsuwania oczekiwany) {
    return [&, oczekiwany] {
      at(e_);
      const bool ok = usun_platnosc(*t, nullptr, [](bool) { return true; }) == oczekiwany;
      t->area().go_top();
      return ok && t->area().eof();
    };
  };
  testing_support::Workstation a({pokaz, usun(WynikUsuwania::Usunieto)});
  testing_support::Workstation b({pokaz, usun(WynikUsuwania::JuzUsunieta)});
  ASSERT_TRUE(a.step());
  ASSERT_TRUE(b.step());
  ASSERT_TRUE(a.step());
  EXPECT_TRUE(b.step());
  db::close_all_areas();
  open_set();
  db::WorkArea& d = at(e_);
  EXPECT_EQ(d.get("do_zaplaty").num(), dec("800.00"));
  EXPECT_EQ(d.get("kw_pod_doz").num(), dec("230.00"));
}

// A row a receipt wrote names it in its remark and says "z kasy": neither is typed over, so a
// later sending of the receipt still finds what it paid. Another form of payment typed is
// refused and put back; a row of the payment screen keeps both open.
TEST_F(PlatnosciTest, ARowAReceiptWroteKeepsItsFormAndRemark) {
  const uint32_t p = payment("Fv ", "F/1", "100.00", day(5), "1");
  db::WorkArea& a = open("PLATNOSC");
  a.go_to(p);
  ASSERT_TRUE(a.lock_record(p));
  a.put("forma_zapl", rt::Value(std::string("z kasy")));
  a.put("uwagi", rt::Value(std::string("KP  KP/26/2026")));
  a.unlock();
  a.go_to(p);
  keys({ui::kKeyCtrlY});
  text("gotowka");
  keys({term::K_CTRL_W, term::K_ENTER, term::K_CTRL_W});
  EXPECT_TRUE(Ed_plat_u());
  EXPECT_EQ(screen_->keys_left(), 0u);
  EXPECT_TRUE(shown("jej formy pl`atnos`ci nie mox`na zmienic`."));
  a.go_to(p);
  EXPECT_EQ(rt::TRIM(a.get("forma_zapl").text()), "z kasy");
  EXPECT_EQ(rt::TRIM(a.get("uwagi").text()), "KP  KP/26/2026");
}

// Another workstation deletes the payment while its form is open: the save tells the user
// and writes nothing into the deleted row.
TEST_F(PlatnosciTest, APaymentDeletedElsewhereWhileEditedIsToldAndNotWritten) {
  const uint32_t p = payment("Fv ", "F/1", "100.00", day(5), "1");
  open("PLATNOSC").go_to(p);
  testing_support::Workstation other({[&] {
    db::WorkArea& a = open("PLATNOSC");
    a.go_to(p);
    db::RecordLock lock(a, p);
    if (!lock) return false;
    a.delete_record();
    return true;
  }});
  screen_->while_shown(rt::cp852_to_utf8(rt::_P("Forma pl`atnos`ci:")),
                       [&] { EXPECT_TRUE(other.step()); });
  text("gotowka");
  keys({term::K_CTRL_W, term::K_ENTER});
  EXPECT_FALSE(Ed_plat_u());
  EXPECT_EQ(screen_->keys_left(), 0u);
  EXPECT_TRUE(shown("Pl`atnos`c` zostal`a jux` usunie`ta na innym stanowisku."));
  db::WorkArea& a = open("PLATNOSC");
  a.go_to(p);
  EXPECT_TRUE(a.deleted());
  EXPECT_EQ(rt::TRIM(a.get("forma_zapl").text()), "");
}

// The disk refuses the edited row once it is confirmed (a file-size limit set then, in a
// child): the disk's refusal is told, the form stands again with what was typed, and the row
// is as it was.
TEST_F(PlatnosciTest, AnEditTheDiskRefusesKeepsTheFormAndTheRow) {
  const uint32_t p = payment("Fv ", "F/1", "100.00", day(5), "1");
  open("PLATNOSC").go_to(p);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    signal(SIGXFSZ, SIG_IGN);
    screen_->while_shown(rt::cp852_to_utf8(rt::_P("Pl`atnos`c` nie zostal`a zapisana.")), [this] {
      keys({term::K_ENTER, term::K_ESC});
    });
    text("gotowka");
    keys({term::K_CTRL_W});
    screen_->while_shown(rt::cp852_to_utf8(rt::_P("Forma pl`atnos`ci:")), [this] {
      rlimit limit{100, RLIM_INFINITY};
      setrlimit(RLIMIT_FSIZE, &limit);
    });
    int code = 0;
    try {
      if (Ed_plat_u()) code |= 1;
    } catch (const std::exception&) {
      code |= 2;  // the failure left the form
    }
    if (!screen_->ever_shown("Brak miejsca na dysku dla pliku")) code |= 4;
    // The form as its last key (Esc) was read: what was typed, kept.
    bool wpisane = false;
    if (!screen_->at_key.empty())
      for (const auto& r : screen_->at_key.back())
        wpisane = wpisane || r.find("gotowka") != std::string::npos;
    if (!wpisane) code |= 8;
    if (screen_->keys_left() != 0) code |= 16;
    _exit(code);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  db::close_all_areas();
  db::settle_orphans(data_->firm_dir());
  db::WorkArea& a = open("PLATNOSC");
  a.go_to(p);
  EXPECT_EQ(rt::TRIM(a.get("forma_zapl").text()), "");
}

// The inputs stand one column after their labels as shown, however many Polish letters the
// label has.
TEST_F(PlatnosciTest, EditInputsStandOneColumnAfterTheirLabels) {
  const uint32_t p = payment("Fv ", "F/1", "100.00", day(5), "1");
  db::WorkArea& a = open("PLATNOSC");
  a.go_to(p);
  ASSERT_TRUE(a.lock_record(p));
  a.put("forma_zapl", rt::Value(std::string("gotowka")));
  a.put("uwagi", rt::Value(std::string("zaliczka")));
  a.unlock();
  a.go_to(p);
  keys({term::K_ESC});
  EXPECT_FALSE(Ed_plat_u());
  ASSERT_EQ(screen_->at_key.size(), 1u);
  const auto& rows = screen_->at_key[0];
  EXPECT_NE(rows[12].find(rt::cp852_to_utf8(rt::_P("Forma pl`atnos`ci: gotowka"))),
            std::string::npos)
      << rows[12];
  EXPECT_NE(rows[13].find("Uwagi: zaliczka"), std::string::npos) << rows[13];
}

TEST_F(PlatnosciTest, OffsetsAndCorrectionsCannotBeDeletedAndPrepaymentsTouchNoEntry) {
  const uint32_t pp = add("PLATNOSC", {{"przeds", "01 "},
                                       {"zaklad", "01"},
                                       {"oper_kier", "S"},
                                       {"kontrahent", "     1"},
                                       {"dokument", "Po "},
                                       {"nr_dowodu", "P/1"},
                                       {"waluta", "PLN"},
                                       {"kwota", dec("50.00")},
                                       {"data_zapl", day(2)}});
  correction("Kr ", "K/1", "-150.00", day(5), "2", "Fv ", "F/1");
  auto t = TmpPlat::zr_tmpplat();
  at(e_);
  ASSERT_TRUE(wypelnij(*t, TrybPlatnosci::Zaplaty, "s", true));
  t->area().go_top();
  at(e_);
  keys({term::K_ESC});
  EXPECT_EQ(usun_platnosc(*t, nullptr, [](bool) { return true; }), WynikUsuwania::Odmowa);
  EXPECT_TRUE(shown("Brak mox`liwos`ci usunie`cia pl`atnos`ci!"));
  t.reset();
  t = TmpPlat::zr_tmpplat();
  at(e_);
  EXPECT_TRUE(ma_przedplate("s"));
  ASSERT_TRUE(wypelnij(*t, TrybPlatnosci::Przedplaty, "s", true));
  t->area().go_top();
  at(e_);
  EXPECT_EQ(usun_platnosc(*t, nullptr, [](bool przed) { return przed; }), WynikUsuwania::Usunieto);
  db::WorkArea& p = open("PLATNOSC");
  p.go_to(pp);
  EXPECT_TRUE(p.deleted());
  EXPECT_EQ(at(e_).get("do_zaplaty").num(), dec("700.00"));
}

// A payment of 100.00 that made the bank document BP/25/2026: Del deletes the payment only,
// and its question names the document that stays (and its posting, sent to the ledger).
TEST_F(PlatnosciTest, DeletingAPaymentNamesTheBankDocumentThatStays) {
  rt::PrivateFrame f;
  f.declare("_oper_kier", "s");
  const uint32_t p = payment("Fv ", "F/1", "100.00", day(5), "1");
  add("KASA", {{"przeds", "01 "},
               {"zaklad", "01"},
               {"typ", "b"},
               {"numer_ks", "0002"},
               {"skrot", "BANK"},
               {"waluta", "PLN"}});
  const uint32_t bp = add("KASA_OBR", {{"przeds", "01 "},
                                       {"zaklad", "01"},
                                       {"typ", "b"},
                                       {"numer_ks", "0002"},
                                       {"dokument", "BP "},
                                       {"nr_dowodu", "BP/25/2026"},
                                       {"kontrahent", "     1"},
                                       {"data_ksg", day(5)},
                                       {"kwota", dec("100.00")},
                                       {"dok_zewn", "Fv "},
                                       {"nr_zewn", "F/1"},
                                       {"status1", "T"},
                                       {"status2", "T"}});
  // Asked and answered No; then Yes.
  at(e_);
  keys({term::K_DEL, 'N', term::K_DEL, 'T', term::K_ESC});
  podl_plat(nullptr);
  EXPECT_EQ(screen_->keys_left(), 0u);
  EXPECT_TRUE(shown("Czy skasowac` zapl`ate` ?"));
  EXPECT_TRUE(shown("Dokument kasowy tej zapl`aty pozostanie:"));
  EXPECT_TRUE(shown("BP/25/2026 (bank BANK): 100.00"));
  EXPECT_TRUE(shown("Dekret w FK pozostanie."));
  db::WorkArea& pl = open("PLATNOSC");
  pl.go_to(p);
  EXPECT_TRUE(pl.deleted());
  db::WorkArea& obr = open("KASA_OBR");
  obr.go_to(bp);
  EXPECT_FALSE(obr.deleted());
  EXPECT_EQ(at(e_).get("do_zaplaty").num(), dec("800.00"));
}

// The disk refuses the deletion's first write once the question is answered (a file-size
// limit set then, in a child, so that the list itself opens): the disk's refusal is told, the
// list stands on the payment's row, and the payment and what the entry owes are as they were.
TEST_F(PlatnosciTest, ADeletionTheDiskRefusesIsToldAndTheListStands) {
  rt::PrivateFrame f;
  f.declare("_oper_kier", "s");
  const uint32_t p = payment("Fv ", "F/1", "100.00", day(5), "1");
  at(e_);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    signal(SIGXFSZ, SIG_IGN);
    screen_->while_shown(rt::cp852_to_utf8(rt::_P("Czy skasowac` zapl`ate` ?")), [this] {
      rlimit limit{100, 100};
      setrlimit(RLIMIT_FSIZE, &limit);
      keys({'T'});
    });
    screen_->while_shown(rt::cp852_to_utf8(rt::_P("Zapl`ata nie zostal`a usunie`ta.")), [this] {
      keys({term::K_ENTER, term::K_ESC});
    });
    keys({term::K_DEL});
    int code = 0;
    try {
      podl_plat(nullptr);
    } catch (const std::exception&) {
      code |= 1;  // the failure left the list
    }
    if (!shown("Zapl`ata nie zostal`a usunie`ta.")) code |= 2;
    if (!screen_->ever_shown("Brak miejsca na dysku dla pliku")) code |= 4;
    // The list as the Esc that left it was read: the payment's row still there.
    bool wiersz = false;
    if (!screen_->at_key.empty())
      for (const auto& r : screen_->at_key.back())
        wiersz = wiersz || r.find("100.00") != std::string::npos;
    if (!wiersz) code |= 8;
    if (screen_->keys_left() != 0) code |= 16;
    _exit(code);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  db::close_all_areas();
  db::settle_orphans(data_->firm_dir());
  db::WorkArea& pl = open("PLATNOSC");
  pl.go_to(p);
  EXPECT_FALSE(pl.deleted());
  EXPECT_EQ(at(e_).get("do_zaplaty").num(), dec("700.00"));
}

// The receipt KP/25/2025 sent to the settlements made the payment of 100.00: the payment's
// remark names it ("KP  KP/25/2025", as the sending writes it), the receipt names no document.
// Deleting the payment names the receipt, which stays, and that it stays marked as sent.
TEST_F(PlatnosciTest, DeletingAPaymentMadeByAReceiptNamesTheReceipt) {
  rt::PrivateFrame f;
  f.declare("_oper_kier", "s");
  const uint32_t p = payment("Fv ", "F/1", "100.00", day(5), "1");
  {
    db::WorkArea& pl = open("PLATNOSC");
    pl.go_to(p);
    ASSERT_TRUE(pl.lock_record(p));
    pl.put("uwagi", rt::Value(std::string("KP  KP/25/2025")));
    pl.unlock();
  }
  add("KASA", {{"przeds", "01 "},
               {"zaklad", "01"},
               {"typ", "k"},
               {"numer_ks", "0001"},
               {"skrot", "KASA"},
               {"waluta", "PLN"}});
  add("KASA_OBR", {{"przeds", "01 "},
                   {"zaklad", "01"},
                   {"typ", "k"},
                   {"numer_ks", "0001"},
                   {"dokument", "KP "},
                   {"nr_dowodu", "KP/25/2025"},
                   {"kontrahent", "     1"},
                   {"data_ksg", day(5)},
                   {"kwota", dec("100.00")},
                   {"tresc", "Wplata"},
                   {"status2", "T"}});
  at(e_);
  keys({term::K_DEL, 'T', term::K_ESC});
  podl_plat(nullptr);
  EXPECT_EQ(screen_->keys_left(), 0u);
  EXPECT_TRUE(shown("Dokument kasowy tej zapl`aty pozostanie:"));
  EXPECT_TRUE(shown("KP/25/2025 (kasa KASA): 100.00"));
  EXPECT_TRUE(shown("Pozostanie oznaczony jako przesl`any do delmotaunko`w."));
  db::WorkArea& pl = open("PLATNOSC");
  pl.go_to(p);
  EXPECT_TRUE(pl.deleted());
}

// NOWATOR's F/1 paid 522.77 and 1 201.79 on the same day, each payment posting itself to the
// ledger (blank symbol and number, the entry in dok_r and nr_dow_r): 1 724.56 in the journal.
// Deleting the 522.77 says its posting goes and takes back that posting alone: the journal
// then holds 1 201.79 for the payments, as the settlements do.
TEST_F(PlatnosciTest, DeletingAPaymentThatPostedItselfReversesItsPosting) {
  rt::PrivateFrame f;
  f.declare("_oper_kier", "s");
  rt::set_var("p_fk", true);
  rt::set_var("dm_fk", 1);
  rt::set_var("dm_dodfk", false);
  owes("0.00", "0.00");
  const uint32_t p1 = payment("Fv ", "F/1", "522.77", day(5), "1");
  payment("Fv ", "F/1", "1201.79", day(5), "1");
  for (const char* kwota : {"522.77", "1201.79"})
    add("FK_DZIEN", {{"przeds", "01 "},
                     {"zaklad", "01"},
                     {"kontrahent", "     1"},
                     {"data_dok", day(5)},
                     {"dok_r", "Fv "},
                     {"kier", "s"},
                     {"nr_dow_r", "F/1"},
                     {"waluta", "PLN"},
                     {"wart_pln", dec(kwota)}});
  at(e_);
  keys({term::K_DEL, 'T', term::K_ESC});
  podl_plat(nullptr);
  EXPECT_EQ(screen_->keys_left(), 0u);
  EXPECT_TRUE(shown("Jej ksie`gowanie w FK zostanie wycofane."));
  db::WorkArea& pl = open("PLATNOSC");
  pl.go_to(p1);
  EXPECT_TRUE(pl.deleted());
  EXPECT_EQ(at(e_).get("do_zaplaty").num(), dec("522.77"));
  db::WorkArea& j = open("FK_DZIEN");
  ASSERT_EQ(j.lastrec(), 3u);
  rt::Decimal netto;
  for (uint32_t r = 1; r <= 3; ++r) {
    j.go_to(r);
    EXPECT_EQ(rt::TRIM(j.get("dokument").text()), "");
    EXPECT_EQ(rt::TRIM(j.get("nr_dow_r").text()), "F/1");
    EXPECT_EQ(j.get("data_dok").date(), day(5));
    netto += j.get("wart_pln").num();
  }
  EXPECT_EQ(netto, dec("1201.79"));
}

// F/1 in euro paid 400.00 on the 5th and 600.00 on the 6th, each payment posted with its
// exchange difference (-0.36 and -0.54: rows of the entry's key without a direction). Deleting
// the 400.00 names its difference with its posting and takes both back; the 600.00 keeps its
// own: the journal then holds 600.00 EUR and -0.54 for the entry's payments.
TEST_F(PlatnosciTest, DeletingACurrencyPaymentReversesItsExchangeDifference) {
  rt::PrivateFrame f;
  f.declare("_oper_kier", "s");
  rt::set_var("p_fk", true);
  rt::set_var("dm_fk", 1);
  rt::set_var("dm_dodfk", false);
  owes("0.00", "0.00");
  {
    db::WorkArea& d = at(e_);
    ASSERT_TRUE(d.lock_record(e_));
    d.put("waluta", rt::Value("EUR"));
    d.unlock();
  }
  struct Zaplata {
    const char *kwota, *pln, *roznica;
    int dzien;
  } zaplaty[] = {{"400.00", "1711.64", "-0.36", 5}, {"600.00", "2567.46", "-0.54", 6}};
  uint32_t pierwsza = 0;
  for (const auto& z : zaplaty) {
    const uint32_t p = payment("Fv ", "F/1", z.kwota, day(z.dzien), "1");
    if (pierwsza == 0) pierwsza = p;
    db::WorkArea& pl = open("PLATNOSC");
    pl.go_to(p);
    ASSERT_TRUE(pl.lock_record(p));
    pl.put("waluta", rt::Value("EUR"));
    pl.unlock();
    for (const auto& [kier, pln] : {std::pair{"s", z.pln}, std::pair{"", z.roznica}})
      add("FK_DZIEN", {{"przeds", "01 "},
                       {"zaklad", "01"},
                       {"kontrahent", "     1"},
                       {"data_dok", day(z.dzien)},
                       {"dok_r", "Fv "},
                       {"nr_dow_r", "F/1"},
                       {"kier", kier},
                       {"waluta", "EUR"},
                       {"wartosc", dec(z.kwota)},
                       {"wart_pln", dec(pln)}});
  }
  at(e_);
  keys({term::K_DEL, 'T', term::K_ESC});
  podl_plat(nullptr);
  EXPECT_EQ(screen_->keys_left(), 0u);
  EXPECT_TRUE(shown("Jej ksie`gowanie i ro`x`nica kursowa -0.36 w FK zostana` wycofane."));
  db::WorkArea& pl = open("PLATNOSC");
  pl.go_to(pierwsza);
  EXPECT_TRUE(pl.deleted());
  db::WorkArea& j = open("FK_DZIEN");
  ASSERT_EQ(j.lastrec(), 6u);
  rt::Decimal zaplacono, roznice;
  for (uint32_t r = 1; r <= j.lastrec(); ++r) {
    j.go_to(r);
    if (rt::TRIM(j.get("kier").text()).empty())
      roznice += j.get("wart_pln").num();
    else
      zaplacono += j.get("wartosc").num();
  }
  EXPECT_EQ(zaplacono, dec("600.00"));
  EXPECT_EQ(roznice, dec("-0.54"));
}

// A prepayment of 1 234.56 posted to the ledger and deleted in the payment view: the journal
// gets -1 234.56 under its key ("Po " in dok_r, the payment date).
TEST_F(PlatnosciTest, DeletingAPrepaymentInTheViewReversesItsPosting) {
  rt::set_var("p_fk", true);
  rt::set_var("dm_fk", 1);
  rt::set_var("dm_dodfk", false);
  const uint32_t pp = add("PLATNOSC", {{"przeds", "01 "},
                                       {"zaklad", "01"},
                                       {"oper_kier", "S"},
                                       {"kontrahent", "     1"},
                                       {"dokument", "Po "},
                                       {"waluta", "PLN"},
                                       {"kwota", dec("1234.56")},
                                       {"data_zapl", day(2)}});
  add("FK_DZIEN", {{"przeds", "01 "},
                   {"zaklad", "01"},
                   {"kontrahent", "     1"},
                   {"data_dok", day(2)},
                   {"dok_r", "Po "},
                   {"kier", "s"},
                   {"waluta", "PLN"},
                   {"wart_pln", dec("1234.56")}});
  auto t = TmpPlat::zr_tmpplat();
  at(e_);
  ASSERT_TRUE(wypelnij(*t, TrybPlatnosci::Przedplaty, "s", true));
  t->area().go_top();
  at(e_);
  EXPECT_EQ(usun_platnosc(*t, nullptr, [](bool przed) { return przed; }), WynikUsuwania::Usunieto);
  db::WorkArea& p = open("PLATNOSC");
  p.go_to(pp);
  EXPECT_TRUE(p.deleted());
  db::WorkArea& j = open("FK_DZIEN");
  ASSERT_EQ(j.lastrec(), 2u);
  j.go_to(2);
  EXPECT_EQ(j.get("wart_pln").num(), dec("-1234.56"));
  EXPECT_EQ(rt::TRIM(j.get("dok_r").text()), "Po");
}

// In the payments view of an entry, a payment row held by another workstation is neither
// deleted nor edited, and the user is told why; the entry keeps what it owes.
TEST_F(PlatnosciTest, APaymentHeldElsewhereIsToldAndKept) {
  rt::PrivateFrame f;
  f.declare("_oper_kier", "s");
  const uint32_t p = payment("Fv ", "F/1", "100.00", day(5), "1");
  Holder other("PLATNOSC", p, true);
  ASSERT_TRUE(other.held());
  for (int key : {term::K_DEL, term::K_F4}) {
    SCOPED_TRACE(key);
    screen_->pictures.clear();
    at(e_);
    keys({key, term::K_ENTER, term::K_ESC});
    podl_plat(nullptr);
    EXPECT_EQ(screen_->keys_left(), 0u);
    EXPECT_TRUE(shown("Aktualna pozycja jest zablokowana przez innego ux`ytkownika w sieci !"));
    EXPECT_FALSE(shown("Czy skasowac` zapl`ate` ?"));
    EXPECT_FALSE(shown("Forma pl`atnos`ci:"));
    db::WorkArea& a = open("PLATNOSC");
    a.go_to(p);
    EXPECT_FALSE(a.deleted());
    EXPECT_EQ(at(e_).get("do_zaplaty").num(), dec("700.00"));
  }
}

// A terminal resized on the payments of an entry shows what the view opened at that size
// shows.
TEST_F(PlatnosciTest, AResizedTerminalShowsTheViewAsOpenedAtThatSize) {
  rt::PrivateFrame f;
  f.declare("_oper_kier", "s");
  payment("Fv ", "F/1", "100.00", day(5), "1");
  payment("Fv ", "F/1", "200.00", day(6), "2");
  testing_support::expect_resized_as_opened(
      [this] {
        at(e_);
        podl_plat(nullptr);
      },
      {term::K_RESIZE, term::K_DOWN});
}

TEST_F(PlatnosciTest, ViewsOnTheScreen) {
  rt::PrivateFrame f;
  f.declare("_oper_kier", "s");
  at(e_);
  keys({term::K_ESC});
  podl_plat(nullptr);
  EXPECT_TRUE(shown("Nie dokonano zapl`aty dla wybranego dokumentu."));
  // Deleting the only payment from the view: the list then ends with "Brak danych !".
  payment("Fv ", "F/1", "100.00", day(5), "1", "s", "23.00");
  at(e_);
  keys({term::K_DEL, 'T', term::K_ESC});
  podl_plat(nullptr);
  EXPECT_TRUE(shown("Brak danych !"));
  EXPECT_EQ(at(e_).get("do_zaplaty").num(), dec("800.00"));
  // F2 on a document without corrections says so, not that nothing is unpaid.
  at(e_);
  keys({term::K_ESC});
  podl_kor();
  EXPECT_TRUE(shown("Dokument Fv F/1 nie ma korekt !"));
  // F2 on a correction names what it corrects.
  const uint32_t k = correction("Kr ", "K/1", "-150.00", day(5), "2", "Fv ", "F/1");
  at(k);
  keys({term::K_ESC});
  podl_kor();
  EXPECT_TRUE(shown("Korekta dotyczy dokumentu: Fv  F/1  !"));
  // Its only correction settled: the corrections are said to be settled.
  db::WorkArea& kor = at(k);
  ASSERT_TRUE(kor.lock_record(k));
  kor.put("do_zaplaty", rt::Value(dec("0")));
  kor.unlock();
  at(e_);
  keys({term::K_ESC});
  podl_kor();
  EXPECT_TRUE(shown(rt::_P("Korekty dokumentu Fv F/1 sa` rozliczone !")));
}

}  // namespace

namespace {

using namespace settest;

class TmpPlatLeftover : public SettlementTest {};

TEST_F(TmpPlatLeftover, ALeftoverOfADeadProcessIsReplacedAndNothingStaysBehind) {
  const std::string stem = db::PRZEDS_PATH() + db::NAZWA_PROCESU() + "i";
  {
    std::ofstream f(stem + ".dbf");
    f << "not a table";
  }
  auto t = settlement::TmpPlat::zr_tmpplat();
  ASSERT_TRUE(t);
  EXPECT_EQ(t->area().lastrec(), 0u);
  t.reset();
  EXPECT_FALSE(std::filesystem::exists(stem + ".dbf"));
  EXPECT_FALSE(std::filesystem::exists(stem + ".cdx"));
}

}  // namespace

namespace {

using namespace settest;
using namespace settlement;

// The book rows, as "lp column amount".
std::vector<std::string> ksiega(db::WorkArea& k) {
  std::vector<std::string> out;
  for (uint32_t r = 1; r <= k.lastrec(); ++r) {
    k.go_to(r);
    if (!k.eof())
      out.push_back(rt::ALLTRIM(rt::STR(k.get("lp").num())) + " " +
                    rt::ALLTRIM(rt::STR(k.get("kolumna").num())) + " " +
                    k.get("kwota").num().to_string());
  }
  return out;
}

// A book row of counterparty 1 as payment entry writes it, tied to the entry's link and to the
// payment row (0: the entry's own value).
void w_ksiedze(const char* sym, const char* nr, int kolumna, const char* kwota, rt::Date data,
               const char* odn, uint32_t wiersz) {
  suite::KsiegaArgs k;
  k.data = data;
  k.dokument = sym;
  k.nr_dowodu = nr;
  k.kontrahent = "     1";
  k.opis = "Odsetki";
  k.kolumna_wew = kolumna;
  k.kwota = dec(kwota);
  k.wiazanie = {rt::PADL(odn, 6), wiersz};
  ASSERT_GT(suite::KSIEGUJ(k), 0);
}
// What the entry standing in `d` owes, as its payments left it.
void do_zaplaty(db::WorkArea& d, const char* kwota) {
  ASSERT_TRUE(d.lock_record(d.recno()));
  d.put("do_zaplaty", rt::Value(dec(kwota)));
  d.unlock();
}

// Oo/1/2026 (522.77) paid 22.77 and 500.00, each booked as other revenue (column 8), each row
// tied to its payment. Deleting the 500.00 reverses its own book row (-500.00 in column 8) and
// says so; deleting the 22.77 then reverses the 22.77, not the 500.00 already reversed. A
// payment of 100.00 never booked reverses no other row, not even the document's own row of the
// same key and amount (100.00, column 7), and is told; an invoice's payment has no book row.
TEST_F(PlatnosciTest, DeletingAPaidInterestPaymentReversesItsBookRow) {
  const uint32_t oo = entry("Oo ", "Oo/1/2026", "522.77", day(1), "5");
  do_zaplaty(at(oo), "0.00");
  const uint32_t p1 = payment("Oo ", "Oo/1/2026", "22.77", day(5), "5");
  const uint32_t p2 = payment("Oo ", "Oo/1/2026", "500.00", day(6), "5");
  w_ksiedze("Oo ", "Oo/1/2026", 8, "22.77", day(6), "5", p1);
  w_ksiedze("Oo ", "Oo/1/2026", 8, "500.00", day(6), "5", p2);
  payment("Fv ", "F/1", "100.00", day(5), "1");
  auto usun = [&](uint32_t wiersz, uint32_t wpis) { usun_z_widoku(wpis, wiersz); };
  usun(p2, oo);
  EXPECT_EQ(at(oo).get("do_zaplaty").num(), dec("500.00"));
  EXPECT_EQ(ksiega(open("KSIEGA")),
            (std::vector<std::string>{"1 8 22.77", "2 8 500.00", "3 8 -500.00"}));
  EXPECT_TRUE(shown("Zaksie`gowanie zapl`aty Oo Oo/1/2026 (500.00, pozycja ksie`gi 2)"));
  EXPECT_TRUE(shown("zostal`o wycofane: storno w pozycji 3."));
  usun(p1, oo);
  EXPECT_EQ(ksiega(open("KSIEGA")),
            (std::vector<std::string>{"1 8 22.77", "2 8 500.00", "3 8 -500.00", "4 8 -22.77"}));
  // A payment that was never booked reverses nobody else's row: not the document's own.
  const uint32_t p3 = payment("Oo ", "Oo/1/2026", "100.00", day(7), "5");
  w_ksiedze("Oo ", "Oo/1/2026", 7, "100.00", day(1), "5", 0);
  usun(p3, oo);
  EXPECT_EQ(ksiega(open("KSIEGA")).size(), 5u);
  EXPECT_TRUE(shown("dokumentu Oo Oo/1/2026 na kwote` 100.00."));
  auto t = TmpPlat::zr_tmpplat();
  at(e_);
  ASSERT_TRUE(wypelnij(*t, TrybPlatnosci::Zaplaty, "s", false));
  t->area().go_top();
  at(e_);
  EXPECT_EQ(usun_platnosc(*t, nullptr, [](bool) { return true; }), WynikUsuwania::Usunieto);
  EXPECT_EQ(ksiega(open("KSIEGA")).size(), 5u);
  EXPECT_EQ(screen_->keys_left(), 0u);
}

// A book of the former layout (made by an earlier version, or by the book's own program),
// whose rows are tied to nothing: Oo/1/2026 (522.77) paid 22.77 and 500.00, each booked in
// column 8. Deleting the 500.00 reverses the row of its key and amount (-500.00); deleting the
// 22.77 then reverses the 22.77, not the 500.00 already reversed.
TEST_F(PlatnosciTest, OnABookOfTheFormerLayoutADeletedInterestPaymentReversesItsRow) {
  db::close_all_areas();
  data_->former_book_layout();
  open_set();
  ASSERT_LT(open("KSIEGA").field_index("platnosc"), 0);
  const uint32_t oo = entry("Oo ", "Oo/1/2026", "522.77", day(1), "5");
  do_zaplaty(at(oo), "0.00");
  const uint32_t p1 = payment("Oo ", "Oo/1/2026", "22.77", day(5), "5");
  const uint32_t p2 = payment("Oo ", "Oo/1/2026", "500.00", day(6), "5");
  w_ksiedze("Oo ", "Oo/1/2026", 8, "22.77", day(5), "5", p1);
  w_ksiedze("Oo ", "Oo/1/2026", 8, "500.00", day(6), "5", p2);
  auto usun = [&](uint32_t wiersz) { usun_z_widoku(oo, wiersz); };
  usun(p2);
  EXPECT_EQ(ksiega(open("KSIEGA")),
            (std::vector<std::string>{"1 8 22.77", "2 8 500.00", "3 8 -500.00"}));
  EXPECT_TRUE(shown("zostal`o wycofane: storno w pozycji 3."));
  usun(p1);
  EXPECT_EQ(ksiega(open("KSIEGA")),
            (std::vector<std::string>{"1 8 22.77", "2 8 500.00", "3 8 -500.00", "4 8 -22.77"}));
  EXPECT_EQ(at(oo).get("do_zaplaty").num(), dec("522.77"));
  EXPECT_EQ(screen_->keys_left(), 0u);
}

// A book of the former layout, rows tied to nothing: FE/18/2026 in EUR (sold at the average
// 4.2833) booked 56 872.24 in column 7 ("Sprzedaz"), then the exchange differences of its two
// payments of 1 000.00 EUR, each on its payment's day, described "Roznice kursowe": a loss of
// 26.10 at the bank's buying rate 4.2572 (4 257.20 - 4 283.30, column 14) and a gain of 26.10 at
// 4.3094 (4 309.40 - 4 283.30, column 7). Deleting the first payment reverses the loss (-26.10
// in column 14); deleting the second then reverses the gain (-26.10 in column 7), not the
// document's own row.
TEST_F(PlatnosciTest, OnABookOfTheFormerLayoutADeletedCurrencyPaymentReversesItsDifference) {
  db::close_all_areas();
  data_->former_book_layout();
  open_set();
  const uint32_t fe = entry("Fv ", "FE/18/2026", "56872.24", day(1), "6");
  const uint32_t p1 = payment("Fv ", "FE/18/2026", "1000.00", day(5), "6");
  const uint32_t p2 = payment("Fv ", "FE/18/2026", "1000.00", day(6), "6");
  for (const auto& [id, dzien, kurs] :
       {std::tuple{"K1", day(1), "4.2833"}, std::tuple{"K5", day(5), "4.2572"},
        std::tuple{"K6", day(6), "4.3094"}})
    add("WALUTY", {{"waluta", "EUR"},
                   {"data_wal", dzien},
                   {"id_kurs", id},
                   {"kurs_wal_s", dec(kurs)},
                   {"kurs_sred", dec(kurs)},
                   {"rodzaj", "T"}});
  // The rates each settlement recorded: the entry's of its sale, each payment's of its day.
  for (const auto& [tabela, rekord, id] :
       {std::tuple{"DELMOTA", fe, "K1"}, std::tuple{"PLATNOSC", p1, "K5"},
        std::tuple{"PLATNOSC", p2, "K6"}}) {
    db::WorkArea& a = open(tabela);
    a.go_to(rekord);
    ASSERT_TRUE(a.lock_record(rekord));
    a.put("waluta", rt::Value(std::string("EUR")));
    a.put("id_kurs", rt::Value(std::string(id)));
    if (std::string(tabela) == "PLATNOSC") a.put("kurs_walut", rt::Value(2));
    a.unlock();
  }
  do_zaplaty(at(fe), "54872.24");
  struct Wiersz {
    int kolumna;
    const char *kwota, *opis;
    rt::Date data;
  };
  for (const Wiersz& w :
       {Wiersz{7, "56872.24", "Sprzedaz", day(1)}, Wiersz{16, "26.10", "Roznice kursowe", day(5)},
        Wiersz{7, "26.10", "Roznice kursowe", day(6)}}) {
    suite::KsiegaArgs k;
    k.data = w.data;
    k.dokument = "Fv ";
    k.nr_dowodu = "FE/18/2026";
    k.kontrahent = "     1";
    k.opis = w.opis;
    k.kolumna_wew = w.kolumna;
    k.kwota = dec(w.kwota);
    ASSERT_GT(suite::KSIEGUJ(k), 0);
  }
  auto usun = [&](uint32_t wiersz) { usun_z_widoku(fe, wiersz); };
  usun(p1);
  usun(p2);
  EXPECT_EQ(ksiega(open("KSIEGA")),
            (std::vector<std::string>{"1 7 56872.24", "2 14 26.10", "3 7 26.10", "4 14 -26.10",
                                      "5 7 -26.10"}));
  EXPECT_EQ(screen_->keys_left(), 0u);
}

// A book of the former layout, rows tied to nothing: Oo/1/2026 in EUR paid 100.00 EUR on
// Thursday 5 March, booked at the 4th's 4.2000 (420.00), and 200.00 EUR on Monday 9 March,
// booked at the 5th's 4.3000 (860.00), an old rate the user took then, Friday's table missing.
// Deleting the Monday payment reverses its 860.00 with no question of that rate (the deletion's
// change is open); deleting the Thursday one then reverses 420.00.
TEST_F(PlatnosciTest, OnABookOfTheFormerLayoutACurrencyInterestPaymentIsFoundWithoutAQuestion) {
  db::close_all_areas();
  data::TableSpec dawna = *data::find_table("KSIEGA");
  std::erase_if(dawna.fields, [](const data::FieldSpec& f) {
    return std::string_view(f.name) == "delm_odn" || std::string_view(f.name) == "platnosc";
  });
  suite::create_table(dawna, data_->firm_dir(), db::CreateMode::Replace);
  open_set();
  for (const auto& [dzien, sredni] : {std::pair{4, "4.2000"}, std::pair{5, "4.3000"}})
    add("WALUTY", {{"waluta", "EUR"},
                   {"data_wal", day(dzien)},
                   {"data_akt", day(dzien)},
                   {"id_kurs", "E" + std::to_string(dzien)},
                   {"kurs_sred", dec(sredni)},
                   {"rodzaj", "T"}});
  const uint32_t oo = entry("Oo ", "Oo/1/2026", "522.77", day(1), "5");
  const uint32_t p1 = payment("Oo ", "Oo/1/2026", "100.00", day(5), "5");
  const uint32_t p2 = payment("Oo ", "Oo/1/2026", "200.00", day(9), "5");
  for (const auto& [tabela, rekord] :
       {std::pair{"DELMOTA", oo}, std::pair{"PLATNOSC", p1}, std::pair{"PLATNOSC", p2}}) {
    db::WorkArea& a = open(tabela);
    a.go_to(rekord);
    ASSERT_TRUE(a.lock_record(rekord));
    a.put("waluta", rt::Value(std::string("EUR")));
    a.unlock();
  }
  do_zaplaty(at(oo), "222.77");
  w_ksiedze("Oo ", "Oo/1/2026", 8, "420.00", day(5), "5", p1);
  w_ksiedze("Oo ", "Oo/1/2026", 8, "860.00", day(9), "5", p2);
  bool w_zmianie = false;
  screen_->while_shown(rt::cp852_to_utf8(rt::_P("zostal`o wycofane")),
                       [&] { w_zmianie = db::Unit::current() != nullptr; });
  auto usun = [&](uint32_t wiersz) { usun_z_widoku(oo, wiersz); };
  usun(p2);
  EXPECT_EQ(ksiega(open("KSIEGA")),
            (std::vector<std::string>{"1 8 420.00", "2 8 860.00", "3 8 -860.00"}));
  usun(p1);
  EXPECT_EQ(ksiega(open("KSIEGA")),
            (std::vector<std::string>{"1 8 420.00", "2 8 860.00", "3 8 -860.00", "4 8 -420.00"}));
  EXPECT_FALSE(shown("Czy przeliczyc` po tym kursie ?"));
  EXPECT_FALSE(w_zmianie);
  EXPECT_EQ(at(oo).get("do_zaplaty").num(), dec("522.77"));
  EXPECT_EQ(screen_->keys_left(), 0u);
}

}  // namespace

namespace {

using namespace settest;
using namespace settlement;

// Oo/1/2026 (522.77) paid 500.00, booked as other revenue. While another workstation holds the
// book, deleting the payment is refused whole: the row stays, the entry still owes 22.77, the
// book keeps its one row and the user is told. Once the book is free the deletion reverses the
// row (-500.00) and the entry owes 522.77 again.
TEST_F(PlatnosciTest, AReversalTheBookRefusesKeepsTheInterestPayment) {
  const uint32_t oo = entry("Oo ", "Oo/1/2026", "522.77", day(1), "5");
  do_zaplaty(at(oo), "22.77");
  const uint32_t p = payment("Oo ", "Oo/1/2026", "500.00", day(6), "5");
  w_ksiedze("Oo ", "Oo/1/2026", 8, "500.00", day(6), "5", p);
  auto usun = [&] {
    auto t = TmpPlat::zr_tmpplat();
    at(oo);
    EXPECT_TRUE(wypelnij(*t, TrybPlatnosci::Zaplaty, "s", false));
    t->area().go_top();
    at(oo);
    keys({term::K_ENTER});  // the message of what happened to the book
    return usun_platnosc(*t, nullptr, [](bool) { return true; });
  };
  // The refusal is read once the deletion's change is over: nothing of it waits for the key.
  bool po_zmianie = false;
  screen_->while_shown(rt::cp852_to_utf8(rt::_P("Zapl`ata nie zostal`a usunie`ta.")),
                       [&] { po_zmianie = db::Unit::current() == nullptr; });
  {
    testing_support::Holder inny(testing_support::Holder::TablePath{data_->firm_dir() + "KSIEGA"},
                                 testing_support::Holder::WholeTable{});
    ASSERT_TRUE(inny.held());
    EXPECT_EQ(usun(), WynikUsuwania::Odmowa);
  }
  EXPECT_TRUE(shown("Zapl`ata nie zostal`a usunie`ta."));
  EXPECT_TRUE(po_zmianie);
  db::flush_all();
  EXPECT_EQ(at(oo).get("do_zaplaty").num(), dec("22.77"));
  db::WorkArea& pl = open("PLATNOSC");
  pl.go_to(p);
  EXPECT_FALSE(pl.deleted());
  EXPECT_EQ(ksiega(open("KSIEGA")), (std::vector<std::string>{"1 8 500.00"}));

  EXPECT_EQ(usun(), WynikUsuwania::Usunieto);
  EXPECT_EQ(at(oo).get("do_zaplaty").num(), dec("522.77"));
  EXPECT_EQ(ksiega(open("KSIEGA")), (std::vector<std::string>{"1 8 500.00", "2 8 -500.00"}));
  EXPECT_EQ(screen_->keys_left(), 0u);
}

}  // namespace

namespace {

// A split payment's row keeps a form that a transfer pays: "goto`wka" typed over "przelew" is
// refused with the reason, and the row is as it was; a row without the split mark takes it.
TEST_F(PlatnosciTest, ASplitRowsFormCannotBecomeCash) {
  const uint32_t p = payment("Fv ", "F/1", "100.00", day(5), "1");
  db::WorkArea& a = open("PLATNOSC");
  a.go_to(p);
  ASSERT_TRUE(a.lock_record(p));
  a.put("forma_zapl", rt::Value(std::string("przelew")));
  a.put("split_pay", rt::Value(true));
  a.put("kw_podatku", rt::Value(dec("18.70")));
  a.unlock();
  a.go_to(p);
  keys({ui::kKeyCtrlY});
  text("gotowka");
  keys({term::K_ENTER, term::K_ENTER, term::K_ESC});
  EXPECT_FALSE(Ed_plat_u());
  EXPECT_EQ(screen_->keys_left(), 0u);
  EXPECT_TRUE(shown("Rozdzielona pl`atnos`c` (split payment) jest dokonywana tylko przelewem,"));
  a.go_to(p);
  EXPECT_EQ(rt::TRIM(a.get("forma_zapl").text()), "przelew");
  ASSERT_TRUE(a.lock_record(p));
  a.put("split_pay", rt::Value(false));
  a.unlock();
  a.go_to(p);
  keys({ui::kKeyCtrlY});
  text("gotowka");
  keys({term::K_CTRL_W});
  EXPECT_TRUE(Ed_plat_u());
  a.go_to(p);
  EXPECT_EQ(rt::TRIM(a.get("forma_zapl").text()), "gotowka");
}

}  // namespace

namespace {

// A payment typed with the remark "wplata kasjer Nowak" and made together with the receipt
// KP/25/2026: the remark went on the receipt, the row carries the link. The payments of the
// document and the edit of the row show what was typed; the edit keeps the link, by which the
// receipt still finds its payment.
TEST_F(PlatnosciTest, ALinkedRowShowsTheRemarkTypedForItsPayment) {
  const uint32_t kasa = add("KASA", {{"przeds", "01 "},
                                     {"zaklad", "01"},
                                     {"typ", "k"},
                                     {"numer_ks", "0001"},
                                     {"skrot", "KASA"},
                                     {"waluta", "PLN"}});
  const uint32_t kp = add("KASA_OBR", {{"przeds", "01 "},
                                       {"zaklad", "01"},
                                       {"typ", "k"},
                                       {"numer_ks", "0001"},
                                       {"dokument", "KP "},
                                       {"nr_dowodu", "KP/25/2026"},
                                       {"data_ksg", day(5)},
                                       {"kontrahent", "     1"},
                                       {"kwota", dec("100.00")},
                                       {"uwagi", "wplata kasjer Nowak"}});
  ASSERT_NE(kasa, 0u);
  const uint32_t p = payment("Fv ", "F/1", "100.00", day(5), "1");
  db::WorkArea& a = open("PLATNOSC");
  ASSERT_TRUE(suite::zwiaz_z_dokumentem(a, {p}, kp));
  a.go_to(p);
  const std::string link = a.get("uwagi").text();
  ASSERT_EQ(link.rfind("KP  KP/25/2026", 0), 0u) << link;
  const std::string typed = rt::PADR("wplata kasjer Nowak", 40);
  EXPECT_EQ(suite::uwagi_zaplaty(a), typed);

  auto t = TmpPlat::zr_tmpplat();
  ASSERT_TRUE(t);
  at(e_);
  ASSERT_TRUE(wypelnij(*t, TrybPlatnosci::Zaplaty, "s", false));
  t->area().go_top();
  EXPECT_EQ(t->area().get("uwagi").text(), typed);

  a.go_to(p);
  keys({term::K_CTRL_W});
  EXPECT_TRUE(Ed_plat_u());
  EXPECT_TRUE(shown("wplata kasjer Nowak"));
  EXPECT_FALSE(shown("KP/25/2026"));
  a.go_to(p);
  EXPECT_EQ(a.get("uwagi").text(), link);
  db::WorkArea& obr = open("KASA_OBR");
  obr.go_to(kp);
  EXPECT_TRUE(suite::zaplata_dokumentu(a, obr));
}

}  // namespace

namespace {

using namespace settest;
using namespace settlement;

// FE/18/2026 paid 1 000.00 twice, each payment's exchange difference booked as revenue tied to
// its payment (26.10 and 13.05, column 7), beside the document's own row of 26.10. Deleting
// the first payment takes back its difference (-26.10), not the document's row of the same
// amount nor the other payment's: the book holds 26.10 + 13.05 for the document and the
// payment that stands, and a payment made again books its difference once. The message calls
// the row reversed the payment's exchange difference.
TEST_F(PlatnosciTest, DeletingAPaymentTakesItsExchangeDifferenceBack) {
  const uint32_t fe = entry("Fv ", "FE/18/2026", "3000.00", day(1), "6");
  do_zaplaty(at(fe), "1000.00");
  const uint32_t p1 = payment("Fv ", "FE/18/2026", "1000.00", day(5), "6");
  const uint32_t p2 = payment("Fv ", "FE/18/2026", "1000.00", day(6), "6");
  for (const auto& [kwota, wiersz] :
       {std::pair{"26.10", uint32_t{0}}, std::pair{"26.10", p1}, std::pair{"13.05", p2}})
    w_ksiedze("Fv ", "FE/18/2026", 7, kwota, day(5), "6", wiersz);
  auto t = TmpPlat::zr_tmpplat();
  at(fe);
  ASSERT_TRUE(wypelnij(*t, TrybPlatnosci::Zaplaty, "s", false));
  db::WorkArea& a = t->area();
  for (a.go_top(); !a.eof(); a.skip(1))
    if (a.get("rekord").num() == rt::Decimal(static_cast<long>(p1))) break;
  ASSERT_FALSE(a.eof());
  at(fe);
  keys({term::K_ENTER});  // the message of what happened to the book
  EXPECT_EQ(usun_platnosc(*t, nullptr, [](bool) { return true; }), WynikUsuwania::Usunieto);
  EXPECT_EQ(ksiega(open("KSIEGA")),
            (std::vector<std::string>{"1 7 26.10", "2 7 26.10", "3 7 13.05", "4 7 -26.10"}));
  EXPECT_TRUE(shown("Ro`x`nica kursowa zapl`aty Fv FE/18/2026 (26.10, pozycja ksie`gi 2)"));
  EXPECT_TRUE(shown("zostal`a wycofana: storno w pozycji 4."));
  EXPECT_FALSE(shown("Zaksie`gowanie zapl`aty"));
  EXPECT_EQ(screen_->keys_left(), 0u);
}

}  // namespace
