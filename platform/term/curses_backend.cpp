// The terminal back end: ncursesw for output, raw bytes from the terminal for keys.
#include "platform/term/curses_backend.h"

#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/rt/codepage.h"
#include "platform/term/keys.h"

#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif
#include <ncursesw/curses.h>

namespace term {

namespace {

// What a signal handler needs to give the terminal back, prepared before any signal can
// come: only async-signal-safe calls (write, tcsetattr) are made from a handler.
struct Restore {
  std::atomic<bool> active{false};
  int out_fd = 1, in_fd = 0;
  termios saved{};
  bool have_saved = false;
  char seq[256] = {};
  size_t seq_len = 0;
  int wake[2] = {-1, -1};  // SIGWINCH writes a byte here so a waiting poll() wakes
  volatile sig_atomic_t resized = 0;
};

Restore g_restore;

const int kFatalSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGSEGV, SIGBUS, SIGFPE, SIGABRT};
struct sigaction g_old_actions[std::size(kFatalSignals)];
struct sigaction g_old_winch;
struct sigaction g_old_xfsz;

void restore_terminal_now() {
  if (!g_restore.active.exchange(false)) return;
  ssize_t ignored = write(g_restore.out_fd, g_restore.seq, g_restore.seq_len);
  (void)ignored;
  if (g_restore.have_saved) tcsetattr(g_restore.in_fd, TCSANOW, &g_restore.saved);
}

void on_fatal_signal(int sig) {
  restore_terminal_now();
  // What was there before (the program's own handler or the default) takes the signal.
  for (size_t i = 0; i < std::size(kFatalSignals); ++i)
    if (kFatalSignals[i] == sig) sigaction(sig, &g_old_actions[i], nullptr);
  raise(sig);
}

void on_winch(int) {
  g_restore.resized = 1;
  if (g_restore.wake[1] >= 0) {
    char b = 1;
    ssize_t ignored = write(g_restore.wake[1], &b, 1);
    (void)ignored;
  }
}

void at_exit_restore() {
  if (g_restore.active.load()) {
    curs_set(1);
    endwin();
    g_restore.active = false;
    // endwin leaves the title alone: give the user's back from the prepared sequence.
    static const char pop[] = "\x1b[23;0t";
    std::string_view seq(g_restore.seq, g_restore.seq_len);
    if (seq.find(pop) != std::string_view::npos) {
      ssize_t ignored = write(g_restore.out_fd, pop, sizeof pop - 1);
      (void)ignored;
    }
  }
}

void append_cap(std::string& out, const char* name) {
  char* s = tigetstr(const_cast<char*>(name));
  if (s && s != reinterpret_cast<char*>(-1)) out += s;
}

wchar_t glyph(unsigned char ch) {
  return static_cast<wchar_t>(cell_glyph(ch));
}

// Without a UTF-8 locale: line drawing through the terminal's alternate characters,
// letters without their marks.
chtype ascii_glyph(unsigned char ch) {
  char32_t u = ch < 128 ? ch : rt::cp852_to_unicode(ch);
  if (ch < 32 || ch == 127) return ' ';
  if (u < 128) return u;
  switch (u) {
    case 0x2500:
    case 0x2550:
      return ACS_HLINE;
    case 0x2502:
    case 0x2551:
      return ACS_VLINE;
    case 0x250C:
    case 0x2554:
      return ACS_ULCORNER;
    case 0x2510:
    case 0x2557:
      return ACS_URCORNER;
    case 0x2514:
    case 0x255A:
      return ACS_LLCORNER;
    case 0x2518:
    case 0x255D:
      return ACS_LRCORNER;
    case 0x251C:
    case 0x2560:
      return ACS_LTEE;
    case 0x2524:
    case 0x2563:
      return ACS_RTEE;
    case 0x252C:
    case 0x2566:
      return ACS_TTEE;
    case 0x2534:
    case 0x2569:
      return ACS_BTEE;
    case 0x253C:
    case 0x256C:
      return ACS_PLUS;
    case 0x2591:
    case 0x2592:
    case 0x2593:
      return ACS_CKBOARD;
    case 0x2588:
    case 0x2584:
    case 0x2580:
    case 0x25A0:
      return ACS_BLOCK;
    default:
      break;
  }
  static const char16_t kFrom[] = u"ąćęłńóśźżĄĆĘŁŃÓŚŹŻ";
  static const char kTo[] = "acelnoszzACELNOSZZ";
  for (size_t i = 0; kTo[i]; ++i)
    if (kFrom[i] == u) return static_cast<unsigned char>(kTo[i]);
  return '?';
}

// Curses numbers its colours red-first; the PC palette is blue-first.
constexpr short kPcToCurses[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                  COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

using Clock = std::chrono::steady_clock;

}  // namespace

struct CursesBackend::Impl {
  SCREEN* sp = nullptr;
  FILE* out = nullptr;
  int in_fd = 0;
  bool utf8 = true;
  int colours = 0;
  bool pair_ready[256] = {};
  short pair_of[64] = {};  // 8 colours: the pair given to each foreground/background
  int next_pair = 1;
  Screen last{0, 0};
  bool valid = false;
  bool too_small = false;
  int rows = 0, cols = 0;  // the terminal's real size
  bool title_ok = false;
  bool title_saved = false;
  int esc_delay = kEscDelayMs;
  KeyDecoder decoder;
  Clock::time_point last_byte{};

  void colour_of(Attr a, attr_t* attrs, short* pair);
  void put_cell(int r, int c, const Cell& cell);
  void draw_too_small();
  void take_size();
  bool read_bytes();
};

namespace {
// How light a PC colour looks, to decide which of two colours is the text in monochrome.
int lightness(int colour) {
  static const int kRank[8] = {0, 1, 4, 5, 2, 3, 6, 7};
  return kRank[colour & 7] + (colour & 8);
}
}  // namespace

void CursesBackend::Impl::colour_of(Attr a, attr_t* attrs, short* pair) {
  int fg = a & 15, bg = a >> 4;
  *attrs = A_NORMAL;
  *pair = 0;
  if (colours == 16) {
    *pair = static_cast<short>(a + 1);
    if (!pair_ready[a]) {
      init_pair(*pair, static_cast<short>(kPcToCurses[fg & 7] + (fg & 8)),
                static_cast<short>(kPcToCurses[bg & 7] + (bg & 8)));
      pair_ready[a] = true;
    }
    return;
  }
  if (colours == 8) {
    // Pairs are few here (often 63): each is taken when its colours are first used.
    int idx = (fg & 7) + 8 * (bg & 7);
    if (!pair_of[idx] && next_pair < COLOR_PAIRS) {
      init_pair(static_cast<short>(next_pair), kPcToCurses[fg & 7], kPcToCurses[bg & 7]);
      pair_of[idx] = static_cast<short>(next_pair++);
    }
    if (pair_of[idx]) {
      *pair = pair_of[idx];
      if (fg & 8) *attrs |= A_BOLD;
      return;
    }
  }
  // Monochrome (or no pair left): the lighter colour is the text, so a light background
  // marks highlighted text.
  if (lightness(bg) > lightness(fg)) *attrs |= A_REVERSE;
  if (fg & 8) *attrs |= A_BOLD;
}

void CursesBackend::Impl::put_cell(int r, int c, const Cell& cell) {
  attr_t attrs;
  short pair;
  colour_of(cell.attr, &attrs, &pair);
  if (utf8) {
    wchar_t w[2] = {glyph(cell.ch), 0};
    cchar_t cc;
    setcchar(&cc, w, attrs, pair, nullptr);
    mvwadd_wch(stdscr, r, c, &cc);
  } else {
    mvwaddch(stdscr, r, c, ascii_glyph(cell.ch) | attrs | COLOR_PAIR(pair));
  }
}

void CursesBackend::Impl::draw_too_small() {
  werase(stdscr);
  std::string msg = "Okno terminala jest za małe: " + std::to_string(cols) + " x " +
                    std::to_string(rows) + ". Powiększ je do co najmniej " +
                    std::to_string(kMinCols) + " x " + std::to_string(kMinRows) + ".";
  if (!utf8) msg = "Terminal window too small: enlarge it to 80 x 25.";
  // Wrapped by hand: the window may be only a few columns wide.
  std::vector<std::wstring> lines;
  std::wstring w;
  for (unsigned char ch : rt::utf8_to_cp852(msg)) w += glyph(ch);
  int width = std::max(cols, 1);
  for (size_t i = 0; i < w.size(); i += width) lines.push_back(w.substr(i, width));
  for (int i = 0; i < static_cast<int>(lines.size()) && i < rows; ++i)
    mvwaddnwstr(stdscr, i, 0, lines[i].c_str(), static_cast<int>(lines[i].size()));
  curs_set(0);
  wnoutrefresh(stdscr);
  doupdate();
  valid = false;
}

void CursesBackend::Impl::take_size() {
  winsize ws{};
  if (ioctl(fileno(out), TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
    resizeterm(ws.ws_row, ws.ws_col);
  }
  getmaxyx(stdscr, rows, cols);
  too_small = rows < kMinRows || cols < kMinCols;
  valid = false;
}

// Reads what the terminal has; false when the terminal is gone.
bool CursesBackend::Impl::read_bytes() {
  char buf[256];
  ssize_t n = read(in_fd, buf, sizeof buf);
  if (n > 0) {
    decoder.feed(std::string_view(buf, static_cast<size_t>(n)));
    last_byte = Clock::now();
    return true;
  }
  if (n < 0 && (errno == EINTR || errno == EAGAIN)) return true;
  return false;
}

CursesBackend::CursesBackend(FILE* out, FILE* in, const char* term_type)
    : impl_(std::make_unique<Impl>()) {
  if (g_restore.active.load()) throw std::runtime_error("the terminal is already in use");
  Impl& m = *impl_;
  m.out = out;
  m.in_fd = fileno(in);
  std::setlocale(LC_CTYPE, "");
  if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) std::setlocale(LC_CTYPE, "C.UTF-8");
  m.utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;

  g_restore.have_saved = tcgetattr(m.in_fd, &g_restore.saved) == 0;
  // The program's own handlers, as they were before curses put its own in: a signal is
  // passed on to them once the terminal is restored.
  for (size_t i = 0; i < std::size(kFatalSignals); ++i)
    sigaction(kFatalSignals[i], nullptr, &g_old_actions[i]);
  sigaction(SIGWINCH, nullptr, &g_old_winch);
  m.sp = newterm(term_type, out, in);
  if (!m.sp) throw std::runtime_error("no usable terminal (check TERM)");
  set_term(m.sp);
  raw();
  noecho();
  nonl();
  keypad(stdscr, FALSE);
  intrflush(stdscr, FALSE);
  leaveok(stdscr, FALSE);
  if (has_colors() && start_color() == OK) {
    if (COLORS >= 16 && COLOR_PAIRS >= 257)
      m.colours = 16;
    else if (COLORS >= 8 && COLOR_PAIRS >= 2)
      m.colours = 8;
  }
  const char* tt = term_type ? term_type : std::getenv("TERM");
  std::string t = tt ? tt : "";
  m.title_ok = t.rfind("xterm", 0) == 0 || t.rfind("rxvt", 0) == 0 || t.rfind("tmux", 0) == 0 ||
               t.rfind("screen", 0) == 0 || t.rfind("vte", 0) == 0 ||
               t.rfind("alacritty", 0) == 0 || t.rfind("foot", 0) == 0 || t.rfind("kitty", 0) == 0;

  std::string seq;
  append_cap(seq, "sgr0");
  append_cap(seq, "cnorm");
  append_cap(seq, "rmcup");
  seq = seq.substr(0, sizeof g_restore.seq);
  std::memcpy(g_restore.seq, seq.data(), seq.size());
  g_restore.seq_len = seq.size();
  g_restore.out_fd = fileno(out);
  g_restore.in_fd = m.in_fd;
  if (pipe(g_restore.wake) == 0) {
    for (int fd : g_restore.wake) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
  }
  g_restore.resized = 0;
  g_restore.active = true;

  static bool at_exit_done = false;
  if (!at_exit_done) std::atexit(at_exit_restore), at_exit_done = true;
  struct sigaction sa {};
  sa.sa_handler = on_fatal_signal;
  sigemptyset(&sa.sa_mask);
  for (int sig : kFatalSignals) sigaction(sig, &sa, nullptr);
  struct sigaction wa {};
  wa.sa_handler = on_winch;
  sigemptyset(&wa.sa_mask);
  wa.sa_flags = SA_RESTART;
  sigaction(SIGWINCH, &wa, nullptr);
  // A table grown past the file size limit is a write that fails (EFBIG) and is reported
  // like a full disk; by default the signal would end the program and lose what was typed.
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGXFSZ, &ignore, &g_old_xfsz);

  getmaxyx(stdscr, m.rows, m.cols);
  m.too_small = m.rows < kMinRows || m.cols < kMinCols;
  if (const char* d = std::getenv("ESCDELAY")) {
    int v = std::atoi(d);
    if (v >= 1 && v <= 1000) m.esc_delay = v;
  }
}

CursesBackend::~CursesBackend() {
  for (size_t i = 0; i < std::size(kFatalSignals); ++i)
    sigaction(kFatalSignals[i], &g_old_actions[i], nullptr);
  sigaction(SIGWINCH, &g_old_winch, nullptr);
  sigaction(SIGXFSZ, &g_old_xfsz, nullptr);
  if (g_restore.active.exchange(false)) {
    curs_set(1);
    endwin();
    if (impl_->title_saved) {
      std::fputs("\x1b[23;0t", impl_->out);
      std::fflush(impl_->out);
    }
  }
  delscreen(impl_->sp);
  for (int& fd : g_restore.wake) {
    if (fd >= 0) close(fd);
    fd = -1;
  }
}

int CursesBackend::colours() const {
  return impl_->colours;
}
void CursesBackend::invalidate() {
  impl_->valid = false;
}

void CursesBackend::flush(const Screen& s) {
  Impl& m = *impl_;
  if (m.too_small) return m.draw_too_small();
  bool full = !m.valid || m.last.rows() != s.rows() || m.last.cols() != s.cols();
  if (full) clearok(stdscr, TRUE);
  int rows = std::min(s.rows(), m.rows), cols = std::min(s.cols(), m.cols);
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c)
      if (full || !(s.at(r, c) == m.last.at(r, c))) m.put_cell(r, c, s.at(r, c));
  m.last = s;
  m.valid = true;
  bool on = s.cursor_visible() && s.cursor_row() >= 0 && s.cursor_row() < rows &&
            s.cursor_col() >= 0 && s.cursor_col() < cols;
  curs_set(on ? 1 : 0);
  if (on) wmove(stdscr, s.cursor_row(), s.cursor_col());
  wnoutrefresh(stdscr);
  doupdate();
}

void CursesBackend::size(int* rows, int* cols) {
  *rows = std::max(impl_->rows, kMinRows);
  *cols = std::max(impl_->cols, kMinCols);
}

void CursesBackend::set_title(std::string_view utf8) {
  if (!impl_->title_ok) return;
  if (!impl_->title_saved) {
    // The terminal keeps the user's title on its stack and gets it back at the end.
    impl_->title_saved = true;
    std::fputs("\x1b[22;0t", impl_->out);
    const char pop[] = "\x1b[23;0t";
    if (g_restore.seq_len + sizeof pop - 1 <= sizeof g_restore.seq) {
      std::memcpy(g_restore.seq + g_restore.seq_len, pop, sizeof pop - 1);
      g_restore.seq_len += sizeof pop - 1;
    }
  }
  std::string t;
  for (unsigned char c : utf8)
    if (c >= 32 && c != 127) t += static_cast<char>(c);  // a title never carries a command
  std::fprintf(impl_->out, "\x1b]0;%s\x07", t.c_str());
  std::fflush(impl_->out);
}

void CursesBackend::drop_typeahead() {
  Impl& m = *impl_;
  pollfd p{m.in_fd, POLLIN, 0};
  for (int guard = 0; guard < 64 && poll(&p, 1, 0) > 0 && (p.revents & POLLIN); ++guard)
    if (!m.read_bytes()) break;
  m.decoder.reset();
}

bool CursesBackend::key_ready() {
  Impl& m = *impl_;
  if (m.decoder.has_key() || m.decoder.pending() || g_restore.resized) return true;
  pollfd p{m.in_fd, POLLIN, 0};
  if (poll(&p, 1, 0) > 0 && (p.revents & POLLIN) && m.read_bytes())
    return m.decoder.has_key() || m.decoder.pending();
  return false;
}

int CursesBackend::read_key(int timeout_ms) {
  Impl& m = *impl_;
  auto start = Clock::now();
  // A look (a zero timeout) still asks the terminal once: a key typed during a long run is
  // seen by the run's Esc test, not left for the screen after it.
  bool polled = false;
  for (;;) {
    if (g_restore.resized) {
      g_restore.resized = 0;
      char drain[64];
      while (read(g_restore.wake[0], drain, sizeof drain) > 0) {
      }
      bool was_small = m.too_small;
      m.take_size();
      if (m.too_small) m.draw_too_small();
      if (!m.too_small || !was_small) return K_RESIZE;
    }
    while (m.decoder.has_key()) {
      int k = m.decoder.next();
      if (!m.too_small) return k;  // keys typed at the "too small" message are dropped
    }
    auto now = Clock::now();
    long long spent = std::chrono::duration_cast<std::chrono::milliseconds>(now - start).count();
    long long wait = timeout_ms < 0 ? -1 : std::max<long long>(timeout_ms - spent, 0);
    if (m.decoder.pending()) {
      long long esc_left =
          m.esc_delay -
          std::chrono::duration_cast<std::chrono::milliseconds>(now - m.last_byte).count();
      if (esc_left <= 0) {
        m.decoder.expire();
        continue;
      }
      wait = esc_left;  // the key is typed already: a look waits for its end too
    } else if (timeout_ms >= 0 && spent >= timeout_ms && polled) {
      return K_NONE;
    }
    polled = true;
    pollfd p[2] = {{m.in_fd, POLLIN, 0}, {g_restore.wake[0], POLLIN, 0}};
    int n = poll(p, g_restore.wake[0] >= 0 ? 2 : 1, static_cast<int>(wait));
    if (n < 0 && errno != EINTR) return K_NONE;
    if (n > 0 && (p[0].revents & (POLLIN | POLLHUP | POLLERR))) {
      if (!m.read_bytes()) {
        // The terminal hung up: end as the hang-up signal would, with the terminal restored.
        restore_terminal_now();
        raise(SIGHUP);
        return K_ESC;
      }
    }
  }
}

}  // namespace term
