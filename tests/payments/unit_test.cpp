// A payment as one unit: killed after any of its table writes (payment rows, lowered entries,
// cash document, desk balance, type number), the next process to open the directory
// finds every table as before the payment, the orders agreeing, and the rollback in the log.
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <tuple>

#include "payments/platnosc.h"
#include "payments_fixture.h"
#include "platform/suite/cash/kasa_dok.h"
#include "tests/support/enterprise_fixture.h"
#include "tests/support/holder.h"
#include "tests/support/kill_test.h"
#include "tests/support/workstation.h"

namespace {

using payments::zapis_zapl;

class PaymentUnitTest : public PaymentsTest {};

// Every key awaited inside a unit of change, written down by the program while this lives.
class WaitsInUnit {
 public:
  explicit WaitsInUnit(std::string log) : log_(std::move(log)) {
    if (const char* was = std::getenv("DELMOTA_WAIT_IN_UNIT")) was_ = was;
    ::setenv("DELMOTA_WAIT_IN_UNIT", log_.c_str(), 1);
  }
  ~WaitsInUnit() {
    if (was_)
      ::setenv("DELMOTA_WAIT_IN_UNIT", was_->c_str(), 1);
    else
      ::unsetenv("DELMOTA_WAIT_IN_UNIT");
  }
  std::string logged() const {
    std::ifstream in(log_);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }

 private:
  std::string log_;
  std::optional<std::string> was_;
};

TEST_F(PaymentUnitTest, KilledAfterAnyWriteLeavesNoPartOfThePayment) {
  rt::set_var("dm_kasa", 1);
  const uint32_t a = wpis("FV ", "A", "60"), b = wpis("FV ", "B", "30");
  area("DZIENNIK");
  const int completed_at = testing_support::kill_after_each_write(
      *data_, {"DELMOTA", "PLATNOSC", "KASA", "KASA_OBR", "DOKUMENT"},
      [&] {
        area("DELMOTA").go_to(a);
        db::select_area("DELMOTA");
        p_.zaplaty = {a, b};
        p_.wplata = d("90");
        keys({term::K_ENTER});
        return zapis_zapl(p_, false, 0, nullptr, false, std::nullopt);
      },
      [&] { return area("KASA").lastrec() == 2; });
  // Two payment rows, the cash document, the desk, the type's last number, the rows' link to
  // the document and the two lowered entries: nine writes, each followed by a kill, before the
  // payment went through.
  EXPECT_EQ(completed_at, 10);
  // Each rollback's notice names the entries paid, which stand, by their numbers, and the
  // receipt the payment had made (once its row was written) by what it was: its number was
  // never kept, and the next receipt takes it.
  const std::string entries = "Dokumenty tej zmiany: FV A, FV B";
  int with_receipt = 0;
  for (const std::string& notice : testing_support::kept_notices(data_->firm_dir())) {
    const bool receipt = notice.find(entries + ", KP z dnia 10.03.2026 (kontrahent 1, 90.00)\n") !=
                         std::string::npos;
    with_receipt += receipt ? 1 : 0;
    EXPECT_TRUE(receipt || notice.find(entries + "\n") != std::string::npos) << notice;
  }
  EXPECT_GT(with_receipt, 0);
  EXPECT_EQ(do_zaplaty(a), d("0"));
  EXPECT_EQ(do_zaplaty(b), d("0"));
}

// The desk's documents stay locked by another workstation past the wait: the payment is
// refused whole, its rows and lowered entries put back, and the user is told, rather than a
// payment standing without its cash document.
TEST_F(PaymentUnitTest, ACashDocumentKeptOutByOtherWorkstationsRefusesThePayment) {
  rt::set_var("dm_kasa", 1);
  const uint32_t a = wpis("FV ", "A", "60");
  const std::vector<std::string> tables = {"DELMOTA", "PLATNOSC", "KASA", "KASA_OBR", "DOKUMENT"};
  auto state = [&] {
    db::flush_all();
    return testing_support::live_row_bytes(data_->firm_dir(), tables);
  };
  const std::string before = state();
  suite::set_czekaj_na_dokument_ms(50);
  {
    testing_support::Holder other(
        testing_support::Holder::TablePath{data_->firm_dir() + "KASA_OBR"},
        testing_support::Holder::Numbering{});
    ASSERT_TRUE(other.held());
    area("DELMOTA").go_to(a);
    db::select_area("DELMOTA");
    p_.wplata = d("60");
    keys({term::K_ENTER, term::K_ENTER});
    EXPECT_FALSE(zapis_zapl(p_, false, 0, nullptr, false, std::nullopt));
    EXPECT_TRUE(shown(rt::_P("Zapl`ata nie zostal`a zapisana."))) << ekran();
  }
  suite::set_czekaj_na_dokument_ms(0);
  EXPECT_TRUE(state() == before);
  EXPECT_EQ(do_zaplaty(a), d("60"));
}

// A payment in cash with the ledger asked for (dm_fk 2) stands at each of its questions while
// another workstation saves a KP of 10.00 on the desk the payment's receipt goes to and one of
// 20.00 on another desk: both are saved, numbered apart from the payment's own, since every
// question is answered before the payment holds the desk's row or the KP type's.
TEST_F(PaymentUnitTest, OtherWorkstationsReceiptsAreSavedWhileThePaymentAsks) {
  rt::set_var("dm_kasa", 1);
  rt::set_var("p_fk", true);
  rt::set_var("dm_fk", 2);
  const uint32_t druga = add("KASA", {{"przeds", "01 "},
                                      {"zaklad", "01"},
                                      {"typ", "k"},
                                      {"numer_ks", "0003"},
                                      {"skrot", "KASA A"},
                                      {"waluta", "PLN"},
                                      {"dok_przyj", "KP "}});
  const char* const tabele[] = {"DELMOTA", "PLATNOSC", "DOKUMENT", "KASA", "KASA_OBR"};
  const auto kp = [&](uint32_t kasa, const char* kwota) {
    suite::NowyDokKasowy k;
    k.kasa_rec = kasa;
    k.dokument = "KP ";
    k.numer = 1;
    k.kolejny_numer = true;
    k.data_ksg = dzien(10);
    k.kontrahent = "     2";
    k.kwota = d(kwota);
    return suite::zapisz_nowy_dok(k).wynik == suite::WynikDok::zapisany;
  };
  for (const char* pytanie : {"Kwoty przesyłać do:", "Czy przesłać dane do FK ?"}) {
    SCOPED_TRACE(pytanie);
    const uint32_t w = wpis("FV ", "134/2026", "7258.10");
    testing_support::Workstation a({[&] {
                                      testing_support::install_default_answers();
                                      for (const char* t : tabele) data_->open(t);
                                      return true;
                                    },
                                    [&] { return kp(kasa_, "10") && kp(druga, "20"); }});
    ASSERT_TRUE(a.step());
    std::unique_ptr<term::VirtualScreenScope> scope;
    auto* screen = testing_support::open_recording_screen(scope);
    bool zapisane = false;
    screen->while_shown(pytanie, [&] { zapisane = a.step(); });
    screen->push_keys({term::K_ENTER, term::K_ENTER, term::K_ENTER});  // "Kasy", KASA, "Tak"
    na_wpisie(w);
    p_.dokument = "FV ";
    p_.nr_dowodu = "134/2026";
    p_.wplata = d("7258.10");
    ASSERT_TRUE(zapis_zapl(p_, false, 0, nullptr, false, std::nullopt)) << ekran();
    EXPECT_TRUE(zapisane);
    EXPECT_EQ(screen->keys_left(), 0u);
  }
  db::close_all_areas();
  for (const char* t : tabele) data_->open(t);
  // 1 000.00 + 2 x (7 258.10 + 10.00) in the desk, 2 x 20.00 in the other.
  area("KASA").go_to(kasa_);
  EXPECT_EQ(area("KASA").get("stan").num(), d("15536.20"));
  area("KASA").go_to(druga);
  EXPECT_EQ(area("KASA").get("stan").num(), d("40"));
  db::WorkArea& obr = area("KASA_OBR");
  std::set<std::string> numery;
  for (uint32_t r = 1; r <= obr.lastrec(); ++r) {
    obr.go_to(r);
    numery.insert(rt::TRIM(obr.get("nr_dowodu").text()));
  }
  EXPECT_EQ(numery.size(), 6u);
  EXPECT_EQ(ile("DO_EFKI"), 2u);
}

// A payment of 100.00 EUR in cash with the ledger asked for and the day's rate to choose: the
// choice of the rate, "Kwoty przesyl`ac` do:", the choice of the desk and the ledger question
// are each asked with no unit of change open, in that order; the receipt takes the rate chosen
// (the bank's buying rate of 10.03, 100.00 x 4.1000 = 410.00).
TEST_F(PaymentUnitTest, EveryQuestionOfACurrencyPaymentInCashIsAskedBeforeItsUnit) {
  rt::set_var("dm_kasa", 1);
  rt::set_var("p_fk", true);
  rt::set_var("dm_fk", 2);
  rt::set_var("dm_waldzis", true);
  for (auto [dzien_kursu, sredni, z, s] :
       {std::tuple{9, "4.0000", "4.1000", "3.9000"}, {10, "4.2000", "4.3000", "4.1000"}})
    add("WALUTY", {{"waluta", "EUR"},
                   {"data_wal", dzien(dzien_kursu)},
                   {"data_akt", dzien(dzien_kursu)},
                   {"id_kurs", "E" + std::to_string(dzien_kursu)},
                   {"kurs_sred", d(sredni)},
                   {"kurs_wal_z", d(z)},
                   {"kurs_wal_s", d(s)},
                   {"rodzaj", "T"}});
  typ("KPE", "s", "1", "0", "3");
  for (const char* nr : {"0011", "0012"})
    add("KASA", {{"przeds", "01 "},
                 {"zaklad", "01"},
                 {"typ", "k"},
                 {"numer_ks", nr},
                 {"skrot", std::string("EUR ") + nr},
                 {"waluta", "EUR"},
                 {"dok_przyj", "KPE"}});
  const uint32_t w = wpis("FV ", "7/2026", "100", "EUR");
  std::unique_ptr<term::VirtualScreenScope> scope;
  auto* screen = testing_support::open_recording_screen(scope);
  std::vector<std::string> kolejnosc;
  for (const char* pytanie :
       {"Kurs waluty EUR z dnia:", "Kwoty przesyłać do:", "EUR 0012", "Czy przesłać dane do FK ?"})
    screen->while_shown(pytanie, [&kolejnosc, pytanie] { kolejnosc.push_back(pytanie); });
  // The day itself, "Kasy", the first desk, "Tak".
  screen->push_keys({term::K_ENTER, term::K_ENTER, term::K_ENTER, term::K_ENTER});
  na_wpisie(w);
  p_.wal = "EUR";
  p_.dokument = "FV ";
  p_.nr_dowodu = "7/2026";
  p_.wplata = d("100");
  const WaitsInUnit waits(data_->firm_dir() + "waits.txt");
  ASSERT_TRUE(zapis_zapl(p_, false, 0, nullptr, false, std::nullopt)) << ekran();
  EXPECT_EQ(waits.logged(), "");
  EXPECT_EQ(screen->keys_left(), 0u);
  EXPECT_EQ(kolejnosc, (std::vector<std::string>{"Kurs waluty EUR z dnia:", "Kwoty przesyłać do:",
                                                 "EUR 0012", "Czy przesłać dane do FK ?"}));
  db::WorkArea& obr = area("KASA_OBR");
  ASSERT_EQ(obr.lastrec(), 1u);
  obr.go_to(1);
  EXPECT_EQ(obr.get("dokument").text(), "KPE");
  EXPECT_EQ(obr.get("numer_ks").text(), "0011");
  EXPECT_EQ(obr.get("pln").num(), d("410"));
  EXPECT_EQ(ile("DO_EFKI"), 1u);
}

// A payment of 100.00 EUR with the ledger on and no rate of the currency at all: the payment
// stands, unposted, and "no rate" is told once its change has ended.
TEST_F(PaymentUnitTest, APostingWithoutARateIsToldAfterThePaymentsUnit) {
  rt::set_var("p_fk", true);
  rt::set_var("dm_fk", 1);
  const uint32_t w = wpis("FV ", "8/2026", "100", "EUR");
  std::unique_ptr<term::VirtualScreenScope> scope;
  auto* screen = testing_support::open_recording_screen(scope);
  screen->push_keys({term::K_ENTER, term::K_ENTER, term::K_ENTER});
  na_wpisie(w);
  p_.wal = "EUR";
  p_.dokument = "FV ";
  p_.nr_dowodu = "8/2026";
  p_.wplata = d("100");
  const WaitsInUnit waits(data_->firm_dir() + "waits.txt");
  ASSERT_TRUE(zapis_zapl(p_, false, 0, nullptr, false, std::nullopt)) << ekran();
  EXPECT_EQ(waits.logged(), "");
  EXPECT_TRUE(screen->ever_shown("Brak kursu waluty EUR na dzień 10.03.2026 !")) << ekran();
  EXPECT_EQ(ile("DO_EFKI"), 0u);
  EXPECT_EQ(do_zaplaty(w), d("0"));
}

}  // namespace
