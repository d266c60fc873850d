// Postings without a ledger program: the journal row of DO_EFKI in both shapes, the book rows
// of KSIEGUJ with their positions and columns; the note and interest-document types of
// Ost_dok_noty with their refusals; the counterparty statuses.
#include "platform/suite/postings/postings.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "platform/rt/failure.h"
#include "platform/rt/text.h"
#include "platform/rt/vars.h"
#include "platform/suite/documents/dokumenty.h"
#include "platform/term/keys.h"
#include "suite_fixture.h"
#include "tests/support/holder.h"

namespace {

using rt::Date;
using rt::Value;

class PostingsTest : public SuiteScreenTest {};

TEST_F(PostingsTest, JournalKeepsEveryArgumentAndThePrivateAmounts) {
  rt::PrivateFrame f;
  f.declare("_wartosc", dec("492.00"));
  f.declare("_vat_wart", dec("92.00"));
  const Date d = Date::from_ymd(2026, 3, 2);
  std::vector<Value> a{"",    "r", "     7", "F/1",         "Fv ",   d,       "Fv ",   "F/1",
                       d,     2,   1,        true,          Value(), Value(), Value(), "Fv ",
                       "F/0", d,   "EUR",    dec("-100.00")};
  ASSERT_TRUE(suite::DO_EFKI(a));
  std::vector<Value> b{"", "r", "     7", "F/2", "Fv ", d,       "Kr ", "F/1",
                       d,  2,   1,        false, "01",  Value(), "Zob"};
  ASSERT_TRUE(suite::DO_EFKI(b));
  db::WorkArea& j = open("FK_DZIEN");
  j.go_to(1);
  EXPECT_EQ(j.get("ile_arg").num(), rt::Decimal(20));
  EXPECT_EQ(j.get("rodzaj").text(), "r");
  EXPECT_EQ(rt::TRIM(j.get("nr_old").text()), "F/0");
  EXPECT_EQ(j.get("waluta").text(), "EUR");
  EXPECT_EQ(j.get("wartosc").num(), dec("-100.00"));
  EXPECT_EQ(j.get("wart_pln").num(), dec("492.00"));
  EXPECT_EQ(j.get("vat_wart").num(), dec("92.00"));
  EXPECT_EQ(j.get("operator").text().substr(0, 8), "KOWALSKI");
  EXPECT_TRUE(j.get("dodfk").logical());
  j.go_to(2);
  EXPECT_EQ(j.get("ile_arg").num(), rt::Decimal(15));
  EXPECT_EQ(j.get("zaklad_a").text(), "01");
  EXPECT_EQ(j.get("kier").text(), "Zob");
  EXPECT_EQ(j.get("dok_r").text(), "Kr ");
  EXPECT_TRUE(j.get("data_old").date().empty());
}

TEST_F(PostingsTest, BookRowsTakeTheNextPositionAndTheBookColumn) {
  add("KSIEGA", {{"przeds", "01 "}, {"zaklad", "02"}, {"lp", 40}});
  suite::KsiegaArgs k;
  k.data = Date::from_ymd(2026, 3, 2);
  k.dokument = "Fz ";
  k.nr_dowodu = "Z/1";
  k.kontrahent = "     7";
  k.opis = "Zakup";
  k.kwota = dec("100.00");
  struct Case {
    int index, column;
  };
  long expected_lp = 1;
  for (const Case& c : {Case{9, 10}, Case{10, 11}, Case{13, 12}, Case{16, 14}, Case{21, 16},
                        Case{7, 7}, Case{8, 8}}) {
    k.kolumna_wew = c.index;
    k.bad_odl = dec("60.00");
    k.bad_opis = "Badania";
    EXPECT_EQ(suite::KSIEGUJ(k), expected_lp++);
    db::WorkArea& ks = open("KSIEGA");
    EXPECT_EQ(ks.get("kolumna").num(), rt::Decimal(c.column));
    EXPECT_EQ(ks.get("bad_odl").num(), c.column == 16 ? dec("60.00") : rt::Decimal(0));
  }
  k.kolumna_wew = 11;
  EXPECT_EQ(suite::KSIEGUJ(k), 0);
  EXPECT_EQ(suite::DAJ_SZCZ(), "");
}

// Another workstation's change stands on a question with its own book row held (lp 40 of
// branch 02): a posting of branch 01 takes its position all the same.
TEST_F(PostingsTest, ABookRowIsPostedWhileAnotherWorkstationHoldsAnother) {
  const uint32_t held = add("KSIEGA", {{"przeds", "01 "}, {"zaklad", "02"}, {"lp", 40}});
  testing_support::Holder other(testing_support::Holder::TablePath{open("KSIEGA").path()}, held);
  ASSERT_TRUE(other.held());
  suite::KsiegaArgs k;
  k.data = Date::from_ymd(2026, 3, 2);
  k.dokument = "Fz ";
  k.nr_dowodu = "Z/1";
  k.kontrahent = "     7";
  k.kolumna_wew = 10;
  k.kwota = dec("100.00");
  EXPECT_EQ(suite::KSIEGUJ(k), 1);
}

// TRADEX's FE/11/2026 paid 500.00 EUR: the payment posted itself (blank symbol and number, the
// entry in dok_r and nr_dow_r, its direction in kier) at 2 140.35, and its exchange difference
// of 12.50 was posted under the same key and currency amount, with no direction. Deleting the
// payment takes back its own posting as the payment's (-2 140.35, its direction) and its
// difference as a difference (-12.50, none), each by its own row; a second look finds both
// gone.
TEST_F(PostingsTest, APaymentsReversalTakesBackItsPostingAndItsDifferenceEachByItsOwnRow) {
  rt::set_var("p_fk", true);
  rt::set_var("dm_fk", 1);
  rt::set_var("dm_dodfk", false);
  const Date zapl = Date::from_ymd(2026, 12, 30), dok = Date::from_ymd(2026, 12, 1);
  {
    rt::PrivateFrame f;
    f.declare("_wartosc", dec("2140.35"));
    std::vector<Value> a{"",           "r",     "     7", Value(), Value(), zapl,         "Fe ",
                         "FE/11/2026", Date(),  0,        1,       false,   "01",         Value(),
                         "s",          Value(), Value(),  Value(), "EUR",   dec("500.00")};
    ASSERT_TRUE(suite::DO_EFKI(a));
  }
  {
    rt::PrivateFrame f;
    f.declare("_wartosc", dec("12.50"));
    std::vector<Value> a{"",           "r",     "     7", Value(), Value(), zapl,         "Fe ",
                         "FE/11/2026", dok,     0,        1,       false,   Value(),      Value(),
                         Value(),      Value(), Value(),  Value(), "EUR",   dec("500.00")};
    ASSERT_TRUE(suite::DO_EFKI(a));
  }
  const suite::ZaplataFk z{"     7", "Fe ", "FE/11/2026", "EUR", zapl, dec("500.00")};
  ASSERT_TRUE(suite::ZAPLATA_ZAKSIEGOWANA(z));
  ASSERT_TRUE(suite::WYCOFAJ_ZAPLATE_FK({z}));
  db::WorkArea& j = open("FK_DZIEN");
  ASSERT_EQ(j.lastrec(), 4u);
  j.go_to(3);
  EXPECT_EQ(j.get("wart_pln").num(), dec("-2140.35"));
  EXPECT_EQ(j.get("wartosc").num(), dec("-500.00"));
  EXPECT_EQ(rt::TRIM(j.get("nr_dow_r").text()), "FE/11/2026");
  EXPECT_EQ(rt::TRIM(j.get("kier").text()), "s");
  j.go_to(4);
  EXPECT_EQ(j.get("wart_pln").num(), dec("-12.50"));
  EXPECT_EQ(j.get("wartosc").num(), dec("-500.00"));
  EXPECT_EQ(rt::TRIM(j.get("nr_dow_r").text()), "FE/11/2026");
  EXPECT_EQ(rt::TRIM(j.get("kier").text()), "");
  EXPECT_FALSE(suite::ZAPLATA_ZAKSIEGOWANA(z));
  EXPECT_TRUE(suite::ROZNICE_KURSOWE_FK("     7", "Fe ", "FE/11/2026").empty());
  ASSERT_TRUE(suite::WYCOFAJ_ZAPLATE_FK({z}));
  EXPECT_EQ(open("FK_DZIEN").lastrec(), 4u);
}

// The journal and the book refuse a value too wide for its field with their own message; a
// row the disk refuses is the disk's failure, which the booking's caller tells and takes back.
TEST_F(PostingsTest, ARowTheDiskRefusesIsNotToldAsAValueTooWide) {
  open("FK_DZIEN");  // its index built while there is room
  std::string fk;
  for (const auto& e : std::filesystem::directory_iterator(data_->firm_dir()))
    if (rt::UPPER(e.path().filename().string()) == "FK_DZIEN.DBF") fk = e.path().string();
  ASSERT_FALSE(fk.empty());
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    const rlim_t room = std::filesystem::file_size(fk) + 10;
    rlimit limit{room, room};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    int code = 0;
    try {
      suite::DO_EFKI(
          std::vector<Value>{"", "r", "     7", "F/1", "Fv ", Date::from_ymd(2026, 3, 2)});
      code |= 1;
    } catch (const rt::FileFault& e) {
      if (e.kind() != rt::Fault::DiskFull) code |= 2;
    } catch (const std::exception&) {
      code |= 8;
    }
    if (shown("nie mies")) code |= 4;
    ::_exit(code);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

class OstDokNotyTest : public SuiteScreenTest {
 protected:
  void type(const char* sym, const char* dir, const char* kind, const char* dewizy, int last = 0) {
    add("DOKUMENT", {{"przeds", "01 "},
                     {"zaklad", "01"},
                     {"dokument", sym},
                     {"oper_kier", dir},
                     {"delmota", kind},
                     {"dewizy", dewizy},
                     {"nr_dow_os", last},
                     {"szablon", "NN/RRRR"}});
  }
};

TEST_F(OstDokNotyTest, TypesCheckedInOrderAndTheNextNumberGiven) {
  type("No ", "s", "1", "0", 41);
  type("Do ", "s", "1", "", 0);
  type("Nw ", "s", "2", "0");
  type("Oo ", "s", "3", "1", 6);
  type("Ow ", "z", "1", "", 9);
  db::WorkArea& d = open("DOKUMENT");
  d.set_order(2);
  d.go_to(3);
  long nr = 0;
  suite::Numeracja typ("", "");
  keys({27, 27, 27, 27});  // each refusal's message
  EXPECT_TRUE(suite::Ost_dok_noty(true, "s", "PLN", &nr, &typ));
  EXPECT_EQ(nr, 42);
  EXPECT_EQ(typ.symbol, "No ");
  EXPECT_EQ(rt::TRIM(typ.szablon), "NN/RRRR");
  EXPECT_EQ(d.order(), 2);
  EXPECT_EQ(d.recno(), 3u);
  EXPECT_FALSE(suite::Ost_dok_noty(true, "s", "PLZ"));  // "Do " with an empty currency flag
  EXPECT_TRUE(shown("\"TAK\" !"));
  EXPECT_FALSE(suite::Ost_dok_noty(true, "z", "PLN"));  // "Nw ": direction before status
  EXPECT_TRUE(shown("kierunek to \"zakup\" !"));
  EXPECT_FALSE(suite::Ost_dok_noty(false, "s"));  // "Oo " of kind 3
  nr = 0;
  EXPECT_TRUE(suite::Ost_dok_noty(false, "z", "", &nr));
  EXPECT_EQ(nr, 10);
  EXPECT_FALSE(suite::Ost_dok_noty(true, "z", "EUR"));
  EXPECT_TRUE(shown("Brak dokumentu o symbolu Dw !"));
  EXPECT_EQ(suite::KNTSTGEN().size(), 4u);
  EXPECT_EQ(suite::KNTSTGEN()[2], "2Zablokowany");
}

}  // namespace

namespace {

class DialogsTest : public SuiteScreenTest {};

TEST_F(DialogsTest, DocumentTypeListAndBookDescription) {
  for (const char* s : {"Fv ", "Fz ", "Kr "})
    add("DOKUMENT", {{"przeds", "01 "},
                     {"zaklad", "01"},
                     {"dokument", s},
                     {"oper_kier", s[1] == 'z' ? "z" : "s"},
                     {"delmota", "1"}});
  keys({term::K_DOWN, term::K_ENTER});
  EXPECT_EQ(suite::DAJ_DOKUM(-1, -1, "Fv ", "s"), "Kr ");
  EXPECT_EQ(open("DOKUMENT").get("dokument").text(), "Kr ");
  keys({term::K_ESC});
  EXPECT_EQ(suite::DAJ_DOKUM(-1, -1, "Fz ", ""), "Fz ");
  keys({term::K_ESC});
  EXPECT_EQ(suite::JAKI_OPIS("Sprzedaz towarow"), "Sprzedaz towarow");
  for (char c : std::string("Usluga")) screen_.vb().push_key(c);
  keys({term::K_ENTER});
  EXPECT_EQ(rt::TRIM(suite::JAKI_OPIS("")), "Usluga");
}

}  // namespace
