// The VAT account of a bank rebuilt from its split-payment documents: signs by direction,
// silent skips, the question for a wrong or missing type, the correcting question, and a
// stopped computation that writes nothing.
#include "cashbank/vat_account.h"

#include "cash_fixture.h"
#include "data/tables.h"
#include "tests/support/workstation.h"

namespace cashtest {
namespace {

class VatTest : public CashTest {
 protected:
  void SetUp() override {
    CashTest::SetUp();
    standard_types();
    desk_ = desk("k", "0001", "PLN", "10.00");
    bank_ = desk("b", "0002", "PLN", "1000.00", "55.00", "10.00");
    doc("b", "0002", "KP ", "1", "100.00", "23.00", true);
    doc("b", "0002", "KW ", "2", "50.00", "5.00", true);
    doc("b", "0002", "KP ", "3", "10.00", "-2.00", true);  // a negative part on a receipt
    doc("b", "0002", "KP ", "4", "10.00", "7.00", false);  // not split: skipped
    doc("b", "0002", "KP ", "5", "10.00", "0", true);      // no part: skipped
    doc("b", "0002", "IN ", "6", "10.00", "3.00", true);
    doc("b", "0002", "XX ", "7", "10.00", "4.00", true);
    doc("b", "0001", "KP ", "8", "10.00", "9.00", true);  // another bank
    open_set();
    stand_on(bank_);
  }
  uint32_t desk_ = 0, bank_ = 0;
};

TEST_F(VatTest, SumBySignsWithReportedTypesLeftOut) {
  Script s;
  s.answers = {true, true};
  EXPECT_EQ(cash::vat_from_documents(s.io()), dec("16.00"));
  ASSERT_EQ(s.asked.size(), 2u);
  EXPECT_EQ(s.asked[0].first, "Chcesz mimo to kontynuopwac` obliczenia?");
  EXPECT_EQ(s.asked[0].second,
            (std::vector<std::string>{"Dokument: IN",
                                      "Bl`e`dnie okres`lony kierunek operacji w bazie dokumento`w!",
                                      "Wartos`c` dokumentu zostanie pominie`ta w obliczeniach."}));
  EXPECT_EQ(s.asked[1].second[1], "Brak w bazie dokumento`w!");
  ASSERT_EQ(s.progress.size(), 7u);  // skipped documents count too
  EXPECT_EQ(s.progress.back(), std::make_pair(7LL, 7LL));
}

// Another workstation died saving a split receipt of 200.00 with 37.40 VAT into the bank: the
// account is counted without it.
TEST_F(VatTest, ADocumentWhoseSaveDiedIsNotCounted) {
  die_after_write(3, bank_, 0, [] {
    cash::EntryValues v;
    v.dokument = "KP ";
    v.oper_kier = "s";
    v.nr_dowodu = 9;
    v.text_dowodu = "9";
    v.data_ksg = day(7);
    v.kontrahent = "     1";
    v.kwota = dec("200.00");
    v.split_pay = true;
    v.kw_podat = dec("37.40");
    v.tresc = "zapl`ata za";
    uint32_t rec = 0;
    return cash::save_new(v, rec) == cash::SaveOutcome::Saved;
  });
  Script s;
  s.answers = {true, true};
  EXPECT_EQ(cash::vat_from_documents(s.io()), dec("16.00"));
}

TEST_F(VatTest, CashDeskIsNoBank) {
  stand_on(desk_);
  Script s;
  EXPECT_EQ(cash::st_vat_doki(s.io()), rt::Decimal());
  EXPECT_TRUE(s.progress.empty());
}

TEST_F(VatTest, AreasKeepOrderScopeAndRow) {
  db::WorkArea& obr = area("KASA_OBR");
  obr.set_order(data::kKasaObrByCounterparty);
  obr.set_scope(0, rt::Value("01 01b0001"));
  obr.go_to(8);
  Script s;
  s.answers = {true, true};
  cash::st_vat_doki(s.io());
  EXPECT_EQ(obr.order(), data::kKasaObrByCounterparty);
  EXPECT_EQ(obr.recno(), 8u);
  EXPECT_EQ(obr.scope(0).text(), "01 01b0001");
  EXPECT_TRUE(obr.scope(1).is_nil());
}

// The five lines, then yes stores vat_otwar + the sum; no writes nothing.
TEST_F(VatTest, CorrectingQuestionBothWays) {
  Script s;
  s.answers = {true, true, true};
  EXPECT_TRUE(cash::wyl_st_vat(s.io()));
  ASSERT_EQ(s.asked.size(), 3u);
  EXPECT_EQ(s.asked[2].first, "Chcesz skorygowac` stan konta?");
  EXPECT_EQ(s.asked[2].second,
            (std::vector<std::string>{"Stan konta VAT z dokumento`w wynosi:          16.00",
                                      "Bilans otwarcia konta VAT wynosi:            10.00",
                                      "Razem stan konta VAT wynosi:                 26.00", "",
                                      "Stan aktualny konta VAT wynosi:              55.00"}));
  area("KASA").skip(0);
  EXPECT_EQ(num("KASA", "vat_stan"), dec("26.00"));
  EXPECT_EQ(area("KASA").get("data_ksg").date(), day(19));
  EXPECT_EQ(s.messages, std::vector<std::string>{"Stan konta VAT zostal` zaktualizowany!"});

  Script t;
  t.answers = {true, true, false};
  cash::wyl_st_vat(t.io());
  EXPECT_TRUE(t.messages.empty());
  EXPECT_EQ(num("KASA", "vat_stan"), dec("26.00"));
}

// A computation stopped at a reported document used to offer its 0 with Yes as the default,
// so Enter stored the opening value alone.
TEST_F(VatTest, StoppedComputationAsksNothingMore) {
  Script s;
  s.answers = {false, true};
  EXPECT_TRUE(cash::wyl_st_vat(s.io()));
  EXPECT_EQ(s.asked.size(), 1u);
  area("KASA").skip(0);
  EXPECT_EQ(num("KASA", "vat_stan"), dec("55.00"));
  EXPECT_TRUE(s.messages.empty());
}

TEST_F(VatTest, HeldBankIsNotUpdated) {
  Holder other(path("KASA"), bank_, Holder::Semaphore);
  Script s;
  s.answers = {true, true, true};
  cash::wyl_st_vat(s.io());
  area("KASA").skip(0);
  EXPECT_EQ(num("KASA", "vat_stan"), dec("55.00"));
  EXPECT_EQ(s.messages, std::vector<std::string>{"Stan konta VAT nie zostal` zaktualizowany!"});
}

// While the user reads the figures, another workstation saves a split-payment receipt of the
// bank: the figure stored is counted under the desk's lock, the new document in it.
TEST_F(VatTest, DocumentSavedWhileAskedIsCountedInTheStoredFigure) {
  testing_support::Workstation inny({[&] {
    open_set();
    doc("b", "0002", "KP ", "9", "100.00", "30.00", true);
    db::WorkArea& kasa = area("KASA");
    kasa.go_to(bank_);
    db::RecordLock l(kasa);
    kasa.put("vat_stan", kasa.num("vat_stan") + dec("30.00"));
    return l.held();
  }});
  Script s;
  s.answers = {true, true};
  cash::Interaction io = s.io();
  io.ask = [&, ask = io.ask](bool d, const std::string& q, const std::vector<std::string>& l) {
    if (q == "Chcesz skorygowac` stan konta?") return inny.step();
    return ask(d, q, l);
  };
  EXPECT_TRUE(cash::wyl_st_vat(io));
  db::close_all_areas();
  open_set();
  stand_on(bank_);
  EXPECT_EQ(num("KASA", "vat_stan"), dec("56.00"));
}

}  // namespace
}  // namespace cashtest
