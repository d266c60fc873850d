// End to end: the real program in a pseudo-terminal on the demo data issues a batch demand
// from the menu ("Przelewy i wezwania", demands for receivables) for the one overdue
// receivable left unpaid in branch 01, prints it to a file and registers it; the register
// row is then read back from the table.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/datadir.h"
#include "demands/memo.h"
#include "platform/db/dblib.h"
#include "platform/db/workarea.h"
#include "platform/rt/date.h"
#include "platform/rt/text.h"
#include "platform/term/keys.h"
#include "platform/term/pty_harness.h"
#include "tests/support/pty_program.h"

namespace demtest {
namespace {

namespace fs = std::filesystem;
using term::PtyProcess;
using testing_support::dump;

struct Overdue {
  uint32_t rec = 0;
  std::string kontrahent, dokument, nr_dowodu;
  rt::Decimal do_zaplaty;
};

// Keeps the first overdue PLN receivable of branch 01 unpaid and settles every other
// receivable of the branch, so the demand list holds that one entry.
Overdue prepare(const fs::path& firm, rt::Date today) {
  Overdue o;
  db::WorkArea& d = db::open_area((firm / "DELMOTA").string(), "E2ED", db::OpenMode::Shared);
  for (d.go_top(); !d.eof(); d.skip()) {
    if (d.get("zaklad").text() != "01" || d.get("oper_kier").text() != "s") continue;
    const bool overdue = d.get("waluta").text() == "PLN" &&
                         d.get("do_zaplaty").num() > rt::Decimal() &&
                         !d.get("data_plat").date().empty() && d.get("data_plat").date() < today;
    if (o.rec == 0 && overdue) {
      o = {d.recno(), d.get("kontrahent").text(), d.get("dokument").text(),
           rt::TRIM(d.get("nr_dowodu").text()), d.get("do_zaplaty").num()};
      continue;
    }
    if (d.get("do_zaplaty").num().is_zero()) continue;
    const uint32_t r = d.recno();
    EXPECT_TRUE(d.lock_record(r));
    d.put("do_zaplaty", rt::Value(rt::Decimal()));
    d.unlock();
    d.go_to(r);
  }
  db::close_area(d);
  return o;
}

std::string name_of(const fs::path& firm, const std::string& kontrahent) {
  db::WorkArea& k = db::open_area((firm / "KONTRAHE").string(), "E2EK", db::OpenMode::Shared);
  std::string nazwa;
  for (k.go_top(); !k.eof(); k.skip())
    if (k.get("kontrahent").text() == kontrahent) nazwa = rt::TRIM(k.get("nazwa").text());
  db::close_area(k);
  return nazwa;
}

class DemandsE2eTest : public testing_support::ProgramDirTest {
 protected:
  DemandsE2eTest() : ProgramDirTest("e2ew_") {}
};

TEST_F(DemandsE2eTest, ADemandForAnOverdueReceivableIsPrintedAndRegistered) {
  app::register_table_indexes();
  app::prepare_installation(dir_.string());
  const fs::path firm = dir_ / "01";
  const rt::Date today = rt::DATE();
  const Overdue o = prepare(firm, today);
  ASSERT_NE(o.rec, 0u) << "the demo data has no overdue receivable";
  const std::string nazwa = name_of(firm, o.kontrahent);
  const fs::path out_dir = print_dir();
  {
    PtyProcess p(DELMOTA_BIN, {dir_.string()});
    ASSERT_TRUE(testing_support::wait_for_main_menu(p));
    // The transfers' group, then its fourth entry: demands for receivables.
    testing_support::open_main_menu_item(p, 6);
    ASSERT_TRUE(p.wait_for_text("Wezwania do zapłaty - Należności")) << dump(p);
    p.send_keys({term::K_DOWN, term::K_DOWN, term::K_DOWN, term::K_ENTER});
    ASSERT_TRUE(p.wait_for_text("Stan na dzień")) << dump(p);
    p.send_key(term::K_ENTER);  // today
    ASSERT_TRUE(p.wait_for_text(o.nr_dowodu, 20000)) << dump(p);
    p.send_text("+");
    p.send_key(term::K_ENTER);
    ASSERT_TRUE(p.wait_for_text("Czy wygenerować wezwania do zapłaty ?")) << dump(p);
    p.send_text("T");
    ASSERT_TRUE(p.wait_for_text("Wzór wezwania do zapłaty")) << dump(p);
    p.send_keys({term::K_ENTER, term::K_ENTER});  // the first template, the deadline offered
    ASSERT_TRUE(p.wait_for_text("Czy zaewidencjonować wezwania ?")) << dump(p);
    p.send_text("T");
    ASSERT_TRUE(testing_support::print_to_file(p, out_dir));
    ASSERT_TRUE(p.wait_for_text("Wydruk wezwań został zakończony.")) << dump(p);
    p.send_key(term::K_ENTER);
    ASSERT_TRUE(p.wait_for_no_text("Wydruk wezwań został zakończony.")) << dump(p);
    testing_support::leave_browse(p);
    ASSERT_TRUE(testing_support::leave_from_submenu(p));
    EXPECT_EQ(p.exit_code(), 0);
  }
  const std::string printed = testing_support::read_file(out_dir / "wydruk.txt");
  EXPECT_NE(printed.find(nazwa), std::string::npos) << printed;
  EXPECT_NE(printed.find(o.nr_dowodu), std::string::npos) << printed;

  db::WorkArea& w = db::open_area((firm / "PRZELWEZ").string(), "E2EW", db::OpenMode::Shared);
  w.go_to(w.lastrec());
  ASSERT_FALSE(w.eof());
  EXPECT_EQ(w.get("co").text(), "2");
  EXPECT_EQ(w.get("oper_kier").text(), "s");
  EXPECT_EQ(w.get("kontrahent").text(), o.kontrahent);
  EXPECT_EQ(w.get("wartosc").num(), o.do_zaplaty);
  // The program's day: the test's, or the next one when the run went past midnight.
  const rt::Date deadline = w.get("data").date();
  EXPECT_TRUE(deadline == today + 14 || deadline == rt::DATE() + 14) << rt::DTOC(deadline);
  const demands::MemoContent memo = demands::parse_memo(w.get("opis").text());
  ASSERT_EQ(memo.docs.size(), 1u);
  EXPECT_EQ(memo.docs[0].dokument, o.dokument);
  EXPECT_EQ(rt::TRIM(memo.docs[0].nr_dowodu), o.nr_dowodu);
  EXPECT_EQ(memo.docs[0].kwota, o.do_zaplaty);
  EXPECT_EQ(memo.template_name, "delmwezw.txt");
  db::close_area(w);
}

}  // namespace
}  // namespace demtest
