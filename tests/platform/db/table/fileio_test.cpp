// The file-system calls of the table layer name the file in every failure.
#include "platform/db/fileio.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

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
    } catch (const IoError& e) {
      EXPECT_EQ(std::string(e.what()).rfind(dir + ": ", 0), 0u) << e.what();
      EXPECT_EQ(e.file(), dir);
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

// A write the system refuses for want of room (here a file-size limit) is a fault of the
// disk naming the file, whichever kind of file it is: the screens tell it as such.
TEST(FileIo, AWriteRefusedForRoomIsTheDisksFault) {
  std::string path = (std::filesystem::temp_directory_path() / "fileio.XXXXXX").string();
  Fd fd(::mkstemp(path.data()));
  ASSERT_GE(fd.get(), 0);
  struct Erase {
    std::string p;
    ~Erase() { remove_file(p); }
  } erase{path};
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{1000, 1000};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    const std::string page(512, 'a');
    pwrite_full(fd.get(), page.data(), page.size(), 0, path);  // fits
    try {
      pwrite_full(fd.get(), page.data(), page.size(), 4096, path);
    } catch (const rt::FileFault& e) {
      ::_exit(e.kind() == rt::Fault::DiskFull && e.file() == path ? 0 : 2);
    }
    ::_exit(1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

// A handle's view: nothing mapped until the handle has read enough; then the bytes a read
// would give now, bytes written or appended since included; a file shortened under the view
// makes it refuse (the caller reads and is told the file is short), never crash.
TEST(FileView, ReadsWhatTheFileHoldsNowAndRefusesBytesCutOff) {
  std::string path = (std::filesystem::temp_directory_path() / "fileview.XXXXXX").string();
  Fd fd(::mkstemp(path.data()));
  ASSERT_GE(fd.get(), 0);
  struct Erase {
    std::string p;
    ~Erase() { remove_file(p); }
  } erase{path};
  const std::string page(4096, 'a');
  for (int i = 0; i < 64; ++i) pwrite_full(fd.get(), page.data(), page.size(), i * 4096ull, path);

  FileView view;
  char b[8] = {};
  for (uint32_t i = 0; i < FileView::kReadsBeforeView; ++i)
    ASSERT_FALSE(view.read(fd.get(), b, 4, 0)) << "mapped after " << i << " reads";
  ASSERT_TRUE(view.read(fd.get(), b, 4, 100));
  EXPECT_TRUE(view.engaged());
  EXPECT_EQ(std::string(b, 4), "aaaa");

  pwrite_full(fd.get(), "bbbb", 4, 100, path);        // written after the mapping
  pwrite_full(fd.get(), "cccc", 4, 64 * 4096, path);  // past the size the view last saw
  ASSERT_TRUE(view.read(fd.get(), b, 4, 100));
  EXPECT_EQ(std::string(b, 4), "bbbb");
  ASSERT_TRUE(view.read(fd.get(), b, 4, 64 * 4096));
  EXPECT_EQ(std::string(b, 4), "cccc");
  EXPECT_FALSE(view.read(fd.get(), b, 8, 64 * 4096)) << "bytes past the end";

  // Another program cuts the file: the pages past its new end are gone under the view.
  truncate_file(fd.get(), 4096, path);
  EXPECT_FALSE(view.read(fd.get(), b, 4, 32 * 4096));
  EXPECT_FALSE(view.read(fd.get(), b, 4, 32 * 4096)) << "the new size was looked at";
  ASSERT_TRUE(view.read(fd.get(), b, 4, 8));
  EXPECT_EQ(std::string(b, 4), "aaaa");
}

}  // namespace
}  // namespace db::io
