// End to end: the real program in a pseudo-terminal on the demo data: "Kasy" from the main
// menu, Enter on the demo cash desk and its month, a new receipt for a demo counterparty
// saved (nothing printed, not sent), the receipt in the browse, and the new KASA_OBR row
// and the raised balance read back from the tables.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/db/workarea.h"
#include "platform/rt/decimal.h"
#include "platform/rt/files.h"
#include "platform/rt/numfmt.h"
#include "platform/rt/text.h"
#include "platform/term/keys.h"
#include "platform/term/pty_harness.h"
#include "tests/support/pty_program.h"

namespace {

namespace fs = std::filesystem;
using term::PtyProcess;
using testing_support::dump;

struct Desk {
  uint32_t documents = 0;
  rt::Decimal stan;
};

// The demo cash desk is KASA's first row.
Desk read(const fs::path& firm) {
  Desk d;
  db::WorkArea& o = db::open_area((firm / "KASA_OBR").string(), "E2E", db::OpenMode::Shared);
  d.documents = o.lastrec();
  db::close_area(o);
  db::WorkArea& k = db::open_area((firm / "KASA").string(), "E2E", db::OpenMode::Shared);
  k.go_top();
  d.stan = k.get("stan").num();
  db::close_area(k);
  return d;
}

class CashDeskE2eTest : public testing_support::ProgramDirTest {
 protected:
  CashDeskE2eTest() : ProgramDirTest("e2ek_") {}
};

TEST_F(CashDeskE2eTest, ReceiptAddedFromTheMenuRaisesTheBalance) {
  Desk przed;
  {
    PtyProcess p(DELMOTA_BIN, {dir_.string()});
    ASSERT_TRUE(testing_support::wait_for_main_menu(p));
    przed = read(dir_ / "01");
    // The cash desks and banks come after the settings, the switch, the counterparties, the
    // registers and the payments; their first item is the cash desks.
    testing_support::open_main_menu_item(p, 5);
    ASSERT_TRUE(p.wait_for_text("Kasy")) << dump(p);
    p.send_key(term::K_ENTER);
    ASSERT_TRUE(p.wait_for_text("KASA GL.")) << dump(p);
    p.send_key(term::K_ENTER);
    ASSERT_TRUE(p.wait_for_text("Miesiąc")) << dump(p);
    p.send_key(term::K_ENTER);  // the working month
    ASSERT_TRUE(p.wait_for_text("Dokumenty. Kasa KASA GL.")) << dump(p);
    // The demo's documents lie in the two months before the working date: an empty month
    // offers the add at once, otherwise Ins asks for it (or adds without a question).
    ASSERT_TRUE(p.wait_idle()) << dump(p);
    if (!p.contains("Czy dodać nowy dokument ?")) {
      p.send_key(term::K_INS);
      ASSERT_TRUE(p.wait_idle()) << dump(p);
    }
    if (p.contains("Czy dodać nowy dokument ?")) p.send_text("T");
    ASSERT_TRUE(p.wait_for_text("Nowy")) << dump(p);
    p.send_key(term::K_ENTER);  // the working date
    p.send_text("KP");
    p.send_key(term::K_ENTER);
    ASSERT_TRUE(p.wait_idle()) << dump(p);
    p.send_key(term::K_ENTER);  // the number the template proposes
    ASSERT_TRUE(p.wait_for_text("KP/")) << dump(p);
    p.send_text("AGROMAX");
    p.send_key(term::K_ENTER);
    ASSERT_TRUE(p.wait_for_text("Agromax Sp. z o.o.")) << dump(p);
    p.send_text("123.45");
    p.send_key(term::K_ENTER);
    // The external document's fields, the text and the remarks as offered, up to the
    // question of saving.
    for (int i = 0; i < 8 && !p.contains("Czy zapisać dane ?"); ++i) {
      p.send_key(term::K_ENTER);
      ASSERT_TRUE(p.wait_idle()) << dump(p);
    }
    ASSERT_TRUE(p.wait_for_text("Czy zapisać dane ?")) << dump(p);
    p.send_text("T");
    ASSERT_TRUE(p.wait_for_text("Plik")) << dump(p);
    p.send_key(term::K_ESC);  // nothing printed
    ASSERT_TRUE(p.wait_for_text("Rezygnacja")) << dump(p);
    p.send_text("R");  // not sent
    ASSERT_TRUE(p.wait_for_no_text("Rezygnacja")) << dump(p);
    ASSERT_TRUE(p.wait_for_text("KP -KP/")) << dump(p);
    ASSERT_TRUE(p.wait_idle()) << dump(p);
    EXPECT_TRUE(p.contains("123.45")) << dump(p);
    testing_support::leave_browse(p);
    ASSERT_TRUE(p.wait_for_no_text("Dokumenty. Kasa")) << dump(p);
    ASSERT_TRUE(p.wait_for_text("KASA GL.")) << dump(p);
    testing_support::leave_browse(p);
    ASSERT_TRUE(testing_support::leave_from_submenu(p));
    EXPECT_EQ(p.exit_code(), 0);
  }
  const Desk po = read(dir_ / "01");
  EXPECT_EQ(po.documents, przed.documents + 1);
  EXPECT_EQ(po.stan, przed.stan + *rt::Decimal::parse("123.45"));
  db::WorkArea& o = db::open_area((dir_ / "01" / "KASA_OBR").string(), "E2E", db::OpenMode::Shared);
  o.go_to(o.lastrec());
  EXPECT_EQ(o.get("dokument").text(), "KP ");
  EXPECT_EQ(rt::TRIM(o.get("nr_dowodu").text()).rfind("KP/", 0), 0u);
  EXPECT_EQ(o.get("kwota").num(), *rt::Decimal::parse("123.45"));
  EXPECT_EQ(o.get("status1").text() + o.get("status2").text(), "NN");
  db::close_area(o);

  // An independent dBASE reader sees the new row and the balance too, when it is installed.
  if (std::system("/usr/bin/python3 -c 'import dbf' 2>/dev/null") != 0) return;
  const fs::path script = dir_ / "readback.py";
  ASSERT_TRUE(rt::WRITEFILE(script.string(),
                            "import dbf, sys\n"
                            "o = dbf.Table(sys.argv[1] + '/KASA_OBR.dbf', codepage='cp852')\n"
                            "o.open(dbf.READ_ONLY)\n"
                            "r = o[-1]\n"
                            "assert r.dokument.strip() == 'KP', r.dokument\n"
                            "assert r.nr_dowodu.startswith('KP/'), r.nr_dowodu\n"
                            "assert round(float(r.kwota), 2) == 123.45, r.kwota\n"
                            "k = dbf.Table(sys.argv[1] + '/KASA.dbf', codepage='cp852')\n"
                            "k.open(dbf.READ_ONLY)\n"
                            "print('%.2f' % float(k[0].stan), end='')\n"));
  const std::string out = dir_.string() + "/readback.txt";
  const std::string cmd =
      "/usr/bin/python3 " + script.string() + " " + (dir_ / "01").string() + " > " + out;
  ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  EXPECT_EQ(rt::ALLTRIM(testing_support::read_file(out)), rt::ALLTRIM(rt::STR(po.stan, 15, 2)));
}

}  // namespace
