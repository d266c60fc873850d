// Batch transfers from collection to booking: the per-row action (the account asked once
// per counterparty, a missing counterparty, no account, an entry held elsewhere), grouping
// into transfers, whole runs (file bytes, payment rows, outstanding amounts, register rows,
// acknowledgements, the candidate list packed, every lock given back) and the faults mended
// on the way: one reference per transfer, a transfer booked whole, header totals of what was
// written, split-payment booking, a short write, a foreign currency in Elixir.
#include "transfers/batch_run.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include "platform/db/unit.h"
#include "platform/report/gen.h"
#include "platform/rt/files.h"
#include "platform/suite/cash/kasa_dok.h"
#include "platform/suite/entries/powiazanie.h"
#include "platform/suite/start/settings.h"
#include "tests/support/holder.h"
#include "tests/support/kill_test.h"
#include "tests/support/workstation.h"
#include "tests/transfers/batch_fixture.h"
#include "transfers/collect.h"
#include "transfers/g__przel.h"

namespace batchtest {
namespace {

using namespace term;

class BatchRunTest : public BatchTest {
 protected:
  // A run through the batch list's blocks over the DELMOTA records given: the start
  // dialog confirmed as it stands, the file confirmed when asked, the closing message read.
  report::RunEnd run(transfers::BatchState& s, std::vector<uint32_t> delmota) {
    screen_->answer("Czy wygenerować plik przelewu", {K_ENTER});
    screen_->answer("Generowanie pliku zostało zakończone", {K_ENTER});
    vb().push_keys({K_ENTER, K_ENTER, K_ENTER});  // generate, file name, date
    return report::run_batch(transfers::batch_list(s), candidates(delmota));
  }
  // A cash desk in PLN whose payout type is KW.
  void cash_desk(const char* stan = "100.00") {
    data_->add("KASA", {{"przeds", "01 "},
                        {"zaklad", "01"},
                        {"typ", "k"},
                        {"numer_ks", "0001"},
                        {"skrot", "KASA PLN"},
                        {"dok_wyd", "KW "},
                        {"waluta", "PLN"},
                        {"stan", dec(stan)}});
    data_->add("DOKUMENT", {{"przeds", "01 "},
                            {"zaklad", "01"},
                            {"dokument", "KW "},
                            {"oper_kier", "z"},
                            {"delmota", "3"},
                            {"dewizy", "0"},
                            {"nr_dow_os", 4}});
  }
  // The DELMOTA records collected and planned as one registered transfer, booked with a cash
  // document; nullopt when the run could not be set up.
  std::optional<transfers::Booking> book_with_cash(const std::vector<uint32_t>& delmota) {
    open_batch();
    rt::PrivateFrame frame;
    frame.declare("r_p_lacz", 1);
    transfers::BatchState s = transfers::batch_state(false);
    s.data_przel = day(20);
    s.konto_przel = kOwnAccount;
    db::WorkArea& t = *db::find_area(suite::kDelmTmpAlias);
    for (uint32_t c : candidates(delmota)) {
      t.go_to(c);
      if (transfers::tym_base(s) != transfers::Collected::Taken) return std::nullopt;
    }
    auto work = transfers::read_batch_rows();
    transfers::BatchRun run;
    run.data_przel = day(20);
    run.konto_przel = kOwnAccount;
    run.dm_przel_d = "10501445";
    auto plan = transfers::plan_transfers(work, run, {}, 1);
    if (plan.size() != 1) return std::nullopt;
    std::string last;
    return transfers::dopisz_przel(work, plan[0], run, {true, 1, -1}, last);
  }
  // True when another process can lock the DELMOTA record (nothing of the run holds it).
  bool free_elsewhere(uint32_t rec) {
    testing_support::Holder h("DELMOTA", rec);
    testing_support::Holder sem("DELMOTA", rec, true);
    return h.held() && sem.held();
  }
};

TEST_F(BatchRunTest, CombinedRunWritesOneRecordPerCounterpartyAndBooksEveryDocument) {
  const uint32_t a1 = entry("000001", "A/1", "100.00");
  const uint32_t b1 = entry("000002", "B/1", "50.00");
  const uint32_t a2 = entry("000001", "A/2", "23.45");
  open_batch();
  rt::PrivateFrame frame;
  frame.declare("r_p_lacz", 1);
  transfers::BatchState s = transfers::batch_state(false);
  EXPECT_EQ(run(s, {a1, b1, a2}), report::RunEnd::Done);
  EXPECT_EQ(vb().keys_left(), 0u);
  EXPECT_TRUE(screen_->all_answered());

  EXPECT_EQ(file("PRZELEW.TXT"),
            "110,20260320,12345,10501445,0,\"" + std::string(kOwnAccount) + "\",\"" + kAlfaAccount +
                "\",\"Firma Testowa||Dluga 5|30-001 Krakow\",\"Alfa Sp. z o.o.||Piotrkowska "
                "100|90-001 Lodz\",0,10205558,\"FZ -A/1, FZ -A/2|||\",\"\",\"\",\"51\"\r\n"
                "110,20260320,5000,10501445,0,\"" +
                kOwnAccount + "\",\"" + kBetaAccount +
                "\",\"Firma Testowa||Dluga 5|30-001 Krakow\",\"Beta S.A.||Piotrkowska "
                "100|90-001 Lodz\",0,11402004,\"FZ -B/1|||\",\"\",\"\",\"51\"\r\n");
  EXPECT_EQ(rows("PLATNOSC", {"kontrahent", "nr_dowodu", "kwota", "data_zapl", "odnosnik",
                              "delm_odn", "oper_kier"}),
            (std::vector<std::string>{"000001 A/1 100.00 20260320 1 A/1 z",
                                      "000001 A/2 23.45 20260320 1 A/2 z",
                                      "000002 B/1 50.00 20260320 2 B/1 z"}));
  EXPECT_EQ(rows("DELMOTA", {"do_zaplaty"}), (std::vector<std::string>{"0.00", "0.00", "0.00"}));
  EXPECT_EQ(rows("PRZELWEZ", {"co", "oper_kier", "kontrahent", "data", "wartosc", "waluta",
                              "tytulem", "operator", "odnosnik"}),
            (std::vector<std::string>{"1 z 000001 20260320 123.45 PLN FZ -A/1, FZ -A/2 JAN 1",
                                      "1 z 000002 20260320 50.00 PLN FZ -B/1 JAN 2"}));
  EXPECT_EQ(db::find_area(suite::kDelmTmpAlias)->lastrec(), 0u) << "packed";
  for (uint32_t r : {a1, b1, a2}) EXPECT_TRUE(free_elsewhere(r)) << r;
}

// An entry collected for a run and then paid in part, or deleted, on another workstation is
// found before the file is written; entries as collected pass.
TEST_F(BatchRunTest, EntriesChangedSinceCollectedAreFoundBeforeTheFile) {
  const uint32_t a1 = entry("000001", "A/1", "100.00");
  const uint32_t b1 = entry("000002", "B/1", "50.00");
  auto wiersz = [](uint32_t rec, const char* nr, const char* kwota) {
    transfers::WorkRow r;
    r.rekord = static_cast<long>(rec);
    r.dokument = "FZ ";
    r.nr_dowodu = nr;
    r.kwota = dec(kwota);
    return r;
  };
  const std::vector<transfers::WorkRow> rows = {wiersz(a1, "A/1", "100.00"),
                                                wiersz(b1, "B/1", "50.00")};
  EXPECT_TRUE(transfers::zmienione_wpisy(rows).empty());
  auto zmien = [&](uint32_t rec, bool usun) {
    return [&, rec, usun] {
      db::WorkArea& d = data_->open("DELMOTA");
      d.go_to(rec);
      db::RecordLock l(d);
      if (usun)
        d.delete_record();
      else
        d.put("do_zaplaty", rt::Value(dec("40.00")));
      return l.held();
    };
  };
  testing_support::Workstation inny({zmien(a1, false), zmien(b1, true)});
  ASSERT_TRUE(inny.step());
  EXPECT_EQ(transfers::zmienione_wpisy(rows),
            (std::vector<std::string>{"Dokument FZ A/1",
                                      "zostal` w mie`dzyczasie zmieniony na innym stanowisku.",
                                      "Do zapl`aty pozostal`o: 40.00"}));
  ASSERT_TRUE(inny.step());
  EXPECT_EQ(
      transfers::zmienione_wpisy({rows[1]}),
      (std::vector<std::string>{"Dokument FZ B/1", "zostal` jux` usunie`ty na innym stanowisku."}));
}

TEST_F(BatchRunTest, AMissingTransferDirectoryIsReported) {
  rt::set_var("dm_przel_k", rt::Value(dir_ + "brak/"));
  vb().push_key(K_ENTER);
  EXPECT_TRUE(transfers::g__przel(false));
  EXPECT_TRUE(screen_->shown("Katalog plików przelewów nie istnieje:"));
  EXPECT_EQ(db::find_area("DELMOTA"), nullptr);
  EXPECT_EQ(vb().keys_left(), 0u);
}

TEST_F(BatchRunTest, AHeadOfficeNumberNotOfEightDigitsStopsAnElixirRun) {
  rt::set_var("dm_przel_d", rt::Value("1050-14"));
  const uint32_t a1 = entry("000001", "A/1", "10.00");
  open_batch();
  transfers::BatchState s = transfers::batch_state(false);
  screen_->answer("Numer centrali banku musi mieć osiem cyfr.", {K_ENTER});
  vb().push_keys({K_ENTER, K_ENTER, K_ENTER});
  EXPECT_EQ(report::run_batch(transfers::batch_list(s), candidates({a1})), report::RunEnd::Done);
  EXPECT_TRUE(screen_->all_answered());
  EXPECT_FALSE(rt::file_exists(dir_ + "PRZELEW.TXT"));
  EXPECT_TRUE(free_elsewhere(a1));
}

TEST_F(BatchRunTest, ACashDeskChosenGetsADocumentPerTransfer) {
  rt::set_var("dm_kasa", 1);
  const uint32_t a1 = entry("000001", "A/1", "100.00");
  open_batch();
  transfers::BatchState s = transfers::batch_state(false);
  screen_->answer("Kwoty przesyłać do:", {'K'});
  // The branch has no cash desk in PLN: the booking stands, the missing desk is reported.
  screen_->answer("Brak kasy w walucie PLN", {K_ENTER});
  EXPECT_EQ(run(s, {a1}), report::RunEnd::Done);
  EXPECT_TRUE(screen_->all_answered());
  EXPECT_EQ(rows("PLATNOSC", {"nr_dowodu"}), (std::vector<std::string>{"A/1"}));
}

// The transfers leave the bank: Enter at "Kwoty przesyl`ac` do:" sends their amounts there
// (the branch has no bank in PLN, which is reported).
TEST_F(BatchRunTest, EnterSendsTheAmountsToTheBank) {
  rt::set_var("dm_kasa", 1);
  const uint32_t a1 = entry("000001", "A/1", "100.00");
  open_batch();
  transfers::BatchState s = transfers::batch_state(false);
  screen_->answer("Kwoty przesyłać do:", {K_ENTER});
  screen_->answer("Brak banku w walucie PLN", {K_ENTER});
  EXPECT_EQ(run(s, {a1}), report::RunEnd::Done);
  EXPECT_TRUE(screen_->all_answered());
}

TEST_F(BatchRunTest, TheAccountIsAskedOncePerCounterparty) {
  data_->add("KONTRAHE", {{"przeds", "01 "},
                          {"kontrahent", "000003"},
                          {"skrot", "GAMMA"},
                          {"nazwa", "Gamma"},
                          {"konto", kAlfaAccount},
                          {"konto2", kBetaAccount}});
  const uint32_t g1 = entry("000003", "G/1", "10.00");
  const uint32_t g2 = entry("000003", "G/2", "20.00");
  open_batch();
  transfers::BatchState s = transfers::batch_state(false);
  db::WorkArea& t = *db::find_area(suite::kDelmTmpAlias);
  vb().push_keys({K_DOWN, K_ENTER});  // the second account, for the first document only
  for (uint32_t c : candidates({g1, g2})) {
    t.go_to(c);
    EXPECT_EQ(transfers::tym_base(s), transfers::Collected::Taken);
  }
  EXPECT_EQ(vb().keys_left(), 0u);
  const auto work = transfers::read_batch_rows();
  ASSERT_EQ(work.size(), 2u);
  EXPECT_EQ(rt::ALLTRIM(work[0].konto), kBetaAccount);
  EXPECT_EQ(rt::ALLTRIM(work[1].konto), kBetaAccount);
  EXPECT_EQ(s.ile_przel, 2);
  EXPECT_EQ(s.suma_przel, dec("30.00"));
  EXPECT_TRUE(s.ok_dok);
  EXPECT_EQ(s.locks.size(), 2u);
}

TEST_F(BatchRunTest, DocumentsThatCannotBeTakenAreEachReportedAndSpoilTheRun) {
  data_->add("KONTRAHE", {{"przeds", "01 "}, {"kontrahent", "000004"}, {"skrot", "BEZKONTA"}});
  data_->add("KONTRAHE", {{"przeds", "01 "},
                          {"kontrahent", "000005"},
                          {"skrot", "ZLEKONTO"},
                          {"konto", "62109010140000071219812874"}});
  const uint32_t missing = entry("000009", "M/1", "10.00");
  const uint32_t no_account = entry("000004", "N/1", "10.00");
  const uint32_t bad_account = entry("000005", "Z/1", "10.00");
  const uint32_t held = entry("000001", "H/1", "10.00");
  const uint32_t fine = entry("000002", "F/1", "10.00");
  open_batch();
  testing_support::Holder other("DELMOTA", held, true);
  ASSERT_TRUE(other.held());
  transfers::BatchState s = transfers::batch_state(false);
  // Each message is read; the list goes on over every marked row and the run writes nothing.
  screen_->answer("Nie znaleziono kontrahenta", {K_ENTER});
  screen_->answer("BEZKONTA. Brak zdefiniowanego numeru konta", {K_ENTER});
  screen_->answer("Niepoprawny numer rachunku: kontrahent ZLEKONTO", {K_ENTER});
  screen_->answer("jest używany na innym stanowisku", {K_ENTER});
  screen_->answer("nie wszystkie zaznaczone dokumenty", {K_ENTER});
  vb().push_keys({K_ENTER, K_ENTER, K_ENTER});
  EXPECT_EQ(report::run_batch(transfers::batch_list(s),
                              candidates({missing, no_account, bad_account, held, fine})),
            report::RunEnd::Done);
  EXPECT_TRUE(screen_->all_answered());
  EXPECT_FALSE(rt::file_exists(dir_ + "PRZELEW.TXT"));
  EXPECT_TRUE(rows("PLATNOSC", {"kwota"}).empty());
  EXPECT_TRUE(s.locks.empty());
  EXPECT_TRUE(free_elsewhere(fine)) << "the collected entry is given back";
}

// Esc at the choice among MAKPOL's two accounts is told as a choice left (not as an account
// missing), and the run writes nothing.
TEST_F(BatchRunTest, EscAtThePayeesAccountChoiceIsToldAsLeft) {
  data_->add("KONTRAHE", {{"przeds", "01 "},
                          {"kontrahent", "000003"},
                          {"skrot", "MAKPOL"},
                          {"konto", kAlfaAccount},
                          {"konto1", kBetaAccount}});
  const uint32_t fz = entry("000003", "FZ/49", "100.00");
  open_batch();
  transfers::BatchState s = transfers::batch_state(false);
  screen_->answer("Wybierz bank dla kontrahenta", {K_ESC});
  screen_->answer("Kontrahent: MAKPOL. Zrezygnowano z wyboru numeru konta.", {K_ENTER});
  screen_->answer("nie wszystkie zaznaczone dokumenty", {K_ENTER});
  vb().push_keys({K_ENTER, K_ENTER, K_ENTER});
  EXPECT_EQ(report::run_batch(transfers::batch_list(s), candidates({fz})), report::RunEnd::Done);
  EXPECT_TRUE(screen_->all_answered());
  EXPECT_FALSE(screen_->shown("Brak zdefiniowanego numeru konta"));
  EXPECT_FALSE(rt::file_exists(dir_ + "PRZELEW.TXT"));
  EXPECT_TRUE(rows("PLATNOSC", {"kwota"}).empty());
  EXPECT_TRUE(free_elsewhere(fz));
}

TEST_F(BatchRunTest, EscBetweenTheMarkedRowsWritesNothing) {
  const uint32_t a1 = entry("000001", "A/1", "10.00");
  const uint32_t b1 = entry("000002", "B/1", "20.00");
  open_batch();
  transfers::BatchState s = transfers::batch_state(false);
  screen_->answer("nie wszystkie zaznaczone dokumenty", {K_ENTER});
  vb().push_keys({K_ENTER, K_ENTER, K_ENTER, K_ESC});
  EXPECT_EQ(report::run_batch(transfers::batch_list(s), candidates({a1, b1})),
            report::RunEnd::Interrupted);
  EXPECT_TRUE(screen_->all_answered());
  EXPECT_FALSE(rt::file_exists(dir_ + "PRZELEW.TXT"));
  EXPECT_TRUE(free_elsewhere(a1));
}

TEST_F(BatchRunTest, TransfersGroupPerCounterpartyAndCurrency) {
  std::vector<transfers::WorkRow> rows(4);
  const char* who[] = {"000001", "000002", "000001", "000001"};
  const char* cur[] = {"PLN", "PLN", "PLN", "EUR"};
  for (size_t i = 0; i < rows.size(); ++i) {
    rows[i].kontrahent = who[i];
    rows[i].waluta = cur[i];
    rows[i].dokument = "FZ ";
    rows[i].nr_dowodu = std::to_string(i + 1);
    rows[i].kwota = dec("10.00");
    rows[i].konto = kAlfaAccount;
  }
  rows[1].kwota = dec("-5.00");  // a credit note alone
  transfers::BatchRun run;
  run.data_przel = day(20);
  run.konto_przel = kOwnAccount;
  run.dm_przel_d = "10501445";
  run.format = 1;
  auto plan = transfers::plan_transfers(rows, run, {}, 1);
  ASSERT_EQ(plan.size(), 3u);
  EXPECT_EQ(plan[0].rows, (std::vector<size_t>{0, 2}));
  EXPECT_EQ(plan[0].amount, dec("20.00"));
  EXPECT_EQ(plan[0].documents, "FZ -1, FZ -3");
  EXPECT_TRUE(plan[0].written());
  EXPECT_EQ(plan[1].refusal.front(), "Kwota przelewu jest mniejsza od zera !");
  EXPECT_EQ(plan[2].rows, (std::vector<size_t>{3}));
  EXPECT_EQ(plan[2].refusal.front(),
            "Format pliku przyjmuje tylko przelewy w PLN, a przelew jest w EUR.");
  EXPECT_NE(rows[0].znacznik, rows[1].znacznik);
  EXPECT_NE(rows[1].znacznik, rows[3].znacznik);
  // The header's count and total (BPH) are those of the one transfer written.
  for (const auto& t : plan) {
    EXPECT_EQ(t.dane[50].num(), rt::Decimal(1));
    EXPECT_EQ(t.dane[51].num(), dec("20.00"));
  }
  // One transfer per document when not combined.
  for (auto& r : rows) r.znacznik.clear();
  run.combine = false;
  EXPECT_EQ(transfers::plan_transfers(rows, run, {}, 1).size(), 4u);
}

TEST_F(BatchRunTest, BphHeaderAfterASkippedTransferCountsTheRecordsWritten) {
  rt::set_var("dm_przel_p", 3);
  entry("000001", "A/1", "100.00");
  entry("000002", "B/1", "-20.00");
  entry("000002", "B/2", "30.00", "EUR");
  open_batch();
  rt::PrivateFrame frame;
  frame.declare("r_p_lacz", 1);
  transfers::BatchState s = transfers::batch_state(false);
  screen_->answer("mniejsza od zera", {K_ENTER});
  EXPECT_EQ(run(s, {1, 2, 3}), report::RunEnd::Done);
  const std::string bytes = file("PRZELEW.TXT");
  // BPH carries the currency, so the EUR transfer is written; the credit note is not.
  EXPECT_EQ(bytes.substr(0, bytes.find("\r\n")), "ECIMP3|2|130.00");
  EXPECT_EQ(rows("DELMOTA", {"do_zaplaty"}), (std::vector<std::string>{"0.00", "-20.00", "0.00"}));
  EXPECT_EQ(rows("DELM_TMP", {"nr_dowodu"}), (std::vector<std::string>{"B/1"}))
      << "documents not written stay listed";
}

TEST_F(BatchRunTest, WithoutRegistrationEveryDocumentIsPaidOnceAndNoReferenceIsGiven) {
  rt::set_var("dm_ewid_p", 1);
  const uint32_t a1 = entry("000001", "A/1", "10.00");
  const uint32_t b1 = entry("000002", "B/1", "20.00");
  const uint32_t a2 = entry("000001", "A/2", "30.00");
  open_batch();
  rt::PrivateFrame frame;
  frame.declare("r_p_lacz", 1);
  transfers::BatchState s = transfers::batch_state(false);
  EXPECT_EQ(run(s, {a1, b1, a2}), report::RunEnd::Done);
  EXPECT_EQ(rows("PLATNOSC", {"nr_dowodu", "kwota", "odnosnik"}),
            (std::vector<std::string>{"A/1 10.00", "A/2 30.00", "B/1 20.00"}));
  EXPECT_TRUE(rows("PRZELWEZ", {"odnosnik"}).empty());
  const auto work = transfers::read_batch_rows();
  EXPECT_EQ(work[0].znacznik, work[2].znacznik);
  EXPECT_NE(work[0].znacznik, work[1].znacznik);
}

TEST_F(BatchRunTest, ALockLostMidTransferBooksNothingOfIt) {
  const uint32_t a1 = entry("000001", "A/1", "10.00");
  const uint32_t a2 = entry("000001", "A/2", "30.00");
  open_batch();
  rt::PrivateFrame frame;
  frame.declare("r_p_lacz", 1);
  transfers::BatchState s = transfers::batch_state(false);
  s.data_przel = day(20);
  s.konto_przel = kOwnAccount;
  db::WorkArea& t = *db::find_area(suite::kDelmTmpAlias);
  for (uint32_t c : candidates({a1, a2})) {
    t.go_to(c);
    ASSERT_EQ(transfers::tym_base(s), transfers::Collected::Taken);
  }
  s.locks.pop_back();  // the second entry's lock lost, and taken elsewhere
  testing_support::Holder other("DELMOTA", a2);
  ASSERT_TRUE(other.held());
  auto work = transfers::read_batch_rows();
  transfers::BatchRun run;
  run.data_przel = day(20);
  run.konto_przel = kOwnAccount;
  run.dm_przel_d = "10501445";
  auto plan = transfers::plan_transfers(work, run, {}, 1);
  ASSERT_EQ(plan.size(), 1u);
  std::string last;
  const transfers::Booking b = transfers::dopisz_przel(work, plan[0], run, {true, 0, -1}, last);
  EXPECT_FALSE(b.ok);
  EXPECT_EQ(b.message.front(), "Brak mox`liwos`ci dolox`enia rekordu do bazy delmota");
  EXPECT_TRUE(rows("PLATNOSC", {"kwota"}).empty());
  EXPECT_TRUE(rows("PRZELWEZ", {"kwota"}).empty());
  EXPECT_EQ(rows("DELMOTA", {"do_zaplaty"}), (std::vector<std::string>{"10.00", "30.00"}));
}

// The payment rows, the lowered entries, the register row and the cash document of one
// transfer are one unit: killed after any of its writes, the next process finds every table
// as before.
TEST_F(BatchRunTest, KilledAfterAnyWriteBooksNoPartOfTheTransfer) {
  const uint32_t a1 = entry("000001", "A/1", "10.00");
  const uint32_t a2 = entry("000001", "A/2", "30.00");
  cash_desk();
  const int completed_at = testing_support::kill_after_each_write(
      *data_, {"DELMOTA", "PLATNOSC", "PRZELWEZ", "KASA", "KASA_OBR", "DOKUMENT"}, [&] {
        const auto b = book_with_cash({a1, a2});
        return b && b->ok;
      });
  // Two payment rows, two lowered entries, the register row, then the cash document: its row,
  // the desk and the type's number; then the payment rows' link to the document.
  EXPECT_EQ(completed_at, 11);
  EXPECT_EQ(rows("DELMOTA", {"do_zaplaty"}), (std::vector<std::string>{"0.00", "0.00"}));
  EXPECT_EQ(rows("PRZELWEZ", {"wartosc"}), (std::vector<std::string>{"40.00"}));
  EXPECT_EQ(rows("KASA_OBR", {"dokument", "kwota"}), (std::vector<std::string>{"KW 40.00"}));
  EXPECT_EQ(rows("KASA", {"stan"}), (std::vector<std::string>{"60.00"}));
  // The payout's rows are found as its own: a sending of it finds nothing left to pay.
  db::WorkArea& obr = data_->open("KASA_OBR");
  obr.go_top();
  std::vector<std::string> paid;
  ASSERT_TRUE(suite::zaplaty_dokumentu(obr, [&](db::WorkArea& plat) {
    paid.push_back(rt::ALLTRIM(plat.text("nr_dowodu")) + " " + plat.num("kwota").to_string());
  }));
  EXPECT_EQ(paid, (std::vector<std::string>{"A/1 10.00", "A/2 30.00"}));
}

// A run of one transfer, 4 063.92 to ALFA for FZ 35/2026, paid out of a cash desk: killed
// after any write of its booking (the record is in the file by then), the next process takes
// the record back out of the file with the tables (the file held that record alone and is
// gone) and its log names the file and the transfer.
TEST_F(BatchRunTest, AKilledBookingTakesItsRecordBackOutOfTheFile) {
  rt::set_var("dm_kasa", 1);
  const uint32_t a1 = entry("000001", "35/2026", "4063.92");
  cash_desk("10000.00");
  screen_->answer("Czy wygenerować plik przelewu", {K_ENTER});
  screen_->answer("Kwoty przesyłać do:", {'K'});
  screen_->answer("Generowanie pliku zostało zakończone", {K_ENTER});
  vb().push_keys({K_ENTER, K_ENTER, K_ENTER});  // generate, file name, date
  const std::string file = dir_ + "PRZELEW.TXT";
  const int completed_at = testing_support::kill_after_each_write(
      *data_, {"DELMOTA", "PLATNOSC", "PRZELWEZ", "KASA", "KASA_OBR", "DOKUMENT"},
      [&] {
        open_batch();
        rt::PrivateFrame frame;
        frame.declare("r_p_lacz", 1);
        transfers::BatchState s = transfers::batch_state(false);
        return report::run_batch(transfers::batch_list(s), candidates({a1})) ==
               report::RunEnd::Done;
      },
      [&] {
        db::WorkArea& log = data_->open("DZIENNIK");  // the first open settles the directory
        bool named = false;
        for (uint32_t r = 1; r <= log.lastrec(); ++r) {
          log.go_to(r);
          named = named || log.text("tekst").find("Z pliku przelewu " + file +
                                                  " usunie`to zlecenie") != std::string::npos;
        }
        return named && !std::filesystem::exists(file);
      });
  // The payment row, the entry, the register row, then the cash document: its row, the desk
  // and the type's number; last the payment row's link to that document.
  EXPECT_EQ(completed_at, 8);
  const std::string bytes = this->file("PRZELEW.TXT");
  EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), 1) << bytes;
  EXPECT_NE(bytes.find("406392"), std::string::npos) << bytes;
  EXPECT_EQ(rows("PRZELWEZ", {"wartosc"}), (std::vector<std::string>{"4063.92"}));
  EXPECT_EQ(rows("KASA", {"stan"}), (std::vector<std::string>{"5936.08"}));
}

// Killed after its booking's third write, the transfer's record is still in the file; when the
// file no longer holds it as written (here it was copied away and another written in its place),
// the program that rolls the booking back cannot take it out: it names the file and the
// transfer to its user at once, and logs it.
TEST_F(BatchRunTest, ARecordTheFileNoLongerHoldsIsNamedAtOnce) {
  const uint32_t a1 = entry("000001", "35/2026", "4063.92");
  screen_->answer("Czy wygenerować plik przelewu", {K_ENTER});
  vb().push_keys({K_ENTER, K_ENTER, K_ENTER});  // generate, file name, date
  const std::string file = dir_ + "PRZELEW.TXT";
  db::close_all_areas();
  const testing_support::ChildEnd writer = testing_support::run_child([&] {
    db::kill_after_write(2);
    open_batch();
    rt::PrivateFrame frame;
    frame.declare("r_p_lacz", 1);
    transfers::BatchState s = transfers::batch_state(false);
    report::run_batch(transfers::batch_list(s), candidates({a1}));
    return true;
  });
  ASSERT_EQ(writer.status, 100 + SIGKILL);
  const std::string written = this->file("PRZELEW.TXT");
  ASSERT_NE(written.find("406392"), std::string::npos) << written;
  {
    std::ofstream other(file, std::ios::binary | std::ios::trunc);
    other << "110,20260320,100,10501445,0,\"other\"\r\n";
  }
  // The keys the child was given are still there for the message.
  db::settle_orphans(data_->firm_dir());
  EXPECT_TRUE(screen_->shown("Zlecenie w pliku przelewu " + file));
  EXPECT_TRUE(screen_->shown("Przelew dla Alfa Sp. z o.o. za FZ 35/2026: 4 063.92 PLN"));
  EXPECT_TRUE(screen_->shown("nie wysyłaj go do banku z tym zleceniem !"));
  EXPECT_EQ(this->file("PRZELEW.TXT"), "110,20260320,100,10501445,0,\"other\"\r\n");
  EXPECT_TRUE(rows("PLATNOSC", {"kwota"}).empty());
  EXPECT_EQ(rows("DELMOTA", {"do_zaplaty"}), (std::vector<std::string>{"4063.92"}));
  std::string logged;
  for (const std::string& t : rows("DZIENNIK", {"tekst"})) logged += t + " ";
  EXPECT_NE(logged.find("Zlecenie w pliku przelewu"), std::string::npos) << logged;
}

// ANNA's run dies with its transfer's record in the file; BOLEK's program, running meanwhile,
// rolls the booking back and takes the record out of the file. ANNA's next start tells her
// that the order is no longer in the file, besides the rollback itself; BOLEK is told nothing.
TEST_F(BatchRunTest, AnOrderTakenOutByAnotherProgramIsToldAtItsOwnersNextStart) {
  const uint32_t a1 = entry("000001", "35/2026", "4063.92");
  screen_->answer("Czy wygenerować plik przelewu", {K_ENTER});
  vb().push_keys({K_ENTER, K_ENTER, K_ENTER});  // generate, file name, date
  const std::string file = dir_ + "PRZELEW.TXT";
  db::close_all_areas();
  rt::set_var("qeloperator", "ANNA");
  const testing_support::ChildEnd writer = testing_support::run_child([&] {
    db::kill_after_write(2);
    open_batch();
    rt::PrivateFrame frame;
    frame.declare("r_p_lacz", 1);
    transfers::BatchState s = transfers::batch_state(false);
    report::run_batch(transfers::batch_list(s), candidates({a1}));
    return true;
  });
  ASSERT_EQ(writer.status, 100 + SIGKILL);
  ASSERT_TRUE(std::filesystem::exists(file));
  while (vb().keys_left() > 0) vb().read_key(0);  // the child's keys, typed in its own process
  screen_->seen.clear();

  rt::set_var("qeloperator", "BOLEK");
  { db::Unit bolek(db::PRZEDS_PATH()); }  // settles what the dead run left
  EXPECT_FALSE(std::filesystem::exists(file));
  suite::INI_DELMOTA("01 ", "01");
  EXPECT_FALSE(screen_->shown("Z pliku przelewu"));

  rt::set_var("qeloperator", "ANNA");
  screen_->answer("Wycofano niedokończoną zmianę", {K_ENTER});
  screen_->answer("Z pliku przelewu", {K_ENTER});
  suite::INI_DELMOTA("01 ", "01");
  EXPECT_TRUE(screen_->shown("Z pliku przelewu " + file));
  EXPECT_TRUE(
      screen_->shown("usunięto zlecenie przerwanej zmiany procesu " + std::to_string(writer.pid)));
  EXPECT_TRUE(screen_->shown("Przelew dla Alfa Sp. z o.o. za FZ 35/2026: 4 063.92 PLN"));
  EXPECT_EQ(vb().keys_left(), 0u);
  // Told once.
  screen_->seen.clear();
  suite::INI_DELMOTA("01 ", "01");
  EXPECT_FALSE(screen_->shown("Z pliku przelewu"));
}

// The desk's documents stay locked by another workstation past the wait: the transfer is not
// booked (the run then cuts it back out of the file) rather than booked without its
// cash document.
TEST_F(BatchRunTest, ACashDocumentKeptOutByOtherWorkstationsBooksNothing) {
  const uint32_t a1 = entry("000001", "A/1", "10.00");
  const uint32_t a2 = entry("000001", "A/2", "30.00");
  cash_desk();
  suite::set_czekaj_na_dokument_ms(50);
  testing_support::Holder other(testing_support::Holder::TablePath{data_->firm_dir() + "KASA_OBR"},
                                testing_support::Holder::Numbering{});
  ASSERT_TRUE(other.held());
  vb().push_keys({K_ENTER});  // for a message, should one be shown
  const auto b = book_with_cash({a1, a2});
  suite::set_czekaj_na_dokument_ms(0);
  ASSERT_TRUE(b);
  EXPECT_FALSE(b->ok);
  EXPECT_EQ(b->message,
            (std::vector<std::string>{
                "Dokumenty kasy sa` zablokowane przez innego ux`ytkownika w sieci !",
                "Dokument kasowy nie zostal` utworzony.",
                "Przelew dla Alfa Sp. z o.o. za FZ A/1, FZ A/2 nie zostal` zaksie`gowany."}));
  EXPECT_FALSE(b->write_fault);
  EXPECT_TRUE(rows("PLATNOSC", {"kwota"}).empty());
  EXPECT_TRUE(rows("PRZELWEZ", {"wartosc"}).empty());
  EXPECT_EQ(rows("DELMOTA", {"do_zaplaty"}), (std::vector<std::string>{"10.00", "30.00"}));
  EXPECT_EQ(rows("KASA", {"stan"}), (std::vector<std::string>{"100.00"}));
}

// The desk holds 100.00 and the transfer pays 60.00 + 70.00 = 130.00 out of it: the desk
// refuses the payout for lack of cash, and the transfer is not booked rather than booked
// without its cash document (no payment row, no register row, the entries still owe 60.00 and
// 70.00, the desk still at 100.00 with no document).
TEST_F(BatchRunTest, ACashDocumentTheDeskRefusesBooksNothing) {
  const uint32_t a1 = entry("000001", "A/1", "60.00");
  const uint32_t a2 = entry("000001", "A/2", "70.00");
  cash_desk();
  vb().push_keys({K_ENTER});  // the desk's refusal
  const auto b = book_with_cash({a1, a2});
  ASSERT_TRUE(b);
  EXPECT_FALSE(b->ok);
  EXPECT_TRUE(b->message.empty()) << "the desk's refusal was the message";
  EXPECT_FALSE(b->write_fault);
  EXPECT_TRUE(screen_->shown("Brak środków w kasie na wypłatę !"));
  EXPECT_TRUE(rows("PLATNOSC", {"kwota"}).empty());
  EXPECT_TRUE(rows("PRZELWEZ", {"wartosc"}).empty());
  EXPECT_TRUE(rows("KASA_OBR", {"kwota"}).empty());
  EXPECT_EQ(rows("DELMOTA", {"do_zaplaty"}), (std::vector<std::string>{"60.00", "70.00"}));
  EXPECT_EQ(rows("KASA", {"stan"}), (std::vector<std::string>{"100.00"}));
}

// A run with a cash desk of 4 827.99: ALFA's FZ A/1 (60.00) is paid out of it, and BETA's
// FZ 55/2026 (99 843.40) is more than is left of it (4 827.99 - 60.00 = 4 767.99). The desk's
// refusal names BETA's document and no write error follows it; BETA's record is cut back out
// of the file (which holds ALFA's alone), nothing of BETA's transfer is booked, and FZ 55/2026
// stays in the candidate list. ALFA's payout names the document it pays, as a payment's does.
TEST_F(BatchRunTest, ATransferWhoseCashDocumentTheDeskRefusesIsNeitherOrderedNorBooked) {
  rt::set_var("dm_kasa", 1);
  const uint32_t a1 = entry("000001", "A/1", "60.00");
  const uint32_t b1 = entry("000002", "55/2026", "99843.40");
  cash_desk("4827.99");
  open_batch();
  rt::PrivateFrame frame;
  frame.declare("r_p_lacz", 1);
  transfers::BatchState s = transfers::batch_state(false);
  screen_->answer("Czy wygenerować plik przelewu", {K_ENTER});
  screen_->answer("Kwoty przesyłać do:", {'K'});
  screen_->answer("Brak środków w kasie na wypłatę !", {K_ENTER});
  screen_->answer("Generowanie pliku zostało przerwane.", {K_ENTER});
  vb().push_keys({K_ENTER, K_ENTER, K_ENTER});  // generate, file name, date
  report::run_batch(transfers::batch_list(s), candidates({a1, b1}));
  EXPECT_TRUE(screen_->all_answered());
  EXPECT_TRUE(screen_->shown("Najniższy stan kasy"));
  EXPECT_TRUE(screen_->shown("Przelew dla Beta S.A. za FZ 55/2026 nie został zaksięgowany."));
  EXPECT_TRUE(screen_->shown("Przelew nie został zapisany w pliku ani zaksięgowany:"));
  EXPECT_FALSE(screen_->shown("Wystąpił błąd podczas zapisu danych"));

  const std::string bytes = file("PRZELEW.TXT");
  EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), 1) << bytes;
  EXPECT_NE(bytes.find("FZ -A/1"), std::string::npos) << bytes;
  EXPECT_EQ(bytes.find("55/2026"), std::string::npos) << bytes;
  EXPECT_EQ(rows("PLATNOSC", {"nr_dowodu", "kwota"}), (std::vector<std::string>{"A/1 60.00"}));
  EXPECT_EQ(rows("PRZELWEZ", {"kontrahent", "wartosc"}),
            (std::vector<std::string>{"000001 60.00"}));
  EXPECT_EQ(rows("KASA_OBR", {"dokument", "kwota", "dok_zewn", "nr_zewn", "data_zewn"}),
            (std::vector<std::string>{"KW 60.00 FZ A/1 20260302"}));
  EXPECT_EQ(rows("KASA", {"stan"}), (std::vector<std::string>{"4767.99"}));
  EXPECT_EQ(rows("DELMOTA", {"nr_dowodu", "do_zaplaty"}),
            (std::vector<std::string>{"55/2026 99843.40", "A/1 0.00"}));
  db::WorkArea& tmp = *db::find_area(suite::kDelmTmpAlias);
  std::vector<std::string> left;
  for (uint32_t i = 1; i <= tmp.lastrec(); ++i) {
    tmp.go_to(i);
    if (!tmp.deleted()) left.push_back(rt::ALLTRIM(tmp.get("nr_dowodu").text()));
  }
  EXPECT_EQ(left, std::vector<std::string>{"55/2026"}) << "the refused document is still open";
  EXPECT_TRUE(free_elsewhere(b1));
  // The log tells a refusal of this program, not an unfinished change.
  std::string logged;
  for (const std::string& t : rows("DZIENNIK", {"tekst"})) logged += t + "\n";
  const std::string me = "(proces " + std::to_string(::getpid()) + ")";
  EXPECT_NE(logged.find("Odmowa zapisu " + me), std::string::npos) << logged;
  EXPECT_EQ(logged.find("Wycofano niedokon`czona` zmiane` " + me), std::string::npos) << logged;
}

// A run with two cash desks, whose transfer of 99 843.40 the chosen desk (4 827.99) refuses:
// the choice of the desk, the refusal and the run's end are each on the screen with no unit
// of change open, so no other workstation waits on the rows the booking wrote while the user
// reads.
TEST_F(BatchRunTest, ARunsQuestionsAndRefusalsWaitForNobody) {
  rt::set_var("dm_kasa", 1);
  const uint32_t b1 = entry("000002", "55/2026", "99843.40");
  cash_desk("4827.99");
  data_->add("KASA", {{"przeds", "01 "},
                      {"zaklad", "01"},
                      {"typ", "k"},
                      {"numer_ks", "0003"},
                      {"skrot", "KASA DRUGA"},
                      {"dok_wyd", "KW "},
                      {"waluta", "PLN"}});
  const std::string log = dir_ + "waits.txt";
  const char* was = std::getenv("DELMOTA_WAIT_IN_UNIT");
  const std::optional<std::string> poprzedni = was ? std::optional<std::string>(was) : std::nullopt;
  ::setenv("DELMOTA_WAIT_IN_UNIT", log.c_str(), 1);
  open_batch();
  rt::PrivateFrame frame;
  frame.declare("r_p_lacz", 1);
  transfers::BatchState s = transfers::batch_state(false);
  screen_->answer("Czy wygenerować plik przelewu", {K_ENTER});
  screen_->answer("Kwoty przesyłać do:", {'K'});
  screen_->answer("KASA DRUGA", {K_ENTER});
  screen_->answer("Brak środków w kasie na wypłatę !", {K_ENTER});
  screen_->answer("Generowanie pliku zostało przerwane.", {K_ENTER});
  vb().push_keys({K_ENTER, K_ENTER, K_ENTER});  // generate, file name, date
  report::run_batch(transfers::batch_list(s), candidates({b1}));
  if (poprzedni)
    ::setenv("DELMOTA_WAIT_IN_UNIT", poprzedni->c_str(), 1);
  else
    ::unsetenv("DELMOTA_WAIT_IN_UNIT");
  EXPECT_TRUE(screen_->all_answered());
  EXPECT_TRUE(screen_->shown("Przelew dla Beta S.A. za FZ 55/2026 nie został zaksięgowany."));
  std::ifstream in(log);
  const std::string waits((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(waits, "");
  EXPECT_TRUE(rows("PLATNOSC", {"kwota"}).empty());
  EXPECT_TRUE(rows("KASA_OBR", {"kwota"}).empty());
  EXPECT_EQ(rows("DELMOTA", {"do_zaplaty"}), (std::vector<std::string>{"99843.40"}));
}

// An ordinary transfer pays the whole invoice, its VAT within it: the report of VAT still to
// pay by split payment must not show it.
TEST_F(BatchRunTest, AnOrdinaryTransferLeavesNoVatOutstanding) {
  const uint32_t a1 = entry("000001", "A/1", "940.94", "PLN", "175.94");
  open_batch();
  transfers::BatchState s = transfers::batch_state(false);
  EXPECT_EQ(run(s, {a1}), report::RunEnd::Done);
  EXPECT_EQ(rows("DELMOTA", {"do_zaplaty", "kw_pod_doz"}), (std::vector<std::string>{"0.00 0.00"}));
  EXPECT_EQ(rows("PLATNOSC", {"kwota", "kw_podatku", "split_pay"}),
            (std::vector<std::string>{"940.94 0.00 F"}));
}

TEST_F(BatchRunTest, SplitPaymentBookingPaysTheVatPartToo) {
  rt::set_var("dm_przel_s", 2);
  const uint32_t a1 = entry("000001", "A/1", "123.00", "PLN", "23.00");
  open_batch(true);
  transfers::BatchState s = transfers::batch_state(true);
  EXPECT_EQ(run(s, {a1}), report::RunEnd::Done);
  EXPECT_EQ(rows("DELMOTA", {"do_zaplaty", "kw_pod_doz"}), (std::vector<std::string>{"0.00 0.00"}));
  EXPECT_EQ(rows("PLATNOSC", {"kwota", "kw_podatku", "split_pay"}),
            (std::vector<std::string>{"123.00 23.00 T"}));
  EXPECT_EQ(rows("PRZELWEZ", {"wartosc", "kw_podatku", "split_pay"}),
            (std::vector<std::string>{"123.00 23.00 T"}));
  EXPECT_NE(file("PRZELEW.TXT").find("/VAT/23,00/"), std::string::npos);
}

// A split run's money leaves a bank's VAT account: "Kwoty przesyl`ac` do:" offers the bank or
// nothing, never the cash desk (which holds enough), and Enter makes the bank's BW of 123.00
// carrying the split mark and its VAT part of 23.00; the desk keeps its balances.
TEST_F(BatchRunTest, ASplitRunIsNeverPaidOutOfTheCashDesk) {
  rt::set_var("dm_przel_s", 2);
  rt::set_var("dm_kasa", 1);
  const uint32_t a1 = entry("000001", "A/1", "123.00", "PLN", "23.00");
  cash_desk("10000.00");
  data_->add("KASA", {{"przeds", "01 "},
                      {"zaklad", "01"},
                      {"typ", "b"},
                      {"numer_ks", "0002"},
                      {"skrot", "BANK PLN"},
                      {"dok_wyd", "BW "},
                      {"waluta", "PLN"},
                      {"stan", dec("10000.00")}});
  data_->add("DOKUMENT", {{"przeds", "01 "},
                          {"zaklad", "01"},
                          {"dokument", "BW "},
                          {"oper_kier", "z"},
                          {"delmota", "3"},
                          {"dewizy", "0"}});
  open_batch(true);
  transfers::BatchState s = transfers::batch_state(true);
  screen_->answer("Kwoty przesyłać do:", {K_ENTER});
  EXPECT_EQ(run(s, {a1}), report::RunEnd::Done);
  EXPECT_TRUE(screen_->all_answered());
  EXPECT_FALSE(screen_->shown("Kasy")) << screen_->seen;
  EXPECT_EQ(rows("KASA_OBR", {"typ", "dokument", "kwota", "kwota_vat", "split_pay"}),
            (std::vector<std::string>{"b BW 123.00 23.00 T"}));
  EXPECT_EQ(rows("KASA", {"typ", "stan", "vat_stan"}),
            (std::vector<std::string>{"k 10000.00 0.00", "b 9877.00 -23.00"}));
}

// FZ A/1 (12 300.00, VAT 2 300.00) paid 11 000.00 by an ordinary payment owes 1 300.00 and
// still its whole VAT: a split transfer of 1 300.00 cannot carry 2 300.00 of VAT, so the
// document is refused as it is collected, with both figures, and no file is written.
TEST_F(BatchRunTest, ASplitTransferIsNeverWrittenWithVatAboveItsAmount) {
  rt::set_var("dm_przel_s", 2);
  const uint32_t a1 = entry("000001", "A/1", "1300.00", "PLN", "2300.00");
  open_batch(true);
  transfers::BatchState s = transfers::batch_state(true);
  screen_->answer("jest większa od kwoty zapłay (1300.00)", {K_ENTER});
  screen_->answer("nie wszystkie zaznaczone dokumenty", {K_ENTER});
  vb().push_keys({K_ENTER, K_ENTER, K_ENTER});
  EXPECT_EQ(report::run_batch(transfers::batch_list(s), candidates({a1})), report::RunEnd::Done);
  EXPECT_TRUE(screen_->all_answered());
  EXPECT_TRUE(screen_->shown("Kwota do zapłaty za podatek (2300.00)"));
  EXPECT_FALSE(rt::file_exists(dir_ + "PRZELEW.TXT"));
  EXPECT_TRUE(rows("PLATNOSC", {"kwota"}).empty());
  EXPECT_EQ(rows("DELMOTA", {"do_zaplaty", "kw_pod_doz"}),
            (std::vector<std::string>{"1300.00 2300.00"}));
  EXPECT_TRUE(free_elsewhere(a1));
}

// A disk that fills while the second record is written.
class FullAfterOneRecord : public transfers::TransferFileOps {
 public:
  int write(int handle, std::string_view bytes) override {
    if (++writes == 2) return transfers::TransferFileOps::write(handle, bytes.substr(0, 10));
    return transfers::TransferFileOps::write(handle, bytes);
  }
  int writes = 0;
};

TEST_F(BatchRunTest, AShortWriteLeavesTheTransferUnbookedAndTheFileWhole) {
  const uint32_t a1 = entry("000001", "A/1", "10.00");
  const uint32_t b1 = entry("000002", "B/1", "20.00");
  open_batch();
  rt::PrivateFrame frame;
  frame.declare("r_p_lacz", 1);
  transfers::BatchState s = transfers::batch_state(false);
  FullAfterOneRecord disk;
  report::BatchDesc list = transfers::batch_list(s);
  list.end_block = rt::Value::block(
      [&](std::span<rt::Value>) { return rt::Value(transfers::rob_przel(s, &disk)); });
  screen_->answer("Czy wygenerować plik przelewu", {K_ENTER});
  screen_->answer("Generowanie pliku zostało przerwane", {K_ENTER});
  vb().push_keys({K_ENTER, K_ENTER, K_ENTER});
  report::run_batch(list, candidates({a1, b1}));
  EXPECT_TRUE(screen_->all_answered());
  const std::string bytes = file("PRZELEW.TXT");
  EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), 1);
  EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
  EXPECT_EQ(rows("PLATNOSC", {"nr_dowodu"}), (std::vector<std::string>{"A/1"}));
  EXPECT_EQ(rows("DELMOTA", {"do_zaplaty"}), (std::vector<std::string>{"0.00", "20.00"}));
  EXPECT_TRUE(free_elsewhere(b1));
}

// A disk that takes the first record and then no more: from then on no file may grow.
class FullAfterTheRecord : public transfers::TransferFileOps {
 public:
  // The limit is the size of `table`, or `room` bytes when given.
  explicit FullAfterTheRecord(std::string table, rlim_t room = 0)
      : table_(std::move(table)), room_(room) {}
  ~FullAfterTheRecord() override { restore(); }
  int write(int handle, std::string_view bytes) override {
    const int n = transfers::TransferFileOps::write(handle, bytes);
    if (!full_) {
      ::getrlimit(RLIMIT_FSIZE, &old_);
      rlimit full = old_;
      full.rlim_cur = room_ != 0 ? room_ : std::filesystem::file_size(table_);
      full_ = ::setrlimit(RLIMIT_FSIZE, &full) == 0;
    }
    return n;
  }
  void restore() {
    if (full_) ::setrlimit(RLIMIT_FSIZE, &old_);
    full_ = false;
  }

 private:
  std::string table_;
  rlim_t room_ = 0;
  rlimit old_{};
  bool full_ = false;
};

// A booking that fails on a table it cannot write (the disk full once the record is in the
// file) books nothing, and its record is cut back out of the file, which held it alone.
TEST_F(BatchRunTest, ABookingThatCannotWriteItsTablesLeavesNoOrderInTheFile) {
  const uint32_t a1 = entry("000001", "35/2026", "4063.92");
  open_batch();
  rt::PrivateFrame frame;
  frame.declare("r_p_lacz", 1);
  transfers::BatchState s = transfers::batch_state(false);
  FullAfterTheRecord disk(rt::native_path(data_->firm_dir() + "PLATNOSC.DBF"));
  report::BatchDesc list = transfers::batch_list(s);
  list.end_block = rt::Value::block(
      [&](std::span<rt::Value>) { return rt::Value(transfers::rob_przel(s, &disk)); });
  screen_->answer("Czy wygenerować plik przelewu", {K_ENTER});
  screen_->answer("Generowanie pliku zostało przerwane", {K_ENTER});
  vb().push_keys({K_ENTER, K_ENTER, K_ENTER});
  const auto sigxfsz = ::signal(SIGXFSZ, SIG_IGN);
  EXPECT_NO_THROW(report::run_batch(list, candidates({a1})));
  disk.restore();
  ::signal(SIGXFSZ, sigxfsz);
  EXPECT_TRUE(screen_->shown("Wystąpił błąd podczas zapisu danych"));
  EXPECT_TRUE(screen_->shown("Przelew nie został zapisany w pliku ani zaksięgowany:"));
  EXPECT_FALSE(rt::file_exists(dir_ + "PRZELEW.TXT")) << file("PRZELEW.TXT");
  EXPECT_TRUE(rows("PLATNOSC", {"kwota"}).empty());
  EXPECT_EQ(rows("DELMOTA", {"do_zaplaty"}), (std::vector<std::string>{"4063.92"}));
  EXPECT_TRUE(free_elsewhere(a1));
}

// The disk full even for the mark that says the record is wholly in the file (the record's
// announcement then stands as it was): the booking fails on its tables, the run stops with the
// disk's refusal, and the record is cut back out of the file.
TEST_F(BatchRunTest, ARecordWhoseWrittenMarkTheDiskRefusesStopsTheRunWithItsMessage) {
  const uint32_t a1 = entry("000001", "35/2026", "4063.92");
  open_batch();
  rt::PrivateFrame frame;
  frame.declare("r_p_lacz", 1);
  transfers::BatchState s = transfers::batch_state(false);
  FullAfterTheRecord disk(std::string(), 8);
  report::BatchDesc list = transfers::batch_list(s);
  list.end_block = rt::Value::block(
      [&](std::span<rt::Value>) { return rt::Value(transfers::rob_przel(s, &disk)); });
  screen_->answer("Czy wygenerować plik przelewu", {K_ENTER});
  screen_->answer("Generowanie pliku zostało przerwane", {K_ENTER});
  vb().push_keys({K_ENTER, K_ENTER, K_ENTER});
  const auto sigxfsz = ::signal(SIGXFSZ, SIG_IGN);
  EXPECT_NO_THROW(report::run_batch(list, candidates({a1})));
  disk.restore();
  ::signal(SIGXFSZ, sigxfsz);
  EXPECT_TRUE(screen_->shown("Brak miejsca na dysku dla pliku"));
  EXPECT_TRUE(screen_->shown("Przelew nie został zapisany w pliku ani zaksięgowany:"));
  EXPECT_FALSE(rt::file_exists(dir_ + "PRZELEW.TXT")) << file("PRZELEW.TXT");
  EXPECT_TRUE(rows("PLATNOSC", {"kwota"}).empty());
  EXPECT_EQ(rows("DELMOTA", {"do_zaplaty"}), (std::vector<std::string>{"4063.92"}));
  EXPECT_TRUE(free_elsewhere(a1));
}

// A disk that is full once the transfer file is made: the unit's journal cannot take the
// record's announcement, so the record is not written; the run stops saying the disk refused
// that file, and nothing is booked.
class FullOnceCreated : public transfers::TransferFileOps {
 public:
  ~FullOnceCreated() override { restore(); }
  int create(const std::string& path) override {
    const int h = transfers::TransferFileOps::create(path);
    ::getrlimit(RLIMIT_FSIZE, &old_);
    rlimit full = old_;
    full.rlim_cur = 1;
    full_ = ::setrlimit(RLIMIT_FSIZE, &full) == 0;
    return h;
  }
  void restore() {
    if (full_) ::setrlimit(RLIMIT_FSIZE, &old_);
    full_ = false;
  }

 private:
  rlimit old_{};
  bool full_ = false;
};

TEST_F(BatchRunTest, AnAnnouncementTheDiskRefusesStopsTheRunNamingTheFile) {
  const uint32_t a1 = entry("000001", "35/2026", "4063.92");
  open_batch();
  rt::PrivateFrame frame;
  frame.declare("r_p_lacz", 1);
  transfers::BatchState s = transfers::batch_state(false);
  FullOnceCreated disk;
  report::BatchDesc list = transfers::batch_list(s);
  list.end_block = rt::Value::block(
      [&](std::span<rt::Value>) { return rt::Value(transfers::rob_przel(s, &disk)); });
  screen_->answer("Czy wygenerować plik przelewu", {K_ENTER});
  screen_->answer("Generowanie pliku zostało przerwane", {K_ENTER});
  vb().push_keys({K_ENTER, K_ENTER, K_ENTER});
  const auto sigxfsz = ::signal(SIGXFSZ, SIG_IGN);
  EXPECT_NO_THROW(report::run_batch(list, candidates({a1})));
  disk.restore();
  ::signal(SIGXFSZ, sigxfsz);
  EXPECT_TRUE(screen_->shown("Przelew nie został zapisany w pliku."));
  EXPECT_TRUE(screen_->shown("Brak miejsca na dysku dla pliku 01/~UNIT"));
  EXPECT_TRUE(rows("PLATNOSC", {"kwota"}).empty());
  EXPECT_EQ(rows("DELMOTA", {"do_zaplaty"}), (std::vector<std::string>{"4063.92"}));
  EXPECT_TRUE(free_elsewhere(a1));
}

// A run of one overpaid invoice says its true value and why no transfer comes of it; a run
// whose every transfer is refused says that nothing was written and offers no acknowledgement.
TEST_F(BatchRunTest, ARunThatWritesNothingSaysWhyAndOffersNoAcknowledgement) {
  entry("000001", "A/1", "-34.37");
  open_batch();
  rt::PrivateFrame frame;
  frame.declare("r_p_lacz", 1);
  transfers::BatchState s = transfers::batch_state(false);
  screen_->answer("Wygenerowanie pliku przelewu jest niemożliwe.", {K_ENTER});
  EXPECT_EQ(run(s, {1}), report::RunEnd::Done);
  EXPECT_TRUE(screen_->shown("Wartość zapłat za wszystkie dokumenty wynosi -34.37 zł."));
  EXPECT_TRUE(
      screen_->shown("Dokumenty są nadpłacone, a przelew musi mieć kwotę większą od zera."));
  TearDown();
  SetUp();

  rt::set_var("dm_przel_o", 1);
  entry("000001", "A/1", "10.00", "EUR");
  open_batch();
  rt::PrivateFrame frame2;
  frame2.declare("r_p_lacz", 1);
  transfers::BatchState s2 = transfers::batch_state(false);
  // Collected for a file that carries the currency, ended as one that takes PLN only: the
  // end of the run still refuses the record itself, and so writes nothing.
  s2.form_przel = 2;
  s2.data_przel = day(20);
  s2.konto_przel = kOwnAccount;
  db::find_area(suite::kDelmTmpAlias)->go_to(1);
  ASSERT_EQ(transfers::tym_base(s2), transfers::Collected::Taken);
  s2.form_przel = 1;
  print::CaptureScope capture;
  screen_->answer("Czy wygenerować plik przelewu", {K_ENTER});
  screen_->answer("Format pliku przyjmuje tylko przelewy w PLN", {K_ENTER});
  screen_->answer("Plik przelewu nie został utworzony:", {K_ENTER});
  EXPECT_FALSE(transfers::rob_przel(s2));
  EXPECT_TRUE(screen_->all_answered());
  EXPECT_TRUE(screen_->shown("żaden przelew nie został zapisany."));
  EXPECT_FALSE(screen_->shown("Generowanie pliku zostało zakończone."));
  EXPECT_TRUE(capture.jobs().empty()) << "no acknowledgement of nothing";
  EXPECT_FALSE(rt::file_exists(db::PRZEDS_PATH() + db::NAZWA_PROCESU() + ".prz"));
  EXPECT_EQ(rows("DELMOTA", {"do_zaplaty"}), (std::vector<std::string>{"10.00"}));
}

TEST_F(BatchRunTest, AcknowledgementsOfARunArePrintedFromItsFileAndTheFileIsGone) {
  rt::set_var("dm_przel_o", 1);
  entry("000001", "A/1", "10.00");
  entry("000002", "B/1", "20.00");
  open_batch();
  rt::PrivateFrame frame;
  frame.declare("r_p_lacz", 1);
  transfers::BatchState s = transfers::batch_state(false);
  print::CaptureScope capture;
  screen_->answer("Drukarka", {K_ENTER});
  EXPECT_EQ(run(s, {1, 2}), report::RunEnd::Done);
  ASSERT_EQ(capture.jobs().size(), 1u);
  const std::string& printed = capture.last();
  const std::string bottom = "\\" + std::string(126, '-') + "/";
  size_t forms = 0;
  for (size_t p = printed.find(bottom); p != std::string::npos; p = printed.find(bottom, p + 1))
    ++forms;
  EXPECT_EQ(forms, 2u) << printed;
  EXPECT_NE(printed.find("| Alfa Sp. z o.o."), std::string::npos);
  EXPECT_NE(printed.find(" Tyt:FZ -B/1"), std::string::npos);
  EXPECT_FALSE(rt::file_exists(db::PRZEDS_PATH() + db::NAZWA_PROCESU() + ".prz"));
}

TEST_F(BatchRunTest, AnAcknowledgementFileThatCannotBeMadeIsReportedAndTheRunGoesOn) {
  rt::set_var("dm_przel_o", 1);
  entry("000001", "A/1", "10.00");
  open_batch();
  rt::PrivateFrame frame;
  frame.declare("r_p_lacz", 1);
  transfers::BatchState s = transfers::batch_state(false);
  // A directory in the acknowledgement file's place: the file cannot be created.
  const std::string ack = db::PRZEDS_PATH() + db::NAZWA_PROCESU() + ".prz";
  std::filesystem::create_directories(rt::native_path(ack));
  print::CaptureScope capture;
  screen_->answer("Brak możliwości utworzenia pliku potwierdzeń przelewów.", {K_ENTER});
  EXPECT_EQ(run(s, {1}), report::RunEnd::Done);
  EXPECT_TRUE(screen_->all_answered());
  EXPECT_TRUE(screen_->shown("Przelewy zostaną wygenerowane bez potwierdzeń."));
  EXPECT_TRUE(capture.jobs().empty());
  EXPECT_NE(file("PRZELEW.TXT").find("\"FZ -A/1|||\""), std::string::npos);
  EXPECT_EQ(rows("DELMOTA", {"do_zaplaty"}), (std::vector<std::string>{"0.00"}));
}

// The tester's run: only a EUR document marked for an Elixir file, with the registration
// and the cash-desk questions on. The document is refused as it is collected, before the
// payee's account, the fee, the registration or the cash desk is asked about.
TEST_F(BatchRunTest, ADocumentInACurrencyTheFileCannotOrderIsRefusedBeforeAnyQuestion) {
  rt::set_var("dm_ewid_p", 2);
  rt::set_var("dm_kasa", 1);
  const uint32_t fi6 = entry("000001", "FI/6", "2406.94", "EUR");
  screen_->answer("Format pliku przyjmuje tylko przelewy w PLN, a dokument jest w EUR.", {K_ENTER});
  screen_->answer("nie wszystkie zaznaczone dokumenty", {K_ENTER, K_ESC});
  // Mark all, run: generate, file name, date.
  vb().push_keys({K_CTRL_PLUS, K_ENTER, K_ENTER, K_ENTER, K_ENTER});
  EXPECT_TRUE(transfers::g__przel(false));
  EXPECT_TRUE(screen_->all_answered());
  EXPECT_EQ(vb().keys_left(), 0u);
  EXPECT_TRUE(screen_->shown("Dokument: FZ FI/6 z dnia: 02.03.2026"));
  for (const char* asked : {"Wielkość opłaty", "Czy wygenerować plik przelewu",
                            "Czy zaewidencjonować", "Kwoty przesyłać do:"})
    EXPECT_FALSE(screen_->shown(asked)) << asked;
  EXPECT_FALSE(rt::file_exists(dir_ + "PRZELEW.TXT"));
  EXPECT_EQ(rows("DELMOTA", {"do_zaplaty", "waluta"}), (std::vector<std::string>{"2406.94 EUR"}));
  EXPECT_TRUE(rows("PLATNOSC", {"kwota"}).empty());
  EXPECT_TRUE(free_elsewhere(fi6));
}

// A file that carries the currency (BPH) takes each document in its own: the fee question
// names the total of each currency and never adds them (2406.94 + 100.00 = 2506.94 EUR;
// 100.00 PLN), and the file holds one transfer of each.
TEST_F(BatchRunTest, AFileThatCarriesTheCurrencyShowsATotalForEachCurrency) {
  rt::set_var("dm_przel_p", 3);
  const uint32_t a1 = entry("000001", "A/1", "100.00");
  const uint32_t a2 = entry("000001", "A/2", "2406.94", "EUR");
  const uint32_t a3 = entry("000001", "A/3", "100.00", "EUR");
  open_batch();
  rt::PrivateFrame frame;
  frame.declare("r_p_lacz", 1);
  transfers::BatchState s = transfers::batch_state(false);
  EXPECT_EQ(run(s, {a1, a2, a3}), report::RunEnd::Done);
  EXPECT_TRUE(screen_->all_answered());
  EXPECT_TRUE(screen_->shown("2506.94 EUR, 100.00 PLN"));
  EXPECT_FALSE(screen_->shown("2606.94"));
  const std::string bytes = file("PRZELEW.TXT");
  EXPECT_EQ(bytes.substr(0, bytes.find("\r\n")).substr(0, 9), "ECIMP3|2|");
  EXPECT_EQ(rows("DELMOTA", {"do_zaplaty"}), (std::vector<std::string>{"0.00", "0.00", "0.00"}));
}

// ELMET FZ/61 (4 090.79), LAKMET FZ/9 (13 770.24) and STALPOL's credit note FZ/25 (-39.23)
// marked: STALPOL's transfer of -39.23 is refused, so the file orders 4 090.79 + 13 770.24 =
// 17 861.03, and that is the fee the question names, not 17 821.80 with the credit note.
TEST_F(BatchRunTest, TheFeeAskedIsWhatTheFileWillHold) {
  kontr("000003", "STALPOL", "Stalpol Sp. z o.o.", kBetaAccount);
  const uint32_t elmet = entry("000001", "FZ/61", "4090.79");
  const uint32_t lakmet = entry("000002", "FZ/9", "13770.24");
  const uint32_t stalpol = entry("000003", "FZ/25", "-39.23");
  open_batch();
  rt::PrivateFrame frame;
  frame.declare("r_p_lacz", 1);
  transfers::BatchState s = transfers::batch_state(false);
  screen_->answer("mniejsza od zera", {K_ENTER});
  EXPECT_EQ(run(s, {elmet, lakmet, stalpol}), report::RunEnd::Done);
  EXPECT_TRUE(screen_->all_answered());
  EXPECT_TRUE(screen_->shown("17861.03"));
  EXPECT_FALSE(screen_->shown("17821.80"));
  EXPECT_EQ(rows("PLATNOSC", {"nr_dowodu", "kwota"}),
            (std::vector<std::string>{"FZ/61 4090.79", "FZ/9 13770.24"}));
  EXPECT_EQ(rows("DELMOTA", {"nr_dowodu", "do_zaplaty"}),
            (std::vector<std::string>{"FZ/25 -39.23", "FZ/61 0.00", "FZ/9 0.00"}));
}

// "Nie" to combining under F10 orders one transfer per document for the rest of that call; the
// next call combines again (one transfer of 150.00 for A/1 and A/2), whatever the list's saved
// settings hold.
TEST_F(BatchRunTest, CombiningIsOfferedAgainAtEveryCall) {
  for (const auto& [options, transfers_written] :
       {std::pair{std::vector<int>{K_F10, K_RIGHT, K_ENTER}, 2},
        std::pair{std::vector<int>{}, 1}}) {
    SCOPED_TRACE(transfers_written);
    entry("000001", "A/1", "100.00");
    entry("000001", "A/2", "50.00");
    screen_->answer("Czy wygenerować plik przelewu", {K_ENTER});
    screen_->answer("Generowanie pliku zostało zakończone", {K_ENTER, K_ESC});
    for (int k : options) vb().push_key(k);
    // Mark all, run: generate, file name, date.
    vb().push_keys({K_CTRL_PLUS, K_ENTER, K_ENTER, K_ENTER, K_ENTER});
    EXPECT_TRUE(transfers::g__przel(false));
    EXPECT_TRUE(screen_->all_answered());
    EXPECT_EQ(vb().keys_left(), 0u);
    const std::string bytes = file("PRZELEW.TXT");
    int lines = 0;
    for (size_t p = bytes.find("\r\n"); p != std::string::npos; p = bytes.find("\r\n", p + 2))
      ++lines;
    EXPECT_EQ(lines, transfers_written) << bytes;
    std::filesystem::remove(dir_ + "PRZELEW.TXT");
  }
}

// "Nie" at "Czy wygenerować przelewy ?" does nothing: the marks stay, and the next run
// takes the same documents.
TEST_F(BatchRunTest, NoToGeneratingKeepsTheMarks) {
  entry("000001", "A/1", "100.00");
  entry("000002", "B/1", "50.00");
  screen_->answer("Czy wygenerować plik przelewu", {K_ENTER});
  screen_->answer("Generowanie pliku zostało zakończone", {K_ENTER, K_ESC});
  // Mark all, run, No; run again: generate, file name, date.
  vb().push_keys({K_CTRL_PLUS, K_ENTER, 'N', K_ENTER, K_ENTER, K_ENTER, K_ENTER});
  EXPECT_TRUE(transfers::g__przel(false));
  EXPECT_TRUE(screen_->all_answered());
  EXPECT_EQ(vb().keys_left(), 0u);
  EXPECT_FALSE(screen_->shown("Nie zaznaczono"));
  EXPECT_EQ(rows("PLATNOSC", {"nr_dowodu", "kwota"}),
            (std::vector<std::string>{"A/1 100.00", "B/1 50.00"}));
  EXPECT_EQ(rows("DELMOTA", {"do_zaplaty"}), (std::vector<std::string>{"0.00", "0.00"}));
}

}  // namespace
}  // namespace batchtest

namespace batchtest {
namespace {

// The candidates on 80 columns: every column of a payable reached by panning, down to the
// amount still to pay.
TEST_F(BatchTest, CandidateListPansToTheAmountToPay) {
  entry("000001", "A/1", "1234.56");
  vb().push_keys({K_END, K_ESC});
  EXPECT_TRUE(transfers::g__przel(false));
  for (const char* column : {"Wartość", "Waluta", "Do zapłaty", "1234.56"})
    EXPECT_TRUE(screen_->shown(column)) << column;
}

}  // namespace
}  // namespace batchtest
