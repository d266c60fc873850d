// platform/ui/keyed_source.h: what the browse support needs of a table in its controlling
// order (seek, skip, the current key and record), and an in-memory implementation of it.
// Not here: the positioning within a key prefix (browsesup.h); the adapter over a real work
// area lives with the browse support once platform/db offers its work areas.
//
// Movement follows the table engine: a skip forward from the last row stands past the end
// (eof); a skip back from the first row stays on it and sets bof. Deleted rows are passed
// over by every movement, but a row deleted while it is current stays current until the
// source moves, so the screen can notice it (IFDELFRESH).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace ui {

class KeyedSource {
 public:
  virtual ~KeyedSource() = default;
  // Positions on the first key >= `key`; true when that key begins with `key`. Without soft,
  // a miss stands past the end.
  virtual bool seek(std::string_view key, bool soft) = 0;
  // Positions on the last key that begins with `prefix`; a miss stands past the end.
  virtual bool seekLast(std::string_view prefix) = 0;
  virtual void goTop() = 0;
  virtual void goBottom() = 0;
  virtual void goPastEnd() = 0;
  // Moves n rows (negative: back); answers the rows moved.
  virtual long skip(long n) = 0;
  virtual bool eof() const = 0;
  virtual bool bof() const = 0;
  // The current row's key in the controlling order ("" past the end).
  virtual std::string key() const = 0;
  virtual long recno() const = 0;
  virtual void goTo(long recno) = 0;
  virtual bool deleted() const = 0;
};

// Rows held in memory in key order: the test and benchmark source.
class MemorySource : public KeyedSource {
 public:
  MemorySource() = default;
  // Adds a row and answers its record number (1, 2, ...). The source stays where it is.
  long add(std::string key);
  // Marks a row deleted (as another workstation would delete it).
  void remove(long recno);
  // Changes a row's key (an edit that moves the row in the order).
  void setKey(long recno, std::string key);
  // Rows added in bulk: keys must already be in ascending order.
  void reserve(size_t n) { rows_.reserve(n); }
  long size() const { return static_cast<long>(rows_.size()); }

  bool seek(std::string_view key, bool soft) override;
  bool seekLast(std::string_view prefix) override;
  void goTop() override;
  void goBottom() override;
  void goPastEnd() override {
    at_ = rows_.size();
    bof_ = false;
  }
  long skip(long n) override;
  bool eof() const override { return at_ >= rows_.size(); }
  bool bof() const override { return bof_; }
  std::string key() const override { return eof() ? std::string() : rows_[at_].key; }
  long recno() const override;
  void goTo(long recno) override;
  bool deleted() const override { return !eof() && rows_[at_].deleted; }

 private:
  struct Row {
    std::string key;
    long recno;
    bool deleted;
  };
  void resort();
  size_t lower(std::string_view key) const;
  size_t live_from(size_t i) const;  // first live row at i or after

  std::vector<Row> rows_;
  size_t at_ = 0;
  bool bof_ = false;
  long next_recno_ = 1;
  bool sorted_ = true;
};

}  // namespace ui
