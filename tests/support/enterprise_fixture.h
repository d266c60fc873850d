// tests/support/enterprise_fixture.h: the start that the fixtures working in enterprise "01 "
// branch "01" share: the variables cleared and the enterprise's publics declared with those a
// fixture adds, its throw-away data directory with deleted rows hidden as the program hides
// them, a virtual screen that keeps every picture it showed, and the check that a damaged
// table stops an operation with its message.
// Not here: the rows, settings and stand-in procedures of one subsystem (each fixture adds its
// own), the data directory itself (datadir_fixture.h).
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/db/dblib.h"
#include "platform/rt/value.h"
#include "platform/rt/vars.h"
#include "platform/term/keys.h"
#include "platform/term/terminal.h"
#include "platform/ui/colours.h"
#include "platform/ui/statline.h"
#include "platform/ui/window.h"
#include "tests/support/datadir_fixture.h"

namespace testing_support {

// Publics by name, declared in this order.
using Publics = std::vector<std::pair<const char*, rt::Value>>;

// No variables left from an earlier test: only enterprise "01 " and branch "01" (p_przds,
// p_zkld) and the fixture's own publics.
inline void declare_enterprise_publics(const Publics& more = {}) {
  rt::clear_all_vars();
  rt::declare_public("p_przds", rt::Value("01 "));
  rt::declare_public("p_zkld", rt::Value("01"));
  for (const auto& [name, value] : more) rt::declare_public(name, value);
}

// A data directory with enterprise 01's tables, deleted rows hidden as the program runs.
inline std::unique_ptr<DataDir> enterprise_data_dir() {
  db::set_deleted_rule(true);
  return std::make_unique<DataDir>();
}

// A virtual screen that keeps the text of every picture it showed, so that a test can ask
// whether a message was ever on screen after its box has closed again, and the picture that
// stood when each key was read (what the user saw as they pressed it).
class RecordingBackend : public term::VirtualBackend {
 public:
  void flush(const term::Screen& s) override {
    term::VirtualBackend::flush(s);
    std::string all;
    for (const auto& row : s.dump_utf8()) all += row + "\n";
    if (pictures.empty() || pictures.back() != all) pictures.push_back(std::move(all));
  }
  int read_key(int timeout_ms) override {
    // A hook may set the next one (the same question asked again later): that one waits for
    // a later key.
    for (size_t i = 0, n = hooks_.size(); i < n; ++i) {
      if (hooks_[i].done || !on_screen(hooks_[i].utf8)) continue;
      hooks_[i].done = true;
      const std::function<void()> act = hooks_[i].act;
      act();
    }
    if (!key_ready()) return term::VirtualBackend::read_key(timeout_ms);
    std::vector<std::string> rows = rows_utf8();
    const int k = term::VirtualBackend::read_key(timeout_ms);
    if (k != term::K_NONE) at_key.push_back(std::move(rows));
    return k;
  }
  bool ever_shown(std::string_view utf8) const { return pictures_with(utf8) > 0; }
  // How many pictures showed the text: a message told once stands on one.
  int pictures_with(std::string_view utf8) const {
    int n = 0;
    for (const auto& p : pictures)
      if (p.find(utf8) != std::string::npos) ++n;
    return n;
  }
  // Runs `act` once, when a key is first read while the UTF-8 text stands on the screen: what
  // another workstation does while the user looks at a question. `act` may set another.
  void while_shown(std::string utf8, std::function<void()> act) {
    hooks_.push_back({std::move(utf8), std::move(act), false});
  }
  std::vector<std::string> pictures;
  std::vector<std::vector<std::string>> at_key;  // rows (UTF-8) as each key was read

 private:
  bool on_screen(const std::string& utf8) {
    for (const auto& row : rows_utf8())
      if (row.find(utf8) != std::string::npos) return true;
    return false;
  }
  struct Hook {
    std::string utf8;
    std::function<void()> act;
    bool done;
  };
  std::vector<Hook> hooks_;
};

// Runs `run` with the enterprise's `table` cut off and one key typed for a message, on the
// recording screen: succeeds when the run stopped at the message of a table set that could
// not be opened, naming the file as damaged, and took the key (not a silent return).
inline ::testing::AssertionResult names_damaged_table(DataDir& data, RecordingBackend& screen,
                                                      const std::string& table,
                                                      const std::function<void()>& run) {
  data.cut_off(table);
  screen.pictures.clear();
  screen.push_keys({term::K_ENTER});
  run();
  if (screen.keys_left() != 0) return ::testing::AssertionFailure() << "no message waited";
  if (!screen.ever_shown("Nie można otworzyć tabel danych."))
    return ::testing::AssertionFailure() << "not the message of a table set";
  if (!screen.ever_shown("Plik 01/" + table + ".dbf jest uszkodzony."))
    return ::testing::AssertionFailure() << "the file is not named";
  return ::testing::AssertionSuccess();
}

// A fresh 25x80 virtual screen in `scope` with the status line and colour sets at their
// defaults, and a `Backend` installed as its back end; answers that back end.
template <class Backend = RecordingBackend>
Backend* open_recording_screen(std::unique_ptr<term::VirtualScreenScope>& scope) {
  ui::reset_statline();
  ui::reset_colours();
  scope = std::make_unique<term::VirtualScreenScope>(25, 80);
  auto backend = std::make_unique<Backend>();
  Backend* installed = backend.get();
  term::install(std::move(backend));
  return installed;
}

// The text of the rows above the status line.
inline std::vector<std::string> rows_above_status() {
  const term::Screen& s = term::screen();
  std::vector<std::string> rows;
  for (int r = 0; r < s.rows() - 1; ++r) rows.push_back(s.text(r));
  return rows;
}

// The main menu's screen as a screen opened from it finds it: the frame down to the line above
// the status line, with text inside. Answers the rows above the status line, to compare with
// what stands there once the screen has closed.
inline std::vector<std::string> draw_menu_behind() {
  term::Screen& s = term::screen();
  s.fill(0, 0, s.rows() - 2, s.cols() - 1, '.', term::make_attr(7, 1));
  ui::draw_frame(0, 0, s.rows() - 2, s.cols() - 1, true, term::make_attr(15, 1));
  s.put(s.rows() / 2, 10, "MENU GLOWNE", term::make_attr(14, 1));
  return rows_above_status();
}

}  // namespace testing_support
