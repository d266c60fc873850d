// A workstation killed in the middle of a save or an edit of a cash document, and the other
// workstation that had the desk open before it died: its sending, edit and new document see the
// tables as the dead change is rolled back, never the rows it left, and the dead save's operator
// is told at the next start what was not saved. Then two workstations on one document: one edits
// it while the other sends it, and a sent document's amount.
#include <signal.h>

#include "cash_fixture.h"
#include "cashbank/cashbank.h"
#include "cashbank/entry_rules.h"
#include "cashbank/kasa_list.h"
#include "cashbank/records.h"
#include "cashbank/sending.h"
#include "data/tables.h"
#include "platform/rt/codepage.h"
#include "platform/rt/expr.h"
#include "platform/suite/cash/kasa_dok.h"
#include "platform/suite/cash/kasa_panels.h"
#include "platform/suite/start/uprawn.h"
#include "tests/support/kill_test.h"

namespace cashtest {
namespace {

class DeadChangeTest : public CashTest {
 protected:
  void SetUp() override {
    CashTest::SetUp();
    rt::declare_public("p_fk", false);
    standard_types();
    open_set();
    kasa_ = desk_of_two_receipts(kp24_);
    suite::NADAJ_UPRAWNIENIE("JAN", "043");
    rt::register_procedure("zapl_delm", [this](std::span<rt::Value>) {
      paid_.push_back(rt::get_var("_wplata").num());
      return rt::Value(true);
    });
  }
  void TearDown() override {
    rt::unregister_procedure("zapl_delm");
    CashTest::TearDown();
  }
  static cash::EntryValues receipt(const char* nr, int64_t numer, const char* kwota, int d) {
    cash::EntryValues v;
    v.dokument = "KP ";
    v.oper_kier = "s";
    v.nr_dowodu = numer;
    v.text_dowodu = nr;
    v.data_ksg = day(d);
    v.kontrahent = "     1";
    v.kwota = dec(kwota);
    v.tresc = "zapl`ata za";
    return v;
  }
  // The other workstation's new KP/25/2026 of 1 000.00, killed after its three writes (the
  // row, the desk's balance, the type's last number) before its unit was whole.
  void die_saving_kp25() {
    die_after_write(3, kasa_, 0, [] {
      uint32_t rec = 0;
      return cash::save_new(receipt("KP/25/2026", 25, "1000.00", 7), rec) ==
             cash::SaveOutcome::Saved;
    });
  }
  // The other workstation's edit of KP/24 from 3 858.62 to 5 000.00, killed after both writes
  // (the document, the desk's balance).
  void die_editing_kp24() {
    die_after_write(2, kasa_, kp24_, [] {
      return cash::save_edit(receipt("KP/24/2026", 24, "5000.00", 6)) == cash::SaveOutcome::Saved;
    });
  }
  // F8 with the settlement register chosen; the amounts the payment dialog was handed.
  void send() {
    script_ = Script();
    cash::Interaction io = script_.io();
    io.choose = [](const std::string&, const std::vector<std::string>&) { return 1; };
    db::select_area("KASA_OBR");
    cash::Przeslij(io);
  }
  // The row the dead save appended (the third) is taken away: cut off or deleted.
  void expect_dead_row_gone() {
    db::WorkArea& obr = area("KASA_OBR");
    if (obr.lastrec() < 3) return;
    obr.go_to(3);
    EXPECT_TRUE(obr.deleted());
  }
  rt::Decimal stan() {
    area("KASA").go_to(kasa_);
    return num("KASA", "stan");
  }

  uint32_t kasa_ = 0, kp24_ = 0;
  std::vector<rt::Decimal> paid_;
  Script script_;
};

// The dead KP/25 stands on disk when this workstation sends it: it is refused as a document
// that does not exist, and no 1 000.00 is paid.
TEST_F(DeadChangeTest, ADocumentWhoseSaveDiedIsNotSent) {
  die_saving_kp25();
  db::WorkArea& obr = area("KASA_OBR");
  ASSERT_EQ(obr.lastrec(), 3u);  // as the list shows it
  obr.go_to(3);
  send();
  EXPECT_TRUE(paid_.empty());
  EXPECT_EQ(script_.messages, std::vector<std::string>{cash::kDokumentUsuniety});
  EXPECT_EQ(stan(), dec("25141.98"));
}

// The desk's "Stan" window after the dead KP/25 shows the 25 141.98 the documents hold.
TEST_F(DeadChangeTest, TheDesksStateWindowShowsNoDeadDocument) {
  die_saving_kp25();
  auto* screen = testing_support::open_recording_screen(scope_);
  screen->push_keys({term::K_ESC});
  stand_on(kasa_);
  suite::STAN_KASY();
  const bool saved = screen->ever_shown("25141.98") || screen->ever_shown("25 141.98");
  const bool dead = screen->ever_shown("26141.98") || screen->ever_shown("26 141.98");
  EXPECT_TRUE(saved);
  EXPECT_FALSE(dead);
}

// The desk list open while the other workstation saves KP/25 and dies: at the next key its
// "Stan" is the 25 141.98 the documents hold, never the 26 141.98 of the dead save.
TEST_F(DeadChangeTest, TheDeskListOpenBeforeTheDeathShowsNoDeadDocumentAtTheNextKey) {
  cash::register_procedures();
  auto* screen = testing_support::open_recording_screen(scope_);
  const int die = term::K_ALT_F1 + 9;  // Alt+F10, which the list does not take
  term::SETKEY(die, [this] { die_saving_kp25(); });
  screen->push_keys({die, term::K_HOME, term::K_END, term::K_ESC});
  cash::Kasa("k");
  term::SETKEY(die, nullptr);
  const bool saved = screen->ever_shown("25141.98") || screen->ever_shown("25 141.98");
  const bool dead = screen->ever_shown("26141.98") || screen->ever_shown("26 141.98");
  EXPECT_TRUE(saved);
  EXPECT_FALSE(dead);
  EXPECT_EQ(stan(), dec("25141.98"));
}

// A sending of KP/24 after the dead edit pays what the receipt says once the edit is rolled
// back, not the 5 000.00 the edit left.
TEST_F(DeadChangeTest, SendingAfterADeadEditPaysTheSavedAmount) {
  die_editing_kp24();
  stand_on(kasa_, kp24_);
  send();
  EXPECT_EQ(paid_, std::vector<rt::Decimal>{dec("3858.62")});
  area("KASA_OBR").go_to(kp24_);
  EXPECT_EQ(num("KASA_OBR", "kwota"), dec("3858.62"));
  EXPECT_EQ(stan(), dec("25141.98"));
}

// An edit of the dead KP/25 is refused as a deleted document's, and writes nothing onto the
// row the rollback takes away.
TEST_F(DeadChangeTest, EditOfADocumentWhoseSaveDiedIsRefused) {
  die_saving_kp25();
  area("KASA_OBR").go_to(3);
  EXPECT_EQ(cash::save_edit(receipt("KP/25/2026", 25, "1200.00", 7)), cash::SaveOutcome::Gone);
  expect_dead_row_gone();
  EXPECT_EQ(stan(), dec("25141.98"));
}

// The next receipt after the dead KP/25 takes its number on each road: the form offers 25,
// a typed KP/25/2026 is saved (not refused as taken), and a payment's receipt numbered by the
// suite is KP/25/2026: the series does not jump to KP/26.
TEST_F(DeadChangeTest, TheFormOffersTheDeadDocumentsNumber) {
  die_saving_kp25();
  std::string symbol = "KP ", kier, szablon;
  int64_t numer = 0;
  ASSERT_TRUE(suite::KAS_SPR_DOK(false, symbol, kier, numer, szablon, {" KP  Wpl`ata"}));
  EXPECT_EQ(numer, 25);
}

TEST_F(DeadChangeTest, ATypedNumberOfTheDeadDocumentIsSaved) {
  die_saving_kp25();
  uint32_t rec = 0;
  ASSERT_EQ(cash::save_new(receipt("KP/25/2026", 25, "1000.00", 7), rec), cash::SaveOutcome::Saved);
  expect_dead_row_gone();
  db::WorkArea& obr = area("KASA_OBR");
  obr.go_to(rec);
  EXPECT_EQ(rt::TRIM(obr.text("nr_dowodu")), "KP/25/2026");
  EXPECT_EQ(obr.get("kwota").num(), dec("1000.00"));
  EXPECT_EQ(stan(), dec("26141.98"));
}

TEST_F(DeadChangeTest, ASuiteNumberedReceiptTakesTheDeadDocumentsNumber) {
  die_saving_kp25();
  suite::NowyDokKasowy d;
  d.kasa_rec = kasa_;
  d.dokument = "KP ";
  d.numer = 25;  // as the payment read the type's last number before the save died
  d.kolejny_numer = true;
  d.data_ksg = day(7);
  d.kontrahent = "     1";
  d.kwota = dec("1000.00");
  d.tresc = "Przedpl`ata";
  const suite::ZapisanyDok z = suite::zapisz_nowy_dok(d);
  ASSERT_EQ(z.wynik, suite::WynikDok::zapisany);
  EXPECT_EQ(z.numer, 25);
  EXPECT_EQ(z.nr_dowodu, "KP/25/2026");
  EXPECT_EQ(stan(), dec("26141.98"));
}

// ANNA and then CELINA die saving a receipt offered as KP/25/2026, of 501.00 and 502.00; JAN
// then saves 503.00 as KP/25/2026. Each of them is told at the next start of the receipt that
// was not saved by what it was (its kind, day, counterparty and amount), never by KP/25/2026,
// which stands as JAN's receipt of 503.00 and is not to be entered again.
TEST_F(DeadChangeTest, TheNoticeNamesADeadReceiptByWhatItWasNotByANumberIssuedSince) {
  const std::pair<const char*, const char*> killed[] = {{"ANNA", "501.00"}, {"CELINA", "502.00"}};
  for (const auto& [who, kwota] : killed) {
    rt::set_var("qeloperator", who);
    die_after_write(3, kasa_, 0, [&] {
      uint32_t rec = 0;
      return cash::save_new(receipt("KP/25/2026", 25, kwota, 7), rec) == cash::SaveOutcome::Saved;
    });
  }
  rt::set_var("qeloperator", "JAN");
  uint32_t rec = 0;
  ASSERT_EQ(cash::save_new(receipt("KP/25/2026", 25, "503.00", 7), rec), cash::SaveOutcome::Saved);
  for (const auto& [who, kwota] : killed) {
    SCOPED_TRACE(who);
    rt::set_var("qeloperator", who);
    const std::string told = testing_support::told_at_start();
    EXPECT_NE(told.find("Dokumenty tej zmiany: KP z dnia 07.03.2026 (kontrahent 1, " +
                        std::string(kwota) + ")"),
              std::string::npos)
        << told;
    EXPECT_EQ(told.find("KP/25/2026"), std::string::npos) << told;
    EXPECT_NE(told.find(rt::cp852_to_utf8(
                  rt::_P("Przerwana zmiana nie zostal`a zapisana: nalex`y ja` wprowadzic` "
                         "ponownie."))),
              std::string::npos)
        << told;
  }
  open_set();
  db::WorkArea& obr = area("KASA_OBR");
  obr.go_to(rec);
  EXPECT_EQ(rt::TRIM(obr.text("nr_dowodu")), "KP/25/2026");
  EXPECT_EQ(stan(), dec("25644.98"));
}

// KP/24 held on another workstation by its semaphore, as its edit and its sending both hold
// it, is not sent by F8 here, and the user is told that it is in use there (not that it is
// edited: it may be being sent).
TEST_F(DeadChangeTest, ADocumentInUseElsewhereIsNotSent) {
  stand_on(kasa_, kp24_);
  {
    Holder editing(path("KASA_OBR"), kp24_, Holder::Semaphore);
    send();
  }
  EXPECT_TRUE(paid_.empty());
  EXPECT_EQ(script_.messages,
            std::vector<std::string>{
                "Dokument jest ux`ywany na innym stanowisku - nie zostal` przesl`any !"});
  send();
  EXPECT_EQ(paid_, std::vector<rt::Decimal>{dec("3858.62")});
}

// The edit's save that loses the document to a sending on another workstation is told so,
// in place of going back to the form without a word.
TEST_F(DeadChangeTest, AnEditLosingTheDocumentToASendingIsTold) {
  stand_on(kasa_, kp24_);
  {
    Holder sending(path("KASA_OBR"), kp24_, Holder::Lock);
    EXPECT_EQ(cash::save_edit(receipt("KP/24/2026", 24, "3000.00", 6)), cash::SaveOutcome::Held);
  }
  EXPECT_EQ(cash::save_outcome_text(cash::SaveOutcome::Held), cash::kDokumentZablokowany);
  area("KASA_OBR").go_to(kp24_);
  EXPECT_EQ(num("KASA_OBR", "kwota"), dec("3858.62"));
  EXPECT_EQ(stan(), dec("25141.98"));
}

// KP/24 sent: its payment of 3 858.62 stands. Its amount cannot become 3 000.00 (the refusal
// names the payment), while another field of it can still be changed.
TEST_F(DeadChangeTest, ASentDocumentsAmountStaysWhileItsPaymentStands) {
  stand_on(kasa_, kp24_);
  db::WorkArea& obr = area("KASA_OBR");
  const int width = data::find_table("PLATNOSC")->field("uwagi")->len;
  add("PLATNOSC",
      {{"przeds", "01 "},
       {"zaklad", "01"},
       {"oper_kier", "s"},
       {"kontrahent", "     1"},
       {"dokument", "FV "},
       {"nr_dowodu", "F/1"},
       {"kwota", dec("3858.62")},
       {"data_zapl", day(6)},
       {"uwagi",
        rt::PADR(rt::LEFT("KP  " + obr.text("nr_dowodu") + " 06.03.2026", width), width)}});
  auto* screen = testing_support::open_recording_screen(scope_);
  screen->push_keys({term::K_ENTER});
  stand_on(kasa_, kp24_);
  EXPECT_EQ(cash::save_edit(receipt("KP/24/2026", 24, "3000.00", 6)), cash::SaveOutcome::Refused);
  EXPECT_EQ(screen->keys_left(), 0u);
  EXPECT_TRUE(screen->ever_shown(rt::cp852_to_utf8(rt::_P("FV F/1 z dnia 06.03.2026: 3 858.62"))));
  obr.go_to(kp24_);
  EXPECT_EQ(num("KASA_OBR", "kwota"), dec("3858.62"));
  EXPECT_EQ(stan(), dec("25141.98"));
  // Nor its date or counterparty, by which a later sending finds its payment.
  cash::EntryValues inna_data = receipt("KP/24/2026", 24, "3858.62", 7);
  cash::EntryValues inny_kontrahent = receipt("KP/24/2026", 24, "3858.62", 6);
  inny_kontrahent.kontrahent = "     2";
  for (const cash::EntryValues& v : {inna_data, inny_kontrahent}) {
    screen->push_keys({term::K_ENTER});
    stand_on(kasa_, kp24_);
    EXPECT_EQ(cash::save_edit(v), cash::SaveOutcome::Refused);
    obr.go_to(kp24_);
    EXPECT_EQ(obr.date("data_ksg"), day(6));
    EXPECT_EQ(rt::ALLTRIM(obr.text("kontrahent")), "1");
  }
  cash::EntryValues same = receipt("KP/24/2026", 24, "3858.62", 6);
  same.tresc = "wpl`ata za F/1";
  stand_on(kasa_, kp24_);
  EXPECT_EQ(cash::save_edit(same), cash::SaveOutcome::Saved);
  obr.go_to(kp24_);
  EXPECT_EQ(rt::TRIM(obr.text("tresc")), "wpl`ata za F/1");
}

}  // namespace
}  // namespace cashtest
