// Memory files: byte layout, round trip, restore rules, damaged files, atomic replacement.
#include "platform/rt/memfile.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/rt/vars.h"

namespace {

using rt::Date;
using rt::Decimal;
using rt::Value;

// Test literals must be well-formed decimals, because the result of parse is dereferenced without
// a check.
Value N(const char* s) {
  return Value(*Decimal::parse(s));
}

// Reads the whole file as raw bytes so tests can compare a file's contents before and after a save
// that fails.
std::string read_file(const std::string& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Binary mode and truncation write the bytes exactly as given, including NULs and the 0x1A end
// byte, and replace any earlier contents.
void write_file(const std::string& p, std::string_view bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Each test starts with no variables and its own temporary directory, which is deleted with
// everything in it afterwards.
class MemFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rt::clear_all_vars();
    // mkdtemp fills in the XXXXXX in place, so the template must be a writable array and not a
    // string literal.
    char tmpl[] = "/tmp/memfile_test_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override {
    rt::clear_all_vars();
    std::filesystem::remove_all(dir_);
  }
  std::string path(const char* name) const { return dir_ + "/" + name; }
  // The names are sorted so a test can compare the directory against an exact list, which shows
  // that no temporary file was left behind.
  std::vector<std::string> files() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir_))
      names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }

  std::string dir_;
};

TEST_F(MemFileTest, DefaultExtensionOnlyWhenTheNameHasNone) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"C:\\DANE\\MEM\\KAS01_02", "C:\\DANE\\MEM\\KAS01_02.mem"},
      {"C:\\DANE\\MEM\\DM01_02.mmm", "C:\\DANE\\MEM\\DM01_02.mmm"},
      {"welta", "welta.mem"},
      {"C:\\DANE.X\\KAS01 2", "C:\\DANE.X\\KAS01 2.mem"},  // a dot in a directory is no extension
  };
  // ".mem" is added only when the last path component has no dot of its own.
  for (const auto& c : cases) EXPECT_EQ(rt::mem_file_name(c.in), c.out);
}

TEST_F(MemFileTest, LayoutIsTheClassicOne) {
  std::string bytes, error;
  ASSERT_TRUE(rt::encode_mem(
      {{"dm_kat", Value("ab")}, {"dm_log", Value(true)}, {"dm_n", N("1.50")}}, &bytes, &error));
  // Each variable has a 32-byte header followed by its value: the text "ab" plus its NUL is 3
  // bytes, the logical is 1 byte and the number is an 8-byte double. One 0x1A byte ends the file,
  // so the total is 109 bytes.
  ASSERT_EQ(bytes.size(), 32u + 3 + 32 + 1 + 32 + 8 + 1);
  // The name is stored in upper case and padded with NULs to 11 bytes. Byte 11 holds the type with
  // its high bit set.
  EXPECT_EQ(bytes.substr(0, 11), std::string("DM_KAT\0\0\0\0\0", 11));
  EXPECT_EQ(static_cast<unsigned char>(bytes[11]), 0xC3);
  // Byte 16 of the header holds the length of the value.
  EXPECT_EQ(bytes[16], 3);  // two letters and the closing NUL
  EXPECT_EQ(bytes.substr(32, 3), std::string("ab\0", 3));
  EXPECT_EQ(static_cast<unsigned char>(bytes[35 + 11]), 0xCC);
  EXPECT_EQ(bytes[35 + 32], 1);
  // The third header starts at offset 68: the first record takes 32+3 bytes and the second takes
  // 32+1.
  size_t n = 35 + 33;
  EXPECT_EQ(static_cast<unsigned char>(bytes[n + 11]), 0xCE);
  EXPECT_EQ(bytes[n + 17], 2);  // decimals
  double d;
  std::memcpy(&d, bytes.data() + n + 32, 8);
  EXPECT_EQ(d, 1.5);
  EXPECT_EQ(static_cast<unsigned char>(bytes.back()), 0x1A);

  // A date is its Julian day number: 1 January 2000 is day 2451545.
  ASSERT_TRUE(rt::encode_mem({{"d", Value(Date::from_ymd(2000, 1, 1))}}, &bytes, &error));
  EXPECT_EQ(static_cast<unsigned char>(bytes[11]), 0xC4);
  std::memcpy(&d, bytes.data() + 32, 8);
  EXPECT_EQ(d, 2451545.0);
}

// The dm_* variables are saved, overwritten, then restored. Each one must come back with the same
// type and value, except the NIL and the array.
TEST_F(MemFileTest, RoundTripKeepsEveryTypeExactly) {
  rt::declare_public("dm_przel_f", Value(3));                    // ten characters
  rt::declare_public("dm_tekst", Value("Za\xA5\x86 \xBE\xA6"));  // code page 852 letters
  rt::declare_public("dm_pusty", Value(""));
  rt::declare_public("dm_kwota", N("999999999999.99"));
  rt::declare_public("dm_ujemna", N("-0.01"));
  rt::declare_public("dm_kurs", N("4.2715"));
  rt::declare_public("dm_data", Value(Date::from_ymd(2026, 2, 28)));
  rt::declare_public("dm_pdata", Value(Date()));
  rt::declare_public("dm_czastki", Value(true));
  rt::declare_public("dm_nil", Value());                     // passed over
  rt::declare_public("dm_tab", Value(rt::Array{Value(1)}));  // passed over
  rt::declare_public("kas_wys", Value(2));                   // another family
  std::string error;
  ASSERT_TRUE(rt::save_vars(path("DM01_02"), "dm_*", &error)) << error;

  std::vector<std::pair<std::string, Value>> saved;
  // Copies of the values are kept before they are overwritten, so the restored values can be
  // checked against them.
  for (const auto& name : rt::vars_matching("dm_*")) saved.emplace_back(name, rt::get_var(name));
  for (const auto& [name, v] : saved) rt::set_var(name, Value("changed"));
  rt::set_var("kas_wys", Value(7));

  rt::RestResult r = rt::RESTFROM(path("dm01_02"));  // found whatever the letter case
  ASSERT_TRUE(r.ok) << r.error;
  // Eleven dm_ variables are declared. The NIL and the array are not written, which leaves 9.
  EXPECT_EQ(r.restored, 9);
  for (const auto& [name, v] : saved) {
    // Variables that were never written keep the "changed" value they were given after the save.
    if (v.is_nil() || v.is_array()) {
      EXPECT_EQ(rt::get_var(name).text(), "changed") << name;
      continue;
    }
    const Value& got = rt::get_var(name);
    EXPECT_TRUE(got.identical(v)) << name;
    // Comparing the text forms also checks the scale, so 4.2715 must come back with four decimals
    // and not just as an equal number.
    if (v.is_number()) {
      EXPECT_EQ(got.num().to_string(), v.num().to_string()) << name;
    }
  }
  // kas_wys does not match the pattern, so the restore leaves its value 7 in place.
  EXPECT_EQ(rt::get_var("kas_wys").num(), Decimal(7));
}

TEST_F(MemFileTest, RestoreAssignsTheVisibleVariableOrCreatesAPublic) {
  std::string bytes, error;
  ASSERT_TRUE(rt::encode_mem({{"kas_a", Value(1)}, {"kas_b", Value(2)}}, &bytes, &error));
  write_file(path("KAS.mem"), bytes);
  rt::declare_public("kas_a", Value(0));
  rt::declare_public("kas_c", Value(9));
  {
    rt::PrivateFrame frame;
    frame.declare("kas_a", Value(-1));
    // The private kas_a hides the public one, so the restore assigns the private.
    ASSERT_TRUE(rt::RESTFROM(path("KAS")).ok);
    EXPECT_EQ(rt::get_var("kas_a").num(), Decimal(1));
  }
  EXPECT_EQ(rt::get_var("kas_a").num(), Decimal(0));  // the public was hidden, not assigned
  EXPECT_EQ(rt::get_var("kas_b").num(), Decimal(2));  // created as a public
  EXPECT_EQ(rt::get_var("kas_c").num(), Decimal(9));  // not in the file: kept
}

TEST_F(MemFileTest, MissingFileChangesNothing) {
  rt::declare_public("dm_order", Value(4));
  rt::RestResult r = rt::RESTFROM(path("NOFILE"));
  EXPECT_TRUE(r.ok);
  EXPECT_TRUE(r.missing);
  // A backslash path into a directory that does not exist also counts as a missing file, not as an
  // error.
  r = rt::RESTFROM(path("nodir\\NOFILE"));
  EXPECT_TRUE(r.ok);
  EXPECT_TRUE(r.missing);
  EXPECT_EQ(rt::get_var("dm_order").num(), Decimal(4));
}

// Each damaged file must be refused as a whole, with no variable assigned, even when an earlier
// record in it was sound.
TEST_F(MemFileTest, DamagedFileChangesNothingAndIsReported) {
  static const char kGarbage[] =
      "\x7f"
      "ELF\x02\x01\x01\0\0\0\0\0\0\0\0\0garbage that is no memory file";
  std::string good, error;
  ASSERT_TRUE(rt::encode_mem({{"dm_a", Value(5)}, {"dm_b", Value("tekst")}}, &good, &error));
  std::string bad_type = good;
  // The type byte is replaced with a value the reader does not accept.
  bad_type[11] = static_cast<char>(0xC1);
  std::string bad_name = good;
  bad_name[2] = '\x01';
  std::string bad_date;
  ASSERT_TRUE(rt::encode_mem({{"dm_a", Value(Date::from_ymd(2026, 1, 1))}}, &bad_date, &error));
  double huge = 1e300;
  // 1e300 is too large to be a day number, so the date record cannot be read.
  std::memcpy(bad_date.data() + 32, &huge, 8);
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"cut in the second value", good.substr(0, good.size() - 4)},
      {"cut in the second header", good.substr(0, 40 + 10)},
      {"garbage", std::string(kGarbage, sizeof kGarbage - 1)},
      {"unknown type", bad_type},
      {"name with a control byte", bad_name},
      {"date out of range", bad_date},
  };
  // The variables are reset each round so that a partial restore from an earlier case cannot hide
  // one in this case.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    rt::clear_all_vars();
    rt::declare_public("dm_a", Value(1));
    write_file(path("DM.mem"), c.bytes);
    rt::RestResult r = rt::RESTFROM(path("DM"));
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("damaged memory file"), std::string::npos) << r.error;
    EXPECT_EQ(rt::get_var("dm_a").num(), Decimal(1));  // not even the first, sound variable
    EXPECT_FALSE(rt::var_exists("dm_b"));
  }
}

// Other dBASE tools leave out the high bit of the type or the closing byte.
TEST_F(MemFileTest, ReaderToleratesOtherWriters) {
  std::string bytes, error;
  ASSERT_TRUE(rt::encode_mem({{"p_a", N("12.5")}, {"p_b", Value("x")}}, &bytes, &error));
  // The type letter is written without its high bit, as some other writers do.
  bytes[11] = 'N';
  bytes[17] = 0;  // written with no decimals: the value still comes back whole
  // Removing the last byte drops the closing 0x1A.
  bytes.pop_back();
  write_file(path("welta.mem"), bytes);
  ASSERT_TRUE(rt::RESTFROM(path("welta")).ok);
  // 125 units at scale 1 is 12.5, so the value survives even though the decimals byte is 0.
  EXPECT_EQ(rt::get_var("p_a").num(), Decimal::from_units(125, 1));
  EXPECT_EQ(rt::get_var("p_b").text(), "x");

  // A leading 0x1A ends the file at once, so the bytes after it are never read.
  write_file(path("welta.mem"), std::string("\x1A") + "anything after the end");
  EXPECT_TRUE(rt::RESTFROM(path("welta")).ok);
  write_file(path("welta.mem"), "");
  EXPECT_TRUE(rt::RESTFROM(path("welta")).ok);
}

// The second save must drop dm_b, which was released, rather than keep the old file's contents.
TEST_F(MemFileTest, SaveReplacesTheWholeFile) {
  rt::declare_public("dm_a", Value(1));
  rt::declare_public("dm_b", Value(2));
  ASSERT_TRUE(rt::save_vars(path("DM"), "dm_*"));
  rt::release_var("dm_b");
  ASSERT_TRUE(rt::save_vars(path("DM"), "dm_*"));
  rt::clear_all_vars();
  ASSERT_TRUE(rt::RESTFROM(path("DM")).ok);
  EXPECT_TRUE(rt::var_exists("dm_a"));
  EXPECT_FALSE(rt::var_exists("dm_b"));
  EXPECT_EQ(files(), std::vector<std::string>{"DM.mem"});
}

// A write that fails half-way (here: the file-size limit) leaves the old file whole and no
// temporary file behind.
TEST_F(MemFileTest, FailedSaveLeavesTheOldFileWhole) {
  rt::declare_public("dm_a", Value("old"));
  ASSERT_TRUE(rt::save_vars(path("DM"), "dm_*"));
  std::string before = read_file(path("DM.mem"));

  rt::set_var("dm_a", Value(std::string(5000, 'n')));
  // Lowering RLIMIT_FSIZE to 1000 bytes makes the 5000-byte text fail part way through the write.
  struct rlimit old_limit;
  getrlimit(RLIMIT_FSIZE, &old_limit);
  // SIGXFSZ is ignored so the oversized write returns an error instead of ending the process.
  auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = old_limit;
  small.rlim_cur = 1000;
  setrlimit(RLIMIT_FSIZE, &small);
  std::string error;
  bool saved = rt::save_vars(path("DM"), "dm_*", &error);
  // The limit and the handler are put back before any assertion, so a failing check does not run
  // the later tests under the limit.
  setrlimit(RLIMIT_FSIZE, &old_limit);
  std::signal(SIGXFSZ, old_handler);

  EXPECT_FALSE(saved);
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(read_file(path("DM.mem")), before);
  EXPECT_EQ(files(), std::vector<std::string>{"DM.mem"});

  // A value this long is refused and must leave the old file untouched.
  rt::set_var("dm_a", Value(std::string(70000, 'x')));  // too long for the layout
  EXPECT_FALSE(rt::save_vars(path("DM"), "dm_*", &error));
  EXPECT_NE(error.find("too long"), std::string::npos);
  EXPECT_EQ(read_file(path("DM.mem")), before);
}

}  // namespace

namespace {

// A variable whose name the reader refuses (here one made by assignment to a name with a
// blank) once went into the file and made the whole family unreadable on the next restore.
TEST_F(MemFileTest, SaveNeverWritesAFileThatItsRestoreRefuses) {
  rt::declare_public("dm_a", Value(1));
  // The pattern dm* also matches the name with a blank that is set below.
  ASSERT_TRUE(rt::save_vars(path("DM"), "dm*"));
  std::string before = read_file(path("DM.mem"));
  rt::set_var("dm x", Value(2));
  std::string error;
  EXPECT_FALSE(rt::save_vars(path("DM"), "dm*", &error));
  // The error names the refused variable in upper case.
  EXPECT_NE(error.find("DM X"), std::string::npos) << error;
  EXPECT_EQ(read_file(path("DM.mem")), before);
  rt::clear_all_vars();
  // The file saved earlier must still restore, because the refused save never replaced it.
  rt::RestResult r = rt::RESTFROM(path("DM"));
  EXPECT_TRUE(r.ok) << r.error;
  EXPECT_EQ(rt::get_var("dm_a").num(), Decimal(1));
}

}  // namespace
