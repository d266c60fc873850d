// The window of transfers to chosen counterparties on a small data directory: one transfer
// in its own file, a package whose second transfer fails, a counterparty without an
// account, the printed form, and the white-list question at thirty counterparties.
#include "transfers/przel_zus.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/print/device.h"
#include "platform/rt/codepage.h"
#include "platform/rt/text.h"
#include "platform/rt/vars.h"
#include "platform/term/keys.h"
#include "platform/term/terminal.h"
#include "platform/ui/picture_edit.h"
#include "platform/ui/window.h"
#include "tests/support/datadir_fixture.h"
#include "tests/support/enterprise_fixture.h"

namespace transfers {
namespace {

using namespace term;
namespace fs = std::filesystem;

// Keeps every picture shown when a key is waited for: messages are gone by the end.
class Watching : public VirtualBackend {
 public:
  int read_key(int timeout_ms) override {
    if (timeout_ms != kNoWait)
      for (const auto& row : rows_utf8()) seen += row + "\n";
    return VirtualBackend::read_key(timeout_ms);
  }
  std::string seen;
};

class PrzelZusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    data_ = testing_support::enterprise_data_dir();
    out_ = fs::path(data_->root()) / "przelewy";
    fs::create_directories(out_);
    testing_support::declare_enterprise_publics({{"qeloperator", "KOWALSKI"},
                                                 {"dm_przel_k", rt::Value(out_.string() + "/")},
                                                 {"dm_przel_n", "przelew.txt"},
                                                 {"dm_przel_p", 2},
                                                 {"dm_przel_d", "10500028"},
                                                 {"dm_przel_o", 2},
                                                 {"dm_przel_f", 2},
                                                 {"p_query", 1},
                                                 {"pro_tyt", false},
                                                 {"dm_kasa", 2}});
    data_->add("ZAKLAD", {{"przeds", "01 "},
                          {"zaklad", "01"},
                          {"nazwa", "Firma Testowa"},
                          {"konto", "61109010140000071219812874"}});
    data_->add("KONTRAHE", {{"przeds", "01 "},
                            {"kontrahent", "     7"},
                            {"skrot", "HURT"},
                            {"nazwa", "Hurtownia"},
                            {"nip", "123-456-32-18"},
                            {"konto", "PL61109010140000071219812874"}});
    data_->add("KONTRAHE", {{"przeds", "01 "},
                            {"kontrahent", "     8"},
                            {"skrot", "BEZKONTA"},
                            {"nazwa", "Bez konta"}});
    data_->add("KONTRAHE", {{"przeds", "01 "},
                            {"kontrahent", "     9"},
                            {"skrot", "ZLEKONTO"},
                            {"nazwa", "Zle konto"},
                            {"konto", "62109010140000071219812874"}});
    auto vb = std::make_unique<Watching>();
    vb_ = vb.get();
    install(std::move(vb));
  }
  void TearDown() override {
    uninstall();
    data_.reset();
    rt::clear_all_vars();
  }
  void keys(std::initializer_list<int> ks) { vb_->push_keys(ks); }
  void type(const char* t) { vb_->push_text(t); }
  // The amount typed into its field, which starts at 0.
  void amount(const char* digits) {
    type(digits);
    keys({K_ENTER});
  }
  void enters(int n) {
    for (int i = 0; i < n; ++i) vb_->push_key(K_ENTER);
  }
  std::string file(const char* name) {
    std::ifstream f(out_ / name, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
  }
  uint64_t register_rows() {
    db::WorkArea& p = data_->open("PRZELWEZ");
    p.set_order(0);
    return p.rec_count();
  }

  std::unique_ptr<testing_support::DataDir> data_;
  fs::path out_;
  Watching* vb_ = nullptr;
};

TEST_F(PrzelZusTest, OneTransferInItsOwnFile) {
  type("HURT");
  keys({K_ENTER});
  keys({'N'});  // no package
  enters(5);    // the dialog: file name, four lines
  amount("150");
  keys({K_ENTER});  // "Plik przelewu przelew.txt zostal` utworzony !"
  keys({K_ESC});    // leaves the counterparty field
  keys({'N'});      // no verification
  przel_zus();
  EXPECT_EQ(vb_->keys_left(), 0u);
  EXPECT_NE(vb_->seen.find("Plik przelewu przelew.txt został utworzony !"), std::string::npos);
  EXPECT_NE(vb_->seen.find("Przeprowadzić weryfikację?"), std::string::npos);
  EXPECT_NE(file("przelew.txt").find(",15000,10500028,0,"), std::string::npos);
  EXPECT_EQ(register_rows(), 1u);
}

TEST_F(PrzelZusTest, APackageWhoseSecondTransferFailsKeepsItsFile) {
  type("HURT");
  keys({K_ENTER});
  keys({'T'});  // a package
  enters(5);
  amount("150");
  type("ZLEKONTO");
  keys({K_ENTER});
  enters(4);  // four lines: the file is the package's
  amount("20");
  keys({K_ENTER});  // the wrong account, named
  keys({K_ENTER});  // the package file kept, named
  przel_zus();
  EXPECT_EQ(vb_->keys_left(), 0u);
  EXPECT_NE(vb_->seen.find("ZLEKONTO"), std::string::npos);
  EXPECT_NE(vb_->seen.find("Plik przelewu przelew.txt został utworzony !"), std::string::npos);
  const std::string bytes = file("przelew.txt");
  EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), 1);
  EXPECT_EQ(register_rows(), 1u);
}

TEST_F(PrzelZusTest, ACounterpartyWithoutAnAccountIsAskedAgain) {
  type("BEZKONTA");
  keys({K_ENTER});
  keys({K_ENTER});  // closes the message
  keys({K_ESC});
  przel_zus();
  EXPECT_EQ(vb_->keys_left(), 0u);
  EXPECT_NE(vb_->seen.find("nie posiada żadnego konta bankowego!"), std::string::npos);
  EXPECT_FALSE(fs::exists(out_ / "przelew.txt"));
}

TEST_F(PrzelZusTest, ThePrintQuestionIsAskedOnlyWhileNoPackageIsOpen) {
  rt::set_var("dm_przel_f", 3);
  type("HURT");
  keys({K_ENTER});
  keys({'T'});    // the printed form
  keys({K_ESC});  // leaves the form: nothing printed
  type("HURT");
  keys({K_ENTER});
  keys({'N'});  // a file this time
  keys({'T'});  // a package
  enters(5);
  amount("150");
  type("HURT");
  keys({K_ENTER});  // no print question while the package is open
  enters(4);
  amount("20");
  keys({K_ESC});
  keys({K_ENTER});  // the package file named
  keys({'N'});      // no verification
  przel_zus();
  EXPECT_EQ(vb_->keys_left(), 0u);
  EXPECT_NE(vb_->seen.find("Polecenie przelewu"), std::string::npos);
  // The printed counterparty is not listed twice: one counterparty with one account.
  EXPECT_NE(vb_->seen.find("przelewy wynosi: 1"), std::string::npos);
  const std::string bytes = file("przelew.txt");
  EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), 2);
  EXPECT_EQ(register_rows(), 2u);
}

// The printed form refuses an account that is none, as the file does, and prints nothing
// until it is mended; the chosen counterparty's name stands apart from its label.
TEST_F(PrzelZusTest, ThePrintedFormRefusesAWrongAccount) {
  rt::set_var("dm_przel_f", 1);
  type("ZLEKONTO");
  keys({K_ENTER});
  keys({K_ENTER});  // the counterparty's wrong account, as offered
  type("150");
  keys({K_CTRL_W});
  keys({K_ENTER});  // the refusal
  keys({K_ESC});    // leaves the form: nothing printed
  keys({K_ESC});    // leaves the counterparty field
  przel_zus();
  EXPECT_EQ(vb_->keys_left(), 0u);
  EXPECT_NE(vb_->seen.find("Nazwa: Zle konto"), std::string::npos);
  EXPECT_NE(
      vb_->seen.find("Niepoprawny numer rachunku: odbiorca Zle konto, 62109010140000071219812874"),
      std::string::npos);
}

// An order printed from a cash document (F7 on KW/23/2026 of 247.43 paid out to HURT)
// carries at most that document's amount: 5 000.00 is refused before anything prints, and
// 247.43 prints.
TEST_F(PrzelZusTest, AnOrderFromADocumentCarriesAtMostItsAmount) {
  print::CaptureScope druk;
  std::ofstream(data_->firm_dir() + "przel4.txt", std::ios::binary) << "#05|#09 #10|#12\r\n";
  const uint32_t kasa = data_->add("KASA", {{"przeds", "01 "},
                                            {"zaklad", "01"},
                                            {"typ", "k"},
                                            {"numer_ks", "0001"},
                                            {"skrot", "KASA GL."},
                                            {"waluta", "PLN"}});
  const uint32_t kw = data_->add("KASA_OBR", {{"przeds", "01 "},
                                              {"zaklad", "01"},
                                              {"typ", "k"},
                                              {"numer_ks", "0001"},
                                              {"dokument", "KW "},
                                              {"nr_dowodu", "KW/23/2026"},
                                              {"kontrahent", "     7"},
                                              {"data_ksg", rt::Date::from_ymd(2026, 11, 20)},
                                              {"kwota", *rt::Decimal::parse("247.43")}});
  data_->open("KASA").go_to(kasa);
  data_->open("KASA_OBR").go_to(kw);
  data_->open("KONTRAHE").go_to(1);
  keys({K_ENTER, ui::kKeyCtrlY});
  amount("5000");
  keys({K_ENTER});  // the title: the refusal
  keys({K_ENTER});
  keys({K_ENTER, ui::kKeyCtrlY});
  amount("247.43");
  keys({K_ENTER, K_ENTER});  // the title; the device
  przel_zus(true);
  EXPECT_EQ(vb_->keys_left(), 0u);
  EXPECT_NE(vb_->seen.find("jest większa od kwoty dokumentu KW/23/2026 (247.43) !"),
            std::string::npos)
      << vb_->seen;
  ASSERT_EQ(druk.jobs().size(), 1u);
  EXPECT_NE(rt::cp852_to_utf8(druk.last()).find("Hurtownia|247.43 PLN|"), std::string::npos)
      << rt::cp852_to_utf8(druk.last());
}

// An order printed from a split-payment bank payout (BW/5/2026 of 1 230.00, VAT 230.00, for
// FZ/7/2026) is a split order: VAT above the document's is refused, and the paper carries the
// VAT, HURT's tax number and the invoice.
TEST_F(PrzelZusTest, AnOrderFromASplitDocumentCarriesItsVatAndInvoice) {
  print::CaptureScope druk;
  std::ofstream(data_->firm_dir() + "przel4.txt", std::ios::binary)
      << "#09 #10|#12|#14|#15|#16\r\n";
  const uint32_t bank = data_->add("KASA", {{"przeds", "01 "},
                                            {"zaklad", "01"},
                                            {"typ", "b"},
                                            {"numer_ks", "0002"},
                                            {"skrot", "BANK"},
                                            {"waluta", "PLN"},
                                            {"konto", "61109010140000071219812874"}});
  const uint32_t bw = data_->add("KASA_OBR", {{"przeds", "01 "},
                                              {"zaklad", "01"},
                                              {"typ", "b"},
                                              {"numer_ks", "0002"},
                                              {"dokument", "BW "},
                                              {"nr_dowodu", "BW/5/2026"},
                                              {"kontrahent", "     7"},
                                              {"dok_zewn", "FZ "},
                                              {"nr_zewn", "FZ/7/2026"},
                                              {"data_ksg", rt::Date::from_ymd(2026, 11, 20)},
                                              {"kwota", *rt::Decimal::parse("1230")},
                                              {"split_pay", true},
                                              {"kwota_vat", *rt::Decimal::parse("230")}});
  data_->open("KASA").go_to(bank);
  data_->open("KASA_OBR").go_to(bw);
  data_->open("KONTRAHE").go_to(1);
  keys({K_ENTER, K_ENTER, ui::kKeyCtrlY});  // the account and amount kept
  amount("300");
  keys({K_ENTER});  // the title: the refusal
  keys({K_ENTER});
  keys({K_ENTER, K_ENTER, ui::kKeyCtrlY});
  amount("230");
  keys({K_ENTER, K_ENTER});  // the title; the device
  przel_zus(true);
  EXPECT_EQ(vb_->keys_left(), 0u);
  EXPECT_NE(vb_->seen.find("jest większa od podatku dokumentu BW/5/2026 (230.00) !"),
            std::string::npos)
      << vb_->seen;
  ASSERT_EQ(druk.jobs().size(), 1u);
  EXPECT_NE(rt::cp852_to_utf8(druk.last())
                .find("1 230.00 PLN|/VAT/230,00/IDC/1234563218/INV/FZ/7/2026/TXT/FZ FZ/7/2026|"
                      "230.00|1234563218|FZ/7/2026"),
            std::string::npos)
      << rt::cp852_to_utf8(druk.last());
}

// A split order's message goes to the bank whole or not at all, in the widths the split
// formats give it: from BW/5/2026 (1 230.00, VAT 230.00), a free text of 40 characters is
// told and refused (33 fit) and a shorter one prints whole; an invoice number of 36
// characters (35 fit) is told and no order prints.
TEST_F(PrzelZusTest, ASplitOrderIsNeverCutToFitItsMessage) {
  print::CaptureScope druk;
  std::ofstream(data_->firm_dir() + "przel4.txt", std::ios::binary) << "#12\r\n";
  const uint32_t bank = data_->add("KASA", {{"przeds", "01 "},
                                            {"zaklad", "01"},
                                            {"typ", "b"},
                                            {"numer_ks", "0002"},
                                            {"skrot", "BANK"},
                                            {"waluta", "PLN"},
                                            {"konto", "61109010140000071219812874"}});
  const std::string dluga_faktura = "FZ/7/2026/" + std::string(26, 'A');
  struct Przypadek {
    const char* co;
    std::string faktura;
    const char* odmowa;
    const char* wydruk;  // nullptr: nothing printed
  } przypadki[] = {
      {"the free text", "FZ/7/2026", "Tytuł (tekst wolny): długość 40, dopuszczalna 33.",
       "/VAT/230,00/IDC/1234563218/INV/FZ/7/2026/TXT/Zaliczka\r\n\f"},
      {"the invoice", dluga_faktura, "Numer faktury (okres): długość 36, dopuszczalna 35.",
       nullptr},
  };
  for (const Przypadek& p : przypadki) {
    SCOPED_TRACE(p.co);
    const uint32_t bw = data_->add("KASA_OBR", {{"przeds", "01 "},
                                                {"zaklad", "01"},
                                                {"typ", "b"},
                                                {"numer_ks", "0002"},
                                                {"dokument", "BW "},
                                                {"nr_dowodu", "BW/5/2026"},
                                                {"kontrahent", "     7"},
                                                {"dok_zewn", "FZ "},
                                                {"nr_zewn", p.faktura},
                                                {"data_ksg", rt::Date::from_ymd(2026, 11, 20)},
                                                {"kwota", *rt::Decimal::parse("1230")},
                                                {"split_pay", true},
                                                {"kwota_vat", *rt::Decimal::parse("230")}});
    data_->open("KASA").go_to(bank);
    data_->open("KASA_OBR").go_to(bw);
    data_->open("KONTRAHE").go_to(1);
    const size_t przed = druk.jobs().size();
    // The account, amount and VAT kept; the title typed anew, 40 characters: the refusal.
    keys({K_ENTER, K_ENTER, K_ENTER, ui::kKeyCtrlY});
    type("Zaliczka wedlug umowy nr 12/2026 z marca");
    keys({K_ENTER, K_ENTER});
    if (p.wydruk) {
      // Again, with 8 characters: the device.
      keys({K_ENTER, K_ENTER, K_ENTER, ui::kKeyCtrlY});
      type("Zaliczka");
      keys({K_ENTER, K_ENTER});
    } else {
      keys({K_ESC});
    }
    przel_zus(true);
    EXPECT_EQ(vb_->keys_left(), 0u);
    EXPECT_NE(vb_->seen.find(p.odmowa), std::string::npos) << vb_->seen;
    if (p.wydruk) {
      ASSERT_EQ(druk.jobs().size(), przed + 1);
      EXPECT_EQ(rt::cp852_to_utf8(druk.last()), p.wydruk);
    } else {
      EXPECT_EQ(druk.jobs().size(), przed);
    }
  }
}

// A counterparty found from the start of its short name: the field shows whom the order is
// for while the form is open, not the letters typed.
// The window covers the program's frame behind it: one bottom line, not two.
TEST_F(PrzelZusTest, TheWindowCoversTheFrameBehindIt) {
  const int rows = term::screen().rows(), cols = term::screen().cols();
  ui::Window behind(ui::kStyleTitled, 0, 0, rows - 2, cols - 1, "System", 32);
  keys({K_ESC});  // leaves the counterparty field
  przel_zus();
  const size_t at = vb_->seen.find("Wystawianie przelewu");
  ASSERT_NE(at, std::string::npos);
  std::istringstream picture(vb_->seen.substr(vb_->seen.rfind("\n", at) + 1));
  int bottoms = 0;
  std::string line;
  for (int r = 0; r < rows && std::getline(picture, line); ++r)
    if (line.rfind("╚", 0) == 0) ++bottoms;
  EXPECT_EQ(bottoms, 1) << vb_->seen.substr(at);
}

TEST_F(PrzelZusTest, TheFieldShowsTheCounterpartyFoundFromTheLettersTyped) {
  rt::set_var("dm_przel_f", 1);
  type("ZLE");
  keys({K_ENTER});
  keys({K_ENTER});  // the list, standing on ZLEKONTO
  keys({K_ESC});    // leaves the form
  keys({K_ESC});    // leaves the counterparty field
  przel_zus();
  EXPECT_EQ(vb_->keys_left(), 0u);
  EXPECT_NE(vb_->seen.find("Polecenie przelewu"), std::string::npos);
  for (size_t at = vb_->seen.find("Polecenie przelewu"); at != std::string::npos;
       at = vb_->seen.find("Polecenie przelewu", at + 1)) {
    const size_t picture = vb_->seen.rfind("Wystawianie przelewu", at);
    ASSERT_NE(picture, std::string::npos);
    EXPECT_NE(vb_->seen.substr(picture, at - picture).find("Kontrahent:  ZLEKONTO"),
              std::string::npos)
        << vb_->seen.substr(picture, at - picture);
  }
}

TEST_F(PrzelZusTest, TheThirtiethCounterpartyBringsTheCheckAndANewList) {
  for (int i = 1; i <= 31; ++i) {
    const std::string n = std::to_string(i);
    data_->add("KONTRAHE", {{"przeds", "01 "},
                            {"kontrahent", rt::Value(rt::PADL(std::to_string(100 + i), 6))},
                            {"skrot", rt::Value("KA" + rt::PADL(n, 2, '0'))},
                            {"nazwa", rt::Value("Kontrahent " + n)},
                            {"nip", "1234563218"},
                            {"konto", "61109010140000071219812874"}});
  }
  for (int i = 1; i <= 31; ++i) {
    type(("KA" + rt::PADL(std::to_string(i), 2, '0')).c_str());
    keys({K_ENTER});
    if (i == 1) {
      keys({'T'});  // a package
      enters(5);
    } else {
      enters(4);
    }
    amount("10");
    if (i == 30) {
      keys({'T'});    // the check of the thirty
      keys({K_ESC});  // closes its outcome
    }
  }
  keys({K_ESC});
  keys({K_ENTER});  // the package file named
  keys({'N'});      // the list holds the 31st alone
  przel_zus();
  EXPECT_EQ(vb_->keys_left(), 0u);
  EXPECT_NE(vb_->seen.find("osiągnęła liczbę 30"), std::string::npos);
  // No flat file in the installation: every pair is shown, none passed.
  EXPECT_NE(vb_->seen.find("Wykaz podatników VAT: nie sprawdzono"), std::string::npos);
  EXPECT_NE(vb_->seen.find("przelewy wynosi: 1"), std::string::npos);
  const std::string bytes = file("przelew.txt");
  EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), 31);
}

}  // namespace
}  // namespace transfers
