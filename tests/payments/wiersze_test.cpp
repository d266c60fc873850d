// The payment rows with their cash document and ledger posting.
#include <tuple>

#include "cashbank/sending.h"
#include "payments/platnosc.h"
#include "payments_fixture.h"
#include "platform/db/dblib.h"
#include "platform/suite/cash/kasa_dok.h"
#include "platform/suite/postings/postings.h"
#include "platform/suite/start/uprawn.h"
#include "tests/support/holder.h"
#include "tests/support/kill_test.h"

namespace {

using payments::tworz_platnosci;

class WierszeTest : public PaymentsTest {
 protected:
  db::WorkArea& obr() { return area("KASA_OBR"); }
};

TEST_F(WierszeTest, PrepaymentIsOneUpperCaseRowAndACashReceipt) {
  rt::set_var("dm_kasa", 1);
  p_.wplata = d("500");
  p_.nr_dowodu = "stary";
  // A list left over from marks is not paid by a prepayment.
  p_.zaplaty = {wpis("FV ", "A", "60")};
  keys({term::K_ENTER});  // "Kasy"
  ASSERT_TRUE(tworz_platnosci(p_, false, d("500"), "Po ", rt::Date(), false, std::nullopt, "", "",
                              false, 0, std::nullopt));
  auto w = wiersze();
  ASSERT_EQ(w.size(), 1u);
  EXPECT_EQ(w[0]["oper_kier"].text(), "S");
  EXPECT_EQ(w[0]["dokument"].text(), "Po ");
  EXPECT_EQ(rt::TRIM(w[0]["nr_dowodu"].text()), "");
  EXPECT_EQ(rt::TRIM(w[0]["delm_odn"].text()), "");
  EXPECT_EQ(rt::TRIM(w[0]["vat_odn"].text()), "");
  EXPECT_EQ(w[0]["kwota"].num(), d("500"));
  EXPECT_EQ(p_.nr_dowodu, "");
  ASSERT_EQ(obr().lastrec(), 1u);
  obr().go_to(1);
  EXPECT_EQ(obr().get("dokument").text(), "KP ");
  EXPECT_EQ(obr().get("dok_zewn").text(), "Po ");
  EXPECT_EQ(rt::TRIM(obr().get("nr_zewn").text()), "");
  EXPECT_EQ(obr().get("kwota").num(), d("500"));
  // Its text says what it is, not that it pays a document "Po".
  EXPECT_EQ(rt::TRIM(obr().get("tresc").text()), rt::_P("Przedpl`ata"));
}

// A prepayment is written without a payment's unit around it: a cash receipt kept out by
// another workstation's hold on the desk's documents takes its row back all the same.
TEST_F(WierszeTest, APrepaymentWhoseReceiptIsKeptOutLeavesNoRow) {
  rt::set_var("dm_kasa", 1);
  p_.wplata = d("500");
  suite::set_czekaj_na_dokument_ms(50);
  {
    testing_support::Holder other(
        testing_support::Holder::TablePath{data_->firm_dir() + "KASA_OBR"},
        testing_support::Holder::Numbering{});
    ASSERT_TRUE(other.held());
    keys({term::K_ENTER, term::K_ENTER});  // "Kasy", the message
    EXPECT_FALSE(tworz_platnosci(p_, false, d("500"), "Po ", rt::Date(), false, std::nullopt, "",
                                 "", false, 0, std::nullopt));
    EXPECT_TRUE(shown(rt::_P("Przedpl`ata nie zostal`a zapisana. Spro`buj ponownie."))) << ekran();
  }
  suite::set_czekaj_na_dokument_ms(0);
  db::WorkArea& plat = area("PLATNOSC");
  for (uint32_t r = 1; r <= plat.lastrec(); ++r) {
    plat.go_to(r);
    EXPECT_TRUE(plat.deleted()) << "row " << r;
  }
  EXPECT_EQ(obr().lastrec(), 0u);
}

// A payables prepayment of 1 500.00 paid out of a desk holding 1 000.00 (as the rest of a
// payment already recorded is): the desk refuses it, its row is taken back, the desk keeps
// its 1 000.00, and the message names the prepayment, not the payment before it.
TEST_F(WierszeTest, APrepaymentTheDeskRefusesIsToldAsTheOneNotRecorded) {
  rt::set_var("dm_kasa", 1);
  p_.kier = "Zob";
  p_.wplata = d("1500");
  keys({term::K_ENTER, term::K_ENTER});  // "Kasy", the message
  EXPECT_FALSE(tworz_platnosci(p_, false, d("1500"), "Pl ", rt::Date(), false, std::nullopt, "", "",
                               false, 0, std::nullopt));
  EXPECT_TRUE(shown(rt::_P("Najnix`szy stan kasy od dnia 10.03.2026: 1 000.00"))) << ekran();
  EXPECT_TRUE(shown(rt::_P("Przedpl`ata nie zostal`a zapisana.")));
  EXPECT_FALSE(shown(rt::_P("Zapl`ata nie zostal`a zapisana.")));
  db::WorkArea& plat = area("PLATNOSC");
  for (uint32_t r = 1; r <= plat.lastrec(); ++r) {
    plat.go_to(r);
    EXPECT_TRUE(plat.deleted()) << "row " << r;
  }
  EXPECT_EQ(obr().lastrec(), 0u);
  area("KASA").go_to(kasa_);
  EXPECT_EQ(area("KASA").get("stan").num(), d("1000"));
}

// The same refusal while it is on the screen: the prepayment's row is already taken back from
// the disk (no other workstation reads 1 500.00 paid), and the log keeps a refusal with its
// reason, not an unfinished change rolled back.
TEST_F(WierszeTest, ARefusedPayoutsRowIsTakenBackBeforeItIsTold) {
  rt::set_var("dm_kasa", 1);
  p_.kier = "Zob";
  p_.wplata = d("1500");
  std::unique_ptr<term::VirtualScreenScope> scope;
  auto* ekran = testing_support::open_recording_screen(scope);
  std::string while_told = "not shown";
  ekran->while_shown("Najniższy stan kasy", [&] {
    while_told = testing_support::live_row_bytes(data_->firm_dir(), {"PLATNOSC"});
  });
  ekran->push_keys({term::K_ENTER, term::K_ENTER});  // "Kasy", the message
  EXPECT_FALSE(tworz_platnosci(p_, false, d("1500"), "Pl ", rt::Date(), false, std::nullopt, "", "",
                               false, 0, std::nullopt));
  EXPECT_EQ(while_told, "PLATNOSC:");
  db::WorkArea& log = area("DZIENNIK");
  const std::string pid = std::to_string(::getpid());
  int refusals = 0, unfinished = 0;
  for (uint32_t r = 1; r <= log.lastrec(); ++r) {
    log.go_to(r);
    const std::string t = log.text("tekst");
    if (t.find("(proces " + pid + ")") == std::string::npos) continue;
    if (t.find("Odmowa zapisu") == 0 &&
        t.find("Brak s`rodko`w w kasie na wypl`ate`") != std::string::npos)
      ++refusals;
    if (t.find("Wycofano niedokon`czona` zmiane`") != std::string::npos) ++unfinished;
  }
  EXPECT_EQ(refusals, 1);
  EXPECT_EQ(unfinished, 0);
}

// A prepayment whose receipt the desk's held documents keep out: its row is taken back before
// the refusal is on the screen.
TEST_F(WierszeTest, ARowKeptOutByTheDesksDocumentsIsTakenBackBeforeItIsTold) {
  rt::set_var("dm_kasa", 1);
  p_.wplata = d("500");
  std::unique_ptr<term::VirtualScreenScope> scope;
  auto* ekran = testing_support::open_recording_screen(scope);
  std::string while_told = "not shown";
  ekran->while_shown("Przedpłata nie została zapisana. Spróbuj ponownie.", [&] {
    while_told = testing_support::live_row_bytes(data_->firm_dir(), {"PLATNOSC"});
  });
  suite::set_czekaj_na_dokument_ms(50);
  {
    testing_support::Holder other(
        testing_support::Holder::TablePath{data_->firm_dir() + "KASA_OBR"},
        testing_support::Holder::Numbering{});
    ASSERT_TRUE(other.held());
    ekran->push_keys({term::K_ENTER, term::K_ENTER});  // "Kasy", the message
    EXPECT_FALSE(tworz_platnosci(p_, false, d("500"), "Po ", rt::Date(), false, std::nullopt, "",
                                 "", false, 0, std::nullopt));
  }
  suite::set_czekaj_na_dokument_ms(0);
  EXPECT_EQ(while_told, "PLATNOSC:");
}

// A keyboard whose keys typed while the program was busy can be dropped: `ahead` keys after
// the one being read when it is set count as typed ahead.
class TypedAheadBackend : public testing_support::RecordingBackend {
 public:
  void drop_typeahead() override {
    for (; ahead > 0 && key_ready(); --ahead) term::VirtualBackend::read_key(0);
  }
  int ahead = 0;
};

// An Enter typed while the payment waited for the desk's documents does not close the
// refusal that ends the wait: the user sees it and closes it with the next key.
TEST_F(WierszeTest, AKeyTypedDuringTheWaitDoesNotCloseItsRefusal) {
  rt::set_var("dm_kasa", 1);
  std::unique_ptr<term::VirtualScreenScope> scope;
  auto* ekran = testing_support::open_recording_screen<TypedAheadBackend>(scope);
  ekran->while_shown("Kwoty przesyłać do:", [&] { ekran->ahead = 1; });
  suite::set_czekaj_na_dokument_ms(50);
  {
    testing_support::Holder other(
        testing_support::Holder::TablePath{data_->firm_dir() + "KASA_OBR"},
        testing_support::Holder::Numbering{});
    ASSERT_TRUE(other.held());
    wpis("FV ", "1/26", "100");
    p_.dokument = "FV ";
    p_.nr_dowodu = "1/26";
    // "Kasy", the Enter typed during the wait, the one that closes the message.
    ekran->push_keys({term::K_ENTER, term::K_ENTER, term::K_ENTER});
    EXPECT_FALSE(tworz_platnosci(p_, false, d("100"), "FV ", dzien(1), false, std::nullopt,
                                 "     1", "", false, 0, std::nullopt));
  }
  suite::set_czekaj_na_dokument_ms(0);
  EXPECT_EQ(ekran->keys_left(), 0u);
  ASSERT_FALSE(ekran->at_key.empty());
  std::string przy_ostatnim;
  for (const auto& r : ekran->at_key.back()) przy_ostatnim += r;
  EXPECT_NE(przy_ostatnim.find("Zapłata nie została zapisana."), std::string::npos)
      << przy_ostatnim;
}

TEST_F(WierszeTest, ListRowsAndTheCashDocumentTitledByTheDocuments) {
  rt::set_var("dm_kasa", 1);
  uint32_t a = wpis("FV ", "1/26", "100"), b = wpis("FZ ", "2/26", "200"),
           c = wpis("FV ", "3/26", "300", "EUR");
  p_.zaplaty = {a, b, c};
  p_.dokument = "FV ";
  p_.nr_dowodu = "3/26";
  keys({term::K_ENTER});
  ASSERT_TRUE(tworz_platnosci(p_, false, d("600"), "FV ", dzien(1), false,
                              std::vector<rt::Decimal>{d("100"), d("200"), d("300")}, "", "", false,
                              0, std::nullopt));
  auto w = wiersze();
  ASSERT_EQ(w.size(), 3u);
  EXPECT_EQ(w[1]["dokument"].text(), "FZ ");
  EXPECT_EQ(w[1]["kwota"].num(), d("200"));
  EXPECT_EQ(w[2]["waluta"].text(), "EUR");
  EXPECT_EQ(rt::TRIM(w[2]["vat_odn"].text()), "V3");
  EXPECT_EQ(p_.nr_dowodu, "");
  obr().go_to(1);
  EXPECT_EQ(obr().get("kwota").num(), d("600"));
  EXPECT_EQ(rt::TRIM(obr().get("tresc").text()),
            rt::_P("Zapl`ata za dokumenty: FV 1/26, FZ 2/26, FV 3/26"));
  EXPECT_EQ(rt::TRIM(obr().get("nr_zewn").text()), "");

  // Without amounts each row carries its entry's outstanding amount.
  p_.zaplaty = {a, b};
  keys({term::K_RIGHT, term::K_RIGHT, term::K_ENTER});  // "Nie przesyl`ac`"
  ASSERT_TRUE(tworz_platnosci(p_, false, d("300"), "FV ", dzien(1), false, std::nullopt, "", "",
                              false, 0, std::nullopt));
  w = wiersze();
  EXPECT_EQ(w[3]["kwota"].num(), d("100"));
  EXPECT_EQ(w[4]["kwota"].num(), d("200"));
  EXPECT_EQ(obr().lastrec(), 1u);
}

// Whatever road brings a payment to the writer, no row records 0.00: of FV 4/26 and FV 5/26
// paid 250.00 and 0.00 only FV 4/26 gets a row, and the cash document of 250.00 names it
// alone; a payment of 0.00 is refused, with no row and no cash document.
TEST_F(WierszeTest, NoRowRecordsMoneyThatDidNotMove) {
  rt::set_var("dm_kasa", 1);
  const uint32_t a = wpis("FV ", "4/26", "250"), b = wpis("FV ", "5/26", "80");
  p_.zaplaty = {a, b};
  keys({term::K_ENTER});  // "Kasy"
  ASSERT_TRUE(tworz_platnosci(p_, false, d("250"), "FV ", dzien(1), false,
                              std::vector<rt::Decimal>{d("250"), d("0")}, "", "", false, 0,
                              std::nullopt));
  auto w = wiersze();
  ASSERT_EQ(w.size(), 1u);
  EXPECT_EQ(rt::TRIM(w[0]["nr_dowodu"].text()), "4/26");
  EXPECT_EQ(w[0]["kwota"].num(), d("250"));
  ASSERT_EQ(obr().lastrec(), 1u);
  obr().go_to(1);
  EXPECT_EQ(obr().get("kwota").num(), d("250"));
  EXPECT_EQ(rt::TRIM(obr().get("tresc").text()), rt::_P("Zapl`ata za dokumenty: FV 4/26"));

  p_.zaplaty.clear();
  p_.dokument = "FV ";
  p_.nr_dowodu = "5/26";
  keys({term::K_ENTER});  // the refusal read
  EXPECT_FALSE(tworz_platnosci(p_, false, d("0"), "FV ", dzien(1), false, std::nullopt, "     2",
                               "", false, 0, std::nullopt));
  EXPECT_TRUE(shown(rt::_P("Kwota zapl`aty wynosi 0.00."))) << ekran();
  EXPECT_EQ(wiersze().size(), 1u);
  EXPECT_EQ(obr().lastrec(), 1u);
}

// A payable of 1 500.00 paid in cash from a desk holding 1 000.00: the desk refuses the
// payout, and the payment is refused with it: its row is taken back, nothing is posted, the
// desk keeps its 1 000.00, and the message says that the payment was not recorded.
TEST_F(WierszeTest, PayoutTheDeskCannotTakeRefusesThePaymentWhole) {
  rt::set_var("dm_kasa", 1);
  rt::set_var("p_fk", true);
  rt::set_var("dm_fk", 1);
  p_.kier = "Zob";
  wpis("FZ ", "7/26", "1500");
  p_.dokument = "FZ ";
  p_.nr_dowodu = "7/26";
  keys({term::K_ENTER, term::K_ENTER});  // "Kasy", the message
  EXPECT_FALSE(tworz_platnosci(p_, false, d("1500"), "FZ ", dzien(1), false, std::nullopt, "     1",
                               "", false, 0, std::nullopt));
  EXPECT_TRUE(shown(rt::_P("Zapl`ata nie zostal`a zapisana."))) << ekran();
  EXPECT_TRUE(shown(rt::_P("Najnix`szy stan kasy od dnia 10.03.2026: 1 000.00")));
  db::WorkArea& plat = area("PLATNOSC");
  for (uint32_t r = 1; r <= plat.lastrec(); ++r) {
    plat.go_to(r);
    EXPECT_TRUE(plat.deleted()) << "row " << r;
  }
  EXPECT_EQ(ile("DO_EFKI"), 0u);
  EXPECT_EQ(obr().lastrec(), 0u);
  area("KASA").go_to(kasa_);
  EXPECT_EQ(area("KASA").get("stan").num(), d("1000"));
}

TEST_F(WierszeTest, TransferReferenceAndBankPreselected) {
  rt::set_var("dm_kasa", 1);
  add("PRZELWEZ", {{"przeds", "01 "}, {"zaklad", "01"}, {"odnosnik", "   417"}});
  area("PRZELWEZ").go_to(1);
  uint32_t a = wpis("FV ", "1", "100");
  p_.dokument = "FV ";
  p_.nr_dowodu = "1";
  keys({term::K_ENTER});  // the preselected answer
  ASSERT_TRUE(tworz_platnosci(p_, false, d("100"), "FV ", dzien(1), true, std::nullopt, "     1",
                              "V1", false, 0, std::nullopt));
  EXPECT_EQ(wiersze()[0]["odnosnik"].text(), "   417");
  obr().go_to(1);
  EXPECT_EQ(obr().get("typ").text(), "b");
  (void)a;
}

// A bank fed by imported statements gets no document from a payment (the statement brings
// it): a PLN payment of 250.00 sent to "Banku" goes to the hand-kept bank, never offered the
// statement-fed one; a EUR payment whose only bank is statement-fed is told that the document
// will come with the statement, and its row is written without one.
TEST_F(WierszeTest, ABankFedByStatementsGetsNoDocumentFromAPayment) {
  rt::set_var("dm_kasa", 1);
  typ("BPW", "s", "1", "0", "3");
  for (auto [numer, skrot, waluta] :
       {std::tuple{"0000", "RACH. PLN", "PLN"}, std::tuple{"0004", "RACH. WAL.", "EUR"}})
    add("KASA", {{"przeds", "01 "},
                 {"zaklad", "01"},
                 {"typ", "b"},
                 {"numer_ks", numer},
                 {"skrot", skrot},
                 {"waluta", waluta},
                 {"typwycbank", 1},
                 {"dok_przyj", waluta == std::string("PLN") ? "BP " : "BPW"}});
  add("WALUTY", {{"waluta", "EUR"},
                 {"data_wal", dzien(9)},
                 {"data_akt", dzien(9)},
                 {"id_kurs", "E1"},
                 {"kurs_sred", d("4")},
                 {"kurs_wal_z", d("4")},
                 {"kurs_wal_s", d("4")},
                 {"rodzaj", "T"}});
  std::unique_ptr<term::VirtualScreenScope> scope;
  auto* ekran = testing_support::open_recording_screen(scope);
  p_.dokument = "FV ";
  p_.nr_dowodu = "1/26";
  ekran->push_keys({term::K_RIGHT, term::K_ENTER});  // "Banku"
  ASSERT_TRUE(tworz_platnosci(p_, false, d("250"), "FV ", dzien(1), false, std::nullopt, "     1",
                              "", false, 0, std::nullopt));
  EXPECT_EQ(ekran->keys_left(), 0u);
  ASSERT_EQ(obr().lastrec(), 1u);
  obr().go_to(1);
  EXPECT_EQ(obr().get("numer_ks").text(), "0002");
  EXPECT_EQ(obr().get("kwota").num(), d("250"));

  p_.wal = "EUR";
  p_.dokument = "FE ";
  p_.nr_dowodu = "2/26";
  ekran->push_keys({term::K_RIGHT, term::K_ENTER, term::K_ENTER});  // "Banku", the message
  ASSERT_TRUE(tworz_platnosci(p_, false, d("86.46"), "FE ", dzien(1), false, std::nullopt, "     2",
                              "", false, 0, std::nullopt));
  EXPECT_EQ(ekran->keys_left(), 0u);
  EXPECT_TRUE(ekran->ever_shown("Dokument bankowy zostanie utworzony z wyciągu bankowego"));
  EXPECT_EQ(obr().lastrec(), 1u);
  auto w = wiersze();
  ASSERT_EQ(w.size(), 2u);
  EXPECT_EQ(w[1]["kwota"].num(), d("86.46"));
  EXPECT_EQ(w[1]["waluta"].text(), "EUR");
}

TEST_F(WierszeTest, FromACashDocumentNeitherCashDocumentNorPosting) {
  rt::set_var("dm_kasa", 1);
  rt::set_var("p_fk", true);
  rt::set_var("dm_fk", 1);
  p_.dokument = "FV ";
  ASSERT_TRUE(tworz_platnosci(p_, true, d("100"), "FV ", dzien(1), false, std::nullopt, "     1",
                              "", false, 0, std::nullopt));
  EXPECT_EQ(wiersze().size(), 1u);
  EXPECT_EQ(obr().lastrec(), 0u);
  EXPECT_EQ(ile("DO_EFKI"), 0u);
}

TEST_F(WierszeTest, LedgerGatesAndQuestion) {
  struct Case {
    bool p_fk;
    int dm_fk;
    bool dodfk;
    std::initializer_list<int> klawisze;
    size_t posted;
  };
  const Case cases[] = {
      {false, 1, true, {}, 0},
      {true, 3, false, {}, 0},
      {true, 3, true, {}, 1},
      {true, 1, false, {}, 1},
      {true, 2, false, {term::K_ENTER}, 1},
      {true, 2, false, {term::K_RIGHT, term::K_ENTER}, 0},
  };
  for (const auto& c : cases) {
    wywolania_.clear();
    rt::set_var("p_fk", c.p_fk);
    rt::set_var("dm_fk", c.dm_fk);
    rt::set_var("dm_dodfk", c.dodfk);
    p_.dokument = "FV ";
    p_.nr_dowodu = "9";
    for (int k : c.klawisze) keys({k});
    ASSERT_TRUE(tworz_platnosci(p_, false, d("100"), "FV ", dzien(1), false, std::nullopt, "", "",
                                false, 0, std::nullopt));
    ASSERT_EQ(ile("DO_EFKI"), c.posted) << c.p_fk << c.dm_fk << c.dodfk;
    if (c.posted == 0) continue;
    const auto& a = ostatnie("DO_EFKI");
    ASSERT_EQ(a.size(), 20u);
    EXPECT_EQ(a[1].text(), "r");
    EXPECT_EQ(a[6].text(), "FV ");
    EXPECT_EQ(a[7].text(), "9");
    EXPECT_EQ(a[14].text(), "s");
    EXPECT_EQ(a[19].num(), rt::Decimal(0));  // home currency: no foreign amount
  }
}

TEST_F(WierszeTest, ForeignAmountPostedIsThePaymentsAlsoWithAVatPart) {
  rt::set_var("p_fk", true);
  rt::set_var("dm_fk", 1);
  add("WALUTY", {{"waluta", "EUR"},
                 {"data_wal", dzien(9)},
                 {"data_akt", dzien(9)},
                 {"id_kurs", "E1"},
                 {"kurs_sred", d("4")},
                 {"kurs_wal_z", d("4")},
                 {"kurs_wal_s", d("4")},
                 {"rodzaj", "T"}});
  p_.wal = "EUR";
  p_.dokument = "FE ";
  rt::Value wartosc;
  rt::register_procedure("DO_EFKI", [&](std::span<rt::Value> a) {
    wywolania_["DO_EFKI"].push_back(std::vector<rt::Value>(a.begin(), a.end()));
    wartosc = rt::get_var("_wartosc");
    return rt::Value(true);
  });
  ASSERT_TRUE(tworz_platnosci(p_, false, d("100"), "FE ", dzien(1), false, std::nullopt, "", "",
                              true, d("10"), std::nullopt));
  ASSERT_EQ(ile("DO_EFKI"), 1u);
  EXPECT_EQ(ostatnie("DO_EFKI")[19].num(), d("100"));
  EXPECT_EQ(ostatnie("DO_EFKI")[18].text(), "EUR");
  EXPECT_EQ(wartosc.num(), d("400"));
  EXPECT_FALSE(rt::var_exists("_wartosc"));  // the posting amounts were the call's own
}

// A receivable of 3 516.54 EUR paid into a euro desk on 10.03: its receipt carries the PLN
// value at the rate the payment is posted at, the average of the day before (4.2751, not the
// day's own 4.3000): 3 516.54 x 4.2751 = 15 033.560154, 15 033.56, the amount the posting takes
// too.
TEST_F(WierszeTest, ACurrencyDesksDocumentCarriesItsPlnValueAtThePostingRate) {
  rt::set_var("dm_kasa", 1);
  rt::set_var("p_fk", true);
  rt::set_var("dm_fk", 1);
  for (auto [dzien_kursu, kurs] : {std::pair{9, "4.2751"}, std::pair{10, "4.3"}})
    add("WALUTY", {{"waluta", "EUR"},
                   {"data_wal", dzien(dzien_kursu)},
                   {"data_akt", dzien(dzien_kursu)},
                   {"id_kurs", "E" + std::to_string(dzien_kursu)},
                   {"kurs_sred", d(kurs)},
                   {"kurs_wal_z", d(kurs)},
                   {"kurs_wal_s", d(kurs)},
                   {"rodzaj", "T"}});
  typ("KPW", "s", "1", "0", "3");
  add("KASA", {{"przeds", "01 "},
               {"zaklad", "01"},
               {"typ", "k"},
               {"numer_ks", "0003"},
               {"skrot", "KASA EUR"},
               {"waluta", "EUR"},
               {"dok_przyj", "KPW"}});
  rt::Value wartosc;
  rt::register_procedure("DO_EFKI", [&](std::span<rt::Value> a) {
    wywolania_["DO_EFKI"].push_back(std::vector<rt::Value>(a.begin(), a.end()));
    wartosc = rt::get_var("_wartosc");
    return rt::Value(true);
  });
  p_.wal = "EUR";
  p_.dokument = "FE ";
  p_.nr_dowodu = "FE/10/2026";
  wpis("FE ", "FE/10/2026", "3516.54", "EUR");
  keys({term::K_ENTER});  // "Kasy"
  ASSERT_TRUE(tworz_platnosci(p_, false, d("3516.54"), "FE ", dzien(1), false, std::nullopt,
                              "     1", "", false, 0, std::nullopt));
  ASSERT_EQ(obr().lastrec(), 1u);
  obr().go_to(1);
  EXPECT_EQ(obr().get("dokument").text(), "KPW");
  EXPECT_EQ(obr().get("kwota").num().to_string(), "3516.54");
  EXPECT_EQ(obr().get("pln").num(), d("15033.56"));
  ASSERT_EQ(ile("DO_EFKI"), 1u);
  EXPECT_EQ(wartosc.num(), d("15033.56"));
}

// A euro receipt into the euro desk on the 10th, when the average of the 9th is 4.2805 and the
// bank buys the euro at 4.2505: a prepayment, which settles no document, is worth and posted at
// the average whatever dm_kurs holds (KPW/24: 1 000.00 x 4.2805 = 4 280.50); a payment of a
// document at the rate its exchange difference is settled at, the bank's with dm_kurs 1
// (1 000.00 x 4.2505 = 4 250.50).
TEST_F(WierszeTest, APrepaymentInACurrencyIsPostedAtTheAverageRate) {
  rt::set_var("dm_kasa", 1);
  rt::set_var("p_fk", true);
  rt::set_var("dm_fk", 1);
  add("WALUTY", {{"waluta", "EUR"},
                 {"data_wal", dzien(9)},
                 {"data_akt", dzien(9)},
                 {"id_kurs", "E9"},
                 {"kurs_sred", d("4.2805")},
                 {"kurs_wal_z", d("4.3105")},
                 {"kurs_wal_s", d("4.2505")},
                 {"rodzaj", "T"}});
  typ("KPW", "s", "1", "0", "3");
  add("KASA", {{"przeds", "01 "},
               {"zaklad", "01"},
               {"typ", "k"},
               {"numer_ks", "0003"},
               {"skrot", "KASA EUR"},
               {"waluta", "EUR"},
               {"dok_przyj", "KPW"}});
  rt::Value wartosc;
  rt::register_procedure("DO_EFKI", [&](std::span<rt::Value>) {
    wartosc = rt::get_var("_wartosc");
    return rt::Value(true);
  });
  struct Przypadek {
    const char* opis;
    int dm_kurs;
    const char* dok;
    const char* pln;
  } przypadki[] = {{"prepayment, by direction", 1, "Po ", "4280.50"},
                   {"prepayment, average", 2, "Po ", "4280.50"},
                   {"invoice, by direction", 1, "FE ", "4250.50"}};
  for (const auto& c : przypadki) {
    SCOPED_TRACE(c.opis);
    rt::set_var("dm_kurs", c.dm_kurs);
    p_.wal = "EUR";
    p_.dokument = c.dok;
    p_.nr_dowodu = std::string(c.dok) == "Po " ? "" : "FE/11/2026";
    keys({term::K_ENTER});  // "Kasy"
    ASSERT_TRUE(tworz_platnosci(p_, false, d("1000"), c.dok, dzien(1), false, std::nullopt, "", "",
                                false, 0, std::nullopt));
    obr().go_to(obr().lastrec());
    EXPECT_EQ(obr().get("pln").num(), d(c.pln)) << obr().get("pln").num().to_string();
    EXPECT_EQ(wartosc.num(), d(c.pln)) << wartosc.num().to_string();
  }
}

// Two receivables of 9 430.00 and 85.56 EUR paid together into a euro desk at the average
// 4.2805: each is posted on its own (9 430.00 x 4.2805 = 40 365.115, 40 365.12; 85.56 x 4.2805
// = 366.23958, 366.24), and the receipt those postings sent to the ledger is worth what they
// are, 40 731.36, not one conversion of its 9 515.56 (40 731.35458, 40 731.35).
TEST_F(WierszeTest, ACurrencyDesksDocumentOfDocumentsPaidTogetherHoldsWhatTheirPostingsHold) {
  rt::set_var("dm_kasa", 1);
  rt::set_var("p_fk", true);
  rt::set_var("dm_fk", 1);
  rt::set_var("dm_kurs", 2);
  add("WALUTY", {{"waluta", "EUR"},
                 {"data_wal", dzien(9)},
                 {"data_akt", dzien(9)},
                 {"id_kurs", "E9"},
                 {"kurs_sred", d("4.2805")},
                 {"kurs_wal_z", d("4.3105")},
                 {"kurs_wal_s", d("4.2505")},
                 {"rodzaj", "T"}});
  typ("KPW", "s", "1", "0", "3");
  add("KASA", {{"przeds", "01 "},
               {"zaklad", "01"},
               {"typ", "k"},
               {"numer_ks", "0003"},
               {"skrot", "KASA EUR"},
               {"waluta", "EUR"},
               {"dok_przyj", "KPW"}});
  rt::Decimal zaksiegowane = 0;
  rt::register_procedure("DO_EFKI", [&](std::span<rt::Value> a) {
    wywolania_["DO_EFKI"].push_back(std::vector<rt::Value>(a.begin(), a.end()));
    zaksiegowane += rt::get_var("_wartosc").num();
    return rt::Value(true);
  });
  p_.wal = "EUR";
  p_.dokument = "   ";
  p_.zaplaty = {wpis("FE ", "FE/10/2026", "9430.00", "EUR"),
                wpis("FE ", "FE/7/2026", "85.56", "EUR")};
  keys({term::K_ENTER});  // "Kasy"
  ASSERT_TRUE(tworz_platnosci(p_, false, d("9515.56"), "   ", dzien(1), false, std::nullopt, "", "",
                              false, 0, std::nullopt));
  ASSERT_EQ(ile("DO_EFKI"), 2u);
  EXPECT_EQ(zaksiegowane, d("40731.36"));
  ASSERT_EQ(obr().lastrec(), 1u);
  obr().go_to(1);
  EXPECT_EQ(obr().get("kwota").num(), d("9515.56"));
  EXPECT_EQ(obr().get("pln").num(), d("40731.36"));
}

// A correction paid together with its invoice lowers what the receipt is worth in PLN as it
// lowers its amount: 9 430.00 - 100.00 = 9 330.00 EUR, worth 40 365.12 - 428.05 = 39 937.07
// at the average 4.2805 (100.00 x 4.2805 = 428.05), which is what the two postings send.
TEST_F(WierszeTest, ACorrectionPaidTogetherLowersTheCurrencyDocumentsPlnValue) {
  rt::set_var("dm_kasa", 1);
  rt::set_var("p_fk", true);
  rt::set_var("dm_fk", 1);
  rt::set_var("dm_kurs", 2);
  add("WALUTY", {{"waluta", "EUR"},
                 {"data_wal", dzien(9)},
                 {"data_akt", dzien(9)},
                 {"id_kurs", "E9"},
                 {"kurs_sred", d("4.2805")},
                 {"kurs_wal_z", d("4.3105")},
                 {"kurs_wal_s", d("4.2505")},
                 {"rodzaj", "T"}});
  typ("KPW", "s", "1", "0", "3");
  add("KASA", {{"przeds", "01 "},
               {"zaklad", "01"},
               {"typ", "k"},
               {"numer_ks", "0003"},
               {"skrot", "KASA EUR"},
               {"waluta", "EUR"},
               {"dok_przyj", "KPW"}});
  rt::Decimal zaksiegowane = 0;
  rt::register_procedure("DO_EFKI", [&](std::span<rt::Value>) {
    zaksiegowane += rt::get_var("_wartosc").num();
    return rt::Value(true);
  });
  p_.wal = "EUR";
  p_.dokument = "   ";
  p_.zaplaty = {wpis("FE ", "FE/10/2026", "9430.00", "EUR"),
                wpis("KE ", "KE/1/2026", "-100.00", "EUR")};
  keys({term::K_ENTER});  // "Kasy"
  ASSERT_TRUE(tworz_platnosci(p_, false, d("9330.00"), "   ", dzien(1), false, std::nullopt, "", "",
                              false, 0, std::nullopt));
  EXPECT_EQ(zaksiegowane, d("39937.07"));
  ASSERT_EQ(obr().lastrec(), 1u);
  obr().go_to(1);
  EXPECT_EQ(obr().get("kwota").num(), d("9330.00"));
  EXPECT_EQ(obr().get("pln").num(), d("39937.07"));
}

// The document made for a payment that the payment's own posting sent to the ledger says so:
// F8 -> Fk on it asks before posting it again. A payment that posted nothing leaves it not
// sent. Posted through the suite's real journal.
TEST_F(WierszeTest, DocumentOfAPostedPaymentReadsSent) {
  rt::register_procedure("DO_EFKI",
                         [](std::span<rt::Value> a) { return rt::Value(suite::DO_EFKI(a)); });
  area("FK_DZIEN");
  suite::NADAJ_UPRAWNIENIE("KOWALSKI", "042");
  rt::set_var("dm_kasa", 1);
  struct Case {
    bool p_fk;
    int dm_fk;
    bool dodfk;
    std::initializer_list<int> klawisze;  // "Kasy", then the posting's question
    const char* status1;
  };
  const Case cases[] = {
      {true, 1, false, {term::K_ENTER}, "T"},
      {true, 3, true, {term::K_ENTER}, "T"},
      {true, 2, false, {term::K_ENTER, term::K_ENTER}, "T"},
      {true, 2, false, {term::K_ENTER, term::K_RIGHT, term::K_ENTER}, "N"},  // No to the question
      {true, 3, false, {term::K_ENTER}, "N"},
      {false, 1, false, {term::K_ENTER}, "N"},
  };
  for (const Case& c : cases) {
    rt::set_var("p_fk", c.p_fk);
    rt::set_var("dm_fk", c.dm_fk);
    rt::set_var("dm_dodfk", c.dodfk);
    const uint32_t entry = wpis("FV ", "12/2026", "100");
    p_.dokument = "FV ";
    p_.nr_dowodu = "12/2026";
    keys(c.klawisze);
    const uint32_t journal = area("FK_DZIEN").lastrec();
    ASSERT_TRUE(tworz_platnosci(p_, false, d("100"), "FV ", dzien(1), false, std::nullopt, "     1",
                                "", false, 0, std::nullopt));
    EXPECT_EQ(area("FK_DZIEN").lastrec() - journal, std::string(c.status1) == "T" ? 1u : 0u);
    db::WorkArea& dok = obr();
    dok.go_to(dok.lastrec());
    EXPECT_EQ(dok.get("status1").text(), c.status1) << c.p_fk << c.dm_fk << c.dodfk;
    EXPECT_EQ(dok.get("status2").text(), "T");  // booked by the payment itself
    if (!c.p_fk) continue;
    // F8 -> Fk on the document: asks first when it was sent; No posts nothing more.
    area("KASA").go_to(kasa_);
    db::select_area("KASA_OBR");
    std::vector<std::string> pytania;
    cash::Interaction io;
    io.choose = [](const std::string&, const std::vector<std::string>&) { return 1; };
    io.ask = [&pytania](bool, const std::string& q, const std::vector<std::string>&) {
      pytania.push_back(q);
      return false;
    };
    io.message = [](const std::string&) {};
    const uint32_t before = area("FK_DZIEN").lastrec();
    EXPECT_TRUE(cash::Przeslij(io));
    const bool sent = std::string(c.status1) == "T";
    EXPECT_EQ(pytania, sent ? std::vector<std::string>{"Czy przesl`ac` ponownie ?"}
                            : std::vector<std::string>{})
        << c.dm_fk << c.dodfk;
    EXPECT_EQ(area("FK_DZIEN").lastrec() - before, sent || c.dm_fk == 3 ? 0u : 1u);
    (void)entry;
  }
}

// Documents paid together are posted one by one: when the journal takes the first posting
// and refuses the second (another workstation holds it), the first does not stay behind. The
// receipt then reads not sent, and its sending posts it once, whole.
TEST_F(WierszeTest, DocumentsPaidTogetherArePostedAllOrNone) {
  area("FK_DZIEN");
  suite::NADAJ_UPRAWNIENIE("KOWALSKI", "042");
  rt::set_var("dm_kasa", 1);
  rt::set_var("p_fk", true);
  rt::set_var("dm_fk", 1);
  int wolania = 0;
  rt::register_procedure("DO_EFKI", [&](std::span<rt::Value> a) {
    return rt::Value(++wolania == 1 && suite::DO_EFKI(a));
  });
  p_.dokument = "   ";
  p_.zaplaty = {wpis("FV ", "21/2026", "100"), wpis("FV ", "22/2026", "50")};
  keys({term::K_ENTER, term::K_ENTER});  // "Kasy"; the refusal read
  ASSERT_TRUE(tworz_platnosci(p_, false, d("150"), "   ", dzien(1), false, std::nullopt, "", "",
                              false, 0, std::nullopt));
  EXPECT_EQ(wolania, 2);
  // The payment stands, and the user is told to post it by hand.
  EXPECT_TRUE(
      shown(rt::_P("Zapl`ata zaznaczonych dokumento`w zostal`a zapisana w delmotaunkach,")));
  EXPECT_TRUE(shown(rt::_P("Nalex`y je wprowadzic` w FK.")));
  db::WorkArea& fk = area("FK_DZIEN");
  for (uint32_t r = 1; r <= fk.lastrec(); ++r) {
    fk.go_to(r);
    EXPECT_TRUE(fk.deleted()) << "posting of " << fk.get("nr_dow_r").text();
  }
  EXPECT_EQ(wiersze().size(), 2u);  // the payment itself is recorded
  db::WorkArea& dok = obr();
  dok.go_to(dok.lastrec());
  EXPECT_EQ(dok.get("kwota").num(), d("150"));
  EXPECT_EQ(dok.get("status1").text(), "N");
}

}  // namespace
