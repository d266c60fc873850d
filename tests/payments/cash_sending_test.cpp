// A cash document sent to the settlement register from the desk's document list (F8,
// "Delmotaunki") with the real payment dialog: the document paying invoices is marked sent
// also when the rest of its amount is left unassigned, a prepayment takes the document's
// own amount and no transfer order, and the acknowledgement names the documents paid.
#include "cashbank/kasa_list.h"
#include "payments/payments.h"
#include "payments_fixture.h"
#include "platform/print/device.h"
#include "platform/print/templates.h"
#include "platform/rt/codepage.h"
#include "platform/suite/start/uprawn.h"
#include "platform/ui/picture_edit.h"

namespace {

class CashSendingTest : public PaymentsTest {
 protected:
  void SetUp() override {
    PaymentsTest::SetUp();
    payments::register_procedures();
    rt::set_working_date(dzien(18));
    for (auto [n, v] : std::vector<std::pair<const char*, rt::Value>>{{"kas_okr", 2},
                                                                      {"kas_wys", 2},
                                                                      {"qelconfig", "DELMOTA"},
                                                                      {"ttr_init", false},
                                                                      {"ttr_wlacz", 0}})
      rt::declare_public(n, v);
    rt::set_var("p_query", 2);
    for (const char* r : {"011", "043"}) suite::NADAJ_UPRAWNIENIE("KOWALSKI", r);
    add("KONTRAHE", {{"przeds", "01 "},
                     {"kontrahent", "     1"},
                     {"skrot", "PAPIRUS"},
                     {"nazwa", "Papirus Sp. z o.o."}});
    ekran_ = testing_support::open_recording_screen(scope_);
  }
  void TearDown() override {
    db::close_all_areas();
    rt::set_working_date(rt::Date());
    scope_.reset();
    PaymentsTest::TearDown();
  }

  // One document of the desk, not yet sent anywhere.
  uint32_t dokument(const char* sym, const char* nr, const char* kwota,
                    const char* dok_zewn = "   ", const char* nr_zewn = "") {
    return add("KASA_OBR", {{"przeds", "01 "},
                            {"zaklad", "01"},
                            {"typ", "k"},
                            {"numer_ks", "0001"},
                            {"dokument", sym},
                            {"nr_dowodu", nr},
                            {"numer", "     1"},
                            {"data_ksg", dzien(10)},
                            {"kontrahent", "     1"},
                            {"kwota", d(kwota)},
                            {"kwota_vat", d("0")},
                            {"split_pay", false},
                            {"dok_zewn", dok_zewn},
                            {"nr_zewn", nr_zewn},
                            {"data_zewn", *nr_zewn ? dzien(1) : rt::Date()},
                            {"status1", "N"},
                            {"status2", "N"},
                            {"status3", "N"}});
  }
  // The desk list run with the keys given: Enter opens the desk's documents, and the Esc at
  // the end close them and the list (with p_query above 1, no to continuing either). A
  // printout takes the keys typed ahead as its Esc check reads them: after one the closing
  // keys wait until the list shows the document sent.
  void kasy(const std::vector<int>& klawisze, bool drukuje = false) {
    db::close_all_areas();
    ekran_->push_keys({term::K_ENTER});
    for (int k : klawisze) ekran_->push_key(k);
    if (drukuje)
      ekran_->while_shown(rt::cp852_to_utf8(rt::_P("do delmotaunko`w: Tak")), [this] { koniec(); });
    else
      koniec();
    cash::Kasa("k");
    EXPECT_EQ(ekran_->keys_left(), 0u);
  }
  void koniec() {
    for (int i = 0; i < 2; ++i) {
      ekran_->push_keys({term::K_ESC});
      if (rt::var_int("p_query", 1) > 1) ekran_->push_keys({'N'});
    }
  }
  std::string status2(uint32_t rec) {
    db::WorkArea& obr = area("KASA_OBR");
    obr.go_to(rec);
    return obr.get("status2").text();
  }
  int widziane(const char* stored) const {
    return ekran_->pictures_with(rt::cp852_to_utf8(rt::_P(stored)));
  }

  std::unique_ptr<term::VirtualScreenScope> scope_;
  testing_support::RecordingBackend* ekran_ = nullptr;
};

// A receipt of 3 000.00 pays an invoice that owes 2 144.49; the rest, 3 000.00 - 2 144.49 =
// 855.51, finds no place: KP/29 marks FV/123 in the list and leaves the prepayment form of the
// rest with Esc; KP/31 names FV/124 as its external document, carries the excess and gives
// the rest up. The invoice is paid by the receipt, so the receipt is sent: the rest is said
// to be unassigned, and sending it again asks first.
TEST_F(CashSendingTest, AReceiptThatPaidAnInvoiceIsSentThoughItsRestIsLeft) {
  struct Przypadek {
    const char* nr;
    const char* faktura;
    const char* zewn;
    std::vector<int> klawisze;  // from the kind menu to the message
  };
  const Przypadek przypadki[] = {
      // Invoices; FV/123 marked; the spreading list as proposed, not continued; no
      // acknowledgement; the prepayment of the rest left, not continued.
      {"KP/29/2026",
       "123/2026",
       "",
       {term::K_ENTER, ' ', term::K_ENTER, term::K_CTRL_W, 'N', 'N', term::K_ESC, 'N'}},
      // Invoices; FV/124 chosen in the list; the form confirmed with the receipt's amount;
      // the excess carried; no acknowledgement; "Rezygnacja" for the rest.
      {"KP/31/2026",
       "124/2026",
       "124/2026",
       {term::K_ENTER, term::K_ENTER, term::K_CTRL_W, term::K_ENTER, 'N', term::K_RIGHT,
        term::K_ENTER}},
  };
  size_t wyzej = 0;  // documents above the new one in the list
  for (const Przypadek& p : przypadki) {
    SCOPED_TRACE(p.nr);
    ekran_->pictures.clear();
    const size_t wierszy = wiersze().size();
    const uint32_t fv = wpis("FV ", p.faktura, "2144.49");
    const uint32_t kp = dokument("KP ", p.nr, "3000", *p.zewn ? "FV " : "   ", p.zewn);
    // Down to the receipt, F8, "Delmotaunki"; the payment; the message; F8 again,
    // "Delmotaunki", no to sending again.
    std::vector<int> k(wyzej++, term::K_DOWN);
    k.insert(k.end(), {term::K_F8, term::K_ENTER});
    k.insert(k.end(), p.klawisze.begin(), p.klawisze.end());
    k.insert(k.end(), {term::K_ENTER, term::K_F8, term::K_ENTER, 'N'});
    kasy(k);
    EXPECT_EQ(widziane("Pozostal`a kwota 855.51 nie zostal`a rozliczona"), 1);
    EXPECT_EQ(do_zaplaty(fv).to_string(), "0.00");
    auto w = wiersze();
    ASSERT_EQ(w.size(), wierszy + 1);
    EXPECT_EQ(rt::TRIM(w.back()["nr_dowodu"].text()), p.faktura);
    EXPECT_EQ(w.back()["kwota"].num().to_string(), "2144.49");
    EXPECT_EQ(rt::TRIM(w.back()["forma_zapl"].text()), "z kasy");
    EXPECT_EQ(status2(kp), "T");
    EXPECT_EQ(widziane("Czy przesl`ac` ponownie ?"), 1);
    EXPECT_EQ(area("KASA_OBR").lastrec(), wyzej);  // no cash document of the payment's own
  }
}

// A prepayment sent from a receipt of 600.00 ("Po ") and from a payout of 400.00 ("Pl "):
// 650 and 450 typed over the amount are refused and the amount comes back; the payout is
// offered no transfer order, as the money left the desk already.
TEST_F(CashSendingTest, APrepaymentFromACashDocumentTakesTheDocumentsAmount) {
  struct Przypadek {
    const char* sym;
    const char* nr;
    const char* kwota;
    const char* zewn;
    const char* wpisana;
    std::vector<int> po;  // after the form: the receipt's acknowledgement question
    const char* pokazana;
  };
  const Przypadek przypadki[] = {
      {"KP ", "KP/28/2026", "600", "Po ", "650", {'N'}, "600.00"},
      {"KW ", "KW/24/2026", "400", "Pl ", "450", {}, "400.00"},
  };
  size_t wyzej = 0;  // documents above the new one in the list
  for (const Przypadek& p : przypadki) {
    SCOPED_TRACE(p.nr);
    const size_t wierszy = wiersze().size();
    ekran_->pictures.clear();
    const uint32_t rec = dokument(p.sym, p.nr, p.kwota, p.zewn);
    // Down to the new document: F8 on it, "Delmotaunki", the prepayment kind (the preset);
    // the amount typed over, refused (the message), and the form confirmed.
    std::vector<int> k(wyzej++, term::K_DOWN);
    k.insert(k.end(), {term::K_F8, term::K_ENTER, term::K_ENTER, ui::kKeyCtrlY});
    for (char c : std::string(p.wpisana)) k.push_back(c);
    k.insert(k.end(), {term::K_ENTER, term::K_ENTER, term::K_CTRL_W});
    k.insert(k.end(), p.po.begin(), p.po.end());
    kasy(k);
    EXPECT_EQ(
        widziane((std::string("Przedpl`ata z dokumentu wynosi ") + p.pokazana + " !").c_str()), 1);
    EXPECT_EQ(widziane("Czy po zrealizowaniu przedpl`aty drukowac` polecenie przelewu ?"), 0);
    auto w = wiersze();
    ASSERT_EQ(w.size(), wierszy + 1);
    EXPECT_EQ(w.back()["dokument"].text(), p.zewn);
    EXPECT_EQ(w.back()["kwota"].num().to_string(), p.pokazana);
    EXPECT_EQ(rt::TRIM(w.back()["forma_zapl"].text()), "z kasy");
    EXPECT_EQ(status2(rec), "T");
  }
}

// A payout of 1 230.00 pays FZ/5/2026 (1 230.00): the money left the desk with the payout,
// so no transfer order is offered for it, and the invoice is paid by the payout alone.
TEST_F(CashSendingTest, APayoutPayingAnInvoiceOffersNoTransferOrder) {
  const uint32_t fz = wpis("FZ ", "FZ/5/2026", "1230", "PLN", dzien(20), "0", "     1", "z");
  const uint32_t kw = dokument("KW ", "KW/25/2026", "1230");
  // F8, "Delmotaunki"; invoices; FZ/5 chosen; the form confirmed with the payout's amount.
  kasy({term::K_F8, term::K_ENTER, term::K_ENTER, term::K_ENTER, term::K_CTRL_W});
  EXPECT_EQ(widziane("Czy po zapl`acie przygotowac` polecenie przelewu ?"), 0);
  EXPECT_EQ(do_zaplaty(fz).to_string(), "0.00");
  auto w = wiersze();
  ASSERT_EQ(w.size(), 1u);
  EXPECT_EQ(w[0]["kwota"].num().to_string(), "1230.00");
  EXPECT_EQ(rt::TRIM(w[0]["odnosnik"].text()), "");
  EXPECT_EQ(status2(kw), "T");
}

// A receipt of 250.00 pays two marked invoices, 100.00 and 150.00: the acknowledgement
// printed for it names both, not an empty line.
TEST_F(CashSendingTest, TheAcknowledgementOfMarkedInvoicesNamesThem) {
  rt::set_var("p_query", 1);
  print::CaptureScope wydruki;
  print::write_default_templates(data_->firm_dir());
  const uint32_t a = wpis("FV ", "1/2026", "100");
  const uint32_t b = wpis("FV ", "2/2026", "150");
  dokument("KP ", "KP/30/2026", "250");
  // F8, "Delmotaunki"; invoices; both marked; the spreading list as proposed, not continued;
  // the acknowledgement printed (the device chosen).
  kasy({term::K_F8, term::K_ENTER, term::K_ENTER, ' ', ' ', term::K_ENTER, term::K_CTRL_W, 'N',
        term::K_ENTER},
       true);
  EXPECT_EQ(do_zaplaty(a).to_string(), "0.00");
  EXPECT_EQ(do_zaplaty(b).to_string(), "0.00");
  ASSERT_EQ(wydruki.jobs().size(), 1u);
  const std::string w = rt::cp852_to_utf8(wydruki.last());
  const size_t za = w.find("Potwierdzamy otrzymanie zapłaty za dokumenty:");
  ASSERT_NE(za, std::string::npos) << w;
  // The line under the words names the documents, without words of its own.
  const size_t od = w.find('\n', za) + 1;
  const std::string linia = w.substr(od, w.find('\n', od) - od);
  EXPECT_TRUE(linia.ends_with("   FV 1/2026, FV 2/2026\r")) << w;
  EXPECT_EQ(linia.find("Zapłata"), std::string::npos) << w;
  EXPECT_NE(w.find("250.00 PLN"), std::string::npos) << w;
}

}  // namespace
