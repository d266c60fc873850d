// platform/db/lockguard.cpp: the lock objects over work areas (rules in lockguard.h).
#include "platform/db/lockguard.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <utility>

#include "platform/db/unit.h"

namespace db {

namespace {

std::function<void(const std::string&)>& failure_log() {
  static std::function<void(const std::string&)> log;
  return log;
}

// Drops the half-made change of the current row when the lock of that row ends because an
// exception is on its way up; otherwise the change is written as the lock goes.
void settle_row(WorkArea& a, bool row_is_ours, bool unwinding) {
  if (!row_is_ours || !a.changed()) return;
  if (unwinding)
    a.discard_change();
  else
    a.commit();
}

}  // namespace

void set_lock_failure_log(std::function<void(const std::string&)> log) {
  failure_log() = std::move(log);
}

namespace detail {

WorkArea* AreaRef::get() const {
  if (area_ == nullptr) return nullptr;
  WorkArea* now = area_at(number_);
  return now == area_ && now->serial() == serial_ ? now : nullptr;
}

void log_release_failure(const std::string& what) noexcept {
  try {
    if (failure_log())
      failure_log()(what);
    else
      std::fprintf(stderr, "%s\n", what.c_str());
  } catch (...) {
  }
}

}  // namespace detail

namespace {

std::string failure_text(WorkArea& a, const char* what) {
  std::string detail = "unknown error";
  try {
    throw;
  } catch (const std::exception& e) {
    detail = e.what();
  } catch (...) {
  }
  return a.path() + ": " + what + ": " + detail;
}

// The end of a record or table lock: the area's own row is written (dropped while an
// exception unwinds) and the lock given back with `unlock`. A row that cannot be written is
// dropped and the lock goes all the same, through `unlock_quietly`, which touches no row.
template <class Unlock, class UnlockQuietly>
void settle_and_unlock(WorkArea& a, bool row_is_ours, int unwinding_at_start, Unlock unlock,
                       UnlockQuietly unlock_quietly) {
  try {
    settle_row(a, row_is_ours, std::uncaught_exceptions() > unwinding_at_start);
  } catch (...) {
    try {
      a.discard_change();
    } catch (...) {
    }
    unlock_quietly();
    throw;
  }
  unlock();
}

// Destructors must not throw; the lock itself is already back (see settle_and_unlock).
template <class Release>
void end_logging_failure(WorkArea* a, const char* what, Release release) noexcept {
  try {
    release();
  } catch (...) {
    if (a != nullptr) detail::log_release_failure(failure_text(*a, what));
  }
}

}  // namespace

// ---- RecordLock ----

RecordLock::RecordLock(WorkArea& a, uint32_t recno, int timeout_ms) {
  if (recno == 0) {
    if (a.eof()) return;
    recno = a.recno();
  }
  recno_ = recno;
  if (a.table().locks().holds_record_lock(recno)) {
    held_ = true;
    return;
  }
  if (!a.lock_record(recno, timeout_ms)) return;
  area_ = detail::AreaRef(a);
  held_ = owned_ = true;
  unwinding_ = std::uncaught_exceptions();
}

RecordLock RecordLock::appended(WorkArea& a) {
  RecordLock l;
  if (a.eof() || !a.table().locks().holds_record_lock(a.recno())) return l;
  l.area_ = detail::AreaRef(a);
  l.recno_ = a.recno();
  l.held_ = l.owned_ = true;
  l.unwinding_ = std::uncaught_exceptions();
  return l;
}

RecordLock::~RecordLock() {
  end();
}

RecordLock::RecordLock(RecordLock&& o) noexcept
    : area_(o.area_), recno_(o.recno_), held_(o.held_), owned_(o.owned_), unwinding_(o.unwinding_) {
  o.area_.reset();
  o.held_ = o.owned_ = false;
}

RecordLock& RecordLock::operator=(RecordLock&& o) noexcept {
  if (this != &o) {
    end();
    area_ = o.area_;
    recno_ = o.recno_;
    held_ = o.held_;
    owned_ = o.owned_;
    unwinding_ = o.unwinding_;
    o.area_.reset();
    o.held_ = o.owned_ = false;
  }
  return *this;
}

void RecordLock::release() {
  WorkArea* a = owned_ ? area_.get() : nullptr;
  held_ = owned_ = false;
  area_.reset();
  if (a == nullptr) return;
  settle_and_unlock(
      *a, a->recno() == recno_, unwinding_, [&] { a->unlock_record(recno_); },
      [&] { a->table().locks().unlock_record(recno_); });
}

void RecordLock::end() noexcept {
  end_logging_failure(owned_ ? area_.get() : nullptr, "row not written as its lock ended",
                      [this] { release(); });
}

// ---- TableLock ----

TableLock::TableLock(WorkArea& a, int timeout_ms) {
  if (a.table().locks().table_locked()) {
    held_ = true;
    return;
  }
  if (!a.lock_table(timeout_ms)) return;
  area_ = detail::AreaRef(a);
  held_ = owned_ = true;
  unwinding_ = std::uncaught_exceptions();
}

TableLock::~TableLock() {
  end();
}

TableLock::TableLock(TableLock&& o) noexcept
    : area_(o.area_), held_(o.held_), owned_(o.owned_), unwinding_(o.unwinding_) {
  o.area_.reset();
  o.held_ = o.owned_ = false;
}

TableLock& TableLock::operator=(TableLock&& o) noexcept {
  if (this != &o) {
    end();
    area_ = o.area_;
    held_ = o.held_;
    owned_ = o.owned_;
    unwinding_ = o.unwinding_;
    o.area_.reset();
    o.held_ = o.owned_ = false;
  }
  return *this;
}

void TableLock::release() {
  WorkArea* a = owned_ ? area_.get() : nullptr;
  held_ = owned_ = false;
  area_.reset();
  if (a == nullptr) return;
  bool own_row = !a->eof() && !a->table().locks().holds_record_lock(a->recno());
  settle_and_unlock(
      *a, own_row, unwinding_, [&] { a->unlock_table(); },
      [&] { a->table().locks().unlock_table(); });
}

void TableLock::end() noexcept {
  end_logging_failure(owned_ ? area_.get() : nullptr, "row not written as the table lock ended",
                      [this] { release(); });
}

// ---- KeyLock ----

KeyLock::KeyLock(WorkArea& a, int timeout_ms) {
  if (a.table().locks().keys_locked()) {
    held_ = true;
    return;
  }
  if (!a.lock_keys(timeout_ms)) return;
  area_ = detail::AreaRef(a);
  held_ = owned_ = true;
}

KeyLock::KeyLock(KeyLock&& o) noexcept
    : area_(o.area_), held_(std::exchange(o.held_, false)), owned_(std::exchange(o.owned_, false)) {
  o.area_.reset();
}

KeyLock& KeyLock::operator=(KeyLock&& o) noexcept {
  if (this != &o) {
    release();
    area_ = o.area_;
    held_ = std::exchange(o.held_, false);
    owned_ = std::exchange(o.owned_, false);
    o.area_.reset();
  }
  return *this;
}

void KeyLock::release() noexcept {
  WorkArea* a = owned_ ? area_.get() : nullptr;
  held_ = owned_ = false;
  area_.reset();
  // No row is written under this lock alone, so there is nothing to write as it goes.
  if (a != nullptr) a->unlock_keys();
}

// ---- RecordLockSet ----

RecordLockSet::~RecordLockSet() {
  // Each lock's own destructor writes or drops its row and never throws.
  while (!locks_.empty()) locks_.pop_back();
}

RecordLockSet::RecordLockSet(RecordLockSet&& o) noexcept
    : locks_(std::move(o.locks_)), taken_(std::exchange(o.taken_, false)) {}

RecordLockSet& RecordLockSet::operator=(RecordLockSet&& o) noexcept {
  if (this != &o) {
    while (!locks_.empty()) locks_.pop_back();
    locks_ = std::move(o.locks_);
    taken_ = std::exchange(o.taken_, false);
  }
  return *this;
}

bool RecordLockSet::add(WorkArea& a, std::vector<uint32_t> recnos, int timeout_ms) {
  std::sort(recnos.begin(), recnos.end());
  recnos.erase(std::unique(recnos.begin(), recnos.end()), recnos.end());
  for (uint32_t r : recnos) {
    RecordLock l;
    if (r != 0) l = RecordLock(a, r, timeout_ms);
    if (!l.held()) {
      // Nothing of this set was changed yet that could be lost: give everything back.
      while (!locks_.empty()) locks_.pop_back();
      taken_ = false;
      return false;
    }
    locks_.push_back(std::move(l));
  }
  taken_ = true;
  return true;
}

bool RecordLockSet::take(WorkArea& a, std::vector<uint32_t> recnos, int timeout_ms) {
  release();
  return add(a, std::move(recnos), timeout_ms);
}

void RecordLockSet::release() {
  taken_ = false;
  std::exception_ptr failed;
  while (!locks_.empty()) {
    try {
      locks_.back().release();
    } catch (...) {
      if (!failed) failed = std::current_exception();
    }
    locks_.pop_back();
  }
  if (failed) std::rethrow_exception(failed);
}

// ---- SemaphoreGuard ----

SemaphoreGuard::SemaphoreGuard(WorkArea& a, uint32_t recno, bool dialog) : dialog_(dialog) {
  if (recno == 0) {
    if (a.eof()) return;
    recno = a.recno();
  }
  recno_ = recno;
  if (a.holds_semaphore(recno)) {
    held_ = true;
    return;
  }
  if (!a.table().locks().take_semaphore(recno, 0)) return;
  area_ = detail::AreaRef(a);
  held_ = owned_ = true;
  // What the semaphore guards is read after a dead program's change is taken back.
  settle_dead(a);
}

SemaphoreGuard::~SemaphoreGuard() {
  release();
}

SemaphoreGuard::SemaphoreGuard(SemaphoreGuard&& o) noexcept
    : area_(o.area_), recno_(o.recno_), held_(o.held_), owned_(o.owned_), dialog_(o.dialog_) {
  o.area_.reset();
  o.held_ = o.owned_ = false;
}

SemaphoreGuard& SemaphoreGuard::operator=(SemaphoreGuard&& o) noexcept {
  if (this != &o) {
    release();
    area_ = o.area_;
    recno_ = o.recno_;
    held_ = o.held_;
    owned_ = o.owned_;
    dialog_ = o.dialog_;
    o.area_.reset();
    o.held_ = o.owned_ = false;
  }
  return *this;
}

void SemaphoreGuard::release() noexcept {
  WorkArea* a = owned_ ? area_.get() : nullptr;
  held_ = owned_ = false;
  area_.reset();
  if (a != nullptr) a->table().locks().release_semaphore(recno_);
}

}  // namespace db
