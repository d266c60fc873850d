// The reprint of a written offset from either of its entries, and its refusals.
#include <fstream>

#include "offsets/offsets.h"
#include "offsets_fixture.h"
#include "platform/print/print.h"
#include "platform/term/keys.h"

namespace offtest {
namespace {

// Each test starts from one written offset of 400.00 between a receivable of 000001 and a payable
// of 000002. Each test then reprints it, or first damages its data.
class ReprintTest : public OffsetTest {
 protected:
  void SetUp() override {
    OffsetTest::SetUp();
    std::ofstream(data_->firm_dir() + "kompens2.txt") << "K #01 #02 #30/#50\r\n#49\r\n#69\r\n";
    // Another counterparty's receivable with the same symbol and number, first in order 1.
    wpis("000000", "s", "FV", "N1", "5.00", day(28, 2));
    // The offset's documents are N1 of 1 000.00 dated day 1 and Z1 of 400.00 dated day 2. Only
    // 400.00 of N1 is offset.
    wpis("000001", "s", "FV", "N1", "1000.00", day(1));
    wpis("000002", "z", "FZ", "Z1", "400.00", day(2));
    // The number "5" is padded left to 50, the same form na_wpisie uses to build its key.
    offsets::Kompensata k{day(20),
                          "KOM",
                          rt::PADL("5", 50),
                          "000001",
                          "000002",
                          {dok("FV", "N1", "1000.00", day(1), "s")},
                          {dok("FZ", "Z1", "400.00", day(2), "z")},
                          kw("400"),
                          "PLN",
                          "",
                          "uw"};
    // Every test needs the offset written, so a failure here stops the test.
    ASSERT_EQ(offsets::wykonaj_kompensate(k, nullptr).wynik, offsets::Wynik::Zapisana);
  }
  // Positions DELMOTA on the offset entry of that side.
  void na_wpisie(const char* kier) {
    // The key is built the way order 1 is sought: "01 01", the side, the symbol KOM and the number
    // padded as in SetUp.
    db::WorkArea& d = open("DELMOTA");
    d.set_order(1);
    ASSERT_TRUE(d.seek(rt::Value(std::string("01 01") + kier + "KOM" + rt::PADL("5", 50))));
  }
  std::string drukuj() {
    // Whatever is printed inside the scope is captured and sent to preview. With no job the result
    // is "", which is how the refusal tests detect that nothing was printed.
    print::CaptureScope capture;
    {
      print::PrintJobVars job;
      job.set("urzadzenie", rt::Value(print::kPreview));
      print::DEV_OPEN();
      offsets::druk_komp(true);
      print::DEV_CLOSE();
    }
    return capture.jobs().empty() ? "" : capture.last();
  }
};

TEST_F(ReprintTest, FromEitherEntryTheSamePrintoutWithTheDocumentsOwnDates) {
  na_wpisie("s");
  const std::string z_nal = drukuj();
  na_wpisie("z");
  db::WorkArea& d = open("DELMOTA");
  // The record number is taken before the second reprint, to show that reprinting leaves DELMOTA
  // on the same record and in order 1.
  const uint32_t recno = d.recno();
  const std::string z_zob = drukuj();
  EXPECT_EQ(z_nal, z_zob);
  EXPECT_NE(z_nal.find("K KOM"), std::string::npos);
  EXPECT_NE(z_nal.find("Alfa sp. z o.o."), std::string::npos);
  EXPECT_NE(z_nal.find("01.03.2026"), std::string::npos);  // N1 of 000001, not of 000000
  EXPECT_EQ(z_nal.find("28.02.2026"), std::string::npos);
  EXPECT_NE(z_nal.find("400.00"), std::string::npos);
  EXPECT_EQ(d.recno(), recno);
  EXPECT_EQ(d.order(), 1);
}

TEST_F(ReprintTest, MissingDataGiveTheDataErrorAndAnEntryNotAnOffsetTheShortMessage) {
  // A document named by a payment row removed after the offset.
  db::WorkArea& d = open("DELMOTA");
  d.set_order(1);
  // Z1's entry is deleted, so the offset's payable side names a document that no longer stands.
  ASSERT_TRUE(d.seek(rt::Value(std::string("01 01zFZ ") + rt::PADR("Z1", 50))));
  ASSERT_TRUE(d.lock_record());
  d.delete_record();
  d.unlock();
  na_wpisie("s");
  // Enter dismisses the message before the empty printout is returned.
  screen_.vb().push_keys({term::K_ENTER});
  EXPECT_EQ(drukuj(), "");
  EXPECT_TRUE(screen_.vb().contains("Dokument kompensaty nie zostanie wydrukowany!"));
  EXPECT_TRUE(screen_.vb().contains("WARDENKA/NARZĘDZIA/PORZĄDKOWANIE."));

  // Payment rows on one side only.
  db::WorkArea& p = open("PLATNOSC");
  p.set_order(0);
  for (p.go_top(); !p.eof(); p.skip())
    if (p.get("oper_kier").text() == "z") {
      ASSERT_TRUE(p.lock_record());
      p.delete_record();
      p.unlock();
    }
  wpis("000002", "z", "FZ", "Z1", "400.00", day(2));
  na_wpisie("s");
  screen_.vb().push_keys({term::K_ENTER});
  EXPECT_EQ(drukuj(), "");

  d.set_order(1);
  // This seek finds the first N1 in order 1, which belongs to 000000. Neither N1 entry is an
  // offset, so the short message is shown.
  ASSERT_TRUE(d.seek(rt::Value(std::string("01 01sFV ") + rt::PADR("N1", 50))));
  screen_.vb().push_keys({term::K_ENTER});
  EXPECT_EQ(drukuj(), "");
  EXPECT_TRUE(screen_.vb().contains("Wybrane dokument nie jest dokumentem kompensaty!"));
}

}  // namespace
}  // namespace offtest
