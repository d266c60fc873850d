// reports/columns.cpp: Przyg_1, the catalogue of the settlement and payment reports.
// Reads the declared widths of DELMOTA, PLATNOSC, KONTRAHE fields and the current
// counterparty's tax number when it builds; the blocks read the rows the walk positions.
#include "reports/columns.h"

#include <span>
#include <string_view>

#include "platform/db/dblib.h"
#include "platform/db/workarea.h"
#include "platform/rt/text.h"
#include "platform/suite/counterparties/kontrah.h"
#include "platform/suite/entries/powiazanie.h"
#include "platform/suite/tables/area_use.h"
#include "reports/blocks.h"
#include "reports/remaining.h"

namespace reports {

namespace {

using Run = std::shared_ptr<RunVars>;

// Gives an empty Value when the alias has no open work area, so blocks read through here never
// fail on a closed table.
rt::Value field_of(std::string_view alias, std::string_view field) {
  db::WorkArea* a = db::find_area(alias);
  return a != nullptr ? a->get(field) : rt::Value();
}

// Wraps a function of no arguments into a block Value. Any arguments the block is called with are
// ignored.
rt::Value block(std::function<rt::Value()> fn) {
  return rt::Value::block([fn = std::move(fn)](std::span<rt::Value>) { return fn(); });
}
// A column of one table's field: the field is found once per opening of the table, not on
// every row the report prints.
rt::Value column_of(const char* alias, std::string field) {
  // `mutable` is needed because `FieldOf::value` is called on the captured copy, which holds the
  // lookup made per opening.
  return rt::Value::block([f = blocks::FieldOf(alias, std::move(field))](
                              std::span<rt::Value>) mutable { return f.value(); });
}
rt::Value entry(std::string field) {
  return column_of("DELMOTA", std::move(field));
}
rt::Value payment(std::string field) {
  return column_of("PLATNOSC", std::move(field));
}
// A payment's remark as its reader knows it: what was typed for it, not the link to the cash
// or bank document made with it.
rt::Value payment_remark() {
  return block([] {
    db::WorkArea* p = db::find_area("PLATNOSC");
    return p != nullptr ? rt::Value(suite::uwagi_zaplaty(*p)) : rt::Value();
  });
}
rt::Value sums(std::string field) {
  return column_of("TYMCZAS", std::move(field));
}
// The block keeps its own copy of the shared pointer, so the RunVars lives as long as any
// catalogue block that holds it. The member is read when the block is evaluated, so the column
// shows what the last fill put into `kontr`, not what it held at build time.
template <class T>
rt::Value kontr(const Run& run, T KontrVars::*member) {
  return block([run, member] { return rt::Value(run->kontr.*member); });
}

// The width is 0 when the alias is not open.
int width(std::string_view alias, std::string_view field) {
  db::WorkArea* a = db::find_area(alias);
  return a != nullptr ? suite::field_width(*a, field) : 0;
}
// "c" and the field's declared width in three characters, for the counterparty columns.
std::string kw(std::string_view field) {
  return report::width_slot(width("KONTRAHE", field));
}
// A symbol field's width as one digit, followed by the document pick list.
std::string symbol(std::string_view alias, std::string_view field) {
  return "c" + std::to_string(width(alias, field)) + "  ;_daj_dokum ()";
}
std::string current_nip() {
  db::WorkArea* k = db::find_area("KONTRAHE");
  return k != nullptr ? k->text("nip") : std::string();
}
// The width of a tax-number column: the formatted number of the current counterparty. With
// no counterparty at hand (an empty table) the field's own width, never a column of width 0.
std::string nip_width(const std::string& formatted) {
  // Trace: a formatted number 13 characters long gives a 13-wide slot. An empty formatted text
  // falls back to the KONTRAHE field width.
  const int w = static_cast<int>(formatted.size());
  return report::width_slot(w > 0 ? w : width("KONTRAHE", "nip"));
}

void counterparty_pair(report::Catalogue& cat, const Run& run) {
  // The short name is fixed at 10 characters; the full name takes KONTRAHE's declared width.
  cat.add(kontr(run, &KontrVars::skrot), "1c10 ;DajKontr ( 1 )", "Skro`t kontrahenta");
  cat.add(kontr(run, &KontrVars::nazwa), "1c" + kw("nazwa") + ";DajKontr ( 2 )",
          "Nazwa kontrahenta");
}

// `L`, the first character of most specs, is "0" when grouped and "1" when flat. Counterparty
// columns always use "1", and payment-only columns here always use "0". Grouped, the counterparty
// pair leads; flat, it follows the document date.
void leading_r(report::Catalogue& cat, bool co, const std::string& L, const Run& run) {
  if (co) counterparty_pair(cat, run);
  cat.add(entry("dokument"), L + symbol("DELMOTA", "dokument"), "Dokument");
  cat.add(entry("nr_dowodu"), L + "c25 ;", "Numer dowodu");
  cat.add(entry("data_dok"), L + "d8", "Data dokumentu");
  if (!co) counterparty_pair(cat, run);
  cat.add(entry("data_plat"), L + "d8", "Data pl`atnos`ci");
  cat.add(entry("forma_plat"), L + "c" + report::width_slot(width("DELMOTA", "forma_plat")) + ";",
          "Forma pl`atnos`ci");
  cat.add(entry("wartosc"), L + "n152", "Wartos`c` dokumentu");
  cat.add(block([] { return rt::Value(poz_do_zap()); }), L + "n152",
          "Pozostal`o do zapl`aty (biex`a`ca)");
  cat.add(entry("waluta"), L + "c3  ;", "Waluta");
  cat.add(entry("uwagi"), L + "c40 ;", "Uwagi o delmotaunku");
  cat.add(entry("dokument_r"), L + symbol("DELMOTA", "dokument_r"), "Dokument podstawowy");
  cat.add(entry("nr_dow_r"), L + "c25 ;", "Numer dokumentu podstawowego");
  // The amount paid now is the value minus the remaining amount, with a non-numeric field taken as
  // zero. Trace: wartosc 500 and do_zaplaty 120 give 380.
  cat.add(block([] {
            const rt::Value w = field_of("DELMOTA", "wartosc");
            const rt::Value d = field_of("DELMOTA", "do_zaplaty");
            return rt::Value((w.is_number() ? w.num() : rt::Decimal()) -
                             (d.is_number() ? d.num() : rt::Decimal()));
          }),
          L + "n152", "Kwota zapl`acona (biex`a`ca)");
  // A fresh empty array is passed on every evaluation.
  cat.add(block([run] {
            rt::Array none;
            return rt::Value(Daj_st_z_kor(run->stan_data, none, run->odtw_relat));
          }),
          L + "n152", "Pozostal`o do zapl`aty do dnia \"Stan na dzien`\"");
  // A document with no date, or dated after the state date, shows 0 paid. Any other document shows
  // its value minus `Daj_st_z_kor` called with the extra true argument.
  cat.add(block([run] {
            const rt::Value d = field_of("DELMOTA", "data_dok");
            if (!d.is_date() || d.date() > run->stan_data) return rt::Value(rt::Decimal());
            const rt::Value w = field_of("DELMOTA", "wartosc");
            rt::Array none;
            return rt::Value((w.is_number() ? w.num() : rt::Decimal()) -
                             Daj_st_z_kor(run->stan_data, none, run->odtw_relat, true));
          }),
          L + "n152", "Kwota zapl`acona do dnia \"Stan na dzien`\"");
  // The payment columns below are added only in the flat form. The grouped settlement report gets
  // its payment date in `common`.
  if (co) return;
  cat.add(payment("data_zapl"), "0d8", "Data zapl`aty dokumentu");
  cat.add(payment("kwota"), "0n152", "Kwota zapl`acona");
  cat.add(payment("forma_zapl"), "0c" + report::width_slot(width("PLATNOSC", "forma_zapl")) + ";",
          "Forma zapl`aty");
  cat.add(payment_remark(), "0c40 ;", "Uwagi o zapl`acie");
}

void leading_p(report::Catalogue& cat, bool co, const std::string& L, const Run& run) {
  if (co) counterparty_pair(cat, run);
  cat.add(payment("dokument"), L + symbol("PLATNOSC", "dokument"), "Dokument");
  cat.add(payment("nr_dowodu"), L + "c25 ;", "Numer dowodu");
  cat.add(payment("data_zapl"), L + "d8", "Data zapl`aty dokumentu");
  if (!co) counterparty_pair(cat, run);
  cat.add(payment("forma_zapl"),
          L + "c" + report::width_slot(width("PLATNOSC", "forma_zapl")) + ";", "Forma zapl`aty");
  cat.add(payment("kwota"), L + "n152", "Kwota zapl`acona");
  cat.add(payment("waluta"), L + "c3  ;", "Waluta");
  cat.add(payment_remark(), L + "c40 ;", "Uwagi o zapl`acie");
  cat.add(entry("wartosc"), L + "n152", "Wartos`c` dokumentu");
  // The payment report passes true to `poz_do_zap`, where the settlement report calls it without
  // an argument.
  cat.add(block([] { return rt::Value(poz_do_zap(true)); }), L + "n152",
          "Pozostal`o do zapl`aty (biex`a`ca)");
  cat.add(entry("data_dok"), L + "d8", "Data dokumentu");
  cat.add(entry("data_plat"), L + "d8", "Data pl`atnos`ci");
  cat.add(entry("forma_plat"), L + "c" + report::width_slot(width("DELMOTA", "forma_plat")) + ";",
          "Forma pl`atnos`ci");
  cat.add(entry("uwagi"), L + "c40 ;", "Uwagi o pl`atnos`ci");
}

// Kinds 'D', 'U' and 'B' always lead with the counterparty pair. Any other letter adds nothing
// here, so only the common part follows.
void leading(char jakie, report::Catalogue& cat, bool co, const std::string& L, const Run& run) {
  switch (jakie) {
    case 'R':
      leading_r(cat, co, L, run);
      break;
    case 'P':
      leading_p(cat, co, L, run);
      break;
    case 'D':
      counterparty_pair(cat, run);
      cat.add(payment("data_zapl"), L + "d8", "Data przedpl`aty");
      cat.add(payment("kwota"), L + "n152", "Kwota przedpl`aty");
      cat.add(payment("waluta"), L + "c3  ;", "Waluta");
      cat.add(payment_remark(), L + "c40 ;", "Uwagi o przedpl`acie");
      break;
    case 'U':
      counterparty_pair(cat, run);
      break;
    case 'B':
      counterparty_pair(cat, run);
      cat.add(sums("waluta"), "0c3  ;", "Waluta");
      cat.add(sums("nal"), "0n152;$", "Nalex`nos`ci");
      cat.add(sums("zob"), "0n152;$", "Zobowia`zania");
      // The difference is receivables minus liabilities, with a non-numeric value taken as zero.
      // Trace: nal 1000 and zob 400 give 600.
      cat.add(block([] {
                const rt::Value n = field_of("TYMCZAS", "nal");
                const rt::Value z = field_of("TYMCZAS", "zob");
                return rt::Value((n.is_number() ? n.num() : rt::Decimal()) -
                                 (z.is_number() ? z.num() : rt::Decimal()));
              }),
              "0n152;$", "Ro`x`nica");
      break;
    default:
      break;
  }
}

// The date column is titled by direction: "s" for the sale date, "z" for the purchase date, and
// both for anything else.
std::string sale_date_title(const std::string& oper_kier) {
  if (oper_kier == "s") return rt::_P("Data sprzedax`y");
  if (oper_kier == "z") return rt::_P("Data zakupu");
  return rt::_P("Data zakupu/sprzedax`y");
}

void common(char jakie, report::Catalogue& cat, bool co, const std::string& L,
            const std::string& oper_kier, const Run& run) {
  // These flags gate the kind-specific columns interleaved with the counterparty columns. Their
  // order here fixes the order of the catalogue.
  const bool rp = jakie == 'R' || jakie == 'P';
  const bool not_u = jakie != 'U';
  const bool ru = jakie == 'R' || jakie == 'U';
  const bool pbd = jakie == 'P' || jakie == 'B' || jakie == 'D';
  cat.add(kontr(run, &KontrVars::miasto), "1c" + kw("miasto") + ";DajKontr ( 3 )",
          "Miasto kontrahenta");
  cat.add(kontr(run, &KontrVars::ulica), "1c" + kw("ulica") + ";DajKontr ( 4 )",
          "Ulica kontrahenta");
  cat.add(kontr(run, &KontrVars::nr_d), "1c" + kw("nr_d") + ";DajKontr ( 5 )",
          "Nr domu kontrahenta");
  cat.add(kontr(run, &KontrVars::nr_m), "1c" + kw("nr_m") + ";DajKontr ( 6 )",
          "Nr mieszkania kontrahenta");
  cat.add(kontr(run, &KontrVars::kod), "1c" + kw("kod") + "\"99-999\";DajKontr ( 7 )",
          "Kod pocztowy kontrahenta");
  cat.add(kontr(run, &KontrVars::poczta), "1c" + kw("poczta") + ";DajKontr ( 8 )",
          "Poczta kontrahenta");
  // The tax number is read once, when the catalogue is built. It sizes both the NIP column and,
  // formatted differently, the NIP UE column.
  const std::string nip = current_nip();
  cat.add(kontr(run, &KontrVars::nip), "1c" + nip_width(suite::DAJ_NIP(nip)) + ";DajKontr ( 9 )",
          "NIP kontrahenta");
  cat.add(kontr(run, &KontrVars::regon), "1c" + kw("regon") + ";DajKontr ( 10 )",
          "REGON kontrahenta");
  cat.add(kontr(run, &KontrVars::grupa), "1c" + kw("grupa") + ";DajKontr ( 11 )",
          "Nr grupy kontrahenta");
  cat.add(kontr(run, &KontrVars::tel), "1c" + kw("tel") + ";DajKontr ( 12 )",
          "Telefon kontrahenta");
  cat.add(kontr(run, &KontrVars::telex), "1c" + kw("telex") + ";DajKontr ( 13 )",
          "Teleks kontrahenta");
  cat.add(kontr(run, &KontrVars::fax), "1c" + kw("fax") + ";DajKontr ( 14 )", "Fax kontrahenta");
  // A blank `dostawca` field is shown as "a". A non-text value is treated as blank.
  cat.add(block([] {
            const rt::Value d = field_of("KONTRAHE", "dostawca");
            const std::string s = d.is_text() ? d.text() : std::string();
            return rt::Value(rt::ALLTRIM(s).empty() ? std::string("a") : s);
          }),
          "1s1", "Status kontrahenta");
  cat.add(kontr(run, &KontrVars::uwagi), "1c" + kw("uwagi") + ";DajKontr ( 15 )",
          "Uwagi o kontrahencie");
  cat.add(kontr(run, &KontrVars::osoba), "1c" + kw("osoba") + ";DajKontr ( 16 )",
          "Osoba uprawniona");
  cat.add(kontr(run, &KontrVars::numer), "1c" + kw("numer") + ";DajKontr ( 17 )",
          "Numer kontrahenta");
  cat.add(kontr(run, &KontrVars::skrytka), "1c" + kw("skrytka") + ";DajKontr ( 18 )",
          "Skrytka pocztowa kontrahenta");
  if (rp) {
    cat.add(entry("dok_noty"), L + symbol("DELMOTA", "dok_noty"), "Dokument noty odsetkowej");
    cat.add(entry("nr_noty"), L + "c25 ;", "Numer dokumentu noty odsetkowej");
  }
  cat.add(kontr(run, &KontrVars::email), "1c60", "E-mail");
  cat.add(kontr(run, &KontrVars::data), "1d8", "Data");
  cat.add(kontr(run, &KontrVars::uwagi1), "1c80", "Uwagi 1");
  cat.add(kontr(run, &KontrVars::uwagi2), "1c80", "Uwagi 2");
  cat.add(kontr(run, &KontrVars::pesel), "1c11", "Pesel");
  cat.add(kontr(run, &KontrVars::dow_os), "1c20", "Nr dow. tox`samos`ci");
  cat.add(kontr(run, &KontrVars::data_wyd), "1d8", "Data wydania dok. tox`samos`ci");
  cat.add(kontr(run, &KontrVars::organ_wyd), "1c45", "Organ wydajacy dok. tox`samos`ci");
  if (not_u) cat.add(entry("data_wpl"), L + "d8", "Data wpl`ywu");
  cat.add(kontr(run, &KontrVars::nip_ue),
          "1c" + nip_width(suite::DAJ_NIP(nip, false, true)) + ";DajKontr ( 27 )",
          "NIP UE kontrahenta");
  if (not_u) {
    cat.add(entry("data_sp"), L + "d8", sale_date_title(oper_kier));
    cat.add(block([] {
              const rt::Value odn = field_of("DELMOTA", "vat_odn");
              return rt::Value(daj_z_nagl(odn.is_text() ? odn.text() : std::string()));
            }),
            L + "c40", rt::_P("Uwagi"));
  }
  // This compensates for `leading_r` returning before its payment columns in the grouped form.
  if (jakie == 'R' && co) cat.add(payment("data_zapl"), "0d8", "Data zapl`aty dokumentu");
  if (ru) {
    cat.add(entry("kw_podatku"), L + "n152", "Kwota podatku (split payment)");
    cat.add(entry("kw_pod_doz"), L + "n152",
            "Pozostal`a kwota podatku do zapl`aty (split payment)");
  }
  if (pbd) {
    cat.add(payment("kw_podatku"), "0n152", "Kwota podatku zapl`acona (split payment)");
    cat.add(payment("split_pay"), "0l1", "Rozdzielna pl`atnos`c (split payment)");
  }
  cat.add(kontr(run, &KontrVars::kod_kraju), "1c  2;DajKontr ( 40 )", "Kod kraju kontrahenta");
  if (jakie == 'P') {
    // The cash document values come from `run->kas` when the block is evaluated. A run that never
    // fills them prints blanks.
    cat.add(block([run] { return rt::Value(run->kas.dok_kas); }), "0c  3;",
            "Symbol dokumentu kasowego/bankowego");
    cat.add(block([run] { return rt::Value(run->kas.dok_kas_nr); }), "0c 25;",
            "Numer dokumentu kasowego/bankowego");
    cat.add(block([run] { return rt::Value(run->kas.dok_kas_data); }), "0d8;",
            "Data dokumentu kasowego/bankowego");
  }
}

}  // namespace

void Przyg_1(char jakie, report::Catalogue& cat, bool co, const std::string& oper_kier,
             const std::shared_ptr<RunVars>& run) {
  // The leading part is added before the common part, which fixes the column order. Both parts use
  // the same `L`.
  const std::string L = co ? "0" : "1";
  leading(jakie, cat, co, L, run);
  common(jakie, cat, co, L, oper_kier, run);
}

}  // namespace reports
