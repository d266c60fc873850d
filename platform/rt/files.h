// platform/rt/files.h: the runtime's file access: program paths made native, low-level
// handles (FCREATE ... FERROR), whole-file read/write/copy, listing, directories, erase,
// and temporary files of this process.
// Not here: dBASE tables and their locks (platform/db), memory files (memfile.h).
//
// The program builds its names the Windows way ("C:\DANE\FIRMA\dm01.mem"): native_path
// turns such a name into a Linux one: "\" is the separator, a drive root "X:\" maps to a
// directory set once (default $HOME/.delmota/<X>), and each component that exists is
// found case-insensitively, so "DELMOTA.DBF" opens "delmota.dbf". A program path is code
// page 852 like every text of the program; its names are made in the system's encoding
// (UTF-8) on disk, and listings give them back in 852. Every function here takes program
// paths and maps them itself.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rt/date.h"

namespace rt {

// The directory that the drive root "X:\" maps to is drive_root_dir() + "/" + X (upper
// case). Set once at start-up; the default is $HOME/.delmota.
void set_drive_root(std::string dir);
const std::string& drive_root_dir();

std::string native_path(std::string_view program_path);
// A native name or path as the program holds it, in code page 852; one that the page
// cannot hold keeps its bytes, which native_path finds as they are.
std::string program_name(std::string_view native);
// Joins a directory and a name with exactly one separator between them.
std::string join_path(std::string_view dir, std::string_view name);

// Low-level handles: small non-negative integers, -1 on failure; FERROR() gives the
// system's error number of the last call (0 after success).
enum FileMode { FO_READ = 0, FO_WRITE = 1, FO_READWRITE = 2 };
enum SeekOrigin { FS_SET = 0, FS_RELATIVE = 1, FS_END = 2 };
int FCREATE(std::string_view name, int attr = 0);  // creates or empties; opened read-write
// As FCREATE, but a symbolic link in the name's place is refused, never followed, and the
// file is held by the handle until it is closed (FHOLD), emptied only once held: a file
// another handle holds is left as it is, and the call fails (FERROR() EBUSY). For files
// that outside programs import, such as bank transfer files.
int FCREATE_NOLINK(std::string_view name);
// Holds an open file against every other handle that holds it (an exclusive lock on a byte
// beyond any data, given back when the handle is closed or its process ends); .F. when
// another handle holds it.
bool FHOLD(int handle);
// Cuts an open file to `size` bytes; .T. when done.
bool FTRUNCATE(int handle, int64_t size);
int FOPEN(std::string_view name, int mode = FO_READ);
// Reads up to `bytes` into buffer (resized to what was read); returns the count, -1 on error.
int FREAD(int handle, std::string& buffer, int bytes);
// Writes the first `bytes` of data (all when negative); returns the count written.
int FWRITE(int handle, std::string_view data, int bytes = -1);
int64_t FSEEK(int handle, int64_t offset, int origin = FS_SET);
bool FCLOSE(int handle);
int FERASE(std::string_view name);  // 0 done, -1 failure
int FERROR();

// Replaces the file at a native path with `data` whole: the bytes go to a new file beside
// it, reach the disk, then take its name, so readers see the old file or the new one and a
// failure leaves the old one as it was (no temporary left behind). False, with
// "<path>: <reason>" in *error, on failure.
bool replace_file_whole(const std::string& native_target, std::string_view data,
                        std::string* error = nullptr);

bool file_exists(std::string_view name);  // a regular file (not a directory)
// Whole files: .T. when done. READFILE leaves `text` unchanged on failure; WRITEFILE
// replaces the file through a temporary beside it, so a failure leaves the old one whole.
bool READFILE(std::string_view name, std::string& text);
bool WRITEFILE(std::string_view name, std::string_view text);
bool COPYFILE(std::string_view src, std::string_view dst, bool overwrite = true);

// One entry of LONG_DIRECTORY: the name to open the file by, its long name (the same here:
// the file system keeps one name), size, modification date and time, attributes ("D" for a
// directory, "" otherwise).
struct DirEntry {
  std::string name;
  std::string long_name;
  int64_t size = 0;
  Date date;
  std::string time;  // "hh:mm:ss"
  std::string attr;
};
// Entries of the directory of `mask` whose names match its last component ("*" and "?",
// case-insensitive; "*.*" matches every name, "." and ".." included), "." and ".." first,
// the rest sorted by name.
std::vector<DirEntry> LONG_DIRECTORY(std::string_view mask);
bool name_matches(std::string_view name, std::string_view mask);

bool ISDIR(std::string_view dir);
bool MAKEDIR(std::string_view dir);  // creates missing parents too; .T. when it exists after
// Erases a file; a missing file is passed over (.T.); .F. only when a file stays.
bool LONGERASE(std::string_view name);

// A descriptor from FOPEN/FCREATE, closed when the holder goes away (a negative one is none).
class OpenHandle {
 public:
  explicit OpenHandle(int handle) : handle_(handle) {}
  ~OpenHandle() {
    if (handle_ >= 0) FCLOSE(handle_);
  }
  OpenHandle(const OpenHandle&) = delete;
  OpenHandle& operator=(const OpenHandle&) = delete;
  int get() const { return handle_; }

 private:
  int handle_;
};

// A temporary file of this process, created exclusively (never follows or reuses an
// existing name) and erased when the holder goes away.
class TempFile {
 public:
  // Creates <dir>/<prefix><pid>_<n><ext>; dir empty means the system's temporary directory.
  // Throws std::runtime_error when no file can be created.
  TempFile(std::string_view dir, std::string_view prefix, std::string_view ext = ".tmp");
  ~TempFile();
  TempFile(TempFile&& o) noexcept;
  TempFile& operator=(TempFile&& o) noexcept;
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;

  const std::string& path() const { return path_; }
  // The open descriptor (read-write), -1 after close().
  int fd() const { return fd_; }
  void close();
  // Keeps the file: the holder no longer erases it.
  std::string release();

 private:
  std::string path_;
  int fd_ = -1;
};

// A name unique to this process and call, for files and tables that the caller creates
// itself ("<prefix><pid>_<n>").
std::string process_unique_name(std::string_view prefix);

}  // namespace rt
