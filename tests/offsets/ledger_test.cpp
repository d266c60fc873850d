// An offset in the ledger: each side posted under its own counterparty, a currency offset
// settling each document's exchange difference at the rate it was posted at, and Del on the
// offset in the register taking all of it back out. Written through the real carry-out and
// withdrawn through the register's deletion, the journal nets for each counterparty's side to
// what the register holds, and for each document the offset settled in full to 0.00.
#include <map>

#include "offsets_fixture.h"
#include "payments/annex.h"
#include "platform/db/dblib.h"
#include "platform/suite/postings/postings.h"
#include "platform/term/keys.h"
#include "register/register.h"
#include "tests/support/kill_test.h"

namespace offtest {
namespace {

using offsets::Lista;

rt::Date dzien(int d, int m) {
  return rt::Date::from_ymd(2026, m, d);
}

// One document of a case: its counterparty and side, its PLN rate as its save posted it (1
// for złoty), and what the offset leaves it owing.
struct Dokument {
  const char* kontr;
  const char* kier;
  const char* sym;
  const char* nr;
  const char* wartosc;
  const char* kurs;
  const char* zostaje;
  const char* odn;
};

struct Przypadek {
  const char* opis;
  const char* waluta;
  rt::Date data_dok;
  rt::Date data_komp;
  const char* kwota;
  Dokument naleznosc, zobowiazanie;
  // What the ledger holds for each document once the offset stands: its posting less the
  // offset's share, with its exchange difference.
  const char* netto_naleznosci;
  const char* netto_zobowiazania;
  const char* roznica_naleznosci;  // "" for none
  const char* roznica_zobowiazania;
};

// Same firm in złoty: ALFA's FV/1 of 1 000.00 against its FZ/1 of 600.00, offset 600.00:
// FV/1 owes 400.00, FZ/1 nothing.
// Two firms in złoty: BUDREX's FV/52/2026 against MAKPOL's FZ/33/2026, 15 803.60 each.
// Same firm in euro: TRADEX's FE/12/2026 and FI/6/2026 of 2 406.94 EUR, both of 21.05.2026,
// posted at the average 4.2621 of 20.05: 2 406.94 x 4.2621 = 10 258.618974, 10 258.62 each;
// offset on 16.12.2026 at the average 4.2805 of 15.12: 2 406.94 x 4.2805 = 10 302.906670,
// 10 302.91 each side. The receivable gains 10 302.91 - 10 258.62 = 44.29, the payable loses
// 10 258.62 - 10 302.91 = -44.29: FE/12 nets 10 258.62 - 10 302.91 + 44.29 = 0.00 and FI/6
// 10 258.62 - 10 302.91 - (-44.29) = 0.00.
const Przypadek kPrzypadki[] = {
    {"same firm, zloty",
     "PLN",
     dzien(2, 3),
     dzien(20, 3),
     "600.00",
     {"000001", "s", "FV", "FV/1/2026", "1000.00", "1", "400.00", "    11"},
     {"000001", "z", "FZ", "FZ/1/2026", "600.00", "1", "0.00", "    12"},
     "400.00",
     "0.00",
     "",
     ""},
    {"two firms, zloty",
     "PLN",
     dzien(2, 3),
     dzien(20, 3),
     "15803.60",
     {"000003", "s", "FV", "FV/52/2026", "15803.60", "1", "0.00", "    21"},
     {"000004", "z", "FZ", "FZ/33/2026", "15803.60", "1", "0.00", "    22"},
     "0.00",
     "0.00",
     "",
     ""},
    {"same firm, euro",
     "EUR",
     dzien(21, 5),
     dzien(16, 12),
     "2406.94",
     {"000005", "s", "FE", "FE/12/2026", "2406.94", "4.2621", "0.00", "    31"},
     {"000005", "z", "FI", "FI/6/2026", "2406.94", "4.2621", "0.00", "    32"},
     "0.00",
     "0.00",
     "44.29",
     "-44.29"},
};

class OffsetLedgerTest : public OffsetTest {
 protected:
  void SetUp() override {
    OffsetTest::SetUp();
    // What the register reads when it runs.
    for (const auto& [n, v] :
         std::initializer_list<std::pair<const char*, rt::Value>>{{"dm_zapldok", 1},
                                                                  {"dm_order", 2},
                                                                  {"dm_pom_ord", 1},
                                                                  {"dm_kolory", 1},
                                                                  {"dm_szer_nr", 20},
                                                                  {"qelconfig", "DELMOTA"},
                                                                  {"qv_kolory", 1}})
      rt::declare_public(n, v);
    rt::set_var("dm_fk", 1);
    rt::register_procedure("DO_EFKI", [](std::span<rt::Value> a) {
      return rt::Value(suite::DO_EFKI(std::span<const rt::Value>(a.data(), a.size())));
    });
    for (const auto& [sym, kier] : {std::pair{"FZ ", "z"}, {"FE ", "s"}, {"FI ", "z"}})
      add("DOKUMENT", {{"przeds", "01 "},
                       {"zaklad", "01"},
                       {"dokument", sym},
                       {"oper_kier", kier},
                       {"delmota", "1"},
                       {"dewizy", std::string(sym) == "FZ " ? "0" : "1"}});
    kontrahent("000003", "BUDREX", "Budrex sp. z o.o.", "", "");
    kontrahent("000004", "MAKPOL", "Makpol S.A.", "", "");
    kontrahent("000005", "TRADEX", "Tradex GmbH", "", "");
    kurs("K0520", dzien(20, 5), "4.2621");
    kurs("K1215", dzien(15, 12), "4.2805");
  }
  void kurs(const char* id, rt::Date data, const char* sredni) {
    add("WALUTY", {{"waluta", "EUR"},
                   {"data_wal", data},
                   {"data_akt", data},
                   {"bank", "NBP"},
                   {"id_kurs", id},
                   {"kurs_wal_z", kw(sredni) + kw("0.03")},
                   {"kurs_wal_s", kw(sredni) - kw("0.03")},
                   {"kurs_sred", kw(sredni)},
                   {"rodzaj", "T"}});
  }
  // The offset KOM 1 of the case's day, amount and currency between its two counterparties:
  // of the sides given, or of the case's own two documents.
  static offsets::Kompensata kompensata(const Przypadek& c, Lista l1, Lista l2) {
    return {c.data_komp,
            "KOM",
            rt::PADL("1", 50),
            rt::PADR(c.naleznosc.kontr, 6),
            rt::PADR(c.zobowiazanie.kontr, 6),
            std::move(l1),
            std::move(l2),
            kw(c.kwota),
            c.waluta,
            "kompensata",
            ""};
  }
  static offsets::Kompensata kompensata(const Przypadek& c) {
    const Dokument &n = c.naleznosc, &z = c.zobowiazanie;
    return kompensata(c, {dok(n.sym, n.nr, n.wartosc, c.data_dok, "s", c.waluta)},
                      {dok(z.sym, z.nr, z.wartosc, c.data_dok, "z", c.waluta)});
  }
  static bool zapisana(offsets::Kompensata k) {
    return offsets::wykonaj_kompensate(k, {}).wynik == offsets::Wynik::Zapisana;
  }
  // The document's entry, and its posting as its save makes it.
  uint32_t dokument(const Przypadek& c, const Dokument& d) {
    const uint32_t rec =
        wpis(d.kontr, d.kier, d.sym, d.nr, d.wartosc, c.data_dok, c.waluta, nullptr, d.odn);
    rt::PrivateFrame ramka;
    ramka.declare("_wartosc", (kw(d.wartosc) * kw(d.kurs)).round(2));
    std::vector<rt::Value> a{"", "r", d.kontr, d.nr, d.sym, c.data_dok};
    a.resize(20);
    a[18] = c.waluta;
    a[19] = kw(d.wartosc);
    EXPECT_TRUE(suite::DO_EFKI(a));
    return rec;
  }
  // What the journal holds on one side of a counterparty: its documents' own postings, less
  // the offset's side posted under the counterparty with the side's direction, with the
  // documents' exchange differences (a gain raises what a receivable is settled by, a loss what
  // a payable is). A side of one document is what the journal holds on that document.
  rt::Decimal netto(const std::vector<Dokument>& strona) {
    db::WorkArea& j = open("FK_DZIEN");
    rt::Decimal s = kw("0.00");
    const Dokument& d0 = strona.front();
    const bool naleznosc = std::string(d0.kier) == "s";
    const auto jego = [&](const std::string& sym, const std::string& nr) {
      for (const Dokument& d : strona)
        if (sym == d.sym && nr == d.nr) return true;
      return false;
    };
    for (uint32_t r = 1; r <= j.lastrec(); ++r) {
      j.go_to(r);
      if (j.get("kontrahent").text() != d0.kontr) continue;
      const std::string sym = rt::TRIM(j.get("dokument").text()),
                        nr = rt::TRIM(j.get("nr_dowodu").text()),
                        kier = rt::TRIM(j.get("kier").text());
      const rt::Decimal pln = j.get("wart_pln").num();
      if (jego(sym, nr))
        s += pln;
      else if (sym == "KOM" && kier == d0.kier)
        s -= pln;
      else if (sym.empty() && kier.empty() &&
               jego(rt::TRIM(j.get("dok_r").text()), rt::TRIM(j.get("nr_dow_r").text())))
        s += naleznosc ? pln : -pln;
    }
    return s;
  }
  rt::Decimal netto(const Dokument& d) { return netto(std::vector<Dokument>{d}); }
  // What the register holds on it, in złoty at its posted rate.
  rt::Decimal w_rejestrze(uint32_t rec, const Dokument& d) {
    return (do_zaplaty(rec) * kw(d.kurs)).round(2);
  }
  // The exchange differences standing for it in the journal, in order.
  std::vector<std::string> roznice(const Dokument& d) {
    std::vector<std::string> out;
    for (const suite::RoznicaFk& r : suite::ROZNICE_KURSOWE_FK(d.kontr, d.sym, d.nr))
      out.push_back(r.kwoty.pln.to_string() + " " + rt::DTOC(r.data) + " " +
                    r.kwoty.wal.to_string());
    return out;
  }
  // The journal's difference rows naming it, netted by the document date they name, with the
  // groups that net to nothing left out: a reversal names and dates what it reverses, so after
  // a withdrawal nothing is left.
  std::vector<std::string> roznice_wg_daty_r(const Dokument& d) {
    db::WorkArea& j = open("FK_DZIEN");
    std::map<std::string, rt::Decimal> sumy;
    for (uint32_t r = 1; r <= j.lastrec(); ++r) {
      j.go_to(r);
      if (j.get("kontrahent").text() != d.kontr || !rt::TRIM(j.get("dokument").text()).empty() ||
          rt::TRIM(j.get("dok_r").text()) != d.sym || rt::TRIM(j.get("nr_dow_r").text()) != d.nr)
        continue;
      const rt::Value data_r = j.get("data_r");
      sumy[data_r.is_date() ? rt::DTOC(data_r.date()) : ""] += j.get("wart_pln").num();
    }
    std::vector<std::string> out;
    for (const auto& [data, suma] : sumy)
      if (!suma.is_zero()) out.push_back(data + " " + suma.to_string());
    return out;
  }
  // Del on the offset's receivable entry in the register of receivables (it stands last there,
  // ordered by symbol), answered Yes.
  void wycofaj_w_rejestrze(std::initializer_list<int> potem = {}) {
    db::close_all_areas();
    screen_.vb().push_keys({term::K_CTRL_PGDN, term::K_DEL, 'T'});
    screen_.vb().push_keys(potem);
    screen_.vb().push_keys({term::K_ESC});
    reg::Delm_ind("Nal");
    EXPECT_EQ(screen_.vb().keys_left(), 0u);
    db::close_all_areas();
  }
};

TEST_F(OffsetLedgerTest, EachSideIsPostedUnderItsCounterpartyWithItsDifferenceAndWithdrawnWhole) {
  for (const Przypadek& c : kPrzypadki) {
    SCOPED_TRACE(c.opis);
    TearDown();
    SetUp();
    const uint32_t n = dokument(c, c.naleznosc);
    const uint32_t z = dokument(c, c.zobowiazanie);
    ASSERT_TRUE(zapisana(kompensata(c)));
    EXPECT_EQ(do_zaplaty(n).to_string(), c.naleznosc.zostaje);
    EXPECT_EQ(do_zaplaty(z).to_string(), c.zobowiazanie.zostaje);
    EXPECT_EQ(netto(c.naleznosc).to_string(), c.netto_naleznosci);
    EXPECT_EQ(netto(c.zobowiazanie).to_string(), c.netto_zobowiazania);
    EXPECT_EQ(netto(c.naleznosc), w_rejestrze(n, c.naleznosc));
    EXPECT_EQ(netto(c.zobowiazanie), w_rejestrze(z, c.zobowiazanie));
    const std::string dzien_komp = rt::DTOC(c.data_komp);
    EXPECT_EQ(roznice(c.naleznosc),
              *c.roznica_naleznosci ? std::vector<std::string>{std::string(c.roznica_naleznosci) +
                                                               " " + dzien_komp + " " + c.kwota}
                                    : std::vector<std::string>{});
    EXPECT_EQ(roznice(c.zobowiazanie),
              *c.roznica_zobowiazania
                  ? std::vector<std::string>{std::string(c.roznica_zobowiazania) + " " +
                                             dzien_komp + " " + c.kwota}
                  : std::vector<std::string>{});
    // Each difference names the offset's payment row of its document, which its withdrawal
    // takes back with it.
    for (const Dokument* dok : {&c.naleznosc, &c.zobowiazanie})
      for (const suite::RoznicaFk& r : suite::ROZNICE_KURSOWE_FK(dok->kontr, dok->sym, dok->nr)) {
        db::WorkArea& pl = open("PLATNOSC");
        pl.go_to(r.platnosc);
        ASSERT_FALSE(pl.eof());
        EXPECT_EQ(rt::TRIM(pl.get("nr_dowodu").text()), rt::TRIM(std::string(dok->nr)));
        EXPECT_EQ(rt::TRIM(pl.get("dok_komp").text()), "KOM");
      }

    wycofaj_w_rejestrze();
    for (const char* t : {"DELMOTA", "PLATNOSC"}) open(t);
    EXPECT_EQ(do_zaplaty(n).to_string(), rt::Decimal::parse(c.naleznosc.wartosc)->to_string());
    EXPECT_EQ(do_zaplaty(z).to_string(), rt::Decimal::parse(c.zobowiazanie.wartosc)->to_string());
    EXPECT_TRUE(wpisy_kompensaty().empty());
    EXPECT_EQ(netto(c.naleznosc), w_rejestrze(n, c.naleznosc));
    EXPECT_EQ(netto(c.zobowiazanie), w_rejestrze(z, c.zobowiazanie));
    EXPECT_EQ(netto(c.naleznosc), (kw(c.naleznosc.wartosc) * kw(c.naleznosc.kurs)).round(2));
    EXPECT_TRUE(roznice(c.naleznosc).empty());
    EXPECT_TRUE(roznice(c.zobowiazanie).empty());
    EXPECT_TRUE(roznice_wg_daty_r(c.naleznosc).empty());
    EXPECT_TRUE(roznice_wg_daty_r(c.zobowiazanie).empty());
    for (const char* kontr : {c.naleznosc.kontr, c.zobowiazanie.kontr}) {
      const suite::ZaksiegowaneFk kom = suite::ZAKSIEGOWANE_FK(kontr, "KOM", rt::PADL("1", 50));
      EXPECT_TRUE(kom.pln.is_zero() && kom.wpl.is_zero() && kom.wyp.is_zero()) << kontr;
    }
  }
}

// The currency annex of each euro document after the offset shows the rates the ledger holds:
// the document at 4.2621 (10 258.62), the offset's share at 4.2805 (10 302.91), and the
// difference the journal holds: +44.29 on the receivable, -44.29 on the payable.
TEST_F(OffsetLedgerTest, TheCurrencyAnnexShowsTheRatesAndTheDifferenceTheLedgerHolds) {
  const Przypadek& c = kPrzypadki[2];
  const uint32_t n = dokument(c, c.naleznosc);
  const uint32_t z = dokument(c, c.zobowiazanie);
  ASSERT_TRUE(zapisana(kompensata(c)));
  for (const auto& [rec, roznica] : {std::pair{n, "44.29"}, std::pair{z, "-44.29"}}) {
    SCOPED_TRACE(roznica);
    open("PLATNOSC");
    open("DELMOTA").go_to(rec);
    const std::optional<payments::DaneZalacznika> d = payments::dane_zalacznika("TRADEX");
    ASSERT_TRUE(d.has_value());
    EXPECT_EQ(d->kurs_dok, kw("4.2621"));
    ASSERT_EQ(d->platnosci.size(), 1u);
    EXPECT_EQ(d->platnosci[0].kurs, kw("4.2805"));
    const std::vector<std::string> linie = payments::linie_zalacznika(d);
    std::string wszystko;
    for (const std::string& l : linie) wszystko += l + "\n";
    EXPECT_NE(wszystko.find("10 258.62"), std::string::npos) << wszystko;
    EXPECT_NE(wszystko.find("10 302.91"), std::string::npos) << wszystko;
    const std::string ostatnia = linie[linie.size() - 2];
    EXPECT_EQ(rt::ALLTRIM(ostatnia.substr(ostatnia.size() - 18)), roznica) << ostatnia;
  }
}

// TRADEX's FE/12/2026 of 1 500.04 EUR (21.05, at 4.2621) against two payables of NORDFISH:
// FI/3/2026 of 1 000.01 EUR (12.03, at the 11.03 average 4.2825) and FI/4/2026 of 500.03 EUR
// (21.05, at 4.2621), offset for 1 500.04 on 16.12 at 4.2805. Each share is converted on its
// own and settles its own difference:
//   FE/12: 1 500.04 x 4.2621 = 6 393.320484, 6 393.32; x 4.2805 = 6 420.921220, 6 420.92;
//          gain 6 420.92 - 6 393.32 = 27.60.
//   FI/3:  1 000.01 x 4.2825 = 4 282.542825, 4 282.54; x 4.2805 = 4 280.542805, 4 280.54;
//          4 282.54 - 4 280.54 = 2.00.
//   FI/4:  500.03 x 4.2621 = 2 131.177863, 2 131.18; x 4.2805 = 2 140.378415, 2 140.38;
//          2 131.18 - 2 140.38 = -9.20.
// NORDFISH's side is posted at 4 280.54 + 2 140.38 = 6 420.92 under NORDFISH and nets
// 4 282.54 + 2 131.18 - 6 420.92 - (2.00 - 9.20) = 0.00; TRADEX's 6 393.32 - 6 420.92 + 27.60.
// Killed after any write, the next process finds the offset with all of its postings or none.
TEST_F(OffsetLedgerTest, ASideOfSeveralCurrencyDocumentsSettlesEachDifferenceInTheOffsetsUnit) {
  kurs("K0311", dzien(11, 3), "4.2825");
  const Przypadek c{"two firms, euro",
                    "EUR",
                    dzien(21, 5),
                    dzien(16, 12),
                    "1500.04",
                    {"000005", "s", "FE", "FE/12/2026", "1500.04", "4.2621", "0.00", "    41"},
                    {"000002", "z", "FI", "FI/4/2026", "500.03", "4.2621", "0.00", "    43"},
                    "0.00",
                    "0.00",
                    "27.60",
                    "-9.20"};
  const Dokument fi3{"000002", "z", "FI", "FI/3/2026", "1000.01", "4.2825", "0.00", "    42"};
  dokument(c, c.naleznosc);
  dokument(c, c.zobowiazanie);
  {
    Przypadek marzec = c;
    marzec.data_dok = dzien(12, 3);
    dokument(marzec, fi3);
  }
  const auto offset = [&] {
    for (const char* t : {"DELMOTA", "PLATNOSC", "DOKUMENT"}) open(t);
    return zapisana(kompensata(c, {dok("FE", "FE/12/2026", "1500.04", dzien(21, 5), "s", "EUR")},
                               {dok("FI", "FI/4/2026", "500.03", dzien(21, 5), "z", "EUR"),
                                dok("FI", "FI/3/2026", "1000.01", dzien(12, 3), "z", "EUR")}));
  };
  const int completed_at =
      testing_support::kill_after_each_write(*data_, {"DELMOTA", "PLATNOSC", "FK_DZIEN"}, offset);
  EXPECT_GT(completed_at, 0);
  for (const char* t : {"DELMOTA", "PLATNOSC"}) open(t);
  EXPECT_EQ(wpisy_kompensaty().size(), 2u);
  EXPECT_EQ(netto(c.naleznosc).to_string(), "0.00");
  EXPECT_EQ(netto({c.zobowiazanie, fi3}).to_string(), "0.00");
  EXPECT_EQ(roznice(c.naleznosc), std::vector<std::string>{"27.60 16.12.2026 1500.04"});
  EXPECT_EQ(roznice(fi3), std::vector<std::string>{"2.00 16.12.2026 1000.01"});
  EXPECT_EQ(roznice(c.zobowiazanie), std::vector<std::string>{"-9.20 16.12.2026 500.03"});
  for (const auto& [kontr, pln] : {std::pair{"000005", "6420.92"}, std::pair{"000002", "6420.92"}})
    EXPECT_EQ(suite::ZAKSIEGOWANE_FK(kontr, "KOM", rt::PADL("1", 50)).pln.to_string(), pln);
}

// TRADEX's FE/20/2026 of 0.30 EUR against NORDFISH's FI/21, FI/22 and FI/23/2026 of 0.10 EUR
// each, all of 21.05 at 4.2621, offset for 0.30 on 16.12 at 4.2805. Both sides are posted at
// 0.30 x 4.2805 = 1.284150, 1.28, though each share converted alone gives 0.10 x 4.2805 =
// 0.428050, 0.43, three times 1.29:
//   FE/20: 0.30 x 4.2621 = 1.278630, 1.28; 1.28 - 1.28 = 0.00, no difference.
//   FI/2x: 0.10 x 4.2621 = 0.426210, 0.43 each; 0.43 - 0.43 = 0.00 for FI/21 and FI/22, and
//          FI/23, the last, takes the rest 1.28 - 1.29 = -0.01: 0.43 - 0.42 = 0.01 gained.
// NORDFISH nets 3 x 0.43 - 1.28 - 0.01 = 0.00, TRADEX 1.28 - 1.28 = 0.00.
TEST_F(OffsetLedgerTest, BothSidesArePostedEqualAndTheRoundingRestGoesToTheLastDifference) {
  const Przypadek c{"grosze",
                    "EUR",
                    dzien(21, 5),
                    dzien(16, 12),
                    "0.30",
                    {"000005", "s", "FE", "FE/20/2026", "0.30", "4.2621", "0.00", "    51"},
                    {"000002", "z", "FI", "FI/21/2026", "0.10", "4.2621", "0.00", "    52"},
                    "0.00",
                    "0.00",
                    "",
                    ""};
  const Dokument fi22{"000002", "z", "FI", "FI/22/2026", "0.10", "4.2621", "0.00", "    53"};
  const Dokument fi23{"000002", "z", "FI", "FI/23/2026", "0.10", "4.2621", "0.00", "    54"};
  for (const Dokument& d : {c.naleznosc, c.zobowiazanie, fi22, fi23}) dokument(c, d);
  for (const char* t : {"DELMOTA", "PLATNOSC", "DOKUMENT"}) open(t);
  Lista zobowiazania;
  for (const Dokument& d : {c.zobowiazanie, fi22, fi23})
    zobowiazania.push_back(dok(d.sym, d.nr, d.wartosc, c.data_dok, "z", "EUR"));
  ASSERT_TRUE(zapisana(kompensata(c, {dok("FE", "FE/20/2026", "0.30", c.data_dok, "s", "EUR")},
                                  std::move(zobowiazania))));
  for (const char* kontr : {"000005", "000002"})
    EXPECT_EQ(suite::ZAKSIEGOWANE_FK(kontr, "KOM", rt::PADL("1", 50)).pln.to_string(), "1.28")
        << kontr;
  EXPECT_EQ(netto(c.naleznosc).to_string(), "0.00");
  EXPECT_EQ(netto({c.zobowiazanie, fi22, fi23}).to_string(), "0.00");
  EXPECT_TRUE(roznice(c.naleznosc).empty());
  EXPECT_TRUE(roznice(c.zobowiazanie).empty());
  EXPECT_TRUE(roznice(fi22).empty());
  EXPECT_EQ(roznice(fi23), std::vector<std::string>{"0.01 16.12.2026 0.10"});
}

// A document with no rate before its day (bought 02.01.2026, the first rate loaded of 20.05)
// leaves its difference unsettled: the offset is written and posted, and the user is told
// which document was posted without its difference.
TEST_F(OffsetLedgerTest, ADocumentWithoutARateOfItsOwnIsNamedAndPostedWithoutItsDifference) {
  const Przypadek& c = kPrzypadki[2];
  dokument(c, c.naleznosc);
  wpis("000005", "z", "FI", "FI/1/2026", "2406.94", dzien(2, 1), "EUR", nullptr, "    39");
  ASSERT_TRUE(zapisana(kompensata(c, {dok("FE", "FE/12/2026", "2406.94", c.data_dok, "s", "EUR")},
                                  {dok("FI", "FI/1/2026", "2406.94", dzien(2, 1), "z", "EUR")})));
  EXPECT_TRUE(
      screen_.vb().contains("lecz bez różnicy kursowej (brak kursu z dnia dokumentu): "
                            "FI FI/1/2026."));
  EXPECT_EQ(roznice(c.naleznosc), std::vector<std::string>{"44.29 16.12.2026 2406.94"});
  EXPECT_TRUE(
      roznice({"000005", "z", "FI", "FI/1/2026", "2406.94", "1", "0.00", "    39"}).empty());
}

// With dm_fk 2 the offset is posted without a question, and its withdrawal asks once for all of
// it, naming the offset and its differences; Yes takes them all back out.
TEST_F(OffsetLedgerTest, WithTheQuestionSettingTheWithdrawalAsksOnceForTheOffsetAndItsDifferences) {
  rt::set_var("dm_fk", 2);
  const Przypadek& c = kPrzypadki[2];
  dokument(c, c.naleznosc);
  dokument(c, c.zobowiazanie);
  ASSERT_TRUE(zapisana(kompensata(c)));
  EXPECT_EQ(screen_.vb().keys_left(), 0u);
  EXPECT_EQ(roznice(c.zobowiazanie), std::vector<std::string>{"-44.29 16.12.2026 2406.94"});
  wycofaj_w_rejestrze({term::K_ENTER});
  EXPECT_TRUE(screen_.vb().contains("Kompensata KOM 1 zostanie wycofana:"));
  EXPECT_TRUE(screen_.vb().contains("jej księgowanie i różnice kursowe zostaną wycofane."));
  EXPECT_TRUE(roznice(c.naleznosc).empty());
  EXPECT_TRUE(roznice(c.zobowiazanie).empty());
  EXPECT_EQ(netto(c.zobowiazanie).to_string(), "10258.62");
}

// Del on FI/6 in the register of payables withdraws the offset that settled it: FI/6's own
// posting and its difference go with it (the deletion's own reversal), the offset's sides and
// FE/12's difference with the offset, each once. FE/12 owes 2 406.94 EUR again and holds its
// 10 258.62 in the ledger; FI/6 nets 10 258.62 - 10 258.62 - (10 302.91 - 10 302.91)
// - (-44.29 + 44.29) = 0.00, and no difference of either stands.
TEST_F(OffsetLedgerTest, DeletingADocumentOfACurrencyOffsetTakesEachDifferenceBackOnce) {
  const Przypadek& c = kPrzypadki[2];
  const uint32_t n = dokument(c, c.naleznosc);
  dokument(c, c.zobowiazanie);
  ASSERT_TRUE(zapisana(kompensata(c)));
  db::close_all_areas();
  screen_.vb().push_keys({term::K_CTRL_PGUP, term::K_DEL, 'T', term::K_ESC});
  reg::Delm_ind("Zob");
  EXPECT_EQ(screen_.vb().keys_left(), 0u);
  db::close_all_areas();
  for (const char* t : {"DELMOTA", "PLATNOSC"}) open(t);
  EXPECT_TRUE(wpisy_kompensaty().empty());
  EXPECT_EQ(do_zaplaty(n).to_string(), "2406.94");
  EXPECT_EQ(netto(c.naleznosc).to_string(), "10258.62");
  EXPECT_EQ(netto(c.zobowiazanie).to_string(), "0.00");
  EXPECT_TRUE(roznice(c.naleznosc).empty());
  EXPECT_TRUE(roznice(c.zobowiazanie).empty());
}

// With dm_fk 2, Del on FE/12 in the register of receivables withdraws the offset that settled it.
// The deletion's question names FE/12's difference of 44.29 without promising what the ledger's
// questions decide; those ask once for FE/12's own posting and once for the offset, whose question
// covers its sides and both documents' differences, so that none of them is asked about twice.
// Tak takes each back once: FI/6 holds its 10 258.62 again and no difference stands. Nie keeps
// the offset's posting with both differences: FI/6 nets 0.00 as the offset left it, FE/12 (its
// own posting taken back) -10 302.91 + 44.29 = -10 258.62.
class OffsetWithdrawalAnswer : public OffsetLedgerTest,
                               public ::testing::WithParamInterface<bool> {};

TEST_P(OffsetWithdrawalAnswer, EachPostingIsAskedAboutOnceAndItsAnswerHolds) {
  rt::set_var("dm_fk", 2);
  const bool tak = GetParam();
  const Przypadek& c = kPrzypadki[2];
  dokument(c, c.naleznosc);
  dokument(c, c.zobowiazanie);
  ASSERT_TRUE(zapisana(kompensata(c)));
  db::close_all_areas();
  screen_.vb().push_keys({term::K_CTRL_PGUP, term::K_DEL, 'T', 'T', tak ? 'T' : 'N', term::K_ESC});
  reg::Delm_ind("Nal");
  EXPECT_EQ(screen_.vb().keys_left(), 0u);
  db::close_all_areas();
  const RecordingBackend& ekran = screen_.vb();
  EXPECT_TRUE(ekran.contains("Różnica kursowa w FK: 44.29 z 16.12.2026."));
  EXPECT_TRUE(ekran.contains("Jej wycofanie razem z nim: po zapytaniu."));
  EXPECT_FALSE(ekran.contains("Zostanie wycofana razem z nim."));
  EXPECT_TRUE(ekran.contains("Dokument FE FE/12/2026 zostanie usunięty:"));
  EXPECT_TRUE(ekran.contains("jego księgowanie zostanie wycofane."));
  EXPECT_FALSE(ekran.contains("jego różnic"));
  EXPECT_TRUE(ekran.contains("Kompensata KOM 1 zostanie wycofana:"));
  EXPECT_TRUE(ekran.contains("jej księgowanie i różnice kursowe zostaną wycofane."));
  for (const char* t : {"DELMOTA", "PLATNOSC"}) open(t);
  EXPECT_TRUE(wpisy_kompensaty().empty());
  if (tak) {
    EXPECT_TRUE(roznice(c.naleznosc).empty());
    EXPECT_TRUE(roznice(c.zobowiazanie).empty());
    EXPECT_TRUE(roznice_wg_daty_r(c.naleznosc).empty());
    EXPECT_TRUE(roznice_wg_daty_r(c.zobowiazanie).empty());
    EXPECT_EQ(netto(c.naleznosc).to_string(), "0.00");
    EXPECT_EQ(netto(c.zobowiazanie).to_string(), "10258.62");
  } else {
    EXPECT_EQ(roznice(c.naleznosc), std::vector<std::string>{"44.29 16.12.2026 2406.94"});
    EXPECT_EQ(roznice(c.zobowiazanie), std::vector<std::string>{"-44.29 16.12.2026 2406.94"});
    EXPECT_EQ(netto(c.naleznosc).to_string(), "-10258.62");
    EXPECT_EQ(netto(c.zobowiazanie).to_string(), "0.00");
  }
}
INSTANTIATE_TEST_SUITE_P(Odpowiedz, OffsetWithdrawalAnswer, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& i) {
                           return std::string(i.param ? "Tak" : "Nie");
                         });

}  // namespace
}  // namespace offtest
