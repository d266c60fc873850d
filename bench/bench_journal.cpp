// What a year's ledger journal and book cost the writers that read them: FK_DZIEN and KSIEGA
// filled to 10,000 and to 300,000 rows of eight counterparties (in one run), and through the
// real paths, with the ledger and the book on: the save of a new invoice with its book row,
// the deletion of a payment on the payment view, the move of an invoice with three payments
// to another counterparty, and an offset of twenty euro documents. Each reads the rows of the
// documents it touches by index, so the aim is each at 300,000 rows within 1.5 times its time
// at 10,000 (the ratio is printed at the end). DELMOTA_BENCH_ROWS sets the larger size.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "bench_support.h"
#include "offsets/kompensata.h"
#include "payments/payments.h"
#include "platform/db/dblib.h"
#include "platform/db/workarea.h"
#include "platform/rt/text.h"
#include "platform/rt/vars.h"
#include "platform/suite/postings/postings.h"
#include "platform/term/keys.h"
#include "platform/term/terminal.h"
#include "settlement/platnosci.h"
#include "settlement/settlement.h"
#include "settlement/wpis.h"

namespace {

using bench::Clock;

// The smaller size. It also picks the small fixture's directory name and tells RatioReporter which
// runs are the baseline.
constexpr uint32_t kSmall = 10000;
// Journal and book rows are spread over counterparties 1 to 8; the benchmarks use 1, 2 and 5.
constexpr int kCounterparties = 8;

// A day of 2026, in March unless a month is given: day(16, 12) is 2026-12-16.
rt::Date day(int d, int m = 3) {
  return rt::Date::from_ymd(2026, m, d);
}
// Dereferences the parse result unchecked, so the text must be a valid decimal; only literals are
// passed.
rt::Decimal kw(const char* t) {
  return *rt::Decimal::parse(t);
}
// A counterparty code padded on the left to six characters, as written to KONTRAHE in fill.
std::string kontr(int n) {
  return rt::PADL(std::to_string(n), 6);
}

using Row = std::vector<std::pair<const char*, rt::Value>>;

// Appends one row, first opening the table from company 01's directory under its own name if it is
// not open; fields not named stay empty. An unknown field name or a failed append aborts the run.
// It returns the new record's number after releasing its lock.
uint32_t add(const std::string& table, const Row& row) {
  db::WorkArea* a = db::find_area(table);
  if (a == nullptr) a = &db::open_area(db::PRZEDS_PATH("01 ") + table, table);
  rt::Array rec(a->fields().size());
  for (const auto& [f, v] : row) {
    const int i = a->field_index(f);
    if (i < 0) std::abort();
    const int width = a->fields()[static_cast<size_t>(i)].width;
    // Character values are cut or padded to the field's width: "FV/P1/2026" in a field of 50 gets
    // 40 trailing spaces.
    rec[static_cast<size_t>(i)] =
        v.is_char() ? rt::Value(rt::PADR(rt::LEFT(v.text(), width), width)) : v;
  }
  if (!a->append_record(rec)) std::abort();
  const uint32_t n = a->recno();
  a->unlock();
  return n;
}

// One data directory: the document types, the counterparties, the euro rates, and a journal
// and a book of `rows` rows each, written in bulk and indexed at the first opening.
struct Journal : bench::DataDir {
  // Each size has its own directory name, so both fixtures exist side by side in one run.
  explicit Journal(uint32_t n)
      : DataDir(n == kSmall ? "benchjournal-small" : "benchjournal", bench::Tables::Enterprise) {
    rows = n;
    auto t0 = Clock::now();
    fill();
    auto t1 = Clock::now();
    for (const char* t : {"FK_DZIEN", "KSIEGA"})
      db::close_area(db::open_area(dir + "/01/" + t, t));  // the indexes are built here
    std::printf("fixture: %u journal and %u book rows written in %.1f s, indexed in %.1f s\n", rows,
                rows, bench::seconds(t0, t1), bench::seconds(t1));
  }

  void fill() {
    bench::document_types(dir, {{"Fv ", "s", "1"},
                                {"Kr ", "s", "2"},
                                {"Kp ", "s", "3"},
                                {"Po ", "s", "4"},
                                {"Oo ", "s", "1"},
                                {"Fz ", "z", "1"},
                                {"Kz ", "z", "2"},
                                {"Ow ", "z", "1"},
                                {"FE ", "s", "1"},
                                {"FI ", "z", "1"},
                                {"KOM", "i", "3"}});
    {
      db::Dbf t = db::Dbf::open(dir + "/01/DOKUMENT.dbf", db::OpenMode::Exclusive);
      std::string rec;
      // Rewrites every document type: the book is on only for "Fv ", and currency only for "FE "
      // and "FI ". These are the types the save and the offset benchmarks use.
      for (uint32_t r = 1; r <= t.record_count(); ++r) {
        t.read_record(r, rec);
        const std::string sym = t.get(rec, t.field_index("dokument")).text();
        t.put(rec, t.field_index("ksiega"), rt::Value(sym == "Fv " ? "1" : "0"));
        t.put(rec, t.field_index("dewizy"), rt::Value(sym == "FE " || sym == "FI " ? "1" : "0"));
        t.write_record(r, rec);
      }
    }
    {
      db::Dbf t = db::Dbf::open(dir + "/01/KONTRAHE.dbf", db::OpenMode::Exclusive);
      // Counterparties 1 to 8, matching kCounterparties.
      for (int i = 1; i <= kCounterparties; ++i)
        bench::append_row(t, {{"przeds", "01 "},
                              {"kontrahent", kontr(i)},
                              {"skrot", "K" + std::to_string(i)},
                              {"nazwa", "Kontrahent numer " + std::to_string(i)}});
    }
    {
      db::Dbf t = db::Dbf::open(dir + "/01/ZAKLAD.dbf", db::OpenMode::Exclusive);
      bench::append_row(t, {{"przeds", "01 "}, {"zaklad", "01"}, {"nazwa", "Firma"}});
    }
    {
      // Two EUR rates, dated 2026-05-20 and 2026-12-15. Each has kurs_wal_z at the mid rate plus
      // 0.03 and kurs_wal_s at the mid rate minus 0.03, so 4.2621 gives 4.2921 and 4.2321.
      db::Dbf t = db::Dbf::open(dir + "/01/WALUTY.dbf", db::OpenMode::Exclusive);
      for (const auto& [id, data, sredni] :
           {std::tuple{"K0520", day(20, 5), "4.2621"}, {"K1215", day(15, 12), "4.2805"}})
        bench::append_row(t, {{"waluta", "EUR"},
                              {"data_wal", data},
                              {"data_akt", data},
                              {"bank", "NBP"},
                              {"id_kurs", id},
                              {"kurs_wal_z", kw(sredni) + kw("0.03")},
                              {"kurs_wal_s", kw(sredni) - kw("0.03")},
                              {"kurs_sred", kw(sredni)},
                              {"rodzaj", "T"}});
    }
    // A year of postings: each invoice posted, then paid on the next row; each booked.
    db::Dbf fk = db::Dbf::open(dir + "/01/FK_DZIEN.dbf", db::OpenMode::Exclusive);
    db::Dbf ks = db::Dbf::open(dir + "/01/KSIEGA.dbf", db::OpenMode::Exclusive);
    // Records are laid out through the open Dbf handles and handed to BulkRows to be written.
    bench::BulkRows fk_rows(dir + "/01/FK_DZIEN.dbf"), ks_rows(dir + "/01/KSIEGA.dbf");
    const auto put = [](db::Dbf& t, std::string& rec, const char* f, const rt::Value& v) {
      t.put(rec, t.field_index(f), v);
    };
    for (uint32_t i = 1; i <= rows; ++i) {
      // Two journal rows per document: i = 3 and i = 4 both give document 2, "FV/2/2025",
      // counterparty 3 and date 2025-01-03.
      const uint32_t doc = (i + 1) / 2;
      const std::string nr = "FV/" + std::to_string(doc) + "/2025";
      const std::string k = kontr(1 + static_cast<int>(doc % kCounterparties));
      const rt::Date data = rt::Date::from_ymd(2025, 1, 1) + static_cast<int>(doc % 360);
      std::string rec = fk.blank_record();
      put(fk, rec, "przeds", "01 ");
      put(fk, rec, "zaklad", "01");
      put(fk, rec, "data", data);
      put(fk, rec, "rodzaj", "r");
      put(fk, rec, "kontrahent", k);
      put(fk, rec, "waluta", "PLN");
      put(fk, rec, "wart_pln", rt::Value(rt::Decimal(1230)));
      put(fk, rec, "dok_r", "Fv ");
      put(fk, rec, "nr_dow_r", nr);
      put(fk, rec, "data_dok", data);
      // Odd rows are the invoice posting and carry its number; even rows are its payment, with
      // kier "s" and only the related number.
      if (i % 2) {
        put(fk, rec, "dokument", "Fv ");
        put(fk, rec, "nr_dowodu", nr);
      } else {
        put(fk, rec, "kier", "s");
      }
      fk_rows.add(rec);
      std::string b = ks.blank_record();
      put(ks, b, "przeds", "01 ");
      put(ks, b, "zaklad", "01");
      // The book has one row per i, numbered lp = i, with its own number FV/i/2025 and
      // counterparty 1 + i % 8.
      put(ks, b, "lp", rt::Value(static_cast<long long>(i)));
      put(ks, b, "data", data);
      put(ks, b, "dokument", "Fv ");
      put(ks, b, "nr_dowodu", "FV/" + std::to_string(i) + "/2025");
      put(ks, b, "kontrahent", kontr(1 + static_cast<int>(i % kCounterparties)));
      put(ks, b, "opis", "Sprzedaz");
      put(ks, b, "kolumna", rt::Value(7));
      put(ks, b, "kwota", rt::Value(rt::Decimal(1000)));
      // delm_odn cycles through 90,000 values: i = 5 gives "Z10005", and i = 90,005 gives it
      // again.
      put(ks, b, "delm_odn", "Z" + std::to_string(10000 + i % 90000));
      ks_rows.add(b);
    }
  }
};

// The publics of the enterprise as the register and the payment screens read them: the
// ledger posted to at once, the book at once.
void publics() {
  // Cleared first, so a variable set by an earlier benchmark, such as p_ksiega turned off by the
  // move benchmark, does not carry over.
  rt::clear_all_vars();
  bench::declare_publics({{"p_przds", "01 "},
                          {"p_zkld", "01"},
                          {"p_query", 1},
                          {"qeloperator", "KOWALSKI"},
                          {"dm_uwz_kor", true},
                          {"dm_slo_1", "USTAWOWE"},
                          {"dm_slo_2", "HANDLOWE"},
                          {"dm_ods_zao", 1},
                          {"dm_ods_dat", 1},
                          {"dm_dni", 14},
                          {"p_graf", false},
                          {"p_grosze", false},
                          {"p_licz_wie", 60},
                          {"p_fk", true},
                          {"dm_fk", 1},
                          {"dm_dodfk", false},
                          {"dm_na_delm", 2},
                          {"p_ksiega", true},
                          {"dm_ksieg", 1}});
}

// Builds each size's fixture on first request and keeps it for the rest of the process. Every call
// closes all areas, points the install directory at this size's directory when the size has
// changed, and resets the publics.
Journal& journal(uint32_t rows) {
  static std::map<uint32_t, std::unique_ptr<Journal>> made;
  static uint32_t current = 0;
  // Closed first so that no area of the other size's directory stays open.
  db::close_all_areas();
  auto& j = made[rows];
  if (!j) {
    settlement::register_procedures();
    payments::register_procedures();
    // The deleted rule and a clock fixed at 2026-12-20 are set before the fixture is built. That
    // clock is later than every date the benchmarks write.
    db::set_deleted_rule(true);
    rt::set_clock([] { return day(20, 12); });
    j = std::make_unique<Journal>(rows);
  }
  // The install directory is switched only when the size differs from the last call's.
  if (current != rows) {
    db::set_install_dir(j->dir);
    current = rows;
  }
  publics();
  return *j;
}

// Opens the seven tables the benchmarks touch; the mode string has one letter per table.
bool open_set() {
  return db::_OPEN_SET("DOKUMENT | DELMOTA | WALUTY | PLATNOSC | ODSETKI | KSIEGA | KONTRAHE",
                       "SSSSSSS");
}

// An invoice of counterparty `k` in PLN, its posting, and `paid` payments of 100.00 each with
// their postings; the entry's record.
uint32_t invoice(const std::string& nr, int k, int paid, const std::string& odn) {
  // With paid = 3, the entry shows 1230.00 with 930.00 still due. The journal gets the invoice
  // posting and three payment postings dated March 4, 5 and 6. PLATNOSC gets three rows of 100.00
  // with the same delm_odn.
  const rt::Decimal wartosc = kw("1230.00");
  const uint32_t rec = add("DELMOTA", {{"przeds", "01 "},
                                       {"zaklad", "01"},
                                       {"oper_kier", "s"},
                                       {"kontrahent", kontr(k)},
                                       {"dokument", "Fv "},
                                       {"nr_dowodu", nr},
                                       {"waluta", "PLN"},
                                       {"wartosc", wartosc},
                                       {"do_zaplaty", wartosc - kw("100.00") * rt::Decimal(paid)},
                                       {"data_dok", day(2)},
                                       {"data_plat", day(16)},
                                       {"data_wpl", day(2)},
                                       {"delm_odn", odn}});
  add("FK_DZIEN", {{"przeds", "01 "},
                   {"zaklad", "01"},
                   {"kontrahent", kontr(k)},
                   {"dokument", "Fv "},
                   {"nr_dowodu", nr},
                   {"data_dok", day(2)},
                   {"dok_r", "Fv "},
                   {"nr_dow_r", nr},
                   {"waluta", "PLN"},
                   {"wart_pln", wartosc}});
  for (int p = 0; p < paid; ++p) {
    add("PLATNOSC", {{"przeds", "01 "},
                     {"zaklad", "01"},
                     {"oper_kier", "s"},
                     {"kontrahent", kontr(k)},
                     {"dokument", "Fv "},
                     {"nr_dowodu", nr},
                     {"waluta", "PLN"},
                     {"kwota", kw("100.00")},
                     {"data_zapl", day(4 + p)},
                     {"delm_odn", odn}});
    add("FK_DZIEN", {{"przeds", "01 "},
                     {"zaklad", "01"},
                     {"kontrahent", kontr(k)},
                     {"data_dok", day(4 + p)},
                     {"dok_r", "Fv "},
                     {"nr_dow_r", nr},
                     {"kier", "s"},
                     {"waluta", "PLN"},
                     {"wart_pln", kw("100.00")}});
  }
  return rec;
}

// The kind letter followed by the number padded with zeros to five digits: odn('P', 42) is
// "P00042".
std::string odn(char kind, int n) {
  return kind + rt::PADL(std::to_string(n), 5, '0');
}

// The run also fails if the operation left any queued key unread, so every key pushed must be
// consumed.
void fail_unless(benchmark::State& state, bool ok, const char* what,
                 const term::VirtualBackend& vb) {
  if (!ok || vb.keys_left() != 0) state.SkipWithError(what);
}

// A new invoice saved from the form: the entry, its ledger row and its book row (the book's
// dialog confirmed, its first column chosen).
void BM_SaveWithItsBookRow(benchmark::State& state) {
  // state.range(0) is the journal size, 10,000 or large().
  journal(static_cast<uint32_t>(state.range(0)));
  term::VirtualScreenScope screen(25, 80);
  // A skip before the loop keeps the loop from running.
  if (!open_set()) state.SkipWithError("tables");
  rt::PrivateFrame frame;
  frame.declare("_oper_kier", "s");
  int n = 0;
  for (auto _ : state) {
    settlement::Wpis w;
    w.dokument = "Fv ";
    // A new number in each iteration, so every save is a new invoice.
    w.nr_dowodu = rt::PADR("FV/S" + std::to_string(++n) + "/2026", 50);
    w.nr_kont = kontr(1);
    w.waluta = "PLN";
    w.wartosc = kw("1230.00");
    w.kw_podatku = kw("230.00");
    w.data_dok = day(2);
    w.data_plat = day(16);
    w.data_wpl = day(3);
    w.forma_plat = "przelew";
    // Queued per iteration for the form and the book's dialog; fail_unless requires all four to be
    // read.
    screen.vb().push_keys({term::K_CTRL_W, term::K_CTRL_W, term::K_ENTER, term::K_ENTER});
    // The book's row count before the save; the check wants exactly one more afterwards.
    const uint32_t ksiega = db::find_area("KSIEGA")->lastrec();
    const bool ok = settlement::zapisz_wpis(w) == settlement::PoZapisie::Zapisano;
    fail_unless(state, ok && db::find_area("KSIEGA")->lastrec() == ksiega + 1, "not saved",
                screen.vb());
  }
  db::close_all_areas();
}

// A payment of 100.00 deleted on the payment view (Del, Yes), its posting taken back.
void BM_PaymentDeletion(benchmark::State& state) {
  journal(static_cast<uint32_t>(state.range(0)));
  term::VirtualScreenScope screen(25, 80);
  if (!open_set()) state.SkipWithError("tables");
  rt::PrivateFrame frame;
  frame.declare("_oper_kier", "s");
  int n = 0;
  for (auto _ : state) {
    // The invoice with one payment and the key queue are prepared with the timer stopped; only
    // podl_plat and the check are timed.
    state.PauseTiming();
    ++n;
    const uint32_t rec = invoice("FV/P" + std::to_string(n) + "/2026", 1, 1, odn('P', n));
    db::WorkArea& d = *db::find_area("DELMOTA");
    d.go_to(rec);
    screen.vb().push_keys({term::K_DEL, 'T', term::K_ESC});
    // The last PLATNOSC row is the payment invoice() has just written, the row that Del followed
    // by 'T' is to mark deleted.
    const uint32_t wiersz = db::find_area("PLATNOSC")->lastrec();
    state.ResumeTiming();
    settlement::podl_plat(nullptr);
    db::WorkArea& p = *db::find_area("PLATNOSC");
    p.go_to(wiersz);
    fail_unless(state, p.deleted(), "payment not deleted", screen.vb());
  }
  db::close_all_areas();
}

// An invoice with three payments moved to another counterparty from the form, the old entry
// removed: the entry, its payment rows and every posting of theirs follow.
void BM_MoveWithThreePayments(benchmark::State& state) {
  journal(static_cast<uint32_t>(state.range(0)));
  term::VirtualScreenScope screen(25, 80);
  if (!open_set()) state.SkipWithError("tables");
  rt::PrivateFrame frame;
  frame.declare("_oper_kier", "s");
  // The book is off for this benchmark only; the next journal() call restores it through
  // publics().
  rt::set_var("p_ksiega", false);
  int n = 0;
  for (auto _ : state) {
    state.PauseTiming();
    ++n;
    const uint32_t rec = invoice("FV/M" + std::to_string(n) + "/2026", 1, 3, odn('M', n));
    db::WorkArea& d = *db::find_area("DELMOTA");
    d.go_to(rec);
    settlement::Wpis w;
    // Loads the form from the entry at rec in edit mode; only the counterparty changes, from 1 to
    // 2.
    settlement::wpis_z_biezacego(w, settlement::Wpis::Tryb::Edycja);
    w.nr_kont = kontr(2);
    screen.vb().push_keys({term::K_ENTER});  // "Czy usuna`c` stary zapis ?" Tak
    state.ResumeTiming();
    const bool ok = settlement::zapisz_wpis(w) == settlement::PoZapisie::Zapisano;
    // The check reads record rec again and expects counterparty 2 there.
    d.go_to(rec);
    fail_unless(state, ok && d.get("kontrahent").text() == kontr(2), "not moved", screen.vb());
  }
  db::close_all_areas();
}

// An offset of ten euro receivables against ten euro payables of one counterparty, each posted
// at the rate of its day; the offset settles each one's exchange difference.
void BM_OffsetOfTwentyCurrencyDocuments(benchmark::State& state) {
  journal(static_cast<uint32_t>(state.range(0)));
  term::VirtualScreenScope screen(25, 80);
  if (!open_set()) state.SkipWithError("tables");
  int n = 0;
  const rt::Date data_dok = day(21, 5);
  for (auto _ : state) {
    state.PauseTiming();
    ++n;
    // strony[0] collects the receivables and strony[1] the payables.
    offsets::Lista strony[2];
    for (int i = 0; i < 20; ++i) {
      // Indices 0 to 9 are FE receivables and 10 to 19 are FI payables, all for counterparty 5,
      // 100.00 EUR each, due 14 days after 2026-05-21. For example, n = 1 and i = 3 give delm_odn
      // "K00023".
      const bool s = i < 10;
      const std::string sym = s ? "FE " : "FI ";
      const std::string nr = (s ? "FE/" : "FI/") + std::to_string(n) + "-" + std::to_string(i);
      add("DELMOTA", {{"przeds", "01 "},
                      {"zaklad", "01"},
                      {"oper_kier", s ? "s" : "z"},
                      {"kontrahent", kontr(5)},
                      {"dokument", sym},
                      {"nr_dowodu", nr},
                      {"waluta", "EUR"},
                      {"wartosc", kw("100.00")},
                      {"do_zaplaty", kw("100.00")},
                      {"data_dok", data_dok},
                      {"data_plat", data_dok + 14},
                      {"delm_odn", odn('K', n * 20 + i)}});
      rt::PrivateFrame ramka;
      // The private _wartosc is 100.00 EUR at the mid rate of 2026-05-20: 100 × 4.2621 = 426.21.
      // The frame ends with this pass of the loop.
      ramka.declare("_wartosc", kw("426.21"));
      std::vector<rt::Value> a{"", "r", kontr(5), nr, sym, data_dok};
      // DO_EFKI gets a 20-slot array: the first six slots are set above, slot 18 holds the
      // currency and slot 19 the amount, and the rest stay empty.
      a.resize(20);
      a[18] = "EUR";
      a[19] = kw("100.00");
      if (!suite::DO_EFKI(a)) state.SkipWithError("posting");
      strony[s ? 0 : 1].push_back(
          {sym, rt::PADR(nr, 50), kw("100.00"), "EUR", data_dok, s ? "s" : "z"});
    }
    // Dated 2026-12-16, of type KOM, with number n padded to 50 and counterparty 5 on both sides.
    // The amount of 1000.00 EUR is ten documents of 100.00 per side.
    offsets::Kompensata k{day(16, 12),
                          "KOM",
                          rt::PADL(std::to_string(n), 50),
                          kontr(5),
                          kontr(5),
                          strony[0],
                          strony[1],
                          kw("1000.00"),
                          "EUR",
                          "kompensata",
                          ""};
    state.ResumeTiming();
    const bool ok = offsets::wykonaj_kompensate(k, {}).wynik == offsets::Wynik::Zapisana;
    fail_unless(state, ok, "offset not written", screen.vb());
  }
  db::close_all_areas();
}

// A value of 1,000,000 becomes 300,000; any other value, for example 50,000, is kept.
uint32_t large() {
  const uint32_t n = bench::bench_rows();
  return n == 1000000 ? 300000 : n;  // the default of the other benchmarks is not this one's
}

void sizes(benchmark::internal::Benchmark* b) {
  // Every benchmark runs at both sizes, with 100 fixed iterations each.
  b->Arg(kSmall)->Arg(large())->Iterations(100)->Unit(benchmark::kMillisecond);
}

// Each family runs its small size and then its large one, so journal() switches the install
// directory between them while each fixture is built only once.
BENCHMARK(BM_SaveWithItsBookRow)->Apply(sizes);
BENCHMARK(BM_PaymentDeletion)->Apply(sizes);
BENCHMARK(BM_MoveWithThreePayments)->Apply(sizes);
BENCHMARK(BM_OffsetOfTwentyCurrencyDocuments)->Apply(sizes);

// The time at the larger size over the time at 10,000 rows, for each operation.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  // Passes the runs on to the console, then files their adjusted real and CPU times by function
  // name: args "10000" go to small_ and all others to big_.
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      auto& to = r.run_name.args == std::to_string(kSmall) ? small_ : big_;
      to[r.run_name.function_name] = {r.GetAdjustedRealTime(), r.GetAdjustedCPUTime()};
    }
  }
  // Prints large over small for each operation, skipping names that lack a small run or have a
  // zero small time. For example, 3.00 ms over 2.40 ms gives 1.25.
  void Finalize() override {
    ConsoleReporter::Finalize();
    for (const auto& [name, t] : big_) {
      const auto s = small_.find(name);
      if (s == small_.end() || s->second.first <= 0 || s->second.second <= 0) continue;
      std::printf("%-36s %u / %u rows: %.2f real, %.2f CPU (aim: at most 1.50)\n", name.c_str(),
                  large(), kSmall, t.first / s->second.first, t.second / s->second.second);
    }
  }

 private:
  // Adjusted real and CPU times for each size, keyed by function name.
  std::map<std::string, std::pair<double, double>> small_, big_;
};

}  // namespace

// A main of its own, so the reporter's Finalize can print the ratios after all runs.
int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
