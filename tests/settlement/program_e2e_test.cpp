// End to end: the real program in a pseudo-terminal on the demo data: an overdue receivable's
// payments, recomputation and interest from the register, then the removal of settled
// receivables from the menu.
#ifdef DELMOTA_BIN
#include <gtest/gtest.h>

#include <filesystem>

#include "app/datadir.h"
#include "platform/db/dblib.h"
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

class SettlementProgram : public testing_support::ProgramDirTest {
 protected:
  SettlementProgram() : ProgramDirTest("e2e_set_") {}
  void SetUp() override {
    // Indexes are registered before the installation is prepared, so the areas opened below are
    // set up with them.
    app::register_table_indexes();
    app::prepare_installation(dir_.string());
    // Closes whatever preparation left open before the fixture opens the tables it writes to
    // directly.
    db::close_all_areas();
    // A counterparty of its own with one overdue receivable, dated before every demo entry.
    db::WorkArea& k = db::open_area((dir_ / "01" / "KONTRAHE").string(), "KONTRAHE");
    // Sized to the table's field count; fields not assigned below stay unset in the appended
    // record.
    rt::Array kr(k.fields().size());
    kr[static_cast<size_t>(k.field_index("przeds"))] = rt::Value("01 ");
    kr[static_cast<size_t>(k.field_index("kontrahent"))] = rt::Value("999999");
    kr[static_cast<size_t>(k.field_index("skrot"))] = rt::Value("E2ETEST   ");
    kr[static_cast<size_t>(k.field_index("nazwa"))] = rt::Value(rt::PADR("Odbiorca testowy", 70));
    ASSERT_TRUE(k.append_record(kr));
    db::WorkArea& d = db::open_area((dir_ / "01" / "DELMOTA").string(), "DELMOTA");
    // Character values are padded to the field's own width, so stored text matches the fixed-width
    // keys the program seeks and compares, e.g. "E2E/1" fills the whole nr_dowodu field.
    auto set = [&](rt::Array& r, const char* f, rt::Value v) {
      const int i = d.field_index(f);
      if (v.is_char()) v = rt::Value(rt::PADR(v.text(), d.fields()[static_cast<size_t>(i)].width));
      r[static_cast<size_t>(i)] = v;
    };
    rt::Array r(d.fields().size());
    set(r, "przeds", "01 ");
    set(r, "zaklad", "01");
    set(r, "oper_kier", "s");
    set(r, "kontrahent", "999999");
    set(r, "dokument", "FV ");
    set(r, "nr_dowodu", "E2E/1");
    set(r, "waluta", "PLN");
    set(r, "wartosc", rt::Decimal(1000));
    set(r, "do_zaplaty", rt::Decimal(1000));
    set(r, "data_dok", rt::Date::from_ymd(2020, 1, 2));
    set(r, "data_wpl", rt::Date::from_ymd(2020, 1, 2));
    set(r, "data_plat", rt::Date::from_ymd(2025, 11, 14));
    set(r, "delm_odn", "  9001");
    ASSERT_TRUE(d.append_record(r));
    // Closing here writes the appended records before the program starts as a separate process on
    // the same directory.
    db::close_all_areas();
  }
};

TEST_F(SettlementProgram, PaymentsRecomputationInterestAndRemovalFromTheMenu) {
  // The data directory is the program's only argument.
  PtyProcess p(DELMOTA_BIN, {dir_.string()});
  ASSERT_TRUE(testing_support::wait_for_main_menu(p));
  testing_support::open_main_menu_item(p, 3);
  ASSERT_TRUE(p.wait_for_text("Delmotaunki kontrahenta")) << dump(p);
  p.send_key(term::K_ENTER);
  ASSERT_TRUE(p.wait_for_text("Symbol i nr dok.")) << dump(p);
  p.send_key(term::K_CTRL_PGUP);  // the first entry by document date is the test's own
  ASSERT_TRUE(p.wait_for_text("E2E/1")) << dump(p);

  // With no payments recorded, F8 shows only a notice, which Esc dismisses.
  p.send_key(term::K_F8);
  ASSERT_TRUE(p.wait_for_text("Nie dokonano zapłaty dla wybranego dokumentu.")) << dump(p);
  p.send_key(term::K_ESC);

  // Alt+F8 asks whether to recompute the amount due; "T" confirms.
  p.send_key(term::K_ALT_F8);
  ASSERT_TRUE(p.wait_for_text("Wyliczyć kwotę \"do zapłaty\" dla delmotaunku?")) << dump(p);
  p.send_text("T");

  p.send_key(term::K_F7);
  ASSERT_TRUE(p.wait_for_text("Naliczanie odsetek")) << dump(p);
  // The Enter presses accept the offered defaults: the starting screen, the amount, the following
  // prompt and then the first rate table.
  p.send_key(term::K_ENTER);
  ASSERT_TRUE(p.wait_for_text("Kwota, od której naliczać odsetki:")) << dump(p);
  p.send_key(term::K_ENTER);
  p.send_key(term::K_ENTER);
  ASSERT_TRUE(p.wait_for_text("Wybierz tabelę wg. której naliczać odsetki:")) << dump(p);
  p.send_key(term::K_ENTER);
  ASSERT_TRUE(p.wait_for_text("Naliczone odsetki")) << dump(p);
  p.send_key(term::K_ESC);
  ASSERT_TRUE(p.wait_for_text("Czy zapisać dokument odsetkowy ?")) << dump(p);
  // Enter at the save prompt stores the interest document; the F8 hint shows the browse list is
  // back.
  p.send_key(term::K_ENTER);
  ASSERT_TRUE(p.wait_for_text("F8-Płatności")) << dump(p);

  // Esc ends the browse, and answering "N" to continuing leads to the menu with the removal of
  // settled receivables.
  p.send_key(term::K_ESC);
  ASSERT_TRUE(p.wait_for_text("Czy kontynuować przegląd ?")) << dump(p);
  p.send_text("N");
  ASSERT_TRUE(p.wait_for_text("Usuwanie zbilansowanych - Należności")) << dump(p);
  // Three Down presses select the fourth menu item.
  for (int i = 0; i < 3; ++i) p.send_key(term::K_DOWN);
  p.send_key(term::K_ENTER);
  ASSERT_TRUE(p.wait_for_text("Usuwanie zapisów")) << dump(p);
  p.send_key(term::K_ENTER);
  p.send_key(term::K_ENTER);
  p.send_text("*");
  p.send_key(term::K_ENTER);
  // Declining the per-entry questions lets the removal run without further prompts.
  p.send_key(term::K_RIGHT);  // "Nie": no questions
  p.send_key(term::K_ENTER);
  // Removal can take long, hence the 30-second wait.
  ASSERT_TRUE(p.wait_for_text("Liczba usuniętych delmotaunków z ewidencji:", 30000)) << dump(p);
  p.send_key(term::K_ENTER);
  ASSERT_TRUE(testing_support::leave_from_submenu(p));

  // Reopens the register to check that the interest document was saved.
  db::WorkArea& d = db::open_area((dir_ / "01" / "DELMOTA").string(), "DELMOTA");
  d.set_order(1);
  // The key repeats the fixture's padded company, plant and "s" values followed by the "Oo "
  // document type, so the scan starts at the first such document.
  ASSERT_TRUE(d.seek(rt::Value(std::string("01 01sOo "))));
  bool found = false;
  // The loop stops at the first record whose document type is no longer "Oo "; TRIM drops padding
  // before comparing with the receivable's number.
  for (; !d.eof() && d.get("dokument").text() == "Oo "; d.skip(1))
    found = found || rt::TRIM(d.get("nr_dow_r").text()) == "E2E/1";
  EXPECT_TRUE(found);
}

}  // namespace
#endif
