// platform/ui/get.h: entry forms: input fields (gets) with pictures, WHEN and VALID, on-enter
// actions and per-field hot keys; the modal read (READMODAL, MYREAD), the active field
// (GETACTIVE), saving a caller's form (SAVEGETS/RESTGETS), one-row reads (READ_PAR, TAKNIE,
// WYBOR_SL), the check of a date that must be given (NotEmptyDate) and the editing flag
// (QELEDYCJA).
// Not here: key-by-key editing of one value (picture_edit.h), option rows and INC_OPCJE
// (menu.h), message boxes (messages.h).
//
// A read ends with LASTKEY() telling the caller how: Esc (27) gives up and puts back every
// value the read found; PgUp (18), PgDn, Ctrl+W and Ctrl+Enter confirm at once; Enter past
// the last field confirms. A field whose value fails its picture or its VALID keeps the
// cursor, whatever key tried to leave it (Esc excepted), and the first character typed then
// begins a new value, as when the field was entered.
#pragma once

#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rt/value.h"
#include "platform/term/screen.h"
#include "platform/term/terminal.h"
#include "platform/ui/picture_edit.h"

namespace ui {

// How a field was left.
enum ExitState : int {
  GE_NOEXIT = 0,
  GE_UP = 1,
  GE_DOWN = 2,
  GE_TOP = 3,
  GE_BOTTOM = 4,
  GE_ENTER = 5,
  GE_WRITE = 6,
  GE_ESCAPE = 7,
  GE_WHEN = 8,  // skipped: its WHEN said no
};

// Where a field's value lives: read and written through a pair of functions, so a field can
// edit a C++ variable, a runtime value or a variable by name alike.
struct VarRef {
  std::function<rt::Value()> get;
  std::function<void(const rt::Value&)> set;
};
VarRef ref(rt::Value& v);
VarRef ref(std::string& v);
VarRef ref(rt::Decimal& v);
VarRef ref(rt::Date& v);
VarRef ref(bool& v);
// A memory variable by name (it must exist when the field is read).
VarRef ref_var(std::string_view name);

class Get {
 public:
  using Check = std::function<bool(Get&)>;
  using Action = std::function<void(Get&)>;

  // name: the field's name as GETACTIVE() answers it (upper-cased); picture as in forms.
  Get(int row, int col, VarRef var, std::string_view picture = {}, std::string_view name = {},
      bool yes_no = false);

  // Builders, for chaining when the field is added.
  Get& valid(Check c) {
    valid_ = std::move(c);
    return *this;
  }
  Get& when(Check c) {
    when_ = std::move(c);
    return *this;
  }
  // Runs each time the cursor reaches the field, before its value is shown for editing.
  Get& on_enter(Action a) {
    on_enter_ = std::move(a);
    return *this;
  }
  // A key with an action of its own while this field is active (the previous binding of the
  // key comes back when the cursor leaves the field).
  Get& hot_key(int key, term::KeyAction a) {
    keys_[key] = std::move(a);
    return *this;
  }
  Get& colours(term::Attr normal, term::Attr active) {
    normal_ = normal;
    active_ = active;
    return *this;
  }

  int row() const { return row_; }
  int col() const { return col_; }
  // Upper-cased name, as the callers compare it.
  const std::string& name() const { return name_; }
  const std::string& picture() const { return picture_; }
  int exit_state() const { return exit_state_; }
  void set_exit_state(int s) { exit_state_ = s; }
  bool has_focus() const { return focus_; }

  rt::Value var_get() const { return var_.get(); }
  void var_put(const rt::Value& v) { var_.set(v); }
  EditBuffer& buffer() { return buf_; }
  // Reloads the buffer from the variable and draws the field.
  void update_buffer();
  // Draws the field: the edit colour and the cursor while it has the focus.
  void display();

 private:
  friend class Reader;
  int row_, col_;
  VarRef var_;
  std::string picture_, name_;
  EditBuffer buf_;
  Check valid_, when_;
  Action on_enter_;
  std::map<int, term::KeyAction> keys_;
  term::Attr normal_, active_;
  int exit_state_ = GE_NOEXIT;
  bool focus_ = false;
};

// The fields of a form, in reading order. Adding a field draws it.
class GetList {
 public:
  Get& add(int row, int col, VarRef var, std::string_view picture = {}, std::string_view name = {});
  Get& add(std::unique_ptr<Get> g);
  size_t size() const { return gets_.size(); }
  bool empty() const { return gets_.empty(); }
  Get& operator[](size_t i) { return *gets_[i]; }
  void clear() { gets_.clear(); }
  std::vector<std::unique_ptr<Get>>& items() { return gets_; }

 private:
  std::vector<std::unique_ptr<Get>> gets_;
};

struct ReadOptions {
  // Up on the first field and Down on the last leave the read (a one-row read that the
  // caller's row loop moves on from).
  bool exit_at_edges = false;
  // The field the cursor starts on (0-based): a dialog that returns to its form after a
  // step of its own puts the cursor back where the user left it.
  int start = 0;
  // Every field typed full keeps the cursor until a key leaves it. The last field of a form
  // keeps it anyway (a form ends on Enter or Ctrl+W only: a dialog followed at once by a
  // question must not end on the last character typed, or the Enter meant for the dialog
  // answers the question); a one-row read (exit_at_edges) moves on unless this is set.
  bool confirm = false;
};

// Reads every field of the list until it is confirmed or given up; true when a value
// changed. LASTKEY() tells how it ended.
bool READMODAL(GetList& list, ReadOptions opt = {});
// The form reader of staged forms: reads the fields added since the previous read and
// leaves the list empty. hot_keys names the keys whose SETKEY actions the form relies on
// (every bound key stays active anyway).
bool MYREAD(GetList& list, std::initializer_list<int> hot_keys = {});

// The field being read (nullptr outside a read).
Get* GETACTIVE();

// A caller's form put aside while a nested form runs: the default list's fields and the
// active field.
struct SavedGets {
  std::vector<std::unique_ptr<Get>> gets;
  Get* active = nullptr;
};
// The shared list that staged forms add to (the language's GetList).
GetList& default_getlist();
SavedGets SAVEGETS();
void RESTGETS(SavedGets saved);

// The library's editing flag: answers its value before the call and sets it when given.
bool QELEDYCJA(std::optional<bool> on = std::nullopt);

// One value edited at (row, col) through a picture; accepted only when `valid` (if given)
// answers true. Returns when the user leaves the row (Up, Down, Enter, Ctrl+W, PgUp, PgDn or
// Esc, which puts the old value back); false after Esc. A field typed full leaves the row too
// (the caller's next row follows), except with `confirm`: a read followed at once by an
// action or a question keeps the cursor until Enter, or the key meant for it acts unseen.
bool READ_PAR(int row, int col, VarRef var, std::string_view picture = {},
              std::function<bool(const rt::Value&)> valid = nullptr, bool confirm = false);

// The VALID of a date field that must hold a date, for READ_PAR and a form's field alike: an
// empty date is refused with `message` (a stored text), so the cursor never stays in the
// field without a word.
class NotEmptyDate {
 public:
  explicit NotEmptyDate(const char* message = "Data nie mox`e byc` pusta !") : message_(message) {}
  bool operator()(const rt::Value& v) const;
  bool operator()(Get& g) const { return (*this)(g.var_get()); }

 private:
  const char* message_;
};

// Adds a Tak/Nie choice of a logical to the list (the label, when not empty, is written at
// the position and the choice one column after it). Space and the arrows switch it.
Get& TAKNIE(GetList& list, int row, int col, std::string_view label, VarRef var);

// One field holding a row id of a list: shows the row as display text, asks `block` with
// mode 0 to position the row for showing and with mode 1 when the user asks for a choice
// (F2, Space), and takes the new id from the current row through `key_of_row`. Returns when
// the user leaves the field; false after Esc (the id is then as it was).
bool WYBOR_SL(int row, int col, rt::Value& id, const std::function<rt::Value()>& key_of_row,
              const std::function<std::string()>& display_of_row,
              const std::function<bool(rt::Value& id, int mode)>& block);

}  // namespace ui
