// The calculation table printed from a memo, its frame lines, the payment-date cell and the
// preview of a note.
#include "notes/podglad.h"

#include "notes/memo.h"
#include "notes/zapis.h"
#include "notes_fixture.h"
#include "platform/print/device.h"
#include "platform/print/print.h"
#include "platform/rt/vars.h"
#include "platform/suite/interest/czastki.h"
#include "platform/term/keys.h"
#include "platform/ui/picture_edit.h"
#include "settlement/dodaj_nowy.h"
#include "settlement/settlement.h"

namespace {

using namespace notetest;
using notes::kSep;

std::string memo3() {
  return notes::linia_noty(element("Fv ", "F/1"), dec("10000"), dec("10000"), dec("97.54"), 43) +
         notes::linia_noty(element("Fv ", "F/2"), dec("10000"), dec("10000"), dec("76.17"), 43) +
         notes::linia_noty(element("Fv ", "FAKTURA/2022/01/000123"), dec("0.10"), dec("0.10"),
                           dec("1234.50"), 7);
}

TEST(WierszeNoty, RowsTotalsAndWidths) {
  struct Case {
    int szer;
    bool graf;
    int notods;
    size_t dlugosc;
  };
  for (const Case& c :
       {Case{29, true, 1, 1 + 31 + 1 + 94 + 1 + 12 + 1},
        Case{10, true, 1, 1 + 12 + 1 + 94 + 1 + 12 + 1}, Case{0, false, 1, 1 + 94 + 1 + 12 + 1},
        Case{29, true, 3, 1 + 31 + 1 + 94 + 1}}) {
    SCOPED_TRACE(c.szer);
    std::vector<std::string> rows;
    const auto s = notes::wiersze_noty(
        memo3(), c.szer, c.graf, c.notods, [](std::string_view) { return day(1, 3, 2022); },
        [&](const std::string& r) { rows.push_back(r); });
    ASSERT_EQ(s.wierszy, 3);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(s.wartosc, dec("20000.10"));
    EXPECT_EQ(s.nie_zapl, dec("20000.10"));
    EXPECT_EQ(s.odsetki, dec("1408.21"));
    for (const auto& r : rows) EXPECT_EQ(r.size(), c.dlugosc) << r;
    const char v = c.graf ? kSep : '|';
    EXPECT_EQ(rows[0].front(), v);
    EXPECT_EQ(rows[0].back(), v);
    EXPECT_EQ(rows[0].find(c.graf ? '|' : kSep), std::string::npos);
    if (c.szer == 10) {
      EXPECT_EQ(rows[2].substr(1, 12), " Fv  FAKTUR ");
    }
    if (c.szer == 0) {
      EXPECT_EQ(rows[0].substr(0, 13), "| 17.01.2022 ");
    }
    if (c.notods < 3) {
      EXPECT_NE(rows[0].find(" 01.03.2022 "), std::string::npos);
    }
  }
}

TEST(WierszeNoty, LastTextWithoutLineEndAndDamagedLines) {
  std::string memo = memo3();
  memo.resize(memo.size() - 2);  // the last line loses its CR LF
  memo = "text typed by hand\r\n" + memo;
  std::vector<std::string> rows;
  const auto s = notes::wiersze_noty(
      memo, 29, true, 3, [](std::string_view) { return rt::Date(); },
      [&](const std::string& r) { rows.push_back(r); });
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(s.odsetki, dec("1408.21"));
  // Printed whole, dated the due date plus the days, whatever dm_notods says.
  EXPECT_EQ(rows[2].substr(0, 5), std::string(1, kSep) + " Fv ");
  EXPECT_EQ(rows[2].size(), 1 + 151 + 1 + 12 + 1);
  EXPECT_EQ(rows[2].substr(153, 12), " 07.02.2022 ");
  EXPECT_TRUE(notes::wiersze_noty("", 29, true, 1, {}, {}).wierszy == 0);
}

TEST(LinieTabeli, WidthsWithAndWithoutTheDateColumn) {
  const auto a = notes::linie_tabeli(29, true);
  const auto b = notes::linie_tabeli(0, false);
  for (const auto& l : {a.gora, a.glowa, a.separator, a.dol})
    EXPECT_EQ(l.size(), 1u + 31 + 1 + 94 + 1 + 12 + 1) << l;
  for (const auto& l : {b.gora, b.glowa, b.separator, b.dol}) EXPECT_EQ(l.size(), 1u + 94 + 1) << l;
  EXPECT_EQ(a.gora.substr(0, 1) + a.gora.substr(32, 1) + a.gora.substr(a.gora.size() - 1),
            "\xDA\xC2\xBF");
  EXPECT_EQ(b.dol.substr(0, 1) + b.dol.substr(13, 1), "\xC0\xC1");
  EXPECT_EQ(a.glowa.substr(0, 11), std::string(1, kSep) + " Dokument ");
  EXPECT_NE(a.glowa.find(rt::_P("Data zapl`.")), std::string::npos);
  EXPECT_EQ(b.glowa.find("Dokument"), std::string::npos);
}

class PodgladTest : public NotesTest {
 protected:
  void SetUp() override {
    NotesTest::SetUp();
    rt::declare_public("p_licz_wie", rt::Value(60));
    rt::declare_public("p_graf", rt::Value(true));
    rt::declare_public("p_nazwa_p", rt::Value("Firma"));
    rt::declare_public("p_nazwa_z", rt::Value("Centrala"));
    rt::declare_public("dm_notods", rt::Value(1));
    notes::Nota n;
    n.nr_kont = "     1";
    n.oper_kier = "s";
    n.symbol = "No";
    n.text_dowodu = "4";
    n.nr_dowodu = 4;
    n.waluta = "PLN";
    n.d_zapl = day(15, 3, 2022);
    n.data_plat = day(29, 3, 2022);
    n.noty = {element("Fv ", "F/1"), element("Fv ", "F/2")};
    n.odsetki = {dec("97.54"), dec("76.17")};
    n.wartosc = dec("173.71");
    n.ile_dok = 2;
    // As a note is stored: its calculation lines, then each document's parts.
    const suite::Czastka c1{day(16, 3, 2022), dec("0"), 43, dec("97.54"), "", "", {}};
    const suite::Czastka c2{day(16, 3, 2022), dec("0"), 43, dec("76.17"), "", "", {}};
    n.memo =
        notes::linia_noty(n.noty[0], dec("10000"), dec("10000"), dec("97.54"), 43) +
        notes::linia_noty(n.noty[1], dec("10000"), dec("6000"), dec("76.17"), 43) +
        suite::zapisz_czastki({{"Fv ", "F/1", "     1", {c1}}, {"Fv ", "F/2", "     1", {c2}}});
    nota_ = notes::zapisz_note(n).recno;
    ASSERT_NE(nota_, 0u);
    db::WorkArea& k = open("KONTRAHE");
    k.go_to(1);
    db::select_area(open("DELMOTA").number());
  }
  print::CaptureScope capture_;
  uint32_t nota_ = 0;
};

TEST_F(PodgladTest, PaymentDateCellByTheSetting) {
  at(f2_);
  db::WorkArea& d = open("DELMOTA");
  ASSERT_TRUE(d.lock_record(f2_));
  d.put("data_plat", rt::Value(day(5, 2, 2022)));
  d.unlock();
  const std::string l1 = element("Fv ", "F/1"), l2 = element("Fv ", "F/2");
  // 1: the latest due date of the documents this note charged, for every line.
  EXPECT_EQ(notes::OstDaPlat("     1", "s", "No ", "4", l1, 1), day(5, 2, 2022));
  EXPECT_TRUE(notes::OstDaPlat("     1", "s", "No ", "9", l1, 1).empty());
  // 2: the latest payment of the document the line names, of this counterparty only.
  payment("Fv ", "F/2", "100.00", day(20, 2, 2022), "2");
  add("PLATNOSC", {{"przeds", "01 "},
                   {"zaklad", "01"},
                   {"oper_kier", "s"},
                   {"kontrahent", "     2"},
                   {"dokument", "Fv "},
                   {"nr_dowodu", "F/2"},
                   {"waluta", "PLN"},
                   {"kwota", dec("5")},
                   {"data_zapl", day(1, 4, 2022)}});
  EXPECT_EQ(notes::OstDaPlat("     1", "s", "No ", "4", l2, 2), day(20, 2, 2022));
  EXPECT_TRUE(notes::OstDaPlat("     1", "s", "No ", "4", l1, 2).empty());
}

// The documents of the note are those its text names: F/2, due 5 February, charged by note 4
// and then by a later note 5 that took its marks, still gives note 4 its due date.
TEST_F(PodgladTest, TheDueDateCellCountsTheDocumentsTheNotesTextNames) {
  db::WorkArea& d = at(f2_);
  ASSERT_TRUE(d.lock_record(f2_));
  d.put("data_plat", rt::Value(day(5, 2, 2022)));
  d.put("nr_noty", rt::Value(rt::PADR("5", 50)));
  d.unlock();
  EXPECT_EQ(notes::OstDaPlat("     1", "s", "No ", "4", element("Fv ", "F/1"), 1), day(5, 2, 2022));
}

// F/2, renumbered F/2A by the register's save, is still the document note 4's line F/2 names:
// the due-date cell counts its due date, the payment-date cell its payment (made under the new
// number), while the note's text keeps F/2.
TEST_F(PodgladTest, ACellOfADocumentRenumberedSinceFindsItThroughTheNote) {
  settlement::register_procedures();
  db::WorkArea& d = at(f2_);
  ASSERT_TRUE(d.lock_record(f2_));
  d.put("data_plat", rt::Value(day(5, 2, 2022)));
  d.unlock();
  {
    rt::PrivateFrame frame;
    frame.declare("_oper_kier", "s");
    rt::set_var("p_fk", false);
    rt::set_var("p_ksiega", false);
    at(f2_);
    keys({term::K_ENTER, ui::kKeyCtrlY});
    text("F/2A");
    keys({term::K_CTRL_W, term::K_ENTER});
    settlement::dodaj_nowy(false, false, false);
    EXPECT_EQ(screen_->keys_left(), 0u);
  }
  ASSERT_EQ(rt::TRIM(at(f2_).get("nr_dowodu").text()), "F/2A");
  payment("Fv ", "F/2A", "100.00", day(20, 2, 2022), "2");
  const std::string l2 = element("Fv ", "F/2");
  EXPECT_NE(at(nota_).get("opis").text().find(rt::PADR("F/2", 50)), std::string::npos);
  EXPECT_EQ(notes::OstDaPlat("     1", "s", "No ", "4", l2, 1), day(5, 2, 2022));
  EXPECT_EQ(notes::OstDaPlat("     1", "s", "No ", "4", l2, 2), day(20, 2, 2022));
}

TEST_F(PodgladTest, PreviewOfTheNoteEntry) {
  at(nota_);
  db::select_area(open("DELMOTA").number());
  EXPECT_TRUE(notes::View_note());
  const std::string out = capture_.last();
  EXPECT_NE(out.find("P: Firma"), std::string::npos);
  EXPECT_NE(out.find("Dla kontrahenta ALFA Alfa sp. z o.o."), std::string::npos);
  EXPECT_NE(out.find(rt::_P("note` odsetkowa` No  4 z dnia 15.03.2022 (PLN) sporza`dzono")),
            std::string::npos);
  EXPECT_NE(
      out.find(rt::_P("L`a`czna wartos`c` odsetek                  :                 173.71")),
      std::string::npos);
  EXPECT_NE(out.find("16 000.00"), std::string::npos);
  EXPECT_NE(out.find(" 31.01.2022 \xB3\r\n"), std::string::npos);  // the payment-date cell
  EXPECT_EQ(out.find("^^^"), std::string::npos);  // the parts lines are not rows of the table
}

TEST_F(PodgladTest, PreviewOfAPartsSectionPrintsThePartsReport) {
  db::WorkArea& d = at(nota_);
  suite::Czastka c{day(16, 3, 2022), dec("0"), 43, dec("97.54"), "", "", {}};
  ASSERT_TRUE(d.lock_record(nota_));
  d.put("opis", rt::Value(suite::zapisz_czastki({{"Fv ", "F/1", "     1", {c}}})));
  d.unlock();
  db::select_area(d.number());
  EXPECT_TRUE(notes::View_note());
  const std::string out = capture_.last();
  EXPECT_NE(out.find(rt::_P("Podsumowanie: ")), std::string::npos);
  EXPECT_NE(out.find("           97.54"), std::string::npos);
}

}  // namespace

namespace {

// From the register of transfers and demands: the row's own counterparty and direction, the
// note's symbol and number from the start of its title, the memo copy of the row.
TEST_F(PodgladTest, PreviewOfARegisterRowUsesTheRowItself) {
  at(f1_);
  db::WorkArea& d = open("DELMOTA");
  const std::string memo = at(nota_).get("opis").text();
  add("PRZELWEZ", {{"przeds", "01 "},
                   {"zaklad", "01"},
                   {"kontrahent", "     1"},
                   {"co", "4"},
                   {"oper_kier", "s"},
                   {"tytulem", "No  4" + std::string(49, ' ') + " z dnia 15.03.2022 (PLN) do 2"}});
  db::WorkArea& w = open("PRZELWEZ");
  w.go_to(1);
  ASSERT_TRUE(w.lock_record(1));
  w.put("opis", rt::Value(memo));
  w.unlock();
  d.go_to(f2_);  // the settlement register stands elsewhere
  db::select_area(w.number());
  rt::set_var("dm_notods", 1);
  EXPECT_TRUE(notes::View_note());
  const std::string out = capture_.last();
  EXPECT_NE(out.find(rt::_P("note` odsetkowa` sporza`dzono na podstawie:")), std::string::npos);
  EXPECT_EQ(out.find(" z dnia 15.03.2022 (PLN)"), std::string::npos);
  EXPECT_NE(out.find(" 31.01.2022 \xB3\r\n"), std::string::npos);  // dates of this note's documents
  EXPECT_NE(out.find("173.71"), std::string::npos);
}

}  // namespace
