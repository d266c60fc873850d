// A posting made inside a change of the settlements: refused on its way (its answer, or a file
// the system refuses after its first row), it goes back whole and alone, the change stands, and
// the user is told what stands and that the posting is to be entered by hand.
#include "platform/suite/postings/w_zmianie.h"

#include "platform/db/dblib.h"
#include "platform/db/unit.h"
#include "platform/rt/failure.h"
#include "platform/suite/postings/postings.h"
#include "platform/term/keys.h"
#include "suite_fixture.h"

namespace {

class KsiegowanieWZmianieTest : public SuiteScreenTest {
 protected:
  // One journal row of FV/1 of 100.00 under counterparty 1.
  static bool wiersz() {
    rt::PrivateFrame f;
    f.declare("_wartosc", dec("100.00"));
    return suite::DO_EFKI(std::vector<rt::Value>{"", "r", "     1", "1", "Fv ", rt::Date()});
  }
  uint32_t zywe(const char* tabela) {
    db::WorkArea& a = open(tabela);
    uint32_t n = 0;
    for (uint32_t r = 1; r <= a.lastrec(); ++r) {
      a.go_to(r);
      if (!a.deleted()) ++n;
    }
    return n;
  }
};

TEST_F(KsiegowanieWZmianieTest, ARefusedPostingGoesBackAloneAndTheChangeStands) {
  struct Przypadek {
    const char* nazwa;
    std::function<bool()> ksieguj;
    bool przeszlo;
    uint32_t wierszy;  // the journal's rows after the change
  };
  const std::vector<Przypadek> przypadki{
      {"posted", [] { return wiersz() && wiersz(); }, true, 2},
      {"refused after its first row", [] { return wiersz() && false; }, false, 0},
      {"a full disk after its first row",
       []() -> bool {
         wiersz();
         throw rt::FileFault(rt::Fault::DiskFull, "FK_DZIEN.dbf", "FK_DZIEN.dbf: no space");
       },
       false, 0}};
  for (const Przypadek& c : przypadki) {
    SCOPED_TRACE(c.nazwa);
    TearDown();
    SetUp();
    const uint32_t e = add("DELMOTA", {{"przeds", "01 "},
                                       {"zaklad", "01"},
                                       {"oper_kier", "s"},
                                       {"kontrahent", "     1"},
                                       {"dokument", "Fv "},
                                       {"nr_dowodu", "1"},
                                       {"uwagi", "przed"}});
    db::WorkArea& d = open("DELMOTA");
    open("FK_DZIEN");
    if (!c.przeszlo) keys({term::K_ENTER});  // the refusal read
    {
      db::Unit zmiana(db::PRZEDS_PATH());
      d.go_to(e);
      ASSERT_TRUE(d.lock_record(e));
      d.put("uwagi", rt::Value("po"));
      d.commit();
      EXPECT_EQ(suite::ksieguj_w_zmianie(suite::bez_ksiegowan_fk("Dokument Fv 1 zostal` zapisany"),
                                         c.ksieguj),
                c.przeszlo);
      zmiana.complete();
      d.unlock();
    }
    d.go_to(e);
    EXPECT_EQ(rt::TRIM(d.get("uwagi").text()), "po");
    EXPECT_EQ(zywe("FK_DZIEN"), c.wierszy);
    EXPECT_EQ(shown(rt::_P("Dokument Fv 1 zostal` zapisany w delmotaunkach,")), !c.przeszlo);
    EXPECT_EQ(shown(rt::_P("Nalex`y je wprowadzic` w FK.")), !c.przeszlo);
  }
}

}  // namespace
