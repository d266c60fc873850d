// The print run: demands per counterparty and currency or per document, the registration
// rule of dm_ewid_p, the register rows, and the two mends (no registration without a
// template, a failed registration told once).
#include "demands/printrun.h"

#include "demands/memo.h"
#include "demands_fixture.h"
#include "platform/rt/numfmt.h"
#include "platform/rt/text.h"
#include "platform/suite/registry/procedures.h"

namespace demtest {
namespace {

// One captured call of the registration procedure, holding its first eight arguments in order; the
// trailing bool is not kept.
struct Registered {
  std::string co, kier, kto;
  rt::Date data;
  rt::Decimal wartosc;
  std::string waluta, tytulem, opis;
};

class PrintRunTest : public DemandsTest {
 protected:
  // Four marked entries: Beta's PLN B/1 with 9.00 due, Alfa's EUR A/2 and A/3 with 20.00 and
  // 30.00, and Alfa's PLN A/1 with 7.00 of 10.00 still due.
  void SetUp() override {
    DemandsTest::SetUp();
    zaklad();
    kontr("     1", "ALFA", "Alfa");
    kontr("     2", "BETA", "Beta");
    marks_ = {entry("s", "     2", "Fv ", "B/1", "9.00", "9.00", day(1), day(9)),
              entry("s", "     1", "Fv ", "A/2", "20.00", "20.00", day(2), day(9), "EUR"),
              entry("s", "     1", "Fv ", "A/1", "10.00", "7.00", day(1), day(9)),
              entry("s", "     1", "Fv ", "A/3", "30.00", "30.00", day(3), day(9), "EUR")};
    // The table set must be open before open_wezw and rob_r_w build the work table from the marked
    // records; ASSERT stops the test at the first failing step.
    ASSERT_TRUE(db::_OPEN_SET("DELMOTA | KONTRAHE | ZAKLAD", "SSS"));
    ASSERT_TRUE(demands::open_wezw("WEZTEST"));
    ASSERT_TRUE(demands::rob_r_w(marks_));
    write_file("delmwez1.txt", "Dla #05\r\n#15\r\n");
    registered_.clear();
    answer_ = true;
    // Every registration is recorded and answered with answer_, so a test can make each one fail
    // by setting it to false before the run.
    suite::proc::ADD_PRZEL.provide([this](std::string co, std::string kier, std::string kto,
                                          rt::Date d, rt::Decimal w, std::string wal,
                                          std::string tyt, std::string opis, bool) {
      registered_.push_back({co, kier, kto, d, w, wal, tyt, opis});
      return answer_;
    });
  }
  // Prints the marked demands under the given template with the deadline day(3, 4); lacz chooses
  // one demand per counterparty and currency or one per document, and the return is the number of
  // demands.
  int run(bool lacz, bool rejestruj, const std::string& tmpl = "delmwez1.txt") {
    return demands::print_run(out_, "s", {tmpl, day(3, 4), lacz, {}}, rejestruj,
                              demands::frame_chars(false));
  }
  // Each printed demand ends with one eject, so the count equals the number of demands printed.
  int ejects() const {
    int n = 0;
    for (const auto& l : out_.texts()) n += l == "<EJECT>";
    return n;
  }

  std::vector<uint32_t> marks_;
  std::vector<Registered> registered_;
  bool answer_ = true;
  CaptureOutput out_;
};

TEST_F(PrintRunTest, OneDemandPerCounterpartyAndCurrencyOrPerDocument) {
  // Grouped gives Alfa EUR, Alfa PLN and Beta PLN, which is 3; per document gives 4.
  EXPECT_EQ(demands::okresl_ile(true), 3);
  EXPECT_EQ(demands::okresl_ile(false), 4);
  EXPECT_EQ(run(true, true), 3);
  EXPECT_EQ(ejects(), 3);
  ASSERT_EQ(registered_.size(), 3u);
  // By counterparty number, then currency; each row dated with the deadline.
  EXPECT_EQ(registered_[0].kto + registered_[0].waluta + rt::STR(registered_[0].wartosc, 6, 2),
            "     1EUR 50.00");
  // STR pads the amount to six characters, so 7.00 becomes "  7.00"; Alfa's EUR row sums 20.00 +
  // 30.00 = 50.00.
  EXPECT_EQ(registered_[1].kto + registered_[1].waluta + rt::STR(registered_[1].wartosc, 6, 2),
            "     1PLN  7.00");
  EXPECT_EQ(registered_[2].kto + registered_[2].waluta + rt::STR(registered_[2].wartosc, 6, 2),
            "     2PLN  9.00");
  for (const auto& r : registered_) {
    EXPECT_EQ(r.co, "2");
    EXPECT_EQ(r.kier, "s");
    EXPECT_EQ(r.data, day(3, 4));
    EXPECT_EQ(r.tytulem, "");
  }
  // Alfa's EUR demand covers two documents, so its memo lists both, with A/3 second.
  auto memo = demands::parse_memo(registered_[0].opis);
  ASSERT_EQ(memo.docs.size(), 2u);
  EXPECT_EQ(rt::TRIM(memo.docs[1].nr_dowodu), "A/3");
  EXPECT_EQ(memo.template_name, "delmwez1.txt");

  // The captures are cleared so the per-document run is counted on its own.
  registered_.clear();
  out_.printed.clear();
  EXPECT_EQ(run(false, true), 4);
  EXPECT_EQ(registered_.size(), 4u);
  EXPECT_EQ(demands::parse_memo(registered_[0].opis).docs.size(), 1u);
}

TEST_F(PrintRunTest, TheRegistrationSetting) {
  struct {
    int setting;
    std::vector<int> keys;
    bool want;
  } cases[] = {{1, {}, false}, {2, {13}, true}, {2, {'N'}, false}, {3, {}, true}};
  for (const auto& c : cases) {
    rt::set_var("dm_ewid_p", c.setting);
    for (int k : c.keys) vb().push_key(k);
    EXPECT_EQ(demands::decide_registration(), c.want) << c.setting;
    // Every pushed key must be consumed, so a question is asked exactly when a key was pushed.
    EXPECT_EQ(vb().keys_left(), 0u);
  }
}

TEST_F(PrintRunTest, AnEmptyWorkTablePrintsAndRegistersNothing) {
  // Emptying the work table built in SetUp leaves print_run with no demand to print.
  db::find_area("tymczas")->zap();
  EXPECT_EQ(run(true, true), 0);
  EXPECT_TRUE(out_.printed.empty());
  EXPECT_TRUE(registered_.empty());
}

TEST_F(PrintRunTest, ADemandNeverPrintedIsNotRegistered) {
  // No file named delmwez6.txt is written, so the reader gets one message per demand. The demands
  // are still ejected, but none is registered.
  for (int i = 0; i < 3; ++i) vb().push_key(13);  // the reader's message, per demand
  EXPECT_EQ(run(true, true, "delmwez6.txt"), 3);
  EXPECT_EQ(ejects(), 3);
  EXPECT_TRUE(registered_.empty());
}

// Three demands, Alfa's two first: the failure is told for Alfa's first and never again,
// so Beta's is never named.
TEST_F(PrintRunTest, AFailedRegistrationIsToldOnceAndTheRunGoesOn) {
  answer_ = false;
  const std::string told = "Nie udało się zaewidencjonować wezwania dla kontrahenta ";
  answering_->watch(told + "1");
  answering_->watch(told + "2");
  EXPECT_EQ(run(true, true), 3);
  // All three registrations are still attempted after the first one fails.
  EXPECT_EQ(registered_.size(), 3u);
  EXPECT_TRUE(answering_->seen(told + "1"));
  EXPECT_FALSE(answering_->seen(told + "2"));
}

}  // namespace
}  // namespace demtest
