// platform/db/unit_files.cpp: records a unit adds to files outside the tables, announced
// beside its journal and taken back out when a dead process's unit is rolled back.
// Locks: the side file belongs to the journal's owner while it lives and to the one who
// claimed the journal's lock after; a record's file is changed only while held (rt::FHOLD),
// never under a writer that holds it.
#include "platform/db/unit_files.h"

#include <cerrno>
#include <map>
#include <system_error>

#include "platform/db/dbf.h"
#include "platform/db/fileio.h"
#include "platform/rt/files.h"

namespace db::unit_files {

namespace {

constexpr const char* kMagic = "DLMFREC1";
constexpr size_t kMagicSize = 8;
constexpr size_t kHeaderSize = kMagicSize + 4;
constexpr char kAnnounced = 'I';
constexpr char kWritten = 'W';

// Where the state byte of the record announced last stands, by journal.
std::map<std::string, uint64_t>& last_state() {
  static auto* m = new std::map<std::string, uint64_t>;
  return *m;
}

void put_u32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}
void put_u64(std::string& out, uint64_t v) {
  for (int i = 0; i < 8; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}
void put_text(std::string& out, std::string_view t) {
  put_u32(out, static_cast<uint32_t>(t.size()));
  out.append(t.data(), t.size());
}

struct Reader {
  std::string_view b;
  size_t at = 0;
  bool ok = true;
  uint64_t number(int bytes) {
    if (!ok || b.size() - at < static_cast<size_t>(bytes)) {
      ok = false;
      return 0;
    }
    uint64_t v = 0;
    for (int i = 0; i < bytes; ++i)
      v |= uint64_t{static_cast<unsigned char>(b[at + static_cast<size_t>(i)])} << (8 * i);
    at += static_cast<size_t>(bytes);
    return v;
  }
  std::string text() {
    const uint64_t n = number(4);
    if (!ok || b.size() - at < n) {
      ok = false;
      return {};
    }
    std::string t(b.substr(at, n));
    at += n;
    return t;
  }
};

[[noreturn]] void fail(const std::string& path, const std::string& what, int err) {
  throw DbfError(rt::fault_of_errno(err), path, path + ": " + what);
}

struct Announced {
  char state = kAnnounced;
  std::string file;
  uint64_t offset = 0;
  std::string bytes;
  std::string label;
};

// The file shortened to `size`, or erased when nothing of it stays (a run's file that held
// only this record: it was created for it).
void cut_to(int fd, const std::string& file, uint64_t size) {
  if (size == 0) {
    io::remove_file(file);
    return;
  }
  io::truncate_file(fd, size, file);
  io::sync_file(fd);
}

enum class Taken { nothing, cut, not_held };

// One record taken back out of its file.
Taken take_out(const Announced& r) {
  io::Fd fd(io::open_file(r.file, false));
  if (fd.get() < 0) return r.state == kWritten ? Taken::not_held : Taken::nothing;
  const std::string now = io::read_all(fd.get(), r.file);
  const uint64_t end = r.offset + r.bytes.size();
  const bool whole_here = now.size() >= end && now.compare(r.offset, r.bytes.size(), r.bytes) == 0;
  // A file its writer holds (a run writing it now, which emptied it first) is never changed
  // under it: what stands there is that run's.
  if (!rt::FHOLD(fd.get()))
    return whole_here || r.state == kWritten ? Taken::not_held : Taken::nothing;
  if (r.state == kAnnounced && !whole_here) {
    // Never written, or written in part before its owner died: whatever of it stands at its
    // place is cut back, and only a whole one was an order.
    if (now.size() < r.offset || now.size() > end ||
        r.bytes.compare(0, now.size() - r.offset, now, r.offset, now.size() - r.offset) != 0)
      return Taken::nothing;
    cut_to(fd.get(), r.file, r.offset);
    return Taken::nothing;
  }
  // Anywhere but at its place, the same bytes are another order of a file written anew since.
  if (!whole_here) return Taken::not_held;
  const std::string tail = now.substr(end);
  if (!tail.empty()) io::pwrite_full(fd.get(), tail.data(), tail.size(), r.offset, r.file);
  cut_to(fd.get(), r.file, now.size() - r.bytes.size());
  return Taken::cut;
}

}  // namespace

std::string side_path(const std::string& journal_path) {
  return journal_path + ".PLK";
}

void announce(const std::string& journal_path, uint32_t generation, const std::string& file,
              uint64_t offset, std::string_view bytes, const std::string& label) {
  const std::string path = side_path(journal_path);
  io::Fd fd(io::open_or_create(path));
  if (fd.get() < 0) fail(path, "cannot announce a file record: " + io::last_error(), errno);
  try {
    std::string head(kHeaderSize, '\0');
    head.resize(io::pread_full(fd.get(), head.data(), head.size(), 0, path));
    Reader h{head, kMagicSize};
    const bool same = head.size() == kHeaderSize && head.compare(0, kMagicSize, kMagic) == 0 &&
                      h.number(4) == generation;
    uint64_t end = same ? io::file_size(fd.get(), path) : 0;
    std::string out;
    if (!same) {
      io::truncate_file(fd.get(), 0, path);
      out.append(kMagic, kMagicSize);
      put_u32(out, generation);
    }
    const uint64_t state_at = end + out.size();
    out += kAnnounced;
    put_text(out, file);
    put_u64(out, offset);
    put_text(out, bytes);
    put_text(out, label);
    io::pwrite_full(fd.get(), out.data(), out.size(), end, path);
    io::sync_file(fd.get());
    last_state()[journal_path] = state_at;
  } catch (const io::IoError& e) {
    fail(path, "cannot announce a file record: " + e.code().message(), e.code().value());
  }
}

void mark_written(const std::string& journal_path) {
  auto it = last_state().find(journal_path);
  if (it == last_state().end()) return;
  const std::string path = side_path(journal_path);
  io::Fd fd(io::open_file(path, false));
  if (fd.get() < 0) return;
  try {
    io::pwrite_full(fd.get(), &kWritten, 1, it->second, path);
    io::sync_file(fd.get());
  } catch (const io::IoError&) {
    // Left as announced: the rollback then cuts the record only where it stands whole at its
    // place, which it does.
  }
}

std::vector<Outcome> settle(const std::string& journal_path, uint32_t generation) {
  const std::string path = side_path(journal_path);
  std::vector<Announced> records;
  {
    io::Fd fd(io::open_file(path, true));
    if (fd.get() < 0) return {};
    const std::string bytes = io::read_all(fd.get(), path);
    Reader r{bytes, kMagicSize};
    if (bytes.size() >= kHeaderSize && bytes.compare(0, kMagicSize, kMagic) == 0 &&
        r.number(4) == generation) {
      while (r.ok && r.at < bytes.size()) {
        Announced a;
        a.state = bytes[r.at++];
        a.file = r.text();
        a.offset = r.number(8);
        a.bytes = r.text();
        a.label = r.text();
        if (r.ok) records.push_back(std::move(a));
      }
    }
  }
  std::vector<Outcome> out;
  for (auto it = records.rbegin(); it != records.rend(); ++it) {
    Taken t = Taken::not_held;
    try {
      t = take_out(*it);
    } catch (const std::exception&) {
      // A file that cannot be read or written now is named, as one changed since would be.
    }
    if (t != Taken::nothing) out.push_back({it->file, it->label, t == Taken::cut});
  }
  io::remove_file(path);
  last_state().erase(journal_path);
  return out;
}

void forget(const std::string& journal_path) {
  io::remove_file(side_path(journal_path));
  last_state().erase(journal_path);
}

}  // namespace db::unit_files
