// Postings without a ledger program: the journal row of DO_EFKI in both shapes, the book rows
// of KSIEGUJ with their positions and columns; the note and interest-document types of
// Ost_dok_noty with their refusals; the counterparty statuses.
#include "platform/suite/postings/postings.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "data/tables.h"
#include "platform/db/dblib.h"
#include "platform/rt/failure.h"
#include "platform/rt/text.h"
#include "platform/rt/vars.h"
#include "platform/suite/documents/dokumenty.h"
#include "platform/suite/tables/table_files.h"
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

// What the readers find for one document among the rows of others: the same number in another
// branch and under another counterparty, a number that begins with it, a renumber (FV/1/2026 to
// FV/2/2026, its payment still naming FV/1), a book row tied to the entry under a key it moved
// from, one whose number stands after blanks, one tied to another entry. Found through the
// journal's and the book's indexes, and again over tables whose index lacks those tags (another
// workstation had them open when they would have been added): the same rows each way.
TEST_F(PostingsTest, TheReadersFindADocumentsRowsAmongOthersWithTheIndexAndWithout) {
  const Date d = Date::from_ymd(2026, 3, 5);
  const auto fk = [&](const char* zaklad, const char* kontr, const char* sym, const char* nr,
                      const char* dok_r, const char* nr_dow_r, const char* kier, const char* pln,
                      Row more = {}) {
    Row r{{"przeds", "01 "}, {"zaklad", zaklad}, {"kontrahent", kontr}, {"dokument", sym},
          {"nr_dowodu", nr}, {"data_dok", d},    {"dok_r", dok_r},      {"nr_dow_r", nr_dow_r},
          {"kier", kier},    {"waluta", "PLN"},  {"wart_pln", dec(pln)}};
    r.insert(r.end(), more.begin(), more.end());
    add("FK_DZIEN", r);
  };
  fk("01", "     7", "Fv ", "FV/1/2026", "Fv ", "FV/1/2026", "", "100.00");
  fk("02", "     7", "Fv ", "FV/1/2026", "Fv ", "FV/1/2026", "", "1000.00");
  fk("01", "     8", "Fv ", "FV/1/2026", "Fv ", "FV/1/2026", "", "2000.00");
  fk("01", "     7", "Fv ", "FV/10/2026", "Fv ", "FV/10/2026", "", "4000.00");
  fk("01", "     7", "Fv ", "FV/2/2026", "Fv ", "FV/2/2026", "", "100.00",
     {{"dok_old", "Fv "}, {"nr_old", "FV/1/2026"}, {"wartosc", dec("-100.00")}});
  fk("01", "     7", "", "", "Fv ", "FV/1/2026", "s", "30.00");
  fk("02", "     7", "", "", "Fv ", "FV/1/2026", "s", "45.00");
  fk("01", "     7", "KP ", "KP/5/2026", "Fv ", "FV/2/2026", "", "0.00",
     {{"wart_wpl", dec("30.00")}});
  fk("01", "     8", "KP ", "KP/5/2026", "Fv ", "FV/3/2026", "", "0.00",
     {{"wart_wpl", dec("20.00")}});
  fk("02", "     7", "KP ", "KP/5/2026", "Fv ", "FV/2/2026", "", "0.00",
     {{"wart_wpl", dec("99.00")}});
  const auto ks = [&](const char* zaklad, int lp, const char* kontr, const char* nr,
                      const char* kwota, const char* odn) {
    add("KSIEGA", {{"przeds", "01 "},
                   {"zaklad", zaklad},
                   {"lp", lp},
                   {"kontrahent", kontr},
                   {"dokument", "Fv "},
                   {"nr_dowodu", nr},
                   {"kolumna", 7},
                   {"kwota", dec(kwota)},
                   {"delm_odn", odn}});
  };
  ks("01", 1, "     7", "FV/1/2026", "100.00", "");
  ks("01", 2, "     7", "  FV/1/2026", "50.00", "");
  ks("01", 3, "     9", "FV/9/2026", "70.00", "   111");
  ks("02", 1, "     7", "FV/1/2026", "1000.00", "");
  ks("01", 4, "     7", "FV/10/2026", "400.00", "");
  ks("01", 5, "     7", "FV/1/2026", "800.00", "   222");

  const auto found = [&] {
    std::vector<std::string> out;
    for (const char* nr : {"FV/1/2026", "FV/2/2026"})
      out.push_back(std::string(nr) + " " +
                    suite::ZAKSIEGOWANE_FK("     7", "Fv ", nr).pln.to_string());
    const rt::Date dzien = d;
    for (const auto& [kontr, kwota] :
         {std::pair{"     7", "30.00"}, {"     7", "45.00"}, {"     8", "30.00"}})
      out.push_back(
          std::string(kontr) + " " + kwota + " " +
          (suite::ZAPLATA_ZAKSIEGOWANA({kontr, "Fv ", "FV/2/2026", "PLN", dzien, dec(kwota)})
               ? "paid"
               : "-"));
    for (const suite::MiejsceDekretu& m :
         suite::DEKRET_DOKUMENTU({"KP ", "KP/5/2026", "PLN", d, "s"}))
      out.push_back("KP/5 " + m.kontrahent + " " + rt::TRIM(m.nr_dow_r) + " " +
                    m.kwoty.wpl.to_string());
    for (const suite::SumaKsiegi& k :
         suite::KSIEGA_WPISU("   111", {{"     7", "Fv ", "FV/1/2026"}}))
      out.push_back("book " + k.kontrahent + " " + k.nr_dowodu + " " + k.kwota.to_string() + " " +
                    k.delm_odn);
    return out;
  };
  const std::vector<std::string> want{"FV/1/2026 0.00",
                                      "FV/2/2026 100.00",
                                      "     7 30.00 paid",
                                      "     7 45.00 -",
                                      "     8 30.00 -",
                                      "KP/5      7 FV/2/2026 30.00",
                                      "KP/5      8 FV/3/2026 20.00",
                                      "book      7 FV/1/2026 150.00 ",
                                      "book      9 FV/9/2026 70.00    111"};
  ASSERT_EQ(open("FK_DZIEN").own_order_count(), 4);
  ASSERT_EQ(open("KSIEGA").own_order_count(), 3);
  EXPECT_EQ(found(), want);

  // The same tables with an index of the first tag alone, kept so by another handle.
  db::close_all_areas();
  std::vector<db::WorkArea*> others;
  for (const char* t : {"FK_DZIEN", "KSIEGA"}) {
    std::filesystem::remove(data_->firm_dir() + t + ".cdx");
    data::TableSpec first = *data::find_table(t);
    first.orders.resize(1);
    suite::register_table_index(first);
    others.push_back(&db::open_area(data_->firm_dir() + t, std::string(t) + "_B"));
    suite::register_table_index(*data::find_table(t));
  }
  ASSERT_EQ(open("FK_DZIEN").own_order_count(), 1);
  ASSERT_EQ(open("KSIEGA").own_order_count(), 1);
  EXPECT_EQ(found(), want);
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
