// fuzz/fuzz_transfer.cpp: any values in the transfer data array, laid out in each of the
// ten home-banking formats under every quote setting, give either a refusal with a message
// or whole records: one line each, with the format's count of fields and sub-fields.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "transfers/writer.h"

namespace {

void require(bool ok) {
  if (!ok) std::abort();
}

// Splits on `sep` outside double quotes; a doubled quote inside a quoted field is one quote.
std::vector<std::string> fields(std::string_view line, char sep) {
  std::vector<std::string> out(1);
  bool quoted = false;
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (c == '"') {
      if (quoted && i + 1 < line.size() && line[i + 1] == '"')
        out.back() += c, ++i;
      else
        quoted = !quoted;
    } else if (c == sep && !quoted) {
      out.emplace_back();
    } else {
      out.back() += c;
    }
  }
  require(!quoted);
  return out;
}

size_t count_of(std::string_view s, std::string_view what) {
  size_t n = 0;
  for (size_t p = s.find(what); p != std::string_view::npos; p = s.find(what, p + what.size())) ++n;
  return n;
}

void check(std::string_view bytes, int format, bool split, bool header) {
  require(bytes.ends_with("\r\n"));
  std::vector<std::string_view> lines;
  for (size_t p = 0; p < bytes.size();) {
    const size_t e = bytes.find("\r\n", p);
    require(e != std::string_view::npos);
    lines.push_back(bytes.substr(p, e - p));
    p = e + 2;
  }
  for (auto l : lines)
    require(l.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos);
  const std::string_view rec = lines.back();
  if (!split && format == 2) {
    require(lines.size() == (header ? 2u : 1u));
    require(count_of(rec, "|") == 9);
  } else if (!split && format == 3) {
    require(rec.size() == 699);
  } else if (!split && (format == 4 || format == 5)) {
    const auto f = fields(rec, ' ');
    require(f.size() == (format == 4 ? 10u : 14u));
    require(count_of(rec, "???") == (format == 4 ? 7u : 9u));
  } else {
    const auto f = fields(rec, ',');
    require(f.size() == (format != 1 ? 16u : 15u));  // format 1 and its split variant end at 15
    require(fields(f[7], '|').size() == 4 && fields(f[8], '|').size() == 4);
    require(fields(f[11], '|').size() == (split ? 1u : 4u));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view in(reinterpret_cast<const char*>(data), size);
  transfers::TransferData d;
  d[8] = "10500028";
  // Records of the input: element number, kind, length, then the bytes.
  while (in.size() >= 3) {
    const int n = 1 + static_cast<uint8_t>(in[0]) % transfers::TransferData::kSize;
    const int kind = static_cast<uint8_t>(in[1]) % 3;
    const size_t len = std::min<size_t>(static_cast<uint8_t>(in[2]), in.size() - 3);
    const std::string_view v = in.substr(3, len);
    in.remove_prefix(3 + len);
    if (kind == 0) {
      d[n] = std::string(v);
    } else if (kind == 1) {
      int64_t units = 0;
      for (char c : v) units = units * 31 + static_cast<uint8_t>(c);
      d[n] = rt::Value(rt::Decimal::from_units(units % 100000000000000000LL, len % 4));
    } else {
      int32_t days = 0;
      for (char c : v) days = days * 7 + static_cast<uint8_t>(c);
      d[n] = rt::Value(rt::Date::from_days(std::abs(days % 3000000)));
    }
  }
  for (bool split : {false, true})
    for (int format = 1; format <= (split ? 3 : 7); ++format)
      for (int quotes = 1; quotes <= 3; ++quotes)
        for (bool header : {true, false}) {
          const auto r = transfers::render_transfer(d, format, split, header, {2, quotes, quotes});
          if (!r.ok) {
            require(!r.message.empty());
            continue;
          }
          check(r.bytes, format, split, header);
        }
  return 0;
}
