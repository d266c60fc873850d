// transfers/announced_ops.h: the file operations of a transfer record written inside a unit of
// change: the record is announced to the unit before its first byte, so that the rollback of a
// process killed before the unit is whole takes the record back out of the file.
// Not here: the bytes of a record (writer.h), cutting a refused record back (its caller's).
#pragma once

#include <exception>
#include <optional>
#include <string>
#include <string_view>

#include "platform/db/unit.h"
#include "transfers/writer.h"

namespace transfers {

class AnnouncedOps final : public TransferFileOps {
 public:
  // `path` names the file written: set by create, or by the caller for a file already open.
  AnnouncedOps(TransferFileOps& ops, std::string& path) : ops_(ops), path_(path) {}
  // The unit the records go to (none: written unannounced) and the label naming the order to
  // the user should it have to be taken back.
  void set(db::Unit* unit, std::string label);
  int create(const std::string& path) override;
  int write(int handle, std::string_view bytes) override;
  int64_t end(int handle) override { return ops_.end(handle); }
  bool truncate(int handle, int64_t size) override { return ops_.truncate(handle, size); }
  bool close(int handle) override { return ops_.close(handle); }
  int last_error() override { return ops_.last_error(); }
  // The failure that kept the last record out of the file, if it was the announcement's.
  std::exception_ptr refused() const { return refused_; }
  // That failure logged, and its sentence for the message told once the unit has ended.
  std::optional<std::string> refusal_text() const;

 private:
  TransferFileOps& ops_;
  std::string& path_;
  db::Unit* unit_ = nullptr;
  std::string label_;
  std::exception_ptr refused_;
};

}  // namespace transfers
