// The file-system calls of the table layer name the file in every failure.
#include "platform/db/fileio.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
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
// A new file gets its name whole, never over another's: by a link, by a rename that never
// replaces where the directory keeps no links, and refused, with the system's reason, where it
// offers neither. The file already named stays as it was in every case.
TEST(FileIo, ANewFileIsNamedWholeAndNeverOverAnother) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("naming." + std::to_string(::getpid()));
  std::filesystem::create_directory(dir);
  struct Erase {
    std::filesystem::path p;
    ~Erase() {
      refuse_naming_for_tests({});
      std::filesystem::remove_all(p);
    }
  } erase{dir};
  const auto write = [](const std::string& path, const std::string& text) {
    Fd fd(create_file(path, true));
    ASSERT_GE(fd.get(), 0);
    pwrite_full(fd.get(), text.data(), text.size(), 0, path);
  };
  const auto read = [](const std::string& path) {
    Fd fd(open_file(path, true));
    return fd.get() < 0 ? std::string() : read_all(fd.get(), path);
  };
  const struct {
    const char* road;
    RefusedNaming refused;
  } roads[] = {{"link", {}}, {"rename", {true, false}}};
  for (const auto& r : roads) {
    SCOPED_TRACE(r.road);
    refuse_naming_for_tests(r.refused);
    const std::string to = (dir / r.road).string();
    write(to + ".1", "first");
    EXPECT_EQ(name_new_file(to + ".1", to), Naming::Named);
    remove_file(to + ".1");
    EXPECT_EQ(read(to), "first");
    write(to + ".2", "second");
    EXPECT_EQ(name_new_file(to + ".2", to), Naming::Taken);
    EXPECT_EQ(read(to), "first");
    EXPECT_EQ(read(to + ".2"), "second");
  }
  refuse_naming_for_tests({true, true});
  const std::string to = (dir / "none").string();
  write(to + ".1", "first");
  errno = 0;
  EXPECT_EQ(name_new_file(to + ".1", to), Naming::Refused);
  EXPECT_EQ(errno, EPERM);
  EXPECT_FALSE(file_exists(to));
}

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

// A file that grew past the mapping while a read within it looked at the size: the bytes
// past the mapping are those of the file, not of whatever memory follows the mapping.
TEST(FileView, BytesPastTheMappingAreTheFilesAfterTheFileGrew) {
  std::string path = (std::filesystem::temp_directory_path() / "fileview.XXXXXX").string();
  Fd fd(::mkstemp(path.data()));
  ASSERT_GE(fd.get(), 0);
  struct Erase {
    std::string p;
    ~Erase() { remove_file(p); }
  } erase{path};
  const std::string page(4096, 'a');
  pwrite_full(fd.get(), page.data(), page.size(), 0, path);
  FileView view;
  char b[4] = {};
  for (uint32_t i = 0; i <= FileView::kReadsBeforeView; ++i) view.read(fd.get(), b, 4, 0);
  ASSERT_TRUE(view.engaged());

  // Grown to three times the room the view mapped, then a read inside that room and one
  // past it, each of bytes written there.
  const uint64_t grown = 3ull << 20;
  const std::string mark = "abcd";
  for (uint64_t at = 4096; at < grown; at += 4096) {
    const std::string stamp = std::to_string(at / 4096);
    pwrite_full(fd.get(), stamp.data(), stamp.size(), at, path);
  }
  pwrite_full(fd.get(), mark.data(), mark.size(), grown - 4, path);
  ASSERT_TRUE(view.read(fd.get(), b, 4, 4096));
  EXPECT_EQ(std::string(b, 1), "1");
  for (uint64_t at = 4096; at < grown; at += 4096 * 31) {
    char got[8] = {};
    const std::string stamp = std::to_string(at / 4096);
    if (view.read(fd.get(), got, stamp.size(), at)) {
      ASSERT_EQ(std::string(got, stamp.size()), stamp) << "at " << at;
    }
  }
  ASSERT_TRUE(view.read(fd.get(), b, 4, grown - 4));
  EXPECT_EQ(std::string(b, 4), mark);
}

// A directory's stamp says no name came or went only once the file system's clock has moved
// on past it: on a file system that stamps whole seconds, a journal made later in the same
// second as the listing leaves the stamp as it was, and a look that trusted it would never
// list that journal.
TEST(DirStamp, IsTrustedOnlyAfterTheFileSystemsClockMovedOn) {
  constexpr int64_t s = 1'000'000'000;
  constexpr int64_t ms = 1'000'000;
  struct Case {
    const char* what;
    int64_t mtime, ctime, listed;
    bool trusted;
  };
  const Case cases[] = {
      {"fine stamp, listed well after", 100 * s + 123 * ms, 100 * s + 123 * ms, 100 * s + 400 * ms,
       true},
      {"fine stamp, listed within its tick", 100 * s + 123 * ms, 100 * s + 123 * ms,
       100 * s + 140 * ms, false},
      {"whole seconds, listed later that second", 100 * s, 100 * s, 100 * s + 900 * ms, false},
      {"whole seconds, listed the next second", 100 * s, 100 * s, 101 * s + 500 * ms, false},
      {"whole seconds, listed long after", 100 * s, 100 * s, 103 * s, true},
      {"whole-second change, fine inode time", 100 * s, 100 * s + 7, 100 * s + 400 * ms, true},
  };
  for (const Case& c : cases) {
    DirStamp st;
    st.ok = true;
    st.mtime_ns = c.mtime;
    st.ctime_ns = c.ctime;
    EXPECT_EQ(trusted_after(st, c.listed), c.trusted) << c.what;
  }
}

}  // namespace
}  // namespace db::io
