// The printed cash report against printouts written out by hand: the normal and condensed
// forms, the page carry-over with and without a rule after every document, the closing block
// on a page of its own, and the counterparty of the heading.
#include "reports/cash_report.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/tables.h"
#include "platform/print/device.h"
#include "platform/print/print.h"
#include "platform/rt/vars.h"
#include "platform/term/keys.h"
#include "tests/cashbank/cash_fixture.h"
#include "tests/reports/cash_report_settings.h"

namespace {

using cashtest::day;
using cashtest::dec;

std::string sp(int n) {
  return std::string(static_cast<size_t>(n), ' ');
}
std::string rep(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}
std::string padr(const std::string& s, int n) {
  return s + sp(n - static_cast<int>(s.size()));
}
std::string B(const std::string& s) {
  return "\x1b"
         "E" +
         s +
         "\x1b"
         "F";
}
// An amount as the report's pictures give it, right-aligned in w.
std::string amt(const std::string& a, int w = 21) {
  return sp(w - static_cast<int>(a.size())) + a;
}
std::string stream(const std::vector<std::string>& lines) {
  std::string s;
  for (const auto& l : lines) s += l + "\r\n";
  return s;
}
std::vector<std::string> pages(const std::string& stream) {
  std::vector<std::string> out;
  size_t from = 0;
  for (size_t ff; (ff = stream.find('\f', from)) != std::string::npos; from = ff + 1)
    out.push_back(stream.substr(from, ff - from));
  return out;
}
std::vector<std::string> lines_of(const std::string& page) {
  std::vector<std::string> out;
  size_t from = 0;
  for (size_t e; (e = page.find("\r\n", from)) != std::string::npos; from = e + 2)
    out.push_back(page.substr(from, e - from));
  return out;
}

// The box-drawing bytes of code page 852 used by the printouts with p_graf.
const std::string H = "\xC4", V = "\xB3";

class CashReportTest : public cashtest::CashTest {
 protected:
  void SetUp() override {
    CashTest::SetUp();
    for (const auto& [n, v] :
         std::vector<std::pair<const char*, rt::Value>>{{"p_graf", false},
                                                        {"p_licz_wie", 60},
                                                        {"p_nazwa_p", "Firma"},
                                                        {"p_nazwa_z", "Oddzial"}})
      rt::declare_public(n, v);
    reportstest::declare_cash_report_settings();
    standard_types();
    kasa_ = add("KASA", {{"przeds", "01 "},
                         {"zaklad", "01"},
                         {"typ", "k"},
                         {"numer_ks", "0001"},
                         {"skrot", "KASA1"},
                         {"nazwa", "Kasa glowna"},
                         {"waluta", "PLN"},
                         {"otwarcie", dec("100.00")}});
    abc_ = add(
        "KONTRAHE",
        {{"przeds", "01 "}, {"kontrahent", "000001"}, {"skrot", "ABC"}, {"nazwa", "Firma ABC"}});
    xyz_ = add("KONTRAHE", {{"przeds", "01 "},
                            {"kontrahent", "000002"},
                            {"skrot", "XYZ"},
                            {"nazwa", "Hurtownia XYZ Sp. z o.o."}});
  }
  uint32_t cash_doc(const char* symbol, const char* nr, rt::Date date, const char* kontr,
                    const char* kwota, const char* tresc, const char* konto = "",
                    const char* uwagi = "", const char* numer_ks = "0001") {
    return add("KASA_OBR", {{"przeds", "01 "},
                            {"zaklad", "01"},
                            {"typ", "k"},
                            {"numer_ks", numer_ks},
                            {"dokument", symbol},
                            {"nr_dowodu", nr},
                            {"data_ksg", date},
                            {"kontrahent", kontr},
                            {"kwota", dec(kwota)},
                            {"tresc", tresc},
                            {"konto", konto},
                            {"uwagi", uwagi}});
  }
  // March: two receipts, two payouts, one of neither direction, one of a counterparty that
  // KONTRAHE lacks; April's receipt and another desk's document lie outside the report.
  void march() {
    cash_doc("KP ", "1", day(2), "000001", "100.00", "Wplata za FV 1", "100-01", "pilne");
    cash_doc("KW ", "2", day(3), "000002", "30.00", "Zaliczka", "200-02");
    cash_doc("IN ", "3", day(4), "000001", "5.00", "Inne");
    cash_doc("KW ", "4", day(6), "000001", "20.00", "Wyplata");
    cash_doc("KP ", "5", day(7), "000009", "7.50", "Bez kontrahenta");
    cash_doc("KP ", "6", day(2, 4), "000001", "1.00", "Kwiecien");
    cash_doc("KP ", "7", day(2), "000001", "9.00", "Inna kasa", "", "", "0002");
  }
  // n receipts of 1.00, one a day from 1 March, all of ABC.
  void receipts(int n, const char* numer_ks) {
    for (int i = 1; i <= n; ++i)
      cash_doc("KP ", std::to_string(i).c_str(), day(i), "000001", "1.00", "Wplata", "", "",
               numer_ks);
  }
  std::string print(const std::string& kontrahent = "", char code = '0',
                    const char* kwota_pocz = "0") {
    open_set();
    stand_on(kasa_);
    reports::CashReportRequest r;
    r.od = day(1);
    r.do_ = day(31);
    r.kontrahent = kontrahent;
    r.kwota_pocz = dec(kwota_pocz);
    r.nr_raportu = "1/03" + sp(11);
    r.code = code;
    r.urzadzenie = print::kFile;
    outcome_ = reports::print_cash_report(area("KASA"), area("KASA_OBR"), r);
    return capture_.last();
  }
  std::vector<std::string> title_block(const std::string& l, const std::string& r,
                                       const std::string& tl, const std::string& tr,
                                       const std::string& bl, const std::string& br) {
    auto framed = [&](const std::string& left, const std::string& s) {
      return left + l + padr(s, 70) + r;
    };
    return {"P: Firma",
            "Z: Oddzial",
            sp(20) + tl + rep(tl == "/" ? "-" : H, 70) + tr,
            framed(sp(20), "  RAPORT KASOWY - RK  Nr 1/03           "),
            framed(sp(20), ""),
            framed(sp(20), " za okres od: 01.03.2026  do: 31.03.2026"),
            framed(padr("   piecz\xA9\x86", 20), " Skr\xA2t: KASA1     "),
            framed(sp(20), " Nazwa: " + padr("Kasa glowna", 40)),
            sp(20) + bl + rep(tl == "/" ? "-" : H, 70) + br};
  }

  uint32_t kasa_ = 0, abc_ = 0, xyz_ = 0;
  print::CaptureScope capture_;
  reports::CashReportOutcome outcome_ = reports::CashReportOutcome::NoData;
};

// Normal form, one counterparty, no optional column, plain frames: every table line is
// 1 + 8 + 13 + 22 + 30 + 24 + 24 = 122 characters.
TEST_F(CashReportTest, NormalFormOneCounterparty) {
  march();
  const std::string got = print("000001", '0', "50.00");
  ASSERT_EQ(outcome_, reports::CashReportOutcome::Printed);

  auto row = [](const std::vector<std::string>& cells) {
    std::string s = "|";
    for (const auto& c : cells) s += " " + c + " |";
    return s;
  };
  const std::vector<int> w = {5, 10, 19, 27, 21, 21};
  auto rule = [&w](char l, char j, char r) {
    std::string s(1, l);
    for (int x : w) s += std::string(static_cast<size_t>(x + 2), '-') + j;
    s.back() = r;
    return s;
  };
  std::vector<std::string> want = title_block("|", "|", "/", "\\", "\\", "/");
  const std::vector<std::string> rest = {
      "Kontrahent:  ABC         Nazwa: " + padr("Firma ABC", 40) + "     Strona nr: 1",
      rule('/', '-', '\\'),
      row({B(" Poz."), B("   Data   "), B(" Dokument i numer  "),
           B(sp(11) + "Tre\x98\x86" + sp(11)),
           B("   Przych\xA2"
             "d w PLN    "),
           B("    Rozch\xA2"
             "d w PLN    ")}),
      rule('|', '+', '|'),
      row({"    1", "02.03.2026", padr("KP  1", 19), padr("Wplata za FV 1", 27), amt("100.00"),
           amt("0.00")}),
      row({"    2", "04.03.2026", padr("IN  3", 19), padr("Inne", 27), amt("0.00"), amt("0.00")}),
      row({"    3", "06.03.2026", padr("KW  4", 19), padr("Wyplata", 27), amt("0.00"),
           amt("20.00")}),
      // the closing block
      rule('|', '+', '|'),
      "| " + sp(16) + "Podpisy" + sp(17) + " |  Liczba  |" + sp(10) + "Obroty: | " +
          B(amt("100.00")) + " | " + B(amt("20.00")) + " |",
      "| " + sp(4) +
          "sporz\xA5"
          "dzaj\xA5"
          "cego  sprawdzaj\xA5"
          "cego" +
          sp(5) + " | dokument.|" + std::string(17, '-') + "-+-" + std::string(21, '-') + "---" +
          std::string(21, '-') + "-|",
      "| " + sp(40) + " | Wp\x88" + B("    1") + " |  Stan poprzedni: | " +
          B(sp(12) + amt("50.00") + sp(12)) + " |",
      "| " + sp(40) + " | Wyp" + B("    1") + " |     Stan obecny: | " +
          B(sp(12) + amt("130.00") + sp(12)) + " |",
      "\\" + std::string(120, '-') + "/",
      "System WELTA - program DELMOTAUNKI",
  };
  want.insert(want.end(), rest.begin(), rest.end());
  EXPECT_EQ(got, stream(want) + "\f");
  for (size_t i = 10; i + 1 < want.size(); ++i) {
    std::string paper = want[i];
    for (const char* code : {"\x1b"
                             "E",
                             "\x1b"
                             "F"})
      for (size_t p; (p = paper.find(code)) != std::string::npos;) paper.erase(p, 2);
    EXPECT_EQ(paper.size(), 122u) << i;
  }
}

// Condensed form, all counterparties, account, remarks and name, box-drawing frames and a
// rule after every document: the short name column, blank cells of a missing counterparty.
TEST_F(CashReportTest, CondensedFormAllCounterpartiesWithRules) {
  rt::set_var("p_graf", true);
  rt::set_var("kas_raport", 2);
  rt::set_var("kas_rozdz", true);
  rt::set_var("kas_kontra", 17);
  march();
  const std::string got = print("", 'A');

  auto row = [](const std::vector<std::string>& cells) {
    std::string s = V;
    for (const auto& c : cells) s += c + V;
    return s;
  };
  const std::vector<int> w = {5, 10, 19, 10, 27, 17, 17, 18, 5, 17};
  auto rule = [&w](const char* l, const char* j, const char* r) {
    std::string s = l;
    for (int x : w) s += rep(H, x) + j;
    s.resize(s.size() - 1);
    return s + r;
  };
  const std::string sep = rule("\xC3", "\xC5", "\xB4");
  auto doc = [&](const char* poz, const char* date, const char* nr, const char* skrot,
                 const char* tresc, const char* in, const char* out, const char* konto,
                 const char* uwagi, const char* nazwa) {
    return row({poz, date, padr(nr, 19), padr(skrot, 10), padr(tresc, 27), amt(in, 17),
                amt(out, 17), padr(konto, 18), padr(uwagi, 5), padr(nazwa, 17)});
  };
  std::vector<std::string> want = title_block(V, V, "\xDA", "\xBF", "\xC0", "\xD9");
  const std::string blanks_opt = sp(18) + V + sp(5) + V + sp(17) + V;
  const std::vector<std::string> rest = {
      "Kontrahent:  Wszyscy     Strona nr: 1",
      rule("\xDA", "\xC2", "\xBF"),
      row({B(" Poz."), B("   Data   "), B(" Dokument i numer  "), B("Kontrahent"),
           B(sp(11) + "Tre\x98\x86" + sp(11)),
           B(" Przych\xA2"
             "d w PLN  "),
           B("  Rozch\xA2"
             "d w PLN  "),
           "  Konto delmota.  ", B("Uwagi"), B("Nazwa kontrahenta")}),
      sep,
      doc("    1", "02.03.2026", "KP  1", "ABC", "Wplata za FV 1", "100.00", "0.00", "100-01",
          "pilne", "Firma ABC"),
      sep,
      doc("    2", "03.03.2026", "KW  2", "XYZ", "Zaliczka", "0.00", "30.00", "200-02", "",
          "Hurtownia XYZ Sp."),
      sep,
      doc("    3", "04.03.2026", "IN  3", "ABC", "Inne", "0.00", "0.00", "", "", "Firma ABC"),
      sep,
      doc("    4", "06.03.2026", "KW  4", "ABC", "Wyplata", "0.00", "20.00", "", "", "Firma ABC"),
      sep,
      doc("    5", "07.03.2026", "KP  5", "", "Bez kontrahenta", "7.50", "0.00", "", "", ""),
      sep,
      // the closing block: no rule of its own after the document's rule
      V + sp(14) + "Podpisy" + sp(15) + V + sp(10) + V + " Liczba  " + V + sp(10) + "Obroty:" + V +
          B(amt("107.50", 17)) + V + B(amt("50.00", 17)) + V + blanks_opt,
      V + sp(2) +
          "sporz\xA5"
          "dzaj\xA5"
          "cego  sprawdzaj\xA5"
          "cego" +
          sp(3) + V + sp(10) + V + "dokument.\xC3" + rep(H, 17) + "\xC5" + rep(H, 17) + "\xC1" +
          rep(H, 17) + "\xC5" + rep(H, 18) + "\xC5" + rep(H, 5) + "\xC5" + rep(H, 17) + "\xB4",
      V + sp(36) + V + sp(10) + V + "Wp\x88" + B("    2") + " " + V + "  Stan poprzedni:" + V +
          B(sp(9) + amt("0.00", 17) + sp(9)) + V + blanks_opt,
      V + sp(36) + V + sp(10) + V + "Wyp" + B("    2") + " " + V + "     Stan obecny:" + V +
          B(sp(9) + amt("57.50", 17) + sp(9)) + V + blanks_opt,
      "\xC0" + rep(H, 5) + H + rep(H, 10) + H + rep(H, 19) + "\xC1" + rep(H, 10) + "\xC1" +
          rep(H, 9) + "\xC1" + rep(H, 17) + "\xC1" + rep(H, 17) + H + rep(H, 17) + "\xC1" +
          rep(H, 18) + "\xC1" + rep(H, 5) + "\xC1" + rep(H, 17) + "\xD9",
      "System WELTA - program DELMOTAUNKI",
  };
  want.insert(want.end(), rest.begin(), rest.end());
  EXPECT_EQ(got, stream(want) + "\f");
}

// The pages of a report of receipts of 1.00 each with 24 lines a page, line by line: K the
// page heading, T the top rule, h the column headings, s a separator rule, d a document,
// o the carry-out line, i the carry-in line, b a bottom rule, A the first row of the closing
// block, F the footer text, "." any other line (the title block, rows B to D).
TEST_F(CashReportTest, PagesCarryOverTheirTotals) {
  struct Case {
    bool rozdz;
    int docs;
    std::vector<std::string> pages;
  };
  const std::string title = ".........KThs";
  const std::vector<Case> cases = {
      {false, 8, {title + "ddddddsob", "KThsiddsA...bF"}},
      // the page closed after the last document: the next one opens with the carry-in line
      {false, 6, {title + "ddddddsob", "KThsisA...bF"}},
      {true, 9, {title + "dsdsdsob", "KThsisdsdsdsdsdsdsob", "KThsisA...bF"}},
      // the closing block does not fit under the tenth document of page 2
      {false, 16, {title + "ddddddsob", "KThsiddddddddddob", "KThsisA...bF"}},
  };
  rt::set_var("p_licz_wie", 24);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.docs) + (c.rozdz ? " with rules" : ""));
    rt::set_var("kas_rozdz", c.rozdz);
    // A desk of its own for each case, named as the title block expects.
    const std::string numer = "1" + std::to_string(c.docs) + (c.rozdz ? "r" : "");
    db::close_all_areas();
    kasa_ = add("KASA", {{"przeds", "01 "},
                         {"zaklad", "01"},
                         {"typ", "k"},
                         {"numer_ks", numer},
                         {"skrot", "KASA1"},
                         {"nazwa", "Kasa glowna"},
                         {"waluta", "PLN"}});
    receipts(c.docs, numer.c_str());
    const std::vector<std::string> got = pages(print());

    const std::vector<int> w = {5, 10, 19, 10, 27, 21, 21};
    auto rule = [&w](char l, char j, char r) {
      std::string s(1, l);
      for (int x : w) s += std::string(static_cast<size_t>(x + 2), '-') + j;
      s.back() = r;
      return s;
    };
    auto carry = [](const std::string& label, int sum) {
      const std::string shade = "\xB0";
      return "| " + rep(shade, 5) + " | " + rep(shade, 10) + " | " + rep(shade, 19) + " | " +
             rep(shade, 10) + " | " + sp(27 - static_cast<int>(label.size())) + label + " | " +
             B(amt(std::to_string(sum) + ".00")) + " | " + B(amt("0.00")) + " |";
    };
    ASSERT_EQ(got.size(), c.pages.size());
    int printed = 0;
    for (size_t p = 0; p < got.size(); ++p) {
      const std::vector<std::string> lines = lines_of(got[p]);
      EXPECT_LE(lines.size(), 23u) << "page " << p + 1;
      std::string shape;
      for (const std::string& l : lines) {
        char k = '.';
        if (l == rule('/', '-', '\\'))
          k = 'T';
        else if (l == rule('|', '+', '|'))
          k = 's';
        else if (l == rule('\\', '-', '/'))
          k = 'b';
        else if (l.starts_with("Kontrahent:"))
          k = 'K';
        else if (l.find("Poz.") != std::string::npos)
          k = 'h';
        else if (l == carry("kwota do przeniesienia:", printed))
          k = 'o';
        else if (l == carry("kwota z przeniesienia:", printed))
          k = 'i';
        else if (l.size() > 7 && l[0] == '|' && l[6] >= '0' && l[6] <= '9')
          k = 'd';
        else if (l.find("Podpisy") != std::string::npos)
          k = 'A';
        else if (l == "System WELTA - program DELMOTAUNKI")
          k = 'F';
        if (k == 'd') ++printed;
        shape += k;
      }
      EXPECT_EQ(shape, c.pages[p]) << "page " << p + 1;
      ASSERT_GT(lines.size(), 9u);
      EXPECT_EQ(lines[p == 0 ? 9 : 0],
                "Kontrahent:  Wszyscy     Strona nr: " + std::to_string(p + 1));
    }
    EXPECT_EQ(printed, c.docs);
  }
}

// KONTRAHE left on another order and row (a counterparty choice left with Esc): the heading
// still names the chosen counterparty, and KONTRAHE is put back as it was found.
TEST_F(CashReportTest, HeadingNamesTheChosenCounterparty) {
  march();
  open_set();
  db::WorkArea& k = area("KONTRAHE");
  k.set_order(data::kKontraheByShortName);
  k.go_to(xyz_);
  const std::string got = print("000001");
  EXPECT_NE(got.find("Kontrahent:  ABC         Nazwa: Firma ABC"), std::string::npos);
  EXPECT_EQ(got.find("XYZ"), std::string::npos);
  EXPECT_EQ(k.order(), data::kKontraheByShortName);
  EXPECT_EQ(k.recno(), xyz_);
}

TEST_F(CashReportTest, NoDocumentInThePeriodOpensNoDevice) {
  cash_doc("KP ", "6", day(2, 4), "000001", "1.00", "Kwiecien");
  print();
  EXPECT_EQ(outcome_, reports::CashReportOutcome::NoData);
  EXPECT_TRUE(capture_.jobs().empty());
  EXPECT_FALSE(print::job_open());
  EXPECT_FALSE(rt::var_exists("fk_przds"));
  EXPECT_TRUE(area("KASA_OBR").clear_scope(0).is_nil());
}

// Esc in the print layer: what was printed stays with the interruption line, no closing
// block; the device, the scope and the ledger's privates are taken down all the same.
TEST_F(CashReportTest, StoppedPrintoutClosesEverything) {
  march();
  scope_->vb().push_keys({term::K_ESC});
  const std::string got = print();
  EXPECT_EQ(outcome_, reports::CashReportOutcome::Printed);
  ASSERT_EQ(capture_.jobs().size(), 1u);
  EXPECT_NE(got.find("Wydruk przerwany przez operatora"), std::string::npos);
  EXPECT_EQ(got.find("Podpisy"), std::string::npos);
  EXPECT_FALSE(print::job_open());
  EXPECT_FALSE(rt::var_exists("fk_przds"));
  EXPECT_FALSE(rt::var_exists("dev_tytul"));
  EXPECT_TRUE(area("KASA_OBR").clear_scope(0).is_nil());
}

// kas_porzks 1 orders a day's documents of all counterparties by symbol and number, anything
// else keeps them as they were entered; positions go on from the first one asked for.
TEST_F(CashReportTest, OrderOfTheDocumentsAndFirstPosition) {
  cash_doc("KW ", "2", day(5), "000001", "3.00", "Pierwszy wpisany");
  cash_doc("KP ", "1", day(5), "000001", "4.00", "Drugi wpisany");
  for (int porzks : {1, 2}) {
    rt::set_var("kas_porzks", porzks);
    for (const std::string kontr : {"", "000001"}) {
      db::close_all_areas();
      open_set();
      stand_on(kasa_);
      reports::CashReportRequest r;
      r.od = day(1);
      r.do_ = day(31);
      r.kontrahent = kontr;
      r.nr_poz = 101;
      r.urzadzenie = print::kFile;
      reports::print_cash_report(area("KASA"), area("KASA_OBR"), r);
      const std::string got = capture_.last();
      const size_t first = got.find("|   101 | 05.03.2026 | ");
      const size_t second = got.find("|   102 | 05.03.2026 | ");
      ASSERT_NE(first, std::string::npos);
      ASSERT_NE(second, std::string::npos);
      // Order 3, of one counterparty, is keyed by the date alone as well.
      const bool by_symbol = porzks == 1 && kontr.empty();
      EXPECT_EQ(got.substr(first + 23, 2), by_symbol ? "KP" : "KW") << porzks << kontr;
      EXPECT_EQ(got.substr(second + 23, 2), by_symbol ? "KW" : "KP") << porzks << kontr;
    }
  }
}

// Widths outside their bounds are brought back to them rather than printing a table whose
// closing block cannot split the text column.
TEST_F(CashReportTest, DamagedWidthSettings) {
  rt::set_var("kas_szernr", 99);
  rt::set_var("kas_tresc", 3);
  rt::set_var("kas_uwagi", -4);
  march();
  const std::vector<std::string> lines = lines_of(print("000001", '1'));
  ASSERT_GT(lines.size(), 12u);
  // 1 + 8 + 13 + (50 + 4 + 3) + (27 + 3) + 24 + 24 + (5 + 3)
  EXPECT_EQ(lines[10].size(), 165u);
  EXPECT_EQ(lines[lines.size() - 2].size(), 165u);
}

}  // namespace
