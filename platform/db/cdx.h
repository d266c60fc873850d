// platform/db/cdx.h: one compound index file (.cdx, compact layout): its tags, their keys
// and record numbers, shared by every process that has the file open.
// Not here: computing a key from a record (the area layer evaluates the tag's key text and
// FOR text and hands bytes in), the page layout (cdx_format.h), table locks (locks.h).
//
// Order numbers: the tags are numbered by their place in the file (creation order), so
// "order n" is tag n-1 here. A table whose orders have gaps (DELMOTA 1-6,8,9,11) gets a
// placeholder tag for each missing number (TagDef::placeholder): its FOR text ".F." is never
// true, so its tree stays empty in any tool that maintains the file, and numbering holds.
//
// Sharing: every change runs under the exclusive lock on the file's index-lock range, raises
// the change counter in the file header, and is counted in the machine's shared write count
// of the file (oslock.h) from before its first write to after its last. A read takes no lock
// while the cache holds the file as it is: the shared count has not moved since the last look
// at the header, and that look is recent (a search always looks, a step when the last look is
// 20 ms old, for writers on other machines). Otherwise it reads under the shared lock, and
// cached pages are dropped whenever the counter differs from the one they were read under. A
// page a read without the lock fetches from the file is kept only when a look after it finds
// the file unchanged, so a reader never keeps half of a page a writer was writing.
// Decoded pages are kept up to a memory budget per open file, the least recently used going
// first. A change sets the "being changed" mark before its first page write (or earlier, by
// begin_change, to cover a table write) and clears it with the batch's last write; a file
// found with the mark set (its writer died, or the system refused its change and the mark says
// so: refused_write()) reports needs_rebuild(), and every other call on it throws
// IndexDamaged until rebuild().
// One CdxFile belongs to one thread; two CdxFile objects on one file (two work areas) share
// it like two processes do.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rt/date.h"
#include "platform/rt/decimal.h"

namespace db {

// The file is not a usable index: bad header, page pointers out of the file, loops, counts
// out of range, or the "being changed" mark of a dead writer. The area layer rebuilds it.
class IndexDamaged : public std::runtime_error {
 public:
  explicit IndexDamaged(const std::string& what) : std::runtime_error(what) {}
};

// The index lock could not be had within the timeout (another process holds it too long).
class IndexBusy : public std::runtime_error {
 public:
  explicit IndexBusy(const std::string& what) : std::runtime_error(what) {}
};

enum class KeyType : char { Character = 'C', Numeric = 'N', Date = 'D' };

struct TagDef {
  std::string name;      // at most 10 characters; stored upper-case
  std::string key_text;  // the key expression, stored exactly as given
  std::string for_text;  // the FOR expression; empty when none
  bool unique = false;   // unique: only the first record number of a key is kept
  KeyType type = KeyType::Character;
  int key_length = 0;  // character keys 1..240; numeric and date keys are always 8

  // A never-used tag that keeps the numbering of the orders after a gap.
  static TagDef placeholder(int order_number);
  bool is_placeholder() const { return for_text == ".F."; }
};

// Key bytes as the file stores and compares them (unsigned bytes, left to right).
std::string char_key(std::string_view text, int key_length);  // cut or padded with blanks
std::string numeric_key(const rt::Decimal& value);            // 8 bytes, order-preserving
std::string date_key(rt::Date date);                          // 8 bytes; empty date first
// The value of a numeric or date key (for reading keys back).
double numeric_key_value(std::string_view key8);

// A position on one entry of one tag. Stays usable across changes by other processes:
// when the file changed meanwhile, next/prev find the entry again by (key, recno).
class Cursor {
 public:
  bool valid() const { return valid_; }  // false: past the end or before the start
  const std::string& key() const { return key_; }
  uint32_t recno() const { return recno_; }

 private:
  friend class CdxFile;
  bool valid_ = false;
  int tag_ = -1;
  std::string key_;
  uint32_t recno_ = 0;
  uint64_t counter_ = 0;  // the file object's change epoch the page position was taken under
  uint32_t page_ = 0;     // leaf page offset
  int slot_ = 0;          // entry within the leaf
};

struct SeekResult {
  Cursor cursor;       // first entry whose key >= the search key (invalid: none)
  bool found = false;  // that entry's key starts with the search key
};

// A record's keys for a rebuild: one entry per tag, nullopt when its FOR excludes the record.
struct RecordKeys {
  uint32_t recno = 0;
  std::vector<std::optional<std::string>> keys;
};

class CdxFile {
 public:
  // Opens an existing file for shared use. Throws io::IoError when it cannot be
  // opened, IndexDamaged when its header or tag directory is not that of an index, IndexBusy
  // when its lock cannot be had within `lock_timeout_ms` (the file's timeout after, too).
  static std::unique_ptr<CdxFile> open(const std::string& path, bool read_only = false,
                                       int lock_timeout_ms = 30000);
  // Creates (or empties) the file with these tags, all empty. Throws std::invalid_argument
  // on a bad definition (name too long or twice, key length out of range). For a file that
  // other processes may be opening at the same time, use open_or_build.
  static std::unique_ptr<CdxFile> create(const std::string& path, const std::vector<TagDef>& tags);
  // Reads the table for a build: called once with the tags chosen, it answers the `next`
  // of rebuild.
  using RecordReader = std::function<bool(RecordKeys&)>;
  using ReaderFor = std::function<RecordReader(const std::vector<TagDef>&)>;
  // Called by a build once every row is read: after each tag's keys are sorted, the last time
  // just before the first byte is written, as a large table's build spends a while there
  // after its rows. What it throws gives the build up and leaves the file as it was.
  using Checkpoint = std::function<void()>;
  // Opens the file for shared use, building it from the table when it is missing, empty,
  // cut off in a change or unreadable. The file is created without emptying it, and the
  // decision is taken again under the exclusive index lock, so that of processes doing this
  // at once one builds and the others find the file whole. The tags are the file's own when
  // its directory can be read, else `fallback` (empty: IndexDamaged). Throws IndexBusy when
  // the lock cannot be had; the caller holds the table still (its table lock) meanwhile.
  static std::unique_ptr<CdxFile> open_or_build(const std::string& path,
                                                const std::vector<TagDef>& fallback,
                                                const ReaderFor& reader,
                                                int lock_timeout_ms = 30000,
                                                const Checkpoint& checkpoint = {});
  // Rewrites the whole file in place from every record of the table: `next` fills one
  // record's keys (keys has one slot per tag, all nullopt on entry) and returns false after
  // the last; progress and Esc are the caller's, inside `next` and `checkpoint`. The exclusive
  // index lock is taken first and held until the new file is written, so no change of another
  // process falls between the reading and the writing; the records are read before the file is
  // touched: what `next` or `checkpoint` throws leaves the file as it was. Throws IndexBusy when
  // the lock cannot be had. Other processes see the new contents through the change counter.
  void rebuild(const std::vector<TagDef>& tags, const RecordReader& next,
               const Checkpoint& checkpoint = {});

  // For the rollback of a dead writer's unit, whose index cannot be used before the rows are
  // back: when the file carries the "being changed" mark, runs `write` (rows written to the
  // table only) under the exclusive index lock and answers true; answers false, running
  // nothing, when the file is unmarked or missing. The mark stays, so every user rebuilds the
  // index before using it, from the rows as `write` left them: a rebuild reads the table under
  // the same lock. A dead writer's mark (kMarkChanging) becomes the rollback's
  // (kMarkRolledBack), so that the rebuild is not told as damage. Throws IndexBusy when the
  // lock cannot be had in time.
  static bool while_marked(const std::string& path, int lock_timeout_ms,
                           const std::function<void()>& write);

  ~CdxFile();
  CdxFile(const CdxFile&) = delete;
  CdxFile& operator=(const CdxFile&) = delete;

  const std::string& path() const { return path_; }
  // The "being changed" mark of a writer that died is set: rebuild before use.
  bool needs_rebuild();
  // After needs_rebuild() answered true: the mark was left by a live writer whose change the
  // system refused (a full disk), not by a writer that died.
  bool refused_write() const;
  // After needs_rebuild() answered true: the rows behind the mark are the table's as the
  // rollback of the dead writer's unit put them back (while_marked).
  bool rolled_back() const;
  // After needs_rebuild() answered true: the rows behind the mark are whole and every key they
  // lack was left out under the index lock (a refused write, a rolled-back unit), so that a
  // rebuild under the index lock alone reads them as every writer will leave them.
  bool rows_settled() const { return refused_write() || rolled_back(); }
  // How long a lock on the index may be waited for (default 30 s).
  void set_lock_timeout_ms(int ms) { lock_timeout_ms_ = ms; }

  // Tags in order-number order (tag 0 is order 1).
  int tag_count();
  TagDef tag(int i);
  int find_tag(std::string_view name);  // case-insensitive; -1 when absent

  // Changes. Keys must be the tag's key length (char_key/numeric_key/date_key).
  // insert: false when a unique tag already holds the key (nothing changed).
  bool insert(int tag, std::string_view key, uint32_t recno);
  // remove: false when the exact (key, recno) pair is not in the tag.
  bool remove(int tag, std::string_view key, uint32_t recno);
  // Replaces the tag's tree with one built from pairs sorted by key, then recno.
  void build_tag(int tag, const std::vector<std::pair<std::string, uint32_t>>& sorted);

  // Reads. A search key may be shorter than the key length: it then matches as a prefix.
  SeekResult seek(int tag, std::string_view key);
  Cursor seek_last(int tag, std::string_view prefix);  // last entry starting with prefix
  Cursor first(int tag);
  Cursor last(int tag);
  // Position exactly on (key, recno); invalid when that pair is not in the tag.
  Cursor find(int tag, std::string_view key, uint32_t recno);
  void next(Cursor& c);
  void prev(Cursor& c);
  // Entries whose key is within [lo, hi], each bound compared as a prefix of the key;
  // a missing bound is open.
  uint64_t count(int tag, std::optional<std::string_view> lo, std::optional<std::string_view> hi);

  // Holds the shared lock (reads) or the exclusive lock (changes) across many calls, so a
  // scan or an append with every tag maintained locks and validates the cache once.
  // A write batch is written when its scope ends; if it ends by an exception, nothing of
  // the batch is written. When a change inside it failed but the scope ends normally (the
  // caller caught the failure), nothing is written either: the file is marked for a
  // rebuild and the scope's end throws IndexDamaged.
  class ReadScope {
   public:
    explicit ReadScope(CdxFile& f);
    ~ReadScope();
    ReadScope(const ReadScope&) = delete;
    ReadScope& operator=(const ReadScope&) = delete;

   private:
    CdxFile& f_;
  };
  // Inside a WriteScope: sets the "being changed" mark now, before a write elsewhere (the
  // table's row) whose keys this batch carries, so that a process that dies between the
  // two leaves the index marked for rebuild. The batch's end clears it; a batch that ends
  // by an exception leaves it set, and the index is then rebuilt before its next use.
  void begin_change();
  // Inside the same WriteScope: the table write that begin_change covered did not happen (it
  // was refused before the row counted in the table). A batch that ends by an exception with
  // every covered write cancelled has changed nothing, and leaves the file unmarked, as it was.
  void cancel_change();

  class WriteScope {
   public:
    explicit WriteScope(CdxFile& f);
    ~WriteScope() noexcept(false);
    WriteScope(const WriteScope&) = delete;
    WriteScope& operator=(const WriteScope&) = delete;

   private:
    CdxFile& f_;
    int uncaught_;
  };

  struct Impl;

  // Fault injection for tests: `f` runs once, in the next rebuild of this process, just before
  // it takes the index's exclusive lock: the moment at which another workstation may rebuild
  // the file or append a row first.
  static void before_rebuild_lock_for_tests(std::function<void()> f);

 private:
  CdxFile(std::string path, int fd, bool read_only);
  void step(Cursor& c, bool forward);  // next() and prev()
  uint64_t count_now(int tag, std::optional<std::string_view> lo,
                     std::optional<std::string_view> hi);
  std::string path_;
  int lock_timeout_ms_ = 30000;
  uint32_t mark_ = 0;  // the "being changed" mark as needs_rebuild() last read it
  std::unique_ptr<Impl> impl_;
};

}  // namespace db
