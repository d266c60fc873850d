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
// platform/suite/registry/procedures.h). data/ holds the layouts that the suite's services
// read. The suite's rooms are layers of their own: how a service borrows a table and the
// registry at the bottom, the services that build on others above them.
struct Layer {
  const char* folder;
  int rank;
};
constexpr int kSubsystem = 70;
constexpr Layer kLayers[] = {
    {"platform/rt", 0},
    {"platform/db", 10},
    {"platform/term", 10},
    {"platform/ui", 20},
    {"platform/print", 30},
    {"platform/report", 40},
    {"data", 50},
    {"platform/suite/tables", 60},
    {"platform/suite/registry", 60},
    {"platform/suite/start", 61},
    {"platform/suite/documents", 61},
    {"platform/suite/dictionaries", 61},
    {"platform/suite/counterparties", 62},
    {"platform/suite/entries", 62},
    {"platform/suite/postings", 62},
    {"platform/suite/cash", 63},
    {"platform/suite/interest", 63},
    {"platform/suite/jpk", 63},
    {"platform/suite/transfers", 63},
    {"register", kSubsystem},
    {"settlement", kSubsystem},
    {"payments", kSubsystem},
    {"cashbank", kSubsystem},
    {"statements", kSubsystem},
    {"transfers", kSubsystem},
    {"demands", kSubsystem},
    {"notes", kSubsystem},
    {"offsets", kSubsystem},
    {"reports", kSubsystem},
    {"app", 80},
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
  if (from->rank == kSubsystem && header == public_header) return std::nullopt;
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
      {"platform/suite/counterparties/kontrah.cpp", "data/tables.h", true},
      {"data/tables.cpp", "platform/suite/counterparties/kontrah.h", false},
      {"platform/suite/counterparties/kontrah.cpp", "register/register.h", false},
      {"platform/suite/cash/kasa_dok.cpp", "platform/suite/documents/szablon.h", true},
      {"platform/suite/cash/dr_przel.cpp", "platform/suite/cash/kasa_dok.h", true},
      {"platform/suite/tables/area_use.cpp", "platform/suite/cash/kasa_dok.h", false},
      {"platform/suite/entries/zapis_delm.cpp", "platform/suite/postings/postings.h", false},
      {"platform/suite/cash/kasa_dok.cpp", "platform/suite/interest/odsetki.h", false},
      {"register/screen.cpp", "platform/suite/kontrah.h", false},
      {"register/register.cpp", "app/mainmenu.h", false},
      {"register/screen.cpp", "register/layout.h", true},
      {"payments/zaplata.cpp", "register/screen.h", false},
      {"payments/zaplata.cpp", "register/register.h", true},
      {"app/main/main.cpp", "register/register.h", true},
      {"app/frame.cpp", "platform/suite/registry/procedures.h", true},
      {"register/screen.cpp", "tests/support/datadir_fixture.h", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(!violation(c.file, c.header).has_value(), c.allowed) << c.file << " -> " << c.header;
}

// The suite's services live in its rooms; a file left beside them would belong to no layer.
TEST(Layers, TheSuitesFilesLiveInItsRooms) {
  const fs::path suite = fs::path(DELMOTA_SOURCE_DIR) / "platform/suite";
  for (const auto& entry : fs::directory_iterator(suite)) {
    const std::string ext = entry.path().extension().string();
    EXPECT_FALSE(entry.is_regular_file() && (ext == ".h" || ext == ".cpp")) << entry.path();
    if (entry.is_directory()) {
      const std::string inside =
          fs::relative(entry.path() / "x.h", DELMOTA_SOURCE_DIR).generic_string();
      EXPECT_TRUE(layer_of(inside)) << entry.path() << " is not a room the layers know";
    }
  }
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
