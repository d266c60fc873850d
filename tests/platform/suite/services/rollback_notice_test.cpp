// A change another process left half made when it died is put back at the start in the
// enterprise and told to the user once, in the words of the operations log; long log texts are
// split into the log's entries between words.
#include <filesystem>

#include "platform/db/dblib.h"
#include "platform/db/unit.h"
#include "platform/rt/codepage.h"
#include "platform/rt/text.h"
#include "platform/suite/start/settings.h"
#include "platform/suite/start/uprawn.h"
#include "platform/term/keys.h"
#include "suite_fixture.h"
#include "tests/support/child.h"
#include "tests/support/enterprise_fixture.h"
#include "tests/support/kill_test.h"

namespace {

class RollbackNoticeTest : public SuiteTest {
 protected:
  void SetUp() override {
    SuiteTest::SetUp();
    screen_ = testing_support::open_recording_screen(scope_);
    for (const char* nr : {"1", "2", "3"})
      add("KASA_OBR", {{"przeds", "01 "}, {"zaklad", "01"}, {"typ", "k"}, {"nr_dowodu", nr}});
  }
  void TearDown() override {
    db::close_all_areas();
    scope_.reset();
    SuiteTest::TearDown();
  }
  // Pictures on which the stored text stood.
  int told(const std::string& stored) {
    return screen_->pictures_with(rt::cp852_to_utf8(rt::_P(stored)));
  }
  // The operator's payment writes one cash document (of 07.03.2026, counterparty 1, 250.00)
  // and dies after that write (or at it, the row not yet in the table, when not `landed`), its
  // unit left for another program to roll back.
  testing_support::ChildEnd killed_document(const char* operator_name, const char* symbol,
                                            const char* number, const std::string& what = {},
                                            bool landed = true) {
    db::close_all_areas();
    rt::set_var("qeloperator", operator_name);
    return testing_support::run_child([&] {
      if (landed)
        db::kill_after_write(1);
      else
        db::kill_at_write(1);
      db::Unit unit(db::PRZEDS_PATH());
      if (!what.empty()) unit.describe(what);
      db::WorkArea& k = open("KASA_OBR");
      rt::Array row(k.fields().size());
      row[static_cast<size_t>(k.field_index("przeds"))] = rt::Value("01 ");
      row[static_cast<size_t>(k.field_index("dokument"))] = rt::Value(symbol);
      row[static_cast<size_t>(k.field_index("nr_dowodu"))] = rt::Value(number);
      row[static_cast<size_t>(k.field_index("data_ksg"))] =
          rt::Value(rt::Date::from_ymd(2026, 3, 7));
      row[static_cast<size_t>(k.field_index("kontrahent"))] = rt::Value("     1");
      row[static_cast<size_t>(k.field_index("kwota"))] = rt::Value(dec("250.00"));
      if (!k.append_record(row)) return false;
      unit.complete();
      return true;
    });
  }

  std::unique_ptr<term::VirtualScreenScope> scope_;
  testing_support::RecordingBackend* screen_ = nullptr;
};

TEST_F(RollbackNoticeTest, AChangeADeadProcessLeftIsUndoneAndToldOnceAtTheStart) {
  db::close_all_areas();
  const testing_support::ChildEnd writer = testing_support::run_child([&] {
    db::kill_after_write(1);
    db::Unit unit(db::PRZEDS_PATH());
    db::WorkArea& k = open("KASA_OBR");
    if (!k.append_blank()) return false;
    unit.complete();
    return true;
  });
  ASSERT_EQ(writer.status, 100 + SIGKILL);
  const std::string said = "Wycofano niedokon`czona` zmiane` (proces " +
                           std::to_string(writer.pid) + "): KASA_OBR 1 wiersz";
  screen_->push_keys({term::K_ENTER});
  suite::INI_DELMOTA("01 ", "01");
  EXPECT_EQ(told(said), 1);
  EXPECT_EQ(told("Przerwana zmiana nie zostal`a zapisana: nalex`y ja` wprowadzic` ponownie."), 1);
  db::WorkArea& k = open("KASA_OBR");
  EXPECT_EQ(k.lastrec(), 3u);
  EXPECT_EQ(testing_support::rollback_rows(open("DZIENNIK"), writer.pid), 1);
  // Nothing left to undo: the next start says nothing.
  suite::INI_DELMOTA("01 ", "01");
  EXPECT_EQ(told(said), 1);
}

// A payment of ANNA's dies half written; BOLEK's program, running meanwhile, rolls it back on
// its next unit. Nobody at BOLEK's desk is told, nor at BOLEK's next start; ANNA is told at
// hers, once, with the document the change wrote, so that she does not enter it twice: by what
// it was, since the number it drew was never kept.
TEST_F(RollbackNoticeTest, AChangeRolledBackByAnotherProgramIsToldToItsOwnerAtTheirStart) {
  const testing_support::ChildEnd writer = killed_document("ANNA", "KP ", "KP/7/2026");
  ASSERT_EQ(writer.status, 100 + SIGKILL);
  const std::string documents = "Dokumenty tej zmiany: KP z dnia 07.03.2026 (kontrahent 1, 250.00)";

  rt::set_var("qeloperator", "BOLEK");
  { db::Unit bolek(db::PRZEDS_PATH()); }  // settles what the dead process left
  EXPECT_EQ(open("KASA_OBR").lastrec(), 3u);
  suite::INI_DELMOTA("01 ", "01");
  EXPECT_EQ(told(documents), 0);
  EXPECT_EQ(screen_->keys_left(), 0u);

  rt::set_var("qeloperator", "ANNA");
  screen_->push_keys({term::K_ENTER});
  suite::INI_DELMOTA("01 ", "01");
  EXPECT_EQ(told(documents), 1);
  EXPECT_EQ(told("Przerwana zmiana nie zostal`a zapisana: nalex`y ja` wprowadzic` ponownie."), 1);
  EXPECT_EQ(screen_->keys_left(), 0u);
  suite::INI_DELMOTA("01 ", "01");  // told once
  EXPECT_EQ(told(documents), 1);

  // The log's rollback (its text split between words into its entries) names the document too.
  db::WorkArea& log = open("DZIENNIK");
  ASSERT_EQ(testing_support::rollback_rows(log, writer.pid), 1);
  std::string logged;
  for (log.go_top(); !log.eof(); log.skip(1))
    if (log.num("kod") == rt::Decimal(suite::kKodWycofania))
      logged += rt::TRIM(log.text("tekst")) + " ";
  EXPECT_EQ(logged, "Wycofano niedokon`czona` zmiane` (proces " + std::to_string(writer.pid) +
                        "): KASA_OBR 1 wiersz; dokumenty: KP z dnia 07.03.2026 (kontrahent 1, "
                        "250.00) ");
}

// A change that follows another already whole (an exchange difference after its payment) says
// what it is: killed, it is named by that alone in ANNA's notice and in the log, in place of the
// plain "enter it again" and of the documents its rows carried (a number it gave was never
// issued), so that she does not enter the payment twice; the next change of her program,
// saying nothing, is named plainly again.
TEST_F(RollbackNoticeTest, AChangeThatSaidWhatItIsIsNamedByItInTheNoticeAndTheLog) {
  const std::string stoi = "Zapl`ata dokumentu FE FE/18/2026 zostal`a zapisana,",
                    brak = "lecz jej ro`x`nica kursowa nie zostal`a rozliczona.";
  const std::string what = stoi + "\n" + brak;
  const testing_support::ChildEnd writer = killed_document("ANNA", "FE ", "FE/18/2026", what);
  ASSERT_EQ(writer.status, 100 + SIGKILL);
  rt::set_var("qeloperator", "BOLEK");
  { db::Unit bolek(db::PRZEDS_PATH()); }
  rt::set_var("qeloperator", "ANNA");
  screen_->push_keys({term::K_ENTER});
  suite::INI_DELMOTA("01 ", "01");
  EXPECT_EQ(told("Dokumenty tej zmiany"), 0);
  EXPECT_EQ(told(stoi), 1);
  EXPECT_EQ(told(brak), 1);
  EXPECT_EQ(told("Przerwana zmiana nie zostal`a zapisana"), 0);
  // The log's entries of the rollback (its text split between words) name it too.
  db::WorkArea& log = open("DZIENNIK");
  std::string logged;
  for (log.go_top(); !log.eof(); log.skip(1))
    if (log.num("kod") == rt::Decimal(suite::kKodWycofania))
      logged += rt::TRIM(log.text("tekst")) + " ";
  EXPECT_NE(logged.find("dokumenty: " + stoi + " " + brak), std::string::npos) << logged;
  EXPECT_EQ(logged.find("FE/18/2026;"), std::string::npos) << logged;

  // The same program's next change says nothing of itself: it is named plainly.
  const testing_support::ChildEnd next = testing_support::run_child([&] {
    {
      db::Unit said(db::PRZEDS_PATH());
      said.describe(what);
      said.complete();
    }
    db::kill_after_write(1);
    db::Unit unit(db::PRZEDS_PATH());
    db::WorkArea& k = open("KASA_OBR");
    if (!k.append_blank()) return false;
    unit.complete();
    return true;
  });
  ASSERT_EQ(next.status, 100 + SIGKILL);
  rt::set_var("qeloperator", "BOLEK");
  { db::Unit bolek(db::PRZEDS_PATH()); }
  rt::set_var("qeloperator", "ANNA");
  screen_->pictures.clear();
  screen_->push_keys({term::K_ENTER});
  suite::INI_DELMOTA("01 ", "01");
  EXPECT_EQ(told("Przerwana zmiana nie zostal`a zapisana: nalex`y ja` wprowadzic` ponownie."), 1);
  EXPECT_EQ(told(brak), 0);
}

// ANNA's change dies at the write of its one row, or just after it, and is rolled back by her
// next start or, before it, by BOLEK's program. A change that said what it is is told by that
// whether or not its row reached the table, and never as not saved; one that said nothing is
// told as not saved, naming its document by what it was, once its row was written, and not at
// all when nothing of it was.
TEST_F(RollbackNoticeTest, WhatAChangeSaidOfItselfIsToldWhetherOrNotItsRowsLanded) {
  const std::string stoi = "Zapl`ata dokumentu FE FE/10/2026 zostal`a zapisana,",
                    brak = "lecz jej ro`x`nica kursowa nie zostal`a rozliczona.";
  const std::string lost =
      "Przerwana zmiana nie zostal`a zapisana: nalex`y ja` wprowadzic` ponownie.";
  struct Case {
    bool described, landed, by_other;
  };
  for (const Case& c :
       {Case{true, false, false}, Case{true, true, false}, Case{true, false, true},
        Case{false, true, false}, Case{false, false, false}, Case{false, false, true}}) {
    SCOPED_TRACE(::testing::Message() << "described " << c.described << ", landed " << c.landed
                                      << ", settled by another " << c.by_other);
    const testing_support::ChildEnd writer = killed_document(
        "ANNA", "KP ", "KP/9/2026", c.described ? stoi + "\n" + brak : std::string(), c.landed);
    ASSERT_EQ(writer.status, 100 + SIGKILL);
    if (c.by_other) {
      rt::set_var("qeloperator", "BOLEK");
      { db::Unit bolek(db::PRZEDS_PATH()); }
      rt::set_var("qeloperator", "ANNA");
    }
    const bool told_any = c.described || c.landed;
    screen_->pictures.clear();
    if (told_any) screen_->push_keys({term::K_ENTER});
    suite::INI_DELMOTA("01 ", "01");
    EXPECT_EQ(screen_->keys_left(), 0u);
    EXPECT_EQ(told(stoi), c.described ? 1 : 0);
    EXPECT_EQ(told(brak), c.described ? 1 : 0);
    EXPECT_EQ(told(lost), !c.described && c.landed ? 1 : 0);
    EXPECT_EQ(told("KP z dnia 07.03.2026 (kontrahent 1, 250.00)"),
              !c.described && c.landed ? 1 : 0);
    EXPECT_EQ(told("KP/9/2026"), 0);
    EXPECT_EQ(open("KASA_OBR").lastrec(), 3u);
  }
}

// ANNA's start is cut off while the notice is up (the terminal closed): she has not read it,
// so her next start shows it again; only the start where she closed it erases it.
TEST_F(RollbackNoticeTest, ANoticeIsErasedOnlyOnceItWasClosed) {
  const testing_support::ChildEnd writer = killed_document("ANNA", "KW ", "KW/3/2026");
  ASSERT_EQ(writer.status, 100 + SIGKILL);
  const std::string documents = "Dokumenty tej zmiany: KW z dnia 07.03.2026 (kontrahent 1, 250.00)";
  rt::set_var("qeloperator", "BOLEK");
  { db::Unit bolek(db::PRZEDS_PATH()); }

  rt::set_var("qeloperator", "ANNA");
  EXPECT_ANY_THROW(suite::INI_DELMOTA("01 ", "01"));  // no key closes the notice
  EXPECT_EQ(told(documents), 1);
  screen_->pictures.clear();
  screen_->push_keys({term::K_ENTER});
  suite::INI_DELMOTA("01 ", "01");
  EXPECT_EQ(told(documents), 1);
  EXPECT_EQ(screen_->keys_left(), 0u);
  screen_->pictures.clear();
  suite::INI_DELMOTA("01 ", "01");  // closed, so erased
  EXPECT_EQ(told(documents), 0);
}

// A journal written by an older program names no owner: its change is still rolled back and
// logged, and no notice is left that no start would ever show or erase.
TEST_F(RollbackNoticeTest, AJournalNamingNoOwnerIsRolledBackWithoutANoticeForNobody) {
  db::close_all_areas();
  const testing_support::ChildEnd writer = testing_support::run_child([&] {
    db::set_unit_owner(nullptr);
    db::kill_after_write(1);
    db::Unit unit(db::PRZEDS_PATH());
    db::WorkArea& k = open("KASA_OBR");
    if (!k.append_blank()) return false;
    unit.complete();
    return true;
  });
  ASSERT_EQ(writer.status, 100 + SIGKILL);
  rt::set_var("qeloperator", "BOLEK");
  { db::Unit bolek(db::PRZEDS_PATH()); }
  EXPECT_EQ(open("KASA_OBR").lastrec(), 3u);
  EXPECT_EQ(testing_support::rollback_rows(open("DZIENNIK"), writer.pid), 1);
  for (const auto& e : std::filesystem::directory_iterator(db::PRZEDS_PATH()))
    EXPECT_NE(e.path().filename().string().rfind("~WYCOF-", 0), 0u) << e.path();
}

TEST_F(RollbackNoticeTest, LongLogTextsAreSplitBetweenWords) {
  const std::string rollback =
      "Wycofano niedokon`czona` zmiane` (proces 123456): DELMOTA 1 wiersz, KONTRAHE 1 wiersz, "
      "PLATNOSC 3 wiersze, WYC_B_PO 2 wiersze; zmienione od tego czasu, pozostawione: KASA_OBR "
      "1 wiersz";
  const std::string long_word = std::string(99, 'a') + "x`yz " + std::string(50, 'b');
  const std::string endless = rt::REPLICATE("slowo ", 100);
  struct Case {
    std::string text;
    std::vector<std::string> rows;
  };
  const Case cases[] = {
      {"Fv 1/2026", {"Fv 1/2026"}},
      {rollback,
       {"Wycofano niedokon`czona` zmiane` (proces 123456): DELMOTA 1 wiersz, KONTRAHE 1 wiersz, "
        "PLATNOSC 3",
        "wiersze, WYC_B_PO 2 wiersze; zmienione od tego czasu, pozostawione: KASA_OBR 1 wiersz"}},
      // A word longer than an entry is cut, but a letter keeps its backtick.
      {long_word, {std::string(99, 'a'), "x`yz " + std::string(50, 'b')}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(suite::log_rows(c.text), c.rows);
  }
  const std::vector<std::string> rows = suite::log_rows(endless);
  ASSERT_EQ(rows.size(), 4u);  // the rest of a text past four entries is not written
  for (const std::string& r : rows) {
    EXPECT_LE(r.size(), 100u);
    EXPECT_EQ(r.substr(r.size() - 5), "slowo");
  }

  ASSERT_TRUE(suite::log_text(suite::kKodWycofania, rollback));
  db::WorkArea& log = open("DZIENNIK");
  ASSERT_EQ(log.lastrec(), 2u);
  log.go_to(2);
  EXPECT_EQ(
      rt::TRIM(log.text("tekst")),
      "wiersze, WYC_B_PO 2 wiersze; zmienione od tego czasu, pozostawione: KASA_OBR 1 wiersz");
}

}  // namespace
