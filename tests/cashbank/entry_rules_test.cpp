// The entry form's rules: the period of the date, the payment date against the external
// document, the checks, the defaults, the external lookup, the default text, and the saves
// with their numbering under the table lock.
#include "cashbank/entry_rules.h"

#include <fcntl.h>

#include <thread>

#include "cash_fixture.h"
#include "data/tables.h"
#include "platform/db/lockguard.h"
#include "platform/db/locks.h"
#include "platform/db/oslock.h"
#include "platform/rt/codepage.h"
#include "platform/suite/cash/ttrace.h"
#include "tests/support/sleep_watch.h"
#include "tests/support/workstation.h"

namespace cashtest {
namespace {

TEST_F(CashTest, DateMustLieInThePeriod) {
  rt::declare_public("tab_mies", rt::Value(rt::Array{"styczen", "luty", "marzec", "kwiecien"}));
  struct Case {
    int kas_okr;
    const char* mies;
    rt::Date d;
    bool ok;
    rt::Date moved;
    std::string line2;
  };
  const Case cases[] = {
      {1, "202603", day(31), true, day(31), ""},
      {1, "202603", day(15, 2), false, day(15), "Rok i miesia`c wybrany marzec 2026 !"},
      {1, "202604", day(31), false, rt::Date(), "Rok i miesia`c wybrany kwiecien 2026 !"},
      {2, "2026", day(31), true, day(31), ""},
      {2, "2025", day(29, 2) /* no such day */, false, rt::Date(), ""},
      {2, "2025", day(5), false, rt::Date::from_ymd(2025, 3, 5), "Rok wybrany 2025 !"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.mies) + " " + rt::DTOS(c.d));
    rt::set_var("kas_okr", c.kas_okr);
    const cash::PeriodCheck r = cash::Spr_ksg(c.d, c.mies);
    EXPECT_EQ(r.ok, c.ok);
    EXPECT_EQ(r.date, c.moved);
    if (!c.line2.empty()) {
      EXPECT_EQ(r.message.at(1), c.line2);
    }
  }
  // A 31st moved into a month of 30 days is empty, and the empty date is refused next.
  rt::set_var("kas_okr", 1);
  const cash::PeriodCheck moved = cash::Spr_ksg(day(31), "202604");
  const cash::PeriodCheck again = cash::Spr_ksg(moved.date, "202604");
  EXPECT_FALSE(again.ok);
  EXPECT_EQ(again.message, std::vector<std::string>{"Data dokumentu nie mox`e byc` pusta !"});
}

TEST_F(CashTest, PaymentBeforeTheExternalDocument) {
  EXPECT_TRUE(cash::K_spr_daty(day(5), day(5), "k").empty());
  EXPECT_TRUE(cash::K_spr_daty(day(5), rt::Date(), "k").empty());
  EXPECT_EQ(cash::K_spr_daty(day(4), day(5), "k"),
            (std::vector<std::string>{"Data zapl`aty dokumentu kasowego",
                                      "jest wczes`niejsza nix` data dokumentu zewne`trznego !"}));
  EXPECT_EQ(cash::K_spr_daty(day(4), day(5), "b").at(0), "Data zapl`aty dokumentu bankowego");
  rt::declare_public("p_wcz_zap", true);
  EXPECT_TRUE(cash::K_spr_daty(day(4), day(5), "k").empty());
}

TEST(CashEntryChecks, FirstFailureInTheFormsOrder) {
  cash::EntryValues ok;
  ok.dokument = "KP ";
  ok.text_dowodu = "1/2026";
  ok.data_ksg = day(5);
  ok.tresc = "zapl`ata za";
  ok.kwota = dec("10.00");
  EXPECT_EQ(cash::check_values(ok), std::nullopt);
  struct Case {
    std::function<void(cash::EntryValues&)> spoil;
    const char* message;
  };
  const Case cases[] = {
      {[](auto& v) { v.dokument = "   "; }, "Wprowadz` symbol dokumentu !"},
      {[](auto& v) { v.text_dowodu = "  "; }, "Wprowadz` numer dokumentu !"},
      {[](auto& v) { v.data_ksg = rt::Date(); }, "Wprowadz` date` dokumentu !"},
      {[](auto& v) { v.tresc = "   "; }, "Wprowadz` tres`c` dokumentu !"},
      {[](auto& v) { v.kwota = rt::Decimal(); }, "Kwota musi byc` wie`ksza od zera !"},
      {[](auto& v) { v.kwota = dec("-1"); }, "Kwota musi byc` wie`ksza od zera !"},
      {[](auto& v) { v.pln = dec("-0.0001"); }, "Kwota w PLN musi byc` wie`ksza lub ro`wna zero !"},
      {[](auto& v) { v.dokument = "   ", v.kwota = rt::Decimal(); },
       "Wprowadz` symbol dokumentu !"},
  };
  for (const Case& c : cases) {
    cash::EntryValues v = ok;
    c.spoil(v);
    EXPECT_EQ(cash::check_values(v), std::optional<std::string>(c.message));
  }
}

TEST(CashEntryDefaults, SymbolOfANewDocument) {
  EXPECT_EQ(cash::default_symbol("KP ", "k", "PLN"), "KP ");
  EXPECT_EQ(cash::default_symbol("   ", "k", "PLN"), "K  ");
  EXPECT_EQ(cash::default_symbol("", "b", "PLN"), "B  ");
  EXPECT_EQ(cash::default_symbol("", "k", "PLZ"), "   ");
  EXPECT_EQ(cash::default_symbol("", "b", "EUR"), "   ");
}

TEST(CashEntryDefaults, TextTakesTheExternalDocumentOnce) {
  cash::EntryValues v;
  v.tresc = rt::PADR(rt::_P("zapl`ata za"), 60);
  cash::enter_text_field(v, true, 60);  // nothing external yet
  EXPECT_EQ(rt::TRIM(v.tresc), rt::_P("zapl`ata za"));
  EXPECT_FALSE(v.bylo);
  v.dok_zewn = "FV ";
  v.nr_zewn = "12/2026";
  v.data_zewn = day(2);
  cash::enter_text_field(v, true, 60);
  EXPECT_EQ(rt::TRIM(v.tresc), rt::_P("zapl`ata za") + " FV 12/2026 (02.03.2026)");
  EXPECT_TRUE(v.bylo);
  cash::enter_text_field(v, true, 60);
  EXPECT_EQ(rt::TRIM(v.tresc), rt::_P("zapl`ata za") + " FV 12/2026 (02.03.2026)");

  cash::EntryValues pre;
  pre.delmota = "4";
  cash::enter_text_field(pre, true, 60);
  EXPECT_EQ(pre.tresc, rt::PADR(rt::_P("przedpl`ata"), 60));

  cash::EntryValues edit = v;
  edit.bylo = false;
  edit.tresc = "stary tekst";
  cash::enter_text_field(edit, false, 60);
  EXPECT_EQ(edit.tresc, "stary tekst");
}

TEST_F(CashTest, ExternalEntrySameSideThenOpposite) {
  add("DELMOTA", {{"przeds", "01 "},
                  {"zaklad", "01"},
                  {"oper_kier", "z"},
                  {"dokument", "FZ "},
                  {"nr_dowodu", "Z/1"},
                  {"kontrahent", "     1"},
                  {"data_dok", day(3)}});
  add("DELMOTA", {{"przeds", "01 "},
                  {"zaklad", "01"},
                  {"oper_kier", "s"},
                  {"dokument", "FV "},
                  {"nr_dowodu", "S/1"},
                  {"kontrahent", "     1"},
                  {"data_dok", day(4)}});
  add("DELMOTA", {{"przeds", "01 "},
                  {"zaklad", "01"},
                  {"oper_kier", "z"},
                  {"dokument", "FV "},
                  {"nr_dowodu", "S/1"},
                  {"kontrahent", "     1"},
                  {"data_dok", day(1)}});
  open_set();
  ASSERT_TRUE(db::_OPEN_SET("DELMOTA", "S"));
  cash::EntryValues v;
  v.oper_kier = "s";
  v.kontrahent = "     1";
  v.dok_zewn = "FV ";
  v.nr_zewn = "S/1";
  EXPECT_EQ(cash::find_external(v), day(4));  // its own side first
  v.oper_kier = "z";
  EXPECT_EQ(cash::find_external(v), day(1));
  v.oper_kier = "s";
  v.dok_zewn = "FZ ";
  v.nr_zewn = "Z/1";
  EXPECT_EQ(cash::find_external(v), day(3));  // only on the other side
  v.kontrahent = "     2";
  EXPECT_EQ(cash::find_external(v), std::nullopt);
  EXPECT_EQ(cash::external_missing_text("ALFA", "  Alfa sp. z o.o.  ").at(1), "Alfa sp. z o.o.");
}

// ---- the values the form starts from ----

class StartValuesTest : public CashTest {
 protected:
  void SetUp() override {
    CashTest::SetUp();
    standard_types();
    add("KONTRAHE",
        {{"przeds", "01 "}, {"kontrahent", "     1"}, {"skrot", "ALFA"}, {"nazwa", "Alfa"}});
    add("KONTRAHE",
        {{"przeds", "01 "}, {"kontrahent", "     2"}, {"skrot", "BETA"}, {"nazwa", "Beta"}});
    desk_ = desk("k", "0001", "PLN", "100.00");
    first_ = with_counterparty(doc("k", "0001", "KW ", "KW/1", "5.00", "0", false, day(31)), 2);
    last_ = with_counterparty(doc("k", "0001", "KP ", "KP/1", "7.00", "0", false, day(9)), 1);
    doc("k", "0001", "KW ", "KW/9", "1.00", "0", false, day(2, 4));  // another month
    open_set();
    stand_on(desk_);
    area("KASA_OBR").go_to(first_);
  }
  uint32_t with_counterparty(uint32_t rec, int n) {
    db::WorkArea& o = data_->open("KASA_OBR");
    o.go_to(rec);
    EXPECT_TRUE(o.lock_record());
    o.put("kontrahent", rt::PADL(std::to_string(n), 6));
    o.unlock();
    return rec;
  }
  uint32_t desk_ = 0, first_ = 0, last_ = 0;
};

TEST_F(StartValuesTest, NewDocumentTakesItsSourceRow) {
  enum Added { None, First, Last };  // the row added since the browse opened
  struct Case {
    bool popdan;
    const char* mies;
    Added added;
    bool deleted;  // the row added has been deleted since
    const char* symbol;
    rt::Date date;
    const char* skrot;
  };
  const Case cases[] = {
      // The row added last, when it is still there, though another is last in the period.
      {true, "202603", Last, false, "KP ", day(9), "ALFA"},
      // Deleted, or none added: the last document of the period by key, not by entry.
      {true, "202603", Last, true, "KW ", day(31), "BETA"},
      {true, "202603", None, false, "KW ", day(31), "BETA"},
      // Without kas_popdan nothing is offered: the desk's own symbol and the working date.
      {false, "202603", Last, false, "K  ", day(18), ""},
      // The 31st moved into a 30-day month becomes empty; the working date moves into it.
      {true, "202606", First, false, "KW ", rt::Date(), "BETA"},
      {false, "202606", None, false, "K  ", day(18, 6), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.mies) + (c.popdan ? " popdan" : "") + (c.deleted ? " deleted" : ""));
    rt::set_var("kas_popdan", c.popdan);
    db::WorkArea& o = area("KASA_OBR");
    const uint32_t rec = c.added == First ? first_ : c.added == Last ? last_ : 0;
    if (c.deleted) {
      o.go_to(rec);
      ASSERT_TRUE(o.lock_record());
      o.delete_record();
      o.unlock();
    }
    o.go_to(first_);
    std::string nazwa;
    const cash::EntryValues v = cash::start_values(true, false, c.mies, rec, nazwa);
    EXPECT_EQ(v.dokument, c.symbol);
    EXPECT_EQ(v.data_ksg, c.date);
    EXPECT_EQ(rt::TRIM(v.skrot), c.skrot);
    EXPECT_EQ(v.kwota, rt::Decimal());
    EXPECT_EQ(rt::TRIM(v.text_dowodu), "");
    EXPECT_EQ(rt::TRIM(v.tresc), rt::_P("zapl`ata za"));
    EXPECT_EQ(o.recno(), first_);  // the browse's row is kept
    if (c.deleted) {
      o.go_to(rec);
      ASSERT_TRUE(o.lock_record());
      o.recall();
      o.unlock();
    }
  }
}

TEST_F(StartValuesTest, EditTakesTheRowAndTheGivenCounterparty) {
  db::WorkArea& o = area("KASA_OBR");
  o.go_to(first_);
  std::string nazwa;
  cash::EntryValues v = cash::start_values(false, false, "202603", 0, nazwa);
  EXPECT_EQ(v.dokument, "KW ");
  EXPECT_EQ(v.oper_kier, "z");
  EXPECT_EQ(v.kwota, dec("5.00"));
  EXPECT_EQ(v.data_ksg, day(31));
  EXPECT_EQ(rt::TRIM(v.text_dowodu), "KW/1");
  EXPECT_EQ(rt::TRIM(v.tresc), rt::_P("zapl`ata za"));  // an empty text is offered
  EXPECT_EQ(rt::TRIM(v.skrot), "BETA");
  EXPECT_EQ(nazwa, rt::LEFT(area("KONTRAHE").get("nazwa").text(), 40));
  // From one counterparty's documents: that counterparty, whatever the row holds.
  area("KONTRAHE").set_order(data::kKontraheByCode);
  ASSERT_TRUE(area("KONTRAHE").seek(rt::Value("01      1")));
  v = cash::start_values(false, true, "202603", 0, nazwa);
  EXPECT_EQ(rt::TRIM(v.skrot), "ALFA");
  EXPECT_EQ(o.recno(), first_);
}

// ---- the saves ----

class EntrySaveTest : public CashTest {
 protected:
  void SetUp() override {
    CashTest::SetUp();
    standard_types();
    {
      db::WorkArea& d = data_->open("DOKUMENT");
      d.go_top();  // KP
      ASSERT_TRUE(d.lock_record());
      d.put("nr_dow_os", 10);
      d.unlock();
    }
    desk_ = desk("k", "0001", "PLN", "1000.00");
    open_set();
    stand_on(desk_);
  }
  static cash::EntryValues document(const char* symbol, const char* kier, int64_t n,
                                    const char* kwota = "150.00") {
    cash::EntryValues v;
    v.dokument = symbol;
    v.oper_kier = kier;
    v.nr_dowodu = n;
    v.text_dowodu = rt::TRIM(symbol) + "/" + std::to_string(n);
    v.data_ksg = day(6);
    v.kontrahent = "     1";
    v.kwota = dec(kwota);
    v.tresc = "zapl`ata za";
    return v;
  }
  static cash::EntryValues receipt(int64_t n) { return document("KP ", "s", n); }
  uint64_t rows() { return area("KASA_OBR").lastrec(); }
  // What a refused save leaves: no row, the type's last number and the desk's balance as they
  // were.
  void expect_nothing_written() {
    EXPECT_EQ(rows(), 0u);
    EXPECT_EQ(last_number(), dec("10"));
    area("KASA").go_to(desk_);
    EXPECT_EQ(num("KASA", "stan"), dec("1000.00"));
  }
  rt::Decimal last_number() {
    db::WorkArea& d = area("DOKUMENT");
    d.set_order(data::kDokumentBySymbol);
    d.seek(rt::Value("01 01KP "));
    return d.get("nr_dow_os").num();
  }

  uint32_t desk_ = 0;
};

TEST_F(EntrySaveTest, NewDocumentIsNumberedAndMovesTheBalance) {
  std::vector<suite::TraceRecord> traced;
  suite::set_trace_sink([&](const suite::TraceRecord& r) { traced.push_back(r); });
  rt::set_var("ttr_init", true);
  rt::set_var("ttr_wlacz", 1);
  uint32_t rec = 0;
  cash::EntryValues v = receipt(12);
  ASSERT_EQ(cash::save_new(v, rec), cash::SaveOutcome::Saved);
  suite::set_trace_sink(nullptr);
  db::WorkArea& obr = area("KASA_OBR");
  obr.go_to(rec);
  EXPECT_EQ(obr.get("numer").text(), "    12");
  EXPECT_EQ(obr.get("operator").text(), rt::PADR("JAN", 20));
  EXPECT_EQ(obr.get("typ").text() + obr.get("numer_ks").text(), "k0001");
  for (const char* f : {"status1", "status2", "status3"}) EXPECT_EQ(obr.get(f).text(), "N");
  EXPECT_EQ(rt::TRIM(obr.get("nr_dowodu").text()), "KP/12");
  area("KASA").go_to(desk_);
  EXPECT_EQ(num("KASA", "stan"), dec("1150.00"));
  EXPECT_EQ(last_number(), dec("12"));
  ASSERT_EQ(traced.size(), 1u);  // a receipt is traced
  // A lower number leaves the type's last number where it is.
  ASSERT_EQ(cash::save_new(receipt(5), rec), cash::SaveOutcome::Saved);
  EXPECT_EQ(last_number(), dec("12"));
  db::WorkArea& log = area("DZIENNIK");
  log.go_bottom();
  EXPECT_EQ(log.get("kod").num(), dec("7500"));
}

// A split payment's VAT part moves a bank's VAT account, kept in grosze; a cash desk keeps no
// VAT account and refuses such a document whole.
TEST_F(EntrySaveTest, ASplitPaymentIsSavedInABankOnly) {
  uint32_t rec = 0;
  cash::EntryValues v = receipt(12);
  v.split_pay = true;
  v.kw_podat = dec("2.3450");
  scope_->vb().push_keys({'x'});  // closes the refusal
  EXPECT_EQ(cash::save_new(v, rec), cash::SaveOutcome::Refused);
  expect_nothing_written();
  EXPECT_EQ(num("KASA", "vat_stan"), dec("0"));
  const uint32_t bank = desk("b", "0002", "PLN", "0.00");
  stand_on(bank);
  ASSERT_EQ(cash::save_new(v, rec), cash::SaveOutcome::Saved);
  area("KASA_OBR").go_to(rec);
  EXPECT_EQ(area("KASA_OBR").get("kwota_vat").num(), dec("2.35"));
  area("KASA").go_to(bank);
  EXPECT_EQ(num("KASA", "vat_stan"), dec("2.35"));
}

TEST_F(EntrySaveTest, RefusalsWriteNothing) {
  uint32_t rec = 0;
  scope_->vb().push_keys({'x'});  // closes the balance message of the payout
  EXPECT_EQ(cash::save_new(document("KW ", "z", 3, "5000.00"), rec), cash::SaveOutcome::Refused);
  EXPECT_EQ(cash::save_new(receipt(1000000), rec), cash::SaveOutcome::NumberTooLarge);
  {
    db::WorkArea& kasa = area("KASA");
    db::RecordLock l(kasa);
    kasa.put("stan", dec("999999999999.00"));
  }
  EXPECT_EQ(cash::save_new(receipt(12), rec), cash::SaveOutcome::OutOfRange);
  EXPECT_EQ(rows(), 0u);
  EXPECT_EQ(last_number(), dec("10"));
  EXPECT_EQ(rec, 0u);
}

TEST_F(EntrySaveTest, HeldDeskRowRefusesTheSave) {
  Holder other(path("KASA"), desk_, Holder::Lock);
  uint32_t rec = 0;
  EXPECT_EQ(cash::save_new(receipt(12), rec), cash::SaveOutcome::DeskHeld);
  EXPECT_EQ(cash::save_outcome_text(cash::SaveOutcome::DeskHeld),
            "Dokumenty kasy sa` zablokowane przez innego ux`ytkownika w sieci !");
  EXPECT_EQ(rows(), 0u);
  EXPECT_EQ(last_number(), dec("10"));
}

// Another workstation deletes the desk while this one has its documents open: the save
// looks at the desk under its lock and writes nothing into a desk no list shows any more.
TEST_F(EntrySaveTest, DeskDeletedOnAnotherWorkstationTakesNoDocument) {
  testing_support::Workstation other({delete_desk_step(desk_)});
  ASSERT_TRUE(other.step());
  uint32_t rec = 0;
  EXPECT_EQ(cash::save_new(receipt(12), rec), cash::SaveOutcome::DeskGone);
  EXPECT_EQ(rec, 0u);
  expect_nothing_written();
  EXPECT_EQ(cash::save_outcome_text(cash::SaveOutcome::DeskGone),
            "Kasa 0001 zostal`a usunie`ta na innym stanowisku.");
}

// A desk of 1 000.00 after KW/4 500.00 on 08.03: an edit of KW/4 to 1 500.01 would leave
// 08.03 at -0.01. Refused, told with the lowest balance once the document's and the desk's
// locks are gone, so that another workstation's save of the desk does not wait on it.
TEST_F(EntrySaveTest, EditRefusedByTheDayBalanceIsToldWithTheDeskFree) {
  const uint32_t kw = doc("k", "0001", "KW ", "KW/4", "500.00", "0", false, day(8));
  stand_on(desk_, kw);
  auto* screen = testing_support::open_recording_screen(scope_);
  const std::string refusal = rt::cp852_to_utf8(rt::_P("Brak s`rodko`w w kasie na wypl`ate` !"));
  bool free = false;
  screen->while_shown(refusal, [&] {
    testing_support::Holder other(testing_support::Holder::TablePath{path("KASA")}, desk_);
    free = other.held();
  });
  screen->push_keys({term::K_ENTER});
  cash::EntryValues v = document("KW ", "z", 4, "1500.01");
  v.data_ksg = day(8);
  EXPECT_EQ(cash::save_edit(v), cash::SaveOutcome::Refused);
  EXPECT_EQ(screen->keys_left(), 0u);
  EXPECT_TRUE(screen->ever_shown(
      rt::cp852_to_utf8(rt::_P("Najnix`szy stan kasy od dnia 08.03.2026: 1 000.00"))));
  EXPECT_TRUE(free);
  area("KASA_OBR").go_to(kw);
  EXPECT_EQ(area("KASA_OBR").get("kwota").num(), dec("500.00"));
  area("KASA").go_to(desk_);
  EXPECT_EQ(num("KASA", "stan"), dec("1000.00"));
}

// A document left under a deleted desk (its removal stopped by a crash) is not edited into a
// balance that no desk shows.
TEST_F(EntrySaveTest, EditInADeletedDeskIsRefused) {
  const uint32_t d = doc("k", "0001", "KP ", "KP/3", "40.00");
  db::WorkArea& kasa = area("KASA");
  kasa.go_to(desk_);
  {
    db::RecordLock l(kasa);
    kasa.delete_record();
  }
  stand_on(desk_, d);
  cash::EntryValues v = receipt(3);
  v.kwota = dec("90.00");
  EXPECT_EQ(cash::save_edit(v), cash::SaveOutcome::DeskGone);
  db::WorkArea& obr = area("KASA_OBR");
  obr.go_to(d);
  EXPECT_EQ(obr.get("kwota").num(), dec("40.00"));
  kasa.go_to(desk_);
  EXPECT_EQ(num("KASA", "stan"), dec("1000.00"));
}

// The new row must not stay locked by this workstation: another one sends, edits or deletes
// the document right after it is saved.
TEST_F(EntrySaveTest, NewDocumentIsLeftFreeForOtherWorkstations) {
  uint32_t rec = 0;
  ASSERT_EQ(cash::save_new(receipt(12), rec), cash::SaveOutcome::Saved);
  ASSERT_EQ(cash::save_new(receipt(13), rec), cash::SaveOutcome::Saved);
  EXPECT_NO_THROW(Holder(path("KASA_OBR"), rec - 1, Holder::Lock));
  EXPECT_NO_THROW(Holder(path("KASA_OBR"), rec, Holder::Lock));
  EXPECT_NO_THROW(Holder(path("KASA"), desk_, Holder::Lock));
}

// A row that cannot be appended (the append held by another workstation) uses up no number
// and moves no balance, and every lock of the save is given back.
TEST_F(EntrySaveTest, FailedAppendWritesNothingAndRaisesNoNumber) {
  const int fd = ::open((path("KASA_OBR") + ".dbf").c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  {
    db::RangeLock append_held(fd, db::kAppendLockOffset, 1, db::LockMode::Exclusive, 0);
    ASSERT_TRUE(append_held.held());
    uint32_t rec = 0;
    EXPECT_EQ(cash::save_new(receipt(12), rec), cash::SaveOutcome::AppendFailed);
    EXPECT_EQ(rec, 0u);
  }
  ::close(fd);
  expect_nothing_written();
  EXPECT_EQ(cash::save_outcome_text(cash::SaveOutcome::AppendFailed),
            "Nie udal`o sie` dopisac` dokumentu !");
  EXPECT_NO_THROW(Holder(path("KASA"), desk_, Holder::Lock));
  uint32_t rec = 0;
  EXPECT_EQ(cash::save_new(receipt(12), rec), cash::SaveOutcome::Saved);
}

// Two workstations with the same number: the other one, saving, holds the desk while this one
// passes its first check and waits for it, then saves the number and lets go; the check under
// the numbering's lock refuses, and nothing of this one is written.
TEST_F(EntrySaveTest, SameNumberSavedElsewhereIsRefusedUnderTheLock) {
  int ready[2], go[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(go), 0);
  pid_t pid = ::fork();
  if (pid == 0) {
    int rc = 1;
    try {
      db::close_all_areas();
      if (db::_OPEN_SET("DOKUMENT | KONTRAHE | DZIENNIK | KASA | KASA_OBR", "SSSSS")) {
        db::find_area("KASA")->go_to(desk_);
        // Saving a document, it holds the desk's row first, as every save takes it.
        db::RecordLock held(*db::find_area("KASA"), desk_);
        char c = 'r';
        if (held && ::write(ready[1], &c, 1) == 1 && ::read(go[0], &c, 1) == 1) {
          uint32_t r = 0;
          rc = cash::save_new(receipt(12), r) == cash::SaveOutcome::Saved ? 0 : 1;
        }
      }
    } catch (...) {
      rc = 3;
    }
    ::_exit(rc);
  }
  char c = 0;
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  // The other one saves once this one sleeps between its tries for the lock, however slowly
  // either runs.
  const pid_t self = ::getpid();
  std::thread watch([&] {
    testing_support::wait_until_sleeping(self);
    char g = 'g';
    (void)!::write(go[1], &g, 1);
  });
  uint32_t rec = 0;
  scope_->vb().push_keys({'x'});  // closes the message naming the number taken
  EXPECT_EQ(cash::save_new(receipt(12), rec), cash::SaveOutcome::Refused);
  watch.join();
  bool told = false;
  const auto& shown = scope_->vb().shown();
  for (int r = 0; r < shown.rows(); ++r)
    told = told || shown.text(r).find("istnieje") != std::string::npos;
  EXPECT_TRUE(told);
  int st = 0;
  ::waitpid(pid, &st, 0);
  ASSERT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0);
  EXPECT_EQ(rows(), 1u);
  area("KASA").go_to(desk_);
  EXPECT_EQ(num("KASA", "stan"), dec("1150.00"));  // the other one's receipt alone
  EXPECT_EQ(last_number(), dec("12"));
}

TEST_F(EntrySaveTest, EditKeepsNumberAndMovesByTheDifference) {
  uint32_t rec = 0;
  ASSERT_EQ(cash::save_new(receipt(12), rec), cash::SaveOutcome::Saved);
  area("KASA_OBR").go_to(rec);
  cash::EntryValues v = receipt(99);
  v.kwota = dec("200.00");
  v.text_dowodu = "changed";
  ASSERT_EQ(cash::save_edit(v), cash::SaveOutcome::Saved);
  area("KASA").go_to(desk_);
  EXPECT_EQ(num("KASA", "stan"), dec("1200.00"));
  db::WorkArea& obr = area("KASA_OBR");
  obr.go_to(rec);
  EXPECT_EQ(obr.get("numer").text(), "    12");
  EXPECT_EQ(rt::TRIM(obr.get("nr_dowodu").text()), "KP/12");
}

}  // namespace
}  // namespace cashtest

namespace cashtest {
namespace {

// Desk currency x the type's currency flag x a payment type.
TEST(CashExternalType, SuitsTheDeskCurrency) {
  struct Case {
    const char* waluta;
    const char* dewizy;
    const char* delmota;
    bool ok;
  };
  const Case cases[] = {
      {"PLN", "0", "1", true},  {"PLN", " ", "1", true},  {"PLN", "1", "1", false},
      {"PLZ", "0", "1", false}, {"PLZ", "1", "1", true},  {"EUR", "1", "2", true},
      {"EUR", " ", "1", false}, {"PLN", "0", "3", false}, {"EUR", "1", "4", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.waluta) + c.dewizy + c.delmota);
    const std::vector<std::string> fault = cash::external_type_fault(c.delmota, c.dewizy, c.waluta);
    EXPECT_EQ(fault.empty(), c.ok);
  }
  EXPECT_EQ(cash::external_type_fault("3", "0", "PLN"),
            std::vector<std::string>{"Dokumentem zewne`trznym nie mox`e byc` dokument zapl`aty !"});
  EXPECT_EQ(cash::external_type_fault("1", "1", "PLN").at(1), "\"Czy dok. dewizowy:\" !");
  EXPECT_TRUE(cash::external_needs_list(false, ""));
  EXPECT_TRUE(cash::external_needs_list(true, "3"));
  EXPECT_FALSE(cash::external_needs_list(true, "1"));
}

TEST(CashUnpaidEntries, DirectionAndWhatIsOffered) {
  EXPECT_EQ(cash::unpaid_direction(false, "s"), "s");
  EXPECT_EQ(cash::unpaid_direction(true, "s"), "z");
  EXPECT_EQ(cash::unpaid_direction(true, "z"), "s");
  EXPECT_EQ(cash::unpaid_direction(true, " "), "s");  // no type chosen yet: receivables
  EXPECT_TRUE(cash::unpaid_offered(dec("-150"), day(5), "PLN", day(5), "PLN"));
  EXPECT_FALSE(cash::unpaid_offered(dec("0"), day(5), "PLN", day(5), "PLN"));
  EXPECT_FALSE(cash::unpaid_offered(dec("10"), day(6), "PLN", day(5), "PLN"));
  EXPECT_FALSE(cash::unpaid_offered(dec("10"), day(5), "PLZ", day(5), "PLN"));
}

}  // namespace
}  // namespace cashtest
