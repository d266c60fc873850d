// A payment whose write the system refuses (a full disk): nothing of it stays, the user is
// told why, and the form stands again with what was typed, as after any other refusal.
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "data/tables.h"
#include "payments/payments.h"
#include "payments/zapl_delm.h"
#include "payments_fixture.h"
#include "platform/db/unit.h"
#include "platform/db/workarea.h"
#include "platform/rt/codepage.h"
#include "platform/ui/picture_edit.h"

namespace {

class PelnyDyskTest : public PaymentsTest {
 protected:
  void SetUp() override {
    PaymentsTest::SetUp();
    payments::register_procedures();
    nagraj("DR_PRZEL", rt::Value(false));
    add("KONTRAHE", {{"przeds", "01 "}, {"kontrahent", "     1"}, {"skrot", "ALFA"}});
    ramka_ = ramka_platnosci(dzien(10));
    db::select_area("DELMOTA");
  }
  void TearDown() override {
    ramka_.reset();
    PaymentsTest::TearDown();
  }
  std::unique_ptr<rt::PrivateFrame> ramka_;
};

TEST_F(PelnyDyskTest, APaymentTheDiskRefusesKeepsItsForm) {
  const uint32_t fv = wpis("FV ", "1/26", "100");
  std::string platnosc;
  for (const auto& e : std::filesystem::directory_iterator(data_->firm_dir()))
    if (rt::UPPER(e.path().filename().string()) == "PLATNOSC.DBF") platnosc = e.path().string();
  ASSERT_FALSE(platnosc.empty());
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // No room past the payment table as it is: its first row is refused.
    signal(SIGXFSZ, SIG_IGN);
    const rlim_t room = std::filesystem::file_size(platnosc) + 10;
    rlimit limit{room, room};
    setrlimit(RLIMIT_FSIZE, &limit);
    // Invoices; FV 1/26 from the list; 60.00 typed; confirmed; the refusal read; the form
    // again, left.
    std::unique_ptr<term::VirtualScreenScope> scope;
    testing_support::RecordingBackend* ekran = testing_support::open_recording_screen(scope);
    ekran->push_keys({term::K_ENTER, term::K_ENTER, term::K_ENTER, term::K_ENTER, ui::kKeyCtrlY});
    ekran->push_text("60");
    ekran->push_keys({term::K_CTRL_W, term::K_ENTER, term::K_ESC});
    int code = 0;
    try {
      if (payments::zapl_delm(false, false)) code |= 1;
    } catch (const std::exception&) {
      code |= 2;  // the failure left the dialog
    }
    if (!ekran->ever_shown(rt::cp852_to_utf8(rt::_P("Zapl`ata nie zostal`a zapisana.")))) code |= 4;
    // What stood when the form's last key was read: the amount typed, kept.
    const auto& ostatni = ekran->at_key.back();
    bool kwota = false;
    for (const auto& r : ostatni) kwota = kwota || r.find("60.00") != std::string::npos;
    if (!kwota) code |= 8;
    if (ekran->keys_left() != 0) code |= 16;
    _exit(code);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  db::close_all_areas();
  EXPECT_TRUE(wiersze().empty());
  EXPECT_EQ(do_zaplaty(fv), d("100"));
}

// A payment's files, each in turn the first the system refuses: the unit's journal, the
// payment table, its index. The limit of a file's size comes from the sizes of the
// directory's files before the payment.
struct Granica {
  const char* plik;  // as the message names it
  uintmax_t (*granica)(const std::map<std::string, uintmax_t>& rozmiary);
  // The index's "being changed" mark left behind: 0 as it was (no row reached the table),
  // 2 refused (a row did, its keys did not).
  int znak;
};

std::string PrintToString(const Granica& g) {
  return g.plik;
}

class PlikNaGranicy : public PelnyDyskTest, public ::testing::WithParamInterface<Granica> {};

// Whichever file of a payment the system refuses first, the user reads the disk's refusal
// naming that file, twice in a row, the form stands with the amount typed, nothing is
// booked, no shared file ends shorter than it was, and the index is left as it was or marked
// as refused (rebuilt then as after a refused write), never marked as cut off in a change,
// which the next program would rebuild and report as damage.
TEST_P(PlikNaGranicy, IsToldAsTheDisksRefusalAndCutsNothing) {
  const Granica& p = GetParam();
  const uint32_t fv = wpis("FV ", "1/26", "100");
  // Another counterparty's payments make the table longer than the journal a payment writes,
  // so that the table's own limit is met before the journal's.
  for (int i = 0; i < 4; ++i)
    add("PLATNOSC", {{"przeds", "01 "},
                     {"zaklad", "01"},
                     {"oper_kier", "s"},
                     {"kontrahent", "     2"},
                     {"dokument", "FV "},
                     {"nr_dowodu", "9/26"},
                     {"kwota", d("5")},
                     {"data_zapl", dzien(2)},
                     {"delm_odn", "    99"}});
  db::select_area("DELMOTA");
  auto rozmiary = [this] {
    std::map<std::string, uintmax_t> r;
    for (const auto& e : std::filesystem::directory_iterator(data_->firm_dir())) {
      const std::string n = rt::UPPER(e.path().filename().string());
      if (n.rfind("~UNIT", 0) != 0) r[n] = std::filesystem::file_size(e.path());
    }
    return r;
  };
  const std::map<std::string, uintmax_t> przed = rozmiary();
  const uintmax_t granica = p.granica(przed);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    signal(SIGXFSZ, SIG_IGN);
    rlimit limit{granica, granica};
    setrlimit(RLIMIT_FSIZE, &limit);
    std::unique_ptr<term::VirtualScreenScope> scope;
    testing_support::RecordingBackend* ekran = testing_support::open_recording_screen(scope);
    const std::string niezapisana = rt::cp852_to_utf8(rt::_P("Zapl`ata nie zostal`a zapisana."));
    int code = 0;
    // The same payment tried again in the same program meets the same refusal.
    for (int proba = 0; proba < 2; ++proba) {
      ramka_.reset();
      ramka_ = ramka_platnosci(dzien(10));
      ekran->pictures.clear();
      ekran->at_key.clear();
      // Invoices; FV 1/26 from the list; 60.00 typed; confirmed; then, once the refusal
      // stands (an index rebuilt on the way polls for Esc, which drops keys typed ahead), a
      // key for it and Esc from the form.
      ekran->push_keys({term::K_ENTER, term::K_ENTER, term::K_ENTER, term::K_ENTER, ui::kKeyCtrlY});
      ekran->push_text("60");
      ekran->push_keys({term::K_CTRL_W});
      ekran->while_shown(niezapisana, [ekran] { ekran->push_keys({term::K_ENTER, term::K_ESC}); });
      try {
        if (payments::zapl_delm(false, false)) code |= 1;
      } catch (const std::exception&) {
        code |= 2;  // the failure left the dialog
      }
      if (!ekran->ever_shown(niezapisana)) code |= 4;
      // The first refusal names the file, and so does the next one unless the first left the
      // index marked, whose rebuild the disk then refuses first.
      if (!ekran->ever_shown(std::string("Brak miejsca na dysku dla pliku 01/") +
                             (proba == 0 || p.znak == 0 ? p.plik : "")))
        code |= 8;
      if (ekran->ever_shown("uszkodzony")) code |= 16;
      // What stood when the form's last key was read: the amount typed, kept.
      bool kwota = false;
      if (!ekran->at_key.empty())
        for (const auto& r : ekran->at_key.back())
          kwota = kwota || r.find("60.00") != std::string::npos;
      if (!kwota) code |= 32;
      if (ekran->keys_left() != 0) code |= 64;
    }
    _exit(code);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "limit " << granica;
  db::close_all_areas();
  // The index's "being changed" mark as the refused program left it: none, or the refused
  // write's.
  for (const auto& e : std::filesystem::directory_iterator(data_->firm_dir())) {
    if (rt::UPPER(e.path().filename().string()) != "PLATNOSC.CDX") continue;
    std::ifstream f(e.path(), std::ios::binary);
    unsigned char m[20] = {};
    f.read(reinterpret_cast<char*>(m), sizeof m);
    EXPECT_EQ(m[16], p.znak) << "0 none, 1 cut off in a change, 2 refused";
  }
  // The next program settles what the refused one left.
  db::settle_orphans(data_->firm_dir());
  for (const auto& [plik, rozmiar] : rozmiary()) {
    if (przed.count(plik) != 0) {
      EXPECT_GE(rozmiar, przed.at(plik)) << plik << " was cut short";
    }
  }
  // The payment table as the next program reads it, in the table and by its index: the rows
  // that were there, none more.
  db::WorkArea& platnosc = area("PLATNOSC");
  auto zywe = [&platnosc](int order) {
    platnosc.set_order(order);
    int n = 0;
    for (platnosc.go_top(); !platnosc.eof(); platnosc.skip(1)) ++n;
    return n;
  };
  EXPECT_EQ(zywe(0), 4);
  EXPECT_EQ(zywe(data::kPlatnoscByLink), 4);
  EXPECT_EQ(do_zaplaty(fv), d("100"));
}

INSTANTIATE_TEST_SUITE_P(
    PelnyDysk, PlikNaGranicy,
    ::testing::Values(
        Granica{"~UNIT", [](const std::map<std::string, uintmax_t>&) { return uintmax_t{100}; }, 0},
        Granica{"PLATNOSC.dbf",
                [](const std::map<std::string, uintmax_t>& r) {
                  return r.at("PLATNOSC.DBF") + 10;  // one row more does not fit
                },
                0},
        Granica{"PLATNOSC.cdx",
                [](const std::map<std::string, uintmax_t>& r) {
                  // One payment row fits in either table; the index's pages lie past it.
                  return std::max(r.at("PLATNOSC.DBF"), r.at("DELMOTA.DBF")) + 264 + 10;
                },
                2}),
    [](const ::testing::TestParamInfo<Granica>& i) {
      return std::string(i.param.plik[0] == '~' ? "Journal" : i.index == 1 ? "Table" : "Index");
    });

}  // namespace
