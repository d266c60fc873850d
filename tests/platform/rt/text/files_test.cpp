// Files: program paths made native, handles and their errors, whole files, listing,
// directories and temporary files. Each test works in its own fresh directory.
#include "platform/rt/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

namespace rt {
namespace {

namespace fs = std::filesystem;

class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("rt_files_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    old_root_ = drive_root_dir();
    set_drive_root(dir_.string());
  }
  void TearDown() override {
    set_drive_root(old_root_);
    fs::remove_all(dir_);
  }
  void put(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
  }
  fs::path dir_;
  std::string old_root_;
};

TEST_F(FilesTest, ProgramPathsFindExistingNamesCaseInsensitively) {
  put(dir_ / "C" / "Dane" / "Firma01" / "delmota.dbf", "x");
  const std::string c = (dir_ / "C").string();
  struct Case {
    const char* program;
    std::string native;
  };
  const Case cases[] = {
      {"C:\\DANE\\FIRMA01\\DELMOTA.DBF", c + "/Dane/Firma01/delmota.dbf"},
      {"c:\\dane\\firma01\\Delmota.Dbf", c + "/Dane/Firma01/delmota.dbf"},
      {"C:\\DANE\\FIRMA01\\NEW.MEM", c + "/Dane/Firma01/NEW.MEM"},  // last one missing
      {"C:\\DANE\\NOWY\\X.DBF", c + "/Dane/NOWY/X.DBF"},            // kept from the gap on
      {"C:\\DANE\\\\FIRMA01\\", c + "/Dane/Firma01/"},
      {"C:\\", c + "/"},
  };
  for (const auto& cs : cases) EXPECT_EQ(native_path(cs.program), cs.native) << cs.program;
  EXPECT_EQ(native_path("D:\\X"), (dir_ / "D" / "X").string());
  EXPECT_EQ(native_path((dir_ / "C" / "DANE").string()), c + "/Dane");
  EXPECT_EQ(join_path("a\\", "\\b"), "a\\b");
  EXPECT_EQ(join_path("a", "b"), "a/b");
}

// A name typed in the program (code page 852: ą is A5, ę is A9) is made in UTF-8 on disk and
// listed back in 852; a name written before in 852 bytes is still found as it stands.
TEST_F(FilesTest, PolishLettersInNamesAreUtf8OnDiskAndCodePage852InTheProgram) {
  const std::string typed = "raport \xA5\xA9.txt";
  ASSERT_TRUE(MAKEDIR("C:\\Wyci\xA5gi"));
  ASSERT_TRUE(WRITEFILE("C:\\WYCI\xA5GI\\" + typed, "x"));
  const fs::path dir = dir_ / "C" / "Wyci\xC4\x85gi";
  EXPECT_TRUE(fs::exists(dir / "raport \xC4\x85\xC4\x99.txt"));
  EXPECT_EQ(native_path("C:\\Wyci\xA5gi\\" + typed),
            (dir / "raport \xC4\x85\xC4\x99.txt").string());
  auto listed = LONG_DIRECTORY("C:\\Wyci\xA5gi\\*.txt");
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0].name, typed);

  put(dir / "stary \xA5.txt", "old");
  std::string text;
  EXPECT_TRUE(READFILE("C:\\Wyci\xA5gi\\stary \xA5.txt", text));
  EXPECT_EQ(text, "old");
  for (const DirEntry& e : LONG_DIRECTORY("C:\\Wyci\xA5gi\\*.*")) {
    if (e.attr.empty()) {
      EXPECT_TRUE(file_exists("C:\\Wyci\xA5gi\\" + e.name)) << e.name;
    }
  }
  // A directory given in the system's encoding, as the directory picker used to give it.
  EXPECT_TRUE(READFILE(dir.string() + "/stary \xA5.txt", text));
}

// The program reads "\" as a separator, so a name on disk that holds one would open another
// file, even one outside the directory listed ("..\poza.sta" opens the file beside it): such
// a name is not listed, and every name listed opens the file it names.
TEST_F(FilesTest, EveryListedNameOpensTheFileListed) {
  put(dir_ / "C" / "poza.sta", "outside");
  put(dir_ / "C" / "WYC" / "ok.sta", "ok.sta");
  put(dir_ / "C" / "WYC" / "..\\poza.sta", "..\\poza.sta");
  put(dir_ / "C" / "WYC" / "a\\b.sta", "a\\b.sta");
  std::vector<std::string> names;
  for (const DirEntry& e : LONG_DIRECTORY("C:\\WYC\\*.sta")) {
    names.push_back(e.name);
    std::string text;
    EXPECT_TRUE(READFILE("C:\\WYC\\" + e.name, text)) << e.name;
    EXPECT_EQ(text, e.name);
  }
  EXPECT_EQ(names, std::vector<std::string>{"ok.sta"});
}

TEST_F(FilesTest, HandlesReadWriteAndReportSystemErrors) {
  std::string name = "C:\\OUT.TXT";
  ASSERT_TRUE(MAKEDIR("C:\\"));
  int h = FCREATE(name);
  ASSERT_GE(h, 0);
  EXPECT_EQ(FERROR(), 0);
  EXPECT_EQ(FWRITE(h, "hello world", 5), 5);
  EXPECT_EQ(FWRITE(h, "\r\nline"), 6);
  EXPECT_TRUE(FCLOSE(h));

  h = FOPEN("c:\\out.txt");
  ASSERT_GE(h, 0);
  std::string buf;
  EXPECT_EQ(FREAD(h, buf, 4096), 11);
  EXPECT_EQ(buf, "hello\r\nline");
  EXPECT_EQ(FREAD(h, buf, 4096), 0);
  EXPECT_EQ(buf, "");
  EXPECT_EQ(FSEEK(h, 7), 7);
  EXPECT_EQ(FREAD(h, buf, 2), 2);
  EXPECT_EQ(buf, "li");
  EXPECT_TRUE(FCLOSE(h));

  EXPECT_LT(FOPEN("C:\\MISSING.TXT"), 0);
  EXPECT_EQ(FERROR(), ENOENT);
  EXPECT_LT(FCREATE("C:\\NO\\SUCH\\DIR\\X.TXT"), 0);
  EXPECT_EQ(FERROR(), ENOENT);
  EXPECT_EQ(FERASE("C:\\OUT.TXT"), 0);
  EXPECT_EQ(FERASE("C:\\OUT.TXT"), -1);
  EXPECT_EQ(FERROR(), ENOENT);
  EXPECT_FALSE(file_exists("C:\\OUT.TXT"));
}

TEST_F(FilesTest, WholeFilesAndCopy) {
  ASSERT_TRUE(MAKEDIR("C:\\WORK"));
  EXPECT_TRUE(ISDIR("c:\\work"));
  EXPECT_FALSE(ISDIR("C:\\WORK\\A.TXT"));
  const std::string bytes("a\0b\xFF\r\n", 6);
  EXPECT_TRUE(WRITEFILE("C:\\WORK\\A.TXT", bytes));
  EXPECT_TRUE(file_exists("C:\\WORK\\a.txt"));
  std::string text = "unchanged";
  EXPECT_TRUE(READFILE("C:\\WORK\\A.TXT", text));
  EXPECT_EQ(text, bytes);
  std::string kept = "kept";
  EXPECT_FALSE(READFILE("C:\\WORK\\NONE.TXT", kept));
  EXPECT_EQ(kept, "kept");
  EXPECT_TRUE(WRITEFILE("C:\\WORK\\A.TXT", "new"));  // replaces whole
  EXPECT_TRUE(READFILE("C:\\WORK\\A.TXT", text));
  EXPECT_EQ(text, "new");
  EXPECT_TRUE(COPYFILE("C:\\WORK\\A.TXT", "C:\\WORK\\B.TXT", true));
  EXPECT_TRUE(READFILE("C:\\WORK\\B.TXT", text));
  EXPECT_EQ(text, "new");
  EXPECT_TRUE(WRITEFILE("C:\\WORK\\B.TXT", "other"));
  EXPECT_FALSE(COPYFILE("C:\\WORK\\A.TXT", "C:\\WORK\\B.TXT", false));
  EXPECT_FALSE(COPYFILE("C:\\WORK\\NONE.TXT", "C:\\WORK\\C.TXT"));
  EXPECT_FALSE(file_exists("C:\\WORK\\C.TXT"));
  EXPECT_FALSE(WRITEFILE("C:\\NO\\DIR\\X.TXT", "x"));
  // No temporary is left beside the files.
  EXPECT_EQ(LONG_DIRECTORY("C:\\WORK\\*.*").size(), 4u);
}

TEST_F(FilesTest, ListingEraseAndMakeDir) {
  ASSERT_TRUE(MAKEDIR("C:\\W\\SUB\\DEEP"));
  EXPECT_TRUE(MAKEDIR("C:\\W\\SUB"));  // already there
  put(dir_ / "C" / "W" / "b.sta", "12345");
  put(dir_ / "C" / "W" / "A.STA", "1");
  put(dir_ / "C" / "W" / "c.txt", "1");
  auto all = LONG_DIRECTORY("C:\\W\\*.*");
  std::vector<std::string> names;
  for (auto& e : all) names.push_back(e.long_name);
  EXPECT_EQ(names, (std::vector<std::string>{".", "..", "A.STA", "SUB", "b.sta", "c.txt"}));
  EXPECT_EQ(all[2].name, "A.STA");
  EXPECT_EQ(all[3].attr, "D");
  EXPECT_EQ(all[4].size, 5);
  EXPECT_FALSE(all[4].date.empty());
  auto sta = LONG_DIRECTORY("c:\\w\\*.sta");
  ASSERT_EQ(sta.size(), 2u);
  EXPECT_EQ(sta[0].name, "A.STA");
  EXPECT_EQ(sta[1].name, "b.sta");
  EXPECT_TRUE(LONG_DIRECTORY("C:\\NONE\\*.*").empty());

  EXPECT_TRUE(LONGERASE("C:\\W\\B.STA"));
  EXPECT_FALSE(fs::exists(dir_ / "C" / "W" / "b.sta"));
  EXPECT_TRUE(LONGERASE("C:\\W\\B.STA"));  // missing: passed over
  EXPECT_FALSE(LONGERASE("C:\\W\\SUB"));   // a directory stays

  EXPECT_TRUE(name_matches("plik.txt", "P?IK.*"));
  EXPECT_TRUE(name_matches("noext", "*.*"));
  EXPECT_FALSE(name_matches("plik.txt", "*.sta"));
  EXPECT_TRUE(name_matches("a.b.c", "*.c"));
}

TEST_F(FilesTest, TemporaryFilesAreExclusiveAndErased) {
  std::string path;
  {
    TempFile a(dir_.string(), "tmp");
    TempFile b(dir_.string(), "tmp");
    path = a.path();
    EXPECT_NE(a.path(), b.path());
    EXPECT_NE(a.path().find(std::to_string(::getpid())), std::string::npos);
    EXPECT_GE(a.fd(), 0);
    struct stat st;
    ASSERT_EQ(::stat(a.path().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    TempFile moved = std::move(b);
    EXPECT_TRUE(fs::exists(moved.path()));
  }
  EXPECT_FALSE(fs::exists(path));
  EXPECT_TRUE(fs::is_empty(dir_));

  // A link planted under the next name is neither followed nor reused.
  std::string probe = process_unique_name("tmp");  // tmp<pid>_<n>; the next file takes n+1
  size_t us = probe.rfind('_');
  std::string planted = (dir_ / (probe.substr(0, us + 1) +
                                 std::to_string(std::stoul(probe.substr(us + 1)) + 1) + ".tmp"))
                            .string();
  put(dir_ / "target", "secret");
  fs::create_symlink(dir_ / "target", planted);
  {
    TempFile t(dir_.string(), "tmp");
    EXPECT_NE(t.path(), planted);
    EXPECT_EQ(::write(t.fd(), "x", 1), 1);
  }
  EXPECT_TRUE(fs::is_symlink(planted));
  std::string target;
  EXPECT_TRUE(READFILE((dir_ / "target").string(), target));
  EXPECT_EQ(target, "secret");

  std::string kept;
  {
    TempFile k(dir_.string(), "keep", ".dbf");
    kept = k.release();
  }
  EXPECT_TRUE(fs::exists(kept));
  EXPECT_EQ(fs::path(kept).extension(), ".dbf");
  EXPECT_THROW(TempFile((dir_ / "missing").string(), "t"), std::runtime_error);
}

}  // namespace
}  // namespace rt
