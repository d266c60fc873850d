// transfers/announced_ops.cpp: a transfer record announced to its unit before it is written.
#include "transfers/announced_ops.h"

#include <filesystem>

#include "platform/rt/files.h"
#include "platform/suite/start/failures.h"
#include "platform/ui/messages.h"

namespace transfers {

void AnnouncedOps::set(db::Unit* unit, std::string label) {
  unit_ = unit;
  label_ = std::move(label);
  refused_ = nullptr;
}

int AnnouncedOps::create(const std::string& path) {
  path_ = path;
  return ops_.create(path);
}

int AnnouncedOps::write(int handle, std::string_view bytes) {
  if (unit_ != nullptr) {
    const int64_t at = ops_.end(handle);
    if (at < 0) return -1;
    try {
      // The file as the system names it: another program, in another directory, takes
      // the record back out of it.
      unit_->announce_file_record(
          std::filesystem::absolute(rt::native_path(path_)).lexically_normal().string(),
          static_cast<uint64_t>(at), bytes, label_);
    } catch (const std::exception&) {
      // A record that could not be taken back is not written; why is told with the caller's
      // message (a full disk refusing the unit's journal).
      refused_ = std::current_exception();
      return -1;
    }
  }
  const int n = ops_.write(handle, bytes);
  if (unit_ != nullptr && n >= 0 && static_cast<size_t>(n) == bytes.size())
    unit_->file_record_written();
  return n;
}

std::optional<std::string> AnnouncedOps::refusal_text() const {
  if (!refused_) return std::nullopt;
  try {
    std::rethrow_exception(refused_);
  } catch (const std::exception& e) {
    suite::log_failure(e);
    return ui::failure_text(e);
  }
}

}  // namespace transfers
