// The printed payment lists, byte for byte: the payments of one entry and the payment register,
// with box-drawing or plain frames, the "PLN" total first even at 0.00, "PLZ" a total of its
// own, with and without separator lines, and the name column 40 or 70 wide.
#include "settlement/wydruk.h"

#include "platform/print/device.h"
#include "platform/term/keys.h"
#include "settlement/platnosci.h"
#include "settlement/settlement.h"
#include "settlement/tmpplat.h"
#include "settlement_fixture.h"

namespace {

using namespace settest;
using namespace settlement;

// Fixture with 60 lines per page and the two header names printed as "P:" and "Z:". Frames are
// plain, since p_graf is false, and the layout is the wide one, since p_10_cali is false.
class WydrukTest : public SettlementTest {
 protected:
  void SetUp() override {
    SettlementTest::SetUp();
    open_set();
    for (const auto& [n, v] :
         std::vector<std::pair<const char*, rt::Value>>{{"p_licz_wie", 60},
                                                        {"p_nazwa_p", "FIRMA"},
                                                        {"p_nazwa_z", "ODDZIAL"},
                                                        {"p_graf", false},
                                                        {"p_10_cali", false}})
      rt::declare_public(n, v);
    rt::declare_public("qelreklama", "");
  }
  // Adds a payment row for enterprise 01, plant 01, linked by default to entry "     1".
  uint32_t row(const char* dir, const char* kontr, const char* sym, const char* nr,
               const char* waluta, const char* kwota, rt::Date d, const char* odn = "     1") {
    return add("PLATNOSC", {{"przeds", "01 "},
                            {"zaklad", "01"},
                            {"oper_kier", dir},
                            {"kontrahent", kontr},
                            {"dokument", sym},
                            {"nr_dowodu", nr},
                            {"waluta", waluta},
                            {"kwota", dec(kwota)},
                            {"data_zapl", d},
                            {"delm_odn", odn}});
  }
  // The stream as lines, without the page's feed.
  static std::vector<std::string> lines(const std::string& s) {
    // Splits on CRLF. Text after the last CRLF, the page feed, is dropped, and input without any
    // CRLF gives no lines.
    std::vector<std::string> out;
    size_t p = 0;
    for (size_t e; (e = s.find("\r\n", p)) != std::string::npos; p = e + 2)
      out.push_back(s.substr(p, e - p));
    return out;
  }
  print::CaptureScope capture_;
};

TEST_F(WydrukTest, PaymentsOfOneEntry) {
  const uint32_t e = entry("Fv ", "F/1", "1000.00", day(1), "1");
  db::WorkArea& d = at(e);
  ASSERT_TRUE(d.lock_record(e));
  // The entry is switched to EUR under its record lock, so that its payments print in EUR.
  d.put("waluta", rt::Value(std::string("EUR")));
  d.unlock();
  row("s", "     1", "Fv ", "F/1", "EUR", "100.00", day(5));
  row("s", "     1", "Fv ", "F/1", "EUR", "20.50", day(3));
  open("KONTRAHE").go_to(1);
  auto t = TmpPlat::zr_tmpplat();
  at(e);
  ASSERT_TRUE(wypelnij(*t, TrybPlatnosci::Zaplaty, "s", false));
  keys({term::K_ENTER});  // the preview
  at(e);
  drukuj_liste_platnosci(*t, true, "s");
  const auto l = lines(capture_.last());
  // Split in two literals so that the hex escape, which would otherwise take in the following
  // letter, ends where it should.
  const std::string pl =
      "P\x88"
      "atno\x98\x86";
  // The rows print in date order, 03.03 before 05.03. The PLN total of 0.00 comes first, then EUR:
  // 100.00 + 20.50 = 120.50.
  const std::vector<std::string> expected = {
      "Data: 20.03.2026  Str.: 1",
      "P: FIRMA",
      "Z: ODDZIAL",
      "",
      "Zap\x88"
      "aty nal. za: Fv  F/1" +
          std::string(47, ' ') + ". Kontrahent: ALFA      ",
      rt::PADR("Alfa sp. z o.o.", 70),
      "/" + std::string(61, '-') + "\\",
      "|   Lp   |    Data    |      Warto\x98\x86       | Wal |  Operacja  |",
      "|--------+------------+--------------------+-----+------------|",
      "|      1 | 03.03.2026 |              20.50 | EUR | " + pl + "   |",
      "|      2 | 05.03.2026 |             100.00 | EUR | " + pl + "   |",
      "|--------+------------+--------------------+-----+------------|",
      "|  Suma: |            |               0.00 | PLN |            |",
      "|  Suma: |            |             120.50 | EUR |            |",
      "\\" + std::string(61, '-') + "/",
      "System WELTA - program DELMOTAUNKI",
  };
  EXPECT_EQ(l, expected);
}

TEST_F(WydrukTest, PaymentRegisterWithTotalsPerCurrency) {
  // Totals are kept per currency: PLN 30.00 + 5.00 = 35.00, with PLZ's 10.00 on a line of its own.
  // With p_graf on, box characters frame the table.
  row("s", "     1", "Fv ", "A/1", "PLZ", "10.00", day(2));
  row("s", "     2", "Fv ", "B/1", "PLN", "30.00", day(3));
  row("s", "     1", "Fv ", "A/2", "PLN", "5.00", day(4));
  rt::set_var("p_graf", true);
  db::WorkArea& p = open("PLATNOSC");
  p.set_order(3);  // by date, all counterparties
  db::WorkArea& k = open("KONTRAHE");
  k.set_order(1);
  p.set_relation(k, "przeds+kontrahent");
  struct Case {
    int separator_key;
    bool ten_inch;
  };
  for (const Case& c : {Case{'N', false}, Case{'T', true}}) {
    rt::set_var("p_10_cali", c.ten_inch);
    // Enter first, then the answer about separator lines: 'N' means none, 'T' means a line after
    // each row.
    keys({term::K_ENTER, c.separator_key});
    drukuj_rejestr_platnosci("01 01s", "s", "");
    const auto l = lines(capture_.last());
    // Column widths plus eight borders: 193 characters with the 72-wide name column, 163 with the
    // 42-wide one used on ten inches.
    const size_t width =
        1 + 8 + 1 + 12 + 1 + 20 + 1 + 5 + 1 + 56 + 1 + 12 + 1 + (c.ten_inch ? 42 : 72) + 1;
    // Guards the indices 4, 6 and 9 used below.
    ASSERT_GE(l.size(), 10u);
    EXPECT_EQ(l[4],
              "Zap\x88"
              "aty nal.");
    EXPECT_EQ(l[6].size(), width);
    EXPECT_EQ(l[6].substr(0, 2), "\xDA\xC4");
    // The first data row is the payment of 02.03, the earliest, since order 3 sorts by date.
    EXPECT_EQ(l[9].substr(0, 21), "\xB3      1 \xB3 02.03.2026");
    // With separators each row is followed by one; without them one rule stands above the
    // totals. Then PLN first, PLZ of its own.
    const size_t totals = c.separator_key == 'T' ? 9 + 6 : 9 + 4;
    EXPECT_EQ(l[totals - 1].substr(0, 1), "\xC3");
    EXPECT_NE(l[totals].find("  35.00 \xB3 PLN"), std::string::npos) << l[totals];
    EXPECT_NE(l[totals + 1].find("  10.00 \xB3 PLZ"), std::string::npos) << l[totals + 1];
    EXPECT_NE(l[9].find("ALFA"), std::string::npos);
  }
}

}  // namespace
