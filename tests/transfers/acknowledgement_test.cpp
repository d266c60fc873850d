// The five lines of a transfer acknowledgement, byte for byte, in both frame sets.
#include "transfers/acknowledgement.h"

#include <gtest/gtest.h>

namespace transfers {
namespace {

// The trailing spaces in ulica and nr_d are deliberate: the expected middle line shows them
// trimmed and joined as "Piotrkowska 100\2", and kod 90001 shown as 90-001.
AcknowledgementData sample() {
  AcknowledgementData a;
  a.data = rt::Date::from_ymd(2026, 12, 14);
  a.wartosc = *rt::Decimal::parse("1234.5");
  a.tytulem = "FV -1/2026, FV -2/2026";
  a.nazwa = "Hurtownia";
  a.kod = "90001";
  a.miasto = "Lodz";
  a.ulica = "Piotrkowska ";
  a.nr_d = "100 ";
  a.nr_m = "2";
  return a;
}

// n must not be less than s.size(), because the size_t subtraction would wrap; each call here pads
// a shorter text.
std::string pad(const std::string& s, size_t n) {
  return s + std::string(n - s.size(), ' ');
}

TEST(Acknowledgement, PlainFrame) {
  // The two marker strings wrap only the middle line, so that line is 3 + 4 bytes longer than the
  // others (checked below).
  const auto l = rob_potw(sample(), false, "<U>", "</U>");
  EXPECT_EQ(l[0], "/" + std::string(78, '-') + "-" + std::string(47, '-') + "\\");
  EXPECT_EQ(l[1], "| " + pad("Hurtownia", 76) + " | Data: 14.12.2026" + std::string(30, ' ') + "|");
  EXPECT_EQ(l[2], "|<U> 90-001 " + pad("Lodz", 23) + "  " + pad("Piotrkowska 100\\2", 44) +
                      " | Warto\x98\x86: " + pad("", 8) + "1234.50" + std::string(22, ' ') +
                      "</U>|");
  EXPECT_EQ(l[3], "| Tyt:" + pad("FV -1/2026, FV -2/2026", 120) + " |");
  EXPECT_EQ(l[4], "\\" + std::string(126, '-') + "/");
  // Every other line is 128 bytes: one frame character, 126 inside, one frame character.
  for (size_t i : {0u, 1u, 3u, 4u}) EXPECT_EQ(l[i].size(), 128u) << i;
  EXPECT_EQ(l[2].size(), 128u + 3 + 4);
}

TEST(Acknowledgement, GraphicFrameAndCutValues) {
  AcknowledgementData a = sample();
  a.nazwa = std::string(90, 'N');
  a.tytulem = std::string(130, 'T');
  // A flat number of spaces counts as none: the backslash is dropped and the address reads
  // "Piotrkowska 100".
  a.nr_m = "  ";
  // Empty markers keep all five lines at 128 bytes, so the name cut to 76 and the title cut to 120
  // fill their fields exactly.
  const auto l = rob_potw(a, true, "", "");
  EXPECT_EQ(l[0], "\xDA" + std::string(78, '\xC4') + "\xC2" + std::string(47, '\xC4') + "\xBF");
  EXPECT_EQ(l[1].substr(0, 80), "\xB3 " + std::string(76, 'N') + " \xB3");
  EXPECT_EQ(l[2].substr(34, 44), pad("Piotrkowska 100", 44));
  EXPECT_EQ(l[3], "\xB3 Tyt:" + std::string(120, 'T') + " \xB3");
  EXPECT_EQ(l[4], "\xC0" + std::string(126, '\xC4') + "\xD9");
  for (const auto& line : l) EXPECT_EQ(line.size(), 128u);
}

}  // namespace
}  // namespace transfers
