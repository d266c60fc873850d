// Devices, the device choice and the operator's Esc.
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/print/job.h"
#include "platform/rt/codepage.h"
#include "platform/rt/files.h"
#include "platform/term/keys.h"
#include "print_fixture.h"

namespace {

namespace fs = std::filesystem;

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

struct TempDir {
  fs::path path;
  TempDir() {
    std::string t = (fs::temp_directory_path() / "prnXXXXXX").string();
    path = ::mkdtemp(t.data());
  }
  ~TempDir() { fs::remove_all(path); }
};

// A stream file as DEV_CLOSE hands it over.
std::string stream_file(const TempDir& d, std::string_view bytes) {
  fs::path p = d.path / "stream.prn";
  std::ofstream(p, std::ios::binary) << bytes;
  return p.string();
}

// A sample stream in code page 852: ż (0xBE), ó (0xA2), ł (0x88), a frame line (0xC4),
// bold control texts and two pages.
const std::string kSample = std::string(
                                "\x1b"
                                "E") +
                            "Za\xBE\xA2\x88" +
                            "\x1b"
                            "F" +
                            "\r\n\xC4\xC4\r\n\fpage2\r\n\f";

using InterruptTest = PrintTest;

TEST_F(InterruptTest, EscWhilePrintingStopsWithOneLineAndClosesTheDevice) {
  keys({term::K_ESC});
  int printed = 0;
  bool done = print::guarded([&] {
    print::DEV_OPEN();
    for (int i = 0; i < 1000; ++i, ++printed) print::DEV_LINIA("line");
  });
  EXPECT_FALSE(done);
  EXPECT_LT(printed, 1000);
  EXPECT_TRUE(rt::get_var("___przerwanie").logical());
  ASSERT_TRUE(print::DEV_CLOSE());
  EXPECT_FALSE(print::job_open());
  const std::string& s = capture_.last();
  size_t at = s.find(print::kInterruptedLine);
  ASSERT_NE(at, std::string::npos);
  EXPECT_EQ(s.find(print::kInterruptedLine, at + 1), std::string::npos);
  ASSERT_EQ(capture_.stream_paths().size(), 1u);
  EXPECT_FALSE(fs::exists(capture_.stream_paths()[0]));
}

TEST_F(InterruptTest, EscInTheDeviceChoiceBreaksWithNoDevice) {
  rt::set_var("urzadzenie", rt::Value(0));
  keys({term::K_ESC});
  EXPECT_FALSE(print::guarded([] {
    print::WYB_URZ();
    print::DEV_OPEN();
  }));
  EXPECT_EQ(var_num("urzadzenie"), 0);
  EXPECT_FALSE(print::job_open());
  EXPECT_FALSE(print::DEV_CLOSE());
}

TEST_F(InterruptTest, PresetDeviceAsksNothingAndAChoiceIsKept) {
  print::WYB_URZ();  // preset to the preview by the fixture
  EXPECT_EQ(screen_.vb().keys_left(), 0u);
  EXPECT_EQ(screen_.vb().exhausted(), 0);
  rt::set_var("urzadzenie", rt::Value(0));
  keys({term::K_DOWN, term::K_ENTER});
  print::WYB_URZ();
  EXPECT_EQ(var_num("urzadzenie"), print::kPrinter);
}

TEST(RenderTest, PreviewHidesControlTextsAndRulesThePages) {
  EXPECT_EQ(print::render_preview(kSample), "Za\xBE\xA2\x88\r\n\xC4\xC4\r\n" +
                                                std::string(10, '\xC4') + " Strona 2 " +
                                                std::string(50, '\xC4') + "\r\npage2\r\n");
}

// The code page 852 file keeps every byte but the control texts; an escape that begins no
// control text stays, at the end of the stream too.
TEST(RenderTest, Cp852FileDropsOnlyTheControlTexts) {
  EXPECT_EQ(print::render_cp852_file(kSample), "Za\xBE\xA2\x88\r\n\xC4\xC4\r\n\fpage2\r\n\f");
  EXPECT_EQ(print::render_cp852_file("a\x1bZb\x1b" + kSample + "\x1b"),
            "a\x1bZb\x1bZa\xBE\xA2\x88\r\n\xC4\xC4\r\n\fpage2\r\n\f\x1b");
  EXPECT_EQ(print::render_cp852_file(""), "");
}

// A line for the stream: control bytes become blanks wherever they stand in a long line
// (within the first eight bytes, past them, last), code page 852 letters and the layer's
// control texts stay, an escape that begins none is a control byte like the others.
TEST(RenderTest, CleanLineBlanksControlBytesAnywhere) {
  const std::string letters = "Za\xBE\xA2\x88 \xA5\xA9\xE0 ~!";
  struct Case {
    std::string line, clean;
  };
  const Case cases[] = {
      {"", ""},
      {letters, letters},
      {"a\tb\rc\x7f" + letters, "a b c " + letters},
      {letters + letters + "\x01", letters + letters + " "},
      {letters + "\x1f" + letters, letters + " " + letters},
      {"\x1b"
       "E" +
           letters +
           "\x1b"
           "F",
       "\x1b"
       "E" +
           letters +
           "\x1b"
           "F"},
      {letters + "\x1bZ\x1b", letters + " Z "},
      {std::string(17, '\x7f'), std::string(17, ' ')},
      {std::string(16, '\x80') + "\x1f", std::string(16, '\x80') + " "},
  };
  for (const Case& c : cases) EXPECT_EQ(print::clean_line(c.line), c.clean) << c.line;
}

TEST(RenderTest, Utf8KeepsFeedsAndControlTextsOnlyForThePrinter) {
  EXPECT_EQ(print::render_utf8(kSample, false),
            "Za\xC5\xBC\xC3\xB3\xC5\x82\n\xE2\x94\x80\xE2\x94\x80\npage2\n");
  EXPECT_EQ(print::render_utf8(kSample, true, true),
            "\x1b"
            "EZa\xC5\xBC\xC3\xB3\xC5\x82\x1b"
            "F\n\xE2\x94\x80\xE2\x94\x80\n\fpage2\n\f");
}

// A file holds what a reader sees: the stream's bytes and pages, no printer's control text
// to break a frame.
TEST(FileDeviceTest, WritesTheStreamWithoutControlTextsOrItsUtf8Form) {
  TempDir d;
  std::string stream = stream_file(d, kSample);
  ASSERT_TRUE(print::make_file_device({d.path.string(), "a.txt", print::FileEncoding::Cp852})
                  ->deliver(stream));
  EXPECT_EQ(slurp(d.path / "a.txt"), "Za\xBE\xA2\x88\r\n\xC4\xC4\r\n\fpage2\r\n\f");
  ASSERT_TRUE(print::make_file_device({d.path.string(), "b.txt", print::FileEncoding::Utf8})
                  ->deliver(stream));
  EXPECT_EQ(slurp(d.path / "b.txt"), print::render_utf8(kSample, false));
}

TEST(FileDeviceTest, AFailedWriteLeavesTheTargetAndAsksAgain) {
  ShotsScreen screen;
  screen.vb().push_keys({term::K_ENTER});
  TempDir d;
  std::string stream = stream_file(d, kSample);
  int asked = 0;
  auto dev =
      print::make_file_device({(d.path / "missing").string(), "a.txt"}, [&](print::FileTarget& t) {
        ++asked;
        t.dir = d.path.string();
        return true;
      });
  EXPECT_TRUE(dev->deliver(stream));
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(slurp(d.path / "a.txt"), print::render_cp852_file(kSample));
  EXPECT_TRUE(screen.vb().waited_showing("Nie udało się zapisać wydruku do pliku:"));
  EXPECT_EQ(screen.vb().reads_showing("Brak takiego pliku lub katalogu."), 1);
}

class PrinterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    old_path_ = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", dir_.path.c_str(), 1);
    stream_ = stream_file(dir_, kSample);
  }
  void TearDown() override { ::setenv("PATH", old_path_.c_str(), 1); }
  void fake_lp(int exit_code) {
    fs::path lp = dir_.path / "lp";
    std::ofstream(lp) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" << (dir_.path / "args").string()
                      << "'\n/bin/cat > '" << (dir_.path / "input").string() << "'\nexit "
                      << exit_code << "\n";
    fs::permissions(lp, fs::perms::owner_all);
  }

  ShotsScreen screen_;
  TempDir dir_;
  std::string old_path_, stream_;
};

TEST_F(PrinterTest, LpGetsTheUtf8StreamWithFeedsAndNoShellLine) {
  fake_lp(0);
  EXPECT_TRUE(print::make_printer_device()->deliver(stream_));
  EXPECT_EQ(slurp(dir_.path / "input"), print::render_utf8(kSample, true, true));
  EXPECT_EQ(slurp(dir_.path / "args"), "\n");  // no arguments beyond the program's name
  EXPECT_EQ(screen_.vb().exhausted(), 0);
}

// Nothing was printed, so the message waits for a key and gives the system's reason in
// Polish.
TEST_F(PrinterTest, LpFailingOrMissingIsReportedInPolishUntilAKey) {
  fake_lp(3);
  screen_.vb().push_keys({term::K_ENTER});
  EXPECT_FALSE(print::make_printer_device()->deliver(stream_));
  EXPECT_TRUE(screen_.vb().waited_showing("(kod 3)"));
  fs::permissions(dir_.path / "lp", fs::perms::owner_read | fs::perms::owner_write);
  screen_.vb().push_keys({term::K_ENTER});
  EXPECT_FALSE(print::make_printer_device()->deliver(stream_));
  EXPECT_TRUE(screen_.vb().waited_showing("Brak uprawnień."));
  fs::remove(dir_.path / "lp");
  screen_.vb().push_keys({term::K_ENTER});
  EXPECT_FALSE(print::make_printer_device()->deliver(stream_));
  EXPECT_TRUE(screen_.vb().waited_showing("Brak takiego pliku lub katalogu."));
  EXPECT_TRUE(screen_.vb().waited_showing("Nie można uruchomić programu drukowania lp:"));
  EXPECT_EQ(screen_.vb().keys_left(), 0u);
}

TEST(SystemErrorTextTest, CommonCausesByNameOthersByNumber) {
  EXPECT_EQ(print::system_error_text(ENOENT), "Brak takiego pliku lub katalogu.");
  EXPECT_EQ(print::system_error_text(ENOSPC), "Brak miejsca na dysku.");
  EXPECT_EQ(print::system_error_text(EPERM), print::system_error_text(EACCES));
  EXPECT_EQ(print::system_error_text(9999), "Bl`a`d systemu nr 9999.");
}

TEST(PreviewTest, ShowsPagesWithRulesAndScrollsSideways) {
  ShotsScreen screen;
  TempDir d;
  std::string wide = std::string(70, 'a') + "KONIEC";
  std::string stream = stream_file(d,
                                   "\x1b"
                                   "Eone\x1b"
                                   "F\r\n" +
                                       wide + "\r\n\ftwo\r\n\f");
  // End from the opening position, on the first line, shows the end of the wide one.
  screen.vb().push_keys({term::K_END, term::K_ESC});
  EXPECT_TRUE(print::make_preview_device()->deliver(stream));
  EXPECT_TRUE(screen.vb().contains("Podgląd wydruku"));
  EXPECT_TRUE(screen.vb().contains("KONIEC"));
  EXPECT_TRUE(screen.vb().contains(" Strona 2 "));
  EXPECT_FALSE(screen.vb().contains("Eone"));
  // The key help names the keys that scroll it, sideways too.
  const std::string& help = screen.vb().reads.at(0).last_row;
  for (const char* key : {"\u2191\u2193\u2190\u2192", "Home/End", "PgUp/PgDn", "Esc"})
    EXPECT_NE(help.find(key), std::string::npos) << key << " in: " << help;
}

}  // namespace

namespace {

// The file device chosen in the device choice: directory and name checked, the encoding
// asked, the file written at DEV_CLOSE and the stream erased.
TEST(FileChoiceTest, ChosenFileGetsTheJobInUtf8) {
  term::VirtualScreenScope screen;
  rt::clear_all_vars();
  TempDir d;
  print::chosen_file_target() = {d.path.string(), "wynik.txt", print::FileEncoding::Cp852};
  {
    print::PrintJobVars vars;
    screen.vb().push_keys(
        {term::K_DOWN, term::K_DOWN, term::K_ENTER, term::K_ENTER, term::K_ENTER});
    screen.vb().push_text("UTF-8");
    screen.vb().push_keys({term::K_ENTER});
    ASSERT_TRUE(print::guarded([] {
      print::WYB_URZ();
      print::DEV_OPEN();
      print::DEV_LINIA(std::string("Zaz\x88\xA2\xBE"));
    }));
    EXPECT_EQ(rt::get_var("urzadzenie").num().to_int64(), print::kFile);
    EXPECT_EQ(rt::get_var("rap_file").text(), rt::join_path(d.path.string(), "wynik.txt"));
    ASSERT_TRUE(print::DEV_CLOSE());
  }
  EXPECT_EQ(slurp(d.path / "wynik.txt"), "Zaz\xC5\x82\xC3\xB3\xC5\xBC\n");
  rt::clear_all_vars();
}

// Typing "UTF-8" fills the encoding field and the dialog waits: the Enter that follows is
// the dialog's, not the answer to the question that comes after it.
TEST(FileChoiceTest, AFullEncodingFieldWaitsForEnter) {
  term::VirtualScreenScope screen;
  rt::clear_all_vars();
  TempDir d;
  print::FileTarget t{d.path.string(), "wynik.txt", print::FileEncoding::Cp852};
  screen.vb().push_keys({term::K_ENTER, term::K_ENTER});
  screen.vb().push_text("UTF-8");
  screen.vb().push_keys({term::K_ENTER});
  ASSERT_TRUE(print::ask_file_target(t));
  EXPECT_EQ(t.encoding, print::FileEncoding::Utf8);
  EXPECT_EQ(screen.vb().keys_left(), 0u);
  print::chosen_file_encoding().reset();
  rt::clear_all_vars();
}

// The name is the system's (UTF-8) whatever encoding the contents take.
TEST(FileChoiceTest, ATypedPolishNameIsMadeInUtf8OnDisk) {
  term::VirtualScreenScope screen;
  rt::clear_all_vars();
  TempDir d;
  print::chosen_file_target() = {d.path.string(), "", print::FileEncoding::Cp852};
  {
    print::PrintJobVars vars;
    screen.vb().push_keys({term::K_DOWN, term::K_DOWN, term::K_ENTER, term::K_ENTER});
    screen.vb().push_text_utf8("raport \u0105\u0119.txt");
    screen.vb().push_keys({term::K_ENTER, term::K_ENTER});
    ASSERT_TRUE(print::guarded([] {
      print::WYB_URZ();
      print::DEV_OPEN();
      print::DEV_LINIA(std::string("Zaz\x88\xA2\xBE"));
    }));
    ASSERT_TRUE(print::DEV_CLOSE());
  }
  EXPECT_EQ(slurp(d.path / "raport \xC4\x85\xC4\x99.txt"), "Zaz\x88\xA2\xBE\r\n\f");
  EXPECT_EQ(std::distance(fs::directory_iterator(d.path), fs::directory_iterator()), 1);
  // The encoding chosen is that of the other files for reading outside the program.
  EXPECT_EQ(print::outside_file_encoding(), print::FileEncoding::Cp852);
  print::chosen_file_encoding().reset();
  rt::clear_all_vars();
}

}  // namespace
