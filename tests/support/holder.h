// tests/support/holder.h: another workstation, in a child process, holding one row of an
// open table (its record lock or its semaphore), the whole table, or its numbering, while the
// test runs.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <string>

#include "platform/db/dblib.h"
#include "platform/db/lockguard.h"
#include "platform/db/workarea.h"

namespace testing_support {

// Another workstation holding one row of an open table (its record lock, or its semaphore) from
// a child process until this object goes.
class Holder {
 public:
  // A table named by its file, open in this process or not.
  struct TablePath {
    std::string path;
  };

  // The table open in this process under `alias`.
  Holder(const std::string& alias, uint32_t rec, bool semaphore = false)
      : Holder(TablePath{path_of(alias)}, rec, semaphore) {}

  Holder(const TablePath& table, uint32_t rec, bool semaphore = false)
      : Holder(Child{}, table, [rec, semaphore](db::WorkArea& own) {
          own.go_to(rec);
          return semaphore ? own.take_semaphore() : own.lock_record(rec);
        }) {}

  // The whole table under its table lock.
  struct WholeTable {};
  Holder(const TablePath& table, WholeTable)
      : Holder(Child{}, table, [](db::WorkArea& own) {
          // The child ends by _exit, which lets the lock go with the process.
          static db::TableLock lock;
          lock = db::TableLock(own);
          return lock.held();
        }) {}

  // The table's numbering (its key lock), as a writer numbering new rows holds it.
  struct Numbering {};
  Holder(const TablePath& table, Numbering)
      : Holder(Child{}, table, [](db::WorkArea& own) {
          static db::KeyLock lock;
          lock = db::KeyLock(own);
          return lock.held();
        }) {}

  ~Holder() {
    char c = 'x';
    (void)!::write(go_[1], &c, 1);
    int st = 0;
    if (pid_ > 0) ::waitpid(pid_, &st, 0);
    ::close(go_[0]);
    ::close(go_[1]);
  }
  Holder(const Holder&) = delete;
  Holder& operator=(const Holder&) = delete;
  bool held() const { return held_; }

 private:
  // The child process that holds what `hold` takes of its own opening of the table.
  struct Child {};
  template <typename Hold>
  Holder(Child, const TablePath& table, Hold hold) {
    int ready[2];
    if (::pipe(ready) != 0 || ::pipe(go_) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      // Only the parent writes the word to let go: a parent that dies then ends this child too.
      ::close(go_[1]);
      char c = '0';
      // A file description of its own: locks on the parent's are the parent's.
      try {
        if (!table.path.empty()) {
          db::WorkArea& own = db::open_area(table.path, "HOLDER");
          if (hold(own)) c = '1';
        }
      } catch (...) {
      }
      (void)!::write(ready[1], &c, 1);
      (void)!::read(go_[0], &c, 1);
      ::_exit(0);
    }
    char c = '0';
    (void)!::read(ready[0], &c, 1);
    held_ = c == '1';
    ::close(ready[0]);
    ::close(ready[1]);
  }

  static std::string path_of(const std::string& alias) {
    const db::WorkArea* a = db::find_area(alias);
    return a ? a->path() : std::string();
  }

  int go_[2] = {-1, -1};
  pid_t pid_ = -1;
  bool held_ = false;
};

}  // namespace testing_support
