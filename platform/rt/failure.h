// platform/rt/failure.h: what kind of failure a file operation met, carried by the
// exceptions of the lower layers beside their technical text, so that the screen can say it
// in Polish and the technical text can go to the log.
// Not here: the Polish sentences (platform/ui/messages.h failure_text).
#pragma once

#include <stdexcept>
#include <string>
#include <utility>

namespace rt {

enum class Fault {
  Other,         // nothing more is known than the technical text
  Damaged,       // the file's contents are not what they must be
  Missing,       // no such file or directory
  NoRight,       // the system refuses access
  DiskFull,      // no room left (or a quota reached)
  Locked,        // another workstation holds it
  BadName,       // the name cannot be a file's name
  NotDirectory,  // a component of the path is a file
  TakenBack,     // a row the change wrote went back with a dead program's unfinished change
  Stopped,       // the user stopped the making of the file (an index, with Esc)
  GivenUp,       // the user gave up waiting for another workstation holding it (an index)
};

// The kind of a failed system call's errno.
Fault fault_of_errno(int err);
// The file a technical text names at its head ("DELMOTA.dbf: record 8: ..."), empty when it
// names none.
std::string file_named_in(const std::string& technical);

// A failure of one file (or directory): its kind, its path and the technical text.
class FileFault : public std::runtime_error {
 public:
  FileFault(Fault kind, std::string file, const std::string& technical)
      : std::runtime_error(technical), kind_(kind), file_(std::move(file)) {}
  Fault kind() const noexcept { return kind_; }
  const std::string& file() const noexcept { return file_; }

 private:
  Fault kind_;
  std::string file_;
};

}  // namespace rt
