// Writing a payment: the amount cases, the outstanding VAT, the lists with and without
// amounts, the hold on every lowered entry, and the follow-ups.

#include <algorithm>

#include "payments/kwoty.h"
#include "payments/platnosc.h"
#include "payments_fixture.h"
#include "platform/db/lockguard.h"
#include "platform/rt/numfmt.h"

namespace {

using payments::zapis_zapl;

class ZapisTest : public PaymentsTest {};

TEST_F(ZapisTest, AmountCasesOfOneEntry) {
  struct Case {
    const char *name, *D, *W;
    int dopusc;
    const char *wiersz, *zostaje, *wplata, *tot;
  };
  const Case cases[] = {
      {"exact", "100", "100", 0, "100", "0", "0", "0"},
      {"carried", "100", "150", 2, "100", "0", "50", "50"},
      {"allowed", "100", "150", 1, "150", "-50", "0", "0"},
      {"partial", "100", "30", 0, "30", "70", "0", "0"},
      {"negative -100/-30", "-100", "-30", 0, "-30", "-70", "0", "0"},
      {"negative -100/-150", "-100", "-150", 0, "-150", "50", "0", "0"},
  };
  for (const auto& c : cases) {
    uint32_t rec = wpis("FV ", c.name, c.D);
    na_wpisie(rec);
    p_.dokument = "FV ";
    p_.nr_dowodu = c.name;
    p_.wplata = d(c.W);
    rt::Decimal tot = d(c.W);
    size_t przed = wiersze().size();
    ASSERT_TRUE(zapis_zapl(p_, false, c.dopusc, &tot, false, std::nullopt)) << c.name;
    auto w = wiersze();
    ASSERT_EQ(w.size(), przed + 1) << c.name;
    EXPECT_EQ(w.back()["kwota"].num(), d(c.wiersz)) << c.name;
    EXPECT_EQ(w.back()["oper_kier"].text(), "s");
    EXPECT_EQ(rt::TRIM(w.back()["nr_dowodu"].text()), c.name);
    EXPECT_EQ(w.back()["delm_odn"].text(), rt::PADL(std::to_string(rec), 6));
    EXPECT_EQ(do_zaplaty(rec), d(c.zostaje)) << c.name;
    EXPECT_EQ(p_.wplata, d(c.wplata)) << c.name;
    EXPECT_EQ(tot, d(c.tot)) << c.name;
  }
}

TEST_F(ZapisTest, OutstandingVatAfterAPayment) {
  uint32_t a = wpis("FV ", "1", "123", "PLN", dzien(20), "23");
  na_wpisie(a);
  p_.dokument = "FV ";
  p_.wplata = d("50");
  ASSERT_TRUE(zapis_zapl(p_, false, 0, nullptr, false, std::nullopt));
  EXPECT_EQ(kw_pod_doz(a), d("23"));  // not a split payment: the VAT is still owed
  // Paid off, or overpaid as allowed: nothing is owed, VAT neither.
  for (auto [nr, wplata] : {std::pair{"1a", "123"}, {"1b", "150"}}) {
    const uint32_t c = wpis("FV ", nr, "123", "PLN", dzien(20), "23");
    na_wpisie(c);
    p_.wplata = d(wplata);
    ASSERT_TRUE(zapis_zapl(p_, false, 1, nullptr, false, std::nullopt));
    EXPECT_EQ(kw_pod_doz(c), d("0")) << wplata;
  }
  uint32_t b = wpis("FV ", "2", "123", "PLN", dzien(20), "23");
  na_wpisie(b);
  p_.wplata = d("50");
  p_.kw_podatku = d("10");
  ASSERT_TRUE(zapis_zapl(p_, false, 0, nullptr, false, std::nullopt, true));
  EXPECT_EQ(kw_pod_doz(b), d("13"));
  EXPECT_EQ(wiersze().back()["kw_podatku"].num(), d("10"));
  EXPECT_TRUE(wiersze().back()["split_pay"].logical());
  na_wpisie(b);
  p_.wplata = d("20");
  p_.kw_podatku = d("30");
  ASSERT_TRUE(zapis_zapl(p_, false, 0, nullptr, false, std::nullopt, true));
  EXPECT_EQ(kw_pod_doz(b), d("0"));  // never below 0
}

// A refund (a negative payment, as a receipt that names a payable books) raises what the entry
// owes, and the VAT owed that its rest held down, or its overpayment cleared, comes back with
// it: what the rows have not paid of the VAT, within the new rest. FV 3 of 1 000.00 with
// 230.00 VAT paid 900.00 without split payment owes 100.00, VAT 100.00; refunded 50.00 it owes
// 150.00 and 150.00 of VAT, refunded 200.00 more it owes 350.00 and the whole 230.00 of VAT.
// FV 5 overpaid 1 100.00 owes -100.00 and no VAT; refunded 300.00 it owes 200.00, VAT 200.00.
TEST_F(ZapisTest, ARefundGivesBackTheVatTheRestHeldDown) {
  struct Krok {
    const char* wplata;
    int dopusc;
    const char* vat;
  };
  for (const auto& [nr, kroki] :
       {std::pair{
            "3",
            std::vector<Krok>{{"900", 0, "100.00"}, {"-50", 0, "150.00"}, {"-200", 0, "230.00"}}},
        std::pair{"5", std::vector<Krok>{{"1100", 1, "0.00"}, {"-300", 0, "200.00"}}}}) {
    SCOPED_TRACE(nr);
    const uint32_t e = wpis("FV ", nr, "1000", "PLN", dzien(20), "230");
    {
      db::WorkArea& w = area("DELMOTA");
      w.go_to(e);
      ASSERT_TRUE(w.lock_record(e));
      w.put("kw_podatku", d("230"));
      w.unlock();
    }
    p_.dokument = "FV ";
    p_.nr_dowodu = nr;
    for (const Krok& k : kroki) {
      na_wpisie(e);
      p_.wplata = d(k.wplata);
      ASSERT_TRUE(zapis_zapl(p_, false, k.dopusc, nullptr, false, std::nullopt)) << k.wplata;
      EXPECT_EQ(kw_pod_doz(e).to_string(), k.vat) << k.wplata;
    }
  }
}

// Marked entries paid together: one brought to 0 owes no VAT any more, whichever way the
// list was paid; one paid in part keeps its VAT, as nothing of it was paid by split payment.
TEST_F(ZapisTest, MarkedEntriesPaidOffOweNoVat) {
  const uint32_t b = wpis("FZ ", "5", "100", "PLN", dzien(20), "18.70");
  const uint32_t c = wpis("FZ ", "9", "123", "PLN", dzien(20), "23");
  p_.zaplaty = {b, c};
  p_.wplata = d("163");
  ASSERT_TRUE(
      zapis_zapl(p_, false, 0, nullptr, false, std::vector<rt::Decimal>{d("40"), d("123")}));
  EXPECT_EQ(do_zaplaty(b).to_string(), "60.00");
  EXPECT_EQ(kw_pod_doz(b).to_string(), "18.70");
  EXPECT_EQ(do_zaplaty(c).to_string(), "0.00");
  EXPECT_EQ(kw_pod_doz(c).to_string(), "0.00");
  // The whole total without amounts: every entry set to 0 at once.
  const uint32_t e = wpis("FZ ", "27", "4090.29", "PLN", dzien(20), "764.86");
  p_.zaplaty = {b, e};
  p_.wplata = d("4150.29");
  ASSERT_TRUE(zapis_zapl(p_, false, 0, nullptr, false, std::nullopt));
  for (uint32_t r : {b, e}) {
    EXPECT_EQ(do_zaplaty(r).to_string(), "0.00") << r;
    EXPECT_EQ(kw_pod_doz(r).to_string(), "0.00") << r;
  }
}

TEST_F(ZapisTest, ListWithAmountsAndWithoutThem) {
  uint32_t a = wpis("FV ", "A", "60"), b = wpis("FV ", "B", "30"), c = wpis("FV ", "C", "50");
  p_.zaplaty = {a, b, c};
  p_.wplata = d("90");
  ASSERT_TRUE(zapis_zapl(p_, false, 0, nullptr, false,
                         std::vector<rt::Decimal>{d("40"), d("30"), d("20")}));
  EXPECT_EQ(do_zaplaty(a), d("20"));
  EXPECT_EQ(do_zaplaty(b), d("0"));
  EXPECT_EQ(do_zaplaty(c), d("30"));
  auto w = wiersze();
  ASSERT_EQ(w.size(), 3u);
  EXPECT_EQ(w[0]["kwota"].num(), d("40"));
  EXPECT_EQ(rt::TRIM(w[2]["nr_dowodu"].text()), "C");
  EXPECT_EQ(rt::TRIM(w[2]["vat_odn"].text()), "V3");

  // Without an amount list a payment below the total is spread in list order, and each
  // entry and its row carry their own share (not the total, not their whole amount).
  uint32_t e = wpis("FV ", "E", "60"), f = wpis("FV ", "F", "30"), g = wpis("FV ", "G", "50");
  p_.zaplaty = {e, f, g};
  p_.wplata = d("100");
  ASSERT_TRUE(zapis_zapl(p_, false, 0, nullptr, false, std::nullopt));
  EXPECT_EQ(do_zaplaty(e), d("0"));
  EXPECT_EQ(do_zaplaty(f), d("0"));
  EXPECT_EQ(do_zaplaty(g), d("40"));
  w = wiersze();
  ASSERT_EQ(w.size(), 6u);
  EXPECT_EQ(w[3]["kwota"].num(), d("60"));
  EXPECT_EQ(w[4]["kwota"].num(), d("30"));
  EXPECT_EQ(w[5]["kwota"].num(), d("10"));
  EXPECT_EQ(p_.wplata, d("0"));
  EXPECT_EQ(p_.nr_dowodu, "");

  // The whole total paid: every entry settled, each row its own amount.
  uint32_t h = wpis("FV ", "H", "25"), i = wpis("FV ", "I", "75");
  p_.zaplaty = {h, i};
  p_.wplata = d("100");
  ASSERT_TRUE(zapis_zapl(p_, false, 0, nullptr, false, std::nullopt));
  EXPECT_EQ(do_zaplaty(h), d("0"));
  EXPECT_EQ(do_zaplaty(i), d("0"));
  EXPECT_EQ(wiersze().back()["kwota"].num(), d("75"));
}

TEST_F(ZapisTest, EntryHeldElsewhereWritesNothing) {
  uint32_t a = wpis("FV ", "A", "60"), b = wpis("FV ", "B", "30");
  db::flush_all();
  {
    DrugiProces inny([&] {
      db::close_all_areas();
      auto& dm = db::open_area(data_->firm_dir() + "DELMOTA", "DELMOTA");
      dm.go_to(b);
      return dm.take_semaphore();
    });
    ASSERT_TRUE(inny.ok());
    p_.zaplaty = {a, b};
    p_.wplata = d("90");
    keys({term::K_ENTER});
    EXPECT_FALSE(zapis_zapl(p_, false, 0, nullptr, false, std::nullopt));
    EXPECT_TRUE(shown("zablokowana"));
    EXPECT_TRUE(wiersze().empty());
    EXPECT_EQ(do_zaplaty(a), d("60"));
    // A single entry held by another workstation likewise.
    p_.zaplaty.clear();
    na_wpisie(b);
    p_.wplata = d("10");
    keys({term::K_ENTER});
    EXPECT_FALSE(zapis_zapl(p_, false, 0, nullptr, false, std::nullopt));
    EXPECT_TRUE(wiersze().empty());
  }
  // Once it is free the payment goes through, and this workstation holds nothing after it.
  na_wpisie(b);
  p_.wplata = d("10");
  ASSERT_TRUE(zapis_zapl(p_, false, 0, nullptr, false, std::nullopt));
  EXPECT_EQ(do_zaplaty(b), d("20"));
  EXPECT_FALSE(area("DELMOTA").holds_semaphore(b));
}

TEST_F(ZapisTest, FailedAppendPartWayLeavesNoRowBehind) {
  uint32_t a = wpis("FV ", "A", "60"), b = wpis("FV ", "B", "30");
  db::flush_all();
  const uint32_t przed = area("PLATNOSC").lastrec();
  {
    // Another workstation holds the row number the second payment row would take.
    DrugiProces inny([&] {
      db::close_all_areas();
      auto& pl = db::open_area(data_->firm_dir() + "PLATNOSC", "PLATNOSC");
      return pl.table().locks().lock_record(przed + 2, 0);
    });
    ASSERT_TRUE(inny.ok());
    p_.zaplaty = {a, b};
    p_.wplata = d("90");
    keys({term::K_ENTER});
    EXPECT_FALSE(zapis_zapl(p_, false, 0, nullptr, false, std::nullopt));
    EXPECT_TRUE(shown("dopisa"));
  }
  auto& pl = area("PLATNOSC");
  ASSERT_EQ(pl.lastrec(), przed + 1);  // the first row was appended before the failure
  for (uint32_t r = przed + 1; r <= pl.lastrec(); ++r) {
    pl.go_to(r);
    EXPECT_TRUE(pl.deleted()) << r;
  }
  EXPECT_EQ(do_zaplaty(a), d("60"));
  EXPECT_EQ(do_zaplaty(b), d("30"));
  EXPECT_EQ(ile("DO_EFKI"), 0u);
}

TEST_F(ZapisTest, LateIsStrictlyAfterTheDueDate) {
  uint32_t a = wpis("FV ", "A", "10", "PLN", dzien(10));
  na_wpisie(a);
  EXPECT_FALSE(payments::daty_naliczac(p_));
  p_.d_zapl = dzien(11);
  EXPECT_TRUE(payments::daty_naliczac(p_));
}

// The engine reads the entry and the amount from the privates: those of the late entry and
// of what this payment applied to it, not the screen's (another document, the amount of the
// screen's previous payment, an empty number after a list). The question, asked once for the
// list, names that entry.
TEST_F(ZapisTest, InterestOfferUsesTheFirstLateEntryOfAList) {
  std::unique_ptr<term::VirtualScreenScope> scope;
  auto* ekran = testing_support::open_recording_screen(scope);
  uint32_t a = wpis("FV ", "A", "10", "PLN", dzien(20));
  uint32_t b = wpis("FZ ", "B", "12", "PLN", dzien(5), "0", "     1", "z");
  uint32_t c = wpis("FV ", "C", "10", "PLN", dzien(25));
  p_.zaplaty = {a, b, c};
  p_.wplata = d("32");
  rt::set_var("dm_ods_dat", 1);
  rt::PrivateFrame ekranu;
  ekranu.declare("_kwota", d("999"));
  ekranu.declare("_dokument", "FV ");
  ekranu.declare("_nr_dowodu", "A");
  ekranu.declare("_nr_kont", "     9");
  std::vector<std::string> widziane;
  rt::register_procedure("ODSETKI", [&](std::span<rt::Value> arg) {
    widziane = {arg[0].is_date() ? rt::DTOC(arg[0].date()) : "",
                rt::STR(rt::get_var("_kwota").num(), 10, 2), rt::get_var("_dokument").text(),
                rt::TRIM(rt::get_var("_nr_dowodu").text()), rt::get_var("_nr_kont").text()};
    return rt::Value();
  });
  ekran->push_keys({term::K_LEFT, term::K_ENTER});  // Yes to the interest question (default No)
  ASSERT_TRUE(zapis_zapl(p_, false, 0, nullptr, false, std::nullopt));
  EXPECT_EQ(ekran->keys_left(), 0u);
  ASSERT_FALSE(ekran->at_key.empty());
  const auto& pytanie = ekran->at_key.front();
  const auto na_ekranie = [&](const std::string& utf8) {
    return std::any_of(pytanie.begin(), pytanie.end(),
                       [&](const std::string& r) { return r.find(utf8) != std::string::npos; });
  };
  EXPECT_TRUE(na_ekranie("Czy naliczać odsetki"));
  EXPECT_TRUE(na_ekranie("Dokument: FZ B"));
  ASSERT_EQ(ile("Ost_dok_noty"), 1u);
  EXPECT_EQ(ostatnie("Ost_dok_noty")[1].text(), "z");
  ASSERT_EQ(ile("Daj_stan"), 1u);
  EXPECT_EQ(ostatnie("Daj_stan")[0].date(), dzien(5));
  EXPECT_EQ(widziane,
            (std::vector<std::string>{rt::DTOC(dzien(5)), "     12.00", "FZ ", "B", "     1"}));
  // The screen's own values are back afterwards.
  EXPECT_EQ(rt::get_var("_dokument").text(), "FV ");
}

TEST_F(ZapisTest, InterestPaymentsAndTheListOfPayments) {
  struct Case {
    int dm_ods_dat;
    std::initializer_list<int> klawisze;  // after Yes to the interest question
    size_t daj_stan;
  };
  const Case cases[] = {
      {1, {}, 1}, {2, {}, 0}, {3, {term::K_ENTER}, 1}, {3, {term::K_RIGHT, term::K_ENTER}, 0}};
  for (const auto& c : cases) {
    wywolania_.clear();
    uint32_t a = wpis("FV ", "A", "10", "PLN", dzien(5));
    na_wpisie(a);
    p_.zaplaty.clear();
    p_.wplata = d("10");
    rt::set_var("dm_ods_dat", c.dm_ods_dat);
    keys({term::K_LEFT, term::K_ENTER});
    for (int k : c.klawisze) keys({k});
    ASSERT_TRUE(zapis_zapl(p_, false, 0, nullptr, false, std::nullopt));
    EXPECT_EQ(ile("Daj_stan"), c.daj_stan) << c.dm_ods_dat;
    EXPECT_EQ(ile("ODSETKI"), 1u) << c.dm_ods_dat;
  }
  // No to the question: no interest.
  wywolania_.clear();
  uint32_t b = wpis("FV ", "B", "10", "PLN", dzien(5));
  na_wpisie(b);
  p_.wplata = d("10");
  keys({term::K_ENTER});
  ASSERT_TRUE(zapis_zapl(p_, false, 0, nullptr, false, std::nullopt));
  EXPECT_EQ(ile("ODSETKI"), 0u);
}

TEST_F(ZapisTest, PaidInterestDocumentGoesToTheBookWithoutAnInterestOffer) {
  rt::set_var("p_ksiega", true);
  rt::set_var("dm_ksieg", 1);
  uint32_t a = wpis("Oo ", "7", "12.50", "PLN", dzien(1));
  na_wpisie(a);
  p_.dokument = "Oo ";
  p_.nr_dowodu = "7";
  p_.wybor = 2;
  p_.wplata = d("12.50");
  // The book dialog: date and amount confirmed, then the first revenue column.
  keys({term::K_CTRL_W, term::K_ENTER, term::K_ENTER});
  ASSERT_TRUE(zapis_zapl(p_, false, 0, nullptr, false, std::nullopt));
  ASSERT_EQ(ile("KSIEGUJ"), 1u);
  const auto& k = ostatnie("KSIEGUJ");
  ASSERT_EQ(k.size(), 16u);
  EXPECT_EQ(k[8].num(), rt::Decimal(0));  // no research cost or description outside column 21
  EXPECT_EQ(k[15].text(), "");
  EXPECT_EQ(k[1].text(), "Oo ");
  EXPECT_EQ(k[2].text(), "7");
  EXPECT_EQ(k[6].num(), rt::Decimal(7));
  EXPECT_EQ(k[7].num(), d("12.5"));
  // The row is tied to the document and to the payment row it books, by which deleting the
  // payment finds it again.
  na_wpisie(a);
  EXPECT_EQ(k[10].text(), area("DELMOTA").get("delm_odn").text());
  EXPECT_EQ(k[11].num(), rt::Decimal(static_cast<long long>(area("PLATNOSC").lastrec())));
  EXPECT_EQ(ile("ODSETKI"), 0u);
  EXPECT_EQ(ile("Ost_dok_noty"), 0u);
}

}  // namespace

// The book keeps its rows in date order: the posting date of a paid interest document typed
// before the payment's own date is refused, saying why, and the date typed next is taken.
TEST_F(ZapisTest, InterestBookedNotBeforeItsPayment) {
  rt::set_var("p_ksiega", true);
  rt::set_var("dm_ksieg", 1);
  na_wpisie(wpis("Oo ", "8", "47.21", "PLN", dzien(1)));
  p_.dokument = "Oo ";
  p_.nr_dowodu = "8";
  p_.wybor = 2;
  p_.wplata = d("47.21");
  p_.d_zapl = rt::Date::from_ymd(2026, 12, 15);
  std::unique_ptr<term::VirtualScreenScope> scope;
  auto* ekran = testing_support::open_recording_screen(scope);
  ekran->push_text("14122026");
  ekran->push_keys({term::K_ESC});
  ekran->push_text("15122026");
  // The amount confirmed, then the description (when asked) and the first revenue column.
  ekran->push_keys({term::K_CTRL_W, term::K_ENTER, term::K_ENTER});
  ASSERT_TRUE(zapis_zapl(p_, false, 0, nullptr, false, std::nullopt));
  EXPECT_EQ(ekran->pictures_with("niż data zapłaty (15.12.2026) !"), 1);
  ASSERT_EQ(ile("KSIEGUJ"), 1u);
  EXPECT_EQ(ostatnie("KSIEGUJ")[0].date(), rt::Date::from_ymd(2026, 12, 15));
  EXPECT_EQ(ostatnie("KSIEGUJ")[7].num(), d("47.21"));
}

namespace {

// A split payment's VAT part reaches the payee's VAT account only by bank transfer: the writer
// of the rows itself refuses every other form, whichever road brought it (9 897.61 with
// 1 850.21 of VAT): cash, a card, cash on delivery, an offset, a cash desk's "z kasy", none
// given. Nothing is written and the entry owes what it owed; a split prepayment likewise. The
// transfer forms (the forms list's "przelew" and what begins with it, a bank document's
// "z banku") each write their row of 100.00 with 18.70 of VAT: 9 897.61 - 4 x 100.00 =
// 9 497.61 owed, 1 850.21 - 4 x 18.70 = 1 775.41 of VAT.
TEST_F(ZapisTest, ASplitPaymentIsWrittenOnlyByTransfer) {
  const uint32_t fz = wpis("FV ", "FV/38/2026", "9897.61", "PLN", dzien(20), "1850.21");
  for (const std::string& forma :
       {rt::_P("goto`wka"), rt::_P("Goto`wka"), std::string("gotowka  "), std::string("karta"),
        std::string("pobranie"), std::string("kompensata"), std::string("z kasy"),
        std::string(30, ' ')}) {
    SCOPED_TRACE(forma);
    na_wpisie(fz);
    p_.forma_zapl = forma;
    p_.wplata = d("9897.61");
    p_.kw_podatku = d("1850.21");
    keys({term::K_ENTER});
    EXPECT_FALSE(zapis_zapl(p_, false, 0, nullptr, false, std::nullopt, true));
    EXPECT_TRUE(shown("(split payment) jest dokonywana tylko przelewem,"));
    if (forma == "karta") {
      EXPECT_TRUE(shown("\"karta\" nie jest przelewem."));
    }
    if (rt::TRIM(forma).empty()) {
      EXPECT_TRUE(shown(rt::_P("a forma zapl`aty nie zostal`a podana.")));
    }
    EXPECT_TRUE(wiersze().empty());
    EXPECT_EQ(do_zaplaty(fz), d("9897.61"));
    EXPECT_EQ(kw_pod_doz(fz), d("1850.21"));
    // A split prepayment in such a form likewise.
    p_.zaplaty.clear();
    keys({term::K_ENTER});
    EXPECT_FALSE(payments::tworz_platnosci(p_, false, d("100"), "Pl ", rt::Date(), false,
                                           std::nullopt, "", "", true, d("18.70"), std::nullopt));
    EXPECT_TRUE(wiersze().empty());
  }
  size_t wierszy = 0;
  for (const std::string& forma : {std::string("przelew"), std::string("Przelew"),
                                   std::string("przelew 14 dni"), std::string("z banku")}) {
    SCOPED_TRACE(forma);
    na_wpisie(fz);
    p_.forma_zapl = forma;
    p_.wplata = d("100.00");
    p_.kw_podatku = d("18.70");
    ASSERT_TRUE(zapis_zapl(p_, false, 0, nullptr, false, std::nullopt, true));
    ASSERT_EQ(wiersze().size(), ++wierszy);
    EXPECT_EQ(rt::TRIM(wiersze().back()["forma_zapl"].text()), forma);
  }
  EXPECT_EQ(do_zaplaty(fz), d("9497.61"));
  EXPECT_EQ(kw_pod_doz(fz), d("1775.41"));
}

}  // namespace
