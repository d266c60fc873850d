// The statement register, its form, the documents of a statement and the document dialog
// on the virtual screen with scripted keys.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <deque>
#include <fstream>
#include <set>
#include <sstream>

#include "platform/db/dblib.h"
#include "platform/db/lockguard.h"
#include "platform/db/workarea.h"
#include "platform/rt/codepage.h"
#include "platform/rt/expr.h"
#include "platform/rt/vars.h"
#include "platform/suite/registry/procedures.h"
#include "platform/suite/start/uprawn.h"
#include "platform/term/keys.h"
#include "platform/term/terminal.h"
#include "platform/ui/colours.h"
#include "platform/ui/guards.h"
#include "platform/ui/statline.h"
#include "platform/ui/window.h"
#include "statements/creation.h"
#include "statements/statement_table.h"
#include "statements/statements.h"
#include "tests/support/datadir_fixture.h"
#include "tests/support/enterprise_fixture.h"
#include "tests/support/held_locks.h"
#include "tests/support/holder.h"
#include "tests/support/resized_screen.h"
#include "tests/support/workstation.h"

namespace statements {
namespace {

// Its texts are asked for as the program writes its messages, with a backtick after the base
// letter of a Polish letter.
class Recording : public testing_support::RecordingBackend {
 public:
  int read_key(int timeout_ms) override {
    helps.push_back(ui::statline_text());
    // Keys typed after a computation that drops waiting keys are given once it waits again.
    if (keys_left() == 0 && timeout_ms < 0 && !later.empty()) {
      for (int k : later.front()) push_key(k);
      later.pop_front();
    }
    return RecordingBackend::read_key(timeout_ms);
  }
  bool ever_shown(std::string_view stored) const {
    return RecordingBackend::ever_shown(rt::cp852_to_utf8(rt::_P(stored)));
  }
  std::vector<std::string> helps;
  std::deque<std::vector<int>> later;
};

rt::Date day(int m, int d) {
  return rt::Date::from_ymd(2024, m, d);
}

class RegisterScreensTest : public ::testing::Test {
 protected:
  testing_support::LocksAtStart locks_at_start_;
  void SetUp() override {
    testing_support::declare_enterprise_publics({{"p_query", 1}, {"qeloperator", "ANNA"}});
    screen_ = testing_support::open_recording_screen<Recording>(scope_);
    db::WorkArea& kasa = dd_.open("KASA");
    kasa.go_to(dd_.add("KASA", {{"przeds", "01 "},
                                {"zaklad", "01"},
                                {"typ", "b"},
                                {"numer_ks", "B1"},
                                {"skrot", "BANK"},
                                {"waluta", "PLN"},
                                {"typwycbank", 1}}));
    for (const char* t : {"KASA_OBR", "DOKUMENT", "KONTRAHE", "WYCIAG"}) dd_.open(t);
    register_procedures();
    locks_at_start_.mark();
  }
  void TearDown() override {
    locks_at_start_.check();
    db::close_all_areas();
    scope_.reset();
    rt::clear_all_vars();
  }
  void keys(std::initializer_list<int> k) { screen_->push_keys(k); }
  void text(std::string_view t) { screen_->push_text(t); }
  uint32_t statement(const std::string& nazwa) {
    return dd_.add("WYCIAG", {{"przeds", "01 "},
                              {"zaklad", "01"},
                              {"numer_ks", "B1"},
                              {"wyciag", "     1"},
                              {"nazwa", nazwa},
                              {"data_p", day(3, 1)},
                              {"data_k", day(3, 31)}});
  }
  std::vector<std::string> names() {
    db::WorkArea& w = dd_.open("WYCIAG");
    w.set_order(0);
    std::vector<std::string> out;
    for (w.go_top(); !w.eof(); w.skip())
      if (!w.deleted())
        out.push_back(rt::TRIM(w.get("nazwa").text()) + "|" + rt::DTOS(w.get("data_p").date()));
    return out;
  }
  bool live_kasa_obr_empty() {
    db::WorkArea& a = dd_.open("KASA_OBR");
    a.go_top();
    return a.eof();
  }
  // Another workstation's deletion of a statement: under its lock, as the register deletes.
  bool delete_elsewhere(uint32_t rec) {
    db::WorkArea& a = db::open_area(dd_.firm_dir() + "WYCIAG", "WYCIAG");
    a.go_to(rec);
    db::RecordLock lock(a);
    if (!lock) return false;
    a.delete_record();
    return true;
  }
  bool register_() {
    rt::Array none;
    return wyciagi(false, none, rt::Value(), rt::Value(), true);
  }
  // The rows of every picture that hold all the texts of `heading` (stored form), with the
  // row under each: where the headings and their separator stood.
  std::set<std::string> heading_rows(const std::vector<std::string>& heading) const {
    std::set<std::string> out;
    for (const std::string& picture : screen_->pictures) {
      std::vector<std::string> rows;
      std::istringstream in(rt::utf8_to_cp852(picture));
      for (std::string row; std::getline(in, row);) rows.push_back(row);
      for (size_t r = 0; r + 1 < rows.size(); ++r) {
        bool all = true;
        for (const std::string& h : heading)
          all = all && rows[r].find(rt::_P(h)) != std::string::npos;
        if (all) out.insert(rows[r] + "\n" + rows[r + 1]);
      }
    }
    return out;
  }
  testing_support::DataDir dd_;
  std::unique_ptr<term::VirtualScreenScope> scope_;
  Recording* screen_ = nullptr;
};

TEST_F(RegisterScreensTest, AnEmptyAccountOffersAStatementEvenWithoutQuestions) {
  keys({'N'});
  EXPECT_TRUE(register_());
  EXPECT_TRUE(screen_->ever_shown("Czy dodac` nowy wycia`g bankowy?"));
  EXPECT_TRUE(screen_->ever_shown("Brak zdefiniowanych wycia`go`w bankowych dla banku!"));
  EXPECT_TRUE(names().empty());

  // Yes, a name, Ctrl+W on the name field: stored with empty dates; the notice; Esc leaves.
  // The form of the first statement has its labels around the fields.
  keys({'T'});
  text("Luty");
  keys({term::K_CTRL_W, term::K_ENTER, term::K_ESC});
  EXPECT_TRUE(register_());
  EXPECT_EQ(screen_->keys_left(), 0u);
  const auto first = std::find_if(screen_->pictures.begin(), screen_->pictures.end(),
                                  [](const std::string& p) { return p.find("Luty") != p.npos; });
  ASSERT_NE(first, screen_->pictures.end());
  for (const char* label : {"Nazwa: Luty", "Numer: ", "Data pocza`tkowa: ", "Data kon`cowa: ",
                            "Saldo pocza`tkowe: ", "Saldo kon`cowe: "})
    EXPECT_NE(first->find(rt::cp852_to_utf8(rt::_P(label))), std::string::npos) << label;
  EXPECT_TRUE(screen_->ever_shown("Wycia`g: Luty zostal` utworzony!"));
  EXPECT_EQ(names(), (std::vector<std::string>{"Luty|        "}));
  EXPECT_TRUE(db::find_area("WYCIAG"));  // the caller's table stays open
}

TEST_F(RegisterScreensTest, KeyHelpByTheImportKey) {
  statement("Marzec");
  struct Case {
    int typwycbank;
    bool lImpWyc;
    bool f2;
  } cases[] = {{1, true, true}, {0, true, false}, {1, false, false}};
  db::WorkArea& kasa = dd_.open("KASA");
  for (const Case& c : cases) {
    {
      db::RecordLock l(kasa);
      kasa.put("typwycbank", c.typwycbank);
    }
    screen_->helps.clear();
    keys({term::K_ESC});
    rt::Array none;
    EXPECT_TRUE(wyciagi(false, none, rt::Value(), rt::Value(), c.lImpWyc));
    ASSERT_FALSE(screen_->helps.empty());
    const std::string base =
        "Enter-Dokumenty,F4-Edycja wycia`gu,Ins-Nowy wycia`g,Del-Usuwanie wycia`gu";
    EXPECT_EQ(screen_->helps.back(), rt::_P(base + (c.f2 ? ",F2-Import wycia`go`w bankowych" : "") +
                                            ",Esc/Ctr+W/Ctrl+Enter-Wyjs`cie"));
  }
}

TEST_F(RegisterScreensTest, QuickSearchInTheDateOrder) {
  for (int m : {1, 2, 3})
    dd_.add("WYCIAG", {{"przeds", "01 "},
                       {"zaklad", "01"},
                       {"numer_ks", "B1"},
                       {"nazwa", "M" + std::to_string(m)},
                       {"data_p", day(m, 1)},
                       {"data_k", day(m, 20)}});
  struct Case {
    std::vector<int> typed;
    const char* current;
  } cases[] = {
      {{'2', '0', '2', '4', '0', '2'}, "M2"},
      {{'2', '0', '2', '4', '0', '3', term::K_F10}, "M1"},
      {{'2', '0', '2', '4', '0', '3', term::K_BS, term::K_BS}, "M1"},
      {{term::K_BS, '2', '0', '2', '4', '0', '3'}, "M3"},
  };
  for (const Case& c : cases) {
    for (int k : c.typed) screen_->push_key(k);
    keys({term::K_ESC});
    EXPECT_TRUE(register_());
    EXPECT_EQ(rt::TRIM(dd_.open("WYCIAG").get("nazwa").text()), c.current);
  }
}

// Moving to a column sorts the list by it: the dates by date, the name by name, the number
// by number; the caption names the order and the rows stand in it.
TEST_F(RegisterScreensTest, ColumnsChooseTheOrder) {
  struct Row {
    const char* nazwa;
    const char* numer;
    int month;
  };
  for (const Row& r : {Row{"Cyfra", "2", 1}, Row{"Alfa", "3", 2}, Row{"Beta", "1", 3}})
    dd_.add("WYCIAG", {{"przeds", "01 "},
                       {"zaklad", "01"},
                       {"numer_ks", "B1"},
                       {"wyciag", rt::PADL(r.numer, 6)},
                       {"nazwa", r.nazwa},
                       {"numer", r.numer},
                       {"data_p", day(r.month, 1)},
                       {"data_k", day(r.month, 20)}});
  keys({term::K_RIGHT, term::K_RIGHT, term::K_RIGHT, term::K_LEFT, term::K_LEFT, term::K_ESC});
  EXPECT_TRUE(register_());
  ASSERT_EQ(screen_->at_key.size(), 6u);
  // The names from the top of the list down, and the caption, as each key was read.
  auto names_down = [&](size_t k) {
    std::vector<std::pair<size_t, std::string>> at;
    const std::vector<std::string>& rows = screen_->at_key[k];
    for (size_t r = 3; r + 10 < rows.size(); ++r)
      for (const char* n : {"Alfa", "Beta", "Cyfra"})
        if (rows[r].find(std::string("│") + n) != std::string::npos ||
            rows[r].find(std::string(" ") + n + " ") != std::string::npos)
          at.emplace_back(r, n);
    std::string out;
    for (const auto& [r, n] : at) out += n + std::string(" ");
    return out;
  };
  auto caption = [&](size_t k, const char* stored) {
    const std::string utf8 = rt::cp852_to_utf8(rt::_P(stored));
    for (const std::string& row : screen_->at_key[k])
      if (row.find(utf8) != std::string::npos) return true;
    return false;
  };
  struct Step {
    size_t key;
    const char* order;
    const char* caption;
  };
  const char* const by_date = "Data pocza`tkowa, data kon`cowa, nazwa";
  for (const Step& s : {Step{0, "Cyfra Alfa Beta ", by_date},  // first column: the start date
                        Step{1, "Cyfra Alfa Beta ", by_date},  // the end date
                        Step{2, "Alfa Beta Cyfra ", "Nazwa, data pocza`tkowa, data kon`cowa"},
                        Step{3, "Beta Cyfra Alfa ", "Numer, data pocza`tkowa, data kon`cowa"},
                        Step{4, "Alfa Beta Cyfra ", "Nazwa, data pocza`tkowa, data kon`cowa"},
                        Step{5, "Cyfra Alfa Beta ", by_date}}) {
    SCOPED_TRACE(s.key);
    EXPECT_EQ(names_down(s.key), s.order);
    EXPECT_TRUE(caption(s.key, s.caption));
  }
}

// Deleting a statement logs the name of the row deleted, as stored, all 40 characters of it
// (not the row the list stands on after the deletion, and not a shortened name).
TEST_F(RegisterScreensTest, DelLogsTheFullName) {
  const std::string full = "Wycia`g marcowy rachunku gl`o`wnego nr 1/24";
  ASSERT_EQ(rt::_P(full).size(), 40u);
  statement(rt::_P(full));
  dd_.add("WYCIAG", {{"przeds", "01 "},
                     {"zaklad", "01"},
                     {"numer_ks", "B1"},
                     {"wyciag", "     2"},
                     {"nazwa", "Kwiecien"},
                     {"data_p", day(4, 1)},
                     {"data_k", day(4, 30)}});
  // Del, yes, the notice; the April statement stays: Esc leaves.
  keys({term::K_DEL, 'T', term::K_ENTER, term::K_ESC});
  EXPECT_TRUE(register_());
  EXPECT_EQ(screen_->keys_left(), 0u);
  EXPECT_TRUE(screen_->ever_shown("zostal` usnie`ty!"));
  EXPECT_EQ(names(), (std::vector<std::string>{"Kwiecien|20240401"}));
  db::WorkArea& log = dd_.open("DZIENNIK");
  log.go_top();
  ASSERT_FALSE(log.eof());
  EXPECT_EQ(log.get("kod").num().to_int64(), 7504);
  EXPECT_EQ(rt::TRIM(log.get("tekst").text()), rt::_P(full));
  log.skip(1);
  EXPECT_TRUE(log.eof());
}

// Another workstation deletes the statement while the user is asked: the user is told, and
// neither a second deletion nor its log row is written.
TEST_F(RegisterScreensTest, AStatementDeletedElsewhereWhileAskedIsTold) {
  const uint32_t rec = statement("Marzec");
  testing_support::Workstation other({[&] { return delete_elsewhere(rec); }});
  screen_->while_shown(rt::cp852_to_utf8(rt::_P("Czy usuna`c` wycia`g bankowy?")),
                       [&] { EXPECT_TRUE(other.step()); });
  keys({term::K_DEL, 'T', term::K_ENTER, 'N'});
  EXPECT_TRUE(register_());
  EXPECT_EQ(screen_->keys_left(), 0u);
  EXPECT_TRUE(screen_->ever_shown("Wycia`g zostal` jux` usunie`ty na innym stanowisku!"));
  EXPECT_FALSE(screen_->ever_shown("zostal` usnie`ty!"));
  db::WorkArea& log = dd_.open("DZIENNIK");
  log.go_top();
  EXPECT_TRUE(log.eof());
}

// Another workstation holds the statement's record lock: Del says so and deletes nothing.
TEST_F(RegisterScreensTest, ADeletionRefusedByARecordLockIsTold) {
  const uint32_t rec = statement("Marzec");
  testing_support::Holder other(testing_support::Holder::TablePath{dd_.firm_dir() + "WYCIAG"}, rec);
  ASSERT_TRUE(other.held());
  // Del, yes, the message; Esc leaves.
  keys({term::K_DEL, 'T', term::K_ENTER, term::K_ESC});
  EXPECT_TRUE(register_());
  EXPECT_EQ(screen_->keys_left(), 0u);
  EXPECT_TRUE(
      screen_->ever_shown("Aktualna pozycja jest zablokowana przez innego ux`ytkownika w sieci !"));
  EXPECT_EQ(names(), (std::vector<std::string>{"Marzec|20240301"}));
}

// The statement was deleted on another workstation after the register showed it: its form
// opens from the row as it stands, and the save tells the user instead of writing it.
TEST_F(RegisterScreensTest, AnEditOfAStatementDeletedElsewhereIsToldAndNotWritten) {
  const uint32_t rec = statement("Marzec");
  dd_.open("WYCIAG").go_to(rec);
  testing_support::Workstation other({[&] { return delete_elsewhere(rec); }});
  ASSERT_TRUE(other.step());
  keys({term::K_ENTER, term::K_CTRL_W, term::K_ENTER});
  EXPECT_FALSE(DaneWyciag(15, false));
  EXPECT_EQ(screen_->keys_left(), 0u);
  EXPECT_TRUE(screen_->ever_shown("Wycia`g zostal` jux` usunie`ty na innym stanowisku!"));
  EXPECT_FALSE(screen_->ever_shown("zostal` zaktualizowany!"));
  EXPECT_TRUE(names().empty());
}

TEST_F(RegisterScreensTest, FormRefusalsKeepTheCursor) {
  db::WorkArea& w = dd_.open("WYCIAG");
  w.go_bottom();
  w.skip();
  // Empty name: refused (Enter closes the message); a name; the number; an empty start date
  // is refused; a date; an end date before it is refused; Esc leaves without writing.
  keys({term::K_ENTER, term::K_ENTER});
  text("Kwiecien`");
  keys({term::K_ENTER, term::K_ENTER, term::K_ENTER, term::K_ENTER});
  text("10042024");  // a date typed full moves on
  text("09042024");
  keys({term::K_ENTER, term::K_ESC});
  EXPECT_FALSE(DaneWyciag(15, true));
  EXPECT_EQ(screen_->keys_left(), 0u);
  EXPECT_TRUE(screen_->ever_shown("Nazwa wycia`gu musi byc` podana!"));
  EXPECT_TRUE(screen_->ever_shown("Data pocza`tkowa wycia`gu nie mox`e byc` pusta!"));
  EXPECT_TRUE(screen_->ever_shown("Data kon`cowa nie mox`e byc` mniejsza od daty pocza`tkowej!"));
  EXPECT_TRUE(names().empty());
}

TEST_F(RegisterScreensTest, BalanceKeysNeedTheirDates) {
  db::WorkArea& w = dd_.open("WYCIAG");
  w.go_bottom();
  w.skip();
  // A name, Up to the closing balance; F3 and F2 without dates: the message each; Esc.
  text("Maj");
  keys({term::K_UP, term::K_F3, term::K_ENTER, term::K_F2, term::K_ENTER, term::K_ESC});
  EXPECT_FALSE(DaneWyciag(15, true));
  EXPECT_EQ(screen_->keys_left(), 0u);
  EXPECT_TRUE(screen_->ever_shown("Podaj daty wycia`gu."));
  EXPECT_TRUE(names().empty());
}

TEST_F(RegisterScreensTest, ADamagedStatementTableIsReportedAndNothingOpens) {
  db::close_area(dd_.open("WYCIAG"));
  {
    std::fstream f(dd_.firm_dir() + "WYCIAG.dbf", std::ios::in | std::ios::out | std::ios::binary);
    f.put('\x7f');  // a first byte no table version has
  }
  const size_t before = db::open_areas().size();
  ASSERT_NE(db::find_area("KASA"), nullptr);
  ASSERT_FALSE(db::_TEST_OPEN("WYCIAG"));
  keys({term::K_ENTER});
  EXPECT_FALSE(register_());
  EXPECT_EQ(screen_->keys_left(), 0u);  // the message waited for its key
  EXPECT_TRUE(screen_->ever_shown("WYCIAG.dbf jest uszkodzony."));
  EXPECT_EQ(db::open_areas().size(), before);
}

TEST_F(RegisterScreensTest, BalanceKeysCountFromThePreviousStatementOrFromTheStart) {
  {
    db::WorkArea& kasa = dd_.open("KASA");
    db::RecordLock l(kasa);
    kasa.put("otwarcie", rt::Value(*rt::Decimal::parse("500.00")));
  }
  dd_.add("DOKUMENT",
          {{"przeds", "01 "}, {"zaklad", "01"}, {"dokument", "BP "}, {"oper_kier", "s"}});
  const auto doc = [&](rt::Date d, const char* kwota) {
    dd_.add("KASA_OBR", {{"przeds", "01 "},
                         {"zaklad", "01"},
                         {"typ", "b"},
                         {"numer_ks", "B1"},
                         {"dokument", "BP "},
                         {"nr_dowodu", rt::DTOS(d)},
                         {"data_ksg", d},
                         {"kwota", rt::Value(*rt::Decimal::parse(kwota))}});
  };
  doc(day(2, 10), "40.00");
  doc(day(3, 5), "10.00");
  doc(day(4, 2), "1000.00");
  const auto balances = [&] {
    db::WorkArea& w = dd_.open("WYCIAG");
    w.set_order(0);
    std::vector<std::string> out;
    for (w.go_top(); !w.eof(); w.skip())
      out.push_back(rt::TRIM(w.get("nazwa").text()) + "|" + w.get("saldo_p").num().to_string() +
                    "|" + w.get("saldo_k").num().to_string());
    return out;
  };
  db::WorkArea& w = dd_.open("WYCIAG");

  // The first statement: F2 counts from the first document without the account's opening
  // balance; F2 in the closing balance adds the own period to the opening balance.
  w.go_bottom();
  w.skip();
  text("Marzec");
  keys({term::K_ENTER, term::K_ENTER});
  text("01032024");
  text("31032024");
  keys({term::K_F2});
  screen_->later = {{term::K_ENTER, term::K_F2}, {term::K_CTRL_W, term::K_ENTER}};
  EXPECT_TRUE(DaneWyciag(15, true));
  EXPECT_EQ(balances(), (std::vector<std::string>{"Marzec|40.00|50.00"}));
  EXPECT_TRUE(screen_->ever_shown("obliczanie obroto`w od pocza`tku do 29.02.2024..."));

  // F3 counts from the start with the account's opening balance, in both fields.
  w.go_bottom();
  w.skip();
  text("Kwiecien`");
  keys({term::K_ENTER, term::K_ENTER});
  text("01042024");
  text("30042024");
  keys({term::K_F3});
  screen_->later = {{term::K_ENTER, term::K_F3}, {term::K_CTRL_W, term::K_ENTER}};
  EXPECT_TRUE(DaneWyciag(15, true));
  EXPECT_EQ(balances(),
            (std::vector<std::string>{"Marzec|40.00|50.00", "Kwiecien`|550.00|1550.00"}));

  // F2 on a later statement carries the previous statement's closing balance over; F2 and
  // F3 in the name field do nothing.
  w.go_bottom();
  w.skip();
  keys({term::K_F2, term::K_F3});
  text("Maj");
  keys({term::K_ENTER, term::K_ENTER});
  text("01052024");
  text("31052024");
  keys({term::K_F2});
  screen_->later = {{term::K_ENTER, term::K_CTRL_W, term::K_ENTER}};
  EXPECT_TRUE(DaneWyciag(15, true));
  EXPECT_EQ(balances().back(), "Maj|1550.00|0.00");
  // The wait box names where the count starts: the day after the previous statement.
  EXPECT_TRUE(screen_->ever_shown("obliczanie obroto`w od 01.05.2024 do 30.04.2024..."));
  EXPECT_EQ(screen_->keys_left(), 0u);
}

// Two statements sharing 15.03, worked by hand: 1 000.00 entered by hand on 01.03;
// 1/2024 (14.03-15.03, opening 1 000.00) made BP 200.00 on 14.03 and BP 100.00 on 15.03:
// closing 1 300.00; 2/2024 (15.03-16.03, opening 1 300.00) made BP 50.00 on 15.03 and
// BW 30.00 on 16.03, and BP 7.00 was entered by hand on 16.03: closing 1 327.00. F2 in an
// edited statement's form proposes its own documents' balances: 1 427.00 and 1 200.00 would
// take in 1/2024's 100.00 of 15.03 or leave it out of the opening, 1 350.00 2/2024's 50.00.
TEST_F(RegisterScreensTest, BalanceKeysOfStatementsSharingADayCountTheirOwnDocuments) {
  for (const auto& [symbol, side] : {std::pair{"BP ", "s"}, std::pair{"BW ", "z"}})
    dd_.add("DOKUMENT",
            {{"przeds", "01 "}, {"zaklad", "01"}, {"dokument", symbol}, {"oper_kier", side}});
  const auto doc = [&](const char* symbol, rt::Date d, const char* kwota, const char* wyciag) {
    dd_.add("KASA_OBR", {{"przeds", "01 "},
                         {"zaklad", "01"},
                         {"typ", "b"},
                         {"numer_ks", "B1"},
                         {"dokument", symbol},
                         {"nr_dowodu", rt::DTOS(d) + kwota},
                         {"data_ksg", d},
                         {"kwota", rt::Value(*rt::Decimal::parse(kwota))},
                         {"nr_wyciagu", wyciag}});
  };
  doc("BP ", day(3, 1), "1000.00", "");
  doc("BP ", day(3, 14), "200.00", "1/2024");
  doc("BP ", day(3, 15), "100.00", "1/2024");
  doc("BP ", day(3, 15), "50.00", "2/2024");
  doc("BW ", day(3, 16), "30.00", "2/2024");
  doc("BP ", day(3, 16), "7.00", "");
  const auto stored = [&](const char* nazwa, const char* wyciag, rt::Date p, rt::Date k,
                          const char* saldo_p) {
    return dd_.add("WYCIAG", {{"przeds", "01 "},
                              {"zaklad", "01"},
                              {"numer_ks", "B1"},
                              {"wyciag", wyciag},
                              {"nazwa", nazwa},
                              {"data_p", p},
                              {"data_k", k},
                              {"saldo_p", rt::Value(*rt::Decimal::parse(saldo_p))}});
  };
  const uint32_t first = stored("1/2024", "     1", day(3, 14), day(3, 15), "1000.00");
  const uint32_t second = stored("2/2024", "     2", day(3, 15), day(3, 16), "1300.00");
  db::WorkArea& w = dd_.open("WYCIAG");
  const auto balances = [&](uint32_t rec) {
    w.go_to(rec);
    return w.get("saldo_p").num().to_string() + "|" + w.get("saldo_k").num().to_string();
  };
  const auto to_opening = [&] {
    keys({term::K_ENTER, term::K_ENTER, term::K_ENTER, term::K_ENTER});
  };
  // F2 in the closing balance of the statement, its opening kept; saved with Ctrl+W.
  const auto f2_in_closing = [&](uint32_t rec) {
    w.go_to(rec);
    to_opening();
    keys({term::K_ENTER, term::K_F2});
    screen_->later = {{term::K_CTRL_W, term::K_ENTER}};
    EXPECT_TRUE(DaneWyciag(15, false));
    return balances(rec);
  };

  // 1/2024 leaves out 2/2024's document of 15.03.
  EXPECT_EQ(f2_in_closing(first), "1000.00|1300.00");
  EXPECT_EQ(f2_in_closing(second), "1300.00|1327.00");

  // 2/2024 again, its opening emptied: F2 in the opening balance carries 1/2024's closing
  // over.
  w.go_to(second);
  {
    db::RecordLock lock(w);
    w.put("saldo_p", rt::Value(rt::Decimal()));
  }
  to_opening();
  keys({term::K_F2});
  screen_->later = {{term::K_CTRL_W, term::K_ENTER}};
  EXPECT_TRUE(DaneWyciag(15, false));
  EXPECT_EQ(balances(second), "1300.00|1327.00");
  EXPECT_EQ(screen_->keys_left(), 0u);
}

TEST_F(RegisterScreensTest, AnEditKeepsItsNameAndHoldsTheStatement) {
  const uint32_t rec = statement("Marzec");
  db::WorkArea& w = dd_.open("WYCIAG");

  // Another process holds the statement: the form does not open.
  int ready[2], done[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(done), 0);
  pid_t child = ::fork();
  if (child == 0) {
    db::close_all_areas();
    db::WorkArea& a = db::open_area(dd_.firm_dir() + "WYCIAG", "WYCIAG");
    a.go_to(rec);
    db::SemaphoreGuard s(a);
    char c = s ? 'y' : 'n';
    if (::write(ready[1], &c, 1) != 1 || ::read(done[0], &c, 1) != 1) ::_exit(2);
    ::_exit(0);
  }
  char c = 0;
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  ASSERT_EQ(c, 'y');
  w.go_to(rec);
  keys({term::K_ENTER});
  EXPECT_FALSE(DaneWyciag(15, false));
  EXPECT_TRUE(screen_->ever_shown("Wycia`g jest ux`ywany na innym stanowisku!"));
  ASSERT_EQ(::write(done[1], &c, 1), 1);
  int st = 0;
  ::waitpid(child, &st, 0);

  // Free again: Enter leaves the name (its own, accepted), Ctrl+W saves; the notice.
  w.go_to(rec);
  keys({term::K_ENTER, term::K_CTRL_W, term::K_ENTER});
  EXPECT_TRUE(DaneWyciag(15, false));
  EXPECT_TRUE(screen_->ever_shown("Wycia`g: Marzec zostal` zaktualizowany!"));
  EXPECT_EQ(names(), (std::vector<std::string>{"Marzec|20240301"}));
}

TEST_F(RegisterScreensTest, DocumentsOfTheStatementRange) {
  const auto doc = [&](const std::string& konto, const std::string& nr, rt::Date d) {
    dd_.add("KASA_OBR", {{"przeds", "01 "},
                         {"zaklad", "01"},
                         {"typ", "b"},
                         {"numer_ks", konto},
                         {"dokument", "BP "},
                         {"nr_dowodu", nr},
                         {"data_ksg", d}});
  };
  doc("B1", "D0229", day(2, 29));
  doc("B1", "D0301", day(3, 1));
  doc("B1", "D0331", day(3, 31));
  doc("B1", "D0401", day(4, 1));
  doc("B2", "OTHER", day(3, 15));
  rt::Array types{rt::Value("BP ")};
  const rt::Value yes(rt::Array{rt::Value(true)}), no(rt::Array{rt::Value(false)});

  // A search after the range stays on its last document; Esc leaves (p_query 1).
  keys({'2', '0', '2', '5', term::K_ESC});
  EXPECT_TRUE(wyc::Dokumenty(types, yes, no, day(3, 1), day(3, 31), false));
  EXPECT_TRUE(screen_->ever_shown("BP -D0301"));
  EXPECT_TRUE(screen_->ever_shown("BP -D0331"));
  for (const char* hidden : {"D0229", "D0401", "OTHER"}) EXPECT_FALSE(screen_->ever_shown(hidden));
  EXPECT_EQ(rt::TRIM(dd_.open("KASA_OBR").get("nr_dowodu").text()), "D0331");
  // Before the range: its first document.
  keys({'2', '0', '2', '3', term::K_ESC});
  EXPECT_TRUE(wyc::Dokumenty(types, yes, no, day(3, 1), day(3, 31), false));
  EXPECT_EQ(rt::TRIM(dd_.open("KASA_OBR").get("nr_dowodu").text()), "D0301");
  // F6 outside JPK mode does nothing: no question of the JPK_WB run waits for a key, and the
  // help line does not offer it; in JPK mode it does.
  screen_->helps.clear();
  keys({term::K_F6, term::K_ESC});
  EXPECT_TRUE(wyc::Dokumenty(types, yes, no, day(3, 1), day(3, 31), false));
  EXPECT_EQ(screen_->keys_left(), 0u);
  EXPECT_FALSE(screen_->ever_shown("JPK_WB"));
  ASSERT_FALSE(screen_->helps.empty());
  EXPECT_EQ(screen_->helps.front(), rt::_P("F2-Dane,Esc/Ctrl+W/Ctrl+Enter-Wyjs`cie"));
  screen_->helps.clear();
  keys({term::K_ESC});
  EXPECT_TRUE(wyc::Dokumenty(types, yes, no, day(3, 1), day(3, 31), true));
  ASSERT_FALSE(screen_->helps.empty());
  EXPECT_EQ(screen_->helps.front(), rt::_P("F2-Dane,F6-JPK,Esc/Ctrl+W/Ctrl+Enter-Wyjs`cie"));

  // Home-currency types only for a PLZ account... are what it needs; currency types are not.
  db::WorkArea& kasa = dd_.open("KASA");
  {
    db::RecordLock l(kasa);
    kasa.put("waluta", rt::Value("PLZ"));
  }
  keys({term::K_ENTER});
  EXPECT_FALSE(wyc::Dokumenty(types, no, yes, day(3, 1), day(3, 31), false));
  EXPECT_TRUE(screen_->ever_shown("ustawionym na\"Nie\"."));
  // A foreign-currency account needs a currency type: the message says "Tak".
  {
    db::RecordLock l(kasa);
    kasa.put("waluta", rt::Value("EUR"));
  }
  keys({term::K_ENTER});
  EXPECT_FALSE(wyc::Dokumenty(types, yes, no, day(3, 1), day(3, 31), false));
  EXPECT_TRUE(screen_->ever_shown("ustawionym na\"Tak\"."));
  struct Case {
    const char* waluta;
    bool pln, wal, serves;
  } cases[] = {{"PLN", true, false, true},
               {"PLZ", true, false, true},
               {"EUR", true, false, false},
               {"EUR", false, true, true},
               {"PLN", false, true, false}};
  for (const Case& c : cases)
    EXPECT_EQ(payment_type_serves(c.waluta, types, rt::Value(rt::Array{rt::Value(c.pln)}),
                                  rt::Value(rt::Array{rt::Value(c.wal)})),
              c.serves)
        << c.waluta;
}

// Both lists write their search line under their frame; leaving them gives the menu its

// The register and the documents of a statement put their headings, and the separator under
// them, at the same places with no row to show (the first-statement offer, the message of an
// empty period) as with rows.
TEST_F(RegisterScreensTest, HeadingsStandAtTheSamePlacesWithRowsOrWithout) {
  const std::vector<std::string> register_heading = {"Data pocz.", "Data konc.", "Nazwa"};
  keys({'N'});
  EXPECT_TRUE(register_());
  const std::set<std::string> empty_register = heading_rows(register_heading);
  ASSERT_EQ(empty_register.size(), 1u);
  screen_->pictures.clear();
  statement("Marzec");
  keys({term::K_ESC});
  EXPECT_TRUE(register_());
  EXPECT_EQ(heading_rows(register_heading), empty_register);

  rt::Array types{rt::Value("BP ")};
  const rt::Value yes(rt::Array{rt::Value(true)}), no(rt::Array{rt::Value(false)});
  const std::vector<std::string> documents_heading = {"Symbol i nr", "Data"};
  screen_->pictures.clear();
  keys({term::K_ENTER});
  EXPECT_TRUE(wyc::Dokumenty(types, yes, no, day(3, 1), day(3, 31), false));
  EXPECT_TRUE(screen_->ever_shown("Brak dokumento`w dla zadanego okresu!"));
  const std::set<std::string> empty_documents = heading_rows(documents_heading);
  ASSERT_EQ(empty_documents.size(), 1u);
  screen_->pictures.clear();
  dd_.add("KASA_OBR", {{"przeds", "01 "},
                       {"zaklad", "01"},
                       {"typ", "b"},
                       {"numer_ks", "B1"},
                       {"dokument", "BP "},
                       {"nr_dowodu", "D0301"},
                       {"dok_zewn", "FV "},
                       {"nr_zewn", "12"},
                       {"kwota", *rt::Decimal::parse("12.50")},
                       {"data_ksg", day(3, 1)}});
  keys({term::K_ESC});
  EXPECT_TRUE(wyc::Dokumenty(types, yes, no, day(3, 1), day(3, 31), false));
  EXPECT_EQ(heading_rows(documents_heading), empty_documents);
}

// On an 80-column screen the amount of a document stands beside its number without moving
// the columns: the number is as wide as the document browses show it (dm_szer_nr), a longer
// one cut there; 25, the widest that leaves the amount whole, fills the list exactly.
TEST_F(RegisterScreensTest, TheAmountStandsBesideTheNumberOnAnEightyColumnScreen) {
  const std::string nr = "WB/2024/03/0000123456/ODDZIAL-KRAKOW";
  dd_.add("KASA_OBR", {{"przeds", "01 "},
                       {"zaklad", "01"},
                       {"typ", "b"},
                       {"numer_ks", "B1"},
                       {"dokument", "BP "},
                       {"nr_dowodu", nr},
                       {"dok_zewn", "FV "},
                       {"nr_zewn", "12"},
                       {"kwota", *rt::Decimal::parse("123456789.05")},
                       {"data_ksg", day(3, 1)}});
  rt::Array types{rt::Value("BP ")};
  const rt::Value yes(rt::Array{rt::Value(true)}), no(rt::Array{rt::Value(false)});
  const auto row_with = [&](const std::vector<std::string>& parts) {
    for (const std::string& picture : screen_->pictures) {
      std::istringstream in(picture);
      for (std::string row; std::getline(in, row);) {
        bool all = true;
        for (const std::string& part : parts) all = all && row.find(part) != std::string::npos;
        if (all) return true;
      }
    }
    return false;
  };
  for (int szer : {20, 25}) {
    SCOPED_TRACE(szer);
    rt::declare_public("dm_szer_nr", szer);
    screen_->pictures.clear();
    keys({term::K_ESC});
    EXPECT_TRUE(wyc::Dokumenty(types, yes, no, day(3, 1), day(3, 31), false));
    EXPECT_FALSE(heading_rows({"Symbol i nr", "Data", "Dokum. zewn.", "Kwota"}).empty());
    EXPECT_TRUE(row_with({"BP -" + nr.substr(0, static_cast<size_t>(szer)) + " ", "01.03.2024",
                          "FV -12", "123456789.05"}));
    EXPECT_FALSE(screen_->ever_shown(nr.substr(0, static_cast<size_t>(szer) + 1)));
  }
}

// Statements 1/2024 (14-15.03) and 2/2024 (15-16.03) share the 15th: the documents of
// 2/2024 are its own and those entered by hand, not 1/2024's of the 15th, until 1/2024 is
// deleted from the register. Deleting it says that its documents stay.
TEST_F(RegisterScreensTest, StatementsSharingADayShowOnlyTheirOwnDocuments) {
  const auto add_statement = [&](const char* nazwa, int from, int to) {
    return dd_.add("WYCIAG", {{"przeds", "01 "},
                              {"zaklad", "01"},
                              {"numer_ks", "B1"},
                              {"wyciag", nazwa[0] == '1' ? "     1" : "     2"},
                              {"nazwa", nazwa},
                              {"data_p", day(3, from)},
                              {"data_k", day(3, to)},
                              {"typ", 1}});
  };
  add_statement("1/2024", 14, 15);
  const uint32_t second = add_statement("2/2024", 15, 16);
  const auto doc = [&](const char* nr, int d, const char* made_from) {
    dd_.add("KASA_OBR", {{"przeds", "01 "},
                         {"zaklad", "01"},
                         {"typ", "b"},
                         {"numer_ks", "B1"},
                         {"dokument", "BP "},
                         {"nr_dowodu", nr},
                         {"data_ksg", day(3, d)},
                         {"nr_wyciagu", made_from}});
  };
  doc("FIRST14", 14, "1/2024");
  doc("FIRST15", 15, "1/2024");
  doc("HAND15", 15, "");
  doc("SECOND16", 16, "2/2024");
  rt::Array types{rt::Value("BP ")};
  const rt::Value yes(rt::Array{rt::Value(true)}), no(rt::Array{rt::Value(false)});
  db::WorkArea& w = dd_.open("WYCIAG");
  w.go_to(second);
  keys({term::K_ESC});
  EXPECT_TRUE(wyc::Dokumenty(types, yes, no, day(3, 15), day(3, 16), false));
  EXPECT_TRUE(screen_->ever_shown("HAND15"));
  EXPECT_TRUE(screen_->ever_shown("SECOND16"));
  EXPECT_FALSE(screen_->ever_shown("FIRST1"));
  EXPECT_EQ(dd_.open("KASA_OBR").filter_text(), "");

  // The register on 1/2024 (its first row): Del names what stays; yes; No to the offer.
  screen_->pictures.clear();
  keys({term::K_DEL, 'T', term::K_ENTER, term::K_ESC});
  EXPECT_TRUE(register_());
  EXPECT_TRUE(screen_->ever_shown("Dokumenty bankowe wycia`gu pozostana` na rachunku."));
  EXPECT_EQ(names(), (std::vector<std::string>{"2/2024|20240315"}));
  w.go_to(second);
  keys({term::K_ESC});
  EXPECT_TRUE(wyc::Dokumenty(types, yes, no, day(3, 15), day(3, 16), false));
  EXPECT_TRUE(screen_->ever_shown("FIRST15"));
  EXPECT_FALSE(screen_->ever_shown("FIRST14"));
}

// line back, whatever was typed.
TEST_F(RegisterScreensTest, ListsLeaveNothingOnTheMenu) {
  statement("Marzec");
  dd_.add("KASA_OBR", {{"przeds", "01 "},
                       {"zaklad", "01"},
                       {"typ", "b"},
                       {"numer_ks", "B1"},
                       {"dokument", "BP "},
                       {"nr_dowodu", "D0301"},
                       {"data_ksg", day(3, 1)}});
  const std::vector<std::string> menu = testing_support::draw_menu_behind();
  keys({'2', '0', term::K_ESC});
  EXPECT_TRUE(register_());
  EXPECT_EQ(testing_support::rows_above_status(), menu);

  rt::Array types{rt::Value("BP ")};
  const rt::Value yes(rt::Array{rt::Value(true)}), no(rt::Array{rt::Value(false)});
  keys({'2', '0', term::K_ESC});
  EXPECT_TRUE(wyc::Dokumenty(types, yes, no, day(3, 1), day(3, 31), false));
  EXPECT_EQ(testing_support::rows_above_status(), menu);
}

// A terminal resized on the statement register, or on the documents of a statement, shows
// what the screen opened at that size shows, its panel under the list.
TEST_F(RegisterScreensTest, AResizedTerminalShowsTheListsAsOpenedAtThatSize) {
  statement("Marzec");
  statement("Kwiecien");
  for (const char* nr : {"D0301", "D0302"})
    dd_.add("KASA_OBR", {{"przeds", "01 "},
                         {"zaklad", "01"},
                         {"typ", "b"},
                         {"numer_ks", "B1"},
                         {"dokument", "BP "},
                         {"nr_dowodu", nr},
                         {"data_ksg", day(3, 1)}});
  for (const testing_support::ResizeScript& script :
       {testing_support::ResizeScript{term::K_RESIZE},
        testing_support::ResizeScript{term::K_RESIZE, term::K_DOWN}}) {
    SCOPED_TRACE(script.size());
    testing_support::expect_resized_as_opened([this] { register_(); }, script);
  }
  // The documents' panel of the desks, standing in: a window under the list with the number.
  suite::proc::Show_dok.provide([](int x) {
    const int w =
        ui::_ROZWIN(ui::kStyleFrame, x - 1, 1, x + 5, term::DefCols() - 2, {}, ui::kSetDialog);
    ui::say(x, 2, db::find_area("KASA_OBR")->text("nr_dowodu"));
    return w;
  });
  const ui::RestoreStep withdrawn([] { rt::unregister_procedure(suite::proc::Show_dok.name); });
  rt::Array types{rt::Value("BP ")};
  const rt::Value yes(rt::Array{rt::Value(true)}), no(rt::Array{rt::Value(false)});
  for (const testing_support::ResizeScript& script :
       {testing_support::ResizeScript{term::K_RESIZE},
        testing_support::ResizeScript{term::K_RESIZE, term::K_DOWN}}) {
    SCOPED_TRACE(script.size());
    testing_support::expect_resized_as_opened(
        [&] { wyc::Dokumenty(types, yes, no, day(3, 1), day(3, 31), false); }, script);
  }
}

TEST_F(RegisterScreensTest, TheDialogsTypeLists) {
  const auto type = [&](const char* s, const char* kier, const char* delmota, const char* dewizy) {
    dd_.add("DOKUMENT", {{"przeds", "01 "},
                         {"zaklad", "01"},
                         {"dokument", s},
                         {"nazwa_dok", "Bank"},
                         {"oper_kier", kier},
                         {"delmota", delmota},
                         {"dewizy", dewizy}});
  };
  type("BP ", "s", "3", "0");
  type("BW ", "z", "3", "");
  type("BWD", "z", "3", "1");  // a currency type
  type("FV ", "s", "1", "0");  // no payment type
  type("BI ", "i", "3", "0");
  std::vector<std::string> z, s;
  daj_d_zapl(z, s);
  ASSERT_EQ(s.size(), 1u);
  ASSERT_EQ(z.size(), 1u);
  EXPECT_EQ(s[0], " BP  \xB3" + rt::PADR("Bank", 20) + " \xB3" + rt::_P("Zapl`ata   ") + " \xB3" +
                      rt::_P("Sprzedax`") + " ");
  EXPECT_EQ(z[0].substr(0, 6), " BW  \xB3");
  EXPECT_EQ(z[0].substr(z[0].size() - 9), "Zakup    ");

  // Without the right to add bank documents the dialog does not open.
  keys({term::K_ENTER});
  EXPECT_FALSE(tworz_doki());
  EXPECT_FALSE(screen_->ever_shown("Wprowawdx` dokumenty"));
}

TEST_F(RegisterScreensTest, TheDialogTakesBothTypesBeforeItAsks) {
  ASSERT_TRUE(suite::NADAJ_UPRAWNIENIE("ANNA", "041"));
  rt::set_var("p_query", 2);
  dd_.add("DOKUMENT", {{"przeds", "01 "},
                       {"zaklad", "01"},
                       {"dokument", "B  "},
                       {"oper_kier", "s"},
                       {"delmota", "3"},
                       {"nr_dow_os", 6}});
  dd_.add("DOKUMENT", {{"przeds", "01 "},
                       {"zaklad", "01"},
                       {"dokument", "BW "},
                       {"oper_kier", "z"},
                       {"delmota", "3"},
                       {"nr_dow_os", 9}});
  db::WorkArea& kasa = dd_.open("KASA");
  {
    db::RecordLock l(kasa);
    kasa.put("dok_wyd", rt::Value("BW "));
  }
  // The receipt type as offered ("B  "), F2 in its number does nothing, the payout type as
  // the bank has it; the question, No: nothing is made.
  keys({term::K_ENTER, term::K_F2, term::K_ENTER, term::K_ENTER, term::K_ENTER, 'N'});
  EXPECT_FALSE(tworz_doki());
  EXPECT_EQ(screen_->keys_left(), 0u);
  EXPECT_TRUE(screen_->ever_shown("Chcesz utworzyc` dokumenty?"));
  EXPECT_TRUE(screen_->ever_shown("przyje`cia: B    Numer pocza`tkowy dokumentu:      7"));
  EXPECT_TRUE(screen_->ever_shown("wydania: BW     Numer pocza`tkowy dokumentu:     10"));
  // Confirmed at once from the first field: both types are still checked before the question.
  screen_->pictures.clear();
  keys({term::K_CTRL_W, 'N'});
  EXPECT_FALSE(tworz_doki());
  EXPECT_TRUE(screen_->ever_shown("Chcesz utworzyc` dokumenty?"));
  EXPECT_TRUE(live_kasa_obr_empty());
  // With p_query 1 the documents are made at once, without the question: here the statement
  // has no operations, which the maker says.
  rt::set_var("p_query", 1);
  dd_.open("WYC_BANK");
  dd_.open("WYC_B_PO");
  screen_->pictures.clear();
  keys({term::K_CTRL_W, term::K_ENTER});
  EXPECT_FALSE(tworz_doki());
  EXPECT_EQ(screen_->keys_left(), 0u);
  EXPECT_FALSE(screen_->ever_shown("Chcesz utworzyc` dokumenty?"));
  EXPECT_TRUE(screen_->ever_shown("Brak operacji bankowych!"));
  EXPECT_TRUE(live_kasa_obr_empty());
}

TEST_F(RegisterScreensTest, TheDialogsTypeFieldsSayWhatIsWrongAndF2ListsTheTypes) {
  ASSERT_TRUE(suite::NADAJ_UPRAWNIENIE("ANNA", "041"));
  rt::set_var("p_query", 2);
  for (const char* s : {"BP ", "BW "})
    dd_.add("DOKUMENT", {{"przeds", "01 "},
                         {"zaklad", "01"},
                         {"dokument", s},
                         {"nazwa_dok", "Bank"},
                         {"oper_kier", s[1] == 'P' ? "s" : "z"},
                         {"delmota", "3"},
                         {"dewizy", "0"}});
  // Both fields offer "B  ", which is no type here. F2 on the receipt lists its types and
  // BP is taken; the payout emptied is refused with the message, "XX" typed afresh and
  // Enter bring the list of payout types, where BW is taken; the question, No.
  keys({term::K_F2, term::K_ENTER, term::K_ENTER, term::K_ENTER, ' ', term::K_ENTER, term::K_ENTER,
        'X', 'X', term::K_ENTER, term::K_ENTER, term::K_ENTER, 'N'});
  EXPECT_FALSE(tworz_doki());
  EXPECT_EQ(screen_->keys_left(), 0u);
  EXPECT_TRUE(screen_->ever_shown("Symbol dokumentu musi byc` wypel`niony !"));
  EXPECT_TRUE(screen_->ever_shown("przyje`cia: BP   Numer pocza`tkowy dokumentu:      1"));
  EXPECT_TRUE(screen_->ever_shown("wydania: BW     Numer pocza`tkowy dokumentu:      1"));
  EXPECT_TRUE(screen_->ever_shown("Chcesz utworzyc` dokumenty?"));
}

}  // namespace
}  // namespace statements
