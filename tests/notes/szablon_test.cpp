// The note template: splitting NOTA_ODS.TXT, every code, the "#" edge cases, amounts by the
// home-currency setting, the bank asked once, and the template file's failures.
#include <filesystem>
#include <fstream>

#include "notes/szablon_noty.h"
#include "notes/zapis.h"
#include "notes_fixture.h"
#include "platform/print/print.h"
#include "platform/rt/expr.h"
#include "platform/suite/counterparties/kontrah.h"
#include "platform/suite/registry/procedures.h"
#include "platform/term/keys.h"

namespace {

using namespace notetest;

// The expectations fix how the text splits on "~~". The text before the first marker is the
// header, and the line break right after a marker is not kept. The footer runs to the next "~~",
// and what follows that is dropped. With no marker, the whole text is the header and the footer is
// empty.
TEST(PodzielSzablon, HeaderAndFooter) {
  struct Case {
    const char* tekst;
    const char* nagl;
    const char* stopka;
  };
  for (const Case& c : {Case{"A\r\n~~\r\nB\r\n~~C", "A\r\n", "B\r\n"}, Case{"A~~B", "A", "B"},
                        Case{"A\r\nB", "A\r\nB", ""}, Case{"~~", "", ""}}) {
    const auto p = notes::podziel_szablon(c.tekst);
    EXPECT_EQ(p.naglowek, c.nagl) << c.tekst;
    EXPECT_EQ(p.stopka, c.stopka) << c.tekst;
  }
}

// Each test renders against one stored note and a unit row with known fields, so every template
// code has a fixed expected text.
class SzablonTest : public NotesTest {
 protected:
  void SetUp() override {
    NotesTest::SetUp();
    add("ZAKLAD", {{"przeds", "01 "},
                   {"zaklad", "01"},
                   {"nazwa", "Firma Handlowa"},
                   {"skrot", "FIRMA"},
                   {"miasto", "Opole"},
                   {"ulica", "Dluga"},
                   {"nr_d", "5"},
                   {"kod", "45001"},
                   {"nip", "1234567890"},
                   {"regon", "123"},
                   {"tel", "77 1"},
                   {"fax", "77 2"}});
    db::WorkArea& k = open("KONTRAHE");
    k.go_to(1);
    ASSERT_TRUE(k.lock_record(1));
    // The "#05" inside the name lets a later test check that a substituted value is not read again
    // as a code.
    k.put("nazwa", rt::Value("Alfa #05 sp. z o.o."));
    k.put("miasto", rt::Value("Nysa"));
    k.put("kod", rt::Value("48300"));
    k.put("poczta", rt::Value("Nysa 1"));
    k.put("nr_m", rt::Value("2"));
    k.unlock();
    // The bold codes are declared as visible tags, so an emphasised value reads as "<b>...</b>" in
    // the expectations.
    rt::declare_public("dev_b_on", rt::Value("<b>"));
    rt::declare_public("dev_b_off", rt::Value("</b>"));
    rt::declare_public("dm_przelew", rt::Value(2));
    rt::declare_public("p_grosze", rt::Value(false));
    // The name is padded on both sides: #80 expects it trimmed and #82 only its last word.
    rt::set_var("qeloperator", rt::Value("  Jan Kowalski "));
    notes::Nota n;
    n.nr_kont = "     1";
    n.oper_kier = "s";
    n.symbol = "No";
    n.text_dowodu = "12";
    n.waluta = "PLN";
    n.d_zapl = day(15, 3, 2022);
    n.data_plat = day(29, 3, 2022);
    n.forma_plat = "przelew";
    n.wartosc = dec("1");
    // The record number is kept because print() moves to it before every rendering.
    nota_ = notes::zapisz_note(n).recno;
  }
  // Renders the text with the stored note current and collects each line the callback hands over.
  // The data give #02 16.03.2022, #81 "Anna Nowak", #61 20000, #63 16000 and #65 the amount ods.
  std::vector<std::string> print(std::string_view text, rt::Decimal ods = dec("1234.56")) {
    std::vector<std::string> out;
    at(nota_);
    notes::DaneSzablonu d{day(16, 3, 2022), "Anna Nowak", dec("20000"), dec("16000"), ods};
    notes::Nagl_stopka(text, d, [&](const std::string& l) { out.push_back(l); });
    return out;
  }
  std::string one(std::string_view text) {
    const auto l = print(text);
    return l.empty() ? std::string("<none>") : l[0];
  }
  uint32_t nota_ = 0;
};

TEST_F(SzablonTest, EveryCode) {
  struct Case {
    const char* kod;
    std::string value;
  };
  // The brackets show width and padding: #21 is the number padded to 50 characters and #24 the
  // payment form padded to 30. #00, #99 and "#ab" print nothing, and amounts are right-aligned in
  // 22 characters with a space between thousands.
  for (const Case& c : {Case{"#00", ""},
                        Case{"#01", "Opole"},
                        Case{"#02", "16.03.2022"},
                        Case{"#03", "FIRMA"},
                        Case{"#04", "Firma Handlowa"},
                        Case{"#05", "Opole ul. Dluga nr domu 5"},
                        Case{"#06", "45-001 Opole"},
                        Case{"#08", "123"},
                        Case{"#09", "77 1"},
                        Case{"#10", "77 2"},
                        Case{"#20", "<b>No </b>"},
                        Case{"#21", "<b>12" + std::string(48, ' ') + "</b>"},
                        Case{"#22", "<b>15.03.2022</b>"},
                        Case{"#23", "29.03.2022"},
                        Case{"#24", "przelew" + std::string(23, ' ')},
                        Case{"#40", "ALFA"},
                        Case{"#41", "Alfa #05 sp. z o.o."},
                        Case{"#42", "Nysa m. 2"},
                        Case{"#43", "48-300 Nysa 1"},
                        Case{"#60", "PLN"},
                        Case{"#61", "             20 000.00"},
                        Case{"#63", "             16 000.00"},
                        Case{"#65", "<b>              1 234.56</b>"},
                        Case{"#80", "Jan Kowalski"},
                        Case{"#81", "Anna Nowak"},
                        Case{"#82", "Kowalski"},
                        Case{"#99", ""},
                        Case{"#ab", ""}}) {
    std::string v = c.value;
    EXPECT_EQ(one(std::string("[") + c.kod + "]"), "[" + v + "]") << c.kod;
  }
  // These two are compared with what DAJ_NIP and SLOWNIE give for the same inputs, not with fixed
  // text.
  EXPECT_EQ(one("#07"), suite::DAJ_NIP("1234567890"));
  EXPECT_EQ(one("#66"), rt::SLOWNIE(dec("1234.56"), 1, false));
}

TEST_F(SzablonTest, HashEdgeCasesTabsAndBlankLines) {
  // The first "#" takes "#0" as its two-character code, which prints nothing, so only "1" is left.
  EXPECT_EQ(one("##01"), "1");
  // A "#" at the end of the text with fewer than two characters after it prints nothing.
  EXPECT_EQ(one("abc#"), "abc");
  EXPECT_EQ(one("abc#0"), "abc");
  EXPECT_EQ(one("[#41]"), "[Alfa #05 sp. z o.o.]");  // a value is never scanned again
  // As the expectation shows, the tab becomes eight spaces here.
  EXPECT_EQ(one("abc\td"), "abc        d");
  // The empty line between "a" and "b" is printed, while the lines of only spaces or a tab after
  // "b" are not.
  const auto l = print("a\r\n\r\nb\r\n  \r\n\t\r\n");
  EXPECT_EQ(l, (std::vector<std::string>{"a", "", "b"}));
  EXPECT_EQ(print("x\r\ny"), (std::vector<std::string>{"x", "y"}));
  EXPECT_TRUE(print("").empty());
}

// dm_przelew picks the amount format only for the home currency. With PLN, mode 1 writes the zloty
// and groszy words and mode 2 a dot; PLZ with mode 3 gives a comma. EUR keeps the dot in both
// modes tried.
TEST_F(SzablonTest, AmountsByTheHomeCurrencySetting) {
  struct Case {
    const char* waluta;
    int tryb;
    std::string tekst;
  };
  for (const Case& c :
       {Case{"PLN", 1, "              1 234" + rt::_P(" zl` ") + "56 gr"},
        Case{"PLN", 2, "              1 234.56"}, Case{"PLZ", 3, "              1 234,56"},
        Case{"EUR", 1, "              1 234.56"}, Case{"EUR", 3, "              1 234.56"}}) {
    rt::set_var("dm_przelew", c.tryb);
    db::WorkArea& d = at(nota_);
    // The currency is read from the stored note, so each case rewrites that record before
    // rendering.
    ASSERT_TRUE(d.lock_record(nota_));
    d.put("waluta", rt::Value(c.waluta));
    d.unlock();
    EXPECT_EQ(one("#65"), "<b>" + c.tekst + "</b>") << c.waluta << c.tryb;
  }
  // The header is printed with zero amounts.
  std::vector<std::string> out;
  // Default amounts in the data print as 0.00, right-aligned in the same 22 characters.
  notes::Nagl_stopka("#61", {day(16, 3, 2022), "", {}, {}, {}},
                     [&](const std::string& l) { out.push_back(l); });
  EXPECT_EQ(out, std::vector<std::string>{"                  0.00"});
}

// The private zak_bank and zak_konto start empty. The first #70 fills them from the unit row, and
// later codes reuse them, even in a later rendering.
TEST_F(SzablonTest, BankChosenOncePerPrint) {
  db::WorkArea& z = open("ZAKLAD");
  z.go_to(1);
  ASSERT_TRUE(z.lock_record(1));
  z.put("bank", rt::Value("PKO"));
  z.put("konto", rt::Value("11 2222"));
  z.unlock();
  rt::PrivateFrame f;
  f.declare("zak_bank", rt::Value(""));
  f.declare("zak_konto", rt::Value(""));
  EXPECT_EQ(print("#70|#70"), (std::vector<std::string>{"PKO 11 2222|PKO 11 2222"}));
  EXPECT_EQ(rt::var_text("zak_bank"), "PKO");
  // The choice is kept for the rest of the print, whatever the unit's row says now.
  z.go_to(1);
  ASSERT_TRUE(z.lock_record(1));
  z.put("bank", rt::Value("ING"));
  z.unlock();
  EXPECT_EQ(one("#70"), "PKO 11 2222");
}

// Each failure shows its message, which the queued Enter closes, and gives an empty result; only a
// readable file is split into header and footer.
TEST_F(SzablonTest, TemplateFileMissingOrUnreadable) {
  const std::string path = db::PRZEDS_PATH() + "NOTA_ODS.TXT";
  keys({term::K_ENTER});
  EXPECT_FALSE(notes::czytaj_szablon_noty());
  EXPECT_TRUE(shown("Brak pliku NOTA_ODS.TXT !"));
  // A directory under the file's name is present yet cannot be read as a file, which gives the
  // second message.
  std::filesystem::create_directory(path);
  keys({term::K_ENTER});
  EXPECT_FALSE(notes::czytaj_szablon_noty());
  EXPECT_TRUE(shown("Nie mox`na odczytac` pliku NOTA_ODS.TXT !"));
  std::filesystem::remove(path);
  std::ofstream(path, std::ios::binary) << "N\r\n~~\r\nS\r\n";
  const auto p = notes::czytaj_szablon_noty();
  ASSERT_TRUE(p);
  EXPECT_EQ(p->stopka, "S\r\n");
}

}  // namespace
