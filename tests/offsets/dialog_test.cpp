// The offset dialog on the virtual screen: lists behind F2 and Enter, the amount offered and
// its checks, Esc and its question, Ctrl+W writing the offset.
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <set>

#include "data/tables.h"
#include "offsets/offsets.h"
#include "offsets_fixture.h"
#include "platform/db/dblib.h"
#include "platform/print/device.h"
#include "platform/rt/codepage.h"
#include "platform/rt/text.h"
#include "platform/term/keys.h"
#include "platform/ui/picture_edit.h"

namespace offtest {
namespace {

using namespace term;

class DialogTest : public OffsetTest {
 protected:
  void SetUp() override {
    OffsetTest::SetUp();
    rt::set_clock([] { return day(20); });
    add("FORMA_PL", {{"forma", "kompensata"}});
    n1 = wpis("000001", "s", "FV", "N1", "1000.00", day(1));
    z1 = wpis("000002", "z", "FZ", "Z1", "400.00", day(2));
    z2 = wpis("000002", "z", "FZ", "Z2", "200.00", day(3));
    std::ofstream(data_->firm_dir() + "kompens2.txt") << "K #01 #02\r\n#49\r\n#69\r\n";
    db::close_all_areas();  // the dialog opens its own set
  }
  void TearDown() override {
    rt::set_clock(nullptr);
    OffsetTest::TearDown();
  }
  void type(const std::string& s) {
    for (char c : s) screen_.vb().push_keys({static_cast<unsigned char>(c)});
  }
  void keys(std::initializer_list<int> k) { screen_.vb().push_keys(k); }
  // Date, symbol, number, receivables of ALFA (N1), payables of BETA (both) up to field 12.
  void do_kwoty() {
    keys({K_ENTER});
    type("KOM");
    keys({K_ENTER});  // the number offered: "1", free
    strony();
  }
  // From the counterparty field: receivables of ALFA (N1), payables of BETA (both), up to
  // field 12.
  void strony() {
    type("ALFA");
    keys({K_ENTER});
    keys({K_ENTER, K_ENTER});  // field 5: the list opens; Enter takes N1
    keys({K_ENTER, K_ENTER});  // fields 6 (checked) and 7
    type("BETA");
    keys({K_ENTER});
    keys({K_ENTER, K_INS, K_INS, K_ENTER});  // field 9: both payables
    keys({K_ENTER, K_ENTER});                // fields 10 and 11
  }
  std::string screen_text() {
    std::string all;
    for (const auto& r : screen_.vb().rows_utf8()) all += r + "\n";
    return all;
  }
  uint32_t n1 = 0, z1 = 0, z2 = 0;
  print::CaptureScope capture_;
};

TEST_F(DialogTest, OfferedAmountRefusalsEscYesAndCtrlWWritingTheOffset) {
  do_kwoty();
  // Field 12 offers 600.00; 700 is refused with the maximum right-aligned in 15.
  type("700");
  keys({K_ENTER, K_ENTER, K_BS, K_BS, K_BS});
  type("600");
  keys({K_ENTER});
  keys({K_ENTER, K_ENTER});       // field 13: the payment-form list, its first form
  keys({K_ESC, 'T'});             // field 14: Esc, then Yes: the dialog goes on in field 14
  keys({K_CTRL_W});               // carry the offset out
  keys({'1', K_ENTER, K_ENTER});  // one copy, the preview device
  rt::Value r;
  try {
    r = offsets::kompensaty();
  } catch (const ScriptUsedUp& e) {
    FAIL() << e.what() << "\n" << screen_text();
  }
  EXPECT_TRUE(r.is_logical() && r.logical());
  EXPECT_TRUE(screen_.vb().contains(
      "Maksymalna kwota do skompensowania wynosi: " + std::string(9, ' ') + "600.00"));
  EXPECT_TRUE(screen_.vb().contains("Czy kontynuować wprowadzanie danych ?"));
  EXPECT_EQ(screen_.vb().keys_left(), 0u);
  for (const char* t : {"DELMOTA", "PLATNOSC"}) open(t);
  EXPECT_EQ(do_zaplaty(n1), kw("400"));
  EXPECT_EQ(do_zaplaty(z1), kw("0"));
  EXPECT_EQ(do_zaplaty(z2), kw("0"));
  auto p = platnosci();
  ASSERT_EQ(p.size(), 3u);
  open("PLATNOSC").go_top();
  EXPECT_EQ(rt::TRIM(open("PLATNOSC").get("forma_zapl").text()), "kompensata");
  EXPECT_EQ(wpisy_kompensaty().size(), 2u);
  ASSERT_EQ(capture_.jobs().size(), 1u);
  EXPECT_NE(capture_.last().find("K KOM"), std::string::npos);
  EXPECT_EQ(posted.size(), 2u);  // each side under its counterparty
}

// Up from the payment form goes back to the amount without the list of forms: 600.00 offered
// and taken, then changed to 500.00, so N1 (1 000.00) still owes 500.00.
TEST_F(DialogTest, UpFromThePaymentFormGoesBackToTheAmount) {
  do_kwoty();
  keys({K_ENTER});           // field 12: the 600.00 offered
  keys({K_ENTER, K_ENTER});  // field 13: the payment-form list, its first form
  keys({K_UP, K_UP});        // from field 14 through 13 to the amount
  type("500");
  keys({K_ENTER});
  keys({K_ENTER, K_ENTER});  // field 13: the list again
  keys({K_CTRL_W});
  keys({'1', K_ENTER, K_ENTER});
  rt::Value r;
  try {
    r = offsets::kompensaty();
  } catch (const ScriptUsedUp& e) {
    FAIL() << e.what() << "\n" << screen_text();
  }
  EXPECT_TRUE(r.is_logical() && r.logical());
  EXPECT_EQ(screen_.vb().keys_left(), 0u);
  open("DELMOTA");
  EXPECT_EQ(do_zaplaty(n1), kw("500"));
}

// An emptied date or number is refused with a message (closed by Enter); the cursor stays
// and what is typed next goes on from there.
TEST_F(DialogTest, AnEmptyDateOrNumberSaysWhy) {
  struct Case {
    const char* name;
    std::function<void()> keys;
    const char* message;
  };
  const Case cases[] = {
      {"date",
       [&] {
         keys({ui::kKeyCtrlY, K_ENTER, K_ENTER});
         type("19032026");
         type("KOM");
       },
       "Data kompensaty nie może być pusta !"},
      {"number",
       [&] {
         keys({K_ENTER});
         type("KOM");
         keys({ui::kKeyCtrlY, K_ENTER, K_ENTER});
         type("7");
       },
       "Numer kompensaty nie może być pusty !"},
  };
  rt::set_var("p_query", 2);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.keys();
    // On to the counterparty, which shows ALFA's name; then Esc and No leave.
    keys({K_ENTER});
    type("ALFA");
    keys({K_ENTER, K_ESC, 'N'});
    try {
      offsets::kompensaty();
    } catch (const ScriptUsedUp& e) {
      FAIL() << e.what() << "\n" << screen_text();
    }
    EXPECT_TRUE(screen_.vb().contains(c.message));
    EXPECT_EQ(screen_.vb().keys_left(), 0u);
  }
}

// The number offered is taken, so the field refuses it; Esc and Yes keep the cursor in the
// field instead of passing the refused number on, and the offset goes out under a new one.
TEST_F(DialogTest, ARefusedNumberIsNotPassedOnByEscAndYes) {
  wpis("000001", "s", "KOM", rt::PADL("1", 50).c_str(), "10.00", day(5), "PLN", "0");
  db::close_all_areas();
  keys({K_ENTER});
  type("KOM");               // the symbol fills its field; the number offered, "1", is taken
  keys({K_ENTER, K_ENTER});  // refused with the message, closed by Enter
  keys({K_ESC, 'T'});        // Esc, then Yes: still the number field
  keys({ui::kKeyCtrlY});     // the field emptied
  type("2");
  keys({K_ENTER});
  strony();
  keys({K_ENTER, K_ENTER, K_ENTER});  // 600.00 offered; the first payment form
  keys({K_CTRL_W});
  keys({'1', K_ENTER, K_ENTER});  // one copy, the preview device
  try {
    offsets::kompensaty();
  } catch (const ScriptUsedUp& e) {
    FAIL() << e.what() << "\n" << screen_text();
  }
  EXPECT_TRUE(screen_.vb().contains("został już wcześniej wprowadzony"));
  EXPECT_TRUE(screen_.vb().contains("Czy kontynuować wprowadzanie danych ?"));
  EXPECT_EQ(screen_.vb().keys_left(), 0u);
  std::multiset<std::string> numery;
  db::WorkArea& d = open("DELMOTA");
  d.set_order(0);
  for (d.go_top(); !d.eof(); d.skip())
    if (d.get("dokument").text() == "KOM") numery.insert(rt::ALLTRIM(d.get("nr_dowodu").text()));
  EXPECT_EQ(numery, (std::multiset<std::string>{"1", "2", "2"}));
  EXPECT_EQ(do_zaplaty(n1), kw("400"));
}

// Another workstation writes an offset with the number in the dialog before Ctrl+W: a number
// the user typed is refused with the field's message, nothing is written, and the dialog goes
// back to the number with everything else as chosen; the number the dialog offered is
// replaced by the next one, and the user is told which.
TEST_F(DialogTest, ANumberTakenBeforeCtrlWIsAskedAgainOrChosenAnew) {
  constexpr int kInnyZapisuje = 3001;
  struct Case {
    const char* name;
    const char* typed;  // nullptr: the number offered is kept
    std::multiset<std::string> want;
    const char* told;
  };
  const Case cases[] = {
      {"typed", "5", {"5", "6", "6"}, "został już wcześniej wprowadzony"},
      {"offered", nullptr, {"1", "2", "2"}, "Kompensatę zapisano pod numerem 2."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    // As the field holds it: typed from its start, or offered right-aligned.
    const std::string numer = c.typed ? rt::PADR(c.typed, 50) : rt::PADL("1", 50);
    term::SETKEY(kInnyZapisuje, [this, numer] {
      db::WorkArea& inny = db::open_area(data_->firm_dir() + "DELMOTA", "INNY");
      rt::Array rec(inny.fields().size());
      auto pole = [&](const char* f, const char* v) {
        rec[static_cast<size_t>(inny.field_index(f))] = rt::Value(v);
      };
      pole("przeds", "01 ");
      pole("zaklad", "01");
      pole("oper_kier", "s");
      pole("dokument", "KOM");
      rec[static_cast<size_t>(inny.field_index("nr_dowodu"))] = rt::Value(numer);
      EXPECT_TRUE(inny.append_record(rec));
      db::close_area(inny);
    });
    keys({K_ENTER});
    type("KOM");  // the symbol fills its field; the number offered, "1", is free
    if (c.typed) {
      keys({ui::kKeyCtrlY});
      type(c.typed);
    }
    keys({K_ENTER});
    strony();
    keys({K_ENTER, K_ENTER, K_ENTER});  // 600.00 offered; the first payment form
    keys({kInnyZapisuje, K_CTRL_W});
    if (c.typed) {
      keys({K_ENTER});  // the message; back in the number field
      keys({ui::kKeyCtrlY});
      type("6");
      keys({K_CTRL_W});
    }
    keys({'1', K_ENTER, K_ENTER});  // one copy, the preview device
    if (!c.typed) keys({K_ENTER});  // the number written
    try {
      offsets::kompensaty();
    } catch (const ScriptUsedUp& e) {
      ADD_FAILURE() << e.what() << "\n" << screen_text();
    }
    term::SETKEY(kInnyZapisuje, nullptr);
    EXPECT_TRUE(screen_.vb().contains(c.told));
    EXPECT_EQ(screen_.vb().keys_left(), 0u);
    std::multiset<std::string> numery;
    db::WorkArea& d = open("DELMOTA");
    d.set_order(0);
    for (d.go_top(); !d.eof(); d.skip())
      if (d.get("dokument").text() == "KOM") numery.insert(rt::ALLTRIM(d.get("nr_dowodu").text()));
    EXPECT_EQ(numery, c.want);
    EXPECT_EQ(platnosci().size(), 3u);
  }
}

// A number typed, the documents chosen, then Up to the symbol and Ctrl+W there: the typed
// number stays (the symbol did not change) and the offset is written under it. Esc at the
// copies question prints nothing, and the user is told the offset was written all the same.
TEST_F(DialogTest, ATypedNumberStaysWhenTheSymbolIsPassedAndEscAtCopiesSaysItWasSaved) {
  wpis("000001", "s", "KOM", "KOM/1/2026", "10.00", day(5), "PLN", "0");
  db::close_all_areas();
  keys({K_ENTER});
  type("KOM");  // the number offered: KOM/1/2026, the last one used
  keys({ui::kKeyCtrlY});
  type("KOM/3/2026");
  keys({K_ENTER});
  strony();                                   // now field 12
  for (int i = 0; i < 10; ++i) keys({K_UP});  // up to the symbol field
  keys({K_CTRL_W});
  keys({K_ESC});    // no copies: nothing printed
  keys({K_ENTER});  // the offset written
  try {
    offsets::kompensaty();
  } catch (const ScriptUsedUp& e) {
    FAIL() << e.what() << "\n" << screen_text();
  }
  EXPECT_EQ(screen_.vb().keys_left(), 0u);
  EXPECT_TRUE(capture_.jobs().empty());
  EXPECT_TRUE(screen_.vb().contains("Kompensata KOM KOM/3/2026 została zapisana."));
  EXPECT_TRUE(screen_.vb().contains("Nie została wydrukowana"));
  std::multiset<std::string> numery;
  db::WorkArea& d = open("DELMOTA");
  d.set_order(0);
  for (d.go_top(); !d.eof(); d.skip())
    if (d.get("dokument").text() == "KOM") numery.insert(rt::ALLTRIM(d.get("nr_dowodu").text()));
  EXPECT_EQ(numery, (std::multiset<std::string>{"KOM/1/2026", "KOM/3/2026", "KOM/3/2026"}));
  for (const auto& p : platnosci()) EXPECT_EQ(p.nr_komp, "KOM/3/2026");
}

// Another workstation pays part of the receivable after it was marked, and Ctrl+W is pressed
// in the receivable's number field (whose check drops the choice) or in the last field (the
// carrying out finds the change). Either way the user is told and stays in the dialog with
// the number, the payables and the amount as typed; the receivable marked again goes out.
TEST_F(DialogTest, DocumentsChangedElsewhereAreToldAndTheDialogKeepsWhatWasTyped) {
  constexpr int kInnyPlaci = 3002;
  struct Case {
    const char* name;
    std::vector<int> do_pola;  // from the amount field (600.00 offered) to where Ctrl+W is pressed
    std::vector<std::string> told;
  };
  const Case cases[] = {
      {"the field's check",
       {K_UP, K_UP, K_UP, K_UP, K_UP, K_UP},
       {"Dokumenty zostały zmienione na innym stanowisku.", "Kompensata nie została zapisana."}},
      {"the carrying out",
       {K_ENTER, K_ENTER, K_ENTER},  // the first payment form; the remark
       {"Dokument FV N1 został zapłacony lub zmieniony od chwili zaznaczenia."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    term::SETKEY(kInnyPlaci, [this] {
      db::WorkArea& inny = db::open_area(data_->firm_dir() + "DELMOTA", "INNY");
      inny.go_to(n1);
      ASSERT_TRUE(inny.lock_record(n1));
      inny.put("do_zaplaty", rt::Value(kw("700")));
      inny.unlock();
      db::close_area(inny);
    });
    do_kwoty();
    for (int k : c.do_pola) keys({k});
    keys({kInnyPlaci, K_CTRL_W, K_ENTER});  // the message closed by Enter
    // Back in the receivables' counterparty: F2 in the symbol field marks N1 again.
    keys({K_ENTER, K_F2, K_ENTER, K_CTRL_W});
    keys({'1', K_ENTER, K_ENTER});  // one copy, the preview device
    try {
      offsets::kompensaty();
    } catch (const ScriptUsedUp& e) {
      ADD_FAILURE() << e.what() << "\n" << screen_text();
    }
    term::SETKEY(kInnyPlaci, nullptr);
    for (const auto& t : c.told) EXPECT_TRUE(screen_.vb().contains(t)) << t;
    EXPECT_EQ(screen_.vb().keys_left(), 0u);
    for (const char* t : {"DELMOTA", "PLATNOSC"}) open(t);
    EXPECT_EQ(do_zaplaty(n1), kw("100"));
    EXPECT_EQ(do_zaplaty(z1), kw("0"));
    EXPECT_EQ(do_zaplaty(z2), kw("0"));
    EXPECT_EQ(platnosci().size(), 3u);
    ASSERT_EQ(wpisy_kompensaty().size(), 2u);
    EXPECT_EQ(wpisy_kompensaty()[0][2].num(), kw("600"));
  }
}

// An offset the disk refuses (a file-size limit just above the settlement table): the user
// reads why, the dialog goes on with what was typed, and nothing of the offset is written.
TEST_F(DialogTest, AnOffsetTheDiskRefusesKeepsTheDialog) {
  // Every table's index made while there is room, as a directory in use has them.
  for (const auto& t : data::enterprise_tables()) open(t.name);
  db::close_all_areas();
  std::string delmota;
  for (const auto& e : std::filesystem::directory_iterator(data_->firm_dir()))
    if (rt::UPPER(e.path().filename().string()) == "DELMOTA.DBF") delmota = e.path().string();
  ASSERT_FALSE(delmota.empty());
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    const rlim_t room = std::filesystem::file_size(delmota) + 10;
    rlimit limit{room, room};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    std::unique_ptr<VirtualScreenScope> scope;
    testing_support::RecordingBackend* ekran = testing_support::open_recording_screen(scope);
    const std::string niezapisana = rt::cp852_to_utf8(rt::_P("Kompensata nie zostal`a zapisana."));
    // As do_kwoty() types them, on this screen: date, symbol, number, N1 of ALFA, both
    // payables of BETA; then 600.00, the first payment form, Ctrl+W.
    auto pisz = [ekran](const std::string& t) {
      for (char c : t) ekran->push_keys({static_cast<unsigned char>(c)});
    };
    ekran->push_keys({K_ENTER});
    pisz("KOM");
    ekran->push_keys({K_ENTER});
    pisz("ALFA");
    ekran->push_keys({K_ENTER, K_ENTER, K_ENTER, K_ENTER, K_ENTER});
    pisz("BETA");
    ekran->push_keys({K_ENTER, K_ENTER, K_INS, K_INS, K_ENTER, K_ENTER, K_ENTER});
    ekran->push_keys({K_ENTER, K_ENTER, K_ENTER, K_CTRL_W});
    // Once the refusal stands: a key for it, then Esc and No to leave the dialog.
    ekran->while_shown(niezapisana, [ekran] { ekran->push_keys({K_ENTER, K_ESC, 'N'}); });
    int code = 0;
    try {
      offsets::kompensaty();
    } catch (const std::exception&) {
      code |= 1;  // the failure left the dialog
    }
    if (!ekran->ever_shown(niezapisana)) code |= 2;
    if (!ekran->ever_shown("Brak miejsca na dysku dla pliku 01/")) code |= 4;
    // What stood when Esc was pressed after the refusal: the dialog with the amount typed.
    bool kwota = false;
    if (ekran->at_key.size() >= 2)
      for (const auto& r : ekran->at_key[ekran->at_key.size() - 2])
        kwota = kwota || r.find("600.00") != std::string::npos;
    if (!kwota) code |= 8;
    if (ekran->keys_left() != 0) code |= 16;
    ::_exit(code);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  for (const char* t : {"DELMOTA", "PLATNOSC"}) open(t);
  EXPECT_EQ(do_zaplaty(n1), kw("1000"));
  EXPECT_EQ(do_zaplaty(z1), kw("400"));
  EXPECT_EQ(do_zaplaty(z2), kw("200"));
  EXPECT_TRUE(platnosci().empty());
  EXPECT_TRUE(wpisy_kompensaty().empty());
}

// F2 in the receivable's number field marks another document: its symbol, date and the amount
// the rule leaves are shown beside its number at once, before the field is left.
TEST_F(DialogTest, MarkingAgainWithF2ShowsTheNewDocumentAtOnce) {
  constexpr int kZdjecie = 3003;
  wpis("000001", "s", "FR", "R2", "300.00", day(4));
  db::close_all_areas();
  std::vector<std::string> zdjecie;
  term::SETKEY(kZdjecie, [&] { zdjecie = screen_.vb().rows_utf8(); });
  do_kwoty();                                  // N1 against both payables: 600.00 offered
  keys({K_UP, K_UP, K_UP, K_UP, K_UP, K_UP});  // back to the receivable's number
  keys({K_F2, K_INS, K_INS, K_ENTER});         // N1 unmarked, R2 marked
  keys({kZdjecie, K_ESC, 'N'});
  try {
    offsets::kompensaty();
  } catch (const ScriptUsedUp& e) {
    ADD_FAILURE() << e.what() << "\n" << screen_text();
  }
  term::SETKEY(kZdjecie, nullptr);
  ASSERT_GT(zdjecie.size(), 12u);
  EXPECT_NE(zdjecie[9].find("Dokument:            FR "), std::string::npos) << zdjecie[9];
  EXPECT_NE(zdjecie[10].find("Numer:               R2 "), std::string::npos) << zdjecie[10];
  EXPECT_NE(zdjecie[11].find("Data dokumentu:      04.03.2026"), std::string::npos) << zdjecie[11];
  EXPECT_NE(zdjecie[12].find("Kwota:          300.00"), std::string::npos) << zdjecie[12];
  EXPECT_EQ(screen_.vb().keys_left(), 0u);
}

TEST_F(DialogTest, EscThenNoWritesNothingAndANegativeAmountIsRefused) {
  do_kwoty();
  type("-5");
  keys({K_ENTER, K_ENTER});  // refused with the message, closed by Enter
  keys({K_ESC, 'N'});
  try {
    offsets::kompensaty();
  } catch (const ScriptUsedUp& e) {
    FAIL() << e.what() << "\n" << screen_text();
  }
  EXPECT_TRUE(screen_.vb().contains("Kwota kompensaty musi być większa od zera !"));
  for (const char* t : {"DELMOTA", "PLATNOSC"}) open(t);
  EXPECT_TRUE(platnosci().empty());
  EXPECT_TRUE(wpisy_kompensaty().empty());
  EXPECT_EQ(do_zaplaty(n1), kw("1000"));
}

// Another counterparty on the payables side drops the payables chosen; F2 lists the new
// counterparty's payables; Ctrl+W with one side empty writes nothing.
TEST_F(DialogTest, ChangingACounterpartyDropsItsDocumentsAndCtrlWThenWritesNothing) {
  do_kwoty();
  keys({K_UP, K_UP, K_UP, K_UP});  // from the amount back to the payables' counterparty
  type("ALFA");
  keys({K_ENTER});
  keys({K_F2, K_ENTER});      // field 9: F2 opens ALFA's payables: there are none
  keys({K_CTRL_W, K_ENTER});  // its check finds none either and sends the cursor back
  keys({K_CTRL_W});           // field 8: the dialog ends with no payables chosen
  try {
    EXPECT_TRUE(offsets::kompensaty().is_logical());
  } catch (const ScriptUsedUp& e) {
    FAIL() << e.what() << "\n" << screen_text();
  }
  EXPECT_TRUE(screen_.vb().contains("Brak dokumentów dla wybranego kontrahenta"));
  EXPECT_EQ(screen_.vb().keys_left(), 0u);
  for (const char* t : {"DELMOTA", "PLATNOSC"}) open(t);
  EXPECT_TRUE(platnosci().empty());
  EXPECT_TRUE(wpisy_kompensaty().empty());
}

// A field ended by an error (here the test's keys running out in the symbol field, where F2 is
// the dialog's) gives F2 back: a binding left behind would call the dialog after it is gone.
TEST_F(DialogTest, AFieldEndedByAnErrorLeavesF2AsItWas) {
  keys({K_ENTER});
  EXPECT_THROW(offsets::kompensaty(), ScriptUsedUp);
  EXPECT_FALSE(term::GETKEY_ACTION(K_F2));
}

TEST_F(DialogTest, NoDocumentTypesIsToldAndNothingOpens) {
  {
    db::WorkArea& d = open("DOKUMENT");
    d.set_order(0);
    for (d.go_top(); !d.eof(); d.skip()) {
      ASSERT_TRUE(d.lock_record());
      d.delete_record();
      d.unlock();
    }
    db::close_all_areas();
  }
  keys({K_ENTER});
  EXPECT_TRUE(offsets::kompensaty().is_nil());
  EXPECT_TRUE(screen_.vb().contains("Baza dokumentów dla wybranego przeds. i zakładu jest pusta."));
  EXPECT_EQ(db::find_area("DELMOTA"), nullptr);
}

}  // namespace
}  // namespace offtest
