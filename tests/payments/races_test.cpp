// Payments raced by real processes: two workstations paying one entry from what their
// screens showed, two saving payments with their cash documents at once, and a short stress
// of several workstations paying, and deleting cash documents, over shared receivables.

#include <algorithm>
#include <fstream>
#include <map>
#include <random>

#include "cashbank/cashbank.h"
#include "payments/kwoty.h"
#include "payments/platnosc.h"
#include "payments_fixture.h"
#include "platform/suite/entries/powiazanie.h"
#include "tests/support/workstation.h"

namespace {

using payments::Kwoty;
using payments::zapis_zapl;
using testing_support::Workstation;

const char* const kTabele[] = {"DELMOTA",  "PLATNOSC", "DOKUMENT", "KASA",   "KASA_OBR",
                               "PRZELWEZ", "WALUTY",   "KONTRAHE", "KSIEGA", "BAD_OPIS"};

class RacesTest : public PaymentsTest {
 protected:
  void SetUp() override {
    PaymentsTest::SetUp();
    // Every payment makes its cash document, in the cash desk (the question's default).
    rt::set_var("dm_kasa", 1);
    stan_przed_ = stan();
  }

  // In a child: its own opening of the tables, and a screen whose questions take their
  // defaults (the desk for the cash document, Enter on a message).
  void wlasne_tabele() {
    testing_support::install_default_answers();
    for (const char* t : kTabele) data_->open(t);
  }
  // After the children: the tables opened afresh, to read what they wrote.
  void od_nowa() {
    db::close_all_areas();
    for (const char* t : kTabele) data_->open(t);
  }

  rt::Decimal stan() {
    area("KASA").go_to(kasa_);
    return area("KASA").get("stan").num();
  }

  // The amounts of an entry's payment rows and of the cash documents made for it, sorted.
  std::vector<rt::Decimal> kwoty_wierszy(uint32_t wpis) {
    auto& d = area("DELMOTA");
    d.go_to(wpis);
    const std::string odn = d.get("delm_odn").text();
    std::vector<rt::Decimal> out;
    auto& p = area("PLATNOSC");
    for (uint32_t r = 1; r <= p.lastrec(); ++r) {
      p.go_to(r);
      if (!p.deleted() && p.get("delm_odn").text() == odn) out.push_back(p.get("kwota").num());
    }
    std::sort(out.begin(), out.end());
    return out;
  }
  std::vector<rt::Decimal> kwoty_dokumentow(uint32_t wpis) {
    auto& d = area("DELMOTA");
    d.go_to(wpis);
    const std::string nr = rt::TRIM(d.get("nr_dowodu").text());
    std::vector<rt::Decimal> out;
    auto& o = area("KASA_OBR");
    for (uint32_t r = 1; r <= o.lastrec(); ++r) {
      o.go_to(r);
      if (!o.deleted() && rt::TRIM(o.get("nr_zewn").text()) == nr)
        out.push_back(o.get("kwota").num());
    }
    std::sort(out.begin(), out.end());
    return out;
  }
  // What a payment must leave true of an entry: its value less its payment rows is what it
  // owes, it owes nothing below 0, and every payment of it has a cash document of its rows.
  void zgodny(uint32_t wpis, const std::string& nazwa) {
    SCOPED_TRACE(nazwa);
    auto& d = area("DELMOTA");
    d.go_to(wpis);
    const rt::Decimal do_zaplaty = d.get("do_zaplaty").num();
    const auto wiersze = kwoty_wierszy(wpis);
    d.go_to(wpis);
    EXPECT_EQ(d.get("wartosc").num() - payments::SumTab(wiersze), do_zaplaty);
    EXPECT_GE(do_zaplaty, rt::Decimal(0));
    EXPECT_EQ(kwoty_dokumentow(wpis), wiersze);
  }
  // The desk's balance is its balance before the test plus its documents.
  void stan_zgodny() {
    rt::Decimal s = stan_przed_;
    auto& o = area("KASA_OBR");
    for (uint32_t r = 1; r <= o.lastrec(); ++r) {
      o.go_to(r);
      if (o.deleted() || o.get("numer_ks").text() != "0001") continue;
      const std::string sym = o.get("dokument").text();
      s += sym == "KP " ? o.get("kwota").num() : rt::Decimal(0) - o.get("kwota").num();
    }
    EXPECT_EQ(stan(), s);
  }

  rt::Decimal stan_przed_;
};

// Two workstations showed an entry owing 100; the first pays 60. The second, paying the 100
// it showed, is refused when the amount was typed (in the form or in the spreading list),
// and takes what is left when it paid the entry without an amount of its own.
TEST_F(RacesTest, SecondOfTwoPayingOneEntryIsRefusedOrTakesWhatIsLeft) {
  struct Case {
    const char* nazwa;
    bool lista;    // the second pays a list with amounts
    bool wpisana;  // the second typed its amount in the form
    bool placi;    // the second's payment is recorded
    const char* zostaje;
  };
  const Case cases[] = {
      {"typed in the form", false, true, false, "40"},
      {"spread over a list", true, false, false, "40"},
      {"paid without an amount", false, false, true, "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nazwa);
    const uint32_t scigany = wpis("FV ", c.nazwa, "100");
    const uint32_t drugi = wpis("FV ", (std::string(c.nazwa) + " 2").c_str(), "50");
    rt::Decimal widziane;
    auto pokaz = [&] {
      wlasne_tabele();
      na_wpisie(scigany);
      widziane = area("DELMOTA").get("do_zaplaty").num();
      return widziane == d("100");
    };
    Workstation a({pokaz, [&] {
                     payments::Platnosc p = p_;
                     p.dokument = "FV ";
                     p.nr_dowodu = c.nazwa;
                     p.wplata = d("60");
                     p.widziane = widziane;
                     return zapis_zapl(p, false, 0, nullptr, false, std::nullopt);
                   }});
    bool odmowa = false;
    Workstation b({pokaz, [&] {
                     payments::Platnosc p = p_;
                     p.dokument = "FV ";
                     p.nr_dowodu = c.nazwa;
                     Kwoty kwoty;
                     if (c.lista) {
                       p.zaplaty = {scigany, drugi};
                       kwoty = std::vector<rt::Decimal>{widziane, d("50")};
                       p.wplata = widziane + d("50");
                     } else {
                       p.wplata = widziane;
                       if (c.wpisana) p.widziane = widziane;
                     }
                     rt::Decimal tot = p.wplata;
                     const bool ok = zapis_zapl(p, false, 0, &tot, false, kwoty);
                     auto& ekran = dynamic_cast<testing_support::DefaultAnswers&>(term::backend());
                     odmowa = ekran.told("w międzyczasie zapłacony");
                     // Paid without an amount, the rest of what it showed stays to spread.
                     return ok == c.placi && odmowa != c.placi && (!ok || tot == d("60"));
                   }});
    ASSERT_TRUE(a.step());
    ASSERT_TRUE(b.step());
    ASSERT_TRUE(a.step());
    EXPECT_TRUE(b.step());
    od_nowa();
    EXPECT_EQ(do_zaplaty(scigany), d(c.zostaje));
    EXPECT_EQ(do_zaplaty(drugi), d("50"));
    zgodny(scigany, c.nazwa);
    zgodny(drugi, c.nazwa);
  }
  stan_zgodny();
}

// Two workstations record payments with their cash documents at the same time: every
// payment gets its document, numbered apart, and the desk moves by each of them.
TEST_F(RacesTest, PaymentsSavedAtOnceAllGetTheirDocuments) {
  constexpr int kIle = 12;
  std::vector<uint32_t> wpisy;
  for (int i = 0; i < 2 * kIle; ++i) wpisy.push_back(wpis("FV ", std::to_string(i).c_str(), "10"));
  auto stanowisko = [&](int od) {
    return std::vector<Workstation::Step>{
        [&] {
          wlasne_tabele();
          return true;
        },
        [&, od] {
          bool ok = true;
          for (int i = od; i < 2 * kIle; i += 2) {
            na_wpisie(wpisy[static_cast<size_t>(i)]);
            payments::Platnosc p = p_;
            p.dokument = "FV ";
            p.nr_dowodu = std::to_string(i);
            p.wplata = d("10");
            ok = zapis_zapl(p, false, 0, nullptr, false, std::nullopt) && ok;
          }
          return ok;
        }};
  };
  Workstation a(stanowisko(0)), b(stanowisko(1));
  ASSERT_TRUE(a.step());
  ASSERT_TRUE(b.step());
  ASSERT_TRUE(a.start());
  ASSERT_TRUE(b.start());
  EXPECT_TRUE(a.finish());
  EXPECT_TRUE(b.finish());
  od_nowa();
  for (uint32_t w : wpisy) zgodny(w, std::to_string(w));
  std::vector<std::string> numery;
  auto& o = area("KASA_OBR");
  for (uint32_t r = 1; r <= o.lastrec(); ++r) {
    o.go_to(r);
    if (!o.deleted()) numery.push_back(o.get("nr_dowodu").text());
  }
  std::sort(numery.begin(), numery.end());
  EXPECT_EQ(std::unique(numery.begin(), numery.end()), numery.end()) << "a number given twice";
  EXPECT_EQ(numery.size(), wpisy.size());
  stan_zgodny();
}

// Four workstations, thirty payments each over twenty shared receivables, every payment made
// from what its screen showed a payment earlier (typed in the form, spread over a list, or
// without an amount), and every fourth cash document deleted again, by the workstation that
// made it or by another that showed it too.
TEST_F(RacesTest, StressOfPaymentsAndDeletionsKeepsEveryEntryAndTheDesk) {
  constexpr int kStanowisk = 4, kPlatnosci = 30, kWpisow = 20;
  std::vector<uint32_t> wpisy;
  for (int i = 0; i < kWpisow; ++i)
    wpisy.push_back(wpis("FV ", ("S" + std::to_string(i)).c_str(), "300"));
  auto plik = [&](int nr) { return data_->root() + "/pary" + std::to_string(nr); };
  auto praca = [&](int nr) -> Workstation::Step {
    return [&, nr] {
      std::mt19937 los(static_cast<unsigned>(nr) * 7919u + 17u);
      auto& dm = area("DELMOTA");
      auto& obr = area("KASA_OBR");
      struct Widok {
        uint32_t w1, w2;
        rt::Decimal widziane1, kwota1, kwota2;
        int rodzaj;
      };
      auto pokaz = [&] {
        Widok v;
        v.w1 = wpisy[los() % kWpisow];
        v.w2 = wpisy[los() % kWpisow];
        v.rodzaj = static_cast<int>(los() % 3);
        dm.go_to(v.w2);
        const rt::Decimal widziane2 = dm.get("do_zaplaty").num();
        dm.go_to(v.w1);
        v.widziane1 = dm.get("do_zaplaty").num();
        v.kwota1 = std::min(v.widziane1, rt::Decimal(static_cast<long>(los() % 120 + 1)));
        v.kwota2 = std::min(widziane2, rt::Decimal(static_cast<long>(los() % 120 + 1)));
        return v;
      };
      std::string pary;
      Widok v = pokaz();
      for (int n = 0; n < kPlatnosci; ++n) {
        const Widok teraz = v;
        v = pokaz();  // the next payment's screen, shown before this one is written
        payments::Platnosc p = p_;
        p.dokument = "FV ";
        dm.go_to(teraz.w1);
        p.nr_dowodu = rt::TRIM(dm.get("nr_dowodu").text());
        p.uwagi = "P" + std::to_string(nr) + "/" + std::to_string(n);
        obr.go_to(0);
        bool ok = false;
        if (teraz.rodzaj == 1 && teraz.w1 != teraz.w2 && teraz.kwota1 > rt::Decimal(0) &&
            teraz.kwota2 > rt::Decimal(0)) {
          p.zaplaty = {teraz.w1, teraz.w2};
          p.wplata = teraz.kwota1 + teraz.kwota2;
          ok = zapis_zapl(p, false, 0, nullptr, false,
                          std::vector<rt::Decimal>{teraz.kwota1, teraz.kwota2});
        } else if (teraz.kwota1 > rt::Decimal(0)) {
          p.wplata = teraz.kwota1;
          if (teraz.rodzaj == 0) p.widziane = teraz.widziane1;
          ok = zapis_zapl(p, false, 0, nullptr, false, std::nullopt);
        }
        if (ok) pary += p.uwagi + " " + std::to_string(obr.eof() ? 0 : obr.recno()) + "\n";
        if (n % 4 == 3 && obr.lastrec() > 0) {
          // One of the last documents, as this workstation's list shows it.
          obr.go_to(obr.lastrec() -
                    static_cast<uint32_t>(los() % std::min<uint32_t>(obr.lastrec(), 3)));
          area("KASA").go_to(kasa_);
          if (!obr.deleted()) cash::Dok_Usun();
        }
      }
      std::ofstream(plik(nr)) << pary;
      return true;
    };
  };
  std::vector<std::unique_ptr<Workstation>> stanowiska;
  for (int nr = 0; nr < kStanowisk; ++nr)
    stanowiska.push_back(
        std::make_unique<Workstation>(std::vector<Workstation::Step>{[&] {
                                                                       wlasne_tabele();
                                                                       return true;
                                                                     },
                                                                     praca(nr)}));
  for (auto& s : stanowiska) ASSERT_TRUE(s->step());
  for (auto& s : stanowiska) ASSERT_TRUE(s->start());
  for (auto& s : stanowiska) EXPECT_TRUE(s->finish());
  od_nowa();

  for (uint32_t w : wpisy) {
    auto& d = area("DELMOTA");
    d.go_to(w);
    const rt::Decimal do_zaplaty = d.get("do_zaplaty").num();
    EXPECT_EQ(d.get("wartosc").num() - payments::SumTab(kwoty_wierszy(w)), do_zaplaty) << w;
    EXPECT_GE(do_zaplaty, rt::Decimal(0)) << w;
  }
  // Every recorded payment has its cash document, of the amount of its rows.
  std::map<std::string, rt::Decimal> wiersze;
  auto& p = area("PLATNOSC");
  for (uint32_t r = 1; r <= p.lastrec(); ++r) {
    p.go_to(r);
    wiersze[rt::TRIM(p.get("uwagi").text())] += p.get("kwota").num();
  }
  size_t platnosci = 0;
  const bool widac_usuniete = db::set_deleted_rule(false);
  for (int nr = 0; nr < kStanowisk; ++nr) {
    std::ifstream in(plik(nr));
    for (std::string linia; std::getline(in, linia);) {
      const size_t sp = linia.find(' ');
      if (sp == std::string::npos) continue;
      ++platnosci;
      const std::string uwagi = linia.substr(0, sp);
      const uint32_t dok = static_cast<uint32_t>(std::stoul(linia.substr(sp + 1)));
      ASSERT_NE(dok, 0u) << uwagi << ": a payment without its cash document";
      // The remark typed went with the document; the rows name the document.
      db::WorkArea& obr = area("KASA_OBR");
      obr.go_to(dok);
      EXPECT_EQ(rt::TRIM(obr.get("uwagi").text()), uwagi);
      EXPECT_EQ(obr.get("kwota").num(), wiersze[rt::TRIM(suite::powiazanie_dokumentu(obr))])
          << uwagi;
    }
  }
  db::set_deleted_rule(widac_usuniete);
  EXPECT_EQ(platnosci, wiersze.size()) << "rows of a payment that was not recorded";
  EXPECT_GT(platnosci, static_cast<size_t>(kStanowisk * kPlatnosci / 2));
  stan_zgodny();
}

}  // namespace
