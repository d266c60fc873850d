// Marking one side's documents: the list and its keys, the check of an earlier choice, and
// the field checks of the offset symbol and number.
#include "offsets/dialogs.h"
#include "offsets_fixture.h"
#include "platform/term/keys.h"

namespace offtest {
namespace {

using offsets::Lista;
using term::K_DOWN;
using term::K_ENTER;
using term::K_ESC;
using term::K_INS;

// The outputs of one side as the dialog keeps them.
struct Strona {
  std::string dok, nr;
  rt::Date data;
  std::string waluta;
  rt::Decimal suma;
  Lista lista;
};

class MarkingTest : public OffsetTest {
 protected:
  void SetUp() override {
    OffsetTest::SetUp();
    wpis("000001", "s", "FV", "N1", "100.00", day(1));
    wpis("000001", "s", "FV", "N2", "250.00", day(2));
    wpis("000001", "s", "FV", "E1", "40.00", day(3), "EUR");
    wpis("000001", "s", "FV", "PAID", "70.00", day(4), "PLN", "0");
    wpis("000001", "s", "KFV", "K1", "-30.00", day(5));
  }
  bool zaznacz(Strona& s, const char* kier, bool sprawdz, bool keep,
               std::initializer_list<int> keys) {
    screen_.vb().push_keys(keys);
    return offsets::zaznacz_dokumenty(rt::PADR("000001", 6), kier, s.dok, s.nr, s.data, s.waluta,
                                      s.suma, s.lista, sprawdz, keep);
  }
  static std::vector<std::string> nr(const Lista& l) {
    std::vector<std::string> v;
    for (const auto& d : l) v.push_back(rt::ALLTRIM(d.numer));
    return v;
  }
};

TEST_F(MarkingTest, KeysOfTheList) {
  struct Case {
    const char* name;
    std::vector<int> keys;
    std::vector<std::string> want;
    const char* suma;
  };
  // Listed by document date: N1, N2, E1, K1 (PAID has nothing outstanding).
  const Case cases[] = {
      {"Enter without marks takes the cursor line", {K_DOWN, K_ENTER}, {"N2"}, "250.00"},
      {"Enter with marks ignores the cursor line", {K_INS, K_ENTER}, {"N1"}, "100.00"},
      {"marks in list order, a negative lowers the total",
       {K_DOWN, K_DOWN, K_DOWN, K_INS, K_INS, K_ENTER},
       {"N1", "K1"},
       "70.00"},
      {"another currency is not marked beside the first (the message closed by Enter)",
       {K_DOWN, K_INS, K_INS, K_ENTER, K_ENTER},
       {"N2"},
       "250.00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Strona s;
    screen_.vb().push_keys({});
    for (int k : c.keys) screen_.vb().push_keys({k});
    EXPECT_TRUE(offsets::zaznacz_dokumenty(rt::PADR("000001", 6), "s", s.dok, s.nr, s.data,
                                           s.waluta, s.suma, s.lista, true, false));
    EXPECT_EQ(nr(s.lista), c.want);
    EXPECT_EQ(s.suma, kw(c.suma));
    EXPECT_EQ(rt::ALLTRIM(s.nr), c.want[0]);
    EXPECT_EQ(s.waluta, c.want[0] == "E1" ? "EUR" : "PLN");
  }
}

TEST_F(MarkingTest, EscGivesTheEarlierChoiceAndCurrencyBack) {
  Strona s;
  ASSERT_TRUE(zaznacz(s, "s", false, false, {K_DOWN, K_ENTER}));
  const Strona before = s;
  // The earlier choice is pre-marked; unmarking it and leaving with Esc changes nothing.
  ASSERT_TRUE(zaznacz(s, "s", false, false, {K_DOWN, K_INS, K_ESC}));
  EXPECT_EQ(s.lista, before.lista);
  EXPECT_EQ(s.waluta, "PLN");
  EXPECT_EQ(s.suma, kw("250"));
  // Nothing chosen before: Esc clears the outputs and answers false.
  Strona pusta;
  EXPECT_FALSE(zaznacz(pusta, "s", true, false, {K_ESC}));
  EXPECT_TRUE(pusta.lista.empty());
  EXPECT_TRUE(pusta.suma.is_zero());
}

TEST_F(MarkingTest, TheCheckKeepsAValidChoiceAndDropsAChangedOne) {
  Strona s;
  ASSERT_TRUE(zaznacz(s, "s", true, false, {K_INS, K_INS, K_ENTER}));  // N1, N2
  ASSERT_EQ(s.lista.size(), 2u);
  EXPECT_TRUE(zaznacz(s, "s", true, false, {}));
  EXPECT_EQ(s.lista.size(), 2u);
  // Two currencies (the list no longer marks them together): the check counts only entries
  // of the first one's currency.
  Strona dwie{
      rt::PADR("FV", 3),
      rt::PADR("N2", 50),
      day(2),
      "PLN",
      kw("290"),
      {dok("FV", "N2", "250.00", day(2), "s"), dok("FV", "E1", "40.00", day(3), "s", "EUR")}};
  EXPECT_TRUE(zaznacz(dwie, "s", true, false, {}));
  EXPECT_TRUE(dwie.lista.empty());
  EXPECT_EQ(rt::ALLTRIM(dwie.nr), "N2");  // the fields keep their values
  // Another workstation paid part of N1: the whole choice goes.
  db::WorkArea& d = open("DELMOTA");
  d.set_order(0);
  d.go_top();
  ASSERT_TRUE(d.lock_record());
  d.put("do_zaplaty", rt::Value(kw("60")));
  d.unlock();
  EXPECT_TRUE(zaznacz(s, "s", true, false, {}));
  EXPECT_TRUE(s.lista.empty());
}

// Ins on a document in another currency than the ones marked says why and marks nothing;
// with the others unmarked it marks.
TEST_F(MarkingTest, AnotherCurrencyIsNotMarkedAndTheUserIsToldWhy) {
  Strona s;
  ASSERT_TRUE(zaznacz(s, "s", false, false,
                      {K_DOWN, K_INS, K_INS, K_ENTER,  // N2 marked; E1 refused, the message closed
                       term::K_UP, K_INS, K_INS, K_ENTER}));  // N2 unmarked, E1 marked alone
  EXPECT_TRUE(screen_.vb().contains("Dokument jest w walucie EUR, a zaznaczone dokumenty w PLN."));
  EXPECT_TRUE(screen_.vb().contains("Kompensata obejmuje dokumenty tylko w jednej walucie."));
  EXPECT_EQ(nr(s.lista), (std::vector<std::string>{"E1"}));
  EXPECT_EQ(s.waluta, "EUR");
  EXPECT_EQ(screen_.vb().keys_left(), 0u);
}

TEST_F(MarkingTest, PayablesOfTheCurrencyOnlyOrEveryCurrencyWhenNoneIsGiven) {
  wpis("000001", "z", "FZ", "Z1", "10.00", day(1));
  wpis("000001", "z", "FZ", "Z2", "20.00", day(2), "EUR");
  Strona s;
  s.waluta = "EUR";
  ASSERT_TRUE(zaznacz(s, "z", false, true, {K_ENTER}));
  EXPECT_EQ(nr(s.lista), (std::vector<std::string>{"Z2"}));
  Strona any;  // no receivables chosen: the check is not made, every currency is listed
  ASSERT_TRUE(zaznacz(any, "z", true, true, {K_DOWN, K_ENTER}));
  EXPECT_EQ(nr(any.lista), (std::vector<std::string>{"Z2"}));
  // Payables chosen in EUR, receivables re-chosen in PLN: the payables check drops them.
  any.waluta = "PLN";
  EXPECT_TRUE(zaznacz(any, "z", true, true, {}));
  EXPECT_TRUE(any.lista.empty());
}

TEST_F(MarkingTest, OneLineListAndEqualEntriesPreMarkedTogether) {
  wpis("000002", "z", "FZ", "Z1", "10.00", day(1));
  Strona s;
  screen_.vb().push_keys({K_INS, K_ENTER});
  ASSERT_TRUE(offsets::zaznacz_dokumenty(rt::PADR("000002", 6), "z", s.dok, s.nr, s.data, s.waluta,
                                         s.suma, s.lista, false, false));
  EXPECT_EQ(nr(s.lista), (std::vector<std::string>{"Z1"}));

  wpis("000002", "z", "FZ", "Z1", "10.00", day(1));  // the same document twice
  Strona two;
  two.lista = {dok("FZ", "Z1", "10.00", day(1), "z")};
  screen_.vb().push_keys({K_ENTER});
  ASSERT_TRUE(offsets::zaznacz_dokumenty(rt::PADR("000002", 6), "z", two.dok, two.nr, two.data,
                                         two.waluta, two.suma, two.lista, false, false));
  EXPECT_EQ(two.lista.size(), 2u);
  EXPECT_EQ(two.suma, kw("20"));
}

TEST_F(MarkingTest, NoDocumentsIsToldAndTheListStaysEmpty) {
  Strona s;
  screen_.vb().push_keys({K_ENTER});
  EXPECT_TRUE(offsets::zaznacz_dokumenty(rt::PADR("000002", 6), "s", s.dok, s.nr, s.data, s.waluta,
                                         s.suma, s.lista, true, false));
  EXPECT_TRUE(screen_.vb().contains("Brak dokumentów dla wybranego kontrahenta"));
  EXPECT_TRUE(s.lista.empty());
}

TEST_F(MarkingTest, TheDisplayLineAndHeading) {
  auto l = offsets::linia_dokumentu(dok("FV", "N1", "-30", day(5), "s"), true);
  EXPECT_EQ(l.size(), 65u);
  EXPECT_EQ(l, "  FV N1             \xB3 05.03.2026 \xB3          -30.00 \xB3   PLN    \xB3* ");
  EXPECT_TRUE(offsets::zaznaczona(l));
  EXPECT_FALSE(
      offsets::zaznaczona(offsets::linia_dokumentu(dok("FV", "N1", "1", day(5), "s"), false)));
  auto h = offsets::naglowek_listy();
  // The heading's vertical lines stand above the lines' ones.
  EXPECT_EQ(h.find('\xB3'), l.find('\xB3'));
}

TEST_F(MarkingTest, NumberOfferedAndNumberInUse) {
  EXPECT_EQ(offsets::ostatni_numer("KOM"), rt::PADL("1", 50));
  wpis("000001", "s", "KOM", "7", "10.00", day(10), "PLN", "0");
  wpis("000001", "s", "KOM", "12", "10.00", day(2), "PLN", "0");
  wpis("000001", "z", "KOM", "99", "10.00", day(12), "PLN", "0");
  EXPECT_EQ(rt::ALLTRIM(offsets::ostatni_numer("KOM")), "7");
  std::string numer = rt::PADR("12", 50);
  screen_.vb().push_keys({K_ENTER});
  EXPECT_FALSE(offsets::ost_nr_dok("KOM", numer, true));
  EXPECT_TRUE(screen_.vb().contains("Dokument o symbolu \"KOM\" i numerze \"12"));
  EXPECT_TRUE(screen_.vb().contains("został już wcześniej wprowadzony"));
  numer = rt::PADR("13", 50);
  EXPECT_TRUE(offsets::ost_nr_dok("KOM", numer, true));
  // The DELMOTA order and row are the caller's again.
  db::WorkArea& d = open("DELMOTA");
  d.set_order(4);
  d.go_to(2);
  offsets::ost_nr_dok("KOM", numer, false);
  EXPECT_EQ(d.order(), 4);
  EXPECT_EQ(d.recno(), 2u);
  EXPECT_EQ(rt::ALLTRIM(numer), "7");
}

}  // namespace
}  // namespace offtest

namespace offtest {
namespace {

// DAJ_DOKUM stands in for the suite's list: it records where DOKUMENT stands, its filter and
// whether F2 is bound while the list is up, and answers a chosen symbol.
TEST_F(OffsetTest, SymbolListOnTheSymbolOrAtTheTopWithF2Unbound) {
  add("DOKUMENT", {{"przeds", "01 "},
                   {"zaklad", "01"},
                   {"dokument", "KMX"},
                   {"oper_kier", "i"},
                   {"delmota", "3"}});
  add("DOKUMENT", {{"przeds", "01 "},
                   {"zaklad", "01"},
                   {"dokument", "KAA"},
                   {"oper_kier", "i"},
                   {"delmota", "3"}});
  struct Seen {
    std::string symbol_row, filter;
    bool f2_bound;
  };
  std::vector<Seen> seen;
  rt::register_procedure("DAJ_DOKUM", [&](std::span<rt::Value> a) {
    db::WorkArea& d = open("DOKUMENT");
    seen.push_back({d.eof() ? "" : d.get("dokument").text(), d.filter_text(),
                    static_cast<bool>(term::GETKEY_ACTION(term::K_F2))});
    return rt::Value(a.size() > 4 && a[4].text() == "ZZZ" ? "KMX" : a[4].text());
  });
  term::SETKEY(term::K_F2, [] {});
  struct Case {
    const char* symbol;
    bool browse;
    bool opened;
    const char* row;
    const char* result;
  };
  const Case cases[] = {
      {"KMX", true, true, "KMX", "KMX"},   // F2 on a valid symbol: the list on it
      {"KMX", false, false, "", "KMX"},    // a valid symbol is taken as it is
      {"FV ", false, true, "KAA", "FV "},  // not an offset type: the list opens at its top
      {"ZZZ", false, true, "KAA", "KMX"},  // and takes what the list answers
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.symbol);
    seen.clear();
    std::string s = c.symbol;
    EXPECT_TRUE(offsets::sprawdz_dokument("i", s, c.browse));
    EXPECT_EQ(s, c.result);
    ASSERT_EQ(seen.size(), c.opened ? 1u : 0u);
    if (!c.opened) continue;
    EXPECT_EQ(seen[0].symbol_row, c.row);
    EXPECT_NE(seen[0].filter.find("delmota"), std::string::npos);
    EXPECT_FALSE(seen[0].f2_bound);
  }
  // The caller's F2 and DOKUMENT's state are back.
  EXPECT_TRUE(static_cast<bool>(term::GETKEY_ACTION(term::K_F2)));
  EXPECT_EQ(open("DOKUMENT").filter_text(), "");
  term::SETKEY(term::K_F2, nullptr);
}

// An offset's number is stored right-aligned in its 50 characters: the message that it is in
// use shows the number, not the blanks before it.
TEST_F(MarkingTest, NumberInUseNamedInItsMessage) {
  const std::string numer = rt::PADL("12", 50);
  wpis("000001", "s", "KOM", numer.c_str(), "10.00", day(2), "PLN", "0");
  std::string typed = numer;
  screen_.vb().push_keys({K_ENTER});
  EXPECT_FALSE(offsets::ost_nr_dok("KOM", typed, true));
  EXPECT_TRUE(screen_.vb().contains("Dokument o symbolu \"KOM\" i numerze \"12\""));
}

}  // namespace
}  // namespace offtest
