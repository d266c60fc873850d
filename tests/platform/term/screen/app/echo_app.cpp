// A tiny program on the terminal back end for the pseudo-terminal tests: it draws a
// framed screen with Polish letters and colours, then shows the code and name of every
// key it reads, and ends on Esc (or calls exit() on "Q"). "L" writes past a file size limit
// and shows what the write answered; "W" and "N" work until a key is typed.
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "platform/rt/codepage.h"
#include "platform/term/curses_backend.h"
#include "platform/term/keyboard.h"
#include "platform/term/terminal.h"

namespace {

std::string history;

void draw(const std::string& last) {
  term::Screen& s = term::screen();
  s.clear(term::make_attr(7, 1));
  const int cols = term::DefCols();
  // A frame of code page 852 box characters along the top.
  std::string top(static_cast<size_t>(cols), static_cast<char>(196));
  top.front() = static_cast<char>(218);
  top.back() = static_cast<char>(191);
  s.put(0, 0, top, term::make_attr(15, 1));
  s.put(1, 2, rt::utf8_to_cp852("Zażółć gęślą jaźń"), term::make_attr(14, 4));
  s.put(2, 2, "Rozmiar " + std::to_string(term::DefRows()) + "x" + std::to_string(cols),
        term::make_attr(7, 1));
  s.put(3, 2, "Klawisz: " + last, term::make_attr(10, 0));
  s.put(4, 2, "Kody:" + history, term::make_attr(7, 1));
  // Control bytes in a text are shown as symbols, never sent to the terminal as commands.
  s.put(5, 2, "\x1b]0;zly\x07\x1b[2J", term::make_attr(7, 1));
  s.put(term::DefRows() - 1, 0, "Gotowe", term::make_attr(0, 7));
  s.set_cursor(3, 2);
  s.show_cursor(true);
}

}  // namespace

int main() {
  term::install(std::make_unique<term::CursesBackend>());
  term::set_title("Próba");
  term::REPORT_RESIZE(true);
  draw("-");
  for (;;) {
    int k = term::INKEY(term::kWaitForever);
    if (k == term::K_ESC) break;
    if (k == 'Q') std::exit(3);  // leaves without giving the terminal back by hand
    if (k == 'L') {
      char path[] = "/tmp/echo_app_limitXXXXXX";
      const int fd = mkstemp(path);
      rlimit limit{1024, RLIM_INFINITY};
      setrlimit(RLIMIT_FSIZE, &limit);
      const std::string block(4096, 'x');
      const ssize_t n = write(fd, block.data(), block.size());
      const ssize_t more = write(fd, block.data(), block.size());
      const int err = errno;
      close(fd);
      unlink(path);
      draw("zapis " + std::to_string(n) + " " + std::to_string(more) + " " +
           (err == EFBIG ? "EFBIG" : std::strerror(err)));
      continue;
    }
    if (k == 'W') {
      // Long work that looks for a typed key now and then, as a progress window does.
      term::screen().put(6, 2, "Praca...", term::make_attr(7, 1));
      term::refresh();
      int got = term::K_NONE;
      for (int i = 0; i < 500 && got == term::K_NONE; ++i) {
        usleep(10000);
        if (term::key_waiting()) got = term::INKEY(term::kNoWait);
      }
      history += " W";
      draw("Przerwano " + std::to_string(got));
      continue;
    }
    if (k == 'N') {
      // The same work looking only with a look (a zero timeout), as a run's Esc test does.
      term::screen().put(6, 2, "Praca...", term::make_attr(7, 1));
      term::refresh();
      int got = term::K_NONE;
      for (int i = 0; i < 3000 && got == term::K_NONE; ++i) {
        usleep(10000);
        got = term::INKEY(term::kNoWait);
      }
      history += " N";
      draw("Przerwano " + std::to_string(got));
      continue;
    }
    if (k == term::K_RESIZE) {
      draw("resize");
      continue;
    }
    history += " " + std::to_string(k);
    if (history.size() > 60) history.erase(0, history.size() - 60);
    draw(std::to_string(k) + " " + term::key_name(k));
  }
  term::uninstall();
  return 0;
}
