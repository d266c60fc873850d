// platform/rt/failure.cpp: errno to the kind of failure.
#include "platform/rt/failure.h"

#include <cerrno>

namespace rt {

Fault fault_of_errno(int err) {
  switch (err) {
    case ENOENT:
      return Fault::Missing;
    case EACCES:
    case EPERM:
    case EROFS:
      return Fault::NoRight;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return Fault::DiskFull;
    case EAGAIN:
    case EBUSY:
    case ETXTBSY:
      return Fault::Locked;
    case ENAMETOOLONG:
    case EINVAL:
    case EILSEQ:
      return Fault::BadName;
    case ENOTDIR:
      return Fault::NotDirectory;
    default:
      return Fault::Other;
  }
}

std::string file_named_in(const std::string& technical) {
  const size_t colon = technical.find(": ");
  if (colon == std::string::npos || colon == 0) return {};
  std::string head = technical.substr(0, colon);
  // A file's name has a separator (a path may hold blanks) or, alone, an extension; "tag X"
  // or "record 8" is not one.
  const bool path = head.find_first_of("/\\") != std::string::npos;
  if (!path && (head.find('.') == std::string::npos || head.find(' ') != std::string::npos))
    return {};
  return head;
}

}  // namespace rt
