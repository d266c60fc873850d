// The VAT payers' flat file check: hashes made by an independent implementation (Python's
// hashlib) for an active pair, an exempt pair and a virtual account through a mask; a pair
// absent; and no file, a damaged file or Esc leaving every pair not checked.
#include "platform/suite/counterparties/whitelist.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/db/dblib.h"
#include "platform/term/keys.h"
#include "platform/term/terminal.h"

namespace {

namespace fs = std::filesystem;
using suite::WlStatus;

// sha512 applied 3 times, as hashlib computed them for the file of 20261214.
const char* kActive =
    "d18ff3be8844d612222cbdf3305ac226c1032ff0441b9588fc7d6f7e310f1075a4396a7007625602f93075f2225f"
    "5197e6445fdc07cfe7f602d58d836b95ca10";  // 1234563218 + 61109010140000071219812874
const char* kExempt =
    "60aab806d4b5aa62dbf8f807a22293ab9499a8cf4dffeb06ad0f2bfc2d22e3c75571f0559ef65f0598338b7356a1"
    "b08e831d15f055a0a7dfa9536fb026c9219f";  // 5260250274 + 09102028920000550201234567
const char* kVirtual =
    "3f34e72f36afd737dca9d88e929301c02042f11ebd3f2abe914755b9e0b87fd8db21c9cca6a03dd293a7b7d3f7ce"
    "fa35c167bf528e5442ad0efcec9e5f7b483f";  // 7740001454 + XX10901014555566XXXXXXXXXX
const char* kOtherDay =
    "1fc8e0a14eaa73f9cd2844a23561f28818056d3562d81554158a412b8f00ef874d7a31f8c2e98d178d090ab17ec7"
    "d11c549b0cd61818d8012359454ee42810df";  // the active pair hashed for 20261213

// Each test gets its own directory under the system temp path, named with the process id so that
// test processes running at once do not share files; TearDown removes it whatever the test left.
class WhiteListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("bialalista_" + std::to_string(::getpid()));
    // Clearing first drops anything left by an earlier run that had the same process id, so a test
    // never finds stale files.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string write(const std::string& name, const std::string& text) {
    // Binary mode writes the text byte for byte, with no newline translation, so truncated or
    // trailing-text cases reach the reader exactly as built.
    std::ofstream(dir_ / name, std::ios::binary) << text;
    return (dir_ / name).string();
  }
  // Builds a file dated 20261214 with three transformations, a fixed exempt list and two masks.
  // The active list is pasted in as raw JSON, so cases can put a number or a shortened hash there.
  static std::string flat_file(const std::string& czynni) {
    return "{\n \"naglowek\": {\"dataGenerowaniaDanych\": \"20261214\", \"liczbaTransformacji\": "
           "\"3\", \"schemat\": \"RRRRMMDDNNNNNNNNNNBBBBBBBBBBBBBBBBBBBBBBBBBB\"},\n"
           " \"skrotyPodatnikowCzynnych\": [" +
           czynni +
           "],\n"
           " \"skrotyPodatnikowZwolnionych\": [\"" +
           std::string(kExempt) +
           "\"],\n"
           " \"maski\": [\"XX11402004YYYYXXXXXXXXXXXX\", \"XX10901014YYYYYYXXXXXXXXXX\"]\n}\n";
  }
  static std::string good_hashes() {
    // The other day's hash comes first, so a pair that matches it wrongly would still show up in
    // the list.
    return "\"" + std::string(kOtherDay) + "\", \"" + kActive + "\", \"" + kVirtual + "\"";
  }
  static suite::WlPair pair(const char* nr, const char* skrot, const char* nip, const char* konto) {
    suite::WlPair p;
    p.kontrahent = nr;
    p.skrot = skrot;
    p.nip = nip;
    p.konto = konto;
    return p;
  }
  // Expected outcomes in order: pair 1 is Active even though its tax number has dashes and its
  // account has a country prefix and spaces. Pair 3's account matches no listed account, but the
  // digits the second mask keeps do match. Pair 4 is valid but unlisted. Pairs 5 and 6 are
  // malformed.
  static std::vector<suite::WlPair> pairs() {
    return {pair("1", "AKTYWNY", "123-456-32-18", "PL61 1090 1014 0000 0712 1981 2874"),
            pair("2", "ZWOLNIONY", "526-025-02-74", "09102028920000550201234567"),
            pair("3", "WIRTUALNY", "7740001454", "07109010145555660000012345"),
            pair("4", "NIEZNANY", "1111111111", "27114020040000360212345678"),
            pair("5", "ZLYNIP", "12345", "61109010140000071219812874"),
            pair("6", "ZLEKONTO", "1234563218", "12-10901014-1234-5678")};
  }
  fs::path dir_;
};

TEST_F(WhiteListTest, PairsFoundThroughTheirHashes) {
  auto p = pairs();
  const auto o = suite::check_flat_file(write("20261214.json", flat_file(good_hashes())), p);
  ASSERT_TRUE(o.checked);
  EXPECT_EQ(o.date, rt::Date::from_ymd(2026, 12, 14));
  // Indexed like pairs(): the two malformed pairs are never looked up, so they stay NotChecked
  // even though the file is good.
  const WlStatus want[] = {WlStatus::Active, WlStatus::Exempt,     WlStatus::Active,
                           WlStatus::Absent, WlStatus::NotChecked, WlStatus::NotChecked};
  for (size_t i = 0; i < p.size(); ++i) EXPECT_EQ(p[i].status, want[i]) << p[i].skrot;
  EXPECT_EQ(suite::wl_status_text(p[4]), "nie sprawdzono: NIP nie ma 10 cyfr");
  EXPECT_EQ(suite::wl_status_text(p[5]), "nie sprawdzono: rachunek nie jest numerem NRB");
  EXPECT_EQ(suite::wl_status_text(p[3]), "brak w wykazie");
}

TEST_F(WhiteListTest, NoFileADamagedFileOrEscChecksNothing) {
  struct Case {
    const char* what;
    // An empty text writes no file, and the path points at none.json, which no case creates.
    std::string text;  // empty: no file
    const char* reason;
  } cases[] = {
      {"no file", "", "brak pliku wykazu"},
      {"cut short", flat_file(good_hashes()).substr(0, 400), "plik wykazu uszkodzony"},
      {"a number", flat_file("12"), "plik wykazu uszkodzony"},
      {"a short hash", flat_file("\"" + std::string(kActive).substr(1) + "\""),
       "plik wykazu uszkodzony"},
      {"trailing text", flat_file(good_hashes()) + "x", "plik wykazu uszkodzony"},
      {"no header", "{\"skrotyPodatnikowCzynnych\": [\"" + std::string(kActive) + "\"]}",
       "plik wykazu uszkodzony"},
  };
  // Each case starts from fresh pairs, so a status left by the previous case cannot hide a pair
  // that was not reset.
  for (const auto& c : cases) {
    auto p = pairs();
    const std::string path =
        c.text.empty() ? (dir_ / "none.json").string() : write("f.json", c.text);
    // A failed check must mark every pair, valid ones included, with the same case-wide reason.
    EXPECT_FALSE(suite::check_flat_file(path, p).checked) << c.what;
    for (const auto& x : p) {
      EXPECT_EQ(x.status, WlStatus::NotChecked) << c.what;
      EXPECT_EQ(x.reason, c.reason) << c.what;
    }
  }
  auto p = pairs();
  const std::string path = write("20261214.json", flat_file(good_hashes()));
  // The check calls the third argument with two int64_t values. Returning false from it ends the
  // check unfinished, and the pairs carry the reason "przerwano".
  EXPECT_FALSE(suite::check_flat_file(path, p, [](int64_t, int64_t) { return false; }).checked);
  EXPECT_EQ(p[0].reason, "przerwano");
}

TEST_F(WhiteListTest, TheNewestFileOfTheDirectory) {
  // An empty directory yields an empty path.
  EXPECT_EQ(suite::newest_flat_file(dir_.string()), "");
  write("20261213.json", "{}");
  write("20261214.json", "{}");
  write("uwagi.json", "{}");
  // This name sorts above 20261214 but is not a real date, so the newest file must be chosen by
  // valid dates, not by the largest name.
  write("20261299.json", "{}");  // no such day
  EXPECT_EQ(fs::path(suite::newest_flat_file(dir_.string())).filename(), "20261214.json");
}

}  // namespace

namespace {

// Keeps the picture shown whenever a key is waited for, and answers the first wait with
// Esc: a key typed earlier would be taken by the check's own Esc test.
class Watching : public term::VirtualBackend {
 public:
  // The screen is copied on every read, polls included, so `seen` holds each picture the viewer
  // drew.
  int read_key(int timeout_ms) override {
    for (const auto& row : rows_utf8()) seen += row + "\n";
    // Esc is queued only for a blocking wait with no keys pending, and `closed` limits it to one.
    if (timeout_ms != term::kNoWait && keys_left() == 0 && !closed) {
      closed = true;
      push_key(term::K_ESC);
    }
    return VirtualBackend::read_key(timeout_ms);
  }
  std::string seen;
  bool closed = false;
};

TEST_F(WhiteListTest, TheOutcomeIsShownUnderTheFileDate) {
  const std::string install = dir_.string();
  // Pointing the install directory at the fixture's directory makes BLWERYFIKACJA find the file
  // under BIALALISTA there.
  db::set_install_dir(install);
  fs::create_directories(dir_ / "BIALALISTA");
  std::ofstream(dir_ / "BIALALISTA" / "20261214.json") << flat_file(good_hashes());
  auto backend = std::make_unique<Watching>();
  Watching* w = backend.get();
  term::install(std::move(backend));
  auto p = pairs();
  // Keeps only the active and the exempt pair.
  p.resize(2);
  suite::BLWERYFIKACJA(p);
  // The date is shown day first, formatted from the file's 20261214.
  EXPECT_NE(w->seen.find("Wykaz podatników VAT z dnia 14.12.2026"), std::string::npos) << w->seen;
  EXPECT_NE(w->seen.find("AKTYWNY"), std::string::npos);
  EXPECT_NE(w->seen.find("zwolniony"), std::string::npos);
  // Shows the viewer waited for a key, which is where `seen` got its last picture.
  EXPECT_TRUE(w->closed);
  term::uninstall();
}

// A counterparty absent from the list is shown whole: its status is not cut at the viewer's
// edge.
TEST_F(WhiteListTest, AnAbsentCounterpartysStatusIsShownWhole) {
  const std::string install = dir_.string();
  db::set_install_dir(install);
  fs::create_directories(dir_ / "BIALALISTA");
  std::ofstream(dir_ / "BIALALISTA" / "20261214.json") << flat_file(good_hashes());
  auto backend = std::make_unique<Watching>();
  Watching* w = backend.get();
  term::install(std::move(backend));
  auto p = pairs();
  ASSERT_GT(p.size(), 3u);
  // Only the absent pair is checked, so the full "brak w wykazie" text must appear on the screen.
  suite::BLWERYFIKACJA({p[3]});
  EXPECT_NE(w->seen.find("brak w wykazie"), std::string::npos) << w->seen;
  term::uninstall();
}

}  // namespace
