// An invoice's interest documents follow its key as its payments and corrections do: an
// invoice renumbered takes its interest document along, named in the question that moves it,
// so its days are not charged again; and the question that deletes a payment names the
// interest document computed with it and what its days were charged on.
#include "data/tables.h"
#include "platform/db/fileio.h"
#include "platform/rt/files.h"
#include "platform/suite/entries/dawne_nazwy.h"
#include "platform/suite/entries/noty.h"
#include "platform/suite/interest/czastki.h"
#include "platform/term/keys.h"
#include "platform/ui/picture_edit.h"
#include "settlement/dodaj_nowy.h"
#include "settlement/odsetki.h"
#include "settlement/platnosci.h"
#include "settlement/record.h"
#include "settlement/settlement.h"
#include "settlement_fixture.h"

namespace {

using namespace settest;
using namespace settlement;
using term::K_ENTER;
using term::K_ESC;

// LUMENA's FV/5/2026 of 13 098.38, due Saturday 5 September 2026 (interest from Tuesday the
// 8th), 5 239.35 paid on the 10th. Interest to 30 November at 9.75 %: 3 days on 13 098.38
// (10.50) and 81 days on 7 859.03 (170.05), 180.55.
class OdsetkiKluczaTest : public SettlementTest {
 protected:
  void SetUp() override {
    SettlementTest::SetUp();
    rt::set_clock([] { return day(30, 11); });
    register_procedures();
    add("ODSETKI", {{"tabela", "USTAWOWE"}, {"data_od", day(1, 1)}, {"stopa", dec("9.75")}});
    add("ODSETKI", {{"tabela", "HANDLOWE"}, {"data_od", day(1, 1)}, {"stopa", dec("11.75")}});
    open_set();
    fv5_ = entry("Fv ", "FV/5/2026", "13098.38", day(22, 8), "5");
    db::WorkArea& x = at(fv5_);
    ASSERT_TRUE(x.lock_record(fv5_));
    x.put("data_plat", rt::Value(day(5, 9)));
    x.put("do_zaplaty", rt::Value(dec("7859.03")));
    x.unlock();
    zaplata_ = payment("Fv ", "FV/5/2026", "5239.35", day(10, 9), "5");
    frame_ = std::make_unique<rt::PrivateFrame>();
    frame_->declare("_oper_kier", "s");
    rt::set_var("p_fk", false);
    rt::set_var("p_ksiega", false);
  }
  void TearDown() override {
    frame_.reset();
    SettlementTest::TearDown();
  }
  // F7 on FV/5 to the working date, the first table, the document saved.
  bool odsetki() {
    at(fv5_);
    keys({K_ENTER, K_ENTER, K_ENTER, K_ESC, K_ENTER});
    return tworz_odsetki();
  }
  // Every interest document: number, value, and the document it names.
  std::string dokumenty_odsetek() {
    db::WorkArea& d = open("DELMOTA");
    d.set_order(data::kRecordOrder);
    std::string out;
    for (d.go_top(); !d.eof(); d.skip(1))
      if (d.get("dokument").text() == "Oo ")
        out += rt::TRIM(d.get("nr_dowodu").text()) + " " + d.get("wartosc").num().to_string() +
               " " + rt::TRIM(d.get("nr_dow_r").text()) + "; ";
    return out;
  }
  // FV/5 renumbered FV/5A/2026 in the register's form, the old entry removed; `po`: the keys
  // after the question.
  void przenumeruj_fv5(std::initializer_list<int> po = {}) {
    at(fv5_);
    keys({K_ENTER, ui::kKeyCtrlY});
    text("FV/5A/2026");
    keys({term::K_CTRL_W, K_ENTER});
    keys(po);
    dodaj_nowy(false, false, false);
    EXPECT_EQ(screen_->keys_left(), 0u);
  }
  // ALFA's note No/1/2026 charging FV/5 (its calculation line and its parts), whose marks
  // FV/5 carries.
  uint32_t nota_na_fv5(const std::vector<suite::Czastka>& cz = {
                           {day(1, 12), {}, 84, dec("12.00"), {}, {}, {}}}) {
    const uint32_t no = entry("No ", "No/1/2026", "12.00", day(30, 11), "9");
    db::WorkArea& n = at(no);
    EXPECT_TRUE(n.lock_record(no));
    n.put("opis", rt::Value(" Fv  " + rt::PADR("FV/5/2026", 50) + " \xB3 22.08.2026 \xB3 " +
                            "05.09.2026 \xB3" + std::string(60, ' ') + "\xB3   84\r\n" +
                            suite::zapisz_czastki({{"Fv ", "FV/5/2026", "     1", cz}})));
    n.unlock();
    db::WorkArea& f = at(fv5_);
    EXPECT_TRUE(f.lock_record(fv5_));
    f.put("dok_noty", rt::Value("No "));
    f.put("nr_noty", rt::Value(rt::PADR("No/1/2026", 50)));
    f.unlock();
    return no;
  }
  std::unique_ptr<rt::PrivateFrame> frame_;
  uint32_t fv5_ = 0, zaplata_ = 0;
};

// The file system's refusals a test plays, taken back however the test ends.
struct OdmowyNazw {
  explicit OdmowyNazw(db::io::RefusedNaming r) { db::io::refuse_naming_for_tests(r); }
  ~OdmowyNazw() { db::io::refuse_naming_for_tests({}); }
};

TEST_F(OdsetkiKluczaTest, ARenumberedInvoiceTakesItsInterestDocumentAlong) {
  ASSERT_TRUE(odsetki());
  ASSERT_EQ(dokumenty_odsetek(), "1 180.55 FV/5/2026; ");
  przenumeruj_fv5();
  EXPECT_TRUE(shown("Dokumenty odsetkowe przejda` do nowego zapisu:"));
  EXPECT_TRUE(shown("Oo 1."));
  EXPECT_EQ(rt::TRIM(at(fv5_).get("nr_dowodu").text()), "FV/5A/2026");
  EXPECT_EQ(dokumenty_odsetek(), "1 180.55 FV/5A/2026; ");
  // Its days are charged: nothing is left to the same date.
  at(fv5_);
  keys({K_ENTER, K_ENTER, K_ENTER, K_ESC});
  EXPECT_FALSE(tworz_odsetki());
  EXPECT_TRUE(shown("Wartos`c` naliczonych odsetek wynosi 0 !"));
  EXPECT_TRUE(shown("Oo 1 za okres 08.09.2026 - 30.11.2026"));
  EXPECT_EQ(dokumenty_odsetek(), "1 180.55 FV/5A/2026; ");
}

// ALFA's note No/1/2026 charged FV/5 (its calculation line and its parts): renumbered, the
// invoice keeps the note's marks while the note keeps its text as sent, naming FV/5/2026; moved
// on to BETA, it takes its interest document along and leaves the note with ALFA, without its
// marks. Each question says what becomes of the note.
TEST_F(OdsetkiKluczaTest,
       NotesKeepTheirTextWhenTheInvoiceIsRenumberedAndStayWithTheirCounterparty) {
  ASSERT_TRUE(odsetki());
  const uint32_t no = nota_na_fv5();
  const auto nota = [&] {
    std::string out;
    for (const auto& d : suite::dokumenty_noty(at(no).get("opis").text()))
      out += rt::TRIM(d.symbol) + " " + rt::TRIM(d.numer) + "; ";
    return out;
  };
  const auto znak = [&] {
    return rt::TRIM(at(fv5_).get("dok_noty").text() + at(fv5_).get("nr_noty").text());
  };

  przenumeruj_fv5();
  EXPECT_TRUE(shown("Noty odsetkowe zachowaja` swo`j tekst i nadal obejmuja` ten dokument:"));
  EXPECT_TRUE(shown("No No/1/2026."));
  EXPECT_EQ(nota(), "Fv FV/5/2026; ");
  EXPECT_EQ(znak(), "No No/1/2026");

  at(fv5_);
  keys({K_ENTER, K_ENTER, K_ENTER, ui::kKeyCtrlY});
  text("BETA");
  keys({term::K_CTRL_W, K_ENTER});
  dodaj_nowy(false, false, false);
  EXPECT_EQ(screen_->keys_left(), 0u);
  EXPECT_TRUE(shown("Noty odsetkowe zostana` u poprzedniego kontrahenta:"));
  EXPECT_EQ(at(fv5_).get("kontrahent").text(), "     2");
  EXPECT_EQ(dokumenty_odsetek(), "1 180.55 FV/5A/2026; ");
  db::WorkArea& d = open("DELMOTA");
  d.set_order(data::kDelmotaByDocument);
  ASSERT_TRUE(d.seek(rt::Value(klucz_delm1("s", "Oo ", "1", "     2"))));
  EXPECT_EQ(nota(), "Fv FV/5/2026; ");
  EXPECT_EQ(znak(), "");
}

// FV/5 moved on to BETA, who holds an Oo 1 of its own: the interest document would follow its
// invoice onto that key, so the form refuses, naming it in a sentence that agrees with it.
TEST_F(OdsetkiKluczaTest, AMoveOntoACounterpartyHoldingTheInterestDocumentsKeyIsRefused) {
  ASSERT_TRUE(odsetki());
  entry("Oo ", "1", "3.00", day(2, 11), "60", "s", "     2");
  at(fv5_);
  keys({K_ENTER, K_ENTER, K_ENTER, ui::kKeyCtrlY});
  text("BETA");
  keys({term::K_CTRL_W, K_ENTER, K_ESC});
  dodaj_nowy(false, false, false);
  EXPECT_EQ(screen_->keys_left(), 0u);
  EXPECT_TRUE(shown("Dokument odsetkowy Oo 1 przeszedl`by z dokumentem do kontrahenta BETA,"));
  EXPECT_FALSE(shown("Czy usuna`c` stary zapis ?"));
  EXPECT_EQ(at(fv5_).get("kontrahent").text(), "     1");
  EXPECT_EQ(dokumenty_odsetek(), "1 180.55 FV/5/2026; 1 3.00 ; ");
}

// The payment deleted while Oo 1 stands: the question names Oo 1's part after the payment with
// the amount it ran on, so the book-keeper knows 5 239.35 x 9.75 % x 81 days (113.36) is not
// charged; the 3 days up to the payment ran on 13 098.38, the deleted amount among it. The note
// No/1, whose 20 days after the payment (to 30 September) ran on the same amount, is named
// beside it.
TEST_F(OdsetkiKluczaTest, DeletingAPaymentNamesTheInterestDocumentComputedWithIt) {
  ASSERT_TRUE(odsetki());
  nota_na_fv5({{day(10, 9), dec("5239.35"), 3, dec("10.50"), {}, {}, {}},
               {day(1, 10), {}, 20, dec("4.20"), {}, {}, {}}});
  at(fv5_);
  keys({term::K_DEL, 'N', K_ESC});
  podl_plat(nullptr);
  EXPECT_EQ(screen_->keys_left(), 0u);
  EXPECT_TRUE(shown("Czy skasowac` zapl`ate` ?"));
  EXPECT_TRUE(shown("Zapl`ate` uwzgle`dniono przy naliczaniu odsetek:"));
  EXPECT_FALSE(shown("Oo 1 za okres 08.09.2026 - 10.09.2026"));
  EXPECT_TRUE(shown("Oo 1 za okres 11.09.2026 - 30.11.2026 od kwoty 7 859.03"));
  EXPECT_TRUE(shown("No No/1/2026 za okres 11.09.2026 - 30.09.2026 od kwoty 7 859.03"));
  EXPECT_TRUE(shown("Odsetki od skasowanej kwoty za te dni doliczy sie` dopiero"));
}

// FV/5 charged by No/1 renumbered FV/5A/2026 in a firm directory that keeps no hard links (a
// share served by a system without them): the table of the names notes keep is made there all
// the same, whole, and the renumber is saved with the name No/1 keeps of FV/5. Where the
// directory gives a new file its name by no road, the renumber is refused as that, naming the
// table, not as a row held elsewhere, and FV/5 keeps its number.
TEST_F(OdsetkiKluczaTest, ANotedInvoiceIsRenumberedInADirectoryWithoutHardLinks) {
  const std::string tabela = db::PRZEDS_PATH() + "NOTY_DAW.dbf";
  nota_na_fv5();
  {
    const OdmowyNazw bez_dowiazan({true, false});
    przenumeruj_fv5();
  }
  EXPECT_EQ(rt::TRIM(at(fv5_).get("nr_dowodu").text()), "FV/5A/2026");
  ASSERT_TRUE(rt::file_exists(tabela));
  EXPECT_EQ(suite::dawne_nazwy("     1", "s").size(), 1u);

  TearDown();
  SetUp();
  nota_na_fv5();
  {
    const OdmowyNazw bez_nazw({true, true});
    // The refusal read; the form, standing again, left.
    przenumeruj_fv5({K_ENTER, K_ESC});
  }
  EXPECT_TRUE(shown("Dokument nie zostal` zapisany."));
  EXPECT_TRUE(shown("Operacja na pliku"));
  EXPECT_FALSE(shown("stanowisku: spro`buj ponownie za chwile`."));
  EXPECT_EQ(rt::TRIM(at(fv5_).get("nr_dowodu").text()), "FV/5/2026");
  EXPECT_FALSE(rt::file_exists(tabela));
}

}  // namespace
