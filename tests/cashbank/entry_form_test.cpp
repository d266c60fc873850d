// The entry form's screen procedures: the check and the choice of the external type.
#include "cashbank/entry_form.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "cash_fixture.h"
#include "cashbank/catalogue.h"
#include "cashbank/records.h"
#include "data/tables.h"
#include "platform/db/dblib.h"
#include "platform/rt/codepage.h"
#include "platform/rt/text.h"
#include "platform/suite/tables/table_files.h"
#include "platform/ui/get.h"
#include "tests/support/workstation.h"

namespace cashtest {
namespace {

class ExternalTypeTest : public CashTest {
 protected:
  void SetUp() override {
    CashTest::SetUp();
    standard_types();  // FV an invoice type, KP/KW/IN/WB payment types
    pln_ = desk("k", "0001", "PLN", "0");
    plz_ = desk("k", "0002", "PLZ", "0");
    open_set();
    stand_on(pln_);
  }
  // The three cells at a position of the screen as drawn now.
  std::string cells(int row, int col) {
    term::refresh();
    return scope_->vb().row_utf8(row).substr(col, 3);
  }
  uint32_t pln_ = 0, plz_ = 0;
};

TEST_F(ExternalTypeTest, EmptySymbolIsAcceptedAndATypeFillsTheForm) {
  std::string delmota = " ", symbol = "   ";
  EXPECT_TRUE(cash::Spr_dok_zewn(false, 6, delmota, symbol));
  EXPECT_EQ(delmota, " ");
  symbol = "FV ";
  ASSERT_TRUE(cash::Spr_dok_zewn(false, 6, delmota, symbol));
  EXPECT_EQ(delmota, "1");
  EXPECT_EQ(cells(14, 16), "FV ");
  // The choice (F2) shows the list even for an empty symbol; Home and Enter pick FV.
  symbol = "   ";
  delmota = " ";
  scope_->vb().push_keys({1, 13});
  ASSERT_TRUE(cash::Spr_dok_zewn(true, 8, delmota, symbol));
  EXPECT_EQ(symbol, "FV ");
  EXPECT_EQ(cells(16, 16), "FV ");
  EXPECT_EQ(scope_->vb().keys_left(), 0u);
}

TEST_F(ExternalTypeTest, RefusalsAndTheListLeft) {
  std::string delmota = " ", symbol = "XX ";
  // Not a type: the list instead of a message; Esc refuses the field silently.
  scope_->vb().push_keys({27});
  EXPECT_FALSE(cash::Spr_dok_zewn(false, 6, delmota, symbol));
  EXPECT_EQ(symbol, "XX ");
  EXPECT_EQ(scope_->vb().keys_left(), 0u);
  // A payment type opens the list too; picking it there is refused with the message.
  symbol = "WB ";
  scope_->vb().push_keys({13, 13});
  EXPECT_FALSE(cash::Spr_dok_zewn(false, 6, delmota, symbol));
  EXPECT_EQ(symbol, "WB ");
  EXPECT_EQ(scope_->vb().keys_left(), 0u);
  // A "PLZ" desk takes currency types only.
  stand_on(plz_);
  symbol = "FV ";
  scope_->vb().push_keys({13});
  EXPECT_FALSE(cash::Spr_dok_zewn(false, 6, delmota, symbol));
  EXPECT_EQ(delmota, " ");
  EXPECT_EQ(scope_->vb().keys_left(), 0u);
}

class FormKeysTest : public CashTest {
 protected:
  void SetUp() override {
    CashTest::SetUp();
    standard_types();
    // Sorted before the one offered, so a filter that let them through would be picked.
    entry("z", "FA ", "A/1", "-80.00", day(10));        // dated after the payment
    entry("z", "FB ", "B/1", "-90.00", day(3), "PLZ");  // another currency
    entry("z", "FC ", "C/1", "0.00", day(3));           // paid
    entry("z", "FZ ", "Z/1", "-150.00", day(3), "PLN", "23.00");
    entry("s", "FV ", "S/1", "40.00", day(2));
    desk_ = desk("k", "0001", "PLN", "0");
    open_set();
    ASSERT_TRUE(db::_OPEN_SET("DELMOTA", "S"));
    stand_on(desk_);
    v_.kontrahent = "     1";
    v_.oper_kier = "s";
    v_.data_ksg = day(6);
    v_.kwota = dec("5.00");
    v_.dok_zewn = "   ";
  }
  void entry(const char* kier, const char* symbol, const char* nr, const char* do_zaplaty,
             rt::Date date, const char* waluta = "PLN", const char* vat = "0") {
    add("DELMOTA", {{"przeds", "01 "},
                    {"zaklad", "01"},
                    {"oper_kier", kier},
                    {"dokument", symbol},
                    {"nr_dowodu", nr},
                    {"kontrahent", "     1"},
                    {"data_dok", date},
                    {"do_zaplaty", dec(do_zaplaty)},
                    {"kw_pod_doz", dec(vat)},
                    {"waluta", waluta}});
  }
  // One read of the named field with the form's keys bound, as the form reads it.
  void read(const char* name, ui::VarRef var, std::initializer_list<int> keys) {
    ui::GetList list;
    list.add(8, 13, std::move(var), "", name);
    term::KeyAction kept[3];
    for (int k = 0; k < 3; ++k)
      kept[k] = term::SETKEY(-1 - k, [this] { cash::K_plac_za(2, v_, szablon_, kw_pod_r_, {}); });
    for (int k : keys) scope_->vb().push_keys({k});
    ui::READMODAL(list);
    for (int k = 0; k < 3; ++k) term::SETKEY(-1 - k, kept[k]);
  }
  uint32_t desk_ = 0;
  cash::EntryValues v_;
  std::string szablon_;
  rt::Decimal kw_pod_r_;
};

TEST_F(FormKeysTest, UnpaidEntryOnTheAmountFillsTheForm) {
  // F4 on a receipt offers payables: only the one dated by the payment, outstanding and in
  // the desk's currency.
  read("_kwota", ui::ref(v_.kwota), {-3, 13, 23});
  EXPECT_EQ(v_.dok_zewn, "FZ ");
  EXPECT_EQ(rt::TRIM(v_.nr_zewn), "Z/1");
  EXPECT_EQ(v_.data_zewn, day(3));
  EXPECT_EQ(v_.kwota, dec("150.00"));  // a cash amount is positive
  EXPECT_EQ(kw_pod_r_, dec("23.00"));
  EXPECT_EQ(scope_->vb().keys_left(), 0u);
}

TEST_F(FormKeysTest, ExternalFieldTakesTheEntryOnlyAndNeedsACounterparty) {
  // F3 on the external symbol: the receipt's own side; the amount stays.
  read("_dok_zewn", ui::ref(v_.dok_zewn), {-2, 13, 23});
  EXPECT_EQ(v_.dok_zewn, "FV ");
  EXPECT_EQ(v_.data_zewn, day(2));
  EXPECT_EQ(v_.kwota, dec("5.00"));
  // Without a counterparty the keys do nothing.
  v_ = cash::EntryValues();
  v_.kontrahent = "      ";
  v_.dok_zewn = "   ";
  read("_dok_zewn", ui::ref(v_.dok_zewn), {-2, -3, 23});
  EXPECT_EQ(v_.dok_zewn, "   ");
  EXPECT_EQ(scope_->vb().keys_left(), 0u);
}

TEST_F(FormKeysTest, CounterpartyKeysOpenTheirListsOnAnEmptyField) {
  add("KONTRAHE", {{"przeds", "01 "},
                   {"kontrahent", "     7"},
                   {"skrot", "ALFA"},
                   {"nazwa", "Alfa"},
                   {"wybrany", true}});
  add("KONTRAHE", {{"przeds", "01 "},
                   {"kontrahent", "     8"},
                   {"skrot", "BETA"},
                   {"nazwa", "Beta"},
                   {"wybrany", false}});
  // F2 lists everyone, F3 the regular counterparties, F4 the one-off ones; Enter takes the
  // first of the list.
  const struct {
    int key;
    const char* skrot;
    const char* numer;
  } cases[] = {{-1, "ALFA", "     7"}, {-2, "ALFA", "     7"}, {-3, "BETA", "     8"}};
  for (const auto& c : cases) {
    v_.skrot = std::string(10, ' ');
    v_.kontrahent.clear();
    read("_skrot", ui::ref(v_.skrot), {c.key, 13, 23});
    EXPECT_EQ(rt::TRIM(v_.skrot), c.skrot) << c.key;
    EXPECT_EQ(v_.kontrahent, c.numer) << c.key;
    EXPECT_EQ(scope_->vb().keys_left(), 0u) << c.key;
  }
}

class EntryFormTest : public CashTest {
 protected:
  void SetUp() override {
    CashTest::SetUp();
    standard_types();
    desk_ = desk("k", "0001", "PLN", "1000.00");
    open_set();
    stand_on(desk_);
    tab_ = {cash::catalogue_line("KP ", "Wpl`ata goto`wki", "s"),
            cash::catalogue_line("KW ", "Wypl`ata", "z")};
  }
  uint32_t desk_ = 0;
  std::vector<std::string> tab_;
};

TEST_F(EntryFormTest, NewReceiptIsNumberedAndSaved) {
  // Date as offered; the type typed over the desk's own; the proposed number; no
  // counterparty; the amount; the text as offered; the remarks; Esc at the printer choice.
  scope_->vb().push_keys({13, 'K', 'P', 13, 13, 13, '1', '5', '0', 13, 13, 13, 27});
  uint32_t rec = 0;
  ASSERT_TRUE(cash::Dane_dok(true, false, tab_, "202603", rec));
  EXPECT_EQ(scope_->vb().keys_left(), 0u);
  db::WorkArea& obr = area("KASA_OBR");
  obr.go_to(rec);
  EXPECT_EQ(obr.get("dokument").text(), "KP ");
  EXPECT_EQ(rt::TRIM(obr.get("nr_dowodu").text()), "1");
  EXPECT_EQ(obr.get("data_ksg").date(), day(18));
  EXPECT_EQ(obr.get("kwota").num(), dec("150.00"));
  EXPECT_EQ(rt::TRIM(obr.get("tresc").text()), rt::TRIM(rt::_P("zapl`ata za")));
  area("KASA").go_to(desk_);
  EXPECT_EQ(num("KASA", "stan"), dec("1150.00"));
}

// A document the disk refuses (a file-size limit just above the document table): the user
// reads why, the form stands with what was typed, and neither the document nor the desk's
// balance is written.
TEST_F(EntryFormTest, ADocumentTheDiskRefusesKeepsItsForm) {
  std::string obr;
  for (const auto& e : std::filesystem::directory_iterator(data_->firm_dir()))
    if (rt::UPPER(e.path().filename().string()) == "KASA_OBR.DBF") obr = e.path().string();
  ASSERT_FALSE(obr.empty());
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    const rlim_t room = std::filesystem::file_size(obr) + 10;
    rlimit limit{room, room};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    RecordingBackend* screen = record_pictures();
    const std::string niezapisany = rt::cp852_to_utf8(rt::_P("Dokument nie zostal` zapisany."));
    // As a new receipt is typed; once the refusal stands, a key for it and Esc from the form.
    screen->push_keys({13, 'K', 'P', 13, 13, 13, '1', '5', '0', 13, 13, 13});
    screen->while_shown(niezapisany, [screen] { screen->push_keys({27, 27}); });
    int code = 0;
    uint32_t rec = 0;
    try {
      if (cash::Dane_dok(true, false, tab_, "202603", rec)) code |= 1;
    } catch (const std::exception&) {
      code |= 2;  // the failure left the form
    }
    if (!screen->ever_shown(niezapisany)) code |= 4;
    if (!screen->ever_shown("Brak miejsca na dysku dla pliku 01/")) code |= 8;
    bool kwota = false;
    if (!screen->at_key.empty())
      for (const auto& r : screen->at_key.back())
        kwota = kwota || r.find("150.00") != std::string::npos;
    if (!kwota) code |= 16;
    if (screen->keys_left() != 0) code |= 32;
    ::_exit(code);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  db::WorkArea& kasa_obr = area("KASA_OBR");
  int dokumenty = 0;
  for (kasa_obr.go_top(); !kasa_obr.eof(); kasa_obr.skip(1)) ++dokumenty;
  EXPECT_EQ(dokumenty, 0);
  area("KASA").go_to(desk_);
  EXPECT_EQ(num("KASA", "stan"), dec("1000.00"));
}

// Another workstation deletes the desk while the form is open: the save tells which desk
// went, the form closes, and nothing is written.
TEST_F(EntryFormTest, DeskDeletedWhileTheFormIsOpenIsToldAndNothingIsSaved) {
  RecordingBackend* screen = record_pictures();
  testing_support::Workstation other({delete_desk_step(desk_)});
  bool deleted = false;
  screen->while_shown("Nowy", [&] { deleted = other.step(); });
  screen->push_keys({13, 'K', 'P', 13, 13, 13, '1', '5', '0', 13, 13, 13, 13});
  uint32_t rec = 0;
  EXPECT_FALSE(cash::Dane_dok(true, false, tab_, "202603", rec));
  EXPECT_TRUE(deleted);
  EXPECT_EQ(screen->keys_left(), 0u);
  EXPECT_TRUE(screen->ever_shown(
      rt::cp852_to_utf8(rt::_P("Kasa 0001 zostal`a usunie`ta na innym stanowisku."))));
  EXPECT_EQ(area("KASA_OBR").lastrec(), 0u);
}

// A template with the type's symbol: the number shows the symbol, and the running number is
// read back past it (not taken from the year at its end).
TEST_F(EntryFormTest, TemplateWithTheSymbolNumbersByIt) {
  add("DOKUMENT", {{"przeds", "01 "},
                   {"zaklad", "01"},
                   {"dokument", "KS "},
                   {"nazwa_dok", "Wplata"},
                   {"oper_kier", "s"},
                   {"delmota", "3"},
                   {"dewizy", "0"},
                   {"szablon", "{S}/{N}/{RRRR}"}});
  tab_.push_back(cash::catalogue_line("KS ", "Wplata", "s"));
  scope_->vb().push_keys({13, 'K', 'S', 13, 13, 13, '9', 13, 13, 13, 27});
  uint32_t rec = 0;
  ASSERT_TRUE(cash::Dane_dok(true, false, tab_, "202603", rec));
  EXPECT_EQ(scope_->vb().keys_left(), 0u);
  area("KASA_OBR").go_to(rec);
  EXPECT_EQ(rt::TRIM(area("KASA_OBR").get("nr_dowodu").text()), "KS/1/2026");
  db::WorkArea& dok = area("DOKUMENT");
  dok.go_to(dok.lastrec());
  EXPECT_EQ(dok.get("nr_dow_os").num(), dec("1"));
}

// A number typed off the template is stored as typed and leaves the series where it was: its
// year is not a running number. A number typed by the template carries its series on, unless
// it names another year (KS/25/2025 on a receipt of 2026 is the 2025 series' number).
TEST_F(EntryFormTest, NumberTypedOffTheTemplateLeavesTheSeries) {
  const uint32_t typ = add("DOKUMENT", {{"przeds", "01 "},
                                        {"zaklad", "01"},
                                        {"dokument", "KS "},
                                        {"nazwa_dok", "Wplata"},
                                        {"oper_kier", "s"},
                                        {"delmota", "3"},
                                        {"dewizy", "0"},
                                        {"szablon", "{S}/{N}/{RRRR}"},
                                        {"nr_dow_os", 24}});
  tab_.push_back(cash::catalogue_line("KS ", "Wplata", "s"));
  struct Case {
    const char* typed;
    const char* counter;
  };
  for (const Case& c : {Case{"KS-25/2026", "24"}, Case{"KS/25/2026/A", "24"},
                        Case{"KS/25/2025", "24"}, Case{"KS/30/2026", "30"}}) {
    SCOPED_TRACE(c.typed);
    scope_->vb().push_keys({13, 'K', 'S', 13});
    scope_->vb().push_text(c.typed);
    scope_->vb().push_keys({13, 13, '9', 13, 13, 13, 27});
    uint32_t rec = 0;
    ASSERT_TRUE(cash::Dane_dok(true, false, tab_, "202603", rec));
    EXPECT_EQ(scope_->vb().keys_left(), 0u);
    area("KASA_OBR").go_to(rec);
    EXPECT_EQ(rt::TRIM(area("KASA_OBR").get("nr_dowodu").text()), c.typed);
    db::WorkArea& dok = area("DOKUMENT");
    dok.go_to(typ);
    EXPECT_EQ(dok.get("nr_dow_os").num(), dec(c.counter));
  }
}

TEST_F(EntryFormTest, PgUpGoesBackAndEscLeavesAfterTheQuestion) {
  // PgUp in the number step ends the later reads at once and returns to the first step,
  // with the values kept; the document is then completed from there.
  scope_->vb().push_keys({13, 'K', 'P', 13, 18, 13, 13, 13, 13, '5', 13, 13, 13, 27});
  uint32_t rec = 0;
  ASSERT_TRUE(cash::Dane_dok(true, false, tab_, "202603", rec));
  EXPECT_EQ(scope_->vb().keys_left(), 0u);
  area("KASA_OBR").go_to(rec);
  EXPECT_EQ(num("KASA_OBR", "kwota"), dec("5.00"));
  // Esc in the first step ends every later read up to the leaving question, whose default
  // (no) leaves without saving.
  rt::set_var("p_query", 2);
  scope_->vb().push_keys({27, 13});
  EXPECT_FALSE(cash::Dane_dok(true, false, tab_, "202603", rec));
  EXPECT_EQ(scope_->vb().keys_left(), 0u);
  EXPECT_EQ(area("KASA_OBR").lastrec(), 1u);
}

// A PLN bank: PgUp in the amount's own read and PgUp at the split-payment choice each lead
// back to the first step with the values kept; Esc in the first step with p_query 1 leaves
// at once.
TEST_F(EntryFormTest, PgUpFromTheAmountAndTheSplitChoiceKeepsTheValues) {
  const uint32_t bank = desk("b", "0002", "PLN", "0");
  stand_on(bank);
  scope_->vb().push_keys({13, 'K', 'P', 13, 13, 13,  '1', '0', '0', 18,  // PgUp at the amount
                          13, 13,  13,  13, 13, ' ', 18,                 // PgUp at the choice
                          13, 13,  13,  13, 13, 13,  13,  13,  13,  27});
  uint32_t rec = 0;
  ASSERT_TRUE(cash::Dane_dok(true, false, tab_, "202603", rec));
  EXPECT_EQ(scope_->vb().keys_left(), 0u);
  db::WorkArea& obr = area("KASA_OBR");
  obr.go_to(rec);
  EXPECT_EQ(obr.get("dokument").text(), "KP ");
  EXPECT_EQ(obr.get("kwota").num(), dec("100.00"));
  EXPECT_TRUE(obr.get("split_pay").logical());  // the choice made before the PgUp stands
  EXPECT_EQ(obr.lastrec(), 1u);
  scope_->vb().push_keys({27});
  EXPECT_FALSE(cash::Dane_dok(true, false, tab_, "202603", rec));
  EXPECT_EQ(scope_->vb().keys_left(), 0u);
  EXPECT_EQ(obr.lastrec(), 1u);
}

TEST_F(EntryFormTest, SymbolNotOfTheDeskIsExplainedAndF2ListsTheTypes) {
  RecordingBackend* screen = record_pictures();
  const auto shown = [screen](const char* stored) {
    return screen->ever_shown(rt::cp852_to_utf8(rt::_P(stored)));
  };
  // An empty symbol: the form says so and goes back to the date; Esc leaves.
  screen->push_keys({13, ' ', 13, 13, 27});
  uint32_t rec = 0;
  EXPECT_FALSE(cash::Dane_dok(true, false, tab_, "202603", rec));
  EXPECT_TRUE(shown("Symbol dokumentu musi byc` wypel`niony !"));
  EXPECT_EQ(screen->keys_left(), 0u);
  // A symbol the desk may not use offers the allowed types (left with Esc); F2 offers them
  // too, and KW is taken from there; then the number, no counterparty, 5.00 and the texts.
  screen->push_keys({13, 'X', 'X', 13, 27, -1, 24, 13, 13, 13, 13, '5', 13, 13, 13, 27});
  ASSERT_TRUE(cash::Dane_dok(true, false, tab_, "202603", rec));
  EXPECT_TRUE(shown("KW  |Wypl`ata"));
  EXPECT_EQ(screen->keys_left(), 0u);
  area("KASA_OBR").go_to(rec);
  EXPECT_EQ(area("KASA_OBR").get("dokument").text(), "KW ");
}

TEST_F(EntryFormTest, FailedCheckReturnsToTheFirstStep) {
  // A zero amount: its message (closed with a key), then the first step again, left with Esc.
  scope_->vb().push_keys({13, 'K', 'P', 13, 13, 13, 13, 13, 13, 13, 27});
  uint32_t rec = 0;
  EXPECT_FALSE(cash::Dane_dok(true, false, tab_, "202603", rec));
  EXPECT_EQ(scope_->vb().keys_left(), 0u);
  EXPECT_EQ(area("KASA_OBR").lastrec(), 0u);
}

// A document of AGROMAX edited to DOMAR with a zero amount: after the refusal the form stands
// on the first step again, and the name beside the field is DOMAR's, not the one the form
// opened with.
// Another workstation died editing KP/1 from 10.00 to 54 321.00: the edit form opened here
// afterwards shows the 10.00 the rollback puts back.
TEST_F(EntryFormTest, TheEditFormShowsTheAmountADeadEditLeft) {
  const uint32_t d = doc("k", "0001", "KP ", "KP/1", "10.00");
  die_after_write(2, desk_, d, [] {
    cash::EntryValues v;
    v.dokument = "KP ";
    v.oper_kier = "s";
    v.nr_dowodu = 1;
    v.text_dowodu = "KP/1";
    v.data_ksg = day(5);
    v.kwota = dec("54321.00");
    v.tresc = "zapl`ata za";
    return cash::save_edit(v) == cash::SaveOutcome::Saved;
  });
  stand_on(desk_, d);
  RecordingBackend* screen = record_pictures();
  screen->push_keys({27});
  uint32_t none = 0;
  EXPECT_FALSE(cash::Dane_dok(false, false, tab_, "202603", none));
  EXPECT_TRUE(screen->ever_shown("10.00"));
  EXPECT_FALSE(screen->ever_shown("54"));
}

TEST_F(EntryFormTest, NameFollowsTheCounterpartyAfterARefusedSave) {
  add("KONTRAHE", {{"przeds", "01 "},
                   {"kontrahent", "     1"},
                   {"skrot", "AGROMAX"},
                   {"nazwa", "Agromax Sp. z o.o."}});
  add("KONTRAHE",
      {{"przeds", "01 "}, {"kontrahent", "     2"}, {"skrot", "DOMAR"}, {"nazwa", "Domar"}});
  const uint32_t d = add("KASA_OBR", {{"przeds", "01 "},
                                      {"zaklad", "01"},
                                      {"typ", "k"},
                                      {"numer_ks", "0001"},
                                      {"dokument", "KP "},
                                      {"nr_dowodu", "KP/1"},
                                      {"data_ksg", day(5)},
                                      {"kontrahent", "     1"},
                                      {"kwota", dec("10.00")},
                                      {"tresc", "wplata"}});
  stand_on(desk_, d);
  RecordingBackend* screen = record_pictures();
  // The date; the short name cleared and DOMAR typed; the amount cleared; Ctrl+W; the
  // message closed; Esc at the first step.
  screen->push_keys({13, 25, 'D', 'O', 'M', 'A', 'R', 13, 25, 23, 13, 27});
  uint32_t none = 0;
  EXPECT_FALSE(cash::Dane_dok(false, false, tab_, "202603", none));
  EXPECT_EQ(screen->keys_left(), 0u);
  EXPECT_TRUE(screen->ever_shown(rt::cp852_to_utf8(rt::_P("Kwota musi byc` wie`ksza od zera !"))));
  // The picture the Esc was pressed on: the form after the refusal.
  const std::vector<std::string>& last = screen->at_key.back();
  const auto row = std::find_if(last.begin(), last.end(), [](const std::string& r) {
    return r.find("Kontrahent: DOMAR") != std::string::npos;
  });
  ASSERT_NE(row, last.end());
  EXPECT_NE(row->find("Domar"), std::string::npos) << *row;
  EXPECT_EQ(row->find("Agromax"), std::string::npos) << *row;
  area("KASA_OBR").go_to(d);
  EXPECT_EQ(area("KASA_OBR").get("kontrahent").text(), "     1");
}

TEST_F(EntryFormTest, HomeCurrencyBankAsksForTheSplitPayment) {
  const uint32_t bank = desk("b", "0002", "PLN", "0");
  stand_on(bank);
  RecordingBackend* screen = record_pictures();
  // The amount alone, then the split payment switched on, then its VAT part.
  screen->push_keys(
      {13, 'K', 'P', 13, 13, 13, '1', '0', '0', 13, ' ', 13, '2', '3', 13, 13, 13, 27});
  uint32_t rec = 0;
  ASSERT_TRUE(cash::Dane_dok(true, false, tab_, "202603", rec));
  EXPECT_EQ(screen->keys_left(), 0u);
  // The choice stands where its value is shown, one blank after the label.
  bool read_there = false;
  for (const auto& rows : screen->at_key)
    for (const auto& r : rows) {
      EXPECT_EQ(r.find("Niee"), std::string::npos) << r;
      read_there = read_there || r.find("Rozdzielna płatność: Nie ") != std::string::npos;
    }
  EXPECT_TRUE(read_there);
  EXPECT_TRUE(screen->ever_shown("Rozdzielna płatność: Tak "));
  db::WorkArea& obr = area("KASA_OBR");
  obr.go_to(rec);
  EXPECT_EQ(obr.get("kwota").num(), dec("100.00"));
  EXPECT_TRUE(obr.get("split_pay").logical());
  EXPECT_EQ(obr.get("kwota_vat").num(), dec("23.00"));
}

// A negative PLN value or VAT part is refused with a message; the field keeps the cursor and
// the value typed after the message (Esc closes it) is the one stored.
TEST_F(EntryFormTest, NegativePlnValueAndVatSayWhy) {
  struct Case {
    const char* name;
    const char* typ;
    const char* waluta;
    std::vector<std::string> tab;
    std::vector<int> keys;
    const char* message;
    const char* field;
    const char* stored;
  };
  const Case cases[] = {
      {"VAT part",
       "b",
       "PLN",
       tab_,
       {13, 'K', 'P', 13, 13, 13,  '1', '0', '0', 13, ' ',
        13, '-', '5', 13, 27, '2', '3', 13,  13,  13, 27},
       "Kwota VAT musi być większa lub równa zero !",
       "kwota_vat",
       "23.00"},
      {"PLN value",
       "k",
       "EUR",
       {cash::catalogue_line("WB ", "Wpl`ata walutowa", "s")},
       {13, 'W', 'B', 13, 13, 13, '2', '0', 13, '-', '1', 13, 27, '8', '6', 13, 13, 13, 27},
       "Kwota w PLN musi być większa lub równa zero !",
       "pln",
       "86.00"},
  };
  int n = 2;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    stand_on(desk(c.typ, ("000" + std::to_string(++n)).c_str(), c.waluta, "0"));
    RecordingBackend* screen = record_pictures();
    for (int k : c.keys) screen->push_keys({k});
    uint32_t rec = 0;
    ASSERT_TRUE(cash::Dane_dok(true, false, c.tab, "202603", rec));
    EXPECT_EQ(screen->keys_left(), 0u);
    EXPECT_TRUE(screen->ever_shown(c.message));
    db::WorkArea& obr = area("KASA_OBR");
    obr.go_to(rec);
    EXPECT_EQ(obr.get(c.field).num(), dec(c.stored));
  }
}

// A desk in a foreign currency: the PLN value is read after the amount and stored with four
// places; on a table of the older layout the form has no such field and stores the rest.
class ForeignDeskFormTest : public CashTest, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    CashTest::SetUp();
    if (!GetParam()) {
      data::TableSpec old = *data::find_table("KASA_OBR");
      std::erase_if(old.fields,
                    [](const data::FieldSpec& f) { return std::string(f.name) == "pln"; });
      for (const char* ext : {".dbf", ".cdx", ".dbt"})
        std::filesystem::remove(data_->firm_dir() + "KASA_OBR" + ext);
      suite::create_table(old, data_->firm_dir());
    }
    standard_types();
    desk_ = desk("k", "0003", "EUR", "500.00");
    open_set();
    stand_on(desk_);
  }
  uint32_t desk_ = 0;
};

TEST_P(ForeignDeskFormTest, PlnValueOnlyWhereTheTableHasIt) {
  const bool with_pln = GetParam();
  const std::vector<std::string> tab = {cash::catalogue_line("WB ", "Wpl`ata walutowa", "s")};
  std::vector<int> keys = {13, 'W', 'B', 13, 13, 13, '2', '0', 13};
  if (with_pln) keys.insert(keys.end(), {'8', '6', '.', '1', '2', '3', '4', 13});
  keys.insert(keys.end(), {13, 13, 27});
  for (int k : keys) scope_->vb().push_keys({k});
  uint32_t rec = 0;
  ASSERT_TRUE(cash::Dane_dok(true, false, tab, "202603", rec));
  EXPECT_EQ(scope_->vb().keys_left(), 0u);
  db::WorkArea& obr = area("KASA_OBR");
  obr.go_to(rec);
  EXPECT_EQ(obr.get("kwota").num(), dec("20.00"));
  EXPECT_EQ(cash::has_pln(obr), with_pln);
  if (with_pln) {
    EXPECT_EQ(obr.get("pln").num(), dec("86.1234"));
  }
  area("KASA").go_to(desk_);
  EXPECT_EQ(num("KASA", "stan"), dec("520.00"));
}

INSTANTIATE_TEST_SUITE_P(WithAndWithoutPln, ForeignDeskFormTest, ::testing::Bool());

}  // namespace
}  // namespace cashtest