// The register's detail list of a demand entry: the documents of its memo in the order
// currency, symbol, number; an entry with a title of its own lists none; an entry whose
// counterparty is gone leaves the list empty rather than the previous entry's documents.
// And the printout catalogue's shape per kind.
#include "transfers/register_columns.h"

#include <gtest/gtest.h>

#include "demands/worktable.h"
#include "tests/transfers/batch_fixture.h"

namespace batchtest {
namespace {

// Builds one memo line: the symbol padded to 3, the number to 25, fixed document and payment
// dates, value 100.00 and amount 40.00 each padded to 15, then the currency. Only the first line
// carries the 12-character template name. The payment date 20260316 and the amount 40.00 are what
// `detail` later reads back as `d_plat` and `kwota`.
std::string memo_line(const char* sym, const char* nr, const char* cur, bool first) {
  std::string l = rt::PADR(sym, 3) + rt::PADR(nr, 25) + "20260302" + "20260316" +
                  rt::PADL("100.00", 15) + rt::PADL("40.00", 15) + cur;
  if (first) l += rt::PADR("wezw.txt", 12);
  return l + "\r\n";
}

class RegisterColumnsTest : public BatchTest {
 protected:
  // Adds a PRZELWEZ demand of kind "2", direction "s", dated day 20, and returns its record
  // number. An empty `tytulem` leaves the memo as the source of the listed documents.
  uint32_t demand(const char* kontrahent, const char* tytulem, const std::string& opis) {
    return data_->add("PRZELWEZ", {{"przeds", "01 "},
                                   {"zaklad", "01"},
                                   {"kontrahent", kontrahent},
                                   {"co", "2"},
                                   {"oper_kier", "s"},
                                   {"data", day(20)},
                                   {"tytulem", tytulem},
                                   {"opis", rt::Value(rt::Memo{opis})}});
  }
  // Walks the `tymczas` area from top to end and renders each row as "currency symbol number
  // amount date", with trimmed text and the amount rounded to 2 places, e.g. "EUR FV 9 40.00
  // 20260316".
  std::vector<std::string> detail() {
    std::vector<std::string> out;
    db::WorkArea& t = *db::find_area("tymczas");
    for (t.go_top(); !t.eof(); t.skip())
      out.push_back(rt::TRIM(t.get("waluta").text()) + " " + rt::TRIM(t.get("dokument").text()) +
                    " " + rt::TRIM(t.get("nr_dowodu").text()) + " " +
                    t.get("kwota").num().round(2).to_string() + " " +
                    rt::DTOS(t.get("d_plat").date()));
    return out;
  }
};

// The memo is written as FZ 2 PLN, FV 9 EUR, FV 1 PLN. The expected order puts EUR first because
// currency sorts first, then FV 1 before FZ 2 by symbol.
TEST_F(RegisterColumnsTest, DemandDocumentsListedInOrderAndNeverUnderAnotherEntry) {
  const uint32_t two =
      demand("000001", "",
             memo_line("FZ", "2", "PLN", true) + memo_line("FV", "9", "EUR", false) +
                 memo_line("FV", "1", "PLN", false));
  const uint32_t titled =
      demand("000001", "Wezwanie telefoniczne", memo_line("FV", "3", "PLN", true));
  const uint32_t gone = demand("000099", "", memo_line("FV", "4", "PLN", true));
  data_->open("KONTRAHE").set_order(1);
  ASSERT_TRUE(demands::open_wezw("WEZREG"));
  db::WorkArea& p = data_->open("PRZELWEZ");
  p.go_to(two);
  EXPECT_TRUE(transfers::gen_tymcz());
  EXPECT_EQ(detail(),
            (std::vector<std::string>{"EUR FV 9 40.00 20260316", "PLN FV 1 40.00 20260316",
                                      "PLN FZ 2 40.00 20260316"}));
  EXPECT_EQ(rt::TRIM(db::find_area("KONTRAHE")->get("skrot").text()), "ALFA");
  p.go_to(titled);
  EXPECT_TRUE(transfers::gen_tymcz());
  EXPECT_TRUE(detail().empty());
  // Filling `tymczas` for `two` again right before `gone` means any rows left over would be that
  // entry's three documents.
  p.go_to(two);
  transfers::gen_tymcz();
  p.go_to(gone);
  EXPECT_FALSE(transfers::gen_tymcz());
  EXPECT_TRUE(detail().empty()) << "stale rows of the previous entry";
  demands::close_wezw("WEZREG");
}

TEST_F(RegisterColumnsTest, CatalogueShapePerKind) {
  data_->open("PRZELWEZ");
  // The callback adds one counterparty column. With `all` it shows up among the titles, at index 6
  // for kind "1" (9 titles instead of 8).
  auto shape = [](const std::string& co, bool all) {
    rt::Array values;
    std::vector<std::string> types, titles;
    transfers::register_catalogue(
        co, all,
        [](rt::Array& v, std::vector<std::string>& t, std::vector<std::string>& n) {
          v.push_back(rt::Value());
          t.push_back("1C10");
          n.push_back("Skro`t kontrahenta");
        },
        values, types, titles);
    // Every value needs its type, so the two arrays must stay the same length.
    EXPECT_EQ(values.size(), types.size());
    return titles;
  };
  const auto one = shape("1", false);
  ASSERT_EQ(one.size(), 8u);
  EXPECT_EQ(one[3], "Tytul`em, skro`t");
  EXPECT_EQ(one[7], "Kwota podatku");
  const auto all = shape("1", true);
  ASSERT_EQ(all.size(), 9u);
  EXPECT_EQ(all[6], "Skro`t kontrahenta");
  const auto demands_all = shape("2", true);
  ASSERT_EQ(demands_all.size(), 15u);
  EXPECT_EQ(demands_all[9], "Symbol i numer dok.");
  EXPECT_EQ(shape("2", false).size(), 8u);
}

}  // namespace
}  // namespace batchtest
