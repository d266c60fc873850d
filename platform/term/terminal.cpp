// The program's one screen and keyboard, and the virtual back end for tests.
#include "platform/term/terminal.h"

#include <chrono>
#include <map>
#include <tuple>
#include <utility>

#include "platform/rt/codepage.h"

namespace term {

namespace {

// All of the term module's shared state; it holds a virtual 25x80 back end from the start, and
// install and uninstall keep one in place.
struct State {
  std::unique_ptr<Backend> backend = std::make_unique<VirtualBackend>(25, 80);
  Screen screen{25, 80};
  std::deque<int> pushed;
  std::map<int, KeyAction> actions;
  int last_key = 0;
  bool report_resize = false;
  ResizeHandler on_resize;
};

// Function-local static: built on first use, so calls made during other static initialisation find
// it ready.
State& st() {
  static State s;
  return s;
}

using Clock = std::chrono::steady_clock;

// The hooks live outside State, so VirtualScreenScope neither saves nor clears them.
std::function<void()>& key_hook() {
  static std::function<void()> hook;
  return hook;
}

std::function<void()>& wait_hook() {
  static std::function<void()> hook;
  return hook;
}

// Only a real key runs the hook; K_NONE from a timeout or a look does not.
int after_key(int k) {
  if (k != K_NONE && key_hook()) key_hook()();
  return k;
}

// Milliseconds left until the deadline (-1 stays "for ever").
int remaining(int timeout_ms, Clock::time_point start) {
  if (timeout_ms < 0) return -1;
  auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
  // Example: timeout 500 with 120 spent gives 380; once spent reaches the timeout it gives 0, a
  // look, never a negative value that would mean waiting for ever.
  return spent >= timeout_ms ? 0 : static_cast<int>(timeout_ms - spent);
}

}  // namespace

// ---- VirtualBackend ----

VirtualBackend::VirtualBackend(int rows, int cols) : rows_(rows), cols_(cols), shown_(rows, cols) {}

void VirtualBackend::flush(const Screen& s) {
  // A full copy: later writes to the live buffer are not seen here until the next flush.
  shown_ = s;
  ++flushes_;
}

int VirtualBackend::read_key(int timeout_ms) {
  // A pending resize() is answered before any scripted key.
  if (resized_) {
    resized_ = false;
    return K_RESIZE;
  }
  if (script_.empty()) {
    // A look finds nothing; but a loop that only looks would spin for ever, so a long run
    // of empty looks fails like a wait does.
    if (timeout_ms >= 0 && poll_none_ && ++empty_looks_ < kLooksBeforeFailure) return K_NONE;
    const bool looked = timeout_ms >= 0 && empty_looks_ >= kLooksBeforeFailure;
    // Reset before throwing, so a test that catches it and scripts more keys counts afresh.
    empty_looks_ = 0;
    ++exhausted_;
    throw ScriptUsedUp(looked ? "the key script was used up: the program looked for a key " +
                                    std::to_string(kLooksBeforeFailure) +
                                    " times in a row with nothing typed"
                              : "the key script was used up: the program waits for a key "
                                "that the test did not script");
  }
  // A key read breaks the run: only consecutive empty looks count.
  empty_looks_ = 0;
  int k = script_.front();
  script_.pop_front();
  // Sizes from push_resize are consumed in order, one for each K_RESIZE read while any remain.
  if (k == K_RESIZE && !scripted_sizes_.empty()) {
    std::tie(rows_, cols_) = scripted_sizes_.front();
    scripted_sizes_.pop_front();
  }
  return k;
}

void VirtualBackend::size(int* rows, int* cols) {
  *rows = rows_;
  *cols = cols_;
}

void VirtualBackend::push_keys(std::initializer_list<int> keys) {
  for (int k : keys) script_.push_back(k);
}

void VirtualBackend::push_text(std::string_view cp852) {
  for (unsigned char c : cp852) script_.push_back(c);
}

void VirtualBackend::push_text_utf8(std::string_view utf8) {
  push_text(rt::utf8_to_cp852(utf8));
}

void VirtualBackend::resize(int rows, int cols) {
  rows_ = rows;
  cols_ = cols;
  resized_ = true;
}

void VirtualBackend::push_resize(int rows, int cols) {
  scripted_sizes_.emplace_back(rows, cols);
  script_.push_back(K_RESIZE);
}

std::string VirtualBackend::row_utf8(int row) const {
  if (row < 0 || row >= shown_.rows()) return {};
  // Dumps every row to return one.
  return shown_.dump_utf8()[static_cast<size_t>(row)];
}

bool VirtualBackend::contains(std::string_view utf8) const {
  for (const auto& r : rows_utf8())
    if (r.find(utf8) != std::string::npos) return true;
  return false;
}

// ---- the active back end and screen ----

void install(std::unique_ptr<Backend> b) {
  // A null back end is replaced by a virtual 25x80 one before the screen takes its size.
  if (!b) b = std::make_unique<VirtualBackend>(25, 80);
  st().backend = std::move(b);
  sync_size();
}

std::unique_ptr<Backend> uninstall() {
  auto b = std::move(st().backend);
  st().backend = std::make_unique<VirtualBackend>(25, 80);
  return b;
}

Backend& backend() {
  return *st().backend;
}
Screen& screen() {
  return st().screen;
}
int DefRows() {
  return st().screen.rows();
}
int DefCols() {
  return st().screen.cols();
}

void refresh() {
  st().backend->flush(st().screen);
}

void sync_size() {
  int rows = 0, cols = 0;
  st().backend->size(&rows, &cols);
  // A size of zero or less leaves the buffer as it was.
  if (rows > 0 && cols > 0) st().screen.resize(rows, cols);
}

void set_resize_handler(ResizeHandler h) {
  st().on_resize = std::move(h);
}
bool REPORT_RESIZE(bool on) {
  return std::exchange(st().report_resize, on);
}

void set_title(std::string_view utf8) {
  st().backend->set_title(utf8);
}

// ---- keys ----

void set_wait_hook(std::function<void()> hook) {
  wait_hook() = std::move(hook);
}

void set_key_hook(std::function<void()> hook) {
  key_hook() = std::move(hook);
}

// The hook is moved out, so INKEY finds none; nested pauses work, as the inner one saves an empty
// hook and the outer restores the real one.
KeyHookPause::KeyHookPause() : saved_(std::move(key_hook())) {
  key_hook() = nullptr;
}
KeyHookPause::~KeyHookPause() {
  key_hook() = std::move(saved_);
}

int INKEY(int timeout_ms) {
  State& s = st();
  // Called before the pushed-key check, so a stuffed key runs it too; only kNoWait skips it.
  if (timeout_ms != kNoWait && wait_hook()) wait_hook()();
  if (!s.pushed.empty()) {
    refresh();  // what a stuffed key acts on is on screen, as with a typed one
    int k = s.pushed.front();
    s.pushed.pop_front();
    s.last_key = k;
    return after_key(k);
  }
  auto start = Clock::now();
  for (;;) {
    refresh();
    int k = s.backend->read_key(remaining(timeout_ms, start));
    if (k == K_RESIZE) {
      // Copied before sync_size, so the handler gets the old size and picture.
      const Screen before = s.screen;
      sync_size();
      if (s.on_resize) s.on_resize(before);
      if (s.report_resize) return k;
      // Reading goes on with the time left from the original start.
      continue;
    }
    // K_NONE leaves LASTKEY unchanged.
    if (k != K_NONE) s.last_key = k;
    return after_key(k);
  }
}

int E_INKEY(int timeout_ms) {
  auto start = Clock::now();
  for (;;) {
    // Each INKEY gets the time left from E_INKEY's own start, so time spent in actions counts too.
    int k = INKEY(remaining(timeout_ms, start));
    if (k == K_NONE) return k;
    auto it = st().actions.find(k);
    if (it == st().actions.end() || !it->second) return k;
    KeyAction a = it->second;  // the action may rebind its own key
    a();
    // With time still left the loop reads again; with kNoWait this is always 0, so one action then
    // K_NONE.
    if (timeout_ms >= 0 && remaining(timeout_ms, start) == 0) return K_NONE;
  }
}

int LASTKEY() {
  return st().last_key;
}
void SET_LASTKEY(int key) {
  st().last_key = key;
}

void KEYBOARD(std::initializer_list<int> keys) {
  for (int k : keys) st().pushed.push_back(k);
}

void push_key(int key) {
  st().pushed.push_back(key);
}

void CLEAR_KEYBOARD() {
  st().pushed.clear();
  st().backend->drop_typeahead();
}

bool key_waiting() {
  return !st().pushed.empty() || st().backend->key_ready();
}

KeyAction SETKEY(int key, KeyAction a) {
  auto& m = st().actions;
  KeyAction prev;
  auto it = m.find(key);
  // prev is moved out first; a null action erases the binding, a non-null one replaces it.
  if (it != m.end()) prev = std::move(it->second);
  if (a)
    m[key] = std::move(a);
  else if (it != m.end())
    m.erase(it);
  return prev;
}

KeyAction GETKEY_ACTION(int key) {
  auto it = st().actions.find(key);
  return it == st().actions.end() ? KeyAction{} : it->second;
}

// ---- VirtualScreenScope ----

struct VirtualScreenScope::Saved {
  std::unique_ptr<Backend> backend;
  Screen screen{0, 0};
  std::deque<int> pushed;
  std::map<int, KeyAction> actions;
  int last_key = 0;
  bool report_resize = false;
  ResizeHandler on_resize;
};

VirtualScreenScope::VirtualScreenScope(int rows, int cols) : saved_(std::make_unique<Saved>()) {
  State& s = st();
  saved_->backend = std::move(s.backend);
  // Screen has no default constructor, so Saved starts with a 0x0 one and takes a copy here.
  saved_->screen = s.screen;
  saved_->pushed = std::exchange(s.pushed, {});
  saved_->actions = std::exchange(s.actions, {});
  saved_->last_key = std::exchange(s.last_key, 0);
  saved_->report_resize = std::exchange(s.report_resize, false);
  saved_->on_resize = std::exchange(s.on_resize, {});
  auto vb = std::make_unique<VirtualBackend>(rows, cols);
  // Points into the back end that State now owns.
  vb_ = vb.get();
  s.backend = std::move(vb);
  s.screen = Screen(rows, cols);
}

VirtualScreenScope::~VirtualScreenScope() {
  State& s = st();
  // The scope's virtual back end is destroyed as the saved one moves back.
  s.backend = std::move(saved_->backend);
  s.screen = std::move(saved_->screen);
  s.pushed = std::move(saved_->pushed);
  s.actions = std::move(saved_->actions);
  s.last_key = saved_->last_key;
  s.report_resize = saved_->report_resize;
  s.on_resize = std::move(saved_->on_resize);
}

}  // namespace term
