// Shared fixture of the print tests: a virtual screen with scripted keys, a fresh variable
// store, a print job's variables and the capture device.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/print/device.h"
#include "platform/print/print.h"
#include "platform/rt/vars.h"
#include "platform/term/terminal.h"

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
