// platform/db/dbt.cpp: the dBASE III memo file: texts in 512-byte blocks after a header
// block that holds the next free block.
#include "platform/db/dbt.h"

#include <cerrno>
#include <cstring>
#include <system_error>
#include <vector>

#include "platform/db/dbf.h"
#include "platform/db/dbf_format.h"
#include "platform/db/fileio.h"
#include "platform/db/oslock.h"

namespace db {

namespace {

std::vector<unsigned char> header_block(uint32_t next_free) {
  std::vector<unsigned char> h(fmt::kMemoBlock, 0);
  fmt::put_u32(h.data() + fmt::kMemoOffNextFree, next_free);
  h[fmt::kMemoOffVersion] = fmt::kMemoVersion;
  return h;
}

[[noreturn]] void fail(const std::string& path, const std::string& what) {
  throw DbfError(path + ": " + what);
}

// A call the system refused: its kind is the system's (a missing file, a full disk, no
// right), for the message the user reads; only bytes that are wrong make the memo damaged.
[[noreturn]] void fail_sys(const std::string& path, const std::string& what, int err) {
  throw DbfError(rt::fault_of_errno(err), path, path + ": " + what + std::strerror(err));
}

}  // namespace

Dbt::~Dbt() {
  close();
}

Dbt::Dbt(Dbt&& o) noexcept : fd_(o.fd_), path_(std::move(o.path_)) {
  o.fd_ = -1;
}

Dbt& Dbt::operator=(Dbt&& o) noexcept {
  if (this != &o) {
    close();
    fd_ = o.fd_;
    path_ = std::move(o.path_);
    o.fd_ = -1;
  }
  return *this;
}

void Dbt::close() {
  io::close_file(fd_);
  fd_ = -1;
}

void Dbt::create(const std::string& path, bool exclusive_new) {
  io::Fd fd(io::create_file(path, exclusive_new));
  if (fd.get() < 0) {
    const int err = errno;
    fail_sys(path, "cannot create the memo file: ", err);
  }
  auto h = header_block(1);
  try {
    io::pwrite_full(fd.get(), h.data(), h.size(), 0, path);
  } catch (const io::IoError& e) {
    fail_sys(path, std::string("cannot write the memo file: "), e.code().value());
  }
}

Dbt Dbt::open(const std::string& path, bool read_only) {
  Dbt m;
  m.path_ = path;
  m.fd_ = io::open_file(path, read_only);
  if (m.fd_ < 0) {
    const int err = errno;
    fail_sys(path, "cannot open the memo file: ", err);
  }
  unsigned char next[4];
  if (io::pread_full(m.fd_, next, 4, 0, path) != 4) fail(path, "the memo file has no header");
  if (fmt::get_u32(next) == 0) fail(path, "the memo file's header is damaged (next block 0)");
  return m;
}

std::string Dbt::read(uint32_t block) const {
  if (block == 0) return {};
  uint64_t size = io::file_size(fd_, path_);
  uint64_t at = uint64_t{block} * fmt::kMemoBlock;
  if (at >= size) {
    fail(path_, "memo block " + std::to_string(block) + " lies beyond the end of the file");
  }
  std::string out;
  char chunk[fmt::kMemoBlock];
  while (at < size) {
    size_t got = io::pread_full(fd_, chunk, sizeof chunk, at, path_);
    if (got == 0) break;
    const void* end = std::memchr(chunk, fmt::kMemoEnd, got);
    if (end != nullptr) {
      out.append(chunk, static_cast<const char*>(end) - chunk);
      return out;
    }
    out.append(chunk, got);
    at += got;
  }
  // No end mark before the end of the file: what is there is the memo, as other readers see.
  return out;
}

uint32_t Dbt::write(std::string_view text, int timeout_ms, const Claim& claim) {
  if (text.empty()) return 0;
  if (text.find(static_cast<char>(fmt::kMemoEnd)) != std::string_view::npos) {
    fail(path_, "a memo text may not hold the byte 0x1A (it ends a memo)");
  }
  RangeLock lock(fd_, fmt::kMemoLockOffset, 1, LockMode::Exclusive, timeout_ms);
  if (!lock.held())
    throw DbfError(rt::Fault::Locked, path_,
                   path_ + ": the memo file is locked by another workstation");
  unsigned char next_b[4];
  if (io::pread_full(fd_, next_b, 4, 0, path_) != 4) fail(path_, "the memo file has no header");
  uint32_t next = fmt::get_u32(next_b);
  if (next == 0) fail(path_, "the memo file's header is damaged (next block 0)");
  // A foreign writer may leave its last memo unpadded past the header's next block; start
  // after whatever the file holds so no memo is ever overwritten.
  uint64_t size = io::file_size(fd_, path_);
  uint64_t end_block = (size + fmt::kMemoBlock - 1) / fmt::kMemoBlock;
  // Blocks are written before the header is raised, so a next block past the file's end
  // is damage; writing there would only blow the file up.
  if (next > end_block + 1) {
    fail(path_, "the memo file's header is damaged (next block " + std::to_string(next) +
                    " lies beyond the file)");
  }
  if (end_block > next) next = static_cast<uint32_t>(end_block);
  size_t len = text.size() + 2;
  size_t blocks = (len + fmt::kMemoBlock - 1) / fmt::kMemoBlock;
  if (uint64_t{next} + blocks > UINT32_MAX) fail(path_, "the memo file is full");
  std::string buf(blocks * fmt::kMemoBlock, '\0');
  std::memcpy(buf.data(), text.data(), text.size());
  buf[text.size()] = static_cast<char>(fmt::kMemoEnd);
  buf[text.size() + 1] = static_cast<char>(fmt::kMemoEnd);
  if (claim) claim(next, static_cast<uint32_t>(next + blocks));
  try {
    io::pwrite_full(fd_, buf.data(), buf.size(), uint64_t{next} * fmt::kMemoBlock, path_);
    fmt::put_u32(next_b, static_cast<uint32_t>(next + blocks));
    io::pwrite_full(fd_, next_b, 4, 0, path_);
  } catch (const io::IoError& e) {
    fail_sys(path_, std::string("cannot write a memo: "), e.code().value());
  }
  return next;
}

bool Dbt::give_back(uint32_t first, uint32_t end, int timeout_ms) {
  if (first == 0 || end <= first) return false;
  RangeLock lock(fd_, fmt::kMemoLockOffset, 1, LockMode::Exclusive, timeout_ms);
  if (!lock.held()) return false;
  unsigned char next_b[4];
  if (io::pread_full(fd_, next_b, 4, 0, path_) != 4 || fmt::get_u32(next_b) != end) return false;
  const uint64_t size = io::file_size(fd_, path_);
  if (size > uint64_t{end} * fmt::kMemoBlock || size < uint64_t{first} * fmt::kMemoBlock)
    return false;
  try {
    // The header first: a process that dies before the cut leaves only blocks nobody counts,
    // which the next write goes over.
    fmt::put_u32(next_b, first);
    io::pwrite_full(fd_, next_b, 4, 0, path_);
    io::truncate_file(fd_, uint64_t{first} * fmt::kMemoBlock, path_);
  } catch (const io::IoError& e) {
    fail_sys(path_, std::string("cannot give back memo blocks: "), e.code().value());
  }
  return true;
}

void Dbt::truncate_all() {
  auto h = header_block(1);
  try {
    io::pwrite_full(fd_, h.data(), h.size(), 0, path_);
  } catch (const io::IoError& e) {
    fail_sys(path_, std::string("cannot write the memo file: "), e.code().value());
  }
  try {
    io::truncate_file(fd_, fmt::kMemoBlock, path_);
  } catch (const io::IoError& e) {
    fail_sys(path_, std::string("cannot empty the memo file: "), e.code().value());
  }
}

void Dbt::flush() {
  io::sync_file(fd_);
}

}  // namespace db
