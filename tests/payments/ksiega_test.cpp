// Posting to the revenue-and-expense book: refusals, the side of an exchange difference,
// the columns, the dialog and the remembered description's file.
#include "payments/ksiega.h"

#include <filesystem>

#include "payments_fixture.h"
#include "platform/db/dblib.h"
#include "platform/db/unit.h"
#include "platform/suite/start/settings.h"

namespace {

TEST(KsiegaRulesTest, RefusalsInOrder) {
  auto d = [](const char* s) { return *rt::Decimal::parse(s); };
  EXPECT_EQ(payments::odmowa_ksiegi("0", "FV ", d("10")).size(), 2u);
  EXPECT_EQ(payments::odmowa_ksiegi("", "XX ", d("10"))[0],
            "Dokument XX nie ma znaczenia w module KSIEGA.");
  EXPECT_TRUE(payments::odmowa_ksiegi("1", "FV ", d("999999999.99")).empty());
  EXPECT_TRUE(payments::odmowa_ksiegi("1", "FV ", d("999999999.994")).empty());  // rounded first
  EXPECT_EQ(payments::odmowa_ksiegi("1", "FV ", d("1000000000"))[0],
            "Przekroczenie zakresu. ksie`gowanie niemox`liwe !");
  // A large negative amount no longer passes into the book's field.
  EXPECT_EQ(payments::odmowa_ksiegi("1", "FV ", d("-1000000000")).size(), 1u);
  EXPECT_TRUE(payments::odmowa_ksiegi("1", "FV ", d("-5")).empty());
  EXPECT_EQ(payments::odmowa_ksiegi("1", "FV ", d("0.004"))[0],
            "Kwota do zaksie`gowania jest ro`wna 0. Nie dokonano ksie`gowania !");
}

TEST(KsiegaRulesTest, ExchangeDifferenceSideAndColumns) {
  auto d = [](const char* s) { return *rt::Decimal::parse(s); };
  auto s = payments::strona_roznicy("Nal", d("-150"));
  EXPECT_EQ(s.kier, "Nal");
  EXPECT_EQ(s.kwota, d("150"));
  s = payments::strona_roznicy("Nal", d("150"));
  EXPECT_EQ(s.kier, "Zob");
  EXPECT_EQ(payments::strona_roznicy("Zob", d("150")).kier, "Nal");
  std::vector<int> koszty, przychody;
  for (const auto& k : payments::kolumny_ksiegi("Zob")) koszty.push_back(k.indeks);
  for (const auto& k : payments::kolumny_ksiegi("Nal")) przychody.push_back(k.indeks);
  EXPECT_EQ(koszty, (std::vector<int>{9, 10, 13, 16, 21}));
  EXPECT_EQ(przychody, (std::vector<int>{7, 8}));
}

TEST(KsiegaRulesTest, CodesThatCouldLeaveTheDataDirectory) {
  EXPECT_TRUE(payments::kod_pliku_dozwolony("01 "));
  for (const char* zly : {"..", "0/", "0\\", "a:", "\x01"})
    EXPECT_FALSE(payments::kod_pliku_dozwolony(zly)) << zly;
}

class KsiegaTest : public PaymentsTest {};

TEST_F(KsiegaTest, DifferencesPostedOnTheirSideAndTheDirectionGivenBack) {
  std::string kier = "Nal";
  // A loss of a receivable: revenue columns, 150.00; the date given, the amount confirmed.
  keys({term::K_CTRL_W, term::K_ENTER});
  EXPECT_TRUE(payments::z_do_ksieg(kier, "FE ", dzien(10), "E/1", "     1", d("-150"), true));
  EXPECT_EQ(kier, "Nal");
  ASSERT_EQ(ile("KSIEGUJ"), 1u);
  EXPECT_EQ(ostatnie("KSIEGUJ")[6].num(), rt::Decimal(7));
  EXPECT_EQ(ostatnie("KSIEGUJ")[7].num(), d("150"));
  EXPECT_EQ(ostatnie("KSIEGUJ")[0].date(), dzien(10));
  // A gain: the cost side; its column 16 asks the research dialog and posts 16 arguments.
  keys({term::K_CTRL_W, term::K_END, term::K_ENTER, term::K_CTRL_W});
  EXPECT_TRUE(payments::z_do_ksieg(kier, "FE ", dzien(10), "E/1", "     1", d("150"), true));
  EXPECT_EQ(kier, "Nal");
  ASSERT_EQ(ile("KSIEGUJ"), 2u);
  ASSERT_EQ(ostatnie("KSIEGUJ").size(), 16u);
  EXPECT_EQ(ostatnie("KSIEGUJ")[6].num(), rt::Decimal(21));
  EXPECT_EQ(ostatnie("KSIEGUJ")[8].num(), d("150"));  // the whole amount deductible
  // The description was remembered in the enterprise and branch's file.
  EXPECT_TRUE(std::filesystem::exists(data_->firm_dir() + "MEM/DM01_01.mmm"));
}

TEST_F(KsiegaTest, ResearchDescriptionFromTheDictionaryWithF2) {
  add("BAD_OPIS", {{"przeds", "01 "}, {"opis", "Aparatura pomiarowa"}});
  std::string kier = "Zob";
  // The amount confirmed, column 16; in the dialog F2 opens the dictionary, Enter takes the
  // description, Ctrl+W confirms.
  keys({term::K_CTRL_W, term::K_END, term::K_ENTER, term::K_F2, term::K_ENTER, term::K_CTRL_W});
  EXPECT_TRUE(payments::z_do_ksieg(kier, "FZ ", rt::Date(), "1", "     1", d("10"), false));
  EXPECT_EQ(screen_.vb().keys_left(), 0u);
  ASSERT_EQ(ile("KSIEGUJ"), 1u);
  ASSERT_EQ(ostatnie("KSIEGUJ").size(), 16u);
  EXPECT_EQ(rt::TRIM(ostatnie("KSIEGUJ")[15].text()), "Aparatura pomiarowa");
  EXPECT_FALSE(term::GETKEY_ACTION(term::K_F2));  // F2 is given back unbound
  // A description typed as the dictionary has it is taken without the list.
  keys({term::K_CTRL_W, term::K_END, term::K_ENTER});
  screen_.vb().push_text("Aparatura pomiarowa");
  keys({term::K_CTRL_W});
  EXPECT_TRUE(payments::z_do_ksieg(kier, "FZ ", rt::Date(), "1", "     1", d("10"), false));
  EXPECT_EQ(screen_.vb().keys_left(), 0u);
  ASSERT_EQ(ile("KSIEGUJ"), 2u);
  EXPECT_EQ(rt::TRIM(ostatnie("KSIEGUJ")[15].text()), "Aparatura pomiarowa");
}

TEST_F(KsiegaTest, RefusedTypeAndEscPostNothing) {
  std::string kier = "Zob";
  keys({term::K_ENTER});
  EXPECT_TRUE(payments::z_do_ksieg(kier, "KP ", dzien(10), "1", "     1", d("10"), false));
  EXPECT_TRUE(shown("nie ma znaczenia"));
  keys({term::K_ESC});
  EXPECT_FALSE(payments::z_do_ksieg(kier, "FZ ", rt::Date(), "1", "     1", d("10"), false));
  EXPECT_EQ(ile("KSIEGUJ"), 0u);
  EXPECT_EQ(kier, "Zob");
}

TEST_F(KsiegaTest, ABookingIsToldOnlyOfAChangeThatStands) {
  payments::Ksiegowanie k;
  k.data = dzien(10);
  k.dokument = "FZ ";
  k.nr_dowodu = "1";
  k.kontrahent = "     1";
  k.kolumna = 10;
  k.kwota = d("10");
  for (const bool whole : {true, false}) {
    SCOPED_TRACE(whole ? "the change stands" : "the change was taken back");
    keys({term::K_ENTER});
    {
      db::Unit unit(db::PRZEDS_PATH());
      payments::zapisz_ksiege(k);
      if (whole) unit.complete();
    }
    EXPECT_EQ(screen_.vb().keys_left(), whole ? 0u : 1u);
    term::CLEAR_KEYBOARD();
  }
}

}  // namespace
