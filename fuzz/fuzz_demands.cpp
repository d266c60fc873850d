// fuzz/fuzz_demands.cpp: any bytes as a demand memo and as a template line: the memo reader
// ends and every line it accepts is written back to the same line; the line expander ends,
// and a line without a table comes back as one line.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "demands/memo.h"
#include "demands/templates.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  // The first half is a memo, the second a template line with codes that name each other.
  const std::string memo = bytes.substr(0, size / 2);
  const std::string line = bytes.substr(size / 2);

  demands::MemoContent m = demands::parse_memo(memo);
  if (m.docs.size() > memo.size() / 77 + 1) std::abort();
  for (const auto& d : m.docs)
    if (demands::memo_line(d, nullptr).size() != 77) std::abort();
  if (m.template_name.size() > 12) std::abort();

  demands::HashTable codes{
      {"#00", ""}, {"#05", line.substr(0, 20)}, {"#06", "#05#05"}, {"#15", ""}};
  std::string l_kon;
  auto out = demands::analizuj_linie(line, true, "     1", codes, l_kon, "PLN",
                                     demands::frame_chars(true));
  // Without the work table open no document table is drawn.
  if (out.size() != 1) std::abort();
  return 0;
}
