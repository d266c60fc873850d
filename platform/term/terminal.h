// platform/term/terminal.h: the program's one screen and keyboard — the active back end,
// the screen buffer of _DefRows x _DefCols, reading keys (INKEY, E_INKEY, LASTKEY), key
// stuffing, SETKEY bindings — and the virtual back end that tests drive with scripted keys.
// Not here: the terminal back end (curses_backend.h), decoding terminal bytes (keyboard.h),
// windows and dialogs (platform/ui).
//
// Waiting: every timeout is in milliseconds; -1 (kWaitForever) waits until a key comes and
// 0 (kNoWait) only looks. The runtime's INKEY(0) and E_INKEY(0) wait for ever, so they are
// written INKEY(kWaitForever) and E_INKEY() here; the runtime's E_INKEY() without an
// argument (never waits) is E_INKEY(kNoWait).
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/term/keys.h"
#include "platform/term/screen.h"

namespace term {

inline constexpr int kWaitForever = -1;
inline constexpr int kNoWait = 0;

// Thrown by the virtual keyboard when a test waits for a key its script does not have: the
// test fails at once instead of looping or hanging on a key that never comes.
class ScriptUsedUp : public std::runtime_error {
 public:
  explicit ScriptUsedUp(const std::string& what) : std::runtime_error(what) {}
};

// A screen in memory fed by a scripted keyboard. A wait for a key after the script ran out
// throws ScriptUsedUp.
class VirtualBackend : public Backend {
 public:
  VirtualBackend(int rows = 25, int cols = 80);

  void flush(const Screen& s) override;
  int read_key(int timeout_ms) override;
  void size(int* rows, int* cols) override;
  void set_title(std::string_view utf8) override { title_ = std::string(utf8); }

  // Appends keys to the script.
  void push_keys(std::initializer_list<int> keys);
  void push_key(int key) { script_.push_back(key); }
  // Appends text typed as code page 852 bytes, one key per byte.
  void push_text(std::string_view cp852);
  // Appends UTF-8 text typed by the user (Polish letters become their code page 852 byte).
  void push_text_utf8(std::string_view utf8);
  size_t keys_left() const { return script_.size(); }
  bool key_ready() override { return !script_.empty() || resized_; }
  // How often a key was asked for after the script had run out (each threw ScriptUsedUp).
  int exhausted() const { return exhausted_; }
  // When set, an empty script answers K_NONE to a look (a read that does not wait for
  // ever); a wait throws. On by default: polling for Esc must not stop work. A loop that
  // looked kLooksBeforeFailure times in a row with nothing typed throws too, so a loop that
  // never waits cannot hang a test. When not set, a look at an empty script throws.
  void set_poll_answers_none(bool on) { poll_none_ = on; }
  static constexpr int kLooksBeforeFailure = 10000;

  // Changes the size the program should have; the next key read is K_RESIZE.
  void resize(int rows, int cols);
  // The same at this point of the script: the size changes when the keys before it were read.
  void push_resize(int rows, int cols);

  // The last flushed picture (what the user would see).
  const Screen& shown() const { return shown_; }
  std::vector<std::string> rows_utf8() const { return shown_.dump_utf8(); }
  std::string row_utf8(int row) const;
  // True when the flushed picture contains the UTF-8 text somewhere.
  bool contains(std::string_view utf8) const;
  int flushes() const { return flushes_; }
  const std::string& title() const { return title_; }

 private:
  int rows_, cols_;
  Screen shown_;
  std::deque<int> script_;
  std::deque<std::pair<int, int>> scripted_sizes_;
  int exhausted_ = 0;
  int empty_looks_ = 0;
  int flushes_ = 0;
  bool poll_none_ = true;
  bool resized_ = false;
  std::string title_;
};

// Makes b the active back end; the screen takes its size (content kept where it fits).
void install(std::unique_ptr<Backend> b);
// Takes the active back end out (the caller owns it); a virtual 25 x 80 one stands in.
std::unique_ptr<Backend> uninstall();
Backend& backend();
// The one screen buffer, _DefRows x _DefCols.
Screen& screen();
int DefRows();
int DefCols();

// Shows the buffer's changes (done before every wait for a key).
void refresh();
// Takes the back end's new size: the buffer is resized (content kept where it fits).
void sync_size();
// Called by INKEY after the size changed and the buffer took the new size, with the screen
// as it was before (what was drawn beyond a smaller screen's edge is kept there): the window
// stack draws itself again here. K_RESIZE itself reaches only a caller that asked for it.
using ResizeHandler = std::function<void(const Screen& before)>;
void set_resize_handler(ResizeHandler h);
// Whether INKEY answers K_RESIZE; returns the previous setting.
bool REPORT_RESIZE(bool on);

// Called by INKEY with each key read, before the key is answered: the program looks there at
// what other workstations may have left behind, so that what a screen draws after the key is
// the data as it stands (the suite installs it; a virtual screen keeps it).
void set_key_hook(std::function<void()> hook);
// While one lives, INKEY calls no key hook: a key looked at from inside the table layer (Esc
// during an index build, under the table's locks) must not make the program act on the data
// there.
class KeyHookPause {
 public:
  KeyHookPause();
  ~KeyHookPause();
  KeyHookPause(const KeyHookPause&) = delete;
  KeyHookPause& operator=(const KeyHookPause&) = delete;

 private:
  std::function<void()> saved_;
};

// Called by INKEY before it waits for a key (with any timeout but kNoWait, a pushed key
// too): the program looks there that it holds nothing other workstations need while a person
// decides (the suite installs it).
void set_wait_hook(std::function<void()> hook);

// The next key: pushed keys first, then the back end. K_NONE when none came in time.
// Refreshes the screen first. Sets LASTKEY (not for K_NONE).
int INKEY(int timeout_ms = kNoWait);
// As INKEY, but a key with a SETKEY action runs the action and is consumed (waiting goes
// on for the next key when waiting for ever, otherwise K_NONE is answered).
int E_INKEY(int timeout_ms = kWaitForever);
// The last key read (0 before any).
int LASTKEY();
// Sets the last key (a read of a form may end with a key it decided on).
void SET_LASTKEY(int key);

// Key stuffing: the keys are read before anything the user types, in order.
void KEYBOARD(std::initializer_list<int> keys);
void push_key(int key);
// Empties the pushed keys and whatever the user typed ahead.
void CLEAR_KEYBOARD();
// True when a key is waiting (pushed, or typed ahead; on the virtual screen: the script
// is not empty), without taking it.
bool key_waiting();

using KeyAction = std::function<void()>;
// Binds an action to a key (nullptr unbinds); returns the previous action.
KeyAction SETKEY(int key, KeyAction a);
KeyAction GETKEY_ACTION(int key);

// Sets the title of the terminal window.
void set_title(std::string_view utf8);

// For a test: installs a VirtualBackend of rows x cols with a fresh screen, empty key
// buffer, no bindings and LASTKEY 0; restores the previous back end, screen, keys and
// bindings when it ends.
class VirtualScreenScope {
 public:
  explicit VirtualScreenScope(int rows = 25, int cols = 80);
  ~VirtualScreenScope();
  VirtualScreenScope(const VirtualScreenScope&) = delete;
  VirtualScreenScope& operator=(const VirtualScreenScope&) = delete;
  VirtualBackend& vb() { return *vb_; }

 private:
  struct Saved;
  std::unique_ptr<Saved> saved_;
  VirtualBackend* vb_;
};

}  // namespace term
