// read_line: lines cut at CR LF across chunk boundaries, the handle states, the messages of
// a failed opening, and the same cutting over memory.
#include "platform/rt/readline.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/rt/text.h"

namespace rt {
namespace {

namespace fs = std::filesystem;

class ReadLineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("rt_readline_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string put(const std::string& text) {
    std::string p = (dir_ / "f.txt").string();
    std::ofstream(p, std::ios::binary) << text;
    return p;
  }
  fs::path dir_;
};

// Every line the file gives, read until the end is seen, as the statement reader does.
std::vector<std::string> all_lines(const std::string& path) {
  int we = kLineNotOpened;
  std::string bufor;
  std::vector<std::string> out;
  for (int guard = 0; guard < 100000; ++guard) {
    std::string line = read_line(we, bufor, path);
    if (we == kLineFailed) break;
    if (!(we < 0 && line_blank(bufor) && line.empty())) out.push_back(line);
    if (we < 0 && line_blank(bufor)) break;
  }
  return out;
}

std::vector<std::string> memory_lines(const std::string& data) {
  MemoryLines m(data);
  std::vector<std::string> out;
  for (int guard = 0; guard < 100000; ++guard) {
    std::string line = m.next();
    if (!(m.state() < 0 && line_blank(m.buffer()) && line.empty())) out.push_back(line);
    if (m.state() < 0 && line_blank(m.buffer())) break;
  }
  return out;
}

TEST_F(ReadLineTest, FilesOfTheEdgeCases) {
  std::string a4094(4094, 'a');
  std::string longline(3 * 4096 + 100, 'x');
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::string> lines;
  };
  const std::vector<Case> cases = {
      {"empty", "", {}},
      {"no line end", "ABC", {"ABC"}},
      {"LF only", "a\nb\n", {"a\nb\n"}},
      {"two CR LF at the end", "x\r\n\r\n", {"x"}},
      {"exactly one chunk", a4094 + "\r\n", {a4094}},
      {"CR LF across the chunk boundary",
       "ab\r\n" + std::string(4091, 'b') + "\r\nnext\r\n",
       {"ab", std::string(4091, 'b'), "next"}},
      // The first piece is what waited plus one chunk and ends at a chunk boundary, then one
      // chunk a piece, then the rest up to the CR LF.
      {"a line of three chunks",
       "s\r\n" + longline + "\r\nt\r\n",
       {"s", longline.substr(0, 4093 + 4096), longline.substr(4093 + 4096, 4096),
        longline.substr(4093 + 8192), "t"}},
  };
  for (const auto& c : cases) {
    for (const auto& got : {all_lines(put(c.text)), memory_lines(c.text)}) {
      ASSERT_EQ(got.size(), c.lines.size()) << c.name;
      for (size_t i = 0; i < got.size(); ++i)
        EXPECT_TRUE(got[i] == c.lines[i]) << c.name << ": line " << i << " has " << got[i].size()
                                          << " bytes, expected " << c.lines[i].size();
    }
  }
}

TEST_F(ReadLineTest, StatesAlongAFile) {
  std::string path = put("\r\nfirst\r\nlast");
  int we = kLineNotOpened;
  std::string bufor;
  EXPECT_EQ(read_line(we, bufor, path), "");
  EXPECT_EQ(we, kLineDone);  // the whole file was shorter than a chunk
  EXPECT_EQ(read_line(we, bufor, path), "first");
  EXPECT_FALSE(line_blank(bufor));
  EXPECT_EQ(read_line(we, bufor, path), "last");
  EXPECT_TRUE(bufor.empty());
  EXPECT_EQ(read_line(we, bufor, path), "");

  // A buffer that is not blank is handed out without opening anything.
  we = kLineNotOpened;
  bufor = "kept\r\n";
  EXPECT_EQ(read_line(we, bufor, (dir_ / "none").string()), "kept");
  EXPECT_EQ(we, kLineNotOpened);
}

TEST_F(ReadLineTest, MissingFileGivesOneMessage) {
  std::string path = (dir_ / "missing.sta").string();
  int we = kLineNotOpened;
  std::string bufor;
  std::vector<std::string> msg;
  EXPECT_EQ(read_line(we, bufor, path, &msg), "");
  EXPECT_EQ(we, kLineFailed);
  ASSERT_EQ(msg.size(), 2u);
  EXPECT_EQ(msg[0], _P("Na dysku nie znaleziono pliku:"));
  EXPECT_EQ(msg[1], "\"" + path + "\"");
  msg.clear();
  EXPECT_EQ(read_line(we, bufor, path, &msg), "");
  EXPECT_TRUE(msg.empty());
}

TEST_F(ReadLineTest, UnreadableFileGivesItsMessage) {
  if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
  std::string path = put("x\r\n");
  fs::permissions(path, fs::perms::none);
  int we = kLineNotOpened;
  std::string bufor;
  std::vector<std::string> msg;
  read_line(we, bufor, path, &msg);
  EXPECT_EQ(we, kLineFailed);
  ASSERT_EQ(msg.size(), 2u);
  EXPECT_EQ(msg[0], _P("Brak mox`liwos`ci otwarcia pliku:"));
}

}  // namespace
}  // namespace rt
