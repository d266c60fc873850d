// The reprint of acknowledgements from the register: the transfers of the branch offered in
// the batch list, the chosen ones printed in one job, each with its counterparty; the
// register's and KONTRAHE's orders and rows put back.
#include "transfers/ack_print.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/print/device.h"
#include "platform/rt/files.h"
#include "tests/transfers/batch_fixture.h"

namespace batchtest {
namespace {

using namespace term;

class AckPrintTest : public BatchTest {
 protected:
  uint32_t transfer(const char* kontrahent, const char* co, const char* tytulem) {
    return data_->add("PRZELWEZ", {{"przeds", "01 "},
                                   {"zaklad", "01"},
                                   {"kontrahent", kontrahent},
                                   {"co", co},
                                   {"oper_kier", "z"},
                                   {"data", day(20)},
                                   {"wartosc", dec("1234.50")},
                                   {"waluta", "PLN"},
                                   {"tytulem", tytulem}});
  }
};

TEST_F(AckPrintTest, ChosenTransfersOfTheBranchPrintedInOneJob) {
  transfer("000001", "1", "FZ -A/1");
  transfer("000002", "2", "wezwanie");
  const uint32_t second = transfer("000002", "1", "FZ -B/1");
  db::WorkArea& p = data_->open("PRZELWEZ");
  db::WorkArea& k = data_->open("KONTRAHE");
  p.go_to(second);
  k.go_to(1);
  db::select_area(p.number());
  print::CaptureScope capture;
  screen_->answer("Drukarka", {K_ENTER});
  // The list offers the two transfers, not the demand; both are printed.
  transfers::druk_potw([](const report::BatchDesc& d) {
    const std::vector<uint32_t> rows = report::list_rows(d, 0);
    EXPECT_EQ(rows, (std::vector<uint32_t>{1, 3}));
    report::run_batch(d, rows);
  });
  ASSERT_EQ(capture.jobs().size(), 1u);
  const std::string& printed = capture.last();
  EXPECT_NE(printed.find("| Alfa Sp. z o.o."), std::string::npos) << printed;
  EXPECT_NE(printed.find("| Beta S.A."), std::string::npos);
  EXPECT_NE(printed.find("Warto\x98\x86:         1234.50"), std::string::npos);
  EXPECT_EQ(printed.find("wezwanie"), std::string::npos);
  EXPECT_EQ(p.recno(), second);
  EXPECT_EQ(k.recno(), 1u);
  EXPECT_EQ(db::selected_area(), &p);
}

// A dead process of the same name may have left its file, or a link planted in its place:
// the run's acknowledgements never go through it, and the file is gone with the run.
TEST_F(AckPrintTest, TheRunsFileIsMadeAnewNeverThroughALeftoverLink) {
  namespace fs = std::filesystem;
  const fs::path victim = fs::path(dir_) / "victim.txt";
  std::ofstream(victim) << "keep";
  std::string path;
  {
    transfers::AckFile ack;
    path = ack.path();
    fs::create_symlink(victim, path);
    ASSERT_TRUE(ack.create());
    rt::FWRITE(ack.handle(), "line\r\n");
    ack.close();
    EXPECT_FALSE(fs::is_symlink(path));
    EXPECT_EQ(fs::file_size(path), 6u);
  }
  EXPECT_FALSE(fs::exists(fs::symlink_status(path)));
  std::ifstream in(victim);
  std::string kept;
  in >> kept;
  EXPECT_EQ(kept, "keep");
}

}  // namespace
}  // namespace batchtest
