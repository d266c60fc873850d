// The desk balances follow every save and delete of a document by its type's direction, the
// desk's data_ksg takes the date each writer stamps, and a write that would overflow a
// balance leaves both rows untouched.
#include "cashbank/records.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "cash_fixture.h"
#include "cashbank/cashbank.h"
#include "data/tables.h"
#include "platform/db/lockguard.h"
#include "platform/db/unit.h"
#include "platform/rt/codepage.h"
#include "platform/suite/cash/ttrace.h"
#include "platform/suite/registry/procedures.h"
#include "platform/suite/tables/table_files.h"
#include "platform/term/keys.h"
#include "tests/support/kill_test.h"
#include "tests/support/workstation.h"

namespace cashtest {
namespace {

TEST(CashPeriod, PeriodTextByKindOfPeriod) {
  EXPECT_EQ(cash::period_text(day(5), 1), "202603");
  EXPECT_EQ(cash::period_text(day(5), 2), "2026");
  EXPECT_EQ(cash::period_text(day(5), 0), "2026");  // any other value acts as the year
  EXPECT_TRUE(cash::home_currency("PLZ"));
  EXPECT_FALSE(cash::home_currency("EUR"));
}

TEST(CashBalanceField, FitsFifteenCharactersWithTwoDecimals) {
  EXPECT_TRUE(cash::balance_fits(dec("999999999999.99")));
  EXPECT_FALSE(cash::balance_fits(dec("1000000000000.00")));
  EXPECT_TRUE(cash::balance_fits(dec("-99999999999.99")));
  EXPECT_FALSE(cash::balance_fits(dec("-100000000000.00")));
}

class SaveTest : public CashTest {
 protected:
  void SetUp() override {
    CashTest::SetUp();
    standard_types();
    bank_ = desk("b", "0002", "PLN", "1000.00", "100.00");
    open_set();
    stand_on(bank_);
  }
  // A new row as the form leaves it before the save: appended, key fields written, locked.
  void append(const char* symbol) {
    db::WorkArea& obr = area("KASA_OBR");
    ASSERT_TRUE(obr.append_blank());
    obr.put("przeds", "01 ");
    obr.put("zaklad", "01");
    obr.put("typ", "b");
    obr.put("numer_ks", "0002");
    obr.put("dokument", symbol);
    obr.put("nr_dowodu", "1/2026");
    obr.commit();
  }
  bool save(bool dodaj, const char* kwota, const char* vat = "0", rt::Date date = day(2)) {
    cash::DocumentValues v;
    v.data_ksg = date;
    v.kwota = dec(kwota);
    v.kw_podat = dec(vat);
    v.split_pay = !v.kw_podat.is_zero();
    v.tresc = "Zapl`ata";
    db::RecordLock desk_lock(area("KASA"));
    db::RecordLock doc_lock(area("KASA_OBR"));
    db::TableLock table_lock;
    if (dodaj) table_lock = db::TableLock(area("KASA_OBR"));
    const uint32_t rec = area("KASA_OBR").recno();
    const bool saved = cash::Obr_zamien(dodaj, v) == cash::ReplaceResult::Saved;
    // The form lets the row it appended go when it closes, saved or refused.
    if (dodaj) area("KASA_OBR").unlock_record(rec);
    return saved;
  }
  uint32_t bank_ = 0;
};

// The worked examples: new and edited receipts and payouts, VAT on and off, a missing type
// and a type of neither direction; data_ksg is the booking date even when it is earlier.
TEST_F(SaveTest, BalancesMoveByOldAndNewEffect) {
  struct Case {
    const char* what;
    const char* symbol;
    const char* old_kwota;  // nullptr: a new document
    const char* old_vat;
    const char* kwota;
    const char* vat;
    const char* stan;
    const char* vat_stan;
  };
  const Case cases[] = {
      {"new receipt", "KP ", nullptr, "0", "150.00", "0", "1150.00", "100.00"},
      {"new payout", "KW ", nullptr, "0", "150.00", "0", "850.00", "100.00"},
      {"payout edited up", "KW ", "200.00", "0", "250.00", "0", "950.00", "100.00"},
      {"receipt edited up", "KP ", "200.00", "0", "250.00", "0", "1050.00", "100.00"},
      {"receipt edited down", "KP ", "250.00", "0", "200.00", "0", "950.00", "100.00"},
      {"date only", "KP ", "200.00", "0", "200.00", "0", "1000.00", "100.00"},
      {"split receipt", "KP ", nullptr, "0", "100.00", "23.00", "1100.00", "123.00"},
      {"split payout", "KW ", nullptr, "0", "100.00", "23.00", "900.00", "77.00"},
      {"split taken off", "KP ", "100.00", "23.00", "100.00", "0", "1000.00", "77.00"},
      {"VAT kept in grosze", "KP ", nullptr, "0", "10.00", "2.3450", "1010.00", "102.35"},
      {"missing type", "XX ", nullptr, "0", "150.00", "0", "1000.00", "100.00"},
      {"neither direction", "IN ", "20.00", "0", "150.00", "0", "1000.00", "100.00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    db::WorkArea& kasa = area("KASA");
    {
      db::RecordLock l(kasa);
      kasa.put("stan", dec("1000.00"));
      kasa.put("vat_stan", dec("100.00"));
      kasa.put("data_ksg", day(19));
    }
    const bool dodaj = c.old_kwota == nullptr;
    if (dodaj) {
      append(c.symbol);
    } else {
      area("KASA_OBR")
          .go_to(
              doc("b", "0002", c.symbol, "E/1", c.old_kwota, c.old_vat, !dec(c.old_vat).is_zero()));
    }
    ASSERT_TRUE(save(dodaj, c.kwota, c.vat));
    kasa.skip(0);
    EXPECT_EQ(num("KASA", "stan"), dec(c.stan));
    EXPECT_EQ(num("KASA", "vat_stan"), dec(c.vat_stan));
    EXPECT_EQ(kasa.get("data_ksg").date(), day(2));
    EXPECT_EQ(num("KASA_OBR", "kwota"), dec(c.kwota));
    EXPECT_EQ(num("KASA_OBR", "kwota_vat"), dec(c.vat).round(2));
  }
}

TEST_F(SaveTest, ReceiptsAreTracedWhenTheLinkIsOn) {
  std::vector<suite::TraceRecord> traced;
  suite::set_trace_sink([&](const suite::TraceRecord& r) { traced.push_back(r); });
  append("KP ");
  ASSERT_TRUE(save(true, "10.00"));
  EXPECT_TRUE(traced.empty());  // link off
  rt::set_var("ttr_init", true);
  rt::set_var("ttr_wlacz", 1);
  ASSERT_TRUE(save(false, "12.00"));  // an edited receipt is traced again
  append("KW ");
  ASSERT_TRUE(save(true, "10.00"));  // payouts never
  suite::set_trace_sink(nullptr);
  ASSERT_EQ(traced.size(), 1u);
  EXPECT_EQ(traced[0].rodzaj, "Fi");
  EXPECT_EQ(traced[0].numer_ks, "0002");
  EXPECT_EQ(traced[0].typ, "b");
  EXPECT_EQ(traced[0].data_ksg, day(2));
  EXPECT_EQ(traced[0].dokument, "KP ");
}

TEST_F(SaveTest, SaveBeyondTheBalanceFieldWritesNothing) {
  db::WorkArea& kasa = area("KASA");
  {
    db::RecordLock l(kasa);
    kasa.put("stan", dec("999999999995.00"));
  }
  append("KP ");
  EXPECT_FALSE(save(true, "10.00"));
  kasa.skip(0);
  area("KASA_OBR").skip(0);
  EXPECT_EQ(num("KASA", "stan"), dec("999999999995.00"));
  EXPECT_EQ(kasa.get("data_ksg").date(), day(19));
  EXPECT_TRUE(num("KASA_OBR", "kwota").is_zero());
  EXPECT_EQ(cash::balance_overflow_text(kasa), "Przekroczenie zakresu stanu banku !");
}

class DeleteTest : public CashTest {
 protected:
  void SetUp() override {
    CashTest::SetUp();
    standard_types();
    bank_ = desk("b", "0002", "PLN", "1000.00", "100.00");
    open_set();
  }
  uint32_t bank_ = 0;
};

// 100.00 with a VAT part of 23.00, by direction; data_ksg is the system date, not the
// working date; the split flag does not matter for the VAT part.
TEST_F(DeleteTest, DeleteTakesTheEffectOff) {
  struct Case {
    const char* symbol;
    bool split;
    const char* stan;
    const char* vat_stan;
  };
  const Case cases[] = {{"KP ", true, "900.00", "77.00"},
                        {"KW ", false, "1100.00", "123.00"},
                        {"IN ", true, "1000.00", "100.00"},
                        {"XX ", true, "1000.00", "100.00"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.symbol);
    db::WorkArea& kasa = area("KASA");
    kasa.go_to(bank_);
    {
      db::RecordLock l(kasa);
      kasa.put("stan", dec("1000.00"));
      kasa.put("vat_stan", dec("100.00"));
      kasa.put("data_ksg", day(1));
    }
    const uint32_t d = doc("b", "0002", c.symbol, "D/1", "100.00", "23.00", c.split);
    stand_on(bank_, d);
    db::select_area("KASA");
    EXPECT_TRUE(cash::Dok_Usun());
    EXPECT_EQ(db::selected_area()->alias(), "KASA");
    kasa.skip(0);
    EXPECT_EQ(num("KASA", "stan"), dec(c.stan));
    EXPECT_EQ(num("KASA", "vat_stan"), dec(c.vat_stan));
    EXPECT_EQ(kasa.get("data_ksg").date(), day(20));
    db::WorkArea& obr = area("KASA_OBR");
    obr.go_to(d);
    EXPECT_TRUE(obr.deleted());
  }
}

// The disk refuses the deletion (a file-size limit, in a child): the disk's refusal is told,
// the deletion answers false without an exception, and the balance and the document stay.
TEST_F(DeleteTest, ADeletionTheDiskRefusesIsToldAndLeavesEverything) {
  const uint32_t d = doc("b", "0002", "KP ", "D/1", "100.00");
  stand_on(bank_, d);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    signal(SIGXFSZ, SIG_IGN);
    RecordingBackend* ekran = record_pictures();
    ekran->push_keys({term::K_ENTER});  // the message
    rlimit limit{100, RLIM_INFINITY};
    setrlimit(RLIMIT_FSIZE, &limit);
    int code = 0;
    try {
      if (cash::Dok_Usun()) code |= 1;
    } catch (const std::exception&) {
      code |= 2;
    }
    if (!ekran->ever_shown(rt::cp852_to_utf8(rt::_P("Dokument nie zostal` usunie`ty.")))) code |= 4;
    if (!ekran->ever_shown("Brak miejsca na dysku dla pliku")) code |= 8;
    if (ekran->keys_left() != 0) code |= 16;
    _exit(code);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  db::close_all_areas();
  db::settle_orphans(db::PRZEDS_PATH());
  open_set();
  area("KASA").go_to(bank_);
  EXPECT_EQ(num("KASA", "stan"), dec("1000.00"));
  db::WorkArea& obr = area("KASA_OBR");
  obr.go_to(d);
  EXPECT_FALSE(obr.deleted());
}

// The document or its desk held by another workstation: nothing changes, and the user is
// told which is held, as the desk's other writers tell it.
TEST_F(DeleteTest, ADocumentOrDeskHeldElsewhereLeavesEverythingAndIsTold) {
  const uint32_t d = doc("b", "0002", "KP ", "D/1", "100.00");
  struct Case {
    const char* table;
    const char* told;
  };
  for (const Case& c : {Case{"KASA_OBR", cash::kDokumentZablokowany},
                        Case{"KASA", cash::kDokumentyKasyZablokowane}}) {
    SCOPED_TRACE(c.table);
    Holder other(path(c.table), std::string(c.table) == "KASA" ? bank_ : d, Holder::Lock);
    RecordingBackend* screen = record_pictures();
    screen->push_keys({term::K_ENTER});
    stand_on(bank_, d);
    EXPECT_FALSE(cash::Dok_Usun());
    EXPECT_EQ(screen->keys_left(), 0u);
    EXPECT_TRUE(screen->ever_shown(rt::cp852_to_utf8(rt::_P(c.told))));
    area("KASA").skip(0);
    EXPECT_EQ(num("KASA", "stan"), dec("1000.00"));
    EXPECT_EQ(area("KASA").get("data_ksg").date(), day(19));
    db::WorkArea& obr = area("KASA_OBR");
    obr.go_to(d);
    EXPECT_FALSE(obr.deleted());
  }
}

// Two workstations show the same document and both delete it: the second is told it is gone,
// and the balances move once.
TEST_F(DeleteTest, DocumentDeletedOnTwoWorkstationsLeavesTheBalanceOnce) {
  const uint32_t d = doc("b", "0002", "KP ", "D/1", "100.00", "23.00", true);
  auto pokaz = [&] {
    testing_support::install_default_answers();
    open_set();
    stand_on(bank_, d);
    return !area("KASA_OBR").deleted();
  };
  bool powiedziano = false;
  testing_support::Workstation a({pokaz, [] { return cash::Dok_Usun(); }});
  testing_support::Workstation b(
      {pokaz, [&] {
         const bool usunal = cash::Dok_Usun();
         powiedziano = dynamic_cast<testing_support::DefaultAnswers&>(term::backend())
                           .told("został już usunięty na innym stanowisku");
         return !usunal && powiedziano;
       }});
  ASSERT_TRUE(a.step());
  ASSERT_TRUE(b.step());
  ASSERT_TRUE(a.step());
  EXPECT_TRUE(b.step());
  db::close_all_areas();
  open_set();
  stand_on(bank_);
  EXPECT_EQ(num("KASA", "stan"), dec("900.00"));
  EXPECT_EQ(num("KASA", "vat_stan"), dec("77.00"));
}

TEST_F(DeleteTest, DeleteBeyondTheBalanceFieldIsRefused) {
  db::WorkArea& kasa = area("KASA");
  kasa.go_to(bank_);
  {
    db::RecordLock l(kasa);
    kasa.put("stan", dec("999999999999.00"));
  }
  const uint32_t d = doc("b", "0002", "KW ", "D/1", "100.00");
  stand_on(bank_, d);
  EXPECT_EQ(cash::delete_document(), cash::DeleteResult::OutOfRange);
  kasa.skip(0);
  EXPECT_EQ(num("KASA", "stan"), dec("999999999999.00"));
  area("KASA_OBR").go_to(d);
  EXPECT_FALSE(area("KASA_OBR").deleted());
}

// A cash desk whose stored 50.00 follows KP 150.00 of 02.03 and KW 120.00 of 05.03: 170.00
// from 02.03 to 04.03, 50.00 from 05.03. Deleting the receipt would leave 05.03 at -100.00:
// refused with the lowest balance, nothing changed. A whole desk's deletion takes the
// receipt all the same, and a payout's deletion is never refused.
TEST_F(DeleteTest, ReceiptWhoseDeletionEmptiesALaterDayIsRefused) {
  const uint32_t desk_rec = desk("k", "0001", "PLN", "50.00");
  const uint32_t kp = doc("k", "0001", "KP ", "KP/1", "150.00", "0", false, day(2));
  const uint32_t kw = doc("k", "0001", "KW ", "KW/1", "120.00", "0", false, day(5));
  RecordingBackend* screen = record_pictures();
  screen->push_keys({term::K_ENTER});
  stand_on(desk_rec, kp);
  EXPECT_FALSE(cash::Dok_Usun());
  EXPECT_EQ(screen->keys_left(), 0u);
  EXPECT_TRUE(screen->ever_shown(rt::cp852_to_utf8(rt::_P("Stan kasy spadl`by ponix`ej zera !"))));
  EXPECT_TRUE(screen->ever_shown(
      rt::cp852_to_utf8(rt::_P("Najnix`szy stan kasy od dnia 02.03.2026: 50.00"))));
  area("KASA_OBR").go_to(kp);
  EXPECT_FALSE(area("KASA_OBR").deleted());
  area("KASA").go_to(desk_rec);
  EXPECT_EQ(num("KASA", "stan"), dec("50.00"));
  stand_on(desk_rec, kp);
  EXPECT_EQ(cash::delete_document(), cash::DeleteResult::Deleted);
  area("KASA").go_to(desk_rec);
  EXPECT_EQ(num("KASA", "stan"), dec("-100.00"));
  stand_on(desk_rec, kw);
  EXPECT_TRUE(cash::Dok_Usun());
  area("KASA").go_to(desk_rec);
  EXPECT_EQ(num("KASA", "stan"), dec("20.00"));
}

TEST_F(DeleteTest, DeleteIsOfferedByName) {
  cash::register_procedures();
  const uint32_t d = doc("b", "0002", "KP ", "D/1", "100.00");
  stand_on(bank_, d);
  EXPECT_TRUE(suite::proc::Dok_Usun());
  area("KASA").skip(0);
  EXPECT_EQ(num("KASA", "stan"), dec("900.00"));
}

// A cash desk keeps no VAT account: its writer puts no split mark or VAT part on a document
// (a new one or an edited one), writing nothing; a document that came with them keeps them
// while its other fields are corrected.
TEST_F(CashTest, ACashDeskDocumentTakesNoSplitMarkOrVat) {
  standard_types();
  const uint32_t kasa = desk("k", "0001", "PLN", "1000.00");
  const uint32_t zwykly = doc("k", "0001", "KW ", "1/2026", "100.00");
  const uint32_t dawny = doc("k", "0001", "KW ", "2/2026", "200.00", "37.40", true);
  open_set();
  struct Przypadek {
    const char* co;
    bool dodaj;
    uint32_t dokument;
    bool split;
    const char* vat;
    cash::ReplaceResult wynik;
  } przypadki[] = {
      {"new, split with VAT", true, 0, true, "18.70", cash::ReplaceResult::SplitInCashDesk},
      {"new, VAT alone", true, 0, false, "18.70", cash::ReplaceResult::SplitInCashDesk},
      {"edit, split mark put on", false, zwykly, true, "0", cash::ReplaceResult::SplitInCashDesk},
      {"edit, VAT put on", false, zwykly, false, "18.70", cash::ReplaceResult::SplitInCashDesk},
      {"edit, VAT raised", false, dawny, true, "40.00", cash::ReplaceResult::SplitInCashDesk},
      {"edit, its own kept", false, dawny, true, "37.40", cash::ReplaceResult::Saved},
  };
  for (const Przypadek& p : przypadki) {
    SCOPED_TRACE(p.co);
    stand_on(kasa);
    db::WorkArea& obr = area("KASA_OBR");
    if (p.dodaj) {
      ASSERT_TRUE(obr.append_blank());
      obr.put("typ", "k");
      obr.put("numer_ks", "0001");
      obr.put("dokument", "KW ");
      obr.commit();
    } else {
      obr.go_to(p.dokument);
    }
    const uint32_t rec = obr.recno();
    const rt::Decimal kwota = p.dodaj ? dec("50.00") : obr.num("kwota");
    cash::DocumentValues v;
    v.data_ksg = day(5);
    v.kwota = kwota;
    v.split_pay = p.split;
    v.kw_podat = dec(p.vat);
    v.uwagi = "poprawione";
    db::RecordLock a(area("KASA")), b(obr);
    db::TableLock t;
    if (p.dodaj) t = db::TableLock(obr);
    EXPECT_EQ(cash::Obr_zamien(p.dodaj, v), p.wynik);
    area("KASA").skip(0);
    obr.go_to(rec);
    EXPECT_EQ(num("KASA", "stan"), dec("1000.00"));
    EXPECT_EQ(num("KASA", "vat_stan"), dec("0"));
    const bool zapisany = p.wynik == cash::ReplaceResult::Saved;
    EXPECT_EQ(rt::ALLTRIM(obr.text("uwagi")), zapisany ? "poprawione" : "");
    EXPECT_EQ(obr.num("kwota_vat"), p.dodaj               ? dec("0")
                                    : p.dokument == dawny ? dec("37.40")
                                                          : dec("0"));
    if (p.dodaj) obr.unlock_record(rec);  // the form lets its new row go when it closes
  }
}

// A foreign-currency desk on a table of the older layout, without pln: the save writes the
// other fields and fails nowhere.
TEST_F(CashTest, TableWithoutPlnSavesTheRest) {
  data::TableSpec old = *data::find_table("KASA_OBR");
  std::erase_if(old.fields, [](const data::FieldSpec& f) { return std::string(f.name) == "pln"; });
  for (const char* ext : {".dbf", ".cdx", ".dbt"})
    std::filesystem::remove(data_->firm_dir() + "KASA_OBR" + ext);
  suite::create_table(old, data_->firm_dir());
  standard_types();
  const uint32_t eur = desk("k", "0003", "EUR", "500.00");
  open_set();
  stand_on(eur);
  EXPECT_FALSE(cash::has_pln(area("KASA_OBR")));
  area("KASA_OBR").go_to(doc("k", "0003", "WB ", "W/1", "10.00"));
  cash::DocumentValues v;
  v.data_ksg = day(3);
  v.kwota = dec("20.00");
  v.pln = dec("86.1234");
  v.tresc = "Wpl`ata";
  db::RecordLock a(area("KASA")), b(area("KASA_OBR"));
  ASSERT_EQ(cash::Obr_zamien(false, v), cash::ReplaceResult::Saved);
  area("KASA").skip(0);
  EXPECT_EQ(num("KASA", "stan"), dec("510.00"));
  EXPECT_EQ(num("KASA_OBR", "kwota"), dec("20.00"));
}

}  // namespace
}  // namespace cashtest

namespace cashtest {
namespace {

TEST_F(CashTest, BalanceSetByHandIsLoggedWithTheWorkingDate) {
  const uint32_t k = desk("k", "0001", "PLN", "1000.00");
  open_set();
  stand_on(k);
  EXPECT_EQ(cash::balance_log_text(dec("1000"), dec("1234.5")),
            "z         1000.00  na         1234.50");
  ASSERT_TRUE(cash::set_balance_by_hand(dec("1234.50")));
  EXPECT_EQ(num("KASA", "stan"), dec("1234.50"));
  EXPECT_EQ(area("KASA").get("data_ksg").date(), day(18));
  db::WorkArea& log = area("DZIENNIK");
  log.go_bottom();
  EXPECT_EQ(log.get("kod").num(), dec("7501"));
  {
    Holder other(path("KASA"), k, Holder::Lock);
    EXPECT_FALSE(cash::set_balance_by_hand(dec("1")));
  }
  area("KASA").skip(0);
  EXPECT_EQ(num("KASA", "stan"), dec("1234.50"));
}

// The balance and the deletion are one unit: a process killed after either write leaves the
// desk and the document as they were once the next process opens the tables, and the log
// says what was put back.
TEST_F(DeleteTest, KilledAfterAnyWriteLeavesTheDocumentAndTheBalance) {
  const uint32_t d = doc("b", "0002", "KP ", "D/1", "100.00", "23.00", true);
  const int completed_at = testing_support::kill_after_each_write(
      *data_, {"KASA", "KASA_OBR"},
      [&] {
        open_set();
        stand_on(bank_, d);
        return cash::Dok_Usun();
      },
      [&] {
        open_set();
        return true;
      });
  EXPECT_EQ(completed_at, 3);
  open_set();
  area("KASA_OBR").go_to(d);
  EXPECT_TRUE(area("KASA_OBR").deleted());
}

}  // namespace
}  // namespace cashtest
