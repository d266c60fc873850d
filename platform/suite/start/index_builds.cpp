// platform/suite/start/index_builds.cpp: index builds shown with their progress and Esc, and the
// missing indexes built before a screen opens (rules in index_builds.h).
// Reads every table of the enterprise directory whose index is missing (opened and closed
// again); writes their index files, through the table engine.
#include "platform/suite/start/index_builds.h"

#include <exception>
#include <vector>

#include "data/tables.h"
#include "platform/db/dbf.h"
#include "platform/db/workarea.h"
#include "platform/rt/files.h"
#include "platform/term/terminal.h"
#include "platform/ui/messages.h"
#include "platform/ui/progress.h"
#include "platform/ui/window.h"

namespace suite {
namespace {

// The windows of the build under way; a build does not start another, but a stack costs
// nothing and closes the right ones if one ever did.
struct Shown {
  int box = 0;
  int bar = 0;
  bool stopped = false;  // by Esc
};
std::vector<Shown>& shown() {
  static std::vector<Shown> s;
  return s;
}

// The box of a build waiting for another workstation, 0 when none stands.
int& wait_box() {
  static int h = 0;
  return h;
}

void close_wait_box() {
  if (wait_box() == 0) return;
  ui::ZWIN(wait_box());
  wait_box() = 0;
}

// The look for Esc of a build and of its wait: the build holds the table and its index, and an
// opening or a change stands around both, so it must not settle another workstation's change
// into them meanwhile (the screen's next key does that).
bool esc_pressed() {
  term::KeyHookPause pause;
  return ui::PRZERWANIE();
}

void begin(const std::string& index_path, uint64_t rows) {
  close_wait_box();  // the build has what it waited for
  Shown s;
  if (rows >= kIndexBuildShownFrom) {
    s.box =
        ui::KOM4({"Zakl`adanie indeksu " + ui::shown_path(index_path) + " ...", "Esc-Przerwanie"});
    s.bar = ui::INITPROGRES();
  }
  shown().push_back(s);
}

bool step(uint64_t done, uint64_t total) {
  if (shown().empty() || shown().back().bar == 0) return true;
  ui::GOPROGRES(static_cast<long long>(done), static_cast<long long>(total));
  if (esc_pressed()) shown().back().stopped = true;
  return !shown().back().stopped;
}

void end() {
  if (shown().empty()) return;
  const Shown s = shown().back();
  shown().pop_back();
  // Esc typed while the file was written came too late to stop it, and was meant for this
  // box: it is dropped with the other keys typed over it, not left to stop the next build.
  // After an Esc that stopped it, what follows is typed for the message that tells it.
  if (s.bar != 0 && !s.stopped) (void)esc_pressed();
  if (s.bar != 0) ui::ZWIN(s.bar);
  if (s.box != 0) ui::ZWIN(s.box);
}

bool waiting(const std::string& index_path) {
  if (wait_box() == 0)
    wait_box() = ui::KOM4(
        {"Inne stanowisko ux`ywa indeksu " + ui::shown_path(index_path) + " lub jego tabeli.",
         "Czekam ... (Esc-Rezygnacja)"});
  return !esc_pressed();
}

constexpr const char* kBuildAlias = "_INDEKS_";

}  // namespace

void show_index_builds() {
  db::set_rebuild_display(
      {.begin = begin, .step = step, .end = end, .waiting = waiting, .waited = close_wait_box});
}

bool build_missing_indexes(const std::string& dir) {
  std::vector<const data::TableSpec*> tables;
  for (const data::TableSpec& t : data::enterprise_tables()) tables.push_back(&t);
  tables.push_back(&data::noty_daw_table());
  for (const data::TableSpec* t : tables) {
    const std::string path = db::find_file_nocase(dir + t->name + ".dbf");
    if (!rt::file_exists(path) || !db::index_missing(path)) continue;
    db::SelectionGuard keep;
    try {
      db::close_area(db::open_area(path, kBuildAlias, db::OpenMode::Shared));
    } catch (const db::RebuildStopped& e) {
      ui::KOM3(ui::failure_text(e));
      return false;
    } catch (const std::exception&) {
      // Held by another workstation, or unreadable: the screen's own opening meets it and
      // tells it as such.
    }
  }
  return true;
}

}  // namespace suite
