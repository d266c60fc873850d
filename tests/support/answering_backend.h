// tests/support/answering_backend.h: a virtual screen that types prepared answers when their
// prompts first show, for screens that ask a question after work that polls for Esc (which
// drops the keys typed ahead).
#pragma once

#include <string>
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
    for (auto& a : answers_) {
      if (a.done) continue;
      bool seen = false;
      for (const auto& row : s.dump_utf8()) seen = seen || row.find(a.prompt) != std::string::npos;
      if (!seen) continue;
      a.done = true;
      for (int k : a.keys) push_key(k);
    }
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
};

}  // namespace testing_support
