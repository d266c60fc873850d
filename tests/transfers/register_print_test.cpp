// The register printout: extensions and titles, the catalogue of each variant, and the
// printed report of a small register (one counterparty; demands of all with their documents).
#include "transfers/register_print.h"

#include <algorithm>
#include <filesystem>

#include "demands/worktable.h"
#include "platform/print/device.h"
#include "platform/print/print.h"
#include "platform/suite/registry/procedures.h"
#include "platform/term/keys.h"
#include "register_fixture.h"

namespace regview {
namespace {

// In each extension, the digit after E is the kind and the next digit encodes direction and mode.
// Kind "1" ignores direction, so "z" and "s" both give .E11. The padded counterparty "  ALFA
// " appears trimmed in the title.
TEST(RegisterPrintKind, ExtensionAndTitleOfEachKindDirectionAndMode) {
  struct Case {
    const char *co, *kier;
    bool all;
    const char *extension, *title;
  } cases[] = {
      {"1", "z", false, ".E11", "Przelewy-zobowia`zania. Kontrahent: ALFA"},
      {"1", "s", false, ".E11", "Przelewy-zobowia`zania. Kontrahent: ALFA"},
      {"1", "z", true, ".E12", "Przelewy-zobowia`zania."},
      {"2", "s", false, ".E21", "Wezwania (faktury)-nalex`nos`ci. Kontrahent: ALFA"},
      {"2", "s", true, ".E23", "Wezwania (faktury)-nalex`nos`ci."},
      {"2", "z", false, ".E22", "Wezwania (faktury)-zobowia`zania. Kontrahent: ALFA"},
      {"2", "z", true, ".E24", "Wezwania (faktury)-zobowia`zania."},
      {"3", "s", false, ".E31", "Wezwania (odsetki)-nalex`nos`ci. Kontrahent: ALFA"},
      {"3", "s", true, ".E33", "Wezwania (odsetki)-nalex`nos`ci."},
      {"3", "z", false, ".E32", "Wezwania (odsetki)-zobowia`zania. Kontrahent: ALFA"},
      {"3", "z", true, ".E34", "Wezwania (odsetki)-zobowia`zania."},
      {"4", "s", false, ".E41", "Wezwania (noty)-nalex`nos`ci. Kontrahent: ALFA"},
      {"4", "s", true, ".E43", "Wezwania (noty)-nalex`nos`ci."},
      {"4", "z", false, ".E42", "Wezwania (noty)-zobowia`zania. Kontrahent: ALFA"},
      {"4", "z", true, ".E44", "Wezwania (noty)-zobowia`zania."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.co) + c.kier + (c.all ? " all" : " one"));
    const auto k = transfers::register_print_kind(c.co, c.kier, c.all, "  ALFA      ");
    EXPECT_EQ(k.extension, c.extension);
    EXPECT_EQ(k.title, c.title);
  }
}

// One document line of a demand's memo (77 characters; the first line adds the template).
std::string memo_line(const char* sym, const char* nr, const char* dok, const char* plat,
                      const char* wartosc, const char* kwota, bool first) {
  // Same 77-character layout as the demand memo, with dates and amounts supplied by the caller.
  // Only the first line adds the 12-character template name "wezwanie.txt".
  std::string l = rt::PADR(sym, 3) + rt::PADR(nr, 25) + dok + plat + rt::PADL(wartosc, 15) +
                  rt::PADL(kwota, 15) + "PLN";
  if (first) l += rt::PADR("wezwanie.txt", 12);
  return l + "\r\n";
}

// Provides open_wezw and close_wezw as suite procedures so the printout can reach them by name.
// TearDown unregisters them so later tests do not inherit them.
class RegisterPrint : public RegisterViewTest {
 protected:
  void SetUp() override {
    RegisterViewTest::SetUp();
    rt::declare_public("p_graf", false);
    rt::declare_public("p_licz_wie", 60);
    print::declare_control_texts();
    suite::proc::open_wezw.provide([](std::string n) { return demands::open_wezw(n); });
    suite::proc::close_wezw.provide([](std::string n) { demands::close_wezw(n); });
  }
  void TearDown() override {
    for (const char* name : {suite::proc::open_wezw.name, suite::proc::close_wezw.name})
      rt::unregister_procedure(name);
    RegisterViewTest::TearDown();
  }
  // Prints the description over PRZELWEZ as the browser leaves it, through the capture device.
  // `extra` columns (0-based) print after the default ones.
  std::string print(const std::string& co, const std::string& kier, const std::string& kontr,
                    const std::vector<size_t>& extra = {}) {
    db::WorkArea& p = data_->open("PRZELWEZ");
    // Order 2 is used for the register of all counterparties and order 1 for one counterparty,
    // matching what the browser leaves. The area is then selected because the report runs over the
    // selected area.
    p.set_order(kontr.empty() ? 2 : 1);
    db::select_area(p.number());
    const report::ReportDesc d = transfers::register_description(co, kier, kontr);
    print::PrintJobVars vars;
    // The device is chosen in the job variables before DEV_OPEN, so the output goes to the capture
    // as a preview.
    vars.set("urzadzenie", rt::Value(print::kPreview));
    print::DEV_OPEN();
    report::Composition c = report::default_composition(d);
    // Extra columns are numbered after the largest default position, in the order given. If the
    // largest default is 5, columns 29 and 31 get positions 6 and 7.
    int next = 0;
    for (int pos : c.positions) next = std::max(next, pos);
    for (size_t col : extra) c.positions[col] = ++next;
    report::print_report(d, c);
    print::DEV_CLOSE();
    // Renders the last captured job as UTF-8 text, so expectations can use Polish letters
    // directly.
    return print::render_utf8(capture.last(), false);
  }
  print::CaptureScope capture;
};

TEST_F(RegisterPrint, CataloguesOfTheThreeVariants) {
  data_->open("PRZELWEZ");
  on_counterparty("     1");
  const auto one = transfers::register_description("1", "z", "     1");
  ASSERT_EQ(one.types.size(), 8u);
  EXPECT_EQ(one.types, (std::vector<std::string>{"1d8", "1n152", "1c3", "1c60 ", "1c120", "1c20 ",
                                                 "1l1", "1n132"}));
  EXPECT_EQ(one.layout, "  1  2  3  4");
  EXPECT_EQ(one.list_titles.size(), 3u);
  // A single counterparty's transfers have no detail table; only the demand variant below names
  // TYMCZAS and a start block.
  EXPECT_TRUE(one.detail_alias.empty());

  const auto all = transfers::register_description("3", "s", "");
  ASSERT_EQ(all.types.size(), 29u);
  EXPECT_EQ(all.titles[6], "Skro`t kontrahenta") << "the counterparty columns follow the six";
  EXPECT_EQ(all.types[20], "1s2");
  EXPECT_EQ(all.titles[27], "Rozdzielna pl`atnos`c` (split payment)");
  EXPECT_EQ(all.layout, "  1  2  3  4  0  0  5");
  EXPECT_EQ(all.list_titles.back(), "Skro`t i nazwa kontrahenta");

  const auto demands = transfers::register_description("2", "s", "");
  ASSERT_EQ(demands.types.size(), 35u);
  EXPECT_EQ(demands.types[29], "0c34");
  EXPECT_EQ(demands.titles[34], "D. pl`at. za dok.");
  EXPECT_EQ(demands.detail_alias, "TYMCZAS");
  EXPECT_FALSE(demands.start_block.is_nil());
}

TEST_F(RegisterPrint, OneCounterpartysTransfers) {
  // Only the first two rows match counterparty 1 and kind "1". The BETA transfer and the kind "3"
  // entry must not print.
  entry("     1", "1", "z", day(5, 3), "1234.56", "Zaplata za dokument: FZ -12/2026");
  entry("     1", "1", "z", day(20, 3), "99.00", std::string(70, 'T').c_str());
  entry("     2", "1", "z", day(6, 3), "777.00", "Inny kontrahent");
  entry("     1", "3", "z", day(7, 3), "555.00", "Inny rodzaj");
  on_counterparty("     1");
  const std::string out = print("1", "z", "     1");
  // The currency column takes its heading's width: "Waluta" is not broken as "Wal / uta".
  const std::string rule(92, '-');
  // The 70-character title is cut to fit its 60-wide column ("1c60 "): 56 T's plus " ..." make 60
  // characters.
  const std::string expected =
      "Przelewy-zobowiązania. Kontrahent: ALFA   Str. 1\n"
      "P: Firma Testowa\n"
      "Z: Centrala\n"
      "Data     Wartość         Waluta Tytułem, skrót\n" +
      rule + "\n" +
      "05.03.26         1234.56 PLN    Zaplata za dokument: FZ -12/2026\n"
      "20.03.26           99.00 PLN    " +
      std::string(56, 'T') + " ...\n" + rule + "\n" + "System WELTA - program DELMOTAUNKI\n";
  EXPECT_EQ(out, expected);
}

// Demands of all counterparties: each entry followed by its own documents in currency,
// symbol and number order; an entry whose counterparty is gone prints none, never the
// previous entry's documents.
TEST_F(RegisterPrint, DemandsOfAllCounterpartiesWithTheirDocuments) {
  entry("     1", "2", "s", day(5, 3), "300.00", "",
        memo_line("FV", "B/2", "20260201", "20260215", "200.00", "200.00", true) +
            memo_line("FV", "A/1", "20260110", "20260124", "100.00", "100.00", false));
  // Counterparty 9 is not in KONTRAHE, so this entry and its document X/9 must not appear, not
  // even under a neighbour.
  entry("     9", "2", "s", day(6, 3), "50.00", "",
        memo_line("FV", "X/9", "20260105", "20260119", "50.00", "50.00", true));
  entry("     2", "2", "s", day(7, 3), "40.00", "",
        memo_line("FK", "C/3", "20260301", "20260315", "40.00", "40.00", true));
  ASSERT_TRUE(suite::proc::open_wezw("PRZVTEST"));
  data_->open("KONTRAHE").set_order(1);
  // The document symbol and number, and its amount to pay, after the default columns.
  const std::string out = print("2", "s", "", {29, 31});
  suite::proc::close_wezw("PRZVTEST");
  const size_t alfa = out.find("ALFA"), beta = out.find("BETA");
  ASSERT_NE(alfa, std::string::npos) << out;
  ASSERT_NE(beta, std::string::npos) << out;
  const size_t a1 = out.find("FV  A/1"), b2 = out.find("FV  B/2"), c3 = out.find("FK  C/3");
  ASSERT_NE(a1, std::string::npos) << out;
  EXPECT_LT(alfa, a1);
  EXPECT_LT(a1, b2) << "documents by symbol and number";
  EXPECT_LT(b2, beta);
  EXPECT_LT(beta, c3);
  EXPECT_EQ(out.find("FV  X/9"), std::string::npos) << out;
  EXPECT_EQ(out.find("FV  B/2", b2 + 1), std::string::npos) << "no stale documents";
  // The demand table opened through the procedure must not leave its file behind once closed.
  EXPECT_FALSE(std::filesystem::exists("PRZVTEST.dbf"));
}

// F6 on demands of all counterparties: the demand table lives for the printout only, and
// the browser's entry is current again afterwards.
TEST_F(RegisterPrint, TheDemandTableIsGoneAfterThePrintout) {
  entry("     1", "2", "s", day(5, 3), "300.00", "",
        memo_line("FV", "B/2", "20260201", "20260215", "200.00", "200.00", true));
  const uint32_t second = entry("     2", "2", "s", day(7, 3), "40.00");
  db::WorkArea& p = data_->open("PRZELWEZ");
  data_->open("KONTRAHE").set_order(1);
  p.set_order(2);
  p.go_to(second);
  // The private `extension` receives the printout's extension, and the test reads it afterwards:
  // kind "2", direction "s", all counterparties gives ".E23".
  rt::PrivateFrame frame;
  frame.declare("extension", rt::Value(".   "));
  // One Esc is queued, and keys_left afterwards shows that druk_rejestru consumed it.
  keys({term::K_ESC});
  transfers::druk_rejestru("2", "s", "", "PRZVTEST");
  EXPECT_EQ(rt::var_text("extension"), ".E23");
  EXPECT_FALSE(std::filesystem::exists("PRZVTEST.dbf"));
  EXPECT_FALSE(std::filesystem::exists("PRZVTEST.cdx"));
  EXPECT_FALSE(db::_TEST_OPEN("tymczas"));
  // After the printout, the browser's record and selected area must be PRZELWEZ on `second`, as
  // before the call.
  EXPECT_EQ(p.recno(), second);
  EXPECT_EQ(db::selected_area()->alias(), "PRZELWEZ");
  EXPECT_EQ(screen_->keys_left(), 0u);
}

}  // namespace
}  // namespace regview
