// platform/rt/memfile.cpp: reading and writing memory files.
//
// Layout (the classic dBASE memory file). Per variable a 32-byte header, then its value:
//   offset  size  content
//   0       11    name, upper case, NUL-padded (at most 10 characters and a NUL)
//   11      1     type with the high bit set: 0xC3 'C', 0xCE 'N', 0xC4 'D', 0xCC 'L'
//   12      4     reserved (0)
//   16      1     C: length low byte;  N: width;  D: 8;  L: 1
//   17      1     C: length high byte; N: decimals; D, L: 0
//   18      14    reserved (0)
//   32      ...   C: length bytes, the text and a closing NUL (length = text + 1)
//                 N: 8-byte little-endian IEEE double
//                 D: 8-byte little-endian IEEE double, the Julian day number (0: empty)
//                 L: 1 byte, 1 true, 0 false
// After the last variable one byte 0x1A.
//
// Invariants: (1) a number is read back exactly: the double is rounded to the decimals
// written beside it; (2) a reader accepts type bytes without the high bit, a file without
// the closing 0x1A and anything after it, because other dBASE tools write them so;
// (3) a restore decodes the whole file before it assigns the first variable.
#include "platform/rt/memfile.h"

#include <fcntl.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <cmath>
#include <cstring>

#include "platform/rt/files.h"
#include "platform/rt/vars.h"

namespace rt {

namespace {

constexpr size_t kHeader = 32;
constexpr unsigned char kEnd = 0x1A;
constexpr int32_t kJulianOfDayZero = 1721425;  // Julian day of our day number 0
constexpr double kFirstJulian = 1721426;       // 1 January of year 1
constexpr double kLastJulian = 5373484;        // 31 December 9999
constexpr size_t kMaxFile = 64u << 20;         // far beyond any settings file

void put_double(std::string& out, double v) {
  uint64_t bits = std::bit_cast<uint64_t>(v);
  for (int i = 0; i < 8; ++i) out += static_cast<char>((bits >> (8 * i)) & 0xFF);
}

double get_double(const unsigned char* p) {
  uint64_t bits = 0;
  for (int i = 7; i >= 0; --i) bits = (bits << 8) | p[i];
  return std::bit_cast<double>(bits);
}

// Width of a number as STR would write it, for the header's width byte.
int number_width(const Decimal& d) {
  size_t w = d.to_string().size();
  return w > 255 ? 255 : static_cast<int>(w);
}

void put_header(std::string& out, const std::string& key, char type, int len, int dec) {
  char h[kHeader] = {};
  std::memcpy(h, key.data(), key.size() < 10 ? key.size() : 10);
  h[11] = static_cast<char>(static_cast<unsigned char>(type) | 0x80);
  h[16] = static_cast<char>(len & 0xFF);
  h[17] = static_cast<char>(dec & 0xFF);
  out.append(h, kHeader);
}

bool valid_name(std::string_view n) {
  if (n.empty()) return false;
  for (char c : n) {
    bool ok =
        (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    if (!ok) return false;
  }
  return true;
}

std::string at_byte(const std::string& what, size_t offset) {
  return what + " at byte " + std::to_string(offset);
}

// A number from its double and the decimals written beside it. When another tool wrote
// fewer decimals than the double carries, more are kept so that nothing is rounded away.
bool number_from_double(double v, int dec, Decimal* out) {
  if (!std::isfinite(v)) return false;
  if (dec > Decimal::kMaxScale) dec = Decimal::kMaxScale;
  if (std::fabs(v) * std::pow(10.0, dec) >= 1e36) return false;
  Decimal d = Decimal::from_double(v, dec);
  double tolerance = 1e-9 * (std::fabs(v) > 1 ? std::fabs(v) : 1);
  while (dec < 15 && std::fabs(d.to_double() - v) > tolerance) {
    ++dec;
    d = Decimal::from_double(v, dec);
  }
  *out = d;
  return true;
}

bool decode_value(const unsigned char* h, const unsigned char* p, size_t avail, size_t at, Value* v,
                  size_t* used, std::string* error) {
  char type = static_cast<char>(h[11] & 0x7F);
  switch (type) {
    case 'C': {
      size_t len = h[16] + 256u * h[17];
      if (len > avail) return *error = at_byte("text value cut short", at), false;
      size_t text_len = (len > 0 && p[len - 1] == 0) ? len - 1 : len;
      *v = Value(std::string(reinterpret_cast<const char*>(p), text_len));
      *used = len;
      return true;
    }
    case 'N': {
      if (avail < 8) return *error = at_byte("number cut short", at), false;
      Decimal d;
      if (!number_from_double(get_double(p), h[17], &d))
        return *error = at_byte("number out of range", at), false;
      *v = Value(d);
      *used = 8;
      return true;
    }
    case 'D': {
      if (avail < 8) return *error = at_byte("date cut short", at), false;
      double jd = get_double(p);
      if (jd == 0) {
        *v = Value(Date());
      } else {
        if (!std::isfinite(jd) || jd < kFirstJulian || jd >= kLastJulian + 1)
          return *error = at_byte("date out of range", at), false;
        *v = Value(Date::from_days(static_cast<int32_t>(jd) - kJulianOfDayZero));
      }
      *used = 8;
      return true;
    }
    case 'L': {
      if (avail < 1) return *error = at_byte("logical value cut short", at), false;
      *v = Value(p[0] != 0);
      *used = 1;
      return true;
    }
    default:
      return *error = at_byte("unknown variable type", at - kHeader + 11), false;
  }
}

std::string errno_text(int e) {
  return std::strerror(e);
}

// Reads a whole file; answers 0 or the system's error number.
int read_whole(const std::string& file, std::string* bytes) {
  int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno;
  int e = 0;
  char buf[65536];
  while (true) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      e = errno;
      break;
    }
    if (n == 0) break;
    bytes->append(buf, static_cast<size_t>(n));
    if (bytes->size() > kMaxFile) {
      e = EFBIG;
      break;
    }
  }
  ::close(fd);
  return e;
}

}  // namespace

std::string mem_file_name(std::string_view program_path) {
  size_t sep = program_path.find_last_of("\\/");
  std::string_view last =
      sep == std::string_view::npos ? program_path : program_path.substr(sep + 1);
  std::string name(program_path);
  if (last.find('.') == std::string_view::npos) name += ".mem";
  return name;
}

bool encode_mem(const std::vector<MemVar>& vars, std::string* out, std::string* error) {
  std::string bytes;
  for (const MemVar& mv : vars) {
    std::string key = var_key(mv.name);
    // A name the reader would refuse would make the whole file unreadable.
    if (!valid_name(key)) {
      if (error) *error = "variable \"" + key + "\": name cannot be stored in a memory file";
      return false;
    }
    const Value& v = mv.value;
    if (v.is_text()) {
      size_t len = v.text().size() + 1;
      if (len > 0xFFFF) {
        if (error) *error = "variable " + key + ": text too long for a memory file";
        return false;
      }
      put_header(bytes, key, 'C', static_cast<int>(len & 0xFF), static_cast<int>(len >> 8));
      bytes += v.text();
      bytes += '\0';
    } else if (v.is_number()) {
      put_header(bytes, key, 'N', number_width(v.num()), v.num().scale());
      put_double(bytes, v.num().to_double());
    } else if (v.is_date()) {
      put_header(bytes, key, 'D', 8, 0);
      Date d = v.date();
      put_double(bytes, d.empty() ? 0.0 : static_cast<double>(d.days() + kJulianOfDayZero));
    } else if (v.is_logical()) {
      put_header(bytes, key, 'L', 1, 0);
      bytes += static_cast<char>(v.logical() ? 1 : 0);
    }
  }
  bytes += static_cast<char>(kEnd);
  *out = std::move(bytes);
  return true;
}

bool decode_mem(std::string_view bytes, std::vector<MemVar>* out, std::string* error) {
  std::vector<MemVar> vars;
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  size_t pos = 0, size = bytes.size();
  while (pos < size && data[pos] != kEnd) {
    if (size - pos < kHeader) return *error = at_byte("variable header cut short", pos), false;
    const unsigned char* h = data + pos;
    size_t name_len = 0;
    while (name_len < 11 && h[name_len] != 0) ++name_len;
    std::string_view name(reinterpret_cast<const char*>(h), name_len);
    if (name_len > 10 || !valid_name(name))
      return *error = at_byte("invalid variable name", pos), false;
    MemVar mv;
    mv.name = std::string(name);
    size_t used = 0;
    pos += kHeader;
    if (!decode_value(h, data + pos, size - pos, pos, &mv.value, &used, error)) return false;
    pos += used;
    vars.push_back(std::move(mv));
  }
  *out = std::move(vars);
  return true;
}

bool save_vars(std::string_view path, std::string_view pattern, std::string* error) {
  std::vector<MemVar> vars;
  for (const std::string& name : vars_matching(pattern)) {
    const Value* v = read_var(name);
    if (v && (v->is_text() || v->is_number() || v->is_date() || v->is_logical()))
      vars.push_back({name, *v});
  }
  std::string bytes, why;
  std::string target = native_path(mem_file_name(path));
  if (!encode_mem(vars, &bytes, &why) || !replace_file_whole(target, bytes, &why)) {
    if (error) *error = why;
    return false;
  }
  return true;
}

RestResult RESTFROM(std::string_view path) {
  RestResult r;
  std::string file = native_path(mem_file_name(path));
  std::string bytes, why;
  int e = read_whole(file, &bytes);
  if (e == ENOENT || e == ENOTDIR) {
    r.missing = true;
    return r;
  }
  if (e != 0) {
    r.ok = false;
    r.error =
        file + ": " + (e == EFBIG ? std::string("too large for a memory file") : errno_text(e));
    return r;
  }
  std::vector<MemVar> vars;
  if (!decode_mem(bytes, &vars, &why)) {
    r.ok = false;
    r.error = file + ": damaged memory file: " + why;
    return r;
  }
  for (MemVar& mv : vars) {
    if (Value* existing = find_var(mv.name))
      *existing = std::move(mv.value);
    else
      declare_public(mv.name, std::move(mv.value));
    ++r.restored;
  }
  return r;
}

}  // namespace rt
