// The consumption order and the writing of an offset: payment rows, lowered amounts, the two
// offset entries, the posting, and what happens when documents are held or changed.
#include <sys/wait.h>
#include <unistd.h>

#include "offsets_fixture.h"
#include "platform/db/dblib.h"
#include "platform/db/lockguard.h"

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
  // Posted without a question at dm_fk 2: the twenty arguments as the ledger expects them.
  ASSERT_EQ(posted.size(), 1u);
  const auto& a = posted[0];
  ASSERT_EQ(a.size(), 21u);
  EXPECT_EQ(a[1].text(), "r");
  EXPECT_EQ(a[2].text(), "000001");
  EXPECT_EQ(a[4].text(), "KOM");
  EXPECT_EQ(a[5].date(), day(20));
  EXPECT_EQ(a[10].num(), rt::Decimal(2));
  for (size_t i = 12; i < 18; ++i) EXPECT_TRUE(a[i].is_nil()) << i;
  EXPECT_EQ(a[18].text(), "PLN");
  EXPECT_EQ(a[19].num(), kw("600"));
  EXPECT_EQ(a[20].num(), kw("600"));  // _wartosc seen by the posting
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
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0][18].text(), c.waluta);
    TearDown();
  }
  SetUp();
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
  EXPECT_EQ(posted.size(), 1u);
}

// Amounts lowered by another workstation after marking, or a document gone: a rest would
// stay unspread while both entries record the full amount; nothing is written instead.
TEST_F(CarryOutTest, DocumentsChangedSinceMarkingWriteNothing) {
  uint32_t n = wpis("000001", "s", "FV", "N1", "1000.00", day(1), "PLN", "300.00");
  uint32_t z = wpis("000002", "z", "FZ", "Z1", "600.00", day(1));
  auto k = komp("000001", "000002", {dok("FV", "N1", "1000.00", day(1), "s")},
                {dok("FZ", "Z1", "600.00", day(1), "z"), dok("FZ", "GONE", "50.00", day(1), "z")},
                "600.00");
  auto w = wykonaj(k);
  EXPECT_EQ(w.wynik, offsets::Wynik::Zmienione);
  EXPECT_FALSE(w.komunikat.empty());
  EXPECT_TRUE(platnosci().empty());
  EXPECT_TRUE(wpisy_kompensaty().empty());
  EXPECT_EQ(do_zaplaty(n), kw("300"));
  EXPECT_EQ(do_zaplaty(z), kw("600"));
  EXPECT_TRUE(posted.empty());
  // A document gone while the rest still covers the amount: it is left out of the printout.
  auto k2 = komp("000001", "000002", {dok("FV", "N1", "300.00", day(1), "s")},
                 {dok("FZ", "Z1", "600.00", day(1), "z"), dok("FZ", "GONE", "50.00", day(1), "z")},
                 "300.00");
  ASSERT_EQ(wykonaj(k2).wynik, offsets::Wynik::Zapisana);
  EXPECT_EQ(numery(printed2), (std::vector<std::string>{"Z1"}));
  EXPECT_EQ(platnosci().size(), 2u);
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
