// The line reader: its edge cases as one table of files, each read to its end the way the
// template printers loop, plus the failures and the caller-held state.
#include "platform/suite/read_line.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/term/terminal.h"

namespace {

class ReadLineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (std::filesystem::temp_directory_path() / "readline.XXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::string file(const std::string& bytes) {
    std::string p = dir_ + "/t.txt";
    std::ofstream(p, std::ios::binary) << bytes;
    return p;
  }
  // Every call's line until the printers' loop stops, with the states seen.
  static std::vector<std::string> read_all(const std::string& path,
                                           std::vector<int>* states = nullptr) {
    int we = suite::kLineNotOpened;
    std::string buf;
    std::vector<std::string> out;
    for (int guard = 0; guard < 10000; ++guard) {
      std::string line = suite::read_line(we, buf, path);
      if (states) states->push_back(we);
      if (we < 0 && suite::line_blank(buf) && suite::line_blank(line)) break;
      out.push_back(line);
      if (we < 0 && suite::line_blank(buf)) break;
    }
    return out;
  }

  std::string dir_;
  term::VirtualScreenScope screen_;
};

TEST_F(ReadLineTest, FilesAsTheirLinesComeOut) {
  const std::string a4094(4094, 'a');
  // The CR ends the first chunk; the line waiting before it makes the reader append the next.
  std::string split = "a\r\n" + std::string(4092, 'b') + "\r\nC\r\n";
  std::string long_line = std::string(3 * 4096 + 100, 'x');
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::string> lines;
  } cases[] = {
      {"empty", "", {}},
      {"no line end", "ABC", {"ABC"}},
      {"LF only", "a\nb\n", {"a\nb\n"}},
      {"two CR LF at the end", "x\r\n\r\n", {"x"}},
      {"blank lines between", "a\r\n\r\n  \r\nb\r\n", {"a", "", "  ", "b"}},
      {"exactly one chunk", a4094 + "\r\n", {a4094}},
      {"CR LF split over chunks", split, {"a", std::string(4092, 'b'), "C"}},
      {"a line of three chunks",
       "s\r\n" + long_line + "\r\nt\r\n",
       {"s", std::string(4096 - 3 + 4096, 'x'), std::string(4096, 'x'),
        std::string(long_line.size() - (4093 + 4096 + 4096), 'x'), "t"}},
  };
  for (const auto& c : cases) {
    std::string p = file(c.bytes);
    EXPECT_EQ(read_all(p), c.lines) << c.name;
  }
}

TEST_F(ReadLineTest, StatesOfAnEmptyFileAndOfOneWithoutLineEnd) {
  int we = suite::kLineNotOpened;
  std::string buf;
  std::string p = file("");
  EXPECT_EQ(suite::read_line(we, buf, p), "");
  EXPECT_EQ(we, suite::kLineExhausted);
  EXPECT_EQ(buf, "");

  we = suite::kLineNotOpened;
  p = file("ABC");
  EXPECT_EQ(suite::read_line(we, buf, p), "ABC");
  EXPECT_EQ(we, suite::kLineExhausted);
  EXPECT_EQ(suite::read_line(we, buf, p), "");
}

TEST_F(ReadLineTest, AChunkSizedFileIsClosedByTheReadThatFindsNothing) {
  std::string bytes;
  for (int i = 0; i < 372; ++i) bytes += "123456789\r\n";
  bytes += "zz\r\n";
  ASSERT_EQ(bytes.size(), 4096u);
  std::vector<int> states;
  auto lines = read_all(file(bytes), &states);
  ASSERT_EQ(lines.size(), 373u);
  EXPECT_EQ(lines.back(), "zz");
  std::string joined;
  for (const auto& l : lines) joined += l + "\r\n";
  EXPECT_EQ(joined, bytes);
  // Open through every line of the first chunk; the close comes from the empty second read.
  EXPECT_GE(states.at(lines.size() - 1), 0);
  EXPECT_EQ(states.back(), suite::kLineExhausted);
}

TEST_F(ReadLineTest, AMissingFileIsToldOnce) {
  screen_.vb().push_keys({13});
  int we = suite::kLineNotOpened;
  std::string buf;
  const std::string p = dir_ + "/brak.txt";
  EXPECT_EQ(suite::read_line(we, buf, p), "");
  EXPECT_EQ(we, suite::kLineFailed);
  EXPECT_EQ(suite::read_line(we, buf, p), "");  // no second message: the script is used up
  EXPECT_EQ(we, suite::kLineFailed);
  EXPECT_EQ(screen_.vb().keys_left(), 0u);
}

TEST_F(ReadLineTest, ALeftoverBufferIsHandedOutWithoutOpening) {
  int we = suite::kLineNotOpened;
  std::string buf = "L1\r\nL2";
  const std::string p = dir_ + "/brak.txt";  // would give a message if it were opened
  EXPECT_EQ(suite::read_line(we, buf, p), "L1");
  EXPECT_EQ(suite::read_line(we, buf, p), "L2");
  EXPECT_EQ(we, suite::kLineNotOpened);
  EXPECT_TRUE(suite::line_blank(buf));
}

}  // namespace
