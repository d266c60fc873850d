// The entry form never lets one entry take the place of another: a new entry, or an edit moved,
// onto the key of a booked invoice is refused naming it, with the form kept; a save that loses
// the key to another workstation after the form looked is refused by the writer the same way;
// a moved invoice takes its correction along; and an entry held on another workstation never
// stops a new one. The figures are the demo enterprise's.
#include <optional>

#include "data/tables.h"
#include "platform/suite/entries/delmota.h"
#include "platform/suite/registry/procedures.h"
#include "platform/term/keys.h"
#include "platform/ui/picture_edit.h"
#include "settlement/dodaj_nowy.h"
#include "settlement/platnosci.h"
#include "settlement/settlement.h"
#include "settlement_fixture.h"
#include "tests/support/holder.h"
#include "tests/support/workstation.h"

namespace {

using namespace settest;
using namespace settlement;
using term::K_ENTER;
using term::K_ESC;

class ZajetyKluczTest : public SettlementTest {
 protected:
  void SetUp() override {
    SettlementTest::SetUp();
    rt::set_clock([] { return day(10, 12); });
    register_procedures();
    for (const auto& [sym, dir, kind] :
         std::vector<std::tuple<const char*, const char*, const char*>>{
             {"FV ", "s", "1"}, {"FZ ", "z", "1"}, {"KS ", "s", "2"}, {"KZ ", "z", "2"}})
      add("DOKUMENT", {{"przeds", "01 "},
                       {"zaklad", "01"},
                       {"dokument", sym},
                       {"oper_kier", dir},
                       {"delmota", kind},
                       {"dewizy", "0"}});
    for (const auto& [nr, skrot] :
         std::vector<std::pair<const char*, const char*>>{{"     7", "GLOBTUR"},
                                                          {"    11", "KAMBUD"},
                                                          {"    20", "UNIMET"},
                                                          {"    32", "KOLTRANS"}})
      add("KONTRAHE", {{"przeds", "01 "}, {"kontrahent", nr}, {"skrot", skrot}, {"nazwa", skrot}});
    // KAMBUD's purchase invoice, paid in part in April.
    fz24_ = demo("z", "    11", "FZ ", "FZ/24/2026", "12086.75", "3626.02", "2260.12", "0.00",
                 day(7, 4), "103");
    demo_payment("z", "    11", "FZ ", "FZ/24/2026", "8460.73", day(15, 4), "103");
    // GLOBTUR's unpaid sale.
    fv28_ = demo("s", "     7", "FV ", "FV/28/2026", "108858.00", "108858.00", "20355.56",
                 "20355.56", day(26, 11), "64");
    // UNIMET's paid invoice and its unpaid one.
    fv27_ = demo("s", "    20", "FV ", "FV/27/2026", "16962.29", "0.00", "3171.81", "0.00",
                 day(9, 4), "58");
    demo_payment("s", "    20", "FV ", "FV/27/2026", "16962.29", day(6, 5), "58");
    fv113_ = demo("s", "    20", "FV ", "FV/113/2026", "5444.90", "5444.90", "1018.15", "1018.15",
                  day(3, 4), "254");
    // KOLTRANS's invoice paid in part, and its correction.
    fv90_ = demo("s", "    32", "FV ", "FV/90/2026", "19111.47", "11466.88", "3573.69", "0.00",
                 day(6, 8), "197");
    demo_payment("s", "    32", "FV ", "FV/90/2026", "7644.59", day(25, 8), "197");
    ks13_ = demo("s", "    32", "KS ", "KS/13/2026", "-289.63", "-289.63", "-54.16", "-54.16",
                 day(2, 11), "213", "FV ", "FV/90/2026");
    open_set();
    frame_ = std::make_unique<rt::PrivateFrame>();
    frame_->declare("_oper_kier", "s");
    rt::set_var("p_fk", false);
    rt::set_var("p_ksiega", false);
  }
  void TearDown() override {
    frame_.reset();
    SettlementTest::TearDown();
  }
  uint32_t demo(const char* kier, const char* kontr, const char* sym, const char* nr,
                const char* wartosc, const char* do_zaplaty, const char* vat, const char* vat_doz,
                rt::Date dok, const char* odn, const char* sym_r = "", const char* nr_r = "") {
    return add("DELMOTA", {{"przeds", "01 "},
                           {"zaklad", "01"},
                           {"oper_kier", kier},
                           {"kontrahent", kontr},
                           {"dokument", sym},
                           {"nr_dowodu", nr},
                           {"waluta", "PLN"},
                           {"wartosc", dec(wartosc)},
                           {"do_zaplaty", dec(do_zaplaty)},
                           {"kw_podatku", dec(vat)},
                           {"kw_pod_doz", dec(vat_doz)},
                           {"data_dok", dok},
                           {"data_plat", dok + 14},
                           {"data_wpl", dok + 1},
                           {"data_sp", dok},
                           {"dokument_r", sym_r},
                           {"nr_dow_r", nr_r},
                           {"delm_odn", rt::PADL(odn, 6)}});
  }
  void demo_payment(const char* kier, const char* kontr, const char* sym, const char* nr,
                    const char* kwota, rt::Date when, const char* odn) {
    add("PLATNOSC", {{"przeds", "01 "},
                     {"zaklad", "01"},
                     {"oper_kier", kier},
                     {"kontrahent", kontr},
                     {"dokument", sym},
                     {"nr_dowodu", nr},
                     {"waluta", "PLN"},
                     {"kwota", dec(kwota)},
                     {"data_zapl", when},
                     {"delm_odn", rt::PADL(odn, 6)}});
  }
  // A new entry typed from the symbol to the remarks; the last Enter saves it.
  void type_new(const char* sym, const char* nr, const char* skrot, const char* value,
                const char* vat) {
    text(sym);
    text(nr);
    keys({K_ENTER, K_ENTER});
    text(skrot);
    keys({K_ENTER});
    text(value);
    keys({K_ENTER});
    text(vat);
    keys({K_ENTER, K_ENTER, K_ENTER, K_ENTER, K_ENTER, K_ENTER, K_ENTER});
  }
  // An entry as a text: value, outstanding, VAT, VAT outstanding, document date.
  std::string state(uint32_t rec) {
    db::WorkArea& d = at(rec);
    if (d.deleted()) return "deleted";
    return rt::TRIM(d.get("nr_dowodu").text()) + " " + d.get("wartosc").num().to_string() + " " +
           d.get("do_zaplaty").num().to_string() + " " + d.get("kw_podatku").num().to_string() +
           " " + d.get("kw_pod_doz").num().to_string() + " " + rt::DTOS(d.date("data_dok"));
  }
  // Every live payment row: number, amount, link.
  std::string payments() {
    db::WorkArea& p = open("PLATNOSC");
    p.set_order(data::kRecordOrder);
    std::string out;
    for (p.go_top(); !p.eof(); p.skip(1))
      out += rt::TRIM(p.get("nr_dowodu").text()) + " " + p.get("kwota").num().to_string() + " " +
             rt::ALLTRIM(p.get("delm_odn").text()) + "; ";
    return out;
  }
  int entries_at(const char* kier, const char* sym, const char* nr, const char* kontr) {
    db::WorkArea& d = open("DELMOTA");
    d.set_order(data::kDelmotaByDocument);
    const std::string key = klucz_delm1(kier, sym, nr, kontr);
    int n = 0;
    for (d.seek(rt::Value(key)); !d.eof() && d.key_value().text().compare(0, key.size(), key) == 0;
         d.skip(1))
      ++n;
    return n;
  }
  std::unique_ptr<rt::PrivateFrame> frame_;
  uint32_t fz24_ = 0, fv28_ = 0, fv27_ = 0, fv113_ = 0, fv90_ = 0, ks13_ = 0;
};

// A new payable and a new receivable typed under the keys of booked invoices are refused,
// naming the invoice; the form keeps what was typed, so the number changed is saved with it.
TEST_F(ZajetyKluczTest, ANewEntryUnderABookedInvoicesKeyIsRefusedAndTheFormKept) {
  struct Case {
    const char* kier;
    const char* sym;
    const char* nr;
    const char* skrot;
    const char* value;
    const char* vat;
    uint32_t booked;
    const char* booked_state;
    const char* message;
  };
  const Case cases[] = {
      {"z", "FZ ", "FZ/24/2026", "KAMBUD", "5000", "934.96", fz24_,
       "FZ/24/2026 12086.75 3626.02 2260.12 0.00 20260407",
       "Dokument FZ FZ/24/2026 kontrahenta KAMBUD jux` istnieje"},
      {"s", "FV ", "FV/28/2026", "GLOBTUR", "50", "9.35", fv28_,
       "FV/28/2026 108858.00 108858.00 20355.56 20355.56 20261126",
       "Dokument FV FV/28/2026 kontrahenta GLOBTUR jux` istnieje"},
  };
  const std::string paid_before = payments();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nr);
    rt::set_var("_oper_kier", c.kier);
    type_new(c.sym, c.nr, c.skrot, c.value, c.vat);
    // The message closed, the number is typed again and the entry saved under it.
    keys({K_ENTER, K_ENTER, ui::kKeyCtrlY});
    text((std::string(c.nr) + "/K").c_str());
    keys({term::K_CTRL_W});
    dodaj_nowy(true, false, false);
    EXPECT_EQ(screen_->keys_left(), 0u);
    EXPECT_TRUE(shown(c.message));
    EXPECT_EQ(state(c.booked), c.booked_state);
    const std::string kontr = rt::ALLTRIM(at(c.booked).get("kontrahent").text());
    EXPECT_EQ(entries_at(c.kier, c.sym, c.nr, rt::PADL(kontr, 6).c_str()), 1);
    db::WorkArea& d = open("DELMOTA");
    d.set_order(data::kDelmotaByDocument);
    ASSERT_TRUE(d.seek(rt::Value(klucz_delm1(c.kier, c.sym, std::string(c.nr) + "/K"))));
    EXPECT_EQ(d.get("wartosc").num(), dec(c.value).round(2));
    EXPECT_EQ(d.get("kw_podatku").num(), dec(c.vat));
  }
  EXPECT_EQ(payments(), paid_before);
}

// UNIMET's paid FV/27/2026 edited to the number of its unpaid FV/113/2026: refused before the
// old key is offered for removal; both invoices and the payment stay as they were.
TEST_F(ZajetyKluczTest, AnEditMovedOntoABookedInvoicesKeyIsRefusedAndBothKept) {
  const std::string paid_before = payments();
  at(fv27_);
  keys({K_ENTER, ui::kKeyCtrlY});
  text("FV/113/2026");
  keys({term::K_CTRL_W, K_ENTER, K_ESC});
  dodaj_nowy(false, false, false);
  EXPECT_EQ(screen_->keys_left(), 0u);
  EXPECT_TRUE(shown("Dokument FV FV/113/2026 kontrahenta UNIMET jux` istnieje"));
  EXPECT_TRUE(shown("(z dnia 03.04.2026 na kwote` 5 444.90 PLN)."));
  EXPECT_FALSE(shown("Czy usuna`c` stary zapis ?"));
  EXPECT_EQ(state(fv27_), "FV/27/2026 16962.29 0.00 3171.81 0.00 20260409");
  EXPECT_EQ(state(fv113_), "FV/113/2026 5444.90 5444.90 1018.15 1018.15 20260403");
  EXPECT_EQ(payments(), paid_before);
}

// The form found the key free; another workstation saved an entry under it while the user was
// asked. The writer looks again under its lock and refuses: the other entry stays, the user is
// told, the form is kept; an edit's old entry, removed for the move, is back with its payment.
TEST_F(ZajetyKluczTest, AKeyTakenElsewhereAfterTheFormLookedIsRefusedByTheWriter) {
  auto save_elsewhere = [&](const char* nr, const char* kontr, const char* value) {
    return testing_support::Workstation::Step([&, nr, kontr, value] {
      open_set();
      suite::DelmArgs a;
      a.oper_kier = "s";
      a.dokument = "FV ";
      a.nr_dowodu = nr;
      a.kontrahent = kontr;
      a.waluta = "PLN";
      a.wartosc_pln = dec(value);
      a.data_dok = a.data_wpl = day(10, 12);
      a.data_plat = day(24, 12);
      return suite::ZAPIS_DELM(a);
    });
  };
  // A new entry: asked whether to save.
  rt::set_var("p_query", 2);
  {
    testing_support::Workstation other({save_elsewhere("FV/200/2026", "     7", "77.00")});
    screen_->while_shown(rt::cp852_to_utf8(rt::_P("Czy zapisac` dane ?")),
                         [&] { EXPECT_TRUE(other.step()); });
    type_new("FV ", "FV/200/2026", "GLOBTUR", "50", "9.35");
    keys({'T', K_ENTER, K_ESC, 'N'});
    dodaj_nowy(true, false, false);
    EXPECT_EQ(screen_->keys_left(), 0u);
    EXPECT_TRUE(shown("Dokument FV FV/200/2026 kontrahenta GLOBTUR jux` istnieje"));
    EXPECT_EQ(entries_at("s", "FV ", "FV/200/2026", "     7"), 1);
    db::WorkArea& d = open("DELMOTA");
    d.set_order(data::kDelmotaByDocument);
    ASSERT_TRUE(d.seek(rt::Value(klucz_delm1("s", "FV ", "FV/200/2026"))));
    EXPECT_EQ(d.get("wartosc").num(), dec("77.00"));
  }
  // An edit moved to a free number: asked whether to remove the old key.
  rt::set_var("p_query", 1);
  const std::string paid_before = payments();
  {
    testing_support::Workstation other({save_elsewhere("FV/114/2026", "    20", "100.00")});
    screen_->while_shown(rt::cp852_to_utf8(rt::_P("Czy usuna`c` stary zapis ?")),
                         [&] { EXPECT_TRUE(other.step()); });
    at(fv27_);
    keys({K_ENTER, ui::kKeyCtrlY});
    text("FV/114/2026");
    keys({term::K_CTRL_W, 'T', K_ENTER, K_ESC});
    dodaj_nowy(false, false, false);
    EXPECT_EQ(screen_->keys_left(), 0u);
    EXPECT_TRUE(shown("Dokument FV FV/114/2026 kontrahenta UNIMET jux` istnieje"));
    EXPECT_EQ(state(fv27_), "FV/27/2026 16962.29 0.00 3171.81 0.00 20260409");
    EXPECT_EQ(entries_at("s", "FV ", "FV/114/2026", "    20"), 1);
    EXPECT_EQ(payments(), paid_before);
  }
}

// KOLTRANS's FV/90/2026 renumbered FV/990/2026 with the old key removed: its payment and its
// correction KS/13/2026 follow it, F2 finds the correction and the amount to pay counts it:
// 19 111.47 - 289.63 - 7 644.59 = 11 177.25.
TEST_F(ZajetyKluczTest, ARenumberedInvoiceTakesItsCorrectionAlong) {
  at(fv90_);
  keys({K_ENTER, ui::kKeyCtrlY});
  text("FV/990/2026");
  keys({term::K_CTRL_W, K_ENTER});
  dodaj_nowy(false, false, false);
  EXPECT_EQ(screen_->keys_left(), 0u);
  EXPECT_EQ(state(fv90_), "FV/990/2026 19111.47 11466.88 3573.69 0.00 20260806");
  EXPECT_EQ(payments(),
            "FZ/24/2026 8460.73 103; FV/27/2026 16962.29 58; FV/990/2026 7644.59 197; ");
  db::WorkArea& k = at(ks13_);
  EXPECT_EQ(rt::TRIM(k.get("dokument_r").text()) + " " + rt::TRIM(k.get("nr_dow_r").text()),
            "FV FV/990/2026");

  int chosen = 0;
  suite::proc::Dokum_kontr.provide([&](bool, std::string, std::string&, std::string&, bool, int,
                                       int, int, int, rt::Value, rt::Value, bool, rt::Array&, bool,
                                       bool, bool, bool, rt::Array&) {
    ++chosen;
    return false;
  });
  at(fv90_);
  podl_kor();
  EXPECT_FALSE(shown("Dokument FV FV/990/2026 nie ma korekt !"));
  EXPECT_EQ(chosen, 1);

  at(fv90_);
  keys({'T', 'T'});
  obl_do_zapl();
  EXPECT_EQ(at(fv90_).get("do_zaplaty").num(), dec("11177.25"));
}

// KOLTRANS's FV/90/2026 moved to GLOBTUR, who has a KS/13/2026 of its own (entered for the
// test): the correction KS/13/2026 would follow its invoice onto that key, so the form refuses
// naming GLOBTUR's document before the old key is offered for removal; nothing moves.
TEST_F(ZajetyKluczTest, AnInvoiceMovedToACounterpartyHoldingItsCorrectionsKeyIsRefused) {
  demo("s", "     7", "KS ", "KS/13/2026", "-50.00", "-50.00", "0.00", "0.00", day(4, 11), "300");
  const std::string paid_before = payments();
  at(fv90_);
  keys({K_ENTER, K_ENTER, K_ENTER, ui::kKeyCtrlY});
  text("GLOBTUR");
  keys({term::K_CTRL_W, K_ENTER, K_ESC});
  dodaj_nowy(false, false, false);
  EXPECT_EQ(screen_->keys_left(), 0u);
  EXPECT_TRUE(shown("Korekta KS KS/13/2026 przeszl`aby z dokumentem do kontrahenta GLOBTUR,"));
  EXPECT_TRUE(
      shown("a ten ma jux` dokument KS KS/13/2026 (z dnia 04.11.2026 na kwote` -50.00 PLN)."));
  EXPECT_FALSE(shown("Czy usuna`c` stary zapis ?"));
  EXPECT_EQ(state(fv90_), "FV/90/2026 19111.47 11466.88 3573.69 0.00 20260806");
  db::WorkArea& k = at(ks13_);
  EXPECT_EQ(rt::TRIM(k.get("nr_dow_r").text()) + " " + rt::ALLTRIM(k.get("kontrahent").text()),
            "FV/90/2026 32");
  EXPECT_EQ(payments(), paid_before);
}

// KOLTRANS's FV/90/2026 renumbered FV/990/2026 while its correction KS/13/2026 is open in a
// dialog on another workstation, whose save would name FV/90/2026 again: the move is refused,
// the user told to try again with the form kept (left here with Esc), and the invoice, its
// payment of 7 644.59 and its correction stay.
TEST_F(ZajetyKluczTest, ARenumberedInvoiceWhoseCorrectionIsOpenElsewhereStaysAsItWas) {
  const std::string paid_before = payments();
  testing_support::Holder other("DELMOTA", ks13_, true);
  ASSERT_TRUE(other.held());
  at(fv90_);
  keys({K_ENTER, ui::kKeyCtrlY});
  text("FV/990/2026");
  keys({term::K_CTRL_W, K_ENTER, K_ENTER, K_ESC});
  dodaj_nowy(false, false, false);
  EXPECT_EQ(screen_->keys_left(), 0u);
  EXPECT_TRUE(shown("Dokument, jego zapl`aty lub korekty sa` teraz ux`ywane na innym"));
  EXPECT_EQ(state(fv90_), "FV/90/2026 19111.47 11466.88 3573.69 0.00 20260806");
  db::WorkArea& k = at(ks13_);
  EXPECT_EQ(rt::TRIM(k.get("dokument_r").text()) + " " + rt::TRIM(k.get("nr_dow_r").text()),
            "FV FV/90/2026");
  EXPECT_EQ(payments(), paid_before);
}

// Another workstation pays GLOBTUR's FV/28/2026 and stands at a question with the entry's
// record lock held: a new invoice for UNIMET is saved all the same. With the register held
// whole elsewhere (an index being rebuilt there) the save is refused saying so, and the form
// keeps what was typed: saved again once the other workstation lets go, it stands whole.
TEST_F(ZajetyKluczTest, ANewEntryIsSavedWhileAnotherWorkstationHoldsAnotherEntry) {
  {
    testing_support::Holder paying("DELMOTA", fv28_);
    ASSERT_TRUE(paying.held());
    type_new("FV ", "FV/902/2026", "UNIMET", "2460", "460");
    dodaj_nowy(true, false, false);
    EXPECT_EQ(screen_->keys_left(), 0u);
    EXPECT_FALSE(shown("Nie zapisano dokumentu FV FV/902/2026 !"));
    EXPECT_EQ(entries_at("s", "FV ", "FV/902/2026", "    20"), 1);
  }
  std::optional<testing_support::Holder> whole;
  whole.emplace(testing_support::Holder::TablePath{at(fv28_).path()},
                testing_support::Holder::WholeTable{});
  ASSERT_TRUE(whole->held());
  screen_->while_shown(rt::cp852_to_utf8(rt::_P("Nie zapisano dokumentu FV FV/903/2026 !")),
                       [&] { whole.reset(); });
  type_new("FV ", "FV/903/2026", "UNIMET", "1230", "230");
  keys({K_ENTER, term::K_CTRL_W});
  dodaj_nowy(true, false, false);
  EXPECT_EQ(screen_->keys_left(), 0u);
  EXPECT_TRUE(shown("Rejestr rozrachunko`w jest teraz ux`ywany na innym stanowisku:"));
  EXPECT_FALSE(shown("Sprawdz` dane i spro`buj ponownie."));
  db::WorkArea& d = open("DELMOTA");
  d.set_order(data::kDelmotaByDocument);
  ASSERT_TRUE(d.seek(rt::Value(klucz_delm1("s", "FV ", "FV/903/2026", "    20"))));
  EXPECT_EQ(d.get("wartosc").num(), dec("1230.00"));
  EXPECT_EQ(d.get("kw_podatku").num(), dec("230.00"));
  EXPECT_EQ(entries_at("s", "FV ", "FV/903/2026", "    20"), 1);
}

}  // namespace
