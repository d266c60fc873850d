// The single-transfer dialog on the virtual screen: its rows by the settings, a change of
// format, a later transfer of a package, several documents, Esc and a refused amount.
#include "transfers/dialogs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "platform/rt/text.h"
#include "platform/rt/vars.h"
#include "platform/term/keys.h"
#include "platform/term/terminal.h"
#include "platform/ui/statline.h"
#include "tests/support/enterprise_fixture.h"
#include "tests/support/held_locks.h"

namespace transfers {
namespace {

using namespace term;
namespace fs = std::filesystem;

class SingleDialogTest : public ::testing::Test {
 protected:
  testing_support::LocksAtStart locks_at_start_;
  void SetUp() override {
    rt::clear_all_vars();
    dir_ = fs::temp_directory_path() / ("przel_dlg_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    rt::declare_public("dm_przel_k", dir_.string() + "/");
    rt::declare_public("dm_przel_n", "przelew.txt");
    rt::declare_public("dm_przel_p", 1);
    screen_ = testing_support::open_recording_screen<testing_support::RecordingBackend>(scope_);
    locks_at_start_.mark();
  }
  void TearDown() override {
    locks_at_start_.check();
    scope_.reset();
    fs::remove_all(dir_);
    rt::clear_all_vars();
  }
  void keys(std::initializer_list<int> ks) { screen_->push_keys(ks); }
  void enters(int n) {
    for (int i = 0; i < n; ++i) screen_->push_key(K_ENTER);
  }
  SingleTransferForm form(const char* documents = "FV 1") {
    SingleTransferForm f;
    f.opis = {"Zaplata za dokument:", "", "", documents};
    f.kwota = *rt::Decimal::parse("100.00");
    f.paczka = 1;
    return f;
  }

  fs::path dir_;
  std::unique_ptr<VirtualScreenScope> scope_;
  testing_support::RecordingBackend* screen_ = nullptr;
};

TEST_F(SingleDialogTest, FixedFormatRowsForOneOrSeveralDocuments) {
  rt::set_var("dm_przel_p", 4);  // the third format: six lines of 70, no format row
  SingleTransferForm one = form();
  enters(8);  // file name, six lines, amount: Enter past the last row confirms
  EXPECT_EQ(daj_n_plik(one), 3);
  EXPECT_EQ(one.format, 3);
  EXPECT_EQ(one.plik, rt::PADR("przelew.txt", 13));
  ASSERT_EQ(one.opis.size(), 6u);
  EXPECT_EQ(one.opis[0], rt::PADR("Zaplata za dokument:", 70));
  EXPECT_EQ(one.opis[3], rt::PADR("FV 1", 70));
  EXPECT_EQ(one.paczka, 2);

  SingleTransferForm several = form("FV 1, FV 2");
  enters(7);  // the amount is only shown
  EXPECT_EQ(daj_n_plik(several), 3);
  EXPECT_EQ(several.kwota, *rt::Decimal::parse("100.00"));
  EXPECT_EQ(screen_->keys_left(), 0u);
}

TEST_F(SingleDialogTest, AChangeOfFormatAsksWhenTheLinesShrink) {
  SingleTransferForm f = form();
  // File name; the format moved to the second (one line of 150); the question answered No;
  // then the one line and the amount.
  keys({K_ENTER, K_RIGHT, K_ENTER, K_ENTER, K_ENTER, K_ENTER});
  EXPECT_EQ(daj_n_plik(f), 2);
  ASSERT_EQ(f.opis.size(), 1u);
  EXPECT_EQ(f.opis[0], rt::PADR("Zaplata za dokument:", 150));

  SingleTransferForm same = form();
  // The fourth format has the first's four lines of 35: nothing asked, the lines kept.
  keys({K_ENTER, K_RIGHT, K_RIGHT, K_RIGHT, K_ENTER});
  enters(5);
  EXPECT_EQ(daj_n_plik(same), 4);
  ASSERT_EQ(same.opis.size(), 4u);
  EXPECT_EQ(same.opis[3], rt::PADR("FV 1", 35));
  EXPECT_EQ(screen_->keys_left(), 0u);
}

TEST_F(SingleDialogTest, AfterAChangeOfFormatTheFirstDetailLineIsNext) {
  SingleTransferForm f = form();
  // File name; the fourth format, of the first's four lines of 35, left with Up: the next row
  // is the first detail line all the same, and "X" is typed there; Ctrl+W confirms.
  keys({K_ENTER, K_RIGHT, K_RIGHT, K_RIGHT, K_UP, 'X', K_CTRL_W});
  EXPECT_EQ(daj_n_plik(f), 4);
  EXPECT_EQ(f.plik, rt::PADR("przelew.txt", 13));
  ASSERT_EQ(f.opis.size(), 4u);
  EXPECT_EQ(f.opis[0], rt::PADR("X", 35));
  EXPECT_EQ(screen_->keys_left(), 0u);
}

TEST_F(SingleDialogTest, LaterTransferOfAPackageAndEsc) {
  SingleTransferForm f = form();
  f.paczka = 2;
  f.plik = "pakiet.txt";
  f.format = 5;
  enters(5);  // four lines and the amount
  EXPECT_EQ(daj_n_plik(f), 5);
  EXPECT_EQ(f.plik, "pakiet.txt");
  EXPECT_EQ(f.paczka, 2);

  keys({K_ENTER, K_ESC});
  EXPECT_EQ(daj_n_plik(f), 0);
  EXPECT_EQ(f.plik, "");
  EXPECT_EQ(f.format, 0);
  EXPECT_EQ(f.paczka, 2);
  EXPECT_EQ(screen_->keys_left(), 0u);
}

// The dialog opens with its details written: the detail lines and the amount stand beside
// their labels while the cursor is still on the file name.
TEST_F(SingleDialogTest, DetailsAndAmountAreShownWhenTheDialogOpens) {
  rt::set_var("dm_przel_p", 2);  // the first format: four lines of 35
  SingleTransferForm f = form();
  f.kwota = *rt::Decimal::parse("4090.79");
  keys({K_ESC});
  EXPECT_EQ(daj_n_plik(f), 0);
  ASSERT_EQ(screen_->at_key.size(), 1u);
  const std::vector<std::string>& rows = screen_->at_key[0];
  EXPECT_NE(rows[14].find("Szczegóły płatności: Zaplata za dokument:"), std::string::npos)
      << rows[14];
  EXPECT_NE(rows[17].find("FV 1"), std::string::npos) << rows[17];
  EXPECT_NE(rows[18].find("Kwota:"), std::string::npos) << rows[18];
  EXPECT_NE(rows[18].find("4090.79"), std::string::npos) << rows[18];
}

TEST_F(SingleDialogTest, AnAmountOfZeroIsRefused) {
  rt::set_var("dm_przel_p", 2);
  SingleTransferForm f = form();
  f.kwota = rt::Decimal(0);
  enters(5);        // file name and four lines
  keys({K_ENTER});  // the amount: refused
  keys({K_ENTER});  // closes the message; the field stays
  keys({K_ESC});
  EXPECT_EQ(daj_n_plik(f), 0);
  EXPECT_TRUE(screen_->ever_shown("Kwota na przelewie musi być wieksza od zera."));
  EXPECT_EQ(f.kwota, rt::Decimal(0));
  EXPECT_EQ(screen_->keys_left(), 0u);
}

}  // namespace
}  // namespace transfers

namespace transfers {
namespace {

class SplitDialogTest : public SingleDialogTest {
 protected:
  void SetUp() override {
    SingleDialogTest::SetUp();
    rt::declare_public("dm_przel_s", 3);
  }
  SplitTransferForm form(const char* numbers, const char* amount, const char* vat) {
    SplitTransferForm f;
    f.opis = {"", "", "", numbers};
    f.kwota = *rt::Decimal::parse(amount);
    f.kw_podatku = *rt::Decimal::parse(vat);
    f.paczka = 1;
    f.do_zaplaty = *rt::Decimal::parse("100.00");
    f.kw_pod_doz = *rt::Decimal::parse("23.00");
    return f;
  }
};

TEST_F(SplitDialogTest, FixedFormatAndAnAcceptedPayment) {
  SplitTransferForm f = form("FV 1", "90.00", "20.00");
  enters(4);  // file name, detail line, amount, VAT
  EXPECT_EQ(daj_n_pl_s(f), 2);
  ASSERT_EQ(f.opis.size(), 1u);
  EXPECT_EQ(f.opis[0], rt::PADR(rt::_P("Zapl`ata za: FV 1"), 33));
  EXPECT_EQ(f.kw_podatku, *rt::Decimal::parse("20.00"));
  EXPECT_EQ(f.paczka, 2);
  EXPECT_EQ(screen_->keys_left(), 0u);
}

TEST_F(SplitDialogTest, ARefusedPaymentKeepsTheDialogOpen) {
  SplitTransferForm f = form("FV 1", "100.00", "20.00");  // VAT would stay outstanding
  enters(4);
  keys({K_ENTER});  // closes the message
  keys({K_ESC});
  EXPECT_EQ(daj_n_pl_s(f), 0);
  EXPECT_EQ(f.plik, "");
  EXPECT_EQ(f.kwota, *rt::Decimal::parse("100.00"));
  EXPECT_EQ(screen_->keys_left(), 0u);
}

TEST_F(SplitDialogTest, SeveralDocumentsAndALaterTransferOfAPackage) {
  SplitTransferForm several = form("FV 1, FV 2", "50.00", "0.00");
  several.kw_pod_doz = rt::Decimal(0);
  enters(2);  // file name and the detail line: the amounts are only shown
  EXPECT_EQ(daj_n_pl_s(several), 2);

  rt::set_var("dm_przel_s", 1);
  SplitTransferForm later = form("FV 3", "10.00", "2.00");
  later.paczka = 2;
  later.format = 3;
  later.plik = "pakiet.txt";
  enters(3);  // the detail line, amount and VAT
  EXPECT_EQ(daj_n_pl_s(later), 3);
  EXPECT_EQ(later.plik, "pakiet.txt");
  EXPECT_EQ(screen_->keys_left(), 0u);
}

// The split-payment dialog too opens with its detail line, amount and VAT part written.
TEST_F(SplitDialogTest, DetailsAndAmountsAreShownWhenTheDialogOpens) {
  SplitTransferForm f = form("FV 1", "90.00", "20.00");
  keys({K_ESC});
  EXPECT_EQ(daj_n_pl_s(f), 0);
  ASSERT_EQ(screen_->at_key.size(), 1u);
  const std::vector<std::string>& rows = screen_->at_key[0];
  EXPECT_NE(rows[14].find("Zapłata za: FV 1"), std::string::npos) << rows[14];
  EXPECT_NE(rows[15].find("90.00"), std::string::npos) << rows[15];
  EXPECT_NE(rows[15].find("20.00"), std::string::npos) << rows[15];
}

TEST_F(SplitDialogTest, AnotherFormatKeepsTheLine) {
  rt::set_var("dm_przel_s", 1);
  SplitTransferForm f = form("FV 1", "90.00", "20.00");
  keys({K_ENTER, K_RIGHT, K_ENTER});  // file name; the second format: on to the line
  enters(3);
  EXPECT_EQ(daj_n_pl_s(f), 2);
  EXPECT_EQ(f.opis[0], rt::PADR(rt::_P("Zapl`ata za: FV 1"), 33));
  EXPECT_EQ(screen_->keys_left(), 0u);
}

// Both dialogs show their own keys, not the payment entry's they are called from: the format
// row its list and Space besides confirming and leaving; the caller's help comes back after.
TEST_F(SplitDialogTest, EachDialogShowsTheKeysThatWorkInIt) {
  const std::string wplaty = "F2/F3/F4-Kontrahenci,F8-Formy pl`at.";  // the caller's
  const std::string pole = "Enter/Ctrl_W-Potwierdzenie,Esc-Rezygnacja";
  const std::string format = "F2/Spacja-Zmiana formatu," + pole;
  rt::set_var("dm_przel_p", 1);
  rt::set_var("dm_przel_s", 1);
  struct Case {
    const char* name;
    size_t rows;
    std::function<int()> dialog;
  };
  const Case cases[] = {
      {"single", 7,  // file name, format, four lines, amount
       [this] {
         SingleTransferForm f = SingleDialogTest::form();
         enters(7);
         return daj_n_plik(f);
       }},
      {"split payment", 5,  // file name, format, line, amount, VAT
       [this] {
         SplitTransferForm f = form("FV 1", "100.00", "23.00");
         enters(5);
         return daj_n_pl_s(f);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui::STATLINE(wplaty);
    screen_->at_key.clear();
    EXPECT_EQ(c.dialog(), 1);
    ASSERT_EQ(screen_->at_key.size(), c.rows);
    for (size_t i = 0; i < screen_->at_key.size(); ++i) {
      const std::string& help = screen_->at_key[i].back();
      EXPECT_NE(help.find(i == 1 ? format : pole), std::string::npos) << i << ": " << help;
      EXPECT_EQ(help.find("Kontrahenci"), std::string::npos) << i << ": " << help;
    }
    EXPECT_EQ(ui::statline_text(), rt::_P(wplaty));
    EXPECT_EQ(screen_->keys_left(), 0u);
  }
}

}  // namespace
}  // namespace transfers
