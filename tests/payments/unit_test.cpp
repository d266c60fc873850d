// A payment as one unit: killed after any of its table writes (payment rows, lowered entries,
// cash document, desk balance, type number), the next process to open the directory
// finds every table as before the payment, the orders agreeing, and the rollback in the log.
#include "payments/platnosc.h"
#include "payments_fixture.h"
#include "tests/support/kill_test.h"

namespace {

using payments::zapis_zapl;

class PaymentUnitTest : public PaymentsTest {};

TEST_F(PaymentUnitTest, KilledAfterAnyWriteLeavesNoPartOfThePayment) {
  rt::set_var("dm_kasa", 1);
  const uint32_t a = wpis("FV ", "A", "60"), b = wpis("FV ", "B", "30");
  area("DZIENNIK");
  const int completed_at = testing_support::kill_after_each_write(
      *data_, {"DELMOTA", "PLATNOSC", "KASA", "KASA_OBR", "DOKUMENT"},
      [&] {
        area("DELMOTA").go_to(a);
        db::select_area("DELMOTA");
        p_.zaplaty = {a, b};
        p_.wplata = d("90");
        keys({term::K_ENTER});
        return zapis_zapl(p_, false, 0, nullptr, false, std::nullopt);
      },
      [&] { return area("KASA").lastrec() == 2; });
  // Two payment rows, the cash document, the desk, the type's last number and the two
  // lowered entries: seven writes, each followed by a kill, before the payment went through.
  EXPECT_EQ(completed_at, 8);
  EXPECT_EQ(do_zaplaty(a), d("0"));
  EXPECT_EQ(do_zaplaty(b), d("0"));
}

}  // namespace
