// The batch list's rows and runs: the order in which blocks run and how a run ends.
#include "platform/report/gen.h"

#include "platform/print/print.h"
#include "platform/term/keys.h"
#include "report_fixture.h"

namespace {

// Fixture for the batch-run tests; log_ collects one entry per block call, so a test can compare
// the exact order in which the blocks ran.
class GenTest : public ReportTest {
 protected:
  // A batch over the receivables that records every block it runs.
  report::BatchDesc recording() {
    report::BatchDesc d;
    d.title = "Wezwania";
    // The two order blocks give list_rows two choices: index 0 lists rows 4, 1, 2, 3 (FK before
    // FV) and index 1 lists rows 1, 3, 2, 4 (by days 5, 7, 10, 12).
    d.order_blocks = {constant(1), constant(3)};
    d.order_names = {"Dokumentu", "Daty"};
    // Every fixture entry has przeds "01 ", zaklad "01" and oper_kier "s", so this key prefix
    // matches all four entries.
    d.key_block = constant("01 01s");
    d.while_block = constant(true);
    // Builds a block that logs its name and returns a fixed answer; what is copied into a
    // std::string so the block can outlive the caller's C string.
    auto rec = [this](const char* what, rt::Value answer) {
      std::string w = what;
      return rt::Value::block([this, w, answer](std::span<rt::Value>) {
        db::WorkArea* a = db::selected_area();
        // Start and end are logged bare, while the other blocks add the trimmed document number of
        // the selected record, e.g. "pos 3/26".
        log_.push_back(w == "start" || w == "end" ? w
                                                  : w + " " + rt::TRIM(a->get("nr_dowodu").text()));
        return answer;
      });
    };
    d.start_block = rec("start", rt::Value(true));
    d.positioning = rec("pos", rt::Value(true));
    d.action = rec("act", rt::Value(true));
    d.end_block = rec("end", rt::Value());
    return d;
  }
  // Cleared at the start of each table case so the cases do not see each other's entries.
  std::vector<std::string> log_;
};

TEST_F(GenTest, ListRowsFollowTheOrderAndKeyPrefix) {
  report::BatchDesc d = recording();
  EXPECT_EQ(report::list_rows(d, 0), (std::vector<uint32_t>{4, 1, 2, 3}));
  EXPECT_EQ(report::list_rows(d, 1), (std::vector<uint32_t>{1, 3, 2, 4}));
  // With "z" in place of "s", no entry matches the prefix, so the list has no rows.
  d.key_block = constant("01 01z");
  EXPECT_TRUE(report::list_rows(d, 0).empty());
}

TEST_F(GenTest, BlocksRunInOrderAndHowRunsEnd) {
  struct Case {
    const char* name;
    rt::Value start, action_answer;
    std::vector<int> keys;
    report::RunEnd end;
    std::vector<std::string> log;
  } cases[] = {
      {"every marked row",
       rt::Value(true),
       rt::Value(true),
       {},
       report::RunEnd::Done,
       {"start", "pos 3/26", "act 3/26", "pos 1/26", "act 1/26", "end"}},
      {"start false: nothing",
       rt::Value(false),
       rt::Value(true),
       {},
       report::RunEnd::StartRefused,
       {"start"}},
      {"start 0 goes on",
       rt::Value(0),
       rt::Value(true),
       {},
       report::RunEnd::Done,
       {"start", "pos 3/26", "act 3/26", "pos 1/26", "act 1/26", "end"}},
      {"an action's T ends the run",
       rt::Value(true),
       rt::Value("T"),
       {},
       report::RunEnd::StoppedByAction,
       {"start", "pos 3/26", "act 3/26", "end"}},
      {"Esc between rows",
       rt::Value(true),
       rt::Value(true),
       {term::K_ESC},
       report::RunEnd::Interrupted,
       {"start", "end"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    log_.clear();
    report::BatchDesc d = recording();
    rt::Value start = c.start, answer = c.action_answer;
    // Replaces the start block so that it returns the case's value; a false start logs only
    // "start", because neither end nor any row runs.
    d.start_block = rt::Value::block([this, start](std::span<rt::Value>) {
      log_.push_back("start");
      return start;
    });
    // Wraps the recording action so it still logs "act ..." but answers as the case says; an
    // answer of "T" ends the run after that row, yet end still runs.
    rt::Value act = d.action;
    d.action = rt::Value::block([act, answer](std::span<rt::Value> a) {
      act.eval(a);
      return answer;
    });
    // The keys are queued before the run, so an Esc is read at the first check between rows,
    // before any row is positioned.
    for (int k : c.keys) screen_.vb().push_key(k);
    // Rows run in the order they are passed in (3 before 1), not in table order.
    EXPECT_EQ(report::run_batch(d, {3, 1}), c.end);
    EXPECT_EQ(log_, c.log);
  }
}

// A run whose start block opened a printout, stopped by Esc before its first row: the
// printout says it was stopped rather than being left empty.
TEST_F(GenTest, ARunStoppedBeforeItsFirstRowSaysSoInItsPrintout) {
  report::BatchDesc d = recording();
  print::PrintJobVars vars;
  vars.set("urzadzenie", rt::Value(1));
  d.start_block = rt::Value::block([](std::span<rt::Value>) {
    print::DEV_OPEN();
    return rt::Value(true);
  });
  d.end_block = rt::Value::block([](std::span<rt::Value>) {
    print::DEV_CLOSE();
    return rt::Value();
  });
  // The Esc is queued after the start block opens the device, so the device is open when the run
  // stops and end closes it.
  screen_.vb().push_key(term::K_ESC);
  EXPECT_EQ(report::run_batch(d, {3, 1}), report::RunEnd::Interrupted);
  EXPECT_NE(capture_.last().find(print::kInterruptedLine), std::string::npos) << capture_.last();
}

TEST_F(GenTest, AStoppedPrintoutDoesNotEndTheNextRun) {
  // A flag left standing from an earlier stopped printout; because the run is expected to be Done,
  // this flag must not be standing when the action reads it, since otherwise the action would
  // answer "T".
  rt::declare_public("___przerwanie", rt::Value(true));
  report::BatchDesc d = recording();
  // The action answers T while the flag stands, as a letter printout does.
  d.action = rt::Value::block([](std::span<rt::Value>) {
    return rt::Value(rt::get_var("___przerwanie").logical() ? "T" : "N");
  });
  EXPECT_EQ(report::run_batch(d, {1, 2}), report::RunEnd::Done);
}

TEST_F(GenTest, NothingMarkedRunsNothing) {
  report::BatchDesc d = recording();
  // An empty selection runs no block at all, not even start or end, and shows a message.
  EXPECT_EQ(report::run_batch(d, {}), report::RunEnd::NothingMarked);
  EXPECT_TRUE(log_.empty());
  EXPECT_TRUE(screen_.vb().contains("Nie zaznaczono żadnej pozycji."));
}

TEST_F(GenTest, AnActionDeletingItsRowDisturbsNoLaterRow) {
  report::BatchDesc d = recording();
  std::vector<uint32_t> seen;
  d.action = rt::Value::block([&seen](std::span<rt::Value>) {
    db::WorkArea* a = db::selected_area();
    seen.push_back(a->recno());
    // The record is locked before it is deleted and unlocked after.
    a->lock_record(a->recno());
    a->delete_record();
    a->unlock();
    // Steps back after the delete so that the run's own positioning on the next marked row is the
    // only thing that moves the record pointer.
    a->skip(-1);
    return rt::Value(true);
  });
  std::vector<uint32_t> rows = report::list_rows(d, 0);
  EXPECT_EQ(report::run_batch(d, rows), report::RunEnd::Done);
  // Each marked row reached the action once and in the listed order, even though earlier rows had
  // been deleted.
  EXPECT_EQ(seen, rows);
  // Deleted entries no longer appear among the listed rows.
  EXPECT_TRUE(report::list_rows(d, 0).empty());
}

}  // namespace
