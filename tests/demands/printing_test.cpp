// Demands on the print device: for entries marked in the register and the reprint of a
// registered demand, captured as the printed stream.
#include "demands/printing.h"

#include "demands/memo.h"
#include "demands_fixture.h"
#include "platform/db/lockguard.h"
#include "platform/print/device.h"
#include "platform/rt/codepage.h"
#include "platform/rt/text.h"
#include "platform/suite/entries/delmota.h"
#include "platform/suite/registry/procedures.h"
#include "platform/term/keys.h"
#include "tests/support/workstation.h"

namespace demtest {
namespace {

using term::K_ENTER;

class PrintingTest : public DemandsTest {
 protected:
  void SetUp() override {
    DemandsTest::SetUp();
    rt::declare_public("p_graf", false);
    rt::declare_public("p_licz_wie", 60);
    rt::declare_public("dm_ewid_p", 3);
    zaklad();
    kontr("     1", "ALFA", "Alfa");
    kontr("     2", "BETA", "Beta");
    a1_ = entry("s", "     1", "Fv ", "A/1", "10.00", "10.00", day(1), day(9));
    a2_ = entry("s", "     1", "Fv ", "A/2", "20.00", "20.00", day(2), day(9));
    b1_ = entry("s", "     2", "Fv ", "B/1", "30.00", "30.00", day(3), day(9));
    write_file("delmwezw.txt", "Wezwanie dla #05\r\n#15\r\n");
    write_file("delmwez2.txt", "Drugi wzor dla #05, termin #12\r\n#15\r\n");
    db::close_all_areas();
    ASSERT_TRUE(db::_OPEN_SET("DELMOTA | KONTRAHE | ZAKLAD | PRZELWEZ", "SSSS"));
    registered_.clear();
    suite::proc::ADD_PRZEL.provide([this](std::string co, std::string kier, std::string kto,
                                          rt::Date d, rt::Decimal w, std::string wal, std::string,
                                          std::string opis, bool) {
      registered_.push_back(opis);
      // The register row, as the register of transfers and demands keeps it.
      db::WorkArea& p = *db::find_area("PRZELWEZ");
      rt::Array row(p.fields().size());
      auto set = [&](const char* f, rt::Value v) {
        row[static_cast<size_t>(p.field_index(f))] = std::move(v);
      };
      set("przeds", "01 ");
      set("zaklad", "01");
      set("co", co);
      set("oper_kier", kier);
      set("kontrahent", kto);
      set("data", d);
      set("wartosc", w);
      set("waluta", wal);
      set("opis", rt::Value(rt::Memo{opis}));
      EXPECT_TRUE(p.append_record(row));
      p.unlock();
      return true;
    });
  }
  void keys(std::initializer_list<int> k) { vb().push_keys(k); }
  static int count(const std::string& s, const std::string& what) {
    int n = 0;
    for (size_t p = s.find(what); p != std::string::npos; p = s.find(what, p + 1)) ++n;
    return n;
  }
  bool work_table_left() const { return db::find_area("tymczas") != nullptr; }

  uint32_t a1_ = 0, a2_ = 0, b1_ = 0;
  std::vector<std::string> registered_;
  print::CaptureScope capture_;
};

TEST_F(PrintingTest, MarkedEntriesOfTwoCounterpartiesThenTheReprint) {
  db::WorkArea& d = *db::find_area("DELMOTA");
  db::select_area(d.number());
  d.set_order(2);
  d.go_to(b1_);
  // Generate? yes; template on the second (delmwez2), deadline typed; several documents? yes;
  // the device: the first item. The deadline typed full waits for Enter.
  keys({K_ENTER, term::K_RIGHT, K_ENTER, '0', '3', '0', '4', '2', '0', '2', '6', K_ENTER, K_ENTER,
        K_ENTER});
  write_file("delmwez2.txt", "Drugi wzor dla #05, termin #12\r\n#15\r\n");
  demands::druk_przel(false, rt::Array{rt::Value(static_cast<long long>(a2_)),
                                       rt::Value(static_cast<long long>(b1_)),
                                       rt::Value(static_cast<long long>(a1_))});
  EXPECT_EQ(vb().keys_left(), 0u);
  ASSERT_EQ(capture_.jobs().size(), 1u);
  const std::string stream = capture_.last();
  EXPECT_EQ(count(stream, "Drugi wzor dla Alfa, termin 03.04.2026"), 1);
  EXPECT_EQ(count(stream, "Drugi wzor dla Beta"), 1);
  EXPECT_EQ(count(stream, "| Fv  A/"), 2);
  ASSERT_EQ(registered_.size(), 2u);
  EXPECT_FALSE(work_table_left());
  EXPECT_EQ(db::selected_area(), &d);
  EXPECT_EQ(d.order(), 2);
  EXPECT_EQ(d.recno(), b1_);

  // The reprint of Alfa's demand: the same rows, template and deadline; nothing registered.
  db::WorkArea& p = *db::find_area("PRZELWEZ");
  p.go_top();
  keys({K_ENTER});
  demands::druk_przel(true, {});
  ASSERT_EQ(capture_.jobs().size(), 2u);
  const std::string again = capture_.last();
  EXPECT_EQ(count(again, "Drugi wzor dla Alfa, termin 03.04.2026"), 1);
  EXPECT_EQ(count(again, "| Fv  A/"), 2);
  EXPECT_EQ(registered_.size(), 2u);
  EXPECT_FALSE(work_table_left());

  // With its template erased the reprint uses the base one.
  std::filesystem::remove(data_->root() + "/delmwez2.txt");
  keys({K_ENTER});
  demands::druk_przel(true, {});
  EXPECT_EQ(count(capture_.last(), "Wezwanie dla Alfa"), 1);
}

// A register row is data: the name its memo gives is printed from only when it is one of the
// demand templates; any other file, even one that exists, gives way to the base template.
TEST_F(PrintingTest, TheReprintUsesNoFileTheMemoNamesBesideTheTemplates) {
  write_file("notatka.txt", "POUFNE #05\r\n");
  const std::string notatka = "notatka.txt";
  const demands::MemoDoc doc{"Fv ", "A/1", day(1), day(9), dec("10.00"), dec("10.00"), "PLN"};
  registered_.clear();
  ASSERT_TRUE(suite::proc::ADD_PRZEL("2", "s", "     1", day(9), dec("10.00"), "PLN", "",
                                     demands::memo_line(doc, &notatka) + "\r\n", true));
  db::find_area("PRZELWEZ")->go_top();
  keys({K_ENTER});
  demands::druk_przel(true, {});
  ASSERT_EQ(capture_.jobs().size(), 1u);
  EXPECT_EQ(count(capture_.last(), "Wezwanie dla Alfa"), 1);
  EXPECT_EQ(count(capture_.last(), "POUFNE"), 0);
}

TEST_F(PrintingTest, TheCurrentEntryAloneAndNoToTheFirstQuestion) {
  db::WorkArea& d = *db::find_area("DELMOTA");
  d.go_to(a1_);
  keys({K_ENTER, K_ENTER, K_ENTER, K_ENTER});  // no question about several documents
  demands::druk_przel(false, {});
  EXPECT_EQ(vb().keys_left(), 0u);
  EXPECT_EQ(count(capture_.last(), "| Fv  A/"), 1);
  EXPECT_EQ(registered_.size(), 1u);

  keys({'N'});
  demands::druk_przel(false, {});
  EXPECT_EQ(capture_.jobs().size(), 1u);
  EXPECT_EQ(registered_.size(), 1u);
  EXPECT_FALSE(work_table_left());
}

// A/2 and B/1 marked in the register, then A/2 deleted and B/1 paid in full on another
// workstation before the demands are printed: neither is on a demand nor in a register row,
// and the user is told both.
TEST_F(PrintingTest, AMarkedEntryDeletedOrPaidElsewhereIsLeftOutAndTold) {
  db::flush_all();
  {
    const std::string dir = data_->root();
    const uint32_t a2 = a2_, b1 = b1_;
    testing_support::Workstation other({[dir, a2] {
                                          testing_support::install_default_answers();
                                          db::WorkArea& d = db::open_area(dir + "/01/DELMOTA");
                                          d.go_to(a2);
                                          return suite::KASUJ_REKORD("s");
                                        },
                                        [b1] {
                                          db::WorkArea& d = *db::find_area("DELMOTA");
                                          d.go_to(b1);
                                          db::RecordLock l(d, b1);
                                          d.put("do_zaplaty", rt::Decimal(0));
                                          d.commit();
                                          return l.held();
                                        }});
    ASSERT_TRUE(other.step());
    ASSERT_TRUE(other.step());
  }
  const std::string said = rt::cp852_to_utf8(
      rt::_P("Pominie`to dokumenty usunie`te, zapl`acone lub zmienione na innym stanowisku:"));
  answering_->watch(said);
  answering_->watch("Fv A/2");
  answering_->watch("Fv B/1");
  // Generate, template, deadline; the message; several documents; the device.
  keys({K_ENTER, K_ENTER, K_ENTER, K_ENTER, K_ENTER, K_ENTER});
  demands::druk_przel(false, rt::Array{rt::Value(static_cast<long long>(a1_)),
                                       rt::Value(static_cast<long long>(a2_)),
                                       rt::Value(static_cast<long long>(b1_))});
  EXPECT_EQ(vb().keys_left(), 0u);
  EXPECT_TRUE(answering_->seen(said));
  EXPECT_TRUE(answering_->seen("Fv A/2"));
  EXPECT_TRUE(answering_->seen("Fv B/1"));
  ASSERT_EQ(capture_.jobs().size(), 1u);
  EXPECT_EQ(count(capture_.last(), "A/2") + count(capture_.last(), "B/1"), 0);
  EXPECT_EQ(demand_sums(capture_.last()), (std::vector<std::string>{"10.00"}));
  ASSERT_EQ(registered_.size(), 1u);
  EXPECT_EQ(count(registered_[0], "A/2"), 0);
}

// Marked in the register together with its invoice, a correction comes into the invoice's
// line and has none of its own: the demand asks for the debt, not for more nor for less.
TEST_F(PrintingTest, ACorrectionMarkedWithItsInvoiceComesIntoItsLine) {
  invoice_and_correction_types();
  add("DOKUMENT", {{"przeds", "01 "},
                   {"zaklad", "01"},
                   {"dokument", "Oo "},
                   {"oper_kier", "s"},
                   {"delmota", "1"}});
  const uint32_t fv =
      entry("s", "     2", "Fv ", "900/2026", "12300.00", "2300.00", day(1), day(9));
  const uint32_t ks =
      entry("s", "     2", "Ks ", "900/2026", "-1230.00", "-1230.00", day(2), day(9));
  const uint32_t oo = entry("s", "     2", "Oo ", "1/2026", "60.18", "60.18", day(10), day(12));
  names_base(ks, "Fv ", "900/2026");
  names_base(oo, "Fv ", "900/2026");
  db::find_area("DELMOTA")->go_to(fv);
  keys({K_ENTER, K_ENTER, K_ENTER, K_ENTER, K_ENTER});  // generate, template, deadline; several
  demands::druk_przel(
      false, rt::Array{rt::Value(static_cast<long long>(ks)), rt::Value(static_cast<long long>(fv)),
                       rt::Value(static_cast<long long>(oo))});
  EXPECT_EQ(vb().keys_left(), 0u);
  ASSERT_EQ(capture_.jobs().size(), 1u);
  const std::string printed = capture_.last();
  EXPECT_EQ(count(printed, "| Fv  900/2026"), 1);
  EXPECT_EQ(count(printed, "| Ks "), 0);
  EXPECT_EQ(count(printed, "| Oo  1/2026"), 1);
  // 12 300.00 - 10 000.00 paid - 1 230.00; with the interest 1 130.18.
  EXPECT_EQ(count(printed, "       1070.00"), 1);
  EXPECT_EQ(count(printed, "       1130.18"), 1);
}

// Marked alone in the register, an invoice whose counterparty's paid invoice has a correction
// still open: the demand, its register row and its reprint all ask for the debt, the
// correction standing beside the invoice.
TEST_F(PrintingTest, ACorrectionOfAPaidInvoiceIsRegisteredAndReprintedBesideTheLine) {
  invoice_and_correction_types();
  // FV/1 1 000.00 paid 1 000.00, KS/1 -100.00 open; FV/2 500.00: 400.00 is owed.
  entry("s", "     2", "Fv ", "1/2026", "1000.00", "0.00", day(1), day(9));
  names_base(entry("s", "     2", "Ks ", "1/2026", "-100.00", "-100.00", day(2), day(9)), "Fv ",
             "1/2026");
  const uint32_t fv2 = entry("s", "     2", "Fv ", "2/2026", "500.00", "500.00", day(3), day(9));
  keys({K_ENTER, K_ENTER, K_ENTER, K_ENTER});  // generate, template, deadline; the device
  demands::druk_przel(false, rt::Array{rt::Value(static_cast<long long>(fv2))});
  EXPECT_EQ(vb().keys_left(), 0u);
  ASSERT_EQ(capture_.jobs().size(), 1u);
  EXPECT_EQ(demand_sums(capture_.last()), std::vector<std::string>{"400.00"});
  EXPECT_EQ(line_amount(capture_.last(), "Ks  1/2026"), "-100.00");
  db::WorkArea& p = *db::find_area("PRZELWEZ");
  p.go_top();
  ASSERT_FALSE(p.eof());
  EXPECT_EQ(p.get("wartosc").num(), dec("400.00"));

  keys({K_ENTER});
  demands::druk_przel(true, {});
  ASSERT_EQ(capture_.jobs().size(), 2u);
  EXPECT_EQ(demand_sums(capture_.last()), std::vector<std::string>{"400.00"});
  EXPECT_EQ(line_amount(capture_.last(), "Ks  1/2026"), "-100.00");
}

}  // namespace
}  // namespace demtest

namespace demtest {
namespace {

// Marked in the register with Alfa's credit of 5.00 (an overpaid entry), and "Nie" to several
// documents on a demand: Beta's document is on its own demand, Alfa's stand on one with the
// credit, and the user is told that Alfa was combined, and why.
TEST_F(PrintingTest, OnePerDocumentTellsWhoseCreditKeptThemOnOneDemand) {
  const uint32_t k1 = entry("s", "     1", "Fv ", "A/3", "5.00", "-5.00", day(4), day(9));
  db::WorkArea& d = *db::find_area("DELMOTA");
  db::select_area(d.number());
  d.go_to(a1_);
  const std::string said =
      rt::cp852_to_utf8(rt::_P("Jedno wezwanie na wszystkie dokumenty otrzymali kontrahenci:"));
  for (const std::string& t : {said, std::string("ALFA (PLN)"), std::string("BETA (PLN)")})
    answering_->watch(t);
  // Generate? yes; the template and the deadline as offered; several documents? no; the device.
  keys({K_ENTER, K_ENTER, K_ENTER, 'N', K_ENTER, K_ENTER});
  demands::druk_przel(
      false,
      rt::Array{rt::Value(static_cast<long long>(a1_)), rt::Value(static_cast<long long>(a2_)),
                rt::Value(static_cast<long long>(b1_)), rt::Value(static_cast<long long>(k1))});
  ASSERT_EQ(capture_.jobs().size(), 1u);
  EXPECT_EQ(count(capture_.last(), "Wezwanie dla Alfa"), 1);
  EXPECT_EQ(count(capture_.last(), "Wezwanie dla Beta"), 1);
  EXPECT_TRUE(answering_->seen(said));
  EXPECT_TRUE(answering_->seen("ALFA (PLN)"));
  EXPECT_FALSE(answering_->seen("BETA (PLN)"));
}

}  // namespace
}  // namespace demtest
