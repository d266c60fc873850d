// Daj_kwoty on the virtual screen: the totals after the dialog, Esc in the dialog, and the
// correction through its registered name as the list of desks calls it.
#include <gtest/gtest.h>

#include "platform/print/device.h"
#include "platform/suite/registry/procedures.h"
#include "platform/term/keys.h"
#include "platform/ui/window.h"
#include "reports/cash_amounts.h"
#include "reports/reports.h"
#include "tests/cashbank/cash_fixture.h"

namespace {

using cashtest::day;
using cashtest::dec;

// Pads the text inside the bars to 70 characters, so the text must be at most 70 long.
std::string framed(const std::string& s) {
  return "|" + s + std::string(70 - s.size(), ' ') + "|";
}
// Right-aligns an amount to 21 characters.
std::string amt(const char* s) {
  return std::string(21 - std::string(s).size(), ' ') + s;
}

class CashAmountsScreenTest : public cashtest::CashTest {
 protected:
  void SetUp() override {
    CashTest::SetUp();
    // Declared before the standard document types are written.
    rt::declare_public("p_licz_wie", rt::Value(72));
    standard_types();
  }
  term::VirtualBackend& vb() { return scope_->vb(); }
};

// The period runs from 1.03 to 8.03, so the receipt on 9.03 is left out: 20.00 - 5.00 = 15.00 from
// the documents. The typed 140.00 becomes the previous state and gives 140.00 + 15.00 = 155.00,
// while the opening 100.00 is only shown.
TEST_F(CashAmountsScreenTest, TotalsAfterTheTypedLastState) {
  const uint32_t kasa = desk("k", "0001", "PLN", "100.00");
  doc("k", "0001", "KP ", "1", "20.00", "0", false, day(5));
  doc("k", "0001", "KW ", "2", "5.00", "0", false, day(6));
  doc("k", "0001", "KP ", "3", "1.00", "0", false, day(9));  // after the period
  open_set();
  stand_on(kasa);
  print::CaptureScope capture;
  vb().push_text("140");
  vb().push_keys({term::K_ENTER});
  // True once printed; no window is left open afterwards.
  EXPECT_TRUE(reports::Daj_kwoty(true, day(1), day(8), "", "", false));
  EXPECT_EQ(vb().keys_left(), 0u);
  EXPECT_EQ(ui::open_windows(), 0);
  ASSERT_EQ(capture.jobs().size(), 1u);
  const std::string& job = capture.last();
  for (const std::string& line :
       {framed("Kontrahent: Wszyscy     Okres od: 01.03.2026      do: 08.03.2026"),
        framed("Otwarcie      : " + amt("100.00")), framed("Poprzedni stan: " + amt("140.00")),
        framed("Stan z dok.   : " + amt("15.00")), framed("Stan kasy     : " + amt("155.00"))})
    EXPECT_NE(job.find(line + "\r\n"), std::string::npos) << line;
}

TEST_F(CashAmountsScreenTest, EscInTheDialogPrintsNothing) {
  const uint32_t kasa = desk("k", "0001", "PLN", "100.00");
  open_set();
  stand_on(kasa);
  print::CaptureScope capture;
  vb().push_keys({term::K_ESC});
  // False after Esc, with no job and no window left open.
  EXPECT_FALSE(reports::Daj_kwoty(true, day(1), day(8), "", "", false));
  EXPECT_TRUE(capture.jobs().empty());
  EXPECT_EQ(ui::open_windows(), 0);
}

TEST_F(CashAmountsScreenTest, CorrectionByItsRegisteredName) {
  // A desk without documents whose stored state drifted from its opening balance.
  const uint32_t kasa = add("KASA", {{"przeds", "01 "},
                                     {"zaklad", "01"},
                                     {"typ", "k"},
                                     {"numer_ks", "0001"},
                                     {"otwarcie", dec("5.00")},
                                     {"stan", dec("7.00")}});
  open_set();
  stand_on(kasa);
  // The registration must come before the call through suite::proc.
  reports::register_procedures();
  // Answers Yes to the correction question; with no documents the stored 7.00 is brought back to
  // the opening 5.00.
  vb().push_keys({'T'});
  suite::proc::Daj_kwoty(true, rt::Date(), rt::Date(), "", "", true);
  EXPECT_EQ(vb().keys_left(), 0u);
  EXPECT_EQ(ui::open_windows(), 0);
  // The desk is stood on again before its fields are read.
  stand_on(kasa);
  EXPECT_EQ(num("KASA", "stan"), dec("5.00"));
  // The correction also stamps data_ksg with day 20.
  EXPECT_EQ(area("KASA").get("data_ksg").date(), day(20));
}

// F9 on a desk another workstation holds: Yes to the question, then the message naming the
// desk, and the stored state as it was.
TEST_F(CashAmountsScreenTest, CorrectionOfADeskHeldElsewhereSaysSo) {
  const uint32_t kasa = add("KASA", {{"przeds", "01 "},
                                     {"zaklad", "01"},
                                     {"typ", "k"},
                                     {"numer_ks", "0001"},
                                     {"otwarcie", dec("5.00")},
                                     {"stan", dec("7.00")}});
  open_set();
  // Holds the desk's record for as long as the test runs, so the correction cannot lock it.
  cashtest::Holder other(path("KASA.DBF"), kasa, cashtest::Holder::Semaphore);
  stand_on(kasa);
  cashtest::RecordingBackend* screen = record_pictures();
  // T answers the question and Enter dismisses the lock message; Daj_kwoty still returns true
  // while the state stays 7.00.
  screen->push_keys({'T', term::K_ENTER});
  EXPECT_TRUE(reports::Daj_kwoty(true, rt::Date(), rt::Date(), "", "", true));
  EXPECT_EQ(screen->keys_left(), 0u);
  EXPECT_TRUE(screen->ever_shown("Aktualna pozycja jest zablokowana przez innego użytkownika"));
  EXPECT_TRUE(screen->ever_shown("Stan kasy 0001 pozostał bez zmian."));
  EXPECT_EQ(ui::open_windows(), 0);
  stand_on(kasa);
  EXPECT_EQ(num("KASA", "stan"), dec("7.00"));
}

}  // namespace
