// platform/ui/colours.cpp: the palette of the colour sets and the colour-text reader.
#include "platform/ui/colours.h"

#include <array>
#include <cctype>

namespace ui {
namespace {

struct PaletteEntry {
  int set;
  std::array<const char*, kColoursPerSet> colours;
};

// The palette, as data. A blue-background screen: browses and the frame in white on blue,
// dialogs on cyan with their input fields in white on blue so they stand apart from the
// list behind them; the cursor bar black on cyan in lists and yellow on blue for the field
// being edited in a dialog; the row colours of the register (13 overdue, 15 unpaid,
// 17 negative correction, 19 overpaid) bright on blue.
//                                1 normal  2 frame  3 bar    4 title   5 value  6 bold
//                                7 inact.  8 unav.  9 hot   10 status 11 toplbl 12 msg
//                               13 warn   14 msgfr 15 attn  16 progr  17 good  18 help
//                               19 spec.  20 shadow
constexpr PaletteEntry kPalette[] = {
    {32, {"W/B",   "W+/B", "N/BG", "GR+/B", "BG+/B", "W+/B", "N/W",  "N+/B", "GR+/B", "N/BG",
          "GR+/B", "N/W",  "R+/B", "N/W",   "GR+/B", "W+/G", "G+/B", "N/W",  "RB+/B", "N+/N"}},
    {35, {"W/B",   "W/B", "N/BG", "GR+/B", "BG+/B", "W+/B", "N/W",  "N+/B", "GR+/B", "N/BG",
          "GR+/B", "N/W", "R+/B", "N/W",   "GR+/B", "W+/G", "G+/B", "N/W",  "RB+/B", "N+/N"}},
    {38, {"N/BG",  "W+/BG", "GR+/B", "W+/BG", "W+/B", "W+/BG", "N/W",  "N+/BG", "R/BG",  "N/BG",
          "GR+/B", "N/W",   "R/BG",  "N/W",   "B/BG", "W+/G",  "G/BG", "N/W",   "RB/BG", "N+/N"}},
};

const PaletteEntry& palette_of(int set) {
  for (const auto& p : kPalette)
    if (p.set == set) return p;
  return kPalette[2];  // set 38: any unknown set still draws readable dialogs
}

int g_set = kSetDialog;
term::Attr g_attr = 0;  // set on first use (parse at static init order is not guaranteed)
bool g_attr_ready = false;

int resolve(int set) {
  return set > 0 ? set : g_set;
}

int colour_letter(std::string_view s) {
  // Two-letter names first: BG, RB, GR.
  if (s == "N" || s.empty()) return 0;
  if (s == "B") return 1;
  if (s == "G") return 2;
  if (s == "BG" || s == "GB") return 3;
  if (s == "R") return 4;
  if (s == "RB" || s == "BR") return 5;
  if (s == "GR" || s == "RG") return 6;
  if (s == "W") return 7;
  return -1;
}

// One side of "fg/bg": letters plus the markers "+" and "*".
int read_side(std::string_view part, bool* bright, bool* blink) {
  std::string letters;
  for (char c : part) {
    if (c == '+')
      *bright = true;
    else if (c == '*')
      *blink = true;
    else if (c != ' ')
      letters += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  return colour_letter(letters);
}

}  // namespace

term::Attr parse_colour(std::string_view text) {
  auto fallback = [] { return parse_colour(palette_of(kSetDialog).colours[0]); };
  size_t slash = text.find('/');
  if (slash == std::string_view::npos) {
    if (text.find_first_not_of(' ') == std::string_view::npos) return fallback();
    slash = text.size();
  }
  bool fb = false, fblink = false, bb = false, bblink = false;
  int fg = read_side(text.substr(0, slash), &fb, &fblink);
  int bg = slash < text.size() ? read_side(text.substr(slash + 1), &bb, &bblink) : 0;
  if (fg < 0 || bg < 0) return fallback();
  if (fb) fg += 8;
  if (fblink || bblink || bb) bg += 8;  // blink shows as a bright background
  return term::make_attr(fg, bg);
}

std::string colour_text(term::Attr a) {
  static const char* names[] = {"N", "B", "G", "BG", "R", "RB", "GR", "W"};
  int fg = a & 15, bg = (a >> 4) & 15;
  std::string s = names[fg & 7];
  if (fg & 8) s += '+';
  s += '/';
  s += names[bg & 7];
  if (bg & 8) s += '*';
  return s;
}

std::vector<term::Attr> parse_colour_list(std::string_view text) {
  std::vector<term::Attr> out;
  size_t start = 0;
  while (start <= text.size()) {
    size_t comma = text.find(',', start);
    if (comma == std::string_view::npos) comma = text.size();
    out.push_back(parse_colour(text.substr(start, comma - start)));
    start = comma + 1;
  }
  return out;
}

term::Attr set_attr(int set, int n) {
  if (n < 1 || n > kColoursPerSet) n = kNormal;
  return parse_colour(palette_of(resolve(set)).colours[n - 1]);
}

std::string K_SET_KOLOR(int /*window*/, int set, int n) {
  if (n < 1 || n > kColoursPerSet) n = kNormal;
  return palette_of(resolve(set)).colours[n - 1];
}

int K_SET_ZESTAW(int set) {
  int previous = g_set;
  if (set > 0) g_set = set;
  g_attr = set_attr(g_set, kNormal);
  g_attr_ready = true;
  return previous;
}

int current_set() {
  return g_set;
}

std::string K_BOLD(int mode, int set) {
  if (mode == -1) set_current_attr(set_attr(set, kBold));
  return K_SET_KOLOR(0, set, kBold);
}

std::string K_NORM(int /*mode*/, int set) {
  set_current_attr(set_attr(set, kNormal));
  return K_SET_KOLOR(0, set, kNormal);
}

term::Attr current_attr() {
  if (!g_attr_ready) {
    g_attr = set_attr(g_set, kNormal);
    g_attr_ready = true;
  }
  return g_attr;
}

void set_current_attr(term::Attr a) {
  g_attr = a;
  g_attr_ready = true;
}

ColourGuard::ColourGuard() : set_(g_set), attr_(current_attr()) {}

ColourGuard::ColourGuard(int set) : ColourGuard() {
  K_SET_ZESTAW(set);
}

ColourGuard::~ColourGuard() {
  g_set = set_;
  set_current_attr(attr_);
}

void reset_colours() {
  g_set = kSetDialog;
  g_attr = set_attr(g_set, kNormal);
  g_attr_ready = true;
}

}  // namespace ui
