// The checker finds what it is there to find: a directory left whole by a payment and a cash
// document passes, and each kind of damage a killed writer could leave is named.
#include "checker.h"

#include <functional>

#include "payments/platnosc.h"
#include "platform/db/cdx.h"
#include "platform/db/lockguard.h"
#include "platform/suite/cash/kasa_dok.h"
#include "platform/suite/entries/dawne_nazwy.h"
#include "platform/suite/postings/postings.h"
#include "tests/payments/payments_fixture.h"

namespace {

class CheckerTest : public PaymentsTest {
 protected:
  // A payment of 40 of an entry owing 100 with its cash document, and a cash document of 25
  // of its own: what a clean run leaves.
  void SetUp() override {
    PaymentsTest::SetUp();
    rt::set_var("dm_kasa", 1);
    wpis_ = wpis("FV ", "A", "100");
    na_wpisie(wpis_);
    p_.dokument = "FV ";
    p_.nr_dowodu = "A";
    p_.wplata = d("40");
    keys({term::K_ENTER});
    ASSERT_TRUE(payments::zapis_zapl(p_, false, 0, nullptr, false, std::nullopt));
    ASSERT_EQ(
        suite::zapisz_nowy_dok(integrity::cash_document(kasa_, "KP ", dzien(11), d("25"))).wynik,
        suite::WynikDok::zapisany);
    db::flush_all();
  }

  integrity::Report check() {
    db::flush_all();
    integrity::Report r;
    integrity::RunRecord run;
    run.opening = {{kasa_, d("1000")}, {bank_, d("0")}};
    integrity::check_tables(data_->firm_dir(), r);
    integrity::check_settlements(data_->firm_dir(), run, r);
    integrity::check_book(data_->firm_dir(), r);
    return r;
  }

  // The entry's link, which its payment row and its book rows carry.
  std::string link() {
    area("DELMOTA").go_to(wpis_);
    return area("DELMOTA").get("delm_odn").text();
  }
  // A book row of the entry's key, tied to `link` and to the payment row `row` (0: the entry's
  // own value), as the save and the payment write them.
  void book(int column, const char* amount, const std::string& link, uint32_t row) {
    suite::KsiegaArgs k;
    k.data = dzien(10);
    k.dokument = "FV ";
    k.nr_dowodu = "A";
    k.kontrahent = "     1";
    k.opis = "Sprzedaz`";
    k.kolumna_wew = column;
    k.kwota = d(amount);
    k.wiazanie = {link, row};
    ASSERT_GT(suite::KSIEGUJ(k), 0);
  }
  // Deletes a row under its lock, as a writer that did not finish its change.
  void remove(const char* table, uint32_t recno) {
    db::WorkArea& a = area(table);
    db::RecordLock lock(a, recno);
    a.go_to(recno);
    a.delete_record();
  }

  // Rewrites a field of a row under its lock, as a writer that wrote only half its change.
  void put(const char* table, uint32_t recno, const char* field, const rt::Value& v) {
    db::WorkArea& a = area(table);
    db::RecordLock lock(a, recno);
    a.go_to(recno);
    a.put(field, v);
  }

  uint32_t wpis_ = 0;
};

// With the book holding the entry's value and its payment's booking, each tied to what it books.
TEST_F(CheckerTest, AWholeDirectoryPasses) {
  book(7, "100", link(), 0);
  book(8, "40", link(), 1);
  const integrity::Report r = check();
  EXPECT_TRUE(r.violations.empty()) << r.text();
}

// The names moved entries left in notes, in their table made by the first move that needs it,
// are checked with the rest: the table opens and its index holds its rows' keys.
TEST_F(CheckerTest, TheNamesNotesKeepOfMovedEntriesAreCheckedToo) {
  ASSERT_TRUE(suite::zapisz_dawne_nazwy("     1", "s", {{"     9", "FV ", "A", "     1"}}));
  db::close_all_areas();
  const integrity::Report r = check();
  EXPECT_TRUE(r.violations.empty()) << r.text();
  EXPECT_TRUE(db::find_area("NOTY_DAW") != nullptr);
}

TEST_F(CheckerTest, EachDamageIsNamed) {
  using Self = std::remove_reference_t<decltype(*this)>;
  struct Case {
    const char* name;
    std::function<void(Self&)> damage;
    const char* found;
  };
  const Case cases[] = {
      {"an entry lowered without its payment row",
       [](Self& t) { t.put("DELMOTA", t.wpis_, "do_zaplaty", d("50")); },
       "do_zaplaty 50.00, value less payments 60.00"},
      {"an entry paid beyond its value",
       [](Self& t) {
         t.put("DELMOTA", t.wpis_, "wartosc", d("30"));
         t.put("DELMOTA", t.wpis_, "do_zaplaty", d("-10"));
       },
       "owes -10.00"},
      {"an entry owing more VAT than it owes",
       [](Self& t) { t.put("DELMOTA", t.wpis_, "kw_pod_doz", d("60.01")); },
       "kw_pod_doz 60.01 beyond do_zaplaty 60.00"},
      {"a payment row without its cash document",
       [](Self& t) { t.put("KASA_OBR", 1, "data_ksg", dzien(12)); }, "0 cash documents"},
      {"a cash document of another amount than its payment",
       [](Self& t) { t.put("KASA_OBR", 1, "kwota", d("41")); }, "rows 40.00, document 41.00"},
      {"a payment row that does not name its cash document",
       [](Self& t) { t.put("PLATNOSC", 1, "uwagi", rt::Value("")); },
       "row 1 does not name document 1"},
      {"a desk moved without a document",
       [](Self& t) { t.put("KASA", t.kasa_, "stan", d("1066")); },
       "stan 1066.00, opening plus documents 1065.00"},
      {"two documents under one number",
       [](Self& t) {
         t.area("KASA_OBR").go_to(1);
         t.put("KASA_OBR", 2, "nr_dowodu", t.area("KASA_OBR").get("nr_dowodu"));
       },
       "carry one number"},
      {"an entry deleted without taking back its book rows",
       [](Self& t) {
         t.book(7, "100", t.link(), 0);
         t.remove("DELMOTA", t.wpis_);
       },
       "no longer stands, column 7 holds 100.00"},
      {"a payment deleted without taking back its book row",
       [](Self& t) {
         t.book(8, "40", t.link(), 1);
         t.remove("PLATNOSC", 1);
       },
       "payment row 1 of entry"},
      {"a book row of a payment that names no entry", [](Self& t) { t.book(8, "40", "", 1); },
       "book row 1: payment row 1 without its entry"},
      {"a key missing from an index",
       [](Self& t) {
         db::close_all_areas();
         auto f = db::CdxFile::open(t.data_->firm_dir() + "DELMOTA.cdx");
         const int tag = f->find_tag("DELM9");
         const db::Cursor c = f->first(tag);
         db::CdxFile::WriteScope batch(*f);
         f->remove(tag, c.key(), c.recno());
       },
       "DELMOTA tag DELM9: 0 entries for 1 rows; row 1 not found"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    c.damage(*this);
    const integrity::Report r = check();
    EXPECT_NE(r.text().find(c.found), std::string::npos) << r.text();
  }
}

}  // namespace
