// platform/db/dbf.cpp: a table file: create, open and check the header, read and write
// records, locked appends, zap and pack. Field values are in dbf_fields.cpp.
#include "platform/db/dbf.h"

#include <time.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>
#include <thread>

#include "platform/db/dbf_format.h"
#include "platform/db/fileio.h"
#include "platform/db/oslock.h"
#include "platform/rt/text.h"

namespace db {

namespace {

WriteWatch* g_watch = nullptr;
LooseWriteWatch g_loose;

// How often a reader tries without a lock while writes are under way, and how long a row's
// bytes are waited for (a write holds them for the length of one write).
constexpr int kOptimisticReads = 8;
constexpr int kRowBytesTimeoutMs = 200;
// The bytes a walk reads at once, and how long a window stands for writers on other
// machines, which the shared count does not see: a walk meets their changes within this
// time, as one reading row by row would.
constexpr uint32_t kWindowBytes = 64 * 1024;
constexpr int64_t kWindowLifeMs = 20;

int64_t now_ms() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC_COARSE, &ts);
  return int64_t{ts.tv_sec} * 1000 + ts.tv_nsec / 1000000;
}

// The memo file beside a table: the table's name with its extension replaced by .dbt, in
// the case of the table's own extension.
std::string memo_path_for(const std::string& table_path) {
  auto slash = table_path.find_last_of('/');
  auto dot = table_path.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) {
    return table_path + ".dbt";
  }
  std::string ext = table_path.substr(dot + 1);
  bool upper_ext = !ext.empty() && std::all_of(ext.begin(), ext.end(), [](char c) {
    return !std::islower(static_cast<unsigned char>(c));
  });
  return table_path.substr(0, dot) + (upper_ext ? ".DBT" : ".dbt");
}

std::string normalise(std::string path) {
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

void today_bytes(unsigned char* p) {
  time_t now = ::time(nullptr);
  struct tm tm {};
  ::localtime_r(&now, &tm);
  p[0] = static_cast<unsigned char>(tm.tm_year);
  p[1] = static_cast<unsigned char>(tm.tm_mon + 1);
  p[2] = static_cast<unsigned char>(tm.tm_mday);
}

bool valid_name(std::string_view n) {
  if (n.empty() || n.size() > 10) return false;
  if (!std::isalpha(static_cast<unsigned char>(n[0])) && n[0] != '_') return false;
  return std::all_of(n.begin(), n.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
  });
}

// Why a declared field cannot be stored, or empty when it can.
std::string field_problem(const FieldSpec& f) {
  if (!valid_name(f.name)) return "the field name '" + f.name + "' is not a valid name";
  switch (std::toupper(static_cast<unsigned char>(f.type))) {
    case 'C':
      if (f.width < 1 || f.width > 254) return "character field " + f.name + " needs width 1-254";
      return f.decimals == 0 ? "" : "character field " + f.name + " has decimals";
    case 'N':
    case 'F':
      if (f.width < 1 || f.width > 20) return "numeric field " + f.name + " needs width 1-20";
      if (f.decimals < 0 || (f.decimals > 0 && f.decimals > f.width - 2)) {
        return "numeric field " + f.name + " has too many decimals for its width";
      }
      return "";
    case 'D':
      return f.width == 8 || f.width == 0 ? "" : "date field " + f.name + " must be 8 wide";
    case 'L':
      return f.width == 1 || f.width == 0 ? "" : "logical field " + f.name + " must be 1 wide";
    case 'M':
      return f.width == 10 || f.width == 0 ? "" : "memo field " + f.name + " must be 10 wide";
    default:
      return "field " + f.name + " has the unknown type '" + std::string(1, f.type) + "'";
  }
}

// Why a field read from a table's header cannot be served, or empty. Looser than
// field_problem where other tools are looser than we are (C of 255, N with few integers).
std::string descriptor_problem(const Field& f) {
  if (!valid_name(f.name)) {
    return "the field name '" + fmt::printable(f.name) + "' is not a valid name";
  }
  switch (f.type) {
    case 'C':
      return f.width >= 1 ? "" : "character field " + f.name + " has width 0";
    case 'N':
    case 'F':
      if (f.width < 1 || f.width > 20) return "numeric field " + f.name + " is wider than 20";
      return f.decimals < f.width ? "" : "numeric field " + f.name + " has too many decimals";
    case 'D':
      return f.width == 8 ? "" : "date field " + f.name + " must be 8 wide";
    case 'L':
      return f.width == 1 ? "" : "logical field " + f.name + " must be 1 wide";
    case 'M':
      return f.width == fmt::kMemoPointerWidth ? "" : "memo field " + f.name + " must be 10 wide";
    default: {
      char shown[8];
      if (std::isprint(static_cast<unsigned char>(f.type))) {
        std::snprintf(shown, sizeof shown, "'%c'", f.type);
      } else {
        std::snprintf(shown, sizeof shown, "0x%02X", static_cast<unsigned char>(f.type));
      }
      return "field " + f.name + " has the type " + shown + ", which is not served here";
    }
  }
}

int default_width(char type, int width) {
  switch (type) {
    case 'D':
      return 8;
    case 'L':
      return 1;
    case 'M':
      return fmt::kMemoPointerWidth;
    default:
      return width;
  }
}

}  // namespace

void set_write_watch(WriteWatch* w) {
  g_watch = w;
}

void set_loose_write_watch(LooseWriteWatch w) {
  g_loose = std::move(w);
}

WriteWatch* write_watch() {
  return g_watch;
}

void Dbf::create(const std::string& raw_path, const std::vector<FieldSpec>& fields,
                 CreateMode mode) {
  std::string path = normalise(raw_path);
  if (fields.empty() || fields.size() > fmt::kMaxFields) {
    throw DbfError(path + ": a table needs 1 to 255 fields");
  }
  std::vector<std::string> names;
  uint32_t reclen = 1;
  bool memo = false;
  std::string desc;
  for (const FieldSpec& f : fields) {
    if (std::string why = field_problem(f); !why.empty()) throw DbfError(path + ": " + why);
    std::string name = rt::UPPER(f.name);
    if (std::find(names.begin(), names.end(), name) != names.end()) {
      throw DbfError(path + ": the field " + name + " is declared twice");
    }
    names.push_back(name);
    char type = static_cast<char>(std::toupper(static_cast<unsigned char>(f.type)));
    int width = default_width(type, f.width);
    memo = memo || type == 'M';
    unsigned char d[fmt::kDescriptorSize] = {};
    std::memcpy(d + fmt::kDescName, name.data(), name.size());
    d[fmt::kDescType] = static_cast<unsigned char>(type);
    d[fmt::kDescWidth] = static_cast<unsigned char>(width);
    d[fmt::kDescDecimals] = static_cast<unsigned char>(type == 'N' || type == 'F' ? f.decimals : 0);
    desc.append(reinterpret_cast<char*>(d), sizeof d);
    reclen += static_cast<uint32_t>(width);
  }
  if (reclen > 65535) throw DbfError(path + ": the record is longer than 65535 bytes");
  uint32_t hlen = fmt::kHeaderSize + static_cast<uint32_t>(desc.size()) + 1;
  std::string file(fmt::kHeaderSize, '\0');
  auto* h = reinterpret_cast<unsigned char*>(file.data());
  h[0] = memo ? fmt::kVersionMemo : fmt::kVersionPlain;
  today_bytes(h + fmt::kOffDate);
  fmt::put_u16(h + fmt::kOffHeaderLen, static_cast<uint16_t>(hlen));
  fmt::put_u16(h + fmt::kOffRecordLen, static_cast<uint16_t>(reclen));
  h[fmt::kOffLanguage] = fmt::kLanguageCp852;
  file += desc;
  file += static_cast<char>(fmt::kDescriptorEnd);
  file += static_cast<char>(fmt::kEofMark);

  const bool fresh = mode == CreateMode::New;
  // A replaced table gets its memo file first, so that a table with memo fields never
  // exists without one; a new private table is claimed first, so that a name already taken
  // leaves nothing behind.
  if (memo && !fresh) Dbt::create(memo_path_for(path), false);
  io::Fd fd(io::create_file(path, fresh));
  if (fd.get() < 0) {
    const int err = errno;
    throw DbfError(rt::fault_of_errno(err), path,
                   path + ": cannot create the table: " + std::strerror(err));
  }
  try {
    if (memo && fresh) Dbt::create(memo_path_for(path), true);
    io::pwrite_full(fd.get(), file.data(), file.size(), 0, path);
  } catch (const std::exception& e) {
    if (fresh) io::remove_file(path);
    const auto* f = dynamic_cast<const rt::FileFault*>(&e);
    throw DbfError(f ? f->kind() : rt::Fault::Other, path,
                   path + ": cannot write the table: " + e.what());
  }
}

Dbf Dbf::open(const std::string& raw_path, OpenMode mode, int lock_timeout_ms) {
  Dbf t;
  t.path_ = find_file_nocase(normalise(raw_path));
  t.mode_ = mode;
  io::Fd fd(io::open_file(t.path_, mode == OpenMode::ReadOnly));
  if (fd.get() < 0) {
    const int err = errno;
    throw DbfError(rt::fault_of_errno(err), t.path_,
                   t.path_ + ": cannot open the table: " + std::strerror(err));
  }
  LockMode lm = mode == OpenMode::Exclusive ? LockMode::Exclusive : LockMode::Shared;
  if (!lock_range(fd.get(), kOpenLockOffset, 1, lm, lock_timeout_ms)) {
    throw DbfBusy(t.path_ + (mode == OpenMode::Exclusive
                                 ? ": the table is in use by another workstation"
                                 : ": the table is open exclusively by another workstation"));
  }
  t.fd_ = fd.release();
  t.locks_ = TableLocks(t.fd_);
  t.writes_ = shared_write_count(t.fd_);
  t.load_header();
  if (mode != OpenMode::ReadOnly) t.mend_end_mark();
  bool has_memo_field =
      std::any_of(t.fields_.begin(), t.fields_.end(), [](const Field& f) { return f.type == 'M'; });
  if (has_memo_field) {
    std::string mp = find_file_nocase(memo_path_for(t.path_));
    t.memo_ = std::make_unique<Dbt>(Dbt::open(mp, mode == OpenMode::ReadOnly));
  }
  return t;
}

void Dbf::load_header() {
  unsigned char h[fmt::kHeaderSize];
  if (io::pread_full(fd_, h, sizeof h, 0, path_) != sizeof h) {
    fail("the header is truncated: this is no table");
  }
  // The size is taken after the count: an appender writes its row before raising the
  // count, so a count read earlier never exceeds the rows of a size read later.
  const uint64_t size = io::file_size(fd_, path_);
  version_ = h[0];
  if (version_ != fmt::kVersionPlain && version_ != fmt::kVersionMemo) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "0x%02X", version_);
    fail(std::string("this is no dBASE III table (version byte ") + hex + ")");
  }
  header_length_ = fmt::get_u16(h + fmt::kOffHeaderLen);
  record_length_ = fmt::get_u16(h + fmt::kOffRecordLen);
  uint32_t count = fmt::get_u32(h + fmt::kOffCount);
  if (header_length_ < fmt::kHeaderSize + fmt::kDescriptorSize + 1 || header_length_ > size) {
    fail("the header length " + std::to_string(header_length_) + " is wrong");
  }
  std::string desc(header_length_ - fmt::kHeaderSize, '\0');
  if (io::pread_full(fd_, desc.data(), desc.size(), fmt::kHeaderSize, path_) != desc.size()) {
    fail("the field descriptors are truncated");
  }
  size_t pos = 0;
  uint32_t offset = 1;
  while (pos < desc.size() && static_cast<unsigned char>(desc[pos]) != fmt::kDescriptorEnd) {
    if (pos + fmt::kDescriptorSize > desc.size()) {
      fail("the field descriptors do not end with 0x0D");
    }
    const auto* d = reinterpret_cast<const unsigned char*>(desc.data() + pos);
    Field f;
    size_t n = 0;
    while (n < fmt::kDescNameLen && d[n] != 0) ++n;
    f.name = rt::UPPER(std::string_view(reinterpret_cast<const char*>(d), n));
    f.type = static_cast<char>(d[fmt::kDescType]);
    f.width = d[fmt::kDescWidth];
    f.decimals = d[fmt::kDescDecimals];
    f.offset = static_cast<int>(offset);
    if (std::string why = descriptor_problem(f); !why.empty()) fail(why);
    if (field_index(f.name) >= 0) fail("the field " + f.name + " is declared twice");
    offset += static_cast<uint32_t>(f.width);
    fields_.push_back(std::move(f));
    pos += fmt::kDescriptorSize;
  }
  if (pos >= desc.size()) fail("the field descriptors do not end with 0x0D");
  if (fields_.empty()) fail("the table has no fields");
  if (offset != record_length_) {
    fail("the record length " + std::to_string(record_length_) + " does not match the fields (" +
         std::to_string(offset) + ")");
  }
  if (uint64_t{header_length_} + uint64_t{count} * record_length_ > size) {
    fail("the header counts " + std::to_string(count) + " rows but the file is shorter");
  }
  cached_count_ = count;
}

void Dbf::mend_end_mark() {
  auto mark_missing = [&] {
    const uint64_t end = header_length_ + uint64_t{cached_count_} * record_length_;
    unsigned char b = 0;
    return io::pread_full(fd_, &b, 1, end, path_) == 1 && b != fmt::kEofMark;
  };
  if (!mark_missing()) return;
  // The tail is the appenders': look again under their lock (one may have just finished), and
  // leave it when one is at work, since its append writes the mark itself.
  RangeLock guard(fd_, kAppendLockOffset, 1, LockMode::Exclusive, kRowBytesTimeoutMs);
  if (!guard.held()) return;
  record_count();
  if (!mark_missing()) return;
  const uint64_t end = header_length_ + uint64_t{cached_count_} * record_length_;
  const char eof = static_cast<char>(fmt::kEofMark);
  try {
    io::pwrite_full(fd_, &eof, 1, end, path_);
    io::truncate_file(fd_, end + 1, path_);
    view_.reset();
  } catch (const io::IoError& e) {
    fail_write(std::string("cannot cut off a row left by an interrupted append: "), e);
  }
}

Dbf::~Dbf() {
  close();
}

Dbf::Dbf(Dbf&& o) noexcept {
  *this = static_cast<Dbf&&>(o);
}

Dbf& Dbf::operator=(Dbf&& o) noexcept {
  if (this != &o) {
    close();
    fd_ = o.fd_;
    path_ = std::move(o.path_);
    mode_ = o.mode_;
    fields_ = std::move(o.fields_);
    header_length_ = o.header_length_;
    record_length_ = o.record_length_;
    version_ = o.version_;
    cached_count_ = o.cached_count_;
    std::memcpy(stamped_, o.stamped_, sizeof stamped_);
    memo_ = std::move(o.memo_);
    locks_ = std::move(o.locks_);
    writes_ = o.writes_;
    view_ = std::move(o.view_);
    drop_window();
    o.fd_ = -1;
  }
  return *this;
}

void Dbf::close() {
  if (fd_ < 0) return;
  locks_.release_everything();
  locks_ = TableLocks();
  memo_.reset();
  view_.reset();
  io::close_file(fd_);  // drops the open lock with the descriptor
  fd_ = -1;
}

[[noreturn]] void Dbf::fail(const std::string& what, uint32_t recno, int field) const {
  std::string msg = path_;
  if (recno != 0) msg += ": record " + std::to_string(recno);
  if (field >= 0 && field < field_count()) msg += ": field " + fields_[field].name;
  throw DbfError(msg + ": " + what);
}

[[noreturn]] void Dbf::fail_memo(const DbfError& e, uint32_t recno, int field) const {
  std::string msg = path_;
  if (recno != 0) msg += ": record " + std::to_string(recno);
  if (field >= 0 && field < field_count()) msg += ": field " + fields_[field].name;
  throw DbfError(e.kind(), e.file(), msg + ": " + e.what());
}

[[noreturn]] void Dbf::fail_write(const std::string& what, const io::IoError& e,
                                  uint32_t recno) const {
  std::string msg = path_;
  if (recno != 0) msg += ": record " + std::to_string(recno);
  throw DbfError(rt::fault_of_errno(e.code().value()), path_,
                 msg + ": " + what + e.code().message());
}

int Dbf::field_index(std::string_view name) const {
  // Names are stored upper case and in ASCII: the name asked for is folded once, and each
  // field of its length compared whole (a report asks for fields by name on every row).
  char up[64];
  if (name.size() > sizeof up) return -1;
  for (size_t i = 0; i < name.size(); ++i) {
    const char c = name[i];
    up[i] = c >= 'a' && c <= 'z' ? static_cast<char>(c - ('a' - 'A')) : c;
  }
  for (size_t i = 0; i < fields_.size(); ++i) {
    const std::string& n = fields_[i].name;
    if (n.size() == name.size() && std::memcmp(n.data(), up, n.size()) == 0)
      return static_cast<int>(i);
  }
  return -1;
}

std::vector<FieldSpec> Dbf::structure() const {
  std::vector<FieldSpec> out;
  for (const Field& f : fields_) out.push_back({f.name, f.type, f.width, f.decimals});
  return out;
}

uint32_t Dbf::record_count() const {
  unsigned char b[4];
  if (!view_.read(fd_, b, 4, fmt::kOffCount) &&
      io::pread_full(fd_, b, 4, fmt::kOffCount, path_) != 4)
    fail("the header is truncated");
  cached_count_ = fmt::get_u32(b);
  return cached_count_;
}

rt::Date Dbf::last_update() const {
  unsigned char b[3];
  if (io::pread_full(fd_, b, 3, fmt::kOffDate, path_) != 3) return {};
  return rt::Date::from_ymd(1900 + b[0], b[1], b[2]);
}

std::string Dbf::blank_record() const {
  return std::string(record_length_, ' ');
}

void Dbf::read_record(uint32_t recno, std::string& buf) const {
  // Rows are never taken away from a shared table, so a number within the count last read
  // needs no new look at the header.
  if (recno == 0 || (recno > cached_count_ && recno > record_count())) {
    fail("no such record (the table has " + std::to_string(cached_count_) + ")", recno);
  }
  buf.resize(record_length_);
  uint64_t at = header_length_ + uint64_t{recno - 1} * record_length_;
  if (read_rows(buf.data(), record_length_, at) != record_length_) {
    fail("the file ends inside the record", recno);
  }
}

uint32_t Dbf::read_records(uint32_t first, uint32_t n, std::string& buf) const {
  if (first == 0) fail("no such record", first);
  uint32_t count = uint64_t{first} + n - 1 > cached_count_ ? record_count() : cached_count_;
  if (n == 0 || first > count) {
    buf.clear();
    return 0;
  }
  uint32_t rows = std::min(n, count - first + 1);
  buf.resize(uint64_t{rows} * record_length_);
  uint64_t at = header_length_ + uint64_t{first - 1} * record_length_;
  if (read_rows(buf.data(), buf.size(), at) != buf.size()) {
    fail("the file ends inside a record", first);
  }
  return rows;
}

void Dbf::read_record_in_walk(uint32_t recno, std::string& buf, bool forward) const {
  // Without the shared count nothing tells that a window went stale: row by row. With the
  // file's view a row costs no system call: each is read as it is now, no window needed.
  if (writes_ == nullptr || view_.engaged()) return read_record(recno, buf);
  const uint64_t begun = writes_->begun.load(std::memory_order_acquire);
  const int64_t now = now_ms();
  const bool in_window = window_rows_ > 0 && recno >= window_first_ &&
                         recno - window_first_ < window_rows_ && begun == window_begun_ &&
                         now - window_at_ms_ < kWindowLifeMs;
  if (!in_window) {
    const uint32_t span = std::max<uint32_t>(1, kWindowBytes / record_length_);
    const uint32_t gap = recno > walk_last_ ? recno - walk_last_ : walk_last_ - recno;
    const bool jump = walk_last_ == 0 || gap > span;
    walk_last_ = recno;
    // A lookup elsewhere in the table, or an order whose rows lie scattered, reads its row
    // alone; the window stays for the walk's return.
    if (jump) return read_record(recno, buf);
    uint32_t first = forward ? recno : recno - std::min(recno - 1, span - 1);
    uint32_t n = span;
    // Rows within the count last read need no new look at the header.
    if (recno <= cached_count_) n = std::min(n, cached_count_ - first + 1);
    // The count is taken before the read: a write that begins during it spoils the window.
    window_rows_ = 0;
    const uint32_t got = read_records(first, n, window_);
    if (recno < first || recno - first >= got)
      fail("no such record (the table has " + std::to_string(cached_count_) + ")", recno);
    window_first_ = first;
    window_rows_ = got;
    window_begun_ = begun;
    window_at_ms_ = now;
  }
  walk_last_ = recno;
  buf.assign(window_, uint64_t{recno - window_first_} * record_length_, record_length_);
}

size_t Dbf::read_rows(char* buf, size_t n, uint64_t at) const {
  if (writes_ != nullptr) {
    for (int i = 0; i < kOptimisticReads; ++i) {
      // All writes begun by the second look had ended by the first: none is under way.
      const uint64_t ended = writes_->ended.load(std::memory_order_seq_cst);
      const uint64_t begun = writes_->begun.load(std::memory_order_seq_cst);
      if (begun == ended) {
        // Out of the view when it holds the bytes. A row begins with its deletion mark and
        // holds no zero byte; one that reads otherwise may lie past the end of a file cut
        // short under the view (the rest of its last page reads as zeros): read it again.
        const bool viewed =
            view_.read(fd_, buf, n, at) && (buf[0] == ' ' || buf[0] == '*') && buf[n - 1] != '\0';
        size_t got = viewed ? n : io::pread_full(fd_, buf, n, at, path_);
        std::atomic_thread_fence(std::memory_order_acquire);
        if (writes_->begun.load(std::memory_order_relaxed) == begun) return got;
      }
      std::this_thread::yield();
    }
    // Writes kept coming, or writers died between their marks and left the count uneven.
    mend_write_count(writes_);
  }
  RangeLock bytes(fd_, at, n, LockMode::Shared, kRowBytesTimeoutMs);
  if (bytes.held()) return io::pread_full(fd_, buf, n, at, path_);
  // Another program holds the bytes for longer than a write takes: read until two reads
  // agree, the best that can be had without it.
  std::string again(n, '\0');
  size_t got = 0;
  for (int i = 0; i < kOptimisticReads; ++i) {
    got = io::pread_full(fd_, buf, n, at, path_);
    if (io::pread_full(fd_, again.data(), n, at, path_) == got &&
        std::memcmp(buf, again.data(), got) == 0)
      break;
  }
  return got;
}

std::optional<uint64_t> Dbf::write_count() const {
  if (writes_ == nullptr) return std::nullopt;
  // As in read_rows: every write begun by the second look had ended by the first.
  const uint64_t ended = writes_->ended.load(std::memory_order_seq_cst);
  const uint64_t begun = writes_->begun.load(std::memory_order_seq_cst);
  if (begun != ended) return std::nullopt;
  return begun;
}

void Dbf::stamp_header(uint32_t count, bool with_count) {
  unsigned char b[7];
  today_bytes(b);
  fmt::put_u32(b + 3, count);
  if (with_count) {
    io::pwrite_full(fd_, b, 7, fmt::kOffDate, path_);
  } else if (std::memcmp(b, stamped_, 3) != 0) {
    io::pwrite_full(fd_, b, 3, fmt::kOffDate, path_);
  }
  std::memcpy(stamped_, b, 3);
}

void Dbf::check_writable(uint32_t recno) const {
  if (fd_ < 0) throw DbfError("the table is not open");
  if (mode_ == OpenMode::ReadOnly) fail("the table is open read-only", recno);
}

void Dbf::write_record(uint32_t recno, std::string_view rec) {
  check_writable(recno);
  if (rec.size() != record_length_) fail("the record has the wrong length", recno);
  if (recno == 0 || (recno > cached_count_ && recno > record_count())) {
    fail("no such record", recno);
  }
  // A shared row written without its lock could interleave with another workstation's
  // change of it; refuse rather than risk a lost update.
  if (mode_ == OpenMode::Shared && !locks_.record_locked(recno)) {
    fail("the record is written without its record lock", recno);
  }
  if (mode_ == OpenMode::Shared) {
    if (g_watch != nullptr)
      g_watch->before_write(*this, recno, rec);
    else if (g_loose)
      g_loose(path_, recno);
  }
  write_row_bytes(recno, rec);
}

void Dbf::restore_record(uint32_t recno, std::string_view rec) {
  check_writable(recno);
  if (rec.size() != record_length_) fail("the record has the wrong length", recno);
  if (recno == 0 || (recno > cached_count_ && recno > record_count())) {
    fail("no such record", recno);
  }
  write_row_bytes(recno, rec);
}

void Dbf::write_row_bytes(uint32_t recno, std::string_view rec) {
  const uint64_t at = header_length_ + uint64_t{recno - 1} * record_length_;
  try {
    {
      // Readers without a lock (invariant 6); a program that holds the bytes longer than a
      // write takes does not stop the write, which the record lock already allows.
      RangeLock bytes(fd_, at, rec.size(), LockMode::Exclusive, kRowBytesTimeoutMs);
      WriteMark mark(writes_);
      io::pwrite_full(fd_, rec.data(), rec.size(), at, path_);
    }
    stamp_header(0, false);
  } catch (const io::IoError& e) {
    fail_write(std::string("cannot write: "), e, recno);
  }
}

bool Dbf::raise_open_lock() {
  if (mode_ != OpenMode::Shared) return mode_ == OpenMode::Exclusive;
  return try_lock_range(fd_, kOpenLockOffset, 1, LockMode::Exclusive);
}

void Dbf::lower_open_lock() {
  if (mode_ == OpenMode::Shared)
    lock_range(fd_, kOpenLockOffset, 1, LockMode::Shared, kDefaultLockTimeoutMs);
}

bool Dbf::cut_tail(uint32_t first, uint32_t last, const std::function<void()>& drop_keys) {
  check_writable(0);
  drop_window();
  if (first == 0 || last < first) return false;
  RangeLock guard(fd_, kAppendLockOffset, 1, LockMode::Exclusive, kDefaultLockTimeoutMs);
  if (!guard.held() || record_count() != last) return false;
  // Another handle may have counted the rows already and would find them gone: only a table
  // that nobody else has open is cut. The open lock is this handle's shared one, raised to
  // exclusive for the cut and lowered again.
  if (mode_ == OpenMode::Shared && !try_lock_range(fd_, kOpenLockOffset, 1, LockMode::Exclusive))
    return false;
  struct Lower {
    Dbf& t;
    ~Lower() {
      if (t.mode_ == OpenMode::Shared)
        lock_range(t.fd_, kOpenLockOffset, 1, LockMode::Shared, kDefaultLockTimeoutMs);
    }
  } lower{*this};
  drop_keys();
  const uint64_t end = header_length_ + uint64_t{first - 1} * record_length_;
  const char eof = static_cast<char>(fmt::kEofMark);
  try {
    stamp_header(first - 1, true);
    io::pwrite_full(fd_, &eof, 1, end, path_);
    io::truncate_file(fd_, end + 1, path_);
  } catch (const io::IoError& e) {
    fail_write(std::string("cannot cut off rows: "), e, first);
  }
  cached_count_ = first - 1;
  count_write(writes_);
  return true;
}

uint32_t Dbf::append(std::string_view rec, bool keep_locked, int timeout_ms) {
  check_writable(0);
  if (rec.size() != record_length_) fail("the new record has the wrong length");
  AppendSlot slot = reserve_append(timeout_ms);
  if (!slot) return 0;
  return append_reserved(slot, rec, keep_locked);
}

Dbf::AppendSlot Dbf::reserve_append(int timeout_ms) {
  check_writable(0);
  AppendSlot slot;
  slot.append_lock_ = RangeLock(fd_, kAppendLockOffset, 1, LockMode::Exclusive, timeout_ms);
  if (!slot.append_lock_.held()) return slot;
  uint32_t count = record_count();
  if (count == UINT32_MAX) fail("the table is full");
  uint32_t recno = count + 1;
  // Under the table lock the row counts as locked, but only a row lock of its own outlives
  // the table lock: that is what decides whether the new row's lock is let go below.
  slot.was_locked_ = locks_.holds_record_lock(recno);
  if (!locks_.lock_record(recno, timeout_ms)) return AppendSlot();
  slot.table_ = this;
  slot.recno_ = recno;
  return slot;
}

uint32_t Dbf::append_reserved(AppendSlot& slot, std::string_view rec, bool keep_locked) {
  if (slot.table_ != this || slot.recno_ == 0)
    throw std::logic_error(path_ + ": an append without its reserved row");
  if (rec.size() != record_length_) fail("the new record has the wrong length");
  const uint32_t recno = slot.recno_;
  if (mode_ == OpenMode::Shared) {
    if (g_watch != nullptr)
      g_watch->before_append(*this, recno, rec);
    else if (g_loose)
      g_loose(path_, recno);
  }
  append_buf_.assign(rec);
  append_buf_ += static_cast<char>(fmt::kEofMark);
  try {
    // The row and its end mark first, the count after: a crash in between leaves a row
    // that nobody counts, never a counted row that is not whole.
    io::pwrite_full(fd_, append_buf_.data(), append_buf_.size(),
                    header_length_ + uint64_t{recno - 1} * record_length_, path_);
    stamp_header(recno, true);
  } catch (const io::IoError& e) {
    fail_write(std::string("cannot append: "), e, recno);
  }
  cached_count_ = recno;
  // Counted once the row is counted in the header, so that a reader who kept what it found
  // (or did not find) before it learns of the new row.
  count_write(writes_);
  // The row is written: the reservation ends without giving its lock back unless asked.
  slot.recno_ = 0;
  if (!keep_locked && !slot.was_locked_) locks_.unlock_record(recno);
  slot.release();
  return recno;
}

void Dbf::drop_memo_pointers(std::string& rec) const {
  for (const Field& f : fields_)
    if (f.type == 'M' && static_cast<size_t>(f.offset + f.width) <= rec.size())
      rec.replace(static_cast<size_t>(f.offset), static_cast<size_t>(f.width),
                  static_cast<size_t>(f.width), ' ');
}

Dbf::AppendSlot::~AppendSlot() {
  release();
}

Dbf::AppendSlot::AppendSlot(AppendSlot&& o) noexcept {
  *this = static_cast<AppendSlot&&>(o);
}

Dbf::AppendSlot& Dbf::AppendSlot::operator=(AppendSlot&& o) noexcept {
  if (this != &o) {
    release();
    table_ = o.table_;
    append_lock_ = static_cast<RangeLock&&>(o.append_lock_);
    recno_ = o.recno_;
    was_locked_ = o.was_locked_;
    o.table_ = nullptr;
    o.recno_ = 0;
  }
  return *this;
}

void Dbf::AppendSlot::release() {
  // A row reserved and never written gives its lock back, unless it was held before.
  if (table_ != nullptr && recno_ != 0 && !was_locked_) table_->locks_.unlock_record(recno_);
  recno_ = 0;
  table_ = nullptr;
  append_lock_.release();
}

void Dbf::zap() {
  check_writable(0);
  drop_window();
  if (mode_ != OpenMode::Exclusive) fail("only a table open exclusively can be emptied");
  try {
    stamp_header(0, true);
    char eof = static_cast<char>(fmt::kEofMark);
    io::pwrite_full(fd_, &eof, 1, header_length_, path_);
    io::truncate_file(fd_, header_length_ + 1, path_);
    view_.reset();
  } catch (const io::IoError& e) {
    fail_write(std::string("cannot empty: "), e);
  }
  cached_count_ = 0;
  if (memo_) memo_->truncate_all();
}

void Dbf::pack() {
  check_writable(0);
  drop_window();
  if (mode_ != OpenMode::Exclusive) fail("only a table open exclusively can be packed");
  uint32_t count = record_count();
  uint32_t kept = 0;
  std::string rec;
  try {
    for (uint32_t r = 1; r <= count; ++r) {
      read_record(r, rec);
      if (deleted(rec)) continue;
      ++kept;
      if (kept != r) {
        io::pwrite_full(fd_, rec.data(), rec.size(),
                        header_length_ + uint64_t{kept - 1} * record_length_, path_);
      }
    }
    char eof = static_cast<char>(fmt::kEofMark);
    io::pwrite_full(fd_, &eof, 1, header_length_ + uint64_t{kept} * record_length_, path_);
    stamp_header(kept, true);
    io::truncate_file(fd_, header_length_ + uint64_t{kept} * record_length_ + 1, path_);
    view_.reset();
  } catch (const io::IoError& e) {
    fail_write(std::string("cannot pack: "), e);
  }
  cached_count_ = kept;
}

void Dbf::flush() {
  if (g_watch != nullptr && mode_ == OpenMode::Shared && g_watch->defer_flush(*this)) return;
  io::sync_file(fd_);
  if (memo_) memo_->flush();
}

}  // namespace db
