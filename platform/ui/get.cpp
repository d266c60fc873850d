// platform/ui/get.cpp: input fields and the modal read that moves between them.
#include "platform/ui/get.h"

#include <algorithm>

#include "platform/rt/text.h"
#include "platform/rt/vars.h"
#include "platform/term/keys.h"
#include "platform/ui/colours.h"
#include "platform/ui/messages.h"
#include "platform/ui/window.h"

namespace ui {
namespace {

Get* g_active = nullptr;
bool g_editing = false;

GetList& shared_list() {
  static GetList l;
  return l;
}

// The active field for the length of a read; a nested read puts back the outer one.
class ActiveScope {
 public:
  ActiveScope() : prev_(g_active) {}
  ~ActiveScope() { g_active = prev_; }
  ActiveScope(const ActiveScope&) = delete;
  ActiveScope& operator=(const ActiveScope&) = delete;

 private:
  Get* prev_;
};

// A field's own hot keys bound while the cursor is in it; the previous bindings come back.
class KeyBindings {
 public:
  explicit KeyBindings(const std::map<int, term::KeyAction>& keys) {
    for (const auto& [k, a] : keys) saved_.emplace_back(k, term::SETKEY(k, a));
  }
  ~KeyBindings() {
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) term::SETKEY(it->first, it->second);
  }
  KeyBindings(const KeyBindings&) = delete;
  KeyBindings& operator=(const KeyBindings&) = delete;

 private:
  std::vector<std::pair<int, term::KeyAction>> saved_;
};

int exit_state_of_key(int k) {
  switch (k) {
    case term::K_UP:
    case term::K_SH_TAB:
      return GE_UP;
    case term::K_DOWN:
    case term::K_TAB:
      return GE_DOWN;
    case term::K_ENTER:
      return GE_ENTER;
    case term::K_PGUP:
    case term::K_PGDN:
    case term::K_CTRL_W:
    case term::K_CTRL_ENTER:
      return GE_WRITE;
    case term::K_CTRL_HOME:
      return GE_TOP;
    case term::K_ESC:
      return GE_ESCAPE;
    default:
      return GE_NOEXIT;
  }
}

}  // namespace

VarRef ref(rt::Value& v) {
  return {[&v] { return v; }, [&v](const rt::Value& x) { v = x; }};
}
VarRef ref(std::string& v) {
  return {[&v] { return rt::Value(v); }, [&v](const rt::Value& x) { v = x.text(); }};
}
VarRef ref(rt::Decimal& v) {
  return {[&v] { return rt::Value(v); }, [&v](const rt::Value& x) { v = x.num(); }};
}
VarRef ref(rt::Date& v) {
  return {[&v] { return rt::Value(v); }, [&v](const rt::Value& x) { v = x.date(); }};
}
VarRef ref(bool& v) {
  return {[&v] { return rt::Value(v); }, [&v](const rt::Value& x) { v = x.logical(); }};
}
VarRef ref_var(std::string_view name) {
  std::string n(name);
  return {[n] { return rt::get_var(n); }, [n](const rt::Value& x) { rt::set_var(n, x); }};
}

Get::Get(int row, int col, VarRef var, std::string_view picture, std::string_view name, bool yes_no)
    : row_(row),
      col_(col),
      var_(std::move(var)),
      picture_(picture),
      name_(rt::UPPER(name)),
      buf_(var_.get(), picture, yes_no),
      normal_(set_attr(0, kValue)),
      active_(set_attr(0, kBar)) {}

void Get::update_buffer() {
  buf_.reset(var_get());
  display();
}

void Get::display() {
  auto& s = term::screen();
  s.put(row_, col_, buf_.display(), focus_ ? active_ : normal_);
  if (focus_) {
    s.set_cursor(row_, col_ + buf_.cursor());
    s.show_cursor(true);
  }
}

Get& GetList::add(int row, int col, VarRef var, std::string_view picture, std::string_view name) {
  return add(std::make_unique<Get>(row, col, std::move(var), picture, name));
}

Get& GetList::add(std::unique_ptr<Get> g) {
  gets_.push_back(std::move(g));
  gets_.back()->display();
  return *gets_.back();
}

// One modal read over a list of fields.
class Reader {
 public:
  Reader(std::vector<Get*> gets, ReadOptions opt) : gets_(std::move(gets)), opt_(opt) {}

  bool run() {
    const int n = static_cast<int>(gets_.size());
    if (n == 0) return false;
    ActiveScope scope;
    TypeAheadOverField nested(false);
    std::vector<rt::Value> originals;
    for (Get* g : gets_) originals.push_back(g->var_get());
    int pos = std::clamp(opt_.start, 0, n - 1), dir = 1, skipped = 0, last_exit = GE_NOEXIT;
    while (pos >= 0 && pos < n) {
      Get& g = *gets_[pos];
      g.exit_state_ = GE_NOEXIT;
      g_active = &g;
      if (g.when_ && !g.when_(g)) {
        g.exit_state_ = GE_WHEN;
        // Twice round: a bounce at an edge walks the list back once.
        if (++skipped > 2 * n) break;  // no field may be entered: the read has nothing to do
        pos += dir;
        if (pos < 0) pos = 0, dir = 1;
        // Down past fields that may not be entered bounces back, as Down on the last field
        // stays: only Enter (or a confirming key) ends the read at the bottom.
        if (pos >= n && last_exit == GE_DOWN && !opt_.exit_at_edges) pos = n - 1, dir = -1;
        continue;
      }
      skipped = 0;
      if (g.on_enter_) g.on_enter_(g);
      g.buf_.reset(g.var_get());
      g.focus_ = true;
      g.display();
      {
        KeyBindings keys(g.keys_);
        read_field(g, pos == n - 1);
      }
      g.focus_ = false;
      // The field shows its value as the picture writes it, not as it was typed ("1.5.26").
      if (g.exit_state_ != GE_ESCAPE) g.buf_.reset(g.var_get());
      g.display();
      if (g.exit_state_ == GE_ESCAPE) {
        for (int i = 0; i < n; ++i) {
          gets_[i]->var_put(originals[i]);
          gets_[i]->update_buffer();
        }
        updated_ = false;
        break;
      }
      last_exit = g.exit_state_;
      if (!settle(g.exit_state_, pos, dir)) break;
    }
    term::screen().show_cursor(false);
    return updated_;
  }

 private:
  // Moves to the next field by the exit state; false when the read ends.
  bool settle(int state, int& pos, int& dir) {
    const int n = static_cast<int>(gets_.size());
    switch (state) {
      case GE_UP:
        dir = -1;
        if (--pos < 0) {
          if (opt_.exit_at_edges) return false;
          pos = 0;
        }
        return true;
      case GE_DOWN:
        dir = 1;
        if (++pos >= n) {
          if (opt_.exit_at_edges) return false;
          pos = n - 1;
        }
        return true;
      case GE_ENTER:
        dir = 1;
        return ++pos < n;
      case GE_TOP:
        pos = 0, dir = 1;
        return true;
      case GE_BOTTOM:
        pos = n - 1, dir = -1;
        return true;
      default:
        return false;
    }
  }

  // The picture must hold a value and VALID must agree; the field keeps the cursor otherwise,
  // and what is typed next is a new value, as when the field was entered: added to the
  // refused one, "1000" after a refused 20000 would be 200001000.
  bool accept(Get& g) {
    TypeAheadOverField check;
    std::optional<rt::Value> v = g.buf_.value();
    if (!v) {
      // A day that the month does not have is refused aloud, or the user sees no reason.
      if (g.buf_.kind() == EditKind::Date) KOM3("Niepoprawna data", 0, 0, 3);
      g.buf_.restart();
      return false;
    }
    if (g.buf_.changed() && !v->identical(g.var_get())) {
      g.var_put(*v);
      updated_ = true;
    }
    int state = g.exit_state_;
    if (g.valid_ && !g.valid_(g)) {
      // From the variable: it holds the refused value, or what VALID made of it.
      g.buf_.reset(g.var_get());
      return false;
    }
    if (g.exit_state_ == GE_NOEXIT) g.exit_state_ = state;
    return true;
  }

  void run_hot_key(Get& g, const term::KeyAction& action) {
    std::optional<rt::Value> v = g.buf_.value();
    if (v && g.buf_.changed()) g.var_put(*v);
    std::vector<rt::Value> before;
    for (Get* x : gets_) before.push_back(x->var_get());
    action();
    for (size_t i = 0; i < gets_.size(); ++i)
      if (!gets_[i]->var_get().identical(before[i])) gets_[i]->update_buffer();
    term::screen().show_cursor(true);
    g.display();
  }

  // A form's last field typed full keeps the cursor: the form ends on Enter or Ctrl+W only,
  // since a save or a question follows it at once and must not take the next key unseen.
  // A one-row read moves on (its caller's rows decide).
  void read_field(Get& g, bool last) {
    const bool keep_when_full = opt_.confirm || (last && !opt_.exit_at_edges);
    for (;;) {
      int k = term::INKEY(term::kWaitForever);
      if (k == term::K_NONE || k == term::K_RESIZE) continue;
      if (term::KeyAction a = term::GETKEY_ACTION(k)) {
        run_hot_key(g, a);
        if (g.exit_state_ != GE_NOEXIT) {
          if (accept(g)) return;
          g.exit_state_ = GE_NOEXIT;
          g.display();
        }
        continue;
      }
      EditResult r = g.buf_.key(k);
      if (r == EditResult::Refused && g.buf_.refusal()) {
        TypeAheadOverField check;
        KOM3(g.buf_.refusal(), 0, 0, 3);
      }
      if (r == EditResult::Handled || r == EditResult::Refused ||
          (r == EditResult::TypedOut && keep_when_full)) {
        g.display();
        continue;
      }
      g.exit_state_ = r == EditResult::TypedOut ? static_cast<int>(GE_ENTER) : exit_state_of_key(k);
      if (g.exit_state_ == GE_NOEXIT) continue;
      if (g.exit_state_ == GE_ESCAPE) return;
      if (accept(g)) return;
      g.exit_state_ = GE_NOEXIT;
      g.display();
    }
  }

  std::vector<Get*> gets_;
  ReadOptions opt_;
  bool updated_ = false;
};

bool READMODAL(GetList& list, ReadOptions opt) {
  std::vector<Get*> gets;
  for (auto& g : list.items()) gets.push_back(g.get());
  return Reader(std::move(gets), opt).run();
}

bool MYREAD(GetList& list, std::initializer_list<int> /*hot_keys*/) {
  bool updated = READMODAL(list);
  list.clear();
  return updated;
}

Get* GETACTIVE() {
  return g_active;
}

GetList& default_getlist() {
  return shared_list();
}

SavedGets SAVEGETS() {
  SavedGets s;
  s.gets = std::move(shared_list().items());
  shared_list().items().clear();
  s.active = g_active;
  g_active = nullptr;
  return s;
}

void RESTGETS(SavedGets saved) {
  shared_list().items() = std::move(saved.gets);
  g_active = saved.active;
}

bool QELEDYCJA(std::optional<bool> on) {
  bool was = g_editing;
  if (on) g_editing = *on;
  return was;
}

bool READ_PAR(int row, int col, VarRef var, std::string_view picture,
              std::function<bool(const rt::Value&)> valid, bool confirm) {
  GetList list;
  Get& g = list.add(row, col, std::move(var), picture);
  if (valid) g.valid([valid](Get& x) { return valid(x.var_get()); });
  READMODAL(list, ReadOptions{.exit_at_edges = true, .confirm = confirm});
  return term::LASTKEY() != term::K_ESC;
}

bool NotEmptyDate::operator()(const rt::Value& v) const {
  if (v.is_date() && !v.date().empty()) return true;
  KOM3(message_, 0, 0, 3);
  return false;
}

Get& TAKNIE(GetList& list, int row, int col, std::string_view label, VarRef var) {
  if (!label.empty()) {
    std::string shown = rt::_P(label);
    put_text(row, col, shown, current_attr());
    col += static_cast<int>(shown.size()) + 1;
  }
  return list.add(std::make_unique<Get>(row, col, std::move(var), "", "", true));
}

bool WYBOR_SL(int row, int col, rt::Value& id, const std::function<rt::Value()>& key_of_row,
              const std::function<std::string()>& display_of_row,
              const std::function<bool(rt::Value& id, int mode)>& block) {
  const rt::Value original = id;
  size_t width = 0;
  auto show = [&](bool active) {
    std::string text = display_of_row();
    width = std::max(width, text.size());
    text.resize(width, ' ');
    term::screen().put(row, col, text, set_attr(0, active ? kBar : kValue));
  };
  block(id, 0);
  show(true);
  for (;;) {
    int k = term::INKEY(term::kWaitForever);
    if (term::KeyAction a = term::GETKEY_ACTION(k)) {
      a();
      show(true);
      continue;
    }
    if (k == term::K_F2 || k == ' ') {
      rt::Value chosen = id;
      if (block(chosen, 1)) id = key_of_row();
      block(id, 0);
      show(true);
      continue;
    }
    if (k == term::K_ESC) {
      id = original;
      block(id, 0);
      show(false);
      return false;
    }
    if (exit_state_of_key(k) != GE_NOEXIT) {
      show(false);
      return true;
    }
  }
}

}  // namespace ui
