// A payment as one unit: killed after any of its table writes (payment rows, lowered entries,
// cash document, desk balance, type number), the next process to open the directory
// finds every table as before the payment, the orders agreeing, and the rollback in the log.
#include "payments/platnosc.h"
#include "payments_fixture.h"
#include "platform/suite/cash/kasa_dok.h"
#include "tests/support/holder.h"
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
  // Two payment rows, the cash document, the desk, the type's last number, the rows' link to
  // the document and the two lowered entries: nine writes, each followed by a kill, before the
  // payment went through.
  EXPECT_EQ(completed_at, 10);
  EXPECT_EQ(do_zaplaty(a), d("0"));
  EXPECT_EQ(do_zaplaty(b), d("0"));
}

// The desk's documents stay locked by another workstation past the wait: the payment is
// refused whole, its rows and lowered entries put back, and the user is told, rather than a
// payment standing without its cash document.
TEST_F(PaymentUnitTest, ACashDocumentKeptOutByOtherWorkstationsRefusesThePayment) {
  rt::set_var("dm_kasa", 1);
  const uint32_t a = wpis("FV ", "A", "60");
  const std::vector<std::string> tables = {"DELMOTA", "PLATNOSC", "KASA", "KASA_OBR", "DOKUMENT"};
  auto state = [&] {
    db::flush_all();
    return testing_support::live_row_bytes(data_->firm_dir(), tables);
  };
  const std::string before = state();
  suite::set_czekaj_na_dokument_ms(50);
  {
    testing_support::Holder other(
        testing_support::Holder::TablePath{data_->firm_dir() + "KASA_OBR"},
        testing_support::Holder::Numbering{});
    ASSERT_TRUE(other.held());
    area("DELMOTA").go_to(a);
    db::select_area("DELMOTA");
    p_.wplata = d("60");
    keys({term::K_ENTER, term::K_ENTER});
    EXPECT_FALSE(zapis_zapl(p_, false, 0, nullptr, false, std::nullopt));
    EXPECT_TRUE(shown(rt::_P("Zapl`ata nie zostal`a zapisana."))) << ekran();
  }
  suite::set_czekaj_na_dokument_ms(0);
  EXPECT_TRUE(state() == before);
  EXPECT_EQ(do_zaplaty(a), d("60"));
}

}  // namespace
