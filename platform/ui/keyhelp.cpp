// platform/ui/keyhelp.cpp: the key-alternatives help screen.
#include "platform/ui/keyhelp.h"

#include "platform/rt/text.h"
#include "platform/term/keyboard.h"
#include "platform/ui/memoedit.h"

namespace ui {

std::string key_help_text() {
  std::string out = rt::PADR("Klawisz", 24) + rt::_P("Zamiast niego mox`na nacisna`c`") + "\r\n";
  out += std::string(60, '-');
  for (const auto& a : term::key_alternatives())
    out += "\r\n" + rt::PADR(a.key, 24) + a.alternative;
  return out;
}

void KEY_HELP() {
  std::string text = key_help_text();
  MemoEditArgs args;
  args.editable = false;
  EDYT_OPIS(text, "Klawisze zaste`pcze", args);
}

}  // namespace ui
