// The entry form on the virtual screen: a new entry typed field by field, PgUp keeping the
// values, Esc with and without the question, an edit, and a correction saved without its basic
// document.
#include "settlement/dodaj_nowy.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "payments/payments.h"
#include "platform/rt/codepage.h"
#include "platform/rt/text.h"
#include "platform/term/keys.h"
#include "platform/ui/picture_edit.h"
#include "settlement/record.h"
#include "settlement/settlement.h"
#include "settlement_fixture.h"

namespace {

using namespace settest;
using namespace settlement;
using term::K_ENTER;

class DodajNowyTest : public SettlementTest {
 protected:
  void SetUp() override {
    SettlementTest::SetUp();
    register_procedures();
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
  // Symbol, number, date kept, counterparty ALFA, value, and Enter up to the currency field
  // (PLN offered on a home type).
  void type_entry_to_currency(const char* sym, const char* nr, const char* value) {
    text(sym);
    text(nr);
    keys({K_ENTER, K_ENTER});
    text("ALFA");
    keys({K_ENTER});
    text(value);
    keys({K_ENTER, K_ENTER});
  }
  // As type_entry_to_currency, and Enter through the rest.
  void type_entry(const char* sym, const char* nr, const char* value) {
    type_entry_to_currency(sym, nr, value);
    keys({K_ENTER, K_ENTER, K_ENTER, K_ENTER, K_ENTER, K_ENTER});
  }
  db::WorkArea& find(const char* sym, const char* nr) {
    db::WorkArea& d = open("DELMOTA");
    d.set_order(1);
    d.seek(rt::Value(klucz_delm1("s", sym, nr)));
    return d;
  }
  std::unique_ptr<rt::PrivateFrame> frame_;
};

TEST_F(DodajNowyTest, NewEntryTypedAndSaved) {
  type_entry("Fv ", "N/1", "123.45");
  dodaj_nowy(true, false, false);
  db::WorkArea& d = find("Fv ", "N/1");
  ASSERT_FALSE(d.eof());
  EXPECT_EQ(d.get("kontrahent").text(), "     1");
  EXPECT_EQ(d.get("wartosc").num(), dec("123.45"));
  EXPECT_EQ(d.get("waluta").text(), "PLN");
  EXPECT_EQ(d.get("data_dok").date(), day(20));
  EXPECT_EQ(d.get("data_plat").date(), day(3, 4));  // + dm_dni
}

// A new entry the disk refuses (a file-size limit just above the settlement table): the user
// reads why, the form stands with what was typed, and nothing is saved.
TEST_F(DodajNowyTest, AnEntryTheDiskRefusesKeepsItsForm) {
  std::string delmota;
  for (const auto& e : std::filesystem::directory_iterator(data_->firm_dir()))
    if (rt::UPPER(e.path().filename().string()) == "DELMOTA.DBF") delmota = e.path().string();
  ASSERT_FALSE(delmota.empty());
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    const rlim_t room = std::filesystem::file_size(delmota) + 10;
    rlimit limit{room, room};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    const std::string niezapisany = rt::cp852_to_utf8(rt::_P("Dokument nie zostal` zapisany."));
    type_entry("Fv ", "N/9", "123.45");
    // The refusal read, then the form left.
    screen_->while_shown(niezapisany, [this] { screen_->push_keys({term::K_ESC, term::K_ESC}); });
    int code = 0;
    try {
      dodaj_nowy(true, false, false);
    } catch (const std::exception&) {
      code |= 1;  // the failure left the form
    }
    if (!screen_->ever_shown(niezapisany)) code |= 2;
    if (!screen_->ever_shown("Brak miejsca na dysku dla pliku 01/")) code |= 4;
    bool wartosc = false;
    if (!screen_->at_key.empty())
      for (const auto& r : screen_->at_key.back())
        wartosc = wartosc || r.find("123.45") != std::string::npos;
    if (!wartosc) code |= 8;
    if (screen_->keys_left() != 0) code |= 16;
    ::_exit(code);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  db::close_all_areas();
  EXPECT_TRUE(find("Fv ", "N/9").eof());
}

// "12,345.67" in the value: the comma is the decimal point and the second separator is refused
// with a message (the next key closes it), never dropped into 12.67; the value typed again is
// saved.
TEST_F(DodajNowyTest, AThousandsSeparatorInTheValueIsRefusedAloud) {
  text("Fv ");
  text("N/3");
  keys({K_ENTER, K_ENTER});
  text("ALFA");
  keys({K_ENTER});
  text("12,34");
  keys({'.', term::K_ESC, ui::kKeyCtrlY});
  text("12345,67");
  keys({K_ENTER, K_ENTER, K_ENTER, K_ENTER, K_ENTER, K_ENTER, K_ENTER, K_ENTER});
  dodaj_nowy(true, false, false);
  EXPECT_EQ(screen_->keys_left(), 0u);
  EXPECT_TRUE(shown("Przecinek dziesie`tny mox`na wpisac` tylko raz !"));
  db::WorkArea& d = find("Fv ", "N/3");
  ASSERT_FALSE(d.eof());
  EXPECT_EQ(d.get("wartosc").num(), dec("12345.67"));
}

// Each refusal of a typed value says why, and the cursor stays in the field: the value typed
// after the message lands there and is saved.
TEST_F(DodajNowyTest, RefusedFieldsSayWhy) {
  struct Case {
    const char* name;
    const char* nr;
    std::function<void()> type;
    const char* message;
    std::function<void(db::WorkArea&)> check;
  };
  using term::K_ESC;
  const Case cases[] = {
      {"empty number", "N/11",
       [&] {
         text("Fv ");
         keys({K_ENTER, K_ESC});
         text("N/11");
         keys({K_ENTER, K_ENTER});
         text("ALFA");
         keys({K_ENTER});
         text("100");
         keys({K_ENTER, K_ENTER, K_ENTER, K_ENTER, K_ENTER, K_ENTER, K_ENTER, K_ENTER});
       },
       "Numer dokumentu nie mox`e byc` pusty !", nullptr},
      {"empty date", "N/12",
       [&] {
         text("Fv ");
         text("N/12");
         keys({K_ENTER, ui::kKeyCtrlY, K_ENTER, K_ESC});
         text("19032026");
         text("ALFA");
         keys({K_ENTER});
         text("100");
         keys({K_ENTER, K_ENTER, K_ENTER, K_ENTER, K_ENTER, K_ENTER, K_ENTER, K_ENTER});
       },
       "Data dokumentu nie mox`e byc` pusta !",
       [](db::WorkArea& d) { EXPECT_EQ(d.get("data_dok").date(), day(19)); }},
      {"short currency", "N/13",
       [&] {
         type_entry_to_currency("Fv ", "N/13", "100");
         keys({ui::kKeyCtrlY, 'P', 'L', K_ENTER, K_ESC});
         text("PLN");
         keys({K_ENTER, K_ENTER, K_ENTER, K_ENTER, K_ENTER});
       },
       "Symbol waluty musi miec` trzy znaki !",
       [](db::WorkArea& d) { EXPECT_EQ(d.get("waluta").text(), "PLN"); }},
      {"foreign currency on a home type", "N/14",
       [&] {
         type_entry_to_currency("Fv ", "N/14", "100");
         text("EUR");
         keys({K_ESC, K_ENTER, K_ENTER, K_ENTER, K_ENTER, K_ENTER, K_ENTER});
       },
       "Dokument nie jest dewizowy: obowia`zuje waluta PLN !",
       [](db::WorkArea& d) { EXPECT_EQ(d.get("waluta").text(), "PLN"); }},
      {"instalments of no value", "R/15",
       [&] {
         text("Rt ");
         text("R/15");
         keys({K_ENTER, K_ENTER});
         text("ALFA");
         keys({K_ENTER});
         text("0");
         keys({K_ENTER, K_ESC});
         text("300");
         keys({K_ENTER});
         text("30");
         keys({K_ENTER, K_ENTER, K_ENTER, K_ENTER, K_ENTER, K_ENTER, K_ENTER});
         text("3");
         keys({K_ENTER});
       },
       "Wartos`c` dokumentu ratalnego musi byc` wie`ksza od zera !", nullptr},
      {"instalments of no VAT", "R/16",
       [&] {
         text("Rt ");
         text("R/16");
         keys({K_ENTER, K_ENTER});
         text("ALFA");
         keys({K_ENTER});
         text("300");
         keys({K_ENTER});
         text("0");
         keys({K_ENTER, K_ESC});
         text("30");
         keys({K_ENTER, K_ENTER, K_ENTER, K_ENTER, K_ENTER, K_ENTER, K_ENTER});
         text("3");
         keys({K_ENTER});
       },
       "Kwota podatku dokumentu ratalnego musi byc` wie`ksza od zera !", nullptr},
  };
  for (const auto& c : cases) {
    screen_->pictures.clear();
    c.type();
    dodaj_nowy(true, false, false);
    EXPECT_EQ(screen_->keys_left(), 0u) << c.name;
    EXPECT_TRUE(shown(c.message)) << c.name;
    // An instalment entry is stored under its number and ordinal.
    const bool raty = c.nr[0] == 'R';
    db::WorkArea& d = find(raty ? "Rt " : "Fv ", (std::string(c.nr) + (raty ? ":01" : "")).c_str());
    ASSERT_FALSE(d.eof()) << c.name;
    EXPECT_EQ(d.get("wartosc").num(), dec("100.00")) << c.name;
    if (c.check) c.check(d);
  }
}

TEST_F(DodajNowyTest, PgUpKeepsTheValuesAndEscLeavesWithoutAWord) {
  text("Fv ");
  text("N/2");
  keys({term::K_PGUP, K_ENTER});  // back at the symbol, which still holds "Fv "
  keys({term::K_ESC});
  dodaj_nowy(true, false, false);
  EXPECT_TRUE(shown("N/2"));
  EXPECT_TRUE(find("Fv ", "N/2").eof());
  EXPECT_FALSE(shown("Czy kontynuowac` ?"));
  // With p_query 2 Esc asks; Yes goes back to the form, No leaves.
  rt::set_var("p_query", 2);
  keys({term::K_ESC, 'T', term::K_ESC, 'N'});
  dodaj_nowy(true, false, false);
  EXPECT_TRUE(shown("Czy kontynuowac` ?"));
  EXPECT_EQ(screen_->keys_left(), 0u);
}

TEST_F(DodajNowyTest, EditKeepsTheRowAndDueDate) {
  const uint32_t r = entry("Fv ", "E/1", "100.00", day(2), "1");
  at(r);
  // Number field: ten more characters typed at its end would need the cursor there; the value
  // changes instead.
  keys({K_ENTER, K_ENTER, K_ENTER, K_ENTER});
  text("200");
  keys({term::K_CTRL_W});
  dodaj_nowy(false, false, false);
  // The counterparty's name stands beside its short name from the start of the edit, before
  // the cursor reaches the counterparty field (whose own check draws it too).
  ASSERT_FALSE(screen_->at_key.empty());
  const auto& at_start = screen_->at_key.front();
  EXPECT_TRUE(std::any_of(at_start.begin(), at_start.end(), [](const std::string& row) {
    return row.find("Nazwa: Alfa sp. z o.o.") != std::string::npos;
  }));
  db::WorkArea& d = open("DELMOTA");
  EXPECT_EQ(d.recno(), r);
  EXPECT_EQ(d.get("wartosc").num(), dec("200.00"));
  EXPECT_EQ(d.get("data_plat").date(), day(16));
}

TEST_F(DodajNowyTest, InstalmentsOfALongNumberKeepTheirOrdinals) {
  // The number is typed after the symbol check: the instalments still cut it to 22 characters,
  // so that the ordinal stays in the stored number and each instalment has its own.
  text("Rt ");
  text("FR/900/2026/ABCDEFGHIJKLMNOP");
  keys({K_ENTER, K_ENTER});
  text("ALFA");
  keys({K_ENTER});
  text("300");
  keys({K_ENTER});
  text("30");
  keys({K_ENTER, K_ENTER, K_ENTER, K_ENTER, K_ENTER, K_ENTER, K_ENTER});
  text("3");
  keys({K_ENTER});
  dodaj_nowy(true, false, false);
  for (const char* nr :
       {"FR/900/2026/ABCDEFGHIJ:01", "FR/900/2026/ABCDEFGHIJ:02", "FR/900/2026/ABCDEFGHIJ:03"})
    EXPECT_FALSE(find("Rt ", nr).eof()) << nr;
  EXPECT_EQ(screen_->keys_left(), 0u);
}

TEST_F(DodajNowyTest, CorrectionSavedWithoutItsBasicDocument) {
  type_entry("Kr ", "K/1", "10");
  keys({term::K_ESC, 'P'});
  dodaj_nowy(true, false, false);
  db::WorkArea& d = find("Kr ", "K/1");
  ASSERT_FALSE(d.eof());
  EXPECT_EQ(d.get("dokument_r").text(), "   ");
  EXPECT_TRUE(shown("Czy zrezygnowac` z zapisu nr dok., kto`rego dotyczy korekta ?"));
}

// The ledger journal holds for the document what the ledger should, whatever the saves: the
// new entry posts 1 230.00; saved again unchanged it posts nothing (not a second 1 230.00);
// changed to 1 500.00 it posts the difference 270.00; renumbered it moves the 1 500.00: reversed
// under the former number, posted under the new one, and the row of the move, which names the
// former number and carries no amount. With "Po zapytaniu" nothing to post asks nothing.
TEST_F(DodajNowyTest, LedgerJournalFollowsTheDocumentAcrossSaves) {
  for (int dm_fk : {1, 2}) {
    SCOPED_TRACE(dm_fk);
    rt::set_var("p_fk", true);
    rt::set_var("dm_fk", dm_fk);
    rt::set_var("dm_dodfk", false);
    rt::set_var("dm_na_delm", 2);
    const std::string nr = "FV/900/" + std::to_string(dm_fk);
    const std::string nowy_nr = "FV/901/" + std::to_string(dm_fk);
    auto pytanie = [&] {
      if (dm_fk == 2) keys({K_ENTER});
    };
    auto wiersze = [&] {
      std::vector<std::string> out;
      db::WorkArea& j = open("FK_DZIEN");
      for (uint32_t r = 1; r <= j.lastrec(); ++r) {
        j.go_to(r);
        const std::string dok = rt::TRIM(j.get("nr_dowodu").text());
        if (dok != nr && dok != nowy_nr) continue;
        std::string opis = dok;
        if (!rt::TRIM(j.get("nr_old").text()).empty())
          opis += " (" + rt::TRIM(j.get("nr_old").text()) + " " +
                  j.get("wartosc").num().to_string() + ")";
        out.push_back(opis + ": " + j.get("wart_pln").num().to_string());
      }
      return out;
    };
    using Wiersze = std::vector<std::string>;
    type_entry("Fv ", nr.c_str(), "1230");
    pytanie();
    dodaj_nowy(true, false, false);
    EXPECT_EQ(wiersze(), (Wiersze{nr + ": 1230.00"}));
    const uint32_t rec = find("Fv ", nr.c_str()).recno();
    // Saved again as it stands: no posting and no question.
    at(rec);
    keys({term::K_CTRL_W});
    dodaj_nowy(false, false, false);
    EXPECT_EQ(screen_->keys_left(), 0u);
    EXPECT_EQ(wiersze(), (Wiersze{nr + ": 1230.00"}));
    // The value changed: the difference.
    at(rec);
    keys({K_ENTER, K_ENTER, K_ENTER, K_ENTER});
    text("1500");
    keys({term::K_CTRL_W});
    pytanie();
    dodaj_nowy(false, false, false);
    EXPECT_EQ(wiersze(), (Wiersze{nr + ": 1230.00", nr + ": 270.00"}));
    // Renumbered with the former entry removed: the document moves, 1 500.00 to 1 500.00.
    at(rec);
    keys({K_ENTER});
    text(nowy_nr.c_str());
    keys({term::K_CTRL_W, K_ENTER});
    pytanie();
    dodaj_nowy(false, false, false);
    EXPECT_EQ(screen_->keys_left(), 0u);
    EXPECT_EQ(wiersze(), (Wiersze{nr + ": 1230.00", nr + ": 270.00", nr + ": -1500.00",
                                  nowy_nr + ": 1500.00", nowy_nr + " (" + nr + " 0.00): 0.00"}));
    EXPECT_FALSE(find("Fv ", nowy_nr.c_str()).eof());
    EXPECT_TRUE(find("Fv ", nr.c_str()).eof());
    // Under its new number, saved again unchanged: the moving row counts, nothing is posted.
    at(find("Fv ", nowy_nr.c_str()).recno());
    keys({term::K_CTRL_W});
    dodaj_nowy(false, false, false);
    EXPECT_EQ(screen_->keys_left(), 0u);
    EXPECT_EQ(wiersze().size(), 5u);
  }
}

}  // namespace

namespace {

// ALFA's FV/134/2026 and FV/901/2026 are open. In the dialog of the corrected document "Fv"
// Enter goes on to the number field, and the number typed there is the document corrected:
// for a new correction, and for KS/900/2026 corrected until now against FV/134/2026, whose
// number the field offers (not confirmed by the Enter on the symbol).
TEST_F(DodajNowyTest, CorrectionIsSavedAgainstTheNumberTyped) {
  payments::register_procedures();
  entry("Fv ", "FV/134/2026", "200.00", day(1), "1");
  entry("Fv ", "FV/901/2026", "500.00", day(4), "2");
  const uint32_t ks900 = add("DELMOTA", {{"przeds", "01 "},
                                         {"zaklad", "01"},
                                         {"oper_kier", "s"},
                                         {"kontrahent", "     1"},
                                         {"dokument", "Kr "},
                                         {"nr_dowodu", "KS/900/2026"},
                                         {"waluta", "PLN"},
                                         {"wartosc", dec("-50.00")},
                                         {"do_zaplaty", dec("-50.00")},
                                         {"data_dok", day(10)},
                                         {"data_plat", day(24)},
                                         {"data_wpl", day(10)},
                                         {"dokument_r", "Fv "},
                                         {"nr_dow_r", "FV/134/2026"},
                                         {"delm_odn", "     3"}});
  for (const char* nr : {"KS/901/2026", "KS/900/2026"}) {
    SCOPED_TRACE(nr);
    const bool nowa = std::string(nr) == "KS/901/2026";
    if (nowa) {
      type_entry("Kr ", nr, "-100");
    } else {
      open("DELMOTA").go_to(ks900);
      keys({term::K_CTRL_W});
    }
    text("Fv");
    keys({K_ENTER});
    text("FV/901/2026");
    keys({K_ENTER});
    if (!nowa) keys({K_ENTER});  // "Czy usuna`c` stary zapis ?" Tak
    dodaj_nowy(nowa, false, false);
    EXPECT_EQ(screen_->keys_left(), 0u);
    db::WorkArea& d = find("Kr ", nr);
    ASSERT_FALSE(d.eof());
    EXPECT_EQ(d.get("dokument_r").text(), "Fv ");
    EXPECT_EQ(rt::TRIM(d.get("nr_dow_r").text()), "FV/901/2026");
  }
}

}  // namespace
