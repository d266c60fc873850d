// Removal of settled entries: which entries qualify, rows found by link, the questions and the
// log, Esc, and rows held by another workstation.
#include "settlement/usun_delm.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/db/unit.h"
#include "platform/rt/vars.h"
#include "platform/term/keys.h"
#include "platform/ui/picture_edit.h"
#include "settlement/dodaj_nowy.h"
#include "settlement/przeglady.h"
#include "settlement/settlement.h"
#include "settlement_fixture.h"
#include "tests/support/kill_test.h"
#include "tests/support/workstation.h"

namespace {

using namespace settest;
using namespace settlement;

class UsunDelmTest : public SettlementTest {
 protected:
  void SetUp() override {
    SettlementTest::SetUp();
    open_set();
    add("DZIENNIK", {{"przeds", "XX "}});  // the log table exists and is open
  }
  uint32_t settled(const char* nr, rt::Date dok, const char* odn, const char* to_pay = "0.00") {
    uint32_t r = entry("Fv ", nr, "100.00", dok, odn);
    db::WorkArea& d = at(r);
    EXPECT_TRUE(d.lock_record(r));
    d.put("do_zaplaty", rt::Value(dec(to_pay)));
    d.unlock();
    return r;
  }
  // Sets fields of a row of DELMOTA or PLATNOSC.
  void set(const char* table, uint32_t rec, const Row& fields) {
    db::WorkArea& a = open(table);
    a.go_to(rec);
    ASSERT_TRUE(a.lock_record(rec));
    for (const auto& [f, v] : fields) a.put(f, v);
    a.unlock();
  }
  // Names the base document of an entry (a correction, an interest document).
  void names(uint32_t rec, const char* sym, const char* nr) {
    set("DELMOTA", rec,
        {{"dokument_r", rt::Value(rt::PADR(sym, 3))}, {"nr_dow_r", rt::Value(rt::PADR(nr, 50))}});
  }
  void owes(uint32_t rec, const char* amount) {
    set("DELMOTA", rec, {{"do_zaplaty", rt::Value(dec(amount))}});
  }
  // The whole menu entry: the dates typed, all counterparties, asked (one question, answered
  // "Tak") or not; the count's message closed.
  void run_screen(const char* oper_kier, bool ask) {
    screen_->while_shown(rt::cp852_to_utf8(rt::_P("Liczba usunie`tych")),
                         [&] { keys({term::K_ENTER}); });
    text("10032026");
    keys({term::K_ENTER});
    text("*");
    if (ask) {  // the form and "Tak" to asking; "Tak" typed once the question is up
      screen_->while_shown(rt::cp852_to_utf8(rt::_P("Czy usunac` dokument")),
                           [&] { keys({term::K_ENTER}); });
      keys({term::K_ENTER, term::K_ENTER});
    } else {
      keys({term::K_ENTER, 'N', term::K_ENTER});
    }
    Usun_delm(oper_kier);
    EXPECT_EQ(screen_->keys_left(), 0u);
  }
  bool gone(const char* table, uint32_t rec) {
    db::WorkArea& a = open(table);
    a.go_to(rec);
    return a.deleted();
  }
  UsuwanieZakres zakres(bool pytac = false) {
    UsuwanieZakres z;
    z.oper_kier = "s";
    z.jaka_data = day(10);
    z.ost_data = day(15);
    z.pytac = pytac;
    return z;
  }
  std::vector<std::pair<int, std::string>> log() {
    std::vector<std::pair<int, std::string>> out;
    db::WorkArea& l = open("DZIENNIK");
    l.set_order(0);
    for (l.go_top(); !l.eof(); l.skip(1))
      if (l.get("przeds").text() == "01 ")
        out.emplace_back(static_cast<int>(l.get("kod").num().to_int64()),
                         rt::TRIM(l.get("tekst").text()));
    return out;
  }
};

TEST_F(UsunDelmTest, OnlyExactlySettledEntriesWithNoLaterPaymentGo) {
  const uint32_t a = settled("A", day(1), "1");
  const uint32_t pa = payment("Fv ", "A", "100.00", day(15), "1");  // on ost_data
  const uint32_t b = settled("B", day(2), "2", "0.01");
  const uint32_t c = settled("C", day(3), "3", "-0.01");
  const uint32_t e = settled("E", day(4), "4");
  payment("Fv ", "E", "100.00", day(16), "4");                      // a day after ost_data
  const uint32_t f = settled("F", day(10), "5");                    // on jaka_data, no payments
  const uint32_t g = settled("G", day(11), "6");                    // a day later
  const uint32_t other = payment("Fv ", "A", "5.00", day(1), "9");  // another entry's link
  auto w = usun_zbilansowane(zakres(), {});
  EXPECT_EQ(w.usunieto, 2);
  EXPECT_FALSE(w.przerwano);
  EXPECT_TRUE(gone("DELMOTA", a));
  EXPECT_TRUE(gone("PLATNOSC", pa));
  EXPECT_FALSE(gone("PLATNOSC", other));
  EXPECT_TRUE(gone("DELMOTA", f));
  for (uint32_t r : {b, c, e, g}) EXPECT_FALSE(gone("DELMOTA", r)) << r;
  EXPECT_EQ(log(), (std::vector<std::pair<int, std::string>>{{7001, "okres do: 10.03.2026"}}));
}

TEST_F(UsunDelmTest, EntriesSharingANumberKeepTheirOwnPayments) {
  // The same symbol and number a year apart: the old one is settled, the new one is paid later.
  const uint32_t old = settled("1/A", day(1, 3, 2025), "1");
  const uint32_t p_old = payment("Fv ", "1/A", "100.00", day(5, 3, 2025), "1");
  settled("1/A", day(20), "2", "50.00");
  const uint32_t p_new = payment("Fv ", "1/A", "50.00", day(20), "2");
  auto w = usun_zbilansowane(zakres(), {});
  EXPECT_EQ(w.usunieto, 1);
  EXPECT_TRUE(gone("DELMOTA", old));
  EXPECT_TRUE(gone("PLATNOSC", p_old));
  EXPECT_FALSE(gone("PLATNOSC", p_new));
}

TEST_F(UsunDelmTest, TakTakWszystkieAndStopping) {
  for (const char* nr : {"1", "2", "3", "4", "5"}) settled(nr, day(std::atoi(nr)), nr);
  std::vector<int> answers{1, 1, 3};
  UsuwanieDialog d;
  int asked = 0;
  d.pytanie = [&](const std::string&, const std::string&, const std::vector<std::string>&) {
    return answers[static_cast<size_t>(asked++)];
  };
  auto w = usun_zbilansowane(zakres(true), d);
  EXPECT_EQ(asked, 3);
  EXPECT_EQ(w.usunieto, 5);
  EXPECT_EQ(log(), (std::vector<std::pair<int, std::string>>{{7000, "Dok.: Fv -1"},
                                                             {7000, "Dok.: Fv -2"}}));

  for (const char* nr : {"6", "7"}) settled(nr, day(std::atoi(nr)), nr);
  UsuwanieDialog stop;
  stop.pytanie = [](const std::string&, const std::string&, const std::vector<std::string>&) {
    return 4;
  };
  w = usun_zbilansowane(zakres(true), stop);
  EXPECT_TRUE(w.przerwano);
  EXPECT_EQ(w.usunieto, 0);
  UsuwanieDialog esc;
  int looks = 0;
  esc.przerwanie = [&] { return ++looks == 2; };
  w = usun_zbilansowane(zakres(false), esc);
  EXPECT_TRUE(w.przerwano);
  EXPECT_EQ(w.usunieto, 1);
}

// While the user is asked about an entry, another workstation deletes its payment (it owes
// again) or deletes the entry: answered Tak, neither is removed, and the one still owing
// keeps its value.
TEST_F(UsunDelmTest, EntryChangedWhileAskedAboutStays) {
  const uint32_t a = settled("A", day(1), "1");
  const uint32_t pa = payment("Fv ", "A", "100.00", day(2), "1");
  const uint32_t b = settled("B", day(2), "2");
  testing_support::Workstation inny({[&] {
                                       open_set();
                                       db::WorkArea& d = at(a);
                                       db::WorkArea& p = open("PLATNOSC");
                                       p.go_to(pa);
                                       if (!d.lock_record(a) || !p.lock_record(pa)) return false;
                                       p.delete_record();
                                       d.put("do_zaplaty", rt::Value(dec("100.00")));
                                       d.unlock();
                                       p.unlock();
                                       return true;
                                     },
                                     [&] {
                                       db::WorkArea& d = at(b);
                                       if (!d.lock_record(b)) return false;
                                       d.delete_record();
                                       d.unlock();
                                       return true;
                                     }});
  UsuwanieDialog dlg;
  dlg.pytanie = [&](const std::string&, const std::string&, const std::vector<std::string>&) {
    return inny.step() ? 1 : 4;
  };
  const auto w = usun_zbilansowane(zakres(true), dlg);
  EXPECT_FALSE(w.przerwano);
  EXPECT_EQ(w.usunieto, 0);
  EXPECT_FALSE(gone("DELMOTA", a));
  EXPECT_EQ(at(a).get("do_zaplaty").num(), dec("100.00"));
  EXPECT_EQ(log(), (std::vector<std::pair<int, std::string>>{}));
}

TEST_F(UsunDelmTest, HeldRowsLeaveTheEntryWhole) {
  const uint32_t a = settled("A", day(1), "1");
  const uint32_t p1 = payment("Fv ", "A", "60.00", day(2), "1");
  const uint32_t p2 = payment("Fv ", "A", "40.00", day(3), "1");
  const uint32_t b = settled("B", day(2), "2");
  {
    Holder other("PLATNOSC", p2);
    ASSERT_TRUE(other.held());
    UsuwanieDialog d;
    int asked = 0;
    d.przerwac_zablokowana = [&] { return ++asked == 2; };  // No (try again), then Yes
    auto w = usun_zbilansowane(zakres(), d);
    EXPECT_TRUE(w.przerwano);
    EXPECT_EQ(w.usunieto, 0);
    EXPECT_FALSE(gone("DELMOTA", a));
    EXPECT_FALSE(gone("PLATNOSC", p1));
    EXPECT_FALSE(gone("PLATNOSC", p2));
    EXPECT_FALSE(gone("DELMOTA", b));
  }
  // An entry held elsewhere is skipped without a word; the next one goes.
  Holder other("DELMOTA", a);
  auto w = usun_zbilansowane(zakres(), {});
  EXPECT_EQ(w.usunieto, 1);
  EXPECT_FALSE(gone("DELMOTA", a));
  EXPECT_TRUE(gone("DELMOTA", b));
}

// One entry's payment rows, the entry and its log row are one unit: killed after any of these
// writes, the next process finds the entry with all its payments, as before the run.
TEST_F(UsunDelmTest, KilledAfterAnyWriteLeavesTheEntryWithAllItsPayments) {
  const uint32_t a = settled("A", day(1), "1");
  payment("Fv ", "A", "60.00", day(2), "1");
  payment("Fv ", "A", "40.00", day(3), "1");
  const int completed_at =
      testing_support::kill_after_each_write(*data_, {"DELMOTA", "PLATNOSC"}, [&] {
        open_set();
        UsuwanieDialog d;
        d.pytanie = [](const std::string&, const std::string&, const std::vector<std::string>&) {
          return 1;
        };
        return usun_zbilansowane(zakres(true), d).usunieto == 1;
      });
  // Two payment rows, the entry, the log row.
  EXPECT_EQ(completed_at, 5);
  open_set();
  EXPECT_TRUE(gone("DELMOTA", a));
  // The rolled-back runs left no log row of their own; the rollbacks are logged as such.
  auto rows = log();
  std::erase_if(rows, [](const auto& r) { return r.first == suite::kKodWycofania; });
  EXPECT_EQ(rows, (std::vector<std::pair<int, std::string>>{{7000, "Dok.: Fv -A"}}));
}

// The disk refuses the run's first change (a file-size limit, in a child): the run stops with
// the disk's refusal and the count, and the entry and its payment stand as they were.
TEST_F(UsunDelmTest, ARunTheDiskRefusesStopsWithItsMessageAndRemovesNothing) {
  const uint32_t a = settled("A", day(1), "1");
  const uint32_t pa = payment("Fv ", "A", "100.00", day(5), "1");
  const uint32_t b = settled("B", day(2), "2");
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    signal(SIGXFSZ, SIG_IGN);
    rlimit limit{100, RLIM_INFINITY};
    setrlimit(RLIMIT_FSIZE, &limit);
    int code = 0;
    try {
      run_screen("s", false);
    } catch (const std::exception&) {
      code |= 1;  // the failure left the run's screen
    }
    if (!shown("Proces usuwania zostal` przerwany.")) code |= 2;
    if (!shown("Liczba usunie`tych delmotaunko`w z ewidencji: 0 !")) code |= 4;
    if (!screen_->ever_shown("Brak miejsca na dysku dla pliku")) code |= 8;
    if (screen_->keys_left() != 0) code |= 16;
    _exit(code);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  db::close_all_areas();
  db::settle_orphans(data_->firm_dir());
  EXPECT_FALSE(gone("DELMOTA", a));
  EXPECT_FALSE(gone("PLATNOSC", pa));
  EXPECT_FALSE(gone("DELMOTA", b));
}

// A purchase invoice paid in full (8 166.63) whose correction of -273.12 is still owed back by
// the supplier: the invoice is not settled while its correction owes, so both stay. Once the
// correction is settled too (the supplier returned 273.12), the question names the correction
// that goes with the invoice, and both go with their payment rows.
TEST_F(UsunDelmTest, AnInvoiceStaysWhileItsCorrectionIsOwedAndGoesWithIt) {
  const uint32_t fz = entry("Fz ", "FZ/67/2026", "8166.63", day(2), "1", "z");
  owes(fz, "0.00");
  const uint32_t p_fz = payment("Fz ", "FZ/67/2026", "8166.63", day(5), "1", "z");
  const uint32_t kz = entry("Kz ", "KZ/13/2026", "-273.12", day(4), "2", "z");
  names(kz, "Fz ", "FZ/67/2026");
  run_screen("z", false);
  EXPECT_TRUE(shown("Liczba usunie`tych delmotaunko`w z ewidencji: 0 !"));
  EXPECT_FALSE(gone("DELMOTA", fz));
  EXPECT_FALSE(gone("DELMOTA", kz));
  EXPECT_FALSE(gone("PLATNOSC", p_fz));

  const uint32_t p_kz = payment("Kz ", "KZ/13/2026", "-273.12", day(8), "2", "z");
  owes(kz, "0.00");
  run_screen("z", true);
  EXPECT_TRUE(shown(" Czy usunac` dokument Fz -FZ/67/2026 z ewidencji zobowia`zan` ?"));
  EXPECT_TRUE(shown(" Razem z nim: Kz -KZ/13/2026"));
  EXPECT_TRUE(shown("Liczba usunie`tych delmotaunko`w z ewidencji: 2 !"));
  for (uint32_t r : {fz, kz}) EXPECT_TRUE(gone("DELMOTA", r)) << r;
  for (uint32_t r : {p_fz, p_kz}) EXPECT_TRUE(gone("PLATNOSC", r)) << r;
  EXPECT_EQ(log(), (std::vector<std::pair<int, std::string>>{{7001, "okres do: 10.03.2026"},
                                                             {7000, "Dok.: Fz -FZ/67/2026"},
                                                             {7000, "Dok.: Kz -KZ/13/2026"}}));
}

// An offset's two entries, the receivable it paid in part (still owed) and the payable it paid
// off: nothing of the offset goes while the receivable owes, not even the receivable side that
// numbers the offsets; the offset's payment rows stay on both documents. Once the receivable is
// settled, the four go together, the payable side too though the run is of receivables; a
// payable dated after the run's date keeps them all.
TEST_F(UsunDelmTest, AnOffsetGoesWithBothSidesAndEveryDocumentItPaidOrNotAtAll) {
  const uint32_t kom_s = entry("KOM", "IZ", "500.00", day(6), "", "s");
  const uint32_t kom_z = entry("KOM", "IZ", "500.00", day(6), "", "z");
  for (uint32_t r : {kom_s, kom_z}) owes(r, "0.00");
  const uint32_t fv = entry("Fv ", "FV/108/2026", "7984.00", day(1), "1", "s");
  owes(fv, "7484.00");
  const uint32_t p_fv = payment("Fv ", "FV/108/2026", "500.00", day(6), "1", "s");
  const uint32_t fz = entry("Fz ", "FZ/40/2026", "500.00", day(2), "2", "z");
  owes(fz, "0.00");
  const uint32_t p_fz = payment("Fz ", "FZ/40/2026", "500.00", day(6), "2", "z");
  for (uint32_t r : {p_fv, p_fz})
    set("PLATNOSC", r, {{"dok_komp", rt::Value("KOM")}, {"nr_komp", rt::Value("IZ")}});

  auto w = usun_zbilansowane(zakres(), {});
  EXPECT_EQ(w.usunieto, 0);
  for (uint32_t r : {kom_s, kom_z, fv, fz}) EXPECT_FALSE(gone("DELMOTA", r)) << r;
  for (uint32_t r : {p_fv, p_fz}) EXPECT_FALSE(gone("PLATNOSC", r)) << r;

  // Paid off, but the payable is dated after the run's date.
  const uint32_t p_fv2 = payment("Fv ", "FV/108/2026", "7484.00", day(9), "1", "s");
  owes(fv, "0.00");
  set("DELMOTA", fz, {{"data_dok", rt::Value(day(11))}});
  w = usun_zbilansowane(zakres(), {});
  EXPECT_EQ(w.usunieto, 0);
  for (uint32_t r : {kom_s, kom_z, fv, fz}) EXPECT_FALSE(gone("DELMOTA", r)) << r;

  set("DELMOTA", fz, {{"data_dok", rt::Value(day(2))}});
  // Asked once, about the first entry in date order; the others are named with it.
  std::vector<std::string> asked;
  UsuwanieDialog d;
  d.pytanie = [&](const std::string& sym, const std::string& nr,
                  const std::vector<std::string>& razem) {
    asked.push_back(sym + rt::TRIM(nr));
    asked.insert(asked.end(), razem.begin(), razem.end());
    return 1;
  };
  w = usun_zbilansowane(zakres(true), d);
  EXPECT_EQ(asked, (std::vector<std::string>{"Fv FV/108/2026", "KOM-IZ", "KOM-IZ (zobowia`zanie)",
                                             "Fz -FZ/40/2026 (zobowia`zanie)"}));
  EXPECT_EQ(w.usunieto, 4);
  for (uint32_t r : {kom_s, kom_z, fv, fz}) EXPECT_TRUE(gone("DELMOTA", r)) << r;
  for (uint32_t r : {p_fv, p_fv2, p_fz}) EXPECT_TRUE(gone("PLATNOSC", r)) << r;
}

// A run of payables asked about an offset's payable document names the offset's receivable
// side, and the receivable the offset paid, as receivables.
TEST_F(UsunDelmTest, APayablesRunNamesTheReceivablesOfAnOffsetAsSuch) {
  const uint32_t kom_s = entry("KOM", "IZ", "500.00", day(6), "", "s");
  const uint32_t kom_z = entry("KOM", "IZ", "500.00", day(6), "", "z");
  const uint32_t fv = entry("Fv ", "FV/108/2026", "500.00", day(1), "1", "s");
  const uint32_t fz = entry("Fz ", "FZ/40/2026", "500.00", day(2), "2", "z");
  for (uint32_t r : {kom_s, kom_z, fv, fz}) owes(r, "0.00");
  for (const auto& [sym, nr, odn, kier] :
       {std::tuple{"Fv ", "FV/108/2026", "1", "s"}, std::tuple{"Fz ", "FZ/40/2026", "2", "z"}})
    set("PLATNOSC", payment(sym, nr, "500.00", day(6), odn, kier),
        {{"dok_komp", rt::Value("KOM")}, {"nr_komp", rt::Value("IZ")}});
  std::vector<std::string> asked;
  UsuwanieDialog d;
  d.pytanie = [&](const std::string& sym, const std::string& nr,
                  const std::vector<std::string>& razem) {
    asked.push_back(sym + rt::TRIM(nr));
    asked.insert(asked.end(), razem.begin(), razem.end());
    return 1;
  };
  UsuwanieZakres z = zakres(true);
  z.oper_kier = "z";
  EXPECT_EQ(usun_zbilansowane(z, d).usunieto, 4);
  EXPECT_EQ(asked, (std::vector<std::string>{"Fz FZ/40/2026", "KOM-IZ (nalex`nos`c`)", "KOM-IZ",
                                             "Fv -FV/108/2026 (nalex`nos`c`)"}));
}

// An interest document names the invoice it charged, and a note is named by the invoices it
// charged: a paid invoice stays while its interest document (47.21) or its note (30.00) is
// still owed, and goes together with them once they are paid. A settled correction whose
// invoice is gone already is bound to nothing and goes alone.
TEST_F(UsunDelmTest, AnInvoiceStaysWhileAnInterestDocumentOrNoteOfItIsOwed) {
  const uint32_t kr = correction("Kr ", "KS/9/2026", "-50.00", day(3), "5", "Fv ", "FV/1/2026");
  owes(kr, "0.00");
  const uint32_t fv3 = settled("FV/3/2026", day(1), "1");
  const uint32_t oo = entry("Oo ", "Oo/1/2026", "47.21", day(5), "2");
  names(oo, "Fv ", "FV/3/2026");
  const uint32_t fv4 = settled("FV/4/2026", day(2), "3");
  set("DELMOTA", fv4,
      {{"dok_noty", rt::Value("No ")}, {"nr_noty", rt::Value(rt::PADR("No/1/2026", 50))}});
  const uint32_t no = entry("No ", "No/1/2026", "30.00", day(6), "4");

  auto w = usun_zbilansowane(zakres(), {});
  EXPECT_EQ(w.usunieto, 1);
  EXPECT_TRUE(gone("DELMOTA", kr));
  for (uint32_t r : {fv3, oo, fv4, no}) EXPECT_FALSE(gone("DELMOTA", r)) << r;

  payment("Oo ", "Oo/1/2026", "47.21", day(7), "2");
  owes(oo, "0.00");
  w = usun_zbilansowane(zakres(), {});
  EXPECT_EQ(w.usunieto, 2);
  EXPECT_TRUE(gone("DELMOTA", fv3));
  EXPECT_TRUE(gone("DELMOTA", oo));
  EXPECT_FALSE(gone("DELMOTA", fv4));

  owes(no, "0.00");
  w = usun_zbilansowane(zakres(), {});
  EXPECT_EQ(w.usunieto, 2);
  EXPECT_TRUE(gone("DELMOTA", fv4));
  EXPECT_TRUE(gone("DELMOTA", no));
}

// A note is bound to the documents its text names, whatever their marks say: No/1/2026 charged
// FV/5/2026, whose marks name the later No/2/2026. No/1 paid stays while FV/5 is owed, so that
// the days it charged are never free to be charged again; both go once FV/5 is paid.
TEST_F(UsunDelmTest, AnEarlierNoteStaysWhileADocumentItsTextNamesIsOwed) {
  const uint32_t fv5 = settled("FV/5/2026", day(1), "1", "100.00");
  set("DELMOTA", fv5,
      {{"dok_noty", rt::Value("No ")}, {"nr_noty", rt::Value(rt::PADR("No/2/2026", 50))}});
  const uint32_t no1 = entry("No ", "No/1/2026", "30.00", day(6), "4");
  owes(no1, "0.00");
  set("DELMOTA", no1,
      {{"opis", rt::Value(" Fv  " + rt::PADR("FV/5/2026", 50) + " \xB3 01.03.2026 \xB3 " +
                          "15.03.2026 \xB3" + std::string(60, ' ') + "\xB3    5\r\n")}});
  EXPECT_EQ(usun_zbilansowane(zakres(), {}).usunieto, 0);
  EXPECT_FALSE(gone("DELMOTA", no1));
  owes(fv5, "0.00");
  EXPECT_EQ(usun_zbilansowane(zakres(), {}).usunieto, 2);
  EXPECT_TRUE(gone("DELMOTA", fv5));
  EXPECT_TRUE(gone("DELMOTA", no1));
}

// No/1/2026 charged FV/5/2026, renumbered FV/5A/2026 by the register's save since: the note
// keeps its text, and is still bound to FV/5A, not to a new FV/5/2026 given the old number. The
// new one goes alone; No/1 stays while FV/5A is owed, and both go once it is paid, No/1 with
// the name it kept of FV/5.
TEST_F(UsunDelmTest, ANoteStaysBoundToTheInvoiceItChargedAfterItsRenumber) {
  register_procedures();
  const uint32_t fv5 = settled("FV/5/2026", day(1), "1", "100.00");
  const uint32_t no1 = entry("No ", "No/1/2026", "30.00", day(6), "4");
  owes(no1, "0.00");
  const std::string tekst = " Fv  " + rt::PADR("FV/5/2026", 50) + " \xB3 01.03.2026 \xB3 " +
                            "15.03.2026 \xB3" + std::string(60, ' ') + "\xB3    5\r\n";
  set("DELMOTA", no1, {{"opis", rt::Value(tekst)}});
  {
    rt::PrivateFrame frame;
    frame.declare("_oper_kier", "s");
    rt::set_var("p_fk", false);
    rt::set_var("p_ksiega", false);
    at(fv5);
    keys({term::K_ENTER, ui::kKeyCtrlY});
    text("FV/5A/2026");
    keys({term::K_CTRL_W, term::K_ENTER});
    dodaj_nowy(false, false, false);
    EXPECT_EQ(screen_->keys_left(), 0u);
  }
  ASSERT_EQ(rt::TRIM(at(fv5).get("nr_dowodu").text()), "FV/5A/2026");
  EXPECT_EQ(at(no1).get("opis").text(), tekst);
  const uint32_t nowa = settled("FV/5/2026", day(2), "5");

  EXPECT_EQ(usun_zbilansowane(zakres(), {}).usunieto, 1);
  EXPECT_TRUE(gone("DELMOTA", nowa));
  EXPECT_FALSE(gone("DELMOTA", no1));
  EXPECT_FALSE(gone("DELMOTA", fv5));
  EXPECT_FALSE(gone("NOTY_DAW", 1));
  owes(fv5, "0.00");
  EXPECT_EQ(usun_zbilansowane(zakres(), {}).usunieto, 2);
  EXPECT_TRUE(gone("DELMOTA", fv5));
  EXPECT_TRUE(gone("DELMOTA", no1));
  EXPECT_TRUE(gone("NOTY_DAW", 1));
}

// An invoice and its correction go as one unit: killed after any write of the run, the next
// process finds both with all their payments, as before the run.
TEST_F(UsunDelmTest, KilledAfterAnyWriteLeavesAnInvoiceWithItsCorrection) {
  const uint32_t a = settled("A", day(1), "1");
  payment("Fv ", "A", "60.00", day(2), "1");
  payment("Fv ", "A", "60.00", day(3), "1");
  const uint32_t k = correction("Kr ", "K", "-20.00", day(2), "2", "Fv ", "A");
  owes(k, "0.00");
  payment("Kr ", "K", "-20.00", day(4), "2");
  const int completed_at =
      testing_support::kill_after_each_write(*data_, {"DELMOTA", "PLATNOSC"}, [&] {
        open_set();
        UsuwanieDialog d;
        d.pytanie = [](const std::string&, const std::string&, const std::vector<std::string>&) {
          return 1;
        };
        return usun_zbilansowane(zakres(true), d).usunieto == 2;
      });
  // Three payment rows, the two entries, their two log rows.
  EXPECT_EQ(completed_at, 8);
  open_set();
  EXPECT_TRUE(gone("DELMOTA", a));
  EXPECT_TRUE(gone("DELMOTA", k));
}

// The Tak/Nie choice after the form shows "Tak" from the start, takes T and N, and only Enter
// (or Ctrl+W) starts the run: Down and PgDn stay, Up goes back to the counterparty field, and
// its key help names only the keys that work there.
TEST_F(UsunDelmTest, OnlyEnterOrCtrlWStartsTheRun) {
  const uint32_t a = settled("A", day(1), "1");
  screen_->while_shown(rt::cp852_to_utf8(rt::_P("Liczba usunie`tych")),
                       [&] { keys({term::K_ENTER}); });
  text("10032026");
  keys({term::K_ENTER});
  text("*");
  keys({term::K_ENTER, 'N', term::K_DOWN, term::K_PGDN, term::K_UP});
  keys({term::K_ENTER, 'T', 'N', term::K_ENTER});
  Usun_delm("s");
  EXPECT_EQ(screen_->keys_left(), 0u);
  EXPECT_TRUE(gone("DELMOTA", a));
  EXPECT_TRUE(shown("Liczba usunie`tych delmotaunko`w z ewidencji: 1 !"));
  EXPECT_EQ(log(), (std::vector<std::pair<int, std::string>>{{7001, "okres do: 10.03.2026"}}));
  const auto& at_key = screen_->at_key;
  ASSERT_EQ(at_key.size(), 20u);  // and the Enter under the count
  auto choice = [&](size_t k) {
    const std::string& row = at_key[k][19];
    const size_t at = row.find("zapytaniu: ");
    return at == std::string::npos ? row : row.substr(at + 11, 3);
  };
  auto help = [&](size_t k) { return at_key[k][24]; };
  EXPECT_EQ(choice(0), "Tak");        // the first digit of the date
  EXPECT_EQ(choice(11), "Tak");       // N
  for (size_t k : {12u, 13u, 14u}) {  // Down, PgDn, Up
    EXPECT_EQ(choice(k), "Nie") << k;
    EXPECT_EQ(help(k).find("F2/F3/F4"), std::string::npos) << help(k);
    EXPECT_NE(help(k).find("Enter/Ctrl_W-Potwierdzenie"), std::string::npos) << help(k);
  }
  EXPECT_NE(help(15).find("F2/F3/F4"), std::string::npos);  // Enter in the counterparty field
  EXPECT_EQ(choice(17), "Tak");                             // the second N
}

// The two dates refuse an empty date and a last-payment date before the documents' date aloud,
// and keep the user in the field until a date that fits is typed.
TEST_F(UsunDelmTest, DatesThatDoNotFitAreRefusedAloud) {
  const uint32_t a = settled("A", day(1), "1");
  // Ctrl+Y empties the field; Enter is refused and the message takes the next key.
  keys({25, term::K_ENTER, term::K_ENTER});
  text("10032026");
  // A last-payment date before 10.03.2026, refused, then one that fits.
  text("01032026");
  keys({term::K_ENTER});
  text("15032026");
  keys({term::K_ESC});
  Usun_delm("s");
  EXPECT_TRUE(shown("Data nie mox`e byc` pusta !"));
  EXPECT_TRUE(shown("Data ostatniej zapl`aty nie mox`e byc` wczes`niejsza od daty dokumento`w !"));
  EXPECT_FALSE(gone("DELMOTA", a));
}

// Esc in the form asks whether to go on: the question names its own keys on the last row
// (the form's are gone with it, so the row stood empty), and No leaves with nothing removed.
TEST_F(UsunDelmTest, TheContinueQuestionNamesItsOwnKeys) {
  const uint32_t a = settled("A", day(1), "1");
  rt::set_var("p_query", 2);
  keys({term::K_ESC, 'N'});
  Usun_delm("s");
  EXPECT_EQ(screen_->keys_left(), 0u);
  EXPECT_FALSE(gone("DELMOTA", a));
  ASSERT_EQ(screen_->at_key.size(), 2u);
  std::string picture;
  for (const std::string& row : screen_->at_key[1]) picture += row + "\n";
  EXPECT_NE(picture.find(rt::cp852_to_utf8(rt::_P("Czy kontynuowac` ?"))), std::string::npos)
      << picture;
  const std::string help = screen_->at_key[1][24];
  EXPECT_NE(help.find("T-Tak,N-Nie,Enter/Ctrl_W-Potwierdzenie,Esc-Nie"), std::string::npos) << help;
}

// After a counterparty is picked from the F2 list, no key but Enter or Ctrl+W starts the run:
// Space, Down and Home change the choice or nothing, and Esc leaves with nothing removed.
TEST_F(UsunDelmTest, AfterAPickFromTheListOtherKeysDoNotStartTheRun) {
  const uint32_t a = settled("A", day(1), "1");
  text("10032026");
  keys({term::K_ENTER, term::K_F2, term::K_ENTER, term::K_ENTER, ' ', term::K_DOWN, term::K_HOME,
        term::K_PGUP, term::K_ESC});
  Usun_delm("s");
  EXPECT_EQ(screen_->keys_left(), 0u);
  EXPECT_TRUE(shown("Alfa sp. z o.o."));
  EXPECT_FALSE(gone("DELMOTA", a));
  EXPECT_FALSE(shown("Liczba usunie`tych"));
}

// A payments table that cannot be read stops the removal (and the payment register) with the
// file named and why, never by a return to the menu without a word.
TEST_F(UsunDelmTest, ADamagedPaymentsTableIsNamedNotPassedOverInSilence) {
  EXPECT_TRUE(
      testing_support::names_damaged_table(*data_, *screen_, "PLATNOSC", [] { Usun_delm("s"); }));
  EXPECT_TRUE(testing_support::names_damaged_table(*data_, *screen_, "PLATNOSC",
                                                   [] { Plat_przej("s", ""); }));
}

}  // namespace
