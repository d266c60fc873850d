// The consumption order and the writing of an offset: payment rows, lowered amounts, the two
// offset entries, the posting, and what happens when documents are held or changed.
#include <strings.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>

#include "offsets_fixture.h"
#include "platform/db/dblib.h"
#include "platform/db/fileio.h"
#include "platform/db/lockguard.h"
#include "platform/suite/entries/delmota.h"
#include "platform/suite/postings/postings.h"
#include "platform/term/keys.h"
#include "tests/support/kill_test.h"

namespace offtest {
namespace {

using offsets::Dok;
using offsets::Lista;

std::vector<std::string> numery(const Lista& l) {
  std::vector<std::string> v;
  for (const Dok& d : l) v.push_back(rt::ALLTRIM(d.numer));
  return v;
}

TEST(KmpAsortTest, NegativesFirstByAmountThenTheRestByDateTiesInMarkingOrder) {
  struct Case {
    const char* name;
    Lista in;
    std::vector<std::string> want;
  };
  auto d = [](const char* nr, const char* k, int dzien) {
    return OffsetTest::dok("FV", nr, k, day(dzien), "s");
  };
  const Case cases[] = {
      {"mixed",
       {d("a", "100", 5), d("b", "-50", 1), d("c", "-200", 9), d("d", "30", 2)},
       {"c", "b", "d", "a"}},
      {"only negatives keep the amount order",
       {d("a", "-1", 1), d("b", "-3", 9), d("c", "-2", 5)},
       {"b", "c", "a"}},
      {"none negative: by date",
       {d("a", "5", 9), d("b", "500", 1), d("c", "0.01", 5)},
       {"b", "c", "a"}},
      {"ties keep marking order",
       {d("a", "10", 3), d("b", "10", 3), d("c", "-5", 1), d("e", "-5", 1)},
       {"c", "e", "a", "b"}},
      {"empty", {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(numery(offsets::kmp_asort(c.in)), c.want);
  }
}

class CarryOutTest : public OffsetTest {
 protected:
  offsets::Kompensata komp(const char* kontr1, const char* kontr2, Lista l1, Lista l2,
                           const char* kwota, const char* waluta = "PLN") {
    return {day(20),
            "KOM",
            rt::PADL("5", 50),
            rt::PADR(kontr1, 6),
            rt::PADR(kontr2, 6),
            std::move(l1),
            std::move(l2),
            kw(kwota),
            waluta,
            "kompensata",
            "uwaga"};
  }
  offsets::WynikKompensaty wykonaj(offsets::Kompensata& k) {
    return offsets::wykonaj_kompensate(k, [this](const offsets::Kompensata& p) {
      printed1 = p.tab_dok1;
      printed2 = p.tab_dok2;
    });
  }
  std::vector<std::string> kwoty() {
    std::vector<std::string> v;
    for (const auto& p : platnosci()) v.push_back(p.dokument + "=" + p.kwota.to_string());
    return v;
  }
  // An average rate of a currency on a day.
  void kurs(const char* waluta, rt::Date data, const char* sredni) {
    add("WALUTY", {{"waluta", waluta},
                   {"data_wal", data},
                   {"data_akt", data},
                   {"bank", "NBP"},
                   {"id_kurs", "0000000001"},
                   {"kurs_sred", kw(sredni)},
                   {"rodzaj", "T"}});
  }
  Lista printed1, printed2;
};

TEST_F(CarryOutTest, ReceivableAgainstTwoPayablesOldestFirst) {
  uint32_t n = wpis("000001", "s", "FV", "N1", "1000.00", day(1), "PLN", nullptr, "    11");
  uint32_t z1 = wpis("000002", "z", "FZ", "Z1", "400.00", day(2));
  uint32_t z2 = wpis("000002", "z", "FZ", "Z2", "200.00", day(3));
  // Marked newer first: the older one is still paid first.
  auto k = komp("000001", "000002", {dok("FV", "N1", "1000.00", day(1), "s")},
                {dok("FZ", "Z2", "200.00", day(3), "z"), dok("FZ", "Z1", "400.00", day(2), "z")},
                "600.00");
  auto w = wykonaj(k);
  ASSERT_EQ(w.wynik, offsets::Wynik::Zapisana);
  EXPECT_EQ(kwoty(), (std::vector<std::string>{"FV N1=600.00", "FZ Z1=400.00", "FZ Z2=200.00"}));
  EXPECT_EQ(do_zaplaty(n), kw("400"));
  EXPECT_EQ(do_zaplaty(z1), kw("0"));
  EXPECT_EQ(do_zaplaty(z2), kw("0"));
  auto p = platnosci();
  EXPECT_EQ(p[0].delm_odn, "    11");
  EXPECT_EQ(p[0].dok_komp, "KOM");
  EXPECT_EQ(p[0].nr_komp, "5");
  EXPECT_EQ(p[0].kontrahent, "000001");
  EXPECT_EQ(p[1].kontrahent, "000002");
  auto e = wpisy_kompensaty();
  ASSERT_EQ(e.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(e[i][0].text(), i == 0 ? "s" : "z");
    EXPECT_EQ(e[i][1].text(), i == 0 ? "000001" : "000002");
    EXPECT_EQ(e[i][2].num(), kw("600"));
    EXPECT_TRUE(e[i][3].num().is_zero());
    EXPECT_EQ(rt::ALLTRIM(e[i][5].text()), "");
    EXPECT_EQ(e[i][6].date(), day(20));
  }
  EXPECT_EQ(numery(printed2), (std::vector<std::string>{"Z1", "Z2"}));
  EXPECT_EQ(printed1[0].kwota, kw("600"));
  // Posted without a question at dm_fk 2: the twenty arguments as the ledger expects them,
  // one posting per side under the side's own counterparty, with the side's direction.
  ASSERT_EQ(posted.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const auto& a = posted[i];
    ASSERT_EQ(a.size(), 21u);
    EXPECT_EQ(a[1].text(), "r");
    EXPECT_EQ(a[2].text(), i == 0 ? "000001" : "000002");
    EXPECT_EQ(a[4].text(), "KOM");
    EXPECT_EQ(a[5].date(), day(20));
    EXPECT_EQ(a[10].num(), rt::Decimal(2));
    for (size_t j : {12, 13, 15, 16, 17}) EXPECT_TRUE(a[j].is_nil()) << j;
    EXPECT_EQ(a[14].text(), i == 0 ? "s" : "z");
    EXPECT_EQ(a[18].text(), "PLN");
    EXPECT_EQ(a[19].num(), kw("600"));
    EXPECT_EQ(a[20].num(), kw("600"));  // _wartosc seen by the posting
  }
}

// An entry the offset pays off owes no VAT any more; one left owing keeps its VAT.
TEST_F(CarryOutTest, AnEntryPaidOffByTheOffsetOwesNoVat) {
  uint32_t n = wpis("000001", "s", "FV", "N1", "1000.00", day(1));
  uint32_t z1 = wpis("000002", "z", "FZ", "Z1", "123.00", day(2));
  db::WorkArea& d = open("DELMOTA");
  for (auto [rec, vat] : {std::pair{n, "187.00"}, {z1, "23.00"}}) {
    d.go_to(rec);
    ASSERT_TRUE(d.lock_record(rec));
    d.put("kw_pod_doz", rt::Value(kw(vat)));
    d.unlock();
  }
  auto k = komp("000001", "000002", {dok("FV", "N1", "1000.00", day(1), "s")},
                {dok("FZ", "Z1", "123.00", day(2), "z")}, "123.00");
  ASSERT_EQ(wykonaj(k).wynik, offsets::Wynik::Zapisana);
  d.go_to(z1);
  EXPECT_EQ(d.get("do_zaplaty").num().to_string(), "0.00");
  EXPECT_EQ(d.get("kw_pod_doz").num().to_string(), "0.00");
  d.go_to(n);
  EXPECT_EQ(d.get("do_zaplaty").num().to_string(), "877.00");
  EXPECT_EQ(d.get("kw_pod_doz").num().to_string(), "187.00");
}

// Both offset entries, the payment rows and the lowered amounts are one unit: killed after any
// of its writes, the next process finds the register and the payments as before.
TEST_F(CarryOutTest, KilledAfterAnyWriteLeavesNoPartOfTheOffset) {
  const uint32_t n = wpis("000001", "s", "FV", "N1", "1000.00", day(1));
  const uint32_t z1 = wpis("000002", "z", "FZ", "Z1", "400.00", day(2));
  const uint32_t z2 = wpis("000002", "z", "FZ", "Z2", "200.00", day(3));
  const int completed_at =
      testing_support::kill_after_each_write(*data_, {"DELMOTA", "PLATNOSC"}, [&] {
        for (const char* t : {"DELMOTA", "PLATNOSC"}) open(t);
        auto k =
            komp("000001", "000002", {dok("FV", "N1", "1000.00", day(1), "s")},
                 {dok("FZ", "Z1", "400.00", day(2), "z"), dok("FZ", "Z2", "200.00", day(3), "z")},
                 "600.00");
        return wykonaj(k).wynik == offsets::Wynik::Zapisana;
      });
  EXPECT_EQ(completed_at, 14);
  EXPECT_EQ(do_zaplaty(n), kw("400"));
  EXPECT_EQ(do_zaplaty(z1), kw("0"));
  EXPECT_EQ(do_zaplaty(z2), kw("0"));
  EXPECT_EQ(wpisy_kompensaty().size(), 2u);
}

// The offset N1 against Z1 and Z2 (600.00) posted by the ledger's own journal writer, and what
// the next process finds of it: N1's amount to pay, the offset entries, the journal's rows.
class PostedOffsetTest : public CarryOutTest {
 protected:
  void SetUp() override {
    CarryOutTest::SetUp();
    n_ = wpis("000001", "s", "FV", "N1", "1000.00", day(1));
    wpis("000002", "z", "FZ", "Z1", "400.00", day(2));
    wpis("000002", "z", "FZ", "Z2", "200.00", day(3));
    rt::register_procedure("DO_EFKI",
                           [](std::span<rt::Value> a) { return rt::Value(suite::DO_EFKI(a)); });
  }
  offsets::Kompensata offset() {
    for (const char* t : {"DELMOTA", "PLATNOSC"}) open(t);
    return komp("000001", "000002", {dok("FV", "N1", "1000.00", day(1), "s")},
                {dok("FZ", "Z1", "400.00", day(2), "z"), dok("FZ", "Z2", "200.00", day(3), "z")},
                "600.00");
  }
  // The offset written and posted once.
  void expect_posted_once() {
    EXPECT_EQ(do_zaplaty(n_), kw("400"));
    EXPECT_EQ(wpisy_kompensaty().size(), 2u);
    std::vector<std::string> rows;
    db::WorkArea& j = open("FK_DZIEN");
    for (j.go_top(); !j.eof(); j.skip(1))
      rows.push_back(j.get("kontrahent").text() + " " + rt::TRIM(j.get("dokument").text()) + " " +
                     rt::ALLTRIM(j.get("nr_dowodu").text()) + " " +
                     j.get("wart_pln").num().to_string());
    EXPECT_EQ(rows, (std::vector<std::string>{"000001 KOM 5 600.00", "000002 KOM 5 600.00"}));
  }
  uint32_t n_ = 0;
};

// Killed while its printout is shown, the offset stands, and stands posted.
TEST_F(PostedOffsetTest, KilledWhileThePrintoutIsShownTheOffsetStandsPosted) {
  const testing_support::ChildEnd shown = testing_support::run_child([&] {
    auto k = offset();
    offsets::wykonaj_kompensate(k, [](const offsets::Kompensata&) { db::io::kill_self(); });
    return true;
  });
  ASSERT_EQ(shown.status, 100 + SIGKILL);
  expect_posted_once();
}

// The posting is a write of the offset's unit: killed after any write, the posting's too, the
// next process finds neither the offset nor its posting.
TEST_F(PostedOffsetTest, KilledAfterAnyWriteLeavesNeitherTheOffsetNorItsPosting) {
  const int completed_at =
      testing_support::kill_after_each_write(*data_, {"DELMOTA", "PLATNOSC", "FK_DZIEN"}, [&] {
        auto k = offset();
        return wykonaj(k).wynik == offsets::Wynik::Zapisana;
      });
  EXPECT_EQ(completed_at, 16);
  expect_posted_once();
}

// A journal the posting cannot be written to (its files gone) leaves the offset unwritten, and
// the user is told so, rather than an offset standing unposted.
TEST_F(PostedOffsetTest, AJournalThatRefusesThePostingLeavesTheOffsetUnwritten) {
  for (const auto& e : std::filesystem::directory_iterator(data_->firm_dir()))
    if (::strncasecmp(e.path().filename().c_str(), "fk_dzien", 8) == 0)
      std::filesystem::remove(e.path());
  auto k = offset();
  screen_.vb().push_keys({term::K_ENTER});  // the journal's own message
  const offsets::WynikKompensaty w = wykonaj(k);
  EXPECT_EQ(w.wynik, offsets::Wynik::OdmowaFk);
  ASSERT_FALSE(w.komunikat.empty());
  EXPECT_NE(w.komunikat.front().find("nie zostal`a zapisana"), std::string::npos);
  EXPECT_TRUE(screen_.vb().contains("dziennika księgowań FK"));
  // The journal's message is read once the offset is taken back.
  EXPECT_TRUE(screen_.vb().waited_in_unit().empty()) << screen_.vb().waited_in_unit().front();
  EXPECT_EQ(do_zaplaty(n_), kw("1000"));
  EXPECT_TRUE(wpisy_kompensaty().empty());
  EXPECT_TRUE(platnosci().empty());
}

TEST_F(CarryOutTest, SpreadingCases) {
  struct Case {
    const char* name;
    std::vector<std::tuple<const char*, const char*, const char*, const char*, int>> wpisy;
    const char* kontr2;
    const char* kwota;
    const char* waluta;
    std::vector<std::string> want;
  };
  const Case cases[] = {
      {"a correction is taken first, in full",
       {{"s", "KFV", "K1", "-200.00", 5},
        {"s", "FV", "N1", "1000.00", 1},
        {"z", "FZ", "Z1", "900.00", 1}},
       "000002",
       "800.00",
       "PLN",
       {"KFV K1=-200.00", "FV N1=1000.00", "FZ Z1=800.00"}},
      {"receivables below payables: later payables get rows of 0",
       {{"s", "FV", "N1", "300.00", 1},
        {"z", "FZ", "Z1", "200.00", 1},
        {"z", "FZ", "Z2", "200.00", 2},
        {"z", "FZ", "Z3", "50.00", 3}},
       "000002",
       "300.00",
       "PLN",
       {"FV N1=300.00", "FZ Z1=200.00", "FZ Z2=100.00", "FZ Z3=0.00"}},
      {"same counterparty on both sides",
       {{"s", "FV", "N1", "100.00", 1}, {"z", "FZ", "Z1", "100.00", 1}},
       "000001",
       "100.00",
       "PLN",
       {"FV N1=100.00", "FZ Z1=100.00"}},
      {"foreign currency",
       {{"s", "FV", "N1", "100.00", 1}, {"z", "FZ", "Z1", "70.00", 1}},
       "000002",
       "70.00",
       "EUR",
       {"FV N1=70.00", "FZ Z1=70.00"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    kurs("EUR", day(19), "4.2500");
    Lista l1, l2;
    for (const auto& [kier, sym, nr, kwota, dzien] : c.wpisy) {
      const char* kontr = std::string(kier) == "s" ? "000001" : c.kontr2;
      wpis(kontr, kier, sym, nr, kwota, day(dzien), c.waluta);
      (std::string(kier) == "s" ? l1 : l2)
          .push_back(dok(sym, nr, kwota, day(dzien), kier, c.waluta));
    }
    auto k = komp("000001", c.kontr2, l1, l2, c.kwota, c.waluta);
    ASSERT_EQ(wykonaj(k).wynik, offsets::Wynik::Zapisana);
    EXPECT_EQ(kwoty(), c.want);
    for (const auto& p : platnosci()) EXPECT_EQ(p.waluta, c.waluta);
    for (const auto& e : wpisy_kompensaty()) {
      EXPECT_EQ(e[4].text(), c.waluta);
      EXPECT_EQ(e[1].text(), std::string(e[0].text() == "s" ? "000001" : c.kontr2));
    }
    ASSERT_EQ(posted.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
      EXPECT_EQ(posted[i][2].text(), i == 0 ? "000001" : c.kontr2);
      EXPECT_EQ(posted[i][18].text(), c.waluta);
    }
    TearDown();
  }
  SetUp();
}

// An offset in a currency is posted in zloty: the PLN value at the average rate of the last
// day before the offset that has one (as every posting of a currency amount converts), the
// amount in the currency beside it. Without a rate the offset stays written, unposted, and
// the user is told so.
TEST_F(CarryOutTest, ACurrencyOffsetIsPostedAtItsPlnValue) {
  rt::register_procedure("DO_EFKI", [](std::span<rt::Value> a) {
    return rt::Value(suite::DO_EFKI(std::span<const rt::Value>(a.data(), a.size())));
  });
  kurs("USD", day(18), "3.9000");
  kurs("USD", day(19), "4.0205");
  kurs("USD", day(20), "4.1000");  // the offset's own day: not the rate of a posting
  wpis("000001", "s", "FE", "14", "6449.78", day(2), "USD");
  wpis("000002", "z", "FI", "1", "7000.00", day(3), "USD");
  auto k = komp("000001", "000002", {dok("FE", "14", "6449.78", day(2), "s", "USD")},
                {dok("FI", "1", "7000.00", day(3), "z", "USD")}, "6449.78", "USD");
  ASSERT_EQ(wykonaj(k).wynik, offsets::Wynik::Zapisana);
  db::WorkArea& j = open("FK_DZIEN");
  ASSERT_EQ(j.lastrec(), 2u);
  // 6 449.78 x 4.0205 = 25 931.340490, received from the one and paid out to the other.
  for (uint32_t r : {1u, 2u}) {
    SCOPED_TRACE(r);
    j.go_to(r);
    EXPECT_EQ(j.get("kontrahent").text(), r == 1 ? "000001" : "000002");
    EXPECT_EQ(j.get("wart_pln").num(), kw("25931.34"));
    EXPECT_EQ(j.get("wart_wpl").num(), r == 1 ? kw("25931.34") : kw("0.00"));
    EXPECT_EQ(j.get("wart_wyp").num(), r == 2 ? kw("25931.34") : kw("0.00"));
    EXPECT_EQ(j.get("waluta").text(), "USD");
    EXPECT_EQ(j.get("wartosc").num(), kw("6449.78"));
    EXPECT_EQ(j.get("dokument").text(), "KOM");
  }

  // No rate before the offset's day: written, not posted, and said.
  wpis("000001", "s", "FE", "15", "100.00", day(2), "GBP");
  wpis("000002", "z", "FI", "2", "100.00", day(3), "GBP");
  auto g = komp("000001", "000002", {dok("FE", "15", "100.00", day(2), "s", "GBP")},
                {dok("FI", "2", "100.00", day(3), "z", "GBP")}, "100.00", "GBP");
  g.nrkomp1 = rt::PADL("6", 50);
  screen_.vb().push_keys({term::K_ENTER, term::K_ENTER});  // no rate; not posted
  ASSERT_EQ(wykonaj(g).wynik, offsets::Wynik::Zapisana);
  // Told once the offset is written: nothing of it waits for the key.
  EXPECT_TRUE(screen_.vb().waited_in_unit().empty()) << screen_.vb().waited_in_unit().front();
  EXPECT_EQ(j.lastrec(), 2u);
  EXPECT_EQ(wpisy_kompensaty().size(), 4u);
  EXPECT_TRUE(screen_.vb().contains("Brak kursu waluty GBP"));
  EXPECT_TRUE(screen_.vb().contains("lecz nie została przesłana do FK."));
}

// The rate of the last working day before the offset (Thursday 19.03) is not loaded: the
// posting would take Monday's, and the user is asked before the offset is written. No leaves
// nothing written; Yes writes the offset and posts it at that rate.
TEST_F(CarryOutTest, AnOldRateIsOfferedBeforeTheOffsetIsWritten) {
  rt::register_procedure("DO_EFKI", [](std::span<rt::Value> a) {
    return rt::Value(suite::DO_EFKI(std::span<const rt::Value>(a.data(), a.size())));
  });
  kurs("USD", day(16), "3.9000");
  wpis("000001", "s", "FE", "14", "100.00", day(2), "USD");
  wpis("000002", "z", "FI", "1", "100.00", day(3), "USD");
  auto k = komp("000001", "000002", {dok("FE", "14", "100.00", day(2), "s", "USD")},
                {dok("FI", "1", "100.00", day(3), "z", "USD")}, "100.00", "USD");
  screen_.vb().push_keys({term::K_ENTER});  // the default: No
  const offsets::WynikKompensaty w = wykonaj(k);
  EXPECT_EQ(w.wynik, offsets::Wynik::BezKursu);
  EXPECT_EQ(w.komunikat, std::vector<std::string>{"Kompensata nie zostal`a zapisana."});
  EXPECT_TRUE(wpisy_kompensaty().empty());
  EXPECT_TRUE(platnosci().empty());
  db::WorkArea& j = open("FK_DZIEN");
  EXPECT_EQ(j.lastrec(), 0u);

  screen_.vb().push_keys({'T'});
  ASSERT_EQ(wykonaj(k).wynik, offsets::Wynik::Zapisana);
  EXPECT_EQ(screen_.vb().keys_left(), 0u);  // asked once
  EXPECT_EQ(wpisy_kompensaty().size(), 2u);
  ASSERT_EQ(j.lastrec(), 2u);
  j.go_to(1);
  EXPECT_EQ(j.get("wart_pln").num(), kw("390.00"));  // 100.00 x 3.9000
}

TEST_F(CarryOutTest, NothingPostedWhenTheSettingsSayNo) {
  rt::set_var("dm_fk", rt::Value(3));
  wpis("000001", "s", "FV", "N1", "100.00", day(1));
  wpis("000002", "z", "FZ", "Z1", "100.00", day(1));
  auto k = komp("000001", "000002", {dok("FV", "N1", "100.00", day(1), "s")},
                {dok("FZ", "Z1", "100.00", day(1), "z")}, "100.00");
  ASSERT_EQ(wykonaj(k).wynik, offsets::Wynik::Zapisana);
  EXPECT_TRUE(posted.empty());
  rt::set_var("dm_dodfk", rt::Value(true));
  auto k2 = k;
  k2.nrkomp1 = rt::PADL("6", 50);
  wpis("000001", "s", "FV", "N2", "100.00", day(1));
  wpis("000002", "z", "FZ", "Z2", "100.00", day(1));
  k2.tab_dok1 = {dok("FV", "N2", "100.00", day(1), "s")};
  k2.tab_dok2 = {dok("FZ", "Z2", "100.00", day(1), "z")};
  ASSERT_EQ(wykonaj(k2).wynik, offsets::Wynik::Zapisana);
  EXPECT_EQ(posted.size(), 2u);
}

// An entry paid, changed or deleted by another workstation after it was marked, or no longer
// found at all: the offset names it and writes nothing, instead of offsetting what the screen
// no longer shows.
TEST_F(CarryOutTest, DocumentsChangedSinceMarkingAreNamedAndNothingIsWritten) {
  struct Case {
    const char* name;
    std::function<void(db::WorkArea& d, uint32_t n)> zmiana;
    bool brak;  // a payable marked that has no entry
    const char* nazwa;
  };
  const Case cases[] = {
      {"paid in part elsewhere",
       [](db::WorkArea& d, uint32_t n) {
         d.go_to(n);
         ASSERT_TRUE(d.lock_record(n));
         d.put("do_zaplaty", rt::Value(kw("300")));
         d.unlock();
       },
       false, "FV N1"},
      {"deleted elsewhere",
       [](db::WorkArea& d, uint32_t n) {
         d.go_to(n);
         ASSERT_TRUE(d.lock_record(n));
         d.delete_record();
         d.unlock();
       },
       false, "FV N1"},
      {"no longer found", [](db::WorkArea&, uint32_t) {}, true, "FZ GONE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    uint32_t n = wpis("000001", "s", "FV", "N1", "1000.00", day(1));
    uint32_t z = wpis("000002", "z", "FZ", "Z1", "600.00", day(1));
    Lista l2 = {dok("FZ", "Z1", "600.00", day(1), "z")};
    if (c.brak) l2.push_back(dok("FZ", "GONE", "50.00", day(1), "z"));
    auto k = komp("000001", "000002", {dok("FV", "N1", "1000.00", day(1), "s")}, l2, "600.00");
    c.zmiana(open("DELMOTA"), n);
    auto w = wykonaj(k);
    EXPECT_EQ(w.wynik, offsets::Wynik::Zmienione);
    ASSERT_FALSE(w.komunikat.empty());
    EXPECT_NE(w.komunikat[0].find(c.nazwa), std::string::npos) << w.komunikat[0];
    EXPECT_TRUE(platnosci().empty());
    EXPECT_TRUE(wpisy_kompensaty().empty());
    EXPECT_EQ(do_zaplaty(z), kw("600"));
    EXPECT_TRUE(posted.empty());
  }
}

// The number is confirmed or chosen under the numbering of the symbol: a typed number that
// is taken is refused with the field's message, the number trimmed as the field shows it (a
// stored number is right-aligned in 50 characters); a number the dialog offered is replaced by
// the one after the highest number taken (numbers that are not all digits do not count).
TEST_F(CarryOutTest, ATakenTypedNumberIsRefusedAndATakenOfferedOneFollowsTheHighest) {
  wpis("000001", "s", "KOM", rt::PADL("7", 50).c_str(), "10.00", day(10), "PLN", "0");
  wpis("000001", "s", "KOM", rt::PADL("12", 50).c_str(), "10.00", day(2), "PLN", "0");
  wpis("000001", "s", "KOM", "A/99", "10.00", day(3), "PLN", "0");
  uint32_t n = wpis("000001", "s", "FV", "N1", "100.00", day(1));
  wpis("000002", "z", "FZ", "Z1", "100.00", day(1));
  auto k = komp("000001", "000002", {dok("FV", "N1", "100.00", day(1), "s")},
                {dok("FZ", "Z1", "100.00", day(1), "z")}, "100.00");
  k.nrkomp1 = rt::PADL("7", 50);
  auto w = wykonaj(k);
  EXPECT_EQ(w.wynik, offsets::Wynik::NumerZajety);
  EXPECT_EQ(w.komunikat, (std::vector<std::string>{"Dokument o symbolu \"KOM\" i numerze \"7\"",
                                                   "zostal` jux` wczes`niej wprowadzony"}));
  EXPECT_TRUE(platnosci().empty());
  EXPECT_EQ(wpisy_kompensaty().size(), 3u);
  EXPECT_EQ(do_zaplaty(n), kw("100"));
  EXPECT_TRUE(posted.empty());

  k.numer_oferowany = true;
  ASSERT_EQ(wykonaj(k).wynik, offsets::Wynik::Zapisana);
  EXPECT_EQ(k.nrkomp1, rt::PADL("13", 50));
  for (const auto& p : platnosci()) EXPECT_EQ(p.nr_komp, "13");
  EXPECT_EQ(wpisy_kompensaty().size(), 5u);
}

// An offset's payable entry left alone (its receivable side removed with the settled
// entries) still holds its number: a new offset under it is refused when typed and moved on
// when offered, so no second entry is written under that payable key.
TEST_F(CarryOutTest, APayableOffsetEntryLeftAloneKeepsItsNumber) {
  wpis("000002", "z", "KOM", rt::PADL("5", 50).c_str(), "10.00", day(2), "PLN", "0");
  uint32_t n = wpis("000001", "s", "FV", "N1", "100.00", day(1));
  wpis("000002", "z", "FZ", "Z1", "100.00", day(1));
  auto k = komp("000001", "000002", {dok("FV", "N1", "100.00", day(1), "s")},
                {dok("FZ", "Z1", "100.00", day(1), "z")}, "100.00");
  k.nrkomp1 = rt::PADL("5", 50);
  EXPECT_EQ(wykonaj(k).wynik, offsets::Wynik::NumerZajety);
  EXPECT_TRUE(platnosci().empty());
  EXPECT_EQ(wpisy_kompensaty().size(), 1u);
  EXPECT_EQ(do_zaplaty(n), kw("100"));

  k.numer_oferowany = true;
  ASSERT_EQ(wykonaj(k).wynik, offsets::Wynik::Zapisana);
  EXPECT_EQ(k.nrkomp1, rt::PADL("6", 50));
  EXPECT_EQ(wpisy_kompensaty().size(), 3u);
}

// A document an offset paid, deleted from the register, takes the offset with it: its other
// documents owe again what the offset took off them, and the offset's entries and rows go,
// so no side is left paid by half an offset. A document paid otherwise names no offset.
// Killed after any write of the deletion, the next process finds everything as before.
TEST_F(CarryOutTest, DeletingADocumentAnOffsetPaidWithdrawsTheOffset) {
  add("DOKUMENT", {{"przeds", "01 "},
                   {"zaklad", "01"},
                   {"dokument", "KP "},
                   {"oper_kier", "s"},
                   {"delmota", "3"}});
  const uint32_t n = wpis("000001", "s", "FV", "N1", "1000.00", day(1), "PLN", nullptr, "     1");
  const uint32_t z1 = wpis("000002", "z", "FZ", "Z1", "400.00", day(2), "PLN", nullptr, "     2");
  const uint32_t z2 = wpis("000002", "z", "FZ", "Z2", "200.00", day(3), "PLN", nullptr, "     3");
  const uint32_t n2 = wpis("000001", "s", "FV", "N2", "50.00", day(1), "PLN", "30.00", "     4");
  add("PLATNOSC", {{"przeds", "01 "},
                   {"zaklad", "01"},
                   {"kontrahent", "000001"},
                   {"oper_kier", "s"},
                   {"dokument", "FV "},
                   {"nr_dowodu", "N2"},
                   {"dok_komp", "KP "},
                   {"nr_komp", "KP/1"},
                   {"kwota", kw("20.00")},
                   {"delm_odn", "     4"}});
  auto k = komp("000001", "000002", {dok("FV", "N1", "1000.00", day(1), "s")},
                {dok("FZ", "Z1", "400.00", day(2), "z"), dok("FZ", "Z2", "200.00", day(3), "z")},
                "600.00");
  ASSERT_EQ(wykonaj(k).wynik, offsets::Wynik::Zapisana);
  db::WorkArea& d = open("DELMOTA");
  d.go_to(n2);
  EXPECT_TRUE(suite::KOMPENSATY_WPISU().empty()) << "a cash payment is no offset";
  d.go_to(z1);
  ASSERT_EQ(suite::KOMPENSATY_WPISU(),
            (std::vector<suite::KompensataWpisu>{{"KOM", rt::PADL("5", 50)}}));

  const int completed_at =
      testing_support::kill_after_each_write(*data_, {"DELMOTA", "PLATNOSC"}, [&] {
        for (const char* t : {"DELMOTA", "PLATNOSC", "DOKUMENT"}) open(t);
        open("DELMOTA").go_to(z1);
        return suite::KASUJ_REKORD("z");
      });
  EXPECT_GT(completed_at, 0);
  for (const char* t : {"DELMOTA", "PLATNOSC", "DOKUMENT"}) open(t);
  open("DELMOTA").go_to(z1);
  EXPECT_TRUE(open("DELMOTA").deleted());
  EXPECT_EQ(do_zaplaty(n), kw("1000.00"));
  EXPECT_EQ(do_zaplaty(z2), kw("200.00"));
  EXPECT_EQ(do_zaplaty(n2), kw("30.00"));
  EXPECT_TRUE(wpisy_kompensaty().empty());
  EXPECT_EQ(kwoty(), (std::vector<std::string>{"FV N2=20.00"}));
}

// An offset withdrawn when the entry on its other side is deleted gives back the amount it
// paid and the VAT it cleared or held down. FV N1 of 1 230.00 with 230.00 VAT, 123.00 paid
// before with 23.00 VAT (1 107.00 and 207.00 left): paid off by an offset of 1 107.00 it owes
// no VAT; paid 1 000.00 by one it owes 107.00 and of VAT no more than that. Z1 deleted, the
// invoice owes again 1 107.00 and 230.00 - 23.00 = 207.00 of VAT either way.
TEST_F(CarryOutTest, AWithdrawnOffsetGivesBackTheVatItCleared) {
  for (const auto& [kwota, zostaje] :
       {std::pair{"1107.00", "0.00"}, std::pair{"1000.00", "107.00"}}) {
    SCOPED_TRACE(kwota);
    TearDown();
    SetUp();
    add("DOKUMENT", {{"przeds", "01 "},
                     {"zaklad", "01"},
                     {"dokument", "KP "},
                     {"oper_kier", "s"},
                     {"delmota", "3"}});
    const uint32_t n =
        wpis("000001", "s", "FV", "N1", "1230.00", day(1), "PLN", "1107.00", "     1");
    const uint32_t z1 =
        wpis("000002", "z", "FZ", "Z1", "2000.00", day(2), "PLN", nullptr, "     2");
    db::WorkArea& d = open("DELMOTA");
    d.go_to(n);
    ASSERT_TRUE(d.lock_record(n));
    d.put("kw_podatku", kw("230.00"));
    d.put("kw_pod_doz", kw("207.00"));
    d.unlock();
    add("PLATNOSC", {{"przeds", "01 "},
                     {"zaklad", "01"},
                     {"kontrahent", "000001"},
                     {"oper_kier", "s"},
                     {"dokument", "FV "},
                     {"nr_dowodu", "N1"},
                     {"dok_komp", "KP "},
                     {"nr_komp", "KP/1"},
                     {"kwota", kw("123.00")},
                     {"kw_podatku", kw("23.00")},
                     {"delm_odn", "     1"}});
    auto k = komp("000001", "000002", {dok("FV", "N1", "1107.00", day(1), "s")},
                  {dok("FZ", "Z1", "2000.00", day(2), "z")}, kwota);
    ASSERT_EQ(wykonaj(k).wynik, offsets::Wynik::Zapisana);
    const auto vat = [&](uint32_t r) {
      db::WorkArea& a = open("DELMOTA");
      a.go_to(r);
      return a.get("kw_pod_doz").num();
    };
    ASSERT_EQ(do_zaplaty(n).to_string(), zostaje);
    ASSERT_EQ(vat(n).to_string(), zostaje);

    for (const char* t : {"DELMOTA", "PLATNOSC", "DOKUMENT"}) open(t);
    open("DELMOTA").go_to(z1);
    ASSERT_TRUE(suite::KASUJ_REKORD("z"));
    EXPECT_EQ(do_zaplaty(n).to_string(), "1107.00");
    EXPECT_EQ(vat(n).to_string(), "207.00");
    EXPECT_TRUE(wpisy_kompensaty().empty());
  }
}

// A number the dialog offered and found taken goes on within its own series: the run of
// digits that counts, not a year beside it, after the highest number of that series.
TEST_F(CarryOutTest, ATakenOfferedNumberGoesOnInItsOwnSeries) {
  struct Case {
    const char* name;
    std::vector<std::string> zajete;
    std::string oferowany;
    std::string want;
  };
  const Case cases[] = {
      {"the counter, not the year", {"KOM/1/2026", "KOM/2/2026"}, "KOM/2/2026", "KOM/3/2026"},
      {"the only one of its series", {"KOM/1/2026"}, "KOM/1/2026", "KOM/2/2026"},
      {"a new year's series beside the old",
       {"KOM/1/2025", "KOM/2/2025", "KOM/3/2025", "KOM/1/2026"},
       "KOM/1/2026",
       "KOM/2/2026"},
      {"offered not the highest of its series",
       {"KOM/5/2026", "KOM/2/2026", "X/9/2026"},
       "KOM/2/2026",
       "KOM/6/2026"},
      {"the year first", {"2026/KOM/4"}, "2026/KOM/4", "2026/KOM/5"},
      {"leading zeros kept", {"KOM/009", "KOM/008"}, "KOM/008", "KOM/010"},
      {"digits alone, right-aligned",
       {rt::PADL("7", 50), rt::PADL("12", 50), "A/99"},
       rt::PADL("7", 50),
       rt::PADL("13", 50)},
      {"no digits: the series of digits alone", {"A", rt::PADL("3", 50)}, "A", "4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    for (const std::string& nr : c.zajete) wpis("000001", "s", "KOM", nr.c_str(), "1.00", day(2));
    EXPECT_EQ(rt::ALLTRIM(offsets::nastepny_numer("KOM", rt::PADR(c.oferowany, 50))),
              rt::ALLTRIM(c.want));
    if (c.want.front() == ' ') {
      EXPECT_EQ(offsets::nastepny_numer("KOM", c.oferowany), c.want);
    }
  }
  // Through the carrying out: the offer KOM/2/2026, taken, is written as KOM/3/2026.
  TearDown();
  SetUp();
  wpis("000001", "s", "KOM", "KOM/1/2026", "1.00", day(2));
  wpis("000001", "s", "KOM", "KOM/2/2026", "1.00", day(3));
  wpis("000001", "s", "FV", "N1", "100.00", day(1));
  wpis("000002", "z", "FZ", "Z1", "100.00", day(1));
  auto k = komp("000001", "000002", {dok("FV", "N1", "100.00", day(1), "s")},
                {dok("FZ", "Z1", "100.00", day(1), "z")}, "100.00");
  k.nrkomp1 = rt::PADR("KOM/2/2026", 50);
  k.numer_oferowany = true;
  ASSERT_EQ(wykonaj(k).wynik, offsets::Wynik::Zapisana);
  EXPECT_EQ(rt::ALLTRIM(k.nrkomp1), "KOM/3/2026");
  for (const auto& p : platnosci()) EXPECT_EQ(p.nr_komp, "KOM/3/2026");
}

// Two workstations carry out offsets of one symbol with one number at the same moment: a
// typed number is written once and refused to the other; an offered one gets two numbers.
TEST_F(CarryOutTest, TwoWorkstationsAtOnceNeverWriteOneNumberTwice) {
  for (bool oferowany : {false, true}) {
    SCOPED_TRACE(oferowany ? "offered" : "typed");
    TearDown();
    SetUp();
    for (const char* nr : {"1", "2"}) {
      wpis("000001", "s", "FV", nr, "100.00", day(1));
      wpis("000002", "z", "FZ", nr, "100.00", day(1));
    }
    db::close_all_areas();
    int go[2];
    ASSERT_EQ(::pipe(go), 0);
    pid_t children[2];
    for (int i = 0; i < 2; ++i) {
      const char* nr = i == 0 ? "1" : "2";
      children[i] = ::fork();
      if (children[i] == 0) {
        int rc = 100;
        try {
          char c;
          (void)!::read(go[0], &c, 1);
          auto k = komp("000001", "000002", {dok("FV", nr, "100.00", day(1), "s")},
                        {dok("FZ", nr, "100.00", day(1), "z")}, "100.00");
          k.numer_oferowany = oferowany;
          rc = static_cast<int>(offsets::wykonaj_kompensate(k, nullptr).wynik);
        } catch (...) {
        }
        ::_exit(rc);
      }
    }
    (void)!::write(go[1], "xx", 2);
    std::vector<offsets::Wynik> wyniki;
    for (pid_t child : children) {
      int st = 0;
      ::waitpid(child, &st, 0);
      ASSERT_TRUE(WIFEXITED(st));
      wyniki.push_back(static_cast<offsets::Wynik>(WEXITSTATUS(st)));
    }
    ::close(go[0]);
    ::close(go[1]);
    std::multiset<std::string> numery_kompensat;
    db::WorkArea& d = open("DELMOTA");
    d.set_order(0);
    for (d.go_top(); !d.eof(); d.skip())
      if (d.get("dokument").text() == "KOM" && d.get("oper_kier").text() == "s")
        numery_kompensat.insert(rt::ALLTRIM(d.get("nr_dowodu").text()));
    const auto zapisane = std::count(wyniki.begin(), wyniki.end(), offsets::Wynik::Zapisana);
    if (oferowany) {
      EXPECT_EQ(zapisane, 2);
      EXPECT_EQ(numery_kompensat, (std::multiset<std::string>{"5", "6"}));
    } else {
      EXPECT_EQ(zapisane, 1);
      EXPECT_NE(std::count(wyniki.begin(), wyniki.end(), offsets::Wynik::NumerZajety), 0);
      EXPECT_EQ(numery_kompensat, (std::multiset<std::string>{"5"}));
    }
  }
}

// Offset 1 is written; another workstation's offset 2 of other documents dies after any of its
// writes, its journal still there; a third workstation, its tables open all along, offsets
// those documents with number 1, proposed before offset 1 was written. Typed, the number is
// refused; offered, it moves on to 2, which the dead offset never got: what it left is put
// back before the number is chosen and the documents are compared with what was marked.
TEST_F(CarryOutTest, ANumberTakenMeanwhileBesideAKilledOffsetIsRefusedOrMovedOn) {
  int n = 1;
  for (; n <= 40; ++n) {
    SCOPED_TRACE("killed after write " + std::to_string(n));
    TearDown();
    SetUp();
    for (const char* nr : {"1", "2"}) {
      wpis("000001", "s", "FV", nr, "100.00", day(1));
      wpis("000002", "z", "FZ", nr, "100.00", day(1));
    }
    auto komp_nr = [&](const char* dokument, const char* numer) {
      auto k = komp("000001", "000002", {dok("FV", dokument, "100.00", day(1), "s")},
                    {dok("FZ", dokument, "100.00", day(1), "z")}, "100.00");
      k.nrkomp1 = rt::PADL(numer, 50);
      return k;
    };
    auto pierwsza = komp_nr("1", "1");
    ASSERT_EQ(wykonaj(pierwsza).wynik, offsets::Wynik::Zapisana);
    db::close_all_areas();
    const auto zabity = testing_support::run_child([&] {
      db::kill_after_write(n);
      for (const char* t : {"DELMOTA", "PLATNOSC"}) open(t);
      auto k = komp_nr("2", "2");
      return wykonaj(k).wynik == offsets::Wynik::Zapisana;
    });
    if (zabity.status == 0) break;
    ASSERT_EQ(zabity.status, 100 + SIGKILL);
    for (const char* t : {"DELMOTA", "PLATNOSC"}) open(t);
    auto wpisany = komp_nr("2", "1");
    auto w = wykonaj(wpisany);
    EXPECT_EQ(w.wynik, offsets::Wynik::NumerZajety);
    auto oferowany = komp_nr("2", "1");
    oferowany.numer_oferowany = true;
    w = wykonaj(oferowany);
    ASSERT_EQ(w.wynik, offsets::Wynik::Zapisana)
        << (w.komunikat.empty() ? std::string() : w.komunikat[0]);
    EXPECT_EQ(rt::ALLTRIM(oferowany.nrkomp1), "2");
    EXPECT_EQ(kwoty(), (std::vector<std::string>{"FV 1=100.00", "FZ 1=100.00", "FV 2=100.00",
                                                 "FZ 2=100.00"}));
    EXPECT_EQ(wpisy_kompensaty().size(), 4u);
    if (HasFailure()) break;
  }
  EXPECT_GT(n, 1);
  EXPECT_LE(n, 40) << "the killed offset never ran to its end";
}

// Another process holds a payable's semaphore: nothing is written and the receivables taken
// before it are free again, so the other process can take them.
TEST_F(CarryOutTest, AHeldPayableWritesNothingAndFreesTheReceivables) {
  uint32_t n = wpis("000001", "s", "FV", "N1", "100.00", day(1));
  uint32_t z = wpis("000002", "z", "FZ", "Z1", "100.00", day(1));
  db::close_all_areas();
  int ready[2], go[2], done[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(go), 0);
  ASSERT_EQ(::pipe(done), 0);
  pid_t child = ::fork();
  if (child == 0) {
    int rc = 1;
    try {
      db::WorkArea& d = db::open_area(data_->firm_dir() + "DELMOTA", "DELMOTA");
      db::SemaphoreGuard s(d, z, true);
      char c = s ? 'y' : 'n';
      (void)!::write(ready[1], &c, 1);
      (void)!::read(go[0], &c, 1);
      db::SemaphoreGuard s2(d, n, true);
      db::RecordLock l2(d, n);
      rc = s2 && l2 ? 0 : 1;
    } catch (...) {
      rc = 3;
    }
    ::_exit(rc);
  }
  char c = 0;
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  ASSERT_EQ(c, 'y');
  for (const char* t : {"DELMOTA", "PLATNOSC"}) open(t);
  auto k = komp("000001", "000002", {dok("FV", "N1", "100.00", day(1), "s")},
                {dok("FZ", "Z1", "100.00", day(1), "z")}, "100.00");
  auto w = wykonaj(k);
  EXPECT_EQ(w.wynik, offsets::Wynik::Zajety);
  ASSERT_FALSE(w.komunikat.empty());
  EXPECT_NE(w.komunikat[0].find("FZ Z1"), std::string::npos);
  (void)!::write(go[1], &c, 1);
  int st = 0;
  ::waitpid(child, &st, 0);
  EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0);
  EXPECT_TRUE(platnosci().empty());
  EXPECT_TRUE(wpisy_kompensaty().empty());
  EXPECT_EQ(do_zaplaty(n), kw("100"));
}

// A payment row that cannot be appended (another process holds the payment table): the
// offset entries appended before it are taken back, nothing is lowered, the user is told.
TEST_F(CarryOutTest, AFailedPaymentRowUndoesTheOffset) {
  uint32_t n = wpis("000001", "s", "FV", "N1", "100.00", day(1));
  uint32_t z = wpis("000002", "z", "FZ", "Z1", "100.00", day(1));
  db::close_all_areas();
  int ready[2], go[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(go), 0);
  pid_t child = ::fork();
  if (child == 0) {
    int rc = 1;
    try {
      db::WorkArea& p = db::open_area(data_->firm_dir() + "PLATNOSC", "PLATNOSC");
      db::TableLock l(p);
      char c = l ? 'y' : 'n';
      (void)!::write(ready[1], &c, 1);
      (void)!::read(go[0], &c, 1);
      rc = 0;
    } catch (...) {
      rc = 3;
    }
    ::_exit(rc);
  }
  char c = 0;
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  ASSERT_EQ(c, 'y');
  for (const char* t : {"DELMOTA", "PLATNOSC"}) open(t);
  auto k = komp("000001", "000002", {dok("FV", "N1", "100.00", day(1), "s")},
                {dok("FZ", "Z1", "100.00", day(1), "z")}, "100.00");
  auto w = wykonaj(k);
  (void)!::write(go[1], &c, 1);
  int st = 0;
  ::waitpid(child, &st, 0);
  EXPECT_EQ(w.wynik, offsets::Wynik::BladZapisu);
  EXPECT_FALSE(w.komunikat.empty());
  EXPECT_TRUE(wpisy_kompensaty().empty());
  EXPECT_TRUE(platnosci().empty());
  EXPECT_EQ(do_zaplaty(n), kw("100"));
  EXPECT_EQ(do_zaplaty(z), kw("100"));
  EXPECT_TRUE(posted.empty());
  // Everything is free again: another offset of the same documents goes through.
  ASSERT_EQ(wykonaj(k).wynik, offsets::Wynik::Zapisana);
}

// Two equal entries marked together are two documents: each gets its own payment row and
// its own lowered amount, so the rows and the offset entries agree.
TEST_F(CarryOutTest, TwoEqualEntriesAreOffsetEachOnce) {
  uint32_t a = wpis("000001", "s", "FV", "N1", "10.00", day(1));
  uint32_t b = wpis("000001", "s", "FV", "N1", "10.00", day(1));
  wpis("000002", "z", "FZ", "Z1", "50.00", day(1));
  auto k = komp("000001", "000002",
                {dok("FV", "N1", "10.00", day(1), "s"), dok("FV", "N1", "10.00", day(1), "s")},
                {dok("FZ", "Z1", "50.00", day(1), "z")}, "20.00");
  ASSERT_EQ(wykonaj(k).wynik, offsets::Wynik::Zapisana);
  EXPECT_TRUE(do_zaplaty(a).is_zero());
  EXPECT_TRUE(do_zaplaty(b).is_zero());
  EXPECT_EQ(kwoty(), (std::vector<std::string>{"FV N1=10.00", "FV N1=10.00", "FZ Z1=20.00"}));
}

}  // namespace
}  // namespace offtest
