// platform/print/devices.cpp: preview, file, printer and capture devices.
// The file device never writes through the target's name: the bytes go to a file beside
// it that then takes the name, so a failed write leaves the old file as it was.
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/print/device.h"
#include "platform/print/job.h"
#include "platform/print/print.h"
#include "platform/rt/files.h"
#include "platform/ui/memoedit.h"
#include "platform/ui/messages.h"

// Passed to posix_spawnp so lp inherits this process's environment, PATH included.
extern char** environ;

namespace print {
namespace {

CaptureScope*& capture_slot() {
  // The innermost live CaptureScope. Outer scopes are reached through each scope's previous_.
  static CaptureScope* c = nullptr;
  return c;
}

// Answers true only when the read ends at end of file (n == 0). A read error leaves n below 0 and
// gives false, with out possibly partly filled. An empty file gives true with out empty.
bool read_stream(const std::string& path, std::string& out) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  out.clear();
  // A long printout is read whole: its room is taken once rather than grown as it comes.
  struct stat st {};
  if (::fstat(fd, &st) == 0 && st.st_size > 0) out.reserve(static_cast<size_t>(st.st_size));
  char buf[1 << 16];
  ssize_t n;
  while ((n = ::read(fd, buf, sizeof buf)) > 0) out.append(buf, static_cast<size_t>(n));
  ::close(fd);
  return n == 0;
}

// A failed printout waits for a key: nothing was printed, and the user must see it.
void stream_unreadable() {
  ui::KOM3("Nie mox`na odczytac` pliku wydruku.");
}

class PreviewDevice : public Device {
 public:
  // Shows the rendered stream read-only and answers true once it has been shown, whatever the user
  // does in the viewer.
  bool deliver(const std::string& stream_path) override {
    std::string stream;
    if (!read_stream(stream_path, stream)) {
      stream_unreadable();
      return false;
    }
    std::string text = render_preview(stream);
    ui::MemoEditArgs args;
    args.editable = false;
    ui::EDYT_OPIS(text, "Podgla`d wydruku", args);
    return true;
  }
};

class FileDevice : public Device {
 public:
  FileDevice(FileTarget t, std::function<bool(FileTarget&)> ask)
      : target_(std::move(t)), ask_(std::move(ask)) {}

  bool deliver(const std::string& stream_path) override {
    std::string stream;
    if (!read_stream(stream_path, stream)) {
      stream_unreadable();
      return false;
    }
    // A target without a name is asked for before anything is written. With no ask_, or when the
    // user gives up, the job is not delivered.
    if (target_.name.empty() && (!ask_ || !ask_(target_))) return false;
    for (;;) {
      // Rendered inside the loop because ask_ may change the encoding between attempts.
      std::string data = target_.encoding == FileEncoding::Utf8 ? render_utf8(stream, false)
                                                                : render_cp852_file(stream);
      const std::string path = rt::join_path(target_.dir, target_.name);
      if (rt::replace_file_whole(rt::native_path(path), data)) return true;
      // The message names the path and the FERROR reason. The loop then retries with whatever
      // target ask_ leaves, until a write succeeds or the user gives up.
      ui::KOM3(
          {"Nie udal`o sie` zapisac` wydruku do pliku:", path, system_error_text(rt::FERROR())});
      if (!ask_ || !ask_(target_)) return false;
    }
  }

 private:
  FileTarget target_;
  std::function<bool(FileTarget&)> ask_;
};

class PrinterDevice : public Device {
 public:
  bool deliver(const std::string& stream_path) override {
    std::string stream;
    if (!read_stream(stream_path, stream)) {
      stream_unreadable();
      return false;
    }
    rt::TempFile input("", "lp", ".txt");
    std::string data = render_utf8(stream, true, true);
    // The whole rendering must be written, and the offset rewound to 0, because lp reads this same
    // descriptor as its standard input from its current offset.
    if (::write(input.fd(), data.data(), data.size()) != static_cast<ssize_t>(data.size()) ||
        ::lseek(input.fd(), 0, SEEK_SET) != 0) {
      ui::KOM3("Nie udal`o sie` przygotowac` wydruku dla drukarki.");
      return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input.fd(), 0);
    char arg0[] = "lp";
    char* argv[] = {arg0, nullptr};
    pid_t pid = 0;
    // The lookup of lp follows PATH. A nonzero rc is an errno value, so it goes straight to
    // system_error_text.
    int rc = posix_spawnp(&pid, "lp", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
      ui::KOM3({"Nie mox`na uruchomic` programu drukowania lp:", system_error_text(rc),
                "Wydruk nie zostal` przekazany do drukarki."});
      return false;
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // Only a normal exit with 0 counts as delivered. A nonzero exit is reported with its code, and
    // a death by signal with a separate wording.
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
    std::string why =
        WIFEXITED(status) ? "kod " + std::to_string(WEXITSTATUS(status)) : std::string("przerwany");
    ui::KOM3({"Program drukowania lp zakon`czyl` sie` bl`e`dem (" + why + ").",
              "Wydruk nie zostal` przekazany do drukarki."});
    return false;
  }
};

}  // namespace

// Both quota and full disk give one text, as do EACCES and EPERM. An errno not listed, say 40,
// gives the generic text ending in "nr 40.".
std::string system_error_text(int err) {
  switch (err) {
    case ENOENT:
      return "Brak takiego pliku lub katalogu.";
    case EACCES:
    case EPERM:
      return "Brak uprawnien`.";
    case ENOSPC:
    case EDQUOT:
      return "Brak miejsca na dysku.";
    case EROFS:
      return "Dysk jest tylko do odczytu.";
    case ENOTDIR:
      return "Cze`s`c` s`ciex`ki nie jest katalogiem.";
    case EISDIR:
      return "Wskazano katalog, a nie plik.";
    case ENOEXEC:
      return "Plik nie jest programem.";
    case ENOMEM:
    case EAGAIN:
      return "Brak pamie`ci lub zasobo`w systemu.";
    case EIO:
      return "Bl`a`d odczytu lub zapisu na dysku.";
    case ENAMETOOLONG:
      return "Nazwa pliku jest za dl`uga.";
    case EBUSY:
    case ETXTBSY:
      return "Plik jest zaje`ty przez inny program.";
    case EMFILE:
    case ENFILE:
      return "Za dux`o otwartych pliko`w.";
    default:
      return "Bl`a`d systemu nr " + std::to_string(err) + ".";
  }
}

class CaptureDevice : public Device {
 public:
  explicit CaptureDevice(CaptureScope& c) : c_(c) {}
  // Keeps the stream and its path in the scope. A failed read is not shown to the user; it only
  // answers false.
  bool deliver(const std::string& stream_path) override {
    std::string stream;
    if (!read_stream(stream_path, stream)) return false;
    c_.jobs_.push_back(std::move(stream));
    c_.paths_.push_back(stream_path);
    return true;
  }

 private:
  CaptureScope& c_;
};

// Scopes form a stack: each one restores the scope that was active when it was made, so they must
// end in the reverse order of their creation.
CaptureScope::CaptureScope() : previous_(capture_slot()) {
  capture_slot() = this;
}
CaptureScope::~CaptureScope() {
  capture_slot() = previous_;
}
CaptureScope* active_capture() {
  return capture_slot();
}

std::unique_ptr<Device> make_preview_device() {
  return std::make_unique<PreviewDevice>();
}

std::unique_ptr<Device> make_file_device(FileTarget target,
                                         std::function<bool(FileTarget&)> ask_again) {
  return std::make_unique<FileDevice>(std::move(target), std::move(ask_again));
}

std::unique_ptr<Device> make_printer_device() {
  return std::make_unique<PrinterDevice>();
}

// No device means nullptr, so DEV_CLOSE delivers nothing and answers false. A live capture takes
// every other kind. Both preview kinds open the viewer. The file device gets a copy of the chosen
// target, with ask_file_target for retries. An unknown kind gives nullptr.
std::unique_ptr<Device> device_for_job() {
  const int kind = rt::var_int("urzadzenie", kNoDevice);
  if (kind == kNoDevice) return nullptr;
  if (CaptureScope* c = active_capture()) return std::make_unique<CaptureDevice>(*c);
  switch (kind) {
    case kPreview:
    case kPreview4:
      return make_preview_device();
    case kPrinter:
      return make_printer_device();
    case kFile:
      return make_file_device(chosen_file_target(), ask_file_target);
    default:
      return nullptr;
  }
}

}  // namespace print
