// A note issued from the settlement register with the real services: three documents marked
// with "+", Ctrl+F7, one removed, the dialog and the rate table, the note stored and printed,
// the register on the new note; F7 on it prints it again.
#include <fstream>

#include "notes/notes.h"
#include "notes_fixture.h"
#include "platform/print/device.h"
#include "platform/rt/expr.h"
#include "platform/suite/registry/procedures.h"
#include "platform/term/keys.h"
#include "register/register.h"
#include "settlement/settlement.h"

namespace {

using namespace notetest;
using term::K_ENTER;

TEST_F(NotesTest, IssuedFromTheRegisterAndPrintedAgainWithF7) {
  rt::set_clock([] { return day(15, 3, 2022); });
  for (const auto& [n, v] : std::vector<std::pair<const char*, rt::Value>>{{"dm_zapldok", 1},
                                                                           {"dm_order", 0},
                                                                           {"dm_pom_ord", 1},
                                                                           {"dm_kolory", 1},
                                                                           {"dm_szer_nr", 20},
                                                                           {"qelconfig", "DELMOTA"},
                                                                           {"qv_kolory", 1},
                                                                           {"p_licz_wie", 60},
                                                                           {"p_graf", true},
                                                                           {"dm_notods", 3},
                                                                           {"dm_czastki", false}})
    rt::declare_public(n, v);
  settlement::register_procedures();
  notes::register_procedures();
  std::ofstream(db::PRZEDS_PATH() + "NOTA_ODS.TXT", std::ios::binary)
      << "NOTA #20#21\r\n~~\r\nOdsetki: #65\r\n";
  payment("Fv ", "F/2", "4000.00", day(20, 2, 2022), "2");
  print::CaptureScope capture;
  int registered = 0;
  std::string opis;
  suite::proc::ADD_PRZEL.provide([&](std::string, std::string, std::string, rt::Date, rt::Decimal,
                                     std::string, std::string, std::string o, bool) {
    // Runs after each printout: the keys that follow it are pushed only now.
    if (++registered == 1)
      keys({term::K_F7, K_ENTER, K_ENTER, K_ENTER, K_ENTER, K_ENTER});
    else
      keys({term::K_ESC});
    opis = o;
    return true;
  });
  db::close_all_areas();
  ASSERT_TRUE(db::_OPEN_SET(
      "DOKUMENT | DELMOTA | WALUTY | PLATNOSC | ODSETKI | KSIEGA | ZAKLAD_S | KONTRAHE | OPIS "
      "| ZAKLAD",
      "SSSSSSSSSS"));
  db::WorkArea& k = *db::find_area("KONTRAHE");
  k.set_order(data::kKontraheByCode);
  k.seek(rt::Value("01      1"));
  const int ctrl_f7 = term::ctrl_fkey(7);
  keys({'+', '+', '+', ctrl_f7,  // three marked (the cursor moves on), the note list
        term::K_CTRL_PGDN, term::K_DEL, 'T', K_ENTER,   // F/3 out, issue
        K_ENTER, K_ENTER, K_ENTER, K_ENTER,             // dates, form, number
        K_ENTER,                                        // the first rate table
        K_ENTER, K_ENTER, K_ENTER, K_ENTER, K_ENTER});  // print dialog, device
  reg::Delm_ind("Nal", "     1");
  EXPECT_EQ(registered, 2);
  ASSERT_EQ(capture.jobs().size(), 2u);
  EXPECT_NE(capture.jobs()[0].find("Odsetki: \x1b"
                                   "E                173.71"),
            std::string::npos);
  EXPECT_EQ(capture.jobs()[1], capture.jobs()[0]);  // the reprint of the same note
  db::WorkArea& d = open("DELMOTA");
  uint32_t note = 0;
  for (uint32_t r = 1; r <= d.lastrec(); ++r) {
    d.go_to(r);
    if (d.get("dokument").text() == "No ") note = r;
  }
  ASSERT_NE(note, 0u);
  d.go_to(note);
  EXPECT_EQ(d.get("wartosc").num(), dec("173.71"));
  EXPECT_EQ(rt::TRIM(d.get("uwagi").text()), "Na podst. 2 dok.");
  EXPECT_EQ(opis, d.get("opis").text());
  EXPECT_EQ(rt::TRIM(at(f2_).get("dok_noty").text()), "No");
  EXPECT_EQ(rt::TRIM(at(f3_).get("dok_noty").text()), "");
  rt::unregister_procedure("ADD_PRZEL");
}

}  // namespace
