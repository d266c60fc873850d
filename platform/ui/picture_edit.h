// platform/ui/picture_edit.h: the edit buffer of one entry field: a value shown through its
// picture ("999", "9 999 999 999.99", "@S40", "@R 99-999", "!!!", "@D" ...) and changed key by
// key, as an entry form edits it.
// Not here: the form that moves between fields and runs WHEN/VALID (get.h), formatting a
// value for output (platform/rt/numfmt.h).
//
// Rules kept by every buffer: (1) a key the picture does not allow changes nothing and is
// reported as refused; (2) value() of an unchanged buffer is the original value, so opening
// and leaving a field never loses digits or characters the picture cannot show; (3) a buffer
// that holds no valid value (an impossible date) answers nullopt and the form keeps the field.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rt/value.h"

namespace ui {

// Ctrl+Y: the editing keys' own code, not in the screens' key table.
inline constexpr int kKeyCtrlY = 25;

enum class EditKind { Text, Number, Date, Logical, YesNo };

// A picture split into its function part ("@S40", "@R", "@D", "@!") and its template.
struct Picture {
  bool scroll = false;  // @S: shown through a window of scroll_width characters
  int scroll_width = 0;
  bool literal_display = false;  // @R: template literals shown but not stored
  bool date = false;             // @D (or the bare "D" of some forms)
  bool upper = false;            // @!
  std::string tmpl;              // the template characters ("99-999", "9 999.99", "XXX")
};
Picture parse_picture(std::string_view picture);

enum class EditResult {
  Handled,   // the buffer or the cursor changed
  Refused,   // an editing key the picture or the position does not allow
  TypedOut,  // a character filled the last position: the form moves on
  NotMine,   // not an editing key (movement between fields, Esc, hot keys)
};

class EditBuffer {
 public:
  // kind YesNo shows a logical as "Tak"/"Nie" (the form's Tak/Nie choice).
  EditBuffer(const rt::Value& value, std::string_view picture, bool yes_no = false);

  EditResult key(int k);
  // What the field shows: width() characters (the visible window of an @S field).
  std::string display() const;
  int width() const;
  // Cursor column within display().
  int cursor() const;
  bool changed() const { return changed_; }
  // Why the last key was refused, in the stored form, when the user must be told (a second
  // decimal point: a thousands separator would otherwise move the point unseen); else null.
  const char* refusal() const { return refusal_; }
  EditKind kind() const { return kind_; }
  // The edited value; nullopt when the buffer holds no valid value.
  std::optional<rt::Value> value() const;
  // Starts again from a value (after a hot key changed the variable).
  void reset(const rt::Value& value);
  // After the form refused what the buffer holds: the text stays in view, the cursor goes back
  // to the start, and the first character typed begins a new value, as when the field was
  // entered; an editing or moving key edits what is there instead.
  void restart();

  // Insert mode is shared by every field, as users expect (Ins toggles it).
  static bool insert_mode();
  static void set_insert_mode(bool on);

 private:
  EditResult text_key(int k);
  EditResult number_key(int k);
  EditResult number_edit_key(int k);
  EditResult logical_key(int k);
  bool allowed(size_t at, unsigned char& c) const;
  void clear_text();
  void clear_number();
  std::string number_text() const;
  int number_cursor() const;
  void load(const rt::Value& value);

  rt::Value original_;
  Picture pic_;
  EditKind kind_ = EditKind::Text;
  bool changed_ = false;
  // Text and date: the template rendered, one char per position; edit_ lists the positions
  // the user may type into.
  std::string buf_;
  std::vector<size_t> edit_;
  size_t at_ = 0;   // index into edit_ (== edit_.size() only for an empty template)
  int offset_ = 0;  // first shown position of an @S field
  // Number: integer digits typed from the right, decimals by position, sign.
  std::vector<size_t> int_slots_, dec_slots_;
  std::string int_digits_, dec_digits_;
  bool negative_ = false, in_dec_ = false;
  size_t dec_at_ = 0;
  // The last decimal place was typed: a further digit has no place to go.
  bool dec_full_ = false;
  bool restart_ = false;  // see restart()
  bool logical_ = false;
  const char* refusal_ = nullptr;
};

}  // namespace ui
