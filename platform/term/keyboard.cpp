// Decoding terminal bytes into key codes and encoding key codes back into xterm bytes.
#include "platform/term/keyboard.h"

#include <cctype>

#include "platform/rt/codepage.h"
#include "platform/term/keys.h"

namespace term {

namespace {

// Keys as the terminal names them, before the modifiers pick the program's code.
constexpr int kBaseF = 5000;  // kBaseF + n: function key Fn (1..12)
constexpr int kKpPlus = 5100;
constexpr int kKpMinus = 5101;  // other keypad keys come as their characters

// Modifier bits as xterm numbers them (parameter - 1).
constexpr int kShift = 1, kAlt = 2, kCtrl = 4, kMeta = 8;

// A sequence longer than this is garbage, not a key.
constexpr size_t kMaxSequence = 32;

struct Parsed {
  size_t len = 0;  // 0: needs more bytes
  int base = K_NONE;
  int mod = 0;
  bool typed = false;  // a character or control byte, not a named key of a sequence
};

int fkey_base(int n) {
  return kBaseF + n;
}

// The key of a "CSI n ~" sequence (also rxvt's "^" "$" "@" endings).
int tilde_key(int n) {
  switch (n) {
    case 1:
    case 7:
      return K_HOME;
    case 2:
      return K_INS;
    case 3:
      return K_DEL;
    case 4:
    case 8:
      return K_END;
    case 5:
      return K_PGUP;
    case 6:
      return K_PGDN;
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
      return fkey_base(n - 10);
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
      return fkey_base(n - 11);
    case 23:
    case 24:
      return fkey_base(n - 12);
    default:
      return K_NONE;
  }
}

int letter_key(char c) {
  switch (c) {
    case 'A':
      return K_UP;
    case 'B':
      return K_DOWN;
    case 'C':
      return K_RIGHT;
    case 'D':
      return K_LEFT;
    case 'H':
      return K_HOME;
    case 'F':
      return K_END;
    case 'P':
      return fkey_base(1);
    case 'Q':
      return fkey_base(2);
    case 'R':
      return fkey_base(3);
    case 'S':
      return fkey_base(4);
    default:
      return K_NONE;
  }
}

// SS3 keypad keys in application mode.
int keypad_key(char c) {
  switch (c) {
    case 'M':
      return K_ENTER;
    case 'k':
      return kKpPlus;
    case 'm':
      return kKpMinus;
    case 'j':
      return '*';
    case 'o':
      return '/';
    case 'l':
      return ',';
    case 'n':
      return '.';
    case 'X':
      return '=';
    default:
      return (c >= 'p' && c <= 'y') ? '0' + (c - 'p') : letter_key(c);
  }
}

// A key of the CSI-u form: a Unicode code point (or one of the keypad's private codes).
int unicode_key(long cp) {
  switch (cp) {
    case 13:
      return K_ENTER;
    case 9:
      return K_TAB;
    case 27:
      return K_ESC;
    case 8:
    case 127:
      return K_BS;
    case 57412:
      return kKpMinus;
    case 57413:
      return kKpPlus;
    case 57414:
      return K_ENTER;
    default:
      break;
  }
  if (cp >= 32 && cp < 127) return static_cast<int>(cp);
  if (cp >= 128 && cp < 0x110000) {
    unsigned char b = rt::unicode_to_cp852(static_cast<char32_t>(cp), 0);
    return b >= 128 ? int{b} : int{K_NONE};
  }
  return K_NONE;
}

int mod_bits(long param) {
  return param >= 2 && param <= 16 ? static_cast<int>(param - 1) : 0;
}

// The program's code of a base key with modifiers (Alt on characters is handled apart).
int apply_mod(int base, int mod) {
  bool shift = mod & kShift, alt = mod & (kAlt | kMeta), ctrl = mod & kCtrl;
  if (base > kBaseF && base <= kBaseF + 12) {
    int n = base - kBaseF;
    if (n > 10) return K_NONE;  // F11 and F12 mean nothing to the program
    return ctrl ? ctrl_fkey(n) : alt ? alt_fkey(n) : shift ? shift_fkey(n) : fkey(n);
  }
  bool either = ctrl || alt;
  switch (base) {
    case K_LEFT:
      return either ? K_CTRL_LEFT : K_LEFT;
    case K_RIGHT:
      return either ? K_CTRL_RIGHT : K_RIGHT;
    case K_HOME:
      return either ? K_CTRL_HOME : K_HOME;
    case K_END:
      return either ? K_CTRL_END : K_END;
    case K_PGUP:
      return either ? K_CTRL_PGUP : K_PGUP;
    case K_PGDN:
      return either ? K_CTRL_PGDN : K_PGDN;
    case K_INS:
      return either ? K_CTRL_INS : K_INS;
    case K_TAB:
      return shift ? K_SH_TAB : K_TAB;
    case K_ENTER:
      return ctrl ? K_CTRL_ENTER : K_ENTER;
    case kKpPlus:
      return ctrl ? int{K_CTRL_PLUS} : alt ? int{K_ALT_KP_PLUS} : int{'+'};
    case kKpMinus:
      return ctrl ? int{K_CTRL_MINUS} : alt ? int{K_ALT_KP_MINUS} : int{'-'};
    default:
      break;
  }
  if (ctrl) {
    if (base == '+' || base == '=') return K_CTRL_PLUS;
    if (base == '-') return K_CTRL_MINUS;
    if (std::isalpha(base)) return base & 0x1f;
  }
  if (shift && base >= 'a' && base <= 'z') return base - 32;
  return base;
}

class Parser {
 public:
  Parser(const std::string& b, bool final) : b_(b), final_(final) {}

  Parsed one(size_t pos) const {
    unsigned char c = b_[pos];
    if (c == 0x1b) return escape(pos);
    if (c < 0x80) return {1, c == 127 ? int{K_BS} : c == 0 ? int{K_NONE} : int{c}, 0, true};
    return utf8(pos);
  }

 private:
  size_t avail(size_t pos) const { return b_.size() - pos; }
  Parsed more_or_drop(size_t pos) const {
    return final_ ? Parsed{avail(pos), K_NONE, 0} : Parsed{};
  }

  Parsed utf8(size_t pos) const {
    unsigned char c = b_[pos];
    size_t n = c >= 0xF0 && c <= 0xF4 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 && c < 0xE0 ? 2 : 0;
    if (n == 0 || c > 0xF4) return {1, K_NONE, 0};  // a stray continuation or bad lead byte
    char32_t cp = c & (0x7F >> n);
    for (size_t i = 1; i < n; ++i) {
      if (i >= avail(pos)) return more_or_drop(pos);
      unsigned char d = b_[pos + i];
      if ((d & 0xC0) != 0x80) return {i, K_NONE, 0};  // cut short: drop what came
      cp = (cp << 6) | (d & 0x3F);
    }
    bool overlong = (n == 3 && cp < 0x800) || (n == 4 && cp < 0x10000);
    if (overlong || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return {n, K_NONE, 0};
    unsigned char b = rt::unicode_to_cp852(cp, 0);
    return {n, b >= 128 ? int{b} : int{K_NONE}, 0, true};
  }

  Parsed escape(size_t pos) const {
    if (avail(pos) < 2) return final_ ? Parsed{1, K_ESC, 0} : Parsed{};
    unsigned char c = b_[pos + 1];
    if (c == '[') return csi(pos);
    if (c == 'O') return ss3(pos);
    // Esc and another key: Alt+key (Esc Esc stays two Esc keys).
    if (c == 0x1b && avail(pos) >= 3 && (b_[pos + 2] == '[' || b_[pos + 2] == 'O')) {
      Parsed inner = one(pos + 1);
      if (inner.len == 0) return inner;
      return {inner.len + 1, inner.base, inner.mod | kAlt, inner.typed};
    }
    if (c == 0x1b) return avail(pos) < 3 && !final_ ? Parsed{} : Parsed{1, K_ESC, 0};
    Parsed inner = one(pos + 1);
    if (inner.len == 0) return inner;
    return {inner.len + 1, inner.base, inner.mod | kAlt, inner.typed};
  }

  // Reads "digits;digits..." from p; stops at the first other byte. Sub-parameters after
  // ':' are skipped.
  std::vector<long> params(size_t& p) const {
    std::vector<long> out{-1};
    bool sub = false;
    while (p < b_.size()) {
      unsigned char d = b_[p];
      if (d >= '0' && d <= '9') {
        if (!sub) out.back() = (out.back() < 0 ? 0 : out.back()) * 10 + (d - '0');
        if (out.back() > 1000000) out.back() = 1000000;
      } else if (d == ';') {
        out.push_back(-1);
        sub = false;
      } else if (d == ':') {
        sub = true;
      } else {
        break;
      }
      ++p;
    }
    return out;
  }

  Parsed csi(size_t pos) const {
    size_t p = pos + 2;
    if (p >= b_.size()) return final_ ? Parsed{2, K_NONE, 0} : Parsed{};
    if (b_[p] == '[') {  // the Linux console's F1..F5: ESC [ [ A..E
      if (p + 1 >= b_.size()) return more_or_drop(pos);
      char f = b_[p + 1];
      int key = f >= 'A' && f <= 'E' ? fkey_base(f - 'A' + 1) : K_NONE;
      return {p + 2 - pos, key, 0};
    }
    bool priv = b_[p] == '?' || b_[p] == '<' || b_[p] == '>' || b_[p] == '=';
    if (priv) ++p;
    std::vector<long> ps = params(p);
    while (p < b_.size() && b_[p] >= 0x20 && b_[p] <= 0x2F && b_[p] != '$') ++p;  // intermediates
    if (p >= b_.size()) {
      if (p - pos > kMaxSequence) return {p - pos, K_NONE, 0};
      return more_or_drop(pos);
    }
    unsigned char f = b_[p];
    size_t len = p + 1 - pos;
    if (f != '$' && (f < 0x40 || f > 0x7E)) return {p - pos, K_NONE, 0};  // broken: drop it
    if (priv) return {len, K_NONE, 0};
    long p0 = ps[0] < 0 ? 1 : ps[0];
    long p1 = ps.size() > 1 ? ps[1] : -1;
    switch (f) {
      case '~':
        if (p0 == 27 && ps.size() >= 3) {
          int key = unicode_key(ps[2]);
          return {len, key, mod_bits(p1), (key >= 32 && key < 127) || (key >= 128 && key < 256)};
        }
        return {len, tilde_key(static_cast<int>(p0)), mod_bits(p1)};
      case '^':
        return {len, tilde_key(static_cast<int>(p0)), kCtrl};
      case '$':
        return {len, tilde_key(static_cast<int>(p0)), kShift};
      case '@':
        return {len, tilde_key(static_cast<int>(p0)), kCtrl | kShift};
      case 'u': {
        int key = unicode_key(p0);
        return {len, key, mod_bits(p1), (key >= 32 && key < 127) || (key >= 128 && key < 256)};
      }
      case 'Z':
        return {len, K_TAB, kShift};
      default:
        return {len, letter_key(static_cast<char>(f)), mod_bits(p1)};
    }
  }

  Parsed ss3(size_t pos) const {
    size_t p = pos + 2;
    if (p >= b_.size()) return final_ ? Parsed{2, 'O', kAlt, true} : Parsed{};  // Alt+O
    std::vector<long> ps = params(p);
    if (p >= b_.size()) return more_or_drop(pos);
    unsigned char f = b_[p];
    if (f < 0x40 || f > 0x7E) return {p - pos, K_NONE, 0};
    long m = ps.back();  // "ESC O 5 P" and "ESC O 1;5P" both carry the modifier last
    return {p + 1 - pos, keypad_key(static_cast<char>(f)), mod_bits(m)};
  }

  const std::string& b_;
  bool final_;
};

// Alt with a character: the alternatives of the table below, else Esc and the key.
struct AltResult {
  int keys[2] = {K_NONE, K_NONE};
  int chord = 0;
};

AltResult alt_char(int c) {
  AltResult r;
  int l = c < 128 ? std::tolower(c) : c;
  switch (l) {
    case '+':
      r.keys[0] = K_ALT_KP_PLUS;
      return r;
    case '-':
      r.keys[0] = K_ALT_KP_MINUS;
      return r;
    case '=':
    case 'p':
      r.keys[0] = K_CTRL_PLUS;
      return r;
    case 'm':
      r.keys[0] = K_CTRL_MINUS;
      return r;
    case 'i':
      r.keys[0] = K_CTRL_INS;
      return r;
    case 'c':
      r.chord = kCtrl;
      return r;
    case 's':
      r.chord = kShift;
      return r;
    case 'a':
      r.chord = kAlt;
      return r;
    default:
      break;
  }
  if (l >= '1' && l <= '9')
    r.keys[0] = fkey(l - '0');
  else if (l == '0')
    r.keys[0] = fkey(10);
  else if (c != K_NONE)
    r.keys[0] = K_ESC, r.keys[1] = c;
  return r;
}

// The function key number a chord applies to (F-key or digit), 0 when none.
int chord_target(int base) {
  if (base > kBaseF && base <= kBaseF + 10) return base - kBaseF;
  if (base >= '1' && base <= '9') return base - '0';
  if (base == '0') return 10;
  return 0;
}

}  // namespace

void KeyDecoder::feed(std::string_view bytes) {
  buf_.append(bytes);
  parse(false);
}

int KeyDecoder::next() {
  if (keys_.empty()) return K_NONE;
  int k = keys_.front();
  keys_.pop_front();
  return k;
}

void KeyDecoder::expire() {
  parse(true);
}

void KeyDecoder::reset() {
  buf_.clear();
  keys_.clear();
  chord_ = 0;
}

void KeyDecoder::parse(bool final) {
  Parser parser(buf_, final);
  size_t pos = 0;
  while (pos < buf_.size()) {
    Parsed k = parser.one(pos);
    if (k.len == 0) break;
    pos += k.len;
    if (k.base == K_NONE) continue;
    if (chord_) {
      int m = chord_;
      chord_ = 0;
      if (int n = chord_target(k.base)) {
        keys_.push_back(apply_mod(fkey_base(n), m));
        continue;
      }
      if (k.base == K_ESC && k.mod == 0) continue;  // Esc cancels the chord
    }
    bool alt = k.mod & (kAlt | kMeta);
    bool is_char = (k.base >= 32 && k.base < 127) || (k.base >= 128 && k.base < 256);
    if (alt && k.typed) {
      int c = is_char ? apply_mod(k.base, k.mod & ~(kAlt | kMeta)) : k.base;
      AltResult r = alt_char(c);
      chord_ = r.chord;
      for (int key : r.keys)
        if (key != K_NONE) keys_.push_back(key);
      continue;
    }
    int key = apply_mod(k.base, k.mod);
    if (key != K_NONE) keys_.push_back(key);
  }
  buf_.erase(0, pos);
}

std::vector<int> decode_keys(std::string_view bytes) {
  KeyDecoder d;
  d.feed(bytes);
  d.expire();
  std::vector<int> out;
  while (d.has_key()) out.push_back(d.next());
  return out;
}

}  // namespace term
