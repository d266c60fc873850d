// Entry forms read on the virtual screen with scripted keys.
#include <gtest/gtest.h>

#include "platform/rt/date.h"
#include "platform/rt/text.h"
#include "platform/term/keys.h"
#include "platform/term/terminal.h"
#include "platform/ui/colours.h"
#include "platform/ui/get.h"
#include "platform/ui/messages.h"

namespace {

using rt::Decimal;
using rt::Value;
using namespace term;
using namespace ui;

class ReadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_colours();
    EditBuffer::set_insert_mode(false);
  }
  VirtualBackend& vb() { return scope_.vb(); }
  // What the active field's name is when the key `probe` comes (bound for the test).
  void probe_active(int probe, std::vector<std::string>* seen) {
    SETKEY(probe, [seen] { seen->push_back(GETACTIVE() ? GETACTIVE()->name() : "-"); });
  }
  VirtualScreenScope scope_;
};

TEST_F(ReadTest, ValidRefusesAndKeepsTheCursorInTheField) {
  Decimal a = 0;
  std::string b = "xx";
  int valid_calls = 0, entered_b = 0;
  std::vector<std::string> seen;
  probe_active(K_F9, &seen);
  GetList list;
  list.add(2, 10, ref(a), "999", "a").valid([&](Get& g) {
    ++valid_calls;
    return g.var_get().num() > 0;
  });
  list.add(3, 10, ref(b), "XX", "b").on_enter([&](Get&) { ++entered_b; });
  vb().push_keys({K_ENTER, K_F9, K_DOWN, K_F9, '5', K_ENTER, K_F9, K_CTRL_W});
  READMODAL(list);
  EXPECT_EQ(a, Decimal(5));
  EXPECT_EQ(valid_calls, 3);  // Enter and Down refused, Enter after "5" accepted
  EXPECT_EQ(entered_b, 1);
  EXPECT_EQ(seen, (std::vector<std::string>{"A", "A", "B"}));
  EXPECT_EQ(LASTKEY(), K_CTRL_W);
  EXPECT_EQ(vb().exhausted(), 0);
}

// Keeps the text of every picture shown, so a message can be asked for after it closed.
class RecordingBackend : public VirtualBackend {
 public:
  void flush(const Screen& s) override {
    VirtualBackend::flush(s);
    for (const auto& row : s.dump_utf8()) seen += row + "\n";
  }
  std::string seen;
};

// Puts a recording back end in place of the virtual one for the rest of the test.
RecordingBackend& install_recording() {
  auto owned = std::make_unique<RecordingBackend>();
  RecordingBackend& rec = *owned;
  install(std::move(owned));
  return rec;
}

TEST_F(ReadTest, ImpossibleDateKeepsTheFieldAndSaysWhy) {
  RecordingBackend& rec = install_recording();
  rt::Date d;
  std::vector<std::string> seen;
  probe_active(K_F9, &seen);
  GetList list;
  list.add(5, 5, ref(d), "@D", "data");
  rec.push_text("31022026");                         // the field is full; Enter tries to leave it
  rec.push_keys({K_ENTER, K_ESC, K_F9, kKeyCtrlY});  // Esc closes the message, not the form
  rec.push_text("01032026");
  rec.push_keys({K_ENTER});
  READMODAL(list);
  EXPECT_NE(rec.seen.find("Niepoprawna data"), std::string::npos);
  EXPECT_EQ(seen, (std::vector<std::string>{"DATA"}));
  EXPECT_EQ(d, rt::Date::from_ymd(2026, 3, 1));
  EXPECT_EQ(screen().text(5, 5, 10), "01.03.2026");
}

// "12,345.67" typed into an amount: the comma is the decimal point, and the second separator
// is refused with a message (Esc closes it) instead of being dropped; the field keeps the
// cursor and the amount is typed again. A point in a whole number is refused the same way.
TEST_F(ReadTest, ASecondDecimalPointIsRefusedAloud) {
  RecordingBackend& rec = install_recording();
  Decimal kwota = 0, ile = 0;
  GetList list;
  list.add(5, 5, ref(kwota), "999 999 999 999.99", "kwota");
  list.add(6, 5, ref(ile), "999", "ile");
  rec.push_text("12,34");
  rec.push_keys({'.', K_ESC});
  rec.push_keys({kKeyCtrlY});
  rec.push_text("12345,67");
  rec.push_keys({K_ENTER, '1', ',', K_ESC, '2', K_ENTER});
  READMODAL(list);
  EXPECT_NE(rec.seen.find("Przecinek dziesiętny można wpisać tylko raz !"), std::string::npos);
  EXPECT_NE(rec.seen.find("W tym polu wpisuje się liczbę całkowitą !"), std::string::npos);
  EXPECT_EQ(kwota, *Decimal::parse("12345.67"));
  EXPECT_EQ(ile, Decimal(12));
  EXPECT_EQ(rec.exhausted(), 0);
}

// A field refused by VALID or as an impossible date takes a new value from the first
// character typed, as when it was entered: nothing typed is added to the refused value.
TEST_F(ReadTest, AValueTypedAfterARefusalStartsAfresh) {
  RecordingBackend& rec = install_recording();
  Decimal kwota = 0;
  rt::Date d;
  std::string kod = "AB";
  GetList list;
  list.add(5, 5, ref(kwota), "999999999999.99", "kwota").valid([](Get& g) {
    if (g.var_get().num() <= Decimal(5000)) return true;
    KOM3("Za duzo", 0, 0, 3);
    return false;
  });
  list.add(6, 5, ref(d), "@D", "data");
  list.add(7, 5, ref(kod), "XXX", "kod").valid([](Get& g) {
    return rt::TRIM(g.var_get().text()) != "ZZ";
  });
  rec.push_text("20000");
  rec.push_keys({K_ENTER, K_ESC});  // refused; Esc closes the message
  rec.push_text("1000");
  rec.push_keys({K_ENTER});
  rec.push_text("31022026");  // fills the field: refused as "Niepoprawna data"
  rec.push_keys({K_ESC});
  rec.push_text("16122026");
  rec.push_text("ZZ");
  rec.push_keys({K_ENTER});
  rec.push_text("Q");
  rec.push_keys({K_CTRL_W});
  READMODAL(list);
  EXPECT_EQ(kwota, Decimal(1000));
  EXPECT_EQ(d, rt::Date::from_ymd(2026, 12, 16));
  EXPECT_EQ(kod, "Q  ");
  EXPECT_EQ(screen().text(5, 5, 15), "        1000.00");
  EXPECT_EQ(rec.exhausted(), 0);
}

// Typed ahead from paper without waiting for the refusal: the character that closes the
// message is the first of the new value, so "1500" is 1500.00, not 500.00, and a date typed
// again lands whole, not as "01.22.026".
TEST_F(ReadTest, KeysTypedAheadOverARefusalLandInTheField) {
  RecordingBackend& rec = install_recording();
  Decimal kwota = 0;
  rt::Date d;
  GetList list;
  list.add(5, 5, ref(kwota), "999999999999.99", "kwota").valid([](Get& g) {
    if (g.var_get().num() <= Decimal(5000)) return true;
    KOM3("Za duzo");
    return false;
  });
  list.add(6, 5, ref(d), "@D", "data");
  std::string kod = "A";
  list.add(7, 5, ref(kod), "X", "kod");
  rec.push_text("20000");
  rec.push_keys({K_ENTER});
  rec.push_text("1500");
  rec.push_keys({K_ENTER});
  rec.push_text("31022026");  // typed full, the date is left and refused
  rec.push_text("30122026");
  rec.push_keys({K_CTRL_W});
  READMODAL(list);
  EXPECT_NE(rec.seen.find("Za duzo"), std::string::npos);
  EXPECT_NE(rec.seen.find("Niepoprawna data"), std::string::npos);
  EXPECT_EQ(kwota, Decimal(1500));
  EXPECT_EQ(d, rt::Date::from_ymd(2026, 12, 30));
  EXPECT_EQ(screen().text(6, 5, 10), "30.12.2026");
  EXPECT_EQ(rec.exhausted(), 0);
}

// A third decimal digit typed into an amount is refused aloud and the amount keeps two.
TEST_F(ReadTest, ADigitPastTheLastDecimalPlaceIsRefusedAloud) {
  RecordingBackend& rec = install_recording();
  Decimal kwota = 0;
  GetList list;
  list.add(5, 5, ref(kwota), "999 999 999 999.99", "kwota");
  rec.push_text("12,345");
  rec.push_keys({K_ESC, K_ENTER});
  READMODAL(list);
  EXPECT_NE(rec.seen.find("Za dużo cyfr po przecinku !"), std::string::npos);
  EXPECT_EQ(kwota, *Decimal::parse("12.34"));
  EXPECT_EQ(rec.exhausted(), 0);
}

TEST_F(ReadTest, WhenSkipsAFieldInTheDirectionOfTravel) {
  std::string a = "a", b = "b", c = "c";
  std::vector<std::string> seen;
  probe_active(K_F9, &seen);
  GetList list;
  list.add(1, 1, ref(a), "X", "a");
  list.add(2, 1, ref(b), "X", "b").when([](Get&) { return false; });
  list.add(3, 1, ref(c), "X", "c");
  vb().push_keys({K_DOWN, K_F9, K_UP, K_F9, K_CTRL_W});
  READMODAL(list);
  EXPECT_EQ(seen, (std::vector<std::string>{"C", "A"}));
}

TEST_F(ReadTest, DownPastTrailingSkippedFieldsDoesNotConfirmTheRead) {
  std::string a = "a", b = "bb", c = "c";
  GetList list;
  list.add(1, 1, ref(a), "X");
  list.add(2, 1, ref(b), "XX");
  list.add(3, 1, ref(c), "X").when([](Get&) { return false; });
  vb().push_keys({K_DOWN, K_DOWN});
  vb().push_text("x");  // typed into the second field: Down left the cursor there
  vb().push_keys({K_CTRL_W});
  READMODAL(list);
  EXPECT_EQ(LASTKEY(), K_CTRL_W);
  EXPECT_EQ(vb().keys_left(), 0u);
  EXPECT_EQ(b, "x ");
  EXPECT_EQ(c, "c");
}

TEST_F(ReadTest, ReadWithNoFieldToEnterEndsWithoutAKey) {
  std::string a = "a";
  GetList list;
  list.add(1, 1, ref(a), "X").when([](Get&) { return false; });
  vb().push_keys({'z'});
  READMODAL(list);
  EXPECT_EQ(vb().keys_left(), 1u);
  EXPECT_EQ(a, "a");
}

TEST_F(ReadTest, NestedFormInAHotKeyGivesTheOuterFieldBack) {
  std::string outer = "o", inner = "i";
  std::vector<std::string> seen;
  probe_active(K_F9, &seen);
  GetList list;
  list.add(1, 1, ref(outer), "X", "outer").hot_key(K_F2, [&] {
    GetList nested;
    nested.add(5, 1, ref(inner), "X", "inner");
    READMODAL(nested);  // "n" fills it, Enter ends the nested read
  });
  vb().push_keys({K_F2, 'n', K_ENTER, K_F9, K_CTRL_W});
  READMODAL(list);
  EXPECT_EQ(inner, "n");
  EXPECT_EQ(seen, (std::vector<std::string>{"OUTER"}));
  EXPECT_EQ(LASTKEY(), K_CTRL_W);
}

TEST_F(ReadTest, EscPutsBackEveryValueOfTheRead) {
  std::string a = "abc", b = "def";
  GetList list;
  list.add(1, 1, ref(a), "XXX");
  list.add(2, 1, ref(b), "XXX");
  vb().push_text("zz");
  vb().push_keys({K_ENTER});
  vb().push_text("yy");
  vb().push_keys({K_ESC});
  EXPECT_FALSE(READMODAL(list));
  EXPECT_EQ(a, "abc");
  EXPECT_EQ(b, "def");
  EXPECT_EQ(LASTKEY(), K_ESC);
  EXPECT_EQ(screen().text(1, 1, 3), "abc");
}

TEST_F(ReadTest, ConfirmingKeysEndTheReadAndKeepTheValues) {
  for (int key : {K_PGUP, K_PGDN, K_CTRL_W, K_CTRL_ENTER, K_ENTER}) {
    VirtualScreenScope inner;
    std::string a = "abc";
    GetList list;
    list.add(1, 1, ref(a), "XXX");
    inner.vb().push_keys({'q', key});
    EXPECT_TRUE(READMODAL(list)) << key;
    EXPECT_EQ(a, "q  ") << key;
    EXPECT_EQ(LASTKEY(), key);
    EXPECT_EQ(inner.vb().exhausted(), 0) << key;
  }
}

TEST_F(ReadTest, ExitStateSetByValidEndsTheReadAsEnter) {
  std::string a = "a", b = "b";
  int entered_a = 0;
  GetList list;
  list.add(1, 1, ref(a), "X").on_enter([&](Get&) { ++entered_a; });
  list.add(2, 1, ref(b), "X").valid([](Get&) {
    Get* g = GETACTIVE();
    if (g->exit_state() >= GE_UP && g->exit_state() <= GE_BOTTOM) g->set_exit_state(GE_ENTER);
    return true;
  });
  vb().push_keys({K_ENTER, K_UP});  // Up from the last field becomes Enter: the read ends
  READMODAL(list);
  EXPECT_EQ(entered_a, 1);
  EXPECT_EQ(vb().exhausted(), 0);
}

TEST_F(ReadTest, MyreadReadsTheFieldsAddedSinceTheLastReadAndEmptiesTheList) {
  std::string a = "a", b = "b", c = "c";
  int entered_a = 0;
  GetList list;
  list.add(1, 1, ref(a), "X").on_enter([&](Get&) { ++entered_a; });
  list.add(2, 1, ref(b), "X");
  vb().push_keys({K_ENTER, 'q', K_ENTER});  // "q" fills the last field, Enter ends the read
  MYREAD(list, {K_F2});
  EXPECT_TRUE(list.empty());
  EXPECT_EQ(b, "q");
  list.add(3, 1, ref(c), "X");
  vb().push_keys({K_PGUP});
  MYREAD(list);
  EXPECT_EQ(entered_a, 1);
  EXPECT_EQ(LASTKEY(), K_PGUP);
  EXPECT_EQ(screen().text(2, 1, 1), "q");  // earlier fields stay drawn
}

TEST_F(ReadTest, FieldHotKeyChangesTheValueAndGivesTheKeyBack) {
  std::string a = "   ", b = "   ";
  int global_f2 = 0;
  SETKEY(K_F2, [&] { ++global_f2; });
  GetList list;
  list.add(1, 1, ref(a), "XXX").hot_key(K_F2, [&] { a = "PLN"; });
  list.add(2, 1, ref(b), "XXX");
  vb().push_keys({K_F2, K_ENTER, K_F2, K_ENTER});
  READMODAL(list);
  EXPECT_EQ(a, "PLN");
  EXPECT_EQ(screen().text(1, 1, 3), "PLN");
  EXPECT_EQ(global_f2, 1);  // F2 in the second field is the caller's binding again
  EXPECT_TRUE(static_cast<bool>(GETKEY_ACTION(K_F2)));
  SETKEY(K_F2, nullptr);
}

TEST_F(ReadTest, ReadParAcceptsOnlyWhatTheValidBlockAccepts) {
  Value v = 3;
  vb().push_keys({'4', K_ENTER, K_BS, '7', K_ENTER});
  EXPECT_TRUE(READ_PAR(4, 20, ref(v), "99", [](const Value& x) { return x.num() >= 5; }));
  EXPECT_EQ(v.num(), Decimal(7));
  EXPECT_EQ(LASTKEY(), K_ENTER);

  vb().push_keys({K_UP});  // a one-row read leaves on Up so the row loop can move
  EXPECT_TRUE(READ_PAR(4, 20, ref(v), "99"));
  EXPECT_EQ(LASTKEY(), K_UP);

  vb().push_keys({'9', K_ESC});
  EXPECT_FALSE(READ_PAR(4, 20, ref(v), "99"));
  EXPECT_EQ(v.num(), Decimal(7));
  EXPECT_EQ(screen().text(4, 20, 2), " 7");
}

TEST_F(ReadTest, TakNieFieldSwitchesWithSpace) {
  bool split = false;
  GetList list;
  TAKNIE(list, 5, 10, "Split:", ref(split));
  EXPECT_EQ(screen().text(5, 10, 10), "Split: Nie");
  vb().push_keys({' ', K_ENTER});
  READMODAL(list);
  EXPECT_TRUE(split);
  EXPECT_EQ(screen().text(5, 17, 3), "Tak");
}

TEST_F(ReadTest, FieldsShowTheirColoursActiveAndInactive) {
  std::string a = "ab", b = "cd";
  Attr seen_active = 0;
  GetList list;
  list.add(1, 1, ref(a), "XX");
  list.add(2, 1, ref(b), "XX");
  SETKEY(K_F9, [&] { seen_active = screen().at(1, 1).attr; });
  vb().push_keys({K_F9, K_CTRL_W});
  READMODAL(list);
  EXPECT_EQ(seen_active, set_attr(0, kBar));
  EXPECT_EQ(screen().at(1, 1).attr, set_attr(0, kValue));
  EXPECT_EQ(screen().at(2, 1).attr, set_attr(0, kValue));
}

TEST_F(ReadTest, SavegetsPutsTheCallersFormAsideForANestedForm) {
  std::string outer = "o", inner = "i";
  default_getlist().add(1, 1, ref(outer), "X", "outer");
  SavedGets saved = SAVEGETS();
  EXPECT_TRUE(default_getlist().empty());
  default_getlist().add(2, 1, ref(inner), "X", "inner");
  vb().push_keys({'n', K_ENTER});
  MYREAD(default_getlist());
  EXPECT_EQ(inner, "n");
  RESTGETS(std::move(saved));
  ASSERT_EQ(default_getlist().size(), 1u);
  EXPECT_EQ(default_getlist()[0].name(), "OUTER");
  default_getlist().clear();
}

TEST_F(ReadTest, QeledycjaAnswersThePreviousFlag) {
  QELEDYCJA(false);
  EXPECT_FALSE(QELEDYCJA(true));
  EXPECT_TRUE(QELEDYCJA());
  EXPECT_TRUE(QELEDYCJA(false));
}

TEST_F(ReadTest, WyborSlTakesTheChosenRowsKeyAndEscKeepsTheOldOne) {
  const std::vector<std::string> rows = {"A", "B", "C"};
  size_t current = 0;
  auto block = [&](Value& id, int mode) {
    if (mode == 0) {
      for (size_t i = 0; i < rows.size(); ++i)
        if (id.is_char() && rows[i] == id.text()) current = i;
      return true;
    }
    current = 2;  // the user picked the third row
    return true;
  };
  auto key = [&] { return Value(rows[current]); };
  auto show = [&] { return "bank " + rows[current]; };
  Value id = "A";
  vb().push_keys({K_F2, K_ENTER});
  EXPECT_TRUE(WYBOR_SL(3, 3, id, key, show, block));
  EXPECT_EQ(id.text(), "C");
  EXPECT_EQ(screen().text(3, 3, 6), "bank C");
  vb().push_keys({K_F2, K_ESC});
  Value id2 = "B";
  EXPECT_FALSE(WYBOR_SL(3, 3, id2, key, show, block));
  EXPECT_EQ(id2.text(), "B");
  EXPECT_EQ(current, 1u);  // positioned back on the row of the kept id
}

}  // namespace
