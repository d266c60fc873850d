// platform/db/tempfile.cpp: erasing the work files of an operation.
#include "platform/db/tempfile.h"

#include "platform/db/dbf.h"
#include "platform/db/fileio.h"

namespace db {

bool erase_file(const std::string& path) {
  return io::remove_file(find_file_nocase(path));
}

void TempFiles::erase_now() {
  for (const std::string& p : paths_) erase_file(p);
  paths_.clear();
}

}  // namespace db
