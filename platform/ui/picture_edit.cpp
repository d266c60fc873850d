// platform/ui/picture_edit.cpp: key-by-key editing of one field's value through its picture.
#include "platform/ui/picture_edit.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "platform/rt/date.h"
#include "platform/rt/text.h"
#include "platform/term/keys.h"

namespace ui {
namespace {

// Insert mode is one flag shared by every EditBuffer, so it carries over from field to field. Ins
// flips it in both text and number editing, but only text_key reads it.
bool g_insert = false;

// Key codes above 255 are not printable, so the special keys reach the editing switches instead of
// being typed.
bool is_printable(int k) {
  return k >= 32 && k <= 255;
}
bool is_digit(int k) {
  return k >= '0' && k <= '9';
}
// Bytes from 128 up count as letters, so accented characters pass the 'A' and 'N' masks.
bool is_letter(unsigned char c) {
  return std::isalpha(c) || c >= 128;
}
// A template character outside this set is a literal: load copies it into the buffer and the
// cursor skips it, because only mask positions enter edit_.
bool is_mask(char m) {
  return m == '9' || m == '#' || m == 'X' || m == '!' || m == 'A' || m == 'N' || m == 'L' ||
         m == 'Y';
}

unsigned char to_upper(unsigned char c) {
  std::string s = rt::_UPPER(std::string(1, static_cast<char>(c)));
  // An empty result of rt::_UPPER leaves the character unchanged.
  return s.empty() ? c : static_cast<unsigned char>(s[0]);
}

// An impossible date (31.02) or a half-typed one is no value; all blanks is the empty date.
std::optional<rt::Date> parse_date_buffer(const std::string& b) {
  // Collects the non-blank characters of one fixed span of the "dd.mm.yyyy" layout and reports
  // whether the span was blank. For example, " 5" gives 5.
  auto part = [&](size_t from, size_t len, bool& blank) {
    std::string digits;
    for (size_t i = from; i < from + len && i < b.size(); ++i)
      if (b[i] != ' ') digits += b[i];
    blank = digits.empty();
    return blank ? 0 : std::stoi(digits);
  };
  bool bd = false, bm = false, by = false;
  // Day, month and year sit at offsets 0, 3 and 6, matching the "99.99.9999" template that load
  // sets for dates.
  int d = part(0, 2, bd), m = part(3, 2, bm), y = part(6, 4, by);
  // Only an all-blank buffer counts as the empty date; one blank part means a half-typed date,
  // which has no value.
  if (bd && bm && by) return rt::Date();
  if (bd || bm || by) return std::nullopt;
  // A two-digit year is taken as 20yy, so "24" becomes 2024.
  if (y < 100) y += 2000;
  rt::Date date = rt::Date::from_ymd(y, m, d);
  // rt::Date::from_ymd answers an empty date for an impossible day such as 31.02, and that is
  // refused here.
  if (date.empty()) return std::nullopt;
  return date;
}

}  // namespace

bool EditBuffer::insert_mode() {
  return g_insert;
}
void EditBuffer::set_insert_mode(bool on) {
  g_insert = on;
}

// The text after "@" up to the first blank holds the function letters; the rest is the template.
// For "@S10 XXXXXXXXXXXXXXXXXXXX", fn is "S10", giving scroll width 10 and a 20-place template.
// Unknown letters are ignored.
Picture parse_picture(std::string_view picture) {
  Picture p;
  std::string_view rest = picture;
  if (!rest.empty() && rest[0] == '@') {
    size_t end = rest.find(' ');
    std::string_view fn = rest.substr(1, end == std::string_view::npos ? rest.size() - 1 : end - 1);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    for (size_t i = 0; i < fn.size(); ++i) {
      char c = static_cast<char>(std::toupper(static_cast<unsigned char>(fn[i])));
      if (c == 'S') {
        p.scroll = true;
        int w = 0;
        while (i + 1 < fn.size() && is_digit(fn[i + 1])) w = w * 10 + (fn[++i] - '0');
        p.scroll_width = w;
      } else if (c == 'R') {
        p.literal_display = true;
      } else if (c == 'D') {
        p.date = true;
      } else if (c == '!') {
        p.upper = true;
      }
    }
  }
  // A template that is just "D" also marks a date field and leaves no template.
  if (rest == "D" || rest == "d") {
    p.date = true;
    rest = {};
  }
  p.tmpl = std::string(rest);
  return p;
}

EditBuffer::EditBuffer(const rt::Value& value, std::string_view picture, bool yes_no)
    : pic_(parse_picture(picture)) {
  // The kind is tested in this order: the yes_no flag, then a date value or date picture, then
  // number, then logical. Any other value, including a non-text one, is edited as text.
  if (yes_no)
    kind_ = EditKind::YesNo;
  else if (value.is_date() || pic_.date)
    kind_ = EditKind::Date;
  else if (value.is_number())
    kind_ = EditKind::Number;
  else if (value.is_logical())
    kind_ = EditKind::Logical;
  else
    kind_ = EditKind::Text;
  load(value);
}

void EditBuffer::reset(const rt::Value& value) {
  load(value);
}

// Puts the cursor back at the start without touching the content. Because restart_ is set, the
// next typed character clears the field, as on a fresh value. key() clears restart_ again after
// any key.
void EditBuffer::restart() {
  restart_ = true;
  at_ = 0;
  offset_ = 0;
  in_dec_ = false;
  dec_at_ = 0;
  dec_full_ = false;
}

void EditBuffer::load(const rt::Value& value) {
  original_ = value;
  changed_ = false;
  restart_ = false;
  at_ = 0;
  offset_ = 0;
  edit_.clear();
  switch (kind_) {
    case EditKind::Logical:
    case EditKind::YesNo:
      // A value that is not logical starts as false.
      logical_ = value.is_logical() && value.logical();
      return;
    case EditKind::Number: {
      std::string t = pic_.tmpl;
      int scale = value.is_number() ? value.num().scale() : 0;
      // A number with no template gets ten whole places plus one decimal place per digit of its
      // scale. For example, scale 2 gives "9999999999.99".
      if (t.empty()) t = std::string(10, '9') + (scale > 0 ? "." + std::string(scale, '9') : "");
      pic_.tmpl = t;
      int_slots_.clear();
      dec_slots_.clear();
      bool after_point = false;
      // Only the first "." splits whole from decimal places. Commas and other literals are not
      // slots.
      for (size_t i = 0; i < t.size(); ++i) {
        if (t[i] == '.' && !after_point)
          after_point = true;
        else if (t[i] == '9' || t[i] == '#')
          (after_point ? dec_slots_ : int_slots_).push_back(i);
      }
      rt::Decimal n = value.is_number() ? value.num() : rt::Decimal(0);
      // The value is rounded to the number of decimal slots, so 12.345 in "999.99" is held as
      // whole digits "12" and decimals "35". The decimals are padded with '0' to the slot count.
      rt::Decimal r = n.round(static_cast<int>(dec_slots_.size()));
      negative_ = r.sign() < 0;
      std::string s = r.abs().to_string();
      size_t dot = s.find('.');
      int_digits_ = s.substr(0, dot);
      dec_digits_ = dot == std::string::npos ? "" : s.substr(dot + 1);
      dec_digits_.resize(dec_slots_.size(), '0');
      in_dec_ = false;
      dec_at_ = 0;
      dec_full_ = false;
      return;
    }
    case EditKind::Date:
      // A date always uses this template, whatever the picture gave.
      pic_.tmpl = "99.99.9999";
      buf_ = rt::DTOC(value.is_date() ? value.date() : rt::Date());
      break;
    case EditKind::Text: {
      const std::string text = value.is_text() ? value.text() : std::string();
      // With no template, a text gets one 'X' per character, or '!' under @!. An empty text then
      // has no editable place at all.
      if (pic_.tmpl.empty()) pic_.tmpl = std::string(text.size(), pic_.upper ? '!' : 'X');
      buf_.assign(pic_.tmpl.size(), ' ');
      size_t next = 0;
      for (size_t i = 0; i < pic_.tmpl.size(); ++i) {
        if (!is_mask(pic_.tmpl[i])) {
          buf_[i] = pic_.tmpl[i];
          continue;
        }
        if (next < text.size()) buf_[i] = text[next++];
      }
      break;
    }
  }
  // Only Date and Text reach this point; Logical and Number returned earlier and keep edit_ empty.
  for (size_t i = 0; i < pic_.tmpl.size(); ++i)
    if (is_mask(pic_.tmpl[i])) edit_.push_back(i);
}

int EditBuffer::width() const {
  switch (kind_) {
    case EditKind::Logical:
      return 1;
    case EditKind::YesNo:
      return 3;
    case EditKind::Text:
      // An @S field shows at most its scroll width of the buffer; key() moves offset_ so the
      // cursor stays inside it.
      if (pic_.scroll && pic_.scroll_width > 0)
        return std::min(pic_.scroll_width, static_cast<int>(buf_.size()));
      return static_cast<int>(buf_.size());
    default:
      return static_cast<int>(pic_.tmpl.size());
  }
}

std::string EditBuffer::display() const {
  switch (kind_) {
    case EditKind::Logical:
      return logical_ ? "T" : "F";
    case EditKind::YesNo:
      return logical_ ? "Tak" : "Nie";
    case EditKind::Number:
      return number_text();
    default:
      return buf_.substr(static_cast<size_t>(offset_), static_cast<size_t>(width()));
  }
}

int EditBuffer::cursor() const {
  switch (kind_) {
    case EditKind::Logical:
    case EditKind::YesNo:
      return 0;
    case EditKind::Number:
      return number_cursor();
    default:
      if (edit_.empty()) return 0;
      // Gives the column relative to the shown slice, not to the buffer.
      return static_cast<int>(edit_[std::min(at_, edit_.size() - 1)]) - offset_;
  }
}

std::optional<rt::Value> EditBuffer::value() const {
  // An unchanged field answers its original value as it was, so viewing a field never rounds or
  // trims it.
  if (!changed_) return original_;
  switch (kind_) {
    case EditKind::Logical:
    case EditKind::YesNo:
      return rt::Value(logical_);
    case EditKind::Date: {
      auto d = parse_date_buffer(buf_);
      // A half-typed or impossible date answers no value, and the caller must not store it.
      if (!d) return std::nullopt;
      return rt::Value(*d);
    }
    case EditKind::Number: {
      std::string s = negative_ ? "-" : "";
      s += int_digits_.empty() ? "0" : int_digits_;
      if (!dec_digits_.empty()) s += "." + dec_digits_;
      auto d = rt::Decimal::parse(s);
      if (!d) return std::nullopt;
      // Rebuilds "-12.5"-style text and rescales it to the decimal slot count, so the stored scale
      // follows the picture.
      return rt::Value(d->rescale(static_cast<int>(dec_slots_.size())));
    }
    case EditKind::Text: {
      std::string out;
      for (size_t i : edit_) out += buf_[i];
      // A value longer than its template keeps what the template cannot show.
      const std::string orig = original_.is_text() ? original_.text() : std::string();
      // For example, original "ABCDEF" edited through "XXXX" to "WXYZ" answers "WXYZEF".
      if (orig.size() > edit_.size()) out += orig.substr(edit_.size());
      return rt::Value(out);
    }
  }
  return std::nullopt;
}

EditResult EditBuffer::key(int k) {
  // The refusal text belongs to a single key, so it is cleared before each one.
  refusal_ = nullptr;
  EditResult r;
  switch (kind_) {
    case EditKind::Number:
      r = number_key(k);
      break;
    case EditKind::Logical:
    case EditKind::YesNo:
      r = logical_key(k);
      break;
    default:
      r = text_key(k);
      break;
  }
  restart_ = false;
  if (kind_ == EditKind::Text && !edit_.empty()) {
    // Keep the cursor inside the visible window of an @S field.
    int pos = static_cast<int>(edit_[std::min(at_, edit_.size() - 1)]);
    int w = width();
    // For example, with width 10 and the cursor at buffer position 12, offset_ becomes 3.
    if (pos < offset_) offset_ = pos;
    if (pos >= offset_ + w) offset_ = pos - w + 1;
  }
  return r;
}

// Checks one typed character against its mask place and may change it to upper case in place. 'X'
// and the other masks take any printable character.
bool EditBuffer::allowed(size_t at, unsigned char& c) const {
  char m = pic_.tmpl[edit_[at]];
  bool up = pic_.upper || m == '!';
  switch (m) {
    case '9':
      if (!is_digit(c)) return false;
      break;
    case '#':
      if (!is_digit(c) && c != ' ' && c != '+' && c != '-') return false;
      break;
    case 'A':
      if (!is_letter(c)) return false;
      break;
    case 'N':
      if (!is_letter(c) && !is_digit(c)) return false;
      break;
    case 'L':
    case 'Y':
      // 'L' and 'Y' places take only T, F, Y or N, stored in upper case.
      if (!std::strchr("TtFfYyNn", c)) return false;
      up = true;
      break;
    default:
      break;
  }
  if (up) c = to_upper(c);
  return true;
}

// Only editable places are blanked; literals such as separators stay.
void EditBuffer::clear_text() {
  for (size_t i : edit_) buf_[i] = ' ';
  at_ = 0;
  changed_ = true;
}

void EditBuffer::clear_number() {
  int_digits_.clear();
  dec_digits_.assign(dec_slots_.size(), '0');
  negative_ = false;
  in_dec_ = false;
  dec_full_ = false;
  changed_ = true;
}

EditResult EditBuffer::text_key(int k) {
  // A field with no editable place refuses typing but passes other keys to the caller.
  if (edit_.empty()) return is_printable(k) ? EditResult::Refused : EditResult::NotMine;
  const size_t n = edit_.size();
  if (is_printable(k)) {
    unsigned char c = static_cast<unsigned char>(k);
    if (!allowed(at_, c)) return EditResult::Refused;
    // The first character typed on an unchanged or restarted field, with the cursor at the start,
    // replaces the whole value instead of overwriting only its first place.
    if ((!changed_ || restart_) && at_ == 0) clear_text();
    if (g_insert) {
      // Inserting never pushes a character off the end: the user would lose it unseen.
      if (buf_[edit_[n - 1]] != ' ' && at_ < n - 1) return EditResult::Refused;
      for (size_t i = n - 1; i > at_; --i) buf_[edit_[i]] = buf_[edit_[i - 1]];
    }
    buf_[edit_[at_]] = static_cast<char>(c);
    changed_ = true;
    // Typing the last place answers TypedOut with the cursor kept there, so the caller can move
    // on.
    if (at_ + 1 >= n) return EditResult::TypedOut;
    ++at_;
    return EditResult::Handled;
  }
  // Shifts the later places one to the left and blanks the last one.
  auto remove_at = [&](size_t a) {
    for (size_t i = a; i + 1 < n; ++i) buf_[edit_[i]] = buf_[edit_[i + 1]];
    buf_[edit_[n - 1]] = ' ';
    changed_ = true;
  };
  switch (k) {
    case term::K_LEFT:
      if (at_ == 0) return EditResult::Refused;
      --at_;
      return EditResult::Handled;
    case term::K_RIGHT:
      if (at_ + 1 >= n) return EditResult::Refused;
      ++at_;
      return EditResult::Handled;
    case term::K_HOME:
      at_ = 0;
      return EditResult::Handled;
    case term::K_END: {
      size_t last = 0;
      for (size_t i = 0; i < n; ++i)
        if (buf_[edit_[i]] != ' ') last = i + 1;
      // Goes to the place after the last non-blank character, but no further than the last place.
      // For example, "AB  " puts the cursor at index 2.
      at_ = std::min(last, n - 1);
      return EditResult::Handled;
    }
    case term::K_BS:
      if (at_ == 0) return EditResult::Refused;
      remove_at(--at_);
      return EditResult::Handled;
    case term::K_DEL:
      remove_at(at_);
      return EditResult::Handled;
    case kKeyCtrlY:
      clear_text();
      return EditResult::Handled;
    case term::K_INS:
      g_insert = !g_insert;
      return EditResult::Handled;
    default:
      return EditResult::NotMine;
  }
}

EditResult EditBuffer::logical_key(int k) {
  // Left and Right move towards Tak and Nie and stop there; only the space bar toggles.
  if (kind_ == EditKind::YesNo && (k == ' ' || k == term::K_LEFT || k == term::K_RIGHT)) {
    // Left always gives true (Tak) and Right false (Nie); only the space bar toggles.
    logical_ = k == ' ' ? !logical_ : k == term::K_LEFT;
    changed_ = true;
    return EditResult::Handled;
  }
  if (!is_printable(k)) return EditResult::NotMine;
  switch (std::toupper(k)) {
    case 'T':
    case 'Y':
      logical_ = true;
      break;
    case 'F':
    case 'N':
      logical_ = false;
      break;
    default:
      return EditResult::Refused;
  }
  changed_ = true;
  // A one-column logical field is full after one letter, so it answers TypedOut; Tak/Nie stays in
  // place.
  return kind_ == EditKind::Logical ? EditResult::TypedOut : EditResult::Handled;
}

std::string EditBuffer::number_text() const {
  const std::string& t = pic_.tmpl;
  std::string out(t.size(), ' ');
  for (size_t i = 0; i < t.size(); ++i)
    if (t[i] != '9' && t[i] != '#' && t[i] != ',') out[i] = t[i];
  const size_t n = int_slots_.size();
  const size_t need = int_digits_.size() + (negative_ ? 1 : 0);
  // Digits plus sign that do not fit the whole slots show as asterisks in every whole slot.
  if (need > n) {
    for (size_t s : int_slots_) out[s] = '*';
  } else {
    // Whole digits fill slots from the right. For example, "1234" in "999,999.99" with decimals
    // "56" shows "  1,234.56".
    for (size_t i = 0; i < int_digits_.size(); ++i)
      out[int_slots_[n - 1 - i]] = int_digits_[int_digits_.size() - 1 - i];
    // The sign stands right before the first digit, not in the next free slot: a
    // literal between the two ("999 999.99" of -230) would part them.
    if (negative_) {
      const size_t first =
          int_digits_.empty() ? int_slots_.back() + 1 : int_slots_[n - int_digits_.size()];
      out[first - 1] = '-';
    }
  }
  for (size_t i = 0; i < t.size(); ++i)
    if (t[i] == ',' && i > 0 && std::isdigit(static_cast<unsigned char>(out[i - 1]))) out[i] = ',';
  // Decimal places always show, zeros included.
  for (size_t i = 0; i < dec_slots_.size(); ++i) out[dec_slots_[i]] = dec_digits_[i];
  return out;
}

int EditBuffer::number_cursor() const {
  // The cursor stands on the decimal place being typed; otherwise it stands on the last whole
  // slot, where new digits enter.
  if (in_dec_ && !dec_slots_.empty()) return static_cast<int>(dec_slots_[dec_at_]);
  if (!int_slots_.empty()) return static_cast<int>(int_slots_.back());
  return dec_slots_.empty() ? 0 : static_cast<int>(dec_slots_[0]);
}

// Whole digits enter from the right with the point fixed, as on a calculator; decimals are
// typed in place after "." or Right.
EditResult EditBuffer::number_key(int k) {
  const size_t ndec = dec_slots_.size();
  // The comma (or the point) is the decimal point. A second one, or one in a whole number, is
  // most often a thousands separator ("12,345.67"): taken as the point it would keep the
  // wrong digits, and dropped it would store another number, so it is refused aloud.
  if ((k == '.' || k == ',') && (ndec == 0 || in_dec_)) {
    refusal_ = ndec == 0 ? "W tym polu wpisuje sie` liczbe` cal`kowita` !"
                         : "Przecinek dziesie`tny mox`na wpisac` tylko raz !";
    return EditResult::Refused;
  }
  const bool starts = is_digit(k) || k == '.' || k == ',' || k == '-';
  // The first starting key on an unchanged field replaces its value. For example, 12.50 followed
  // by "3" gives 3.00, not 123.
  if (starts && (!changed_ || restart_) && !in_dec_) {
    int_digits_.clear();
    dec_digits_.assign(ndec, '0');
    negative_ = false;
  }
  if (is_digit(k)) {
    if (in_dec_) {
      // Written over the last place, "12,345" would store 12.35 unseen.
      if (dec_full_) {
        refusal_ = "Za dux`o cyfr po przecinku !";
        return EditResult::Refused;
      }
      dec_digits_[dec_at_] = static_cast<char>(k);
      // After the last place, dec_full_ makes a further digit refused rather than written over
      // that place.
      if (dec_at_ + 1 < ndec)
        ++dec_at_;
      else
        dec_full_ = true;
      changed_ = true;
      return EditResult::Handled;
    }
    // A lone "0" is replaced by the next digit, so leading zeros never build up.
    std::string next = int_digits_ == "0" ? std::string() : int_digits_;
    if (next.empty() && k == '0')
      next = "0";
    else
      next += static_cast<char>(k);
    // For example, "999.99" takes three whole digits, or two with a minus.
    if (next.size() + (negative_ ? 1 : 0) > int_slots_.size()) return EditResult::Refused;
    int_digits_ = next;
    changed_ = true;
    return EditResult::Handled;
  }
  return number_edit_key(k);
}

// The number keys that are not digits: the point, the sign, deleting and moving.
EditResult EditBuffer::number_edit_key(int k) {
  const size_t ndec = dec_slots_.size();
  // Backspace after the last place takes back the digit just typed there.
  if (k == term::K_BS && dec_full_) {
    dec_full_ = false;
    dec_digits_[dec_at_] = '0';
    changed_ = true;
    return EditResult::Handled;
  }
  // A key that moves the cursor or deletes puts it on a place again.
  if (k == term::K_LEFT || k == term::K_RIGHT || k == term::K_HOME || k == term::K_END ||
      k == term::K_DEL || k == '.' || k == ',')
    dec_full_ = false;
  switch (k) {
    // The point is refused earlier when there are no decimals or the cursor is already in them, so
    // here it always enters the first decimal place.
    case '.':
    case ',':
      changed_ = true;
      in_dec_ = true;
      dec_at_ = 0;
      return EditResult::Handled;
    case '-':
      // Turning the minus on is refused when it would not fit; turning it off always works.
      if (!negative_ && int_digits_.size() + 1 > int_slots_.size()) return EditResult::Refused;
      negative_ = !negative_;
      changed_ = true;
      return EditResult::Handled;
    case '+':
      negative_ = false;
      changed_ = true;
      return EditResult::Handled;
    case term::K_BS:
    case term::K_DEL:
      // A value wider than its picture shows as asterisks: deleting a digit the user cannot
      // see would store a different number unseen, so the field starts empty instead.
      if (!changed_ && int_digits_.size() + (negative_ ? 1 : 0) > int_slots_.size()) {
        clear_number();
        return EditResult::Handled;
      }
      changed_ = true;
      if (in_dec_) {
        if (k == term::K_BS && dec_at_ == 0) {
          in_dec_ = false;
          return EditResult::Handled;
        }
        // The places after the cursor shift left and a '0' fills the end. For example, typing 5
        // and then Backspace gives "00" again.
        if (k == term::K_BS) --dec_at_;
        dec_digits_.erase(dec_at_, 1);
        dec_digits_ += '0';
        return EditResult::Handled;
      }
      // In the whole part both keys drop the rightmost digit, calculator-style (123 becomes 12).
      // Removing the last digit also drops the sign.
      if (!int_digits_.empty()) int_digits_.pop_back();
      if (int_digits_.empty()) negative_ = false;
      return EditResult::Handled;
    case term::K_LEFT:
      // Left moves back through the decimal places and then out of them; in the whole part there
      // is nowhere to go.
      if (!in_dec_) return EditResult::Refused;
      if (dec_at_ > 0)
        --dec_at_;
      else
        in_dec_ = false;
      return EditResult::Handled;
    case term::K_RIGHT:
      if (ndec == 0) return EditResult::Refused;
      if (!in_dec_) {
        in_dec_ = true;
        dec_at_ = 0;
      } else if (dec_at_ + 1 < ndec) {
        ++dec_at_;
      } else {
        return EditResult::Refused;
      }
      return EditResult::Handled;
    case term::K_HOME:
      in_dec_ = false;
      return EditResult::Handled;
    case term::K_END:
      if (ndec > 0) {
        in_dec_ = true;
        dec_at_ = ndec - 1;
      }
      return EditResult::Handled;
    case kKeyCtrlY:
      clear_number();
      return EditResult::Handled;
    case term::K_INS:
      g_insert = !g_insert;
      return EditResult::Handled;
    default:
      // Other printable keys are refused; non-printable ones go back to the caller as NotMine.
      return is_printable(k) ? EditResult::Refused : EditResult::NotMine;
  }
}

}  // namespace ui
