// platform/rt/readline.h: read_line, the line reader of text files shared by the demand
// templates, the transfer acknowledgements and the bank statements, and the same cutting
// over bytes already in memory.
// Not here: whole-file reads (files.h), showing its messages (the caller's screen).
//
// The caller owns the state: `we` is -999 before the file is opened, a handle while it is
// open, -998 once read to its end and closed, -666 after a failed opening. A line is the
// text before the next CR LF; one call reads at most one chunk of 4096 bytes, so a line
// longer than that comes out in pieces.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace rt {

inline constexpr int kLineNotOpened = -999;
inline constexpr int kLineFailed = -666;
inline constexpr int kLineDone = -998;
inline constexpr int kLineChunk = 4096;

// Empty, or only blanks, tabs, CR and LF.
bool line_blank(std::string_view text);

// The two-line message of a failed opening. The runtime shows nothing itself: a caller that
// passes `message` gets the lines there; otherwise they go to the sink set below (the
// screen installs one), and with no sink they are dropped.
using LineMessageSink = std::function<void(const std::vector<std::string>&)>;
void set_line_message_sink(LineMessageSink sink);

std::string read_line(int& we, std::string& bufor, std::string_view nazwa_pliku,
                      std::vector<std::string>* message = nullptr);

// The same rules over bytes in memory: the "file" is `data`, read in chunks of 4096 bytes,
// and the state reaches kLineDone after the last chunk. Used by readers that take a whole
// file at once and must cut its lines exactly as read_line would.
class MemoryLines {
 public:
  explicit MemoryLines(std::string_view data) : data_(data) {}
  std::string next();
  int state() const { return we_; }
  const std::string& buffer() const { return bufor_; }
  // Bytes of the data consumed so far (for progress).
  size_t consumed() const { return pos_; }

 private:
  std::string_view data_;
  size_t pos_ = 0;
  int we_ = kLineNotOpened;
  std::string bufor_;
};

}  // namespace rt
