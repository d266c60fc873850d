// platform/suite/read_line.h: the line reader of text files that the demand templates, the
// transfer acknowledgements and the bank statements share. The caller owns the reading
// state (handle state and buffer) and passes both on every call.
// Not here: what a line means to its reader, code-page conversion of the text.
#pragma once

#include <string>

namespace suite {

// Special values of the handle state; a state of 0 or more holds the open handle.
inline constexpr int kLineNotOpened = -999;  // set by the caller, with an empty buffer
inline constexpr int kLineExhausted = -998;  // file read to its end and closed
inline constexpr int kLineFailed = -666;     // missing or not openable; message shown

// Bytes read from the file at a time; a line longer than that comes back in pieces.
inline constexpr int kLineChunk = 4096;

// Blank: empty or only spaces, tabs, CR and LF.
bool line_blank(const std::string& text);

// The next line (without its CR LF). A missing or unreadable file is told once with KOM3
// and leaves the state failed. The file is done when `we` is negative and `bufor` blank.
// A caller that stops early closes the handle itself (close_line_reader).
std::string read_line(int& we, std::string& bufor, const std::string& nazwa_pliku);

// Closes the handle a reader still holds (a caller that stops before the end) and empties
// the buffer; the state becomes exhausted.
void close_line_reader(int& we, std::string& bufor);

}  // namespace suite
