// The payment screens on the virtual screen: kinds per direction, the document form with its
// over-payment answers and split-payment refusals, the remainder, the prepayment and the
// header.
#include <signal.h>
#include <unistd.h>

#include <functional>
#include <tuple>

#include "payments/annex.h"
#include "payments/ksiega.h"
#include "payments/payments.h"
#include "payments/roznice.h"
#include "payments/zapl_delm.h"
#include "payments_fixture.h"
#include "platform/db/lockguard.h"
#include "platform/db/unit.h"
#include "platform/rt/codepage.h"
#include "platform/ui/picture_edit.h"
#include "tests/support/child.h"
#include "tests/support/holder.h"
#include "tests/support/workstation.h"

namespace {

class EkranTest : public PaymentsTest {
 protected:
  void SetUp() override {
    PaymentsTest::SetUp();
    payments::register_procedures();
    nagraj("DR_PRZEL", rt::Value(false));  // the forms are printed in their own tests
    add("KONTRAHE", {{"przeds", "01 "},
                     {"kontrahent", "     1"},
                     {"skrot", "ALFA"},
                     {"nazwa", "Alfa Sp. z o.o."}});
    ramka_ = ramka_platnosci(dzien(10));
    db::select_area("DELMOTA");
  }
  void TearDown() override {
    ramka_.reset();
    PaymentsTest::TearDown();
  }
  void payables() {
    rt::set_var("_kier_", "Zob");
    rt::set_var("_oper_kier", "z");
  }
  void kwota(const char* k) {
    keys({ui::kKeyCtrlY});
    screen_.vb().push_text(k);
  }

  std::unique_ptr<rt::PrivateFrame> ramka_;
};

TEST_F(EkranTest, InvoiceChosenFromTheListIsPaidInFull) {
  uint32_t a = wpis("FV ", "1/26", "100");
  // Kind: invoice; the list: the entry; the form confirmed as it stands.
  keys({term::K_ENTER, term::K_ENTER, term::K_CTRL_W});
  EXPECT_TRUE(payments::zapl_delm(false, false));
  EXPECT_EQ(do_zaplaty(a), d("0"));
  auto w = wiersze();
  ASSERT_EQ(w.size(), 1u);
  EXPECT_EQ(w[0]["kwota"].num(), d("100"));
  EXPECT_EQ(rt::TRIM(w[0]["forma_zapl"].text()), "przelew");
  EXPECT_FALSE(area("DELMOTA").holds_semaphore(a));
}

TEST_F(EkranTest, KindMenuEscAndAcknowledgementOfReceivables) {
  keys({term::K_ESC});
  EXPECT_FALSE(payments::zapl_delm(false, false));
  nagraj("DR_PRZEL", rt::Value(true));
  wpis("FV ", "1/26", "100");
  keys({term::K_ENTER, term::K_ENTER, term::K_CTRL_W});
  EXPECT_TRUE(payments::zapl_delm(false, false));
  ASSERT_EQ(ile("DR_PRZEL"), 1u);  // printed without a question at p_query 1
  EXPECT_EQ(ostatnie("DR_PRZEL")[0].text(), "potwier.txt");
  EXPECT_FALSE(ostatnie("DR_PRZEL")[1].logical());
}

TEST_F(EkranTest, PayablesStartOnTransfersAndPayOnlyWhatAnOrderWasMadeFor) {
  payables();
  add("PRZELWEZ", {{"przeds", "01 "}, {"zaklad", "01"}, {"odnosnik", "    77"}});
  area("PRZELWEZ").go_to(1);
  uint32_t a = wpis("FZ ", "Z/1", "100", "PLN", dzien(20), "0", "     1", "z");
  uint32_t b = wpis("FZ ", "Z/2", "40", "PLN", dzien(20), "0", "     1", "z");
  // The order is not made for the first choice: nothing is recorded for it.
  nagraj("DR_PRZEL", rt::Value(false));
  keys({term::K_ENTER, term::K_ENTER, term::K_ESC});
  EXPECT_TRUE(payments::zapl_delm(false, false));
  EXPECT_TRUE(wiersze().empty());
  EXPECT_EQ(do_zaplaty(a), d("100"));
  // Made: the whole amount; a printed order is registered nowhere, so the row takes no
  // reference (the register's current row is another transfer).
  nagraj("DR_PRZEL", rt::Value(true));
  keys({term::K_ENTER, term::K_DOWN, term::K_ENTER, term::K_ESC});
  EXPECT_TRUE(payments::zapl_delm(false, false));
  auto w = wiersze();
  ASSERT_EQ(w.size(), 1u);
  EXPECT_EQ(rt::TRIM(w[0]["odnosnik"].text()), "");
  EXPECT_EQ(w[0]["oper_kier"].text(), "z");
  EXPECT_EQ(do_zaplaty(b), d("0"));
  EXPECT_EQ(ostatnie("DR_PRZEL")[0].text(), "przel4.txt");
}

// The register's row of a file order stands current after it (here row "    77"); an order
// printed after it, one the file refused, an invoice or a prepayment paid by a printed order
// must not take that reference.
TEST_F(EkranTest, OnlyAFileOrderGivesItsReferenceToThePaymentRows) {
  payables();
  add("PRZELWEZ", {{"przeds", "01 "}, {"zaklad", "01"}, {"odnosnik", "    77"}});
  area("PRZELWEZ").go_to(1);
  nagraj("DR_PRZEL", rt::Value(true));
  enum Rodzaj { przelewy, faktura, przedplata };
  struct Case {
    int dm_przel_f;
    bool plik_zapisany;
    Rodzaj rodzaj;
    const char* odnosnik;
  } cases[] = {
      {2, true, przelewy, "    77"}, {1, true, przelewy, ""}, {2, false, przelewy, ""},
      {2, true, faktura, "    77"},  {1, true, faktura, ""},  {2, false, faktura, ""},
      {1, true, przedplata, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.dm_przel_f) +
                 (c.plik_zapisany ? " written, kind " : " refused, kind ") +
                 std::to_string(c.rodzaj));
    rt::set_var("dm_przel_f", c.dm_przel_f);
    nagraj("pisz_przel", rt::Value(c.plik_zapisany));
    const size_t przed = wiersze().size();
    const uint32_t a = wpis("FZ ", "Z/1", "100", "PLN", dzien(20), "0", "     1", "z");
    na_wpisie(a);
    rt::set_var("_wplata", d("100"));
    if (c.rodzaj == faktura)
      keys({term::K_UP, term::K_UP, term::K_UP, term::K_ENTER, term::K_ENTER, term::K_CTRL_W, 'T'});
    else if (c.rodzaj == przedplata)
      keys({term::K_UP, term::K_ENTER, term::K_ENTER});  // the printed order's question: yes
    else
      keys({term::K_ENTER, term::K_ENTER, term::K_ESC});
    EXPECT_TRUE(payments::zapl_delm(false, false)) << ekran();
    EXPECT_EQ(screen_.vb().keys_left(), 0u);
    auto w = wiersze();
    // The transfers kind records nothing for an order that was not made.
    if (c.rodzaj == przelewy && !c.plik_zapisany) {
      EXPECT_EQ(w.size(), przed);
    } else {
      ASSERT_EQ(w.size(), przed + 1);
      EXPECT_EQ(w.back()["odnosnik"].text(), rt::PADR(c.odnosnik, 6));
    }
    area("DELMOTA").go_to(a);
    ASSERT_TRUE(area("DELMOTA").lock_record(a));
    area("DELMOTA").delete_record();
    area("DELMOTA").unlock();
  }
}

// Two payables paid together by a file order: the order is given the title texts that list
// both documents, and a collective split payment says so.
TEST_F(EkranTest, AFileOrderForSeveralDocumentsNamesThemAll) {
  payables();
  rt::set_var("dm_przel_f", 2);
  nagraj("pisz_przel", rt::Value(true));
  const uint32_t a = wpis("FZ ", "Z/1", "100", "PLN", dzien(20), "10", "     1", "z");
  const uint32_t b = wpis("FZ ", "Z/2", "40", "PLN", dzien(20), "5", "     1", "z");
  // Invoices, collectively; both marked; yes to the transfer.
  keys({term::K_UP, term::K_UP, term::K_ENTER, 'T', ' ', ' ', term::K_ENTER, 'T'});
  EXPECT_TRUE(payments::zapl_delm(false, true)) << ekran();
  EXPECT_EQ(screen_.vb().keys_left(), 0u);
  ASSERT_EQ(ile("pisz_przel"), 1u);
  const auto& arg = ostatnie("pisz_przel");
  ASSERT_TRUE(arg[2].is_array());
  const rt::Array& opis = *arg[2].array();
  ASSERT_EQ(opis.size(), 4u);
  EXPECT_EQ(opis[0].text(), rt::_P("Zapl`ata za dokumenty:"));
  EXPECT_EQ(opis[3].text(), "FZ Z/1, FZ Z/2");
  EXPECT_EQ(arg[3].date(), dzien(10));
  EXPECT_TRUE(arg[11].logical());  // split payment
  EXPECT_TRUE(arg[12].logical());  // collective
  EXPECT_EQ(do_zaplaty(a), d("0"));
  EXPECT_EQ(do_zaplaty(b), d("0"));
}

// The transfers kind takes PLN documents only: a counterparty who owes only in euro is told
// so, not that nothing is unpaid; one who owes nothing in any currency (a paid euro invoice,
// another counterparty's PLN one) is told that nothing is unpaid, without a word of PLN.
TEST_F(EkranTest, TransfersTellThatTheyTakePlnDocumentsOnly) {
  payables();
  struct Case {
    const char* kwota_eur;
    bool o_walucie;
  } cases[] = {{"900", true}, {"0", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kwota_eur);
    const uint32_t e = wpis("FZ ", "E/1", c.kwota_eur, "EUR", dzien(20), "0", "     1", "z");
    wpis("FZ ", "Z/9", "100", "PLN", dzien(20), "0", "     2", "z");
    std::unique_ptr<term::VirtualScreenScope> scope;
    auto* ekran = testing_support::open_recording_screen(scope);
    ekran->push_keys({term::K_ENTER, term::K_ENTER});
    EXPECT_TRUE(payments::zapl_delm(false, false));
    EXPECT_EQ(ekran->keys_left(), 0u);
    EXPECT_EQ(ekran->ever_shown("Brak niezapłaconych dokumentów kontrahenta w PLN !"), c.o_walucie);
    EXPECT_EQ(ekran->ever_shown("Przelewy obejmują tylko dokumenty w PLN."), c.o_walucie);
    EXPECT_EQ(ekran->ever_shown("Brak niezapłaconych dokumentów kontrahenta !"), !c.o_walucie);
    EXPECT_TRUE(wiersze().empty());
    area("DELMOTA").go_to(e);
    db::RecordLock lock(area("DELMOTA"), e);
    area("DELMOTA").delete_record();
  }
}

// NORDFISH's FI/10/2026 (9 430.00 EUR) and FI/7/2026 (85.56 EUR) marked together on the
// invoice kind, with the ledger on and dm_kurs 2: each is asked about and settled as a currency
// payment of its own, at the 12th's average 4.2805 the payment was posted at, against 4.2825
// and 4.2859: 18.86 and 0.46.
TEST_F(EkranTest, CurrencyInvoicesMarkedTogetherEachSettleTheirDifference) {
  payables();
  typ("FI ", "z", "1", "1");
  rt::set_var("p_fk", true);
  rt::set_var("dm_fk", 1);
  rt::set_var("dm_kurs", 2);
  rt::set_var("p_query", 2);
  rt::set_var("_d_zapl", dzien(13));
  std::vector<std::string> posted;
  rt::register_procedure("DO_EFKI", [&](std::span<rt::Value> a) {
    auto t = [&](size_t i) { return a[i].is_char() ? rt::TRIM(a[i].text()) : std::string(); };
    posted.push_back(t(6) + " " + t(7) + " " + t(14) + " " +
                     rt::get_var("_wartosc").num().round(2).to_string());
    return rt::Value(true);
  });
  for (auto [id, dzien_kursu, sred] : {std::tuple{"K3", 3, "4.2859"}, std::tuple{"K5", 5, "4.2825"},
                                       std::tuple{"K12", 12, "4.2805"}})
    add("WALUTY", {{"waluta", "EUR"},
                   {"data_wal", dzien(dzien_kursu)},
                   {"data_akt", dzien(dzien_kursu)},
                   {"bank", "NBP"},
                   {"id_kurs", id},
                   {"kurs_wal_z", d(sred) + d("0.03")},
                   {"kurs_wal_s", d(sred) - d("0.03")},
                   {"kurs_sred", d(sred)},
                   {"rodzaj", "T"}});
  const uint32_t fi10 = wpis("FI ", "FI/10/2026", "9430.00", "EUR", dzien(26), "0", "     1", "z");
  const uint32_t fi7 = wpis("FI ", "FI/7/2026", "85.56", "EUR", dzien(26), "0", "     1", "z");
  for (auto [rec, data_sp] : {std::pair{fi10, dzien(6)}, std::pair{fi7, dzien(4)}}) {
    area("DELMOTA").go_to(rec);
    ASSERT_TRUE(area("DELMOTA").lock_record(rec));
    area("DELMOTA").put("data_sp", data_sp);
    area("DELMOTA").unlock();
  }
  std::unique_ptr<term::VirtualScreenScope> scope;
  auto* ekran = testing_support::open_recording_screen(scope);
  // Invoices; both marked; their amounts confirmed, no more editing.
  ekran->push_keys({term::K_UP, term::K_UP, term::K_UP, term::K_ENTER, ' ', ' ', term::K_ENTER,
                    term::K_CTRL_W, 'N'});
  // For each: Yes to settling, both rates as proposed (the payment day's is the posting's),
  // no annex.
  for (int i = 0; i < 2; ++i) ekran->push_keys({term::K_ENTER, term::K_ENTER, term::K_ENTER, 'N'});
  try {
    EXPECT_TRUE(payments::zapl_delm(false, false));
  } catch (const std::exception& e) {
    ADD_FAILURE() << e.what() << "\n" << ekran->pictures.back();
  }
  EXPECT_EQ(ekran->keys_left(), 0u);
  EXPECT_TRUE(ekran->ever_shown("Dokument: FI FI/10/2026"));
  EXPECT_TRUE(ekran->ever_shown("Dokument: FI FI/7/2026"));
  EXPECT_EQ(posted, (std::vector<std::string>{"FI FI/10/2026 z 40365.12", "FI FI/7/2026 z 366.24",
                                              "FI FI/10/2026  18.86", "FI FI/7/2026  0.46"}));
  const auto w = wiersze();
  ASSERT_EQ(w.size(), 2u);
  for (const auto& r : w) {
    EXPECT_EQ(rt::TRIM(r.at("id_kurs").text()), "K12");
    EXPECT_EQ(r.at("kurs_walut").num(), rt::Decimal(3));
  }
  EXPECT_EQ(do_zaplaty(fi10), d("0"));
  EXPECT_EQ(do_zaplaty(fi7), d("0"));
}

TEST_F(EkranTest, OrderMadeButPaymentNotRecordedIsReported) {
  payables();
  uint32_t a = wpis("FZ ", "Z/1", "40", "PLN", dzien(20), "0", "     1", "z");
  db::flush_all();
  nagraj("DR_PRZEL", rt::Value(true));
  // Another workstation holds the row number the payment row would take.
  const uint32_t nowy = area("PLATNOSC").lastrec() + 1;
  DrugiProces inny([&] {
    db::close_all_areas();
    auto& pl = db::open_area(data_->firm_dir() + "PLATNOSC", "PLATNOSC");
    return pl.table().locks().lock_record(nowy, 0);
  });
  ASSERT_TRUE(inny.ok());
  // The kind, the entry, the append's failure closed; the script ends on the report that
  // follows it.
  keys({term::K_ENTER, term::K_ENTER, term::K_ENTER});
  EXPECT_THROW(payments::zapl_delm(false, false), term::ScriptUsedUp);
  EXPECT_EQ(ile("DR_PRZEL"), 1u);
  EXPECT_TRUE(shown("ale zap")) << ekran();
  EXPECT_TRUE(shown("Kontrahent: 1 ALFA, kwota: 40.00")) << ekran();
  EXPECT_TRUE(wiersze().empty());
  EXPECT_EQ(do_zaplaty(a), d("40"));
}

// A payable of 153 601.60 paid in cash from a desk holding 25 141.98: the desk refuses the
// payout, so nothing of the payment is written (no row, the invoice still owes 153 601.60, no
// posting, no interest question, the desk still at 25 141.98 with no document) and the form
// stands again after the message.
TEST_F(EkranTest, CashPayoutTheDeskRefusesWritesNothingOfThePayment) {
  payables();
  rt::set_var("dm_kasa", 1);
  rt::set_var("p_fk", true);
  rt::set_var("dm_fk", 1);
  rt::set_var("_forma_zapl", rt::PADR(rt::_P("goto`wka"), 30));
  db::WorkArea& kasa = area("KASA");
  kasa.go_to(kasa_);
  ASSERT_TRUE(kasa.lock_record(kasa_));
  kasa.put("stan", d("25141.98"));
  kasa.unlock();
  // Due before the payment, so that a recorded payment would ask about interest.
  const uint32_t fz = wpis("FZ ", "FZ/5/2026", "153601.60", "PLN", dzien(5), "0", "     1", "z");
  std::unique_ptr<term::VirtualScreenScope> scope;
  auto* ekran = testing_support::open_recording_screen(scope);
  // Invoices (up from transfers); the entry; Ctrl+W; no transfer order; "Kasy"; the refusal;
  // Esc on the form that stands again.
  ekran->push_keys({term::K_UP, term::K_UP, term::K_UP, term::K_ENTER, term::K_ENTER,
                    term::K_CTRL_W, term::K_ENTER, term::K_ENTER, term::K_ENTER, term::K_ESC});
  EXPECT_FALSE(payments::zapl_delm(false, false));
  EXPECT_EQ(ekran->keys_left(), 0u);
  EXPECT_TRUE(ekran->ever_shown("Brak środków w kasie na wypłatę !"));
  EXPECT_TRUE(ekran->ever_shown("Najniższy stan kasy od dnia 10.03.2026: 25 141.98"));
  EXPECT_TRUE(ekran->ever_shown("Zapłata nie została zapisana."));
  EXPECT_FALSE(ekran->ever_shown("Czy naliczać odsetki"));
  // The form came back after the message: the last key was read on it.
  ASSERT_FALSE(ekran->at_key.empty());
  std::string ostatni;
  for (const auto& r : ekran->at_key.back()) ostatni += r;
  EXPECT_NE(ostatni.find("153 601.60"), std::string::npos) << ostatni;
  db::close_all_areas();
  EXPECT_EQ(do_zaplaty(fz).to_string(), "153601.60");
  db::WorkArea& plat = area("PLATNOSC");
  for (uint32_t r = 1; r <= plat.lastrec(); ++r) {
    plat.go_to(r);
    EXPECT_TRUE(plat.deleted()) << "row " << r;
  }
  EXPECT_EQ(ile("DO_EFKI"), 0u);
  EXPECT_EQ(ile("ODSETKI"), 0u);
  EXPECT_EQ(area("KASA_OBR").lastrec(), 0u);
  area("KASA").go_to(kasa_);
  EXPECT_EQ(area("KASA").get("stan").num().to_string(), "25141.98");
}

// Another workstation holds the cash documents while a receivable of 100.00 is paid into the
// desk after its acknowledgement was printed: the wait says so on screen and Esc stops it;
// the payment is refused whole, and the user is told that the acknowledgement printed stands
// for a payment that was not recorded; the form stands again. A prepayment's the same.
TEST_F(EkranTest, AWaitForTheCashDocumentsIsShownAndAPrintedAcknowledgementIsNamed) {
  rt::set_var("dm_kasa", 1);
  nagraj("DR_PRZEL", rt::Value(true));
  const uint32_t fv = wpis("FV ", "FV/108/2026", "100");
  std::unique_ptr<term::VirtualScreenScope> scope;
  auto* ekran = testing_support::open_recording_screen(scope);
  testing_support::Holder inny(testing_support::Holder::TablePath{data_->firm_dir() + "KASA_OBR"},
                               testing_support::Holder::Numbering{});
  ASSERT_TRUE(inny.held());
  // Invoices; the entry; Ctrl+W (the acknowledgement printed); "Kasy"; Esc in the wait; the
  // refusal; the acknowledgement's message; Esc on the form.
  ekran->push_keys({term::K_ENTER, term::K_ENTER, term::K_CTRL_W, term::K_ENTER, term::K_ESC,
                    term::K_ENTER, term::K_ENTER, term::K_ESC});
  EXPECT_FALSE(payments::zapl_delm(false, false));
  EXPECT_EQ(ekran->keys_left(), 0u);
  EXPECT_EQ(ile("DR_PRZEL"), 1u);
  EXPECT_TRUE(ekran->ever_shown("Oczekiwanie na ich zwolnienie"));
  EXPECT_TRUE(ekran->ever_shown("Zapłata nie została zapisana."));
  EXPECT_TRUE(ekran->ever_shown("Potwierdzenie zapłaty zostało wydrukowane,"));
  EXPECT_TRUE(ekran->ever_shown("ale zapłata nie została zapisana !"));
  EXPECT_TRUE(ekran->ever_shown("Kontrahent: 1 ALFA, kwota: 100.00"));

  // A prepayment of 250.00 the same: its acknowledgement printed, the payment not recorded,
  // and its form stands again with the 250.00 typed (Esc leaves it).
  ekran->pictures.clear();
  ekran->push_keys({term::K_DOWN, term::K_DOWN, term::K_ENTER, ui::kKeyCtrlY});
  ekran->push_text("250");
  ekran->push_keys(
      {term::K_CTRL_W, term::K_ENTER, term::K_ESC, term::K_ENTER, term::K_ENTER, term::K_ESC});
  EXPECT_FALSE(payments::zapl_delm(false, false));
  EXPECT_EQ(ekran->keys_left(), 0u);
  {
    ASSERT_FALSE(ekran->at_key.empty());
    std::string ostatni;
    for (const auto& r : ekran->at_key.back()) ostatni += r;
    EXPECT_NE(ostatni.find("Kwota wpłacona:"), std::string::npos) << ostatni;
    EXPECT_NE(ostatni.find("250.00"), std::string::npos) << ostatni;
  }
  EXPECT_EQ(ile("DR_PRZEL"), 2u);
  EXPECT_TRUE(ekran->ever_shown("Potwierdzenie przedpłaty zostało wydrukowane,"));
  EXPECT_TRUE(ekran->ever_shown("ale przedpłata nie została zapisana !"));
  EXPECT_TRUE(ekran->ever_shown("Kontrahent: 1 ALFA, kwota: 250.00"));
  db::close_all_areas();
  EXPECT_EQ(do_zaplaty(fv), d("100"));
  db::WorkArea& plat = area("PLATNOSC");
  for (uint32_t r = 1; r <= plat.lastrec(); ++r) {
    plat.go_to(r);
    EXPECT_TRUE(plat.deleted()) << "row " << r;
  }
}

TEST_F(EkranTest, OverpaymentAnswers) {
  uint32_t a = wpis("FV ", "A", "100");
  // Allowed: the whole 150 to the entry.
  keys({term::K_ENTER, term::K_ENTER, term::K_TAB, term::K_TAB});
  kwota("150");
  keys({term::K_CTRL_W, 'D'});
  EXPECT_TRUE(payments::zapl_delm(false, false));
  EXPECT_EQ(do_zaplaty(a), d("-50"));

  // Carried: 100 to the entry, the 50 left given up.
  uint32_t b = wpis("FV ", "B", "100");
  rt::set_var("_wplata", rt::Decimal(0));
  keys({term::K_ENTER, term::K_DOWN, term::K_ENTER, term::K_TAB, term::K_TAB});
  kwota("150");
  keys({term::K_CTRL_W, 'P', 'R'});
  EXPECT_TRUE(payments::zapl_delm(false, false));
  EXPECT_EQ(do_zaplaty(b), d("0"));
  EXPECT_EQ(wiersze().back()["kwota"].num(), d("100"));

  // Back to editing: the amount becomes the outstanding one and the form comes again.
  uint32_t c = wpis("FV ", "C", "80");
  rt::set_var("_wplata", rt::Decimal(0));
  keys({term::K_ENTER, term::K_DOWN, term::K_DOWN, term::K_ENTER, term::K_TAB, term::K_TAB});
  kwota("90");
  keys({term::K_CTRL_W, term::K_RIGHT, term::K_RIGHT, term::K_ENTER, term::K_ESC});
  keys({term::K_ESC});
  payments::zapl_delm(false, false);
  EXPECT_EQ(do_zaplaty(c), d("80"));
}

// The form shows an entry owing 100; before it is confirmed another workstation pays 60 of it
// (Alt+F7 here stands for the time in between). The confirmation is refused naming what the
// entry owes now, the form comes back with that amount, and confirming it pays what is left.
TEST_F(EkranTest, EntryPaidElsewhereWhileInTheFormIsToldAndPaysWhatIsLeft) {
  const uint32_t a = wpis("FV ", "A", "100");
  testing_support::Workstation inny({[&] {
    for (const char* t : {"DELMOTA", "PLATNOSC", "DOKUMENT", "KASA", "KASA_OBR"}) data_->open(t);
    na_wpisie(a);
    payments::Platnosc p = p_;
    p.dokument = "FV ";
    p.nr_dowodu = "A";
    p.wplata = d("60");
    return payments::zapis_zapl(p, false, 0, nullptr, false, std::nullopt);
  }});
  std::unique_ptr<term::VirtualScreenScope> scope;
  auto* ekran = testing_support::open_recording_screen(scope);
  bool zaplacil = false;
  term::SETKEY(term::K_ALT_F7, [&] { zaplacil = inny.step(); });
  ekran->push_keys({term::K_ENTER, term::K_ENTER, term::K_ALT_F7, term::K_CTRL_W, term::K_ENTER,
                    term::K_CTRL_W});
  EXPECT_TRUE(payments::zapl_delm(false, false));
  ASSERT_TRUE(zaplacil);
  EXPECT_TRUE(ekran->ever_shown("w międzyczasie zapłacony"));
  EXPECT_EQ(ekran->keys_left(), 0u);
  db::close_all_areas();
  EXPECT_EQ(do_zaplaty(a), d("0"));
  std::vector<rt::Decimal> kwoty;
  for (auto& w : wiersze()) kwoty.push_back(w["kwota"].num());
  EXPECT_EQ(kwoty, (std::vector<rt::Decimal>{d("60"), d("40")}));
}

TEST_F(EkranTest, RemainderGoesToANextDocumentOfTheSameCurrencyOrAPrepayment) {
  uint32_t a = wpis("FV ", "A", "100");
  uint32_t e = wpis("FV ", "E", "70", "EUR");
  uint32_t b = wpis("FV ", "B", "30");
  keys({term::K_ENTER, term::K_ENTER, term::K_TAB, term::K_TAB});
  kwota("150");
  keys({term::K_CTRL_W, 'P', 'N'});  // carry, then "Naste`pny dokument"
  // The next document from F2: the EUR one is refused for its currency.
  // (Each chosen document asks whether to pay its whole amount: No keeps the 50 left.)
  keys({term::K_F2, term::K_ENTER, term::K_ENTER, term::K_CTRL_W, term::K_ENTER});
  // Then B: 30 paid of the 50 left; the 20 left becomes a prepayment.
  keys({term::K_F2, term::K_DOWN, term::K_ENTER, term::K_ENTER, term::K_CTRL_W, 'P', 'P'});
  EXPECT_TRUE(payments::zapl_delm(false, false)) << ekran();
  EXPECT_EQ(do_zaplaty(a), d("0"));
  EXPECT_EQ(do_zaplaty(e), d("70"));
  EXPECT_EQ(do_zaplaty(b), d("0"));
  auto w = wiersze();
  ASSERT_EQ(w.size(), 3u);
  EXPECT_EQ(w[2]["dokument"].text(), "Po ");
  EXPECT_EQ(w[2]["kwota"].num(), d("20"));
  EXPECT_EQ(w[2]["oper_kier"].text(), "S");
}

TEST_F(EkranTest, SplitPaymentVatRefusals) {
  uint32_t a = wpis("FV ", "A", "123", "PLN", dzien(20), "23");
  // Full payment leaving VAT outstanding is refused; then a VAT part equal to it passes.
  keys({term::K_ENTER, 'N', term::K_ENTER, term::K_TAB, term::K_TAB, term::K_TAB});
  kwota("10");
  keys({term::K_CTRL_W, term::K_ENTER});
  keys({term::K_TAB, term::K_TAB, term::K_TAB});
  kwota("23");
  keys({term::K_CTRL_W});
  // Had the first VAT part passed, the entry would keep 13.00 of VAT outstanding.
  EXPECT_TRUE(payments::zapl_delm(false, true)) << ekran();
  EXPECT_EQ(do_zaplaty(a), d("0"));
  EXPECT_EQ(kw_pod_doz(a), d("0"));
}

// FV/200/2026 (12 300.00, VAT 2 300.00) paid 5 000.00 without split payment still owes its
// whole VAT: 12 300.00 - 5 000.00 = 7 300.00 left, 2 300.00 of it VAT. The rest paid later by
// split payment with that VAT part is taken and leaves nothing owed.
TEST_F(EkranTest, APartialPaymentWithoutSplitKeepsTheVatForALaterSplitPayment) {
  const uint32_t fv = wpis("FV ", "FV/200/2026", "12300", "PLN", dzien(20), "2300");
  keys({term::K_ENTER, term::K_ENTER, term::K_TAB, term::K_TAB});
  kwota("5000");
  keys({term::K_CTRL_W});
  EXPECT_TRUE(payments::zapl_delm(false, false)) << ekran();
  EXPECT_EQ(do_zaplaty(fv).to_string(), "7300.00");
  EXPECT_EQ(kw_pod_doz(fv).to_string(), "2300.00");
  ASSERT_EQ(wiersze().size(), 1u);
  EXPECT_EQ(wiersze()[0]["kw_podatku"].num().to_string(), "0.00");
  EXPECT_FALSE(wiersze()[0]["split_pay"].logical());
  // Invoices, not collectively; the document (its whole rest proposed); the VAT part typed.
  rt::set_var("_wplata", rt::Decimal(0));
  keys({term::K_ENTER, 'N', term::K_ENTER, term::K_TAB, term::K_TAB, term::K_TAB});
  kwota("2300");
  keys({term::K_CTRL_W});
  EXPECT_TRUE(payments::zapl_delm(false, true)) << ekran();
  EXPECT_EQ(screen_.vb().keys_left(), 0u) << ekran();
  auto w = wiersze();
  ASSERT_EQ(w.size(), 2u);
  EXPECT_EQ(w[1]["kwota"].num().to_string(), "7300.00");
  EXPECT_EQ(w[1]["kw_podatku"].num().to_string(), "2300.00");
  EXPECT_TRUE(w[1]["split_pay"].logical());
  EXPECT_EQ(do_zaplaty(fv).to_string(), "0.00");
  EXPECT_EQ(kw_pod_doz(fv).to_string(), "0.00");
}

// AUTOSERW FZ/5/2026 (153 601.60, VAT 28 722.25) paid 1 000.00 and 140 000.00 without split
// payment owes 153 601.60 - 141 000.00 = 12 601.60, and of VAT no more than that rest:
// 12 601.60, not 28 722.25. The rest paid by split payment with all of it as VAT is taken and
// leaves nothing owed.
TEST_F(EkranTest, ARestBelowTheVatOwedOwesNoMoreVatAndIsPaidBySplitPayment) {
  payables();
  const uint32_t fz =
      wpis("FZ ", "FZ/5/2026", "153601.60", "PLN", dzien(20), "28722.25", "     1", "z");
  struct Krok {
    const char *kwota, *do_zapl, *vat;
  } kroki[] = {{"1000", "152601.60", "28722.25"}, {"140000", "12601.60", "12601.60"}};
  for (const Krok& k : kroki) {
    SCOPED_TRACE(k.kwota);
    rt::set_var("_wplata", rt::Decimal(0));
    // Invoices; the document; the amount typed; no transfer order.
    keys({term::K_UP, term::K_UP, term::K_UP, term::K_ENTER, term::K_ENTER, term::K_TAB,
          term::K_TAB});
    kwota(k.kwota);
    keys({term::K_CTRL_W, 'N'});
    EXPECT_TRUE(payments::zapl_delm(false, false)) << ekran();
    EXPECT_EQ(do_zaplaty(fz).to_string(), k.do_zapl);
    EXPECT_EQ(kw_pod_doz(fz).to_string(), k.vat);
  }
  // Invoices, not collectively; the document (its rest proposed); the VAT part typed; no
  // transfer order.
  rt::set_var("_wplata", rt::Decimal(0));
  keys({term::K_UP, term::K_UP, term::K_ENTER, 'N', term::K_ENTER, term::K_TAB, term::K_TAB,
        term::K_TAB});
  kwota("12601.60");
  keys({term::K_CTRL_W, term::K_ENTER});
  EXPECT_TRUE(payments::zapl_delm(false, true)) << ekran();
  EXPECT_EQ(screen_.vb().keys_left(), 0u) << ekran();
  auto w = wiersze();
  ASSERT_EQ(w.size(), 3u);
  EXPECT_EQ(w[2]["kwota"].num().to_string(), "12601.60");
  EXPECT_EQ(w[2]["kw_podatku"].num().to_string(), "12601.60");
  EXPECT_TRUE(w[2]["split_pay"].logical());
  EXPECT_EQ(do_zaplaty(fz).to_string(), "0.00");
  EXPECT_EQ(kw_pod_doz(fz).to_string(), "0.00");
}

// Carrying the excess pays the entry's outstanding amount, and the VAT part is checked against
// that amount, not against the whole payment.
TEST_F(EkranTest, VatPartAboveTheCarriedAmountIsRefused) {
  uint32_t a = wpis("FV ", "A", "33.34", "PLN", dzien(20), "7.68");
  keys({term::K_ENTER, 'N', term::K_ENTER, term::K_TAB, term::K_TAB});
  kwota("40");
  keys({term::K_TAB});
  kwota("35");
  // The script ends on the refusal.
  keys({term::K_CTRL_W, 'P'});
  EXPECT_THROW(payments::zapl_delm(false, true), term::ScriptUsedUp);
  EXPECT_TRUE(shown(rt::_P("jest wie`ksza od kwoty zapl`ay (33.34)"))) << ekran();
  EXPECT_TRUE(wiersze().empty());
  EXPECT_EQ(do_zaplaty(a), d("33.34"));
  EXPECT_EQ(kw_pod_doz(a), d("7.68"));
  EXPECT_FALSE(area("DELMOTA").holds_semaphore(a));
  // The outstanding VAT part passes: the entry is paid and the 6.66 left is given up.
  keys({term::K_ENTER, 'N', term::K_ENTER, term::K_TAB, term::K_TAB});
  kwota("40");
  keys({term::K_TAB});
  kwota("7.68");
  keys({term::K_CTRL_W, 'P', 'R'});
  EXPECT_TRUE(payments::zapl_delm(false, true)) << ekran();
  auto w = wiersze();
  ASSERT_EQ(w.size(), 1u);
  EXPECT_EQ(w[0]["kwota"].num().to_string(), "33.34");
  EXPECT_EQ(w[0]["kw_podatku"].num().to_string(), "7.68");
  EXPECT_EQ(do_zaplaty(a).to_string(), "0.00");
  EXPECT_EQ(kw_pod_doz(a).to_string(), "0.00");
}

// ELMET FZ/38/2026 owes VAT 1 850.21: a VAT part of 2 000.00 in a payment of 5 000.00 is
// more than the VAT account may take for it, and is refused naming both figures.
TEST_F(EkranTest, VatPartAboveTheVatOwedIsRefused) {
  payables();
  const uint32_t a =
      wpis("FZ ", "FZ/38/2026", "9894.60", "PLN", dzien(20), "1850.21", "     1", "z");
  // Invoices, not collectively; the document; amount and VAT part typed; the script ends on
  // the refusal.
  keys({term::K_UP, term::K_UP, term::K_ENTER, 'N', term::K_ENTER, term::K_TAB, term::K_TAB});
  kwota("5000");
  keys({term::K_TAB});
  kwota("2000");
  keys({term::K_CTRL_W});
  EXPECT_THROW(payments::zapl_delm(false, true), term::ScriptUsedUp);
  EXPECT_TRUE(shown(rt::_P("jest wie`ksza od podatku pozostal`ego do zapl`aty (1850.21).")))
      << ekran();
  EXPECT_TRUE(wiersze().empty());
  EXPECT_EQ(do_zaplaty(a).to_string(), "9894.60");
  EXPECT_EQ(kw_pod_doz(a).to_string(), "1850.21");
}

// Split payment chosen "collectively" but one document taken from the list: MAKPOL FZ/49/2026
// (18 480.05, VAT 3 455.62) paid whole with its VAT part typed. The row carries that VAT, as
// the bank's VAT account needs it, and the entry owes nothing.
TEST_F(EkranTest, OneDocumentOfACollectiveSplitPaymentCarriesItsVatPart) {
  payables();
  const uint32_t a =
      wpis("FZ ", "FZ/49/2026", "18480.05", "PLN", dzien(20), "3455.62", "     1", "z");
  // Invoices, collectively; the document; its whole amount kept, the VAT part typed; no
  // transfer order.
  keys({term::K_UP, term::K_UP, term::K_ENTER, 'T', term::K_ENTER, term::K_TAB, term::K_TAB,
        term::K_TAB});
  kwota("3455.62");
  keys({term::K_CTRL_W, term::K_ENTER});
  EXPECT_TRUE(payments::zapl_delm(false, true)) << ekran();
  EXPECT_EQ(screen_.vb().keys_left(), 0u) << ekran();
  auto w = wiersze();
  ASSERT_EQ(w.size(), 1u);
  EXPECT_EQ(w[0]["kwota"].num().to_string(), "18480.05");
  EXPECT_EQ(w[0]["kw_podatku"].num().to_string(), "3455.62");
  EXPECT_TRUE(w[0]["split_pay"].logical());
  EXPECT_EQ(do_zaplaty(a).to_string(), "0.00");
  EXPECT_EQ(kw_pod_doz(a).to_string(), "0.00");
}

TEST_F(EkranTest, PrepaymentOfReceivables) {
  // Kind 3; the amount, the currency kept PLN.
  keys({term::K_DOWN, term::K_DOWN, term::K_ENTER});
  kwota("250");
  keys({term::K_CTRL_W});
  EXPECT_TRUE(payments::zapl_delm(false, false));
  auto w = wiersze();
  ASSERT_EQ(w.size(), 1u);
  EXPECT_EQ(w[0]["dokument"].text(), "Po ");
  EXPECT_EQ(w[0]["waluta"].text(), "PLN");
  EXPECT_EQ(w[0]["kwota"].num(), d("250"));
}

// The payables' prepayment form says why it refuses an amount of 0.00 and an unknown
// currency; the values put right are recorded.
TEST_F(EkranTest, PrepaymentFormSaysWhyItRefuses) {
  payables();
  std::unique_ptr<term::VirtualScreenScope> scope;
  auto* ekran = testing_support::open_recording_screen(scope);
  // Kind 3 (payables start on transfers); no printed order; the amount left at 0.00: the
  // message, then 250 typed.
  ekran->push_keys({term::K_UP, term::K_ENTER, 'N', term::K_ENTER, term::K_ENTER, ui::kKeyCtrlY});
  ekran->push_text("250");
  // The currency XYZ (the full field ends it): the message; then PLN from the list (F2).
  ekran->push_keys({term::K_ENTER, ui::kKeyCtrlY});
  ekran->push_text("XYZ");
  ekran->push_keys({term::K_ENTER, term::K_F2, term::K_ENTER, term::K_CTRL_W});
  EXPECT_TRUE(payments::zapl_delm(false, false));
  EXPECT_EQ(ekran->keys_left(), 0u);
  EXPECT_EQ(ekran->pictures_with("Kwota przedpłaty musi być większa od zera !"), 1);
  EXPECT_EQ(ekran->pictures_with("Waluta XYZ nie występuje w słowniku walut !"), 1);
  auto w = wiersze();
  ASSERT_EQ(w.size(), 1u);
  EXPECT_EQ(w[0]["dokument"].text(), "Pl ");
  EXPECT_EQ(w[0]["waluta"].text(), "PLN");
  EXPECT_EQ(w[0]["kwota"].num().to_string(), "250.00");
}

// The document form says why it refuses a payment of 0.00.
TEST_F(EkranTest, AZeroPaymentIsRefusedAloud) {
  const uint32_t a = wpis("FV ", "A", "100");
  std::unique_ptr<term::VirtualScreenScope> scope;
  auto* ekran = testing_support::open_recording_screen(scope);
  ekran->push_keys({term::K_ENTER, term::K_ENTER, term::K_TAB, term::K_TAB, ui::kKeyCtrlY});
  ekran->push_text("0");
  ekran->push_keys({term::K_ENTER, term::K_ENTER, ui::kKeyCtrlY});
  ekran->push_text("60");
  ekran->push_keys({term::K_CTRL_W});
  EXPECT_TRUE(payments::zapl_delm(false, false));
  EXPECT_EQ(ekran->keys_left(), 0u);
  EXPECT_EQ(ekran->pictures_with("Kwota zapłaty nie może być równa zero !"), 1);
  EXPECT_EQ(do_zaplaty(a).to_string(), "40.00");
}

// The date and amount fields around a payment say why they refuse a value; the cursor stays,
// and the value typed after the message is the one taken.
TEST_F(EkranTest, RefusedDatesAndAmountsSayWhy) {
  struct Case {
    const char* name;
    std::function<void(testing_support::RecordingBackend&)> keys;
    std::function<bool()> run;
    const char* message;
  };
  using term::K_CTRL_W;
  using term::K_ENTER;
  using term::K_ESC;
  uint32_t faktura = 0;
  std::string kier = "Nal";
  const Case cases[] = {
      {"payment date",
       [](testing_support::RecordingBackend& e) {
         e.push_text("ALFA");
         e.push_keys({K_ENTER, ui::kKeyCtrlY, K_ENTER, K_ESC});
         e.push_text("09032026");
         e.push_keys({K_CTRL_W, K_ENTER, K_ENTER, K_CTRL_W, K_ESC});
       },
       [&] {
         faktura = wpis("FV ", "1/26", "100");
         ramka_.reset();
         payments::zaplata("Nal");
         return do_zaplaty(faktura).is_zero() && wiersze().size() == 1 &&
                wiersze()[0]["data_zapl"].date() == dzien(9);
       },
       "Data zapłaty nie może być pusta !"},
      {"sale date",
       [](testing_support::RecordingBackend& e) {
         e.push_keys({ui::kKeyCtrlY, K_ENTER, K_ESC});
         e.push_text("05032026");
         e.push_keys({K_ENTER});
       },
       [&] {
         na_wpisie(wpis("FE ", "E/2", "100", "EUR"));
         return payments::ustal_dsp(true) && area("DELMOTA").get("data_sp").date() == dzien(5);
       },
       "Data sprzedaży nie może być pusta !"},
      {"posting date",
       [](testing_support::RecordingBackend& e) {
         e.push_keys({ui::kKeyCtrlY, K_ENTER, K_ESC});
         e.push_text("09032026");
         e.push_keys({K_CTRL_W, K_ENTER});
       },
       [&] {
         return payments::z_do_ksieg(kier, "FE ", rt::Date(), "E/1", "     1", d("-150"), true) &&
                ostatnie("KSIEGUJ")[0].date() == dzien(9);
       },
       "Data księgowania nie może być pusta !"},
      {"negative difference",
       [](testing_support::RecordingBackend& e) {
         e.push_keys({ui::kKeyCtrlY, '-', '5', K_ENTER, K_ESC});
         e.push_text("150");
         e.push_keys({K_CTRL_W, K_ENTER});
       },
       [&] {
         return payments::z_do_ksieg(kier, "FE ", dzien(10), "E/1", "     1", d("-150"), true) &&
                ostatnie("KSIEGUJ")[7].num() == d("150");
       },
       "Wartość nie może być ujemna !"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rt::set_working_date(dzien(10));
    std::unique_ptr<term::VirtualScreenScope> scope;
    auto* ekran = testing_support::open_recording_screen(scope);
    c.keys(*ekran);
    EXPECT_TRUE(c.run());
    EXPECT_EQ(ekran->pictures_with(c.message), 1);
    EXPECT_EQ(ekran->keys_left(), 0u);
  }
  rt::set_working_date(rt::Date());
}

TEST_F(EkranTest, HeaderLeadsToThePaymentAndComesBack) {
  uint32_t a = wpis("FV ", "1/26", "100");
  ramka_.reset();
  // Counterparty typed, the rest kept; Ctrl+W confirms; invoice, the entry, the form;
  // back on the header Esc ends the run.
  rt::set_working_date(dzien(10));
  screen_.vb().push_text("ALFA");
  keys({term::K_CTRL_W, term::K_ENTER, term::K_ENTER, term::K_CTRL_W, term::K_ESC});
  payments::zaplata("Nal");
  EXPECT_EQ(do_zaplaty(a), d("0")) << ekran();
  EXPECT_EQ(wiersze().size(), 1u);
  EXPECT_EQ(screen_.vb().keys_left(), 0u);
  rt::set_working_date(rt::Date());
}

// The next payment in the same window starts empty: the remark typed for the previous
// one is neither shown in its form nor stored on its row.
TEST_F(EkranTest, TheNextPaymentStartsWithoutThePreviousRemark) {
  wpis("FV ", "34", "100");
  wpis("FV ", "19", "40");
  ramka_.reset();
  rt::set_working_date(dzien(10));
  std::unique_ptr<term::VirtualScreenScope> scope;
  auto* ekran = testing_support::open_recording_screen(scope);
  ekran->push_text("ALFA");
  // The first: invoice 19 (listed first), the remark "500" typed; the second: invoice 34,
  // its form as it stands.
  ekran->push_keys({term::K_CTRL_W, term::K_ENTER, term::K_ENTER, term::K_TAB});
  ekran->push_text("500");
  ekran->push_keys(
      {term::K_CTRL_W, term::K_CTRL_W, term::K_ENTER, term::K_ENTER, term::K_CTRL_W, term::K_ESC});
  payments::zaplata("Nal");
  rt::set_working_date(rt::Date());
  EXPECT_EQ(ekran->keys_left(), 0u);
  ASSERT_EQ(ekran->at_key.size(), 17u);
  // The second form as it stood when confirmed.
  std::string uwagi;
  for (const std::string& r : ekran->at_key[15])
    if (r.find("Uwagi:") != std::string::npos) uwagi = r;
  EXPECT_NE(uwagi, "");
  EXPECT_EQ(uwagi.find("500"), std::string::npos) << uwagi;
  std::map<std::string, std::string> uwagi_wierszy;
  for (auto& w : wiersze())
    uwagi_wierszy[rt::TRIM(w["nr_dowodu"].text())] = rt::TRIM(w["uwagi"].text());
  EXPECT_EQ(uwagi_wierszy, (std::map<std::string, std::string>{{"19", "500"}, {"34", ""}}));
}

// F2 in a filled counterparty field opens the list standing on the counterparty typed, so
// the one below it is a Down away; the chosen one's name is shown beside the field.
TEST_F(EkranTest, F2InAFilledCounterpartyFieldOpensTheListOnIt) {
  add("KONTRAHE",
      {{"przeds", "01 "}, {"kontrahent", "     2"}, {"skrot", "BETA"}, {"nazwa", "Beta S.A."}});
  add("KONTRAHE",
      {{"przeds", "01 "}, {"kontrahent", "     3"}, {"skrot", "GAMMA"}, {"nazwa", "Gamma Sp. j."}});
  ramka_.reset();
  rt::set_working_date(dzien(10));
  std::unique_ptr<term::VirtualScreenScope> scope;
  auto* ekran = testing_support::open_recording_screen(scope);
  ekran->push_text("BETA");
  ekran->push_keys({term::K_F2, term::K_DOWN, term::K_ENTER, term::K_ESC});
  payments::zaplata("Nal");
  rt::set_working_date(rt::Date());
  EXPECT_EQ(ekran->keys_left(), 0u);
  ASSERT_EQ(ekran->at_key.size(), 8u);
  std::string lista, naglowek;
  for (const std::string& r : ekran->at_key[5]) lista += r + "\n";
  for (const std::string& r : ekran->at_key[7]) naglowek += r + "\n";
  EXPECT_NE(lista.find("Kontrahenci"), std::string::npos) << lista;
  EXPECT_NE(naglowek.find("GAMMA"), std::string::npos) << naglowek;
  EXPECT_NE(naglowek.find("Gamma Sp. j."), std::string::npos) << naglowek;
}

// The counterparty lists belong to the counterparty row: F2 on the split-payment row does
// nothing, and Esc there leaves the header at once.
TEST_F(EkranTest, F2OnTheSplitPaymentRowDoesNothing) {
  ramka_.reset();
  rt::set_working_date(dzien(10));
  screen_.vb().push_text("ALFA");
  keys({term::K_DOWN, term::K_DOWN, term::K_DOWN, term::K_F2, term::K_ESC});
  payments::zaplata("Nal");
  EXPECT_EQ(screen_.vb().keys_left(), 0u);
  EXPECT_EQ(screen_.vb().exhausted(), 0);
  rt::set_working_date(rt::Date());
}

// Two PLN documents marked together while DELMOTA stood on a EUR entry before the list
// opened (the chooser puts it back there): the payment is in PLN, so the receipt or payout
// goes to the PLN desk for the sum, payables are offered the transfer order, and the rows,
// the entries and the cash document agree. A EUR desk stands ready to take a wrong one.
TEST_F(EkranTest, SeveralMarkedEntriesArePaidInTheirOwnCurrency) {
  add("KASA", {{"przeds", "01 "},
               {"zaklad", "01"},
               {"typ", "k"},
               {"numer_ks", "0003"},
               {"skrot", "KASA EUR"},
               {"waluta", "EUR"},
               {"dok_przyj", "KP "},
               {"dok_wyd", "KW "}});
  rt::set_var("dm_kasa", 1);
  nagraj("DR_PRZEL", rt::Value(true));
  for (const bool nal : {true, false}) {
    SCOPED_TRACE(nal ? "receivables" : "payables");
    const char* kier = nal ? "s" : "z";
    const char* sym = nal ? "FV " : "FZ ";
    if (!nal) payables();
    const uint32_t obce = wpis(sym, "1/E", "70", "EUR", dzien(20), "0", "     1", kier);
    const uint32_t a = wpis(sym, "22", "100", "PLN", dzien(20), "0", "     1", kier);
    const uint32_t b = wpis(sym, "33", "40", "PLN", dzien(20), "0", "     1", kier);
    na_wpisie(obce);
    rt::set_var("_wplata", rt::Decimal(0));
    const size_t wierszy = wiersze().size(), przelewow = ile("DR_PRZEL");
    // Invoices (payables start on transfers); 1/E is listed first: mark 22 and 33; the
    // spreading list as proposed; payables: yes to the transfer order; the desk: "Kasy"
    // (after an order the bank is offered first).
    if (!nal) keys({term::K_UP, term::K_UP, term::K_UP});
    keys({term::K_ENTER, term::K_DOWN, ' ', ' ', term::K_ENTER, term::K_CTRL_W, 'N'});
    if (!nal) keys({'T'});
    keys({nal ? static_cast<int>(term::K_ENTER) : static_cast<int>('K')});
    EXPECT_TRUE(payments::zapl_delm(false, false)) << ekran();
    EXPECT_EQ(screen_.vb().keys_left(), 0u) << ekran();
    ASSERT_EQ(ile("DR_PRZEL"), przelewow + 1);
    EXPECT_EQ(ostatnie("DR_PRZEL")[0].text(), nal ? "potwier.txt" : "przel4.txt");
    EXPECT_EQ(ostatnie("DR_PRZEL")[2].text(), "PLN");
    auto w = wiersze();
    ASSERT_EQ(w.size(), wierszy + 2);
    EXPECT_EQ(rt::TRIM(w[wierszy]["nr_dowodu"].text()), "22");
    EXPECT_EQ(w[wierszy]["kwota"].num(), d("100"));
    EXPECT_EQ(rt::TRIM(w[wierszy + 1]["nr_dowodu"].text()), "33");
    EXPECT_EQ(w[wierszy + 1]["kwota"].num(), d("40"));
    for (size_t i = wierszy; i < w.size(); ++i) EXPECT_EQ(w[i]["waluta"].text(), "PLN");
    EXPECT_EQ(do_zaplaty(a), d("0"));
    EXPECT_EQ(do_zaplaty(b), d("0"));
    EXPECT_EQ(do_zaplaty(obce), d("70"));
    db::WorkArea& obr = area("KASA_OBR");
    ASSERT_EQ(obr.lastrec(), nal ? 1u : 2u);
    obr.go_to(obr.lastrec());
    EXPECT_EQ(obr.get("numer_ks").text(), "0001");
    EXPECT_EQ(obr.get("dokument").text(), nal ? "KP " : "KW ");
    EXPECT_EQ(obr.get("kwota").num(), d("140"));
  }
}

// What is left of a PLN payment is not paid to documents of another currency marked in the
// list of the next document: they are refused as they are marked, as the chooser refuses
// two currencies, not once spread; nothing is paid to them.
TEST_F(EkranTest, MarkedDocumentsOfANextDocumentKeepThePaymentsCurrency) {
  const uint32_t a = wpis("FV ", "A", "100");
  const uint32_t e = wpis("FV ", "E", "70", "EUR");
  std::unique_ptr<term::VirtualScreenScope> scope;
  auto* ekran = testing_support::open_recording_screen(scope);
  // 150 to A: carried, 50 left; "Naste`pny dokument".
  ekran->push_keys({term::K_ENTER, term::K_ENTER, term::K_TAB, term::K_TAB, ui::kKeyCtrlY});
  ekran->push_text("150");
  ekran->push_keys({term::K_CTRL_W, 'P', 'N'});
  // F2: E marked: the refusal over the list; the list and the form left with Esc, the 50
  // left given up.
  ekran->push_keys({term::K_F2, ' ', term::K_ENTER, term::K_ESC, term::K_ESC, 'R'});
  EXPECT_FALSE(payments::zapl_delm(false, false));
  EXPECT_EQ(ekran->keys_left(), 0u);
  // The refusal, as its key was read, stood over the chooser's list.
  ASSERT_EQ(ekran->at_key.size(), 17u);
  std::string obraz;
  for (const std::string& r : ekran->at_key[13]) obraz += r + "\n";
  EXPECT_NE(obraz.find("Niezgodność walut. Wybierz inny dokument !"), std::string::npos) << obraz;
  EXPECT_NE(obraz.find("FV  E"), std::string::npos) << obraz;  // the list's row of E
  auto w = wiersze();
  ASSERT_EQ(w.size(), 1u);
  EXPECT_EQ(w[0]["kwota"].num().to_string(), "100.00");
  EXPECT_EQ(do_zaplaty(a).to_string(), "0.00");
  EXPECT_EQ(do_zaplaty(e).to_string(), "70.00");
}

// A receipt of 500.00 sent to an invoice that owes 1 407.18: the form opens with the
// invoice's amount nowhere, and confirmed at once it books the receipt's 500.00 (and with a
// split payment, which a bank account's receipt carries, the receipt's VAT part), not the
// invoice's whole amount.
TEST_F(EkranTest, ACashDocumentPaysItsOwnAmountWhenConfirmedAtOnce) {
  for (const bool split : {false, true}) {
    SCOPED_TRACE(split ? "split payment" : "whole");
    const size_t wierszy = wiersze().size();
    const std::string nr = split ? "48/26" : "47/26";
    const uint32_t fv = wpis("FV ", nr.c_str(), "1407.18", "PLN", dzien(20), split ? "200" : "0");
    add("KASA_OBR", {{"przeds", "01 "},
                     {"zaklad", "01"},
                     {"typ", split ? "b" : "k"},
                     {"numer_ks", split ? "0002" : "0001"},
                     {"dokument", split ? "BP " : "KP "},
                     {"kwota", d("500")},
                     {"kwota_vat", d(split ? "50" : "0")},
                     {"dok_zewn", "FV "},
                     {"nr_zewn", nr}});
    area("KASA").go_to(split ? bank_ : kasa_);
    area("KASA_OBR").go_to(area("KASA_OBR").lastrec());
    // As the sending of the receipt to the register sets them.
    rt::set_var("_dokument", "FV ");
    rt::set_var("_nr_dowodu", rt::PADR(nr, 50));
    rt::set_var("_data_dok", dzien(1));
    rt::set_var("_wplata", d("500"));
    rt::set_var("_kw_podatku", d(split ? "50" : "0"));
    rt::set_var("_wal_", "PLN");
    rt::set_var("_forma_zapl", rt::PADR(split ? "z banku" : "z kasy", 30));
    // Invoices (split payment: not collectively); Enter on the document; Ctrl+W at once.
    keys({term::K_ENTER});
    if (split) keys({'N'});
    keys({term::K_ENTER, term::K_CTRL_W});
    EXPECT_TRUE(payments::zapl_delm(true, split)) << ekran();
    EXPECT_EQ(screen_.vb().keys_left(), 0u) << ekran();
    auto w = wiersze();
    ASSERT_EQ(w.size(), wierszy + 1);
    EXPECT_EQ(w.back()["kwota"].num().to_string(), "500.00");
    EXPECT_EQ(do_zaplaty(fv).to_string(), "907.18");
    if (split) {
      EXPECT_EQ(w.back()["kw_podatku"].num().to_string(), "50.00");
      EXPECT_EQ(kw_pod_doz(fv).to_string(), "150.00");
    }
  }
}

// A receipt sent to interest documents marked together pays the receipt's amount, not the
// documents' total: less than they owe is spread over them in list order; more pays them all
// and leaves the excess, which becomes a prepayment.
TEST_F(EkranTest, ACashDocumentPaysItsOwnAmountToMarkedInterestDocuments) {
  struct Przypadek {
    const char* wplata;
    std::vector<std::string> kwoty;  // the rows, the prepayment's last
    const char* drugi_winien;
    const char* nr;  // before the numbers of earlier cases, whose documents stay listed
  };
  for (const Przypadek& p : {Przypadek{"500", {"300.00", "200.00"}, "200.00", "B"},
                             Przypadek{"800", {"300.00", "400.00", "100.00"}, "0.00", "A"}}) {
    SCOPED_TRACE(p.wplata);
    const size_t wierszy = wiersze().size();
    const uint32_t o1 = wpis("Oo ", (std::string(p.nr) + "/1").c_str(), "300");
    const uint32_t o2 = wpis("Oo ", (std::string(p.nr) + "/2").c_str(), "400");
    area("KASA").go_to(kasa_);
    // As the sending of the receipt to the register sets them.
    rt::set_var("_dokument", "Oo ");
    rt::set_var("_nr_dowodu", std::string(50, ' '));
    rt::set_var("_data_dok", rt::Date());
    rt::set_var("_wplata", d(p.wplata));
    rt::set_var("_kw_podatku", d("0"));
    rt::set_var("_wal_", "PLN");
    rt::set_var("_forma_zapl", rt::PADR("z kasy", 30));
    // Interest; both documents marked; chosen; an excess becomes a prepayment.
    keys({term::K_DOWN, term::K_ENTER, ' ', ' ', term::K_ENTER});
    if (p.kwoty.size() > 2) keys({'P'});
    EXPECT_TRUE(payments::zapl_delm(true, false)) << ekran();
    EXPECT_EQ(screen_.vb().keys_left(), 0u) << ekran();
    std::vector<std::string> kwoty;
    auto w = wiersze();
    for (size_t i = wierszy; i < w.size(); ++i) kwoty.push_back(w[i]["kwota"].num().to_string());
    EXPECT_EQ(kwoty, p.kwoty);
    EXPECT_EQ(do_zaplaty(o1).to_string(), "0.00");
    EXPECT_EQ(do_zaplaty(o2).to_string(), p.drugi_winien);
  }
}

// Two payable interest documents, 30.00 and 45.00, marked and paid together by a transfer
// order: the order is for the documents marked, not for one (whose symbol and number the
// marks have emptied), so its title names them.
TEST_F(EkranTest, TransferOrderOfMarkedInterestDocumentsIsForThemAll) {
  payables();
  nagraj("DR_PRZEL", rt::Value(true));
  const uint32_t a = wpis("Ow ", "1/26", "30", "PLN", dzien(20), "0", "     1", "z");
  const uint32_t b = wpis("Ow ", "2/26", "45", "PLN", dzien(20), "0", "     1", "z");
  // Interest (payables start on transfers); both marked; yes to the transfer order.
  keys({term::K_UP, term::K_UP, term::K_ENTER, ' ', ' ', term::K_ENTER, 'T'});
  EXPECT_TRUE(payments::zapl_delm(false, false)) << ekran();
  EXPECT_EQ(screen_.vb().keys_left(), 0u) << ekran();
  ASSERT_EQ(ile("DR_PRZEL"), 1u);
  EXPECT_EQ(ostatnie("DR_PRZEL")[0].text(), "przel4.txt");
  EXPECT_FALSE(ostatnie("DR_PRZEL")[4].logical());
  EXPECT_EQ(do_zaplaty(a).to_string(), "0.00");
  EXPECT_EQ(do_zaplaty(b).to_string(), "0.00");
}

// An amount left in a form abandoned with Esc is not spread over the documents marked in
// the next payment of the same run: each is proposed its whole outstanding amount.
TEST_F(EkranTest, AnAmountLeftWithEscIsNotSpreadOverTheNextPayment) {
  const uint32_t a = wpis("FV ", "A", "100");
  const uint32_t b = wpis("FV ", "B", "60");
  const uint32_t c = wpis("FV ", "C", "30");
  const uint32_t e = wpis("FV ", "D", "50");
  ramka_.reset();
  rt::set_working_date(dzien(10));
  screen_.vb().push_text("ALFA");
  // The first payment: invoice A chosen (its 100.00 in the form), the form left with Esc.
  keys({term::K_CTRL_W, term::K_ENTER, term::K_ENTER, term::K_ESC});
  // The next one: B, C and D marked, the spreading list confirmed as proposed.
  keys({term::K_CTRL_W, term::K_ENTER, term::K_DOWN, ' ', ' ', ' ', term::K_ENTER, term::K_CTRL_W,
        'N', term::K_ESC});
  payments::zaplata("Nal");
  rt::set_working_date(rt::Date());
  EXPECT_EQ(screen_.vb().keys_left(), 0u) << ekran();
  std::vector<std::string> kwoty;
  for (auto& w : wiersze()) kwoty.push_back(w["kwota"].num().to_string());
  EXPECT_EQ(kwoty, (std::vector<std::string>{"60.00", "30.00", "50.00"}));
  EXPECT_EQ(do_zaplaty(a).to_string(), "100.00");
  for (uint32_t r : {b, c, e}) EXPECT_EQ(do_zaplaty(r).to_string(), "0.00") << r;
}

// The kind menu shows its own keys, not those of the header under it; the question over
// the spreading list shows its own, not the list's.
TEST_F(EkranTest, TheKindMenuAndTheQuestionOverTheListShowTheirOwnKeys) {
  wpis("FV ", "A", "60");
  wpis("FV ", "B", "40");
  std::unique_ptr<term::VirtualScreenScope> scope;
  auto* ekran = testing_support::open_recording_screen(scope);
  ui::STATLINE("F2/F3/F4-Kontrahenci,F8-Formy pl`at.,Enter/Ctrl_W-Potwierdzenie,Esc-Rezygnacja");
  // Invoices; both marked; the list confirmed; no to the question.
  ekran->push_keys({term::K_ENTER, ' ', ' ', term::K_ENTER, term::K_CTRL_W, 'N'});
  EXPECT_TRUE(payments::zapl_delm(false, false));
  ASSERT_EQ(ekran->at_key.size(), 6u);
  const std::string menu = ekran->at_key[0][24], pytanie = ekran->at_key[5][24];
  EXPECT_NE(menu.find("Enter-Wybór,Esc-Rezygnacja"), std::string::npos) << menu;
  EXPECT_EQ(menu.find("F2/F3/F4"), std::string::npos) << menu;
  EXPECT_NE(ekran->at_key[4][24].find("Enter/F4-Edycja"), std::string::npos);
  EXPECT_NE(pytanie.find("T-Tak,N-Nie"), std::string::npos) << pytanie;
  EXPECT_EQ(pytanie.find("Edycja"), std::string::npos) << pytanie;
}

// A payments table that cannot be read stops the run with the file named and why, never by
// returning to the menu without a word.
TEST_F(EkranTest, ADamagedPaymentsTableIsNamedNotPassedOverInSilence) {
  auto recording = std::make_unique<testing_support::RecordingBackend>();
  testing_support::RecordingBackend& screen = *recording;
  term::install(std::move(recording));
  EXPECT_TRUE(testing_support::names_damaged_table(*data_, screen, "PLATNOSC",
                                                   [] { payments::zaplata("Nal"); }));
  EXPECT_TRUE(testing_support::names_damaged_table(*data_, screen, "PLATNOSC",
                                                   [] { payments::zal_dew("Nal", false); }));
}

// An invoice FV 1/26 of 100.00 that another program was still saving (its row appended, its
// change not whole) is paid 100.00 here, and that program dies while this payment is being
// posted: its rollback takes the invoice back with this payment's change in it, so the payment
// is not saved, the user is told why in Polish, and the form stands again; nothing of the
// payment stays.
TEST_F(EkranTest, APaymentOnAnInvoiceADeadProgramTookBackIsToldAndKeepsItsForm) {
  rt::set_var("p_fk", true);
  rt::set_var("dm_fk", 1);
  db::flush_all();
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t saving = ::fork();
  ASSERT_GE(saving, 0);
  if (saving == 0) {
    db::close_all_areas();
    db::Unit unit(db::PRZEDS_PATH());
    const uint32_t r = wpis("FV ", "1/26", "100");
    // Its save goes on past the new row (the entry's link written back into it).
    area("DELMOTA").go_to(r);
    area("DELMOTA").put("delm_odn", "FV126");
    area("DELMOTA").commit();
    db::flush_all();
    // Its row lock let go while it lives (a program about to die), its unit not whole.
    area("DELMOTA").table().locks().unlock_record(r);
    char c = 'r';
    (void)!::write(ready[1], &c, 1);
    for (;;) ::pause();
  }
  char c = 0;
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  ::close(ready[0]);
  ::close(ready[1]);
  const uint32_t fv = area("DELMOTA").lastrec();
  int posted = 0;
  rt::register_procedure("DO_EFKI", [&](std::span<rt::Value>) {
    if (posted++ == 0) testing_support::kill_child(saving);
    return rt::Value(true);
  });
  std::unique_ptr<term::VirtualScreenScope> scope;
  auto* ekran = testing_support::open_recording_screen(scope);
  // Invoices; FV 1/26 from the list; the form confirmed; the refusal read; the form left.
  ekran->push_keys({term::K_ENTER, term::K_ENTER, term::K_CTRL_W, term::K_ENTER, term::K_ESC});
  bool left_dialog = false;
  try {
    payments::zapl_delm(false, false);
  } catch (const std::exception& e) {
    left_dialog = true;
    ADD_FAILURE() << e.what() << "\n" << ekran->pictures.back();
  }
  EXPECT_FALSE(left_dialog);
  EXPECT_EQ(posted, 1);
  EXPECT_TRUE(ekran->ever_shown(rt::cp852_to_utf8(rt::_P("Zapl`ata nie zostal`a zapisana."))));
  EXPECT_TRUE(ekran->ever_shown(rt::cp852_to_utf8(rt::_P("Zmiana nie zostal`a zapisana"))));
  // The form stood again when its last key was read.
  bool form = false;
  for (const auto& r : ekran->at_key.back()) form = form || r.find("1/26") != std::string::npos;
  EXPECT_TRUE(form);
  EXPECT_EQ(ekran->keys_left(), 0u);
  auto& pl = area("PLATNOSC");
  for (uint32_t r = 1; r <= pl.lastrec(); ++r) {
    pl.go_to(r);
    EXPECT_TRUE(pl.deleted()) << r << " " << pl.get("kwota").num().to_string();
  }
  area("DELMOTA").go_to(fv);
  EXPECT_TRUE(area("DELMOTA").deleted());
}

}  // namespace
