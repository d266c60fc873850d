// platform/db/dbf_fields.cpp: a field's stored bytes to a value and back.
//
// Amounts are exact: a number is parsed from its text into a Decimal and written back from
// a Decimal, never through a binary float; a number too wide for its field is refused.
#include <cstdio>
#include <cstring>

#include "platform/db/dbf.h"
#include "platform/db/dbf_format.h"

namespace db {

namespace {

// Blanks here are spaces and NUL bytes, stripped from both ends: "  12.50\0" gives "12.50", and a
// field of only blanks or NULs gives an empty view.
std::string_view trim_blanks(std::string_view s) {
  auto blank = [](char c) { return c == ' ' || c == '\0'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

// An empty string answers false, so callers test for empty text first and treat it as "no value"
// before they ask this.
bool all_digits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

std::string type_name(const rt::Value& v) {
  return std::string(1, rt::type_letter(v.type()));
}

}  // namespace

// fields_.at throws std::out_of_range for an index outside the field list. get() and put() check
// the index and the record length first, so their bad input becomes DbfError instead.
std::string_view Dbf::raw(std::string_view rec, int field) const {
  const Field& f = fields_.at(static_cast<size_t>(field));
  return rec.substr(static_cast<size_t>(f.offset), static_cast<size_t>(f.width));
}

rt::Value Dbf::get(std::string_view rec, int field, uint32_t recno) const {
  if (field < 0 || field >= field_count()) fail("no such field", recno);
  if (rec.size() != record_length_) fail("the record has the wrong length", recno);
  const Field& f = fields_[static_cast<size_t>(field)];
  std::string_view bytes = raw(rec, field);
  switch (f.type) {
    case 'C':
      return rt::Value(bytes);
    case 'N':
    case 'F': {
      std::string_view t = trim_blanks(bytes);
      // A blank numeric field reads as zero with the field's decimals, so an N 8.2 field of eight
      // blanks gives 0.00, not a parse error.
      if (t.empty()) return rt::Value(rt::Decimal(0).rescale(f.decimals));
      auto d = rt::Decimal::parse(t);
      if (!d) fail("'" + fmt::printable(bytes) + "' is not a number", recno, field);
      return rt::Value(d->rescale(f.decimals));
    }
    case 'D': {
      std::string_view t = trim_blanks(bytes);
      // Both all blanks and "00000000" mean the empty date. Any other text must be exactly eight
      // digits.
      if (t.empty() || t == "00000000") return rt::Value(rt::Date());
      if (t.size() != 8 || !all_digits(t)) {
        fail("'" + fmt::printable(bytes) + "' is not a date", recno, field);
      }
      // Eight digits, checked above: read in place, as a report reads a date on every row.
      const auto number = [&t](size_t pos, size_t n) {
        int v = 0;
        for (size_t i = pos; i < pos + n; ++i) v = v * 10 + (t[i] - '0');
        return v;
      };
      const int y = number(0, 4), m = number(4, 2), d = number(6, 2);
      rt::Date date = rt::Date::from_ymd(y, m, d);
      // An empty date from from_ymd for digits that passed the check above is reported as damage.
      // This keeps stored digits from quietly reading as "no date".
      if (date.empty()) fail("'" + fmt::printable(bytes) + "' is not a date", recno, field);
      return rt::Value(date);
    }
    case 'L': {
      // Only the first byte counts. 'F', '?', a blank or an empty field all read as false.
      char c = bytes.empty() ? ' ' : bytes[0];
      return rt::Value(c == 'T' || c == 't' || c == 'Y' || c == 'y');
    }
    case 'M': {
      std::string_view t = trim_blanks(bytes);
      if (t.empty() || t == "0") return rt::Value(rt::Memo{});
      // Short-circuit order matters. stoull only ever sees at most ten digits (at most
      // 9999999999), which cannot overflow. The UINT32_MAX test then lets the stoul below fit in
      // uint32_t.
      if (!all_digits(t) || t.size() > 10 || std::stoull(std::string(t)) > UINT32_MAX) {
        fail("'" + fmt::printable(bytes) + "' is no memo block", recno, field);
      }
      if (!memo_) fail("the table has no memo file", recno, field);
      try {
        return rt::Value(rt::Memo{memo_->read(static_cast<uint32_t>(std::stoul(std::string(t))))});
      } catch (const DbfError& e) {
        // fail_memo rethrows with this row and field named and keeps the memo error's kind (a full
        // disk stays a full disk).
        fail_memo(e, recno, field);
      }
    }
    default:
      fail(std::string("the type '") + f.type + "' is not supported", recno, field);
  }
}

void Dbf::put(std::string& rec, int field, const rt::Value& v, uint32_t recno) {
  if (field < 0 || field >= field_count()) fail("no such field", recno);
  if (rec.size() != record_length_) fail("the record has the wrong length", recno);
  const Field& f = fields_[static_cast<size_t>(field)];
  char* out = rec.data() + f.offset;
  const size_t width = static_cast<size_t>(f.width);
  // NIL writes blanks for every type, which the format reads as "", 0, the empty date, unset or no
  // memo.
  if (v.is_nil()) {
    std::memset(out, ' ', width);
    return;
  }
  // fail never returns, so a wrong type stops put before any byte of rec changes.
  auto wrong_type = [&] {
    fail(std::string("a value of type ") + type_name(v) + " does not go into a field of type " +
             f.type,
         recno, field);
  };
  switch (f.type) {
    case 'C': {
      if (!v.is_text()) wrong_type();
      const std::string& s = v.text();
      // Text longer than the width is cut: width 5 and "abcdefg" store "abcde". Shorter text is
      // padded with blanks.
      size_t n = std::min(s.size(), width);
      std::memcpy(out, s.data(), n);
      std::memset(out + n, ' ', width - n);
      return;
    }
    case 'N':
    case 'F': {
      if (!v.is_number()) wrong_type();
      std::string s = v.num().round(f.decimals).to_string();
      // The width check is on the text after rounding. For width 6, a result of "1234.57" (7
      // characters) is refused, while "123.46" fills all six bytes.
      if (s.size() > width) {
        fail("the number " + s + " does not fit (" + std::to_string(f.width) + "." +
                 std::to_string(f.decimals) + ")",
             recno, field);
      }
      std::memset(out, ' ', width - s.size());
      std::memcpy(out + (width - s.size()), s.data(), s.size());
      return;
    }
    case 'D': {
      if (!v.is_date()) wrong_type();
      rt::Date d = v.date();
      if (d.empty()) {
        std::memset(out, ' ', width);
        return;
      }
      // Keeping the year in 1..9999 makes "%04d%02d%02d" produce exactly the eight bytes that are
      // copied.
      if (d.year() < 1 || d.year() > 9999) fail("the date is out of range", recno, field);
      char buf[16];
      std::snprintf(buf, sizeof buf, "%04d%02d%02d", d.year(), d.month(), d.day());
      std::memcpy(out, buf, 8);
      return;
    }
    case 'L':
      if (!v.is_logical()) wrong_type();
      *out = v.logical() ? 'T' : 'F';
      return;
    case 'M': {
      if (!v.is_text()) wrong_type();
      if (!memo_) fail("the table has no memo file", recno, field);
      // The lock rules are checked before any memo block is written, so a row the caller may not
      // write leaves no new blocks behind.
      check_writable(recno);
      uint32_t block = 0;
      try {
        Dbt::Claim claim;
        // Only a Shared table with a unit under way reports the blocks it is about to write, so
        // that a rollback can give them back.
        if (WriteWatch* w = write_watch(); w != nullptr && mode_ == OpenMode::Shared)
          claim = [this, w](uint32_t first, uint32_t end) { w->before_memo(*this, first, end); };
        block = memo_->write(v.text(), 2000, claim);
      } catch (const DbfError& e) {
        fail_memo(e, recno, field);
      }
      // rec is only a buffer here, so the new blocks are on disk before any row pointing at them
      // is written. Block 0 leaves the field blank (no memo), and any other block number is stored
      // right-aligned in the field.
      std::memset(out, ' ', width);
      if (block != 0) {
        std::string b = std::to_string(block);
        std::memcpy(out + (width - b.size()), b.data(), b.size());
      }
      return;
    }
    default:
      fail(std::string("the type '") + f.type + "' is not supported", recno, field);
  }
}

}  // namespace db
