// The balance agreement letters: whole letters byte for byte at the three table widths, the
// page test before the sums, Esc during a letter, the run's start and end, and a letter run
// through the batch list of the settlement report.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/tables.h"
#include "platform/db/dblib.h"
#include "platform/report/gen.h"
#include "platform/term/keys.h"
#include "reports/delmota_report.h"
#include "reports/letters.h"
#include "reports/reports.h"
#include "reports_fixture.h"

namespace reportstest {
namespace {

// The frame characters, written out as the letters use them.
struct Z {
  std::string rlz, rpz1, rlz2, rpz, poz, pion, lzg, lzd, l1, dz2, dz1;
};
const Z kAscii{"/", "\\", "\\", "/", "-", "|", "-", "-", "+", "|", "|"};
const Z kBox{"\xda", "\xbf", "\xc0", "\xd9", "\xc4", "\xb3",
             "\xc2", "\xc1", "\xc5", "\xc3", "\xb4"};

std::string rep(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}
std::string sp(int n) {
  return std::string(static_cast<size_t>(n), ' ');
}
// An amount as the picture "999 999 999 999.99" shows it: right-aligned in 18.
std::string amt(const std::string& a) {
  return sp(18 - static_cast<int>(a.size())) + a;
}
// A table line: every cell's content (already in its width) between vertical lines.
std::string cells(const Z& z, const std::vector<std::string>& c) {
  std::string s;
  for (const std::string& t : c) s += z.pion + " " + t + " ";
  return s + z.pion;
}
// A rule over cells of the given inner widths.
std::string rule(const Z& z, const std::string& first, const std::vector<std::string>& joints,
                 const std::string& last, const std::vector<int>& widths) {
  std::string s = first;
  for (size_t i = 0; i < widths.size(); ++i)
    s += rep(z.poz, widths[i] + 2) + (i + 1 < widths.size() ? joints[i] : last);
  return s;
}
std::string box(const Z& z, int w, const std::string& text) {
  return z.pion + " " + text + sp(w - 4 - static_cast<int>(text.size())) + " " + z.pion;
}
std::string cut(const std::string& s, size_t n) {
  return s.substr(0, n);
}

const std::string kTitle =
    "Uzgodnienie sald delmotaunk\xa2w (nale\xbeno\x98"
    "ci) na dzie\xe4 31.03.2026  za okres od 01.01.2026 do 31.12.2026 dla: ";
const std::string kEnd = "System WELTA - program DELMOTAUNKI";

class Letters : public ReportsTest {
 protected:
  Letters() {
    doc_type("FV ", "1");
    doc_type("FVE", "1");
    dir.add("ZAKLAD", {{"przeds", rt::Value("01 ")},
                       {"zaklad", rt::Value("01")},
                       {"skrot", rt::Value("NADAWCA")},
                       {"nazwa", rt::Value("Nadawca SA")},
                       {"miasto", rt::Value("Krakow")},
                       {"kod", rt::Value("30001")},
                       {"ulica", rt::Value("Dluga")},
                       {"nr_d", rt::Value("5")},
                       {"nr_m", rt::Value("2")},
                       {"tel", rt::Value("12 111")},
                       {"fax", rt::Value("12 222")},
                       {"nip", rt::Value("1234563218")}});
    counterparty("K1", "ALFA", "Alfa Sp. z o.o.",
                 {{"miasto", rt::Value("Gdansk")},
                  {"kod", rt::Value("80100")},
                  {"poczta", rt::Value("Gdansk 1")},
                  {"ulica", rt::Value("Morska")},
                  {"nr_d", rt::Value("10")},
                  {"tel", rt::Value("58 333")},
                  {"regon", rt::Value("123456785")}});
    counterparty("K2", "BETA", "Beta");
  }
  uint32_t letter_entry(const std::string& kontr, const std::string& dok, const std::string& nr,
                        rt::Date data, const char* wartosc, const char* do_zap, const char* stan,
                        const std::string& waluta = "PLN", rt::Date plat = {}) {
    const uint32_t r = entry("s", kontr, dok, nr, data, wartosc, waluta,
                             {{"do_zaplaty", money(do_zap)},
                              {"data_wpl", rt::Value(data)},
                              {"data_plat", rt::Value(plat)}});
    state[r] = *rt::Decimal::parse(stan);
    return r;
  }
  // K1's three entries: PLN, EUR, and a three-letter symbol fully paid.
  void three_entries() {
    letter_entry("K1", "FV ", "1", day(5, 3), "1000.00", "600.00", "400.00", "PLN", day(19, 3));
    letter_entry("K1", "FV ", "2", day(10, 3), "250.50", "250.50", "250.50", "EUR", day(24, 3));
    letter_entry("K1", "FVE", "3", day(12, 3), "99.99", "0.00", "0.00", "PLN", day(26, 3));
  }
  void open_letters_set() {
    for (const char* t : {"NAGLOWEK", "DOKUMENT", "DELMOTA", "PLATNOSC", "KONTRAHE", "ZAKLAD"})
      dir.open(t);
  }
  static reports::LetterOptions options() {
    reports::LetterOptions o;
    o.data_od = o.d_wpl_od = day(1, 1);
    o.data_do = o.d_wpl_do = day(31, 12);
    o.stan_data = day(31, 3);
    o.data_wydr = day(15, 4);
    return o;
  }
  // The run's start (the options accepted as they stand, the preview chosen), a letter for
  // each counterparty until one answers "T", the run's end. The printout.
  std::string run_letters(reports::LetterOptions o, const std::vector<std::string>& kontr) {
    open_letters_set();
    rt::PrivateFrame f;
    f.declare("pierwsza_str", rt::Value(true));
    print::PrintJobVars job;
    keys({term::K_CTRL_W, term::K_ENTER});
    EXPECT_TRUE(reports::letters::Open_urz(o));
    db::WorkArea& k = *db::find_area("KONTRAHE");
    k.set_order(data::kKontraheByCode);
    reports::KontrVars kv;
    for (const std::string& nr : kontr) {
      db::select_area(k.number());
      EXPECT_TRUE(k.seek(rt::Value("01 " + rt::PADR(nr, 6))));
      reports::letters::f_przed1(o.jaki_porz, o.data_od, "s", kv);
      answers.push_back(reports::letters::Uzg_salda("s", o, kv));
      if (answers.back() == "T") break;
    }
    reports::letters::Close_urz();
    EXPECT_EQ(vb->keys_left(), 0u);
    return capture.last();
  }
  std::vector<std::string> answers;
};

std::string join(const std::vector<std::string>& lines) {
  std::string s;
  for (const std::string& l : lines) s += l + "\r\n";
  return s;
}

// The sender's and addressee's lines 2 to 6 and 8 to 12 of the box.
std::vector<std::string> parties(const Z& z, int w) {
  return {
      box(z, w, "Skr\xa2t: NADAWCA   " + sp(w - 4 - 17 - 18) + "Krakow, 15.04.2026"),
      box(z, w, "Nazwa: Nadawca SA"),
      box(z, w, "Adres: Krakow 30-001 Krakow"),
      box(z, w, "       ul. Dluga 5/2"),
      box(z, w, "Tel. : 12 111" + sp(14) + " Fax: 12 222" + sp(14) + " Nip: 123-456-32-18"),
  };
}
std::vector<std::string> addressee(const Z& z, int w) {
  const std::string tel =
      "Tel. : 58 333" + sp(14) + " Fax: " + sp(20) + " Nip: " + " Regon: 123456785" + sp(5);
  return {
      box(z, w, "Skr\xa2t: ALFA      "),
      box(z, w, "Nazwa: Alfa Sp. z o.o." + sp(55)),
      box(z, w, "Adres: Gdansk 80-100 Gdansk 1"),
      box(z, w, "       ul. Morska 10"),  // no flat number, no "/"
      box(z, w, cut(tel, static_cast<size_t>(w - 4))),
  };
}
std::string title_line(const Z& z, int w) {
  std::string t = cut(kTitle, static_cast<size_t>(w - 4));
  const int pad = w - 4 - static_cast<int>(t.size());
  return z.pion + " \x1b" + "E" + sp(pad / 2) + t + sp(pad - pad / 2) + "\x1b" + "F " + z.pion;
}

TEST_F(Letters, NarrowestTableAgreementClause) {
  three_entries();
  reports::LetterOptions o = options();
  o.szer_sym_dok = o.szer_nr_dok = 0;
  o.druk_pozostalo = false;
  o.jaki_tekst = 2;
  const Z& z = kAscii;
  const int w = 84;
  std::vector<std::string> l;
  l.push_back("/" + rep("-", 82) + "\\");
  for (const std::string& s : parties(z, w)) l.push_back(s);
  l.push_back(title_line(z, w));
  for (const std::string& s : addressee(z, w)) l.push_back(s);
  l.push_back(box(z, w,
                  "Potwierdzamy zgodno\x98\x86 ni\xbe"
                  "ej wyszczeg\xa2lnionych sald."));
  l.push_back("\\" + rep("-", 82) + "/");
  const std::string sep =
      "|--------+------------+-----+--------------------+--------------------"
      "+------------|";
  l.push_back("/" + rep("-", 82) + "\\");
  l.push_back(
      "|  Poz.  |    Data    | Wal |      Warto\x98\x86       | Pozosta\x88o do zap\x88. "
      "|    Data    |");
  l.push_back(
      "|        |    dok.    | uta |     dokumentu      | (na wybrany dzie\xe4) "
      "|   p\x88"
      "at.    |");
  l.push_back(sep);
  l.push_back("|      1 | 05.03.2026 | PLN | " + amt("1 000.00") + " | " + amt("400.00") +
              " | 19.03.2026 |");
  l.push_back("|      2 | 10.03.2026 | EUR | " + amt("250.50") + " | " + amt("250.50") +
              " | 24.03.2026 |");
  l.push_back("|      3 | 12.03.2026 | PLN | " + amt("99.99") + " | " + amt("0.00") +
              " | 26.03.2026 |");
  l.push_back(sep);
  l.push_back("| Suma:  |            | PLN | " + amt("1 099.99") + " | " + amt("400.00") +
              " |            |");
  l.push_back("| Suma:  |            | EUR | " + amt("250.50") + " | " + amt("250.50") +
              " |            |");
  l.push_back("|" + rep("-", 8) + "-" + rep("-", 12) + "-" + rep("-", 5) + "+" + rep("-", 20) +
              "-" + rep("-", 20) + "-" + rep("-", 12) + "/");
  // Both widths 0: the attachment text cut to 25 characters.
  l.push_back(
      "| Za\x88\xa5"
      "cznik Nr ... do spr.  |");
  l.push_back("\\" + rep("-", 27) + "/ " + rep(".", 13) + " Data - piecz\xa5tka, podpisy " +
              rep(".", 13));
  l.push_back(kEnd);
  EXPECT_EQ(run_letters(o, {"K1"}), join(l) + "\f");
  EXPECT_EQ(answers, std::vector<std::string>{""});
}

TEST_F(Letters, FirstValuesBoxFrameRequestClause) {
  rt::set_var("p_graf", rt::Value(true));
  three_entries();
  reports::LetterOptions o = options();
  o.jaki_tekst = 1;
  const Z& z = kBox;
  const int w = 128;
  const std::vector<int> widths{6, 2, 15, 10, 3, 18, 18, 18, 10};
  const std::vector<std::string> h1{" Poz. ",
                                    "Dk",
                                    "     Numer     ",
                                    "   Data   ",
                                    "Wal",
                                    "     Warto\x98\x86      ",
                                    "Pozosta\x88o do zap\x88.",
                                    "Pozosta\x88o do zap\x88.",
                                    "   Data   "};
  const std::vector<std::string> h2{sp(6),
                                    sp(2),
                                    "   dokumentu   ",
                                    "   dok.   ",
                                    "uta",
                                    "    dokumentu     ",
                                    "(na wybrany dzie\xe4)",
                                    "    (bie\xbe\xa5"
                                    "ca)     ",
                                    "  p\x88"
                                    "at.   "};
  std::vector<std::string> l;
  l.push_back(z.rlz + rep(z.poz, w - 2) + z.rpz1);
  for (const std::string& s : parties(z, w)) l.push_back(s);
  l.push_back(title_line(z, w));
  for (const std::string& s : addressee(z, w)) l.push_back(s);
  l.push_back(box(z, w,
                  "Na podst. art. 26 Ustawy z dnia 29 wrze\x98nia 1994 r. o rachunkowo\x98"
                  "ci (Dz.U. Nr 121, poz. 591)"));
  l.push_back(box(z, w,
                  "wzywamy Was do potwierdzenia zgodno\x98"
                  "ci sald figuruj\xa5"
                  "cych w naszych ksi\xa9gach."));
  l.push_back(z.rlz2 + rep(z.poz, w - 2) + z.rpz);
  const std::string sep = rule(z, z.dz2, std::vector<std::string>(8, z.l1), z.dz1, widths);
  l.push_back(rule(z, z.rlz, std::vector<std::string>(8, z.lzg), z.rpz1, widths));
  l.push_back(cells(z, h1));
  l.push_back(cells(z, h2));
  l.push_back(sep);
  l.push_back(cells(z, {"     1", "FV", "1" + sp(14), "05.03.2026", "PLN", amt("1 000.00"),
                        amt("400.00"), amt("600.00"), "19.03.2026"}));
  l.push_back(cells(z, {"     2", "FV", "2" + sp(14), "10.03.2026", "EUR", amt("250.50"),
                        amt("250.50"), amt("250.50"), "24.03.2026"}));
  // A three-letter symbol cut to the column's two.
  l.push_back(cells(z, {"     3", "FV", "3" + sp(14), "12.03.2026", "PLN", amt("99.99"),
                        amt("0.00"), amt("0.00"), "26.03.2026"}));
  l.push_back(sep);
  l.push_back(cells(z, {"Suma: ", sp(2), sp(15), sp(10), "PLN", amt("1 099.99"), amt("400.00"),
                        amt("600.00"), sp(10)}));
  l.push_back(cells(z, {"Suma: ", sp(2), sp(15), sp(10), "EUR", amt("250.50"), amt("250.50"),
                        amt("250.50"), sp(10)}));
  l.push_back(
      rule(z, z.dz2, {z.lzd, z.lzd, z.lzd, z.lzd, z.l1, z.lzd, z.lzd, z.lzd}, z.rpz, widths));
  // L = 25 + 5 + 18: the text fits and the closing line stands under the cross.
  l.push_back(z.pion + " Za\x88\xa5" + "cznik Nr ... do spr. finansowego" + sp(12) + " " + z.pion);
  const int dots = w - 52 - 2;
  const int left = (dots - 27) / 2;
  l.push_back(z.rlz2 + rep(z.poz, 50) + z.rpz + " " + rep(".", left) +
              " Data - piecz\xa5tka, podpisy " + rep(".", dots - 27 - left));
  l.push_back(kEnd);
  EXPECT_EQ(l[l.size() - 4].size(), static_cast<size_t>(w));
  EXPECT_EQ(l[l.size() - 2].size(), static_cast<size_t>(w - 1));
  EXPECT_EQ(run_letters(o, {"K1"}), join(l) + "\f");
}

TEST_F(Letters, WidestTableSeparatingLinesNoClause) {
  three_entries();
  reports::LetterOptions o = options();
  o.szer_sym_dok = 9;
  o.szer_nr_dok = 99;
  o.tak_rozdziel = true;
  const Z& z = kAscii;
  const int w = 219;
  const std::vector<int> widths{6, 9, 99, 10, 3, 18, 18, 18, 10};
  std::vector<std::string> l;
  l.push_back(z.rlz + rep(z.poz, w - 2) + z.rpz1);
  for (const std::string& s : parties(z, w)) l.push_back(s);
  l.push_back(title_line(z, w));
  for (const std::string& s : addressee(z, w)) l.push_back(s);
  l.push_back(z.rlz2 + rep(z.poz, w - 2) + z.rpz);
  const std::string sep = rule(z, z.dz2, std::vector<std::string>(8, z.l1), z.dz1, widths);
  l.push_back(rule(z, z.rlz, std::vector<std::string>(8, z.lzg), z.rpz1, widths));
  l.push_back(cells(z, {" Poz. ", "   Dk    ", sp(47) + "Numer" + sp(47), "   Data   ", "Wal",
                        "     Warto\x98\x86      ", "Pozosta\x88o do zap\x88.",
                        "Pozosta\x88o do zap\x88.", "   Data   "}));
  l.push_back(cells(z, {sp(6), sp(9), sp(45) + "dokumentu" + sp(45), "   dok.   ", "uta",
                        "    dokumentu     ", "(na wybrany dzie\xe4)",
                        "    (bie\xbe\xa5"
                        "ca)     ",
                        "  p\x88"
                        "at.   "}));
  l.push_back(sep);
  l.push_back(cells(z, {"     1", "FV       ", "1" + sp(98), "05.03.2026", "PLN", amt("1 000.00"),
                        amt("400.00"), amt("600.00"), "19.03.2026"}));
  l.push_back(sep);
  l.push_back(cells(z, {"     2", "FV       ", "2" + sp(98), "10.03.2026", "EUR", amt("250.50"),
                        amt("250.50"), amt("250.50"), "24.03.2026"}));
  l.push_back(sep);
  l.push_back(cells(z, {"     3", "FVE      ", "3" + sp(98), "12.03.2026", "PLN", amt("99.99"),
                        amt("0.00"), amt("0.00"), "26.03.2026"}));
  l.push_back(sep);
  // The last row's separating line, then the one that opens the sums.
  l.push_back(sep);
  l.push_back(cells(z, {"Suma: ", sp(9), sp(99), sp(10), "PLN", amt("1 099.99"), amt("400.00"),
                        amt("600.00"), sp(10)}));
  l.push_back(cells(z, {"Suma: ", sp(9), sp(99), sp(10), "EUR", amt("250.50"), amt("250.50"),
                        amt("250.50"), sp(10)}));
  l.push_back(
      rule(z, z.dz2, {z.lzd, z.lzd, z.lzd, z.lzd, z.l1, z.lzd, z.lzd, z.lzd}, z.rpz, widths));
  const int big_l = 25 + 12 + 102;
  l.push_back(z.pion + " Za\x88\xa5" + "cznik Nr ... do spr. finansowego" + sp(big_l - 36) + " " +
              z.pion);
  const int dots = w - (big_l + 4) - 2;
  const int left = (dots - 27) / 2;
  l.push_back(z.rlz2 + rep(z.poz, big_l + 2) + z.rpz + " " + rep(".", left) +
              " Data - piecz\xa5tka, podpisy " + rep(".", dots - 27 - left));
  l.push_back(kEnd);
  EXPECT_EQ(l[l.size() - 4].size(), static_cast<size_t>(w));
  EXPECT_EQ(run_letters(o, {"K1"}), join(l) + "\f");
}

size_t count(const std::string& hay, const std::string& needle) {
  size_t n = 0;
  for (size_t at = hay.find(needle); at != std::string::npos; at = hay.find(needle, at + 1)) ++n;
  return n;
}

// The letter comes from the enterprise: its name stands before its branch's.
TEST_F(Letters, TheSenderNamesTheEnterpriseBeforeItsBranch) {
  dir.add("PRZEDS", {{"przeds", rt::Value("01 ")}, {"nazwa", rt::Value("Firma Matka S.A.")}}, true);
  three_entries();
  const std::string out = run_letters(options(), {"K1"});
  const int w = static_cast<int>(out.find("\r\n"));
  EXPECT_NE(out.find(box(kAscii, w, "Nazwa: Firma Matka S.A., Nadawca SA")), std::string::npos)
      << out;
}

// With 60 lines a page and two currency slots the sums block has three lines: 52 printed
// lines (13 box lines, 4 title lines, 35 rows) leave room for it and the footer, 53 feed a
// page first.
TEST_F(Letters, PageTestBeforeTheSums) {
  for (int i = 1; i <= 35; ++i)
    letter_entry("K1", "FV ", std::to_string(i), day(1 + i % 28, 3), "1.00", "1.00", "1.00",
                 i == 1 ? "EUR" : "PLN");
  for (int i = 1; i <= 36; ++i)
    letter_entry("K2", "FV ", std::to_string(100 + i), day(1 + i % 28, 3), "1.00", "1.00", "1.00",
                 i == 1 ? "EUR" : "PLN");
  for (const char* k : {"K1", "K2"}) {
    SCOPED_TRACE(k);
    const std::string out = run_letters(options(), {k});
    const size_t sums = out.find("| Suma:");
    ASSERT_NE(sums, std::string::npos);
    if (std::string(k) == "K1") {
      EXPECT_EQ(count(out, "\f"), 1u);  // only the job's last page
    } else {
      EXPECT_EQ(count(out, "\f"), 2u);
      // The new page opens with the table's title, then the separating line and the sums.
      const size_t feed = out.rfind('\f', sums);
      ASSERT_NE(feed, std::string::npos);
      EXPECT_EQ(out.compare(feed + 1, 3, "/--"), 0);
      EXPECT_EQ(count(out.substr(feed), "\r\n"), 4u + 3u + 4u);
    }
    EXPECT_EQ(count(out, "Za\x88\xa5"), 1u);  // the footer once, after the sums
  }
}

TEST_F(Letters, ZeroBalanceLetterOnlyWhenAsked) {
  for (bool zersalda : {true, false}) {
    SCOPED_TRACE(zersalda);
    reports::LetterOptions o = options();
    o.szer_sym_dok = o.szer_nr_dok = 0;
    o.druk_pozostalo = false;
    o.zersalda = zersalda;
    const std::string out = run_letters(o, {"K2"});
    if (zersalda) {
      EXPECT_NE(out.find("Skr\xa2t: BETA"), std::string::npos);
      const std::string sep =
          "|--------+------------+-----+--------------------+--------------------+------------|";
      EXPECT_NE(out.find(sep + "\r\n| Suma:  |            | PLN | " + amt("0.00") + " | " +
                         amt("0.00") + " |            |\r\n|-----"),
                std::string::npos);
      EXPECT_EQ(count(out, "| Suma:"), 1u);
    } else {
      EXPECT_EQ(out, "");  // nothing printed, no page fed
    }
    EXPECT_EQ(answers.back(), "");
  }
}

// Only "PLN" is the home currency: "PLZ" has its own sum line, the PLN line comes first even
// with zeros; an overpaid entry stays listed under the unpaid-only option.
TEST_F(Letters, CurrenciesAndUnpaidEntries) {
  letter_entry("K1", "FV ", "1", day(5, 3), "10.00", "10.00", "0.00", "EUR");
  letter_entry("K1", "FV ", "2", day(6, 3), "20.00", "20.00", "-5.00", "PLZ");
  letter_entry("K1", "FV ", "3", day(7, 3), "30.00", "30.00", "30.00", "PLN");
  letter_entry("K1", "FV ", "4", day(8, 3), "40.00", "40.00", "40.00", "USD");
  struct Case {
    int only_wal;
    bool niezaplacone;
    std::vector<const char*> sums;  // currencies of the sum lines, in order
    std::vector<const char*> listed;
  };
  const Case cases[] = {
      {1, false, {"PLN", "EUR", "PLZ", "USD"}, {"10.00", "20.00", "30.00", "40.00"}},
      {2, false, {"PLN"}, {"30.00"}},
      {3, false, {"PLN", "EUR", "PLZ", "USD"}, {"10.00", "20.00", "40.00"}},
      {3, true, {"PLN", "PLZ", "USD"}, {"20.00", "40.00"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.only_wal) + (c.niezaplacone ? " unpaid" : ""));
    reports::LetterOptions o = options();
    o.only_wal = c.only_wal;
    o.niezaplacone = c.niezaplacone;
    const std::string out = run_letters(o, {"K1"});
    std::string sums;
    for (size_t at = out.find("| Suma:"); at != std::string::npos;
         at = out.find("| Suma:", at + 1)) {
      const std::string line = out.substr(at, out.find('\r', at) - at);
      for (const char* w : {"PLN", "PLZ", "EUR", "USD"})
        if (line.find(std::string("| ") + w + " |") != std::string::npos)
          sums += w + std::string(" ");
    }
    std::string want;
    for (const char* w : c.sums) want += std::string(w) + " ";
    EXPECT_EQ(sums, want);
    EXPECT_EQ(count(out, "| FV |"), c.listed.size());
    for (const char* v : c.listed) EXPECT_NE(out.find(amt(v) + " | "), std::string::npos) << v;
  }
}

// A correction still owed back (-273.12) whose invoice is gone is in the letter on its own:
// the amount left as of the state date and today is -273.12, and the sums with an unpaid
// invoice of 100.00 are -173.12, not 100.00 as if nothing were owed back. The settlement's own
// state as of a date counts.
TEST_F(Letters, AnOwedCorrectionWhoseInvoiceIsGoneIsInTheBalance) {
  real_daj_stan();
  rt::set_var("dm_uwz_kor", rt::Value(true));
  doc_type("KOR", "2");
  entry("s", "K1", "KOR", "13", day(6, 3), "-273.12", "PLN",
        {{"dokument_r", rt::Value("FV ")},
         {"nr_dow_r", rt::Value("67")},
         {"data_wpl", rt::Value(day(6, 3))}});
  entry("s", "K1", "FV ", "2", day(7, 3), "100.00", "PLN", {{"data_wpl", rt::Value(day(7, 3))}});
  const std::string out = run_letters(options(), {"K1"});
  const size_t row = out.find("| KO | 13 ");  // the symbol cut to its column
  ASSERT_NE(row, std::string::npos) << out;
  const std::string line = out.substr(row, out.find('\r', row) - row);
  EXPECT_EQ(count(line, amt("-273.12")), 3u) << line;
  const size_t sum = out.find("| Suma:");
  ASSERT_NE(sum, std::string::npos) << out;
  const std::string sum_line = out.substr(sum, out.find('\r', sum) - sum);
  EXPECT_EQ(count(sum_line, amt("-173.12")), 3u) << sum_line;
}

// By date the walk starts at the period and stops after it; by symbol and number every entry
// is read and those outside the period are passed over. An entry without a date of receipt
// is never listed. Positions follow the printed rows.
TEST_F(Letters, PeriodInBothOrders) {
  letter_entry("K1", "FV ", "1", day(5, 3), "11.00", "11.00", "11.00");
  letter_entry("K1", "FV ", "2", day(31, 1), "22.00", "22.00", "22.00");  // before
  letter_entry("K1", "FV ", "3", day(1, 2), "33.00", "33.00", "33.00");   // first day
  letter_entry("K1", "FV ", "4", day(1, 4), "44.00", "44.00", "44.00");   // after
  letter_entry("K1", "FV ", "5", day(31, 3), "55.00", "55.00", "55.00");  // last day
  entry("s", "K1", "FV ", "6", day(6, 3), "66.00");                       // no receipt date
  for (int porz : {1, 2}) {
    SCOPED_TRACE(porz);
    reports::LetterOptions o = options();
    o.jaki_porz = porz;
    o.data_od = day(1, 2);
    o.data_do = day(31, 3);
    const std::string out = run_letters(o, {"K1"});
    auto at = [&out](const char* v) { return out.find("| " + amt(v) + " |"); };
    for (const char* v : {"22.00", "44.00", "66.00"}) EXPECT_EQ(at(v), std::string::npos) << v;
    const std::vector<const char*> order =
        porz == 1 ? std::vector<const char*>{"33.00", "11.00", "55.00"}
                  : std::vector<const char*>{"11.00", "33.00", "55.00"};
    for (size_t i = 0; i < order.size(); ++i) {
      const size_t row = at(order[i]);
      ASSERT_NE(row, std::string::npos) << order[i];
      const size_t line = out.rfind("\r\n", row) + 2;
      EXPECT_EQ(out.substr(line, 9), "|      " + std::to_string(i + 1) + " ") << order[i];
    }
  }
}

// Esc during a letter: the interruption line, neither sums nor footer, and the next
// counterparty of the batch gets no letter.
TEST_F(Letters, EscDuringALetterEndsTheRun) {
  three_entries();
  letter_entry("K2", "FV ", "9", day(5, 3), "77.00", "77.00", "77.00");
  open_letters_set();
  // Esc is typed while the second entry's state is asked; the walk sees it at the next row.
  suite::proc::Daj_stan.provide([this](rt::Date, rt::Array&, bool, bool) {
    db::WorkArea* d = db::find_area("DELMOTA");
    if (rt::TRIM(d->get("nr_dowodu").text()) == "2" && vb->keys_left() == 0)
      vb->push_key(term::K_ESC);
    return rt::Decimal(1);
  });
  rt::PrivateFrame f;
  f.declare("pierwsza_str", rt::Value(true));
  print::PrintJobVars job;
  const reports::DelmShape s = reports::delmota_shape(true, "", true, 1);
  auto run = std::make_shared<reports::RunVars>();
  auto opcje = std::make_shared<reports::LetterOptions>(options());
  db::WorkArea& k = *db::find_area("KONTRAHE");
  db::select_area(k.number());
  keys({term::K_CTRL_W, term::K_ENTER});
  EXPECT_EQ(report::run_batch(reports::letters_description(s, "", run, opcje), {1, 2}),
            report::RunEnd::StoppedByAction);
  EXPECT_EQ(vb->keys_left(), 0u);
  const std::string out = capture.last();
  EXPECT_NE(out.find("Skr\xa2t: ALFA"), std::string::npos);
  EXPECT_NE(out.find(std::string(print::kInterruptedLine)), std::string::npos);
  EXPECT_EQ(out.find("Suma:"), std::string::npos);
  EXPECT_EQ(out.find("Za\x88\xa5"), std::string::npos);
  EXPECT_EQ(out.find("BETA"), std::string::npos);
  EXPECT_EQ(out.find("77.00"), std::string::npos);
  EXPECT_TRUE(rt::get_var("___przerwanie").logical());
}

// The progress window names the counterparty being printed in Polish letters.
TEST_F(Letters, TheProgressCaptionIsInPolishLetters) {
  three_entries();
  open_letters_set();
  db::find_area("KONTRAHE")->go_top();
  const reports::DelmShape s = reports::delmota_shape(true, "", true, 1);
  const report::BatchDesc d =
      reports::letters_description(s, "", std::make_shared<reports::RunVars>(),
                                   std::make_shared<reports::LetterOptions>(options()));
  EXPECT_TRUE(d.caption.eval().text().starts_with("Skr\xa2t kontrahenta: "))
      << d.caption.eval().text();
}

// A flag left true by an earlier stopped printout does not end the next run after its first
// letter; every letter but the first starts on a new page.
TEST_F(Letters, RunAfterAStoppedPrintoutPrintsEveryLetter) {
  three_entries();
  letter_entry("K2", "FV ", "9", day(5, 3), "77.00", "77.00", "77.00");
  rt::declare_public("___przerwanie", rt::Value(true));
  const std::string out = run_letters(options(), {"K1", "K2"});
  EXPECT_EQ(answers, (std::vector<std::string>{"", ""}));
  const size_t beta = out.find("Skr\xa2t: BETA");
  ASSERT_NE(beta, std::string::npos);
  EXPECT_EQ(count(out, "Skr\xa2t: NADAWCA"), 2u);
  // The second letter's box begins right after a feed.
  const size_t second_box = out.rfind("/--", beta);
  ASSERT_NE(second_box, std::string::npos);
  EXPECT_EQ(out[second_box - 1], '\f');
  EXPECT_EQ(count(out, "\f"), 2u);
}

class LetterOptionsDialog : public Letters {
 protected:
  LetterOptionsDialog() {
    open_letters_set();
    frame.declare("pierwsza_str", rt::Value(false));
  }
  rt::PrivateFrame frame;
  print::PrintJobVars job;
};

TEST_F(LetterOptionsDialog, EscLeavesWithoutDevice) {
  reports::LetterOptions o = options();
  keys({term::K_ESC});
  EXPECT_FALSE(reports::letters::Open_urz(o));
  EXPECT_FALSE(print::job_open());
  EXPECT_EQ(vb->keys_left(), 0u);
  EXPECT_FALSE(rt::var_true("pierwsza_str"));
}

TEST_F(LetterOptionsDialog, RefusedFormStaysOpenAtTheSameOption) {
  reports::LetterOptions o = options();
  o.stan_data = day(31, 12, 2025);
  // Ctrl+W: the state date before the start is refused; Enter closes the message; the
  // dialog goes on at option 1, and Esc leaves it.
  keys({term::K_CTRL_W, term::K_ENTER, term::K_ESC});
  EXPECT_FALSE(reports::letters::Open_urz(o));
  EXPECT_EQ(vb->keys_left(), 0u);
  EXPECT_TRUE(vb->ever_shown("Data \"Stan na dzień\" jest mniejsza niż początkowa !"));
  EXPECT_TRUE(vb->ever_shown("Określ dodatkowe informacje"));
}

// An emptied date is refused in its field with a message (Enter closes it); the date typed
// next is the one kept.
TEST_F(LetterOptionsDialog, AnEmptiedDateSaysWhy) {
  reports::LetterOptions o = options();
  keys({term::K_DOWN, 25, term::K_ENTER, term::K_ENTER, '0', '2', '0', '1', '2', '0', '2', '6',
        term::K_CTRL_W, term::K_ESC});
  EXPECT_FALSE(reports::letters::Open_urz(o));
  EXPECT_TRUE(vb->ever_shown("Data nie może być pusta !"));
  EXPECT_EQ(o.data_od, day(2, 1));
  EXPECT_EQ(vb->keys_left(), 0u);
}

TEST_F(LetterOptionsDialog, EditedValuesStayAndDeviceChoiceLeft) {
  reports::LetterOptions o = options();
  // The ordering switched and the form accepted; Esc at the device choice.
  keys({term::K_RIGHT, term::K_CTRL_W, term::K_ESC});
  EXPECT_FALSE(reports::letters::Open_urz(o));
  EXPECT_EQ(o.jaki_porz, 2);
  EXPECT_FALSE(print::job_open());
  EXPECT_EQ(rt::var_int("urzadzenie"), 0);
  // The title and footer exist before the device is chosen.
  const rt::Value& foot = rt::get_var("dev_stopka");
  ASSERT_TRUE(foot.is_array());
  EXPECT_EQ((*foot.array())[0].text().size(), 128u);
  EXPECT_EQ(vb->keys_left(), 0u);
}

TEST_F(LetterOptionsDialog, AcceptedRunPreparesTablesAndVariables) {
  reports::LetterOptions o = options();
  o.jaki_porz = 2;
  db::find_area("ZAKLAD")->go_bottom();
  db::find_area("ZAKLAD")->skip();
  keys({term::K_CTRL_W, term::K_ENTER});
  EXPECT_TRUE(reports::letters::Open_urz(o));
  EXPECT_TRUE(print::job_open());
  EXPECT_EQ(db::find_area("DELMOTA")->order(), data::kDelmotaByCounterpartyDocument);
  EXPECT_EQ(rt::TRIM(db::find_area("ZAKLAD")->get("skrot").text()), "NADAWCA");
  EXPECT_TRUE(rt::var_true("pierwsza_str"));
  EXPECT_EQ((*rt::get_var("dev_stopka").array())[3].text(), print::TXT_REKLAMA());
  EXPECT_TRUE(reports::letters::Close_urz());
  EXPECT_FALSE(print::job_open());
  for (const char* v : {"dev_tytul", "dev_stopka"})
    for (const rt::Value& l : *rt::get_var(v).array()) EXPECT_EQ(l.text(), "");
}

// The screen that calls a hook after every picture, so that a key can be typed once the
// letters are printed (a key typed before would be taken by the printout's Esc test).
class HookedBackend : public RecordingBackend {
 public:
  void flush(const term::Screen& s) override {
    RecordingBackend::flush(s);
    if (hook) hook();
  }
  std::function<void()> hook;
};

// From the settlement reports' small menu: the letters, receivables, all counterparties;
// the first counterparty marked and run, its letter printed; the tables put back.
TEST_F(Letters, RunFromTheMenu) {
  three_entries();
  letter_entry("K2", "FV ", "9", day(5, 3), "77.00", "77.00", "77.00");
  db::close_all_areas();
  auto hb = std::make_unique<HookedBackend>();
  HookedBackend* h = hb.get();
  term::install(std::move(hb));
  vb = h;
  h->hook = [this, h] {
    if (capture.jobs().size() == 1 && h->keys_left() == 0) {
      h->push_key(term::K_ESC);  // the batch list left after the run
      h->hook = nullptr;
    }
  };
  reports::register_procedures();
  keys({term::K_DOWN, term::K_DOWN, term::K_ENTER,  // the letters
        term::K_ENTER,                              // receivables
        term::K_ENTER,                              // all counterparties
        term::K_F3, term::K_ENTER,                  // ALFA marked, the run started
        term::K_CTRL_W, term::K_ENTER});            // the options accepted, the preview
  rt::call_procedure("g_delmota", {});
  EXPECT_EQ(h->keys_left(), 0u);
  ASSERT_EQ(capture.jobs().size(), 1u);
  const std::string out = capture.last();
  EXPECT_NE(out.find("Skr\xa2t: ALFA"), std::string::npos);
  EXPECT_EQ(out.find("BETA"), std::string::npos);
  EXPECT_NE(out.find("| Suma:  |    |                 |            | PLN | " + amt("1 099.99")),
            std::string::npos);
  EXPECT_EQ(db::find_area("DELMOTA"), nullptr);
  EXPECT_FALSE(rt::var_exists("pierwsza_str"));
  EXPECT_FALSE(rt::var_exists("dev_stopka"));
}

}  // namespace
}  // namespace reportstest
