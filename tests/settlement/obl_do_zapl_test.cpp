// Recomputing the outstanding amount: payments on the link, corrections included or not,
// an interest document that names the entry, an entry without a link, and a row held by
// another workstation.
#include <string>
#include <tuple>

#include "settlement/settlement.h"
#include "settlement_fixture.h"

namespace {

using namespace settest;

class OblDoZaplTest : public SettlementTest {
 protected:
  void SetUp() override {
    SettlementTest::SetUp();
    open_set();
  }
  rt::Decimal do_zaplaty(uint32_t rec) { return at(rec).get("do_zaplaty").num(); }
  void set_do_zaplaty(uint32_t rec, const char* v) {
    db::WorkArea& d = at(rec);
    ASSERT_TRUE(d.lock_record(rec));
    d.put("do_zaplaty", rt::Value(dec(v)));
    d.unlock();
  }
};

TEST_F(OblDoZaplTest, PaymentsOnTheLinkAndNoQuestionWithoutCorrections) {
  const uint32_t e = entry("Fv ", "1", "1000.00", day(1), "1");
  payment("Fv ", "1", "400.00", day(5), "1");
  payment("Fv ", "1", "100.00", day(25), "1",
          "S");  // future, other direction: counted all the same
  payment("Fv ", "1", "999.00", day(5), "2");
  set_do_zaplaty(e, "7.00");
  at(e);
  keys({'T'});
  EXPECT_TRUE(settlement::obl_do_zapl());
  EXPECT_EQ(do_zaplaty(e), dec("500.00"));
  EXPECT_FALSE(shown("Uwzgle`dnic` wartos`c` z korekt w delmoatunku?"));
  // No to the question changes nothing.
  set_do_zaplaty(e, "7.00");
  at(e);
  keys({'N'});
  settlement::obl_do_zapl();
  EXPECT_EQ(do_zaplaty(e), dec("7.00"));
}

// FV 1 (1 000.00, VAT 230.00) with payments of 1 000.00 found owing 7.00 and VAT 230.00:
// rebuilt to 0.00 it owes no VAT. FV 2 (the same) paid 400.00 with 50.00 of VAT by split
// payment, found owing 0.00 and no VAT: rebuilt to 600.00 it owes 230.00 - 50.00 = 180.00 of
// VAT.
TEST_F(OblDoZaplTest, TheVatOwedFollowsTheRebuiltAmount) {
  struct Case {
    const char *nr, *odn, *zaplata, *vat_zaplaty, *zastane, *vat_zastany, *do_zapl, *vat;
  } cases[] = {{"1", "1", "1000.00", "0", "7.00", "230.00", "0.00", "0.00"},
               {"2", "2", "400.00", "50.00", "0.00", "0.00", "600.00", "180.00"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nr);
    const uint32_t e = entry("Fv ", c.nr, "1000.00", day(1), c.odn);
    payment("Fv ", c.nr, c.zaplata, day(5), c.odn, "s", c.vat_zaplaty);
    {
      db::WorkArea& d = at(e);
      ASSERT_TRUE(d.lock_record(e));
      d.put("kw_podatku", rt::Value(dec("230.00")));
      d.put("kw_pod_doz", rt::Value(dec(c.vat_zastany)));
      d.put("do_zaplaty", rt::Value(dec(c.zastane)));
      d.unlock();
    }
    at(e);
    keys({'T'});
    EXPECT_TRUE(settlement::obl_do_zapl());
    EXPECT_EQ(do_zaplaty(e), dec(c.do_zapl));
    EXPECT_EQ(at(e).get("kw_pod_doz").num(), dec(c.vat));
  }
}

TEST_F(OblDoZaplTest, CorrectionIncludedOrLeftWithItsRemainder) {
  struct Case {
    int answer;
    const char* entry;
    const char* correction;
  };
  for (const Case& c : {Case{'T', "-200.00", "0.00"}, Case{'N', "0.00", "-200.00"}}) {
    TearDown();
    SetUp();
    const uint32_t e = entry("Fv ", "1", "1000.00", day(1), "1");
    const uint32_t k = correction("Kr ", "K1", "-200.00", day(5), "2", "Fv ", "1");
    payment("Fv ", "1", "1000.00", day(5), "1");
    at(e);
    keys({'T', c.answer});
    settlement::obl_do_zapl();
    EXPECT_EQ(open("DELMOTA").recno(), e);
    EXPECT_EQ(do_zaplaty(e), dec(c.entry)) << char(c.answer);
    EXPECT_EQ(do_zaplaty(k), dec(c.correction)) << char(c.answer);
  }
}

// The VAT of a correction goes with its amount. UNIMET FV/7/2026 (12 098.07, VAT 2 262.24)
// paid in full with KS/4/2026 (-183.41, VAT -34.30) folded in owes -183.41 and so no VAT;
// KOLTRANS FV/90/2026 (19 111.47, VAT 3 573.69) paid 7 644.59 without split payment with
// KS/13/2026 (-289.63, VAT -54.16) folded in owes 11 466.88 - 289.63 = 11 177.25, of it VAT
// 3 573.69 - 54.16 = 3 519.53; the corrections then owe neither. Left on its own, a correction
// keeps its amount and VAT and the invoice its own.
TEST_F(OblDoZaplTest, ACorrectionsVatIsFoldedIntoTheInvoiceWithItsAmount) {
  struct Case {
    const char *fv, *wartosc, *vat, *zaplata, *ks, *ks_wartosc, *ks_vat;
    int answer;
    const char *do_zapl, *vat_doz, *ks_do_zapl, *ks_vat_doz;
  } cases[] = {
      {"FV/7/2026", "12098.07", "2262.24", "12098.07", "KS/4/2026", "-183.41", "-34.30", 'T',
       "-183.41", "0.00", "0.00", "0.00"},
      {"FV/90/2026", "19111.47", "3573.69", "7644.59", "KS/13/2026", "-289.63", "-54.16", 'T',
       "11177.25", "3519.53", "0.00", "0.00"},
      {"FV/90/2026", "19111.47", "3573.69", "7644.59", "KS/13/2026", "-289.63", "-54.16", 'N',
       "11466.88", "3573.69", "-289.63", "-54.16"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.fv) + " " + char(c.answer));
    TearDown();
    SetUp();
    const uint32_t fv = entry("Fv ", c.fv, c.wartosc, day(1), "1");
    const uint32_t ks = correction("Kr ", c.ks, c.ks_wartosc, day(5), "2", "Fv ", c.fv);
    payment("Fv ", c.fv, c.zaplata, day(6), "1");
    const rt::Decimal do_zapl_fv = dec(c.wartosc) - dec(c.zaplata);
    for (const auto& [rec, vat, dz] :
         {std::tuple{fv, c.vat, do_zapl_fv}, std::tuple{ks, c.ks_vat, dec(c.ks_wartosc)}}) {
      db::WorkArea& d = at(rec);
      ASSERT_TRUE(d.lock_record(rec));
      d.put("kw_podatku", rt::Value(dec(vat)));
      d.put("kw_pod_doz", rt::Value(dz.is_zero() ? dec("0") : dec(vat)));
      d.put("do_zaplaty", rt::Value(dz));
      d.unlock();
    }
    at(fv);
    keys({'T', c.answer});
    settlement::obl_do_zapl();
    EXPECT_EQ(do_zaplaty(fv).to_string(), c.do_zapl);
    EXPECT_EQ(at(fv).get("kw_pod_doz").num().to_string(), c.vat_doz);
    EXPECT_EQ(do_zaplaty(ks).to_string(), c.ks_do_zapl);
    EXPECT_EQ(at(ks).get("kw_pod_doz").num().to_string(), c.ks_vat_doz);
  }
}

// An interest document names the invoice as its base, as a correction does; whichever of the
// two comes first, only the correction is folded in and the interest stays owed on its own.
TEST_F(OblDoZaplTest, InterestDocumentOfTheInvoiceStaysOpenBesideItsCorrection) {
  for (const bool odsetki_pierwsze : {false, true}) {
    TearDown();
    SetUp();
    const uint32_t fv = entry("Fv ", "900/2026", "12300.00", day(1), "900");
    payment("Fv ", "900/2026", "10000.00", day(16), "900");
    uint32_t oo = 0, ks = 0;
    if (odsetki_pierwsze)
      oo = correction("Oo ", "1/2026", "60.18", day(16), "901", "Fv ", "900/2026");
    ks = correction("Kr ", "900/2026", "-1230.00", day(5), "902", "Fv ", "900/2026");
    if (!odsetki_pierwsze)
      oo = correction("Oo ", "1/2026", "60.18", day(16), "901", "Fv ", "900/2026");
    at(fv);
    keys({'T', 'T'});
    settlement::obl_do_zapl();
    EXPECT_TRUE(shown("Uwzgle`dnic` wartos`c` z korekt w delmoatunku?"));
    // 12 300.00 - 1 230.00 - 10 000.00 paid.
    EXPECT_EQ(do_zaplaty(fv), dec("1070.00")) << odsetki_pierwsze;
    EXPECT_EQ(do_zaplaty(ks), dec("0.00")) << odsetki_pierwsze;
    EXPECT_EQ(do_zaplaty(oo), dec("60.18")) << odsetki_pierwsze;
  }
}

TEST_F(OblDoZaplTest, EntryWithoutALinkIsSettled) {
  const uint32_t e = entry("Fv ", "1", "1000.00", day(1), "");
  const uint32_t k = correction("Kr ", "K1", "-200.00", day(5), "2", "Fv ", "1");
  at(e);
  keys({'T'});
  settlement::obl_do_zapl();
  EXPECT_EQ(do_zaplaty(e), dec("0.00"));
  EXPECT_EQ(do_zaplaty(k), dec("-200.00"));
}

TEST_F(OblDoZaplTest, NothingIsWrittenWhileAnotherWorkstationHoldsTheEntry) {
  const uint32_t e = entry("Fv ", "1", "1000.00", day(1), "1");
  const uint32_t k = correction("Kr ", "K1", "-200.00", day(5), "2", "Fv ", "1");
  payment("Kr ", "K1", "-50.00", day(6), "2");
  {
    Holder other("DELMOTA", e, true);
    ASSERT_TRUE(other.held());
    at(e);
    keys({'T', 'T'});
    settlement::obl_do_zapl();
    EXPECT_TRUE(shown("Aktualna pozycja jest zablokowana przez innego ux`ytkownika w sieci !"));
    EXPECT_EQ(do_zaplaty(e), dec("1000.00"));
    EXPECT_EQ(do_zaplaty(k), dec("-200.00"));
  }
  // A correction held elsewhere is neither rewritten nor counted.
  Holder other("DELMOTA", k, true);
  at(e);
  keys({'T', 'T'});
  settlement::obl_do_zapl();
  EXPECT_EQ(do_zaplaty(e), dec("1000.00"));
  EXPECT_EQ(do_zaplaty(k), dec("-200.00"));
}

}  // namespace
