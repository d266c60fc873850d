// The installation directory: first start with the demo enterprise, later starts, damage.
#include "app/datadir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>

#include "app/demo_data.h"
#include "cashbank/catalogue.h"
#include "data/accounts.h"
#include "data/tables.h"
#include "platform/db/dblib.h"
#include "platform/db/oslock.h"
#include "platform/db/workarea.h"
#include "platform/rt/files.h"
#include "platform/rt/text.h"
#include "platform/rt/vars.h"
#include "platform/suite/dictionaries/waluty.h"
#include "platform/suite/start/enterprise.h"
#include "platform/suite/start/settings.h"
#include "platform/suite/tables/table_files.h"
#include "platform/term/keys.h"
#include "platform/term/terminal.h"

namespace app {
namespace {

namespace fs = std::filesystem;

const rt::Date kToday = rt::Date::from_ymd(2026, 6, 15);

// Each start in the suite begins from these options; tests that need `tell`, `waiting` or
// `lock_timeout_ms` copy them and set those fields. The fixed `kToday` keeps the demo's dates and
// the overdue count in DemoEntriesAgreeWithTheirPayments the same on every run.
PrepareOptions demo_options() {
  PrepareOptions o;
  o.today = kToday;
  return o;
}

// One demo installation made for the whole suite; tests that damage it work on a copy.
class DataDirTest : public ::testing::Test {
 protected:
  // The indexes are registered before any table is made or opened. The master is prepared once for
  // all tests, and `created_` keeps its result so that the first test can check that the master
  // was made fresh.
  static void SetUpTestSuite() {
    register_table_indexes();
    master_ = fs::temp_directory_path() / rt::process_unique_name("datadir_master_");
    created_ = prepare_installation(master_.string(), demo_options());
  }
  static void TearDownTestSuite() { fs::remove_all(master_); }
  // Areas are closed before the copies are removed, so no open table still refers to a removed
  // directory. Publics that tests declare, or that INI_DELMOTA sets, are cleared so the next test
  // does not inherit them.
  void TearDown() override {
    db::close_all_areas();
    rt::clear_all_vars();
    for (const auto& d : copies_) fs::remove_all(d);
    db::_KAT_INI(master_.string());
  }
  // Tests that damage the installation work on this recursive copy, so the shared master stays
  // intact for the tests that follow. The copy is registered for removal in TearDown.
  fs::path copy_of_master() {
    fs::path d = fs::temp_directory_path() / rt::process_unique_name("datadir_copy_");
    fs::copy(master_, d, fs::copy_options::recursive);
    copies_.push_back(d);
    return d;
  }
  // Only a path is chosen here; nothing is created. Callers either create the directory or write a
  // file at this path, and TearDown removes whatever is there.
  fs::path fresh_dir() {
    fs::path d = fs::temp_directory_path() / rt::process_unique_name("datadir_new_");
    copies_.push_back(d);
    return d;
  }
  // Areas opened here stay open until TearDown closes them all, unless the test closes them
  // itself.
  static db::WorkArea& open(const fs::path& file, const char* alias) {
    return db::open_area(file.string(), alias, db::OpenMode::Shared);
  }
  // The area is closed again so the alias COUNTED is free for the next call.
  static uint32_t rows_of(const fs::path& file) {
    db::WorkArea& a = open(file, "COUNTED");
    uint32_t n = a.lastrec();
    db::close_area(a);
    return n;
  }

  // These statics are shared by every test of the suite. `copies_` belongs to one test and is
  // emptied from disk in TearDown.
  static fs::path master_;
  static Prepared created_;
  std::vector<fs::path> copies_;
};
fs::path DataDirTest::master_;
Prepared DataDirTest::created_;

// For each enterprise table there must always be a .dbf file, a .cdx file exactly when the table
// has orders (a stray index fails as well), and a .dbt file when it has memos.
TEST_F(DataDirTest, NewDirectoryGetsEveryTableItsIndexAndTheMemoryDirectory) {
  EXPECT_EQ(created_, Prepared::Created);
  const fs::path firm = master_ / "01";
  for (const auto& t : data::enterprise_tables()) {
    EXPECT_TRUE(fs::exists(firm / (std::string(t.name) + ".dbf"))) << t.name;
    EXPECT_EQ(fs::exists(firm / (std::string(t.name) + ".cdx")), !t.orders.empty()) << t.name;
    if (t.has_memo()) {
      EXPECT_TRUE(fs::exists(firm / (std::string(t.name) + ".dbt"))) << t.name;
    }
  }
  EXPECT_TRUE(fs::exists(master_ / "PRZEDS.dbf"));
  EXPECT_TRUE(fs::is_directory(firm / "MEM"));
  EXPECT_TRUE(fs::exists(master_ / "Wplata.txt"));  // the forms' default templates
  EXPECT_TRUE(fs::exists(master_ / "kompens2.txt"));
  // Once creation has finished, this marker must be gone. ACreationCutShortIsDoneAgain shows that
  // a leftover marker makes the next start create everything again.
  EXPECT_FALSE(fs::exists(master_ / "delmota.new"));
  // Order numbers keep their gaps: DELMOTA's order 9 is the link, order 11 the correction.
  db::WorkArea& d = open(firm / "DELMOTA", "DELMOTA");
  ASSERT_EQ(d.own_order_count(), 11);
  EXPECT_EQ(rt::UPPER(d.order_key_text(data::kDelmotaByLink)), "DELM_ODN");
  d.set_order(data::kDelmotaByLink);
  // The link key is right-aligned in six characters, so the seek succeeds only when the demo holds
  // an entry with that link and order 9 is really the link order.
  EXPECT_TRUE(d.seek(rt::Value(rt::PADL("17", 6))));
}

TEST_F(DataDirTest, TheOperatorWhoMadeTheDemoHoldsEveryRight) {
  db::WorkArea& u = open(master_ / "UPRAWN", "UPRAWN");
  // Exactly one rights row must exist. It belongs to the user the process runs as, with the code
  // "*".
  ASSERT_EQ(u.lastrec(), 1u);
  u.go_top();
  EXPECT_EQ(rt::TRIM(u.get("operator").text()), suite::system_user());
  EXPECT_EQ(rt::TRIM(u.get("kod").text()), "*");
}

// A second start must report Existing and append nothing: DELMOTA keeps its row count and PRZEDS
// still holds its one firm.
TEST_F(DataDirTest, ALaterStartFindsItMadeAndCreatesNothing) {
  uint32_t before = rows_of(master_ / "01" / "DELMOTA");
  EXPECT_EQ(prepare_installation(master_.string(), demo_options()), Prepared::Existing);
  EXPECT_EQ(rows_of(master_ / "01" / "DELMOTA"), before);
  EXPECT_EQ(rows_of(master_ / "PRZEDS"), 1u);
}

TEST_F(DataDirTest, DemoReadsBackWithAnIndependentDbfReader) {
  // The test is skipped, not failed, when python3 or its dbf module is absent.
  if (std::system("/usr/bin/python3 -c 'import dbf' 2>/dev/null") != 0)
    GTEST_SKIP() << "python3-dbf is not installed";
  fs::path script = fs::temp_directory_path() / rt::process_unique_name("readback_");
  script += ".py";
  ASSERT_TRUE(rt::WRITEFILE(
      script.string(),
      "import dbf, glob, sys\n"
      "files = sorted(glob.glob(sys.argv[1] + '/*.dbf') + glob.glob(sys.argv[1] + '/01/*.dbf'))\n"
      "assert len(files) == int(sys.argv[2]), files\n"
      "for f in files:\n"
      "    t = dbf.Table(f, codepage='cp852')\n"
      "    t.open(dbf.READ_ONLY)\n"
      "    for r in t:\n"
      "        for n in t.field_names:\n"
      "            r[n]\n"
      "    t.close()\n"));
  // The script asserts that the .dbf files in the root and in 01 number exactly the enterprise
  // tables plus the install tables, then reads every field of every record as cp852. Any assertion
  // or read error makes the exit code nonzero.
  std::string cmd =
      "/usr/bin/python3 " + script.string() + " " + master_.string() + " " +
      std::to_string(data::enterprise_tables().size() + data::install_tables().size());
  int rc = std::system(cmd.c_str());
  // The script is removed before the check, so a failing run leaves no file behind.
  fs::remove(script);
  EXPECT_EQ(rc, 0) << cmd;
}

// Tables hold the letters themselves: a stored-notation text ("Przedpl`ata") would reach every
// list and printout with its backticks.
TEST_F(DataDirTest, DemoTextsAreStoredInPolishLetters) {
  // Only .dbf files are scanned in both directories, whatever the case of their extension.
  for (const fs::path& dir : {master_, master_ / "01"}) {
    for (const auto& e : fs::directory_iterator(dir)) {
      if (rt::UPPER(e.path().extension().string()) != ".DBF") continue;
      db::WorkArea& a = open(e.path(), "SCANNED");
      for (a.go_top(); !a.eof(); a.skip(1))
        for (const auto& f : a.fields()) {
          const rt::Value v = a.get(f.name);
          if (!v.is_char()) continue;
          const std::string t = v.text();
          // The scan starts at index 1 because each backtick is judged by the letter before it. In
          // "Przedpl`ata", the backtick follows 'l', which is in the list, so that text fails.
          for (size_t i = 1; i < t.size(); ++i)
            EXPECT_FALSE(t[i] == '`' &&
                         std::string("acelnoszxACELNOSZX").find(t[i - 1]) != std::string::npos)
                << e.path().filename() << " " << f.name << ": " << t;
        }
      // Each file is closed before the next one, so the alias SCANNED can be reused.
      db::close_area(a);
    }
  }
}

TEST_F(DataDirTest, DemoEntriesAgreeWithTheirPayments) {
  db::WorkArea& p = open(master_ / "01" / "PLATNOSC", "PLATNOSC");
  std::map<std::string, rt::Decimal> paid;
  for (p.go_top(); !p.eof(); p.skip(1)) {
    const std::string kier = p.get("oper_kier").text();
    // The payments are summed per entry link. Prepayments in directions S and Z are left out
    // because they settle no entry.
    if (kier == "S" || kier == "Z") continue;  // prepayments belong to no entry
    paid[p.get("delm_odn").text()] += p.get("kwota").num();
  }
  db::WorkArea& d = open(master_ / "01" / "DELMOTA", "DELMOTA");
  std::set<std::string> links, branches, documents;
  std::map<std::string, rt::Date> dated;
  std::vector<std::pair<std::string, rt::Date>> corrected;
  int entries = 0, unpaid = 0, settled = 0, overdue = 0, foreign = 0, corrections = 0;
  for (d.go_top(); !d.eof(); d.skip(1), ++entries) {
    const std::string odn = d.get("delm_odn").text();
    const rt::Decimal value = d.get("wartosc").num(), due = d.get("do_zaplaty").num();
    // An entry's outstanding amount must equal its value minus its payments. For example, a value
    // of 1000 paid by 300 and 200 must leave 500 in `do_zaplaty`.
    EXPECT_EQ(due, value - paid[odn]) << odn;
    // `insert().second` is false on a duplicate, so each link must be unique within its firm and
    // branch.
    EXPECT_TRUE(links.insert(d.get("przeds").text() + d.get("zaklad").text() + odn).second) << odn;
    // A document stands once per branch and direction (order 1 finds it by that key).
    EXPECT_TRUE(documents
                    .insert(d.get("zaklad").text() + d.get("oper_kier").text() +
                            d.get("dokument").text() + d.get("nr_dowodu").text())
                    .second)
        << d.get("nr_dowodu").text();
    // `dated` maps each document's key to its date. `corrected` records, for each correction, the
    // key of the invoice it names (`dokument_r`, `nr_dow_r`) together with the correction's own
    // date.
    dated[d.get("zaklad").text() + d.get("oper_kier").text() + d.get("dokument").text() +
          d.get("nr_dowodu").text()] = d.get("data_dok").date();
    if (!rt::TRIM(d.get("dokument_r").text()).empty())
      corrected.push_back({d.get("zaklad").text() + d.get("oper_kier").text() +
                               d.get("dokument_r").text() + d.get("nr_dow_r").text(),
                           d.get("data_dok").date()});
    branches.insert(d.get("zaklad").text());
    if (due.is_zero()) ++settled;
    if (!due.is_zero()) ++unpaid;
    if (!due.is_zero() && d.get("data_plat").date() < kToday) ++overdue;
    if (d.get("waluta").text() != "PLN") ++foreign;
    if (!rt::TRIM(d.get("dokument_r").text()).empty()) ++corrections;
  }
  // A correction names an invoice of its branch and direction, issued no later than itself.
  for (const auto& [key, when] : corrected) {
    // Each corrected invoice must exist and be dated no later than its correction.
    ASSERT_EQ(dated.count(key), 1u) << key;
    EXPECT_LE(dated[key], when) << key;
  }
  // These are lower bounds on the demo's variety: at least 250 entries, exactly two branches, and
  // at least one settled, one overdue, one foreign-currency entry and one correction.
  EXPECT_GE(entries, 250);
  EXPECT_EQ(branches.size(), 2u);
  EXPECT_GT(settled, 0);
  EXPECT_GT(overdue, 0);
  EXPECT_GT(foreign, 0);
  EXPECT_GT(corrections, 0);
}

TEST_F(DataDirTest, DemoCounterpartiesHaveValidAccountsAndTaxNumbers) {
  db::WorkArea& k = open(master_ / "01" / "KONTRAHE", "KONTRAHE");
  int n = 0;
  for (k.go_top(); !k.eof(); k.skip(1), ++n) {
    // Every counterparty's `konto` must be a valid account number. `konto1` is checked only when
    // it is filled, and the NIP only for counterparties whose country code is PL.
    EXPECT_TRUE(data::nrb_valid(k.get("konto").text())) << k.get("skrot").text();
    const std::string konto1 = rt::TRIM(k.get("konto1").text());
    if (!konto1.empty()) {
      EXPECT_TRUE(data::nrb_valid(konto1));
    }
    if (k.get("kod_kraju").text() == "PL") {
      EXPECT_TRUE(data::nip_valid(k.get("nip").text()));
    }
  }
  EXPECT_GE(n, 40);
  db::WorkArea& kasa = open(master_ / "01" / "KASA", "KASA");
  for (kasa.go_top(); !kasa.eof(); kasa.skip(1))
    if (kasa.get("typ").text() == "b") {
      EXPECT_TRUE(data::nrb_valid(kasa.get("konto").text()));
    }
}

// Every desk and bank of the demo opens its documents: it finds receipt and payout types for
// its currency (a currency desk refuses to open without them), and its balance is its
// opening plus its documents.
TEST_F(DataDirTest, DemoDesksAndBanksOfEachCurrencyHaveTheirPaymentTypes) {
  // These publics are cleared in TearDown.
  rt::declare_public("p_przds", kDemoPrzeds);
  rt::declare_public("p_zkld", kDemoZaklady[0]);
  db::WorkArea& dok = open(master_ / "01" / "DOKUMENT", "DOKUMENT");
  dok.set_order(data::kDokumentBySymbol);
  const cash::Catalogue catalogue = cash::build_catalogue(dok);
  db::WorkArea& obr = open(master_ / "01" / "KASA_OBR", "KASA_OBR");
  obr.set_order(data::kKasaObrByYear);
  db::WorkArea& kasa = open(master_ / "01" / "KASA", "KASA");
  std::set<std::string> kinds;
  for (kasa.go_top(); !kasa.eof(); kasa.skip(1)) {
    const std::string skrot = kasa.get("skrot").text(), waluta = kasa.get("waluta").text();
    kinds.insert(kasa.get("typ").text() + waluta);
    bool receipt = false, payout = false;
    // A desk passes only when its catalogue types for its currency, from its receipt and payout
    // lists, include at least one line of each direction.
    for (const rt::Value& line : cash::desk_types(catalogue, waluta, kasa.get("dok_przyj").text(),
                                                  kasa.get("dok_wyd").text())) {
      receipt = receipt || cash::line_direction(line.text()) == rt::_P("Sprzedax`");
      payout = payout || cash::line_direction(line.text()) == "Zakup";
    }
    EXPECT_TRUE(receipt && payout) << skrot;
    // The desk key is przeds + zaklad + typ + numer_ks. KASA_OBR is sought on this key and walked
    // while its order key still starts with it.
    const std::string desk = kasa.get("przeds").text() + kasa.get("zaklad").text() +
                             kasa.get("typ").text() + kasa.get("numer_ks").text();
    rt::Decimal stan = kasa.get("otwarcie").num();
    int documents = 0;
    for (obr.seek(rt::Value(desk));
         !obr.eof() && rt::LEFT(obr.key_value().text(), static_cast<int>(desk.size())) == desk;
         obr.skip(1), ++documents) {
      // The first five characters of the desk key are the firm and branch codes, "01 " plus the
      // branch, which prefix the document symbol in DOKUMENT's order.
      ASSERT_TRUE(dok.seek(rt::Value(desk.substr(0, 5) + obr.get("dokument").text()))) << skrot;
      const std::string kier = dok.get("oper_kier").text();
      // Direction "s" adds the amount and any other direction subtracts it. For example, an
      // opening of 1000 with an "s" of 200 and a "z" of 50 must leave `stan` at 1150.
      stan += kier == "s" ? obr.get("kwota").num() : -obr.get("kwota").num();
    }
    EXPECT_GT(documents, 0) << skrot;
    EXPECT_EQ(kasa.get("stan").num(), stan) << skrot;
  }
  // `kinds` is a set, so a count of 1 means only that each of the four type-and-currency pairs is
  // present.
  for (const char* k : {"kPLN", "bPLN", "kEUR", "bEUR"}) EXPECT_EQ(kinds.count(k), 1u) << k;
}

// The PLN value a currency desk's document keeps is the one the program converts it at when
// it posts the document (the mid rate of the last quotation before its day, from WALUTY):
// every one of the demo's 48 currency documents agrees with the program's own conversion.
TEST_F(DataDirTest, DemoCurrencyDocumentsKeepThePlnTheProgramPostsThemAt) {
  rt::declare_public("p_przds", kDemoPrzeds);
  rt::declare_public("p_zkld", kDemoZaklady[0]);
  // WALUTY is opened under its own name and left open for the conversion below.
  open(master_ / "01" / "WALUTY", "WALUTY");
  db::WorkArea& dok = open(master_ / "01" / "DOKUMENT", "DOKUMENT");
  dok.set_order(data::kDokumentBySymbol);
  db::WorkArea& kasa = open(master_ / "01" / "KASA", "KASA");
  // This maps each desk's type and number to its currency. Documents of PLN desks are skipped
  // below.
  std::map<std::string, std::string> waluta;
  for (kasa.go_top(); !kasa.eof(); kasa.skip(1))
    waluta[kasa.get("typ").text() + kasa.get("numer_ks").text()] = kasa.get("waluta").text();
  db::WorkArea& obr = open(master_ / "01" / "KASA_OBR", "KASA_OBR");
  int documents = 0;
  for (obr.go_top(); !obr.eof(); obr.skip(1)) {
    const std::string w = waluta[obr.get("typ").text() + obr.get("numer_ks").text()];
    if (w == "PLN") continue;
    ++documents;
    ASSERT_TRUE(dok.seek(rt::Value(obr.get("przeds").text() + obr.get("zaklad").text() +
                                   obr.get("dokument").text())));
    rt::Decimal posted;
    // Each document is converted again with its booking date and its type's direction. The stored
    // `pln` value, rounded to two places, must match that result as text.
    ASSERT_TRUE(suite::PRZELICZ_NA_ZL(obr.get("kwota").num(), w, obr.get("data_ksg").date(), posted,
                                      dok.get("oper_kier").text(), nullptr, "dochodowy", false));
    EXPECT_EQ(obr.get("pln").num().round(2).to_string(), posted.to_string())
        << rt::TRIM(obr.get("nr_dowodu").text()) << " " << obr.get("kwota").num().to_string();
  }
  // The demo is expected to hold exactly 48 documents of non-PLN desks.
  EXPECT_EQ(documents, 48);
}

TEST_F(DataDirTest, DemoBranchesCanIssueATransferAtOnce) {
  db::WorkArea& z = open(master_ / "01" / "ZAKLAD", "ZAKLAD");
  for (z.go_top(); !z.eof(); z.skip(1)) {
    // Every branch must have a valid account and a street, which the transfer needs.
    EXPECT_TRUE(data::nrb_valid(z.get("konto").text())) << z.get("zaklad").text();
    EXPECT_FALSE(rt::TRIM(z.get("ulica").text()).empty());
  }
  for (const char* zaklad : kDemoZaklady) {
    // Variables are cleared before each branch, so the values checked come from this branch's
    // INI_DELMOTA call.
    rt::clear_all_vars();
    suite::INI_DELMOTA(kDemoPrzeds, zaklad, false);
    // Inside the installation, named relative to it: a copy writes into its own directory.
    EXPECT_EQ(rt::var_text("dm_przel_k"), "PRZELEWY\\");
    EXPECT_TRUE(fs::is_directory(master_ / "PRZELEWY"));
    EXPECT_EQ(rt::var_text("dm_przel_n"), "przelew.txt");
    // The test expects exactly this value; it is not derived from any other value checked in the
    // test.
    EXPECT_EQ(rt::var_text("dm_przel_d"), "10501445");
  }
}

TEST_F(DataDirTest, DemoBranchesReadStatementsFromADirectoryOfTheInstallation) {
  for (const char* zaklad : kDemoZaklady) {
    rt::clear_all_vars();
    // Each branch must name the same relative directory, and that directory must exist in the
    // master.
    suite::INI_DELMOTA(kDemoPrzeds, zaklad, false);
    EXPECT_EQ(rt::var_text("dm_kat_wyc"), "WYCIAGI\\") << zaklad;
    EXPECT_TRUE(fs::is_directory(master_ / "WYCIAGI"));
  }
}

TEST_F(DataDirTest, AMissingTableLaterStopsTheStartAndEmptiesNothing) {
  fs::path d = copy_of_master();
  // KASA.dbf is removed from a copy, so the start must refuse without touching the rest of the
  // installation.
  fs::remove(d / "01" / "KASA.dbf");
  uint32_t before = rows_of(d / "01" / "DELMOTA");
  try {
    // If the call returns instead of throwing, the test fails. The message must name the missing
    // table.
    prepare_installation(d.string(), demo_options());
    FAIL() << "a missing table went unnoticed";
  } catch (const StartError& e) {
    EXPECT_NE(std::string(e.what()).find("Brak tabeli KASA"), std::string::npos) << e.what();
  }
  // Neither is DELMOTA emptied nor is KASA.dbf made again in place of the lost one.
  EXPECT_EQ(rows_of(d / "01" / "DELMOTA"), before);
  EXPECT_FALSE(fs::exists(d / "01" / "KASA.dbf"));
}

// The suite's enterprise program adds firms to PRZEDS: one with no directory yet gets its
// tables empty, one whose making was cut short is finished, one whose directory cannot be made
// (a file stands in its place) is told by name and left out of the chooser; the demo firm
// keeps its data, and a later start has nothing more to tell.
TEST_F(DataDirTest, FirmsAddedToTheListGetTheirTablesOrAreLeftOut) {
  fs::path d = copy_of_master();
  {
    db::WorkArea& p = open(d / "PRZEDS", "PRZEDS");
    // The codes carry the trailing blank as PRZEDS stores them, like the demo's own "01 ".
    for (auto [code, name] : {std::pair{"02 ", "Nowa firma"}, std::pair{"03 ", "Bez katalogu"},
                              std::pair{"04 ", "Przerwana"}}) {
      rt::Array row(p.fields().size());
      row[static_cast<size_t>(p.field_index("przeds"))] = rt::Value(code);
      row[static_cast<size_t>(p.field_index("nazwa"))] = rt::Value(name);
      ASSERT_TRUE(p.append_record(row));
    }
    db::close_area(p);
  }
  // Firm 03 cannot get a directory because a file holds its name.
  ASSERT_TRUE(rt::WRITEFILE((d / "03").string(), "a file, not a directory"));
  fs::create_directories(d / "04");
  // Firm 04 is a creation cut short: it has only the first enterprise table and the creation
  // marker.
  suite::create_table(data::enterprise_tables().front(), (d / "04").string() + "/");
  ASSERT_TRUE(rt::WRITEFILE((d / "04" / "delmota.new").string(), ""));
  const uint32_t before = rows_of(d / "01" / "DELMOTA");

  std::vector<std::vector<std::string>> told;
  PrepareOptions o = demo_options();
  // `tell` collects each message the start shows. One call with five lines is expected: one line
  // for 02, three for 03, and one for 04.
  o.tell = [&told](const std::vector<std::string>& lines) { told.push_back(lines); };
  EXPECT_EQ(prepare_installation(d.string(), o), Prepared::Existing);
  for (const char* firm : {"02", "04"}) {
    for (const auto& t : data::enterprise_tables()) {
      EXPECT_TRUE(fs::exists(d / firm / (std::string(t.name) + ".dbf"))) << firm << t.name;
      EXPECT_EQ(fs::exists(d / firm / (std::string(t.name) + ".cdx")), !t.orders.empty())
          << firm << t.name;
    }
    EXPECT_EQ(rows_of(d / firm / "DELMOTA"), 0u);
    EXPECT_TRUE(fs::is_directory(d / firm / "MEM")) << firm;
    EXPECT_FALSE(fs::exists(d / firm / "delmota.new")) << firm;
  }
  EXPECT_EQ(rows_of(d / "01" / "DELMOTA"), before);
  ASSERT_EQ(told.size(), 1u);
  const std::vector<std::string>& lines = told.front();
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0], "Utworzono puste tabele przedsie`biorstwa 02 Nowa firma w katalogu 02/.");
  EXPECT_EQ(lines[1], "Nie mox`na utworzyc` tabel przedsie`biorstwa 03 Bez katalogu:");
  // Only "03" is checked on this line, because the rest carries the system's error text.
  EXPECT_NE(lines[2].find("03"), std::string::npos) << lines[2];
  EXPECT_EQ(lines[3], "Przedsie`biorstwo nie be`dzie doste`pne do wyboru.");
  EXPECT_EQ(lines[4], "Utworzono puste tabele przedsie`biorstwa 04 Przerwana w katalogu 04/.");
  EXPECT_TRUE(suite::left_out_enterprise("03 "));
  EXPECT_FALSE(suite::left_out_enterprise("02 "));
  EXPECT_FALSE(suite::left_out_enterprise("01 "));

  // A start whose suite settings name the firm left out works on the first one there is.
  {
    // One Enter is queued for the message. Seeing the queue emptied shows that the start told the
    // operator before switching.
    term::VirtualScreenScope screen;
    screen.vb().push_keys({term::K_ENTER});
    rt::declare_public("p_przds", "03 ");
    rt::declare_public("p_zkld", "01");
    EXPECT_TRUE(suite::avoid_left_out_enterprise());
    // The firm moves to "01 " while the branch code is kept.
    EXPECT_EQ(rt::var_text("p_przds"), "01 ");
    EXPECT_EQ(rt::var_text("p_zkld"), "01");
    EXPECT_EQ(screen.vb().keys_left(), 0u);  // told
  }

  told.clear();
  EXPECT_EQ(prepare_installation(d.string(), o), Prepared::Existing);
  // Firms 02 and 04 are now complete and are not reported again. Only the three lines about 03
  // remain.
  ASSERT_EQ(told.size(), 1u);  // only the firm that still cannot be made
  EXPECT_EQ(told.front().size(), 3u);
  // The left-out list lives outside the directory and TearDown does not reset it, so this test
  // clears it itself.
  suite::set_left_out_enterprises({});
}

// The suite's enterprise program may have made its own tables (counterparties, document
// types) in the new firm's directory before this program ever starts on it: the firm is new to
// this program all the same, its tables are made beside the suite's, which keep their rows.
TEST_F(DataDirTest, AFirmWithOnlyTheSuitesTablesGetsThisProgramsTables) {
  fs::path d = copy_of_master();
  {
    db::WorkArea& p = open(d / "PRZEDS", "PRZEDS");
    rt::Array row(p.fields().size());
    row[static_cast<size_t>(p.field_index("przeds"))] = rt::Value("05 ");
    row[static_cast<size_t>(p.field_index("nazwa"))] = rt::Value("Z tabelami pakietu");
    ASSERT_TRUE(p.append_record(row));
    db::close_area(p);
  }
  fs::create_directories(d / "05");
  // The suite's tables are made first, and KONTRAHE gets one blank row below, so the test can
  // check that this row survives the start.
  for (const char* name : {"KONTRAHE", "DOKUMENT", "ZAKLAD"})
    suite::create_table(*data::find_table(name), (d / "05").string() + "/");
  {
    db::WorkArea& k = open(d / "05" / "KONTRAHE", "KONTRAHE");
    ASSERT_TRUE(k.append_record(rt::Array(k.fields().size())));
    db::close_area(k);
  }
  std::vector<std::vector<std::string>> told;
  PrepareOptions o = demo_options();
  o.tell = [&told](const std::vector<std::string>& lines) { told.push_back(lines); };
  EXPECT_EQ(prepare_installation(d.string(), o), Prepared::Existing);
  for (const auto& t : data::enterprise_tables())
    EXPECT_TRUE(fs::exists(d / "05" / (std::string(t.name) + ".dbf"))) << t.name;
  // The suite's counterparty row is kept, while this program's own tables start empty.
  EXPECT_EQ(rows_of(d / "05" / "KONTRAHE"), 1u);
  EXPECT_EQ(rows_of(d / "05" / "DELMOTA"), 0u);
  ASSERT_EQ(told.size(), 1u);
  ASSERT_EQ(told.front().size(), 1u);
  EXPECT_EQ(told.front().front(),
            "Utworzono puste tabele przedsie`biorstwa 05 Z tabelami pakietu w katalogu 05/.");
  EXPECT_FALSE(suite::left_out_enterprise("05 "));
  suite::set_left_out_enterprises({});
}

// The path runs through a regular file, so the message must explain that exactly. The file lies
// outside `copies_` and is removed here.
TEST_F(DataDirTest, AnInstallationPathThroughAFileIsExplainedInPolish) {
  fs::path f = fs::temp_directory_path() / rt::process_unique_name("datadir_file_");
  ASSERT_TRUE(rt::WRITEFILE(f.string(), "x"));
  try {
    prepare_installation((f / "dane").string(), demo_options());
    FAIL() << "a path through a file went unnoticed";
  } catch (const StartError& e) {
    EXPECT_EQ(std::string(e.what()), "Nie mox`na utworzyc` katalogu instalacyjnego. S`ciex`ka " +
                                         f.string() + "/dane prowadzi przez plik, a nie katalog.");
  }
  fs::remove(f);
}

TEST_F(DataDirTest, TablesWithoutTheEnterpriseListAreNeverCreatedOver) {
  fs::path d = copy_of_master();
  // PRZEDS is removed with its index, so the firm list is missing while the firm's tables remain.
  fs::remove(d / "PRZEDS.dbf");
  fs::remove(d / "PRZEDS.cdx");
  uint32_t before = rows_of(d / "01" / "DELMOTA");
  // The start must refuse rather than treat the directory as new, and DELMOTA keeps its rows.
  EXPECT_THROW(prepare_installation(d.string(), demo_options()), StartError);
  EXPECT_EQ(rows_of(d / "01" / "DELMOTA"), before);
}

TEST_F(DataDirTest, ACreationCutShortIsDoneAgain) {
  fs::path d = copy_of_master();
  // The marker is written in the installation root, so the whole installation counts as a creation
  // cut short.
  rt::WRITEFILE((d / "delmota.new").string(), "");
  uint32_t before = rows_of(d / "01" / "DELMOTA");
  // The result is Created. The DELMOTA row count stays the same because the data was made again
  // rather than added twice.
  EXPECT_EQ(prepare_installation(d.string(), demo_options()), Prepared::Created);
  EXPECT_EQ(rows_of(d / "01" / "DELMOTA"), before);  // made again, not appended twice
  EXPECT_EQ(rows_of(d / "PRZEDS"), 1u);
  EXPECT_FALSE(fs::exists(d / "delmota.new"));
}

TEST_F(DataDirTest, ASecondProgramWaitsForTheCreatorThenGivesUp) {
  fs::path d = fresh_dir();
  fs::create_directories(d);
  // The lock file is made ahead of time. Byte 0 of it is held exclusively, so another program
  // appears to be creating the installation.
  int fd = rt::FCREATE((d / "delmota.lck").string());
  ASSERT_GE(fd, 0);
  {
    db::RangeLock held(fd, 0, 1, db::LockMode::Exclusive, 0);
    ASSERT_TRUE(held.held());
    PrepareOptions o = demo_options();
    // A 300 ms timeout keeps the test short. The `waiting` callback must be called with true when
    // the wait starts and with false when it ends.
    o.lock_timeout_ms = 300;
    std::vector<bool> notices;
    o.waiting = [&notices](bool w) { notices.push_back(w); };
    EXPECT_THROW(prepare_installation(d.string(), o), StartError);
    EXPECT_EQ(notices, (std::vector<bool>{true, false}));
    // The block closes the range lock before the descriptor is closed.
    EXPECT_FALSE(fs::exists(d / "01"));  // nothing made while another holds the lock
  }
  rt::FCLOSE(fd);
}

TEST_F(DataDirTest, ADamagedIndexIsRebuiltFromTheTable) {
  fs::path d = copy_of_master();
  // The index is overwritten with 1024 bytes of 'x'. Merely opening the table then gives back all
  // 11 orders and a working link seek, without another start.
  ASSERT_TRUE(rt::WRITEFILE((d / "01" / "DELMOTA.cdx").string(), std::string(1024, 'x')));
  db::WorkArea& a = open(d / "01" / "DELMOTA", "DELMOTA");
  ASSERT_EQ(a.own_order_count(), 11);
  a.set_order(data::kDelmotaByLink);
  EXPECT_TRUE(a.seek(rt::Value(rt::PADL("17", 6))));
}

TEST_F(DataDirTest, AnUnusableDirectoryIsReported) {
  fs::path d = fresh_dir();
  // The directory's path is taken by a file, so no installation can be made there.
  rt::WRITEFILE(d.string(), "a file, not a directory");
  EXPECT_THROW(prepare_installation(d.string(), demo_options()), StartError);
  fs::remove(d);
}

}  // namespace
}  // namespace app
