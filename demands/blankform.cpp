// demands/blankform.cpp: a template printed as a blank form. Reached by name from outside
// the program: the file is only read, and only when it is a regular file.
#include "demands/blankform.h"

#include "platform/print/print.h"
#include "platform/rt/files.h"
#include "platform/rt/readline.h"
#include "platform/ui/messages.h"

namespace demands {

std::vector<std::string> blank_form_lines(const std::string& text) {
  std::string rest = text.substr(0, text.find("~~"));
  std::vector<std::string> out;
  while (!rt::line_blank(rest)) {
    std::string line;
    const size_t crlf = rest.find("\r\n");
    if (crlf == std::string::npos) {
      line.swap(rest);
    } else {
      line = rest.substr(0, crlf);
      rest.erase(0, crlf + 2);
    }
    for (size_t p = line.find('\t'); p != std::string::npos; p = line.find('\t', p + 8))
      line.replace(p, 1, std::string(8, ' '));
    line = print::PRZEKODUJ(line);
    for (size_t p = line.find('#'); p != std::string::npos; p = line.find('#', p))
      line.replace(p, std::min<size_t>(3, line.size() - p), "   ");
    out.push_back(line);
  }
  return out;
}

void Wzor_Druk(const std::string& plik) {
  print::PrintJobVars job;
  print::guarded([&] {
    print::WYB_URZ();
    print::DEV_OPEN();
    if (!rt::file_exists(plik)) {
      ui::KOM3("Brak pliku tekstowego o nazwie: " + plik + " !", 0, 0, 3);
      return;
    }
    std::string text;
    if (!rt::READFILE(plik, text)) return;
    for (const auto& line : blank_form_lines(text)) print::DEV_LINIA(line);
  });
  print::DEV_CLOSE();
}

}  // namespace demands
