// Random key streams (fixed seeds) against a form and a browse: never a crash, never a
// value its field refuses, never a screen left half-drawn.
#include <gtest/gtest.h>

#include <random>

#include "platform/rt/date.h"
#include "platform/rt/text.h"
#include "platform/term/keys.h"
#include "platform/term/terminal.h"
#include "platform/ui/browsesup.h"
#include "platform/ui/colours.h"
#include "platform/ui/get.h"
#include "platform/ui/window.h"

namespace {

using rt::Decimal;
using rt::Value;
using namespace term;
using namespace ui;

// Keys the streams draw from: movement, editing and function keys plus punctuation, digits,
// letters and high-byte characters, so both field editing and navigation are reached.
const std::vector<int> kKeys = {
    K_UP,        K_DOWN,      K_LEFT, K_RIGHT, K_HOME, K_END,       K_PGUP,       K_PGDN,
    K_CTRL_PGUP, K_CTRL_PGDN, K_BS,   K_DEL,   K_INS,  K_TAB,       K_SH_TAB,     K_ENTER,
    K_CTRL_HOME, kKeyCtrlY,   K_F2,   K_F3,    K_F10,  K_CTRL_LEFT, K_CTRL_RIGHT, K_ALT_F7,
    K_CTRL_INS,  '.',         ',',    '-',     '+',    ' ',         '0',          '1',
    '3',         '9',         'a',    'Z',     '!',    0xA5,        0xE4,         255};

// One draw in four (rng() % 4 == 0) gives any code from 32 to 255; the rest pick a kKeys entry
// uniformly. With a fixed seed each stream repeats exactly, so a failing seed can be rerun.
int random_key(std::mt19937& rng) {
  std::uniform_int_distribution<size_t> pick(0, kKeys.size() - 1);
  std::uniform_int_distribution<int> any(32, 255);
  return rng() % 4 == 0 ? any(rng) : kKeys[pick(rng)];
}

TEST(RandomKeys, FormNeverKeepsARefusedValueNorAHalfDrawnField) {
  // Each seed gets a fresh virtual screen and colours, so nothing drawn by one run is seen by the
  // next.
  for (unsigned seed = 1; seed <= 40; ++seed) {
    VirtualScreenScope scope;
    reset_colours();
    std::mt19937 rng(seed);
    Decimal amount = *Decimal::parse("12.50");
    Value count = 7;
    rt::Date date = rt::Date::from_ymd(2026, 12, 14);
    std::string code = "00950", symbol = "FV ", number(50, ' ');
    bool split = false;
    // Compared after the read to show every window the form opened was closed again.
    const int windows = open_windows();
    GetList list;
    // The checks after READMODAL expect each variable to meet its VALID condition whatever keys
    // came.
    list.add(2, 10, ref(amount), "9 999 999 999.99", "kwota").valid([](Get& g) {
      return g.var_get().num() >= Decimal(0);
    });
    list.add(3, 10, ref(count), "999", "ile").valid([](Get& g) { return g.var_get().num() > 0; });
    list.add(4, 10, ref(date), "@D", "data").valid([](Get& g) {
      return !g.var_get().date().empty();
    });
    list.add(5, 10, ref(code), "@R 99-999");
    list.add(6, 10, ref(symbol), "!!!").hot_key(K_F2, [&] { symbol = "KP "; });
    // The scrolling field is entered only while the "!!!" field is not all blanks.
    list.add(7, 10, ref(number), "@S15").when([&](Get&) { return symbol != "   "; });
    TAKNIE(list, 8, 10, "", ref(split));
    // Then Ctrl+W and two Esc end the read whatever state the random keys left it in.
    for (int i = 0; i < 300; ++i) scope.vb().push_key(random_key(rng));
    // Ctrl+W saves; Esc ends a form whose current value is refused (after a first Esc has
    // closed the message about an impossible date).
    scope.vb().push_keys({K_CTRL_W, K_ESC, K_ESC});
    READMODAL(list);

    EXPECT_GE(amount, Decimal(0)) << seed;
    EXPECT_GT(count.num(), Decimal(0)) << seed;
    EXPECT_FALSE(date.empty()) << seed;
    // Text fields keep their length: editing never grows or shrinks the string.
    EXPECT_EQ(code.size(), 5u);
    EXPECT_EQ(number.size(), 50u);
    EXPECT_EQ(open_windows(), windows);
    // Every field shows its variable's value, in the inactive colour.
    for (size_t i = 0; i < list.size(); ++i) {
      Get& g = list[i];
      // TAKNIE added the seventh field (index 6), so only that one is rebuilt as a Tak/Nie choice.
      EditBuffer shown(g.var_get(), g.picture(), i == 6);
      EXPECT_EQ(screen().text(g.row(), g.col(), shown.width()), shown.display())
          << "seed " << seed << " field " << i;
      EXPECT_EQ(screen().at(g.row(), g.col()).attr, set_attr(0, kValue));
    }
    EXPECT_EQ(GETACTIVE(), nullptr);
  }
  // Insert mode is shared by all buffers and Ins in the stream may have toggled it; later tests
  // expect it off.
  EditBuffer::set_insert_mode(false);
}

TEST(RandomKeys, BrowseAlwaysShowsAContiguousSortedListWithOneBar) {
  for (unsigned seed = 1; seed <= 40; ++seed) {
    VirtualScreenScope scope;
    reset_colours();
    std::mt19937 rng(seed);
    MemorySource src;
    // Group letter cycles A, B, C by i % 3, then a letter and 100 + i, e.g. i = 4 gives "Be104":
    // 20 unique five-character keys per group.
    for (int i = 0; i < 60; ++i) {
      const char* group = i % 3 == 0 ? "A" : (i % 3 == 1 ? "B" : "C");
      src.add(std::string(group) + char('a' + i % 26) + std::to_string(100 + i));
    }
    std::string prefix = "B";
    Browse b(3, 2, 20, 60);
    bind_prefix(b, src, [&] { return prefix; });
    b.addColumn(_TBCOLUMNNEW("Klucz", [&] { return src.key(); }));
    for (int c = 0; c < 5; ++c)
      b.addColumn(_TBCOLUMNNEW("Kolumna", [c] { return std::string(12, char('p' + c)); }));
    b.freeze = 1;
    b.goTop();
    QuickSearch q;
    for (int i = 0; i < 400; ++i) {
      int k = random_key(rng);
      // About one step in 50 deletes the current row, leaving IFDELFRESH to notice it.
      if (rng() % 50 == 0 && !src.eof()) src.remove(src.recno());  // deleted elsewhere
      if (rng() % 80 == 0) {
        // The old search text belongs to the old prefix, so it is cleared and the browse goes to
        // the top.
        prefix = prefix == "B" ? "C" : "B";
        q.text.clear();
        b.goTop();
      }
      DBSTABILIZE(b);
      // A key taken by IFDELFRESH or OBS_OBIEKT skips the switch.
      if (IFDELFRESH(b)) continue;
      if (OBS_OBIEKT(k, b)) continue;
      switch (k) {
        case K_LEFT:
          WLEWO(b);
          break;
        case K_RIGHT:
          WPRAWO(b);
          break;
        case K_HOME:
          DOPOCZATKU(b);
          break;
        case K_END:
          DOKONCA(b);
          break;
        default:
          // The final true sends a missed search to the list's last row rather than past the end.
          quick_search(k, b, src, q, prefix, false, true);
          break;
      }
      DBSTABILIZE(b);
      // The screen: keys of the prefix in order from the top data row, then only blanks,
      // and the bar on exactly the row of the current key.
      std::string last;
      // Data rows 5 to 20; the five characters at column 2 hold the key.
      int bars = 0, r = 5;
      for (; r <= 20; ++r) {
        std::string key = rt::TRIM(screen().text(r, 2, 5));
        if (key.empty()) break;
        ASSERT_EQ(key.substr(0, 1), prefix) << "seed " << seed << " step " << i;
        // Strictly increasing: no row repeated or out of order.
        ASSERT_LT(last, key) << "seed " << seed << " step " << i;
        last = key;
        if (screen().at(r, 2).attr == b.colour(2)) {
          ++bars;
          ASSERT_EQ(key, src.key()) << "seed " << seed << " step " << i << " key " << k;
        }
      }
      for (; r <= 20; ++r) ASSERT_EQ(rt::TRIM(screen().text(r, 2, 59)), "") << seed;
      // No current row (eof, e.g. an emptied prefix) means no bar; otherwise exactly one.
      ASSERT_EQ(bars, src.eof() ? 0 : 1) << "seed " << seed << " step " << i;
    }
  }
}

}  // namespace
