// Dod_dan_kontrah: the 21 counterparty columns appended to a report catalogue.
#include "platform/suite/counterparties/kontr_columns.h"

#include "platform/rt/text.h"
#include "platform/suite/counterparties/kontrah.h"
#include "suite_fixture.h"

namespace {

class KontrColumnsTest : public SuiteTest {
 protected:
  // Counterparty 1 fills the fields the value checks read. Counterparty 2 has no NIP and a
  // dostawca of o, which its status column shows.
  void SetUp() override {
    SuiteTest::SetUp();
    add("KONTRAHE", {{"przeds", "01 "},
                     {"kontrahent", "     1"},
                     {"skrot", "AGROMAX"},
                     {"nazwa", "Agromax"},
                     {"kod", "25001"},
                     {"nip", "1234563218"},
                     {"numer", "A-17"},
                     {"skrytka", "12"},
                     {"kod_kraju", "PL"}});
    add("KONTRAHE",
        {{"przeds", "01 "}, {"kontrahent", "     2"}, {"skrot", "BUDREX"}, {"dostawca", "o"}});
  }

  // Six columns of the caller's own, then the counterparty columns.
  void build() {
    // The caller's six columns take positions 1 to 6, so the counterparty columns start at 7.
    for (int i = 1; i <= 6; ++i)
      cat_.add(rt::Value(std::to_string(i)), "1c3  ;", "Wl`asna " + std::to_string(i));
    suite::Dod_dan_kontrah(values_, types_, titles_);
  }
  // column is 1-based, as in the catalogue. The expression is evaluated against wherever KONTRAHE
  // sits at the call, and a non-text result shows as ?.
  std::string value(size_t column) {
    const rt::Value v = values_[column - 1].eval();
    return v.is_text() ? v.text() : "?";
  }

  rt::Array values_;
  std::vector<std::string> types_, titles_;
  // Declared after the three arrays it appends to, so they are constructed before it.
  report::Catalogue cat_{values_, types_, titles_};
};

TEST_F(KontrColumnsTest, AppendsTwentyOneColumnsAfterTheCallersOwn) {
  db::WorkArea& k = open("KONTRAHE");
  k.go_to(1);
  build();
  // 6 own columns + 21 counterparty columns = 27 in each array.
  ASSERT_EQ(values_.size(), 27u);
  ASSERT_EQ(types_.size(), 27u);
  ASSERT_EQ(titles_.size(), 27u);
  EXPECT_EQ(titles_[5], "Wl`asna 6");  // the caller's columns stay as they were
  EXPECT_EQ(types_[5], "1c3  ;");

  // Type string and title of columns 7 to 27 in order. Status, column 21, alone has no DajKontr
  // expression, and the Skrytka column 24 uses 18 ahead of Numer's 17.
  const std::vector<std::pair<const char*, const char*>> expected = {
      {"1c10 ;DajKontr ( 1 )", "Skro`t kontrahenta"},
      {"1c70 ;DajKontr ( 2 )", "Nazwa kontrahenta"},
      {"1c23 ;DajKontr ( 3 )", "Miasto kontrahenta"},
      {"1c43 ;DajKontr ( 4 )", "Ulica kontrahenta"},
      {"1c7  ;DajKontr ( 5 )", "Nr domu kontrahenta"},
      {"1c7  ;DajKontr ( 6 )", "Nr mieszkania kontrahenta"},
      {"1c5  \"99-999\";DajKontr ( 7 )", "Kod pocztowy kontrahenta"},
      {"1c23 ;DajKontr ( 8 )", "Poczta kontrahenta"},
      {"1c13 ;DajKontr ( 9 )", "NIP kontrahenta"},  // "123-456-32-18"
      {"1c14 ;DajKontr ( 10 )", "REGON kontrahenta"},
      {"1c3  ;DajKontr ( 11 )", "Nr grupy kontrahenta"},
      {"1c20 ;DajKontr ( 12 )", "Telefon kontrahenta"},
      {"1c20 ;DajKontr ( 13 )", "Teleks kontrahenta"},
      {"1c20 ;DajKontr ( 14 )", "Fax kontrahenta"},
      {"1s2", "Status kontrahenta"},
      {"1c40 ;DajKontr ( 15 )", "Uwagi o kontrahencie"},
      {"1c30 ;DajKontr ( 16 )", "Osoba uprawniona"},
      {"1c7  ;DajKontr ( 18 )", "Skrytka pocztowa kontrahenta"},
      {"1c10 ;DajKontr ( 17 )", "Numer kontrahenta"},
      {"1c12 ;DajKontr ( 27 )", "NIP UE kontrahenta"},  // "PL1234563218"
      {"1c  2;DajKontr(40)", "Kod kraju kontrahenta"},
  };
  for (size_t i = 0; i < expected.size(); ++i) {
    // Failures name the 1-based column, i + 7.
    SCOPED_TRACE(i + 7);
    EXPECT_EQ(types_[i + 6], expected[i].first);
    EXPECT_EQ(titles_[i + 6], expected[i].second);
  }
  EXPECT_EQ(rt::TRIM(value(7)), "AGROMAX");
  // Column 15 gives the NIP with dashes; its 13 characters match the width 13 above.
  EXPECT_EQ(value(15), "123-456-32-18");
  EXPECT_EQ(value(21), "a");  // a blank status counts as "a"
  EXPECT_EQ(rt::TRIM(value(24)), "12");
  EXPECT_EQ(rt::TRIM(value(25)), "A-17");
  EXPECT_EQ(value(26), "PL1234563218");
}

TEST_F(KontrColumnsTest, BlocksFollowTheRowTheCallerPositions) {
  db::WorkArea& k = open("KONTRAHE");
  k.go_to(2);  // no tax number: its columns take the field's width, never 0
  // The NIP columns, 15 and 26, are sized when built: 13 and 12 for counterparty 1, but 14 each
  // here.
  build();
  EXPECT_EQ(types_[14], "1c14 ;DajKontr ( 9 )");
  EXPECT_EQ(types_[25], "1c14 ;DajKontr ( 27 )");
  EXPECT_EQ(types_[7], "1c70 ;DajKontr ( 2 )");  // the declared width, not the row's text
  EXPECT_EQ(value(21), "o");
  // Values, unlike widths, follow the row positioned at evaluation, so back on counterparty 1
  // column 7 reads AGROMAX.
  k.go_to(1);
  EXPECT_EQ(rt::TRIM(value(7)), "AGROMAX");
  // A row whose counterparty is missing leaves KONTRAHE at its end: blank fields, status "a".
  k.go_bottom();
  // Skipping past the last row puts KONTRAHE at its end, as a lookup that finds no counterparty
  // would.
  k.skip(1);
  ASSERT_TRUE(k.eof());
  EXPECT_EQ(rt::TRIM(value(7)), "");
  EXPECT_EQ(value(21), "a");
  // Column 15 at the end matches whatever DAJ_NIP returns for an empty number.
  EXPECT_EQ(value(15), suite::DAJ_NIP(""));
}

}  // namespace
