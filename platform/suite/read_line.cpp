// platform/suite/read_line.cpp: reads text files in chunks, a line per call, with the state
// kept by the caller, so that several files can be read at once and nothing lives here
// between calls.
#include "platform/suite/read_line.h"

#include "platform/rt/files.h"
#include "platform/ui/messages.h"

namespace suite {

bool line_blank(const std::string& text) {
  return text.find_first_not_of(" \t\r\n") == std::string::npos;
}

namespace {

void open_file(int& we, std::string& bufor, const std::string& nazwa_pliku) {
  bufor.clear();
  const std::string quoted = "\"" + nazwa_pliku + "\"";
  if (!rt::file_exists(nazwa_pliku)) {
    we = kLineFailed;
    ui::KOM3({"Na dysku nie znaleziono pliku:", quoted}, 0, 0, 3);
    return;
  }
  const int h = rt::FOPEN(nazwa_pliku, rt::FO_READ);
  if (h < 0) {
    we = kLineFailed;
    ui::KOM3({"Brak mox`liwos`ci otwarcia pliku:", quoted}, 0, 0, 3);
    return;
  }
  we = h;
}

}  // namespace

std::string read_line(int& we, std::string& bufor, const std::string& nazwa_pliku) {
  if (we == kLineNotOpened && line_blank(bufor)) open_file(we, bufor, nazwa_pliku);
  if (we >= 0 && (line_blank(bufor) || bufor.find("\r\n") == std::string::npos)) {
    std::string chunk;
    const int got = rt::FREAD(we, chunk, kLineChunk);
    if (got < kLineChunk) {
      rt::FCLOSE(we);
      we = kLineExhausted;
    }
    if (got > 0) bufor.append(chunk, 0, static_cast<size_t>(got));
  }
  if (line_blank(bufor)) {
    // A blank rest of a closed file is never handed out: the caller sees the end.
    if (we < 0) bufor.clear();
    return {};
  }
  const size_t crlf = bufor.find("\r\n");
  std::string line;
  if (crlf == std::string::npos) {
    line.swap(bufor);
  } else {
    line = bufor.substr(0, crlf);
    bufor.erase(0, crlf + 2);
  }
  return line;
}

void close_line_reader(int& we, std::string& bufor) {
  if (we >= 0) rt::FCLOSE(we);
  we = kLineExhausted;
  bufor.clear();
}

}  // namespace suite
