// Shared fixture of the print tests: a virtual screen with scripted keys, a fresh variable
// store, a print job's variables and the capture device.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/print/device.h"
#include "platform/print/print.h"
#include "platform/rt/vars.h"
#include "platform/term/terminal.h"

// A virtual screen that remembers, at every key read, what stood on it and how long the
// program was willing to wait, so a test sees what a message said and whether it waited.
class ShotsBackend : public term::VirtualBackend {
 public:
  struct Read {
    std::string screen;
    std::string last_row;
    int timeout_ms;
  };
  int read_key(int timeout_ms) override {
    std::vector<std::string> rows = rows_utf8();
    std::string all;
    for (const auto& row : rows) all += row + "\n";
    reads.push_back({std::move(all), rows.empty() ? std::string() : rows.back(), timeout_ms});
    return term::VirtualBackend::read_key(timeout_ms);
  }
  int reads_showing(std::string_view utf8) const {
    int n = 0;
    for (const Read& r : reads) n += r.screen.find(utf8) != std::string::npos;
    return n;
  }
  // True when every read while the text stood waited for a key (and there was one).
  bool waited_showing(std::string_view utf8) const {
    int n = 0;
    for (const Read& r : reads) {
      if (r.screen.find(utf8) == std::string::npos) continue;
      if (r.timeout_ms >= 0) return false;
      ++n;
    }
    return n > 0;
  }
  std::vector<Read> reads;
};

// Installs a ShotsBackend for the life of the scope.
class ShotsScreen {
 public:
  ShotsScreen() {
    auto b = std::make_unique<ShotsBackend>();
    backend_ = b.get();
    term::install(std::move(b));
  }
  ShotsBackend& vb() { return *backend_; }

 private:
  term::VirtualScreenScope scope_;
  ShotsBackend* backend_;
};

// "a|b|^" stands for "a\r\nb\r\n\f": streams written in one line per case.
inline std::string stream_of(std::string_view s) {
  std::string out;
  for (char c : s) {
    if (c == '|')
      out += "\r\n";
    else if (c == '^')
      out += '\f';
    else
      out += c;
  }
  return out;
}

class PrintTest : public ::testing::Test {
 protected:
  PrintTest() {
    rt::clear_all_vars();
    rt::declare_public("p_licz_wie", rt::Value(60));
    vars_.emplace();
    vars_->set("urzadzenie", rt::Value(print::kPreview));
  }
  ~PrintTest() override {
    if (print::job_open()) print::DEV_CLOSE();
    vars_.reset();
    rt::clear_all_vars();
  }
  void keys(std::initializer_list<int> k) { screen_.vb().push_keys(k); }
  long var_num(std::string_view n) { return static_cast<long>(rt::get_var(n).num().to_int64()); }

  term::VirtualScreenScope screen_;
  print::CaptureScope capture_;
  std::optional<print::PrintJobVars> vars_;
};
