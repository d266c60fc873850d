// platform/ui/memoedit.cpp: the text editor window.
#include "platform/ui/memoedit.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "platform/db/dbf.h"
#include "platform/db/workarea.h"
#include "platform/rt/codepage.h"
#include "platform/rt/text.h"
#include "platform/term/keys.h"
#include "platform/term/terminal.h"
#include "platform/ui/colours.h"
#include "platform/ui/messages.h"
#include "platform/ui/statline.h"
#include "platform/ui/window.h"

namespace ui {
namespace {

// Longest line allowed for typing and joins; max_line can only lower it. For example, max_line 80
// gives 80, 2000 gives 1024, and 0 gives 1024.
constexpr int kHardLineLimit = 1024;

// Cuts at every occurrence of sep and always yields at least one line. "" gives one empty line and
// "a\r\nb\r\n" gives "a", "b", "", so joining with the same sep rebuilds the exact bytes.
std::vector<std::string> split_lines(const std::string& text, const std::string& sep) {
  std::vector<std::string> out;
  size_t start = 0;
  for (;;) {
    size_t p = text.find(sep, start);
    if (p == std::string::npos) {
      out.push_back(text.substr(start));
      return out;
    }
    out.push_back(text.substr(start, p - start));
    start = p + sep.size();
  }
}

class Editor {
 public:
  Editor(const std::string& text, const MemoEditArgs& args) : args_(args) {
    // Picks CR LF when the text holds any CR LF or no LF at all, so an empty or one-line text is
    // written back with CR LF. LF alone is picked only when LFs appear without any CR LF.
    sep_ = text.find("\r\n") != std::string::npos || text.find('\n') == std::string::npos ? "\r\n"
                                                                                          : "\n";
    lines_ = split_lines(text, sep_);
    limit_ = args.max_line > 0 ? std::min(args.max_line, kHardLineLimit) : kHardLineLimit;
  }

  // Inverse of split_lines on sep_, so an unedited text comes back byte for byte.
  std::string text() const {
    std::string out;
    for (size_t i = 0; i < lines_.size(); ++i) {
      if (i) out += sep_;
      out += lines_[i];
    }
    return out;
  }

  // Runs the key loop inside the given inner area; answers true on save.
  bool run(int top, int left, int bottom, int right) {
    // The bounds are inclusive: top 3 and bottom 20 give 18 rows.
    top_ = top, left_ = left, rows_ = bottom - top + 1, cols_ = right - left + 1;
    for (;;) {
      draw();
      int k = term::INKEY(term::kWaitForever);
      if (k == term::K_CTRL_W) {
        // In the read-only form Ctrl+W answers false, so the caller's text stays as it was and the
        // field form writes nothing.
        if (args_.editable) return true;
        return false;
      }
      if (k == term::K_ESC) {
        // With nothing changed Esc leaves at once; declining the question returns to the loop with
        // the edits kept.
        if (!modified_) return false;
        if (DECYZJA(false, "Porzucic` wprowadzone zmiany ?")) return false;
        continue;
      }
      // In the editable form a key goes to move() first, and only keys move() refuses reach
      // edit().
      if (!args_.editable)
        scroll(k);
      else if (!move(k))
        edit(k);
    }
  }

 private:
  std::string& line() { return lines_[static_cast<size_t>(r_)]; }
  int line_len() const { return static_cast<int>(lines_[static_cast<size_t>(r_)].size()); }
  int count() const { return static_cast<int>(lines_.size()); }

  // Answers true for a movement key or Ins. Afterwards the column is clamped to the new line, so
  // Up from column 30 onto a 10-byte line lands at 10.
  bool move(int k) {
    switch (k) {
      case term::K_UP:
        if (r_ > 0) --r_;
        break;
      case term::K_DOWN:
        if (r_ + 1 < count()) ++r_;
        break;
      case term::K_LEFT:
        if (c_ > 0)
          --c_;
        else if (r_ > 0) {
          --r_;
          c_ = line_len();
        }
        break;
      case term::K_RIGHT:
        if (c_ < line_len())
          ++c_;
        else if (r_ + 1 < count()) {
          ++r_;
          c_ = 0;
        }
        break;
      case term::K_HOME:
        c_ = 0;
        break;
      case term::K_END:
        c_ = line_len();
        break;
      case term::K_PGUP:
        r_ = std::max(0, r_ - rows_);
        break;
      case term::K_PGDN:
        // count() is at least 1, since lines_ starts with one line and joins erase a line only
        // when another remains.
        r_ = std::min(count() - 1, r_ + rows_);
        break;
      case term::K_CTRL_PGUP:
        r_ = 0;
        c_ = 0;
        break;
      case term::K_CTRL_PGDN:
        r_ = count() - 1;
        c_ = line_len();
        break;
      case term::K_INS:
        insert_ = !insert_;
        break;
      default:
        return false;
    }
    c_ = std::min(c_, line_len());
    return true;
  }

  // The read-only form shows no cursor, so its keys move the view itself: sideways from any
  // line, a page at a time from the first PgDn. Sideways as far as the widest line in view
  // reaches, so the view never turns blank.
  void scroll(int k) {
    // First row of the last full page: 5 lines in 18 rows give 0, so the view cannot go down.
    const int last_row = std::max(0, count() - rows_);
    switch (k) {
      case term::K_UP:
        --first_row_;
        break;
      case term::K_DOWN:
        ++first_row_;
        break;
      case term::K_PGUP:
        first_row_ -= rows_;
        break;
      case term::K_PGDN:
        first_row_ += rows_;
        break;
      case term::K_CTRL_PGUP:
        first_row_ = 0;
        first_col_ = 0;
        break;
      case term::K_CTRL_PGDN:
        first_row_ = last_row;
        break;
      case term::K_LEFT:
        --first_col_;
        break;
      case term::K_RIGHT:
        ++first_col_;
        break;
      case term::K_HOME:
        first_col_ = 0;
        break;
      case term::K_END:
        // Clamped below to the widest line in view less the width.
        first_col_ = std::numeric_limits<int>::max();
        break;
      default:
        return;
    }
    first_row_ = std::clamp(first_row_, 0, last_row);
    int widest = 0;
    for (int i = first_row_; i < std::min(count(), first_row_ + rows_); ++i)
      widest = std::max(widest, static_cast<int>(lines_[static_cast<size_t>(i)].size()));
    first_col_ = std::clamp(first_col_, 0, std::max(0, widest - cols_));
  }

  // Only branches that changed the text reach modified_; refused keys return before it.
  void edit(int k) {
    if (k == term::K_ENTER) {
      // A split needs no limit check: neither part is longer than the line was.
      std::string rest = line().substr(static_cast<size_t>(c_));
      line().erase(static_cast<size_t>(c_));
      lines_.insert(lines_.begin() + r_ + 1, rest);
      ++r_;
      c_ = 0;
    } else if (k == term::K_BS) {
      if (c_ > 0) {
        line().erase(static_cast<size_t>(--c_), 1);
      } else if (r_ > 0) {
        int joined = static_cast<int>(lines_[static_cast<size_t>(r_ - 1)].size());
        // A join that would pass limit_ is refused and nothing changes.
        if (joined + line_len() > limit_) return;
        lines_[static_cast<size_t>(r_ - 1)] += line();
        lines_.erase(lines_.begin() + r_);
        --r_;
        // The cursor lands at the join point, the old end of the upper line.
        c_ = joined;
      } else {
        return;
      }
    } else if (k == term::K_DEL) {
      if (c_ < line_len()) {
        line().erase(static_cast<size_t>(c_), 1);
      } else if (r_ + 1 < count()) {
        if (line_len() + static_cast<int>(lines_[static_cast<size_t>(r_ + 1)].size()) > limit_)
          return;
        line() += lines_[static_cast<size_t>(r_ + 1)];
        lines_.erase(lines_.begin() + r_ + 1);
      } else {
        return;
      }
    } else if (k >= 32 && k <= 255 && k != 127) {
      char ch = static_cast<char>(k);
      // Overwriting at the end of a line appends, so it obeys the limit as insert does;
      // overwriting inside keeps the length.
      if (insert_ || c_ >= line_len()) {
        if (line_len() >= limit_) return;
        line().insert(static_cast<size_t>(c_), 1, ch);
      } else {
        line()[static_cast<size_t>(c_)] = ch;
      }
      ++c_;
    } else {
      return;
    }
    modified_ = true;
  }

  void draw() {
    if (args_.editable) {
      if (r_ < first_row_) first_row_ = r_;
      // Keeps the cursor in view: rows_ 18, r_ 20 and first_row_ 0 give first_row_ 3.
      if (r_ >= first_row_ + rows_) first_row_ = r_ - rows_ + 1;
      if (c_ < first_col_) first_col_ = c_;
      if (c_ >= first_col_ + cols_) first_col_ = c_ - cols_ + 1;
    }
    auto& s = term::screen();
    term::Attr attr = set_attr(kSetDialog, kNormal);
    for (int i = 0; i < rows_; ++i) {
      int li = first_row_ + i;
      std::string t;
      if (li < count()) {
        const std::string& l = lines_[static_cast<size_t>(li)];
        // A line shorter than first_col_ shows blank.
        if (static_cast<int>(l.size()) > first_col_) t = l.substr(static_cast<size_t>(first_col_));
      }
      // Stored text may hold TABs and other control bytes: they show as blanks.
      t = rt::PADR(rt::sanitize_text(t), cols_);
      // Padded and cut to cols_, so each row overwrites the whole width left from the last draw.
      s.put(top_ + i, left_, t.substr(0, static_cast<size_t>(cols_)), attr);
    }
    s.set_cursor(top_ + r_ - first_row_, left_ + c_ - first_col_);
    s.show_cursor(args_.editable);
  }

  MemoEditArgs args_;
  std::vector<std::string> lines_;
  std::string sep_;
  int limit_;
  // c_ may equal the line's length (after its last byte); first_row_ and first_col_ are the top
  // left of the view.
  int r_ = 0, c_ = 0, first_row_ = 0, first_col_ = 0;
  int top_ = 0, left_ = 0, rows_ = 1, cols_ = 1;
  bool insert_ = true, modified_ = false;
};

db::WorkArea* area_for(std::string_view alias) {
  return alias.empty() ? db::selected_area() : db::find_area(alias);
}

bool read_from_area(std::string_view alias, std::string_view field, std::string& text) {
  db::WorkArea* a = area_for(alias);
  // No area, end of file or an unknown field answer false without touching text.
  if (!a || a->eof() || a->field_index(field) < 0) return false;
  // The row as it is on disk now: another workstation may have saved the text since this
  // screen read the row, and editing the old text would overwrite that change.
  a->skip(0);
  // End of file is checked again after the reread.
  if (a->eof()) return false;
  rt::Value v = a->get(field);
  // Only a text value is edited; anything else counts as a failed read.
  if (!v.is_text()) return false;
  text = v.text();
  return true;
}

// Gives a record lock taken for the write back however the write ends; a lock the caller
// held before stays held, since the caller's own work on the row goes on after the editor.
struct RecordLock {
  db::WorkArea& area;
  uint32_t recno;
  bool taken_here;
  // Unlocks only a lock this write took.
  ~RecordLock() {
    if (taken_here) area.unlock_record(recno);
  }
};

// The caller holds the row's semaphore; the write itself takes the record lock, so that
// another workstation never reads a half-written memo.
bool write_to_area(std::string_view alias, std::string_view field, const std::string& text) {
  db::WorkArea* a = area_for(alias);
  if (!a || a->eof() || a->field_index(field) < 0) return false;
  uint32_t recno = a->recno();
  // A record already locked is not locked again, and a failed lock writes nothing.
  const bool held = a->table().locks().record_locked(recno);
  if (!held && !a->lock_record(recno)) return false;
  RecordLock lock{*a, recno, !held};
  a->put(field, rt::Value(rt::Memo{text}));
  a->commit();
  return true;
}

MemoFieldAccess& field_access() {
  // Built on first use; set_memo_field_access replaces it for every later call.
  static MemoFieldAccess a{read_from_area, write_to_area};
  return a;
}

}  // namespace

bool EDYT_OPIS(std::string& text, std::string_view title, const MemoEditArgs& args) {
  // The guards give back colours, cursor and status line on every way out.
  ColourGuard colours(kSetDialog);
  CursorGuard cursor;
  StatLineGuard status(args.editable
                           ? "Ctrl_W-Zapis,Esc-Rezygnacja,Ins-Wstawianie/Zamiana"
                           : "Esc-Wyjs`cie,\x18\x19\x1b\x1aHome/End,PgUp/PgDn-Przegla`danie");
  auto& s = term::screen();
  // Inside the frame of a full-screen window (rows 0 to rows - 3), as a list's own boxes are.
  int top = 2, left = 1, bottom = std::max(top + 3, s.rows() - 4), right = s.cols() - 2;
  Window w(kStyleTitled, top, left, bottom, right, title, kSetDialog);
  Editor ed(text, args);
  // On Esc or in the read-only form text is left untouched.
  if (!ed.run(top + 1, left + 2, bottom - 1, right - 2)) return false;
  text = ed.text();
  return true;
}

void set_memo_field_access(MemoFieldAccess access) {
  // An access without read restores the default even when it has a write. One with read but no
  // write is installed, and the field form then opens read-only.
  field_access() = access.read ? std::move(access) : MemoFieldAccess{read_from_area, write_to_area};
}

bool EDYT_OPIS_FIELD(std::string_view alias_field, std::string_view title, bool read_only) {
  // " OPISY -> TRESC" gives alias "OPISY" and field "TRESC"; without "->" the alias is empty.
  size_t arrow = alias_field.find("->");
  std::string alias =
      arrow == std::string_view::npos ? "" : rt::ALLTRIM(alias_field.substr(0, arrow));
  std::string field =
      rt::ALLTRIM(arrow == std::string_view::npos ? alias_field : alias_field.substr(arrow + 2));
  std::string text;
  const MemoFieldAccess& a = field_access();
  // A failed read is reported and no editor opens.
  if (!a.read || !a.read(alias, field, text)) {
    KOM3({"Nie mox`na odczytac` opisu:", std::string(alias_field)}, 0, 0, 3);
    return false;
  }
  MemoEditArgs args;
  args.editable = !read_only && a.write;
  for (;;) {
    // text already holds the saved edit, so a reopened editor starts from it. A new Editor starts
    // unmodified, so Esc there leaves without asking.
    if (!EDYT_OPIS(text, title, args)) return false;
    if (a.write(alias, field, text)) return true;
    KOM3({"Nie udal`o sie` zapisac` opisu !", "Rekord jest zablokowany lub brak miejsca na dysku."},
         0, 0, 3);
  }
}

}  // namespace ui
