// platform/ui/menu.cpp: the list chooser, the option-row editor, the row mover, _LEN.
#include "platform/ui/menu.h"

#include <algorithm>
#include <map>

#include "platform/rt/codepage.h"
#include "platform/rt/expr.h"
#include "platform/rt/text.h"
#include "platform/rt/vars.h"
#include "platform/term/keys.h"
#include "platform/term/terminal.h"
#include "platform/ui/colours.h"
#include "platform/ui/messages.h"
#include "platform/ui/statline.h"
#include "platform/ui/window.h"

namespace ui {
namespace {

struct Geometry {
  int top, left, bottom, right;
  int visible() const { return bottom - top - 1; }
  int inner() const { return right - left - 1; }
};

// The geometry of list windows kept open between calls, by window handle.
std::map<int, Geometry>& kept_geometry() {
  static std::map<int, Geometry> g;
  return g;
}

// The list window on a screen of rows x cols.
Geometry place_list(const std::vector<std::string>& items, std::string_view title, int row, int col,
                    int rows, int cols) {
  int w = static_cast<int>(title.size()) + 4;
  for (const auto& i : items) w = std::max(w, static_cast<int>(i.size()) + 2);
  w = std::min(w, cols - 2);
  int last_row = rows - 2;  // the status line stays visible
  int h = std::min(static_cast<int>(items.size()), last_row - 1);
  h = std::max(h, 1);
  int top = row >= 0 ? row : (last_row + 1 - (h + 2)) / 2;
  int left = col >= 0 ? col : (cols - (w + 2)) / 2;
  top = std::clamp(top, 0, std::max(0, last_row - (h + 1)));
  left = std::clamp(left, 0, std::max(0, cols - (w + 2)));
  return {top, left, top + h + 1, left + w + 1};
}

class ListChooser {
 public:
  ListChooser(const MenuArgs& a, const Geometry& g, int handle)
      : a_(a), g_(g), handle_(handle), n_(static_cast<int>(a.items.size())) {
    // Items are often built from table rows and file names: shown without control bytes.
    for (const auto& i : a.items) text_.push_back(rt::sanitize_text(rt::_P(i)));
  }

  bool available(int i) const {
    return i >= 0 && i < n_ && (i >= static_cast<int>(a_.available.size()) || a_.available[i]);
  }

  int run() {
    cur_ = std::clamp(a_.first - 1, 0, n_ - 1);
    if (!available(cur_)) cur_ = step_from(cur_, 1);
    for (;;) {
      draw();
      int k = term::INKEY(term::kWaitForever);
      if (k == term::K_RESIZE) {
        term::sync_size();
        continue;
      }
      if (std::find(a_.extra_keys.begin(), a_.extra_keys.end(), k) != a_.extra_keys.end())
        return cur_ + 1;
      int verdict = ask_key_procedure();
      if (verdict == 1) return cur_ + 1;
      if (verdict == 0) return 0;
      if (k == term::K_ESC) return 0;
      if (k == term::K_ENTER && available(cur_)) return cur_ + 1;
      move(k);
    }
  }

 private:
  // 1 end with the row, 0 end without, 2 go on (also when there is no key procedure).
  int ask_key_procedure() {
    if (a_.key_fn) return a_.key_fn(cur_ + 1);
    if (a_.key_proc.empty() || !rt::has_procedure(a_.key_proc)) return 2;
    std::vector<rt::Value> args{rt::Value(cur_ + 1)};
    rt::Value r = rt::call_procedure(a_.key_proc, args);
    return r.is_number() ? static_cast<int>(r.num().to_int64()) : 2;
  }

  // The nearest available item from i in direction dir (i itself when none is).
  int step_from(int i, int dir) const {
    for (int j = i; j >= 0 && j < n_; j += dir)
      if (available(j)) return j;
    return i;
  }

  void move(int k) {
    int page = std::max(1, g_.visible());
    switch (k) {
      case term::K_UP:
        cur_ = step_from(std::max(cur_ - 1, 0), -1);
        break;
      case term::K_DOWN:
        cur_ = step_from(std::min(cur_ + 1, n_ - 1), 1);
        break;
      case term::K_HOME:
        cur_ = step_from(0, 1);
        break;
      case term::K_END:
        cur_ = step_from(n_ - 1, -1);
        break;
      case term::K_PGUP:
        cur_ = step_from(std::max(cur_ - page, 0), -1);
        break;
      case term::K_PGDN:
        cur_ = step_from(std::min(cur_ + page, n_ - 1), 1);
        break;
      default:
        jump_to_letter(k);
    }
    if (!available(cur_)) cur_ = step_from(cur_, 1);
  }

  void jump_to_letter(int k) {
    if (k < 33 || k > 255) return;
    for (int d = 1; d <= n_; ++d) {
      int j = (cur_ + d) % n_;
      auto p = text_[j].find_first_not_of(' ');
      if (p != std::string::npos && available(j) &&
          same_letter(static_cast<unsigned char>(text_[j][p]), k)) {
        cur_ = j;
        return;
      }
    }
  }

  void draw() {
    // A resized screen may have moved the window.
    if (const auto p = window_place(handle_)) g_ = {p->top, p->left, p->bottom, p->right};
    int vis = g_.visible();
    if (cur_ < top_) top_ = cur_;
    if (cur_ >= top_ + vis) top_ = cur_ - vis + 1;
    auto& s = term::screen();
    for (int r = 0; r < vis; ++r) {
      int i = top_ + r;
      std::string t = i < n_ ? " " + text_[i] : std::string();
      t = rt::PADR(t, g_.inner());
      int colour = i == cur_ ? kBar : available(i) ? kNormal : kUnavailable;
      s.put(g_.top + 1 + r, g_.left + 1, t, set_attr(kSetDialog, colour));
    }
  }

  const MenuArgs& a_;
  Geometry g_;
  int handle_;
  int n_;
  std::vector<std::string> text_;
  int cur_ = 0, top_ = 0;
};

// The key-help line MENU found, given back however the list ends (a key procedure may
// fail with an error).
class StatusRestore {
 public:
  StatusRestore() : saved_(SAVESTATLINE()) {}
  ~StatusRestore() { RESTSTATLINE(saved_); }
  StatusRestore(const StatusRestore&) = delete;
  StatusRestore& operator=(const StatusRestore&) = delete;

 private:
  SavedStatLine saved_;
};

// Closes a list window that MENU owns (none when the caller keeps the window open).
struct OwnedWindow {
  int handle = 0;
  ~OwnedWindow() { ZWIN(handle); }
};

}  // namespace

int MENU(const MenuArgs& args) {
  if (args.items.empty()) return 0;
  ColourGuard colours;
  CursorGuard cursor;
  StatusRestore status;
  // A list without keys of its own to name still names its choice keys, never the keys of the
  // screen under it.
  STATLINE(args.help.empty() ? std::string_view(kChoiceHelp) : std::string_view(args.help));

  std::vector<std::string> display;
  for (const auto& i : args.items) display.push_back(rt::_P(i));
  std::string title = rt::_P(args.title);

  int handle = 0;
  Geometry g{};
  bool keep = args.window != nullptr;
  if (keep && window_open(*args.window) && kept_geometry().count(*args.window)) {
    handle = *args.window;
    g = kept_geometry()[handle];
  } else {
    g = place_list(display, title, args.row, args.col, term::DefRows(), term::DefCols());
    handle = _ROZWIN(kStyleTitled, g.top, g.left, g.bottom, g.right, args.title, kSetDialog);
    if (args.row < 0 || args.col < 0)
      place_window(handle, [display, title, row = args.row, col = args.col](int rows, int cols) {
        const Geometry p = place_list(display, title, row, col, rows, cols);
        return Place{p.top, p.left, p.bottom, p.right};
      });
    if (keep) {
      *args.window = handle;
      kept_geometry()[handle] = g;
    }
  }
  // Forget geometry of windows the callers have closed meanwhile.
  std::erase_if(kept_geometry(), [](const auto& kv) { return !window_open(kv.first); });
  OwnedWindow owned{keep ? 0 : handle};
  return ListChooser(args, g, handle).run();
}

int MENU(const std::vector<std::string>& items, int row, int col, int first) {
  MenuArgs a;
  a.items = items;
  a.row = row;
  a.col = col;
  a.first = first;
  return MENU(a);
}

namespace {

bool leaves_row(int k) {
  switch (k) {
    case term::K_UP:
    case term::K_DOWN:
    case term::K_ENTER:
    case term::K_PGUP:
    case term::K_PGDN:
    case term::K_HOME:
    case term::K_END:
      return true;
    default:
      return K_CLOSE(k);
  }
}

// The option loop of one row: answers the chosen option number.
int edit_option(int row, int col, int current, const std::vector<std::string>& stored,
                bool f2_list) {
  std::vector<std::string> opts;
  size_t width = 0;
  for (const auto& o : stored) {
    opts.push_back(rt::_P(o));
    width = std::max(width, opts.back().size());
  }
  int n = static_cast<int>(opts.size());
  int sel = std::clamp(current, 1, n);  // a value out of range shows the nearest option
  bool touched = current >= 1 && current <= n;
  CursorGuard cursor;
  auto draw = [&](int colour) {
    term::screen().put(row, col, rt::PADR(opts[sel - 1], static_cast<int>(width)),
                       set_attr(0, colour));
  };
  for (;;) {
    draw(kBar);
    int k = term::INKEY(term::kWaitForever);
    if (k == term::K_RESIZE) {
      term::sync_size();
      continue;
    }
    if (leaves_row(k)) break;
    if (k == term::K_RIGHT || k == ' ') {
      sel = sel % n + 1;
      touched = true;
    } else if (k == term::K_LEFT) {
      sel = (sel + n - 2) % n + 1;
      touched = true;
    } else if (k == term::K_F2 && f2_list) {
      int key = term::LASTKEY();
      int chosen = MENU(stored, row + 1, col, sel);
      if (chosen > 0) {
        sel = chosen;
        touched = true;
      }
      term::SET_LASTKEY(key);
    }
  }
  draw(kValue);
  return touched ? sel : current;
}

}  // namespace

bool WYBOR_OP(int row, int col, rt::Value& var, const std::vector<std::string>& options,
              bool f2_list) {
  const std::vector<std::string>& opts = options.empty() ? tak_nie() : options;
  int current = 1;
  if (var.is_logical())
    current = var.logical() ? 1 : 2;
  else if (var.is_number())
    current = static_cast<int>(var.num().to_int64());
  int chosen = edit_option(row, col, current, opts, f2_list);
  if (chosen == current) return false;
  if (var.is_logical())
    var = rt::Value(chosen == 1);
  else
    var = rt::Value(chosen);
  return true;
}

bool WYBOR_OP(int row, int col, int& var, const std::vector<std::string>& options) {
  rt::Value v(var);
  bool changed = WYBOR_OP(row, col, v, options);
  var = static_cast<int>(v.num().to_int64());
  return changed;
}

bool WYBOR_OP(int row, int col, bool& var, const std::vector<std::string>& options, bool f2_list) {
  rt::Value v(var);
  bool changed = WYBOR_OP(row, col, v, options, f2_list);
  var = v.logical();
  return changed;
}

bool WYBOR_OP_VAR(int row, int col, std::string_view var_name,
                  const std::vector<std::string>& options) {
  rt::Value* v = rt::find_var(var_name);
  if (!v) return false;
  const bool changed = WYBOR_OP(row, col, *v, options);
  rt::var_written();  // written in place while the dialog ran
  return changed;
}

bool INC_OPCJE(int& row, int count, int /*mode*/, int* next, bool enter_on_last_ends) {
  int k = term::LASTKEY();
  if (count < 1) count = 1;
  int to = std::clamp(row, 1, count);
  // Every leaving key ends the form: Esc, Ctrl+W and Ctrl+Enter (help lines offer
  // "Ctrl_W/Ctrl+Enter" to leave with saving).
  const bool typed = k >= 32 && k <= 255;
  // A last row typed full does not end the form: the Enter meant to confirm it would answer
  // what follows unseen. The row is read again and Enter ends it.
  if (enter_on_last_ends && typed && to == count) {
    if (next) *next = to;
    return false;
  }
  bool ends = K_CLOSE(k) || (enter_on_last_ends && k == term::K_ENTER && to == count);
  switch (k) {
    case term::K_UP:
      to = to > 1 ? to - 1 : count;
      break;
    case term::K_DOWN:
    case term::K_ENTER:
      to = to < count ? to + 1 : 1;
      break;
    case term::K_PGUP:
    case term::K_HOME:
      to = 1;
      break;
    case term::K_PGDN:
    case term::K_END:
      to = count;
      break;
    default:
      // A typed character ended the row: the field was typed full, which moves on as
      // Enter does (the cursor must not jump back to the start of the filled field).
      if (typed) to = to < count ? to + 1 : 1;
      break;
  }
  if (next) *next = to;
  if (!ends) row = to;
  return ends;
}

std::string _LEN(std::string_view stored_label, int n, std::vector<int>& widths) {
  std::string label = rt::_P(stored_label);
  if (n >= 1) {
    if (static_cast<int>(widths.size()) < n) widths.resize(static_cast<size_t>(n), 0);
    widths[static_cast<size_t>(n - 1)] = static_cast<int>(label.size()) + 2;
  }
  return label;
}

std::string UNICHR(int code) {
  return std::string(1, static_cast<char>(code & 0xFF));
}

bool K_CLOSE(int key) {
  return key == term::K_ESC || key == term::K_CTRL_W || key == term::K_CTRL_ENTER;
}

}  // namespace ui
