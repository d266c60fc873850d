// A single transfer from a payment on a small data directory: the record in the file, its
// register row, and the transfers refused before anything is written.
#include "transfers/pisz_przel.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/rt/expr.h"
#include "platform/rt/files.h"
#include "platform/rt/text.h"
#include "platform/rt/vars.h"
#include "platform/suite/registry/procedures.h"
#include "platform/term/keys.h"
#include "platform/term/terminal.h"
#include "tests/support/datadir_fixture.h"
#include "tests/support/enterprise_fixture.h"
#include "tests/support/held_locks.h"
#include "tests/support/holder.h"
#include "tests/support/kill_test.h"
#include "transfers/transfers.h"
#include "transfers/writer.h"

namespace transfers {
namespace {

using namespace term;
namespace fs = std::filesystem;

class PiszPrzelTest : public ::testing::Test {
 protected:
  testing_support::LocksAtStart locks_at_start_;
  void SetUp() override {
    data_ = testing_support::enterprise_data_dir();
    out_ = fs::path(data_->root()) / "przelewy";
    fs::create_directories(out_);
    testing_support::declare_enterprise_publics(
        {{"qeloperator", "KOWALSKI"},
         {"dm_przel_k", rt::Value(out_.string() + "/")},
         {"dm_przel_n", "przelew.txt"},
         {"dm_przel_p", 2},
         {"dm_przel_d", "10500028"},
         {"dm_przel_o", 3},
         {"dm_przel_m", 1},
         {"dm_przel_z", 1},
         {"dm_przel_c", 1},
         {"p_pol", 2},
         {"pro_tyt", false},
         {"dm_kasa", 2},
         {"_wplata", rt::Value(rt::Decimal::from_units(123456, 2))}});
    data_->add("ZAKLAD", {{"przeds", "01 "},
                          {"zaklad", "01"},
                          {"nazwa", "Firma Testowa"},
                          {"miasto", "Krakow"},
                          {"kod", "30001"},
                          {"ulica", "Dluga"},
                          {"nr_d", "5"},
                          {"konto", "61109010140000071219812874"}});
    data_->add("KONTRAHE", {{"przeds", "01 "},
                            {"kontrahent", "     7"},
                            {"skrot", "HURT"},
                            {"nazwa", "Hurtownia"},
                            {"miasto", "Lodz"},
                            {"kod", "90001"},
                            {"ulica", "Piotrkowska"},
                            {"nr_d", "100"},
                            {"nip", "123-456-32-18"},
                            {"konto", "PL61109010140000071219812874"}});
    data_->open("PRZELWEZ");
    db::WorkArea& k = data_->open("KONTRAHE");
    k.go_top();
    locks_at_start_.mark();
  }
  void TearDown() override {
    locks_at_start_.check();
    data_.reset();
    rt::clear_all_vars();
  }
  void enters(int n) {
    for (int i = 0; i < n; ++i) screen_.vb().push_key(K_ENTER);
  }
  PiszPrzel payment() {
    PiszPrzel a;
    a.opis = {"", "", "", "FV 1"};
    a.przel_data = rt::Date::from_ymd(2026, 12, 14);
    a.waluta = "PLN";
    a.dokument = "FV ";
    a.nr_dowodu = "1/2026";
    return a;
  }
  std::string file(const char* name) {
    std::ifstream f(out_ / name, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
  }
  uint64_t register_rows() { return data_->open("PRZELWEZ").rec_count(); }

  std::unique_ptr<testing_support::DataDir> data_;
  fs::path out_;
  VirtualScreenScope screen_;
};

TEST_F(PiszPrzelTest, WritesTheRecordAndRegistersIt) {
  PiszPrzel a = payment();
  enters(6);                      // file name, four lines, amount
  screen_.vb().push_keys({'N'});  // no acknowledgement
  ASSERT_TRUE(pisz_przel(a));
  EXPECT_EQ(screen_.vb().keys_left(), 0u);
  const std::string rec = file("przelew.txt");
  EXPECT_TRUE(
      rec.starts_with("110,20261214,123456,10500028,0,\"61109010140000071219812874\","
                      "\"PL61109010140000071219812874\","))
      << rec;
  EXPECT_NE(rec.find(rt::_P("\"Zapl`ata za dokument:|FV -1/2026||\"")), std::string::npos) << rec;
  EXPECT_EQ(a.konto_kontr, "PL61109010140000071219812874");
  db::WorkArea& p = data_->open("PRZELWEZ");
  ASSERT_FALSE(p.eof());
  EXPECT_EQ(p.get("kontrahent").text(), "     7");
  EXPECT_EQ(p.get("wartosc").num(), rt::Decimal::from_units(123456, 2));
  EXPECT_EQ(rt::ALLTRIM(p.get("odnosnik").text()), "1");
  EXPECT_EQ(rt::var_number("_kw_podatku"), rt::Decimal(0));
}

TEST_F(PiszPrzelTest, AnInvalidAccountWritesAndRegistersNothing) {
  db::WorkArea& k = data_->open("KONTRAHE");
  ASSERT_TRUE(k.lock_record(k.recno()));
  k.put("konto", rt::Value("62109010140000071219812874"));
  k.unlock();
  PiszPrzel a = payment();
  enters(6);
  enters(1);  // closes the message naming the counterparty
  EXPECT_FALSE(pisz_przel(a));
  EXPECT_EQ(screen_.vb().keys_left(), 0u);
  EXPECT_FALSE(fs::exists(out_ / "przelew.txt"));
  EXPECT_EQ(register_rows(), 0u);
}

// Esc at the choice among AGROMAX's two accounts is told as a choice left, not as an
// account missing or wrong, and nothing is written or registered.
TEST_F(PiszPrzelTest, EscAtThePayeesAccountChoiceIsToldAsLeft) {
  db::WorkArea& k = data_->open("KONTRAHE");
  ASSERT_TRUE(k.lock_record(k.recno()));
  k.put("skrot", rt::Value("AGROMAX"));
  k.put("konto1", rt::Value("20102055581111123456789012"));
  k.unlock();
  std::unique_ptr<VirtualScreenScope> scope;
  auto* ekran = testing_support::open_recording_screen(scope);
  PiszPrzel a = payment();
  for (int i = 0; i < 6; ++i) ekran->push_key(K_ENTER);  // file name, four lines, amount
  ekran->push_keys({K_ESC, K_ENTER});  // the payee's accounts left; the message read
  EXPECT_FALSE(pisz_przel(a));
  EXPECT_EQ(ekran->keys_left(), 0u);
  EXPECT_TRUE(ekran->ever_shown("Zrezygnowano z wyboru rachunku: kontrahent AGROMAX"));
  EXPECT_FALSE(ekran->ever_shown("Niepoprawny numer rachunku"));
  EXPECT_FALSE(fs::exists(out_ / "przelew.txt"));
  EXPECT_EQ(register_rows(), 0u);
}

// A transfer in the file has left the bank: Enter at "Kwoty przesyl`ac` do:" makes the bank's
// payout of 1 234.56, not the cash desk's.
TEST_F(PiszPrzelTest, ATransferInTheFileOffersItsAmountToTheBankFirst) {
  rt::set_var("dm_kasa", 1);
  for (const char* typ : {"k", "b"})
    data_->add("KASA", {{"przeds", "01 "},
                        {"zaklad", "01"},
                        {"typ", typ},
                        {"numer_ks", "0001"},
                        {"skrot", typ},
                        {"dok_wyd", std::string(typ) == "k" ? "KW " : "BW "},
                        {"waluta", "PLN"},
                        {"stan", rt::Decimal::from_units(500000, 2)}});
  for (const char* sym : {"KW ", "BW "})
    data_->add("DOKUMENT", {{"przeds", "01 "},
                            {"zaklad", "01"},
                            {"dokument", sym},
                            {"oper_kier", "z"},
                            {"delmota", "3"},
                            {"dewizy", "0"}});
  std::unique_ptr<VirtualScreenScope> scope;
  auto* ekran = testing_support::open_recording_screen(scope);
  PiszPrzel a = payment();
  a.czy_kasabank = true;
  for (int i = 0; i < 6; ++i) ekran->push_key(K_ENTER);  // file name, four lines, amount
  ekran->push_keys({'N', K_ENTER});  // no acknowledgement; the document as offered
  EXPECT_TRUE(pisz_przel(a));
  EXPECT_EQ(ekran->keys_left(), 0u);
  db::WorkArea& obr = data_->open("KASA_OBR");
  ASSERT_EQ(obr.rec_count(), 1u);
  obr.go_to(1);
  EXPECT_EQ(obr.get("typ").text(), "b");
  EXPECT_EQ(obr.get("dokument").text(), "BW ");
  EXPECT_EQ(obr.get("kwota").num(), rt::Decimal::from_units(123456, 2));
}

// A transfer of 1 234.56 whose payout the cash desk (holding 100.00) refuses: the order stays
// in the file and the register, no cash document is made, and the refusal says that the
// transfer stands.
TEST_F(PiszPrzelTest, ACashDocumentTheDeskRefusesLeavesTheTransferAndSaysSo) {
  rt::set_var("dm_kasa", 1);
  data_->add("KASA", {{"przeds", "01 "},
                      {"zaklad", "01"},
                      {"typ", "k"},
                      {"numer_ks", "0001"},
                      {"skrot", "KASA PLN"},
                      {"dok_wyd", "KW "},
                      {"waluta", "PLN"},
                      {"stan", rt::Decimal::from_units(10000, 2)}});
  data_->add("DOKUMENT", {{"przeds", "01 "},
                          {"zaklad", "01"},
                          {"dokument", "KW "},
                          {"oper_kier", "z"},
                          {"delmota", "3"},
                          {"dewizy", "0"}});
  std::unique_ptr<VirtualScreenScope> scope;
  auto* ekran = testing_support::open_recording_screen(scope);
  PiszPrzel a = payment();
  a.czy_kasabank = true;
  for (int i = 0; i < 6; ++i) ekran->push_key(K_ENTER);  // file name, four lines, amount
  // No acknowledgement; "Kasy"; the refusal read.
  ekran->push_keys({'N', K_LEFT, K_ENTER, K_ENTER});
  EXPECT_TRUE(pisz_przel(a));
  EXPECT_EQ(ekran->keys_left(), 0u);
  EXPECT_TRUE(ekran->ever_shown("Brak środków w kasie na wypłatę !"));
  EXPECT_TRUE(ekran->ever_shown("Przelew został zapisany w pliku i w rejestrze przelewów."));
  EXPECT_TRUE(fs::exists(out_ / "przelew.txt"));
  EXPECT_EQ(register_rows(), 1u);
  EXPECT_EQ(data_->open("KASA_OBR").rec_count(), 0u);
}

TEST_F(PiszPrzelTest, AForeignCurrencyInAPlnFormatWritesAndRegistersNothing) {
  PiszPrzel a = payment();
  a.waluta = "EUR";
  enters(6);
  enters(1);  // closes the message naming the currency
  EXPECT_FALSE(pisz_przel(a));
  EXPECT_EQ(screen_.vb().keys_left(), 0u);
  EXPECT_FALSE(fs::exists(out_ / "przelew.txt"));
  EXPECT_EQ(register_rows(), 0u);
}

TEST_F(PiszPrzelTest, EscOrAMissingDirectoryWritesNothing) {
  PiszPrzel a = payment();
  screen_.vb().push_keys({K_ESC});
  EXPECT_FALSE(pisz_przel(a));
  EXPECT_EQ(a.format, 0);

  rt::set_var("dm_przel_k", (out_ / "brak").string());
  enters(1);  // closes the message
  EXPECT_FALSE(pisz_przel(a));
  EXPECT_EQ(screen_.vb().keys_left(), 0u);
  EXPECT_EQ(register_rows(), 0u);
}

TEST_F(PiszPrzelTest, PaymentEntryCallsItByNameWithoutArguments) {
  register_procedures();
  rt::PrivateFrame payment;
  payment.declare("_d_zapl", rt::Date::from_ymd(2026, 12, 10));
  payment.declare("_wal_", "PLN");
  payment.declare("_dokument", "FV ");
  payment.declare("_nr_dowodu", "7/2026");
  payment.declare("_kw_podatku", rt::Value(rt::Decimal(5)));
  enters(6);
  screen_.vb().push_keys({'N'});
  std::vector<rt::Value> none;
  const rt::Value r = rt::call_procedure("pisz_przel", none);
  ASSERT_TRUE(r.is_logical() && r.logical());
  EXPECT_EQ(screen_.vb().keys_left(), 0u);
  const std::string rec = file("przelew.txt");
  EXPECT_TRUE(rec.starts_with("110,20261210,123456,")) << rec;
  EXPECT_NE(rec.find("FV -7/2026"), std::string::npos) << rec;
  EXPECT_EQ(rt::var_number("_kw_podatku"), rt::Decimal(0));  // an ordinary transfer
  EXPECT_EQ(register_rows(), 1u);
}

// Payment entry's title texts for two documents: the words for several documents, the amount
// shown but not asked (file name and four lines only), the documents in the record and the
// register's title.
TEST_F(PiszPrzelTest, SeveralDocumentsFromPaymentEntryKeepTheAmount) {
  register_procedures();
  rt::PrivateFrame payment;
  payment.declare("_d_zapl", rt::Date::from_ymd(2026, 12, 10));
  payment.declare("_wal_", "PLN");
  payment.declare("_dokument", "   ");
  payment.declare("_nr_dowodu", std::string(50, ' '));
  std::vector<rt::Value> args(14);
  args[2] = rt::Value(rt::Array{rt::Value(rt::_P("Zapl`ata za dokumenty:")), rt::Value(""),
                                rt::Value(""), rt::Value("FZ Z/1, FZ Z/2")});
  args[11] = rt::Value(false);
  args[12] = rt::Value(false);
  // The dialog at its first field: the amount stands beside its label, not as a field.
  EXPECT_THROW(rt::call_procedure("pisz_przel", args), term::ScriptUsedUp);
  EXPECT_TRUE(screen_.vb().contains("Kwota:           1234.56"));
  enters(5);
  screen_.vb().push_keys({'N'});
  const rt::Value r = rt::call_procedure("pisz_przel", args);
  ASSERT_TRUE(r.is_logical() && r.logical());
  EXPECT_EQ(screen_.vb().keys_left(), 0u);
  const std::string rec = file("przelew.txt");
  EXPECT_TRUE(rec.starts_with("110,20261210,123456,")) << rec;
  EXPECT_NE(rec.find(rt::_P("\"Zapl`ata za dokumenty:|FZ Z/1, FZ Z/2||\"")), std::string::npos)
      << rec;
  EXPECT_EQ(rt::TRIM(data_->open("PRZELWEZ").get("tytulem").text()),
            rt::PADR(rt::_P("Zapl`ata za dokumenty:"), 35) + " FZ Z/1, FZ Z/2");
}

// The order's record, its register row and its bank payout are one change: killed after any of
// its writes, the next process finds the tables as before and the file, which held that record
// alone, gone, and its log names the order taken out. Run through, it wrote nothing outside it.
TEST_F(PiszPrzelTest, AKilledOrderLeavesNeitherItsRecordNorItsRows) {
  rt::set_var("dm_kasa", 1);
  data_->add("KASA", {{"przeds", "01 "},
                      {"zaklad", "01"},
                      {"typ", "b"},
                      {"numer_ks", "0001"},
                      {"skrot", "BANK PLN"},
                      {"dok_wyd", "BW "},
                      {"waluta", "PLN"},
                      {"stan", rt::Decimal::from_units(500000, 2)}});
  data_->add("DOKUMENT", {{"przeds", "01 "},
                          {"zaklad", "01"},
                          {"dokument", "BW "},
                          {"oper_kier", "z"},
                          {"delmota", "3"},
                          {"dewizy", "0"}});
  enters(6);                               // file name, four lines, amount
  screen_.vb().push_keys({'N', K_ENTER});  // no acknowledgement; the bank
  const fs::path file = out_ / "przelew.txt";
  const int completed_at = testing_support::kill_after_each_write(
      *data_, {"PRZELWEZ", "KASA", "KASA_OBR", "DOKUMENT"},
      [&] {
        testing_support::LooseWrites loose;
        data_->open("ZAKLAD");
        data_->open("PRZELWEZ");
        data_->open("KONTRAHE").go_top();
        PiszPrzel a = payment();
        a.czy_kasabank = true;
        const bool written = pisz_przel(a);
        for (const std::string& t : loose.tables())
          std::fprintf(stderr, "child: %s written outside the change\n", t.c_str());
        return written && loose.tables().empty();
      },
      [&] {
        db::WorkArea& log = data_->open("DZIENNIK");  // the first open settles the directory
        // The log's text runs on over its rows.
        std::string logged;
        for (uint32_t r = 1; r <= log.lastrec(); ++r) {
          log.go_to(r);
          logged += rt::TRIM(log.text("tekst")) + " ";
        }
        const std::string order = "przelew.txt usunie`to zlecenie przerwanej zmiany procesu ";
        const std::string label = ": Przelew dla Hurtownia za FV 1/2026: 1 234.56 PLN";
        int named = 0;
        for (size_t at = logged.find(order); at != std::string::npos;
             at = logged.find(order, at + 1)) {
          const size_t end = logged.find(' ', at + order.size());
          named += logged.compare(end - 1, label.size(), label) == 0;
        }
        // One order named for each change rolled back.
        int rolled_back = 0;
        for (size_t at = logged.find("Wycofano niedokon`czona` zmiane`"); at != std::string::npos;
             at = logged.find("Wycofano niedokon`czona` zmiane`", at + 1))
          ++rolled_back;
        return named == rolled_back && !fs::exists(file);
      });
  // The register row, then the payout: its row, the account's balance, the type's number.
  EXPECT_EQ(completed_at, 5);
  EXPECT_NE(this->file("przelew.txt").find("123456"), std::string::npos);
  EXPECT_EQ(register_rows(), 1u);
  EXPECT_EQ(data_->open("KASA_OBR").rec_count(), 1u);
}

// Another workstation holds the register's numbering past the wait: the order is refused, its
// record is cut back out of the file (a transfer on its own: the file goes; a package's later
// transfer: the file keeps the earlier one), and the refusal is told with nothing held.
TEST_F(PiszPrzelTest, ARegistrationRefusedTakesTheRecordBackOutOfTheFile) {
  for (const bool package : {false, true}) {
    SCOPED_TRACE(package ? "a package" : "on its own");
    PiszPrzel a = payment();
    std::string first;
    if (package) {
      a.paczka = 1;
      a.uchwyt = kCreateAndKeepOpen;
      enters(6);
      screen_.vb().push_keys({'N'});
      ASSERT_TRUE(pisz_przel(a));
      first = file("przelew.txt");
    }
    std::unique_ptr<VirtualScreenScope> scope;
    auto* ekran = testing_support::open_recording_screen(scope);
    {
      testing_support::Holder other(
          testing_support::Holder::TablePath{data_->firm_dir() + "PRZELWEZ"},
          testing_support::Holder::Numbering{});
      ASSERT_TRUE(other.held());
      for (int i = 0; i < (package ? 5 : 6); ++i) ekran->push_key(K_ENTER);
      ekran->push_keys({'N', K_ENTER, K_ENTER});  // no acknowledgement; the two messages read
      EXPECT_FALSE(pisz_przel(a));
    }
    EXPECT_EQ(ekran->keys_left(), 0u);
    EXPECT_TRUE(
        ekran->ever_shown("Przelew nie został zapisany w pliku ani w rejestrze przelewów."));
    if (package) {
      EXPECT_EQ(file("przelew.txt"), first);
      EXPECT_EQ(register_rows(), 1u);
      if (a.uchwyt >= 0) rt::FCLOSE(a.uchwyt);
    } else {
      EXPECT_FALSE(fs::exists(out_ / "przelew.txt"));
      EXPECT_EQ(register_rows(), 0u);
    }
  }
}

TEST_F(PiszPrzelTest, DemandsRegisterTheirRowsByName) {
  register_procedures();
  ASSERT_TRUE(suite::proc::ADD_PRZEL("2", "s", "     7", rt::Date::from_ymd(2026, 12, 1),
                                     rt::Decimal(250), "PLN", "", "FV linia\r\n", true));
  db::WorkArea& p = data_->open("PRZELWEZ");
  EXPECT_EQ(p.get("co").text(), "2");
  EXPECT_EQ(p.get("opis").text(), "FV linia\r\n");
  EXPECT_EQ(rt::ALLTRIM(p.get("odnosnik").text()), "1");
}

}  // namespace
}  // namespace transfers
