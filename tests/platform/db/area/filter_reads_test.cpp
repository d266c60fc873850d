// Filters over a real table read keys, amounts and dates straight from the record's bytes;
// they must pass the same rows as the language's general rules, whatever the bytes hold
// (blank amounts, amounts written with fewer decimals, empty and zero dates), and report
// bytes that are no date as the table does.
#include <fstream>
#include <regex>

#include "area_fixture.h"
#include "platform/rt/vars.h"

namespace db::testing {
namespace {

using rt::Value;

// The same text with every field read through IIF, which hides the field from the quicker
// comparisons.
std::string through_iif(const std::string& text) {
  static const std::regex field(R"(\b(przeds|zaklad|oper_kier|do_zaplaty|data_plat)\b)");
  return std::regex_replace(text, field, "iif(.t., $1, $1)");
}

std::vector<uint32_t> visible(WorkArea& a, const std::string& filter) {
  a.set_filter(filter);
  std::vector<uint32_t> rows;
  for (a.go_top(); !a.eof(); a.skip(1)) rows.push_back(a.recno());
  a.clear_filter();
  return rows;
}

class FilterReadsTest : public AreaTest {
 protected:
  void SetUp() override {
    AreaTest::SetUp();
    rt::clear_all_vars();
    rt::set_clock([] { return rt::Date::from_ymd(2026, 1, 5); });
  }
  void TearDown() override {
    rt::set_clock(nullptr);
    rt::clear_all_vars();
    AreaTest::TearDown();
  }
  // Writes bytes into a field of a row straight into the file, as another program might.
  void patch(uint32_t recno, const std::string& field, const std::string& bytes) {
    Dbf t = Dbf::open(file("DELMOTA.DBF"), OpenMode::ReadOnly);
    const Field& f = t.fields()[static_cast<size_t>(t.field_index(field))];
    ASSERT_EQ(bytes.size(), static_cast<size_t>(f.width));
    const auto at = t.header_length() + (recno - 1) * t.record_length() + f.offset;
    t.close();
    std::fstream out(file("DELMOTA.DBF"), std::ios::in | std::ios::out | std::ios::binary);
    out.seekp(at);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
};

TEST_F(FilterReadsTest, RowsPassAsByTheGeneralRules) {
  {
    WorkArea& a = open_delmota();
    fill(a, 6);
    fill(a, 2, "z");
    Entry odd;
    odd.przeds = "01";  // stored padded to the field's width
    odd.do_zaplaty = -3;
    add(a, odd);
    ASSERT_TRUE(a.append_blank());  // blank amount and date
    a.unlock();
    close_area(a);
  }
  patch(2, "DO_ZAPLATY", "            1.5");  // one decimal in a field of two
  patch(3, "DATA_PLAT", "00000000");
  patch(4, "DO_ZAPLATY", "               ");
  rt::declare_public("p_przds", Value("01 "));
  rt::declare_public("p_zkld", Value("02"));
  rt::declare_public("ckier_op", Value("s"));
  rt::declare_public("p_krotki", Value("01"));
  rt::declare_public("p_kwota", Value(*rt::Decimal::parse("1.500")));
  rt::declare_public("p_data", Value(rt::Date::from_ymd(2026, 1, 4)));
  WorkArea& a = open_delmota();
  const char* filters[] = {
      "przeds+zaklad+oper_kier == p_przds+p_zkld+ckier_op .and. do_zaplaty <> 0 .and. "
      "data_plat < date()",
      "przeds+zaklad+oper_kier <> p_przds+p_zkld+'z'",
      "przeds = p_krotki",
      "przeds+zaklad == p_krotki+' 02'",
      "do_zaplaty > 1.5",
      "do_zaplaty = 1.50",
      "do_zaplaty >= p_kwota",
      "do_zaplaty < 0",
      "data_plat = ctod('')",
      "data_plat <= p_data",
      "data_plat > date()",
  };
  for (const char* f : filters) {
    std::vector<uint32_t> want = visible(a, through_iif(f));
    EXPECT_EQ(visible(a, f), want) << f;
    EXPECT_FALSE(want.empty()) << f;  // every filter passes some rows and refuses others
    EXPECT_LT(want.size(), static_cast<size_t>(a.lastrec())) << f;
  }
}

// A key joined of fields of two areas (the related counterparty's and the entry's own) is
// compared in each area's record, and a closed related area is reported.
TEST_F(FilterReadsTest, KeysOverARelatedAreaAndAClosedOne) {
  WorkArea& k = open_kontrahe();
  add_kontrah(k, "     1", "ALFA");
  add_kontrah(k, "     2", "BETA");
  ASSERT_TRUE(k.set_order(1));
  WorkArea& a = open_delmota();
  fill(a, 4);
  fill(a, 2, "z");
  a.set_relation(k, "delmota->przeds + delmota->kontrahent");
  rt::declare_public("p_skrot", Value("BETA      "));
  rt::declare_public("ckier_op", Value("s"));
  const std::string key = "kontrahe->skrot+delmota->oper_kier == p_skrot+ckier_op";
  const std::vector<uint32_t> want{2, 4};
  EXPECT_EQ(visible(a, "iif(.t., kontrahe->skrot, '')+delmota->oper_kier == p_skrot+ckier_op"),
            want);
  EXPECT_EQ(visible(a, key), want);
  a.set_filter(key);
  close_area(k);
  EXPECT_THROW(a.go_top(), rt::ExprError);
  a.clear_filter();
}

// Bytes that are no amount or no date are refused by the quicker reads as by the table.
TEST_F(FilterReadsTest, BytesThatAreNoAmountOrDateAreReported) {
  {
    WorkArea& a = open_delmota();
    fill(a, 3);
    close_area(a);
  }
  patch(2, "DATA_PLAT", "2026AB01");
  patch(3, "DO_ZAPLATY", "        12,50 x");
  WorkArea& a = open_delmota();
  for (const char* f : {"data_plat < date()", "do_zaplaty <> 0"}) {
    std::string general, quick;
    try {
      visible(a, through_iif(f));
    } catch (const std::exception& e) {
      general = e.what();
    }
    try {
      visible(a, f);
    } catch (const std::exception& e) {
      quick = e.what();
    }
    EXPECT_FALSE(general.empty()) << f;
    EXPECT_EQ(quick, general) << f;
  }
}

}  // namespace
}  // namespace db::testing
