// The printed balance table, byte for byte, and whole runs of Bilans on the virtual screen.
#include <string>

#include "platform/db/dblib.h"
#include "platform/term/keys.h"
#include "reports/bilans.h"
#include "reports_fixture.h"

namespace reportstest {
namespace {

// 20 characters of an amount column, right-aligned.
std::string col(const char* amount) {
  // Pads on the left to a width of 20, so an amount longer than 20 characters is outside its use;
  // "0.00" gets 16 spaces.
  return std::string(20 - std::string(amount).size(), ' ') + amount;
}

// Writes a euro receivable and a PLZ payable, prints one balance by settlements to the preview and
// hands back the captured bytes; each test compares them whole or searches them.
class BalanceTablePrint : public ReportsTest {
 protected:
  // Euro receivables, a PLZ payable and nothing in PLN.
  void fixture() {
    // The state map gives the entry's state on a date: with a state date the EUR row shows this 1
    // 000.00, and without one it shows the entry's own 1 200.00.
    state[entry("s", "K1", "FV ", "1", day(5, 3), "1200.00", "EUR")] = 1000;
    entry("z", "K1", "FZ ", "2", day(6, 3), "300.50", "PLZ");
    // Record 2 is the PLZ entry only because it is the second row written; its state equals its
    // amount, so its row reads 300.50 in both tests.
    state[2] = *rt::Decimal::parse("300.50");
    // Called after every row is written, so the set opens on all of them.
    open_set();
  }
  // Runs Druk_rozlicz with 'R' over every counterparty ("     0") for the whole of 2026; false
  // means the table was not abandoned, as a test elsewhere shows Esc turning it true.
  std::string print(rt::Date stan) {
    print::PrintJobVars vars;
    // The preview device is chosen so that the job can be read back from capture.
    vars.set("urzadzenie", rt::Value(print::kPreview));
    print::DEV_OPEN();
    EXPECT_FALSE(
        reports::Druk_rozlicz('R', "Dla wszystkich", "", "     0", day(1, 1), day(31, 12), stan));
    print::DEV_CLOSE();
    // Read only after the device is closed.
    return capture.last();
  }
};

// Without p_graf the frame is ASCII, and without a state date the heading ends after the period.
// PLN always comes first with zeros even though no row is in PLN. The difference column is
// receivables minus payables: EUR 1 200.00 - 0.00 = 1 200.00, PLZ 0.00 - 300.50 = -300.50.
TEST_F(BalanceTablePrint, AsciiFrameWithoutStateDate) {
  fixture();
  // Each amount column is 20 wide like col(), and the currency column is 8 wide.
  const std::string dash20(20, '-');
  const std::string expected =
      std::string("\r\n") +
      "Bilans wg: \x1b"
      "Edelmotaunk\xa2w\x1b"
      "F  od: \x1b"
      "E01.01.2026\x1b"
      "F  do: \x1b"
      "E31.12.2026\x1b"
      "F\r\n" +
      "Dla wszystkich\r\n" + "/" + dash20 + "-" + dash20 + "-" + dash20 + "-" + "--------" +
      "\\\r\n" +
      "|     Nale\xbeno\x98"
      "ci     |    Zobowi\xa5zania    |      R\xa2\xbenica       | Waluta |\r\n" +
      "|" + dash20 + "+" + dash20 + "+" + dash20 + "+" + "--------" + "|\r\n" + "|" + col("0.00") +
      "|" + col("0.00") + "|" + col("0.00") + "|  PLN   |\r\n" + "|" + col("1 200.00") + "|" +
      col("0.00") + "|" + col("1 200.00") + "|  EUR   |\r\n" + "|" + col("0.00") + "|" +
      col("300.50") + "|" + col("-300.50") + "|  PLZ   |\r\n" + "\\" + dash20 + "-" + dash20 + "-" +
      dash20 + "-" + "--------" + "/\r\n" + "System WELTA - program DELMOTAUNKI\r\n\f";
  EXPECT_EQ(print({}), expected);
}

TEST_F(BalanceTablePrint, BoxFrameWithStateDate) {
  // Set before the rows are printed; with it the frame uses the box bytes below.
  rt::set_var("p_graf", rt::Value(true));
  fixture();
  const std::string h20(20, '\xc4');
  const std::string h8(8, '\xc4');
  const std::string v = "\xb3";
  // The heading gains the state date after the period, and the EUR row now carries the 1 000.00
  // state from the fixture.
  const std::string expected =
      std::string("\r\n") +
      "Bilans wg: \x1b"
      "Edelmotaunk\xa2w\x1b"
      "F  od: \x1b"
      "E01.01.2026\x1b"
      "F  do: \x1b"
      "E31.12.2026\x1b"
      "F.  Stan na dzie\xe4: \x1b"
      "E31.03.2026\x1b"
      "F\r\n" +
      "Dla wszystkich\r\n" + "\xda" + h20 + "\xc2" + h20 + "\xc2" + h20 + "\xc2" + h8 + "\xbf\r\n" +
      v +
      "     Nale\xbeno\x98"
      "ci     " +
      v + "    Zobowi\xa5zania    " + v + "      R\xa2\xbenica       " + v + " Waluta " + v +
      "\r\n" + "\xc3" + h20 + "\xc5" + h20 + "\xc5" + h20 + "\xc5" + h8 + "\xb4\r\n" + v +
      col("0.00") + v + col("0.00") + v + col("0.00") + v + "  PLN   " + v + "\r\n" + v +
      col("1 000.00") + v + col("0.00") + v + col("1 000.00") + v + "  EUR   " + v + "\r\n" + v +
      col("0.00") + v + col("300.50") + v + col("-300.50") + v + "  PLZ   " + v + "\r\n" + "\xc0" +
      h20 + "\xc1" + h20 + "\xc1" + h20 + "\xc1" + h8 + "\xd9\r\n" +
      "System WELTA - program DELMOTAUNKI\r\n\f";
  EXPECT_EQ(print(day(31, 3)), expected);
}

// With no rows at all, the zero PLN line is the only row: the search includes the bottom frame's
// first character right after it.
TEST_F(BalanceTablePrint, NoRowsGiveTheZeroPlnLine) {
  open_set();
  const std::string out = print({});
  EXPECT_NE(
      out.find("|" + col("0.00") + "|" + col("0.00") + "|" + col("0.00") + "|  PLN   |\r\n\\"),
      std::string::npos);
}

class BalanceDialog : public ReportsTest {
 protected:
  // The period runs from 1.01 to 31.03 with a state date of 15.03 and choice 1.
  reports::BilansChoice choice{day(1, 1), day(31, 3), day(15, 3), 1};
};

TEST_F(BalanceDialog, EscLeavesWithoutValues) {
  // The one key is consumed, and false means nothing was chosen.
  keys({term::K_ESC});
  EXPECT_FALSE(reports::bilans_dialog(choice));
  EXPECT_EQ(vb->keys_left(), 0u);
}

TEST_F(BalanceDialog, EndBeforeAChangedStartKeepsTheDialogOpen) {
  choice.data_od = day(1, 6);  // changed after the end date was accepted
  // Ctrl+W accepts and fails the check, Enter dismisses the message, and Esc leaves; every key is
  // consumed. The screen shows the message in a different spelling from the one
  // bilans_dialog_check returns.
  keys({term::K_CTRL_W, term::K_ENTER, term::K_ESC});
  EXPECT_FALSE(reports::bilans_dialog(choice));
  EXPECT_EQ(vb->keys_left(), 0u);
  EXPECT_TRUE(vb->ever_shown("Data końcowa musi być większa lub równa początowej !"));
}

TEST_F(BalanceDialog, MessagesOfTheEndedDialog) {
  struct Case {
    reports::BilansChoice c;
    const char* message;
  };
  // An empty message means the choice passes. The end must not precede the start, and with choice
  // 1 the state date must not precede the start. Choice 2 skips the state date, a state date after
  // the end passes, and a one-day period passes.
  const Case cases[] = {
      {{day(1, 6), day(31, 3), {}, 1}, "Data kon`cowa musi byc` wie`ksza lub ro`wna pocza`towej !"},
      {{day(1, 3), day(31, 3), day(28, 2), 1},
       "Stan na dzien` musi byc` wiekszy lub ro`wny dacie pocza`tkowej !"},
      {{day(1, 3), day(31, 3), day(28, 2), 2}, ""},  // no state date in the balance by payments
      {{day(1, 3), day(31, 3), day(30, 4), 1}, ""},  // a state date after the end is accepted
      {{day(1, 3), day(1, 3), day(1, 3), 1}, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(reports::bilans_dialog_check(c.c), c.message);
}

TEST_F(BalanceDialog, PaymentsClearTheStateDateAtOnce) {
  // Two Downs reach the choice field and Right switches it from 1 to 2, which empties the state
  // date before Ctrl+W accepts.
  keys({term::K_DOWN, term::K_DOWN, term::K_RIGHT, term::K_CTRL_W});
  EXPECT_TRUE(reports::bilans_dialog(choice));
  EXPECT_EQ(choice.wybor, 2);
  EXPECT_TRUE(choice.data_stan.empty());
}

class BilansRun : public ReportsTest {
 protected:
  // K1 owes 100.00 and K2 owes 40.00. The areas are closed so that Bilans opens its own set, and
  // set_closed() then shows that it closed them again.
  BilansRun() {
    counterparty("K1", "KLIENT1", "Firma Pierwsza");
    counterparty("K2", "KLIENT2", "Firma Druga");
    entry("s", "K1", "FV ", "1", day(5, 3), "100.00");
    entry("s", "K2", "FV ", "2", day(5, 3), "40.00");
    db::close_all_areas();
    // True beforehand, so a run that reaches its print job shows by resetting the flag to false.
    rt::declare_public("___przerwanie", rt::Value(true));  // left by an earlier stopped printout
  }
  bool stopped() { return rt::get_var("___przerwanie").logical(); }
  bool set_closed() {
    return db::find_area("DELMOTA") == nullptr && db::find_area("KONTRAHE") == nullptr;
  }
};

TEST_F(BilansRun, AllCounterpartiesPrintOneTable) {
  // The preview total is 100.00 + 40.00 = 140.00 in the PLN row.
  keys({term::K_CTRL_W, term::K_ENTER});  // the dialog accepted, the preview chosen
  reports::Bilans(1);
  EXPECT_EQ(capture.jobs().size(), 1u);
  const std::string out = capture.last();
  EXPECT_NE(out.find("Dla wszystkich kontrahent\xa2w\r\n"), std::string::npos);
  EXPECT_NE(out.find("|" + col("140.00") + "|" + col("0.00") + "|" + col("140.00") + "|  PLN   |"),
            std::string::npos);
  EXPECT_FALSE(stopped());
  EXPECT_TRUE(set_closed());
}

TEST_F(BilansRun, EscInTheDialogPrintsNothing) {
  keys({term::K_ESC});
  reports::Bilans(1);
  EXPECT_TRUE(capture.jobs().empty());
  EXPECT_TRUE(stopped());  // a run that ends before the print job leaves the flag alone
  EXPECT_TRUE(set_closed());
}

TEST_F(BilansRun, DeviceChoiceLeftPrintsNothingAndClosesEverything) {
  // The device was never opened, so no job is left open either.
  keys({term::K_CTRL_W, term::K_ESC});  // the dialog accepted, the device list left
  reports::Bilans(1);
  EXPECT_TRUE(capture.jobs().empty());
  EXPECT_FALSE(print::job_open());
  EXPECT_TRUE(stopped());  // the device was never opened: the flag is left alone
  EXPECT_TRUE(set_closed());
  EXPECT_EQ(vb->keys_left(), 0u);
}

TEST_F(BilansRun, RangeOfCounterpartiesPrintsATableForEach) {
  // First end KLIENT1 (the list's first row), last end KLIENT2.
  keys({term::K_ENTER, term::K_DOWN, term::K_ENTER, term::K_CTRL_W, term::K_ENTER});
  reports::Bilans(2);
  // Each list says which end of the range it asks for.
  EXPECT_TRUE(vb->ever_shown("Kontrahenci (od ..)"));
  EXPECT_TRUE(vb->ever_shown("Kontrahenci (do ..)"));
  ASSERT_EQ(capture.jobs().size(), 1u);
  const std::string out = capture.last();
  const size_t first = out.find("Nazwa kontrahenta: Firma Pierwsza");
  const size_t second = out.find("Nazwa kontrahenta: Firma Druga");
  ASSERT_NE(first, std::string::npos);
  ASSERT_NE(second, std::string::npos);
  EXPECT_LT(first, second);
  // Each amount is searched from its own table's heading onward, so 100.00 must follow K1's name
  // and 40.00 must follow K2's.
  EXPECT_NE(out.find(col("100.00") + "|" + col("0.00"), first), std::string::npos);
  EXPECT_NE(out.find(col("40.00") + "|" + col("0.00"), second), std::string::npos);
  EXPECT_TRUE(set_closed());
}

TEST_F(BilansRun, EscDuringTheSecondTableOfARange) {
  // A second K2 row gives the walk a next row at which to see the Esc.
  entry("s", "K2", "FV ", "3", day(6, 3), "60.00");
  db::close_all_areas();
  // The state of K2's first entry is asked while its table is computed: Esc is typed then,
  // and the walk sees it at K2's next row.
  suite::proc::Daj_stan.provide([this](rt::Date, rt::Array&, bool, bool) {
    db::WorkArea* d = db::find_area("DELMOTA");
    if (d && rt::TRIM(d->get("kontrahent").text()) == "K2" && vb->keys_left() == 0)
      vb->push_key(term::K_ESC);
    return rt::Decimal(1);
  });
  // Three Downs from the range reach the state date field; the state date is what makes the walk
  // ask for states at all.
  keys({term::K_ENTER, term::K_DOWN, term::K_ENTER,  // the range KLIENT1 .. KLIENT2
        term::K_DOWN, term::K_DOWN, term::K_DOWN});  // to the state date
  vb->push_text("31122026");
  keys({term::K_CTRL_W, term::K_ENTER});
  reports::Bilans(2);
  ASSERT_EQ(capture.jobs().size(), 1u);
  const std::string out = capture.last();
  const size_t first = out.find("Nazwa kontrahenta: Firma Pierwsza");
  ASSERT_NE(first, std::string::npos) << out;
  // The abandoned table is dropped whole, heading included, and the interruption line follows K1's
  // table instead.
  EXPECT_EQ(out.find("Firma Druga"), std::string::npos);
  EXPECT_NE(out.find("    ****    Wydruk przerwany przez operatora !   ****", first),
            std::string::npos);
  // The stopped run leaves the flag set.
  EXPECT_TRUE(stopped());
  EXPECT_TRUE(set_closed());
  EXPECT_EQ(vb->keys_left(), 0u);
}

TEST_F(BilansRun, ReversedRangeShowsTheMessageAndPrintsNothing) {
  // Down and Enter take KLIENT2 as the start and Enter takes KLIENT1 as the end; the third Enter
  // dismisses the message.
  keys({term::K_DOWN, term::K_ENTER, term::K_ENTER, term::K_ENTER});
  reports::Bilans(2);
  EXPECT_TRUE(capture.jobs().empty());
  EXPECT_EQ(vb->keys_left(), 0u);
  EXPECT_TRUE(vb->ever_shown("Zakres końcowy jest wcześniejszy niż początkowy !"));
  EXPECT_TRUE(set_closed());
}

TEST_F(BilansRun, OneCounterparty) {
  keys({term::K_DOWN, term::K_ENTER, term::K_CTRL_W, term::K_ENTER});
  // Down and Enter pick KLIENT2, so only its 40.00 is printed.
  reports::Bilans(3);
  const std::string out = capture.last();
  EXPECT_NE(out.find("Nazwa kontrahenta: Firma Druga"), std::string::npos);
  EXPECT_NE(out.find("|" + col("40.00") + "|"), std::string::npos);
  EXPECT_EQ(out.find(col("100.00")), std::string::npos);
}

}  // namespace
}  // namespace reportstest
