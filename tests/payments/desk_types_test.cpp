// The document types of a register that names none: a desk created on the program's own
// screens issues cash documents of its own series, never the bank's, and a bank keeps its own.
#include "cashbank/cashbank.h"
#include "cashbank/kasa_list.h"
#include "data/tables.h"
#include "payments/platnosc.h"
#include "payments_fixture.h"
#include "platform/suite/start/uprawn.h"
#include "tests/support/answering_backend.h"

namespace {

using payments::tworz_platnosci;

class DeskTypesTest : public PaymentsTest {
 protected:
  void SetUp() override {
    PaymentsTest::SetUp();
    rt::set_var("dm_kasa", 1);
    suite::NADAJ_UPRAWNIENIE("KOWALSKI", "*");
    // No desk yet: the fixture's own belongs to another branch. The bank names no types.
    change("KASA", kasa_, "zaklad", "02");
    change("KASA", bank_, "dok_przyj", "   ");
    typ("BW ", "z", "0", "0", "3");
    db::WorkArea& dok = area("DOKUMENT");
    for (uint32_t r = 1; r <= dok.lastrec(); ++r)
      change("DOKUMENT", r, "szablon", "{S}/{N}/{RRRR}");
    auto b = std::make_unique<testing_support::AnsweringBackend>();
    screen_ = b.get();
    term::install(std::move(b));
  }

  void change(const char* table, uint32_t rec, const char* field, const rt::Value& v) {
    db::WorkArea& a = area(table);
    a.go_to(rec);
    ASSERT_TRUE(a.lock_record());
    a.put(field, v);
    a.commit();
    a.unlock();
  }

  // Kasy i banki -> Kasy: the empty list offers a new desk; KASA1 in PLN with an opening
  // balance of 1 234.56 is saved with Ctrl+W.
  void create_desk() {
    std::vector<int> k = {'T', 'K', 'A', 'S', 'A', '1', term::K_ENTER, term::K_ENTER};
    k.insert(k.end(), {'P', 'L', 'N'});                       // a full field moves on by itself
    for (int i = 0; i < 15; ++i) k.push_back(term::K_ENTER);  // address and telephones
    for (char c : std::string("1234.56")) k.push_back(c);
    k.insert(k.end(), {term::K_CTRL_W, term::K_ESC});
    screen_->answer("Czy dodać nową pozycję ?", k);
    db::close_all_areas();
    cash::register_procedures();
    cash::Kasa("k");
    ASSERT_TRUE(screen_->all_answered());
    ASSERT_EQ(screen_->keys_left(), 0u);
    for (const char* t : {"DELMOTA", "PLATNOSC", "DOKUMENT", "KASA", "KASA_OBR", "PRZELWEZ",
                          "WALUTY", "KONTRAHE", "KSIEGA", "BAD_OPIS"})
      area(t);
  }

  // A document made by a statement of the bank: it took the type's number.
  void statement_document(const char* symbol, const char* nr) {
    add("KASA_OBR", {{"przeds", "01 "},
                     {"zaklad", "01"},
                     {"typ", "b"},
                     {"numer_ks", "0002"},
                     {"dokument", symbol},
                     {"nr_dowodu", nr},
                     {"data_ksg", dzien(2)},
                     {"kwota", d("10")}});
    db::WorkArea& dok = area("DOKUMENT");
    dok.set_order(data::kDokumentBySymbol);
    ASSERT_TRUE(dok.seek(rt::Value(std::string("01 01") + symbol)));
    change("DOKUMENT", dok.recno(), "nr_dow_os", rt::Decimal(1));
  }

  // A payment of `kwota` of a new entry of that direction, sent to the desks (Enter) or the
  // banks (Right, Enter); answers the document it made.
  std::string pay(const char* kier, const char* kwota, bool bank = false) {
    p_.kier = std::string(kier) == "s" ? "Nal" : "Zob";
    p_.dokument = std::string(kier) == "s" ? "FV " : "FZ ";
    p_.nr_dowodu = "P" + std::to_string(++payments_);
    wpis(p_.dokument.c_str(), p_.nr_dowodu.c_str(), kwota, "PLN", dzien(20), "0", "     1", kier);
    if (bank)
      screen_->push_keys({term::K_RIGHT, term::K_ENTER});
    else
      screen_->push_keys({term::K_ENTER});
    const uint32_t before = area("KASA_OBR").lastrec();
    EXPECT_TRUE(tworz_platnosci(p_, false, d(kwota), p_.dokument, dzien(1), false, std::nullopt,
                                "     1", "", false, 0, std::nullopt));
    db::WorkArea& obr = area("KASA_OBR");
    if (obr.lastrec() != before + 1) return "none";
    obr.go_to(obr.lastrec());
    return obr.get("typ").text() + " " + rt::ALLTRIM(obr.get("nr_dowodu").text());
  }

  testing_support::AnsweringBackend* screen_ = nullptr;
  int payments_ = 0;
};

TEST_F(DeskTypesTest, ADeskMadeOnTheScreensIssuesItsOwnSeriesBesideTheBanks) {
  statement_document("BP ", "BP/1/2026");
  statement_document("BW ", "BW/1/2026");
  create_desk();
  db::WorkArea& kasa = area("KASA");
  kasa.go_to(kasa.lastrec());
  ASSERT_EQ(rt::TRIM(kasa.get("skrot").text()), "KASA1");
  EXPECT_EQ(kasa.get("otwarcie").num(), d("1234.56"));

  EXPECT_EQ(pay("s", "100.00"), "k KP/1/2026");
  EXPECT_EQ(pay("z", "40.00"), "k KW/1/2026");
  EXPECT_EQ(pay("s", "50.00"), "k KP/2/2026");
  EXPECT_EQ(pay("s", "70.00", true), "b BP/2/2026");
  EXPECT_EQ(pay("z", "30.00", true), "b BW/2/2026");
  EXPECT_EQ(screen_->keys_left(), 0u);
}

// On an installation where no register has documents yet, the desk's first receipt lets the
// user choose among the receipt types, the desk's own kind first (KP, then BP): Enter takes
// KP, which is its series from then on, and the bank no longer may take it. The first payout
// is offered KW before BW the same way.
TEST_F(DeskTypesTest, WithoutDocumentsTheUserChoosesAndTheOtherKindKeepsOff) {
  create_desk();
  screen_->answer("Typ dokumentu przychodowego kasy KASA1", {term::K_ENTER});
  EXPECT_EQ(pay("s", "100.00"), "k KP/1/2026");
  EXPECT_TRUE(screen_->all_answered());
  EXPECT_EQ(pay("s", "20.00"), "k KP/2/2026");
  EXPECT_EQ(pay("s", "70.00", true), "b BP/1/2026");
  // Esc on the choice of the payout type: the payment has no document.
  screen_->answer("Typ dokumentu rozchodowego kasy KASA1", {term::K_ESC});
  EXPECT_EQ(pay("z", "10.00"), "none");
  EXPECT_TRUE(screen_->all_answered());
  screen_->answer("Typ dokumentu rozchodowego kasy KASA1", {term::K_ENTER});
  EXPECT_EQ(pay("z", "10.00"), "k KW/1/2026");
  EXPECT_TRUE(screen_->all_answered());
  EXPECT_EQ(screen_->keys_left(), 0u);
}

// Where the symbols do not tell the kind, the documents do: payouts of this installation's
// desks are "DW" (a desk's former document), and no payout type begins with the desk's letter.
// The new desk's first payout is offered DW before the bank's BW: Enter takes DW.
TEST_F(DeskTypesTest, TheTypesTheDesksUseComeBeforeTheBanksWhateverTheirLetter) {
  db::WorkArea& dok = area("DOKUMENT");
  dok.set_order(data::kDokumentBySymbol);
  ASSERT_TRUE(dok.seek(rt::Value(std::string("01 01KW "))));
  change("DOKUMENT", dok.recno(), "delmota", "1");
  typ("DW ", "z", "0", "0", "3", "{S}/{N}/{RRRR}");
  add("KASA_OBR", {{"przeds", "01 "},
                   {"zaklad", "01"},
                   {"typ", "k"},
                   {"numer_ks", "0009"},
                   {"dokument", "DW "},
                   {"nr_dowodu", "DW/1/2025"},
                   {"data_ksg", rt::Date::from_ymd(2025, 12, 30)},
                   {"kwota", d("10")}});
  create_desk();
  screen_->answer("Typ dokumentu rozchodowego kasy KASA1", {term::K_ENTER});
  EXPECT_EQ(pay("z", "10.00"), "k DW/1/2026");
  EXPECT_TRUE(screen_->all_answered());
  EXPECT_EQ(screen_->keys_left(), 0u);
}

}  // namespace
