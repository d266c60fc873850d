// An entry's save and its postings to the book and the ledger are one change: a program killed
// after any write of it (the entry, the book row, a ledger row) leaves nothing of it, so the
// next start's "not saved, enter it again" is what stands; a posting refused while the program
// lives goes back alone, the entry stands and the user is told to post it by hand.
#include <filesystem>
#include <functional>
#include <map>
#include <optional>

#include "payments/payments.h"
#include "platform/db/unit.h"
#include "platform/suite/postings/postings.h"
#include "platform/term/keys.h"
#include "settlement/settlement.h"
#include "settlement/wpis.h"
#include "settlement_fixture.h"
#include "tests/support/kill_test.h"
#include "tests/support/workstation.h"

namespace {

using namespace settest;
using namespace settlement;
using term::K_ENTER;

const char* const kAlfa = "     1";
const char* const kBeta = "     2";

class ZapisKsiegowaniaTest : public SettlementTest {
 protected:
  void SetUp() override {
    SettlementTest::SetUp();
    // The invoice type books its value as revenue.
    db::WorkArea& dok = open("DOKUMENT");
    for (uint32_t r = 1; r <= dok.lastrec(); ++r) {
      dok.go_to(r);
      ASSERT_TRUE(dok.lock_record(r));
      dok.put("ksiega", rt::Value("1"));
      dok.unlock();
    }
    register_procedures();
    payments::register_procedures();
    open_set();
    rt::set_var("p_fk", true);
    rt::set_var("dm_fk", 1);
    rt::set_var("dm_dodfk", false);
    rt::set_var("dm_na_delm", 2);
    rt::set_var("p_ksiega", true);
    rt::set_var("dm_ksieg", 1);
    frame_ = std::make_unique<rt::PrivateFrame>();
    frame_->declare("_oper_kier", "s");
  }
  void TearDown() override {
    frame_.reset();
    SettlementTest::TearDown();
  }
  Wpis fv901() {
    Wpis w;
    w.dokument = "Fv ";
    w.nr_dowodu = rt::PADR("FV/901/2026", 50);
    w.nr_kont = kAlfa;
    w.waluta = "PLN";
    w.wartosc = dec("1230.00");
    w.kw_podatku = dec("230.00");
    w.data_dok = day(2);
    w.data_plat = day(16);
    w.data_wpl = day(3);
    w.forma_plat = "przelew";
    return w;
  }
  // The book's dialog as the user goes through it: the date and amount confirmed, the
  // description kept, the first column chosen, the message read.
  void ksiega_klawisze() { keys({term::K_CTRL_W, term::K_CTRL_W, K_ENTER, K_ENTER}); }
  void posting(const char* kontr, const char* sym, const char* nr, rt::Date data, const char* kier,
               const char* pln) {
    add("FK_DZIEN", {{"przeds", "01 "},
                     {"zaklad", "01"},
                     {"kontrahent", kontr},
                     {"dokument", sym},
                     {"nr_dowodu", nr},
                     {"data_dok", data},
                     {"dok_r", "Fv "},
                     {"nr_dow_r", "FV/134/2026"},
                     {"kier", kier},
                     {"waluta", "PLN"},
                     {"wart_pln", dec(pln)}});
  }
  // What the journal holds on a counterparty: its documents' postings less its payments'.
  std::string saldo_fk(const char* kontr) {
    db::WorkArea& j = open("FK_DZIEN");
    rt::Decimal s = dec("0.00");
    for (uint32_t r = 1; r <= j.lastrec(); ++r) {
      j.go_to(r);
      if (j.deleted() || j.get("kontrahent").text() != kontr) continue;
      if (!rt::TRIM(j.get("dokument").text()).empty())
        s += j.get("wart_pln").num();
      else if (!rt::TRIM(j.get("kier").text()).empty())
        s -= j.get("wart_pln").num();
    }
    return s.to_string();
  }
  std::string ksiega_suma() {
    db::WorkArea& k = open("KSIEGA");
    rt::Decimal s = dec("0.00");
    for (uint32_t r = 1; r <= k.lastrec(); ++r) {
      k.go_to(r);
      if (!k.deleted()) s += k.get("kwota").num();
    }
    return s.to_string();
  }
  // The entry at `fv` changed by `change` and saved with the old entry removed, killed after
  // each write in turn (testing_support::kill_after_each_write); answers where it went through.
  int saved_again_killed(uint32_t fv, const std::function<void(Wpis&)>& change) {
    return testing_support::kill_after_each_write(*data_, {"DELMOTA", "PLATNOSC", "FK_DZIEN"}, [&] {
      open_set();
      frame_->declare("_oper_kier", "s");
      at(fv);
      Wpis w;
      wpis_z_biezacego(w, Wpis::Tryb::Edycja);
      change(w);
      keys({K_ENTER});  // "Czy usuna`c` stary zapis ?" Tak
      return zapisz_wpis(w, Zapisy::suite()) == PoZapisie::Zapisano;
    });
  }
  bool stoi_fv901() {
    db::WorkArea& d = open("DELMOTA");
    d.set_order(data::kDelmotaByDocument);
    return d.seek(rt::Value("01 01sFv " + rt::PADR("FV/901/2026", 50) + kAlfa)) && !d.eof();
  }
  std::unique_ptr<rt::PrivateFrame> frame_;
};

// FV/901/2026 of 1 230.00 saved with the book and the ledger on: the entry, its book row and
// its ledger row. Killed after each of those writes, the next program finds the tables as they
// were (the kill loop compares them byte for byte) and the log names the rolled-back change;
// run whole, the register, the book and the ledger each hold 1 230.00. With the ledger asked
// about (dm_fk 2) its question is answered with the book's dialog, before the first write, and
// the writes are the same three.
TEST_F(ZapisKsiegowaniaTest, ANewEntryKilledAtAnyWriteLeavesNeitherItNorItsPostings) {
  for (const int dm_fk : {1, 2}) {
    SCOPED_TRACE(dm_fk);
    TearDown();
    SetUp();
    rt::set_var("dm_fk", dm_fk);
    const int whole_at =
        testing_support::kill_after_each_write(*data_, {"DELMOTA", "KSIEGA", "FK_DZIEN"}, [&] {
          open_set();
          ksiega_klawisze();
          if (dm_fk == 2) keys({K_ENTER});  // "Czy przesl`ac` dane do FK ?" Tak
          Wpis w = fv901();
          return zapisz_wpis(w, Zapisy::suite()) == PoZapisie::Zapisano;
        });
    // The entry, its book row, its ledger row.
    EXPECT_EQ(whole_at, 4);
    // Each rollback left its operator the notice of the next start: it names the document by
    // what it was, once, though its book and ledger rows were written too (the number was never
    // kept, and another may have been given it since), and says the change was not saved,
    // which is what stands.
    int notices = 0;
    for (const auto& e : std::filesystem::directory_iterator(data_->firm_dir())) {
      if (e.path().filename().string().rfind("~WYCOF-", 0) != 0) continue;
      ++notices;
      const std::string text = testing_support::file_bytes(e.path().string());
      EXPECT_NE(
          text.find("Dokumenty tej zmiany: Fv z dnia 02.03.2026 (kontrahent 1, 1 230.00 PLN)\n"),
          std::string::npos)
          << text;
      EXPECT_EQ(text.find("FV/901/2026"), std::string::npos) << text;
      EXPECT_NE(text.find("Przerwana zmiana nie zostal`a zapisana"), std::string::npos) << text;
    }
    EXPECT_EQ(notices, 3);
    open_set();
    EXPECT_TRUE(stoi_fv901());
    EXPECT_EQ(ksiega_suma(), "1230.00");
    EXPECT_EQ(saldo_fk(kAlfa), "1230.00");
  }
}

// With the ledger asked about (dm_fk 2), ALFA's FV/905/2026 stands at "Czy przesl`ac` dane do
// FK ?" once the book's dialog is answered, while another workstation saves BETA's FV/906/2026
// with its book row: nothing of FV/905 is written before its last question, so FV/906 takes
// the book's position 1 and FV/905, answered, position 2. A program killed at the question
// leaves no gap in the book's numbering.
TEST_F(ZapisKsiegowaniaTest, AnotherSaveIsBookedWhileTheLedgerQuestionStands) {
  rt::set_var("dm_fk", 2);
  testing_support::Workstation inny({[this] {
    testing_support::install_default_answers();
    if (!db::_OPEN_SET("DOKUMENT | DELMOTA | WALUTY | PLATNOSC | ODSETKI | KSIEGA | KONTRAHE",
                       "SSSSSSS"))
      return false;
    Wpis w = fv901();
    w.nr_dowodu = rt::PADR("FV/906/2026", 50);
    w.nr_kont = kBeta;
    w.wartosc = dec("500.00");
    return zapisz_wpis(w, Zapisy::suite()) == PoZapisie::Zapisano;
  }});
  bool zapisal = false;
  std::optional<db::Unit*> w_zmianie;
  screen_->while_shown(rt::cp852_to_utf8(rt::_P("Czy przesl`ac` dane do FK ?")), [&] {
    w_zmianie = db::Unit::current();
    zapisal = inny.step();
  });
  ksiega_klawisze();
  keys({K_ENTER});  // the ledger's question: Tak
  Wpis w = fv901();
  w.nr_dowodu = rt::PADR("FV/905/2026", 50);
  ASSERT_EQ(zapisz_wpis(w, Zapisy::suite()), PoZapisie::Zapisano);
  EXPECT_EQ(screen_->keys_left(), 0u);
  ASSERT_TRUE(w_zmianie.has_value());
  EXPECT_EQ(*w_zmianie, nullptr);
  EXPECT_TRUE(zapisal);
  EXPECT_TRUE(shown("Pozycja ksie`gi: 2"));
  db::WorkArea& k = open("KSIEGA");
  ASSERT_EQ(k.lastrec(), 2u);
  std::map<long long, std::string> pozycje;
  for (uint32_t r = 1; r <= 2; ++r) {
    k.go_to(r);
    pozycje[k.get("lp").num().to_int64()] =
        rt::ALLTRIM(k.get("nr_dowodu").text()) + " " + k.get("kwota").num().to_string();
  }
  EXPECT_EQ(pozycje, (std::map<long long, std::string>{{1, "FV/906/2026 500.00"},
                                                       {2, "FV/905/2026 1230.00"}}));
  EXPECT_EQ(saldo_fk(kAlfa), "1230.00");
  EXPECT_EQ(saldo_fk(kBeta), "500.00");
}

// ALFA's FV/134/2026 of 7 258.10 paid 100.00, 200.00 and 300.00 on the payment screen (each
// posted with its direction), moved to BETA with the old entry removed: the entry and its three
// payment rows move, then the ledger's rows (the invoice reversed under ALFA and posted under
// BETA, each payment's posting reversed under ALFA and posted under BETA). Killed after any of
// those writes, the register and the ledger are both as before: ALFA owes 7 258.10 - 600.00 =
// 6 658.10 in each; run whole, BETA owes it in each and ALFA nothing.
TEST_F(ZapisKsiegowaniaTest, AMoveWithSeveralPaymentsKilledAtAnyWriteLeavesNothingOfIt) {
  rt::set_var("p_ksiega", false);
  const uint32_t fv = entry("Fv ", "FV/134/2026", "7258.10", day(2), "7");
  {
    db::WorkArea& d = at(fv);
    ASSERT_TRUE(d.lock_record(fv));
    d.put("do_zaplaty", rt::Value(dec("6658.10")));
    d.unlock();
  }
  posting(kAlfa, "Fv ", "FV/134/2026", day(2), "", "7258.10");
  int dzien = 4;
  for (const char* kwota : {"100.00", "200.00", "300.00"}) {
    payment("Fv ", "FV/134/2026", kwota, day(dzien), "7");
    posting(kAlfa, "", "", day(dzien++), "s", kwota);
  }
  ASSERT_EQ(saldo_fk(kAlfa), "6658.10");
  const int whole_at = saved_again_killed(fv, [](Wpis& w) { w.nr_kont = kBeta; });
  // The register's six writes (the old entry removed, the entry written again under BETA, its
  // three payment rows), then the ledger's eight rows (the invoice's and each payment's reversal
  // under ALFA and posting under BETA).
  EXPECT_EQ(whole_at, 15);
  open_set();
  EXPECT_EQ(at(fv).get("kontrahent").text(), kBeta);
  EXPECT_EQ(saldo_fk(kAlfa), "0.00");
  EXPECT_EQ(saldo_fk(kBeta), "6658.10");
  EXPECT_EQ(open("FK_DZIEN").lastrec(), 4u + 8u);
}

// ALFA's FV/134/2026 of 7 258.10, posted, renumbered FV/134B/2026 with the old entry removed:
// the entry is written under the new number and the ledger moves its posting to it. Killed after
// any of those writes, each notice names the entry by the number that stands, with the one not
// saved beside it, and never the ledger's rows under the new number as a document of their own.
TEST_F(ZapisKsiegowaniaTest, ARenumberKilledAtAnyWriteIsNamedByTheNumberThatStands) {
  rt::set_var("p_ksiega", false);
  const uint32_t fv = entry("Fv ", "FV/134/2026", "7258.10", day(2), "7");
  posting(kAlfa, "Fv ", "FV/134/2026", day(2), "", "7258.10");
  const int whole_at =
      saved_again_killed(fv, [](Wpis& w) { w.nr_dowodu = rt::PADR("FV/134B/2026", 50); });
  ASSERT_GT(whole_at, 1);
  const std::string both =
      "Dokumenty tej zmiany: Fv FV/134/2026 (zmiana na Fv FV/134B/2026 "
      "nie zostal`a zapisana)\n";
  int renumbered = 0;
  for (const std::string& notice : testing_support::kept_notices(data_->firm_dir())) {
    const bool named_both = notice.find(both) != std::string::npos;
    renumbered += named_both ? 1 : 0;
    EXPECT_TRUE(named_both ||
                notice.find("Dokumenty tej zmiany: Fv FV/134/2026\n") != std::string::npos)
        << notice;
  }
  EXPECT_GT(renumbered, 0);
  open_set();
  EXPECT_EQ(rt::TRIM(at(fv).get("nr_dowodu").text()), "FV/134B/2026");
}

// The book refuses FV/901's row (another workstation holds KSIEGA whole): the entry stands, its
// ledger row is posted, the book holds nothing of it, and the user is told to book it by hand.
// The ledger then refuses (its row written, then refused): that row goes back alone, the book's
// row and the entry stand, and the user is told to post it by hand.
TEST_F(ZapisKsiegowaniaTest, APostingRefusedWhileLivingGoesBackAloneAndIsTold) {
  add("KSIEGA", {{"przeds", "01 "}, {"zaklad", "01"}, {"lp", 1}, {"kwota", dec("10.00")}});
  {
    testing_support::Holder ksiega(testing_support::Holder::TablePath{data_->firm_dir() + "KSIEGA"},
                                   testing_support::Holder::WholeTable{});
    ASSERT_TRUE(ksiega.held());
    keys({term::K_CTRL_W, term::K_CTRL_W, K_ENTER, K_ENTER});
    Wpis w = fv901();
    ASSERT_EQ(zapisz_wpis(w, Zapisy::suite()), PoZapisie::Zapisano);
  }
  EXPECT_TRUE(stoi_fv901());
  EXPECT_EQ(ksiega_suma(), "10.00");
  EXPECT_EQ(saldo_fk(kAlfa), "1230.00");
  EXPECT_TRUE(shown("Kwota 1 230.00 dokumentu Fv FV/901/2026 nie zostal`a zaksie`gowana:"));
  EXPECT_TRUE(shown("Nalex`y ja` wprowadzic` w ksie`dze."));

  Wpis w = fv901();
  w.nr_dowodu = rt::PADR("FV/902/2026", 50);
  Zapisy z = Zapisy::suite();
  z.do_efki = [](const std::vector<rt::Value>& a) { return suite::DO_EFKI(a) && false; };
  ksiega_klawisze();
  keys({K_ENTER});  // the ledger's refusal read
  const uint32_t wierszy_fk = open("FK_DZIEN").lastrec();
  ASSERT_EQ(zapisz_wpis(w, z), PoZapisie::Zapisano);
  EXPECT_EQ(ksiega_suma(), "1240.00");
  EXPECT_EQ(saldo_fk(kAlfa), "1230.00");
  EXPECT_EQ(open("FK_DZIEN").lastrec() - wierszy_fk, 1u);  // written, then taken back
  EXPECT_TRUE(shown("Dokument Fv FV/902/2026 zostal` zapisany w delmotaunkach,"));
  EXPECT_TRUE(shown("lecz ksie`gowania w FK nie zostal`y wykonane."));
}

}  // namespace
