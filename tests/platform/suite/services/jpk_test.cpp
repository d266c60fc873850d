// The suite's JPK services: the control file, the error log, the header and subject data with
// their checks, the counterparty's name, the parameters form and the JPK_WB file written from
// the work tables.
#include "platform/suite/jpk/jpk.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "data/tables.h"
#include "platform/db/dbf.h"
#include "platform/db/oslock.h"
#include "platform/print/job.h"
#include "platform/rt/codepage.h"
#include "platform/rt/files.h"
#include "platform/rt/text.h"
#include "platform/suite/tables/table_files.h"
#include "platform/term/keys.h"
#include "suite_fixture.h"

namespace {

namespace fs = std::filesystem;
using rt::Date;

const Date kOd = Date::from_ymd(2024, 3, 1);
const Date kDo = Date::from_ymd(2024, 3, 31);

std::string slurp(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

class JpkTest : public SuiteScreenTest {
 protected:
  void SetUp() override {
    SuiteScreenTest::SetUp();
    work_ = rt::native_path(suite::jpk_work_dir());
    fs::create_directories(work_);
  }

  void enterprise(const std::string& nip = "526-104-08-28", bool address = true) {
    Row r = {{"przeds", "01 "},      {"nazwa", rt::_P("Firma Z`o`l`w & Syn")},
             {"ulica", "Prosta"},    {"nr_d", "7"},
             {"miasto", "Warszawa"}, {"kod", "00950"},
             {"poczta", "Warszawa"}, {"nip", nip}};
    if (address) {
      r.push_back({"wojew", "mazowieckie"});
      r.push_back({"powiat", "Warszawa"});
      r.push_back({"gmina", "Warszawa"});
      r.push_back({"kod_kraju", "PL"});
    }
    add("PRZEDS", r, true);
  }
  void empty_table(const char* name, bool install) {
    db::close_area(name);
    suite::create_table(*data::find_table(name), install ? dir_ + "/" : data_->firm_dir());
  }
  void tax_office(const char* code) { add("SKARBOWY", {{"nazwa", "US"}, {"kod_urz", code}}); }

  // Reads the one row of a work table: field name -> value.
  std::map<std::string, rt::Value> row_of(const char* table) {
    db::Dbf t = db::Dbf::open(work_ + "/" + table + ".dbf", db::OpenMode::ReadOnly);
    EXPECT_EQ(t.record_count(), 1u);
    std::string rec;
    t.read_record(1, rec);
    std::map<std::string, rt::Value> m;
    for (int i = 0; i < t.field_count(); ++i) m[t.fields()[i].name] = t.get(rec, i, 1);
    return m;
  }

  // The statement tables as the preparation leaves them, with `lines` lines.
  void statement(int lines, const std::string& nrrach = "PL61109010140000071219812874") {
    suite::create_table(data::wbrach_table(), work_ + "/");
    suite::create_table(data::wbwiersz_table(), work_ + "/");
    db::Dbf r = db::Dbf::open(work_ + "/WBRACH.dbf", db::OpenMode::Exclusive);
    std::string rec = r.blank_record();
    r.put(rec, r.field_index("NRRACH"), rt::Value(nrrach));
    r.put(rec, r.field_index("SALDO_P"), rt::Value(dec("1000.00")));
    r.put(rec, r.field_index("SALDO_K"), rt::Value(dec("1150.00")));
    r.append(rec, false);
    db::Dbf w = db::Dbf::open(work_ + "/WBWIERSZ.dbf", db::OpenMode::Exclusive);
    rt::Decimal saldo = dec("1000.00");
    for (int i = 1; i <= lines; ++i) {
      const rt::Decimal k = i % 2 ? dec("250.00") : dec("-100.00");
      saldo += k;
      rec = w.blank_record();
      w.put(rec, w.field_index("NRWIERSZA"), rt::Value(rt::Decimal(i)));
      w.put(rec, w.field_index("DATAOPER"), rt::Value(kOd + i % 28));
      w.put(rec, w.field_index("NAZWAPODM"), rt::Value(rt::_P("Kontrahent <Z`o`l`w> & 'Syn'")));
      w.put(rec, w.field_index("OPISOPER"),
            rt::Value(rt::_P("Zapl`ata \"FV\" nr ") + std::to_string(i)));
      w.put(rec, w.field_index("KWOTAOPER"), rt::Value(k));
      w.put(rec, w.field_index("SALDOOPER"), rt::Value(saldo));
      w.append(rec, false);
    }
  }

  // Header, subject and statement of a complete run, the log started and ended.
  void prepared(int lines) {
    enterprise();
    tax_office("1435");
    suite::JPKERRINI(work_ + "/JPK_WB.err", "JPK_WB", kOd, kDo);
    std::string skrot;
    ASSERT_TRUE(suite::B_EPNAGL("WB", 1, kOd, kDo, "PLN"));
    ASSERT_TRUE(suite::B_EPPODM1("WB", skrot));
    suite::JPKERRCLR();
    statement(lines);
  }

  std::vector<std::string> args(const std::string& kat = "", const std::string& label = "2024_03",
                                const std::string& pol = "         2") {
    return {work_, pol, "01", kat, "1", label};
  }

  std::vector<std::string> files_in(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }

  bool well_formed(const std::string& path) {
    if (std::system("command -v xmllint >/dev/null 2>&1") != 0) {
      ADD_FAILURE() << "xmllint is not installed (Debian package libxml2-utils)";
      return false;
    }
    return std::system(("xmllint --noout " + path).c_str()) == 0;
  }

  std::string work_;
};

TEST_F(JpkTest, ControlFileKeepsASecondRunOut) {
  const std::string ktr = work_ + "/JPK_WB.ktr";
  ASSERT_TRUE(suite::PLIK_KONTR("JPK_WB"));
  EXPECT_TRUE(fs::exists(ktr));
  // Another process cannot take the lock while this run holds it.
  const pid_t child = fork();
  if (child == 0) {
    const int fd = ::open(ktr.c_str(), O_RDWR);
    _exit(fd >= 0 && db::try_lock_range(fd, 0, 1, db::LockMode::Exclusive) ? 1 : 0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  suite::PLIK_KONTR_KONIEC("JPK_WB");
  EXPECT_FALSE(fs::exists(ktr));

  // Held elsewhere: the message, false, and the holder's file left as it is.
  const int other = ::open(ktr.c_str(), O_RDWR | O_CREAT, 0666);
  ASSERT_TRUE(db::try_lock_range(other, 0, 1, db::LockMode::Exclusive));
  keys({term::K_ENTER});
  EXPECT_FALSE(suite::PLIK_KONTR("JPK_WB"));
  EXPECT_TRUE(shown("Katalog roboczy JPK jest u"));
  EXPECT_TRUE(fs::exists(ktr));
  ::close(other);
  EXPECT_TRUE(suite::PLIK_KONTR("JPK_WB"));
  suite::PLIK_KONTR_KONIEC("JPK_WB");
}

// The log is read outside the program: it takes the encoding of the printouts' files, UTF-8
// until the user chooses another, and the program's viewer shows its letters either way.
TEST_F(JpkTest, ErrorLogTakesTheFilesEncodingAndIsShownWhenItHoldsEntries) {
  const std::string err = work_ + "/JPK_WB.err";
  suite::JPKERRINI(err, "JPK_WB", kOd, kDo);
  suite::JPKERRCLR();  // no entry: nothing shown (no key scripted)
  EXPECT_EQ(suite::jpk_err_count(), 0);

  struct RestoreEncoding {
    std::optional<print::FileEncoding> was = print::chosen_file_encoding();
    ~RestoreEncoding() { print::chosen_file_encoding() = was; }
  } restore;
  const std::string missing = rt::_P("Brak kontrahenta w bazie kontrahento`w!");
  struct Case {
    std::optional<print::FileEncoding> chosen;
    std::string entry;  // the entry's lines as the file holds them
  };
  const Case cases[] = {
      {std::nullopt, "Dokument: KP nr: 1 z dnia: 05.03.2024\r\n" + rt::cp852_to_utf8(missing)},
      {print::FileEncoding::Utf8, "Dokument: KP nr: 1 z dnia: 05.03.2024\r\n" +
                                      std::string("Brak kontrahenta w bazie kontrahent\xC3\xB3w!")},
      {print::FileEncoding::Cp852, "Dokument: KP nr: 1 z dnia: 05.03.2024\r\n" + missing},
  };
  for (const Case& c : cases) {
    print::chosen_file_encoding() = c.chosen;
    suite::JPKERRINI(err, "JPK_WB", kOd, kDo);
    suite::JPKERRZAP({"Dokument: KP nr: 1 z dnia: 05.03.2024", missing}, 0, 0, 6);
    suite::JPKERRZAP({"Bank: BANK1, Bank Demo", "Brak numeru konta banku"});
    EXPECT_EQ(suite::jpk_err_count(), 2);
    const std::string text = slurp(err);
    EXPECT_NE(text.find("JPK_WB"), std::string::npos);
    EXPECT_NE(text.find("01.03.2024 - 31.03.2024"), std::string::npos);
    EXPECT_NE(text.find(c.entry + "\r\n"), std::string::npos) << text;
    keys({term::K_ESC});
    suite::JPKERRCLR();
    EXPECT_EQ(screen_.vb().keys_left(), 0u);
    EXPECT_TRUE(shown(missing));
  }
  // A new run starts a new log.
  suite::JPKERRINI(err, "JPK_WB", kOd, kDo);
  EXPECT_EQ(slurp(err).find("Dokument"), std::string::npos);
  suite::JPKERRCLR();
}

TEST_F(JpkTest, HeaderKeptWithTheTaxOfficeOfTheFirstRow) {
  tax_office("1435");
  tax_office("0202");
  suite::JPKERRINI(work_ + "/JPK_WB.err", "JPK_WB", kOd, kDo);
  EXPECT_TRUE(suite::B_EPNAGL("WB", 1, kOd, kDo, "PLZ"));
  EXPECT_EQ(suite::jpk_err_count(), 0);
  suite::JPKERRCLR();
  auto r = row_of("WBNAGL");
  EXPECT_EQ(rt::TRIM(r["KODURZ"].text()), "1435");
  EXPECT_EQ(rt::TRIM(r["WALUTA"].text()), "PLN");
  EXPECT_EQ(r["DATAOD"].date(), kOd);
  EXPECT_EQ(r["DATADO"].date(), kDo);
  EXPECT_EQ(r["DATAWYTW"].text().size(), 19u);
  EXPECT_EQ(r["DATAWYTW"].text()[10], 'T');
}

TEST_F(JpkTest, HeaderGapsAreEntriesOfTheLog) {
  struct Case {
    const char* what;
    const char* code;  // SKARBOWY's first row, nullptr for none
    int cel;
    const char* waluta;
    int entries;
    std::optional<rt::Date> ddo = {};
  };
  const Case cases[] = {
      {"no tax office", nullptr, 1, "PLN", 1},
      {"code off the list", "1401", 1, "PLN", 1},
      {"blank code", "", 1, "PLN", 1},
      {"purpose and currency", "1435", 2, "zl", 2},
      {"period past the file's dates", "1435", 1, "PLN", 1, rt::Date::from_ymd(2031, 1, 1)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    empty_table("SKARBOWY", false);
    if (c.code != nullptr) tax_office(c.code);
    fs::remove(work_ + "/WBNAGL.dbf");
    suite::JPKERRINI(work_ + "/JPK_WB.err", "JPK_WB", kOd, kDo);
    EXPECT_FALSE(suite::B_EPNAGL("WB", c.cel, kOd, c.ddo ? *c.ddo : kDo, c.waluta));
    EXPECT_EQ(suite::jpk_err_count(), c.entries);
    EXPECT_FALSE(fs::exists(work_ + "/WBNAGL.dbf"));
    keys({term::K_ESC});
    suite::JPKERRCLR();
  }
}

TEST_F(JpkTest, SubjectFromTheEnterpriseWithItsChecks) {
  enterprise();
  suite::JPKERRINI(work_ + "/JPK_WB.err", "JPK_WB", kOd, kDo);
  std::string skrot;
  EXPECT_TRUE(suite::B_EPPODM1("WB", skrot));
  suite::JPKERRCLR();
  EXPECT_EQ(skrot, "01");
  auto r = row_of("WBPODM");
  EXPECT_EQ(rt::TRIM(r["NIP"].text()), "5261040828");
  EXPECT_EQ(rt::TRIM(r["KOD"].text()), "00-950");
  EXPECT_EQ(rt::TRIM(r["NAZWA"].text()), rt::_P("Firma Z`o`l`w & Syn"));
  EXPECT_EQ(rt::TRIM(r["WOJEW"].text()), "mazowieckie");
  EXPECT_EQ(rt::TRIM(r["KOD_KRAJU"].text()), "PL");

  // A wrong check digit and an address without its parts: one entry each, no table.
  empty_table("PRZEDS", true);
  fs::remove(work_ + "/WBPODM.dbf");
  enterprise("526-104-08-29", false);
  suite::JPKERRINI(work_ + "/JPK_WB.err", "JPK_WB", kOd, kDo);
  EXPECT_FALSE(suite::B_EPPODM1("WB", skrot));
  EXPECT_EQ(suite::jpk_err_count(), 5);  // NIP, country, voivodeship, county, commune
  EXPECT_FALSE(fs::exists(work_ + "/WBPODM.dbf"));
  const std::string log = slurp(work_ + "/JPK_WB.err");
  EXPECT_NE(log.find("526-104-08-29"), std::string::npos);
  EXPECT_NE(log.find(rt::cp852_to_utf8(rt::_P("Brak wojewo`dztwa"))), std::string::npos);
  keys({term::K_ESC});
  suite::JPKERRCLR();
}

TEST_F(JpkTest, WorkTableNeverWrittenThroughALink) {
  tax_office("1435");
  const std::string outside = dir_ + "/outside.txt";
  std::ofstream(outside) << "keep";
  fs::create_symlink(outside, work_ + "/WBNAGL.dbf");
  suite::JPKERRINI(work_ + "/JPK_WB.err", "JPK_WB", kOd, kDo);
  EXPECT_TRUE(suite::B_EPNAGL("WB", 1, kOd, kDo, "PLN"));
  suite::JPKERRCLR();
  EXPECT_EQ(slurp(outside), "keep");
  EXPECT_FALSE(fs::is_symlink(work_ + "/WBNAGL.dbf"));
  EXPECT_EQ(rt::TRIM(row_of("WBNAGL")["KODURZ"].text()), "1435");
}

TEST_F(JpkTest, CounterpartyNameTrimmedOrEmpty) {
  db::WorkArea& k = open("KONTRAHE");
  add("KONTRAHE", {{"kontrahent", "000001"}, {"nazwa", "  Firma X  "}});
  add("KONTRAHE", {{"kontrahent", "000002"}, {"nazwa", ""}});
  k.go_to(1);
  EXPECT_EQ(suite::JPK_KNTNAZWA(), "Firma X");
  k.go_to(2);
  EXPECT_EQ(suite::JPK_KNTNAZWA(), "");
}

TEST_F(JpkTest, FileWrittenFromTheWorkTablesWellFormedAndComplete) {
  prepared(3);
  const suite::JpkFile f = suite::write_jpk_wb(args());
  ASSERT_EQ(f.outcome, suite::JpkFile::Written) << (f.problems.empty() ? "" : f.problems[0]);
  EXPECT_EQ(f.path, work_ + "/JPK_WB_2024_03.xml");
  EXPECT_TRUE(well_formed(f.path));
  const std::string xml = slurp(f.path);
  EXPECT_NE(xml.find("<etd:NIP>5261040828</etd:NIP>"), std::string::npos);
  EXPECT_NE(xml.find("<etd:PelnaNazwa>Firma Źółw &amp; Syn</etd:PelnaNazwa>"), std::string::npos);
  EXPECT_NE(xml.find("<KodUrzedu>1435</KodUrzedu>"), std::string::npos);
  EXPECT_NE(xml.find("<NumerRachunku>PL61109010140000071219812874</NumerRachunku>"),
            std::string::npos);
  EXPECT_NE(
      xml.find("<NazwaPodmiotu>Kontrahent &lt;Źółw&gt; &amp; &apos;Syn&apos;</NazwaPodmiotu>"),
      std::string::npos);
  EXPECT_NE(xml.find("<SumaObciazen>100.00</SumaObciazen>"), std::string::npos);
  EXPECT_NE(xml.find("<SumaUznan>500.00</SumaUznan>"), std::string::npos);
  EXPECT_NE(xml.find("<LiczbaWierszy>3</LiczbaWierszy>"), std::string::npos);
  // Only the finished file is left: nothing written aside stays.
  for (const auto& n : files_in(work_)) EXPECT_EQ(n.find(".tmp"), std::string::npos) << n;

  // An existing p_jpkkat receives the file; one that does not exist leaves it in W.
  const std::string kat = dir_ + "/jpk_out";
  fs::create_directories(kat);
  EXPECT_EQ(suite::write_jpk_wb(args(kat)).path, kat + "/JPK_WB_2024_03.xml");
  EXPECT_TRUE(fs::exists(kat + "/JPK_WB_2024_03.xml"));
  EXPECT_EQ(suite::write_jpk_wb(args(dir_ + "/nie_ma")).path, work_ + "/JPK_WB_2024_03.xml");
  // A setting with a Polish letter (code page 852, as typed) names the directory made in
  // UTF-8 on disk.
  const std::string polish = dir_ + "/wyci\xC4\x85gi";
  fs::create_directories(polish);
  EXPECT_EQ(suite::write_jpk_wb(args(dir_ + "/wyci\xA5gi")).path, polish + "/JPK_WB_2024_03.xml");
  EXPECT_TRUE(fs::exists(polish + "/JPK_WB_2024_03.xml"));
}

TEST_F(JpkTest, RefusedOrStoppedLeavesNoFile) {
  prepared(0);
  // A statement without lines cannot be expressed: refused, said why, no file.
  suite::JpkFile f = suite::write_jpk_wb(args());
  EXPECT_EQ(f.outcome, suite::JpkFile::Refused);
  ASSERT_FALSE(f.problems.empty());
  EXPECT_FALSE(fs::exists(work_ + "/JPK_WB_2024_03.xml"));

  statement(2500);
  int calls = 0;
  f = suite::write_jpk_wb(args(), [&](long long, long long) { return ++calls < 2; });
  EXPECT_EQ(f.outcome, suite::JpkFile::Stopped);
  EXPECT_FALSE(fs::exists(f.path));
  for (const auto& n : files_in(work_)) EXPECT_EQ(n.find(".xml"), std::string::npos) << n;

  // A period label that is no period, a name part that is no plain name, and a work table
  // missing.
  EXPECT_EQ(suite::write_jpk_wb(args("", "../../x")).outcome, suite::JpkFile::Refused);
  std::vector<std::string> named = args();
  named.push_back("B1_../x");
  EXPECT_EQ(suite::write_jpk_wb(named).outcome, suite::JpkFile::Refused);
  named.back() = "B1_5-2026";
  EXPECT_EQ(suite::jpk_wb_path(named), work_ + "/JPK_WB_2024_03_B1_5-2026.xml");
  fs::remove(work_ + "/WBRACH.dbf");
  f = suite::write_jpk_wb(args());
  EXPECT_EQ(f.outcome, suite::JpkFile::Refused);
  const std::vector<std::string> names = files_in(work_);
  EXPECT_EQ(std::count(names.begin(), names.end(), "JPK_WB_2024_03.xml"), 0);
}

TEST_F(JpkTest, DiskFullLeavesNoFile) {
  prepared(2000);
  // A file size limit stands for the full disk: the write fails with EFBIG instead of a signal.
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit old{};
  getrlimit(RLIMIT_FSIZE, &old);
  rlimit small = old;
  small.rlim_cur = 64 * 1024;
  setrlimit(RLIMIT_FSIZE, &small);
  const suite::JpkFile f = suite::write_jpk_wb(args());
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, SIG_DFL);
  EXPECT_EQ(f.outcome, suite::JpkFile::Failed);
  EXPECT_NE(f.error, 0);
  for (const auto& n : files_in(work_)) EXPECT_EQ(n.find(".xml"), std::string::npos) << n;
}

TEST_F(JpkTest, TextsOfAnotherLetterSetConverted) {
  prepared(1);
  // The line's name written in letter set 1: its A-ogonek is that set's byte.
  db::Dbf w = db::Dbf::open(work_ + "/WBWIERSZ.dbf", db::OpenMode::Exclusive);
  std::string rec;
  w.read_record(1, rec);
  w.put(rec, w.field_index("NAZWAPODM"), rt::Value("Firma " + rt::DAJ_POL(1).substr(0, 1)));
  w.write_record(1, rec);
  w.close();
  const suite::JpkFile f = suite::write_jpk_wb(args("", "2024_03", "         1"));
  ASSERT_EQ(f.outcome, suite::JpkFile::Written);
  EXPECT_NE(slurp(f.path).find("<NazwaPodmiotu>Firma Ą</NazwaPodmiotu>"), std::string::npos);
}

TEST_F(JpkTest, RunlinkShowsWhyItRefused) {
  prepared(0);
  suite::JPKERRINI(work_ + "/JPK_WB.err", "JPK_WB", kOd, kDo);
  suite::JPKERRCLR();
  keys({term::K_ESC});  // the log in the viewer
  EXPECT_FALSE(suite::JPK_RUNLINK("JPK_WB", args()));
  EXPECT_EQ(screen_.vb().keys_left(), 0u);
  EXPECT_NE(slurp(work_ + "/JPK_WB.err")
                .find(rt::cp852_to_utf8(rt::_P("Plik JPK_WB nie zostal` utworzony"))),
            std::string::npos);
  keys({term::K_ENTER});
  EXPECT_FALSE(suite::JPK_RUNLINK("JPK_XX", args()));
}

TEST_F(JpkTest, ParametersFormAsksPurposeAndCurrency) {
  int cel = 1;
  std::string wal = "PLN";
  keys({term::K_ESC});
  EXPECT_FALSE(suite::JPK_PAR("EWP", cel, wal));
  EXPECT_EQ(wal, "PLN");

  // Purpose 2 is refused and the cursor stays; the old code
  // of the zloty becomes PLN.
  keys({'2', term::K_ENTER, term::K_ENTER, term::K_BS, '1', term::K_ENTER});
  screen_.vb().push_text("PLZ");
  keys({term::K_ENTER});  // the last field typed full waits for Enter
  EXPECT_TRUE(suite::JPK_PAR("EWP", cel, wal));
  EXPECT_EQ(screen_.vb().keys_left(), 0u);
  EXPECT_EQ(cel, 1);
  EXPECT_EQ(wal, "PLN");

  // A currency without rates is refused by the currency check.
  keys({term::K_ENTER});
  screen_.vb().push_text("USD");
  keys({term::K_ENTER, term::K_ENTER, term::K_ESC});
  EXPECT_FALSE(suite::JPK_PAR("EWP", cel, wal));
  EXPECT_EQ(wal, "PLN");

  // A currency of the dictionary that the file's list lacks is refused with its reason.
  add("WALUTY", {{"waluta", "XYZ"},
                 {"data_wal", kOd},
                 {"data_akt", kOd},
                 {"bank", "NBP"},
                 {"id_kurs", "0000000001"},
                 {"kurs_sred", rt::Value(*rt::Decimal::parse("1.0000"))},
                 {"rodzaj", "T"}});
  keys({term::K_ENTER});
  screen_.vb().push_text("XYZ");
  keys({term::K_ENTER, term::K_ENTER, term::K_ESC});
  EXPECT_FALSE(suite::JPK_PAR("EWP", cel, wal));
  EXPECT_EQ(screen_.vb().keys_left(), 0u);
  EXPECT_EQ(wal, "PLN");
}

}  // namespace
