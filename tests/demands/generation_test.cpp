// The batch demands: a run over marked rows of the overdue copy (the live entry checked
// again), and the whole road from the menu on the virtual screen.
#include "demands/generation.h"

#include <map>

#include "demands/overdue.h"
#include "demands/printing.h"
#include "demands_fixture.h"
#include "platform/db/dblib.h"
#include "platform/db/fileio.h"
#include "platform/db/unit.h"
#include "platform/print/device.h"
#include "platform/rt/codepage.h"
#include "platform/rt/numfmt.h"
#include "platform/rt/text.h"
#include "platform/suite/entries/delmota.h"
#include "platform/suite/registry/procedures.h"
#include "platform/suite/transfers/przelwez.h"
#include "platform/term/keys.h"
#include "platform/ui/window.h"
#include "tests/support/child.h"
#include "tests/support/workstation.h"

namespace demtest {
namespace {

using term::K_ENTER;
using term::K_ESC;

class GenerationTest : public DemandsTest {
 protected:
  void SetUp() override {
    DemandsTest::SetUp();
    rt::declare_public("p_graf", false);
    rt::declare_public("p_licz_wie", 60);
    rt::declare_public("dm_ewid_p", 1);
    zaklad();
    kontr("     1", "ALFA", "Alfa");
    kontr("     2", "BETA", "Beta");
    a1_ = entry("s", "     1", "Fv ", "A/1", "10.00", "10.00", day(1), day(9));
    a2_ = entry("s", "     1", "Fv ", "A/2", "20.00", "20.00", day(2), day(9), "EUR");
    b1_ = entry("s", "     2", "Fv ", "B/1", "30.00", "30.00", day(3), day(9));
    write_file("delmwezw.txt", "Wezwanie dla #05\r\n#15\r\n");
    db::close_all_areas();
  }
  void keys(std::initializer_list<int> k) { vb().push_keys(k); }
  static int count(const std::string& s, const std::string& what) {
    int n = 0;
    for (size_t p = s.find(what); p != std::string::npos; p = s.find(what, p + 1)) ++n;
    return n;
  }
  // The run's tables open and the overdue list built as of the 20th.
  void build_list() {
    ASSERT_TRUE(
        db::_OPEN_SET("DELMOTA | WALUTY | PLATNOSC | KONTRAHE | ZAKLAD | PRZELWEZ", "SSSSSS"));
    ASSERT_TRUE(demands::open_wezw("WEZTEST"));
    ASSERT_TRUE(demands::delm_tmp_build("s", day(20)));
  }
  void close_list() {
    demands::delm_tmp_close();
    demands::close_wezw("WEZTEST");
  }
  // Paid in full at another workstation after the list was built.
  void paid_elsewhere(uint32_t rec) {
    db::WorkArea& d = *db::find_area("DELMOTA");
    d.go_to(rec);
    ASSERT_TRUE(d.lock_record());
    d.put("do_zaplaty", rt::Value(rt::Decimal()));
    d.unlock();
  }
  // The list's run over its rows (1 to 3 unless given), with the deadline of 3 April; `lacz`
  // asks for one demand per counterparty.
  report::RunEnd run_rows(demands::RunState& s, const std::vector<uint32_t>& rows = {1, 2, 3},
                          bool lacz = true) {
    db::select_area(db::find_area("DELM_TMP")->number());
    rt::PrivateFrame frame;
    frame.declare("r_w_lacz", lacz);
    s.pliki = demands::ustal_pliki();
    s.data_pwzw = day(3, 4);
    report::BatchDesc list = demands::demand_list("s", s);
    return report::run_batch(list, rows);
  }
  // The record numbers of the overdue list's rows.
  static std::vector<uint32_t> listed_rows() {
    db::WorkArea& tmp = *db::find_area("DELM_TMP");
    std::vector<uint32_t> rows;
    for (tmp.go_top(); !tmp.eof(); tmp.skip(1)) rows.push_back(tmp.recno());
    return rows;
  }
  uint32_t a1_ = 0, a2_ = 0, b1_ = 0;
  print::CaptureScope capture_;
};

TEST_F(GenerationTest, ARunPrintsTheMarkedEntriesStillDue) {
  ASSERT_NO_FATAL_FAILURE(build_list());
  paid_elsewhere(a2_);
  answer_device();
  demands::RunState s;
  keys({K_ENTER, K_ENTER, K_ENTER});  // generate, template, deadline
  EXPECT_EQ(run_rows(s), report::RunEnd::Done);
  EXPECT_EQ(vb().keys_left(), 0u);
  ASSERT_EQ(capture_.jobs().size(), 1u);
  EXPECT_EQ(count(capture_.last(), "Wezwanie dla Alfa"), 1);
  EXPECT_EQ(count(capture_.last(), "Wezwanie dla Beta"), 1);
  EXPECT_EQ(count(capture_.last(), "A/2"), 0);
  EXPECT_EQ(s.data_pwzw, day(3, 4)) << "the deadline stays for the next run";
  close_list();
}

// B/9 was being saved by another workstation when the list was built, and that workstation
// died before the entry was whole: the run's first key rolls it back, and no demand asks
// for it.
TEST_F(GenerationTest, ARunAsksForNoEntryOfADeadProgram) {
  ASSERT_NO_FATAL_FAILURE(build_list());
  const testing_support::ChildEnd dead = testing_support::run_child([&]() -> bool {
    db::close_all_areas();
    if (!db::_OPEN_SET("DELMOTA | KONTRAHE", "SS")) return false;
    db::Unit unit(db::PRZEDS_PATH());
    entry("s", "     2", "Fv ", "B/9", "90.00", "90.00", day(4), day(9));
    db::io::kill_self();
  });
  ASSERT_EQ(dead.status, 100 + SIGKILL);
  demands::delm_tmp_close();
  ASSERT_TRUE(demands::delm_tmp_build("s", day(20)));  // the list as it was built then
  ASSERT_EQ(listed_rows().size(), 4u);
  answer_device();
  demands::RunState s;
  keys({K_ENTER, K_ENTER, K_ENTER});  // generate, template, deadline
  EXPECT_EQ(run_rows(s, listed_rows()), report::RunEnd::Done);
  ASSERT_EQ(capture_.jobs().size(), 1u);
  EXPECT_EQ(count(capture_.last(), "B/1"), 1);
  EXPECT_EQ(count(capture_.last(), "B/9"), 0);
  close_list();
}

// Every listed entry paid at another workstation after the list was built: the user is told
// that no demand was due, and no empty printout is made.
TEST_F(GenerationTest, ARunWhoseEntriesWereAllPaidMeanwhileSaysNoDemandWasDue) {
  ASSERT_NO_FATAL_FAILURE(build_list());
  for (uint32_t rec : {a1_, a2_, b1_}) paid_elsewhere(rec);
  const std::string said =
      rt::cp852_to_utf8(rt::_P("X`adne wezwanie do zapl`aty nie jest nalex`ne:"));
  answering_->watch(said);
  demands::RunState s;
  keys({K_ENTER, K_ENTER, K_ENTER, K_ENTER});  // generate, template, deadline; the message
  EXPECT_EQ(run_rows(s), report::RunEnd::Done);
  EXPECT_EQ(vb().keys_left(), 0u);
  EXPECT_TRUE(answering_->seen(said));
  EXPECT_TRUE(capture_.jobs().empty());
  close_list();
}

// A correction that has not been folded into its invoice: the list and the demand ask for
// the invoice less the correction, an invoice its corrections cancel is not listed, and an
// interest document that names the invoice is asked for on its own line.
TEST_F(GenerationTest, ADemandAsksForTheInvoiceLessItsCorrections) {
  invoice_and_correction_types();
  add("DOKUMENT", {{"przeds", "01 "},
                   {"zaklad", "01"},
                   {"dokument", "Oo "},
                   {"oper_kier", "s"},
                   {"delmota", "1"}});
  // 12 300.00 less 10 000.00 paid; the correction's -1 230.00 still its own.
  const uint32_t fv =
      entry("s", "     2", "Fv ", "900/2026", "12300.00", "2300.00", day(1), day(9));
  names_base(entry("s", "     2", "Ks ", "900/2026", "-1230.00", "-1230.00", day(2), day(9)), "Fv ",
             "900/2026");
  names_base(entry("s", "     2", "Oo ", "1/2026", "60.18", "60.18", day(10), day(12)), "Fv ",
             "900/2026");
  // Cancelled by its correction: nothing is owed on it.
  entry("s", "     2", "Fv ", "901/2026", "500.00", "500.00", day(1), day(9));
  names_base(entry("s", "     2", "Ks ", "901/2026", "-500.00", "-500.00", day(2), day(9)), "Fv ",
             "901/2026");
  db::close_all_areas();
  ASSERT_NO_FATAL_FAILURE(build_list());
  db::WorkArea& tmp = *db::find_area("DELM_TMP");
  std::vector<uint32_t> rows;
  rt::Decimal listed;
  for (tmp.go_top(); !tmp.eof(); tmp.skip(1)) {
    rows.push_back(tmp.recno());
    EXPECT_NE(rt::TRIM(tmp.get("nr_dowodu").text()), "901/2026");
    if (static_cast<uint32_t>(tmp.get("REKORD").num().to_int64()) == fv)
      listed = tmp.get("do_zaplaty").num();
  }
  EXPECT_EQ(listed, dec("1070.00"));
  EXPECT_EQ(rows.size(), 5u);  // A/1, A/2, B/1, FV/900, Oo/1

  answer_device();
  demands::RunState s;
  keys({K_ENTER, K_ENTER, K_ENTER});  // generate, template, deadline
  EXPECT_EQ(run_rows(s, rows), report::RunEnd::Done);
  ASSERT_EQ(capture_.jobs().size(), 1u);
  const std::string printed = capture_.last();
  EXPECT_EQ(count(printed, "Fv  900/2026"), 1);
  EXPECT_EQ(count(printed, "Ks "), 0);
  EXPECT_EQ(count(printed, "Oo  1/2026"), 1);
  EXPECT_EQ(count(printed, "       1070.00"), 1);
  // Beta owes 30.00 + 1 070.00 + 60.18.
  EXPECT_EQ(count(printed, "       1160.18"), 1);
  close_list();
}

// A correction that no line holds (its base paid, not due yet, or not named) still lowers
// what its counterparty is asked: what its base, still owed, does not take stands beside the
// lines as a credit line, so the sum is the debt; a counterparty its credits leave owing
// nothing gets no demand, and a credit in another currency lowers no demand. Figures by hand.
TEST_F(GenerationTest, ACorrectionNoLineHoldsStandsBesideTheLinesAsACredit) {
  invoice_and_correction_types();
  kontr("     3", "GAMMA", "Gamma");
  kontr("     4", "DELTA", "Delta");
  kontr("     5", "EPSILON", "Epsilon");
  kontr("     6", "ZETA", "Zeta");
  // Gamma: FV/1 1 000.00 paid in full, its KS/1 -100.00 open; FV/2 500.00 overdue: 400.00. A
  // euro correction of a paid euro invoice is no part of the zloty demand.
  entry("s", "     3", "Fv ", "1/2026", "1000.00", "0.00", day(1), day(9));
  names_base(entry("s", "     3", "Ks ", "1/2026", "-100.00", "-100.00", day(2), day(9)), "Fv ",
             "1/2026");
  entry("s", "     3", "Fv ", "2/2026", "500.00", "500.00", day(3), day(9));
  entry("s", "     3", "Fv ", "1/E", "300.00", "0.00", day(1), day(9), "EUR");
  names_base(entry("s", "     3", "Ks ", "1/E", "-30.00", "-30.00", day(2), day(9), "EUR"), "Fv ",
             "1/E");
  // Delta: FV/3 not due until the 25th with 50.00 left takes 50.00 of its KS/3 -100.00, so
  // -50.00 stands beside FV/4 500.00: 450.00. FV/5, not due, takes all of its KS/5 -100.00.
  entry("s", "     4", "Fv ", "3/2026", "1000.00", "50.00", day(1), day(25));
  names_base(entry("s", "     4", "Ks ", "3/2026", "-100.00", "-100.00", day(2), day(25)), "Fv ",
             "3/2026");
  entry("s", "     4", "Fv ", "4/2026", "500.00", "500.00", day(3), day(9));
  entry("s", "     4", "Fv ", "5/2026", "1000.00", "1000.00", day(4), day(25));
  names_base(entry("s", "     4", "Ks ", "5/2026", "-100.00", "-100.00", day(5), day(25)), "Fv ",
             "5/2026");
  // Epsilon: KS/7 -80.00 names no base; FV/8 300.00: 220.00.
  entry("s", "     5", "Ks ", "7/2026", "-80.00", "-80.00", day(2), day(9));
  entry("s", "     5", "Fv ", "8/2026", "300.00", "300.00", day(3), day(9));
  // Zeta: FV/9 paid, KS/9 -200.00; FV/10 150.00: owes nothing, no demand.
  entry("s", "     6", "Fv ", "9/2026", "800.00", "0.00", day(1), day(9));
  names_base(entry("s", "     6", "Ks ", "9/2026", "-200.00", "-200.00", day(2), day(9)), "Fv ",
             "9/2026");
  entry("s", "     6", "Fv ", "10/2026", "150.00", "150.00", day(3), day(9));
  db::close_all_areas();
  ASSERT_NO_FATAL_FAILURE(build_list());
  const std::vector<uint32_t> rows = listed_rows();
  // Which overdue documents are listed does not change: A/1, A/2, B/1, FV/2, FV/4, FV/8, FV/10.
  EXPECT_EQ(rows.size(), 7u);

  answer_device();
  demands::RunState s;
  keys({K_ENTER, K_ENTER, K_ENTER});  // generate, template, deadline
  EXPECT_EQ(run_rows(s, rows), report::RunEnd::Done);
  ASSERT_EQ(capture_.jobs().size(), 1u);
  const std::string printed = capture_.last();
  // Alfa in euro and in zloty, Beta, Gamma, Delta, Epsilon; Zeta none.
  EXPECT_EQ(demand_sums(printed),
            (std::vector<std::string>{"20.00", "10.00", "30.00", "400.00", "450.00", "220.00"}));
  EXPECT_EQ(count(printed, "Wezwanie dla Zeta"), 0);
  EXPECT_EQ(line_amount(printed, "Ks  1/2026"), "-100.00");
  EXPECT_EQ(line_amount(printed, "Ks  3/2026"), "-50.00");
  EXPECT_EQ(line_amount(printed, "Ks  7/2026"), "-80.00");
  EXPECT_EQ(count(printed, "Ks  5/2026"), 0);
  EXPECT_EQ(count(printed, "Ks  1/E"), 0);
  close_list();
}

// One demand per document: a credit belongs to no one document, so a counterparty with a
// credit line is asked on one demand with all its documents; the others go one per document.
// The end of the run names the counterparty so combined, and why.
TEST_F(GenerationTest, OnePerDocumentKeepsACounterpartysCreditWithItsDocuments) {
  invoice_and_correction_types();
  kontr("     3", "GAMMA", "Gamma");
  entry("s", "     3", "Fv ", "1/2026", "1000.00", "0.00", day(1), day(9));
  names_base(entry("s", "     3", "Ks ", "1/2026", "-100.00", "-100.00", day(2), day(9)), "Fv ",
             "1/2026");
  entry("s", "     3", "Fv ", "2/2026", "500.00", "500.00", day(3), day(9));
  entry("s", "     3", "Fv ", "6/2026", "200.00", "200.00", day(4), day(9));
  entry("s", "     2", "Fv ", "B/2", "40.00", "40.00", day(4), day(9));
  db::close_all_areas();
  ASSERT_NO_FATAL_FAILURE(build_list());

  answer_device();
  const std::string said =
      rt::cp852_to_utf8(rt::_P("Jedno wezwanie na wszystkie dokumenty otrzymali kontrahenci:"));
  const std::string why = rt::cp852_to_utf8(
      rt::_P("nie nalex`y do x`adnego dokumentu, lecz pomniejsza ich l`a`czna` kwote`."));
  for (const std::string& t :
       {said, why, std::string("GAMMA (PLN)"), std::string("ALFA"), std::string("BETA")})
    answering_->watch(t);
  demands::RunState s;
  keys({K_ENTER, K_ENTER, K_ENTER});  // generate, template, deadline
  EXPECT_EQ(run_rows(s, listed_rows(), false), report::RunEnd::Done);
  ASSERT_EQ(capture_.jobs().size(), 1u);
  const std::string printed = capture_.last();
  // A/2 (euro), A/1, B/1, B/2 one each; Gamma's 500.00 + 200.00 - 100.00 on one.
  EXPECT_EQ(demand_sums(printed),
            (std::vector<std::string>{"20.00", "10.00", "30.00", "40.00", "600.00"}));
  EXPECT_EQ(count(printed, "Wezwanie dla Gamma"), 1);
  EXPECT_TRUE(answering_->seen(said));
  EXPECT_TRUE(answering_->seen(why));
  EXPECT_TRUE(answering_->seen("GAMMA (PLN)"));
  EXPECT_FALSE(answering_->seen("ALFA"));
  EXPECT_FALSE(answering_->seen("BETA"));
  close_list();
}

// CHEMAR's FE/2, FV/18, FV/26, FV/71 and FV/79 and DOMAR's FV/59 are marked; another
// workstation deletes FV/79 (3 901.53) before the run. The run reads each entry again: FV/79
// is neither printed nor registered, CHEMAR is asked 25 870.30 (4 120.00 + 7 315.45 +
// 6 002.18 + 8 432.67, not 29 771.83), the user is told which document was left out, and the
// reprint of the registered demand asks the same.
TEST_F(GenerationTest, AnEntryDeletedElsewhereAfterMarkingIsLeftOutAndTold) {
  rt::set_var("dm_ewid_p", 3);
  suite::proc::ADD_PRZEL.provide([](std::string co, std::string kier, std::string kto, rt::Date d,
                                    rt::Decimal w, std::string wal, std::string tyt,
                                    std::string opis, bool) {
    suite::PrzelArgs a;
    a.co = co;
    a.oper_kier = kier;
    a.kontrahent = kto;
    a.data = d;
    a.wartosc = w;
    a.waluta = wal;
    a.tytulem = tyt;
    a.opis = opis;
    return suite::ADD_PRZEL(a);
  });
  kontr("   101", "CHEMAR", "Chemar");
  kontr("   102", "DOMAR", "Domar");
  std::vector<uint32_t> marked;
  uint32_t fv79 = 0;
  for (const auto& [nr, kwota] :
       {std::pair{"FE/2/2026", "4120.00"}, std::pair{"FV/18/2026", "7315.45"},
        std::pair{"FV/26/2026", "6002.18"}, std::pair{"FV/71/2026", "8432.67"},
        std::pair{"FV/79/2026", "3901.53"}}) {
    const uint32_t r = entry("s", "   101", "FV ", nr, kwota, kwota, day(2), day(10));
    if (std::string(nr) == "FV/79/2026") fv79 = r;
  }
  entry("s", "   102", "FV ", "FV/59/2026", "1234.56", "1234.56", day(2), day(10));
  db::close_all_areas();
  ASSERT_NO_FATAL_FAILURE(build_list());
  db::WorkArea& tmp = *db::find_area("DELM_TMP");
  for (tmp.go_top(); !tmp.eof(); tmp.skip(1))
    if (tmp.get("kontrahent").text() != "     1" && tmp.get("kontrahent").text() != "     2")
      marked.push_back(tmp.recno());
  ASSERT_EQ(marked.size(), 6u);

  {
    const std::string dir = data_->root();
    testing_support::Workstation other({[dir, fv79] {
      testing_support::install_default_answers();
      db::WorkArea& d = db::open_area(dir + "/01/DELMOTA");
      d.go_to(fv79);
      return suite::KASUJ_REKORD("s");
    }});
    ASSERT_TRUE(other.step());
  }

  const std::string said = rt::cp852_to_utf8(
      rt::_P("Pominie`to dokumenty usunie`te, zapl`acone lub zmienione na innym stanowisku:"));
  answering_->watch(said);
  answering_->watch("FV/79/2026");
  answer_device();
  demands::RunState s;
  keys({K_ENTER, K_ENTER, K_ENTER, K_ENTER});  // generate, template, deadline; the message
  EXPECT_EQ(run_rows(s, marked), report::RunEnd::Done);
  EXPECT_EQ(vb().keys_left(), 0u);
  EXPECT_TRUE(answering_->seen(said));
  EXPECT_TRUE(answering_->seen("FV/79/2026"));
  ASSERT_EQ(capture_.jobs().size(), 1u);
  const std::string printed = capture_.last();
  EXPECT_EQ(count(printed, "FV/79"), 0);
  EXPECT_EQ(line_amount(printed, "FV  FV/71/2026"), "8432.67");
  EXPECT_EQ(demand_sums(printed), (std::vector<std::string>{"25870.30", "1234.56"}));

  db::WorkArea& p = *db::find_area("PRZELWEZ");
  p.set_order(0);
  std::map<std::string, std::string> registered;
  uint32_t chemar = 0;
  for (p.go_top(); !p.eof(); p.skip(1)) {
    registered[rt::ALLTRIM(p.get("kontrahent").text())] =
        rt::ALLTRIM(rt::STR(p.get("wartosc").num(), 15, 2));
    if (rt::ALLTRIM(p.get("kontrahent").text()) == "101") chemar = p.recno();
  }
  EXPECT_EQ(registered,
            (std::map<std::string, std::string>{{"101", "25870.30"}, {"102", "1234.56"}}));
  ASSERT_NE(chemar, 0u);
  close_list();
  p.go_to(chemar);
  keys({K_ENTER});
  demands::druk_przel(true, {});
  ASSERT_EQ(capture_.jobs().size(), 2u);
  EXPECT_EQ(count(capture_.last(), "FV/79"), 0);
  EXPECT_EQ(demand_sums(capture_.last()), (std::vector<std::string>{"25870.30"}));
}

// "Nie" chosen under F10 gives one demand per document for the rest of that call; the next
// call starts again from "Tak", whatever the list's saved settings hold. Alfa's A/1 and A/3
// (PLN) and A/2 (EUR): three demands to Alfa with "Nie", two with "Tak".
TEST_F(GenerationTest, SeveralDocumentsOnADemandIsAskedAgainAtEveryCall) {
  entry("s", "     1", "Fv ", "A/3", "15.00", "15.00", day(4), day(9));
  db::close_all_areas();
  for (const auto& [options, alfa] :
       {std::pair{std::vector<int>{term::K_F10, term::K_RIGHT, K_ENTER}, 3},
        std::pair{std::vector<int>{}, 2}}) {
    SCOPED_TRACE(alfa);
    answer_device();
    answering_->answer("zako", {K_ENTER, K_ESC});
    keys({K_ENTER});  // the as-of date
    for (int k : options) vb().push_key(k);
    // Every row marked and run: generate, template, deadline.
    keys({term::K_CTRL_PLUS, K_ENTER, K_ENTER, K_ENTER, K_ENTER});
    const size_t jobs = capture_.jobs().size();
    EXPECT_TRUE(demands::g__wezw("s"));
    EXPECT_EQ(vb().keys_left(), 0u);
    ASSERT_EQ(capture_.jobs().size(), jobs + 1);
    EXPECT_EQ(count(capture_.last(), "Wezwanie dla Alfa"), alfa);
  }
}

// BUDREX owes FV/52 157 720.40 and FV/35 18 712.19 and holds the credit KS/19 -210.83 of its
// paid FV/118: 176 221.76 in all. Two runs of one list, FV/52 first, then FV/35, ask
// 157 509.57 and 18 712.19: the credit lowers the first demand only. FV/52's demand printed
// again (to the screen first, then on paper) asks 157 509.57 again.
TEST_F(GenerationTest, ACreditLowersOneDemandOfTheListOnly) {
  invoice_and_correction_types();
  kontr("     7", "BUDREX", "Budrex");
  entry("s", "     7", "Fv ", "FV/118/2026", "5778.77", "0.00", day(1), day(9));
  names_base(entry("s", "     7", "Ks ", "KS/19/2026", "-210.83", "-210.83", day(2), day(9)), "Fv ",
             "FV/118/2026");
  entry("s", "     7", "Fv ", "FV/52/2026", "157720.40", "157720.40", day(3), day(9));
  entry("s", "     7", "Fv ", "FV/35/2026", "18712.19", "18712.19", day(4), day(9));
  db::close_all_areas();
  ASSERT_NO_FATAL_FAILURE(build_list());
  auto row_of = [](const char* nr) {
    db::WorkArea& tmp = *db::find_area("DELM_TMP");
    for (tmp.go_top(); !tmp.eof(); tmp.skip(1))
      if (rt::TRIM(tmp.get("nr_dowodu").text()) == nr) return tmp.recno();
    return 0u;
  };
  const uint32_t fv52 = row_of("FV/52/2026"), fv35 = row_of("FV/35/2026");
  ASSERT_NE(fv52, 0u);
  ASSERT_NE(fv35, 0u);
  demands::RunState s;
  std::vector<std::string> sums;
  for (uint32_t row : {fv52, fv35, fv52}) {
    answer_device();
    keys({K_ENTER, K_ENTER, K_ENTER});  // generate, template, deadline
    EXPECT_EQ(run_rows(s, {row}), report::RunEnd::Done);
    const std::vector<std::string> printed = demand_sums(capture_.last());
    sums.insert(sums.end(), printed.begin(), printed.end());
  }
  EXPECT_EQ(sums, (std::vector<std::string>{"157509.57", "18712.19", "157509.57"}));
  EXPECT_EQ(vb().keys_left(), 0u);
  close_list();
}

TEST_F(GenerationTest, FromTheMenuOnTheScreen) {
  // As-of date; in the list mark the first row and run; generate, template, deadline; the
  // device when asked; leave the list after the run.
  answer_device();
  answering_->answer("zako", {K_ENTER, K_ESC});
  keys({K_ENTER, '+', K_ENTER, K_ENTER, K_ENTER, K_ENTER});
  EXPECT_TRUE(demands::g__wezw("s"));
  EXPECT_EQ(vb().keys_left(), 0u);
  ASSERT_EQ(capture_.jobs().size(), 1u);
  EXPECT_EQ(count(capture_.last(), "Wezwanie dla"), 1);
  EXPECT_EQ(db::find_area("DELMOTA"), nullptr);
  EXPECT_EQ(db::find_area("tymczas"), nullptr);
  EXPECT_EQ(db::find_area("DELM_TMP"), nullptr);
  EXPECT_EQ(ui::open_windows(), 0);
}

}  // namespace
}  // namespace demtest
