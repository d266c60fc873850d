// platform/ui/keyed_source.cpp: the in-memory keyed source.
#include "platform/ui/keyed_source.h"

#include <algorithm>

namespace ui {

long MemorySource::add(std::string key) {
  long rec = next_recno_++;
  if (!rows_.empty() && key < rows_.back().key) sorted_ = false;
  rows_.push_back(Row{std::move(key), rec, false});
  if (!sorted_) resort();
  return rec;
}

void MemorySource::resort() {
  long current = eof() ? 0 : rows_[at_].recno;
  std::stable_sort(rows_.begin(), rows_.end(),
                   [](const Row& a, const Row& b) { return a.key < b.key; });
  sorted_ = true;
  if (current)
    goTo(current);
  else
    at_ = rows_.size();
}

void MemorySource::remove(long recno) {
  for (Row& r : rows_)
    if (r.recno == recno) r.deleted = true;
}

void MemorySource::setKey(long recno, std::string key) {
  for (Row& r : rows_)
    if (r.recno == recno) r.key = std::move(key);
  resort();
}

size_t MemorySource::lower(std::string_view key) const {
  return static_cast<size_t>(
      std::lower_bound(rows_.begin(), rows_.end(), key,
                       [](const Row& r, std::string_view k) { return r.key < k; }) -
      rows_.begin());
}

size_t MemorySource::live_from(size_t i) const {
  while (i < rows_.size() && rows_[i].deleted) ++i;
  return i;
}

bool MemorySource::seek(std::string_view key, bool soft) {
  bof_ = false;
  size_t i = live_from(lower(key));
  bool found = i < rows_.size() && rows_[i].key.compare(0, key.size(), key) == 0;
  at_ = (found || soft) ? i : rows_.size();
  return found;
}

bool MemorySource::seekLast(std::string_view prefix) {
  bof_ = false;
  auto end = std::partition_point(rows_.begin(), rows_.end(), [&](const Row& r) {
    return r.key.compare(0, prefix.size(), prefix) <= 0;
  });
  size_t i = static_cast<size_t>(end - rows_.begin());
  while (i > 0) {
    --i;
    if (rows_[i].key.compare(0, prefix.size(), prefix) != 0) break;
    if (!rows_[i].deleted) {
      at_ = i;
      return true;
    }
  }
  at_ = rows_.size();
  return false;
}

void MemorySource::goTop() {
  bof_ = false;
  at_ = live_from(0);
}

void MemorySource::goBottom() {
  bof_ = false;
  size_t i = rows_.size();
  while (i > 0) {
    if (!rows_[--i].deleted) {
      at_ = i;
      return;
    }
  }
  at_ = rows_.size();
}

long MemorySource::skip(long n) {
  bof_ = false;
  long moved = 0;
  for (; n > 0; --n) {
    if (eof()) break;
    at_ = live_from(at_ + 1);
    if (eof()) break;
    ++moved;
  }
  for (; n < 0; ++n) {
    size_t i = at_;
    bool found = false;
    while (i > 0) {
      if (!rows_[--i].deleted) {
        found = true;
        break;
      }
    }
    if (!found) {
      bof_ = true;
      break;
    }
    at_ = i;
    --moved;
  }
  return moved;
}

long MemorySource::recno() const {
  return eof() ? static_cast<long>(rows_.size()) + 1 : rows_[at_].recno;
}

void MemorySource::goTo(long recno) {
  bof_ = false;
  // Rows added in key order keep record number n at index n - 1: look there first.
  size_t guess = static_cast<size_t>(recno - 1);
  if (recno >= 1 && guess < rows_.size() && rows_[guess].recno == recno) {
    at_ = guess;
    return;
  }
  for (size_t i = 0; i < rows_.size(); ++i)
    if (rows_[i].recno == recno) {
      at_ = i;
      return;
    }
  at_ = rows_.size();
}

}  // namespace ui
