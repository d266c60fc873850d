// platform/ui/browsesup.cpp: positioning within a key range and the browse keys.
#include "platform/ui/browsesup.h"

#include <algorithm>

#include "platform/rt/text.h"
#include "platform/term/keys.h"
#include "platform/term/terminal.h"
#include "platform/ui/colours.h"
#include "platform/ui/get.h"
#include "platform/ui/messages.h"
#include "platform/ui/statline.h"
#include "platform/ui/window.h"

namespace ui {

bool KeyRange::contains(std::string_view key) const {
  return key.compare(0, from.size(), from) >= 0 && key.compare(0, to.size(), to) <= 0;
}

void NA_GORE(KeyedSource& s, const KeyRange& r) {
  if (r.from.empty() && r.to.empty()) {
    s.goTop();
    return;
  }
  s.seek(r.from, true);
  if (!s.eof() && !r.contains(s.key())) s.goPastEnd();
}

void NA_DOL(KeyedSource& s, const KeyRange& r) {
  if (r.from.empty() && r.to.empty()) {
    s.goBottom();
    return;
  }
  if (s.seekLast(r.to)) return;
  // No key begins with the upper end: the last row before it may still be in the range.
  s.seek(r.to, true);
  if (s.eof())
    s.goBottom();
  else
    s.skip(-1);
  if (s.eof() || !r.contains(s.key())) s.goPastEnd();
}

long DO_REKORDU(KeyedSource& s, long n, const KeyRange& r) {
  long moved = 0;
  if (n == 0) return 0;
  if (s.eof()) {
    if (n > 0) return 0;
    NA_DOL(s, r);
    if (s.eof()) return 0;
    moved = -1;
    ++n;
  }
  for (; n > 0; --n) {
    long rec = s.recno();
    if (s.skip(1) != 1 || s.eof() || !r.contains(s.key())) {
      s.goTo(rec);
      break;
    }
    ++moved;
  }
  for (; n < 0; ++n) {
    long rec = s.recno();
    if (s.skip(-1) != -1 || s.bof() || !r.contains(s.key())) {
      s.goTo(rec);
      break;
    }
    --moved;
  }
  return moved;
}

void bind_keyed(Browse& b, KeyedSource& s, std::function<KeyRange()> range) {
  auto rf = std::make_shared<std::function<KeyRange()>>(std::move(range));
  b.goTopBlock = [&s, rf] { NA_GORE(s, (*rf)()); };
  b.goBottomBlock = [&s, rf] { NA_DOL(s, (*rf)()); };
  b.skipBlock = [&s, rf](long n) { return DO_REKORDU(s, n, (*rf)()); };
  b.atEnd = [&s] { return s.eof(); };
  b.currentDeleted = [&s, rf] { return !s.eof() && (s.deleted() || !(*rf)().contains(s.key())); };
}

void bind_prefix(Browse& b, KeyedSource& s, std::function<std::string()> prefix) {
  bind_keyed(b, s, [prefix = std::move(prefix)] { return KeyRange::prefix(prefix()); });
}

bool OBS_OBIEKT(int key, Browse& b) {
  switch (key) {
    case term::K_UP:
      b.up();
      break;
    case term::K_DOWN:
      b.down();
      break;
    case term::K_PGUP:
      b.pageUp();
      break;
    case term::K_PGDN:
      b.pageDown();
      break;
    case term::K_CTRL_PGUP:
      b.goTop();
      break;
    case term::K_CTRL_PGDN:
      b.goBottom();
      break;
    default:
      return false;
  }
  b.stabilize();
  return true;
}

bool DBSTABILIZE(Browse& b, std::optional<ColourPair>) {
  return b.stabilize();
}

namespace {

// Puts the browse on a row of its list after its current row went away.
void reposition(Browse& b) {
  if (b.skipBlock && b.skipBlock(1) != 0) return;
  if (b.skipBlock && b.skipBlock(-1) != 0) return;
  if (b.goTopBlock) b.goTopBlock();
  b.setRowPos(1);
}

}  // namespace

bool IFDELFRESH(Browse& b) {
  if (!b.currentDeleted || !b.currentDeleted()) return false;
  reposition(b);
  b.refreshAll();
  b.stabilize();
  return true;
}

void AFTER(Browse& b, std::optional<std::string>) {
  if (b.atEnd && b.atEnd()) {
    if (b.goTopBlock) b.goTopBlock();
    b.setRowPos(1);
  } else if (b.currentDeleted && b.currentDeleted()) {
    reposition(b);
  }
  b.refreshAll();
  b.stabilize();
}

void USTAW_EOF(Browse& b, int) {
  if (b.atEnd && b.atEnd() && b.goBottomBlock) b.goBottomBlock();
  b.refreshAll();
}

void WLEWO(Browse& b) {
  b.left();
  b.stabilize();
}

void WPRAWO(Browse& b, std::optional<ColourPair>) {
  b.right();
  b.stabilize();
}

void DOPOCZATKU(Browse& b) {
  b.panHome();
  b.stabilize();
}

void DOKONCA(Browse& b) {
  b.panEnd();
  b.stabilize();
}

void HILITE(Browse& b, int colour_position, bool, bool) {
  b.hiliteRow(colour_position);
}

void ZGASPOZYCJEFREEZE(Browse& b, int colour_position) {
  b.hiliteRow(colour_position);
}

namespace {

// The horizontal line of the bottom border of the screen's frame when it lies on `row`,
// 0 otherwise (a window without a frame, or one that ends higher).
unsigned char bottom_border_line(int row) {
  if (!screen_frame_ends_on(row)) return 0;
  const auto& s = term::screen();
  const auto left = static_cast<unsigned char>(s.at(row, 0).ch);
  const auto right = static_cast<unsigned char>(s.at(row, s.cols() - 1).ch);
  const FrameChars d = frame_chars(true), f = frame_chars(false);
  if (left == d.bl && right == d.br) return d.h;
  if (left == f.bl && right == f.br) return f.h;
  return 0;
}

}  // namespace

void DAJ_WZORZEC(std::optional<std::string> typed, std::string_view caption) {
  auto& s = term::screen();
  const int row = term::DefRows() - 2;
  // The line lies under the screen's frame: its window gives it back when the screen closes.
  keep_under_last_window(row, 0, row, term::DefCols() - 1);
  std::string line;
  if (!caption.empty()) line = " " + rt::_P(caption) + ": ";
  if (typed && !typed->empty()) line += *typed;
  // A screen whose window reaches down to this line keeps its bottom border: the caption goes
  // into the border between the corners, the rest of the border stays drawn.
  if (const unsigned char h = bottom_border_line(row)) {
    const int room = s.cols() - 2;
    if (!line.empty()) line += ' ';
    if (static_cast<int>(line.size()) > room) line.resize(static_cast<size_t>(room));
    for (char& c : line)
      if (static_cast<unsigned char>(c) < 32) c = ' ';
    const term::Attr frame = s.at(row, 0).attr;
    s.put(row, 1, std::string(static_cast<size_t>(room), static_cast<char>(h)), frame);
    s.put(row, 1, line, set_attr(0, kNormal));
    return;
  }
  line.resize(static_cast<size_t>(std::max(0, term::DefCols())), ' ');
  for (char& c : line)
    if (static_cast<unsigned char>(c) < 32) c = ' ';
  s.put(row, 0, line, set_attr(0, kNormal));
}

bool QuickSearch::take(int key) {
  if (key == term::K_BS) {
    if (text.size() > floor.size()) text.pop_back();
    return true;
  }
  if (key < 32 || key > 255) return false;
  text += static_cast<char>(key);
  return true;
}

std::string QuickSearch::seek_key(std::string_view prefix, bool use_pl) const {
  std::string k = std::string(prefix) + text;
  return use_pl ? rt::_PL(k) : k;
}

bool quick_search(int key, Browse& b, KeyedSource& s, QuickSearch& q, std::string_view prefix,
                  bool use_pl, bool miss_to_last) {
  if (!q.take(key)) return false;
  bool found = s.seek(q.seek_key(prefix, use_pl), false);
  if (!found && miss_to_last && b.goBottomBlock) b.goBottomBlock();
  b.setRowPos(1);
  USTAW_EOF(b);
  b.stabilize();
  return true;
}

namespace {

const char* const kChooseColumnHelp =
    "\x18\x19-Kolumna,Home/End-Pierwsza/ostatnia,Enter/Ctrl_W-Wybo`r,Esc-Rezygnacja";
const char* const kSearchTextHelp = "Enter/Ctrl_W-Szukaj,Esc-Rezygnacja";

// The column chooser of the column search: answers the column (0-based) or -1 on Esc.
int choose_column(const std::vector<std::string>& titles, int top, int left, int width) {
  const int n = static_cast<int>(titles.size());
  int at = 0;
  for (;;) {
    for (int i = 0; i < n; ++i) {
      std::string t = rt::_P(titles[i]);
      t.resize(static_cast<size_t>(width), ' ');
      term::screen().put(top + i, left, t, set_attr(0, i == at ? kBar : kNormal));
    }
    int k = term::INKEY(term::kWaitForever);
    switch (k) {
      case term::K_UP:
        at = at > 0 ? at - 1 : n - 1;
        break;
      case term::K_DOWN:
        at = at + 1 < n ? at + 1 : 0;
        break;
      case term::K_HOME:
      case term::K_CTRL_PGUP:
        at = 0;
        break;
      case term::K_END:
      case term::K_CTRL_PGDN:
        at = n - 1;
        break;
      case term::K_ENTER:
      case term::K_CTRL_W:
        return at;
      case term::K_ESC:
        return -1;
      default:
        break;
    }
  }
}

}  // namespace

bool SZUK_LIN(KeyedSource& s, const std::vector<std::function<std::string()>>& values,
              const std::vector<std::string>& titles, const KeyRange& range) {
  const int n = static_cast<int>(std::min(values.size(), titles.size()));
  if (n == 0) return false;
  int width = 20;
  for (int i = 0; i < n; ++i) width = std::max(width, rt::display_len(titles[i]));
  const int rows = term::DefRows(), cols = term::DefCols();
  width = std::min(width, cols - 8);
  const int shown = std::min(n, rows - 9);
  const int top = std::max(1, (rows - shown - 5) / 2);
  const int left = std::max(0, (cols - width - 4) / 2);
  int column;
  std::string text(40, ' ');
  {
    ColourGuard colours(kSetDialog);
    Window w(kStyleTitled, top, left, top + shown + 4, left + std::max(width, 41) + 3, "Szukanie",
             kSetDialog);
    {
      StatLineGuard help(kChooseColumnHelp);
      column = choose_column(std::vector<std::string>(titles.begin(), titles.begin() + shown),
                             top + 1, left + 2, width);
    }
    if (column < 0) return false;
    say(top + shown + 1, left + 2, "Szukany tekst:");
    StatLineGuard help(kSearchTextHelp);
    GetList form;
    form.add(top + shown + 2, left + 2, ref(text), "@S40");
    READMODAL(form);
    if (term::LASTKEY() == term::K_ESC) return false;
  }
  const std::string wanted = rt::_UPPER(rt::ALLTRIM(text));
  const long start = s.recno();
  NA_GORE(s, range);
  long looked = 0;
  bool stopped = false;
  while (!s.eof()) {
    if (rt::_UPPER(values[column]()).find(wanted) != std::string::npos) return true;
    // A long search over a large list can be stopped with Esc.
    if (++looked % 2048 == 0 && term::key_waiting() && term::INKEY(term::kNoWait) == term::K_ESC) {
      stopped = true;
      break;
    }
    if (DO_REKORDU(s, 1, range) != 1) break;
  }
  s.goTo(start);
  // A search the user stopped has not shown that the text is missing.
  if (!stopped) KOM3("Nie znaleziono szukanego tekstu !", 0, 0, 3);
  return false;
}

}  // namespace ui
