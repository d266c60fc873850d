// A payment whose write the system refuses (a full disk): nothing of it stays, the user is
// told why, and the form stands again with what was typed, as after any other refusal.
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "payments/payments.h"
#include "payments/zapl_delm.h"
#include "payments_fixture.h"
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

}  // namespace
