// End to end: an offset entered from the main menu of the real program on the demo data,
// printed to a file, found in the tables, and printed again from the settlement register.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "app/datadir.h"
#include "data/tables.h"
#include "platform/db/dblib.h"
#include "platform/db/workarea.h"
#include "platform/rt/date.h"
#include "platform/rt/files.h"
#include "platform/rt/text.h"
#include "platform/term/keys.h"
#include "platform/term/pty_harness.h"
#include "tests/support/pty_program.h"

namespace offtest {
namespace {

namespace fs = std::filesystem;
using term::PtyProcess;
using testing_support::dump;

// The first open PLN entry (by document date) of each counterparty in one direction.
struct Pierwszy {
  std::string kontr;
  rt::Decimal kwota;
};
std::map<std::string, Pierwszy> pierwsze(db::WorkArea& d, const std::string& kier) {
  std::map<std::string, Pierwszy> m;
  std::map<std::string, rt::Date> kiedy;
  for (d.go_top(); !d.eof(); d.skip()) {
    if (d.get("przeds").text() != "01 " || d.get("zaklad").text() != "01" ||
        d.get("oper_kier").text() != kier || d.get("do_zaplaty").num().is_zero())
      continue;
    const std::string k = d.get("kontrahent").text();
    const rt::Date dd = d.get("data_dok").date();
    if (kiedy.count(k) && kiedy[k] <= dd) continue;
    kiedy[k] = dd;
    m[k] = {d.get("waluta").text() == "PLN" && d.get("do_zaplaty").num() > rt::Decimal(0) ? k : "",
            d.get("do_zaplaty").num()};
  }
  return m;
}

class OffsetProgramTest : public testing_support::ProgramDirTest {
 protected:
  OffsetProgramTest() : ProgramDirTest("e2ek_") {}
};

TEST_F(OffsetProgramTest, AnOffsetFromTheMenuIsWrittenPrintedAndReprintedFromTheRegister) {
  app::register_table_indexes();
  app::prepare_installation(dir_.string());
  // Receivables of one demo counterparty against payables of another, both in PLN.
  std::string k1, k2, s1, s2;
  {
    db::WorkArea& d = db::open_area((dir_ / "01" / "DELMOTA").string(), "DELMOTA");
    auto nal = pierwsze(d, "s"), zob = pierwsze(d, "z");
    for (const auto& [k, v] : nal)
      if (!v.kontr.empty()) {
        k1 = k;
        break;
      }
    for (const auto& [k, v] : zob)
      if (!v.kontr.empty() && k != k1) {
        k2 = k;
        break;
      }
    ASSERT_FALSE(k1.empty());
    ASSERT_FALSE(k2.empty());
    db::WorkArea& kt = db::open_area((dir_ / "01" / "KONTRAHE").string(), "KONTRAHE");
    for (kt.go_top(); !kt.eof(); kt.skip()) {
      if (kt.get("kontrahent").text() == k1) s1 = rt::TRIM(kt.get("skrot").text());
      if (kt.get("kontrahent").text() == k2) s2 = rt::TRIM(kt.get("skrot").text());
    }
    db::close_all_areas();
  }
  const fs::path out = dir_ / "wydruk";
  fs::create_directories(out);

  PtyProcess p(DELMOTA_BIN, {dir_.string()});
  ASSERT_TRUE(testing_support::wait_for_main_menu(p));
  testing_support::open_main_menu_item(p, 4);
  ASSERT_TRUE(p.wait_for_text("Kompensaty")) << dump(p);
  p.send_text("K");
  p.send_key(term::K_ENTER);
  ASSERT_TRUE(p.wait_for_text("Data kompensaty:")) << dump(p);
  p.send_key(term::K_ENTER);
  p.send_text("KOM");
  p.send_text("E2E/1");
  p.send_key(term::K_ENTER);
  p.send_text(s1);
  p.send_keys({term::K_ENTER, term::K_ENTER});
  ASSERT_TRUE(p.wait_for_text("Ins-Zaznacz/Odznacz")) << dump(p);
  p.send_key(term::K_ENTER);  // the first receivable
  p.send_keys({term::K_ENTER, term::K_ENTER});
  p.send_text(s2);
  p.send_keys({term::K_ENTER, term::K_ENTER});
  ASSERT_TRUE(p.wait_for_text("Ins-Zaznacz/Odznacz")) << dump(p);
  p.send_key(term::K_ENTER);  // the first payable
  // Fields 10, 11, the amount offered, and the payment form, whose list opens as it is left.
  p.send_keys({term::K_ENTER, term::K_ENTER, term::K_ENTER, term::K_ENTER});
  ASSERT_TRUE(p.wait_for_text("przelew")) << dump(p);
  p.send_key(term::K_ENTER);
  p.send_key(term::K_CTRL_W);
  ASSERT_TRUE(p.wait_for_text("Liczba kopii")) << dump(p);
  // The copies question offers its own keys, not the dictionaries of the dialog behind it.
  ASSERT_TRUE(p.wait_idle()) << dump(p);
  EXPECT_FALSE(p.contains("F2-Słowniki")) << dump(p);
  EXPECT_TRUE(p.contains("Enter-Potwierdzenie,Esc-Rezygnacja")) << dump(p);
  p.send_text("1");
  p.send_key(term::K_ENTER);
  ASSERT_TRUE(testing_support::choose_file_device(p));
  p.send_text(out.string());
  p.send_keys({term::K_ENTER, term::K_ENTER});
  p.send_text("UTF-8");
  p.send_key(term::K_ENTER);  // the form ends on Enter, not when the field is typed full
  ASSERT_TRUE(p.wait_for_no_text("Data kompensaty:")) << dump(p);
  const std::string printed = testing_support::read_file(out / "wydruk.txt");
  EXPECT_NE(printed.find("DOKUMENT KOMPENSATY KOM nr E2E/1"), std::string::npos) << printed;
  EXPECT_NE(printed.find("Podsumowanie:"), std::string::npos) << printed;
  EXPECT_NE(printed.find("Dłużnik naszych należności:"), std::string::npos);

  p.send_key(term::K_ESC);
  ASSERT_TRUE(p.wait_for_text("Enter-Wybór,Esc-Koniec pracy")) << dump(p);
  p.send_key(term::K_UP);
  p.send_key(term::K_ENTER);
  ASSERT_TRUE(p.wait_for_text("Delmotaunki kontrahenta")) << dump(p);
  p.send_key(term::K_ENTER);
  ASSERT_TRUE(p.wait_for_text("Symbol i nr dok.")) << dump(p);
  p.send_text(rt::DTOS(rt::BIEZ_DATE()));
  p.send_key(term::K_ENTER);
  ASSERT_TRUE(p.wait_for_text("KOM E2E/1")) << dump(p);
  // Ctrl+F8 on the offset's entry prints it again.
  p.send_key(term::ctrl_fkey(8));
  ASSERT_TRUE(p.wait_for_text("Liczba kopii")) << dump(p);
  p.send_text("1");
  p.send_key(term::K_ENTER);
  ASSERT_TRUE(testing_support::choose_file_device(p));
  p.send_text(out.string());
  p.send_key(term::K_ENTER);
  p.send_text("ponownie.txt");
  p.send_key(term::K_ENTER);
  p.send_text("UTF-8");
  p.send_key(term::K_ENTER);
  ASSERT_TRUE(p.wait_for_no_text("Wydruk do pliku")) << dump(p);
  testing_support::wait_for_file(p, out / "ponownie.txt", 5000);
  EXPECT_EQ(testing_support::read_file(out / "ponownie.txt"), printed);
  p.send_key(term::K_ESC);
  ASSERT_TRUE(p.wait_for_text("Czy kontynuować przegląd ?")) << dump(p);
  p.send_text("N");
  ASSERT_TRUE(testing_support::leave_from_submenu(p));

  // The offset in the tables: its two entries and one payment row per document.
  db::WorkArea& d = db::open_area((dir_ / "01" / "DELMOTA").string(), "DELMOTA");
  int wpisy = 0;
  for (d.go_top(); !d.eof(); d.skip())
    if (d.get("dokument").text() == "KOM" && rt::TRIM(d.get("nr_dowodu").text()) == "E2E/1") {
      ++wpisy;
      EXPECT_TRUE(d.get("do_zaplaty").num().is_zero());
      EXPECT_EQ(d.get("kontrahent").text(), d.get("oper_kier").text() == "s" ? k1 : k2);
    }
  EXPECT_EQ(wpisy, 2);
  db::WorkArea& pl = db::open_area((dir_ / "01" / "PLATNOSC").string(), "PLATNOSC");
  std::vector<std::string> rows;
  for (pl.go_top(); !pl.eof(); pl.skip())
    if (rt::TRIM(pl.get("nr_komp").text()) == "E2E/1")
      rows.push_back(pl.get("oper_kier").text() + pl.get("kontrahent").text());
  EXPECT_EQ(rows, (std::vector<std::string>{"s" + k1, "z" + k2}));
}

}  // namespace
}  // namespace offtest
