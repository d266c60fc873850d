// The totals box of a desk's turnover, against lines written out by hand.
#include "reports/cash_box.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/print/device.h"
#include "platform/rt/vars.h"
#include "platform/term/terminal.h"

namespace {

// Parses a decimal literal and dereferences the result directly, so every literal handed to it
// here is a well-formed amount such as "1030.50".
rt::Decimal dec(const char* s) {
  return *rt::Decimal::parse(s);
}
// Puts s between two copies of the side character and pads it with spaces to an inner width of 70,
// so "P: Firma" (8 characters) gets 62 spaces and the whole line is 72 characters; s must not be
// longer than 70 characters.
std::string framed(const std::string& pion, const std::string& s) {
  return pion + s + std::string(70 - s.size(), ' ') + pion;
}
// Right-aligns an amount in 21 columns: "100.00" gets 15 leading spaces and "1 030.50" gets 13.
std::string amt(const char* s) {
  return std::string(21 - std::string(s).size(), ' ') + s;
}

// The expected lines rest on these figures: receipts of 150.00 in 2 documents less payouts of 1
// 030.50 in 1 give -880.50 from documents, and the previous state of 140.00 plus -880.50 gives the
// final -740.50; the opening 100.00 is only shown and is not added.
reports::TotalsBox sample(bool kasa, const char* kontr) {
  reports::TotalsBox b;
  b.kasa = kasa;
  b.nazwa_p = "Firma";
  b.nazwa_z = "Oddzial";
  // Its trailing spaces stay in the output: the line reads "0002      Rachunek", with the name
  // directly after the shortcut.
  b.skrot = "0002      ";
  b.nazwa = "Rachunek";
  b.kontr_skrot = kontr;
  b.od = rt::Date::from_ymd(2026, 3, 1);
  b.do_ = rt::Date::from_ymd(2026, 3, 31);
  b.otwarcie = dec("100.00");
  b.kwota_pocz = dec("140.00");
  b.t.kasa_ma = dec("150.00");
  b.t.il_ma = 2;
  b.t.kasa_wn = dec("1030.50");
  b.t.il_wn = 1;
  return b;
}

TEST(CashBox, BankOneCounterpartyPlainFrames) {
  // The inner rule drawn between every pair of figure rows.
  const std::string r = "|" + std::string(70, '-') + "|";
  const std::vector<std::string> want = {
      "/" + std::string(70, '-') + "\\",
      framed("|", "P: Firma"),
      framed("|", "Z: Oddzial"),
      "|" + std::string(31, '-') + "[ BANK ]" + std::string(31, '-') + "|",
      framed("|", "0002      Rachunek"),
      r,
      framed("|", "Kontrahent: ABC     Okres od: 01.03.2026      do: 31.03.2026"),
      r,
      framed("|", "Otwarcie      : " + amt("100.00")),
      r,
      framed("|", "Poprzedni stan: " + amt("140.00")),
      r,
      framed("|", "Bank przyj\xA5\x88  : " + amt("150.00") + "  Liczba dokument\xA2w:          2"),
      r,
      framed("|", "Bank wyda\x88    : " + amt("1 030.50") + "  Liczba dokument\xA2w:          1"),
      r,
      framed("|", "Stan z dok.   : " + amt("-880.50")),
      r,
      framed("|", "Stan banku    : " + amt("-740.50")),
      "\\" + std::string(70, '-') + "/",
  };
  // kasa false gives the bank wording ("BANK", "Bank przyjął"), and CashFrame::of(false) gives the
  // plain ASCII corners and rules.
  const auto got = reports::totals_box_lines(sample(false, "ABC"), reports::CashFrame::of(false));
  ASSERT_EQ(got.size(), want.size());
  // Reports the 1-based number of the line that differs, in the order of want.
  for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ(got[i], want[i]) << "line " << i + 1;
}

TEST(CashBox, DeskAllCounterpartiesGraphicFrames) {
  // The single-byte horizontal and vertical characters of the graphic frame; the corners and side
  // joints are added below.
  const std::string h = "\xC4", v = "\xB3";
  std::string top = "\xDA", bottom = "\xC0", title = "\xC3", rule = "\xC3";
  // The top, bottom and inner rule each get 70 horizontals, and the title gets 31 + 8 for "[ KASA
  // ]" + 31, also 70, so every line has the same inner width as the plain box.
  for (int i = 0; i < 70; ++i) top += h, bottom += h, rule += h;
  for (int i = 0; i < 31; ++i) title += h;
  title += "[ KASA ]";
  for (int i = 0; i < 31; ++i) title += h;
  top += "\xBF", bottom += "\xD9", rule += "\xB4", title += "\xB4";

  // An empty counterparty shortcut is shown as "Wszyscy", and the graphic box has the same 20
  // lines as the plain one.
  const auto got = reports::totals_box_lines(sample(true, ""), reports::CashFrame::of(true));
  ASSERT_EQ(got.size(), 20u);
  EXPECT_EQ(got[0], top);
  EXPECT_EQ(got[3], title);
  EXPECT_EQ(got[5], rule);
  EXPECT_EQ(got[6], framed(v, "Kontrahent: Wszyscy     Okres od: 01.03.2026      do: 31.03.2026"));
  EXPECT_EQ(got[12], framed(v,
                            "Kasa przyj\xA9\x88"
                            "a : " +
                                amt("150.00") + "  Liczba dokument\xA2w:          2"));
  EXPECT_EQ(got[14], framed(v,
                            "Kasa wyda\x88"
                            "a   : " +
                                amt("1 030.50") + "  Liczba dokument\xA2w:          1"));
  // The same figures as in the bank case end at -740.50, now under the desk's wording.
  EXPECT_EQ(got[18], framed(v, "Stan kasy     : " + amt("-740.50")));
  EXPECT_EQ(got[19], bottom);
}

TEST(CashBox, PrintedOnThePreviewWithoutAChoice) {
  rt::clear_all_vars();
  // p_licz_wie is declared as a public before printing because the print path reads it;
  // clear_all_vars removes it again at the end.
  rt::declare_public("p_licz_wie", rt::Value(72));
  // The virtual 25×80 screen and the capture scope keep the print off the real terminal and device
  // and collect its jobs.
  term::VirtualScreenScope screen(25, 80);
  print::CaptureScope capture;
  const auto b = sample(false, "ABC");
  const auto f = reports::CashFrame::of(false);
  // No device question is answered here, yet exactly one job comes out, so the box goes straight
  // to the preview.
  reports::print_totals_box(b, f);
  ASSERT_EQ(capture.jobs().size(), 1u);
  std::string block;
  // The lines must appear in the job as one unbroken block, each ended by CR LF, in the order
  // totals_box_lines returns them.
  for (const auto& l : reports::totals_box_lines(b, f)) block += l + "\r\n";
  EXPECT_NE(capture.last().find(block), std::string::npos);
  EXPECT_FALSE(rt::var_exists("urzadzenie"));  // the job's variables end with it
  rt::clear_all_vars();
}

}  // namespace
