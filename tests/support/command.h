// tests/support/command.h: what the independent table readers (python3-dbf, Perl XBase) say
// of our files: a shell command's output, and bytes as hex so that a reader's line can carry
// a binary key or field.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace testing_support {

// Everything the command wrote to its standard output; empty when it could not start.
inline std::string command_output(const std::string& cmd) {
  std::string out;
  FILE* p = ::popen(cmd.c_str(), "r");
  if (p == nullptr) return out;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  ::pclose(p);
  return out;
}

// Two lower-case hex digits per byte.
inline std::string hex(std::string_view s) {
  static const char* digits = "0123456789abcdef";
  std::string h;
  for (unsigned char c : s) {
    h += digits[c >> 4];
    h += digits[c & 15];
  }
  return h;
}

}  // namespace testing_support
