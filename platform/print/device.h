// platform/print/device.h: the devices that take a finished print stream (preview, file,
// printer through the spooler, and a capture device for tests) and the renderings of the
// stream for the screen and for UTF-8.
// Not here: paging and the device calls (print.h).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace print {

// A device takes the whole stream of a job at DEV_CLOSE (stream_path: the job's temporary
// file) and answers whether it was delivered; a failure has been shown to the user.
class Device {
 public:
  virtual ~Device() = default;
  virtual bool deliver(const std::string& stream_path) = 0;
};

enum class FileEncoding { Cp852, Utf8 };

// The encoding of every file the program writes for reading outside it (a printout's file,
// a log): the one last chosen for a printout to a file, UTF-8 until one is chosen.
FileEncoding outside_file_encoding();
// A code page 852 text as such a file holds it, and back again.
std::string to_outside_encoding(std::string_view cp852);
std::string from_outside_encoding(std::string_view text);

// Where the file device writes: a directory (program path) and a file name.
struct FileTarget {
  std::string dir;
  std::string name;
  FileEncoding encoding = FileEncoding::Cp852;
};

// The preview: the stream rendered for the screen in the text viewer.
std::unique_ptr<Device> make_preview_device();
// The file device: the stream (852) or its UTF-8 rendering, written aside and renamed over
// the target. When the write fails, the reason is shown and `ask_again` (when given) may
// supply another target; it answers false when the user gives up.
std::unique_ptr<Device> make_file_device(FileTarget target,
                                         std::function<bool(FileTarget&)> ask_again = nullptr);
// The printer: the UTF-8 rendering with its feeds handed to `lp` (found on the PATH) as
// its standard input, with an argument vector; delivered only when lp exits with 0.
std::unique_ptr<Device> make_printer_device();

// Tests: while a CaptureScope lives, every job whose `urzadzenie` is not 0 goes to it and
// its stream bytes are kept (one entry per closed job).
class CaptureScope {
 public:
  CaptureScope();
  ~CaptureScope();
  CaptureScope(const CaptureScope&) = delete;
  CaptureScope& operator=(const CaptureScope&) = delete;
  const std::vector<std::string>& jobs() const { return jobs_; }
  // The stream of the last job ("" when none).
  std::string last() const { return jobs_.empty() ? std::string() : jobs_.back(); }
  // Temporary stream files that were handed over (so a test can see they are gone).
  const std::vector<std::string>& stream_paths() const { return paths_; }

 private:
  friend class CaptureDevice;
  std::vector<std::string> jobs_;
  std::vector<std::string> paths_;
  CaptureScope* previous_;
};
CaptureScope* active_capture();

// The stream for the screen: control texts hidden, each form feed between pages a rule
// naming the next page; lines separated by CR LF, still code page 852.
std::string render_preview(std::string_view stream);
// The stream as a file in code page 852 keeps it: its bytes, CR LF and feeds, without the
// control texts, which only a printer understands (in a file they break the frames).
std::string render_cp852_file(std::string_view stream);
// The stream as UTF-8: letters and frame characters converted, lines ended by LF; form
// feeds kept only when `keep_feeds`, the control texts only for the printer (`printer`).
std::string render_utf8(std::string_view stream, bool keep_feeds, bool printer = false);

}  // namespace print
