// Key codes back to xterm bytes and to names, and the table of alternative keys.
#include <string>

#include "platform/rt/codepage.h"
#include "platform/term/keyboard.h"
#include "platform/term/keys.h"

namespace term {

namespace {

// The function key number (1..10) and xterm modifier parameter of an F-key code; 0 when
// the code is not an F-key.
int fkey_parts(int code, int* mod) {
  for (int n = 1; n <= 10; ++n) {
    if (code == fkey(n)) return *mod = 1, n;
    if (code == shift_fkey(n)) return *mod = 2, n;
    if (code == alt_fkey(n)) return *mod = 3, n;
    if (code == ctrl_fkey(n)) return *mod = 5, n;
  }
  return 0;
}

std::string fkey_bytes(int n, int mod) {
  static const char* const kTilde[] = {"", "", "", "", "", "15", "17", "18", "19", "20", "21"};
  if (n <= 4) {
    char f = static_cast<char>('P' + n - 1);
    return mod == 1 ? std::string("\x1bO") + f : "\x1b[1;" + std::to_string(mod) + f;
  }
  std::string s = std::string("\x1b[") + kTilde[n];
  if (mod != 1) s += ";" + std::to_string(mod);
  return s + "~";
}

}  // namespace

std::string encode_key(int code) {
  int mod = 0;
  if (int n = fkey_parts(code, &mod)) return fkey_bytes(n, mod);
  switch (code) {
    case K_NONE:
    case K_RESIZE:
      return "";
    case K_HOME:
      return "\x1b[H";
    case K_CTRL_RIGHT:
      return "\x1b[1;5C";
    case K_PGDN:
      return "\x1b[6~";
    case K_RIGHT:
      return "\x1b[C";
    case K_UP:
      return "\x1b[A";
    case K_END:
      return "\x1b[F";
    case K_DEL:
      return "\x1b[3~";
    case K_BS:
      return "\x7f";
    case K_TAB:
      return "\t";
    case K_CTRL_ENTER:
      return "\n";
    case K_ENTER:
      return "\r";
    case K_PGUP:
      return "\x1b[5~";
    case K_LEFT:
      return "\x1b[D";
    case K_INS:
      return "\x1b[2~";
    case K_DOWN:
      return "\x1b[B";
    case K_CTRL_LEFT:
      return "\x1b[1;5D";
    case K_ESC:
      return "\x1b";
    case K_CTRL_HOME:
      return "\x1b[1;5H";
    case K_CTRL_PGDN:
      return "\x1b[6;5~";
    case K_CTRL_PGUP:
      return "\x1b[5;5~";
    case K_SH_TAB:
      return "\x1b[Z";
    case K_ALT_KP_MINUS:
      return "\x1b-";
    case K_ALT_KP_PLUS:
      return "\x1b+";
    case K_CTRL_MINUS:
      return "\x1b[27;5;45~";
    case K_CTRL_PLUS:
      return "\x1b[27;5;43~";
    case K_CTRL_INS:
      return "\x1b[2;5~";
    default:
      break;
  }
  if (code > 0 && code < 32) return std::string(1, static_cast<char>(code));  // Ctrl+letter
  if (code >= 32 && code < 127) return std::string(1, static_cast<char>(code));
  if (code >= 128 && code < 256) return rt::cp852_to_utf8(std::string(1, static_cast<char>(code)));
  return "";
}

std::string key_name(int code) {
  int mod = 0;
  if (int n = fkey_parts(code, &mod)) {
    const char* prefix = mod == 2 ? "Shift+" : mod == 3 ? "Alt+" : mod == 5 ? "Ctrl+" : "";
    return prefix + std::string("F") + std::to_string(n);
  }
  switch (code) {
    case K_NONE:
      return "";
    case K_HOME:
      return "Home";
    case K_CTRL_RIGHT:
      return "Ctrl+Right";
    case K_PGDN:
      return "PgDn";
    case K_RIGHT:
      return "Right";
    case K_UP:
      return "Up";
    case K_END:
      return "End";
    case K_DEL:
      return "Del";
    case K_BS:
      return "Backspace";
    case K_TAB:
      return "Tab";
    case K_CTRL_ENTER:
      return "Ctrl+Enter";
    case K_CTRL_K:
      return "Ctrl+K";
    case K_ENTER:
      return "Enter";
    case K_CTRL_Q:
      return "Ctrl+Q";
    case K_PGUP:
      return "PgUp";
    case K_LEFT:
      return "Left";
    case K_INS:
      return "Ins";
    case K_CTRL_W:
      return "Ctrl+W";
    case K_DOWN:
      return "Down";
    case K_CTRL_LEFT:
      return "Ctrl+Left";
    case K_ESC:
      return "Esc";
    case K_CTRL_HOME:
      return "Ctrl+Home";
    case K_CTRL_PGDN:
      return "Ctrl+PgDn";
    case K_CTRL_PGUP:
      return "Ctrl+PgUp";
    case K_SH_TAB:
      return "Shift+Tab";
    case K_ALT_KP_MINUS:
      return "Alt+Keypad-";
    case K_ALT_KP_PLUS:
      return "Alt+Keypad+";
    case K_CTRL_MINUS:
      return "Ctrl+Minus";
    case K_CTRL_PLUS:
      return "Ctrl+Plus";
    case K_CTRL_INS:
      return "Ctrl+Ins";
    case K_RESIZE:
      return "Resize";
    default:
      break;
  }
  if (code > 0 && code < 32) return std::string("Ctrl+") + static_cast<char>('@' + code);
  if (code == ' ') return "Space";
  if (code > 32 && code < 256 && code != 127) return std::string(1, static_cast<char>(code));
  return std::to_string(code);
}

const std::vector<KeyAlternative>& key_alternatives() {
  // Alt+x is also Esc then x typed at once; terminals without Alt keys can use that.
  static const std::vector<KeyAlternative> kList = {
      {"Ctrl+Enter", "Ctrl+J", K_CTRL_ENTER},
      {"Ctrl+Plus", "Alt+= lub Alt+P", K_CTRL_PLUS},
      {"Ctrl+Minus", "Alt+M", K_CTRL_MINUS},
      {"Ctrl+Ins", "Alt+I lub Alt+Ins", K_CTRL_INS},
      {"Alt+Keypad+", "Alt++", K_ALT_KP_PLUS},
      {"Alt+Keypad-", "Alt+-", K_ALT_KP_MINUS},
      {"Ctrl+PgUp", "Alt+PgUp lub Ctrl+_", K_CTRL_PGUP},
      {"Ctrl+PgDn", "Alt+PgDn lub Ctrl+^", K_CTRL_PGDN},
      {"Ctrl+Home", "Alt+Home lub Ctrl+]", K_CTRL_HOME},
      {"Ctrl+End", "Alt+End lub Ctrl+W", K_CTRL_END},
      {"Ctrl+Left", "Alt+Left lub Ctrl+Z", K_CTRL_LEFT},
      {"Ctrl+Right", "Alt+Right lub Ctrl+B", K_CTRL_RIGHT},
      {"F1..F10", "Alt+1 .. Alt+9, Alt+0", 0},
      {"Ctrl+F1..F10", "Alt+C, potem F1..F10 lub 1..9, 0", 0},
      {"Shift+F1..F10", "Alt+S, potem F1..F10 lub 1..9, 0", 0},
      {"Alt+F1..F10", "Alt+A, potem F1..F10 lub 1..9, 0", 0},
  };
  return kList;
}

}  // namespace term
