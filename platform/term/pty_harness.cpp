// Running a program in a pseudo-terminal and reading its screen through libvterm.
#include "platform/term/pty_harness.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vterm.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "platform/rt/codepage.h"
#include "platform/term/keyboard.h"
#include "platform/term/keys.h"

namespace term {

namespace {

using Clock = std::chrono::steady_clock;

// The terminal numbers its colours red-first; the PC palette is blue-first.
constexpr int kCursesToPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

int pc_colour(const VTermColor& c, bool is_fg) {
  if (is_fg ? VTERM_COLOR_IS_DEFAULT_FG(&c) : VTERM_COLOR_IS_DEFAULT_BG(&c)) return -1;
  if (!VTERM_COLOR_IS_INDEXED(&c) || c.indexed.idx > 15) return -1;
  int i = c.indexed.idx;
  return kCursesToPc[i & 7] + (i & 8);
}

}  // namespace

struct PtyProcess::Impl {
  pid_t pid = -1;
  int master = -1;
  VTerm* vt = nullptr;
  VTermScreen* vs = nullptr;
  int rows = 25, cols = 80;
  bool alt = false, cursor_on = true;
  std::string title;
  std::string output;
  bool done = false;
  int status = 0;
  bool eof = false;
  bool type_when_idle = true;

  static int on_prop(VTermProp prop, VTermValue* val, void* user) {
    auto* self = static_cast<Impl*>(user);
    if (prop == VTERM_PROP_ALTSCREEN) self->alt = val->boolean;
    if (prop == VTERM_PROP_CURSORVISIBLE) self->cursor_on = val->boolean;
    if (prop == VTERM_PROP_TITLE && val->string) self->title = val->string;
    return 1;
  }
  static void on_output(const char* s, size_t len, void* user) {
    auto* self = static_cast<Impl*>(user);
    // Answers to the program's queries go back to it.
    if (self->master >= 0) {
      ssize_t ignored = write(self->master, s, len);
      (void)ignored;
    }
  }

  void reap(bool block) {
    if (done || pid < 0) return;
    int st = 0;
    pid_t r = waitpid(pid, &st, block ? 0 : WNOHANG);
    if (r == pid) {
      done = true;
      status = st;
    }
  }

  // Reads what is there (waits at most ms): 1 read something, 0 nothing came, -1 nothing
  // more can come.
  int read_once(int ms) {
    if (eof) return -1;
    pollfd p{master, POLLIN, 0};
    int n = poll(&p, 1, ms);
    if (n <= 0) return n == 0 || errno == EINTR ? 0 : -1;
    char buf[4096];
    ssize_t got = read(master, buf, sizeof buf);
    if (got > 0) {
      output.append(buf, static_cast<size_t>(got));
      vterm_input_write(vt, buf, static_cast<size_t>(got));
      return 1;
    }
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) return 0;
    eof = true;  // EIO: every holder of the terminal's other side is gone
    return -1;
  }

  // Reads everything the program has written so far; true when something came.
  bool drain() {
    bool got = false;
    while (read_once(0) > 0) got = true;
    return got;
  }

  // Bytes typed that the program has not read yet (-1: not known). The terminal's program
  // side is opened for the question only, so that its end still shows as the end of input.
  int unread_input() const {
    char name[64];
    if (ptsname_r(master, name, sizeof name) != 0) return -1;
    int fd = open(name, O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return -1;
    // Typed bytes reach the program's side a moment after the write; a look with poll()
    // moves those on their way there first, so that the count below has them.
    pollfd look{fd, POLLIN, 0};
    poll(&look, 1, 0);
    int n = 0;
    if (ioctl(fd, FIONREAD, &n) != 0) n = -1;
    close(fd);
    return n;
  }

  // What the program's system call says of it: waiting in poll() for a key (without a
  // deadline, or with one a second or more away, as a timed message does), waiting there for
  // the rest of a key after an Esc (a deadline within the Esc delay), or anything else.
  enum class Doing { AwaitsKey, EscPending, Other, Unknown };
  Doing doing() const {
    std::ifstream f("/proc/" + std::to_string(pid) + "/syscall");
    std::string line;
    if (!std::getline(f, line)) return Doing::Unknown;
    std::istringstream words(line);
    std::string nr, fds, nfds, timeout;
    if (!(words >> nr >> fds >> nfds >> timeout) || nr != "7") return Doing::Other;
    const int ms = static_cast<int>(std::stoul(timeout, nullptr, 16));
    if (ms < 0 || ms >= 1000) return Doing::AwaitsKey;
    return ms > 0 && ms <= kEscDelayMs ? Doing::EscPending : Doing::Other;
  }

  // Reads until the program waits for a key with every typed byte read and its output all
  // here (see wait_idle); false when it was still busy after the time. Without a view of its
  // system calls, a pause of `blind_ms` stands in.
  bool settle(int timeout_ms, int blind_ms) {
    auto end = Clock::now() + std::chrono::milliseconds(timeout_ms);
    // Two looks in a row find it waiting with nothing new written: one look could fall
    // between its read of a key and the output that answers it.
    int quiet = 0;
    for (;;) {
      const bool wrote = drain();
      reap(false);
      if (done || eof) return true;
      const Doing d = doing();
      if (d == Doing::Unknown) {
        auto blind_end = Clock::now() + std::chrono::milliseconds(blind_ms);
        while (Clock::now() < blind_end && read_once(5) >= 0) {
        }
        return true;
      }
      quiet = !wrote && d == Doing::AwaitsKey && unread_input() == 0 ? quiet + 1 : 0;
      if (quiet == 2) {
        drain();
        return true;
      }
      if (Clock::now() >= end) return false;
      read_once(5);
    }
  }
};

PtyProcess::PtyProcess(const std::string& path, const std::vector<std::string>& args)
    : PtyProcess(path, args, Options{}) {}

PtyProcess::PtyProcess(const std::string& path, const std::vector<std::string>& args,
                       const Options& opt)
    : impl_(std::make_unique<Impl>()) {
  Impl& m = *impl_;
  m.rows = opt.rows;
  m.cols = opt.cols;
  m.vt = vterm_new(m.rows, m.cols);
  vterm_set_utf8(m.vt, 1);
  vterm_output_set_callback(m.vt, &Impl::on_output, &m);
  m.vs = vterm_obtain_screen(m.vt);
  static VTermScreenCallbacks cbs{};
  cbs.settermprop = &Impl::on_prop;
  vterm_screen_set_callbacks(m.vs, &cbs, &m);
  vterm_screen_enable_altscreen(m.vs, 1);
  vterm_screen_reset(m.vs, 1);

  // Everything the child needs is built before fork: the child only calls exec.
  std::vector<std::string> argv_s{path};
  argv_s.insert(argv_s.end(), args.begin(), args.end());
  // The caller's entries first: the first of two same names is the one a program sees.
  std::vector<std::string> env_s = opt.env;
  for (const char* d : {"TERM=xterm-256color", "LANG=C.UTF-8", "LC_ALL=C.UTF-8"})
    env_s.push_back(d);
  for (char** e = environ; *e; ++e) {
    std::string_view v(*e);
    if (v.rfind("TERM=", 0) == 0 || v.rfind("LC_ALL=", 0) == 0 || v.rfind("LANG=", 0) == 0 ||
        v.rfind("LINES=", 0) == 0 || v.rfind("COLUMNS=", 0) == 0 || v.rfind("ESCDELAY=", 0) == 0)
      continue;
    env_s.emplace_back(v);
  }
  std::vector<char*> argv, envp;
  for (auto& s : argv_s) argv.push_back(s.data());
  argv.push_back(nullptr);
  for (auto& s : env_s) envp.push_back(s.data());
  envp.push_back(nullptr);

  winsize ws{};
  ws.ws_row = static_cast<unsigned short>(m.rows);
  ws.ws_col = static_cast<unsigned short>(m.cols);
  m.pid = forkpty(&m.master, nullptr, nullptr, &ws);
  if (m.pid < 0) {
    vterm_free(m.vt);
    throw std::runtime_error(std::string("forkpty: ") + std::strerror(errno));
  }
  if (m.pid == 0) {
    if (!opt.cwd.empty() && chdir(opt.cwd.c_str()) != 0) _exit(126);
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  fcntl(m.master, F_SETFD, FD_CLOEXEC);
}

PtyProcess::~PtyProcess() {
  Impl& m = *impl_;
  if (!m.done && m.pid > 0) {
    ::kill(m.pid, SIGKILL);
    m.reap(true);
  }
  if (m.master >= 0) close(m.master);
  m.master = -1;
  if (m.vt) vterm_free(m.vt);
}

void PtyProcess::send(std::string_view bytes) {
  Impl& m = *impl_;
  // Work that looks for Esc now and then drops the other keys typed meanwhile, as does a
  // screen that clears the keyboard when it opens: a key is typed when the program waits.
  if (m.type_when_idle) m.settle(20000, 0);
  while (!bytes.empty()) {
    ssize_t n = write(m.master, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN) {
        m.read_once(10);  // the program is busy: let its output drain
        continue;
      }
      return;
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  if (bytes.empty()) m.read_once(0);
}

void PtyProcess::send_key(int code) {
  std::string b = encode_key(code);
  send(b);
  if (b != "\x1b") return;
  // A lone Esc must stand alone: the next key may come only once the program has read the
  // Esc and its Esc delay has run out, which on a busy machine is later than the delay.
  Impl& m = *impl_;
  auto end = Clock::now() + std::chrono::milliseconds(10000);
  while (!m.eof && m.unread_input() > 0 && Clock::now() < end) m.read_once(5);
  pump(kEscDelayMs * 3);
  while (!m.eof && m.doing() == Impl::Doing::EscPending && Clock::now() < end) m.read_once(5);
}

void PtyProcess::send_keys(std::initializer_list<int> codes) {
  for (int c : codes) send_key(c);
}

void PtyProcess::send_text(std::string_view utf8) {
  send(utf8);
}

void PtyProcess::pump(int ms) {
  Impl& m = *impl_;
  auto end = Clock::now() + std::chrono::milliseconds(ms);
  for (;;) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
    if (left <= 0) {
      m.read_once(0);
      break;
    }
    if (m.read_once(static_cast<int>(left)) < 0) break;
  }
  m.reap(false);
}

bool PtyProcess::wait_for_text(std::string_view utf8, int timeout_ms) {
  auto end = Clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    if (contains(utf8)) return true;
    if (Clock::now() >= end) return false;
    if (impl_->eof) return contains(utf8);
    pump(20);
  }
}

bool PtyProcess::wait_idle(int timeout_ms) {
  return impl_->settle(timeout_ms, 300);
}

void PtyProcess::set_type_when_idle(bool on) {
  impl_->type_when_idle = on;
}

bool PtyProcess::wait_for_no_text(std::string_view utf8, int timeout_ms) {
  auto end = Clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    if (!contains(utf8)) return true;
    if (Clock::now() >= end) return false;
    pump(20);
  }
}

VtCell PtyProcess::cell(int row, int col) const {
  VtCell out;
  const Impl& m = *impl_;
  if (row < 0 || row >= m.rows || col < 0 || col >= m.cols) return out;
  VTermScreenCell c{};
  vterm_screen_get_cell(m.vs, VTermPos{row, col}, &c);
  if (c.chars[0] == 0) out.utf8 = " ";
  for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && c.chars[i]; ++i)
    rt::append_utf8(out.utf8, c.chars[i]);
  out.fg = pc_colour(c.fg, true);
  out.bg = pc_colour(c.bg, false);
  out.bold = c.attrs.bold;
  out.reverse = c.attrs.reverse;
  return out;
}

std::string PtyProcess::row_utf8(int row) const {
  std::string s;
  for (int c = 0; c < impl_->cols; ++c) s += cell(row, c).utf8;
  return s;
}

std::vector<std::string> PtyProcess::rows_utf8() const {
  std::vector<std::string> out;
  for (int r = 0; r < impl_->rows; ++r) out.push_back(row_utf8(r));
  return out;
}

bool PtyProcess::contains(std::string_view utf8) const {
  int r, c;
  return find(utf8, &r, &c);
}

bool PtyProcess::find(std::string_view utf8, int* row, int* col) const {
  for (int r = 0; r < impl_->rows; ++r) {
    std::string line;
    std::vector<size_t> starts;  // byte offset of each cell, to answer a column
    for (int c = 0; c < impl_->cols; ++c) {
      starts.push_back(line.size());
      line += cell(r, c).utf8;
    }
    size_t at = line.find(utf8);
    if (at == std::string::npos) continue;
    *row = r;
    *col = 0;
    for (size_t i = 0; i < starts.size() && starts[i] <= at; ++i) *col = static_cast<int>(i);
    return true;
  }
  return false;
}

int PtyProcess::cursor_row() const {
  VTermPos p{};
  vterm_state_get_cursorpos(vterm_obtain_state(impl_->vt), &p);
  return p.row;
}

int PtyProcess::cursor_col() const {
  VTermPos p{};
  vterm_state_get_cursorpos(vterm_obtain_state(impl_->vt), &p);
  return p.col;
}

bool PtyProcess::alt_screen() const {
  return impl_->alt;
}
bool PtyProcess::cursor_visible() const {
  return impl_->cursor_on;
}
std::string PtyProcess::title() const {
  return impl_->title;
}
const std::string& PtyProcess::output() const {
  return impl_->output;
}
pid_t PtyProcess::pid() const {
  return impl_->pid;
}

void PtyProcess::resize(int rows, int cols) {
  Impl& m = *impl_;
  m.rows = rows;
  m.cols = cols;
  vterm_set_size(m.vt, rows, cols);
  winsize ws{};
  ws.ws_row = static_cast<unsigned short>(rows);
  ws.ws_col = static_cast<unsigned short>(cols);
  ioctl(m.master, TIOCSWINSZ, &ws);
}

void PtyProcess::kill(int sig) {
  if (!impl_->done && impl_->pid > 0) ::kill(impl_->pid, sig);
}

bool PtyProcess::wait_exit(int timeout_ms) {
  Impl& m = *impl_;
  auto end = Clock::now() + std::chrono::milliseconds(timeout_ms);
  while (!m.done) {
    if (!m.eof)
      m.read_once(10);
    else
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    m.reap(false);
    if (Clock::now() >= end) break;
  }
  // What the program wrote on its way out (the terminal's restore) is read to the end.
  while (m.done && m.read_once(0) > 0) {
  }
  return m.done;
}

bool PtyProcess::exited() const {
  return impl_->done;
}
int PtyProcess::exit_code() const {
  return impl_->done && WIFEXITED(impl_->status) ? WEXITSTATUS(impl_->status) : -1;
}
int PtyProcess::term_signal() const {
  return impl_->done && WIFSIGNALED(impl_->status) ? WTERMSIG(impl_->status) : 0;
}

}  // namespace term
