// platform/db/dbt.h: one memo file (.dbt) beside a table: memo texts by block number.
// Not here: the record's memo pointer field (dbf.h), the byte layout (dbf_format.h).
//
// A memo is read from its first block up to its end mark; a rewritten memo is appended as
// new blocks under the memo-file lock and the record is then pointed at them, so a reader
// of the old pointer still sees the whole old text.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace db {

class Dbt {
 public:
  Dbt() = default;
  ~Dbt();
  Dbt(Dbt&& o) noexcept;
  Dbt& operator=(Dbt&& o) noexcept;
  Dbt(const Dbt&) = delete;
  Dbt& operator=(const Dbt&) = delete;

  // Creates an empty memo file (header block only); `exclusive_new` refuses an existing
  // file and never follows a link (per-process temporary tables). Throws DbfError.
  static void create(const std::string& path, bool exclusive_new = false);
  // Opens for reading and, unless read_only, writing. Throws DbfError naming the file.
  static Dbt open(const std::string& path, bool read_only = false);

  bool is_open() const { return fd_ >= 0; }
  const std::string& path() const { return path_; }
  int fd() const { return fd_; }

  // The memo text at `block` (0 or blank pointer: the empty memo is never asked for here).
  // Throws DbfError when the block lies beyond the file.
  std::string read(uint32_t block) const;
  // Appends `text` as new blocks and answers the first block. Empty text answers 0 and
  // writes nothing. Text holding the end mark byte (0x1A) is refused with DbfError, since a
  // reader would cut it short there. Waits at most timeout_ms for the memo-file lock.
  // `claim` is told the blocks first..end-1 under the lock before they are written (the undo
  // journal names them); a throw from it writes nothing.
  using Claim = std::function<void(uint32_t first, uint32_t end)>;
  uint32_t write(std::string_view text, int timeout_ms = 2000, const Claim& claim = {});
  // Gives back blocks first..end-1 of a change that was undone, when they are still the
  // file's last (nobody wrote after them): the header's next block goes back to `first` and
  // the file is cut there. False, nothing changed, otherwise.
  bool give_back(uint32_t first, uint32_t end, int timeout_ms = 2000);
  // Empties the file to its header block (zap of an exclusive work table).
  void truncate_all();
  void flush();

 private:
  void close();
  int fd_ = -1;
  std::string path_;
};

}  // namespace db
