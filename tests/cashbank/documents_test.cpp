// The document browse of a desk: the period chosen and the external-document order listing
// every period, the delete with its log entry, the transfer form's refusals by the current
// document's own type, the message for a desk without usable types, the add and edit through
// the entry form and the empty period's add.
#include "cashbank/documents.h"

#include <optional>
#include <sstream>

#include "cash_fixture.h"
#include "cashbank/catalogue.h"
#include "cashbank/entry_rules.h"
#include "data/tables.h"
#include "platform/rt/codepage.h"
#include "platform/rt/expr.h"
#include "platform/suite/start/uprawn.h"
#include "platform/term/keys.h"
#include "tests/support/resized_screen.h"

namespace cashtest {
namespace {

class DocumentsTest : public CashTest {
 protected:
  void SetUp() override {
    CashTest::SetUp();
    screen_ = record_pictures();
    standard_types();
    desk_ = desk("k", "0001", "PLN", "1000.00");
    eur_ = desk("k", "0002", "EUR", "10.00");
    march_ = add("KASA_OBR", {{"przeds", "01 "},
                              {"zaklad", "01"},
                              {"typ", "k"},
                              {"numer_ks", "0001"},
                              {"dokument", "KP "},
                              {"nr_dowodu", "M1"},
                              {"data_ksg", day(5)},
                              {"kontrahent", "     1"},
                              {"kwota", dec("10")},
                              {"dok_zewn", "FV "},
                              {"nr_zewn", "A"}});
    add("KASA_OBR", {{"przeds", "01 "},
                     {"zaklad", "01"},
                     {"typ", "k"},
                     {"numer_ks", "0001"},
                     {"dokument", "KW "},
                     {"nr_dowodu", "M2"},
                     {"data_ksg", day(7)},
                     {"kontrahent", "     1"},
                     {"kwota", dec("20")},
                     {"dok_zewn", "FZ "},
                     {"nr_zewn", "B"}});
    feb_ = add("KASA_OBR", {{"przeds", "01 "},
                            {"zaklad", "01"},
                            {"typ", "k"},
                            {"numer_ks", "0001"},
                            {"dokument", "KP "},
                            {"nr_dowodu", "F1"},
                            {"data_ksg", day(10, 2)},
                            {"kwota", dec("5")},
                            {"dok_zewn", "FV "},
                            {"nr_zewn", "C"}});
    open_set();
    area("DOKUMENT").set_order(data::kDokumentBySymbol);
    cat_ = cash::build_catalogue(area("DOKUMENT"));
    stand_on(desk_);
    rt::register_procedure("przel_zus", [this](std::span<rt::Value>) {
      ++transfers_;
      return rt::Value();
    });
  }
  void TearDown() override {
    rt::unregister_procedure("przel_zus");
    CashTest::TearDown();
  }
  void keys(std::initializer_list<int> k) { screen_->push_keys(k); }
  bool shown(std::string_view stored) {
    return screen_->ever_shown(rt::cp852_to_utf8(rt::_P(stored)));
  }
  RecordingBackend* screen_ = nullptr;
  cash::Catalogue cat_;
  uint32_t desk_ = 0, eur_ = 0, march_ = 0, feb_ = 0;
  int transfers_ = 0;
};

TEST_F(DocumentsTest, PeriodChosenAndTheExternalOrderListsEveryPeriod) {
  keys({term::K_ENTER, term::K_ESC});  // the picker starts on the working month, March
  EXPECT_TRUE(cash::Dokumenty(cat_).logical());
  EXPECT_TRUE(shown("Dokumenty. Kasa 0001 PLN"));
  EXPECT_TRUE(shown("KP -M1"));
  EXPECT_FALSE(shown("KP -F1"));
  keys({term::K_ENTER, term::K_RIGHT, term::K_RIGHT, term::K_ESC});
  cash::Dokumenty(cat_);
  EXPECT_TRUE(shown("KP -F1"));  // February, in the external-document order
  keys({term::K_ESC});
  EXPECT_TRUE(cash::Dokumenty(cat_).is_nil());  // the period choice left
}

// Another workstation died saving KP D/9 of 1 000.00 on 07.03: the browse of March opened
// afterwards rolls it back and does not list it.
TEST_F(DocumentsTest, ADocumentWhoseSaveDiedIsNotListed) {
  die_saving_receipt(desk_, "D/9", 9, "1000.00");
  keys({term::K_ENTER, term::K_ESC});
  cash::Dokumenty(cat_);
  EXPECT_TRUE(shown("KP -M1"));
  EXPECT_FALSE(shown("KP -D/9"));
}

// The browse of March stands open while the other workstation edits KP M1 from 10.00 to
// 777.00 and dies before its edit is whole: from the next key on, the browse shows M1 as saved.
TEST_F(DocumentsTest, AnEditThatDiedWhileTheBrowseStoodOpenIsNotShownAtTheNextKey) {
  const int die = term::K_ALT_F1 + 9;  // Alt+F10, which the browse does not take
  term::SETKEY(die, [this] {
    die_after_write(2, desk_, march_, [] {
      cash::EntryValues v;
      v.dokument = "KP ";
      v.oper_kier = "s";
      v.text_dowodu = "M1";
      v.data_ksg = day(5);
      v.kontrahent = "     1";
      v.kwota = dec("777.00");
      v.dok_zewn = "FV ";
      v.nr_zewn = "A";
      return cash::save_edit(v) == cash::SaveOutcome::Saved;
    });
  });
  keys({term::K_ENTER, die, term::K_DOWN, term::K_UP, term::K_ESC});
  cash::Dokumenty(cat_);
  term::SETKEY(die, nullptr);
  EXPECT_TRUE(shown("KP -M1"));
  EXPECT_FALSE(shown("777.00"));
  area("KASA_OBR").go_to(march_);
  EXPECT_EQ(area("KASA_OBR").get("kwota").num(), dec("10.00"));
}

TEST_F(DocumentsTest, PanelOfTheLastDocumentGoesWithIt) {
  // March holds KP M1 and KW M2; both are deleted, and the add question of the empty month
  // stands over a panel that no longer shows the second one.
  suite::NADAJ_UPRAWNIENIE("JAN", "0412");
  suite::NADAJ_UPRAWNIENIE("JAN", "041");
  keys({term::K_ENTER, term::K_DEL, 'T', term::K_DEL, 'T', 'N'});
  cash::Dokumenty(cat_);
  EXPECT_EQ(screen_->keys_left(), 0u);
  const std::string external = rt::cp852_to_utf8(rt::_P("Dokument zewne`trzny: FZ  B"));
  EXPECT_TRUE(shown("Dokument zewne`trzny: FZ  B"));
  bool asked = false;
  for (const std::string& p : screen_->pictures) {
    if (p.find(rt::cp852_to_utf8(rt::_P("Czy dodac` nowy dokument ?"))) == std::string::npos)
      continue;
    asked = true;
    EXPECT_EQ(p.find(external), std::string::npos) << p;
  }
  EXPECT_TRUE(asked);
}

// KP M1 (10.00, sent to the ledger) paid FV A when it was sent to the settlements: Del on it
// deletes the document only, and its question names the payment and the posting that stay.
TEST_F(DocumentsTest, DeletingADocumentNamesThePaymentAndPostingThatStay) {
  suite::NADAJ_UPRAWNIENIE("JAN", "0412");
  db::WorkArea& obr = area("KASA_OBR");
  obr.go_to(march_);
  ASSERT_TRUE(obr.lock_record(march_));
  obr.put("status1", rt::Value("T"));
  obr.put("status2", rt::Value("T"));
  obr.unlock();
  // As the sending of the document writes it: "z kasy", its symbol and number in the remarks.
  const uint32_t zaplata = add("PLATNOSC", {{"przeds", "01 "},
                                            {"zaklad", "01"},
                                            {"oper_kier", "s"},
                                            {"kontrahent", "     1"},
                                            {"dokument", "FV "},
                                            {"nr_dowodu", "A"},
                                            {"waluta", "PLN"},
                                            {"kwota", dec("10")},
                                            {"data_zapl", day(5)},
                                            {"forma_zapl", "z kasy"},
                                            {"uwagi", "KP  M1"}});
  stand_on(desk_);
  keys({term::K_ENTER, term::K_DEL, 'N', term::K_DEL, 'T', term::K_ESC});
  cash::Dokumenty(cat_);
  EXPECT_EQ(screen_->keys_left(), 0u);
  EXPECT_TRUE(shown("Czy usuna`c` dokument ?"));
  EXPECT_TRUE(shown("Zapl`aty tego dokumentu pozostana` w delmotaunkach:"));
  EXPECT_TRUE(shown("FV A: 10.00 PLN"));
  EXPECT_TRUE(shown("Dekret dokumentu w FK pozostanie."));
  obr.go_to(march_);
  EXPECT_TRUE(obr.deleted());
  db::WorkArea& plat = area("PLATNOSC");
  plat.go_to(zaplata);
  EXPECT_FALSE(plat.deleted());
  area("KASA").go_to(desk_);
  EXPECT_EQ(area("KASA").get("stan").num(), dec("990.00"));
}

TEST_F(DocumentsTest, DeleteTakesTheDocumentOffAndLogs) {
  rt::set_var("kas_okr", 2);
  suite::NADAJ_UPRAWNIENIE("JAN", "0412");
  // The year's rows: KP F1 of February, KP M1, KW M2. After each delete the cursor stands on
  // the document that followed the deleted one, also when that one was the first.
  keys({term::K_DEL, 'T', term::K_ESC});
  cash::Dokumenty(cat_);
  EXPECT_EQ(area("KASA_OBR").recno(), march_);
  keys({term::K_DEL, 'T', term::K_ESC});
  cash::Dokumenty(cat_);
  EXPECT_EQ(area("KASA_OBR").recno(), march_ + 1);
  area("KASA_OBR").go_to(march_);
  EXPECT_TRUE(area("KASA_OBR").deleted());
  area("KASA_OBR").go_to(feb_);
  EXPECT_TRUE(area("KASA_OBR").deleted());
  area("KASA").go_to(desk_);
  EXPECT_EQ(num("KASA", "stan"), dec("985.00"));
  db::WorkArea& log = area("DZIENNIK");
  log.go_bottom();
  EXPECT_EQ(log.get("kod").num(), dec("7500"));
}

TEST_F(DocumentsTest, HeldDocumentRefusesEditAndDeleteWithTheMessage) {
  rt::set_var("kas_okr", 2);
  for (const char* right : {"0411", "0412"}) suite::NADAJ_UPRAWNIENIE("JAN", right);
  Holder other(path("KASA_OBR"), feb_, Holder::Semaphore);  // the year's first row
  ASSERT_TRUE(other.held());
  keys({term::K_F4, 'x', term::K_DEL, 'x', term::K_ESC});
  cash::Dokumenty(cat_);
  EXPECT_TRUE(shown("Aktualna pozycja jest zablokowana przez innego ux`ytkownika w sieci !"));
  EXPECT_FALSE(shown("Czy usuna`c` dokument ?"));
  EXPECT_EQ(screen_->keys_left(), 0u);
  area("KASA_OBR").go_to(feb_);
  EXPECT_FALSE(area("KASA_OBR").deleted());
}

// The receipt under the cursor is refused although the payout below it was drawn last; the
// payout itself gets its transfer form.
TEST_F(DocumentsTest, TransferFormByTheCurrentDocumentsOwnType) {
  rt::set_var("kas_okr", 2);
  // The year's rows: KP F1 (no counterparty), KP M1, KW M2.
  keys({term::K_F7, 'x', term::K_DOWN, term::K_F7, 'x', term::K_DOWN, term::K_F7, term::K_ESC});
  cash::Dokumenty(cat_);
  EXPECT_TRUE(shown("Wydruk przelewu mox`liwy tylko dla kontrahenta nie 'pustego' !"));
  EXPECT_TRUE(shown("Wydruk przelewu mox`liwy tylko dla dokumento`w wypl`at !"));
  EXPECT_EQ(transfers_, 1);
}

TEST_F(DocumentsTest, ForeignDeskWithoutUsableTypes) {
  EXPECT_EQ(cash::unusable_types_message("EUR").at(1),
            "i statusie \"Czy dok. dewizowy:\" ustawionym na\"Tak\".");
  // Only one currency type, WB, exists: an EUR desk has it, a desk in dollars too; a PLN
  // desk without receipt or payout types of its own is refused.
  stand_on(eur_);
  {
    db::WorkArea& k = area("KASA");
    db::RecordLock l(k);
    k.put("dok_przyj", "XX ");
  }
  keys({'x'});
  EXPECT_FALSE(cash::Dokumenty(cat_).logical());
  EXPECT_TRUE(shown("i statusie \"Czy dok. dewizowy:\" ustawionym na\"Tak\"."));
}

TEST_F(DocumentsTest, InsAddsAndEnterEditsThroughTheForm) {
  for (const char* right : {"041", "0411", "043"}) suite::NADAJ_UPRAWNIENIE("JAN", right);
  // Ins: the form's date and type, the proposed number, no counterparty, the amount, the
  // text and remarks, Esc at the printer choice, then the sending offered at once (left).
  keys({term::K_ENTER, term::K_INS, 13, 'K', 'P', 13, 13, 13, '7', 13, 13, 13, term::K_ESC,
        term::K_ESC, term::K_ESC});
  cash::Dokumenty(cat_);
  EXPECT_TRUE(shown("F2-Dane,Enter/F4-Edycja,F3-Sel,F6-Druk,F8-Przesyl`,F9-2 okna"));
  EXPECT_TRUE(shown("Wybrany dokument przesl`ac` do modul`u:"));
  db::WorkArea& obr = area("KASA_OBR");
  obr.set_order(0);
  obr.go_bottom();
  const uint32_t added = obr.recno();
  EXPECT_EQ(obr.get("kwota").num(), dec("7.00"));
  EXPECT_EQ(rt::TRIM(obr.get("nr_dowodu").text()), "1");
  area("KASA").go_to(desk_);
  EXPECT_EQ(num("KASA", "stan"), dec("1007.00"));
  // F4 on the month's first document, the one just added: its amount edited (Ctrl+Y clears
  // the field), its number kept, the balance moved by the difference.
  keys({term::K_ENTER, term::K_F4, 13, 13, 25, '4', '0', 13, 13, 13, term::K_ESC});
  cash::Dokumenty(cat_);
  obr.go_to(added);
  EXPECT_EQ(obr.get("kwota").num(), dec("40.00"));
  EXPECT_EQ(rt::TRIM(obr.get("nr_dowodu").text()), "1");
  EXPECT_EQ(obr.lastrec(), added);
  area("KASA").go_to(desk_);
  EXPECT_EQ(num("KASA", "stan"), dec("1040.00"));
}

// The sending offered after an add is for the new document, not for the row the cursor
// stood on (M1, which has a counterparty): the new one has none, which the settlement part
// reports. The list stays on the new document.
TEST_F(DocumentsTest, SendingAfterAnAddTakesTheNewDocument) {
  for (const char* right : {"041", "043"}) suite::NADAJ_UPRAWNIENIE("JAN", right);
  keys({term::K_ENTER, term::K_INS, 13, 'K', 'P', 13, 13, 13, '7', 13, 13, 13, term::K_ESC,
        term::K_ENTER, 'x', term::K_ESC});
  cash::Dokumenty(cat_);
  EXPECT_EQ(screen_->keys_left(), 0u);
  EXPECT_TRUE(shown("Brak mox`liwos`ci przesl`ania do delmotaunko`w - 'pusty' kontrahent !"));
  EXPECT_EQ(area("KASA_OBR").recno(), area("KASA_OBR").lastrec());
}

// While the sending of a new document is asked, the list's highlight and the details panel
// stand on that document (KP 1, "zapl`ata za"), not on M1 where the cursor stood before; the
// question left, a Del deletes the new document and M1 stays.
TEST_F(DocumentsTest, ListStandsOnTheNewDocumentBeforeTheSendingQuestion) {
  for (const char* right : {"041", "043", "0412"}) suite::NADAJ_UPRAWNIENIE("JAN", right);
  const std::string question = rt::cp852_to_utf8(rt::_P("Wybrany dokument przesl`ac` do modul`u:"));
  std::optional<bool> new_lit;
  screen_->while_shown(question, [&new_lit] {
    const term::Screen& s = term::screen();
    int added = -1, m1 = -1, m2 = -1;
    for (int r = 0; r < s.rows(); ++r) {
      const std::string t = s.text(r);
      if (t.find("KP -1 ") != std::string::npos) added = r;
      if (t.find("KP -M1") != std::string::npos) m1 = r;
      if (t.find("KW -M2") != std::string::npos) m2 = r;
    }
    if (added < 0 || m1 < 0 || m2 < 0) return;
    new_lit = s.at(added, 4).attr != s.at(m1, 4).attr && s.at(m1, 4).attr == s.at(m2, 4).attr;
  });
  keys({term::K_ENTER, term::K_INS, 13, 'K', 'P', 13, 13, 13, '7', 13, 13, 13, term::K_ESC,
        term::K_ESC, term::K_DEL, 'T', term::K_ESC});
  cash::Dokumenty(cat_);
  EXPECT_EQ(screen_->keys_left(), 0u);
  ASSERT_TRUE(new_lit.has_value());
  EXPECT_TRUE(*new_lit);
  const std::vector<std::string>* asked = nullptr;
  for (const auto& rows : screen_->at_key)
    for (const auto& r : rows)
      if (!asked && r.find(question) != std::string::npos) asked = &rows;
  ASSERT_NE(asked, nullptr);
  bool panel = false;
  for (const auto& r : *asked)
    panel = panel || r.find(rt::cp852_to_utf8(rt::_P("Tres`c`: zapl`ata za"))) != std::string::npos;
  EXPECT_TRUE(panel);
  db::WorkArea& obr = area("KASA_OBR");
  obr.set_order(0);
  const uint32_t added = obr.lastrec();
  obr.go_to(added);
  EXPECT_TRUE(obr.deleted());
  obr.go_to(march_);
  EXPECT_FALSE(obr.deleted());
}

// Keys that change or show data need their rights: without them F8 says so, and Enter,
// Del and Shift+F6 reach nothing; with "044" Shift+F6 shows the desk's balance.
TEST_F(DocumentsTest, KeysNeedTheirRights) {
  // Each refusal of the rights' check is a message, closed by the key after it.
  keys({term::K_ENTER, term::K_F8, 'x', term::K_SH_F6, 'x', term::K_DEL, 'x', term::K_ENTER, 'x',
        term::K_ESC});
  cash::Dokumenty(cat_);
  EXPECT_EQ(screen_->keys_left(), 0u);
  EXPECT_TRUE(shown("Operator nie posiada uprawnien` do przesyl`u"));
  EXPECT_FALSE(shown("Stan kasy:"));
  EXPECT_FALSE(shown("Czy usuna`c` dokument ?"));
  EXPECT_FALSE(area("KASA_OBR").deleted());
  suite::NADAJ_UPRAWNIENIE("JAN", "044");
  keys({term::K_ENTER, term::K_SH_F6, 'x', term::K_ESC});
  cash::Dokumenty(cat_);
  EXPECT_EQ(screen_->keys_left(), 0u);
  EXPECT_TRUE(shown("Stan kasy:"));
}

// Quick search in the year's "Symbol i nr" order (F1, M1 of KP, then M2 of KW): a typed
// text moves by the key, a miss goes to the last row, Backspace stops at the selection and
// F10 goes back to it.
TEST_F(DocumentsTest, QuickSearchKeepsToTheSelection) {
  rt::set_var("kas_okr", 2);
  struct Case {
    std::initializer_list<int> keys;
    uint32_t row;
  };
  const uint32_t m2 = march_ + 1;
  const Case cases[] = {
      {{'K', 'W'}, m2},
      {{'K', 'P', ' ', 'M'}, march_},
      {{'X'}, m2},  // no document begins so: the last row
      // Selection "KP"; from M1 two Backspaces cannot take the "KP" away, so " F" finds F1.
      {{term::K_F3, 'K', 'P', term::K_ENTER, term::K_DOWN, term::K_BS, term::K_BS, ' ', 'F'}, feb_},
      // A miss within the selection ends on its last row; F10 starts again from the selection.
      {{term::K_F3, 'K', 'P', term::K_ENTER, 'Z', term::K_F10}, feb_},
      {{term::K_F3, 'K', 'P', term::K_ENTER, 'Z'}, march_},
  };
  for (const Case& c : cases) {
    keys(c.keys);
    keys({term::K_ESC});
    cash::Dokumenty(cat_);
    EXPECT_EQ(screen_->keys_left(), 0u);
    EXPECT_EQ(area("KASA_OBR").recno(), c.row) << "case ending on row " << c.row;
  }
}

// In the external-document column the search text follows the desk alone: February's
// "FV C" is found from March's window.
TEST_F(DocumentsTest, SearchInTheExternalColumnCoversEveryPeriod) {
  keys({term::K_ENTER, term::K_RIGHT, term::K_RIGHT, 'F', 'V', ' ', 'C', term::K_ESC});
  cash::Dokumenty(cat_);
  EXPECT_EQ(screen_->keys_left(), 0u);
  EXPECT_EQ(area("KASA_OBR").recno(), feb_);
}

// Leaving the external-document column (all periods: FV A of March, FV C of February,
// FZ B of March) keeps the document only when it lies in the chosen month.
TEST_F(DocumentsTest, LeavingTheExternalColumnKeepsOnlyADocumentOfThePeriod) {
  keys({term::K_ENTER, term::K_RIGHT, term::K_RIGHT, term::K_DOWN, term::K_LEFT, term::K_ESC});
  cash::Dokumenty(cat_);
  EXPECT_EQ(area("KASA_OBR").recno(), march_);  // February's went: the month's first row
  keys({term::K_ENTER, term::K_RIGHT, term::K_RIGHT, term::K_DOWN, term::K_DOWN, term::K_LEFT,
        term::K_ESC});
  cash::Dokumenty(cat_);
  EXPECT_EQ(area("KASA_OBR").recno(), march_ + 1);
  EXPECT_EQ(screen_->keys_left(), 0u);
}

TEST_F(DocumentsTest, EmptyPeriodOffersTheAddOrEnds) {
  const uint32_t empty_desk = desk("k", "0003", "PLN", "0");
  stand_on(empty_desk);
  // Without the right to add: the message, and the browse ends.
  keys({term::K_ENTER, term::K_ENTER});
  cash::Dokumenty(cat_);
  EXPECT_TRUE(shown("Nie posiadasz uprawnien` do ich dodania !"));
  // With it the question comes at once; No ends the browse.
  suite::NADAJ_UPRAWNIENIE("JAN", "041");
  keys({term::K_ENTER, 'N'});
  cash::Dokumenty(cat_);
  EXPECT_TRUE(shown("Czy dodac` nowy dokument ?"));
  EXPECT_TRUE(shown("Brak dokumento`w kasowych w"));
  EXPECT_EQ(area("KASA_OBR").lastrec(), 3u);
  EXPECT_EQ(screen_->keys_left(), 0u);
}

// After a new document is saved, the question of sending it stands over the list that shows
// it, with the question's own keys on the last row, not the closed form's, and the list's
// search caption on the row above, not what that row held before the list opened.
TEST_F(DocumentsTest, SendingQuestionAfterAnAddStandsOverTheListWithItsKeys) {
  for (const char* right : {"041", "043"}) suite::NADAJ_UPRAWNIENIE("JAN", right);
  stand_on(desk("k", "0003", "PLN", "0"));
  keys({term::K_ENTER, 'T', 13, 'K', 'P', 13, 13, 13, '7', '1', 13, 13, 13, term::K_ESC,
        term::K_ESC, term::K_ESC});
  cash::Dokumenty(cat_);
  EXPECT_EQ(screen_->keys_left(), 0u);
  const std::string question = rt::cp852_to_utf8(rt::_P("Wybrany dokument przesl`ac` do modul`u:"));
  const std::vector<std::string>* asked = nullptr;
  for (const auto& rows : screen_->at_key)
    for (const auto& r : rows)
      if (!asked && r.find(question) != std::string::npos) asked = &rows;
  ASSERT_NE(asked, nullptr);
  bool listed = false;
  for (const auto& r : *asked) listed = listed || r.find("71.00") != std::string::npos;
  EXPECT_TRUE(listed);
  EXPECT_EQ(rt::ALLTRIM(asked->back()), rt::cp852_to_utf8(rt::_P("Enter-Wybo`r,Esc-Rezygnacja")));
  ASSERT_GE(asked->size(), 2u);
  EXPECT_EQ(rt::ALLTRIM((*asked)[asked->size() - 2]), "Symbol i nr:");
}

// A terminal resized on the list shows what the list opened at that size shows, the details
// of the current document under it; at once and after a key.
TEST_F(DocumentsTest, AResizedTerminalShowsTheListAsOpenedAtThatSize) {
  for (const testing_support::ResizeScript& script :
       {testing_support::ResizeScript{term::K_ENTER, term::K_RESIZE},
        testing_support::ResizeScript{term::K_ENTER, term::K_RESIZE, term::K_DOWN}}) {
    SCOPED_TRACE(script.size());
    testing_support::expect_resized_as_opened([this] { cash::Dokumenty(cat_); }, script);
  }
}

// Counterparties: BETA (number 1) holds the March documents M1 and M2, ALFA (2) the March
// receipt M3, GAMMA (3) none; the desk's February document has no counterparty.
class CounterpartyLayoutTest : public DocumentsTest {
 protected:
  void SetUp() override {
    DocumentsTest::SetUp();
    beta_ = counterparty("     1", "BETA", "Beta sp. z o.o.", "Gdansk", "Dluga");
    counterparty("     2", "ALFA", "Alfa S.A.", "Warszawa", "");
    counterparty("     3", "GAMMA", "Gamma", "Krakow", "Rynek");
    add("KASA_OBR", {{"przeds", "01 "},
                     {"zaklad", "01"},
                     {"typ", "k"},
                     {"numer_ks", "0001"},
                     {"dokument", "KP "},
                     {"nr_dowodu", "M3"},
                     {"data_ksg", day(9)},
                     {"kontrahent", "     2"},
                     {"kwota", dec("30")}});
  }
  uint32_t counterparty(const char* nr, const std::string& skrot, const char* nazwa,
                        const char* miasto, const char* ulica) {
    return add("KONTRAHE", {{"przeds", "01 "},
                            {"kontrahent", nr},
                            {"skrot", skrot},
                            {"nazwa", nazwa},
                            {"miasto", miasto},
                            {"ulica", ulica},
                            {"numer", rt::TRIM(nr)}});
  }
  // A picture that shows every one of `with` and none of `without`.
  bool pictured(std::initializer_list<std::string_view> with,
                std::initializer_list<std::string_view> without = {}) {
    for (const std::string& p : screen_->pictures) {
      bool ok = true;
      for (std::string_view w : with) ok = ok && p.find(rt::cp852_to_utf8(rt::_P(w))) != p.npos;
      for (std::string_view w : without) ok = ok && p.find(rt::cp852_to_utf8(rt::_P(w))) == p.npos;
      if (ok) return true;
    }
    return false;
  }
  uint32_t beta_ = 0;
};

TEST_F(CounterpartyLayoutTest, LowerWindowFollowsTheCounterpartyAndF9GoesBack) {
  // The month's first document is BETA's M1: F9 keeps BETA current under the short-name
  // order; Up goes to ALFA, whose document replaces BETA's below; F9 back to one window.
  keys({term::K_ENTER, term::K_F9, term::K_UP, term::K_F9, term::K_ESC});
  cash::Dokumenty(cat_);
  EXPECT_TRUE(shown("Tab-Przel`a`cz,F2-Dane o kontrahencie,F3-Selekcja,F9-1 okno,Esc-Wyjs`cie"));
  EXPECT_TRUE(pictured({"Nazwa kontrahenta", "BETA", "KP -M1", "KW -M2"}, {"KP -M3"}));
  EXPECT_TRUE(pictured({"ALFA", "KP -M3", "F9-1 okno"}, {"KP -M1", "KW -M2"}));
  EXPECT_TRUE(pictured({"F9-2 okna", "KP -M1", "KP -M3", "KW -M2"}, {"Nazwa kontrahenta"}));
  EXPECT_EQ(screen_->keys_left(), 0u);
}

// Right walks the counterparty columns by their orders: "Adres" by the address order, where
// a typed "G" finds BETA of Gdansk (GAMMA by name); Right on "Numer" stays there in the
// number order, on the same counterparty.
TEST_F(CounterpartyLayoutTest, CounterpartyColumnsSortByTheirOrders) {
  keys({term::K_ENTER, term::K_F9, term::K_RIGHT, term::K_RIGHT, 'G', term::K_RIGHT, term::K_RIGHT,
        term::K_RIGHT, term::K_RIGHT, term::K_ENTER, term::K_INS, term::K_DEL, term::K_ESC});
  suite::NADAJ_UPRAWNIENIE("JAN", "041");
  suite::NADAJ_UPRAWNIENIE("JAN", "0412");
  cash::Dokumenty(cat_);
  EXPECT_TRUE(shown(" Adres: G"));
  EXPECT_TRUE(shown("Numer"));
  EXPECT_EQ(area("KONTRAHE").order(), data::kKontraheByNumber);
  EXPECT_EQ(area("KONTRAHE").recno(), beta_);
  // Enter, Ins and Del do nothing in the counterparty window.
  EXPECT_FALSE(shown("Czy dodac` nowy dokument ?"));
  EXPECT_FALSE(shown("Czy usuna`c` dokument ?"));
  EXPECT_EQ(area("KASA_OBR").lastrec(), 4u);
}

// Tab into ALFA's documents; F2 shows the document's details until a key; a typed "0"
// searches them, Del deletes M3, and the empty window
// then offers the add for ALFA; refused, Tab-less, the counterparty window is active again.
TEST_F(CounterpartyLayoutTest, LowerWindowDeletesAndOffersTheAddForItsCounterparty) {
  suite::NADAJ_UPRAWNIENIE("JAN", "041");
  suite::NADAJ_UPRAWNIENIE("JAN", "0412");
  keys({term::K_ENTER, term::K_F9, term::K_UP, term::K_TAB, term::K_F2, 'x', '0', term::K_DEL, 'T',
        'N', term::K_DOWN, term::K_ESC});
  cash::Dokumenty(cat_);
  EXPECT_TRUE(shown("Tab-Przel`,F2-Dane,Enter/F4-Edycja,F3-Sel,F6-Druk,F8-Przesyl`"));
  EXPECT_TRUE(shown("Nacis`nij dowolny klawisz ..."));
  EXPECT_TRUE(shown(" Dzien`, symbol i nr: 0"));
  EXPECT_TRUE(shown("Kontrahent: ALFA Alfa S.A."));
  EXPECT_EQ(num("KASA", "stan"), dec("970.00"));
  // Back in the counterparty window, Down goes on to BETA with its documents below.
  EXPECT_TRUE(pictured({"BETA", "KP -M1", "F9-1 okno"}));
  EXPECT_EQ(screen_->keys_left(), 0u);
}

TEST_F(CounterpartyLayoutTest, InsInTheLowerWindowAddsForTheCurrentCounterparty) {
  for (const char* right : {"041", "0411"}) suite::NADAJ_UPRAWNIENIE("JAN", right);
  // ALFA's documents; Ins: date, type, number, no question of the counterparty, the amount,
  // the external document's three fields, text and remarks; Esc closes the cash form's
  // message (the fixture has no form template) and then leaves.
  keys({term::K_ENTER, term::K_F9, term::K_UP, term::K_TAB, term::K_INS, 13, 'K', 'P', 13, 13, '7',
        13, 13, 13, 13, 13, 13, term::K_ESC, term::K_ESC});
  cash::Dokumenty(cat_);
  db::WorkArea& obr = area("KASA_OBR");
  obr.set_order(0);
  obr.go_bottom();
  EXPECT_EQ(obr.recno(), 5u);
  EXPECT_EQ(obr.get("kontrahent").text(), "     2");
  EXPECT_EQ(obr.get("kwota").num(), dec("7.00"));
  EXPECT_EQ(screen_->keys_left(), 0u);
  // The form's number field stayed inside the form: the frames right of it are whole.
  std::string after;
  for (const std::string& p : screen_->pictures)
    if (p.find("KP -1 ") != p.npos) after = p;
  std::istringstream rows(after);
  std::string row;
  for (int r = 0; r <= 8; ++r) std::getline(rows, row);
  EXPECT_TRUE(row.ends_with("\u2502\u2551")) << after;
}

// A selection of the lower window (the fifth day) holds for every counterparty and outlives
// the single window: ALFA shows nothing, and BETA only M1 after F9 there and back.
TEST_F(CounterpartyLayoutTest, LowerSelectionHoldsForEveryCounterparty) {
  keys({term::K_ENTER, term::K_F9, term::K_TAB, term::K_F3, '0', '5', term::K_ENTER, term::K_TAB,
        term::K_UP, term::K_F9, term::K_F9, term::K_ESC});
  cash::Dokumenty(cat_);
  EXPECT_TRUE(pictured({"F9-1 okno", "ALFA"}, {"KP -M1", "KW -M2", "KP -M3"}));
  std::string last;
  for (const std::string& p : screen_->pictures)
    if (p.find("F9-1 okno") != p.npos) last = p;
  EXPECT_NE(last.find("KP -M1"), last.npos) << last;
  EXPECT_EQ(last.find("KW -M2"), last.npos) << last;
  EXPECT_EQ(screen_->keys_left(), 0u);
}

// A bank with statement import takes no new document in the lower window, with the reason;
// a counterparty without documents there ends the browse with the import message.
TEST_F(CounterpartyLayoutTest, StatementImportBankRefusesInsInTheLowerWindow) {
  suite::NADAJ_UPRAWNIENIE("JAN", "041");
  {
    db::WorkArea& k = area("KASA");
    db::RecordLock l(k);
    k.put("typwycbank", rt::Value(rt::Decimal(1)));
  }
  keys({term::K_ENTER, term::K_F9, term::K_TAB, term::K_INS, 'x', term::K_TAB, term::K_DOWN,
        term::K_TAB, 'x'});
  cash::Dokumenty(cat_);
  EXPECT_TRUE(shown("gdy nie zostal` przypsany x`aden wycia`g bankowy!"));
  EXPECT_TRUE(shown("poprzez import wycia`gu!"));
  EXPECT_EQ(area("KASA_OBR").lastrec(), 4u);
  EXPECT_EQ(screen_->keys_left(), 0u);
  // The single window takes no Ins from such a bank, so its help does not offer it; the lower
  // window offers it and says why it refuses.
  const auto& at_key = screen_->at_key;
  ASSERT_GE(at_key.size(), 4u);
  const std::string single = at_key[1].back(), lower = at_key[3].back();
  EXPECT_NE(single.find("F9-2 okna"), std::string::npos) << single;
  EXPECT_EQ(single.find("Ins-Dod"), std::string::npos) << single;
  EXPECT_NE(lower.find("Ins-Dod"), std::string::npos) << lower;
}

// The counterparty selection is sought and scoped in collation form, so a short name with a
// Polish letter is found and listed.
TEST_F(CounterpartyLayoutTest, SelectionWithAPolishLetterListsTheCounterparty) {
  counterparty("     4", rt::_P("Z`URAW"), "Zuraw", "Lodz", "");
  keys({term::K_ENTER, term::K_F9, term::K_F3});
  screen_->push_text(rt::_P("Z`"));
  keys({term::K_ENTER, term::K_ESC});
  cash::Dokumenty(cat_);
  EXPECT_FALSE(shown("Brak danych spel`niaja`cych podany warunek selekcji !"));
  EXPECT_TRUE(pictured({"Z`URAW", " Skro`t: Z`"}, {"BETA"}));
}

// A terminal resized on the counterparty layout shows both windows as the layout opened at
// that size shows them, in either window.
TEST_F(CounterpartyLayoutTest, AResizedTerminalShowsBothWindowsAsOpenedAtThatSize) {
  for (const testing_support::ResizeScript& script :
       {testing_support::ResizeScript{term::K_ENTER, term::K_F9, term::K_RESIZE},
        testing_support::ResizeScript{term::K_ENTER, term::K_F9, term::K_RESIZE, term::K_UP},
        testing_support::ResizeScript{term::K_ENTER, term::K_F9, term::K_TAB, term::K_RESIZE,
                                      term::K_DOWN}}) {
    SCOPED_TRACE(script.size());
    testing_support::expect_resized_as_opened([this] { cash::Dokumenty(cat_); }, script);
  }
}

// An enterprise without counterparties: the empty upper window reads keys, Tab has no
// counterparty to go to, F9 goes back and Esc leaves.
TEST_F(DocumentsTest, EmptyCounterpartyWindowReadsKeys) {
  suite::NADAJ_UPRAWNIENIE("JAN", "041");
  keys({term::K_ENTER, term::K_F9, term::K_INS, term::K_TAB, term::K_F9, term::K_F9, term::K_ESC});
  cash::Dokumenty(cat_);
  EXPECT_FALSE(shown("Czy dodac` nowy dokument ?"));
  EXPECT_TRUE(shown("F9-1 okno"));
  EXPECT_EQ(screen_->keys_left(), 0u);
}

}  // namespace
}  // namespace cashtest