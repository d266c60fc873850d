// The layers stay one-way: no file of the program includes a header of a higher layer, and
// no subsystem includes another subsystem's private headers. Tests, benchmarks and fuzz
// targets may include anything.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Lowest first. Folders of one rank are siblings: neither includes the other (the table
// engine and the terminal know nothing of each other; a subsystem reaches another through
// that one's public header, named after its folder, or by name through
// platform/suite/procedures.h). data/ holds the layouts that the suite's services read.
struct Layer {
  const char* folder;
  int rank;
};
constexpr Layer kLayers[] = {
    {"platform/rt", 0},    {"platform/db", 1},     {"platform/term", 1}, {"platform/ui", 2},
    {"platform/print", 3}, {"platform/report", 4}, {"data", 5},          {"platform/suite", 6},
    {"register", 7},       {"settlement", 7},      {"payments", 7},      {"cashbank", 7},
    {"statements", 7},     {"transfers", 7},       {"demands", 7},       {"notes", 7},
    {"offsets", 7},        {"reports", 7},         {"app", 8},
};

const Layer* layer_of(std::string_view path) {
  const Layer* best = nullptr;
  for (const Layer& l : kLayers) {
    const std::string_view f = l.folder;
    if (path.size() > f.size() && path.compare(0, f.size(), f) == 0 && path[f.size()] == '/' &&
        (!best || f.size() > std::string_view(best->folder).size()))
      best = &l;
  }
  return best;
}

// Why `file` may not include `header` (both relative to the source root); nothing when it
// may.
std::optional<std::string> violation(std::string_view file, std::string_view header) {
  const Layer* from = layer_of(file);
  const Layer* to = layer_of(header);
  if (!from) return std::nullopt;  // not a file of the program
  if (!to) return "includes a header outside the program's folders";
  if (from == to) return std::nullopt;
  if (to->rank > from->rank) return std::string("includes a higher layer (") + to->folder + ")";
  if (to->rank < from->rank) return std::nullopt;
  const std::string folder = to->folder;
  const std::string public_header = folder + "/" + fs::path(folder).filename().string() + ".h";
  if (from->rank == 7 && header == public_header) return std::nullopt;
  return std::string("includes a sibling's header (") + to->folder + ")";
}

TEST(Layers, TheRuleItself) {
  struct Case {
    const char* file;
    const char* header;
    bool allowed;
  };
  const Case cases[] = {
      {"platform/db/dbf.cpp", "platform/rt/value.h", true},
      {"platform/db/dbf.cpp", "platform/ui/menu.h", false},
      {"platform/term/screen.cpp", "platform/db/dbf.h", false},
      {"platform/db/locks.cpp", "platform/term/keys.h", false},
      {"platform/ui/browse.cpp", "platform/db/workarea.h", true},
      {"platform/suite/kontrah.cpp", "data/tables.h", true},
      {"data/tables.cpp", "platform/suite/kontrah.h", false},
      {"platform/suite/kontrah.cpp", "register/register.h", false},
      {"register/register.cpp", "app/mainmenu.h", false},
      {"register/screen.cpp", "register/layout.h", true},
      {"payments/zaplata.cpp", "register/screen.h", false},
      {"payments/zaplata.cpp", "register/register.h", true},
      {"app/main/main.cpp", "register/register.h", true},
      {"app/frame.cpp", "platform/suite/procedures.h", true},
      {"register/screen.cpp", "tests/support/datadir_fixture.h", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(!violation(c.file, c.header).has_value(), c.allowed) << c.file << " -> " << c.header;
}

TEST(Layers, NoFileOfTheProgramIncludesUpward) {
  const fs::path root = DELMOTA_SOURCE_DIR;
  const std::regex include(R"re(^\s*#\s*include\s*"([^"]+)")re");
  std::vector<std::string> found;
  size_t files = 0;
  for (const Layer& l : kLayers) {
    if (!fs::exists(root / l.folder)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(root / l.folder)) {
      const std::string ext = entry.path().extension().string();
      if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
      const std::string file = fs::relative(entry.path(), root).generic_string();
      if (layer_of(file) != &l) continue;  // a nested layer's file is seen under its own
      ++files;
      std::ifstream in(entry.path());
      std::string line;
      for (int n = 1; std::getline(in, line); ++n) {
        std::smatch m;
        if (!std::regex_search(line, m, include)) continue;
        if (auto why = violation(file, m[1].str()))
          found.push_back(file + ":" + std::to_string(n) + ": " + m[1].str() + ": " + *why);
      }
    }
  }
  EXPECT_GT(files, 0u) << "no sources under " << root;
  std::string all;
  for (const auto& f : found) all += f + "\n";
  EXPECT_TRUE(found.empty()) << all;
}

}  // namespace
