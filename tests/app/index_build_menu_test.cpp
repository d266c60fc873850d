// An index missing when a menu entry opens its screen (an existing installation's, or one
// lost) is built then, shown with its progress through the display the suite start installs,
// and never inside the change the screen saves: Esc stops the build and the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/mainmenu.h"
#include "platform/db/dblib.h"
#include "platform/db/unit.h"
#include "platform/db/workarea.h"
#include "platform/rt/date.h"
#include "platform/rt/decimal.h"
#include "platform/rt/expr.h"
#include "platform/rt/text.h"
#include "platform/rt/vars.h"
#include "platform/suite/postings/postings.h"
#include "platform/suite/start/settings.h"
#include "platform/term/keys.h"
#include "platform/term/terminal.h"
#include "platform/ui/progress.h"
#include "tests/support/enterprise_fixture.h"
#include "tests/support/holder.h"

namespace app {
namespace {

namespace fs = std::filesystem;

// Every picture that shows an index being built, with the bar drawn and whether a unit of
// change was under way as it was shown.
struct BuildPicture {
  std::string index;  // the index the box names
  int percent;
  bool in_unit;
};
class BuildWatch : public testing_support::RecordingBackend {
 public:
  void flush(const term::Screen& s) override {
    testing_support::RecordingBackend::flush(s);
    for (const std::string& row : s.dump_utf8()) {
      const size_t at = row.find("Zakładanie indeksu ");
      if (at == std::string::npos) continue;
      const std::string rest = row.substr(at + std::string("Zakładanie indeksu ").size());
      builds.push_back(
          {rest.substr(0, rest.find(' ')), ui::progress_percent(), db::Unit::current() != nullptr});
      if (!esc_at_full_.empty() && builds.back().index == esc_at_full_ &&
          builds.back().percent == 100) {
        esc_at_full_.clear();
        esc_after_look_ = true;
      }
    }
  }
  int read_key(int timeout_ms) override {
    if (esc_after_look_) {
      esc_after_look_ = false;
      const int k = testing_support::RecordingBackend::read_key(timeout_ms);
      push_keys({term::K_ESC, term::K_ENTER});
      return k;
    }
    std::error_code ec;
    if (!written_.empty() && fs::file_size(written_, ec) > 0 && !ec) {
      written_.clear();
      push_keys({term::K_ESC, term::K_ENTER});
    }
    return testing_support::RecordingBackend::read_key(timeout_ms);
  }
  // Esc (and Enter after it) typed just after the bar of the build of `shown` drew 100 % and
  // looked at the keyboard: while the keys are sorted.
  void esc_at_full(std::string shown) { esc_at_full_ = std::move(shown); }
  // The same once the index file has been written: too late to stop its build.
  void esc_once_written(std::string path) { written_ = std::move(path); }

  std::vector<BuildPicture> builds;

 private:
  std::string esc_at_full_, written_;
  bool esc_after_look_ = false;
};

class IndexBuildMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::declare_enterprise_publics({});
    data_ = testing_support::enterprise_data_dir();
    screen_ = testing_support::open_recording_screen<BuildWatch>(scope_);
    // A year of the ledger's journal and of the book, well above what a build shows from.
    for (int i = 1; i <= 2000; ++i)
      data_->add("FK_DZIEN", {{"przeds", "01 "},
                              {"zaklad", "01"},
                              {"kontrahent", "     1"},
                              {"dokument", "FV "},
                              {"nr_dowodu", "FV/" + std::to_string(i) + "/2026"}});
    for (int i = 1; i <= 1500; ++i)
      data_->add("KSIEGA", {{"przeds", "01 "},
                            {"zaklad", "01"},
                            {"lp", rt::Decimal(i)},
                            {"kontrahent", "     1"},
                            {"dokument", "FV "},
                            {"nr_dowodu", "FV/" + std::to_string(i) + "/2026"}});
    db::close_all_areas();
    for (const char* t : {"FK_DZIEN", "KSIEGA"}) fs::remove(index_of(t));
    suite::WELTA("test", false);  // the suite start, as the program's start calls it
    // The screen of the entry saves a posting to the journal and to the book in one change.
    rt::register_procedure("ZAPIS_KSIEGOWAN", [this](std::span<rt::Value>) {
      ++opened_;
      for (const char* t : {"FK_DZIEN", "KSIEGA"})
        missing_at_change_ += db::index_missing(table_of(t)) ? 1 : 0;
      db::Unit unit(db::PRZEDS_PATH());
      std::vector<rt::Value> fk{"",         "r",   "     1",       "FV/9999/2026", "FV ",
                                rt::DATE(), "FV ", "FV/9999/2026", rt::DATE(),     2,
                                1,          false, "01",           rt::Value(),    ""};
      posted_ = suite::DO_EFKI(fk);
      suite::KsiegaArgs k;
      k.data = rt::DATE();
      k.dokument = "FV ";
      k.nr_dowodu = "FV/9999/2026";
      k.kontrahent = "     1";
      k.opis = "Sprzedaz`";
      k.kolumna_wew = 7;
      k.kwota = rt::Decimal(100);
      booked_ = suite::KSIEGUJ(k);
      unit.complete();
      return rt::Value();
    });
  }
  void TearDown() override {
    rt::unregister_procedure("ZAPIS_KSIEGOWAN");
    db::set_rebuild_display({});
    db::set_index_rebuilt(nullptr);
    db::close_all_areas();
    scope_.reset();
    rt::clear_all_vars();
  }
  std::string table_of(const std::string& t) {
    return db::find_file_nocase(data_->firm_dir() + t + ".dbf");
  }
  std::string index_of(const std::string& t) { return db::own_index_path(table_of(t)); }
  // Every picture of the builds of one index.
  std::vector<BuildPicture> builds_of(const std::string& shown) {
    std::vector<BuildPicture> out;
    for (const BuildPicture& b : screen_->builds)
      if (b.index == shown) out.push_back(b);
    return out;
  }
  void run() { run_entry(MenuEntry{"Ksie`gowania", "ZAPIS_KSIEGOWAN", {}}); }

  std::unique_ptr<testing_support::DataDir> data_;
  std::unique_ptr<term::VirtualScreenScope> scope_;
  BuildWatch* screen_ = nullptr;
  int opened_ = 0;
  int missing_at_change_ = 0;
  bool posted_ = false;
  long booked_ = 0;
};

TEST_F(IndexBuildMenuTest, AMissingIndexIsBuiltShownWhenTheScreenOpensNotInsideItsChange) {
  run();
  ASSERT_EQ(opened_, 1);
  EXPECT_EQ(missing_at_change_, 0);  // both stood before the change began
  EXPECT_TRUE(posted_);
  EXPECT_EQ(booked_, 1501);
  for (const char* shown : {"01/FK_DZIEN.cdx", "01/KSIEGA.cdx"}) {
    SCOPED_TRACE(shown);
    const std::vector<BuildPicture> b = builds_of(shown);
    ASSERT_FALSE(b.empty()) << "the build was not shown";
    EXPECT_EQ(b.back().percent, 100);
    EXPECT_EQ(std::count_if(b.begin(), b.end(), [](const BuildPicture& p) { return p.in_unit; }), 0)
        << "built inside the change";
  }
  // A table of a few rows is built without a box.
  EXPECT_TRUE(builds_of("01/DELMOTA.cdx").empty());
  // The indexes built hold every row, the change's too.
  db::WorkArea& fk = data_->open("FK_DZIEN");
  ASSERT_TRUE(fk.set_order(2));
  EXPECT_TRUE(fk.seek(rt::Value("01 01FV FV/1/2026")));
  EXPECT_TRUE(fk.seek(rt::Value("01 01FV FV/9999/2026")));
  db::WorkArea& ks = data_->open("KSIEGA");
  ASSERT_TRUE(ks.set_order(1));
  EXPECT_TRUE(ks.seek(rt::Value("01 01" + rt::PADL("1501", 7))));
  // Nothing was told as damage: a missing index is no fault.
  EXPECT_FALSE(screen_->ever_shown("odbudowany"));
}

// Esc while an index is built stops the build and the screen: the index stays missing, the
// user is told which, and the next opening builds it as a missing one.
TEST_F(IndexBuildMenuTest, EscStopsTheBuildAndTheScreenLeavingTheIndexMissing) {
  screen_->push_keys({term::K_ESC, term::K_ENTER});
  run();
  EXPECT_EQ(opened_, 0);
  EXPECT_EQ(screen_->keys_left(), 0u);
  EXPECT_TRUE(screen_->ever_shown("Zakładanie indeksu 01/KSIEGA.cdx zostało przerwane."));
  EXPECT_TRUE(db::index_missing(table_of("KSIEGA")));

  screen_->pictures.clear();
  run();
  EXPECT_EQ(opened_, 1);
  EXPECT_EQ(missing_at_change_, 0);
  EXPECT_EQ(booked_, 1501);
  EXPECT_FALSE(screen_->ever_shown("odbudowany"));
}

// Esc typed while a build's box stands at 100 % (its keys sorted and written after the rows)
// acts on that build: it stops it while it can, and is dropped once its file is written; the
// next table's build never reads it. KSIEGA's index is built first, FK_DZIEN's after it.
TEST_F(IndexBuildMenuTest, EscOverABoxAtItsFullBarActsOnThatBuildOnly) {
  struct Case {
    const char* when;
    bool while_sorted;    // else once the file is written
    const char* stopped;  // the index the message names; nullptr: none stopped
  };
  const Case cases[] = {
      {"while the keys are sorted", true, "01/KSIEGA.cdx"},
      {"as the file is written", false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.when);
    for (const char* t : {"FK_DZIEN", "KSIEGA"}) fs::remove(index_of(t));
    screen_->pictures.clear();
    opened_ = 0;
    if (c.while_sorted)
      screen_->esc_at_full("01/KSIEGA.cdx");
    else
      screen_->esc_once_written(index_of("KSIEGA"));
    run();
    EXPECT_EQ(screen_->keys_left(), 0u);
    EXPECT_FALSE(screen_->ever_shown("Zakładanie indeksu 01/FK_DZIEN.cdx zostało przerwane."));
    if (c.stopped != nullptr) {
      EXPECT_TRUE(screen_->ever_shown(std::string("Zakładanie indeksu ") + c.stopped +
                                      " zostało przerwane."));
      EXPECT_TRUE(db::index_missing(table_of("KSIEGA")));
      EXPECT_EQ(opened_, 0);
    } else {
      EXPECT_FALSE(screen_->ever_shown("zostało przerwane"));
      EXPECT_FALSE(db::index_missing(table_of("KSIEGA")));
      EXPECT_FALSE(db::index_missing(table_of("FK_DZIEN")));
      EXPECT_EQ(opened_, 1);
    }
    db::close_all_areas();
  }
}

// Another workstation holds the journal's table (as its own build of the index does) while
// this one would build the missing index: the wait is shown as the program's other waits for
// another workstation are, and Esc gives it up, the screen not opening; when the other lets the
// table go, the box closes and the build and the screen go on.
TEST_F(IndexBuildMenuTest, AWaitForAnotherWorkstationsTableIsShownAndEscGivesItUp) {
  for (const bool give_up : {true, false}) {
    SCOPED_TRACE(give_up ? "Esc" : "the other lets go");
    screen_->pictures.clear();
    opened_ = 0;
    auto other = std::make_unique<testing_support::Holder>(
        testing_support::Holder::TablePath{table_of("FK_DZIEN")},
        testing_support::Holder::WholeTable{});
    ASSERT_TRUE(other->held());
    fs::remove(index_of("FK_DZIEN"));  // the other keeps the file it opened
    screen_->while_shown("Czekam ... (Esc-Rezygnacja)", [&] {
      if (give_up)
        screen_->push_keys({term::K_ESC, term::K_ENTER});
      else
        other.reset();
    });
    bool box_at_change = false;
    rt::register_procedure("ZAPIS_KSIEGOWAN", [&](std::span<rt::Value>) {
      ++opened_;
      box_at_change = screen_->contains("Czekam");
      return rt::Value();
    });
    run();
    EXPECT_TRUE(screen_->ever_shown("Inne stanowisko używa indeksu 01/FK_DZIEN.cdx lub jego"));
    EXPECT_EQ(screen_->keys_left(), 0u);
    if (give_up) {
      EXPECT_TRUE(screen_->ever_shown("Zrezygnowano z czekania: inne stanowisko używa indeksu"));
      EXPECT_TRUE(screen_->ever_shown("01/FK_DZIEN.cdx lub jego tabeli."));
      EXPECT_EQ(opened_, 0);
      EXPECT_TRUE(db::index_missing(table_of("FK_DZIEN")));
    } else {
      EXPECT_FALSE(screen_->ever_shown("Zrezygnowano"));
      EXPECT_EQ(opened_, 1);
      EXPECT_FALSE(box_at_change);
      EXPECT_FALSE(db::index_missing(table_of("FK_DZIEN")));
    }
    other.reset();
    db::close_all_areas();
  }
}

}  // namespace
}  // namespace app
