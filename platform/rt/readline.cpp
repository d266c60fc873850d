// platform/rt/readline.cpp: read_line over a file handle and over memory; both share the
// refill rule (one chunk when no CR LF waits) and the cutting rule.
#include "platform/rt/readline.h"

#include "platform/rt/files.h"
#include "platform/rt/text.h"

namespace rt {

namespace {

LineMessageSink& sink() {
  static LineMessageSink s;
  return s;
}

void tell(std::vector<std::string> lines, std::vector<std::string>* message) {
  if (message) {
    *message = std::move(lines);
    return;
  }
  if (sink()) sink()(lines);
}

bool needs_refill(const std::string& bufor) {
  return line_blank(bufor) || bufor.find("\r\n") == std::string::npos;
}

std::string cut(std::string& bufor) {
  if (line_blank(bufor)) return {};
  size_t at = bufor.find("\r\n");
  std::string line;
  if (at == std::string::npos) {
    line.swap(bufor);
  } else {
    line = bufor.substr(0, at);
    bufor.erase(0, at + 2);
  }
  return line;
}

}  // namespace

bool line_blank(std::string_view text) {
  for (char c : text)
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') return false;
  return true;
}

void set_line_message_sink(LineMessageSink s) {
  sink() = std::move(s);
}

std::string read_line(int& we, std::string& bufor, std::string_view nazwa_pliku,
                      std::vector<std::string>* message) {
  if (we == kLineNotOpened && line_blank(bufor)) {
    std::string quoted = "\"" + std::string(nazwa_pliku) + "\"";
    if (!file_exists(nazwa_pliku)) {
      tell({_P("Na dysku nie znaleziono pliku:"), quoted}, message);
      we = kLineFailed;
      bufor.clear();
      return {};
    }
    int h = FOPEN(nazwa_pliku, FO_READ);
    if (h < 0) {
      tell({_P("Brak mox`liwos`ci otwarcia pliku:"), quoted}, message);
      we = kLineFailed;
      bufor.clear();
      return {};
    }
    we = h;
  }
  if (we >= 0 && needs_refill(bufor)) {
    std::string chunk;
    int n = FREAD(we, chunk, kLineChunk);
    if (n < kLineChunk) {
      FCLOSE(we);
      we = kLineDone;
    }
    if (n > 0) bufor.append(chunk, 0, static_cast<size_t>(n));
  }
  return cut(bufor);
}

std::string MemoryLines::next() {
  if (we_ == kLineNotOpened) we_ = 0;
  if (we_ >= 0 && needs_refill(bufor_)) {
    size_t n = std::min<size_t>(kLineChunk, data_.size() - pos_);
    bufor_.append(data_.substr(pos_, n));
    pos_ += n;
    if (n < static_cast<size_t>(kLineChunk)) we_ = kLineDone;
  }
  return cut(bufor_);
}

}  // namespace rt
