// End to end: the real program in a pseudo-terminal on the demo data runs batch transfers
// from the menu: two payables of one counterparty marked in "Przelewy", one run in Elixir
// registering the transfer and printing its acknowledgement to a file. The transfer
// directory then holds one combined record, both documents are paid and left the list.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>

#include "platform/db/workarea.h"
#include "platform/rt/files.h"
#include "platform/rt/numfmt.h"
#include "platform/rt/text.h"
#include "platform/term/keys.h"
#include "platform/term/pty_harness.h"
#include "tests/support/pty_program.h"
#include "transfers/writer.h"

namespace {

namespace fs = std::filesystem;
using term::PtyProcess;
using testing_support::dump;

struct Chosen {
  std::string kontrahent;
  std::vector<uint32_t> entries;  // the two payables left to pay
  rt::Decimal total;
};

// Leaves two PLN payables of one counterparty with a single account unpaid in branch 01 and
// settles every other payable of the branch, so the list holds exactly those two.
Chosen prepare(const fs::path& firm) {
  std::map<std::string, bool> one_account;
  {
    db::WorkArea& k = db::open_area((firm / "KONTRAHE").string(), "E2EK", db::OpenMode::Shared);
    for (k.go_top(); !k.eof(); k.skip())
      one_account[k.get("kontrahent").text()] = rt::ALLTRIM(k.get("konto1").text()).empty() &&
                                                !rt::ALLTRIM(k.get("konto").text()).empty();
    db::close_area(k);
  }
  db::WorkArea& d = db::open_area((firm / "DELMOTA").string(), "E2ED", db::OpenMode::Shared);
  std::map<std::string, std::vector<uint32_t>> payables;
  for (d.go_top(); !d.eof(); d.skip()) {
    if (d.get("zaklad").text() != "01" || d.get("oper_kier").text() != "z") continue;
    if (d.get("waluta").text() == "PLN" && d.get("do_zaplaty").num() > rt::Decimal() &&
        one_account[d.get("kontrahent").text()])
      payables[d.get("kontrahent").text()].push_back(d.recno());
  }
  Chosen c;
  for (const auto& [k, recs] : payables)
    if (recs.size() >= 2) {
      c.kontrahent = k;
      c.entries = {recs[0], recs[1]};
      break;
    }
  for (d.go_top(); !d.eof(); d.skip()) {
    if (d.get("zaklad").text() != "01" || d.get("oper_kier").text() != "z") continue;
    if (std::find(c.entries.begin(), c.entries.end(), d.recno()) != c.entries.end()) {
      c.total += d.get("do_zaplaty").num();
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
  return c;
}

std::string digits(const std::string& konto) {
  std::string d;
  for (char ch : konto)
    if (ch >= '0' && ch <= '9') d += ch;
  return d;
}

std::string text(db::WorkArea& a, const char* f) {
  return rt::ALLTRIM(a.get(f).text());
}

// The Elixir record of the run, field by field from the format's template: date, amount in
// grosze, head office, the two accounts, the two parties (name, street, postal code and
// city), the payee's bank, the title in lines of 35 ("Zapl`ata za dokumenty: " with the
// documents, one a line), Polish letters in Mazovia (the settings' default letter set).
std::string expected_record(const fs::path& firm, const Chosen& c) {
  std::vector<std::string> docs;
  db::WorkArea& d = db::open_area((firm / "DELMOTA").string(), "E2ED", db::OpenMode::Shared);
  for (uint32_t r : c.entries) {
    d.go_to(r);
    docs.push_back(d.get("dokument").text() + "-" + text(d, "nr_dowodu"));
  }
  db::close_area(d);
  db::WorkArea& w = db::open_area((firm / "PRZELWEZ").string(), "E2EW", db::OpenMode::Shared);
  w.go_to(w.lastrec());
  const std::string date = rt::DTOS(w.get("data").date());
  db::close_area(w);
  db::WorkArea& z = db::open_area((firm / "ZAKLAD").string(), "E2EZ", db::OpenMode::Shared);
  z.go_top();
  const std::string own_konto = digits(z.get("konto").text());
  const std::string own = text(z, "nazwa") + "||" + text(z, "ulica") + " " + text(z, "nr_d") + "|" +
                          rt::E_TRANSFOR(z.get("kod"), "@R 99-999") + " " + text(z, "miasto");
  db::close_area(z);
  db::WorkArea& k = db::open_area((firm / "KONTRAHE").string(), "E2EK", db::OpenMode::Shared);
  std::string payee, payee_konto;
  for (k.go_top(); !k.eof(); k.skip()) {
    if (k.get("kontrahent").text() != c.kontrahent) continue;
    payee_konto = digits(k.get("konto").text());
    std::string street = text(k, "ulica") + " " + text(k, "nr_d");
    if (!text(k, "nr_m").empty()) street += "\\" + text(k, "nr_m");
    payee = text(k, "nazwa") + "||" + street + "|" + rt::E_TRANSFOR(k.get("kod"), "@R 99-999") +
            " " + text(k, "miasto");
  }
  db::close_area(k);
  // Which entries the demo data leaves open, and so the length of their numbers, follows the
  // day: the first document stands beside the words of line 1 when it fits there (35
  // characters), otherwise the words stand alone and both documents follow on line 2.
  const std::string words = rt::_P("Zapl`ata za dokumenty:");
  const std::string both = docs[0] + ", " + docs[1];
  EXPECT_LE(both.size(), 35u) << "the documents would not fit on one line";
  const std::string title = words.size() + 1 + docs[0].size() <= 35
                                ? words + " " + docs[0] + "|" + docs[1]
                                : words + "|" + both;
  const std::string grosze = rt::ALLTRIM(rt::STR(c.total * rt::Decimal(100), 15, 0));
  return transfers::convert_letters("110," + date + "," + grosze + ",10501445,0,\"" + own_konto +
                                        "\",\"" + payee_konto + "\",\"" + own + "\",\"" + payee +
                                        "\",0," + payee_konto.substr(2, 8) + ",\"" + title +
                                        "||\",\"\",\"\",\"51\"\r\n",
                                    2, 2);
}

class TransfersE2eTest : public testing_support::ProgramDirTest {
 protected:
  TransfersE2eTest() : ProgramDirTest("e2et_") {}
};

TEST_F(TransfersE2eTest, TwoPayablesOfOneCounterpartyPaidByOneRecord) {
  {
    PtyProcess p(DELMOTA_BIN, {dir_.string()});
    ASSERT_TRUE(testing_support::wait_for_main_menu(p));
    p.send_key(term::K_ESC);
    ASSERT_TRUE(testing_support::answer_end_of_work(p));
  }
  const fs::path firm = dir_ / "01";
  const Chosen c = prepare(firm);
  ASSERT_EQ(c.entries.size(), 2u) << "the demo data has no such counterparty";
  const fs::path out_dir = print_dir();
  {
    PtyProcess p(DELMOTA_BIN, {dir_.string()});
    ASSERT_TRUE(testing_support::wait_for_main_menu(p));
    // The transfers' group follows the settings, the switch, the counterparties, the
    // registers, the payments and the cash desks; "Przelewy" is its first entry.
    testing_support::open_main_menu_item(p, 6);
    ASSERT_TRUE(p.wait_for_text("Przelewy (split payment)")) << dump(p);
    p.send_key(term::K_ENTER);
    ASSERT_TRUE(p.wait_for_text("+/F3-Zaznacz", 20000)) << dump(p);
    p.send_text("+");
    p.send_key(term::K_DOWN);
    p.send_text("+");
    p.send_key(term::K_ENTER);
    ASSERT_TRUE(p.wait_for_text("Czy wygenerować przelewy ?")) << dump(p);
    p.send_text("T");
    ASSERT_TRUE(p.wait_for_text("Wprowadź dane")) << dump(p);
    p.send_key(term::K_ENTER);  // the file name of the settings
    p.send_key(term::K_ENTER);  // today
    p.send_key(term::K_ENTER);  // the first format: Elixir
    ASSERT_TRUE(p.wait_for_text("Czy wygenerować plik przelewu ?")) << dump(p);
    p.send_text("T");
    ASSERT_TRUE(p.wait_for_text("Czy zaewidencjonować przelewy ?")) << dump(p);
    p.send_text("T");
    ASSERT_TRUE(p.wait_for_text("Kwoty przesyłać do:")) << dump(p);
    p.send_text("N");
    ASSERT_TRUE(testing_support::send_to_directory(p, out_dir));
    ASSERT_TRUE(p.wait_for_text("Generowanie pliku zostało zakończone.", 20000)) << dump(p);
    p.send_key(term::K_ENTER);
    ASSERT_TRUE(p.wait_for_text("+/F3-Zaznacz")) << dump(p);
    testing_support::leave_browse(p);
    ASSERT_TRUE(testing_support::leave_from_submenu(p));
    EXPECT_EQ(p.exit_code(), 0);
  }
  const std::string record = testing_support::read_file(dir_ / "PRZELEWY" / "przelew.txt");
  EXPECT_EQ(record, expected_record(firm, c)) << record;
  const std::string ack = testing_support::read_file(out_dir / "wydruk.txt");
  EXPECT_NE(ack.find(" Tyt:"), std::string::npos) << ack;

  db::WorkArea& d = db::open_area((firm / "DELMOTA").string(), "E2ED", db::OpenMode::Shared);
  for (uint32_t r : c.entries) {
    d.go_to(r);
    EXPECT_TRUE(d.get("do_zaplaty").num().is_zero());
  }
  db::close_area(d);
  db::WorkArea& w = db::open_area((firm / "PRZELWEZ").string(), "E2EW", db::OpenMode::Shared);
  w.go_to(w.lastrec());
  EXPECT_EQ(w.get("kontrahent").text(), c.kontrahent);
  EXPECT_EQ(w.get("wartosc").num(), c.total);
  db::close_area(w);
}

// A batch run killed while it books its transfer (after the record is in the file) is put back
// by the next start: the tables as before, the record taken back out of the file (the file,
// which held it alone, is gone), and the start says so before the main menu.
TEST_F(TransfersE2eTest, ARunKilledWhileBookingLeavesNoOrderInTheFile) {
  {
    PtyProcess p(DELMOTA_BIN, {dir_.string()});
    ASSERT_TRUE(testing_support::wait_for_main_menu(p));
    p.send_key(term::K_ESC);
    ASSERT_TRUE(testing_support::answer_end_of_work(p));
  }
  const fs::path firm = dir_ / "01";
  const Chosen c = prepare(firm);
  ASSERT_EQ(c.entries.size(), 2u) << "the demo data has no such counterparty";
  db::close_all_areas();
  const fs::path file = dir_ / "PRZELEWY" / "przelew.txt";
  {
    PtyProcess::Options crash;
    crash.env = {"DELMOTA_KILL_AFTER_WRITE=2"};
    PtyProcess p(DELMOTA_BIN, {dir_.string()}, crash);
    ASSERT_TRUE(testing_support::wait_for_main_menu(p));
    testing_support::open_main_menu_item(p, 6);
    ASSERT_TRUE(p.wait_for_text("Przelewy (split payment)")) << dump(p);
    p.send_key(term::K_ENTER);
    ASSERT_TRUE(p.wait_for_text("+/F3-Zaznacz", 20000)) << dump(p);
    p.send_text("+");
    p.send_key(term::K_DOWN);
    p.send_text("+");
    p.send_key(term::K_ENTER);
    ASSERT_TRUE(p.wait_for_text("Czy wygenerować przelewy ?")) << dump(p);
    p.send_text("T");
    ASSERT_TRUE(p.wait_for_text("Wprowadź dane")) << dump(p);
    p.send_key(term::K_ENTER);
    p.send_key(term::K_ENTER);
    p.send_key(term::K_ENTER);
    ASSERT_TRUE(p.wait_for_text("Czy wygenerować plik przelewu ?")) << dump(p);
    p.send_text("T");
    ASSERT_TRUE(p.wait_for_text("Czy zaewidencjonować przelewy ?")) << dump(p);
    p.send_text("T");
    ASSERT_TRUE(p.wait_for_text("Kwoty przesyłać do:")) << dump(p);
    p.send_text("N");
    ASSERT_TRUE(p.wait_exit(20000)) << dump(p);
    EXPECT_NE(p.exit_code(), 0);
  }
  ASSERT_TRUE(fs::exists(file)) << "the record was in the file when the program died";
  {
    PtyProcess p(DELMOTA_BIN, {dir_.string()});
    ASSERT_TRUE(p.wait_for_text("Z pliku przelewu")) << dump(p);
    EXPECT_TRUE(p.contains("usunięto zlecenie")) << dump(p);
    p.send_key(term::K_ENTER);
    ASSERT_TRUE(testing_support::wait_for_main_menu(p));
    p.send_key(term::K_ESC);
    ASSERT_TRUE(testing_support::answer_end_of_work(p));
  }
  EXPECT_FALSE(fs::exists(file));
  db::WorkArea& d = db::open_area((firm / "DELMOTA").string(), "E2ED", db::OpenMode::Shared);
  rt::Decimal owed;
  for (uint32_t r : c.entries) {
    d.go_to(r);
    owed += d.get("do_zaplaty").num();
  }
  db::close_area(d);
  EXPECT_EQ(owed, c.total);
}

}  // namespace
