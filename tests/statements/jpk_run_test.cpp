// The JPK_WB run of a statement on the virtual screen: the question and the parameters, a
// complete run that writes a well-formed file, a gap that stops the generator, a work
// directory that cannot be made, a control file held by another process, a failure inside
// the checks, a statement without dates, and F6 of the register in JPK mode.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/db/dblib.h"
#include "platform/db/workarea.h"
#include "platform/rt/codepage.h"
#include "platform/rt/expr.h"
#include "platform/rt/vars.h"
#include "platform/suite/jpk/jpk.h"
#include "platform/term/keys.h"
#include "platform/term/terminal.h"
#include "platform/ui/colours.h"
#include "platform/ui/statline.h"
#include "statements/jpk_wb.h"
#include "statements/statements.h"
#include "tests/support/datadir_fixture.h"
#include "tests/support/enterprise_fixture.h"

namespace statements {
namespace {

namespace fs = std::filesystem;
using rt::_P;

// Its texts are asked for as the program writes its messages, with a backtick after the base
// letter of a Polish letter.
class Recording : public testing_support::RecordingBackend {
 public:
  // The generator drops the keys typed while it runs: the notices after it are answered
  // when they are on the screen.
  int read_key(int timeout_ms) override {
    // Only the front answer is tried, and only against the latest picture, so answers are given in
    // the order listed and one that has not appeared yet holds back those after it. Each answer is
    // pushed once, when the typed keys are used up, and then removed. With no answers left,
    // reading falls through to the plain virtual keyboard.
    if (keys_left() == 0 && !answers.empty() && !pictures.empty() &&
        pictures.back().find(rt::cp852_to_utf8(rt::_P(answers.front().first))) !=
            std::string::npos) {
      push_key(answers.front().second);
      answers.erase(answers.begin());
    }
    return term::VirtualBackend::read_key(timeout_ms);
  }
  // Callers pass text in the program's own notation; it goes through _P and then to UTF-8 so that
  // it matches what the recording backend stored.
  bool ever_shown(std::string_view stored) const {
    return RecordingBackend::ever_shown(rt::cp852_to_utf8(rt::_P(stored)));
  }
  // Pairs of on-screen text and the key that answers it. They are consumed from the front, and an
  // empty list leaves read_key unchanged.
  std::vector<std::pair<std::string, int>> answers;
};

// The year is fixed at 2024, so every period label in these tests is 2024_03 and file names begin
// JPK_WB_2024_03_.
rt::Date day(int m, int d) {
  return rt::Date::from_ymd(2024, m, d);
}

class JpkRunTest : public ::testing::Test {
 protected:
  // The fixture leaves KASA on account B1 and WYCIAG on the March statement, because a run works
  // from those current records. Its data agree: 1 000.00 + 250.00 - 100.00 = 1 150.00, the stored
  // closing balance. Tests that add a document change that sum.
  void SetUp() override {
    testing_support::declare_enterprise_publics(
        {{"p_query", 2}, {"p_pol", 2}, {"p_jpkkat", ""}, {"p_jpk_kp", "1"}});
    screen_ = testing_support::open_recording_screen<Recording>(scope_);
    // The work directory is not made here. Tests that stop before preparing anything check that it
    // still does not exist.
    dir_ = dd_.firm_dir() + "JPKTMP_01";

    // The firm's name holds quotes, an ampersand and angle brackets, so anything written from it
    // has to escape them.
    dd_.add("PRZEDS",
            {{"przeds", "01 "},
             {"nazwa", _P("Firma \"Alfa & Syn\" <sp. z o.o.>")},
             {"ulica", "Prosta"},
             {"nr_d", "1"},
             {"miasto", "Warszawa"},
             {"kod", "00950"},
             {"poczta", "Warszawa"},
             {"nip", "526-104-08-28"},
             {"wojew", "mazowieckie"},
             {"powiat", "Warszawa"},
             {"gmina", "Warszawa"},
             {"kod_kraju", "PL"}},
            true);
    dd_.add("SKARBOWY", {{"nazwa", "US"}, {"kod_urz", "1435"}});
    db::WorkArea& kasa = dd_.open("KASA");
    kasa.go_to(dd_.add("KASA", {{"przeds", "01 "},
                                {"zaklad", "01"},
                                {"typ", "b"},
                                {"numer_ks", "B1"},
                                {"skrot", "PKO"},
                                {"waluta", "PLN"},
                                {"konto", "61 1090 1014 0000 0712 1981 2874"}}));
    // Two document kinds: WB with side "s" and WY with side "z". The complete run expects the WY
    // amount as -100.00 in the file, so side "z" is written with a minus sign.
    for (const auto& [symbol, kier] :
         std::vector<std::pair<const char*, const char*>>{{"WB", "s"}, {"WY", "z"}})
      dd_.add("DOKUMENT", {{"przeds", "01 "},
                           {"zaklad", "01"},
                           {"dokument", symbol},
                           {"oper_kier", kier},
                           {"delmota", "3"}});
    // The name holds <A&B>, which the complete run looks for in its escaped form in the XML.
    dd_.add("KONTRAHE",
            {{"przeds", "01 "}, {"kontrahent", "000001"}, {"nazwa", _P("Z`ro`dl`o <A&B>")}});
    // A receipt of 250.00 and a payout of 100.00. Together with the opening 1 000.00 they reach
    // the closing 1 150.00.
    document(day(3, 1), "WB", "250.00", _P("Wpl`ata za fakture` 1/2024"));
    document(day(3, 15), "WY", "100.00", "Czynsz 'marzec'");
    // The statement is left as the current record; the period and balances of a run are read from
    // it.
    db::WorkArea& w = dd_.open("WYCIAG");
    w.go_to(dd_.add("WYCIAG", {{"przeds", "01 "},
                               {"zaklad", "01"},
                               {"numer_ks", "B1"},
                               {"wyciag", "     1"},
                               {"nazwa", "Marzec"},
                               {"data_p", day(3, 1)},
                               {"data_k", day(3, 31)},
                               {"saldo_p", *rt::Decimal::parse("1000.00")},
                               {"saldo_k", *rt::Decimal::parse("1150.00")}}));
    dd_.open("PRZEDS", true);
    dd_.open("ZAKLAD");
  }
  // Work areas are closed before the screen scope goes and the variables are cleared, so the next
  // test starts with no open area and no public left.
  void TearDown() override {
    db::close_all_areas();
    scope_.reset();
    rt::clear_all_vars();
  }
  // Every document is on account B1 with number "1" and counterparty 000001. Only the date, kind,
  // amount and description vary.
  void document(rt::Date d, const char* symbol, const char* kwota, const std::string& tresc) {
    dd_.add("KASA_OBR", {{"przeds", "01 "},
                         {"zaklad", "01"},
                         {"typ", "b"},
                         {"numer_ks", "B1"},
                         {"dokument", symbol},
                         {"nr_dowodu", "1"},
                         {"data_ksg", d},
                         {"kontrahent", "000001"},
                         {"tresc", tresc},
                         {"kwota", *rt::Decimal::parse(kwota)}});
  }
  void keys(std::initializer_list<int> k) { screen_->push_keys(k); }
  // The name is the period label followed by the account and statement part. The default,
  // B1_Marzec, belongs to the fixture's account and statement.
  std::string xml_path(const std::string& part = "B1_Marzec") const {
    return dir_ + "/JPK_WB_2024_03_" + part + ".xml";
  }
  // The file is read in binary so that its bytes are compared as written. A file that does not
  // exist reads as an empty string.
  std::string read(const std::string& path) const {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  testing_support::DataDir dd_;
  std::unique_ptr<term::VirtualScreenScope> scope_;
  Recording* screen_ = nullptr;
  std::string dir_;
};

// 'N' at the question still returns true. The statement's name and dates were on the screen before
// the question. In the second call, 'T' and then Esc at the parameters also returns true, and no
// keys remain.
TEST_F(JpkRunTest, DeclinedQuestionOrParametersPrepareNothing) {
  keys({'N'});
  EXPECT_TRUE(jpk_rap());
  EXPECT_TRUE(screen_->ever_shown("Chcesz wygenerowac` jednorodny plik kontrolny?"));
  EXPECT_TRUE(screen_->ever_shown("Wycia`g: Marzec"));
  EXPECT_TRUE(screen_->ever_shown("Data pocza`tkowa: 01.03.2024"));
  EXPECT_TRUE(screen_->ever_shown("data kon`cowa: 31.03.2024"));
  keys({'T', term::K_ESC});
  EXPECT_TRUE(jpk_rap());
  EXPECT_EQ(screen_->keys_left(), 0u);
  // Neither declined path makes the work directory.
  EXPECT_FALSE(fs::exists(dir_));
}

// Ctrl-W is typed in advance, but the notices after the generator need answers, because the keys
// typed while it runs are dropped.
TEST_F(JpkRunTest, CompleteStatementGivesAWellFormedFile) {
  // Yes; the parameters confirmed as they stand; the generator's notice; the result.
  keys({'T', term::K_CTRL_W});
  screen_->answers = {{"Plik JPK_WB zapisano:", term::K_ENTER},
                      {"Raport JPK_WB zostal` wykonany!", term::K_ENTER}};
  EXPECT_TRUE(jpk_rap());
  EXPECT_EQ(screen_->keys_left(), 0u);
  EXPECT_TRUE(screen_->ever_shown("Raport JPK_WB zostal` wykonany!"));
  ASSERT_TRUE(fs::exists(xml_path()));
  // After a successful run the control file is gone.
  EXPECT_FALSE(fs::exists(dir_ + "/JPK_WB.ktr"));
  const std::string xml = read(xml_path());
  // The account number is written without spaces and with the PL prefix. The payout appears as a
  // negative amount.
  EXPECT_NE(xml.find("PL61109010140000071219812874"), std::string::npos);
  EXPECT_NE(xml.find("1150.00"), std::string::npos);
  EXPECT_NE(xml.find("-100.00"), std::string::npos);
  EXPECT_NE(xml.find("&lt;A&amp;B&gt;"), std::string::npos);
  // The well-formedness check runs only where xmllint is installed. Elsewhere the content checks
  // above are the only ones.
  if (std::system("command -v xmllint >/dev/null 2>&1") == 0) {
    EXPECT_EQ(std::system(("xmllint --noout '" + xml_path() + "'").c_str()), 0);
  }
}

// A receipt with an empty description is a gap of the log. The closing balance no longer agrees
// either: 1 155.00 against 1 150.00.
TEST_F(JpkRunTest, AGapIsLoggedAndTheGeneratorDoesNotRun) {
  document(day(3, 20), "WB", "5.00", "");
  // Yes; the parameters; the log in the viewer (Esc); the result.
  keys({'T', term::K_CTRL_W, term::K_ESC, term::K_ENTER});
  EXPECT_TRUE(jpk_rap());
  EXPECT_EQ(screen_->keys_left(), 0u);
  EXPECT_TRUE(screen_->ever_shown("Raport JPK_WB nie zostal` wykonany!"));
  EXPECT_FALSE(fs::exists(xml_path()));
  EXPECT_FALSE(fs::exists(dir_ + "/JPK_WB.ktr"));
  // The log survives the run, and in UTF-8; the control file does not.
  EXPECT_NE(read(dir_ + "/JPK_WB.err").find(rt::cp852_to_utf8(_P("Brak opisu operacji!"))),
            std::string::npos);
}

// A document in the period that the bank's statement does not hold: 1 000.00 + 250.00 +
// 65.11 - 100.00 = 1 215.11 where the statement closes at 1 150.00. The difference is a gap
// of the log, and no file is made.
TEST_F(JpkRunTest, BalancesThatDisagreeAreAGapAndNoFileIsMade) {
  document(day(3, 20), "WB", "65.11", "Odsetki");
  // Yes; the parameters; the log in the viewer (Esc); the result.
  keys({'T', term::K_CTRL_W, term::K_ESC, term::K_ENTER});
  EXPECT_TRUE(jpk_rap());
  EXPECT_EQ(screen_->keys_left(), 0u);
  EXPECT_TRUE(screen_->ever_shown("Raport JPK_WB nie zostal` wykonany!"));
  EXPECT_FALSE(fs::exists(xml_path()));
  const std::string log = read(dir_ + "/JPK_WB.err");
  EXPECT_NE(log.find(rt::cp852_to_utf8(
                _P("Saldo pocza`tkowe 1 000.00 + wpl`ywy 315.11 - wydatki 100.00 = 1 215.11"))),
            std::string::npos)
      << log;
  // The difference is the stored closing balance minus the computed one: 1 150.00 - 1 215.11 =
  // -65.11.
  EXPECT_NE(log.find(rt::cp852_to_utf8(_P("Saldo kon`cowe wycia`gu: 1 150.00, ro`x`nica: -65.11"))),
            std::string::npos);
}

// Two accounts' statements of one month give two files, each named by its account and
// statement; a second run of a statement asks before it replaces that statement's file.
TEST_F(JpkRunTest, EachAccountAndStatementHasItsFileAndAReplacementIsAsked) {
  // Every run types T and Ctrl-W. As its last answer it adds the shared start of both result
  // texts, so one answer covers a run that is done and one that is not.
  const auto run = [&](std::vector<std::pair<std::string, int>> answers) {
    keys({'T', term::K_CTRL_W});
    answers.push_back({"Raport JPK_WB", term::K_ENTER});
    screen_->answers = answers;
    EXPECT_TRUE(jpk_rap());
    EXPECT_EQ(screen_->keys_left(), 0u);
  };
  run({{"Plik JPK_WB zapisano:", term::K_ENTER}});
  ASSERT_TRUE(fs::exists(xml_path()));
  const std::string first = read(xml_path());

  // The other account: its own statement "Marzec", 500.00 + 40.00 = 540.00.
  db::WorkArea& kasa = dd_.open("KASA");
  // The B1 record is remembered so that the third run can go back to it. go_to on the new record
  // makes B2 current for the second run.
  const uint32_t b1 = kasa.recno();
  kasa.go_to(dd_.add("KASA", {{"przeds", "01 "},
                              {"zaklad", "01"},
                              {"typ", "b"},
                              {"numer_ks", "B2"},
                              {"skrot", "WAL"},
                              {"waluta", "PLN"},
                              {"konto", "PL27 1140 2004 0000 3002 0135 5387"}}));
  db::WorkArea& w = dd_.open("WYCIAG");
  // The current March statement of B1 is remembered in the same way before the B2 statement is
  // made current.
  const uint32_t marzec = w.recno();
  w.go_to(dd_.add("WYCIAG", {{"przeds", "01 "},
                             {"zaklad", "01"},
                             {"numer_ks", "B2"},
                             {"wyciag", "     1"},
                             {"nazwa", "Marzec"},
                             {"data_p", day(3, 1)},
                             {"data_k", day(3, 31)},
                             {"saldo_p", *rt::Decimal::parse("500.00")},
                             {"saldo_k", *rt::Decimal::parse("540.00")}}));
  // The single 40.00 receipt takes B2 from 500.00 to its stored 540.00, so this statement's data
  // agree too.
  dd_.add("KASA_OBR", {{"przeds", "01 "},
                       {"zaklad", "01"},
                       {"typ", "b"},
                       {"numer_ks", "B2"},
                       {"dokument", "WB"},
                       {"nr_dowodu", "7"},
                       {"data_ksg", day(3, 10)},
                       {"kontrahent", "000001"},
                       {"tresc", "Zwrot"},
                       {"kwota", *rt::Decimal::parse("40.00")}});
  run({{"Plik JPK_WB zapisano:", term::K_ENTER}});
  ASSERT_TRUE(fs::exists(xml_path("B2_Marzec")));
  // The second run left the first statement's file byte for byte as it was.
  EXPECT_EQ(read(xml_path()), first);
  EXPECT_NE(read(xml_path("B2_Marzec")).find("PL27114020040000300201355387"), std::string::npos);

  // The first statement again: No keeps its file, Yes replaces it.
  kasa.go_to(b1);
  w.go_to(marzec);
  // The time is set back an hour, so that a replacement shows as a later time even on a file
  // system with coarse timestamps.
  fs::last_write_time(xml_path(), fs::file_time_type::clock::now() - std::chrono::hours(1));
  const auto before = fs::last_write_time(xml_path());
  // 'N' leaves the file's time as it was and the run reports that it was not done. 'T' afterwards
  // rewrites the file.
  run({{"Czy zasta`pic` istnieja`cy plik JPK_WB?", 'N'},
       {"Plik JPK_WB nie zostal` zapisany.", term::K_ENTER}});
  EXPECT_TRUE(screen_->ever_shown("Plik tego rachunku i wycia`gu jux` istnieje:"));
  EXPECT_TRUE(screen_->ever_shown("Raport JPK_WB nie zostal` wykonany!"));
  EXPECT_EQ(fs::last_write_time(xml_path()), before);
  run({{"Czy zasta`pic` istnieja`cy plik JPK_WB?", 'T'}, {"Plik JPK_WB zapisano:", term::K_ENTER}});
  EXPECT_GT(fs::last_write_time(xml_path()), before);
  // Replacing a file makes no third file: the directory holds exactly the two statements' files.
  std::vector<std::string> xml;
  for (const auto& e : fs::directory_iterator(dir_))
    if (e.path().extension() == ".xml") xml.push_back(e.path().filename());
  std::sort(xml.begin(), xml.end());
  EXPECT_EQ(xml, (std::vector<std::string>{"JPK_WB_2024_03_B1_Marzec.xml",
                                           "JPK_WB_2024_03_B2_Marzec.xml"}));
}

// A regular file takes the work directory's name, so the directory cannot be made. One Enter
// answers the message and one answers the result.
TEST_F(JpkRunTest, WorkDirectoryThatCannotBeMadeIsReported) {
  { std::ofstream(dir_) << "not a directory"; }
  keys({term::K_ENTER, term::K_ENTER});
  EXPECT_FALSE(zr_bazy(day(3, 1), day(3, 31), 1, "PLN"));
  EXPECT_EQ(screen_->keys_left(), 0u);
  EXPECT_TRUE(screen_->ever_shown("Nie utworzony katalog"));
  EXPECT_TRUE(screen_->ever_shown("01/JPKTMP_01/"));
  EXPECT_TRUE(screen_->ever_shown("Dalsze dzial`anie programu niemox`liwe!"));
  EXPECT_TRUE(screen_->ever_shown("Raport JPK_WB nie zostal` wykonany!"));
}

// The child takes the control file first and sends 'y' or 'n' through the ready pipe. It keeps the
// file until the parent writes to done. The parent goes on only after a 'y', so the run always
// meets a held file.
TEST_F(JpkRunTest, ControlFileHeldByAnotherProcessStopsTheRun) {
  fs::create_directories(dir_);
  int ready[2], done[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(done), 0);
  const pid_t child = ::fork();
  // The child uses _exit so that no exit handlers or static destructors of the test process run in
  // it.
  if (child == 0) {
    char c = suite::PLIK_KONTR("JPK_WB") ? 'y' : 'n';
    (void)!::write(ready[1], &c, 1);
    (void)!::read(done[0], &c, 1);
    ::_exit(0);
  }
  char c = 0;
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  ASSERT_EQ(c, 'y');
  keys({term::K_ENTER, term::K_ENTER});
  EXPECT_FALSE(zr_bazy(day(3, 1), day(3, 31), 1, "PLN"));
  (void)!::write(done[1], &c, 1);
  int st = 0;
  ::waitpid(child, &st, 0);
  EXPECT_EQ(screen_->keys_left(), 0u);
  EXPECT_TRUE(screen_->ever_shown("Raport JPK_WB nie zostal` wykonany!"));
  // A held control file stops the run before any work table or log is made.
  EXPECT_FALSE(fs::exists(dir_ + "/WBWIERSZ.dbf"));
  EXPECT_FALSE(fs::exists(dir_ + "/JPK_WB.err"));
}

TEST_F(JpkRunTest, AFailureInsideTheChecksEndsThemAndTheLogIsClosed) {
  // Closing KASA_OBR makes the checks fail partway, after the log was opened.
  db::close_area("KASA_OBR");
  // The failure's message; the result.
  keys({term::K_ENTER, term::K_ENTER});
  EXPECT_FALSE(zr_bazy(day(3, 1), day(3, 31), 1, "PLN"));
  EXPECT_EQ(screen_->keys_left(), 0u);
  EXPECT_TRUE(screen_->ever_shown("Raport JPK_WB nie zostal` wykonany!"));
  EXPECT_FALSE(fs::exists(xml_path()));
  EXPECT_FALSE(fs::exists(dir_ + "/JPK_WB.ktr"));
  // The log was ended: an entry now goes nowhere.
  const std::string before = read(dir_ + "/JPK_WB.err");
  // An entry written after the run leaves the log file unchanged, so the failed run closed the
  // log.
  suite::JPKERRZAP({"po"});
  EXPECT_EQ(read(dir_ + "/JPK_WB.err"), before);
}

// The new statement has no data_p or data_k. A single Enter answers the message, jpk_rap still
// returns true and no work directory is made.
TEST_F(JpkRunTest, StatementWithoutDatesIsRefused) {
  db::WorkArea& w = dd_.open("WYCIAG");
  w.go_to(dd_.add("WYCIAG", {{"przeds", "01 "}, {"zaklad", "01"}, {"numer_ks", "B1"}}));
  keys({term::K_ENTER});
  EXPECT_TRUE(jpk_rap());
  EXPECT_TRUE(screen_->ever_shown("Podaj daty wycia`gu."));
  EXPECT_FALSE(fs::exists(dir_));
}

TEST_F(JpkRunTest, F6OfTheRegisterInJpkModeStartsTheRun) {
  // Registering the procedures makes jpk_rap callable by name, which F6 of the register depends
  // on.
  register_procedures();
  ASSERT_TRUE(rt::has_procedure("jpk_rap"));
  rt::declare_public("p_query", 1);
  // F6 starts the run, 'N' declines its question and Esc is left for the register.
  keys({term::K_F6, 'N', term::K_ESC});
  rt::Array none;
  EXPECT_TRUE(wyciagi(true, none, rt::Value(), rt::Value(), false));
  EXPECT_EQ(screen_->keys_left(), 0u);
  EXPECT_TRUE(screen_->ever_shown("Chcesz wygenerowac` jednorodny plik kontrolny?"));
}

}  // namespace
}  // namespace statements
