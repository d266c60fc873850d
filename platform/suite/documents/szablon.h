// platform/suite/documents/szablon.h: numbering templates of documents (DOKUMENT `szablon`): the
// number text built from a running number and a date, the running number read back from a text, and
// the number field of an entry form (SZABL_GET, SZABL_READ, SZABL_NUM, _SZABL_NUM, RESET_SZABL).
// Not here: taking a number under the table lock (kasa_dok.h), the forms themselves.
//
// The language. A template is literal text with fields in braces:
//   {N}      the running number          {N5}  the same, zero-padded to 5 digits (widths 1-9)
//   {RRRR}   the year of the date        {RR}  its last two digits
//   {MM}     the month (two digits)      {DD}  the day (two digits)
//   {S}      the type's symbol without blanks
//   {{       a literal "{"; any other text in braces is literal as written.
// An empty template is "{N}". A template without a number field (the 50 "#" of a form whose
// type is not chosen yet) is a free number: the user types it. Templates come from a table:
// they are data, read by this parser and never compiled. A built text over 50 characters is
// refused.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/rt/date.h"

namespace suite {

inline constexpr int kNrDowoduLen = 50;

// The numbering of one document type (a DOKUMENT row): the symbol that {S} stands for and
// the template. There is no way to make one without naming both.
struct Numeracja {
  Numeracja(std::string_view symbol_typu, std::string_view szablon_typu)
      : symbol(symbol_typu), szablon(szablon_typu) {}
  std::string symbol;
  std::string szablon;
};

// True when the type's template has a running-number field.
bool szablon_numerowany(const Numeracja& typ);

// The number text of `numer` dated `data` (blanks around the template ignored); nullopt when
// it would be longer than 50 characters. A free-number template gives the empty text.
std::optional<std::string> szablon_tekst(const Numeracja& typ, int64_t numer, rt::Date data);

// The running number in `tekst`: the number at the place of the number field when the text
// follows the template; 0 for a text that does not (a number typed off the template, or any
// text of a free-number template), which therefore never raises the type's last number.
// With the document's date given, a text whose year (or month, where the template has one)
// is not the date's gives 0 too: it names another period's series.
int64_t SZABL_NUM(const Numeracja& typ, std::string_view tekst, rt::Date data = rt::Date());

// The number field of a form: one 50-character input holding the text built from the
// proposed number and the date, added to the form's shared list (ui::default_getlist()) for
// the next read. The input shows `shown` characters and scrolls over the rest, so it stays
// inside a narrower form.
void SZABL_GET(const Numeracja& typ, int row, int col, int64_t numer, rt::Date data,
               int shown = kNrDowoduLen);
// The text typed into the pending field (trimmed); with no field pending, the text built
// from the number set by _SZABL_NUM and the date (empty when it cannot be built).
std::string SZABL_READ(const Numeracja& typ, rt::Date data);
// The number SZABL_READ builds from when no field is pending.
void _SZABL_NUM(int64_t numer);
// Forgets the pending field.
void RESET_SZABL();

}  // namespace suite
