// The detail panel of a document at 80 columns, with a long external document cut, and the
// entries listed as made from a document: its side, symbol, number and date only.
#include "cashbank/views.h"

#include "cash_fixture.h"
#include "platform/ui/window.h"

namespace cashtest {
namespace {

// One counterparty and one KP document of desk k/0001 with a 45-character external number; DELMOTA
// is opened too, the document row is made current and the counterparty table stands at its top.
class ViewsTest : public CashTest {
 protected:
  void SetUp() override {
    CashTest::SetUp();
    standard_types();
    add("KONTRAHE", {{"przeds", "01 "},
                     {"kontrahent", "     1"},
                     {"skrot", "ALFA"},
                     {"nazwa", "Alfa sp. z o.o."}});
    doc_ = add("KASA_OBR", {{"przeds", "01 "},
                            {"zaklad", "01"},
                            {"typ", "k"},
                            {"numer_ks", "0001"},
                            {"dokument", "KP "},
                            {"nr_dowodu", "KP/1"},
                            {"data_ksg", day(6)},
                            {"kontrahent", "     1"},
                            {"kwota", dec("10")},
                            {"dok_zewn", "FV "},
                            {"nr_zewn", std::string(45, '7')},
                            {"data_zewn", day(2)},
                            {"tresc", "zapl`ata"},
                            {"status1", "T"},
                            {"operator", "JAN"}});
    desk("k", "0001", "PLN", "0");
    open_set();
    // DELMOTA is opened beside the set open_set gives, since the entry tests add to it and the
    // listing reads it.
    ASSERT_TRUE(db::_OPEN_SET("DELMOTA", "S"));
    area("KASA_OBR").go_to(doc_);
    area("KONTRAHE").go_top();
  }
  uint32_t doc_ = 0;
};

TEST_F(ViewsTest, PanelCutsALongExternalDocument) {
  // The panel is drawn from screen row 10; its rows 10 to 14 are read after the refresh.
  const int h = cash::Show_dok(10);
  term::refresh();
  EXPECT_NE(scope_->vb().row_utf8(10).find("Kontrahent: ALFA       Alfa sp. z o.o."),
            std::string::npos);
  const std::string ext = scope_->vb().row_utf8(11);
  // The 45 sevens are cut to 37 followed by "...", which keeps the external date on the same
  // 80-column row.
  EXPECT_NE(ext.find("Dokument zewnętrzny: FV  " + std::string(37, '7') + "... 02.03.2026"),
            std::string::npos)
      << ext;
  EXPECT_NE(scope_->vb().row_utf8(13).find("Automatycznie: Nie"), std::string::npos);
  EXPECT_NE(scope_->vb().row_utf8(14).find("Przesłano do FK: Tak  do delmotaunków: Nie"),
            std::string::npos)
      << scope_->vb().row_utf8(14);
  // Closing the one returned handle must leave no window open.
  ui::ZWIN(h);
  EXPECT_EQ(ui::open_windows(), 0);
}

// A desk without documents shows the panel of a blank row: every label where a document's
// would stand.
TEST_F(ViewsTest, PanelOfAnEmptyListKeepsItsColumns) {
  // Draws the panel, notes the column of each of three labels found on rows 10 to 14, and closes
  // it again; positions come back in label order.
  auto columns = [&] {
    const int h = cash::Show_dok(10);
    term::refresh();
    std::vector<size_t> at;
    for (const char* label : {"Uwagi:", "Automatycznie:", "Operator:"})
      for (int r = 10; r <= 14; ++r)
        if (size_t c = scope_->vb().row_utf8(r).find(label); c != std::string::npos)
          at.push_back(c);
    ui::ZWIN(h);
    return at;
  };
  const std::vector<size_t> with_document = columns();
  ASSERT_EQ(with_document.size(), 3u);
  db::WorkArea& obr = area("KASA_OBR");
  // Going to the last record and one step further leaves the area at eof, the blank row the panel
  // then shows.
  obr.go_bottom();
  obr.skip(1);
  ASSERT_TRUE(obr.eof());
  // The blank row's labels stand at exactly the columns of the filled row.
  EXPECT_EQ(columns(), with_document);
}

TEST_F(ViewsTest, EntriesOfTheDocumentOnly) {
  // Each entry is a "Po " document whose external document is KP/1; only the side, external symbol
  // and external date vary.
  auto entry = [&](const char* kier, const char* nr, const char* dok_zewn, rt::Date data_zewn) {
    add("DELMOTA", {{"przeds", "01 "},
                    {"zaklad", "01"},
                    {"oper_kier", kier},
                    {"dokument", "Po "},
                    {"nr_dowodu", nr},
                    {"data_dok", day(6)},
                    {"dok_zewn", dok_zewn},
                    {"nr_zewn", "KP/1"},
                    {"data_zewn", data_zewn}});
  };
  entry("s", "A/1", "KP ", day(6));
  entry("z", "A/2", "KP ", day(6));  // the other side
  entry("s", "A/3", "KP ", day(7));  // another date
  entry("s", "A/4", "KW ", day(6));  // another document
  entry("s", "A/5", "KP ", day(6));
  // Only side "s", external "KP " and external date day 6 match the current document, so A/1 and
  // A/5 remain.
  const std::vector<std::string> lines = cash::entries_made_from_document();
  ASSERT_EQ(lines.size(), 2u);
  // A line starts with a blank, the symbol, a hyphen and the number, and ends with the date, here
  // "06.03.2026".
  EXPECT_EQ(lines[0].substr(0, 9), " Po -A/1 ");
  EXPECT_EQ(lines[0].substr(lines[0].size() - 10), "06.03.2026");
  EXPECT_EQ(lines[1].substr(0, 8), " Po -A/5");
}

TEST_F(ViewsTest, NoEntriesSaysSo) {
  // With no entries a message is shown; the single Enter closes it, and no key left proves it
  // waited for exactly one.
  scope_->vb().push_keys({13});
  cash::show_delmota();
  EXPECT_EQ(scope_->vb().keys_left(), 0u);
}

}  // namespace
}  // namespace cashtest
