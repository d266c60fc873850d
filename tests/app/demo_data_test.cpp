// The demo enterprise's settlement entries as real data has them: every document has come
// in, so a balance letter, which lists entries by their receipt date, shows the open ones.
#include "app/demo_data.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/rt/text.h"
#include "platform/suite/entries/delmota.h"

namespace app {
namespace {

class EntriesSink : public DemoSink {
 public:
  void add(std::string_view table, const DemoRow& row) override {
    if (table != "DELMOTA") return;
    std::map<std::string, rt::Value> r;
    for (const auto& [f, v] : row) r[f] = v;
    rows.push_back(std::move(r));
  }
  std::vector<std::map<std::string, rt::Value>> rows;
};

TEST(DemoData, EveryEntryHasComeInOnOrAfterItsDateAndNotAfterToday) {
  const rt::Date today = rt::Date::from_ymd(2026, 6, 15);
  EntriesSink sink;
  make_demo_data(sink, today);
  ASSERT_FALSE(sink.rows.empty());
  int open = 0;
  for (const auto& r : sink.rows) {
    const rt::Date dok = r.at("data_dok").date(), wpl = r.at("data_wpl").date();
    const std::string what = r.at("dokument").text() + r.at("nr_dowodu").text();
    EXPECT_FALSE(wpl.empty()) << what;
    EXPECT_FALSE(wpl < dok) << what;
    EXPECT_FALSE(today < wpl) << what;
    open += r.at("do_zaplaty").num().is_zero() ? 0 : 1;
  }
  EXPECT_GT(open, 0);
}

class TableSink : public DemoSink {
 public:
  explicit TableSink(std::string t) : table_(std::move(t)) {}
  void add(std::string_view table, const DemoRow& row) override {
    if (table != table_) return;
    std::map<std::string, rt::Value> r;
    for (const auto& [f, v] : row) r[f] = v;
    rows.push_back(std::move(r));
  }
  std::vector<std::map<std::string, rt::Value>> rows;

 private:
  std::string table_;
};

// The demo's payments are not split payments: each leaves the VAT owed as it was, within the
// rest the entry owes, as the program does. IZOLBUD FV/63/2026 (1 122.78, VAT 209.95) paid
// 449.11 owes 673.67, of it VAT 209.95.
TEST(DemoData, TheVatOwedIsWhatAPaymentWithoutSplitPaymentLeaves) {
  TableSink sink("DELMOTA");
  make_demo_data(sink, rt::Date::from_ymd(2026, 12, 15));
  bool fv63 = false;
  for (const auto& r : sink.rows) {
    const rt::Decimal dz = r.at("do_zaplaty").num(), vat = r.at("kw_podatku").num();
    const std::string what = r.at("dokument").text() + r.at("nr_dowodu").text();
    EXPECT_EQ(r.at("kw_pod_doz").num(), suite::vat_within(vat, dz)) << what;
    if (r.at("zaklad").text() == "01" && rt::TRIM(r.at("nr_dowodu").text()) == "FV/63/2026") {
      fv63 = true;
      EXPECT_EQ(dz.to_string(), "673.67");
      EXPECT_EQ(r.at("kw_pod_doz").num().to_string(), "209.95");
    }
  }
  EXPECT_TRUE(fv63);
}

// No payment is dated after the working date: "as of today" and the plain balance agree.
TEST(DemoData, NoPaymentIsDatedAfterToday) {
  const rt::Date today = rt::Date::from_ymd(2026, 12, 15);
  TableSink sink("PLATNOSC");
  make_demo_data(sink, today);
  ASSERT_FALSE(sink.rows.empty());
  for (const auto& r : sink.rows)
    EXPECT_FALSE(today < r.at("data_zapl").date())
        << r.at("dokument").text() << r.at("nr_dowodu").text();
}

// Both sides have an instalment invoice type.
TEST(DemoData, BothSidesHaveAnInstalmentType) {
  TableSink sink("DOKUMENT");
  make_demo_data(sink, rt::Date::from_ymd(2026, 12, 15));
  std::map<std::string, int> sides;
  for (const auto& r : sink.rows)
    if (rt::ALLTRIM(r.at("delmota").text()) == "5") ++sides[r.at("oper_kier").text()];
  EXPECT_GT(sides["s"], 0);
  EXPECT_GT(sides["z"], 0);
}

// A correction lowers (or raises) in the book what its invoice booked there, and a document in
// instalments is revenue or cost as an invoice is: their types are marked for the book as the
// invoices' are.
TEST(DemoData, CorrectionAndInstalmentTypesAreMarkedForTheBookAsTheInvoicesAre) {
  TableSink sink("DOKUMENT");
  make_demo_data(sink, rt::Date::from_ymd(2026, 12, 15));
  std::map<std::string, std::string> ksiega;
  for (const auto& r : sink.rows)
    if (r.at("zaklad").text() == sink.rows.front().at("zaklad").text())
      ksiega[r.at("dokument").text()] = r.at("ksiega").text();
  for (const char* sym : {"FV ", "FZ ", "KS ", "KZ ", "FR ", "FRZ"})
    EXPECT_EQ(ksiega[sym], "1") << sym;
}

class RatesSink : public DemoSink {
 public:
  void add(std::string_view table, const DemoRow& row) override {
    if (table != "WALUTY") return;
    std::map<std::string, rt::Value> r;
    for (const auto& [f, v] : row) r[f] = v;
    rows.push_back(std::move(r));
  }
  std::vector<std::map<std::string, rt::Value>> rows;
};

// The firm buys a currency (`kurs_wal_z`, paying a payable) at the bank's selling rate, above
// the average, and sells it (`kurs_wal_s`, a receivable) at the bank's buying rate, below it.
TEST(DemoData, TheFirmBuysAtTheBanksSellingRateAndSellsAtItsBuyingRate) {
  RatesSink sink;
  make_demo_data(sink, rt::Date::from_ymd(2026, 6, 15));
  ASSERT_FALSE(sink.rows.empty());
  for (const auto& r : sink.rows) {
    const std::string what = r.at("waluta").text() + " " + rt::DTOS(r.at("data_wal").date());
    EXPECT_GT(r.at("kurs_wal_z").num(), r.at("kurs_sred").num()) << what;
    EXPECT_LT(r.at("kurs_wal_s").num(), r.at("kurs_sred").num()) << what;
  }
}

class CashSink : public DemoSink {
 public:
  void add(std::string_view table, const DemoRow& row) override {
    if (table != "KASA_OBR" && table != "KASA") return;
    std::map<std::string, rt::Value> r;
    for (const auto& [f, v] : row) r[f] = v;
    (table == "KASA" ? desks : documents).push_back(std::move(r));
  }
  std::vector<std::map<std::string, rt::Value>> desks, documents;
};

// A cash desk never pays out what it does not hold, on any day: the program refuses such a
// payout, and a demo desk below zero would make it refuse deleting the demo's own receipts.
TEST(DemoData, NoCashDeskIsBelowZeroOnAnyDay) {
  for (const rt::Date today : {rt::Date::from_ymd(2026, 6, 15), rt::Date::from_ymd(2026, 12, 15)}) {
    CashSink sink;
    make_demo_data(sink, today);
    for (const auto& desk : sink.desks) {
      if (desk.at("typ").text() != "k") continue;
      const std::string numer = desk.at("numer_ks").text();
      std::map<std::string, rt::Decimal> by_day;
      for (const auto& d : sink.documents) {
        if (d.at("numer_ks").text() != numer) continue;
        const bool in = d.at("dokument").text()[1] == 'P';
        const rt::Decimal kwota = d.at("kwota").num();
        by_day[rt::DTOS(d.at("data_ksg").date())] += in ? kwota : -kwota;
      }
      rt::Decimal stan = desk.at("otwarcie").num();
      for (const auto& [day, change] : by_day) {
        stan += change;
        EXPECT_FALSE(stan < rt::Decimal()) << numer << " " << day << " " << stan.to_string();
      }
      EXPECT_EQ(stan, desk.at("stan").num()) << numer;
    }
  }
}

}  // namespace
}  // namespace app
