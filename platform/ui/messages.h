// platform/ui/messages.h: modal messages and questions: KOM3 (message, waits for a key),
// KOM4 (wait box closed with ZWIN), DECYZJA (yes/no), _ALERT (buttons), LEGENDA (colour
// legend).
// Not here: menus and option rows (menu.h), the progress window (progress.h).
//
// Texts are stored texts ("wartos`c`"); every function converts them with rt::_P. A
// message box stands centred over rows 0.._DefRows-2 in colour set 38; while it is up the
// status line names its own keys (none of the screen under it works there), and the screen,
// the cursor, the colour set and the status line are as they were when it returns.
#pragma once

#include <exception>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/rt/failure.h"

namespace ui {

// One text or several lines, so that KOM3("x") and KOM3({"a", "b"}) both read naturally.
class Lines {
 public:
  Lines() = default;
  Lines(const char* s) : v_{std::string(s)} {}             // NOLINT: implicit on purpose
  Lines(std::string_view s) : v_{std::string(s)} {}        // NOLINT
  Lines(const std::string& s) : v_{s} {}                   // NOLINT
  Lines(std::vector<std::string> v) : v_(std::move(v)) {}  // NOLINT
  Lines(std::initializer_list<std::string> l) : v_(l) {}   // NOLINT
  const std::vector<std::string>& lines() const { return v_; }
  bool empty() const { return v_.empty(); }

 private:
  std::vector<std::string> v_;
};

// The key help of a message and of the legend (any key closes them), of a yes/no question,
// and of a question with other buttons (stored texts).
extern const char* const kMessageHelp;
extern const char* const kQuestionHelp;
extern const char* const kChoiceHelp;

// A modal message; waits for a key and answers it. With seconds > 0 it closes by itself
// after that many seconds (0 answered). The two zeros are the runtime's position
// arguments, kept for the callers' shape and ignored: the box is always centred.
int KOM3(const Lines& text, int zero1 = 0, int zero2 = 0, int seconds = 0);
// A message about a change of several tables: shown once the change's unit has ended (at once
// outside one), so that it tells what stands and no row of the change stays held while it is
// read (db::after_unit).
void KOM3_after_unit(const Lines& text);
// While a form checks a field's value (its picture or its VALID refused it), a message closed
// with a character key gives that key back to the keyboard: it is the first key of the new
// value the user typed ahead from paper, which would otherwise land one key short ("500.00"
// for "1500"). Enter, Esc and the other keys close the message only. A form nested in the
// check starts without it (construct with false).
class TypeAheadOverField {
 public:
  explicit TypeAheadOverField(bool on = true);
  ~TypeAheadOverField();
  TypeAheadOverField(const TypeAheadOverField&) = delete;
  TypeAheadOverField& operator=(const TypeAheadOverField&) = delete;

 private:
  bool was_;
};

// A wait box shown at once without waiting; answers its window handle (close with ZWIN).
int KOM4(const Lines& text);
// A yes/no question; the cursor starts on the default. Esc answers no.
// Keys: Left/Right/Tab move, Enter or Ctrl+W choose, T/N choose at once.
bool DECYZJA(bool default_yes, const Lines& question, int zero1 = 0, int zero2 = 0,
             const Lines& details = {});
// Buttons under a prompt (";" in the prompt starts a new line) and optional detail lines.
// Answers the chosen button (1-based), 0 on Esc. The first letter of a button chooses it.
int _ALERT(const Lines& prompt, const std::vector<std::string>& buttons, int default_button = 1,
           const Lines& details = {});
// The same with the caller's key help, for a choice whose Esc chooses rather than leaves.
int _ALERT_KEYS(const Lines& prompt, const std::vector<std::string>& buttons, int default_button,
                std::string_view help);
// The message for a row that another workstation holds (its semaphore or record lock),
// shown wherever that stops an action the user asked for.
void row_held_elsewhere();
// Its stored text, for a screen that shows messages through its own channel.
extern const char* const kRowHeldElsewhere;
// A colour legend: each pair is {colour number of set 35, text}; waits for a key.
void LEGENDA(const std::vector<std::pair<int, std::string>>& pairs);

// True when two code page 852 characters are the same letter, letter case aside (Polish
// letters too): a typed letter picks a button or a list item whichever case it has.
bool same_letter(int a, int b);

// The texts of the yes/no buttons ("Tak", "Nie"), as TAKNIE and WYBOR_OP use them.
const std::vector<std::string>& tak_nie();

// ---- failures in Polish ----
// The screen shows a failure as one Polish sentence naming the file; the technical text of
// the lower layers (English, with errno texts and byte offsets) goes to the log instead.

// A path as every message shows it: "/" between components (the program's own "\" too),
// from the installation directory when the path lies inside it.
std::string shown_path(std::string_view path);
// The sentence (stored text) for a failure of that kind with that file or directory.
std::string fault_text(rt::Fault kind, std::string_view file);
// The sentence for an exception of the lower layers: its kind and file when it carries them
// (rt::FileFault, std::system_error), otherwise a general one.
std::string failure_text(const std::exception& e);
// Lines of at most `width` screen columns from a stored text, broken between words (a word
// longer than the width is cut).
std::vector<std::string> wrap_text(std::string_view stored, int width);

}  // namespace ui
