// platform/ui/messages.cpp: message boxes, questions and the colour legend.
#include "platform/ui/messages.h"

#include <algorithm>
#include <system_error>

#include "platform/db/dblib.h"
#include "platform/db/unit.h"
#include "platform/rt/codepage.h"
#include "platform/rt/text.h"
#include "platform/term/keys.h"
#include "platform/term/terminal.h"
#include "platform/ui/colours.h"
#include "platform/ui/statline.h"
#include "platform/ui/window.h"

namespace ui {
namespace {

struct Box {
  int top, left, bottom, right;
};

// A box holding inner_w x inner_h cells, centred over the rows above the status line of a
// screen of rows x cols.
Box centred_box_on(int rows, int cols, int inner_w, int inner_h) {
  int w = std::min(inner_w + 4, cols);
  int h = std::min(inner_h + 2, rows - 1);
  int top = std::max(0, (rows - 1 - h) / 2);
  int left = std::max(0, (cols - w) / 2);
  return {top, left, top + h - 1, left + w - 1};
}

Box centred_box(int inner_w, int inner_h) {
  return centred_box_on(term::DefRows(), term::DefCols(), inner_w, inner_h);
}

// A resized screen centres the box again; its size stays what it was.
void keep_centred(const Window& w, const Box& b) {
  const int inner_w = b.right - b.left + 1 - 4, inner_h = b.bottom - b.top + 1 - 2;
  place_window(w.handle(), [inner_w, inner_h](int rows, int cols) {
    const Box c = centred_box_on(rows, cols, inner_w, inner_h);
    return Place{c.top, c.left, c.bottom, c.right};
  });
}

int inner_width(const Box& b) {
  return b.right - b.left - 3;
}

// Messages often carry names from outside (files, counterparties): no control byte may
// reach the screen through them.
std::string shown(std::string_view stored) {
  return rt::sanitize_text(rt::_P(stored));
}

// The widest line a box holds on this screen.
int box_room() {
  return std::max(1, term::screen().cols() - 4);
}

// A stored line wider than the box goes on over further lines, broken between words, so that
// no part of a message stands beyond the screen's edge.
void add_wrapped(std::vector<std::string>& out, const std::string& stored) {
  if (rt::display_len(stored) <= box_room()) {
    out.push_back(shown(stored));
    return;
  }
  for (const auto& part : wrap_text(stored, box_room())) out.push_back(shown(part));
}

std::vector<std::string> display_lines(const Lines& text) {
  std::vector<std::string> out;
  for (const auto& l : text.lines()) add_wrapped(out, l);
  return out;
}

int widest(const std::vector<std::string>& lines) {
  int w = 0;
  for (const auto& l : lines) w = std::max(w, static_cast<int>(l.size()));
  return w;
}

// Opens the framed box and writes the lines centred in it; the caller owns the window.
Window open_box(const std::vector<std::string>& lines, int extra_rows, int min_width) {
  Box b =
      centred_box(std::max(widest(lines), min_width), static_cast<int>(lines.size()) + extra_rows);
  Window w(kStyleDouble, b.top, b.left, b.bottom, b.right, {}, kSetDialog);
  keep_centred(w, b);
  term::Attr attr = set_attr(kSetDialog, kMessage);
  auto& s = term::screen();
  s.fill(b.top + 1, b.left + 1, b.bottom - 1, b.right - 1, ' ', attr);
  draw_frame(b.top, b.left, b.bottom, b.right, true, set_attr(kSetDialog, kMessageFrame));
  int width = inner_width(b);
  for (size_t i = 0; i < lines.size() && b.top + 1 + static_cast<int>(i) < b.bottom; ++i) {
    std::string t = lines[i].substr(0, static_cast<size_t>(std::max(width, 0)));
    int col = b.left + 2 + (width - static_cast<int>(t.size())) / 2;
    s.put(b.top + 1 + static_cast<int>(i), col, t, attr);
  }
  return w;
}

std::string button_label(const std::string& display) {
  return " " + display + " ";
}

int buttons_width(const std::vector<std::string>& labels) {
  int w = 0;
  for (const auto& l : labels) w += static_cast<int>(button_label(l).size()) + 2;
  return std::max(0, w - 2);
}

void draw_buttons(const Window& w, int row, const std::vector<std::string>& labels, int sel) {
  int width = w.right() - w.left() - 3;
  int col = w.left() + 2 + std::max(0, (width - buttons_width(labels)) / 2);
  for (size_t i = 0; i < labels.size(); ++i) {
    std::string t = button_label(labels[i]);
    bool on = static_cast<int>(i) == sel;
    term::screen().put(row, col, t, set_attr(kSetDialog, on ? kBar : kMessage));
    col += static_cast<int>(t.size()) + 2;
  }
}

// The index of the button whose first non-blank letter is the key, -1 when none.
int button_by_letter(const std::vector<std::string>& labels, int key) {
  if (key < 32 || key > 255) return -1;
  for (size_t i = 0; i < labels.size(); ++i) {
    auto p = labels[i].find_first_not_of(' ');
    if (p != std::string::npos && same_letter(static_cast<unsigned char>(labels[i][p]), key))
      return static_cast<int>(i);
  }
  return -1;
}

// Runs the button row on the window's last inner row: answers the chosen index, -1 on Esc.
int choose_button(const Window& w, const std::vector<std::string>& labels, int sel) {
  int n = static_cast<int>(labels.size());
  if (n == 0) return -1;
  sel = std::clamp(sel, 0, n - 1);
  for (;;) {
    draw_buttons(w, w.bottom() - 1, labels, sel);
    int k = term::INKEY(term::kWaitForever);
    switch (k) {
      case term::K_ESC:
        return -1;
      case term::K_ENTER:
      case term::K_CTRL_W:
        return sel;
      // The arrows stop at the ends: one Left too many on "Tak" must not turn into "Nie".
      case term::K_LEFT:
      case term::K_UP:
        sel = std::max(sel - 1, 0);
        break;
      case term::K_RIGHT:
      case term::K_DOWN:
        sel = std::min(sel + 1, n - 1);
        break;
      case term::K_SH_TAB:
        sel = (sel + n - 1) % n;
        break;
      case term::K_TAB:
      case ' ':
        sel = (sel + 1) % n;
        break;
      case term::K_HOME:
        sel = 0;
        break;
      case term::K_END:
        sel = n - 1;
        break;
      case term::K_RESIZE:
        term::sync_size();
        break;
      default: {
        int b = button_by_letter(labels, k);
        if (b >= 0) return b;
      }
    }
  }
}

// A prompt's ";" starts a new line, as in the runtime's alert.
std::vector<std::string> split_prompt(const Lines& prompt) {
  std::vector<std::string> out;
  for (const auto& l : prompt.lines()) {
    size_t start = 0;
    for (;;) {
      size_t semi = l.find(';', start);
      add_wrapped(out, l.substr(start, semi == std::string::npos ? semi : semi - start));
      if (semi == std::string::npos) break;
      start = semi + 1;
    }
  }
  return out;
}

// A question or message lies over a screen whose keys do not work under it: each shows its
// own keys on the last row while it is up and gives the screen's back when it closes.
int alert_with_help(const Lines& prompt, const std::vector<std::string>& buttons,
                    int default_button, const Lines& details, std::string_view help) {
  ColourGuard colours;
  CursorGuard cursor;
  StatLineGuard keys(help);
  std::vector<std::string> lines = split_prompt(prompt);
  for (auto& d : display_lines(details)) lines.push_back(std::move(d));
  std::vector<std::string> labels;
  for (const auto& b : buttons) labels.push_back(shown(b));
  lines.emplace_back();
  Window w = open_box(lines, 1, buttons_width(labels));
  int chosen = choose_button(w, labels, default_button - 1);
  return chosen + 1;
}

}  // namespace

const char* const kMessageHelp = "Dowolny klawisz-Dalej";
const char* const kQuestionHelp = "T-Tak,N-Nie,Enter/Ctrl_W-Potwierdzenie,Esc-Nie";
const char* const kChoiceHelp = "Enter-Wybo`r,Esc-Rezygnacja";

bool same_letter(int a, int b) {
  if (a < 0 || a > 255 || b < 0 || b > 255) return false;
  return rt::_UPPER(std::string(1, static_cast<char>(a))) ==
         rt::_UPPER(std::string(1, static_cast<char>(b)));
}

const std::vector<std::string>& tak_nie() {
  static const std::vector<std::string> v{"Tak", "Nie"};
  return v;
}

namespace {
bool g_type_ahead_over_field = false;
}  // namespace

TypeAheadOverField::TypeAheadOverField(bool on) : was_(g_type_ahead_over_field) {
  g_type_ahead_over_field = on;
}

TypeAheadOverField::~TypeAheadOverField() {
  g_type_ahead_over_field = was_;
}

int KOM3(const Lines& text, int, int, int seconds) {
  int k = term::K_NONE;
  {
    ColourGuard colours;
    CursorGuard cursor;
    StatLineGuard keys(kMessageHelp);
    Window w = open_box(display_lines(text), 0, 0);
    for (;;) {
      k = term::INKEY(seconds > 0 ? seconds * 1000 : term::kWaitForever);
      if (k != term::K_RESIZE) break;
      term::sync_size();
    }
  }
  // Given back once the box is gone, so that the key is read by the field, not by a box.
  if (g_type_ahead_over_field && k > ' ' && k <= 255 && k != 127) term::KEYBOARD({k});
  return k;
}

void KOM3_after_unit(const Lines& text) {
  db::after_unit([text] { KOM3(text); });
}

int KOM4(const Lines& text) {
  Window w = open_box(display_lines(text), 0, 0);
  term::refresh();
  return w.release();
}

int _ALERT(const Lines& prompt, const std::vector<std::string>& buttons, int default_button,
           const Lines& details) {
  return alert_with_help(prompt, buttons, default_button, details, kChoiceHelp);
}

int _ALERT_KEYS(const Lines& prompt, const std::vector<std::string>& buttons, int default_button,
                std::string_view help) {
  return alert_with_help(prompt, buttons, default_button, {}, help);
}

const char* const kRowHeldElsewhere =
    "Aktualna pozycja jest zablokowana przez innego ux`ytkownika w sieci !";

void row_held_elsewhere() {
  KOM3(kRowHeldElsewhere);
}

bool DECYZJA(bool default_yes, const Lines& question, int, int, const Lines& details) {
  return alert_with_help(question, tak_nie(), default_yes ? 1 : 2, details, kQuestionHelp) == 1;
}

void LEGENDA(const std::vector<std::pair<int, std::string>>& pairs) {
  ColourGuard colours;
  CursorGuard cursor;
  StatLineGuard keys(kMessageHelp);
  std::vector<std::string> texts;
  for (const auto& p : pairs) texts.push_back(shown(p.second));
  int width = std::max(widest(texts) + 2, 20);
  Box b = centred_box(width, static_cast<int>(texts.size()));
  Window w(kStyleTitled, b.top, b.left, b.bottom, b.right, "Legenda", kSetDialog);
  keep_centred(w, b);
  for (size_t i = 0; i < texts.size() && b.top + 1 + static_cast<int>(i) < b.bottom; ++i) {
    std::string t = rt::PADR(" " + texts[i], inner_width(b));
    term::screen().put(b.top + 1 + static_cast<int>(i), b.left + 2, t,
                       set_attr(kSetBrowse, pairs[i].first));
  }
  for (;;) {
    int k = term::INKEY(term::kWaitForever);
    if (k == term::K_RESIZE) {
      term::sync_size();
      continue;
    }
    return;
  }
}

std::string shown_path(std::string_view path) {
  std::string p(path);
  std::replace(p.begin(), p.end(), '\\', '/');
  while (p.rfind("./", 0) == 0 && p.size() > 2) p.erase(0, 2);
  std::string base = db::install_dir();
  if (!base.empty() && base != "." && base != "/") {
    base += '/';
    if (p.rfind(base, 0) == 0 && p.size() > base.size()) p.erase(0, base.size());
  }
  return p;
}

namespace {
// The change was built on a row of another program's change that program never finished: the
// rollback of that change took the row back, and this change with it.
constexpr const char* kTakenBack =
    "Zmiana nie zostal`a zapisana: dotyczyl`a danych niedokon`czonej zmiany programu, kto`ry "
    "przerwal` prace`, a te dane zostal`y wycofane.";
}  // namespace

std::string fault_text(rt::Fault kind, std::string_view file) {
  const std::string f = shown_path(file);
  if (f.empty()) {
    switch (kind) {
      case rt::Fault::Damaged:
        return "Plik danych jest uszkodzony.";
      case rt::Fault::Missing:
        return "Brak potrzebnego pliku lub katalogu.";
      case rt::Fault::NoRight:
        return "Brak uprawnien` do pliku lub katalogu danych.";
      case rt::Fault::DiskFull:
        return "Brak miejsca na dysku.";
      case rt::Fault::Locked:
        return "Plik jest ux`ywany przez inne stanowisko.";
      case rt::Fault::BadName:
        return "Niepoprawna nazwa pliku.";
      case rt::Fault::NotDirectory:
        return "W s`ciex`ce katalogu stoi plik zamiast katalogu.";
      case rt::Fault::TakenBack:
        return kTakenBack;
      case rt::Fault::Stopped:
        return "Zakl`adanie indeksu zostal`o przerwane.";
      case rt::Fault::GivenUp:
        return "Zrezygnowano z czekania: inne stanowisko ux`ywa indeksu lub jego tabeli.";
      case rt::Fault::Other:
        break;
    }
    return "Operacja na pliku nie powiodl`a sie`.";
  }
  switch (kind) {
    case rt::Fault::Damaged:
      return "Plik " + f + " jest uszkodzony.";
    case rt::Fault::Missing:
      return "Brak pliku lub katalogu " + f + ".";
    case rt::Fault::NoRight:
      return "Brak uprawnien` do zapisu lub odczytu: " + f + ".";
    case rt::Fault::DiskFull:
      return "Brak miejsca na dysku dla pliku " + f + ".";
    case rt::Fault::Locked:
      return "Plik " + f + " jest ux`ywany przez inne stanowisko.";
    case rt::Fault::BadName:
      return "Niepoprawna nazwa pliku: " + f + ".";
    case rt::Fault::NotDirectory:
      return "S`ciex`ka " + f + " prowadzi przez plik, a nie katalog.";
    case rt::Fault::TakenBack:
      return kTakenBack;
    case rt::Fault::Stopped:
      return "Zakl`adanie indeksu " + f + " zostal`o przerwane.";
    case rt::Fault::GivenUp:
      return "Zrezygnowano z czekania: inne stanowisko ux`ywa indeksu " + f + " lub jego tabeli.";
    case rt::Fault::Other:
      break;
  }
  return "Operacja na pliku " + f + " nie powiodl`a sie`.";
}

std::string failure_text(const std::exception& e) {
  if (const auto* f = dynamic_cast<const rt::FileFault*>(&e))
    return fault_text(f->kind(), f->file());
  if (const auto* s = dynamic_cast<const std::system_error*>(&e)) {
    // The text is "<file>: <system message>".
    std::string what = s->what();
    const std::string tail = ": " + s->code().message();
    std::string file;
    if (what.size() > tail.size() &&
        what.compare(what.size() - tail.size(), tail.size(), tail) == 0)
      file = rt::file_named_in(what.substr(0, what.size() - tail.size()) + ": ");
    return fault_text(rt::fault_of_errno(s->code().value()), file);
  }
  if (dynamic_cast<const std::bad_alloc*>(&e)) return "Brak pamie`ci operacyjnej.";
  return "Wysta`pil` nieoczekiwany bl`a`d programu.";
}

std::vector<std::string> wrap_text(std::string_view stored, int width) {
  std::vector<std::string> out;
  std::string line;
  size_t i = 0;
  while (i < stored.size()) {
    while (i < stored.size() && stored[i] == ' ') ++i;
    size_t end = stored.find(' ', i);
    if (end == std::string_view::npos) end = stored.size();
    std::string word(stored.substr(i, end - i));
    i = end;
    if (word.empty()) break;
    const std::string joined = line.empty() ? word : line + " " + word;
    if (rt::display_len(joined) <= width || line.empty()) {
      line = joined;
    } else {
      out.push_back(line);
      line = word;
    }
    while (rt::display_len(line) > width) {
      // A word wider than the line: cut it where its width runs out.
      size_t cut = 0;
      for (int w = 0; cut < line.size() && w < width; ++w) {
        ++cut;
        if (cut < line.size() && line[cut] == '`') ++cut;
      }
      out.push_back(line.substr(0, cut));
      line = line.substr(cut);
    }
  }
  if (!line.empty() || out.empty()) out.push_back(line);
  return out;
}

}  // namespace ui
