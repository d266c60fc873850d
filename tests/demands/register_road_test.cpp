// The demand selection on the real register: the register opens in its demand-marking mode
// on the overdue entries, Plus marks the current one and F6 prints its demand.
#include "demands/printing.h"
#include "demands/selection.h"
#include "demands_fixture.h"
#include "platform/print/device.h"
#include "platform/suite/registry/procedures.h"
#include "platform/term/keys.h"
#include "register/register.h"

namespace demtest {
namespace {

// The shared fixture's setup is used unchanged.
class RegisterRoadTest : public DemandsTest {};

TEST_F(RegisterRoadTest, MarkAndPrintFromTheRegister) {
  // Public settings the register and the demand code read; dm_ewid_p 3 registers without asking.
  for (const auto& [n, v] : std::vector<std::pair<const char*, rt::Value>>{{"dm_zapldok", 1},
                                                                           {"dm_order", 2},
                                                                           {"dm_pom_ord", 1},
                                                                           {"dm_kolory", 1},
                                                                           {"dm_szer_nr", 20},
                                                                           {"qelconfig", "DELMOTA"},
                                                                           {"qv_kolory", 1},
                                                                           {"p_graf", false},
                                                                           {"p_licz_wie", 60},
                                                                           {"dm_ewid_p", 3}})
    rt::declare_public(n, v);
  zaklad();
  kontr("     1", "ALFA", "Alfa");
  add("DOKUMENT", {{"przeds", "01 "},
                   {"zaklad", "01"},
                   {"dokument", "Fv "},
                   {"oper_kier", "s"},
                   {"delmota", "1"}});
  // A/1 falls due on day 9 and A/2 on day 30. Since the date dialog returns day(20), only A/1 is
  // overdue.
  entry("s", "     1", "Fv ", "A/1", "10.00", "10.00", day(1), day(9));
  entry("s", "     1", "Fv ", "A/2", "20.00", "20.00", day(2), day(30));
  write_file("delmwezw.txt", "Wezwanie dla #05\r\n#15\r\n");
  // Everything is closed so that g_wezwanie opens its own table set; the last check shows it is
  // closed again afterwards.
  db::close_all_areas();
  reg::register_procedures();
  // The print procedure is routed to the real demand printing, so the template is actually filled
  // in.
  suite::proc::druk_przel.provide([](bool p, rt::Array t) { demands::druk_przel(p, t); });
  suite::proc::Daj_date.provide([](rt::Date& d, bool) {
    d = day(20);
    return true;
  });
  int registered = 0;
  // Counts registrations. Ctrl+W is pushed so that, once control returns to the register, it is
  // left and g_wezwanie can return.
  suite::proc::ADD_PRZEL.provide([&](std::string, std::string, std::string, rt::Date, rt::Decimal,
                                     std::string, std::string, std::string, bool) {
    ++registered;
    vb().push_key(term::K_CTRL_W);  // back in the register: leave it
    return true;
  });
  print::CaptureScope capture;
  // In the overdue register, Plus marks the current entry (A/1) and F6 prints; Enter then confirms
  // generation, and two Enters accept the offered template and date.
  answering_->answer("Przeterminowane", {'+', term::K_F6});
  answering_->answer("Czy wygenerowa", {term::K_ENTER});
  answering_->answer("Data platno", {term::K_ENTER, term::K_ENTER});
  answer_device();
  EXPECT_TRUE(demands::g_wezwanie("s"));
  EXPECT_TRUE(answering_->all_answered());
  // Exactly one print job: A/1 appears as a table row and A/2 not at all.
  ASSERT_EQ(capture.jobs().size(), 1u);
  EXPECT_NE(capture.last().find("| Fv  A/1"), std::string::npos);
  EXPECT_EQ(capture.last().find("A/2"), std::string::npos);
  EXPECT_EQ(registered, 1);
  EXPECT_EQ(db::find_area("DELMOTA"), nullptr);
}

}  // namespace
}  // namespace demtest
