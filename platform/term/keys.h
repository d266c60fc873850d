// platform/term/keys.h: the program's key codes, as the screens test them.
// Not here: decoding terminal sequences (keyboard.cpp).
#pragma once

namespace term {

// Printable characters arrive as their code page 852 byte (32..255).
enum Key : int {
  K_NONE = 0,
  K_HOME = 1,
  K_CTRL_RIGHT = 2,
  K_PGDN = 3,
  K_RIGHT = 4,
  K_UP = 5,
  K_END = 6,
  K_DEL = 7,
  K_BS = 8,
  K_TAB = 9,
  K_CTRL_ENTER = 10,
  K_CTRL_K = 11,
  K_ENTER = 13,
  K_CTRL_Q = 17,
  K_PGUP = 18,
  K_LEFT = 19,
  K_INS = 22,
  K_CTRL_W = 23,
  K_DOWN = 24,
  K_CTRL_LEFT = 26,
  K_ESC = 27,
  K_CTRL_HOME = 29,
  K_CTRL_PGDN = 30,
  K_CTRL_PGUP = 31,
  K_CTRL_END = 23,  // same code as Ctrl+W in the runtime's table
  K_SH_TAB = 271,
  K_ALT_KP_MINUS = 330,
  K_ALT_KP_PLUS = 334,
  K_CTRL_MINUS = 398,
  K_CTRL_PLUS = 400,
  K_CTRL_INS = 402,
  K_F1 = 28,
  K_F2 = -1,
  K_F3 = -2,
  K_F4 = -3,
  K_F5 = -4,
  K_F6 = -5,
  K_F7 = -6,
  K_F8 = -7,
  K_F9 = -8,
  K_F10 = -9,
  K_SH_F1 = -10,  // Shift+F1..F10: -10 .. -19
  K_SH_F6 = -15,
  K_CTRL_F1 = -20,  // Ctrl+F1..F10: -20 .. -29
  K_CTRL_F2 = -21,
  K_CTRL_F3 = -22,
  K_CTRL_F5 = -24,
  K_CTRL_F9 = -28,
  K_ALT_F1 = -30,  // Alt+F1..F10: -30 .. -39
  K_ALT_F2 = -31,
  K_ALT_F7 = -36,
  K_ALT_F8 = -37,
  // Internal: the terminal changed size (never seen by screens that do not ask for it).
  K_RESIZE = 1000,
};

inline constexpr int fkey(int n) {
  return n == 1 ? K_F1 : -(n - 1);
}
inline constexpr int shift_fkey(int n) {
  return -(9 + n);
}
inline constexpr int ctrl_fkey(int n) {
  return -(19 + n);
}
inline constexpr int alt_fkey(int n) {
  return -(29 + n);
}

}  // namespace term
