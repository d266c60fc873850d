// app/demo_data.cpp: the demo enterprise (see demo_data.h for what it holds and the rules
// it keeps).
#include "app/demo_data.h"

#include <algorithm>
#include <cstdint>
#include <map>

#include "data/accounts.h"
#include "platform/rt/numfmt.h"
#include "platform/rt/text.h"
#include "platform/suite/entries/delmota.h"

namespace app {

namespace {

using rt::Date;
using rt::Decimal;
using rt::Value;

// A small deterministic generator, so that every new demo directory is the same.
class Rng {
 public:
  // The seed is the whole state, so two generators made with the same seed give the same sequence
  // of numbers, and with it the same demo rows.
  explicit Rng(uint64_t seed) : s_(seed) {}
  // One linear congruential step on 64 bits: the unsigned arithmetic wraps modulo 2^64, and only
  // the top 31 bits (shift by 33) are answered, so every value is below 2^31. The low bits of such
  // a generator repeat on short cycles, which is why they are dropped.
  uint32_t next() {
    s_ = s_ * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<uint32_t>(s_ >> 33);
  }
  // Answers a value in [0, n); n must be positive. For example, below(10) gives one digit 0–9, and
  // below(8) picks one of the eight entries of kBanks.
  int below(int n) { return static_cast<int>(next() % static_cast<uint32_t>(n)); }
  // Builds n decimal characters from n calls of below(10). Leading zeros are kept, so the result
  // always has exactly n characters when n is positive.
  std::string digits(int n) {
    std::string d;
    for (int i = 0; i < n; ++i) d += static_cast<char>('0' + below(10));
    return d;
  }

 private:
  // The state; next() advances it on every draw, so the order of calls decides every later value.
  uint64_t s_;
};

// Pads the number on the left to six characters, the right-aligned form that counterparty numbers
// and delm_odn keys are stored in: 7 becomes five pad characters followed by "7".
std::string right6(int n) {
  return rt::PADL(std::to_string(n), 6);
}
// Takes an amount in hundredths: amount(12345) is 123.45 and amount(5000) is 50.00.
Decimal amount(int64_t grosze) {
  return Decimal::from_units(grosze, 2);
}

// What later steps need of a counterparty: its stored number, to refer to it, and whether it is
// foreign, which makes add_entries bill it in a currency.
struct Counterparty {
  std::string number;  // C6, right-aligned
  bool foreign;
};

// Order matters: add_counterparties numbers counterparties by their position here (row 0 is "
// 1"), and treats rows 34 and 39 as foreign by index. Inserting a row shifts both the numbers and
// which rows are foreign.
const char* const kNames[][3] = {
    // skrot, nazwa (stored text), city
    {"AGROMAX", "Agromax Sp. z o.o.", "Poznan`"},
    {"BUDREX", "Przedsie`biorstwo Budowlane Budrex S.A.", "Krako`w"},
    {"CEMTRANS", "Cemtrans Transport Cie`x`arowy", "Kielce"},
    {"DREWPOL", "Drewpol Tartak i Skl`ad Drewna", "Olsztyn"},
    {"ELMET", "Elmet Zakl`ady Elektromechaniczne", "Wrocl`aw"},
    {"FARBEX", "Farbex Hurtownia Farb i Lakiero`w", "L`o`dz`"},
    {"GLOBTUR", "Globtur Biuro Podro`x`y", "Gdan`sk"},
    {"HYDROSAN", "Hydrosan Instalacje Sanitarne", "Lublin"},
    {"INTERKOM", "Interkom Systemy Informatyczne", "Warszawa"},
    {"JANTAR", "Jantar Spo`l`dzielnia Mleczarska", "Elbla`g"},
    {"KAMBUD", "Kambud Kamieniarstwo", "Strzegom"},
    {"LUMENA", "Lumena Os`wietlenie Sp. j.", "Bydgoszcz"},
    {"MAKPOL", "Makpol Ml`yn Zbox`owy", "Kalisz"},
    {"NOWATOR", "Nowator Biuro Projektowe", "Szczecin"},
    {"OPTIMA", "Optima Art. Biurowe", "Rzeszo`w"},
    {"PAPIRUS", "Papirus Drukarnia i Introligatornia", "Torun`"},
    {"REMAR", "Remar Serwis Maszyn Rolniczych", "Siedlce"},
    {"SOLEX", "Solex Hurtownia Spox`ywcza", "Opole"},
    {"TEXTIL", "Textil Zakl`ady Odziex`owe", "Bial`ystok"},
    {"UNIMET", "Unimet Konstrukcje Stalowe", "Katowice"},
    {"WODKAN", "Wodkan Przedsie`biorstwo Wodocia`go`w", "Radom"},
    {"ZIELMAR", "Zielmar Szko`l`ka Ros`lin", "Zielona Go`ra"},
    {"AUTOSERW", "Autoserwis Kowalczyk", "Gliwice"},
    {"BIOFARM", "Biofarm Laboratorium", "Poznan`"},
    {"CHEMAR", "Chemar Chemia Przemysl`owa", "Pl`ock"},
    {"DOMAR", "Domar Deweloper Sp. z o.o.", "Gdynia"},
    {"EKOPAK", "Ekopak Opakowania Ekologiczne", "Tarno`w"},
    {"FOTON", "Foton Instalacje Solarne", "Nowy Sa`cz"},
    {"GASTRO", "Gastro Zaopatrzenie Gastronomii", "Sopot"},
    {"HORTEX", "Horteks Przetwo`rstwo Owoco`w", "Sandomierz"},
    {"IZOLBUD", "Izolbud Izolacje Budowlane", "Leszno"},
    {"KOLTRANS", "Koltrans Spedycja", "Koszalin"},
    {"LAKMET", "Lakmet Lakiernia Proszkowa", "Cze`stochowa"},
    {"MEBLEX", "Meblex Fabryka Mebli", "S`wiebodzin"},
    {"NORDFISH", "Nordfish GmbH", "Hamburg"},
    {"OKTAN", "Oktan Stacja Paliw", "Piotrko`w Tryb."},
    {"POLTOR", "Poltor Tory i Rozjazdy", "Zawiercie"},
    {"ROLMEX", "Rolmex Handel Zbox`em", "Zamos`c`"},
    {"STALPOL", "Stalpol Skl`ad Stali", "Sosnowiec"},
    {"TRADEX", "Tradex Import-Eksport", "Berlin"},
};
// The row count of kNames, which is 40. It bounds the loop in add_counterparties and every
// rng.below pick of a counterparty.
constexpr int kCounterparties = sizeof(kNames) / sizeof(kNames[0]);

// Eight prefixes given to data::nrb_make. The pickers use rng.below(8), so a ninth entry is never
// chosen unless those calls change too.
const char* const kBanks[] = {"10201026", "10501445", "11402004", "12401053",
                              "10901014", "16001462", "11602202", "19401076"};

// Writes one KONTRAHE row per kNames row and appends the matching Counterparty to `out` in the
// same order, so cps[i] is the counterparty of kNames[i].
void add_counterparties(DemoSink& sink, Rng& rng, std::vector<Counterparty>& out) {
  for (int i = 0; i < kCounterparties; ++i) {
    // Rows 34 and 39 are foreign: each gets a "DE" tax number and country code instead of a Polish
    // NIP.
    Counterparty c{right6(i + 1), i == 34 || i == 39};
    std::string nip;
    int check = -1;
    std::string nine;
    // Draws nine digits, the first of them 1–9, until data::nip_check_digit answers a non-negative
    // digit. The number of draws therefore varies, yet it is the same on every run, because the
    // generator is seeded.
    while (check < 0) {
      nine = std::to_string(1 + rng.below(9)) + rng.digits(8);
      check = data::nip_check_digit(nine);
    }
    // Groups the ten digits 3-3-2-2: nine digits "123456789" with check digit 5 give
    // "123-456-78-95".
    nip = nine.substr(0, 3) + "-" + nine.substr(3, 3) + "-" + nine.substr(6, 2) + "-" +
          nine.substr(8, 1) + std::to_string(check);
    // Every counterparty has a main account. A second one is made only for every fourth row (i % 4
    // == 0), and its draws happen only then, so changing that rule shifts every later random
    // value.
    std::string konto = data::nrb_grouped(data::nrb_make(kBanks[rng.below(8)], rng.digits(16)));
    std::string konto1 =
        i % 4 == 0 ? data::nrb_grouped(data::nrb_make(kBanks[rng.below(8)], rng.digits(16))) : "";
    // A five-digit postal code, stored without a dash, as the enterprise's own code "00950" is.
    std::string kod = rng.digits(5);
    // A braced list evaluates its elements left to right, so the draws below happen in field order
    // and stay repeatable. dostawca is "d" for every third row, wybrany is false for every fifth
    // row, and blokada is 2 for row 7, 1 for row 12 and 3 for the rest. The day is 1 + i % 28, so
    // it never exceeds 28 and is valid in every month.
    sink.add("KONTRAHE",
             {{"przeds", kDemoPrzeds},
              {"kontrahent", c.number},
              {"skrot", kNames[i][0]},
              {"nazwa", rt::_P(kNames[i][1])},
              {"miasto", rt::_P(kNames[i][2])},
              {"ulica", rt::_P(i % 2 ? "Przemysl`owa" : "Kwiatowa")},
              {"nr_d", std::to_string(1 + rng.below(120))},
              {"nr_m", i % 3 ? "" : std::to_string(1 + rng.below(40))},
              {"kod", kod},
              {"poczta", rt::_P(kNames[i][2])},
              {"nip", c.foreign ? std::string("DE") + rng.digits(9) : nip},
              {"kod_kraju", c.foreign ? "DE" : "PL"},
              {"numer", std::to_string(1000 + i)},
              {"tel", "+48 " + rng.digits(3) + " " + rng.digits(3) + " " + rng.digits(3)},
              {"email", rt::LOWER(kNames[i][0]) + std::string("@example.pl")},
              {"dostawca", i % 3 == 0 ? "d" : "a"},
              {"wybrany", i % 5 != 4},
              {"blokada", i == 7 ? 2 : (i == 12 ? 1 : 3)},
              {"konto", konto},
              {"konto1", konto1},
              {"data", Date::from_ymd(2020 + i % 6, 1 + i % 12, 1 + i % 28)}});
    // Pushed after the row is written, keeping cps in the order of kNames.
    out.push_back(c);
  }
}

// One row of DOKUMENT: sym is three characters wide, padded with a space ("FV "). side is "s", "z"
// or "i". kind is the digit stored in the column delmota. currency is "1" for a document in a
// foreign currency.
struct DocType {
  const char* sym;
  const char* name;
  const char* side;
  const char* kind;
  const char* currency;
};

// add_document_types writes each of these 25 types once for each branch. Symbols that add_entries
// and add_cash_and_bank use must appear here.
const DocType kDocTypes[] = {
    {"FV ", "Faktura VAT", "s", "1", "0"},
    {"FZ ", "Faktura zakupu", "z", "1", "0"},
    {"FE ", "Faktura eksportowa", "s", "1", "1"},
    {"FI ", "Faktura importowa", "z", "1", "1"},
    {"KS ", "Korekta sprzedax`y", "s", "2", "0"},
    {"KZ ", "Korekta zakupu", "z", "2", "0"},
    {"FR ", "Faktura ratalna", "s", "5", "0"},
    {"FRZ", "Faktura ratalna zakupu", "z", "5", "0"},
    {"Oo ", "Dok. odsetkowy", "s", "1", "0"},
    {"Ow ", "Dok. odsetkowy", "z", "1", "0"},
    {"No ", "Nota odsetkowa", "s", "1", "0"},
    {"Nw ", "Nota odsetkowa", "z", "1", "0"},
    {"Do ", "Nota odsetkowa wal.", "s", "1", "1"},
    {"Dw ", "Nota odsetkowa wal.", "z", "1", "1"},
    {"Po ", "Przedpl`ata", "s", "4", "0"},
    {"Pl ", "Przedpl`ata", "z", "4", "0"},
    {"KP ", "Kasa przyjmie", "s", "3", "0"},
    {"KW ", "Kasa wypl`aci", "z", "3", "0"},
    {"BP ", "Bank przyja`l`", "s", "3", "0"},
    {"BW ", "Bank wypl`acil`", "z", "3", "0"},
    {"KOM", "Kompensata", "i", "3", "0"},
    {"KPW", "Kasa przyjmie wal.", "s", "3", "1"},
    {"KWW", "Kasa wypl`aci wal.", "z", "3", "1"},
    {"BPW", "Bank przyja`l` wal.", "s", "3", "1"},
    {"BWW", "Bank wypl`acil` wal.", "z", "3", "1"},
};

// Types that number their documents: payments (cash and bank), interest documents and notes.
bool numbered(const DocType& t) {
  // Copied into a std::string so that the comparisons below compare text, not pointers.
  const std::string sym = t.sym;
  return (std::string(t.kind) == "3" && std::string(t.side) != "i") || sym == "Oo " ||
         sym == "Ow " || sym == "No " || sym == "Nw " || sym == "Do " || sym == "Dw ";
}

// `last`: the highest number the demo documents of a symbol use in the first branch, so that
// the next number a type gives is free.
void add_document_types(DemoSink& sink, const std::map<std::string, int>& last) {
  // Writes each type once for each branch. The branch loop is the outer one, so all types of the
  // first branch come first.
  for (const char* z : kDemoZaklady)
    for (const auto& t : kDocTypes) {
      // add_cash_and_bank only fills `last` for the cash and bank symbols it uses. Every other
      // symbol misses here and gets 0.
      auto n = last.find(t.sym);
      // Only the first branch takes the used numbers, because add_cash_and_bank books every cash
      // and bank movement in kDemoZaklady[0].
      bool first = std::string(z) == kDemoZaklady[0];
      // ksiega is "1" for kinds 1, 2 and 5 (invoices, corrections and instalment documents). A
      // numbered type gets the template "{S}/{N}/{RRRR}", and the others get an empty template.
      sink.add("DOKUMENT",
               {{"przeds", kDemoPrzeds},
                {"zaklad", z},
                {"dokument", t.sym},
                {"nazwa_dok", rt::_P(t.name)},
                {"oper_kier", t.side},
                {"delmota", t.kind},
                {"dewizy", t.currency},
                // A correction changes the revenue or cost its invoice booked; a document in
                // instalments is revenue or cost as an invoice is.
                {"ksiega", std::string("125").find(t.kind[0]) != std::string::npos ? "1" : "0"},
                {"nr_dow_os", first && n != last.end() ? n->second : 0},
                {"szablon", numbered(t) ? "{S}/{N}/{RRRR}" : ""}});
    }
}

// The mid rates of each currency by their day, as WALUTY holds them.
using MidRates = std::map<std::string, std::map<Date, Decimal>>;

// Exchange rates of every working day of the last year, NBP-style table of mid rates;
// answers the mid rates.
MidRates add_rates(DemoSink& sink, Rng& rng, Date today) {
  // Filled as the rows are written, so add_cash_and_bank can convert amounts at the same rates
  // WALUTY holds.
  MidRates mids;
  // base is the starting mid rate in ten-thousandths: 42800 is 4.2800.
  struct Cur {
    const char* code;
    int64_t base;
  } curs[] = {{"EUR", 42800}, {"USD", 39500}, {"CHF", 45200}};
  // Counts across all three currencies, so each id_kurs is distinct: 1 becomes "0000000001".
  int id = 0;
  for (const auto& c : curs) {
    int64_t mid = c.base;  // 4 decimals
    // Covers today-365 through today inclusive, but skips the days that dow() numbers 1 and 7,
    // which are taken as the non-working days.
    for (Date d = today - 365; d <= today; d = d + 1) {
      if (d.dow() == 1 || d.dow() == 7) continue;
      // A random walk of −40 to +40 ten-thousandths a day: 42800 plus a step of 17 gives 4.2817.
      mid += rng.below(81) - 40;
      Decimal sred = Decimal::from_units(mid, 4);
      mids[c.code][d] = sred;
      sink.add("WALUTY", {{"waluta", c.code},
                          {"data_wal", d},
                          {"data_akt", d},
                          {"bank", "NBP"},
                          {"id_kurs", rt::PADL(std::to_string(++id), 10, '0')},
                          {"kurs_sred", sred},
                          // The firm buys at the bank's selling rate, sells at its buying one.
                          {"kurs_wal_z", Decimal::from_units(mid + 300, 4)},
                          {"kurs_wal_s", Decimal::from_units(mid - 300, 4)},
                          {"rodzaj", "T"}});
    }
  }
  // Keyed by currency code and then by day. pln_value relies on the inner map being ordered by
  // date.
  return mids;
}

// The PLN value of a currency document as the program converts it (a cash document's value,
// its posting): at the mid rate of the last quotation before the document's day.
Decimal pln_value(const MidRates& mids, const std::string& waluta, Date when, Decimal kwota) {
  // An unknown currency, or a day with no quotation before it, answers a default Decimal.
  const auto cur = mids.find(waluta);
  if (cur == mids.end()) return Decimal();
  // lower_bound finds the first quotation on or after `when`. Stepping back once gives the last
  // one strictly before it, so a document dated on a quotation day uses the previous quotation
  // day's rate.
  auto it = cur->second.lower_bound(when);
  if (it == cur->second.begin()) return Decimal();
  --it;
  // Rounded to grosze: 1000.00 EUR at 4.2817 gives 4281.70.
  return (kwota * it->second).round(2);
}

// The statutory late-payment interest (the central bank's reference rate + 5.5 points) and the
// interest in commercial transactions (reference rate + 8 points, + 10 since 2020), with the
// dates on which the reference rate changed.
void add_interest_rates(DemoSink& sink) {
  // Each row is the day from which both rates apply. With a reference rate of 1.5, the statutory
  // rate is 1.5 + 5.5 = 7.000, and the commercial rate is 9.500 before 2020 and 11.500 from 2020.
  struct Rate {
    int y, m, d;
    const char* ustawowe;
    const char* handlowe;
  } rates[] = {
      {2016, 1, 1, "7.000", "9.500"},   {2020, 1, 1, "7.000", "11.500"},
      {2020, 3, 18, "6.500", "11.000"}, {2020, 4, 9, "6.000", "10.500"},
      {2020, 5, 29, "5.600", "10.100"}, {2021, 10, 7, "6.000", "10.500"},
      {2021, 11, 4, "6.750", "11.250"}, {2021, 12, 9, "7.250", "11.750"},
      {2022, 1, 5, "7.750", "12.250"},  {2022, 2, 9, "8.250", "12.750"},
      {2022, 3, 9, "9.000", "13.500"},  {2022, 4, 7, "10.000", "14.500"},
      {2022, 5, 6, "10.750", "15.250"}, {2022, 6, 9, "11.500", "16.000"},
      {2022, 7, 8, "12.000", "16.500"}, {2022, 9, 8, "12.250", "16.750"},
      {2023, 9, 7, "11.500", "16.000"}, {2023, 10, 5, "11.250", "15.750"},
      {2025, 5, 8, "10.750", "15.250"}, {2025, 7, 3, "10.500", "15.000"},
      {2025, 9, 4, "10.250", "14.750"}, {2025, 10, 9, "10.000", "14.500"},
      {2025, 11, 6, "9.750", "14.250"},
  };
  // Two ODSETKI rows per date, one per table, which makes 46 rows for the 23 dates. Decimal::parse
  // is dereferenced, so each string here must parse.
  for (const auto& r : rates) {
    Date d = Date::from_ymd(r.y, r.m, r.d);
    sink.add("ODSETKI",
             {{"tabela", "USTAWOWE"}, {"data_od", d}, {"stopa", *Decimal::parse(r.ustawowe)}});
    sink.add("ODSETKI",
             {{"tabela", "HANDLOWE"}, {"data_od", d}, {"stopa", *Decimal::parse(r.handlowe)}});
  }
}

// One document as both its DELMOTA row and its PLATNOSC rows are written. The odn key ties the
// payments to the document.
struct EntryPlan {
  std::string zaklad, kier, kontrahent, sym, nr, waluta, odn;
  Decimal wartosc, vat;
  Date dok, plat;
};

// Copies the keys of the entry into one PLATNOSC row, with no VAT part and no split payment.
// delm_odn matches the document's own delm_odn.
void add_payment(DemoSink& sink, const EntryPlan& e, Decimal kwota, Date when, const char* forma) {
  sink.add("PLATNOSC", {{"przeds", kDemoPrzeds},
                        {"zaklad", e.zaklad},
                        {"oper_kier", e.kier},
                        {"kontrahent", e.kontrahent},
                        {"dokument", e.sym},
                        {"nr_dowodu", e.nr},
                        {"waluta", e.waluta},
                        {"kwota", kwota},
                        {"kw_podatku", Decimal()},
                        {"split_pay", false},
                        {"data_zapl", when},
                        {"forma_zapl", rt::_P(forma)},
                        {"delm_odn", e.odn}});
}

// About 300 entries over both branches and directions: settled, partly paid, overdue,
// overpaid, in a currency, corrections; each with the payment rows that explain it.
void add_entries(DemoSink& sink, Rng& rng, Date today, const std::vector<Counterparty>& cps) {
  // Counts over all 300 documents, so delm_odn runs from "     1" to "   300". The prepayments
  // below keep the empty odn of a fresh EntryPlan.
  int odn = 0;
  // Keyed by branch text followed by symbol, so each branch numbers each symbol from 1 on its own.
  std::map<std::string, int> numbers;
  // Only invoices are added here, so a correction can only point at an invoice, never at another
  // correction.
  std::vector<EntryPlan> invoices;
  for (int i = 0; i < 300; ++i) {
    EntryPlan e;
    // Every seventh document (i = 6, 13, …, 293), which is 42 of the 300, goes to the second
    // branch.
    e.zaklad = kDemoZaklady[i % 7 == 6 ? 1 : 0];
    bool sale = rng.below(10) < 6;
    e.kier = sale ? "s" : "z";
    int cp = rng.below(kCounterparties);
    e.kontrahent = cps[cp].number;
    // Foreign when the counterparty is, and also for about one document in twenty to a domestic
    // one.
    bool foreign = cps[cp].foreign || rng.below(20) == 0;
    // Because of short-circuit evaluation, below(15) is drawn only for domestic documents after
    // the 40th. Reordering these conditions changes every later draw.
    bool correction = !foreign && i > 40 && rng.below(15) == 0 && !invoices.empty();
    e.waluta = foreign ? (rng.below(3) ? "EUR" : "USD") : "PLN";
    e.sym = correction ? (sale ? "KS " : "KZ ")
            : foreign  ? (sale ? "FE " : "FI ")
                       : (sale ? "FV " : "FZ ");
    int n = ++numbers[e.zaklad + e.sym];
    // Dated between today-334 and today-5.
    e.dok = today - (5 + rng.below(330));
    e.nr = rt::TRIM(e.sym) + "/" + std::to_string(n) + "/" + std::to_string(e.dok.year());
    e.plat = e.dok + (rng.below(3) == 0 ? 30 : 14);
    // The gross amount in grosze runs from 50.00 to 20,049.99. For about one in eight, the random
    // part is multiplied by ten, reaching up to 200,049.90.
    int64_t gross = 5000 + static_cast<int64_t>(rng.below(2000000)) * (rng.below(8) == 0 ? 10 : 1);
    std::string dokument_r, nr_dow_r;
    if (correction) {
      // The correction takes the branch, direction and counterparty of an earlier invoice, chosen
      // at random.
      const EntryPlan& base = invoices[rng.below(static_cast<int>(invoices.size()))];
      e.kier = base.kier;
      e.kontrahent = base.kontrahent;
      e.zaklad = base.zaklad;
      e.sym = base.kier == "s" ? "KS " : "KZ ";
      // Numbered in the branch and direction of the corrected invoice, and dated after it.
      n = ++numbers[e.zaklad + e.sym];
      // Moves the correction to 3 days after its invoice, but never past today.
      if (e.dok <= base.dok) e.dok = std::min(base.dok + 3, today);
      e.plat = e.dok + 14;
      e.nr = rt::TRIM(e.sym) + "/" + std::to_string(n) + "/" + std::to_string(e.dok.year());
      dokument_r = base.sym;
      nr_dow_r = base.nr;
      // A correction is negative, from −10.00 to −509.99: a gross of 123456 gives −(23456 + 1000),
      // which is −244.56.
      gross = -(gross % 50000 + 1000);
    }
    e.wartosc = amount(gross);
    // Domestic documents carry VAT at 23/123 of the gross: 1230.00 gives 230.00. Foreign ones
    // carry none.
    e.vat = foreign ? Decimal() : rt::E_ROUND(e.wartosc * Decimal(23) / Decimal(123));
    e.odn = right6(++odn);

    // What was paid: settled, partly paid, unpaid, a few overpaid; never after today, so that
    // a balance as of today and the plain balance agree.
    Decimal paid;
    // Drawn for every document, even those that get no payment, so the number of draws per
    // document does not depend on its fate here.
    int fate = rng.below(20);
    // Only invoices older than ten days are paid. Corrections and recent documents stay fully due.
    if (!correction && e.dok < today - 10) {
      const char* forma = rng.below(2) ? "przelew" : "goto`wka";
      // Fates 0–8, about 9 in 20, are settled by one payment within 40 days of the document, but
      // never later than today.
      if (fate < 9) {
        paid = e.wartosc;
        add_payment(sink, e, paid, std::min(e.dok + rng.below(40), today), forma);
      } else if (fate < 13) {
        Decimal first = rt::E_ROUND(e.wartosc * Decimal::from_units(3 + rng.below(5), 1));
        paid = first;
        add_payment(sink, e, first, std::min(e.dok + rng.below(20), today), forma);
      } else if (fate == 13) {
        paid = e.wartosc + amount(100 + rng.below(5000));
        add_payment(sink, e, amount(gross / 2), e.dok + 3, forma);
        add_payment(sink, e, paid - amount(gross / 2), e.dok + 9, forma);
      }
    }
    // Every document has come in by now, paid or not: a sale the day after it was issued,
    // a purchase the day after that, never later than today.
    Date wpl = std::min(e.dok + (e.kier == "z" ? 2 : 1), today);
    // do_zaplaty is the gross minus what was paid, so an overpaid document is negative here, and a
    // correction is negative for its whole value.
    sink.add("DELMOTA", {{"przeds", kDemoPrzeds},
                         {"zaklad", e.zaklad},
                         {"oper_kier", e.kier},
                         {"kontrahent", e.kontrahent},
                         {"dokument", e.sym},
                         {"nr_dowodu", e.nr},
                         {"waluta", e.waluta},
                         {"wartosc", e.wartosc},
                         {"do_zaplaty", e.wartosc - paid},
                         {"kw_podatku", e.vat},
                         // A payment without split payment leaves the VAT owed, within the
                         // rest, as the program does.
                         {"kw_pod_doz", suite::vat_within(e.vat, e.wartosc - paid)},
                         {"data_dok", e.dok},
                         {"data_plat", e.plat},
                         {"data_wpl", wpl},
                         {"data_sp", e.dok},
                         {"forma_plat", rt::_P(rng.below(3) ? "przelew" : "goto`wka")},
                         {"dokument_r", dokument_r},
                         {"nr_dow_r", nr_dow_r},
                         {"delm_odn", e.odn}});
    // Pushed after the row is written, so a correction can never choose itself as its base.
    if (!correction) invoices.push_back(e);
  }
  // Two prepayments, one each way, in the first branch.
  for (int k = 0; k < 2; ++k) {
    // Two prepayments in the first branch: to cps[3] for 1500.00 and from cps[4] for 1750.00, both
    // 20 days ago, with no document number and no odn.
    EntryPlan p;
    p.zaklad = kDemoZaklady[0];
    p.kier = k == 0 ? "S" : "Z";
    p.kontrahent = cps[3 + k].number;
    p.sym = k == 0 ? "Po " : "Pl ";
    p.waluta = "PLN";
    add_payment(sink, p, amount(150000 + 25000 * k), today - 20, "przelew");
  }
}

// Answers the highest number used by the documents of each symbol.
std::map<std::string, int> add_cash_and_bank(DemoSink& sink, Rng& rng, Date today,
                                             const std::vector<Counterparty>& cps,
                                             const MidRates& mids) {
  // The highest sequence number used by each symbol, which add_document_types stores so that the
  // next number a type gives is free.
  std::map<std::string, int> last;
  // Drawn once, so the PLN bank's account is fixed before the EUR bank draws its own.
  std::string bank_konto = data::nrb_grouped(data::nrb_make("10501445", rng.digits(16)));
  // typ "k" is a cash desk and "b" a bank account. in and out are the symbols of incoming and
  // outgoing documents. open is the opening balance in hundredths.
  struct Desk {
    const char* typ;
    const char* numer;
    const char* skrot;
    const char* nazwa;
    const char* in;
    const char* out;
    int64_t open;
    const char* waluta;
  } desks[] = {
      {"k", "0001", "KASA GL.", "Kasa gl`o`wna", "KP ", "KW ", 500000, "PLN"},
      {"b", "0002", "RACH. PLN", "Rachunek biex`a`cy", "BP ", "BW ", 12500000, "PLN"},
      // The currency desk and bank come last, so the home ones keep their data and stand
      // first in their lists.
      {"k", "0003", "KASA WAL.", "Kasa walutowa EUR", "KPW", "KWW", 300000, "EUR"},
      {"b", "0004", "RACH. WAL.", "Rachunek walutowy EUR", "BPW", "BWW", 2500000, "EUR"},
  };
  // Each desk gets 24 movements, every second day from today-60 through today-14, followed by its
  // KASA row with the final balance.
  for (const auto& d : desks) {
    const bool home = std::string(d.waluta) == "PLN";
    const std::string konto =
        std::string(d.typ) != "b"
            ? ""
            : (home ? bank_konto : data::nrb_grouped(data::nrb_make("10501445", rng.digits(16))));
    Decimal stan = amount(d.open);
    Date first = today - 60;
    for (int i = 0; i < 24; ++i) {
      bool in = rng.below(2) == 0;
      // 10.00 to 4009.99 on a PLN desk, and 10.00 to 809.99 on a EUR one.
      Decimal kwota = amount(1000 + rng.below(home ? 400000 : 80000));
      // A cash desk never pays out more than it holds (the program refuses it), nor does the
      // currency bank.
      const bool holds_cash = std::string(d.typ) == "k" || !home;
      // An outgoing payment larger than the current balance is turned into an incoming one. Only
      // the PLN bank account can therefore go below zero.
      if (holds_cash && stan < kwota) in = true;
      stan += in ? kwota : -kwota;
      std::string sym = in ? d.in : d.out;
      Date when = first + i * 2;
      // The incoming and outgoing symbols share the counter i, so each symbol's numbers have gaps.
      // For example, if KP takes movements 1, 2 and 5 and KW takes 3 and 4, then last is 5 for KP
      // and 4 for KW.
      last[sym] = std::max(last[sym], i + 1);
      // pln is filled only for the EUR desks, at the rate of the previous quotation day.
      sink.add("KASA_OBR",
               {{"przeds", kDemoPrzeds},
                {"zaklad", kDemoZaklady[0]},
                {"typ", d.typ},
                {"numer_ks", d.numer},
                {"dokument", sym},
                {"nr_dowodu",
                 rt::TRIM(sym) + "/" + std::to_string(i + 1) + "/" + std::to_string(when.year())},
                {"numer", right6(i + 1)},
                {"data_ksg", when},
                {"kontrahent", cps[rng.below(kCounterparties)].number},
                {"kwota", kwota},
                {"pln", home ? Decimal() : pln_value(mids, d.waluta, when, kwota)},
                {"tresc", rt::_P(in ? "Wpl`ata nalex`nos`ci" : "Zapl`ata zobowia`zania")},
                {"split_pay", false},
                {"status1", "N"},
                {"status2", "N"},
                {"status3", "N"},
                {"operator", "demo"}});
    }
    // Written after the movements, so stan is the opening balance plus every movement. typwycbank
    // is 1 only for the PLN bank.
    sink.add("KASA", {{"przeds", kDemoPrzeds},
                      {"zaklad", kDemoZaklady[0]},
                      {"typ", d.typ},
                      {"numer_ks", d.numer},
                      {"skrot", d.skrot},
                      {"nazwa", rt::_P(d.nazwa)},
                      {"waluta", d.waluta},
                      {"miasto", "Warszawa"},
                      {"kod", "00950"},
                      {"konto", konto},
                      {"otwarcie", amount(d.open)},
                      {"stan", stan},
                      {"data_ksg", today},
                      // The currency bank takes its documents by hand.
                      {"typwycbank", std::string(d.typ) == "b" && home ? 1 : 0},
                      {"dok_przyj", d.in},
                      {"dok_wyd", d.out}});
  }
  // Holds entries only for the eight cash and bank symbols.
  return last;
}

}  // namespace

// Each line is passed through rt::_P on its own and ends with CRLF, the last line included. The
// #NN codes and the "~~" line are left for the printing code to fill.
std::string demo_note_template() {
  const char* lines[] = {
      "#03 #04",
      "#05, #06",
      "NIP: #07  REGON: #08  tel. #09  fax #10",
      "                                              #01, dnia #02",
      "",
      "                    NOTA ODSETKOWA #20 nr #21",
      "                    z dnia #22",
      "",
      "Dla: #40 #41",
      "     #42, #43",
      "     NIP: #44  REGON: #45  tel. #46  fax #47",
      "",
      "Naliczylis`my odsetki za opo`z`nienie w zapl`acie naste`puja`cych dokumento`w:",
      "~~",
      "Wartos`c` dokumento`w:     #61 #60",
      "   sl`ownie: #62",
      "Nie zapl`acono w terminie: #63 #60",
      "   sl`ownie: #64",
      "Odsetki do zapl`aty:       #65 #60",
      "   sl`ownie: #66",
      "",
      "Prosimy o wpl`ate` do dnia #23, forma pl`atnos`ci: #24",
      "na rachunek: #70",
      "",
      "Wystawil`: #80      Sprawy prowadzi: #81 (#82)",
      "#00"};
  // Builds the text line by line, in the order of `lines`.
  std::string out;
  for (const char* l : lines) out += rt::_P(l) + std::string("\r\n");
  return out;
}

// The whole text is passed through rt::_P in one call. Its last lines list the codes it uses.
// create_installation writes it only when delmwezw.txt does not exist yet.
std::string demo_demand_template() {
  return rt::_P(
      "#03#00\r\n"
      "#04\r\n"
      "                                                      #01, dnia #02\r\n"
      "\r\n"
      "                                   #05\r\n"
      "                                   #06\r\n"
      "\r\n"
      "                        WEZWANIE DO ZAPL`ATY\r\n"
      "\r\n"
      "Wzywamy do zapl`aty nalex`nos`ci z ponix`szych dokumento`w:\r\n"
      "#15\r\n"
      "Prosimy o wpl`ate` do dnia #12.\r\n"
      "\r\n"
      "                                                  .....................\r\n"
      "                                                        podpis\r\n"
      "~~\r\n"
      "Kody: #00 nic, #01 miasto, #02 data, #03 zakl`ad, #04 jego adres, #05 kontrahent,\r\n"
      "#06 jego adres, #12 termin, #15 tabela dokumento`w.\r\n");
}

// The order of the steps is needed: counterparties come before the entries and cash that pick from
// cps, rates come before cash, which converts with them, and cash comes before the document types,
// which take its last numbers. With the fixed seed, the same `today` always gives the same rows.
void make_demo_data(DemoSink& sink, Date today) {
  // A fixed seed, so every new demo directory gets the same rows for the same date.
  Rng rng(20261214);
  sink.add("PRZEDS", {{"przeds", kDemoPrzeds},
                      {"nazwa", rt::_P("Przedsie`biorstwo Handlowe DEMO Sp. z o.o.")},
                      {"ulica", rt::_P("Marszal`kowska")},
                      {"nr_d", "100"},
                      {"miasto", "Warszawa"},
                      {"kod", "00950"},
                      {"poczta", "Warszawa"},
                      {"nip", "526-104-08-28"},
                      {"katalog", "01"},
                      {"wojew", "mazowieckie"},
                      {"powiat", "Warszawa"},
                      {"gmina", "Warszawa"},
                      {"kod_kraju", "PL"}});
  // The enterprise's tax office (the first row is the one the JPK files name).
  sink.add("SKARBOWY", {{"nazwa", rt::_P("Pierwszy Urza`d Skarbowy Warszawa-S`ro`dmies`cie")},
                        {"ulica", rt::_P("Lindleya")},
                        {"nr_d", "14"},
                        {"miasto", "Warszawa"},
                        {"kod", "02013"},
                        {"kod_urz", "1435"}});
  // Both branches get a ZAKLAD row with a fixed account, so each can issue a transfer at once.
  const char* branch_names[2] = {"Centrala Warszawa", "Oddzial` Krako`w"};
  for (int i = 0; i < 2; ++i)
    sink.add("ZAKLAD",
             {{"przeds", kDemoPrzeds},
              {"zaklad", kDemoZaklady[i]},
              {"nazwa", rt::_P(branch_names[i])},
              {"skrot", i == 0 ? "CENTRALA" : "KRAKOW"},
              {"miasto", rt::_P(i == 0 ? "Warszawa" : "Krako`w")},
              {"kod", i == 0 ? "00950" : "31001"},
              {"ulica", rt::_P(i == 0 ? "Marszal`kowska" : "Florian`ska")},
              {"nr_d", i == 0 ? "12" : "7"},
              // A valid own account, so that a transfer can be issued at once.
              {"bank", "Bank Demonstracyjny"},
              {"konto", data::nrb_grouped(data::nrb_make(
                            "10501445", i == 0 ? "0000000000000101" : "0000000000000202"))},
              {"nip", "526-104-08-28"}});
  // Filled in kNames order, and read by add_entries and add_cash_and_bank.
  std::vector<Counterparty> cps;
  add_counterparties(sink, rng, cps);
  const MidRates mids = add_rates(sink, rng, today);
  add_interest_rates(sink);
  add_entries(sink, rng, today, cps);
  // add_cash_and_bank runs first, and its map of the highest used numbers is passed straight to
  // add_document_types.
  add_document_types(sink, add_cash_and_bank(sink, rng, today, cps, mids));
  // Five payment forms. They include "przelew" and "goto`wka", the forms the entries and payments
  // above use.
  for (const char* f : {"przelew", "goto`wka", "karta", "kompensata", "pobranie"})
    sink.add("FORMA_PL", {{"forma", rt::_P(f)}});
}

namespace {

// The offset form: the enterprise and its branch, the document, the party or parties, both
// tables, the amount. A part a party or the sender lacks is left out with its separator or
// label (#{...}).
std::string offset_form(bool two_parties) {
  // The same heading serves both forms. Each #{...} group is dropped whole when its code has no
  // value.
  std::string t =
      "#07\r\n"
      "#{#11}\r\n"
      "#08\r\n"
      "#09\r\n"
      "#{NIP: #10}\r\n"
      "\r\n"
      "            DOKUMENT KOMPENSATY #01 nr #02\r\n"
      "            z dnia #03\r\n"
      "\r\n";
  // With two parties, the creditor and the debtor each take one block. With one party, a single
  // Kontrahent block takes their place.
  t += two_parties ? "Wierzyciel naszych zobowia`zan`: #50\r\n"
                     "                                 #54 #55#{/#56}#{, #52 #53}#{, NIP: #63}\r\n"
                     "Dl`ux`nik naszych nalex`nos`ci:   #30\r\n"
                     "                                 #34 #35#{/#36}#{, #32 #33}#{, NIP: #43}\r\n"
                   : "Kontrahent: #30\r\n"
                     "            #34 #35#{/#36}#{, #32 #33}#{, NIP: #43}\r\n";
  // The closing part is the same for both forms.
  t += "\r\n"
       "Kompensujemy wzajemne nalex`nos`ci i zobowia`zania na kwote` #04\r\n"
       "(sl`ownie: #05).\r\n"
       "\r\n"
       "Nasze nalex`nos`ci:\r\n"
       "#49\r\n"
       "Nasze zobowia`zania:\r\n"
       "#69\r\n"
       "Uwagi: #06\r\n"
       "\r\n"
       "Prosimy o potwierdzenie kompensaty i odesl`anie jednego egzemplarza.\r\n"
       "\r\n"
       "   .....................                    .....................\r\n"
       "      podpis wystawcy                          podpis kontrahenta\r\n";
  // rt::_P is applied once, to the whole assembled text.
  return rt::_P(t);
}

}  // namespace

// create_installation writes these two files, by name, into the demo enterprise's directory.
std::vector<std::pair<std::string, std::string>> demo_firm_templates() {
  return {{"kompens1.txt", offset_form(false)}, {"kompens2.txt", offset_form(true)}};
}

}  // namespace app
