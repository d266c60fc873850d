// A cash document sent to the settlement register from the desk's document list (F8,
// "Delmotaunki") with the real payment dialog: the document paying invoices is marked sent
// also when the rest of its amount is left unassigned, the invoice window and a prepayment
// take the document's own amount (a prepayment with no transfer order), documents marked in
// either list never take more than the document and leave its rest to a prepayment, the
// transfers kind pays no more than is left of the document, sends it only when it paid and
// pays no document of another currency, a split-payment document pays no more VAT than it
// carries, and the acknowledgement names the documents paid.
#include <algorithm>
#include <functional>
#include <tuple>

#include "cashbank/kasa_list.h"
#include "data/tables.h"
#include "payments/payments.h"
#include "payments/zapl_delm.h"
#include "payments_fixture.h"
#include "platform/print/device.h"
#include "platform/print/templates.h"
#include "platform/rt/codepage.h"
#include "platform/suite/entries/powiazanie.h"
#include "platform/suite/postings/postings.h"
#include "platform/suite/start/uprawn.h"
#include "platform/ui/picture_edit.h"
#include "register/register.h"
#include "settlement/platnosci.h"
#include "settlement/wpis.h"
#include "tests/support/kill_test.h"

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

  // One document of the desk (or, `rodzaj` "b", of the bank account), not yet sent anywhere.
  uint32_t dokument(const char* sym, const char* nr, const char* kwota,
                    const char* dok_zewn = "   ", const char* nr_zewn = "",
                    const char* rodzaj = "k") {
    return add("KASA_OBR", {{"przeds", "01 "},
                            {"zaklad", "01"},
                            {"typ", rodzaj},
                            {"numer_ks", *rodzaj == 'b' ? "0002" : "0001"},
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
  void kasy(const std::vector<int>& klawisze, bool drukuje = false, const char* rodzaj = "k") {
    db::close_all_areas();
    ekran_->push_keys({term::K_ENTER});
    for (int k : klawisze) ekran_->push_key(k);
    if (drukuje)
      ekran_->while_shown(rt::cp852_to_utf8(rt::_P("do delmotaunko`w: Tak")), [this] { koniec(); });
    else
      koniec();
    cash::Kasa(rodzaj);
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

// KP/31/2026 stands, saved before; it is sent to pay FV 124/2026 and the program is killed at
// a write of that payment: its first (the receipt's mark, before it reaches the table) or its
// second (the mark written). The next start says the receipt stands and is to be sent again,
// never that the change was not saved: entered again, the money would be taken twice.
TEST_F(CashSendingTest, APaymentOfAReceiptKilledIsToldAtTheNextStartBesideTheReceipt) {
  const uint32_t fv = wpis("FV ", "124/2026", "2144.49");
  const uint32_t kp = dokument("KP ", "KP/31/2026", "3000", "FV ", "124/2026");
  for (const int zapis : {1, 2}) {
    SCOPED_TRACE(zapis);
    const testing_support::ChildEnd pisarz = testing_support::run_child([&] {
      db::kill_at_write(zapis);
      // F8, "Delmotaunki"; invoices, FV 124/2026, the form with the receipt's amount, the
      // excess carried, no acknowledgement.
      kasy({term::K_F8, term::K_ENTER, term::K_ENTER, term::K_ENTER, term::K_CTRL_W, term::K_ENTER,
            'N'});
      return true;
    });
    ASSERT_EQ(pisarz.status, 100 + SIGKILL);
    EXPECT_TRUE(testing_support::told_as_follow_up(
        testing_support::told_at_start(),
        {"Dokument KP KP/31/2026 zostal` zapisany,",
         "lecz zapl`ata dokumentu FV 124/2026 z niego nie zostal`a zapisana:",
         "nalex`y go ponownie przesl`ac` do delmotaunko`w."}));
    EXPECT_EQ(do_zaplaty(fv).to_string(), "2144.49");
    EXPECT_EQ(status2(kp), "N");
    db::close_all_areas();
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

// A receipt of 3 000.00 sent to the invoice it names: the invoice window pays the receipt's
// amount, however the form is left. 3 500 typed over it (the invoice owes 3 500.00) is refused
// and put back, left with Enter or Ctrl+W: the invoice is paid 3 000.00 and owes 3 500.00 -
// 3 000.00 = 500.00. Against an invoice of 2 144.49 the over-payment question's "return to
// the form" leaves 2 144.49 in the field: confirmed, that too is refused at the save, and the
// receipt's 3 000.00 carried pays 2 144.49 with 3 000.00 - 2 144.49 = 855.51 as a prepayment.
TEST_F(CashSendingTest, TheInvoiceWindowOfAReceiptPaysTheReceiptsAmount) {
  struct Przypadek {
    const char* nr;
    const char* faktura;
    const char* winna;
    std::vector<int> klawisze;                                 // the form, from its first field
    std::vector<std::pair<const char*, const char*>> wiersze;  // symbol, amount
    const char* zostaje;
  };
  // The document kept, the amount typed (the remark names the receipt: no field).
  const std::vector<int> wpisana{term::K_ENTER, ui::kKeyCtrlY, '3', '5', '0', '0'};
  auto z = [&wpisana](std::vector<int> reszta) {
    std::vector<int> k = wpisana;
    k.insert(k.end(), reszta.begin(), reszta.end());
    return k;
  };
  const Przypadek przypadki[] = {
      // 3 500 typed, left with Enter: the message, the form confirmed, no acknowledgement.
      {"KP/40/2026",
       "140/2026",
       "3500",
       z({term::K_ENTER, term::K_ENTER, term::K_CTRL_W, 'N'}),
       {{"FV ", "3000.00"}},
       "500.00"},
      // The same left with Ctrl+W.
      {"KP/41/2026",
       "141/2026",
       "3500",
       z({term::K_CTRL_W, term::K_ENTER, term::K_CTRL_W, 'N'}),
       {{"FV ", "3000.00"}},
       "500.00"},
      // Confirmed at once; "Powro`t do edycji"; confirmed again: the message; confirmed, the
      // excess carried, no acknowledgement, the rest a prepayment.
      {"KP/42/2026",
       "142/2026",
       "2144.49",
       {term::K_CTRL_W, term::K_RIGHT, term::K_RIGHT, term::K_ENTER, term::K_CTRL_W, term::K_ENTER,
        term::K_CTRL_W, term::K_ENTER, 'N', term::K_ENTER},
       {{"FV ", "2144.49"}, {"Po ", "855.51"}},
       "0.00"},
  };
  size_t wyzej = 0;  // documents above the new one in the list
  for (const Przypadek& p : przypadki) {
    SCOPED_TRACE(p.nr);
    ekran_->pictures.clear();
    const size_t wierszy = wiersze().size();
    const uint32_t fv = wpis("FV ", p.faktura, p.winna);
    const uint32_t kp = dokument("KP ", p.nr, "3000", "FV ", p.faktura);
    // Down to the receipt, F8, "Delmotaunki", invoices, the named invoice in the list.
    std::vector<int> k(wyzej++, term::K_DOWN);
    k.insert(k.end(), {term::K_F8, term::K_ENTER, term::K_ENTER, term::K_ENTER});
    k.insert(k.end(), p.klawisze.begin(), p.klawisze.end());
    kasy(k);
    EXPECT_EQ(widziane("Zapl`ata z dokumentu wynosi 3 000.00 !"), 1);
    auto w = wiersze();
    ASSERT_EQ(w.size(), wierszy + p.wiersze.size());
    for (size_t i = 0; i < p.wiersze.size(); ++i) {
      const auto& r = w[wierszy + i];
      EXPECT_EQ(r.at("dokument").text(), p.wiersze[i].first);
      EXPECT_EQ(r.at("kwota").num().to_string(), p.wiersze[i].second);
      EXPECT_EQ(rt::TRIM(r.at("forma_zapl").text()), "z kasy");
    }
    EXPECT_EQ(do_zaplaty(fv).to_string(), p.zostaje);
    EXPECT_EQ(status2(kp), "T");
  }
}

// A bank receipt of 500.00 (VAT 50.00) with split payment pays invoices marked together as wholes:
// 300.00 + 400.00 = 700.00 is more than the receipt, so the marks are refused and nothing is
// paid; the receipt, left, stays unsent. So whether they are marked in the first list or in
// the invoice form's list (F2).
TEST_F(CashSendingTest, MarkedInvoicesWantingMoreThanTheReceiptAreRefused) {
  struct Przypadek {
    const char* nr;
    std::vector<int> klawisze;  // after the collective question, up to the message
  };
  const Przypadek przypadki[] = {
      // Both marked in the first list, chosen.
      {"BP/43/2026", {' ', ' ', term::K_ENTER}},
      // The first list left; F2 in the form, both marked, chosen.
      {"BP/44/2026", {term::K_ESC, term::K_F2, ' ', ' ', term::K_ENTER}},
  };
  const uint32_t a = wpis("FV ", "150/2026", "300", "PLN", dzien(20), "56.10");
  const uint32_t b = wpis("FV ", "151/2026", "400", "PLN", dzien(20), "74.80");
  size_t wyzej = 0;  // documents above the new one in the list
  for (const Przypadek& p : przypadki) {
    SCOPED_TRACE(p.nr);
    ekran_->pictures.clear();
    const uint32_t kp = dokument("BP ", p.nr, "500", "   ", "", "b");
    {
      db::WorkArea& obr = area("KASA_OBR");
      obr.go_to(kp);
      ASSERT_TRUE(obr.lock_record(kp));
      obr.put("split_pay", true);
      obr.put("kwota_vat", d("50"));
      obr.unlock();
    }
    // Down to the receipt, F8, "Delmotaunki", invoices, collectively; the marks; the
    // message; the form left, not continued.
    std::vector<int> k(wyzej++, term::K_DOWN);
    k.insert(k.end(), {term::K_F8, term::K_ENTER, term::K_ENTER, 'T'});
    k.insert(k.end(), p.klawisze.begin(), p.klawisze.end());
    k.insert(k.end(), {term::K_ENTER, term::K_ESC, 'N'});
    kasy(k, false, "b");
    EXPECT_EQ(widziane("Zapl`ata z dokumentu wynosi 500.00 !"), 1);
    EXPECT_EQ(widziane("Zaznaczone dokumenty wymagaja` 700.00."), 1);
    EXPECT_TRUE(wiersze().empty());
    EXPECT_EQ(do_zaplaty(a).to_string(), "300.00");
    EXPECT_EQ(do_zaplaty(b).to_string(), "400.00");
    EXPECT_EQ(status2(kp), "N");
  }
}

// A payout sent through the transfers kind: its money has left the desk, so no transfer order
// is offered, and what is booked is the payout's money, whatever the payable owes. Left
// without a choice nothing is paid and the payout stays unsent. KW/23/2026 (247.43) chosen
// against AUTOSERW's FZ/5/2026 (153 601.60) pays 247.43 "z kasy" (owes 153 601.60 - 247.43 =
// 153 354.17), never an order's 5 000.00; KW/19/2026 (347.02) against FZ/63/2026 (4 041.23)
// pays 347.02 (owes 3 694.21). Each payout is sent, and the kind ends saying nothing of it is
// left.
TEST_F(CashSendingTest, APayoutThroughTheTransfersKindBooksItsOwnMoneyAndOffersNoOrder) {
  auto przelewow = std::make_shared<int>(0);
  rt::register_procedure("DR_PRZEL", [przelewow](std::span<rt::Value>) {
    ++*przelewow;
    return rt::Value(true);
  });
  rt::declare_public("dm_przel_f", rt::Value(3));
  struct Przypadek {
    const char* nr;
    const char* kwota;
    const char* faktura;
    const char* winna;
    std::vector<int> klawisze;  // in the list of payables
    const char* zostaje;
    const char* wyslany;
    const char* koniec;  // the kind's last word
  };
  const Przypadek przypadki[] = {
      {"KW/19/2026",
       "347.02",
       "63/2026",
       "4041.23",
       {term::K_ENTER, term::K_ENTER},
       "3694.21",
       "T",
       "Kwota dokumentu 347.02 zostal`a jux` rozliczona w cal`os`ci."},
      {"KW/22/2026", "247.43", "4/2026", "153601.60", {term::K_ESC}, "153601.60", "N", ""},
      {"KW/23/2026",
       "247.43",
       "5/2026",
       "153601.60",
       {term::K_ENTER, term::K_ENTER},
       "153354.17",
       "T",
       "Kwota dokumentu 247.43 zostal`a jux` rozliczona w cal`os`ci."},
  };
  size_t wyzej = 0;  // documents above the new one in the list, in the order of their numbers
  for (const Przypadek& p : przypadki) {
    SCOPED_TRACE(p.nr);
    const size_t wierszy = wiersze().size();
    const uint32_t fz = wpis("FZ ", p.faktura, p.winna, "PLN", dzien(20), "0", "     1", "z");
    const uint32_t kw = dokument("KW ", p.nr, p.kwota);
    // Down to the payout, F8, "Delmotaunki", down to "Przelewy".
    std::vector<int> k(wyzej++, term::K_DOWN);
    k.insert(k.end(),
             {term::K_F8, term::K_ENTER, term::K_DOWN, term::K_DOWN, term::K_DOWN, term::K_ENTER});
    k.insert(k.end(), p.klawisze.begin(), p.klawisze.end());
    kasy(k);
    const bool zaplacono = std::string(p.wyslany) == "T";
    auto w = wiersze();
    ASSERT_EQ(w.size(), wierszy + (zaplacono ? 1 : 0));
    if (zaplacono) {
      EXPECT_EQ(rt::TRIM(w.back()["nr_dowodu"].text()), p.faktura);
      EXPECT_EQ(w.back()["kwota"].num().to_string(), p.kwota);
      EXPECT_EQ(rt::TRIM(w.back()["forma_zapl"].text()), "z kasy");
    }
    EXPECT_EQ(do_zaplaty(fz).to_string(), p.zostaje);
    EXPECT_EQ(status2(kw), p.wyslany);
    if (zaplacono) {
      EXPECT_EQ(widziane(p.koniec), 1);
    }
    EXPECT_EQ(widziane("Dokument przelewu w formie wydruku ?"), 0);
    EXPECT_EQ(*przelewow, 0);
    // The next case's payable is the only one open.
    db::WorkArea& delm = area("DELMOTA");
    delm.go_to(fz);
    ASSERT_TRUE(delm.lock_record(fz));
    delm.put("do_zaplaty", rt::Decimal(0));
    delm.unlock();
  }
}

// A payout of 400.00 in the transfers kind pays no more than itself, however many passes:
// FZ 8/2026 (300.00) marked alone takes 300.00 of it; FZ 7/2026 (1 250.00) chosen next takes
// the 400.00 - 300.00 = 100.00 left, not its whole 1 250.00, and owes 1 250.00 - 100.00 =
// 1 150.00; then the kind says the payout is used up and opens no list. Marked with split
// payment (a bank account's payout), FZ 9/2026 (300.00, VAT 56.10) and FZ 10/2026 (150.00, VAT
// 28.05) paid whole want 450.00 of a payout of 400.00: refused, nothing paid, the payout unsent.
TEST_F(CashSendingTest, TheTransfersKindPaysNoMoreThanIsLeftOfThePayout) {
  rt::register_procedure("DR_PRZEL", [](std::span<rt::Value>) { return rt::Value(true); });
  const uint32_t fz7 = wpis("FZ ", "7/2026", "1250", "PLN", dzien(20), "0", "     1", "z");
  const uint32_t fz8 = wpis("FZ ", "8/2026", "300", "PLN", dzien(20), "0", "     1", "z");
  const uint32_t kw = dokument("KW ", "KW/33/2026", "400");
  // F8, "Delmotaunki", "Przelewy"; FZ 8 marked, the spreading list as proposed, not continued;
  // FZ 7 chosen; the message.
  kasy({term::K_F8, term::K_ENTER, term::K_DOWN, term::K_DOWN, term::K_DOWN, term::K_ENTER,
        term::K_DOWN, ' ', term::K_ENTER, term::K_CTRL_W, 'N', term::K_ENTER, term::K_ENTER});
  auto w = wiersze();
  ASSERT_EQ(w.size(), 2u);
  EXPECT_EQ(rt::TRIM(w[0]["nr_dowodu"].text()), "8/2026");
  EXPECT_EQ(w[0]["kwota"].num().to_string(), "300.00");
  EXPECT_EQ(rt::TRIM(w[1]["nr_dowodu"].text()), "7/2026");
  EXPECT_EQ(w[1]["kwota"].num().to_string(), "100.00");
  EXPECT_EQ(rt::TRIM(w[1]["forma_zapl"].text()), "z kasy");
  EXPECT_EQ(do_zaplaty(fz8).to_string(), "0.00");
  EXPECT_EQ(do_zaplaty(fz7).to_string(), "1150.00");
  EXPECT_EQ(widziane("Kwota dokumentu 400.00 zostal`a jux` rozliczona w cal`os`ci."), 1);
  EXPECT_EQ(status2(kw), "T");

  const uint32_t fz9 = wpis("FZ ", "9/2026", "300", "PLN", dzien(20), "56.10", "     1", "z");
  const uint32_t fz10 = wpis("FZ ", "10/2026", "150", "PLN", dzien(20), "28.05", "     1", "z");
  typ("BW ", "z", "0", "0", "3");
  const uint32_t kw2 = dokument("BW ", "BW/34/2026", "400", "   ", "", "b");
  {
    db::WorkArea& obr = area("KASA_OBR");
    obr.go_to(kw2);
    ASSERT_TRUE(obr.lock_record(kw2));
    obr.put("split_pay", true);
    obr.put("kwota_vat", d("40"));
    obr.unlock();
  }
  // F8 on the bank's payout, "Delmotaunki", "Przelewy" (third of the split-payment menu),
  // collectively; FZ 10 and FZ 9 marked (FZ 7 has no VAT to pay and is not listed), chosen;
  // the message; the list left.
  kasy({term::K_F8, term::K_ENTER, term::K_DOWN, term::K_DOWN, term::K_ENTER, 'T', ' ', ' ',
        term::K_ENTER, term::K_ENTER, term::K_ESC},
       false, "b");
  EXPECT_EQ(widziane("Zaznaczone dokumenty wymagaja` 450.00."), 1);
  EXPECT_EQ(wiersze().size(), 2u);
  EXPECT_EQ(do_zaplaty(fz9).to_string(), "300.00");
  EXPECT_EQ(do_zaplaty(fz10).to_string(), "150.00");
  EXPECT_EQ(status2(kw2), "N");
}

// A receipt of 1 000.00 whose first list is left pays, from the invoice form's list (F2),
// FV 1/2026 (300.00) and FV 2/2026 (244.49) marked together, and the rest of the receipt is
// offered as a prepayment. As proposed the marks take 300.00 + 244.49 = 544.49 and the
// prepayment taken is a "Po " row of 1 000.00 - 544.49 = 455.51. With FV 1 lowered to 100.00
// in the spreading list they take 100.00 + 244.49 = 344.49 (FV 1 owes 300.00 - 100.00 =
// 200.00), and the prepayment left says 1 000.00 - 344.49 = 655.51 is unassigned.
TEST_F(CashSendingTest, TheRestOfMarksFromTheInvoiceFormIsOfferedAsAPrepayment) {
  struct Przypadek {
    const char* nr;
    std::vector<int> rozdzielnik;  // in the spreading list, before it is confirmed
    std::vector<int> klawisze;     // in the prepayment form
    const char* fv1;               // paid of FV 1
    const char* fv1_zostaje;
    const char* reszta;
    bool przedplata;
  };
  const Przypadek przypadki[] = {
      // Confirmed; no acknowledgement of the prepayment.
      {"KP/50/2026", {}, {term::K_CTRL_W, 'N'}, "300.00", "0.00", "455.51", true},
      // FV 1 edited to 100; the form left, not continued; the message.
      {"KP/51/2026",
       {term::K_ENTER, ui::kKeyCtrlY, '1', '0', '0', term::K_ENTER},
       {term::K_ESC, 'N', term::K_ENTER},
       "100.00",
       "200.00",
       "655.51",
       false},
  };
  size_t wyzej = 0;  // documents above the new one in the list
  for (const Przypadek& p : przypadki) {
    SCOPED_TRACE(p.nr);
    ekran_->pictures.clear();
    const size_t wierszy = wiersze().size();
    const uint32_t a = wpis("FV ", "1/2026", "300");
    const uint32_t b = wpis("FV ", "2/2026", "244.49");
    const uint32_t kp = dokument("KP ", p.nr, "1000");
    // Down to the receipt, F8, "Delmotaunki", invoices; the first list left; F2 in the form,
    // both invoices marked, chosen; the spreading list confirmed, not continued; no
    // acknowledgement.
    std::vector<int> k(wyzej++, term::K_DOWN);
    k.insert(k.end(), {term::K_F8, term::K_ENTER, term::K_ENTER, term::K_ESC, term::K_F2, ' ', ' ',
                       term::K_ENTER});
    k.insert(k.end(), p.rozdzielnik.begin(), p.rozdzielnik.end());
    k.insert(k.end(), {term::K_CTRL_W, 'N', 'N'});
    k.insert(k.end(), p.klawisze.begin(), p.klawisze.end());
    kasy(k);
    EXPECT_EQ(do_zaplaty(a).to_string(), p.fv1_zostaje);
    EXPECT_EQ(do_zaplaty(b).to_string(), "0.00");
    auto w = wiersze();
    ASSERT_EQ(w.size(), wierszy + (p.przedplata ? 3 : 2));
    EXPECT_EQ(w[wierszy]["kwota"].num().to_string(), p.fv1);
    EXPECT_EQ(w[wierszy + 1]["kwota"].num().to_string(), "244.49");
    if (p.przedplata) {
      EXPECT_EQ(w.back()["dokument"].text(), "Po ");
      EXPECT_EQ(w.back()["kwota"].num().to_string(), p.reszta);
      EXPECT_EQ(rt::TRIM(w.back()["forma_zapl"].text()), "z kasy");
    }
    EXPECT_EQ(
        widziane(
            (std::string("Pozostal`a kwota ") + p.reszta + " nie zostal`a rozliczona").c_str()),
        p.przedplata ? 0 : 1);
    EXPECT_EQ(status2(kp), "T");
  }
}

// Keys of a receipt's first sending: F8, "Delmotaunki", invoices, the only open invoice
// chosen; the receipt's amount confirmed, the excess carried, no acknowledgement;
// "Rezygnacja" for the rest, and its message.
const std::vector<int> kPierwszeWyslanie{
    term::K_F8,    term::K_ENTER, term::K_ENTER, term::K_ENTER, term::K_CTRL_W,
    term::K_ENTER, 'N',           term::K_RIGHT, term::K_ENTER, term::K_ENTER};

// KP/24/2026 of 3 858.62 pays FV/34/2026 (1 130.54) and leaves 3 858.62 - 1 130.54 = 2 728.08.
// Sent again (yes to sending again) to FV/81/2026, which owes 3 777.47, the form proposes the
// 2 728.08 left, not the whole receipt: confirmed as it stands it pays 2 728.08, FV/81 owes
// 3 777.47 - 2 728.08 = 1 049.39, and the receipt has paid 1 130.54 + 2 728.08 = 3 858.62.
TEST_F(CashSendingTest, AReceiptSentAgainPaysWhatIsLeftOfIt) {
  const uint32_t fv34 = wpis("FV ", "FV/34/2026", "1130.54");
  const uint32_t kp = dokument("KP ", "KP/24/2026", "3858.62");
  kasy(kPierwszeWyslanie);
  ASSERT_EQ(do_zaplaty(fv34).to_string(), "0.00");
  const uint32_t fv81 = wpis("FV ", "FV/81/2026", "3777.47");
  // F8, "Delmotaunki", yes to sending again; invoices, FV/81 chosen; the form confirmed as
  // proposed; no acknowledgement.
  kasy({term::K_F8, term::K_ENTER, 'T', term::K_ENTER, term::K_ENTER, term::K_CTRL_W, 'N'});
  EXPECT_EQ(do_zaplaty(fv81).to_string(), "1049.39");
  auto w = wiersze();
  ASSERT_EQ(w.size(), 2u);
  EXPECT_EQ(rt::TRIM(w[0]["nr_dowodu"].text()), "FV/34/2026");
  EXPECT_EQ(w[0]["kwota"].num().to_string(), "1130.54");
  EXPECT_EQ(rt::TRIM(w[1]["nr_dowodu"].text()), "FV/81/2026");
  EXPECT_EQ(w[1]["kwota"].num().to_string(), "2728.08");
  for (auto& r : w) EXPECT_EQ(rt::TRIM(r["uwagi"].text()), "KP  KP/24/2026");
  EXPECT_EQ(status2(kp), "T");
}

// KP/25/2026 of 1 230.00 pays PAPIRUS's FV/900/2026 in full; the invoice is then moved to
// another counterparty, as the register's edit moves it: its payment row goes along, the
// receipt keeps its payer. Sent again to PAPIRUS's FV/110/2026, the receipt is still used up:
// it is told so, FV/110 still owes 16 955.25 and the receipt has paid 1 230.00 once.
TEST_F(CashSendingTest, AReceiptWhosePaidEntryMovedIsNotSentToPayAgain) {
  const uint32_t fv900 = wpis("FV ", "FV/900/2026", "1230.00");
  const uint32_t kp = dokument("KP ", "KP/25/2026", "1230.00");
  kasy(kPierwszeWyslanie);
  ASSERT_EQ(do_zaplaty(fv900).to_string(), "0.00");
  ASSERT_EQ(wiersze().size(), 1u);
  {
    db::WorkArea& e = area("DELMOTA");
    e.go_to(fv900);
    ASSERT_TRUE(e.lock_record(fv900));
    e.put("kontrahent", rt::Value("     2"));
    e.unlock();
    db::WorkArea& p = area("PLATNOSC");
    p.go_to(1);
    ASSERT_TRUE(p.lock_record(1));
    p.put("kontrahent", rt::Value("     2"));
    p.unlock();
  }
  const uint32_t fv110 = wpis("FV ", "FV/110/2026", "16955.25");
  kasy({term::K_F8, term::K_ENTER, 'T', term::K_ENTER});
  EXPECT_EQ(
      widziane("Kwota dokumentu KP KP/25/2026 (1 230.00) zostal`a jux` rozliczona w cal`os`ci !"),
      1);
  EXPECT_EQ(do_zaplaty(fv110).to_string(), "16955.25");
  EXPECT_EQ(wiersze().size(), 1u);
  EXPECT_EQ(status2(kp), "T");
}

// A receipt of 3 000.00 pays FV/123/2026 (2 144.49); sent again as a prepayment, the
// prepayment is the 3 000.00 - 2 144.49 = 855.51 left, and its row names the receipt in its
// remark as the invoice's row does, so a third sending finds the receipt used up: it is told
// so and nothing more is written.
TEST_F(CashSendingTest, AReceiptSentAgainAsAPrepaymentPaysWhatIsLeftOfIt) {
  const uint32_t fv = wpis("FV ", "FV/123/2026", "2144.49");
  const uint32_t kp = dokument("KP ", "KP/26/2026", "3000");
  kasy(kPierwszeWyslanie);
  ASSERT_EQ(do_zaplaty(fv).to_string(), "0.00");
  // F8, "Delmotaunki", yes to sending again; the prepayment kind; the form confirmed as
  // proposed; no acknowledgement. Then once more: the message.
  kasy({term::K_F8, term::K_ENTER, 'T', term::K_DOWN, term::K_DOWN, term::K_ENTER, term::K_CTRL_W,
        'N', term::K_F8, term::K_ENTER, 'T', term::K_ENTER});
  auto w = wiersze();
  ASSERT_EQ(w.size(), 2u);
  EXPECT_EQ(w[0]["kwota"].num().to_string(), "2144.49");
  EXPECT_EQ(w[1]["dokument"].text(), "Po ");
  EXPECT_EQ(w[1]["kwota"].num().to_string(), "855.51");
  for (auto& r : w) EXPECT_EQ(rt::TRIM(r["uwagi"].text()), "KP  KP/26/2026");
  EXPECT_EQ(
      widziane("Kwota dokumentu KP KP/26/2026 (3 000.00) zostal`a jux` rozliczona w cal`os`ci !"),
      1);
  EXPECT_EQ(status2(kp), "T");
}

// A receipt of 0.00 never sent has nothing to send: it is told so, not that its amount was
// settled already, and nothing is written.
TEST_F(CashSendingTest, AReceiptOfNothingHasNothingToSend) {
  wpis("FV ", "FV/123/2026", "2144.49");
  const uint32_t kp = dokument("KP ", "KP/30/2026", "0");
  kasy({term::K_F8, term::K_ENTER, term::K_ENTER});
  EXPECT_EQ(widziane("Dokument KP KP/30/2026 ma kwote` 0.00 - nie ma czego przesl`ac` !"), 1);
  EXPECT_EQ(widziane("rozliczona w cal`os`ci"), 0);
  EXPECT_TRUE(wiersze().empty());
  EXPECT_EQ(status2(kp), "N");
}

// KP/24/2026 of 1 130.54 paid FV/34/2026 whole, but reads unsent: an earlier program was
// stopped between the payment and its mark. Sent again, it is told it is used up, and from then
// on reads sent; nothing is paid twice.
TEST_F(CashSendingTest, AUsedUpReceiptLeftUnmarkedReadsSentWhenSentAgain) {
  const uint32_t fv34 = wpis("FV ", "FV/34/2026", "1130.54");
  const uint32_t kp = dokument("KP ", "KP/24/2026", "1130.54");
  // F8, "Delmotaunki"; invoices, FV/34 chosen; the form confirmed; no acknowledgement.
  kasy({term::K_F8, term::K_ENTER, term::K_ENTER, term::K_ENTER, term::K_CTRL_W, 'N'});
  ASSERT_EQ(do_zaplaty(fv34).to_string(), "0.00");
  {
    db::WorkArea& obr = area("KASA_OBR");
    obr.go_to(kp);
    ASSERT_TRUE(obr.lock_record(kp));
    obr.put("status2", "N");
    obr.unlock();
  }
  kasy({term::K_F8, term::K_ENTER, term::K_ENTER, term::K_ENTER});  // the two messages
  EXPECT_EQ(widziane("Kwota dokumentu KP KP/24/2026 (1 130.54) zostal`a jux` rozliczona w "
                     "cal`os`ci !"),
            1);
  EXPECT_EQ(widziane("Dokument KP KP/24/2026 oznaczono jako przesl`any do delmotaunko`w."), 1);
  EXPECT_EQ(status2(kp), "T");
  EXPECT_EQ(wiersze().size(), 1u);
  EXPECT_EQ(do_zaplaty(fv34).to_string(), "0.00");
}

// The remark of a row a receipt wrote names the receipt; it is shown in the payment view's
// edit, not typed, so a later sending still finds what the receipt paid: KP/26/2026 (3 000.00)
// pays FV/123/2026 (2 144.49), its row's remark cannot be typed over, and sent again as a
// prepayment it pays the 855.51 left, not 3 000.00 once more.
TEST_F(CashSendingTest, TheRemarkThatNamesAReceiptStaysSoASendingAgainPaysOnlyTheRest) {
  wpis("FV ", "FV/123/2026", "2144.49");
  dokument("KP ", "KP/26/2026", "3000");
  kasy(kPierwszeWyslanie);
  {
    // The payment view's edit of the row: the form of payment kept, "wplata" typed after it.
    db::WorkArea& plat = area("PLATNOSC");
    plat.go_to(1);
    db::select_area("PLATNOSC");
    ekran_->push_keys({term::K_ENTER, ui::kKeyCtrlY});
    ekran_->push_text("wplata");
    ekran_->push_keys({term::K_CTRL_W});
    settlement::Ed_plat_u();
    while (ekran_->keys_left() > 0) term::INKEY(term::kNoWait);  // what found no field
    plat.go_to(1);
    EXPECT_EQ(rt::TRIM(plat.get("uwagi").text()), "KP  KP/26/2026");
  }
  // F8, "Delmotaunki", yes to sending again; the prepayment kind; its form as proposed; no
  // acknowledgement.
  kasy({term::K_F8, term::K_ENTER, 'T', term::K_DOWN, term::K_DOWN, term::K_ENTER, term::K_CTRL_W,
        'N'});
  auto w = wiersze();
  ASSERT_EQ(w.size(), 2u);
  EXPECT_EQ(w[1]["dokument"].text(), "Po ");
  EXPECT_EQ(w[1]["kwota"].num().to_string(), "855.51");
}

// A receipt of 1 000.00 pays FV/1/2026 (300.00) and leaves 700.00. Sent again, FV/2/2026
// (200.00) and FV/3/2026 (100.00) marked in the first list take 200.00 + 100.00 = 300.00 of
// the 700.00 left, and the prepayment after them is 700.00 - 300.00 = 400.00, not what the
// whole receipt would leave: 300.00 + 200.00 + 100.00 + 400.00 = 1 000.00.
TEST_F(CashSendingTest, InvoicesMarkedOnASecondSendingLeaveOnlyTheRestToAPrepayment) {
  wpis("FV ", "FV/1/2026", "300");
  dokument("KP ", "KP/27/2026", "1000");
  kasy(kPierwszeWyslanie);
  const uint32_t fv2 = wpis("FV ", "FV/2/2026", "200");
  const uint32_t fv3 = wpis("FV ", "FV/3/2026", "100");
  // F8, "Delmotaunki", yes to sending again; invoices, both marked, chosen; the spreading list
  // as proposed, not continued; no acknowledgement; the prepayment confirmed as proposed, no
  // acknowledgement of it.
  kasy({term::K_F8, term::K_ENTER, 'T', term::K_ENTER, ' ', ' ', term::K_ENTER, term::K_CTRL_W, 'N',
        'N', term::K_CTRL_W, 'N'});
  EXPECT_EQ(do_zaplaty(fv2).to_string(), "0.00");
  EXPECT_EQ(do_zaplaty(fv3).to_string(), "0.00");
  auto w = wiersze();
  ASSERT_EQ(w.size(), 4u);
  EXPECT_EQ(w[0]["kwota"].num().to_string(), "300.00");
  EXPECT_EQ(w[1]["kwota"].num().to_string(), "200.00");
  EXPECT_EQ(w[2]["kwota"].num().to_string(), "100.00");
  EXPECT_EQ(w[3]["dokument"].text(), "Po ");
  EXPECT_EQ(w[3]["kwota"].num().to_string(), "400.00");
}

// A receipt of 200.00 that names the payable FZ/7/2026 (1 250.00) is booked on the payable's
// side as -200.00: FZ/7 owes 1 250.00 + 200.00 = 1 450.00. Sent again, that row counts as the
// 200.00 the receipt paid: nothing is left, the user is told, and no second row is written.
TEST_F(CashSendingTest, AReceiptBookedOnTheOtherSideIsUsedUpByItsTurnedRow) {
  const uint32_t fz = wpis("FZ ", "FZ/7/2026", "1250", "PLN", dzien(20), "0", "     1", "z");
  dokument("KP ", "KP/60/2026", "200", "FZ ", "FZ/7/2026");
  // F8, "Delmotaunki", invoices, FZ/7 in the list, the form confirmed; F8 again,
  // "Delmotaunki", yes to sending again, the message.
  kasy({term::K_F8, term::K_ENTER, term::K_ENTER, term::K_ENTER, term::K_CTRL_W, term::K_F8,
        term::K_ENTER, 'T', term::K_ENTER});
  auto w = wiersze();
  ASSERT_EQ(w.size(), 1u);
  EXPECT_EQ(w[0]["kwota"].num().to_string(), "-200.00");
  EXPECT_EQ(do_zaplaty(fz).to_string(), "1450.00");
  EXPECT_EQ(
      widziane("Kwota dokumentu KP KP/60/2026 (200.00) zostal`a jux` rozliczona w cal`os`ci !"), 1);
}

// A split-payment bank receipt of 500.00 with VAT 50.00 pays FV/9/2026 (300.00, VAT 50.00) whole;
// sent again as a prepayment it carries the 500.00 - 300.00 = 200.00 left and the VAT left,
// 50.00 - 50.00 = 0.00, not the receipt's VAT again.
TEST_F(CashSendingTest, ASplitReceiptSentAgainCarriesOnlyTheVatLeft) {
  wpis("FV ", "FV/9/2026", "300", "PLN", dzien(20), "50");
  const uint32_t kp = dokument("BP ", "BP/61/2026", "500", "   ", "", "b");
  {
    db::WorkArea& obr = area("KASA_OBR");
    obr.go_to(kp);
    ASSERT_TRUE(obr.lock_record(kp));
    obr.put("split_pay", true);
    obr.put("kwota_vat", d("50"));
    obr.unlock();
  }
  // F8, "Delmotaunki", invoices, not collectively; FV/9 chosen, the form confirmed, the excess
  // carried, no acknowledgement, "Rezygnacja", the message. F8 again, "Delmotaunki", yes to
  // sending again, the prepayment kind, the form confirmed, no acknowledgement.
  kasy({term::K_F8, term::K_ENTER, term::K_ENTER, 'N', term::K_ENTER, term::K_CTRL_W, term::K_ENTER,
        'N', term::K_RIGHT, term::K_ENTER, term::K_ENTER, term::K_F8, term::K_ENTER, 'T',
        term::K_DOWN, term::K_ENTER, term::K_CTRL_W, 'N'},
       false, "b");
  auto w = wiersze();
  ASSERT_EQ(w.size(), 2u);
  EXPECT_EQ(w[0]["kwota"].num().to_string(), "300.00");
  EXPECT_EQ(w[0]["kw_podatku"].num().to_string(), "50.00");
  EXPECT_EQ(w[1]["dokument"].text(), "Po ");
  EXPECT_EQ(w[1]["kwota"].num().to_string(), "200.00");
  EXPECT_EQ(w[1]["kw_podatku"].num().to_string(), "0.00");
}

// A payout of 796.82 EUR from a bank account in EUR sent as a prepayment makes one "Pl " row
// of 796.82 EUR naming the payout; sent again, nothing of it is left: the user is told, no
// second row is written, and the payout stays sent.
TEST_F(CashSendingTest, ACurrencyPayoutSentTwiceAsAPrepaymentPaysOnce) {
  typ("KWW", "z", "1", "0", "3");
  {
    db::WorkArea& k = area("KASA");
    k.go_to(bank_);
    ASSERT_TRUE(k.lock_record(bank_));
    k.put("waluta", "EUR");
    k.unlock();
  }
  const uint32_t kw = add("KASA_OBR", {{"przeds", "01 "},
                                       {"zaklad", "01"},
                                       {"typ", "b"},
                                       {"numer_ks", "0002"},
                                       {"dokument", "KWW"},
                                       {"nr_dowodu", "KWW/24/2026"},
                                       {"numer", "     1"},
                                       {"data_ksg", dzien(10)},
                                       {"kontrahent", "     1"},
                                       {"kwota", d("796.82")},
                                       {"kwota_vat", d("0")},
                                       {"split_pay", false},
                                       {"dok_zewn", "Pl "},
                                       {"nr_zewn", ""},
                                       {"status1", "N"},
                                       {"status2", "N"},
                                       {"status3", "N"}});
  // F8, "Delmotaunki", the prepayment kind (the preset), the form confirmed; F8 again,
  // "Delmotaunki", yes to sending again, the message.
  kasy({term::K_F8, term::K_ENTER, term::K_ENTER, term::K_CTRL_W, term::K_F8, term::K_ENTER, 'T',
        term::K_ENTER},
       false, "b");
  auto w = wiersze();
  ASSERT_EQ(w.size(), 1u);
  EXPECT_EQ(w[0]["dokument"].text(), "Pl ");
  EXPECT_EQ(w[0]["kwota"].num().to_string(), "796.82");
  EXPECT_EQ(w[0]["waluta"].text(), "EUR");
  EXPECT_EQ(rt::TRIM(w[0]["uwagi"].text()), "KWW KWW/24/2026");
  EXPECT_EQ(
      widziane("Kwota dokumentu KWW KWW/24/2026 (796.82) zostal`a jux` rozliczona w cal`os`ci !"),
      1);
  EXPECT_EQ(status2(kw), "T");
}

// A currency document sent to the ledger and the register: the payment it books is in the
// ledger at the rate the document was posted at, so its exchange difference takes that rate.
class WalutowaWyplataTest : public CashSendingTest {
 protected:
  void SetUp() override {
    CashSendingTest::SetUp();
    suite::NADAJ_UPRAWNIENIE("KOWALSKI", "042");
    rt::set_var("p_fk", true);
    rt::set_var("dm_fk", 1);
    rt::register_procedure("DO_EFKI",
                           [](std::span<rt::Value> a) { return rt::Value(suite::DO_EFKI(a)); });
    typ("FI ", "z", "1", "1");
    typ("BWW", "z", "1", "0", "3");
    typ("BPW", "s", "1", "0", "3");
    db::WorkArea& k = area("KASA");
    k.go_to(bank_);
    EXPECT_TRUE(k.lock_record(bank_));
    k.put("waluta", "EUR");
    k.unlock();
    // The day before the purchase; the payment's day before: average 4.2805, the bank sells
    // the euro at 4.3105 and buys it at 4.2505.
    kurs("K11", dzien(11), "4.3133", "4.2533", "4.2833");
    kurs("K13", dzien(13), "4.3105", "4.2505", "4.2805");
  }
  // A currency document of the bank paying `nr` in full on the 14th, with both sent flags
  // `status` (blank for one made from a statement).
  uint32_t dokument_bankowy(const char* sym, const char* nr, const char* kwota,
                            const char* dok_zewn, const char* nr_zewn, const char* status) {
    return add("KASA_OBR", {{"przeds", "01 "},
                            {"zaklad", "01"},
                            {"typ", "b"},
                            {"numer_ks", "0002"},
                            {"dokument", sym},
                            {"nr_dowodu", nr},
                            {"numer", "     1"},
                            {"data_ksg", dzien(14)},
                            {"kontrahent", "     1"},
                            {"kwota", d(kwota)},
                            {"kwota_vat", d("0")},
                            {"split_pay", false},
                            {"dok_zewn", dok_zewn},
                            {"nr_zewn", nr_zewn},
                            {"data_zewn", dzien(12)},
                            {"status1", status},
                            {"status2", status},
                            {"status3", "N"}});
  }
  uint32_t faktura(const char* dok, const char* nr, const char* kwota, const char* kier) {
    return add("DELMOTA", {{"przeds", "01 "},
                           {"zaklad", "01"},
                           {"oper_kier", kier},
                           {"kontrahent", "     1"},
                           {"dokument", dok},
                           {"nr_dowodu", nr},
                           {"waluta", "EUR"},
                           {"wartosc", d(kwota)},
                           {"do_zaplaty", d(kwota)},
                           {"data_dok", dzien(12)},
                           {"data_sp", dzien(12)},
                           {"data_plat", dzien(26)},
                           {"delm_odn", "    77"}});
  }
  // A document of 1 000.00 EUR dated the 12th in the ledger at `pln`, as its save posts it.
  void posting_dokumentu(const char* sym, const std::string& nr, const char* pln) {
    rt::PrivateFrame ramka;
    ramka.declare("_wartosc", d(pln));
    std::vector<rt::Value> a{"", "r", "     1", nr, sym, dzien(12)};
    a.resize(20);
    a[18] = "EUR";
    a[19] = d("1000");
    ASSERT_TRUE(suite::DO_EFKI(a));
  }
  // The journal's PLN of the rows after `od`, in order.
  std::vector<std::string> dziennik(uint32_t od) {
    std::vector<std::string> out;
    db::WorkArea& fk = area("FK_DZIEN");
    for (uint32_t r = od + 1; r <= fk.lastrec(); ++r) {
      fk.go_to(r);
      // A cash or bank document posts its PLN as a receipt's or a payout's.
      out.push_back((fk.get("wart_pln").num() + fk.get("wart_wpl").num() + fk.get("wart_wyp").num())
                        .to_string());
    }
    return out;
  }

  // The roads a payment comes by: the payment screen; a bank document sent to the ledger and
  // the register together (one typed, or one made from a statement, whose flags are blank); one
  // sent to the ledger first and to the register after; one whose payment was given up and that
  // is sent to the register again; one sent to the register first and to the ledger after.
  enum class Droga { ekran, razem, wyciag, osobno, ponownie, odwrotnie };
  struct Zaplata {
    Droga droga;
    const char* sym;  // the document paid, "FE " and "Do " receivables, "FI " a payable
    const char* pln;  // what its own posting holds for its 1 000.00 EUR
    std::vector<int> dzien_kursu;  // the answer to the choice of days, when it is offered
    const char* id_dok;            // the rate row of the document's day of the difference
    const char* id_zap;            // the payment's rate row
    int kurs_walut;
    std::vector<std::string> fk;  // the journal: the document, the payment, the difference
  };
  // The payment screen's payment of `kwota` EUR on the 14th of the entry `wpis`.
  void na_ekranie(uint32_t wpis, bool naleznosc, const char* sym, const std::string& nr,
                  const char* kwota) {
    na_wpisie(wpis);
    p_.kier = naleznosc ? "Nal" : "Zob";
    p_.dokument = sym;
    p_.nr_dowodu = nr;
    p_.wal = "EUR";
    p_.d_zapl = dzien(14);
    p_.wplata = d(kwota);
  }
  // A document of 1 000.00 EUR dated the 12th, in the ledger at `z.pln`, paid in full on the
  // 14th by `z.droga`, with yes to settling the difference, the document day's rate as proposed,
  // the payment day's as held and no annex. The entry is paid and names `z.id_dok`, the payment
  // row names its rate, and the journal nets to 0.00: a receivable's posting less the payment
  // plus its difference, a payable's less the payment less its difference.
  void zaplac(const Zaplata& z) {
    const bool naleznosc = std::string(z.sym) != "FI ";
    const std::string nr = rt::TRIM(z.sym) + "/" + std::to_string(++zaplat_) + "/2026";
    SCOPED_TRACE(nr);
    const uint32_t wpis = faktura(z.sym, nr.c_str(), "1000", naleznosc ? "s" : "z");
    const uint32_t przed = area("FK_DZIEN").lastrec();
    posting_dokumentu(z.sym, nr, z.pln);
    const std::vector<int> roznica{term::K_ENTER, term::K_ENTER, term::K_ENTER, 'N'};
    if (z.droga == Droga::ekran) {
      na_ekranie(wpis, naleznosc, z.sym, nr, "1000");
      for (int k : z.dzien_kursu) ekran_->push_key(k);
      for (int k : roznica) ekran_->push_key(k);
      ASSERT_TRUE(payments::zapis_zapl(p_, false, 0, nullptr, false, std::nullopt));
      EXPECT_EQ(ekran_->keys_left(), 0u);
    } else {
      const std::string bsym = naleznosc ? "BPW" : "BWW";
      const std::string bnr = "B/" + std::to_string(10 + zaplat_);
      const uint32_t bank = dokument_bankowy(bsym.c_str(), bnr.c_str(), "1000", z.sym, nr.c_str(),
                                             z.droga == Droga::wyciag ? " " : "N");
      // Down to it: the list holds the bank documents by symbol and number.
      const auto wyzej = std::count_if(bankowe_.begin(), bankowe_.end(),
                                       [&](const std::string& b) { return b < bsym + bnr; });
      bankowe_.push_back(bsym + bnr);
      std::vector<int> k(static_cast<size_t>(wyzej), term::K_DOWN);
      // The kind the document names; the document; the form confirmed with the amount; no
      // acknowledgement of a receivable; the day of the payment's rate, when the payment decides
      // it.
      std::vector<int> dialog{term::K_ENTER, term::K_ENTER, term::K_CTRL_W};
      if (naleznosc) dialog.push_back('N');
      if (z.droga == Droga::odwrotnie)
        dialog.insert(dialog.end(), z.dzien_kursu.begin(), z.dzien_kursu.end());
      dialog.insert(dialog.end(), roznica.begin(), roznica.end());
      // F8 and "Fk+Delmotaunki", or "Fk" first and "Delmotaunki" after, or the reverse.
      if (z.droga == Droga::odwrotnie) {
        k.insert(k.end(), {term::K_F8, term::K_DOWN, term::K_DOWN, term::K_ENTER});
        k.insert(k.end(), dialog.begin(), dialog.end());
        k.insert(k.end(), {term::K_F8, term::K_DOWN, term::K_ENTER});
      } else if (z.droga == Droga::osobno) {
        k.insert(k.end(), {term::K_F8, term::K_DOWN, term::K_ENTER});
        k.insert(k.end(), z.dzien_kursu.begin(), z.dzien_kursu.end());
        k.insert(k.end(), {term::K_F8, term::K_DOWN, term::K_DOWN, term::K_ENTER});
      } else if (z.droga == Droga::ponownie) {
        k.insert(k.end(), {term::K_F8, term::K_ENTER});
        k.insert(k.end(), z.dzien_kursu.begin(), z.dzien_kursu.end());
        k.insert(k.end(), {term::K_ESC});
        k.insert(k.end(), {term::K_F8, term::K_DOWN, term::K_DOWN, term::K_ENTER});
      } else {
        k.insert(k.end(), {term::K_F8, term::K_ENTER});
        k.insert(k.end(), z.dzien_kursu.begin(), z.dzien_kursu.end());
      }
      if (z.droga != Droga::odwrotnie) k.insert(k.end(), dialog.begin(), dialog.end());
      kasy(k, false, "b");
      EXPECT_EQ(status2(bank), "T");
    }
    EXPECT_EQ(do_zaplaty(wpis).to_string(), "0.00");
    EXPECT_EQ(rt::TRIM(area("DELMOTA").get("id_kurs").text()), z.id_dok);
    db::WorkArea& plat = area("PLATNOSC");
    plat.go_to(plat.lastrec());
    EXPECT_EQ(rt::TRIM(plat.get("nr_dowodu").text()), nr);
    EXPECT_EQ(rt::TRIM(plat.get("id_kurs").text()), z.id_zap);
    EXPECT_EQ(plat.get("kurs_walut").num(), rt::Decimal(z.kurs_walut));
    std::vector<std::string> fk = dziennik(przed);
    // Sent to the ledger last, the bank document's posting follows the difference.
    if (z.droga == Droga::odwrotnie && fk.size() == 3) std::swap(fk[1], fk[2]);
    ASSERT_EQ(fk, z.fk);
    const rt::Decimal roznica_fk = d(fk[2].c_str());
    EXPECT_EQ(
        (d(fk[0].c_str()) - d(fk[1].c_str()) + (naleznosc ? roznica_fk : -roznica_fk)).to_string(),
        "0.00");
    // The difference names the payment row it was realised by, on every road.
    const std::vector<suite::RoznicaFk> roznice = suite::ROZNICE_KURSOWE_FK("     1", z.sym, nr);
    ASSERT_EQ(roznice.size(), 1u);
    EXPECT_EQ(roznice.front().platnosc, plat.lastrec());
  }

  int zaplat_ = 0;
  std::vector<std::string> bankowe_;  // the bank documents the cases before added
};

// A document of 1 000.00 EUR dated the 12th is in the ledger at the average of the 11th, 4.2833
// (4 283.30), and is paid in full on the 14th, whose rate row is the 13th's (average 4.2805, the
// bank buys the euro at 4.2505 and sells it at 4.3105), by every road a payment comes by: the
// payment screen, a bank document sent to the ledger and the register together (one typed, one
// made from a statement, one paying an interest note), and one sent to the ledger first and to
// the register after. The payment is posted at the rate the firm's setting names for the side
// of the document it pays, and its difference takes that rate:
// - dm_kurs 1, receivable: 1 000 x 4.2505 = 4 250.50, difference 4 250.50 - 4 283.30 = -32.80;
// - dm_kurs 1, payable: 1 000 x 4.3105 = 4 310.50, difference 4 283.30 - 4 310.50 = -27.20;
// - dm_kurs 2: 1 000 x 4.2805 = 4 280.50, difference -2.80 (receivable) or +2.80 (payable).
// The order of sending changes nothing: a document sent to the ledger alone is posted at the
// rate its payment will take, of the side of the document it names, and the payment it books
// later takes that rate from the journal; one sent to the register first pays at that rate and is
// posted later at the rate its payment took. One sent to both whose payment was given up (Esc at
// the kind menu) stays posted at the bank's rate, and the payment of its sending again takes that
// rate from the journal. Every road nets to 0.00:
// a receivable's 4 283.30 less the payment plus its difference, a payable's 4 283.30 less the
// payment less its difference.
TEST_F(WalutowaWyplataTest, EveryRoadPostsAPaymentAndItsDifferenceAtTheRateTheSettingNames) {
  typ("Do ", "s", "1", "1");
  struct Przypadek {
    Droga droga;
    int dm_kurs;
    const char* sym;
    int kurs_walut;
    std::vector<std::string> fk;
  };
  const std::vector<std::string> sprzedaz{"4283.30", "4250.50", "-32.80"},
      zakup{"4283.30", "4310.50", "-27.20"}, sred_s{"4283.30", "4280.50", "-2.80"},
      sred_z{"4283.30", "4280.50", "2.80"};
  const Przypadek przypadki[] = {
      {Droga::ekran, 1, "FE ", 2, sprzedaz},     {Droga::ekran, 1, "FI ", 1, zakup},
      {Droga::ekran, 2, "FE ", 3, sred_s},       {Droga::ekran, 2, "FI ", 3, sred_z},
      {Droga::razem, 1, "FE ", 2, sprzedaz},     {Droga::razem, 1, "FI ", 1, zakup},
      {Droga::razem, 2, "FE ", 3, sred_s},       {Droga::razem, 2, "FI ", 3, sred_z},
      {Droga::wyciag, 1, "FE ", 2, sprzedaz},    {Droga::wyciag, 1, "FI ", 1, zakup},
      {Droga::wyciag, 2, "FE ", 3, sred_s},      {Droga::wyciag, 2, "FI ", 3, sred_z},
      {Droga::razem, 1, "Do ", 2, sprzedaz},     {Droga::razem, 2, "Do ", 3, sred_s},
      {Droga::osobno, 1, "FE ", 2, sprzedaz},    {Droga::osobno, 1, "FI ", 1, zakup},
      {Droga::osobno, 2, "FE ", 3, sred_s},      {Droga::osobno, 2, "FI ", 3, sred_z},
      {Droga::ponownie, 1, "FE ", 2, sprzedaz},  {Droga::ponownie, 1, "FI ", 1, zakup},
      {Droga::odwrotnie, 1, "FE ", 2, sprzedaz}, {Droga::odwrotnie, 1, "FI ", 1, zakup},
      {Droga::odwrotnie, 2, "FE ", 3, sred_s},   {Droga::odwrotnie, 2, "FI ", 3, sred_z},
  };
  const char* const nazwy[] = {
      "payment screen",        "ledger and register",          "statement's document",
      "ledger, then register", "payment given up, sent again", "register, then ledger"};
  for (const Przypadek& c : przypadki) {
    SCOPED_TRACE(std::string(nazwy[static_cast<int>(c.droga)]) + ", dm_kurs " +
                 std::to_string(c.dm_kurs));
    rt::set_var("dm_kurs", c.dm_kurs);
    zaplac({c.droga, c.sym, "4283.30", {}, "K11", "K13", c.kurs_walut, c.fk});
  }
}

// With the choice of the day's rate (dm_waldzis) and dm_kurs 1: the document of 1 000.00 EUR
// dated the 12th was saved at the 12th's own average, 4.2850, picked over the 11th's (4 285.00).
// Its payment on the 14th is offered the rates it will be posted at, the bank's of the
// document's side of the 14th and of the 13th, once, whichever part is sent first, and the
// 13th's is picked: a receivable at 4.2505 (4 250.50), a payable at 4.3105 (4 310.50). A document
// sent to the ledger alone is offered the same rates, and the 14th's is picked, 4.2600 (4 260.00)
// or 4.3200 (4 320.00); the payment it books later takes it without asking again, as the posting
// of a document sent to the register first takes its payment's. The difference takes the rate
// the document was posted at, the 12th's, and that of the payment:
// - receivable: 4 250.50 - 4 285.00 = -34.50; the 14th's, 4 260.00 - 4 285.00 = -25.00;
// - payable: 4 285.00 - 4 310.50 = -25.50; the 14th's, 4 285.00 - 4 320.00 = -35.00;
// so every one nets to 0.00, where the 11th's rate proposed for the document's day would leave
// 1.70 on it.
TEST_F(WalutowaWyplataTest, TheRateDayPickedIsTheRateThePostingAndTheDifferenceKeep) {
  rt::set_var("dm_waldzis", true);
  kurs("K12", dzien(12), "4.3150", "4.2550", "4.2850");
  kurs("K14", dzien(14), "4.3200", "4.2600", "4.2900");
  // The 13th picked (the second), or the 14th (the first) for the document sent apart.
  const std::vector<int> trzynasty{term::K_RIGHT, term::K_ENTER}, czternasty{term::K_ENTER};
  struct Przypadek {
    Droga droga;
    const char* sym;
    const char* oferta;  // the choice of days, as shown
    const char* id_zap;
    int kurs_walut;
    std::vector<std::string> fk;
  };
  const std::vector<std::string> sprzedaz{"4285.00", "4250.50", "-34.50"},
      zakup{"4285.00", "4310.50", "-25.50"};
  const Przypadek przypadki[] = {
      {Droga::ekran, "FE ", "14.03.2026:    4.2600", "K13", 2, sprzedaz},
      {Droga::ekran, "FI ", "14.03.2026:    4.3200", "K13", 1, zakup},
      {Droga::razem, "FE ", "14.03.2026:    4.2600", "K13", 2, sprzedaz},
      {Droga::razem, "FI ", "14.03.2026:    4.3200", "K13", 1, zakup},
      {Droga::odwrotnie, "FE ", "14.03.2026:    4.2600", "K13", 2, sprzedaz},
      {Droga::odwrotnie, "FI ", "14.03.2026:    4.3200", "K13", 1, zakup},
      {Droga::osobno, "FE ", "14.03.2026:    4.2600", "K14", 2, {"4285.00", "4260.00", "-25.00"}},
      {Droga::osobno, "FI ", "14.03.2026:    4.3200", "K14", 1, {"4285.00", "4320.00", "-35.00"}},
  };
  for (const Przypadek& c : przypadki) {
    ekran_->pictures.clear();
    zaplac({c.droga, c.sym, "4285.00", c.droga == Droga::osobno ? czternasty : trzynasty, "K12",
            c.id_zap, c.kurs_walut, c.fk});
    // Offered once, at the payment's posting or the document's.
    EXPECT_EQ(widziane(c.oferta), 1) << c.sym;
    EXPECT_EQ(widziane("Kurs waluty EUR z dnia:"), 1) << c.sym;
  }
}

// One currency document paid twice on one day with one amount, each payment with its own
// exchange difference: FE/10/2026 of 1 000.00 EUR dated the 12th, in the ledger at the 12th's
// average 4.2850 (4 285.00), paid 500.00 EUR twice on the 14th by the payment screen, the first
// at the 13th's buying rate 4.2505 picked (2 125.25, difference 2 125.25 - 2 142.50 = -17.25),
// the second at the 14th's 4.2600 (2 130.00, difference 2 130.00 - (4 285.00 - 2 142.50) =
// -12.50). Each deleted in turn in the payment view: its question names its own difference, and
// its posting and difference alone go back out, the other's staying in the ledger.
TEST_F(WalutowaWyplataTest, EachOfTwoPaymentsOfOneDayAndAmountTakesBackItsOwnDifference) {
  // The day of the rate picked; yes to settling the difference, both rates as proposed; the
  // payment that pays the document off is offered the annex (no).
  const std::vector<int> trzynasty{term::K_RIGHT, term::K_ENTER, term::K_ENTER, term::K_ENTER,
                                   term::K_ENTER},
      czternasty{term::K_ENTER, term::K_ENTER, term::K_ENTER, term::K_ENTER, 'N'};
  for (const bool pierwsza : {true, false}) {
    SCOPED_TRACE(pierwsza ? "the first deleted" : "the second deleted");
    TearDown();
    SetUp();
    rt::set_var("dm_waldzis", true);
    kurs("K12", dzien(12), "4.3150", "4.2550", "4.2850");
    kurs("K14", dzien(14), "4.3200", "4.2600", "4.2900");
    const uint32_t wpis = faktura("FE ", "FE/10/2026", "1000", "s");
    posting_dokumentu("FE ", "FE/10/2026", "4285.00");
    for (const std::vector<int>* klawisze : {&trzynasty, &czternasty}) {
      na_ekranie(wpis, true, "FE ", "FE/10/2026", "500");
      for (int k : *klawisze) ekran_->push_key(k);
      ASSERT_TRUE(payments::zapis_zapl(p_, false, 0, nullptr, false, std::nullopt));
      EXPECT_EQ(ekran_->keys_left(), 0u);
      db::close_all_areas();
    }
    ASSERT_EQ(dziennik(1), (std::vector<std::string>{"2125.25", "-17.25", "2130.00", "-12.50"}));
    ekran_->pictures.clear();
    {
      rt::PrivateFrame f;
      f.declare("_oper_kier", "s");
      for (const char* t : {"DELMOTA", "PLATNOSC", "KONTRAHE", "KASA", "KASA_OBR", "DOKUMENT"})
        area(t);
      na_wpisie(wpis);
      // Up to the first row, or down to the second.
      ekran_->push_keys({pierwsza ? term::K_UP : term::K_DOWN, term::K_DEL, 'T', term::K_ESC, 'N'});
      settlement::podl_plat(nullptr);
      EXPECT_EQ(ekran_->keys_left(), 0u);
      db::close_all_areas();
    }
    area("PLATNOSC").go_to(pierwsza ? 1 : 2);
    ASSERT_TRUE(area("PLATNOSC").deleted());
    const char* wlasna = pierwsza ? "-17.25" : "-12.50";
    EXPECT_EQ(widziane((std::string("ro`x`nica kursowa ") + wlasna).c_str()), 1);
    EXPECT_EQ(
        widziane((std::string("ro`x`nica kursowa ") + (pierwsza ? "-12.50" : "-17.25")).c_str()),
        0);
    // The reversals take back the deleted payment's posting and its own difference.
    EXPECT_EQ(dziennik(5), pierwsza ? (std::vector<std::string>{"-2125.25", "17.25"})
                                    : (std::vector<std::string>{"-2130.00", "12.50"}));
  }
}

// With the choice of the day's rate, an interest document of 100.00 EUR paid on the 14th is
// asked the day once: its payment is posted at the 13th's rate picked (the bank's buying rate,
// 100 x 4.2505 = 425.05), and the book takes that day's average, 100 x 4.2805 = 428.05, without
// asking again.
TEST_F(WalutowaWyplataTest, APaidInterestDocumentIsBookedAtTheDayItsPaymentWasPostedAt) {
  rt::set_var("dm_waldzis", true);
  rt::set_var("p_ksiega", true);
  rt::set_var("dm_ksieg", 1);
  kurs("K14", dzien(14), "4.3200", "4.2600", "4.2900");
  na_ekranie(faktura("Oo ", "Oo/1/2026", "100", "s"), true, "Oo ", "Oo/1/2026", "100");
  // The 13th (the second); the book's date and amount, description, column and its message.
  for (int k :
       {term::K_RIGHT, term::K_ENTER, term::K_CTRL_W, term::K_CTRL_W, term::K_ENTER, term::K_ENTER})
    ekran_->push_key(k);
  ASSERT_TRUE(payments::zapis_zapl(p_, false, 0, nullptr, false, std::nullopt));
  EXPECT_EQ(ekran_->keys_left(), 0u);
  EXPECT_EQ(widziane("Kurs waluty EUR z dnia:"), 1);
  EXPECT_EQ(dziennik(0), (std::vector<std::string>{"425.05"}));
  ASSERT_EQ(ile("KSIEGUJ"), 1u);
  EXPECT_EQ(ostatnie("KSIEGUJ")[7].num().to_string(), "428.05");
}

// TRADEX's FE/10/2026, 6 516.54 EUR sold on the 10th at the average 4.2621 of the 9th
// (27 774.15 booked), is paid in full by a receipt into the EUR account on the 14th, sent to
// the ledger and the register: the receipt is posted at the 13th's sale-side rate, 4.2505
// (6 516.54 x 4.2505 = 27 698.553, 27 698.55). The user picks the 11th's rate for the payment
// day: the dialog tells that the payment was posted at the 13th's rate and puts it back, so the
// difference is 27 698.55 - 27 774.15 = -75.60 (a receivable paid with less) and the journal
// nets to 0.00.
TEST_F(WalutowaWyplataTest, TheRateOfTheDayPaidOnIsTheOneTheReceiptWasPostedAt) {
  kurs("K9", dzien(9), "4.2921", "4.2321", "4.2621");
  const uint32_t fe = faktura("FE ", "FE/10/2026", "6516.54", "s");
  {
    area("DELMOTA").go_to(fe);
    ASSERT_TRUE(area("DELMOTA").lock_record(fe));
    area("DELMOTA").put("data_dok", dzien(10));
    area("DELMOTA").put("data_sp", dzien(10));
    area("DELMOTA").unlock();
  }
  const uint32_t bpw = dokument_bankowy("BPW", "BPW/23/2026", "6516.54", "FE ", "FE/10/2026", "N");
  {
    rt::PrivateFrame ramka;
    ramka.declare("_wartosc", d("27774.15"));
    std::vector<rt::Value> a{"", "r", "     1", "FE/10/2026", "FE ", dzien(10)};
    a.resize(20);
    a[18] = "EUR";
    a[19] = d("6516.54");
    ASSERT_TRUE(suite::DO_EFKI(a));
  }
  // F8, "Fk+Delmotaunki"; invoices; FE/10 chosen; the form confirmed; no acknowledgement; yes
  // to settling the difference; the sale day's rate as proposed; the 11th's picked from the list
  // for the payment day (the second, the newest first), Ctrl+W; the message; accepted as put back;
  // no annex.
  kasy({term::K_F8, term::K_ENTER, term::K_ENTER, term::K_ENTER, term::K_CTRL_W, 'N', term::K_ENTER,
        term::K_ENTER, term::K_F2, term::K_DOWN, term::K_ENTER, term::K_ENTER, term::K_ENTER,
        term::K_ENTER, 'N'},
       false, "b");
  EXPECT_EQ(do_zaplaty(fe).to_string(), "0.00");
  EXPECT_EQ(status2(bpw), "T");
  EXPECT_EQ(widziane("Zapl`ata zostal`a zaksie`gowana w FK po kursie z dnia 13.03.2026."), 1);
  const std::vector<std::string> fk = dziennik(0);
  ASSERT_EQ(fk, (std::vector<std::string>{"27774.15", "27698.55", "-75.60"}));
  EXPECT_EQ((d(fk[1].c_str()) - d(fk[0].c_str()) - d(fk[2].c_str())).to_string(), "0.00");
}

// With dm_kurs 1, a receipt of 1 000.00 EUR on the 14th that names the payable FI/1/2026 (1 000.00
// EUR, purchased on the 12th at the 11th's average 4.2833: 4 283.30) is a payment of the payable,
// booked on its side as -1 000.00 (FI/1 then owes 2 000.00): it takes the purchase-side rate of the
// 13th, 4.3105, sent to both at once or to the register first and to the ledger after. The
// receipt is posted at 1 000 x 4.3105 = 4 310.50, and the difference of the payable's -1 000.00
// is -4 283.30 - (-4 310.50) = +27.20.
TEST_F(WalutowaWyplataTest, AReceiptPayingAPayableTakesThePurchaseSideRateInEitherOrder) {
  rt::set_var("dm_kurs", 1);
  // Yes to settling the difference, both rates as proposed; FI/1 is not paid up: no annex.
  const std::vector<int> dialog{term::K_ENTER, term::K_ENTER, term::K_CTRL_W,
                                term::K_ENTER, term::K_ENTER, term::K_ENTER};
  struct Przypadek {
    const char* nazwa;
    std::vector<int> przed, po;  // F8 and the parts chosen before the dialog and after it
  };
  const Przypadek przypadki[] = {
      {"ledger and register", {term::K_F8, term::K_ENTER}, {}},
      {"register, then ledger",
       {term::K_F8, term::K_DOWN, term::K_DOWN, term::K_ENTER},
       {term::K_F8, term::K_DOWN, term::K_ENTER}},
  };
  for (const Przypadek& c : przypadki) {
    SCOPED_TRACE(c.nazwa);
    TearDown();
    SetUp();
    rt::set_var("dm_kurs", 1);
    const uint32_t fi = faktura("FI ", "FI/1/2026", "1000", "z");
    posting_dokumentu("FI ", "FI/1/2026", "4283.30");
    const uint32_t bpw = dokument_bankowy("BPW", "B/1", "1000", "FI ", "FI/1/2026", "N");
    std::vector<int> k = c.przed;
    k.insert(k.end(), dialog.begin(), dialog.end());
    k.insert(k.end(), c.po.begin(), c.po.end());
    kasy(k, false, "b");
    EXPECT_EQ(status2(bpw), "T");
    EXPECT_EQ(area("KASA_OBR").get("status1").text(), "T");
    EXPECT_EQ(do_zaplaty(fi).to_string(), "2000.00");
    db::WorkArea& plat = area("PLATNOSC");
    plat.go_to(plat.lastrec());
    EXPECT_EQ(plat.get("kwota").num().to_string(), "-1000.00");
    EXPECT_EQ(rt::TRIM(plat.get("id_kurs").text()), "K13");
    EXPECT_EQ(plat.get("kurs_walut").num(), rt::Decimal(1));
    std::vector<std::string> fk = dziennik(1);
    std::sort(fk.begin(), fk.end());
    EXPECT_EQ(fk, (std::vector<std::string>{"27.20", "4310.50"}));
  }
}

// With dm_kurs 1, BWW/1 of 2 000.00 EUR on the 14th, naming FI/1/2026 (1 010.00 EUR), is sent to
// both and pays FI/1 alone: it is posted at the 13th's purchase-side rate, 2 000 x 4.3105 =
// 8 621.00, and the 990.00 left of it stays unpaid. FI/1 moved to BIOFARM takes its share of the
// posting along (8 621.00 x 1 010 / 2 000 = 4 353.61), and the payer keeps 8 621.00 - 4 353.61 =
// 4 267.39 of it. Sent again for its rest, it pays FI/2/2026 (990.00 EUR, purchased at the 11th's
// 4.2833: 4 240.47) at the rate it took, 4.3105: 990 x 4.3105 = 4 267.40, difference 4 240.47 -
// 4 267.40 = -26.93; not at the average, which the payer's 4 267.39 alone would give.
TEST_F(WalutowaWyplataTest, ADocumentWhosePaidEntryMovedPaysItsRestAtTheRateItTook) {
  rt::set_var("dm_kurs", 1);
  add("KONTRAHE", {{"przeds", "01 "},
                   {"kontrahent", "     2"},
                   {"skrot", "BIOFARM"},
                   {"nazwa", "Biofarm S.A."}});
  const uint32_t fi1 = faktura("FI ", "FI/1/2026", "1010", "z");
  const uint32_t fi2 = faktura("FI ", "FI/2/2026", "990", "z");
  // Each entry its own link, which a move carries along.
  for (auto [rec, link] : {std::pair{fi1, "    91"}, std::pair{fi2, "    92"}}) {
    db::WorkArea& e = area("DELMOTA");
    e.go_to(rec);
    ASSERT_TRUE(e.lock_record(rec));
    e.put("delm_odn", link);
    e.unlock();
  }
  for (auto [nr, pln, wal] :
       {std::tuple{"FI/1/2026", "4326.13", "1010"}, std::tuple{"FI/2/2026", "4240.47", "990"}}) {
    rt::PrivateFrame ramka;
    ramka.declare("_wartosc", d(pln));
    std::vector<rt::Value> a{"", "r", "     1", nr, "FI ", dzien(12)};
    a.resize(20);
    a[18] = "EUR";
    a[19] = d(wal);
    ASSERT_TRUE(suite::DO_EFKI(a));
  }
  const uint32_t bww = dokument_bankowy("BWW", "B/1", "2000", "FI ", "FI/1/2026", "N");
  kasy({term::K_F8, term::K_ENTER, term::K_ENTER, ' ', term::K_ENTER, term::K_CTRL_W, 'N',
        term::K_ENTER, term::K_ENTER, term::K_ENTER, 'N', term::K_ESC, 'N', term::K_ENTER},
       false, "b");
  ASSERT_EQ(do_zaplaty(fi1).to_string(), "0.00");
  // The register's edit moving FI/1 to BIOFARM, the old entry removed ("Tak").
  {
    db::close_all_areas();
    ASSERT_TRUE(
        db::_OPEN_SET("DOKUMENT | DELMOTA | WALUTY | PLATNOSC | KSIEGA | KONTRAHE", "SSSSSS"));
    rt::PrivateFrame f;
    f.declare("_oper_kier", "z");
    na_wpisie(fi1);
    settlement::Wpis w;
    settlement::wpis_z_biezacego(w, settlement::Wpis::Tryb::Edycja);
    w.oper_kier = "z";
    w.nr_kont = "     2";
    ekran_->push_keys({term::K_ENTER});
    ASSERT_EQ(settlement::zapisz_wpis(w), settlement::PoZapisie::Zapisano);
    EXPECT_EQ(ekran_->keys_left(), 0u);
    db::close_all_areas();
  }
  std::string dekret;
  for (const suite::MiejsceDekretu& m :
       suite::DEKRET_DOKUMENTU({"BWW", "B/1", "EUR", dzien(14), "z"}))
    dekret += rt::ALLTRIM(m.kontrahent) + " " + (m.kwoty.wyp - m.kwoty.wpl).to_string() + "; ";
  ASSERT_EQ(dekret, "1 4267.39; 2 4353.61; ");
  const uint32_t przed = area("FK_DZIEN").lastrec();
  // F8, "Delmotaunki", yes to sending again; invoices, FI/2 chosen; the form confirmed with the
  // rest; the difference as before.
  kasy({term::K_F8, term::K_DOWN, term::K_DOWN, term::K_ENTER, 'T', term::K_ENTER, term::K_DOWN,
        term::K_ENTER, term::K_CTRL_W, term::K_ENTER, term::K_ENTER, term::K_ENTER, 'N'},
       false, "b");
  EXPECT_EQ(status2(bww), "T");
  ASSERT_EQ(do_zaplaty(fi2).to_string(), "0.00");
  db::WorkArea& plat = area("PLATNOSC");
  plat.go_to(plat.lastrec());
  EXPECT_EQ(rt::TRIM(plat.get("nr_dowodu").text()), "FI/2/2026");
  EXPECT_EQ(plat.get("kwota").num().to_string(), "990.00");
  EXPECT_EQ(rt::TRIM(plat.get("id_kurs").text()), "K13");
  EXPECT_EQ(plat.get("kurs_walut").num(), rt::Decimal(1));
  const std::vector<std::string> fk = dziennik(przed);
  EXPECT_NE(std::find(fk.begin(), fk.end(), "-26.93"), fk.end());
}

// With the choice of the day's rate and dm_kurs 1, BWW/1 of 2 000.00 EUR on the 14th is sent to the
// register first: it pays FI/1/2026 (1 000.00 EUR), the user picks the 13th's purchase-side rate,
// 4.3105, and the rest, 1 000.00, is made a prepayment; then it is sent to the ledger. The day is
// asked once for the document: the payment and the prepayment take the 13th's 4.3105, and the
// document is posted at it, 2 000 x 4.3105 = 8 621.00, with no question.
TEST_F(WalutowaWyplataTest, TheDayOfADocumentsRateIsAskedOnceForAllItPays) {
  rt::set_var("dm_kurs", 1);
  rt::set_var("dm_waldzis", true);
  kurs("K14", dzien(14), "4.3200", "4.2600", "4.2900");
  faktura("FI ", "FI/1/2026", "1000", "z");
  const uint32_t bww = dokument_bankowy("BWW", "B/1", "2000", "FI ", "FI/1/2026", "N");
  // F8, "Delmotaunki"; invoices, FI/1 marked; the spreading list as proposed, not continued; the
  // 13th's rate (the second); yes to settling the difference, both rates as proposed; no annex; the
  // prepayment of the rest confirmed. F8, "Fk".
  kasy({term::K_F8, term::K_DOWN, term::K_DOWN, term::K_ENTER, term::K_ENTER, ' ', term::K_ENTER,
        term::K_CTRL_W, 'N', term::K_RIGHT, term::K_ENTER, term::K_ENTER, term::K_ENTER,
        term::K_ENTER, 'N', term::K_CTRL_W, term::K_F8, term::K_DOWN, term::K_ENTER},
       false, "b");
  EXPECT_EQ(status2(bww), "T");
  EXPECT_EQ(area("KASA_OBR").get("status1").text(), "T");
  EXPECT_EQ(widziane("Kurs waluty EUR z dnia:"), 1);
  db::WorkArea& plat = area("PLATNOSC");
  ASSERT_EQ(plat.lastrec(), 2u);
  for (auto [r, nr, sym] : {std::tuple{1u, "FI/1/2026", "FI "}, std::tuple{2u, "", "Pl "}}) {
    plat.go_to(r);
    EXPECT_EQ(plat.get("dokument").text(), sym);
    EXPECT_EQ(rt::TRIM(plat.get("nr_dowodu").text()), nr);
    EXPECT_EQ(plat.get("kwota").num().to_string(), "1000.00");
    EXPECT_EQ(rt::TRIM(plat.get("id_kurs").text()), "K13");
    EXPECT_EQ(plat.get("kurs_walut").num(), rt::Decimal(1));
  }
  const std::vector<std::string> fk = dziennik(0);
  EXPECT_NE(std::find(fk.begin(), fk.end(), "8621.00"), fk.end());
}

// With dm_kurs 1, BWW/1 of 1 000.00 EUR on the 14th, naming no document, pays FI/1/2026 (1 000.00
// EUR, purchased at the 11th's average 4.2833: 4 283.30) marked in the list: the payment is of a
// payable, at the 13th's purchase-side rate 4.3105 (4 310.50, difference 4 283.30 - 4 310.50 =
// -27.20), with the ledger on as with it off.
TEST_F(WalutowaWyplataTest, AMarkedPayableIsPaidAtThePurchaseSideRateWithTheLedgerOnOrOff) {
  for (bool fk : {true, false}) {
    SCOPED_TRACE(fk ? "ledger on" : "ledger off");
    TearDown();
    SetUp();
    rt::set_var("dm_kurs", 1);
    rt::set_var("p_fk", fk);
    const uint32_t fi = faktura("FI ", "FI/1/2026", "1000", "z");
    const uint32_t bww = dokument_bankowy("BWW", "B/1", "1000", "   ", "", "N");
    // F8, "Delmotaunki" (the third of four, or the first of two); invoices, FI/1 marked; the
    // spreading list as proposed, not continued; yes to settling the difference, both rates as
    // proposed; no annex.
    std::vector<int> k{term::K_F8};
    if (fk) k.insert(k.end(), {term::K_DOWN, term::K_DOWN});
    k.insert(k.end(), {term::K_ENTER, term::K_ENTER, ' ', term::K_ENTER, term::K_CTRL_W, 'N',
                       term::K_ENTER, term::K_ENTER});
    // The payment day's rate: held to the one posted, or the 13th's picked from the list.
    if (fk)
      k.push_back(term::K_ENTER);
    else
      k.insert(k.end(), {term::K_F2, term::K_ENTER, term::K_ENTER});
    k.push_back('N');
    kasy(k, false, "b");
    EXPECT_EQ(status2(bww), "T");
    EXPECT_EQ(do_zaplaty(fi).to_string(), "0.00");
    db::WorkArea& plat = area("PLATNOSC");
    plat.go_to(plat.lastrec());
    EXPECT_EQ(rt::TRIM(plat.get("id_kurs").text()), "K13");
    EXPECT_EQ(plat.get("kurs_walut").num(), rt::Decimal(1));
    if (fk) {
      EXPECT_EQ(dziennik(0), (std::vector<std::string>{"-27.20"}));
    }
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

// A receipt of 500.00 pays the interest documents Oo/1/2026 (600.00) and Oo/2/2026 (80.00)
// marked together: the spreading gives Oo/1 all 500.00 and Oo/2 nothing, so Oo/1 owes
// 600.00 - 500.00 = 100.00, Oo/2 still owes its 80.00, and the only payment row is Oo/1's;
// no row of 0.00 says Oo/2 was paid by the receipt.
TEST_F(CashSendingTest, AMarkedDocumentTheReceiptDidNotReachGetsNoRow) {
  const uint32_t oo1 = wpis("Oo ", "Oo/1/2026", "600");
  const uint32_t oo2 = wpis("Oo ", "Oo/2/2026", "80");
  const uint32_t kp = dokument("KP ", "KP/25/2026", "500");
  // F8, "Delmotaunki"; interest ("Odsetki"); both marked, chosen; no acknowledgement.
  kasy({term::K_F8, term::K_ENTER, term::K_DOWN, term::K_ENTER, ' ', ' ', term::K_ENTER, 'N'});
  auto w = wiersze();
  ASSERT_EQ(w.size(), 1u);
  EXPECT_EQ(rt::TRIM(w[0]["nr_dowodu"].text()), "Oo/1/2026");
  EXPECT_EQ(w[0]["kwota"].num().to_string(), "500.00");
  EXPECT_EQ(do_zaplaty(oo1).to_string(), "100.00");
  EXPECT_EQ(do_zaplaty(oo2).to_string(), "80.00");
  EXPECT_EQ(status2(kp), "T");
}

// Split-payment bank receipts pay no more VAT than they carry. BP/62/2026 of 300.00 with VAT
// 50.00 pays FV/11/2026 (400.00, VAT 80.00): 80.00 typed as the VAT part is refused and 50.00
// put back, which books 300.00 with 50.00 (FV/11 owes 100.00, VAT 80.00 - 50.00 = 30.00).
// BP/63/2026 of 500.00 with VAT 50.00 and FV/12 (200.00, VAT 40.00) and FV/13 (100.00, VAT
// 20.00) marked for one split payment: they want 40.00 + 20.00 = 60.00 of VAT, refused, and
// nothing is paid. BP/64/2026 of 500.00 with VAT 70.00 pays them: the prepayment of the rest,
// 500.00 - 300.00 = 200.00, carries 70.00 - 60.00 = 10.00 of VAT, not their 60.00 again.
TEST_F(CashSendingTest, ASplitReceiptPaysNoMoreVatThanItCarries) {
  const auto split = [this](uint32_t kp, const char* vat) {
    db::WorkArea& obr = area("KASA_OBR");
    obr.go_to(kp);
    ASSERT_TRUE(obr.lock_record(kp));
    obr.put("split_pay", true);
    obr.put("kwota_vat", d(vat));
    obr.unlock();
  };
  const uint32_t fv11 = wpis("FV ", "FV/11/2026", "400", "PLN", dzien(20), "80");
  const uint32_t kp62 = dokument("BP ", "BP/62/2026", "300", "   ", "", "b");
  split(kp62, "50");
  // F8, "Delmotaunki", invoices, not collectively; FV/11 chosen; down to the VAT part, 80
  // typed, confirmed; the message; confirmed again; no acknowledgement.
  kasy({term::K_F8, term::K_ENTER, term::K_ENTER, 'N', term::K_ENTER, term::K_DOWN, term::K_DOWN,
        term::K_DOWN, ui::kKeyCtrlY, '8', '0', term::K_CTRL_W, term::K_ENTER, term::K_CTRL_W, 'N'},
       false, "b");
  EXPECT_EQ(widziane("Podatek z dokumentu wynosi 50.00 !"), 1);
  auto w = wiersze();
  ASSERT_EQ(w.size(), 1u);
  EXPECT_EQ(w[0]["kwota"].num().to_string(), "300.00");
  EXPECT_EQ(w[0]["kw_podatku"].num().to_string(), "50.00");
  EXPECT_EQ(do_zaplaty(fv11).to_string(), "100.00");
  EXPECT_EQ(kw_pod_doz(fv11).to_string(), "30.00");
  EXPECT_EQ(status2(kp62), "T");
  {
    db::WorkArea& delm = area("DELMOTA");
    delm.go_to(fv11);
    ASSERT_TRUE(delm.lock_record(fv11));
    delm.put("do_zaplaty", rt::Decimal(0));
    delm.put("kw_pod_doz", rt::Decimal(0));
    delm.unlock();
  }

  const uint32_t fv12 = wpis("FV ", "FV/12/2026", "200", "PLN", dzien(20), "40");
  const uint32_t fv13 = wpis("FV ", "FV/13/2026", "100", "PLN", dzien(20), "20");
  const uint32_t kp63 = dokument("BP ", "BP/63/2026", "500", "   ", "", "b");
  split(kp63, "50");
  // Down to BP/63, F8, "Delmotaunki", invoices, collectively; both marked, chosen; the
  // message; the form left, not continued.
  kasy({term::K_DOWN, term::K_F8, term::K_ENTER, term::K_ENTER, 'T', ' ', ' ', term::K_ENTER,
        term::K_ENTER, term::K_ESC, 'N'},
       false, "b");
  EXPECT_EQ(widziane("Zaznaczone dokumenty wymagaja` podatku 60.00."), 1);
  EXPECT_EQ(wiersze().size(), 1u);
  EXPECT_EQ(do_zaplaty(fv12).to_string(), "200.00");
  EXPECT_EQ(status2(kp63), "N");

  const uint32_t kp64 = dokument("BP ", "BP/64/2026", "500", "   ", "", "b");
  split(kp64, "70");
  // Down to BP/64, F8, "Delmotaunki", invoices, collectively; both marked, chosen; no
  // acknowledgement; the prepayment form confirmed, no acknowledgement of it.
  kasy({term::K_DOWN, term::K_DOWN, term::K_F8, term::K_ENTER, term::K_ENTER, 'T', ' ', ' ',
        term::K_ENTER, 'N', term::K_CTRL_W, 'N'},
       false, "b");
  w = wiersze();
  ASSERT_EQ(w.size(), 4u);
  EXPECT_EQ(w[1]["kw_podatku"].num().to_string(), "40.00");
  EXPECT_EQ(w[2]["kw_podatku"].num().to_string(), "20.00");
  EXPECT_EQ(w[3]["dokument"].text(), "Po ");
  EXPECT_EQ(w[3]["kwota"].num().to_string(), "200.00");
  EXPECT_EQ(w[3]["kw_podatku"].num().to_string(), "10.00");
  EXPECT_EQ(do_zaplaty(fv12).to_string(), "0.00");
  EXPECT_EQ(do_zaplaty(fv13).to_string(), "0.00");
  EXPECT_EQ(status2(kp64), "T");
}

// A split-payment bank payout of 500.00 with VAT 50.00 in the transfers kind: FZ 9/2026 (300.00,
// VAT 56.10) and FZ 10/2026 (150.00, VAT 28.05) marked for one split payment fit its amount
// (450.00) but want 56.10 + 28.05 = 84.15 of VAT: refused, nothing paid, the payout unsent.
TEST_F(CashSendingTest, TheTransfersKindPaysNoMoreVatThanIsLeftOfThePayout) {
  const uint32_t fz9 = wpis("FZ ", "9/2026", "300", "PLN", dzien(20), "56.10", "     1", "z");
  const uint32_t fz10 = wpis("FZ ", "10/2026", "150", "PLN", dzien(20), "28.05", "     1", "z");
  typ("BW ", "z", "0", "0", "3");
  const uint32_t kw = dokument("BW ", "BW/35/2026", "500", "   ", "", "b");
  {
    db::WorkArea& obr = area("KASA_OBR");
    obr.go_to(kw);
    ASSERT_TRUE(obr.lock_record(kw));
    obr.put("split_pay", true);
    obr.put("kwota_vat", d("50"));
    obr.unlock();
  }
  // F8, "Delmotaunki", "Przelewy" (third of the split-payment menu), collectively; both
  // marked, chosen; the message; the list left.
  kasy({term::K_F8, term::K_ENTER, term::K_DOWN, term::K_DOWN, term::K_ENTER, 'T', ' ', ' ',
        term::K_ENTER, term::K_ENTER, term::K_ESC},
       false, "b");
  EXPECT_EQ(widziane("Zaznaczone dokumenty wymagaja` podatku 84.15."), 1);
  EXPECT_EQ(wiersze().size(), 0u);
  EXPECT_EQ(do_zaplaty(fz9).to_string(), "300.00");
  EXPECT_EQ(do_zaplaty(fz10).to_string(), "150.00");
  EXPECT_EQ(status2(kw), "N");
}

// A payout of 200.00 EUR from a bank account in EUR, in the transfers kind (which lists
// documents in PLN whatever the account's currency): FZ/70/2026 (1 000.00 PLN) chosen is
// refused, as euros do not pay złoty; nothing is booked, FZ/70 owes its 1 000.00 and the
// payout stays unsent.
TEST_F(CashSendingTest, ACurrencyPayoutPaysNoDocumentInPlnThroughTheTransfersKind) {
  typ("KWW", "z", "1", "0", "3");
  {
    db::WorkArea& k = area("KASA");
    k.go_to(bank_);
    ASSERT_TRUE(k.lock_record(bank_));
    k.put("waluta", "EUR");
    k.unlock();
  }
  const uint32_t fz = wpis("FZ ", "FZ/70/2026", "1000", "PLN", dzien(20), "0", "     1", "z");
  const uint32_t kw = add("KASA_OBR", {{"przeds", "01 "},
                                       {"zaklad", "01"},
                                       {"typ", "b"},
                                       {"numer_ks", "0002"},
                                       {"dokument", "KWW"},
                                       {"nr_dowodu", "KWW/25/2026"},
                                       {"numer", "     1"},
                                       {"data_ksg", dzien(10)},
                                       {"kontrahent", "     1"},
                                       {"kwota", d("200")},
                                       {"kwota_vat", d("0")},
                                       {"split_pay", false},
                                       {"dok_zewn", "   "},
                                       {"nr_zewn", ""},
                                       {"status1", "N"},
                                       {"status2", "N"},
                                       {"status3", "N"}});
  // F8, "Delmotaunki", "Przelewy"; FZ/70 chosen; the message; the list left.
  kasy({term::K_F8, term::K_ENTER, term::K_DOWN, term::K_DOWN, term::K_DOWN, term::K_ENTER,
        term::K_ENTER, term::K_ENTER, term::K_ESC},
       false, "b");
  EXPECT_EQ(widziane("Dokument w walucie EUR nie mox`e zapl`acic` dokumentu w PLN !"), 1);
  EXPECT_TRUE(wiersze().empty());
  EXPECT_EQ(do_zaplaty(fz).to_string(), "1000.00");
  EXPECT_EQ(status2(kw), "N");
}

// The receipts are numbered without the year: KP/25 of 10.03.2025 paid a prepayment of 200.00
// when it was sent, and this year's KP/25 of 10.03.2026, also 200.00 from PAPIRUS, is sent now.
// Last year's row is not this receipt's: it pays its own prepayment of 200.00.
TEST_F(CashSendingTest, LastYearsReceiptOfTheSameNumberDoesNotUseUpThisOne) {
  const rt::Date rok_temu = rt::Date::from_ymd(2025, 3, 10);
  add("KASA_OBR", {{"przeds", "01 "},
                   {"zaklad", "01"},
                   {"typ", "k"},
                   {"numer_ks", "0001"},
                   {"dokument", "KP "},
                   {"nr_dowodu", "KP/25"},
                   {"numer", "    25"},
                   {"data_ksg", rok_temu},
                   {"kontrahent", "     1"},
                   {"kwota", d("200")},
                   {"dok_zewn", "Po "},
                   {"status1", "N"},
                   {"status2", "T"},
                   {"status3", "N"}});
  add("PLATNOSC", {{"przeds", "01 "},
                   {"zaklad", "01"},
                   {"oper_kier", "S"},
                   {"kontrahent", "     1"},
                   {"dokument", "Po "},
                   {"waluta", "PLN"},
                   {"kwota", d("200")},
                   {"data_zapl", rok_temu},
                   {"forma_zapl", "z kasy"},
                   {"uwagi", "KP  KP/25"}});
  const uint32_t kp = dokument("KP ", "KP/25", "200", "Po ");
  // F8, "Delmotaunki", the prepayment kind (the preset), its form confirmed as proposed; no
  // acknowledgement.
  kasy({term::K_F8, term::K_ENTER, term::K_ENTER, term::K_CTRL_W, 'N'});
  EXPECT_EQ(widziane("zostal`a jux` rozliczona w cal`os`ci"), 0);
  auto w = wiersze();
  ASSERT_EQ(w.size(), 2u);
  EXPECT_EQ(w.back()["kwota"].num().to_string(), "200.00");
  EXPECT_EQ(w.back()["data_zapl"].date(), dzien(10));
  EXPECT_EQ(rt::TRIM(w.back()["uwagi"].text()), "KP  KP/25");
  EXPECT_EQ(status2(kp), "T");
}

// The payment screen, as the header hands it one payment of receivables of PAPIRUS in cash
// on 10.03.2026 sent to the desk (dm_kasa 1), run with the keys from its kind menu; answers
// the receipt it made. The desk's last receipt was KP/24/2026.
class PaymentScreenReceiptTest : public CashSendingTest {
 protected:
  void SetUp() override {
    CashSendingTest::SetUp();
    suite::NADAJ_UPRAWNIENIE("KOWALSKI", "0411");
    rt::set_var("dm_kasa", 1);
    db::WorkArea& dok = area("DOKUMENT");
    dok.set_order(data::kDokumentBySymbol);
    ASSERT_TRUE(dok.seek(rt::Value(std::string("01 01KP "))));
    ASSERT_TRUE(dok.lock_record());
    dok.put("nr_dow_os", rt::Decimal(24));
    dok.unlock();
    typ("Po ", "s", "0", "0", "4");
  }
  uint32_t zaplata(const std::vector<int>& klawisze) {
    auto ramka = ramka_platnosci(dzien(10));
    rt::set_var("_forma_zapl", rt::PADR(rt::_P("goto`wka"), 30));
    for (int k : klawisze) ekran_->push_key(k);
    db::select_area("DELMOTA");
    EXPECT_TRUE(payments::zapl_delm(false, false));
    EXPECT_EQ(ekran_->keys_left(), 0u);
    db::WorkArea& obr = area("KASA_OBR");
    obr.go_to(obr.lastrec());
    EXPECT_EQ(status2(obr.recno()), "T");
    return obr.recno();
  }
};

// Invoices, FV/83 chosen; 1 000.00 typed; no acknowledgement; "Kasy".
const std::vector<int> kFv83Za1000{
    term::K_ENTER, term::K_ENTER, term::K_TAB, term::K_TAB,    ui::kKeyCtrlY, '1',
    '0',           '0',           '0',         term::K_CTRL_W, 'N',           term::K_ENTER};
// Prepayment; 200.00 typed; no acknowledgement; "Kasy".
const std::vector<int> kPrzedplata200{term::K_DOWN, term::K_DOWN, term::K_ENTER, ui::kKeyCtrlY,
                                      '2',          '0',          '0',           term::K_CTRL_W,
                                      'N',          term::K_ENTER};
// Invoices, FV/83 and FV/84 marked in the list; the spreading list as proposed, not
// continued; no acknowledgement; "Kasy".
const std::vector<int> kZaznaczone{term::K_ENTER,  term::K_F2, ' ', ' ',          term::K_ENTER,
                                   term::K_CTRL_W, 'N',        'N', term::K_ENTER};

// The payment screen pays FV/83/2026 (15 401.03) 1 000.00 in cash, a prepayment of 200.00,
// and then FV/83 and FV/84/2026 (598.97) marked together, each into the desk: KP/25/2026,
// KP/26/2026 and KP/27/2026 of 14 401.03 + 598.97 = 15 000.00 are made and marked sent. Sent
// again from the desk, none pays a second time: each is told used up, nothing more is
// written, every row of its payment names it, and FV/83 owes 15 401.03 - 1 000.00 =
// 14 401.03 until the marked payment pays it off.
TEST_F(PaymentScreenReceiptTest, AReceiptMadeByThePaymentScreenDoesNotPayAgainWhenSent) {
  const uint32_t fv = wpis("FV ", "FV/83/2026", "15401.03");
  wpis("FV ", "FV/84/2026", "598.97");
  struct Przypadek {
    const char* nr;
    const char* kwota;
    const std::vector<int>& klawisze;
    const char* dokument;  // of the payment's last row
    size_t wierszy;        // of the payment
    const char* fv83;      // what FV/83 owes after it
  };
  const Przypadek przypadki[] = {
      {"KP/25/2026", "1 000.00", kFv83Za1000, "FV ", 1, "14401.03"},
      {"KP/26/2026", "200.00", kPrzedplata200, "Po ", 1, "14401.03"},
      {"KP/27/2026", "15 000.00", kZaznaczone, "FV ", 2, "0.00"},
  };
  size_t wyzej = 0;  // documents above the new one in the list
  for (const Przypadek& p : przypadki) {
    SCOPED_TRACE(p.nr);
    ekran_->pictures.clear();
    const uint32_t kp = zaplata(p.klawisze);
    ASSERT_EQ(kp, wyzej + 1);
    area("KASA_OBR").go_to(kp);
    ASSERT_EQ(rt::TRIM(area("KASA_OBR").get("nr_dowodu").text()), p.nr);
    const size_t wierszy = wiersze().size();
    // Down to the receipt, F8, "Delmotaunki", yes to sending again: the message.
    std::vector<int> k(wyzej++, term::K_DOWN);
    k.insert(k.end(), {term::K_F8, term::K_ENTER, 'T', term::K_ENTER});
    kasy(k);
    EXPECT_EQ(widziane((std::string("Kwota dokumentu KP ") + p.nr + " (" + p.kwota +
                        ") zostal`a jux` rozliczona w cal`os`ci !")
                           .c_str()),
              1);
    auto w = wiersze();
    ASSERT_EQ(w.size(), wierszy);
    EXPECT_EQ(w.back()["dokument"].text(), p.dokument);
    for (size_t i = w.size() - p.wierszy; i < w.size(); ++i)
      EXPECT_EQ(rt::TRIM(w[i]["uwagi"].text()), std::string("KP  ") + p.nr);
    EXPECT_EQ(do_zaplaty(fv).to_string(), p.fv83);
  }
}

// The prepayment receipt KP/25/2026 of 200.00 made by the payment screen cannot become 50.00
// while its prepayment stands: the refusal names the prepayment, and the receipt and the
// desk's balance (1 000.00 + 200.00) stay.
TEST_F(PaymentScreenReceiptTest, AReceiptMadeByThePaymentScreenKeepsItsAmount) {
  const uint32_t kp = zaplata(kPrzedplata200);
  // F4, yes to editing it; the date and the counterparty kept, 50.00 typed, Ctrl+W, yes to
  // saving: the refusal; the form left, not continued.
  kasy({term::K_F4, term::K_ENTER, term::K_ENTER, term::K_ENTER, ui::kKeyCtrlY, '5', '0',
        term::K_CTRL_W, term::K_ENTER, term::K_ENTER, term::K_ESC, 'N'});
  EXPECT_EQ(widziane("Kwoty, daty ani kontrahenta dokumentu KP KP/25/2026 nie mox`na zmienic`:"),
            1);
  EXPECT_EQ(widziane("Po z dnia 10.03.2026: 200.00"), 1);
  area("KASA_OBR").go_to(kp);
  EXPECT_EQ(area("KASA_OBR").get("kwota").num().to_string(), "200.00");
  area("KASA").go_to(kasa_);
  EXPECT_EQ(area("KASA").get("stan").num().to_string(), "1200.00");
}

// The row of FV/83/2026 that the payment screen wrote with KP/25/2026 names the receipt in
// its remark; the payment view's edit shows it, not typed, so the receipt sent again still
// finds its 1 000.00 paid.
TEST_F(PaymentScreenReceiptTest, TheRemarkThatNamesTheReceiptMadeWithAPaymentStays) {
  const uint32_t fv = wpis("FV ", "FV/83/2026", "15401.03");
  zaplata(kFv83Za1000);
  {
    // The payment view's edit of the row: the form of payment kept, "wplata" typed after it.
    db::WorkArea& plat = area("PLATNOSC");
    plat.go_to(1);
    db::select_area("PLATNOSC");
    ekran_->push_keys({term::K_ENTER, ui::kKeyCtrlY});
    ekran_->push_text("wplata");
    ekran_->push_keys({term::K_CTRL_W});
    settlement::Ed_plat_u();
    while (ekran_->keys_left() > 0) term::INKEY(term::kNoWait);  // what found no field
    plat.go_to(1);
    EXPECT_EQ(rt::TRIM(plat.get("uwagi").text()), "KP  KP/25/2026");
  }
  // F8, "Delmotaunki", yes to sending again: the message.
  kasy({term::K_F8, term::K_ENTER, 'T', term::K_ENTER});
  EXPECT_EQ(widziane("Kwota dokumentu KP KP/25/2026 (1 000.00) zostal`a jux` rozliczona w "
                     "cal`os`ci !"),
            1);
  EXPECT_EQ(wiersze().size(), 1u);
  EXPECT_EQ(do_zaplaty(fv).to_string(), "14401.03");
}

// FV/83/2026 is paid twice on one day from the payment screen: 1 000.00 makes KP/25/2026 and
// 500.00 makes KP/26/2026, both naming FV/83 as the document they pay. Each deletion's question
// names its own half only: deleting KP/25 leaves the payment of 1 000.00, not the one of
// 500.00 that KP/26 made; deleting the payment of 500.00 leaves KP/26, not KP/25.
TEST_F(PaymentScreenReceiptTest, ADeletionNamesOnlyWhatWasMadeWithTheDocumentOrPayment) {
  suite::NADAJ_UPRAWNIENIE("KOWALSKI", "0412");
  const uint32_t fv = wpis("FV ", "FV/83/2026", "15401.03");
  zaplata(kFv83Za1000);
  std::vector<int> za500 = kFv83Za1000;
  za500.erase(std::find(za500.begin(), za500.end(), '1'),
              std::find(za500.begin(), za500.end(), term::K_CTRL_W));
  za500.insert(std::find(za500.begin(), za500.end(), term::K_CTRL_W), {'5', '0', '0'});
  zaplata(za500);
  ASSERT_EQ(do_zaplaty(fv).to_string(), "13901.03");
  // KP/25, the first in the list: Del, no to deleting it.
  ekran_->pictures.clear();
  kasy({term::K_DEL, 'N'});
  EXPECT_EQ(widziane("Zapl`aty tego dokumentu pozostana` w delmotaunkach:"), 1);
  EXPECT_EQ(widziane("FV FV/83/2026: 1 000.00 PLN"), 1);
  EXPECT_EQ(widziane("FV FV/83/2026: 500.00 PLN"), 0);
  // The payment view of FV/83: Del on the payment of 500.00 (the first in the list), no to
  // deleting it; Esc, no to going on.
  ekran_->pictures.clear();
  {
    rt::PrivateFrame f;
    f.declare("_oper_kier", "s");
    for (const char* t : {"PLATNOSC", "KONTRAHE", "KASA", "KASA_OBR"}) area(t);
    na_wpisie(fv);
    ekran_->push_keys({term::K_DEL, 'N', term::K_ESC, 'N'});
    settlement::podl_plat(nullptr);
    EXPECT_EQ(ekran_->keys_left(), 0u);
  }
  EXPECT_EQ(widziane("Dokument kasowy tej zapl`aty pozostanie:"), 1);
  EXPECT_EQ(widziane("KP/26/2026 (kasa "), 1);
  EXPECT_EQ(widziane("KP/25/2026 (kasa "), 0);
}

// With the ledger on, the payment screen pays FV/83/2026 1 000.00 in cash: KP/25/2026 is made,
// the payment's posting of 1 000.00 stands for it and marks it sent. Del on the payment in the
// payment view says the receipt and its posting stay, and they do: the journal keeps the
// 1 000.00 received, now as the receipt's own posting under PAPIRUS naming FV/83, and nothing
// more, and KP/25 reads sent to the ledger.
TEST_F(PaymentScreenReceiptTest, DeletingAPaymentLeavesThePostingOfTheReceiptMadeWithIt) {
  rt::set_var("p_fk", true);
  rt::set_var("dm_fk", 1);
  rt::register_procedure("DO_EFKI",
                         [](std::span<rt::Value> a) { return rt::Value(suite::DO_EFKI(a)); });
  const uint32_t fv = wpis("FV ", "FV/83/2026", "15401.03");
  const uint32_t kp = zaplata(kFv83Za1000);
  // The money the journal holds as received: a payment's posting or a receipt's.
  auto dziennik = [this] {
    db::WorkArea& j = area("FK_DZIEN");
    rt::Decimal suma;
    for (uint32_t r = 1; r <= j.lastrec(); ++r) {
      j.go_to(r);
      suma += j.get("wart_pln").num() + j.get("wart_wpl").num();
    }
    return suma.to_string();
  };
  const auto przed = dziennik();
  ASSERT_EQ(przed, "1000.00");
  ASSERT_EQ(area("KASA_OBR").get("status1").text(), "T");
  ekran_->pictures.clear();
  {
    rt::PrivateFrame f;
    f.declare("_oper_kier", "s");
    for (const char* t : {"PLATNOSC", "KONTRAHE", "KASA", "KASA_OBR"}) area(t);
    na_wpisie(fv);
    // Del, yes; the emptied list's message.
    ekran_->push_keys({term::K_DEL, 'T', term::K_ESC});
    settlement::podl_plat(nullptr);
    EXPECT_EQ(ekran_->keys_left(), 0u);
  }
  EXPECT_EQ(widziane("KP/25/2026 (kasa "), 1);
  EXPECT_EQ(widziane("Dekret w FK pozostanie."), 1);
  EXPECT_EQ(widziane("Jej ksie`gowanie w FK zostanie wycofane."), 0);
  area("PLATNOSC").go_to(1);
  EXPECT_TRUE(area("PLATNOSC").deleted());
  EXPECT_EQ(do_zaplaty(fv).to_string(), "15401.03");
  EXPECT_EQ(dziennik(), przed);
  // The reversal of the payment's posting and the receipt's own posting name the invoice with
  // its date, as the payment's posting did (row 1).
  {
    db::WorkArea& j = area("FK_DZIEN");
    j.go_to(1);
    const std::string data_r = rt::DTOC(j.get("data_r").date());
    ASSERT_FALSE(j.get("data_r").date().empty());
    for (uint32_t r = 2; r <= j.lastrec(); ++r) {
      j.go_to(r);
      if (rt::TRIM(j.get("nr_dow_r").text()) != "FV/83/2026") continue;
      const rt::Value d = j.get("data_r");
      EXPECT_EQ(d.is_date() ? rt::DTOC(d.date()) : std::string(), data_r) << "row " << r;
    }
  }
  db::WorkArea& obr = area("KASA_OBR");
  obr.go_to(kp);
  EXPECT_EQ(obr.get("status1").text(), "T");
  const std::vector<suite::MiejsceDekretu> dekret =
      suite::DEKRET_DOKUMENTU({"KP ", "KP/25/2026", "PLN", dzien(10), "s"});
  ASSERT_EQ(dekret.size(), 1u);
  EXPECT_EQ(dekret[0].kontrahent, "     1");
  EXPECT_EQ(rt::TRIM(dekret[0].nr_dow_r), "FV/83/2026");
  EXPECT_EQ(dekret[0].kwoty.wpl.to_string(), "1000.00");
}

// With the ledger on, a receipt's posting stands under what its payment rows pay: the desk's
// receipts are sent with "Fk+Delmotaunki", the invoices' own postings stand in the journal
// as the entry form's save writes them, and after each step each counterparty's ledger (its
// documents' postings less what the receipts paid) equals what the register says it owes.
class DekretKasyTest : public PaymentScreenReceiptTest {
 protected:
  void SetUp() override {
    PaymentScreenReceiptTest::SetUp();
    rt::set_var("p_fk", true);
    rt::set_var("dm_fk", 1);
    suite::NADAJ_UPRAWNIENIE("KOWALSKI", "042");
    rt::register_procedure("DO_EFKI",
                           [](std::span<rt::Value> a) { return rt::Value(suite::DO_EFKI(a)); });
    add("KONTRAHE", {{"przeds", "01 "},
                     {"kontrahent", "     2"},
                     {"skrot", "BIOFARM"},
                     {"nazwa", "Biofarm S.A."}});
  }
  // An invoice of `kontr` and its own posting.
  uint32_t faktura(const char* nr, const char* kwota, const char* kontr = "     1") {
    const uint32_t r = wpis("FV ", nr, kwota, "PLN", dzien(20), "0", kontr);
    add("FK_DZIEN", {{"przeds", "01 "},
                     {"zaklad", "01"},
                     {"kontrahent", kontr},
                     {"dokument", "FV "},
                     {"nr_dowodu", nr},
                     {"data_dok", dzien(1)},
                     {"dok_r", "FV "},
                     {"nr_dow_r", nr},
                     {"waluta", "PLN"},
                     {"wart_pln", d(kwota)}});
    return r;
  }
  // What the ledger holds on a counterparty: its documents' postings less its payments', a
  // receipt's posting lowering what it owes.
  std::string fk(const char* kontr) {
    db::WorkArea& j = area("FK_DZIEN");
    rt::Decimal s = d("0.00");
    for (uint32_t r = 1; r <= j.lastrec(); ++r) {
      j.go_to(r);
      if (j.deleted() || j.get("kontrahent").text() != kontr) continue;
      if (!rt::TRIM(j.get("dok_old").text()).empty()) s += j.get("wartosc").num();
      if (!rt::TRIM(j.get("dokument").text()).empty())
        s += j.get("wart_pln").num() - j.get("wart_wpl").num() + j.get("wart_wyp").num();
      else if (!rt::TRIM(j.get("kier").text()).empty())
        s -= j.get("wart_pln").num();
    }
    return s.to_string();
  }
  // What the register says the counterparty owes.
  std::string rejestr(const char* kontr) {
    db::WorkArea& e = area("DELMOTA");
    rt::Decimal s = d("0.00");
    for (uint32_t r = 1; r <= e.lastrec(); ++r) {
      e.go_to(r);
      if (!e.deleted() && e.get("kontrahent").text() == kontr) s += e.get("do_zaplaty").num();
    }
    return s.to_string();
  }
  // Where the receipt's posting stands: "kontrahent nr_dow_r kwota; ...".
  std::string dekret(uint32_t kp) {
    db::WorkArea& obr = area("KASA_OBR");
    obr.go_to(kp);
    std::string out;
    for (const suite::MiejsceDekretu& m :
         suite::DEKRET_DOKUMENTU({obr.get("dokument").text(), obr.get("nr_dowodu").text(), "PLN",
                                  obr.get("data_ksg").date(), "s"}))
      out += rt::ALLTRIM(m.kontrahent) + " " + rt::TRIM(m.nr_dow_r) + " " +
             (m.kwoty.wpl - m.kwoty.wyp).to_string() + "; ";
    return out;
  }
  // The register's edit of the entry, `zmiana` made to it, saved with the old entry removed
  // ("Tak").
  void zapisz_zmiane(uint32_t rec, const std::function<void(settlement::Wpis&)>& zmiana) {
    db::close_all_areas();
    ASSERT_TRUE(
        db::_OPEN_SET("DOKUMENT | DELMOTA | WALUTY | PLATNOSC | KSIEGA | KONTRAHE", "SSSSSS"));
    rt::PrivateFrame f;
    f.declare("_oper_kier", "s");
    na_wpisie(rec);
    settlement::Wpis w;
    settlement::wpis_z_biezacego(w, settlement::Wpis::Tryb::Edycja);
    zmiana(w);
    ekran_->push_keys({term::K_ENTER});
    ASSERT_EQ(settlement::zapisz_wpis(w), settlement::PoZapisie::Zapisano);
    EXPECT_EQ(ekran_->keys_left(), 0u);
    db::close_all_areas();
  }
  // The entry moved to BIOFARM.
  void do_biofarmu(uint32_t rec) {
    zapisz_zmiane(rec, [](settlement::Wpis& w) { w.nr_kont = "     2"; });
  }
  // The payment screen pays the entry `kwota` on the 10th in `forma` (invoices, the one there
  // is, the amount typed, no acknowledgement), sent to no desk ("Nie przesyl`ac`").
  void zaplata_ekranu(uint32_t rec, const char* kwota, const char* forma) {
    auto ramka = ramka_platnosci(dzien(10));
    rt::set_var("_forma_zapl", rt::PADR(rt::_P(forma), 30));
    ekran_->push_keys({term::K_ENTER, term::K_ENTER, term::K_TAB, term::K_TAB, ui::kKeyCtrlY});
    ekran_->push_text(kwota);
    ekran_->push_keys({term::K_CTRL_W, 'N', term::K_RIGHT, term::K_RIGHT, term::K_ENTER});
    na_wpisie(rec);
    EXPECT_TRUE(payments::zapl_delm(false, false));
    EXPECT_EQ(ekran_->keys_left(), 0u);
    db::close_all_areas();
  }
  // The entry's payment view run with the keys given.
  void widok_platnosci(uint32_t rec, const std::vector<int>& klawisze) {
    db::close_all_areas();
    rt::PrivateFrame f;
    f.declare("_oper_kier", "s");
    for (const char* t : {"DELMOTA", "PLATNOSC", "KONTRAHE", "KASA", "KASA_OBR", "DOKUMENT"})
      area(t);
    na_wpisie(rec);
    ekran_->pictures.clear();
    for (int k : klawisze) ekran_->push_key(k);
    settlement::podl_plat(nullptr);
    EXPECT_EQ(ekran_->keys_left(), 0u);
    db::close_all_areas();
  }
  // The entry's payment view: Del on its row `ktory` (0 the first), Tak; Esc, no to going on.
  void usun_wiersz(uint32_t rec, int ktory) {
    std::vector<int> k(static_cast<size_t>(ktory), term::K_DOWN);
    k.insert(k.end(), {term::K_DEL, 'T', term::K_ESC, 'N'});
    widok_platnosci(rec, k);
  }
  // What the ledger holds paid under an entry of counterparty 1 by the numbers it had: its
  // payments' postings and the receipts' naming it.
  std::string zaplacone_w_fk(const std::vector<std::string>& numery) {
    db::WorkArea& j = area("FK_DZIEN");
    rt::Decimal s = d("0.00");
    for (uint32_t r = 1; r <= j.lastrec(); ++r) {
      j.go_to(r);
      if (j.deleted() || j.get("kontrahent").text() != "     1" ||
          std::find(numery.begin(), numery.end(), rt::TRIM(j.get("nr_dow_r").text())) ==
              numery.end())
        continue;
      const std::string dok = rt::TRIM(j.get("dokument").text());
      if (dok.empty() && !rt::TRIM(j.get("kier").text()).empty())
        s += j.get("wart_pln").num();
      else if (dok == "KP" || dok == "BP")
        s += j.get("wart_wpl").num() - j.get("wart_wyp").num();
    }
    return s.to_string();
  }
  // KP/25/2026's own posting of `kwota` on the 10th under its payer, naming nothing.
  void posting_kp25(const char* kwota) {
    add("FK_DZIEN", {{"przeds", "01 "},
                     {"zaklad", "01"},
                     {"kontrahent", "     1"},
                     {"dokument", "KP "},
                     {"nr_dowodu", "KP/25/2026"},
                     {"data_dok", dzien(10)},
                     {"waluta", "PLN"},
                     {"wart_wpl", d(kwota)}});
  }
  // The entry given another number.
  void przenumeruj(uint32_t rec, const char* nr) {
    zapisz_zmiane(rec, [nr](settlement::Wpis& w) { w.nr_dowodu = rt::PADR(nr, 50); });
  }
  // The entry's only payment deleted in its payment view (Del, Tak): its receipt stays, and
  // with it its posting.
  void usun_zaplate(uint32_t rec) {
    widok_platnosci(rec, {term::K_DEL, 'T', term::K_ESC});
    EXPECT_EQ(widziane("Dekret w FK pozostanie."), 1);
  }
};

// F8, "Fk+Delmotaunki"; invoices, the one the receipt names chosen (the list stands on it);
// the form confirmed with the receipt's amount; no acknowledgement.
const std::vector<int> kWyslanieDoFaktury{term::K_F8,    term::K_ENTER,  term::K_ENTER,
                                          term::K_ENTER, term::K_CTRL_W, 'N'};
// The same sent again: no to posting it again, yes to booking it again; the invoice above the
// one the receipt names (FV/110) chosen.
const std::vector<int> kPonownieDoFaktury{term::K_F8,    term::K_ENTER,  'N',
                                          'T',           term::K_ENTER,  term::K_UP,
                                          term::K_ENTER, term::K_CTRL_W, 'N'};

// KP/25/2026 of 1 230.00 pays AGROMAX's FV/900/2026 (1 230.00), sent from the desk or made by
// the payment screen's payment in cash; AGROMAX owes FV/110/2026 16 955.25 too. Its payment
// deleted, the receipt is sent again to FV/110, which then owes 16 955.25 - 1 230.00 =
// 15 725.25; its posting goes with it, naming FV/110.
// - resent to an entry of the payer: after the payment AGROMAX owes 0.00 + 16 955.25 in both
//   (1 230.00 + 16 955.25 - 1 230.00 in the ledger); the payment deleted, the register says
//   1 230.00 + 16 955.25 = 18 185.25 while the receipt's 1 230.00 stays posted, settling
//   nothing: 16 955.25; resent, 1 230.00 + 15 725.25 = 16 955.25 in both.
// - resent after a move: FV/900 moved to BIOFARM takes its posting and the receipt's along:
//   BIOFARM 1 230.00 - 1 230.00 = 0.00, AGROMAX 16 955.25 in both; the payment deleted, the
//   receipt's posting goes back to its payer: BIOFARM owes 1 230.00 in both, AGROMAX
//   16 955.25 - 1 230.00 = 15 725.25 in the ledger; resent, AGROMAX 15 725.25 in both.
// A payment screen's receipt is posted by its payment's posting until the payment goes; then
// the posting is the receipt's own, under its key.
TEST_F(DekretKasyTest, AReceiptSentAgainTakesItsPostingToTheInvoiceItNowPays) {
  struct Przypadek {
    const char* nazwa;
    bool z_ekranu_zaplat;
    bool przeniesiona;
    const char* biofarm;  // what BIOFARM owes in both after the rest
    const char* agromax;  // AGROMAX's ledger after the deletion
  };
  const Przypadek przypadki[] = {
      {"sent, resent to an entry of the payer", false, false, "0.00", "16955.25"},
      {"sent, resent after a move", false, true, "1230.00", "15725.25"},
      {"payment screen, resent to an entry of the payer", true, false, "0.00", "16955.25"},
      {"payment screen, resent after a move", true, true, "1230.00", "15725.25"},
  };
  for (const Przypadek& p : przypadki) {
    SCOPED_TRACE(p.nazwa);
    TearDown();
    SetUp();
    const uint32_t fv110 = faktura("FV/110/2026", "16955.25");
    const uint32_t fv900 = faktura("FV/900/2026", "1230.00");
    uint32_t kp = 0;
    if (p.z_ekranu_zaplat) {
      // Invoices, down to FV/900; 1 230.00 typed; no acknowledgement; "Kasy".
      kp = zaplata({term::K_ENTER, term::K_DOWN, term::K_ENTER, term::K_TAB, term::K_TAB,
                    ui::kKeyCtrlY, '1', '2', '3', '0', term::K_CTRL_W, 'N', term::K_ENTER});
      db::close_all_areas();
    } else {
      kp = dokument("KP ", "KP/25/2026", "1230.00", "FV ", "FV/900/2026");
      kasy(kWyslanieDoFaktury);
    }
    ASSERT_EQ(do_zaplaty(fv900).to_string(), "0.00");
    // Posted by the payment's own posting, or as the receipt's.
    EXPECT_EQ(dekret(kp), p.z_ekranu_zaplat ? "" : "1 FV/900/2026 1230.00; ");
    EXPECT_EQ(fk("     1"), "16955.25");
    EXPECT_EQ(rejestr("     1"), "16955.25");
    if (p.przeniesiona) {
      do_biofarmu(fv900);
      EXPECT_EQ(dekret(kp), p.z_ekranu_zaplat ? "" : "2 FV/900/2026 1230.00; ");
      EXPECT_EQ(fk("     2"), "0.00");
      EXPECT_EQ(rejestr("     2"), "0.00");
      EXPECT_EQ(fk("     1"), "16955.25");
      EXPECT_EQ(rejestr("     1"), "16955.25");
    }
    usun_zaplate(fv900);
    EXPECT_EQ(dekret(kp), "1 FV/900/2026 1230.00; ");
    EXPECT_EQ(fk("     1"), p.agromax);
    EXPECT_EQ(fk("     2"), rejestr("     2"));
    EXPECT_EQ(rejestr("     2"), p.przeniesiona ? "1230.00" : "0.00");
    kasy(kPonownieDoFaktury);
    ASSERT_EQ(do_zaplaty(fv110).to_string(), "15725.25");
    EXPECT_EQ(dekret(kp), "1 FV/110/2026 1230.00; ");
    EXPECT_EQ(fk("     1"), rejestr("     1"));
    EXPECT_EQ(rejestr("     1"), p.przeniesiona ? "15725.25" : "16955.25");
    EXPECT_EQ(fk("     2"), rejestr("     2"));
    EXPECT_EQ(rejestr("     2"), p.biofarm);
  }
}

// KP/25/2026, naming FV/900/2026, is sent to the settlements alone ("Delmotaunki") and pays
// FV/110/2026 instead; sent to the ledger afterwards ("Fk"), its posting names FV/110, which
// its row pays, not the invoice it names: 16 955.25 - 1 230.00 = 15 725.25 owed on FV/110,
// and AGROMAX owes 15 725.25 + 1 230.00 = 16 955.25 in both.
TEST_F(DekretKasyTest, AReceiptPostedAfterItPaidIsPostedUnderWhatItPaid) {
  const uint32_t fv110 = faktura("FV/110/2026", "16955.25");
  faktura("FV/900/2026", "1230.00");
  const uint32_t kp = dokument("KP ", "KP/25/2026", "1230.00", "FV ", "FV/900/2026");
  // F8, "Delmotaunki"; invoices, FV/110 above the one named; the form confirmed; no
  // acknowledgement. Then F8, "Fk".
  kasy({term::K_F8, term::K_RIGHT, term::K_RIGHT, term::K_ENTER, term::K_ENTER, term::K_UP,
        term::K_ENTER, term::K_CTRL_W, 'N', term::K_F8, term::K_RIGHT, term::K_ENTER});
  ASSERT_EQ(do_zaplaty(fv110).to_string(), "15725.25");
  area("KASA_OBR").go_to(kp);
  ASSERT_EQ(area("KASA_OBR").get("status1").text(), "T");
  EXPECT_EQ(dekret(kp), "1 FV/110/2026 1230.00; ");
  EXPECT_EQ(fk("     1"), "16955.25");
  EXPECT_EQ(rejestr("     1"), "16955.25");
}

// KP/25/2026, naming FV/900/2026, is sent "Fk+Delmotaunki" and pays FV/110/2026 instead: its
// posting names FV/110. That payment deleted, nothing of the receipt pays anything: its
// posting stays under AGROMAX naming FV/900, as the receipt does, not FV/110, which the
// register shows owing its whole 16 955.25 again. AGROMAX's ledger is 16 955.25 + 1 230.00 -
// 1 230.00 = 16 955.25 either way.
TEST_F(DekretKasyTest, AReceiptWhoseRowsAreGoneNamesWhatItNames) {
  const uint32_t fv110 = faktura("FV/110/2026", "16955.25");
  faktura("FV/900/2026", "1230.00");
  const uint32_t kp = dokument("KP ", "KP/25/2026", "1230.00", "FV ", "FV/900/2026");
  // F8, "Fk+Delmotaunki"; invoices, FV/110 above the one named; the form confirmed; no
  // acknowledgement.
  kasy({term::K_F8, term::K_ENTER, term::K_ENTER, term::K_UP, term::K_ENTER, term::K_CTRL_W, 'N'});
  ASSERT_EQ(do_zaplaty(fv110).to_string(), "15725.25");
  ASSERT_EQ(dekret(kp), "1 FV/110/2026 1230.00; ");
  usun_zaplate(fv110);
  EXPECT_EQ(do_zaplaty(fv110).to_string(), "16955.25");
  EXPECT_EQ(dekret(kp), "1 FV/900/2026 1230.00; ");
  EXPECT_EQ(fk("     1"), "16955.25");
}

// KP/28/2026 of 1 500.00, naming FV/30/2026, is sent with FV/30 (1 000.00) and FV/72/2026
// (500.00) marked: its posting stands 1 000.00 naming FV/30 and 500.00 naming FV/72, and AGROMAX
// owes 0.00 in both. FV/30 moved to BIOFARM (which owes FV/5/2026 2 000.00) takes its share
// along, FV/72's stays: AGROMAX 500.00 - 500.00 = 0.00, BIOFARM 2 000.00 + 1 000.00 -
// 1 000.00 = 2 000.00, in both.
TEST_F(DekretKasyTest, AnEntryAReceiptPaidInPartTakesItsShareOfThePostingAlong) {
  const uint32_t fv30 = faktura("FV/30/2026", "1000.00");
  const uint32_t fv72 = faktura("FV/72/2026", "500.00");
  faktura("FV/5/2026", "2000.00", "     2");
  const uint32_t kp = dokument("KP ", "KP/28/2026", "1500.00", "FV ", "FV/30/2026");
  // F8, "Fk+Delmotaunki"; invoices, FV/30 and FV/72 marked; the spreading list as proposed,
  // not continued; no acknowledgement.
  kasy({term::K_F8, term::K_ENTER, term::K_ENTER, ' ', ' ', term::K_ENTER, term::K_CTRL_W, 'N',
        'N'});
  ASSERT_EQ(do_zaplaty(fv30).to_string(), "0.00");
  ASSERT_EQ(do_zaplaty(fv72).to_string(), "0.00");
  EXPECT_EQ(dekret(kp), "1 FV/30/2026 1000.00; 1 FV/72/2026 500.00; ");
  EXPECT_EQ(fk("     1"), "0.00");
  EXPECT_EQ(rejestr("     1"), "0.00");
  do_biofarmu(fv30);
  EXPECT_EQ(dekret(kp), "1 FV/72/2026 500.00; 2 FV/30/2026 1000.00; ");
  EXPECT_EQ(fk("     1"), "0.00");
  EXPECT_EQ(rejestr("     1"), "0.00");
  EXPECT_EQ(fk("     2"), "2000.00");
  EXPECT_EQ(rejestr("     2"), "2000.00");
}

// KP/24/2026 of 3 858.62, naming FV/34/2026 and already in the ledger, is sent to the
// settlements alone with FV/34 (1 130.54) and FV/83/2026 (15 401.03) marked. Killed after any
// write, the sending leaves nothing, and the notice its operator gets names the receipt and the
// invoices to send again. Run through, the receipt reads sent, none of it written outside the
// payment's unit: FV/34 owes 0.00, FV/83 15 401.03 - 2 728.08 = 12 672.95, and AGROMAX owes
// 1 130.54 + 15 401.03 - 3 858.62 = 12 672.95 in the ledger and in the register.
TEST_F(DekretKasyTest, AReceiptsSendingIsMarkedInItsPaymentsUnitAndNamedWhenKilled) {
  const uint32_t fv34 = faktura("FV/34/2026", "1130.54");
  const uint32_t fv83 = faktura("FV/83/2026", "15401.03");
  const uint32_t kp = dokument("KP ", "KP/24/2026", "3858.62", "FV ", "FV/34/2026");
  kasy({term::K_F8, term::K_RIGHT, term::K_ENTER});  // F8, "Fk"
  ASSERT_EQ(status2(kp), "N");
  area("KASA_OBR").go_to(kp);
  ASSERT_EQ(area("KASA_OBR").get("status1").text(), "T");
  const std::string dir = data_->firm_dir();
  const int completed_at = testing_support::kill_after_each_write(
      *data_, {"KASA_OBR", "PLATNOSC", "DELMOTA", "FK_DZIEN"}, [&] {
        testing_support::LooseWrites loose;
        // F8, "Delmotaunki"; invoices, FV/34 and FV/83 marked; the spreading list as
        // proposed, not continued; no acknowledgement.
        kasy({term::K_F8, term::K_RIGHT, term::K_RIGHT, term::K_ENTER, term::K_ENTER, ' ', ' ',
              term::K_ENTER, term::K_CTRL_W, 'N', 'N'});
        for (const std::string& t : loose.tables())
          std::fprintf(stderr, "child: %s written outside the unit\n", t.c_str());
        return status2(kp) == "T" && loose.tables().empty();
      });
  ASSERT_GT(completed_at, 1);
  const std::vector<std::string> notices = testing_support::kept_notices(dir);
  EXPECT_EQ(notices.size(), static_cast<size_t>(completed_at - 1));
  for (const std::string& notice : notices)
    for (const char* named : {"KP KP/24/2026", "FV FV/34/2026", "FV FV/83/2026"})
      EXPECT_NE(notice.find(named), std::string::npos) << named << " in " << notice;
  EXPECT_EQ(status2(kp), "T");
  EXPECT_EQ(do_zaplaty(fv34).to_string(), "0.00");
  EXPECT_EQ(do_zaplaty(fv83).to_string(), "12672.95");
  std::vector<std::string> zaplacone;
  for (auto& w : wiersze())
    zaplacone.push_back(rt::TRIM(w["nr_dowodu"].text()) + " " + w["kwota"].num().to_string());
  EXPECT_EQ(zaplacone, (std::vector<std::string>{"FV/34/2026 1130.54", "FV/83/2026 2728.08"}));
  EXPECT_EQ(fk("     1"), "12672.95");
  EXPECT_EQ(rejestr("     1"), "12672.95");
}

// One entry paid twice on one day with one amount: by the payment screen, not sent to any desk
// (the payment's own posting, with its direction, under the entry's key), and by a receipt of
// the desk or the bank sent to it, whose name is blank ("Fk+Delmotaunki", or "Fk" and then
// "Delmotaunki"; the receipt's own posting). Each posting answers for its own row:
// - FV/67/2026 of 7 894.92, 100.00 in cash and KP/25/2026 of 100.00;
// - the same with KP/25 sent to the ledger first and to the settlements after;
// - FV/123/2026 of 2 144.49, 65.11 by transfer and BP/24/2026 of 65.11 of the bank;
// - FV/920/2026 of 1 000.00, paid three times 100.00 and renumbered FV/920B/2026, then
//   KP/25/2026 of 100.00 (the payments' postings stay under FV/920, which the renumber leads
//   to).
// With n payments of the screen of A each on an entry of V: sent, the receipt's posting names
// the entry, so the ledger holds (n + 1) x A paid under it as the register does, and the
// counterparty owes V - (n + 1) x A in both. Its row deleted (Del, Tak on the second row in
// the payment view), its posting alone goes back to its payer, naming nothing, and stays there
// with the receipt: n x A paid under the entry in both, and V - (n + 1) x A in the ledger. The
// first payment of the screen deleted instead, its posting alone is reversed: n x A paid under
// the entry in both, V - n x A owed in both.
TEST_F(DekretKasyTest, EachPaymentOfOneDayAndAmountAnswersForItsOwnPosting) {
  struct Przypadek {
    const char* nazwa;
    const char* nr;
    const char* wartosc;
    const char* kwota;            // of each payment
    int z_ekranu;                 // the payment screen's payments
    const char* forma;            // of the payment screen's
    const char* rodzaj;           // of the receipt's register: "k" desk, "b" bank
    const char* symbol;           // of the receipt
    const char* numer;            // of the receipt
    bool osobno;                  // "Fk", then "Delmotaunki"
    const char* nowy_nr;          // the number the entry is given before the receipt, or none
    const char* zaplacone_przed;  // paid under the entry once the receipt is sent: (n + 1) x A
    const char* winien_przed;     // V - (n + 1) x A
    const char* zaplacone_po;     // after either deletion: n x A
    const char* winien_po;        // V - n x A
  };
  const Przypadek przypadki[] = {
      {"cash, Fk+Delmotaunki", "FV/67/2026", "7894.92", "100.00", 1, "goto`wka", "k", "KP ",
       "KP/25/2026", false, nullptr, "200.00", "7694.92", "100.00", "7794.92"},
      {"cash, Fk then Delmotaunki", "FV/67/2026", "7894.92", "100.00", 1, "goto`wka", "k", "KP ",
       "KP/25/2026", true, nullptr, "200.00", "7694.92", "100.00", "7794.92"},
      {"bank transfer", "FV/123/2026", "2144.49", "65.11", 1, "przelew", "b", "BP ", "BP/24/2026",
       false, nullptr, "130.22", "2014.27", "65.11", "2079.38"},
      {"renumbered", "FV/920/2026", "1000.00", "100.00", 3, "goto`wka", "k", "KP ", "KP/25/2026",
       false, "FV/920B/2026", "400.00", "600.00", "300.00", "700.00"},
  };
  for (const Przypadek& p : przypadki)
    for (const bool usun_paragon : {true, false}) {
      SCOPED_TRACE(std::string(p.nazwa) + (usun_paragon ? ", the receipt's row deleted"
                                                        : ", the screen's payment deleted"));
      TearDown();
      SetUp();
      const uint32_t fv = faktura(p.nr, p.wartosc);
      for (int i = 0; i < p.z_ekranu; ++i) zaplata_ekranu(fv, p.kwota, p.forma);
      ASSERT_EQ(area("KASA_OBR").lastrec(), 0u);
      std::vector<std::string> numery{p.nr};
      if (p.nowy_nr) {
        przenumeruj(fv, p.nowy_nr);
        numery.push_back(p.nowy_nr);
      }
      const std::string nr = p.nowy_nr ? p.nowy_nr : p.nr;
      const uint32_t kp = dokument(p.symbol, p.numer, p.kwota, "   ", "", p.rodzaj);
      if (p.osobno)
        // F8, "Fk"; F8, "Delmotaunki", invoices, the one there is, the form confirmed, no
        // acknowledgement.
        kasy({term::K_F8, term::K_RIGHT, term::K_ENTER, term::K_F8, term::K_RIGHT, term::K_RIGHT,
              term::K_ENTER, term::K_ENTER, term::K_ENTER, term::K_CTRL_W, 'N'},
             false, p.rodzaj);
      else
        kasy(kWyslanieDoFaktury, false, p.rodzaj);
      ASSERT_EQ(wiersze().size(), static_cast<size_t>(p.z_ekranu + 1));
      EXPECT_EQ((d(p.wartosc) - do_zaplaty(fv)).to_string(), p.zaplacone_przed);
      EXPECT_EQ(zaplacone_w_fk(numery), p.zaplacone_przed);
      EXPECT_EQ(dekret(kp), "1 " + nr + " " + p.kwota + "; ");
      EXPECT_EQ(fk("     1"), p.winien_przed);
      EXPECT_EQ(rejestr("     1"), p.winien_przed);

      // The payment view lists the entry's rows in their order, the receipt's last.
      usun_wiersz(fv, usun_paragon ? p.z_ekranu : 0);
      EXPECT_EQ(widziane("Dekret w FK pozostanie."), usun_paragon ? 1 : 0);
      EXPECT_EQ(widziane("Jej ksie`gowanie w FK zostanie wycofane."), usun_paragon ? 0 : 1);
      area("PLATNOSC").go_to(usun_paragon ? p.z_ekranu + 1 : 1);
      ASSERT_TRUE(area("PLATNOSC").deleted());
      EXPECT_EQ((d(p.wartosc) - do_zaplaty(fv)).to_string(), p.zaplacone_po);
      EXPECT_EQ(zaplacone_w_fk(numery), p.zaplacone_po);
      EXPECT_EQ(rejestr("     1"), p.winien_po);
      if (usun_paragon) {
        EXPECT_EQ(dekret(kp), std::string("1  ") + p.kwota + "; ");
        EXPECT_EQ(fk("     1"), p.winien_przed);
      } else {
        EXPECT_EQ(dekret(kp), "1 " + nr + " " + p.kwota + "; ");
        EXPECT_EQ(fk("     1"), p.winien_po);
      }
    }
}

// A ledger written before each posting answered for its own row: KP/25/2026 of 100.00 was sent
// to FV/67/2026 (7 894.92) on the day the payment screen paid it 100.00 in cash, and the
// receipt's posting stayed under its payer naming nothing, taken for the posted payment's.
// Deleting the payment of the screen reverses its own posting and puts the receipt's where its
// row pays: 100.00 paid under FV/67 in the ledger as in the register, and 7 794.92 owed in both.
TEST_F(DekretKasyTest, APaymentsDeletionPutsAnotherReceiptOfItsEntryWhereItPays) {
  const uint32_t fv = faktura("FV/67/2026", "7894.92");
  zaplata_ekranu(fv, "100.00", "goto`wka");
  const uint32_t kp = dokument("KP ", "KP/25/2026", "100.00");
  db::WorkArea& obr = area("KASA_OBR");
  obr.go_to(kp);
  ASSERT_TRUE(obr.lock_record());
  obr.put("status1", "T");
  obr.put("status2", "T");
  obr.unlock();
  db::WorkArea& e = area("DELMOTA");
  e.go_to(fv);
  add("PLATNOSC", {{"przeds", "01 "},
                   {"zaklad", "01"},
                   {"oper_kier", "s"},
                   {"kontrahent", "     1"},
                   {"dokument", "FV "},
                   {"nr_dowodu", "FV/67/2026"},
                   {"waluta", "PLN"},
                   {"kwota", d("100.00")},
                   {"data_zapl", dzien(10)},
                   {"forma_zapl", "z kasy"},
                   {"uwagi", suite::powiazanie_dokumentu(obr)},
                   {"delm_odn", e.get("delm_odn").text()}});
  ASSERT_TRUE(e.lock_record());
  e.put("do_zaplaty", d("7694.92"));
  e.unlock();
  posting_kp25("100.00");
  ASSERT_EQ(dekret(kp), "1  100.00; ");
  ASSERT_EQ(zaplacone_w_fk({"FV/67/2026"}), "100.00");
  usun_wiersz(fv, 0);
  area("PLATNOSC").go_to(1);
  ASSERT_TRUE(area("PLATNOSC").deleted());
  EXPECT_EQ(dekret(kp), "1 FV/67/2026 100.00; ");
  EXPECT_EQ(zaplacone_w_fk({"FV/67/2026"}), "100.00");
  EXPECT_EQ(do_zaplaty(fv).to_string(), "7794.92");
  EXPECT_EQ(fk("     1"), "7794.92");
  EXPECT_EQ(rejestr("     1"), "7794.92");
}

// A payment of the screen whose row looks like a sending's: GASTRO's FV/67/2026 of 7 894.92 paid
// 100.00 by the payment screen, sent to no desk, with the form typed "z kasy" or "z banku", or
// with the remark typed as KP/25/2026's link (KP/25 of 50.00, sent to the ledger, names what it
// pays itself). The posting names its row, so whatever
// the row says: deleted in the payment view, the question says its posting goes back out and no
// desk document stays, and the ledger pays nothing under the entry, as the register says (7 894.92
// owed in both); moved to BIOFARM instead, the posting goes with it: BIOFARM owes 7 794.92 in
// both, GASTRO nothing.
TEST_F(DekretKasyTest, APaymentOfTheScreenIsFoundByTheRowItsPostingNames) {
  struct Przypadek {
    const char* nazwa;
    const char* forma;
    bool uwagi_kp;  // the remark typed as KP/25's link
  };
  const Przypadek przypadki[] = {
      {"form z kasy", "z kasy", false},
      {"form z banku", "z banku", false},
      {"remark of a receipt", "goto`wka", true},
  };
  for (const Przypadek& p : przypadki)
    for (const bool przeniesiona : {false, true}) {
      SCOPED_TRACE(std::string(p.nazwa) + (przeniesiona ? ", moved" : ", deleted"));
      TearDown();
      SetUp();
      const char* kwota = "100.00";
      const uint32_t fv = faktura("FV/67/2026", "7894.92");
      uint32_t kp = 0;
      if (p.uwagi_kp) {
        kp = dokument("KP ", "KP/25/2026", "50.00");
        db::WorkArea& obr = area("KASA_OBR");
        obr.go_to(kp);
        ASSERT_TRUE(obr.lock_record());
        obr.put("status1", "T");
        obr.unlock();
        posting_kp25("50.00");
      }
      const std::string winien = fk("     1");
      zaplata_ekranu(fv, kwota, p.forma);
      ASSERT_EQ(wiersze().size(), 1u);
      const std::string zaplacona = fk("     1");
      EXPECT_EQ((d(winien.c_str()) - d(zaplacona.c_str())).to_string(), "100.00");
      if (p.uwagi_kp) {
        db::WorkArea& obr = area("KASA_OBR");
        obr.go_to(kp);
        db::WorkArea& pl = area("PLATNOSC");
        pl.go_to(1);
        ASSERT_TRUE(pl.lock_record());
        pl.put("uwagi", suite::powiazanie_dokumentu(obr));
        pl.unlock();
        db::close_all_areas();
      }
      if (przeniesiona) {
        do_biofarmu(fv);
        EXPECT_EQ(fk("     2"), "7794.92");
        EXPECT_EQ(rejestr("     2"), "7794.92");
        EXPECT_EQ(fk("     1"), p.uwagi_kp ? "-50.00" : "0.00");
        continue;
      }
      widok_platnosci(fv, {term::K_DEL, 'T', term::K_ESC});
      area("PLATNOSC").go_to(1);
      ASSERT_TRUE(area("PLATNOSC").deleted());
      EXPECT_EQ(widziane("Jej ksie`gowanie w FK zostanie wycofane."), 1);
      EXPECT_EQ(widziane("Dokument kasowy tej zapl`aty pozostanie:"), 0);
      EXPECT_EQ(fk("     1"), winien);
      if (p.uwagi_kp) {
        EXPECT_EQ(dekret(kp), "1  50.00; ");
      }
    }
}

// A receipt deleted at the desk after its sending keeps its posting in the ledger under what its
// row pays: FV/67/2026 of 7 894.92 paid 100.00 in cash by the payment screen and by KP/26/2026 of
// 100.00 sent to it ("Fk+Delmotaunki"), KP/26 deleted at the desk: 200.00 paid under FV/67 in
// both. Its row deleted in the payment view (in place, or after the entry moved to BIOFARM), or
// the entry deleted with its payments, the receipt's posting goes back to its payer naming
// nothing, as a standing receipt's does: the payer's ledger lowered by the receipt's 100.00
// (7 694.92 against 7 794.92 owed, -100.00 with the entry gone or moved).
TEST_F(DekretKasyTest, ADeletedReceiptsPostingGoesBackToItsPayerWithItsLastRow) {
  enum class Droga { wiersz, po_przeniesieniu, wpis };
  for (const Droga droga : {Droga::wiersz, Droga::po_przeniesieniu, Droga::wpis}) {
    SCOPED_TRACE(droga == Droga::wiersz             ? "its row deleted"
                 : droga == Droga::po_przeniesieniu ? "its row deleted after a move"
                                                    : "the entry deleted");
    TearDown();
    SetUp();
    suite::NADAJ_UPRAWNIENIE("KOWALSKI", "0412");
    const uint32_t fv = faktura("FV/67/2026", "7894.92");
    zaplata_ekranu(fv, "100.00", "goto`wka");
    const uint32_t kp = dokument("KP ", "KP/26/2026", "100.00");
    kasy(kWyslanieDoFaktury);
    ASSERT_EQ(wiersze().size(), 2u);
    EXPECT_EQ(dekret(kp), "1 FV/67/2026 100.00; ");
    kasy({term::K_DEL, 'T'});
    area("KASA_OBR").go_to(kp);
    ASSERT_TRUE(area("KASA_OBR").deleted());
    EXPECT_EQ(zaplacone_w_fk({"FV/67/2026"}), "200.00");
    EXPECT_EQ(fk("     1"), rejestr("     1"));
    if (droga == Droga::wpis) {
      db::close_all_areas();
      // Del, Tak; Esc, no to going on.
      ekran_->push_keys({term::K_DEL, 'T', term::K_ESC, 'N'});
      reg::Delm_ind("Nal");
      EXPECT_EQ(ekran_->keys_left(), 0u);
      db::close_all_areas();
      area("DELMOTA").go_to(fv);
      ASSERT_TRUE(area("DELMOTA").deleted());
      EXPECT_EQ(dekret(kp), "1  100.00; ");
      EXPECT_EQ(rejestr("     1"), "0.00");
      EXPECT_EQ(fk("     1"), "-100.00");
      continue;
    }
    const char* kontr = "     1";
    if (droga == Droga::po_przeniesieniu) {
      do_biofarmu(fv);
      kontr = "     2";
      EXPECT_EQ(fk("     2"), rejestr("     2"));
    }
    usun_wiersz(fv, 1);
    area("PLATNOSC").go_to(2);
    ASSERT_TRUE(area("PLATNOSC").deleted());
    EXPECT_EQ(widziane("Dekret dokumentu w FK pozostanie."), 1);
    EXPECT_EQ(dekret(kp), "1  100.00; ");
    EXPECT_EQ(rejestr(kontr), "7794.92");
    if (droga == Droga::po_przeniesieniu) {
      EXPECT_EQ(fk(kontr), "7794.92");
      EXPECT_EQ(fk("     1"), "-100.00");
    } else {
      EXPECT_EQ(fk(kontr), "7694.92");
    }
  }
}

// dm_fk 2: FV/67/2026 of 7 894.92 paid 100.00 in cash twice on one day, "Czy przesl`ac` dane do
// FK ?" answered Nie for the first and Tak for the second: 100.00 paid under the entry in the
// ledger. The first deleted, it has no posting to take back: its question names none, and the
// ledger keeps the second's 100.00 as the register does (7 794.92 owed in both). The second
// deleted instead, its own posting goes (Tak to the ledger's question): 7 794.92 in the
// register, 7 894.92 in the ledger, the first being in the ledger by no posting.
TEST_F(DekretKasyTest, APaymentNotSentToTheLedgerTakesNoOtherPaymentsPosting) {
  for (const bool pierwsza : {true, false}) {
    SCOPED_TRACE(pierwsza ? "the first deleted" : "the second deleted");
    TearDown();
    SetUp();
    rt::set_var("dm_fk", 2);
    const uint32_t fv = faktura("FV/67/2026", "7894.92");
    for (const int odpowiedz : {'N', 'T'}) {
      auto ramka = ramka_platnosci(dzien(10));
      rt::set_var("_forma_zapl", rt::PADR(rt::_P("goto`wka"), 30));
      ekran_->push_keys({term::K_ENTER, term::K_ENTER, term::K_TAB, term::K_TAB, ui::kKeyCtrlY});
      ekran_->push_text("100.00");
      ekran_->push_keys(
          {term::K_CTRL_W, 'N', term::K_RIGHT, term::K_RIGHT, term::K_ENTER, odpowiedz});
      na_wpisie(fv);
      EXPECT_TRUE(payments::zapl_delm(false, false));
      EXPECT_EQ(ekran_->keys_left(), 0u);
      db::close_all_areas();
    }
    ASSERT_EQ(wiersze().size(), 2u);
    EXPECT_EQ(zaplacone_w_fk({"FV/67/2026"}), "100.00");
    // Up to the first row, or down to the second; the posted one's deletion asks the ledger's
    // question too (Tak).
    if (pierwsza)
      widok_platnosci(fv, {term::K_UP, term::K_DEL, 'T', term::K_ESC, 'N'});
    else
      widok_platnosci(fv, {term::K_DOWN, term::K_DEL, 'T', 'T', term::K_ESC, 'N'});
    area("PLATNOSC").go_to(pierwsza ? 1 : 2);
    ASSERT_TRUE(area("PLATNOSC").deleted());
    EXPECT_EQ(widziane("Jej ksie`gowanie w FK"), pierwsza ? 0 : 1);
    EXPECT_EQ(rejestr("     1"), "7794.92");
    EXPECT_EQ(zaplacone_w_fk({"FV/67/2026"}), pierwsza ? "100.00" : "0.00");
    EXPECT_EQ(fk("     1"), pierwsza ? "7794.92" : "7894.92");
  }
}

}  // namespace
