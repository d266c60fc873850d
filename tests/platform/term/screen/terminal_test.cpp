// The key buffer, bindings and the virtual back end that screen tests run on.
#include "platform/term/terminal.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace term {
namespace {

TEST(VirtualScreen, ScriptedKeysComeInOrderAfterPushedOnes) {
  VirtualScreenScope scope;
  scope.vb().push_keys({K_DOWN, K_F2});
  scope.vb().push_text_utf8("ł");
  KEYBOARD({K_ENTER});
  EXPECT_EQ(INKEY(kWaitForever), K_ENTER);
  EXPECT_EQ(INKEY(kWaitForever), K_DOWN);
  EXPECT_EQ(INKEY(kWaitForever), K_F2);
  EXPECT_EQ(LASTKEY(), K_F2);
  EXPECT_EQ(INKEY(kWaitForever), 0x88);
  EXPECT_EQ(scope.vb().exhausted(), 0);
  // Past the script a look answers nothing (so polling for Esc does not stop work) and a
  // wait fails the test at once, saying why, instead of hanging it.
  EXPECT_EQ(INKEY(kNoWait), K_NONE);
  EXPECT_EQ(LASTKEY(), 0x88);
  try {
    E_INKEY();
    ADD_FAILURE() << "a wait past the script answered";
  } catch (const ScriptUsedUp& e) {
    EXPECT_NE(std::string(e.what()).find("key script was used up"), std::string::npos);
  }
  EXPECT_EQ(scope.vb().exhausted(), 1);
  // A key scripted afterwards is read as usual.
  scope.vb().push_key(K_ESC);
  EXPECT_EQ(INKEY(kWaitForever), K_ESC);
}

// A screen loop that never leaves (here: Esc only asks again) ends in the failure, not in
// the test timeout.
TEST(VirtualScreen, AScreenLoopPastTheScriptFailsAtOnce) {
  VirtualScreenScope scope;
  scope.vb().push_keys({K_DOWN, K_ESC});
  int keys = 0;
  EXPECT_THROW(
      for (;;) {
        INKEY(kWaitForever);
        ++keys;
      },
      ScriptUsedUp);
  EXPECT_EQ(keys, 2);
}

TEST(VirtualScreen, ALoopThatOnlyLooksFails) {
  VirtualScreenScope scope;
  int looks = 0;
  EXPECT_THROW(while (INKEY() == K_NONE)++ looks,  // a faulty loop that never waits
               ScriptUsedUp);
  EXPECT_EQ(looks, VirtualBackend::kLooksBeforeFailure - 1);
  EXPECT_EQ(scope.vb().exhausted(), 1);
  // A key typed between looks starts the count again.
  for (int i = 0; i < VirtualBackend::kLooksBeforeFailure - 10; ++i) INKEY();
  scope.vb().push_key('q');
  EXPECT_EQ(INKEY(), 'q');
  for (int i = 0; i < 20; ++i) EXPECT_EQ(INKEY(), K_NONE);
}

TEST(VirtualScreen, ReadingAKeyShowsTheScreenFirst) {
  VirtualScreenScope scope(25, 80);
  screen().put(3, 4, "Saldo", make_attr(14, 1));
  EXPECT_FALSE(scope.vb().contains("Saldo"));
  scope.vb().push_key('x');
  INKEY(kWaitForever);
  EXPECT_EQ(scope.vb().row_utf8(3).substr(4, 5), "Saldo");
  EXPECT_EQ(scope.vb().shown().at(3, 4).attr, make_attr(14, 1));
}

TEST(VirtualScreen, ScopeRestoresTheOuterScreenKeysAndBindings) {
  VirtualScreenScope outer(25, 80);
  screen().put(0, 0, "outer", kDefaultAttr);
  SETKEY(K_F2, [] {});
  KEYBOARD({'a'});
  {
    VirtualScreenScope inner(30, 100);
    EXPECT_EQ(DefRows(), 30);
    EXPECT_EQ(DefCols(), 100);
    EXPECT_FALSE(GETKEY_ACTION(K_F2));
    EXPECT_FALSE(key_waiting());
    EXPECT_EQ(LASTKEY(), 0);
    SETKEY(K_F3, [] {});
  }
  EXPECT_EQ(DefRows(), 25);
  EXPECT_EQ(screen().text(0, 0, 5), "outer");
  EXPECT_TRUE(GETKEY_ACTION(K_F2));
  EXPECT_FALSE(GETKEY_ACTION(K_F3));
  EXPECT_EQ(INKEY(), 'a');
}

TEST(Keys, SetkeyReturnsThePreviousActionToRestore) {
  VirtualScreenScope scope;
  std::vector<std::string> log;
  EXPECT_FALSE(SETKEY(K_F2, [&] { log.push_back("list"); }));
  // A list opened from F2 takes the key away and gives the old action back on closing.
  KeyAction saved = SETKEY(K_F2, nullptr);
  EXPECT_FALSE(GETKEY_ACTION(K_F2));
  SETKEY(K_F2, saved);
  scope.vb().push_keys({K_F2, 'x'});
  // E_INKEY runs the action and goes on to the next key; INKEY just answers the key.
  EXPECT_EQ(E_INKEY(), 'x');
  EXPECT_EQ(log, std::vector<std::string>{"list"});
  scope.vb().push_keys({K_F2});
  EXPECT_EQ(INKEY(kWaitForever), K_F2);
  EXPECT_EQ(log.size(), 1u);
  // An action may rebind its own key while it runs.
  SETKEY(K_F3, [&] {
    log.push_back("once");
    SETKEY(K_F3, nullptr);
  });
  scope.vb().push_keys({K_F3, K_F3});
  EXPECT_EQ(E_INKEY(), K_F3);
  EXPECT_EQ(log.back(), "once");
  // Looking without waiting: an action's key answers nothing.
  SETKEY(K_F4, [&] { log.push_back("f4"); });
  scope.vb().push_keys({K_F4});
  EXPECT_EQ(E_INKEY(kNoWait), K_NONE);
  EXPECT_EQ(log.back(), "f4");
}

TEST(Keys, ClearKeyboardDropsPushedKeysButNotTheScript) {
  VirtualScreenScope scope;
  KEYBOARD({K_UP, K_UP});
  push_key(K_ESC);
  scope.vb().push_keys({'z'});
  CLEAR_KEYBOARD();
  EXPECT_TRUE(key_waiting());  // the script: what the user types next
  EXPECT_EQ(INKEY(kWaitForever), 'z');
  EXPECT_FALSE(key_waiting());
  // Pushing one Up and reading it leaves the buffer empty (a field moved up by hand).
  KEYBOARD({K_UP});
  EXPECT_EQ(INKEY(kWaitForever), K_UP);
  EXPECT_EQ(LASTKEY(), K_UP);
  EXPECT_EQ(scope.vb().keys_left(), 0u);
  // A pushed key 0 ends a wait with 0 and leaves the script alone.
  scope.vb().push_key(K_F2);
  KEYBOARD({0});
  EXPECT_EQ(E_INKEY(), 0);
  EXPECT_EQ(scope.vb().keys_left(), 1u);
}

TEST(Keys, ResizeTakesTheNewSizeAndIsReportedOnlyWhenAsked) {
  VirtualScreenScope scope(25, 80);
  screen().put(0, 0, "keep", kDefaultAttr);
  int redraws = 0;
  std::vector<int> cols_before;
  set_resize_handler([&](const Screen& before) {
    ++redraws;
    cols_before.push_back(before.cols());
  });
  scope.vb().resize(40, 120);
  scope.vb().push_key('k');
  EXPECT_EQ(INKEY(kWaitForever), 'k');
  EXPECT_EQ(redraws, 1);
  EXPECT_EQ(DefRows(), 40);
  EXPECT_EQ(DefCols(), 120);
  EXPECT_EQ(screen().text(0, 0, 4), "keep");
  EXPECT_FALSE(REPORT_RESIZE(true));
  scope.vb().resize(30, 90);
  EXPECT_EQ(INKEY(kWaitForever), K_RESIZE);
  EXPECT_EQ(DefCols(), 90);
  EXPECT_NE(LASTKEY(), K_RESIZE + 1);
  // The handler sees the screen as it was, for what lay beyond the new edge.
  EXPECT_EQ(cols_before, (std::vector<int>{80, 120}));
}

}  // namespace
}  // namespace term
