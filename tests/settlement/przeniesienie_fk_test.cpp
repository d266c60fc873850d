// What belongs to an entry follows it when an edit moves it to another counterparty, symbol or
// number ("Czy usuna`c` stary zapis ?" Tak): its payment rows, the cash document made with its
// payment (which keeps its payer), the postings of its payments and exchange differences, and
// the postings of the corrections and interest documents that follow it; a correction moved
// to another corrected document is posted again under it. The ledger of each counterparty
// nets to what stands in the settlements after each move and each deletion.
#include <algorithm>
#include <map>

#include "data/tables.h"
#include "platform/suite/cash/kasa_dok.h"
#include "platform/suite/entries/powiazanie.h"
#include "platform/suite/postings/postings.h"
#include "platform/term/keys.h"
#include "platform/ui/picture_edit.h"
#include "settlement/dodaj_nowy.h"
#include "settlement/platnosci.h"
#include "settlement/record.h"
#include "settlement/settlement.h"
#include "settlement/wpis.h"
#include "settlement_fixture.h"

namespace {

using namespace settest;
using namespace settlement;
using term::K_ENTER;
using term::K_ESC;

const char* const kAlfa = "     1";
const char* const kBeta = "     2";

// ALFA's FV/900/2026 of 1 230.00 of 2 March, paid in full on the 5th by the receipt KP/25/2026
// of the desk KASA, which the payment screen made with it: the payment row carries the
// receipt's link, the ledger holds the invoice's posting and the payment's (with its
// direction), so ALFA nets 0.00.
class PrzeniesienieFkTest : public SettlementTest {
 protected:
  void SetUp() override {
    SettlementTest::SetUp();
    add("DOKUMENT", {{"przeds", "01 "},
                     {"zaklad", "01"},
                     {"dokument", "Fs "},
                     {"oper_kier", "s"},
                     {"delmota", "1"},
                     {"dewizy", "0"}});
    register_procedures();
    open_set();
    rt::set_var("p_fk", true);
    rt::set_var("dm_fk", 1);
    rt::set_var("dm_dodfk", false);
    rt::set_var("dm_na_delm", 2);
    rt::set_var("p_ksiega", false);
    frame_ = std::make_unique<rt::PrivateFrame>();
    frame_->declare("_oper_kier", "s");
  }
  void TearDown() override {
    frame_.reset();
    SettlementTest::TearDown();
  }
  // `z_kasy`: KP/25 was sent from the desk, so the ledger holds the receipt's own posting (its
  // whole amount as a receipt, naming FV/900) in place of the payment screen's.
  void fv900(bool zaksiegowana = true, bool z_kasy = false) {
    fv_ = entry("Fv ", "FV/900/2026", "1230.00", day(2), "7");
    db::WorkArea& d = at(fv_);
    ASSERT_TRUE(d.lock_record(fv_));
    d.put("do_zaplaty", rt::Value(dec("0.00")));
    d.unlock();
    zaplata_ = payment("Fv ", "FV/900/2026", "1230.00", day(5), "7");
    add("KASA", {{"przeds", "01 "},
                 {"zaklad", "01"},
                 {"typ", "k"},
                 {"numer_ks", "0001"},
                 {"skrot", "KASA"},
                 {"waluta", "PLN"}});
    kp_ = add("KASA_OBR", {{"przeds", "01 "},
                           {"zaklad", "01"},
                           {"typ", "k"},
                           {"numer_ks", "0001"},
                           {"dokument", "KP "},
                           {"nr_dowodu", "KP/25/2026"},
                           {"kontrahent", kAlfa},
                           {"data_ksg", day(5)},
                           {"kwota", dec("1230.00")},
                           {"dok_zewn", "Fv "},
                           {"nr_zewn", "FV/900/2026"},
                           {"tresc", "Wplata"},
                           {"status2", "T"},
                           {"status3", z_kasy ? "N" : "T"}});
    db::WorkArea& o = open("KASA_OBR");
    o.go_to(kp_);
    const std::string link = suite::powiazanie_dokumentu(o);
    db::WorkArea& p = open("PLATNOSC");
    p.go_to(zaplata_);
    ASSERT_TRUE(p.lock_record(zaplata_));
    p.put("uwagi", rt::Value(link));
    p.unlock();
    if (zaksiegowana)
      posting(kAlfa, "Fv ", "FV/900/2026", day(2), "Fv ", "FV/900/2026", "", "1230.00");
    if (!z_kasy) {
      posting(kAlfa, "", "", day(5), "Fv ", "FV/900/2026", "s", "1230.00");
      return;
    }
    o.go_to(kp_);
    ASSERT_TRUE(o.lock_record(kp_));
    o.put("status1", "T");
    o.unlock();
    add("FK_DZIEN", {{"przeds", "01 "},
                     {"zaklad", "01"},
                     {"kontrahent", kAlfa},
                     {"dokument", "KP "},
                     {"nr_dowodu", "KP/25/2026"},
                     {"data_dok", day(5)},
                     {"dok_r", "Fv "},
                     {"nr_dow_r", "FV/900/2026"},
                     {"waluta", "PLN"},
                     {"wart_wpl", dec("1230.00")}});
  }
  void posting(const char* kontr, const char* sym, const char* nr, rt::Date data, const char* dok_r,
               const char* nr_r, const char* kier, const char* pln, const char* waluta = "PLN",
               const char* wal = "0") {
    add("FK_DZIEN", {{"przeds", "01 "},
                     {"zaklad", "01"},
                     {"kontrahent", kontr},
                     {"dokument", sym},
                     {"nr_dowodu", nr},
                     {"data_dok", data},
                     {"dok_r", dok_r},
                     {"nr_dow_r", nr_r},
                     {"kier", kier},
                     {"waluta", waluta},
                     {"wartosc", dec(wal)},
                     {"wart_pln", dec(pln)}});
  }
  // What the ledger holds on a counterparty: its documents' postings less its payments'.
  std::string saldo(const char* kontr) { return saldo_kwota(kontr).to_string(); }
  rt::Decimal saldo_kwota(const char* kontr) {
    db::WorkArea& j = open("FK_DZIEN");
    rt::Decimal s = dec("0.00");
    for (uint32_t r = 1; r <= j.lastrec(); ++r) {
      j.go_to(r);
      if (j.deleted() || j.get("kontrahent").text() != kontr) continue;
      // A row that renumbered a document carries the former number's value reversed.
      if (!rt::TRIM(j.get("dok_old").text()).empty()) s += j.get("wartosc").num();
      // A cash or bank document's posting is a cash flow: a receipt lowers what is owed.
      if (!rt::TRIM(j.get("dokument").text()).empty())
        s += j.get("wart_pln").num() - j.get("wart_wpl").num() + j.get("wart_wyp").num();
      else if (!rt::TRIM(j.get("kier").text()).empty())
        s -= j.get("wart_pln").num();
    }
    return s;
  }
  // EUR at 4.2805 on 2 March and 4.2807 on the 3rd: a document converts at the rate of the
  // working day before its own.
  void kursy_eur() {
    add("WALUTY", {{"waluta", "EUR"}, {"data_akt", day(2)}, {"kurs_sred", dec("4.2805")}});
    add("WALUTY", {{"waluta", "EUR"}, {"data_akt", day(3)}, {"kurs_sred", dec("4.2807")}});
  }
  // What the register says a counterparty owes (or is owed): its entries' amounts still to pay.
  std::string w_rejestrze(const char* kontr) {
    db::WorkArea& d = open("DELMOTA");
    rt::Decimal s = dec("0.00");
    for (uint32_t r = 1; r <= d.lastrec(); ++r) {
      d.go_to(r);
      if (!d.deleted() && d.get("kontrahent").text() == kontr) s += d.get("do_zaplaty").num();
    }
    return s.to_string();
  }
  // A correction's postings under a counterparty, by the document each names: "FV/134 -100.00".
  std::string korekta_w_fk(const char* kontr, const char* nr) {
    std::map<std::string, rt::Decimal> po_dok_r;
    db::WorkArea& j = open("FK_DZIEN");
    for (uint32_t r = 1; r <= j.lastrec(); ++r) {
      j.go_to(r);
      if (j.deleted() || j.get("kontrahent").text() != kontr ||
          rt::TRIM(j.get("nr_dowodu").text()) != nr)
        continue;
      po_dok_r[rt::TRIM(j.get("nr_dow_r").text())] += j.get("wart_pln").num();
    }
    std::string out;
    for (const auto& [dok, kwota] : po_dok_r)
      if (!kwota.is_zero()) out += dok + " " + kwota.to_string() + "; ";
    return out;
  }
  // The register's edit of the entry `rec`: a new number or counterparty (each one given),
  // saved with the old entry removed.
  void przenies(uint32_t rec, const char* nr, const char* kontr) {
    at(rec);
    keys({K_ENTER});  // on to the number
    if (nr) {
      keys({ui::kKeyCtrlY});
      text(nr);
    }
    if (kontr) {
      keys({K_ENTER, K_ENTER, ui::kKeyCtrlY});
      text(kontr);
    }
    keys({term::K_CTRL_W, K_ENTER});
    dodaj_nowy(false, false, false);
    EXPECT_EQ(screen_->keys_left(), 0u);
    EXPECT_TRUE(shown("Czy usuna`c` stary zapis ?"));
  }
  // The same move saved as the form saves it, for what the test's form does not type (a
  // currency entry, a symbol): the edited entry's values with the new symbol, number and
  // counterparty.
  void przenies_zapisem(uint32_t rec, const char* sym, const char* nr, const char* kontr) {
    at(rec);
    Wpis w;
    wpis_z_biezacego(w, Wpis::Tryb::Edycja);
    w.oper_kier = at(rec).get("oper_kier").text();
    w.dokument = sym;
    w.nr_dowodu = rt::PADR(nr, 50);
    w.nr_kont = kontr;
    keys({K_ENTER});
    ASSERT_EQ(zapisz_wpis(w, Zapisy::suite()), PoZapisie::Zapisano);
    EXPECT_TRUE(shown("Czy usuna`c` stary zapis ?"));
  }
  struct Ruch {
    const char* nazwa;
    const char* sym;    // the new symbol, or none
    const char* nr;     // the new number, or none
    const char* kontr;  // the new counterparty's short name, or none
    const char* sym_po;
    const char* nr_po;
    const char* kontr_po;
  };
  void przenies(uint32_t rec, const Ruch& r) {
    if (r.sym)
      przenies_zapisem(rec, r.sym_po, r.nr_po, r.kontr_po);
    else
      przenies(rec, r.nr, r.kontr);
  }
  const std::vector<Ruch> ruchy_{
      {"counterparty", nullptr, nullptr, "BETA", "Fv ", "FV/900/2026", kBeta},
      {"number", nullptr, "FV/900A/2026", nullptr, "Fv ", "FV/900A/2026", kAlfa},
      {"symbol", "Fs ", nullptr, nullptr, "Fs ", "FV/900/2026", kAlfa},
      {"number and counterparty", nullptr, "FV/900A/2026", "BETA", "Fv ", "FV/900A/2026", kBeta},
      {"symbol and counterparty", "Fs ", nullptr, "BETA", "Fs ", "FV/900/2026", kBeta}};

  std::unique_ptr<rt::PrivateFrame> frame_;
  uint32_t fv_ = 0, zaplata_ = 0, kp_ = 0;
};

// Each move of FV/900: the payment row follows; KP/25 still counts it as its own, so a second
// sending of the receipt is refused; the payment's deletion names KP/25; the payment's posting
// moves with it, so ALFA and BETA each net 0.00; deleting the payment then reverses that
// posting (1 230.00 owed again, in the ledger as in the settlements); deleting the invoice after
// takes it all back: every counterparty nets 0.00.
TEST_F(PrzeniesienieFkTest, APaidEntryTakesItsPaymentItsReceiptAndItsPostingsAlong) {
  for (const Ruch& r : ruchy_) {
    SCOPED_TRACE(r.nazwa);
    TearDown();
    SetUp();
    fv900();
    przenies(fv_, r);
    ASSERT_EQ(at(fv_).get("dokument").text(), r.sym_po);
    ASSERT_EQ(rt::TRIM(at(fv_).get("nr_dowodu").text()), r.nr_po);
    ASSERT_EQ(at(fv_).get("kontrahent").text(), r.kontr_po);
    db::WorkArea& p = open("PLATNOSC");
    p.go_to(zaplata_);
    EXPECT_EQ(p.get("kontrahent").text(), r.kontr_po);
    EXPECT_EQ(p.get("dokument").text(), r.sym_po);
    EXPECT_EQ(rt::TRIM(p.get("nr_dowodu").text()), r.nr_po);
    // The receipt's own rows, as its sending counts them before it pays again.
    db::WorkArea& o = open("KASA_OBR");
    o.go_to(kp_);
    EXPECT_EQ(o.get("kontrahent").text(), kAlfa);
    rt::Decimal zaplacone;
    EXPECT_TRUE(suite::zaplaty_dokumentu(o, [&](db::WorkArea& w) { zaplacone += w.num("kwota"); }));
    EXPECT_EQ(zaplacone.to_string(), "1230.00");
    p.go_to(zaplata_);
    const std::vector<std::string> linie = suite::co_zostaje_po_zaplacie(p);
    EXPECT_NE(std::find(linie.begin(), linie.end(), "KP/25/2026 (kasa KASA): 1 230.00"),
              linie.end());
    p.go_to(zaplata_);
    EXPECT_TRUE(suite::ZAPLATA_ZAKSIEGOWANA(suite::zaplata_fk(p)));
    EXPECT_EQ(saldo(kAlfa), "0.00");
    EXPECT_EQ(saldo(kBeta), "0.00");

    // The payment deleted from the entry's payments: its posting goes back out.
    at(fv_);
    keys({term::K_DEL, 'T', K_ESC});
    podl_plat(nullptr);
    EXPECT_EQ(screen_->keys_left(), 0u);
    EXPECT_TRUE(shown("KP/25/2026 (kasa KASA): 1 230.00"));
    EXPECT_TRUE(shown("Jej ksie`gowanie w FK zostanie wycofane."));
    EXPECT_EQ(saldo(r.kontr_po), "1230.00");
    EXPECT_EQ(saldo(r.kontr_po == kAlfa ? kBeta : kAlfa), "0.00");

    // The invoice deleted: what the register's deletion reverses leaves no counterparty owing.
    at(fv_);
    EXPECT_TRUE(suite::WYCOFAJ_FK(r.kontr_po, r.sym_po, r.nr_po, day(2), "PLN"));
    EXPECT_EQ(saldo(kAlfa), "0.00");
    EXPECT_EQ(saldo(kBeta), "0.00");
  }
}

// KP/25 sent to the ledger: the payment's posting is the receipt's, and deleting the payment
// leaves it there with the receipt, whose payer is ALFA. FV/900 moved to BETA afterwards owes
// its 1 230.00 again and takes no posting of a payment it no longer has: ALFA keeps the money
// of its receipt, BETA owes the invoice, in the ledger as in the settlements.
TEST_F(PrzeniesienieFkTest, AReceiptsPostingLeftByADeletedPaymentStaysWithItsPayer) {
  fv900();
  db::WorkArea& o = open("KASA_OBR");
  o.go_to(kp_);
  ASSERT_TRUE(o.lock_record(kp_));
  o.put("status1", "T");
  o.unlock();
  at(fv_);
  keys({term::K_DEL, 'T', K_ESC});
  podl_plat(nullptr);
  EXPECT_EQ(screen_->keys_left(), 0u);
  EXPECT_TRUE(shown("Dekret w FK pozostanie."));
  EXPECT_EQ(at(fv_).get("do_zaplaty").num().to_string(), "1230.00");
  przenies(fv_, nullptr, "BETA");
  ASSERT_EQ(at(fv_).get("kontrahent").text(), kBeta);
  EXPECT_EQ(saldo(kAlfa), "-1230.00");
  EXPECT_EQ(saldo(kBeta), "1230.00");
}

// KP/25 sent from the desk: the ledger holds the receipt's posting under its own key, naming
// FV/900, and its payment row pays FV/900 in full. Each move of FV/900 takes that posting along
// as it takes the payment screen's: the receipt's key nets 0.00 under ALFA and holds its
// 1 230.00 where the invoice went, and each counterparty nets 0.00; moved back to ALFA, the
// invoice brings it back. With the payment deleted first, the posting stays with the receipt's
// payer.
TEST_F(PrzeniesienieFkTest, ASentReceiptsPostingFollowsTheInvoiceItPaid) {
  for (const Ruch& r : ruchy_) {
    SCOPED_TRACE(r.nazwa);
    TearDown();
    SetUp();
    fv900(true, true);
    EXPECT_EQ(saldo(kAlfa), "0.00");
    przenies(fv_, r);
    ASSERT_EQ(at(fv_).get("kontrahent").text(), r.kontr_po);
    EXPECT_EQ(saldo(kAlfa), "0.00");
    EXPECT_EQ(saldo(kBeta), "0.00");
    EXPECT_EQ(suite::ZAKSIEGOWANE_FK(r.kontr_po, "KP ", "KP/25/2026").wpl.to_string(), "1230.00");
    if (r.kontr_po != kAlfa) {
      EXPECT_EQ(suite::ZAKSIEGOWANE_FK(kAlfa, "KP ", "KP/25/2026").wpl.to_string(), "0.00");
    }
  }

  TearDown();
  SetUp();
  fv900(true, true);
  przenies(fv_, nullptr, "BETA");
  przenies(fv_, nullptr, "ALFA");
  ASSERT_EQ(at(fv_).get("kontrahent").text(), kAlfa);
  EXPECT_EQ(suite::ZAKSIEGOWANE_FK(kAlfa, "KP ", "KP/25/2026").wpl.to_string(), "1230.00");
  EXPECT_EQ(suite::ZAKSIEGOWANE_FK(kBeta, "KP ", "KP/25/2026").wpl.to_string(), "0.00");
  EXPECT_EQ(saldo(kAlfa), "0.00");
  EXPECT_EQ(saldo(kBeta), "0.00");

  TearDown();
  SetUp();
  fv900(true, true);
  at(fv_);
  keys({term::K_DEL, 'T', K_ESC});
  podl_plat(nullptr);
  EXPECT_EQ(screen_->keys_left(), 0u);
  EXPECT_TRUE(shown("Dekret w FK pozostanie."));
  przenies(fv_, nullptr, "BETA");
  ASSERT_EQ(at(fv_).get("kontrahent").text(), kBeta);
  EXPECT_EQ(suite::ZAKSIEGOWANE_FK(kAlfa, "KP ", "KP/25/2026").wpl.to_string(), "1230.00");
  EXPECT_EQ(saldo(kAlfa), "-1230.00");
  EXPECT_EQ(saldo(kBeta), "1230.00");
}

// KP/25 sent from the desk pays FV/900, posted as the receipt's own naming it; the ledger holds
// besides a payment's posting of the same day and amount whose row was deleted while the ledger
// was off (it stayed, as the question said). Moved to BETA, FV/900 takes the receipt's posting
// along and not that one, which answers for no row of it: BETA nets 1 230.00 - 1 230.00 = 0.00
// as in the register, and ALFA keeps the stray posting: -1 230.00.
TEST_F(PrzeniesienieFkTest, AReceiptsRowTakesNoOtherPaymentsPostingOfItsDayAlong) {
  fv900(true, true);
  posting(kAlfa, "", "", day(5), "Fv ", "FV/900/2026", "s", "1230.00");
  ASSERT_EQ(saldo(kAlfa), "-1230.00");
  przenies(fv_, nullptr, "BETA");
  ASSERT_EQ(at(fv_).get("kontrahent").text(), kBeta);
  EXPECT_EQ(suite::ZAKSIEGOWANE_FK(kBeta, "KP ", "KP/25/2026").wpl.to_string(), "1230.00");
  EXPECT_EQ(saldo(kBeta), "0.00");
  EXPECT_EQ(w_rejestrze(kBeta), "0.00");
  EXPECT_EQ(saldo(kAlfa), "-1230.00");
}

// FV/900's own posting never reached the ledger, only its payment's: renumbered, the invoice is
// posted under its new number and its payment's posting follows it there (no row of the move
// leads back to the former number), so ALFA nets 0.00 and the payment's deletion finds it.
TEST_F(PrzeniesienieFkTest, APaymentsPostingFollowsTheRenumberOfAnInvoiceNeverPosted) {
  fv900(false);
  przenies(fv_, "FV/900A/2026", nullptr);
  EXPECT_EQ(saldo(kAlfa), "0.00");
  db::WorkArea& p = open("PLATNOSC");
  p.go_to(zaplata_);
  ASSERT_EQ(rt::TRIM(p.get("nr_dowodu").text()), "FV/900A/2026");
  EXPECT_TRUE(suite::ZAPLATA_ZAKSIEGOWANA(suite::zaplata_fk(p)));
}

// The ledger refuses the second row of FV/900's move to BETA (the invoice's posting under BETA,
// after its reversal under ALFA): no row of the save stays, neither that reversal nor the
// payment's postings moved after it, so ALFA keeps its postings whole and nets 0.00 as before.
// The move stands in the register, and the user is told that its postings were not made.
TEST_F(PrzeniesienieFkTest, AMoveTheLedgerRefusesHalfWayLeavesNoRowOfIt) {
  fv900();
  const uint32_t przed = open("FK_DZIEN").lastrec();
  int wiersz = 0;
  Zapisy z = Zapisy::suite();
  z.do_efki = [&](const std::vector<rt::Value>& a) { return ++wiersz == 1 && suite::DO_EFKI(a); };
  at(fv_);
  Wpis w;
  wpis_z_biezacego(w, Wpis::Tryb::Edycja);
  w.nr_kont = kBeta;
  keys({K_ENTER, K_ENTER});  // the old entry removed; the message read
  ASSERT_EQ(zapisz_wpis(w, z), PoZapisie::Zapisano);
  EXPECT_EQ(screen_->keys_left(), 0u);
  EXPECT_EQ(wiersz, 2);
  EXPECT_EQ(at(fv_).get("kontrahent").text(), kBeta);
  EXPECT_TRUE(shown("Zmiana dokumentu Fv FV/900/2026 zostal`a zapisana w delmotaunkach,"));
  EXPECT_TRUE(shown("lecz ksie`gowania w FK nie zostal`y wykonane."));
  db::WorkArea& j = open("FK_DZIEN");
  uint32_t stoja = 0;
  for (uint32_t r = 1; r <= j.lastrec(); ++r) {
    j.go_to(r);
    if (!j.deleted()) ++stoja;
  }
  EXPECT_EQ(stoja, przed);
  EXPECT_EQ(saldo(kAlfa), "0.00");
  EXPECT_EQ(saldo(kBeta), "0.00");
}

// ALFA's FV/E/1 of 100.00 EUR paid on the 5th: the payment posted 430.00 PLN with its direction
// and its exchange difference -0.36 without one. Moved by each road, the entry's difference is
// found under its new keys and counterparty and none stays behind under ALFA.
TEST_F(PrzeniesienieFkTest, ACurrencyEntrysExchangeDifferenceFollowsEachMove) {
  for (const Ruch& r : ruchy_) {
    SCOPED_TRACE(r.nazwa);
    TearDown();
    SetUp();
    add("WALUTY", {{"waluta", "EUR"}, {"data_akt", day(1)}, {"kurs_sred", dec("4.3036")}});
    fv_ = entry("Fv ", "FV/900/2026", "100.00", day(2), "7");
    db::WorkArea& d = at(fv_);
    ASSERT_TRUE(d.lock_record(fv_));
    d.put("waluta", rt::Value("EUR"));
    d.put("do_zaplaty", rt::Value(dec("0.00")));
    d.unlock();
    zaplata_ = payment("Fv ", "FV/900/2026", "100.00", day(5), "7");
    db::WorkArea& p = open("PLATNOSC");
    p.go_to(zaplata_);
    ASSERT_TRUE(p.lock_record(zaplata_));
    p.put("waluta", rt::Value("EUR"));
    p.unlock();
    posting(kAlfa, "Fv ", "FV/900/2026", day(2), "Fv ", "FV/900/2026", "", "430.36", "EUR",
            "100.00");
    posting(kAlfa, "", "", day(5), "Fv ", "FV/900/2026", "s", "430.00", "EUR", "100.00");
    posting(kAlfa, "", "", day(5), "Fv ", "FV/900/2026", "", "-0.36", "EUR", "100.00");
    przenies_zapisem(fv_, r.sym_po, r.nr_po, r.kontr_po);
    ASSERT_EQ(at(fv_).get("kontrahent").text(), r.kontr_po);
    const std::vector<suite::RoznicaFk> teraz =
        suite::ROZNICE_KURSOWE_FK(r.kontr_po, r.sym_po, r.nr_po);
    ASSERT_EQ(teraz.size(), 1u);
    EXPECT_EQ(teraz[0].kwoty.pln.to_string(), "-0.36");
    EXPECT_EQ(teraz[0].data, day(5));
    if (r.kontr_po != kAlfa) {
      EXPECT_TRUE(suite::ROZNICE_KURSOWE_FK(kAlfa, "Fv ", "FV/900/2026").empty());
      EXPECT_FALSE(suite::ZAPLATY_W_FK(kAlfa, "Fv ", "FV/900/2026"));
    }
    p.go_to(zaplata_);
    EXPECT_TRUE(suite::ZAPLATA_ZAKSIEGOWANA(suite::zaplata_fk(p)));
  }
}

// ALFA's correction Kr K/901/2026 of -100.00 to FV/134/2026, posted naming FV/134. Moved to
// FV/901/2026 (its own key unchanged), the ledger holds its -100.00 under FV/901 and nothing
// under FV/134; the invoice renumbered FV/901X/2026, under FV/901X. The invoice then moved to
// BETA takes the correction along: its -100.00 leaves ALFA for BETA, naming FV/901X, and a
// deletion of the correction reverses it there.
TEST_F(PrzeniesienieFkTest, ACorrectionIsPostedUnderTheDocumentItCorrectsWhereverItMoves) {
  entry("Fv ", "FV/134/2026", "500.00", day(1), "1");
  const uint32_t fv901 = entry("Fv ", "FV/901/2026", "800.00", day(1), "2");
  const uint32_t ks = correction("Kr ", "K/901/2026", "-100.00", day(3), "3", "Fv ", "FV/134/2026");
  posting(kAlfa, "Kr ", "K/901/2026", day(3), "Fv ", "FV/134/2026", "", "-100.00");
  EXPECT_EQ(korekta_w_fk(kAlfa, "K/901/2026"), "FV/134/2026 -100.00; ");

  at(ks);
  Wpis w;
  wpis_z_biezacego(w, Wpis::Tryb::Edycja);
  w.nr_d_r = rt::PADR("FV/901/2026", 50);
  keys({K_ENTER});
  ASSERT_EQ(zapisz_wpis(w, Zapisy::suite()), PoZapisie::Zapisano);
  EXPECT_TRUE(shown("Zmieniono nr dok., kto`rego dotyczy korekta."));
  EXPECT_EQ(rt::TRIM(at(ks).get("nr_dow_r").text()), "FV/901/2026");
  EXPECT_EQ(korekta_w_fk(kAlfa, "K/901/2026"), "FV/901/2026 -100.00; ");

  przenies(fv901, "FV/901X/2026", nullptr);
  EXPECT_EQ(rt::TRIM(at(ks).get("nr_dow_r").text()), "FV/901X/2026");
  EXPECT_EQ(korekta_w_fk(kAlfa, "K/901/2026"), "FV/901X/2026 -100.00; ");

  przenies(fv901, nullptr, "BETA");
  ASSERT_EQ(at(ks).get("kontrahent").text(), kBeta);
  EXPECT_EQ(korekta_w_fk(kAlfa, "K/901/2026"), "");
  EXPECT_EQ(korekta_w_fk(kBeta, "K/901/2026"), "FV/901X/2026 -100.00; ");
  EXPECT_TRUE(suite::WYCOFAJ_FK(kBeta, "Kr ", "K/901/2026", day(3), "PLN"));
  EXPECT_EQ(suite::ZAKSIEGOWANE_FK(kBeta, "Kr ", "K/901/2026").pln.to_string(), "0.00");
  EXPECT_EQ(suite::ZAKSIEGOWANE_FK(kAlfa, "Kr ", "K/901/2026").pln.to_string(), "0.00");
}

// ALFA's interest document Oo 1 of 12.30 on FV/900 follows the invoice to BETA, and its posting
// with it; renumbered only, the invoice leaves the interest document's posting where it is.
TEST_F(PrzeniesienieFkTest, AnInterestDocumentsPostingFollowsItsInvoiceToAnotherCounterparty) {
  for (const Ruch& r : ruchy_) {
    SCOPED_TRACE(r.nazwa);
    TearDown();
    SetUp();
    fv_ = entry("Fv ", "FV/900/2026", "1230.00", day(2), "7");
    const uint32_t oo = correction("Oo ", "1", "12.30", day(20), "8", "Fv ", "FV/900/2026");
    posting(kAlfa, "Fv ", "FV/900/2026", day(2), "Fv ", "FV/900/2026", "", "1230.00");
    posting(kAlfa, "Oo ", "1", day(20), "Oo ", "1", "", "12.30");
    przenies(fv_, r);
    ASSERT_EQ(at(oo).get("kontrahent").text(), r.kontr_po);
    EXPECT_EQ(suite::ZAKSIEGOWANE_FK(r.kontr_po, "Oo ", "1").pln.to_string(), "12.30");
    EXPECT_EQ((saldo_kwota(kAlfa) + saldo_kwota(kBeta)).to_string(), "1242.30");
    if (r.kontr_po != kAlfa) {
      EXPECT_EQ(suite::ZAKSIEGOWANE_FK(kAlfa, "Oo ", "1").pln.to_string(), "0.00");
      EXPECT_EQ(saldo(kAlfa), "0.00");
    }
  }
}

// An entry with a correction and an interest document, moved by each road: the interest
// document and its payment's posting follow it as the correction does, so each counterparty's
// ledger nets to what the register says it owes, and the move's question names both. ALFA's
// FV/134/2026 of 1 000.00 (300.00 paid on the 5th), its correction KS/900/2026 of -100.00 and
// its interest document Oo/1/2026 of 91.12 (paid on the 21st): 1 000.00 - 300.00 - 100.00 +
// 91.12 - 91.12 = 600.00; unpaid, 1 000.00 - 100.00 + 91.12 = 991.12. The payable FZ/77/2026
// of 2 000.00 (500.00 paid) with KZ/5/2026 of -150.00 and Ow/2/2026 of 40.00 paid: 2 000.00 -
// 500.00 - 150.00 + 40.00 - 40.00 = 1 350.00.
TEST_F(PrzeniesienieFkTest, AnInterestDocumentFollowsItsEntryBesideACorrection) {
  struct Wpisy {
    const char* nazwa;
    const char* kier;
    const char* sym;
    const char* nr;
    const char* nr_b;   // the number a renumber gives it
    const char* sym_b;  // the symbol a move of symbol gives it
    const char* wartosc;
    const char* zaplata;  // of the entry, when paid
    const char* kor_sym;
    const char* kor_nr;
    const char* kor;
    const char* ods_sym;
    const char* ods_nr;
    const char* ods;
    bool ods_zaplacony;
    const char* winno;
  };
  const Wpisy wpisy[] = {
      {"receivable, paid", "s", "Fv ", "FV/134/2026", "FV/134B/2026", "Fs ", "1000.00", "300.00",
       "Kr ", "KS/900/2026", "-100.00", "Oo ", "Oo/1/2026", "91.12", true, "600.00"},
      {"receivable, unpaid", "s", "Fv ", "FV/134/2026", "FV/134B/2026", "Fs ", "1000.00", nullptr,
       "Kr ", "KS/900/2026", "-100.00", "Oo ", "Oo/1/2026", "91.12", false, "991.12"},
      {"payable, paid", "z", "Fz ", "FZ/77/2026", "FZ/77B/2026", "Fy ", "2000.00", "500.00", "Kz ",
       "KZ/5/2026", "-150.00", "Ow ", "Ow/2/2026", "40.00", true, "1350.00"}};
  struct Przesuniecie {
    const char* nazwa;
    bool symbol, numer, kontrahent;
  };
  const Przesuniecie przesuniecia[] = {{"counterparty", false, false, true},
                                       {"number", false, true, false},
                                       {"symbol", true, false, false},
                                       {"number and counterparty", false, true, true},
                                       {"symbol and counterparty", true, false, true}};
  for (const Wpisy& c : wpisy)
    for (const Przesuniecie& m : przesuniecia) {
      SCOPED_TRACE(std::string(c.nazwa) + ", " + m.nazwa);
      TearDown();
      SetUp();
      add("DOKUMENT", {{"przeds", "01 "},
                       {"zaklad", "01"},
                       {"dokument", "Fy "},
                       {"oper_kier", "z"},
                       {"delmota", "1"},
                       {"dewizy", "0"}});
      const uint32_t wpis = entry(c.sym, c.nr, c.wartosc, day(2), "7", c.kier);
      correction(c.kor_sym, c.kor_nr, c.kor, day(3), "8", c.sym, c.nr, c.kier);
      const uint32_t ods =
          correction(c.ods_sym, c.ods_nr, c.ods, day(20), "9", c.sym, c.nr, c.kier);
      posting(kAlfa, c.sym, c.nr, day(2), c.sym, c.nr, "", c.wartosc);
      posting(kAlfa, c.kor_sym, c.kor_nr, day(3), c.sym, c.nr, "", c.kor);
      posting(kAlfa, c.ods_sym, c.ods_nr, day(20), c.ods_sym, c.ods_nr, "", c.ods);
      const auto zaplac = [&](uint32_t rec, const char* sym, const char* nr, const char* kwota,
                              rt::Date kiedy, const char* odn) {
        payment(sym, nr, kwota, kiedy, odn, c.kier);
        posting(kAlfa, "", "", kiedy, sym, nr, c.kier, kwota);
        db::WorkArea& d = at(rec);
        ASSERT_TRUE(d.lock_record(rec));
        d.put("do_zaplaty", rt::Value(d.get("do_zaplaty").num() - dec(kwota)));
        d.unlock();
      };
      if (c.zaplata) zaplac(wpis, c.sym, c.nr, c.zaplata, day(5), "7");
      if (c.ods_zaplacony) zaplac(ods, c.ods_sym, c.ods_nr, c.ods, day(21), "9");
      ASSERT_EQ(w_rejestrze(kAlfa), c.winno);
      ASSERT_EQ(saldo(kAlfa), c.winno);

      const char* const kontr_po = m.kontrahent ? kBeta : kAlfa;
      przenies_zapisem(wpis, m.symbol ? c.sym_b : c.sym, m.numer ? c.nr_b : c.nr, kontr_po);
      ASSERT_EQ(at(wpis).get("kontrahent").text(), kontr_po);
      ASSERT_EQ(at(ods).get("kontrahent").text(), kontr_po);
      EXPECT_TRUE(shown("Korekty przejda` do nowego zapisu:"));
      EXPECT_TRUE(shown(rt::TRIM(c.kor_sym) + " " + c.kor_nr + "."));
      EXPECT_TRUE(shown(rt::TRIM(c.ods_sym) + " " + c.ods_nr + "."));
      EXPECT_EQ(saldo(kAlfa), w_rejestrze(kAlfa));
      EXPECT_EQ(saldo(kBeta), w_rejestrze(kBeta));
      EXPECT_EQ(suite::ZAKSIEGOWANE_FK(kontr_po, c.ods_sym, c.ods_nr).pln.to_string(), c.ods);
      EXPECT_EQ(suite::ZAPLATY_W_FK(kontr_po, c.ods_sym, c.ods_nr), c.ods_zaplacony);
      if (m.kontrahent) {
        EXPECT_EQ(suite::ZAKSIEGOWANE_FK(kAlfa, c.ods_sym, c.ods_nr).pln.to_string(), "0.00");
        EXPECT_FALSE(suite::ZAPLATY_W_FK(kAlfa, c.ods_sym, c.ods_nr));
      }
    }
}

// ALFA's correction KS/17/2026 of -367.88, posted against FV/63/2026 of 23 March, gets FV/108/2026
// of 21 June as its corrected document (the corrected-document dialog gives the form that
// invoice's date): kept under ALFA, and moved to BETA, which holds FV/108. The reversal of its
// posting names FV/63 dated 23 March, as that posting was, and the new posting names FV/108
// dated 21 June, under the counterparty it went to.
TEST_F(PrzeniesienieFkTest, AMovedCorrectionsReversalIsDatedAsThePostingItReverses) {
  for (const char* kontr_po : {kAlfa, kBeta}) {
    SCOPED_TRACE(kontr_po);
    TearDown();
    SetUp();
    entry("Fv ", "FV/63/2026", "2000.00", day(23), "1");
    entry("Fv ", "FV/108/2026", "3000.00", day(21, 6), "2", "s", kontr_po);
    const uint32_t ks =
        correction("Kr ", "KS/17/2026", "-367.88", day(30, 6), "3", "Fv ", "FV/63/2026");
    add("FK_DZIEN", {{"przeds", "01 "},
                     {"zaklad", "01"},
                     {"kontrahent", kAlfa},
                     {"dokument", "Kr "},
                     {"nr_dowodu", "KS/17/2026"},
                     {"data_dok", day(30, 6)},
                     {"dok_r", "Fv "},
                     {"nr_dow_r", "FV/63/2026"},
                     {"data_r", day(23)},
                     {"waluta", "PLN"},
                     {"wart_pln", dec("-367.88")}});
    const uint32_t przed = open("FK_DZIEN").lastrec();

    at(ks);
    Wpis w;
    wpis_z_biezacego(w, Wpis::Tryb::Edycja);
    w.nr_kont = kontr_po;
    w.nr_d_r = rt::PADR("FV/108/2026", 50);
    w.data_zewn = day(21, 6);
    keys({K_ENTER});
    ASSERT_EQ(zapisz_wpis(w, Zapisy::suite()), PoZapisie::Zapisano);
    EXPECT_TRUE(shown("Zmieniono nr dok., kto`rego dotyczy korekta."));

    db::WorkArea& j = open("FK_DZIEN");
    std::vector<std::string> nowe;
    for (uint32_t r = przed + 1; r <= j.lastrec(); ++r) {
      j.go_to(r);
      nowe.push_back(rt::ALLTRIM(j.get("kontrahent").text()) + " " +
                     rt::TRIM(j.get("nr_dowodu").text()) + " " +
                     rt::TRIM(j.get("nr_dow_r").text()) + " " + rt::DTOC(j.date("data_r")) + " " +
                     j.get("wart_pln").num().to_string());
    }
    const std::string po = rt::ALLTRIM(kontr_po);
    EXPECT_EQ(nowe, (std::vector<std::string>{"1 KS/17/2026 FV/63/2026 23.03.2026 367.88",
                                              po + " KS/17/2026 FV/108/2026 21.06.2026 -367.88"}));
  }
}

// A currency document through its saves, as the ledger's currency column should hold it: the
// journal's PLN and currency sums of each document are its standing value after each step.
// ALFA's FE/900/2026 of 1 000.00 EUR of the 3rd: 1 000.00 x 4.2805 = 4 280.50. Moved (the former
// entry removed) and dated the 4th: 1 000.00 x 4.2807 = 4 280.70 under its new key, 0.00 and 0.00
// EUR under the former one. Deleted: both taken back, 4 280.70 and 1 000.00 EUR. The correction
// K/900 of -200.00 EUR: -856.10, then -856.14. With dm_fk 2 each step asks, and is answered Tak.
TEST_F(PrzeniesienieFkTest, AMovedCurrencyDocumentKeepsItsCurrencyAmountInTheJournal) {
  struct Przypadek {
    const char* nazwa;
    const char* sym;
    const char* nr;
    const char* sym_po;
    const char* nr_po;
    const char* kontr_po;
    const char* wal;  // the document's currency value
    const char* pln_przed;
    const char* pln_po;
  };
  const Przypadek przypadki[] = {{"number", "FE ", "FE/900/2026", "FE ", "FE/901/2026", kAlfa,
                                  "1000.00", "4280.50", "4280.70"},
                                 {"symbol", "FE ", "FE/900/2026", "Fv ", "FE/900/2026", kAlfa,
                                  "1000.00", "4280.50", "4280.70"},
                                 {"counterparty", "FE ", "FE/900/2026", "FE ", "FE/900/2026", kBeta,
                                  "1000.00", "4280.50", "4280.70"},
                                 {"number and counterparty", "FE ", "FE/900/2026", "FE ",
                                  "FE/901/2026", kBeta, "1000.00", "4280.50", "4280.70"},
                                 {"correction, number", "Kr ", "K/900/2026", "Kr ", "K/901/2026",
                                  kAlfa, "-200.00", "-856.10", "-856.14"}};
  for (int dm_fk : {1, 2})
    for (const Przypadek& c : przypadki) {
      SCOPED_TRACE(std::string(c.nazwa) + ", dm_fk " + std::to_string(dm_fk));
      TearDown();
      SetUp();
      rt::set_var("dm_fk", dm_fk);
      add("DOKUMENT", {{"przeds", "01 "},
                       {"zaklad", "01"},
                       {"dokument", "FE "},
                       {"oper_kier", "s"},
                       {"delmota", "1"},
                       {"dewizy", "1"}});
      kursy_eur();
      const bool korekta = std::string(c.sym) == "Kr ";
      if (korekta) entry("FE ", "FE/800/2026", "5000.00", day(2), "1");
      const auto pytanie = [&] {
        if (dm_fk == 2) keys({K_ENTER});
      };
      // What the journal holds for a document, as the ledger's reader sums it.
      const auto dokument = [&](const char* kontr, const char* sym, const char* nr) {
        const suite::ZaksiegowaneFk z = suite::ZAKSIEGOWANE_FK(kontr, sym, nr);
        return z.pln.round(2).to_string() + " PLN " + z.wal.round(2).to_string() + " EUR";
      };
      const std::string zero = "0.00 PLN 0.00 EUR";

      Wpis w;
      w.dokument = c.sym;
      w.nr_dowodu = rt::PADR(c.nr, 50);
      w.nr_kont = kAlfa;
      w.waluta = "EUR";
      w.wartosc_n = dec(c.wal);
      w.data_dok = w.data_wpl = day(3);
      w.data_plat = day(17);
      w.forma_plat = "przelew";
      if (korekta) {
        w.d_r = "FE ";
        w.nr_d_r = rt::PADR("FE/800/2026", 50);
        w.data_zewn = day(2);
      }
      pytanie();
      ASSERT_EQ(zapisz_wpis(w, Zapisy::suite()), PoZapisie::Zapisano);
      EXPECT_EQ(screen_->keys_left(), 0u);
      const std::string przed = std::string(c.pln_przed) + " PLN " + c.wal + " EUR";
      EXPECT_EQ(dokument(kAlfa, c.sym, c.nr), przed);

      // Moved, dated the 4th, the former entry removed.
      const uint32_t rec = [&] {
        db::WorkArea& d = open("DELMOTA");
        d.set_order(data::kDelmotaByDocument);
        EXPECT_TRUE(d.seek(rt::Value(klucz_delm1("s", c.sym, c.nr, kAlfa))) && !d.eof());
        return d.recno();
      }();
      at(rec);
      Wpis e;
      wpis_z_biezacego(e, Wpis::Tryb::Edycja);
      e.dokument = c.sym_po;
      e.nr_dowodu = rt::PADR(c.nr_po, 50);
      e.nr_kont = c.kontr_po;
      e.data_dok = e.data_wpl = day(4);
      keys({K_ENTER});
      pytanie();
      ASSERT_EQ(zapisz_wpis(e, Zapisy::suite()), PoZapisie::Zapisano);
      EXPECT_EQ(screen_->keys_left(), 0u);
      ASSERT_EQ(rt::TRIM(at(rec).get("nr_dowodu").text()), c.nr_po);
      const std::string po = std::string(c.pln_po) + " PLN " + c.wal + " EUR";
      EXPECT_EQ(dokument(c.kontr_po, c.sym_po, c.nr_po), po);
      EXPECT_EQ(dokument(kAlfa, c.sym, c.nr), zero);

      // Deleted: what stands is taken back, its currency amount with it.
      const uint32_t przed_usunieciem = open("FK_DZIEN").lastrec();
      pytanie();
      EXPECT_TRUE(suite::WYCOFAJ_FK(c.kontr_po, c.sym_po, c.nr_po, day(4), "EUR"));
      EXPECT_EQ(screen_->keys_left(), 0u);
      db::WorkArea& j = open("FK_DZIEN");
      ASSERT_EQ(j.lastrec(), przed_usunieciem + 1);
      j.go_to(j.lastrec());
      EXPECT_EQ(j.get("wart_pln").num().to_string() + " PLN " + j.get("wartosc").num().to_string() +
                    " EUR",
                (-dec(c.pln_po)).to_string() + " PLN " + (-dec(c.wal)).to_string() + " EUR");
      EXPECT_EQ(dokument(c.kontr_po, c.sym_po, c.nr_po), zero);
      EXPECT_EQ(dokument(kAlfa, c.sym, c.nr), zero);
    }
}

// A journal written before moves were posted by a reversal and a new posting: ALFA's FE/900/2026
// of 1 000.00 EUR posted 4 280.50 on the 3rd, then renumbered FE/901/2026 by one row holding the
// former PLN value reversed (-4 280.50) where the currency amount goes. That row is read as it
// was written: FE/900 holds 0.00 PLN, FE/901 4 280.50 PLN. Renumbered again, FE/902/2026 dated
// the 4th, the former number's 4 280.50 is taken back (the currency the journal holds for it:
// none) and FE/902 gets 4 280.70 and its 1 000.00 EUR, which its deletion takes back.
TEST_F(PrzeniesienieFkTest, AMoveWrittenBeforeIsReadAsItWasWritten) {
  kursy_eur();
  const uint32_t fe = entry("FE ", "FE/901/2026", "1000.00", day(3), "1");
  db::WorkArea& d = at(fe);
  ASSERT_TRUE(d.lock_record(fe));
  d.put("waluta", rt::Value("EUR"));
  d.unlock();
  posting(kAlfa, "FE ", "FE/900/2026", day(3), "FE ", "FE/900/2026", "", "4280.50", "EUR",
          "1000.00");
  add("FK_DZIEN", {{"przeds", "01 "},
                   {"zaklad", "01"},
                   {"kontrahent", kAlfa},
                   {"dokument", "FE "},
                   {"nr_dowodu", "FE/901/2026"},
                   {"data_dok", day(3)},
                   {"dok_r", "FE "},
                   {"nr_dow_r", "FE/901/2026"},
                   {"dok_old", "FE "},
                   {"nr_old", "FE/900/2026"},
                   {"data_old", day(3)},
                   {"waluta", "EUR"},
                   {"wartosc", dec("-4280.50")},
                   {"wart_pln", dec("4280.50")}});
  const auto pln = [&](const char* nr) {
    return suite::ZAKSIEGOWANE_FK(kAlfa, "FE ", nr).pln.to_string();
  };
  EXPECT_EQ(pln("FE/900/2026"), "0.00");
  EXPECT_EQ(pln("FE/901/2026"), "4280.50");

  const uint32_t przed = open("FK_DZIEN").lastrec();
  at(fe);
  Wpis w;
  wpis_z_biezacego(w, Wpis::Tryb::Edycja);
  w.nr_dowodu = rt::PADR("FE/902/2026", 50);
  w.data_dok = w.data_wpl = day(4);
  keys({K_ENTER});
  ASSERT_EQ(zapisz_wpis(w, Zapisy::suite()), PoZapisie::Zapisano);
  db::WorkArea& j = open("FK_DZIEN");
  std::vector<std::string> nowe;
  for (uint32_t r = przed + 1; r <= j.lastrec(); ++r) {
    j.go_to(r);
    nowe.push_back(rt::TRIM(j.get("nr_dowodu").text()) + ": " +
                   j.get("wart_pln").num().to_string() + " PLN " +
                   j.get("wartosc").num().to_string() + " EUR");
  }
  EXPECT_EQ(nowe, (std::vector<std::string>{"FE/901/2026: -4280.50 PLN 0.00 EUR",
                                            "FE/902/2026: 4280.70 PLN 1000.00 EUR",
                                            "FE/902/2026: 0.00 PLN 0.00 EUR"}));
  EXPECT_EQ(pln("FE/900/2026"), "0.00");
  EXPECT_EQ(pln("FE/901/2026"), "0.00");
  const suite::ZaksiegowaneFk fe902 = suite::ZAKSIEGOWANE_FK(kAlfa, "FE ", "FE/902/2026");
  EXPECT_EQ(fe902.pln.to_string() + " " + fe902.wal.to_string(), "4280.70 1000.00");

  EXPECT_TRUE(suite::WYCOFAJ_FK(kAlfa, "FE ", "FE/902/2026", day(4), "EUR"));
  j.go_to(j.lastrec());
  EXPECT_EQ(j.get("wart_pln").num().to_string() + " " + j.get("wartosc").num().to_string(),
            "-4280.70 -1000.00");
  EXPECT_EQ(pln("FE/902/2026"), "0.00");
}

}  // namespace
