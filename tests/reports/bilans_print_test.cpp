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
  return std::string(20 - std::string(amount).size(), ' ') + amount;
}

class BalanceTablePrint : public ReportsTest {
 protected:
  // Euro receivables, a PLZ payable and nothing in PLN.
  void fixture() {
    state[entry("s", "K1", "FV ", "1", day(5, 3), "1200.00", "EUR")] = 1000;
    entry("z", "K1", "FZ ", "2", day(6, 3), "300.50", "PLZ");
    state[2] = *rt::Decimal::parse("300.50");
    open_set();
  }
  std::string print(rt::Date stan) {
    print::PrintJobVars vars;
    vars.set("urzadzenie", rt::Value(print::kPreview));
    print::DEV_OPEN();
    EXPECT_FALSE(
        reports::Druk_rozlicz('R', "Dla wszystkich", "", "     0", day(1, 1), day(31, 12), stan));
    print::DEV_CLOSE();
    return capture.last();
  }
};

TEST_F(BalanceTablePrint, AsciiFrameWithoutStateDate) {
  fixture();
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
  rt::set_var("p_graf", rt::Value(true));
  fixture();
  const std::string h20(20, '\xc4');
  const std::string h8(8, '\xc4');
  const std::string v = "\xb3";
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

TEST_F(BalanceTablePrint, NoRowsGiveTheZeroPlnLine) {
  open_set();
  const std::string out = print({});
  EXPECT_NE(
      out.find("|" + col("0.00") + "|" + col("0.00") + "|" + col("0.00") + "|  PLN   |\r\n\\"),
      std::string::npos);
}

}  // namespace
}  // namespace reportstest
