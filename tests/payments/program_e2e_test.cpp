// End to end: the real program in a pseudo-terminal on the demo data pays a receivable from
// the menu: the header with a counterparty from the list, the invoice kind, an open invoice
// from the list for its outstanding amount, the cash receipt in the cash desk.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/db/workarea.h"
#include "platform/rt/files.h"
#include "platform/rt/text.h"
#include "platform/term/keys.h"
#include "platform/term/pty_harness.h"
#include "tests/support/pty_program.h"

namespace {

namespace fs = std::filesystem;
using term::PtyProcess;
using testing_support::dump;

struct Rows {
  uint32_t platnosc = 0, kasa_obr = 0;
  rt::Decimal stan;
};

Rows read(const fs::path& firm) {
  Rows r;
  for (auto [t, n] : {std::pair{"PLATNOSC", &r.platnosc}, {"KASA_OBR", &r.kasa_obr}}) {
    db::WorkArea& a = db::open_area((firm / t).string(), "E2E", db::OpenMode::Shared);
    *n = a.lastrec();
    db::close_area(a);
  }
  db::WorkArea& k = db::open_area((firm / "KASA").string(), "E2E", db::OpenMode::Shared);
  k.go_top();
  r.stan = k.get("stan").num();
  db::close_area(k);
  return r;
}

// From the main menu to a receivable paid in full into the cash desk: the counterparty and
// an open FV invoice chosen from the lists, the acknowledgement not printed, "Kasy" chosen.
void pay_an_invoice_into_the_cash_desk(PtyProcess& p) {
  // The payments' submenu follows the settings, the switch, the counterparties and the
  // registers; its first item pays receivables.
  testing_support::open_main_menu_item(p, 4);
  ASSERT_TRUE(p.wait_for_text("Realizacja zapłat - Należności")) << dump(p);
  p.send_key(term::K_ENTER);
  ASSERT_TRUE(p.wait_for_text("Realizacja zapłaty")) << dump(p);
  ASSERT_TRUE(p.wait_for_text("F2/F3/F4-Kontrahenci")) << dump(p);
  p.send_key(term::K_F2);  // the counterparty from the list
  ASSERT_TRUE(p.wait_idle()) << dump(p);
  p.send_key(term::K_ENTER);
  ASSERT_TRUE(p.wait_for_text("Nazwa:")) << dump(p);
  p.send_key(term::K_CTRL_W);
  ASSERT_TRUE(p.wait_for_text("Faktura / Rachunek")) << dump(p);
  p.send_key(term::K_ENTER);
  ASSERT_TRUE(p.wait_for_text("Dokumenty niezapłacone")) << dump(p);
  // The symbol typed in the form opens the list of that symbol's open invoices (in PLN).
  p.send_key(term::K_ESC);
  ASSERT_TRUE(p.wait_for_text("F2-Dokumenty")) << dump(p);
  p.send_text("FV");
  p.send_key(term::K_ENTER);
  ASSERT_TRUE(p.wait_for_text("Dokumenty niezapłacone")) << dump(p);
  p.send_key(term::K_ENTER);
  ASSERT_TRUE(p.wait_for_text("Waluta: PLN")) << dump(p);
  p.send_key(term::K_CTRL_W);
  // The acknowledgement is offered before anything is written (not printed here).
  ASSERT_TRUE(p.wait_for_text("Czy drukować potwierdzenie zapłaty należności ?")) << dump(p);
  p.send_text("N");
  // Where the money goes: the cash desk.
  ASSERT_TRUE(p.wait_for_text("Kwoty przesyłać do:")) << dump(p);
  p.send_text("K");
}

class PaymentE2eTest : public testing_support::ProgramDirTest {
 protected:
  PaymentE2eTest() : ProgramDirTest("e2ep_") {}
};

TEST_F(PaymentE2eTest, ReceivablePaidFromTheMenuWithACashReceipt) {
  Rows przed;
  {
    PtyProcess p(DELMOTA_BIN, {dir_.string()});
    ASSERT_TRUE(testing_support::wait_for_main_menu(p));
    przed = read(dir_ / "01");
    ASSERT_NO_FATAL_FAILURE(pay_an_invoice_into_the_cash_desk(p));
    // A late invoice then asks about interest (No).
    ASSERT_TRUE(p.wait_idle()) << dump(p);
    if (p.contains("Czy naliczać odsetki")) p.send_text("N");
    ASSERT_TRUE(p.wait_for_no_text("F2-Dokumenty")) << dump(p);
    ASSERT_TRUE(p.wait_for_text("F2/F3/F4-Kontrahenci")) << dump(p);
    p.send_key(term::K_ESC);
    ASSERT_TRUE(p.wait_idle()) << dump(p);
    if (p.contains("Czy kontynuować ?")) p.send_text("N");
    ASSERT_TRUE(p.wait_for_text("Realizacja zapłat - Należności")) << dump(p);
    ASSERT_TRUE(testing_support::leave_from_submenu(p));
    EXPECT_EQ(p.exit_code(), 0);
  }
  Rows po = read(dir_ / "01");
  EXPECT_EQ(po.platnosc, przed.platnosc + 1);
  EXPECT_EQ(po.kasa_obr, przed.kasa_obr + 1);
  EXPECT_GT(po.stan, przed.stan);
  db::WorkArea& o = db::open_area((dir_ / "01" / "KASA_OBR").string(), "E2E", db::OpenMode::Shared);
  o.go_to(o.lastrec());
  EXPECT_EQ(o.get("dokument").text(), "KP ");
  EXPECT_EQ(o.get("status2").text() + o.get("status3").text(), "TT");
  EXPECT_EQ(rt::TRIM(o.get("nr_dowodu").text()).rfind("KP/", 0), 0u);
  db::close_area(o);
}

// A payment cut off by a crash (the program killed after its second write) is put back by
// the next start, wherever in the start its directory is first opened, and the start tells
// it once before the main menu.
TEST_F(PaymentE2eTest, APaymentCutOffByACrashIsToldAtTheNextStart) {
  {
    PtyProcess first(DELMOTA_BIN, {dir_.string()});
    ASSERT_TRUE(testing_support::wait_for_main_menu(first));
    first.send_key(term::K_ESC);  // the demo is written: leave at once
    ASSERT_TRUE(testing_support::answer_end_of_work(first));
  }
  const Rows przed = read(dir_ / "01");
  db::close_all_areas();
  {
    PtyProcess::Options crash;
    crash.env = {"DELMOTA_KILL_AFTER_WRITE=2"};
    PtyProcess p(DELMOTA_BIN, {dir_.string()}, crash);
    ASSERT_TRUE(testing_support::wait_for_main_menu(p));
    ASSERT_NO_FATAL_FAILURE(pay_an_invoice_into_the_cash_desk(p));
    ASSERT_TRUE(p.wait_exit(20000)) << dump(p);
    EXPECT_NE(p.exit_code(), 0);
  }
  {
    PtyProcess p(DELMOTA_BIN, {dir_.string()});
    ASSERT_TRUE(p.wait_for_text("Wycofano niedokończoną zmianę (proces ")) << dump(p);
    EXPECT_TRUE(p.contains("Przerwana zmiana nie została zapisana")) << dump(p);
    EXPECT_FALSE(p.contains("Koniec pracy")) << "told before the menu: " << dump(p);
    p.send_key(term::K_ENTER);
    ASSERT_TRUE(testing_support::wait_for_main_menu(p));
    EXPECT_FALSE(p.contains("Wycofano")) << "told once: " << dump(p);
    p.send_key(term::K_ESC);
    ASSERT_TRUE(testing_support::answer_end_of_work(p));
    EXPECT_EQ(p.exit_code(), 0);
  }
  const Rows po = read(dir_ / "01");
  EXPECT_EQ(po.platnosc, przed.platnosc);
  EXPECT_EQ(po.kasa_obr, przed.kasa_obr);
  EXPECT_EQ(po.stan.to_string(), przed.stan.to_string());
}

}  // namespace
