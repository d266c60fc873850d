// The decoder from terminal bytes to key codes, and its inverse.
#include "platform/term/keyboard.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

#include "platform/term/keys.h"

namespace term {
namespace {

// One row of the decoding table: a label printed on failure, the bytes a terminal might send, and
// the exact key codes expected in order. An empty list means the bytes must yield no key at all.
struct Case {
  const char* what;
  std::string bytes;
  std::vector<int> keys;
};

// The table is a function-local static built on the first call and shared by the whole-buffer test
// and the byte-by-byte test, so every row added here is checked both ways.
const std::vector<Case>& cases() {
  static const std::vector<Case> kCases = {
      // Plain bytes and control keys.
      {"letters, Enter", "ab\r", {'a', 'b', K_ENTER}},
      {"Ctrl+J is Ctrl+Enter", "\n", {K_CTRL_ENTER}},
      {"Backspace as DEL", "\x7f", {K_BS}},
      {"Backspace as BS", "\x08", {K_BS}},
      {"Tab and Ctrl+W", "\t\x17", {K_TAB, K_CTRL_W}},
      {"NUL dropped", std::string("\0x", 2), {'x'}},
      // Cursor keys, plain and with modifiers.
      {"arrows CSI", "\x1b[A\x1b[B\x1b[C\x1b[D", {K_UP, K_DOWN, K_RIGHT, K_LEFT}},
      {"arrows SS3", "\x1bOA\x1bOD", {K_UP, K_LEFT}},
      {"Ctrl+arrows", "\x1b[1;5D\x1b[1;5C", {K_CTRL_LEFT, K_CTRL_RIGHT}},
      {"Alt+Left", "\x1b[1;3D", {K_CTRL_LEFT}},
      {"Ctrl+Up is Up", "\x1b[1;5A", {K_UP}},
      {"Home/End forms",
       "\x1b[H\x1b[1~\x1b[7~\x1bOH\x1b[F\x1b[4~\x1b[8~",
       {K_HOME, K_HOME, K_HOME, K_HOME, K_END, K_END, K_END}},
      {"Ctrl+Home, Ctrl+End", "\x1b[1;5H\x1b[1;5F", {K_CTRL_HOME, K_CTRL_END}},
      {"Ins Del PgUp PgDn", "\x1b[2~\x1b[3~\x1b[5~\x1b[6~", {K_INS, K_DEL, K_PGUP, K_PGDN}},
      {"Ctrl+Ins Ctrl+PgUp Ctrl+PgDn",
       "\x1b[2;5~\x1b[5;5~\x1b[6;5~",
       {K_CTRL_INS, K_CTRL_PGUP, K_CTRL_PGDN}},
      {"rxvt Ctrl endings", "\x1b[5^\x1b[6^\x1b[2^", {K_CTRL_PGUP, K_CTRL_PGDN, K_CTRL_INS}},
      {"Shift+Tab", "\x1b[Z", {K_SH_TAB}},
      // Function keys.
      {"F1..F4 SS3", "\x1bOP\x1bOQ\x1bOR\x1bOS", {K_F1, K_F2, K_F3, K_F4}},
      {"F1..F10 tilde", "\x1b[11~\x1b[15~\x1b[17~\x1b[21~", {K_F1, K_F5, K_F6, K_F10}},
      {"Linux console F1, F5", "\x1b[[A\x1b[[E", {K_F1, K_F5}},
      {"Shift+F6", "\x1b[17;2~", {K_SH_F6}},
      {"Ctrl+F2, Ctrl+F3 CSI", "\x1b[1;5Q\x1b[1;5R", {K_CTRL_F2, K_CTRL_F3}},
      {"Ctrl+F5, Ctrl+F9", "\x1b[15;5~\x1b[20;5~", {K_CTRL_F5, K_CTRL_F9}},
      {"Alt+F2, Alt+F7, Alt+F8", "\x1b[1;3Q\x1b[18;3~\x1b[19;3~", {K_ALT_F2, K_ALT_F7, K_ALT_F8}},
      {"old xterm Ctrl+F1", "\x1bO5P", {K_CTRL_F1}},
      {"Esc before an F-key is Alt", "\x1b\x1b[12~", {K_ALT_F2}},
      {"F11, F12 mean nothing", "\x1b[23~\x1b[24~x", {'x'}},
      // Keys most terminals send only in their extended modes.
      {"Ctrl+Enter modifyOtherKeys", "\x1b[27;5;13~", {K_CTRL_ENTER}},
      {"Ctrl+Enter CSI u", "\x1b[13;5u", {K_CTRL_ENTER}},
      {"Ctrl+Plus, Ctrl+Minus",
       "\x1b[27;5;43~\x1b[45;5u\x1b[27;5;61~",
       {K_CTRL_PLUS, K_CTRL_MINUS, K_CTRL_PLUS}},
      {"Alt+keypad CSI u", "\x1b[57413;3u\x1b[57412;3u", {K_ALT_KP_PLUS, K_ALT_KP_MINUS}},
      {"keypad application mode", "\x1bOk\x1bOm\x1bOM\x1bOq", {'+', '-', K_ENTER, '1'}},
      {"Alt+keypad application mode", "\x1bO3k\x1bO3m", {K_ALT_KP_PLUS, K_ALT_KP_MINUS}},
      // The alternatives of the help table.
      {"Alt+keypad as Esc-prefix", "\x1b+\x1b-", {K_ALT_KP_PLUS, K_ALT_KP_MINUS}},
      {"Ctrl+Plus by Alt+= and Alt+P", "\x1b=\x1bP", {K_CTRL_PLUS, K_CTRL_PLUS}},
      {"Ctrl+Minus, Ctrl+Ins", "\x1bm\x1bi", {K_CTRL_MINUS, K_CTRL_INS}},
      {"Alt+digits are F-keys",
       "\x1b"
       "1\x1b"
       "0",
       {K_F1, K_F10}},
      {"Alt+C chord, digit",
       "\x1b"
       "c5",
       {K_CTRL_F5}},
      {"Alt+C chord, F-key",
       "\x1b"
       "c\x1b[20~",
       {K_CTRL_F9}},
      {"Alt+S, Alt+A chords",
       "\x1bs6\x1b"
       "a\x1b"
       "2",
       {K_SH_F6, K_ALT_F2}},
      {"chord cancelled by Esc",
       "\x1b"
       "c\x1b",
       {}},
      {"chord dropped by another key",
       "\x1b"
       "cx",
       {'x'}},
      // Esc.
      {"lone Esc", "\x1b", {K_ESC}},
      {"Esc Esc", "\x1b\x1b", {K_ESC, K_ESC}},
      {"unknown Alt+letter is Esc and the letter", "\x1bx", {K_ESC, 'x'}},
      // UTF-8 input.
      {"Polish letters", "ąŻł", {0xA5, 0xBD, 0x88}},
      {"a character the page lacks", "€x", {'x'}},
      {"stray continuation byte", "\x80x", {'x'}},
      {"bad lead byte", "\xffx", {'x'}},
      {"cut short", "\xc4x", {'x'}},
      {"truncated at the end", "x\xc4", {'x'}},
      {"overlong", "\xc0\xaf\xe0\x80\xafx", {'x'}},
      {"surrogate", "\xed\xa0\x80x", {'x'}},
      // Garbage never becomes keys and never eats the key after it.
      {"device attributes answer", "\x1b[?1;2cx", {'x'}},
      {"unknown final", "\x1b[5zx", {'x'}},
      {"half a CSI at the end", "x\x1b[1;5", {'x'}},
      {"broken CSI keeps the next key", "\x1b[12\x01", {K_HOME}},
      {"huge parameter", "\x1b[99999999999999999999~x", {'x'}},
      {"bracketed paste marks", "\x1b[200~x\x1b[201~", {'x'}},
  };
  return kCases;
}

// The whole buffer goes in at once. Comparing vectors checks count and order, so a row fails if
// garbage produces an extra K_ESC or swallows the trailing 'x'.
TEST(KeyDecoder, DecodesTheTable) {
  for (const Case& c : cases()) EXPECT_EQ(decode_keys(c.bytes), c.keys) << c.what;
}

// A terminal's bytes arrive in any pieces: one byte at a time must give the same keys
// (the Esc delay is not reached between bytes of one burst).
TEST(KeyDecoder, BytesFedOneByOneGiveTheSameKeys) {
  // Each row gets a fresh decoder, so a sequence left half-read by one row cannot leak into the
  // next.
  for (const Case& c : cases()) {
    KeyDecoder d;
    std::vector<int> got;
    for (char b : c.bytes) {
      // Feeding one byte at a time splits every escape and UTF-8 sequence, so the decoder must
      // keep partial input between feed calls and give no key too early.
      d.feed(std::string(1, b));
      while (d.has_key()) got.push_back(d.next());
    }
    // expire() stands for the Esc delay passing. It comes only after the last byte, so rows ending
    // in a bare Esc deliver their final K_ESC here, while "chord cancelled by Esc" must still give
    // nothing.
    d.expire();
    while (d.has_key()) got.push_back(d.next());
    EXPECT_EQ(got, c.keys) << c.what;
  }
}

// A lone Esc cannot be told from the start of a sequence. It stays pending and gives no key until
// expire() turns it into K_ESC, after which nothing is pending.
TEST(KeyDecoder, LoneEscWaitsForTheDelayThenAnswers) {
  KeyDecoder d;
  d.feed("\x1b");
  EXPECT_FALSE(d.has_key());
  EXPECT_TRUE(d.pending());
  d.expire();
  EXPECT_EQ(d.next(), K_ESC);
  EXPECT_FALSE(d.pending());
  // The chord of Alt+C waits for its key across reads.
  d.feed(
      "\x1b"
      "c");
  // After Esc and "c" the chord is still open; the digit in the next feed completes it, and 3
  // becomes K_CTRL_F3.
  EXPECT_FALSE(d.has_key());
  d.feed("3");
  EXPECT_EQ(d.next(), K_CTRL_F3);
  d.feed("\x1b[1;");
  // reset() must drop the half-read "\x1b[1;". Otherwise the following "y" would be taken as part
  // of that sequence and not come out as 'y'.
  d.reset();
  d.feed("y");
  EXPECT_EQ(d.next(), 'y');
}

// Round trip: encode_key must give non-empty bytes for every code, and decoding them must give
// back exactly that one code.
TEST(KeyDecoder, EveryKeyCodeSurvivesEncodingAndDecoding) {
  std::vector<int> codes = {K_HOME,        K_CTRL_RIGHT, K_PGDN,      K_RIGHT,     K_UP,
                            K_END,         K_DEL,        K_BS,        K_TAB,       K_CTRL_ENTER,
                            K_CTRL_K,      K_ENTER,      K_CTRL_Q,    K_PGUP,      K_LEFT,
                            K_INS,         K_CTRL_W,     K_DOWN,      K_CTRL_LEFT, K_ESC,
                            K_CTRL_HOME,   K_CTRL_PGDN,  K_CTRL_PGUP, K_SH_TAB,    K_ALT_KP_MINUS,
                            K_ALT_KP_PLUS, K_CTRL_MINUS, K_CTRL_PLUS, K_CTRL_INS};
  // Adds the plain, Shift, Ctrl and Alt forms of F1 to F10, forty codes in all.
  for (int n = 1; n <= 10; ++n)
    for (int f : {fkey(n), shift_fkey(n), ctrl_fkey(n), alt_fkey(n)}) codes.push_back(f);
  // 127 is left out because the byte 0x7f decodes as K_BS (see "Backspace as DEL"), so it cannot
  // come back as itself.
  for (int c = 32; c < 256; ++c)
    if (c != 127) codes.push_back(c);
  for (int code : codes) {
    std::string b = encode_key(code);
    ASSERT_FALSE(b.empty()) << key_name(code);
    EXPECT_EQ(decode_keys(b), std::vector<int>{code}) << key_name(code);
  }
}

TEST(KeyDecoder, AlternativesTableDecodesAsDocumented) {
  // Every single-key alternative listed for the help screen yields its key.
  const std::vector<std::pair<std::string, int>> typed = {
      {"\n", K_CTRL_ENTER},        {"\x1b=", K_CTRL_PLUS},     {"\x1bp", K_CTRL_PLUS},
      {"\x1bm", K_CTRL_MINUS},     {"\x1bi", K_CTRL_INS},      {"\x1b[2;3~", K_CTRL_INS},
      {"\x1b+", K_ALT_KP_PLUS},    {"\x1b-", K_ALT_KP_MINUS},  {"\x1b[5;3~", K_CTRL_PGUP},
      {"\x1f", K_CTRL_PGUP},       {"\x1b[6;3~", K_CTRL_PGDN}, {"\x1e", K_CTRL_PGDN},
      {"\x1b[1;3H", K_CTRL_HOME},  {"\x1d", K_CTRL_HOME},      {"\x1b[1;3F", K_CTRL_END},
      {"\x1b[1;3C", K_CTRL_RIGHT}, {"\x1a", K_CTRL_LEFT},      {"\x02", K_CTRL_RIGHT}};
  for (const auto& [bytes, code] : typed)
    EXPECT_EQ(decode_keys(bytes), std::vector<int>{code}) << key_name(code);
  // Each entry for the help screen must name both the key and its alternative.
  for (const auto& a : key_alternatives()) {
    EXPECT_FALSE(a.key.empty());
    EXPECT_FALSE(a.alternative.empty());
  }
}

// Random bytes, in random pieces, with the Esc delay passing at random: only codes the
// program knows come out, and the decoder is left empty at the end.
TEST(KeyDecoder, RandomBytesGiveOnlyKnownCodes) {
  // The known codes start from the single bytes 1 to 255. NUL is not a key because it is dropped,
  // and 127 and 0x1b are skipped here; the named codes and the function-key variants are added
  // next.
  std::set<int> known;
  for (int c = 1; c < 256; ++c)
    if (c != 127 && c != 0x1b) known.insert(c);
  for (int k : {int{K_ESC}, int{K_SH_TAB}, int{K_ALT_KP_MINUS}, int{K_ALT_KP_PLUS},
                int{K_CTRL_MINUS}, int{K_CTRL_PLUS}, int{K_CTRL_INS}})
    known.insert(k);
  for (int n = 1; n <= 10; ++n)
    for (int f : {fkey(n), shift_fkey(n), ctrl_fkey(n), alt_fkey(n)}) known.insert(f);
  // A fixed seed makes every run feed the same bytes, so a failing round can be reproduced.
  std::mt19937 rng(12345);
  const std::string alphabet =
      "\x1b[O;~^$@0123456789ABCDEFHPQRSZukmM\x7f\r\n\xc4\x85\xe2\x82\xac\x80\xff a";
  for (int round = 0; round < 2000; ++round) {
    KeyDecoder d;
    std::string bytes;
    int len = static_cast<int>(rng() % 24);
    for (int i = 0; i < len; ++i)
      bytes += rng() % 4 ? alphabet[rng() % alphabet.size()] : static_cast<char>(rng() % 256);
    for (size_t i = 0; i < bytes.size();) {
      // Pieces are 1 to 5 bytes. substr clamps at the end of the string, so i may step past size()
      // and end the loop.
      size_t piece = 1 + rng() % 5;
      d.feed(bytes.substr(i, piece));
      i += piece;
      // About one piece in three is followed by the Esc delay passing, which splits sequences at
      // random points in time as well as in bytes.
      if (rng() % 3 == 0) d.expire();
      while (d.has_key()) {
        int k = d.next();
        ASSERT_TRUE(known.count(k)) << k;
      }
    }
    d.expire();
    while (d.has_key()) ASSERT_TRUE(known.count(d.next()));
    // After the final expire every partial sequence must be resolved or discarded, leaving nothing
    // pending.
    EXPECT_FALSE(d.pending());
  }
}

// Covers F-keys with each modifier, a named Ctrl key, a control byte (12 is shown as Ctrl+L) and a
// printable byte named by itself.
TEST(KeyNames, NameTheKeys) {
  EXPECT_EQ(key_name(K_F2), "F2");
  EXPECT_EQ(key_name(K_SH_F6), "Shift+F6");
  EXPECT_EQ(key_name(K_CTRL_F9), "Ctrl+F9");
  EXPECT_EQ(key_name(K_ALT_F7), "Alt+F7");
  EXPECT_EQ(key_name(K_CTRL_PGUP), "Ctrl+PgUp");
  EXPECT_EQ(key_name(12), "Ctrl+L");
  EXPECT_EQ(key_name('a'), "a");
}

}  // namespace
}  // namespace term
