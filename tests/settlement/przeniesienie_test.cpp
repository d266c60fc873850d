// What an edit that moves an entry takes along and what it refuses, through the entry form:
// an entry an offset paid (or whose correction an offset paid) stays with its counterparty,
// since the offset stands between the parties it names, and the writer refuses the same move
// under its locks when a caller by name asks for it.
#include "data/tables.h"
#include "platform/suite/entries/delmota.h"
#include "platform/suite/entries/powiazanie.h"
#include "platform/term/keys.h"
#include "platform/ui/picture_edit.h"
#include "reports/walk.h"
#include "settlement/dodaj_nowy.h"
#include "settlement/record.h"
#include "settlement/settlement.h"
#include "settlement_fixture.h"

namespace {

using namespace settest;
using namespace settlement;
using term::K_ENTER;
using term::K_ESC;

// ALFA's FV/901X of 1 000.00 offset in full against ALFA's FZ/23/2026 by KOM 1; ALFA's FV/901
// of 500.00 whose correction KS/901 of -100.00 was offset by KOM 2.
class PrzeniesienieTest : public SettlementTest {
 protected:
  void SetUp() override {
    SettlementTest::SetUp();
    add("DOKUMENT", {{"przeds", "01 "},
                     {"zaklad", "01"},
                     {"dokument", "KOM"},
                     {"oper_kier", "i"},
                     {"delmota", "3"},
                     {"dewizy", "0"}});
    register_procedures();
    open_set();
    fv901x_ = entry("Fv ", "FV/901X/2026", "1000.00", day(2), "1");
    paid_off(fv901x_);
    fz23_ = entry("Fz ", "FZ/23/2026", "1000.00", day(3), "2", "z");
    paid_off(fz23_);
    entry("KOM", "1", "1000.00", day(10), "3", "s");
    entry("KOM", "1", "1000.00", day(10), "4", "z");
    offset_row("s", "Fv ", "FV/901X/2026", "1000.00", "1", "1");
    offset_row("z", "Fz ", "FZ/23/2026", "1000.00", "2", "1");
    fv901_ = entry("Fv ", "FV/901/2026", "500.00", day(4), "5");
    ks901_ = correction("Kr ", "KS/901/2026", "-100.00", day(5), "6", "Fv ", "FV/901/2026");
    paid_off(ks901_);
    offset_row("s", "Kr ", "KS/901/2026", "-100.00", "6", "2");
    frame_ = std::make_unique<rt::PrivateFrame>();
    frame_->declare("_oper_kier", "s");
    rt::set_var("p_fk", false);
    rt::set_var("p_ksiega", false);
  }
  void TearDown() override {
    frame_.reset();
    SettlementTest::TearDown();
  }
  void paid_off(uint32_t rec) {
    db::WorkArea& d = at(rec);
    ASSERT_TRUE(d.lock_record(rec));
    d.put("do_zaplaty", rt::Value(dec("0")));
    d.unlock();
  }
  void offset_row(const char* dir, const char* sym, const char* nr, const char* kwota,
                  const char* odn, const char* komp) {
    const uint32_t r = payment(sym, nr, kwota, day(10), odn, dir);
    db::WorkArea& p = open("PLATNOSC");
    p.go_to(r);
    ASSERT_TRUE(p.lock_record(r));
    p.put("dok_komp", rt::Value("KOM"));
    p.put("nr_komp", rt::Value(rt::PADR(komp, 50)));
    p.unlock();
  }
  // The counterparty of every payment row, in record order.
  std::string payment_counterparties() {
    db::WorkArea& p = open("PLATNOSC");
    p.set_order(data::kRecordOrder);
    std::string out;
    for (p.go_top(); !p.eof(); p.skip(1)) out += rt::ALLTRIM(p.get("kontrahent").text());
    return out;
  }
  std::unique_ptr<rt::PrivateFrame> frame_;
  uint32_t fv901x_ = 0, fz23_ = 0, fv901_ = 0, ks901_ = 0;
};

TEST_F(PrzeniesienieTest, AnEntryAnOffsetPaidDoesNotMoveToAnotherCounterparty) {
  struct Case {
    bool via_correction;  // the offset paid the invoice's correction
    const char* first_line;
    const char* offset;
  };
  for (const Case& c :
       {Case{false, "Dokument Fv FV/901X/2026 rozliczono kompensata` KOM 1.", "KOM 1"},
        Case{true, "Korekte` Kr KS/901/2026 tego dokumentu rozliczono kompensata` KOM 2.",
             "KOM 2"}}) {
    SCOPED_TRACE(c.first_line);
    const uint32_t moved = c.via_correction ? fv901_ : fv901x_;
    at(moved);
    keys({K_ENTER, K_ENTER, K_ENTER, ui::kKeyCtrlY});
    text("BETA");
    keys({term::K_CTRL_W, K_ENTER, K_ESC});
    dodaj_nowy(false, false, false);
    EXPECT_EQ(screen_->keys_left(), 0u);
    EXPECT_TRUE(shown(c.first_line));
    EXPECT_TRUE(shown(std::string("do innego kontrahenta. Najpierw wycofaj kompensate` ") +
                      c.offset + "."));
    EXPECT_FALSE(shown("Czy usuna`c` stary zapis ?"));
    EXPECT_EQ(at(moved).get("kontrahent").text(), "     1");
    EXPECT_EQ(at(ks901_).get("kontrahent").text(), "     1");
    EXPECT_EQ(payment_counterparties(), "111");
  }
}

// Renumbered within its counterparty, the offset's document stays between the same parties:
// the move goes on and its offset row follows it.
TEST_F(PrzeniesienieTest, AnEntryAnOffsetPaidIsRenumberedWithItsOffsetRow) {
  at(fv901x_);
  keys({K_ENTER, ui::kKeyCtrlY});
  text("FV/901Y/2026");
  keys({term::K_CTRL_W, K_ENTER});
  dodaj_nowy(false, false, false);
  EXPECT_EQ(screen_->keys_left(), 0u);
  EXPECT_EQ(rt::TRIM(at(fv901x_).get("nr_dowodu").text()), "FV/901Y/2026");
  db::WorkArea& p = open("PLATNOSC");
  p.set_order(data::kPlatnoscByOffsetDocument);
  ASSERT_TRUE(p.seek(rt::Value("01 01KOM" + rt::PADR("1", 50))));
  EXPECT_EQ(rt::TRIM(p.get("nr_dowodu").text()), "FV/901Y/2026");
}

// The move's question names what changed and nothing else: right under it stands the one
// reason, renumbered or moved to BETA, and then its buttons, with no blank lines for the
// reasons that did not change.
TEST_F(PrzeniesienieTest, TheMoveQuestionNamesOnlyWhatChanged) {
  struct Case {
    const char* nr;     // typed over the number, or none
    const char* kontr;  // typed over the counterparty, or none
    const char* reason;
  };
  for (const Case& c : {Case{"FV/951/2026", nullptr, "Zmieniono numer dokumentu."},
                        Case{nullptr, "BETA", "Zmieniono kontrahenta."}}) {
    SCOPED_TRACE(c.reason);
    const uint32_t rec = entry("Fv ", "FV/950/2026", "300.00", day(6), "9");
    screen_->at_key.clear();
    at(rec);
    keys({K_ENTER});
    if (c.nr) {
      keys({ui::kKeyCtrlY});
      text(c.nr);
    }
    if (c.kontr) {
      keys({K_ENTER, K_ENTER, ui::kKeyCtrlY});
      text(c.kontr);
    }
    keys({term::K_CTRL_W, K_ENTER});
    dodaj_nowy(false, false, false);
    EXPECT_EQ(screen_->keys_left(), 0u);
    const std::string pytanie = rt::cp852_to_utf8(rt::_P("Czy usuna`c` stary zapis ?"));
    bool widziane = false;
    for (const std::vector<std::string>& rows : screen_->at_key)
      for (size_t r = 0; r + 3 < rows.size(); ++r) {
        if (rows[r].find(pytanie) == std::string::npos) continue;
        widziane = true;
        EXPECT_NE(rows[r + 1].find(c.reason), std::string::npos) << rows[r + 1];
        // A blank line, then the buttons.
        EXPECT_NE(rows[r + 3].find("Tak"), std::string::npos) << rows[r + 3];
      }
    EXPECT_TRUE(widziane);
  }
}

// A caller by name that removes the old key and saves under another counterparty, as the
// form does once its check passed: the writer looks again under its locks and refuses, and the
// removed entry stands again with its payment row.
TEST_F(PrzeniesienieTest, TheWriterRefusesTheMoveUnderItsLocks) {
  db::WorkArea& d = at(fv901x_);
  suite::DelmArgs a;
  a.oper_kier = "s";
  a.dokument = "Fv ";
  a.nr_dowodu = "FV/901X/2026";
  a.kontrahent = "     1";
  a.waluta = "PLN";
  a.wartosc_pln = dec("-1000.00");
  a.data_dok = d.get("data_dok").date();
  a.data_plat = d.get("data_plat").date();
  a.data_wpl = d.get("data_wpl").date();
  a.zapis = false;
  ASSERT_TRUE(suite::ZAPIS_DELM(a));
  a.kontrahent = "     2";
  a.wartosc_pln = dec("1000.00");
  a.zapis = true;
  EXPECT_FALSE(suite::ZAPIS_DELM(a));
  db::WorkArea& e = at(fv901x_);
  EXPECT_FALSE(e.deleted());
  EXPECT_EQ(e.get("kontrahent").text(), "     1");
  EXPECT_EQ(payment_counterparties(), "111");
}

// ALFA's FV/900/2026 of 1 230.00 paid in full by the receipt KP/25/2026 of the main cash desk,
// which names it as the document it paid; the payment row carries the receipt's link.
class DokumentKasowyTest : public SettlementTest {
 protected:
  void SetUp() override {
    SettlementTest::SetUp();
    register_procedures();
    open_set();
    fv900_ = entry("Fv ", "FV/900/2026", "1230.00", day(2), "1");
    add("KASA", {{"przeds", "01 "},
                 {"zaklad", "01"},
                 {"typ", "K"},
                 {"numer_ks", "0001"},
                 {"skrot", "KASA GL."},
                 {"waluta", "PLN"}});
    kp25_ = add("KASA_OBR", {{"przeds", "01 "},
                             {"zaklad", "01"},
                             {"typ", "K"},
                             {"numer_ks", "0001"},
                             {"dokument", "KP "},
                             {"nr_dowodu", "KP/25/2026"},
                             {"data_ksg", day(10)},
                             {"kontrahent", "     1"},
                             {"kwota", dec("1230.00")},
                             {"dok_zewn", "Fv "},
                             {"nr_zewn", "FV/900/2026"},
                             {"data_zewn", day(2)}});
    const uint32_t z = payment("Fv ", "FV/900/2026", "1230.00", day(10), "1");
    db::WorkArea& obr = open("KASA_OBR");
    obr.go_to(kp25_);
    db::WorkArea& p = open("PLATNOSC");
    p.go_to(z);
    ASSERT_TRUE(p.lock_record(z));
    p.put("uwagi", rt::Value(suite::powiazanie_dokumentu(obr)));
    p.unlock();
    zaplata_ = z;
    db::WorkArea& d = at(fv900_);
    ASSERT_TRUE(d.lock_record(fv900_));
    d.put("do_zaplaty", rt::Value(dec("0")));
    d.unlock();
    frame_ = std::make_unique<rt::PrivateFrame>();
    frame_->declare("_oper_kier", "s");
    rt::set_var("p_fk", false);
    rt::set_var("p_ksiega", false);
  }
  void TearDown() override {
    frame_.reset();
    SettlementTest::TearDown();
  }
  std::unique_ptr<rt::PrivateFrame> frame_;
  uint32_t fv900_ = 0, kp25_ = 0, zaplata_ = 0;
};

// Moved to BETA, then back to ALFA renumbered FV/900A/2026 in one save: the receipt, still
// ALFA's, was paid with the invoice's row, and names it by its new number; found by the row's
// link, not under the counterparty the invoice leaves.
TEST_F(DokumentKasowyTest, AReceiptNamesItsInvoiceRenumberedOnTheWayBackToItsPayer) {
  const auto przenies = [&](const char* nr, const char* kontr) {
    at(fv900_);
    keys({K_ENTER});
    if (nr) {
      keys({ui::kKeyCtrlY});
      text(nr);
    }
    keys({K_ENTER, K_ENTER, ui::kKeyCtrlY});
    text(kontr);
    keys({term::K_CTRL_W, K_ENTER});
    dodaj_nowy(false, false, false);
    EXPECT_EQ(screen_->keys_left(), 0u);
  };
  przenies(nullptr, "BETA");
  ASSERT_EQ(at(fv900_).get("kontrahent").text(), "     2");
  przenies("FV/900A/2026", "ALFA");
  ASSERT_EQ(at(fv900_).get("kontrahent").text(), "     1");
  ASSERT_EQ(rt::TRIM(at(fv900_).get("nr_dowodu").text()), "FV/900A/2026");
  db::WorkArea& obr = open("KASA_OBR");
  obr.go_to(kp25_);
  EXPECT_EQ(rt::TRIM(obr.get("nr_zewn").text()), "FV/900A/2026");
  EXPECT_EQ(obr.get("data_zewn").date(), day(2));
  EXPECT_EQ(obr.get("kontrahent").text(), "     1");
}

// Renumbered, the receipt names the invoice by its new number; moved to BETA, the receipt
// keeps its payer and its number. Either way the payment report by counterparty finds the
// receipt through the payment row's link.
TEST_F(DokumentKasowyTest, TheReceiptStaysTheMovedInvoicesAndTheReportFindsIt) {
  struct Case {
    const char* name;
    bool number;  // the number changed, else the counterparty
    const char* typed;
    const char* nr_zewn;
  };
  for (const Case& c : {Case{"renumbered", true, "FV/900A/2026", "FV/900A/2026"},
                        Case{"moved to BETA", false, "BETA", "FV/900A/2026"}}) {
    SCOPED_TRACE(c.name);
    at(fv900_);
    if (c.number)
      keys({K_ENTER, ui::kKeyCtrlY});
    else
      keys({K_ENTER, K_ENTER, K_ENTER, ui::kKeyCtrlY});
    text(c.typed);
    keys({term::K_CTRL_W, K_ENTER});
    dodaj_nowy(false, false, false);
    EXPECT_EQ(screen_->keys_left(), 0u);
    db::WorkArea& obr = open("KASA_OBR");
    obr.go_to(kp25_);
    EXPECT_EQ(obr.get("dok_zewn").text(), "Fv ");
    EXPECT_EQ(rt::TRIM(obr.get("nr_zewn").text()), c.nr_zewn);
    EXPECT_EQ(obr.get("data_zewn").date(), day(2));
    EXPECT_EQ(obr.get("kontrahent").text(), "     1");

    // The report's detail step, on the payment row, with its tables in the report's orders.
    db::WorkArea& p = open("PLATNOSC");
    p.go_to(zaplata_);
    open("DELMOTA").set_order(data::kDelmotaByCounterpartyDocument);
    reports::CashDocVars kas;
    EXPECT_EQ(reports::daj_plat_knt(kas, day(1), day(31)), "N");
    EXPECT_EQ(kas.dok_kas, "KP ");
    EXPECT_EQ(rt::TRIM(kas.dok_kas_nr), "KP/25/2026");
    EXPECT_EQ(kas.dok_kas_data, day(10));
    EXPECT_EQ(rt::TRIM(open("DELMOTA").get("nr_dowodu").text()), "FV/900A/2026");
  }
}

}  // namespace
