// platform/ui/keytable.h: a screen's key table: each row names the keys it takes, the modes
// of the screen in which it is live, the procedures it needs, its piece of the key help and
// its handler. The one table drives both the dispatch of a key and the key help, so a key is
// offered exactly where it acts, and a subsystem that registers a procedure makes the keys
// needing it live and shown at once.
// Not here: the help line on the screen (statline.h), the key codes (platform/term/keys.h).
//
// Rules kept here:
// (1) A row is live in a mode when the mode is one of its modes and the procedures it needs
//     are registered: all of `needs`, and one of `needs_any` when that is not empty.
// (2) A key goes to the first live row that takes it, in the order the rows were added; a
//     key that no live row takes is left to the caller.
// (3) The help of a mode is the pieces of its live rows in the same order; end_text() closes
//     one text of a help given as a list of texts.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace ui {

// A set of a screen's modes: bit n stands for mode n. Each screen numbers its own modes
// (which browse holds the cursor, a marking mode ...) from 0 up to 31.
using KeyModes = uint32_t;
inline constexpr KeyModes kAllModes = ~KeyModes{0};
constexpr KeyModes in_modes(std::initializer_list<int> modes) {
  KeyModes m = 0;
  for (int n : modes) m |= KeyModes{1} << n;
  return m;
}

struct KeyRow {
  std::vector<int> keys{};                // the key codes the row takes
  std::function<bool(int key)> family{};  // further keys it takes (typed characters ...)
  KeyModes modes = kAllModes;
  std::vector<std::string> needs{};      // procedures that must all be registered
  std::vector<std::string> needs_any{};  // of which one must be registered (none: no condition)
  std::string help{};                    // its piece of the key help, a stored text ("" none)
  std::function<void(int key)> handler{};
  bool ends_text = false;  // set by end_text(): a break in the help, takes no key
};

class KeyTable {
 public:
  using Registered = std::function<bool(std::string_view name)>;
  // Procedures are looked up in the runtime's registry (rt::has_procedure).
  KeyTable();
  // With another lookup (a screen's tests, a registry of its own).
  explicit KeyTable(Registered registered);

  KeyTable& add(KeyRow row);
  // Ends one text of the help in these modes (for a help given as a list of texts).
  KeyTable& end_text(KeyModes modes = kAllModes);

  bool live(const KeyRow& row, int mode) const;
  // Whether a live row of the mode takes the key.
  bool takes(int key, int mode) const;
  // Runs the handler of the first live row of the mode that takes the key; false when none.
  bool dispatch(int key, int mode) const;
  // The key help of the mode: one text, or one per end_text() in that mode (a last text
  // that would be empty is left out).
  std::vector<std::string> help(int mode) const;
  // The help of the mode as one text (the texts of a list joined with ",").
  std::string help_line(int mode) const;

  const std::vector<KeyRow>& rows() const { return rows_; }

 private:
  const KeyRow* find(int key, int mode) const;
  std::vector<KeyRow> rows_;
  Registered registered_;
};

}  // namespace ui
