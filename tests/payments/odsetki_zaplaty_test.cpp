// The interest offered after a payment, through the payment screen with the real interest
// engine, the real state of a settlement and the interest document it writes: the amount it
// runs on, part payments that add up to one computation of the lateness, a note that charged
// the days already, and a correction used against another document.
//
// Rates of the fixture's tables from 1 January 2026: USTAWOWE 9.75 %, HANDLOWE 14.25 %.
// Each expected figure below is amount x rate x days / 36500, rounded to grosze per part.
#include <filesystem>
#include <fstream>
#include <map>

#include "payments/payments.h"
#include "payments/zapl_delm.h"
#include "payments_fixture.h"
#include "platform/db/dblib.h"
#include "platform/db/unit.h"
#include "platform/rt/codepage.h"
#include "platform/rt/numfmt.h"
#include "platform/suite/cash/kasa_dok.h"
#include "platform/suite/entries/delmota.h"
#include "platform/suite/interest/czastki.h"
#include "platform/suite/interest/odsetki_dok.h"
#include "platform/suite/postings/postings.h"
#include "platform/ui/picture_edit.h"
#include "settlement/settlement.h"
#include "tests/support/enterprise_fixture.h"
#include "tests/support/kill_test.h"
#include "tests/support/workstation.h"

namespace {

rt::Date dnia(int d, int m) {
  return rt::Date::from_ymd(2026, m, d);
}

class OdsetkiZaplatyTest : public PaymentsTest {
 protected:
  void SetUp() override {
    PaymentsTest::SetUp();
    payments::register_procedures();
    settlement::register_procedures();  // Daj_stan, ODSETKI, SA_ODSETKI, Ost_dok_noty
    nagraj("DR_PRZEL", rt::Value(false));
    typ("Ow ", "z", "0", "1");
    typ("KZ ", "z", "0", "1", "2");
    for (const char* t : {"ODSETKI"}) data_->open(t);
    add("ODSETKI", {{"tabela", "USTAWOWE"}, {"data_od", dnia(1, 1)}, {"stopa", d("9.75")}});
    add("ODSETKI", {{"tabela", "HANDLOWE"}, {"data_od", dnia(1, 1)}, {"stopa", d("14.25")}});
    add("KONTRAHE", {{"przeds", "01 "}, {"kontrahent", "     1"}, {"skrot", "ALFA"}});
    ramka_ = ramka_platnosci(dnia(15, 12));
    for (auto [n, v] : std::vector<std::pair<const char*, rt::Value>>{
             {"dm_slo_1", "USTAWOWE"}, {"dm_slo_2", "HANDLOWE"}, {"dm_ods_zao", 1}, {"dm_dni", 14}})
      ramka_->declare(n, v);
    rt::set_var("dm_ods_dat", 1);
    db::select_area("DELMOTA");
  }
  void TearDown() override {
    ramka_.reset();
    PaymentsTest::TearDown();
  }

  // One payment on the screen: the kind (`w_gore` rows up from where the menu starts), the
  // only open document of the list, the amount (empty: what it owes), then the interest
  // question answered and, on Yes, the table chosen (0 USTAWOWE, 1 HANDLOWE), the parts
  // window closed and the document saved.
  void zaplac(rt::Date dzien, const char* ile, bool odsetki, int tabela = 0, int w_gore = 0) {
    term::VirtualBackend& kb = nagrywany_ ? *nagrywany_ : screen_.vb();
    rt::set_var("_d_zapl", dzien);
    rt::set_var("_wplata", rt::Decimal(0));
    for (int i = 0; i < w_gore; ++i) kb.push_keys({term::K_UP});
    kb.push_keys({term::K_ENTER, term::K_ENTER});
    if (*ile) {
      kb.push_keys({term::K_TAB, term::K_TAB, ui::kKeyCtrlY});
      kb.push_text(ile);
    }
    kb.push_keys({term::K_CTRL_W});
    if (zobowiazania_) kb.push_keys({'N'});  // no transfer order
    if (odsetki) {
      kb.push_keys({'T'});
      if (tabela == 1) kb.push_keys({term::K_RIGHT});
      kb.push_keys({term::K_ENTER, term::K_ESC, term::K_ENTER});
    } else {
      kb.push_keys({'N'});
    }
    ASSERT_TRUE(payments::zapl_delm(false, false)) << ekran();
    EXPECT_EQ(kb.keys_left(), 0u) << ekran();
  }

  // The values of the interest documents written, in record order.
  std::vector<std::string> dokumenty_odsetek(const char* sym = "Oo ") {
    std::vector<std::string> out;
    auto& a = area("DELMOTA");
    for (uint32_t r = 1; r <= a.lastrec(); ++r) {
      a.go_to(r);
      if (!a.eof() && a.get("dokument").text() == sym)
        out.push_back(rt::ALLTRIM(rt::STR(a.get("wartosc").num(), 15, 2)));
    }
    return out;
  }

  void payables() {
    rt::set_var("_kier_", "Zob");
    rt::set_var("_oper_kier", "z");
    zobowiazania_ = true;
  }

  std::unique_ptr<rt::PrivateFrame> ramka_;
  bool zobowiazania_ = false;
  // The recording screen a test opened, when it looks at the windows shown on the way.
  testing_support::RecordingBackend* nagrywany_ = nullptr;
};

// The second payment of one screen: the interest runs on what it paid (6 057.85 for 91 days,
// 16.09-15.12), not on what the first payment of the screen paid (14 236.43: 346.06); with
// payments counted or not (the amount paid is then the base).
TEST_F(OdsetkiZaplatyTest, TheSecondPaymentOfAScreenRunsOnItsOwnAmount) {
  for (int ods_dat : {1, 2}) {
    SCOPED_TRACE(ods_dat);
    rt::set_var("dm_ods_dat", ods_dat);
    rt::set_var("_kwota", rt::Decimal(0));  // a new screen
    const auto przed = dokumenty_odsetek();
    wpis("FV ", ("FV/72/2026/" + std::to_string(ods_dat)).c_str(), "14236.43", "PLN", dnia(1, 12));
    zaplac(dnia(15, 12), "", false);
    wpis("FV ", ("FV/30/2026/" + std::to_string(ods_dat)).c_str(), "6057.85", "PLN", dnia(15, 9));
    zaplac(dnia(15, 12), "", true);
    auto po = dokumenty_odsetek();
    po.erase(po.begin(), po.begin() + static_cast<long>(przed.size()));
    EXPECT_EQ(po, (std::vector<std::string>{"147.26"}));
  }
}

// Esc at the choice of the table takes the second one (6 057.85 for 91 days at 14.25 %:
// 215.22), and the choice's help says so rather than offering to leave.
TEST_F(OdsetkiZaplatyTest, EscAtTheTableChoiceTakesTheSecondTableAndItsHelpSaysSo) {
  std::unique_ptr<term::VirtualScreenScope> scope;
  auto* ekran = testing_support::open_recording_screen(scope);
  wpis("FV ", "FV/30/2026", "6057.85", "PLN", dnia(15, 9));
  rt::set_var("_d_zapl", dnia(15, 12));
  ekran->push_keys(
      {term::K_ENTER, term::K_ENTER, term::K_CTRL_W, 'T', term::K_ESC, term::K_ESC, term::K_ENTER});
  ASSERT_TRUE(payments::zapl_delm(false, false));
  EXPECT_EQ(ekran->keys_left(), 0u);
  EXPECT_EQ(dokumenty_odsetek(), (std::vector<std::string>{"215.22"}));
  int choices = 0;
  const std::string prompt = rt::cp852_to_utf8(rt::_P("Wybierz tabele` wg. kto`rej"));
  for (const auto& rows : ekran->at_key) {
    if (std::none_of(rows.begin(), rows.end(),
                     [&](const std::string& r) { return r.find(prompt) != std::string::npos; }))
      continue;
    ++choices;
    EXPECT_NE(rows.back().find("Esc-HANDLOWE"), std::string::npos) << rows.back();
    EXPECT_EQ(rows.back().find("Rezygnacja"), std::string::npos) << rows.back();
  }
  EXPECT_EQ(choices, 1);
}

// Due on 1 May 2026, a holiday before a weekend and 3 May: interest from 5 May. 5 000.00 paid
// on 10.06, 8 681.16 on 20.07, each on a screen of its own.
// With payments: 13 681.16 for 37 days (197.63), then only 8 681.16 for 40 days (135.57).
// Without: 5 000.00 for 37 days (72.23), then 8 681.16 for 77 days (260.97), the first
// payment of each screen included. Either way 333.20, the interest of the whole lateness, and
// so when the two are computed each its own way.
TEST_F(OdsetkiZaplatyTest, ALatePaymentInTwoPartsIsChargedOnce) {
  struct Case {
    int pierwsza, druga;  // dm_ods_dat of each payment
    const char* pierwszy;
    const char* drugi;
  };
  const Case cases[] = {{1, 1, "197.63", "135.57"},
                        {2, 2, "72.23", "260.97"},
                        {1, 2, "197.63", "135.57"},
                        {2, 1, "72.23", "260.97"}};
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.pierwsza << " then " << c.druga);
    const std::string nr = "FV/127/2026/" + std::to_string(++n);
    const uint32_t e = wpis("FV ", nr.c_str(), "13681.16", "PLN", dnia(1, 5));
    const auto przed = dokumenty_odsetek();
    rt::set_var("dm_ods_dat", c.pierwsza);
    rt::set_var("_kwota", rt::Decimal(0));  // a new screen: its first payment
    zaplac(dnia(10, 6), "5000", true, 1);
    rt::set_var("_kwota", rt::Decimal(0));  // a new screen
    rt::set_var("dm_ods_dat", c.druga);
    zaplac(dnia(20, 7), "", true, 1);
    EXPECT_EQ(do_zaplaty(e), d("0"));
    auto po = dokumenty_odsetek();
    po.erase(po.begin(), po.begin() + static_cast<long>(przed.size()));
    EXPECT_EQ(po, (std::vector<std::string>{c.pierwszy, c.drugi}));
  }
}

// The same invoice: the window of the interest shows the period charged, from 5 May (not
// from the due date), and for the remainder from the day after the days the first document
// charged.
TEST_F(OdsetkiZaplatyTest, TheWindowShowsThePeriodCharged) {
  std::unique_ptr<term::VirtualScreenScope> scope;
  nagrywany_ = testing_support::open_recording_screen(scope);
  wpis("FV ", "FV/127/2026", "13681.16", "PLN", dnia(1, 5));
  rt::set_var("_kwota", rt::Decimal(0));
  zaplac(dnia(10, 6), "5000", true, 1);
  EXPECT_TRUE(nagrywany_->ever_shown("Kwota: 13 681.16 PLN   Okres: 05.05.2026 - 10.06.2026"));
  EXPECT_TRUE(nagrywany_->ever_shown("Dni: 37   Odsetki: 197.63 PLN"));
  rt::set_var("_kwota", rt::Decimal(0));
  zaplac(dnia(20, 7), "", true, 1);
  EXPECT_TRUE(nagrywany_->ever_shown("Kwota: 8 681.16 PLN   Okres: 11.06.2026 - 20.07.2026"));
  EXPECT_TRUE(nagrywany_->ever_shown("Dni: 40   Odsetki: 135.57 PLN"));
  EXPECT_FALSE(nagrywany_->ever_shown("Okres: 01.05.2026"));
  EXPECT_EQ(dokumenty_odsetek(), (std::vector<std::string>{"197.63", "135.57"}));
  nagrywany_ = nullptr;
}

// The same invoice, 5 000.00 paid on 10.06 with an interest document computed without
// payments (5 000.00 for 37 days: 72.23), and the remainder on the same screen the same day:
// its document charges 8 681.16 for the 37 days (125.40), however it is computed, so the two
// come to 197.63, the interest of 13 681.16 for 37 days.
TEST_F(OdsetkiZaplatyTest, TheRemainderPaidTheSameDayIsChargedOnItsOwnAmount) {
  int n = 0;
  for (int druga : {2, 1}) {
    SCOPED_TRACE(druga);
    const std::string nr = "FV/127/2026/" + std::to_string(++n);
    const uint32_t e = wpis("FV ", nr.c_str(), "13681.16", "PLN", dnia(1, 5));
    const auto przed = dokumenty_odsetek();
    rt::set_var("dm_ods_dat", 2);
    rt::set_var("_kwota", rt::Decimal(0));  // a new screen
    zaplac(dnia(10, 6), "5000", true, 1);
    rt::set_var("dm_ods_dat", druga);
    zaplac(dnia(10, 6), "", true, 1);
    EXPECT_EQ(do_zaplaty(e), d("0"));
    auto po = dokumenty_odsetek();
    po.erase(po.begin(), po.begin() + static_cast<long>(przed.size()));
    EXPECT_EQ(po, (std::vector<std::string>{"72.23", "125.40"}));
  }
}

// Payables: FZ 12 300.00 due Thursday 10.12 with its correction KZ -1 230.00 of 05.12, which
// was used on 20.12 against another document. 5 000.00 paid on 15.12 (commercial rates):
// 11 070.00 for 11-15.12 = 21.61. The remainder 7 300.00 on 31.12: 6 070.00 for 16-20.12
// (11.85), then 7 300.00 for 21-31.12 (31.35) = 43.20; neither the 21.61 again nor the
// correction taken off a second time (4 840.00 on the last stretch).
TEST_F(OdsetkiZaplatyTest, PayablesInPartsWithACorrectionUsedElsewhere) {
  payables();
  const uint32_t fz = wpis("FZ ", "FZ/901/2026", "12300", "PLN", dnia(10, 12), "0", "     1", "z");
  area("DELMOTA").go_to(fz);
  ASSERT_TRUE(area("DELMOTA").lock_record(fz));
  area("DELMOTA").put("do_zaplaty", d("12300"));
  area("DELMOTA").unlock();
  const uint32_t kz = wpis("KZ ", "KZ/1/ELM", "-1230", "PLN", dnia(20, 12), "0", "     1", "z");
  auto& k = area("DELMOTA");
  k.go_to(kz);
  ASSERT_TRUE(k.lock_record(kz));
  k.put("dokument_r", rt::Value("FZ "));
  k.put("nr_dow_r", rt::Value(rt::PADR("FZ/901/2026", 50)));
  k.put("data_dok", rt::Value(dnia(5, 12)));
  k.put("do_zaplaty", rt::Value(d("0")));
  const std::string kz_odn = k.get("delm_odn").text();
  k.unlock();
  add("PLATNOSC", {{"przeds", "01 "},
                   {"zaklad", "01"},
                   {"oper_kier", "z"},
                   {"kontrahent", "     1"},
                   {"dokument", "KZ "},
                   {"nr_dowodu", "KZ/1/ELM"},
                   {"waluta", "PLN"},
                   {"kwota", d("-1230")},
                   {"data_zapl", dnia(20, 12)},
                   {"delm_odn", kz_odn}});
  zaplac(dnia(15, 12), "5000", true, 1, 3);
  area("DELMOTA").go_to(fz);
  ASSERT_TRUE(area("DELMOTA").lock_record(fz));
  area("DELMOTA").put("do_zaplaty", d("7300"));  // the correction back on it since 20.12
  area("DELMOTA").unlock();
  zaplac(dnia(31, 12), "", true, 1, 3);  // the remainder on the same screen
  EXPECT_EQ(dokumenty_odsetek("Ow "), (std::vector<std::string>{"21.61", "43.20"}));
}

// FV 12 300.00 due 15.10 is on the note No/1/2026 with the interest date 15.12: a payment on
// 10.12 is not offered interest, and says which note charged the days; a payment on 20.12
// charges only 16-20.12 on what was left (3 000.00 x 9.75 % x 5 days = 4.01).
TEST_F(OdsetkiZaplatyTest, DaysAnEarlierNoteChargedAreLeftOut) {
  typ("No ", "s", "0", "1");
  const uint32_t e = wpis("FV ", "FV/13/2026", "12300", "PLN", dnia(15, 10));
  const uint32_t nota = add("DELMOTA", {{"przeds", "01 "},
                                        {"zaklad", "01"},
                                        {"oper_kier", "s"},
                                        {"kontrahent", "     1"},
                                        {"dokument", "No "},
                                        {"nr_dowodu", "1/2026"},
                                        {"waluta", "PLN"},
                                        {"wartosc", d("93.80")},
                                        {"do_zaplaty", d("93.80")},
                                        {"data_dok", dnia(15, 12)},
                                        {"data_plat", dnia(29, 12)},
                                        {"delm_odn", "   900"}});
  auto& a = area("DELMOTA");
  // The note's calculation line: FV/13 for the 61 days of 16.10-15.12.
  a.go_to(nota);
  ASSERT_TRUE(a.lock_record(nota));
  a.put("opis", rt::Value(std::string(" FV  ") + rt::PADR("FV/13/2026", 50) +
                          " \xB3 15.10.2026 \xB3 15.10.2026 \xB3" + std::string(60, ' ') +
                          "\xB3   61\r\n"));
  a.unlock();
  a.go_to(e);
  ASSERT_TRUE(a.lock_record(e));
  a.put("dok_noty", rt::Value("No "));
  a.put("nr_noty", rt::Value(rt::PADR("1/2026", 50)));
  a.unlock();
  // The note itself is an open entry of the list: the invoice is the first.
  rt::set_var("_d_zapl", dnia(10, 12));
  keys({term::K_ENTER, term::K_ENTER, term::K_TAB, term::K_TAB, ui::kKeyCtrlY});
  screen_.vb().push_text("9300");
  keys({term::K_CTRL_W, term::K_ESC});
  ASSERT_TRUE(payments::zapl_delm(false, false)) << ekran();
  EXPECT_TRUE(shown("No 1/2026 za okres 16.10.2026 - 15.12.2026")) << ekran();
  EXPECT_TRUE(dokumenty_odsetek().empty());
  rt::set_var("_kwota", rt::Decimal(0));
  zaplac(dnia(20, 12), "", true);
  EXPECT_EQ(do_zaplaty(e), d("0"));
  EXPECT_EQ(dokumenty_odsetek(), (std::vector<std::string>{"4.01"}));
}

}  // namespace

namespace {

// The book rows written, as "symbol number amount".
std::vector<std::string> ksiega(db::WorkArea& k) {
  std::vector<std::string> out;
  for (uint32_t r = 1; r <= k.lastrec(); ++r) {
    k.go_to(r);
    if (!k.eof())
      out.push_back(k.get("dokument").text() + rt::TRIM(k.get("nr_dowodu").text()) + " " +
                    k.get("kwota").num().to_string());
  }
  return out;
}

// Two interest documents marked and paid together, late (due 20.03, paid 15.12), with the
// book on after a question: the question is asked, each is booked with its own amount and
// number (522.77 and 1 201.79, 1 724.56 of interest received), and no interest is offered on
// interest.
TEST_F(OdsetkiZaplatyTest, InterestDocumentsPaidTogetherAreBookedEachAndEarnNoInterest) {
  std::unique_ptr<term::VirtualScreenScope> scope;
  auto* ekran = testing_support::open_recording_screen(scope);
  rt::set_var("p_ksiega", true);
  rt::set_var("dm_ksieg", 2);
  const uint32_t o1 = wpis("Oo ", "Oo/1/2026", "522.77");
  const uint32_t o2 = wpis("Oo ", "Oo/2/2026", "1201.79");
  rt::set_var("_wplata", rt::Decimal(0));
  // Interest; both marked; chosen. Yes to the book; for each document the date and amount,
  // the description, the first revenue column and the message of the row written.
  ekran->push_keys({term::K_DOWN, term::K_ENTER, ' ', ' ', term::K_ENTER});
  ekran->push_keys({term::K_ENTER});
  for (int i = 0; i < 2; ++i)
    ekran->push_keys({term::K_CTRL_W, term::K_CTRL_W, term::K_ENTER, term::K_ENTER});
  ASSERT_TRUE(payments::zapl_delm(false, false));
  EXPECT_EQ(ekran->keys_left(), 0u);
  EXPECT_TRUE(ekran->ever_shown("Czy zaksięgować odsetki (księga przych.-rozch.) ?"));
  EXPECT_FALSE(ekran->ever_shown("Czy naliczać odsetki"));
  EXPECT_EQ(do_zaplaty(o1), d("0"));
  EXPECT_EQ(do_zaplaty(o2), d("0"));
  EXPECT_EQ(ksiega(area("KSIEGA")),
            (std::vector<std::string>{"Oo Oo/1/2026 522.77", "Oo Oo/2/2026 1201.79"}));
  EXPECT_EQ(dokumenty_odsetek(), (std::vector<std::string>{"522.77", "1201.79"}));
}

}  // namespace

namespace {

// The same two documents paid 500.00 together (a cash document's amount spread over the list):
// Oo/1/2026 takes 500.00 and Oo/2/2026 nothing, so the book gets one row of 500.00 and no word
// of a row of 0.00 for a document this payment did not pay.
TEST_F(OdsetkiZaplatyTest, AnInterestDocumentOfAListThatGetsNothingIsNotBooked) {
  std::unique_ptr<term::VirtualScreenScope> scope;
  auto* ekran = testing_support::open_recording_screen(scope);
  rt::set_var("p_ksiega", true);
  rt::set_var("dm_ksieg", 1);
  const uint32_t o1 = wpis("Oo ", "Oo/1/2026", "522.77");
  const uint32_t o2 = wpis("Oo ", "Oo/2/2026", "1201.79");
  payments::Platnosc p = p_;
  p.zaplaty = {o1, o2};
  p.wplata = d("500");
  rt::Decimal tot = p.wplata;
  // The date and amount, the description, the first revenue column, the message of the row.
  ekran->push_keys({term::K_CTRL_W, term::K_CTRL_W, term::K_ENTER, term::K_ENTER});
  ASSERT_TRUE(payments::zapis_zapl(p, false, 0, &tot, false, std::nullopt));
  EXPECT_EQ(ekran->keys_left(), 0u);
  EXPECT_EQ(do_zaplaty(o1), d("22.77"));
  EXPECT_EQ(do_zaplaty(o2), d("1201.79"));
  EXPECT_EQ(ksiega(area("KSIEGA")), (std::vector<std::string>{"Oo Oo/1/2026 500.00"}));
  EXPECT_FALSE(ekran->ever_shown("Kwota do zaksięgowania jest równa 0"));
}

}  // namespace

namespace {

// Another workstation's changes of the questions' moment: a KP in the desk a payment used and one
// in another desk (the desk's row, the KP type's number), an interest document of another entry
// (the Oo type's number) and a new entry with its book row (the book's last row). True when every
// one of them was saved, none of them refused or kept waiting.
class InneStanowisko {
 public:
  InneStanowisko(uint32_t kasa, uint32_t kasa_a)
      : stanowisko_({[=, this] { return zapisuje(kasa, kasa_a); },
                     [=, this] { return zapisuje(kasa, kasa_a); },
                     [=, this] { return zapisuje(kasa, kasa_a); }}) {}
  bool step() { return stanowisko_.step(); }

 private:
  bool zapisuje(uint32_t kasa, uint32_t kasa_a) {
    ++krok_;
    bool ok = true;
    for (uint32_t k : {kasa, kasa_a}) {
      suite::NowyDokKasowy d;
      d.kasa_rec = k;
      d.dokument = "KP ";
      d.kolejny_numer = true;
      d.czekaj_ms = 500;
      d.data_ksg = dnia(15, 12);
      d.kontrahent = "     2";
      d.kwota = *rt::Decimal::parse("10.00");
      d.tresc = "Wplata";
      const suite::WynikDok w = suite::zapisz_nowy_dok(d).wynik;
      if (w != suite::WynikDok::zapisany) std::fprintf(stderr, "KP: %d\n", static_cast<int>(w));
      ok = ok && w == suite::WynikDok::zapisany;
    }
    suite::WynikOdsetek wynik;
    wynik.odsetki = *rt::Decimal::parse("3.83");
    wynik.ile_dni = 18;
    const bool odsetki =
        suite::zapisz_dok_odsetek("s", "FV ", "FV/99/2026", "     2", dnia(15, 12), wynik, {});
    if (!odsetki) std::fprintf(stderr, "interest document refused\n");
    ok = ok && odsetki;
    suite::DelmArgs a;
    a.oper_kier = "s";
    a.dokument = "FV ";
    a.nr_dowodu = "FV/90" + std::to_string(krok_) + "/2026";
    a.kontrahent = "     2";
    a.waluta = "PLN";
    a.wartosc_pln = *rt::Decimal::parse("100.00");
    a.data_dok = a.data_wpl = dnia(15, 12);
    a.data_plat = dnia(29, 12);
    bool wpis = false;
    {
      db::Unit unit(db::PRZEDS_PATH());
      suite::KsiegaArgs k;
      k.data = dnia(15, 12);
      k.dokument = "FV ";
      k.nr_dowodu = a.nr_dowodu;
      k.kontrahent = "     2";
      k.kolumna_wew = 7;
      k.kwota = a.wartosc_pln;
      if (suite::ZAPIS_DELM(a) && suite::KSIEGUJ(k) > 0) {
        unit.complete();
        wpis = true;
      }
    }
    if (!wpis) std::fprintf(stderr, "entry with its book row refused\n");
    return ok && wpis;
  }

  int krok_ = 0;
  testing_support::Workstation stanowisko_;
};

// B pays AGROMAX's FV/134/2026 late in cash, its KP written in the desk, and stands at the
// interest offer, then at the question whether to save the interest document computed: at either
// the payment's change has ended, so another workstation saves its KP in the same desk and in
// another, its interest document and its new entry with the book's row meanwhile.
TEST_F(OdsetkiZaplatyTest, AnotherWorkstationSavesWhileAPaymentInCashStandsAtItsInterestQuestions) {
  std::unique_ptr<term::VirtualScreenScope> scope;
  auto* ekran = testing_support::open_recording_screen(scope);
  rt::set_var("dm_kasa", 1);
  const uint32_t kasa_a = add("KASA", {{"przeds", "01 "},
                                       {"zaklad", "01"},
                                       {"typ", "k"},
                                       {"numer_ks", "0003"},
                                       {"skrot", "KASA A"},
                                       {"waluta", "PLN"},
                                       {"dok_przyj", "KP "},
                                       {"dok_wyd", "KW "}});
  add("KONTRAHE", {{"przeds", "01 "}, {"kontrahent", "     2"}, {"skrot", "BETA"}});
  wpis("FV ", "FV/99/2026", "500.00", "PLN", dnia(1, 11), "0", "     2");
  const uint32_t fv = wpis("FV ", "FV/134/2026", "7258.10", "PLN", dnia(15, 9));
  InneStanowisko inne(kasa_, kasa_a);
  int zapisane = 0;
  // Yes to interest, the first table, past the parts; Yes to saving.
  const std::pair<const char*, std::vector<int>> pytania[] = {
      {"Czy naliczac` odsetki dla wybranego delmotaunku ?", {'T', term::K_ENTER, term::K_ESC}},
      {"Czy zapisac` dokument odsetkowy ?", {term::K_ENTER}}};
  for (const auto& [pytanie, odpowiedz] : pytania)
    ekran->while_shown(rt::cp852_to_utf8(rt::_P(pytanie)), [&, pytanie, odpowiedz] {
      EXPECT_TRUE(inne.step()) << pytanie;
      ++zapisane;
      for (int k : odpowiedz) ekran->push_key(k);
    });
  rt::set_var("_d_zapl", dnia(15, 12));
  rt::set_var("_forma_zapl", rt::PADR("gotowka", 30));
  // The document, the whole amount; the cash desks for the amounts, the first of them.
  ekran->push_keys({term::K_ENTER, term::K_ENTER, term::K_CTRL_W});
  ekran->while_shown(rt::cp852_to_utf8(rt::_P("Kwoty przesyl`ac` do:")), [&] {
    ekran->push_keys({term::K_ENTER, term::K_ENTER});
  });
  try {
    ASSERT_TRUE(payments::zapl_delm(false, false));
  } catch (const term::ScriptUsedUp&) {
    std::string out;
    for (const auto& r : ekran->rows_utf8()) out += r + "\n";
    FAIL() << out;
  }
  EXPECT_EQ(zapisane, 2);
  EXPECT_EQ(do_zaplaty(fv), d("0"));
  // B's KP and the other's four; B's interest document and the other's two.
  EXPECT_EQ(area("KASA_OBR").lastrec(), 5u);
  EXPECT_EQ(dokumenty_odsetek().size(), 3u);
}

// FV/134/2026 (then FV/135/2026) paid late in cash, its KP written in the desk, and the interest
// document computed after it saved; the program killed at a write of that document: its first
// (the document's entry, before it reaches the table) or its second (the entry written). The
// next start tells that the payment stands with its KP and that the interest document for the
// invoice is missing, to be entered again by F7 in the register; it names no number the document
// had taken (the next one takes it again), and never says that the change was not saved.
TEST_F(OdsetkiZaplatyTest, AnInterestDocumentKilledIsToldAtTheNextStartBesideItsPayment) {
  rt::set_var("dm_kasa", 1);
  const auto utf8 = [](const std::string& t) { return rt::cp852_to_utf8(rt::_P(t)); };
  for (const auto& [zapis, nr] : {std::pair{1, "FV/134/2026"}, std::pair{2, "FV/135/2026"}}) {
    SCOPED_TRACE(zapis);
    const uint32_t fv = wpis("FV ", nr, "7258.10", "PLN", dnia(15, 9));
    const testing_support::ChildEnd pisarz = testing_support::run_child([&, zapis = zapis] {
      tabele_platnosci();
      data_->open("ODSETKI");
      std::unique_ptr<term::VirtualScreenScope> scope;
      auto* ekran = testing_support::open_recording_screen(scope);
      // Yes to interest, the first table, past the parts; Yes to saving, killed at its write.
      ekran->while_shown(utf8("Czy naliczac` odsetki dla wybranego delmotaunku ?"), [&] {
        ekran->push_keys({'T', term::K_ENTER, term::K_ESC});
      });
      ekran->while_shown(utf8("Czy zapisac` dokument odsetkowy ?"), [&] {
        db::kill_at_write(zapis);
        ekran->push_key(term::K_ENTER);
      });
      ekran->while_shown(utf8("Kwoty przesyl`ac` do:"), [&] { ekran->push_key(term::K_ENTER); });
      rt::set_var("_d_zapl", dnia(15, 12));
      rt::set_var("_forma_zapl", rt::PADR("gotowka", 30));
      ekran->push_keys({term::K_ENTER, term::K_ENTER, term::K_CTRL_W});
      return payments::zapl_delm(false, false);
    });
    ASSERT_EQ(pisarz.status, 100 + SIGKILL);
    const std::string told = testing_support::told_at_start();
    EXPECT_EQ(do_zaplaty(fv), d("0"));
    db::WorkArea& obr = area("KASA_OBR");
    obr.go_to(obr.lastrec());
    const std::string kp =
        rt::ALLTRIM(obr.get("dokument").text()) + " " + rt::ALLTRIM(obr.get("nr_dowodu").text());
    EXPECT_TRUE(testing_support::told_as_follow_up(
        told,
        {"Zapl`ata dokumentu FV " + std::string(nr) + " zostal`a zapisana",
         "wraz z dokumentem " + kp + ",",
         "lecz dokument odsetkowy do dokumentu FV " + std::string(nr) + " nie zostal` zapisany:",
         "nalex`y go wprowadzic` ponownie klawiszem F7 w rejestrze."}));
    EXPECT_EQ(told.find("Oo "), std::string::npos) << told;
    EXPECT_TRUE(dokumenty_odsetek().empty());
  }
}

}  // namespace

namespace {

// B pays AGROMAX's FE/18/2026 of 1 000.00 EUR late, saves the interest document computed, and
// stands at the exchange difference's question, then at the annex's: the payment's change and
// the interest document's have ended, so the other workstation's interest document takes the Oo
// type's number, and its KPs and its entry with the book's row are saved, meanwhile.
TEST_F(OdsetkiZaplatyTest, AnotherWorkstationSavesWhileACurrencyPaymentStandsAtItsDifference) {
  std::unique_ptr<term::VirtualScreenScope> scope;
  auto* ekran = testing_support::open_recording_screen(scope);
  rt::set_var("p_query", 2);
  for (const auto& [id, dzien] : {std::pair{"K1", dnia(4, 9)}, std::pair{"K2", dnia(14, 12)}})
    add("WALUTY", {{"waluta", "EUR"},
                   {"data_wal", dzien},
                   {"data_akt", dzien},
                   {"bank", "NBP"},
                   {"id_kurs", id},
                   {"kurs_wal_z", d("4.30")},
                   {"kurs_wal_s", d("4.20")},
                   {"kurs_sred", d("4.25")},
                   {"rodzaj", "T"}});
  const uint32_t kasa_a = add("KASA", {{"przeds", "01 "},
                                       {"zaklad", "01"},
                                       {"typ", "k"},
                                       {"numer_ks", "0003"},
                                       {"skrot", "KASA A"},
                                       {"waluta", "PLN"},
                                       {"dok_przyj", "KP "},
                                       {"dok_wyd", "KW "}});
  add("KONTRAHE", {{"przeds", "01 "}, {"kontrahent", "     2"}, {"skrot", "BETA"}});
  wpis("FV ", "FV/99/2026", "500.00", "PLN", dnia(1, 11), "0", "     2");
  const uint32_t fe = wpis("FE ", "FE/18/2026", "1000.00", "EUR", dnia(15, 9));
  area("DELMOTA").go_to(fe);
  ASSERT_TRUE(area("DELMOTA").lock_record(fe));
  area("DELMOTA").put("data_sp", dnia(5, 9));
  area("DELMOTA").unlock();
  InneStanowisko inne(kasa_, kasa_a);
  int zapisane = 0;
  // Yes to the difference; the sale day's rate as proposed and the payment day's chosen from the
  // list; No to the annex.
  const std::pair<const char*, std::vector<int>> pytania[] = {
      {"Czy rozliczyc` ro`x`nice kursowe ?",
       {term::K_ENTER, term::K_ENTER, term::K_F2, term::K_ENTER, term::K_ENTER}},
      {"Czy emitowac` zal`a`cznik rozliczenia ro`x`nic kursowych ?", {'N'}}};
  for (const auto& [pytanie, odpowiedz] : pytania)
    ekran->while_shown(rt::cp852_to_utf8(rt::_P(pytanie)), [&, pytanie, odpowiedz] {
      EXPECT_TRUE(inne.step()) << pytanie;
      ++zapisane;
      for (int k : odpowiedz) ekran->push_key(k);
    });
  na_wpisie(fe);
  p_.dokument = "FE ";
  p_.nr_dowodu = "FE/18/2026";
  p_.wal = "EUR";
  p_.d_zapl = dnia(15, 12);
  p_.wplata = d("1000.00");
  // Yes to interest, the first table, past the parts, Yes to saving.
  ekran->push_keys({'T', term::K_ENTER, term::K_ESC, term::K_ENTER});
  try {
    ASSERT_TRUE(payments::zapis_zapl(p_, false, 0, nullptr, false, std::nullopt));
  } catch (const term::ScriptUsedUp&) {
    std::string out;
    for (const auto& r : ekran->rows_utf8()) out += r + "\n";
    FAIL() << out;
  }
  EXPECT_EQ(zapisane, 2);
  EXPECT_EQ(do_zaplaty(fe), d("0"));
  area("DELMOTA").go_to(fe);
  EXPECT_EQ(rt::TRIM(area("DELMOTA").get("id_kurs").text()), "K1");
  // B's interest document and the other's two.
  EXPECT_EQ(dokumenty_odsetek().size(), 3u);
}

}  // namespace

namespace {

// Every file of the directory, so that a run can start again from the same tables.
std::map<std::string, std::string> pliki(const std::string& dir) {
  std::map<std::string, std::string> out;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    if (e.is_regular_file()) out[e.path().string()] = testing_support::file_bytes(e.path());
  return out;
}
void przywroc(const std::string& dir, const std::map<std::string, std::string>& bylo) {
  for (const auto& e : std::filesystem::directory_iterator(dir))
    if (e.is_regular_file() && !bylo.count(e.path().string())) std::filesystem::remove(e.path());
  for (const auto& [sciezka, bajty] : bylo) {
    std::ofstream f(sciezka, std::ios::binary | std::ios::trunc);
    f.write(bajty.data(), static_cast<std::streamsize>(bajty.size()));
  }
}

// The two interest documents paid together with the book on: the payment is one change, the
// book's rows of both, answered after it, another. Killed after any write of the payment, the
// next program finds no payment and no row; killed after any write of the rows, the payment
// whole and neither row, the rollback logged under the documents: never one document booked
// without the other, nor a row without its payment.
TEST_F(OdsetkiZaplatyTest, APaymentAndTheBookRowsOfTheInterestItPaidAreEachWholeOrNone) {
  rt::set_var("p_ksiega", true);
  rt::set_var("dm_ksieg", 1);
  const uint32_t o1 = wpis("Oo ", "Oo/1/2026", "522.77");
  const uint32_t o2 = wpis("Oo ", "Oo/2/2026", "1201.79");
  const std::string dir = data_->firm_dir();
  db::close_all_areas();
  const std::map<std::string, std::string> bylo = pliki(dir);
  const std::vector<std::string> tabele{"DELMOTA", "PLATNOSC", "KSIEGA"};
  const std::string przed = testing_support::table_bytes(dir, tabele);
  // Killed after the n-th write of the payment's change, or of the book's (armed once the
  // book's dialog stands, the payment's change having ended).
  const auto zaplata = [&](int n, bool w_ksiedze) {
    przywroc(dir, bylo);
    return testing_support::run_child([&] {
      std::unique_ptr<term::VirtualScreenScope> scope;
      auto* ekran = testing_support::open_recording_screen(scope);
      if (w_ksiedze)
        ekran->while_shown(rt::cp852_to_utf8(rt::_P("Data ksie`gowania:")),
                           [n] { db::kill_after_write(n); });
      else
        db::kill_after_write(n);
      for (const char* t : {"PLATNOSC", "DOKUMENT", "KASA", "KASA_OBR", "PRZELWEZ", "WALUTY",
                            "KONTRAHE", "KSIEGA", "BAD_OPIS", "ODSETKI"})
        area(t);
      na_wpisie(o2);
      payments::Platnosc p = p_;
      p.zaplaty = {o1, o2};
      p.wplata = d("1724.56");
      // For each document the date and amount, the description, the first revenue column; the
      // messages of the rows written.
      for (int i = 0; i < 2; ++i) ekran->push_keys({term::K_CTRL_W, term::K_CTRL_W, term::K_ENTER});
      ekran->push_keys({term::K_ENTER, term::K_ENTER});
      return payments::zapis_zapl(p, false, 0, nullptr, false, std::nullopt);
    });
  };
  // The next program opens the directory and so rolls the dead change back.
  const auto nastepny = [&] {
    EXPECT_EQ(
        testing_support::run_child([&] { return data_->open("DELMOTA").lastrec() > 0; }).status, 0);
  };
  int n = 1;
  for (; n <= 20; ++n) {
    SCOPED_TRACE("the payment killed after write " + std::to_string(n));
    const testing_support::ChildEnd pisarz = zaplata(n, false);
    if (pisarz.status == 0) break;
    ASSERT_EQ(pisarz.status, 100 + SIGKILL);
    nastepny();
    EXPECT_TRUE(testing_support::table_bytes(dir, tabele) == przed);
  }
  EXPECT_GT(n, 1);
  for (n = 1; n <= 20; ++n) {
    SCOPED_TRACE("the book killed after write " + std::to_string(n));
    const testing_support::ChildEnd pisarz = zaplata(n, true);
    if (pisarz.status == 0) break;
    ASSERT_EQ(pisarz.status, 100 + SIGKILL);
    nastepny();
    EXPECT_EQ(do_zaplaty(o1), d("0"));
    EXPECT_EQ(do_zaplaty(o2), d("0"));
    EXPECT_TRUE(ksiega(area("KSIEGA")).empty());
    // The rollback is logged as the book rows of a payment that stands.
    db::WorkArea& log = area("DZIENNIK");
    std::string logged;
    for (log.go_top(); !log.eof(); log.skip(1))
      if (log.num("kod") == rt::Decimal(suite::kKodWycofania))
        logged += rt::TRIM(log.text("tekst")) + " ";
    EXPECT_NE(logged.find("Zapl`ata Oo Oo/1/2026, Oo Oo/2/2026 zostal`a zapisana, lecz jej "
                          "ksie`gowania"),
              std::string::npos)
        << logged;
    db::close_all_areas();
  }
  // The two rows of the book, each followed by a kill.
  EXPECT_EQ(n, 3);
  EXPECT_EQ(ksiega(area("KSIEGA")),
            (std::vector<std::string>{"Oo Oo/1/2026 522.77", "Oo Oo/2/2026 1201.79"}));
}

}  // namespace
