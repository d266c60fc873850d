// The file-system calls of the table layer name the file in every failure.
#include "platform/db/fileio.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace db::io {
namespace {

TEST(FileIo, EveryFailureNamesTheFile) {
  std::string dir = std::filesystem::temp_directory_path().string();
  Fd fd(open_file(dir, true));  // a directory opens for reading but reads and writes fail
  ASSERT_GE(fd.get(), 0);
  char b[4];
  auto expect_named = [&](auto&& call) {
    try {
      call();
      ADD_FAILURE() << "no failure reported";
    } catch (const std::system_error& e) {
      EXPECT_EQ(std::string(e.what()).rfind(dir + ": ", 0), 0u) << e.what();
    }
  };
  expect_named([&] { pread_full(fd.get(), b, sizeof b, 0, dir); });
  expect_named([&] { pwrite_full(fd.get(), b, sizeof b, 0, dir); });
  expect_named([&] { truncate_file(fd.get(), 0, dir); });
  expect_named([&] { file_size(-1, dir); });
  EXPECT_EQ(open_file(dir + "/no-such-file.dbf", true), -1);
  EXPECT_FALSE(file_exists(dir + "/no-such-file.dbf"));
  EXPECT_FALSE(remove_file(dir + "/no-such-file.dbf"));
}

}  // namespace
}  // namespace db::io
