// tests/support/answering_backend.h: a virtual screen that types prepared answers when their
// prompts first show, for screens that ask a question after work that polls for Esc (which
// drops the keys typed ahead).
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/term/terminal.h"

namespace testing_support {

// A virtual screen that types a prepared answer when a prompt first shows: work that polls
// for Esc drops keys typed ahead, so the keys of a question asked after such work wait here.
class AnsweringBackend : public term::VirtualBackend {
 public:
  void flush(const term::Screen& s) override {
    term::VirtualBackend::flush(s);
    const std::vector<std::string> rows = s.dump_utf8();
    auto on_screen = [&rows](const std::string& text) {
      for (const auto& row : rows)
        if (row.find(text) != std::string::npos) return true;
      return false;
    };
    for (auto& w : watched_) w.seen = w.seen || on_screen(w.text);
    for (auto& a : answers_) {
      if (a.done || !on_screen(a.prompt)) continue;
      a.done = true;
      for (int k : a.keys) push_key(k);
    }
  }
  // From now on notes whether the UTF-8 text ever stands on the screen: a message shown
  // with a timeout takes no key in a test, so a count of keys cannot tell it was shown.
  void watch(std::string utf8) { watched_.push_back({std::move(utf8), false}); }
  bool seen(std::string_view utf8) const {
    for (const auto& w : watched_)
      if (w.text == utf8) return w.seen;
    return false;
  }
  // Keys typed once when the UTF-8 text first stands on the screen.
  void answer(std::string prompt, std::vector<int> keys) {
    answers_.push_back({std::move(prompt), std::move(keys), false});
  }
  bool all_answered() const {
    for (const auto& a : answers_)
      if (!a.done) return false;
    return true;
  }

 private:
  struct Answer {
    std::string prompt;
    std::vector<int> keys;
    bool done;
  };
  std::vector<Answer> answers_;
  struct Watched {
    std::string text;
    bool seen;
  };
  std::vector<Watched> watched_;
};

}  // namespace testing_support
