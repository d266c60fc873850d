// transfers/register_print.cpp: the register printout.
// Reads PRZELWEZ (the rows of the browser's key prefix) and KONTRAHE; writes only the
// process's own demand table `tymczas`, which lives for one printout of demand entries.
#include "transfers/register_print.h"

#include <span>
#include <utility>

#include "data/tables.h"
#include "platform/db/keep_place.h"
#include "platform/db/workarea.h"
#include "platform/rt/date.h"
#include "platform/rt/decimal.h"
#include "platform/rt/numfmt.h"
#include "platform/rt/text.h"
#include "platform/rt/vars.h"
#include "platform/suite/counterparties/kontr_columns.h"
#include "platform/suite/registry/procedures.h"
#include "platform/suite/tables/area_use.h"
#include "platform/ui/guards.h"
#include "transfers/register_titles.h"

namespace transfers {

namespace {

// The alias of the demand detail table that gen_tymcz fills and the document columns read.
constexpr const char* kDetail = "tymczas";

db::WorkArea* przelwez() {
  return db::find_area("PRZELWEZ");
}
// When the alias is not open, an empty value comes back instead of a failure. row_text does the
// same with an empty string, so the blocks can still be evaluated.
rt::Value row_field(const char* alias, std::string_view field) {
  db::WorkArea* a = db::find_area(alias);
  return a != nullptr ? a->get(field) : rt::Value();
}
std::string row_text(const char* alias, std::string_view field) {
  db::WorkArea* a = db::find_area(alias);
  return a != nullptr ? a->text(field) : std::string();
}

// Wraps any callable that takes no arguments as a code block. Its result (a string, a bool or an
// int here) is converted to a Value on each evaluation.
template <class Fn>
rt::Value block(Fn fn) {
  return rt::Value::block([fn = std::move(fn)](std::span<rt::Value>) { return rt::Value(fn()); });
}
// The field name is moved into the block, so the block does not depend on the caller's string.
rt::Value field_block(const char* alias, std::string field) {
  return rt::Value::block(
      [alias, field = std::move(field)](std::span<rt::Value>) { return row_field(alias, field); });
}

// The entry's counterparty in KONTRAHE (order 1, exact); KONTRAHE then stands on it, or at
// its end when it is missing.
bool seek_counterparty() {
  db::WorkArea* k = db::find_area("KONTRAHE");
  if (k == nullptr) return false;
  return k->seek(rt::Value(suite::cur_przeds() + row_text("PRZELWEZ", "kontrahent")));
}

// The key prefix the printout walks: enterprise, plant, counterparty, kind and direction. For all
// counterparties the counterparty part is empty, which is why the while block leaves the row's
// counterparty field out when it rebuilds the key.
std::string the_key(const std::string& co, const std::string& kier, const std::string& kontrahent) {
  return suite::cur_przeds() + suite::cur_zaklad() + kontrahent + co + kier;
}

void base_columns(report::Catalogue& cat, const std::string& co) {
  cat.add(field_block("PRZELWEZ", "data"), "1d8", "Data");
  cat.add(field_block("PRZELWEZ", "wartosc"), "1n152", "Wartos`c`");
  cat.add(field_block("PRZELWEZ", "waluta"), "1c3", "Waluta");
  cat.add(block([co] {
            return skr_tytulem(co, row_text("PRZELWEZ", "tytulem"), row_text("PRZELWEZ", "opis"));
          }),
          "1c60 ", "Tytul`em, skro`t");
  cat.add(block([co] { return rt::PADR(rt::ALLTRIM(entry_title(co)), 120); }), "1c120", "Tytul`em");
  db::WorkArea* p = przelwez();
  // When PRZELWEZ is not open, the width is 0 instead of dereferencing a null area.
  const int operator_width = p != nullptr ? suite::field_width(*p, "operator") : 0;
  cat.add(field_block("PRZELWEZ", "operator"), "1c" + report::width_slot(operator_width),
          "Operator");
}

void split_columns(report::Catalogue& cat) {
  cat.add(field_block("PRZELWEZ", "split_pay"), "1l1", "Rozdzielna pl`atnos`c` (split payment)");
  cat.add(field_block("PRZELWEZ", "kw_podatku"), "1n132", "Kwota podatku");
}

void document_columns(report::Catalogue& cat) {
  cat.add(
      block([] { return row_text(kDetail, "dokument") + " " + row_text(kDetail, "nr_dowodu"); }),
      "0c34", "Symbol i numer dok.");
  cat.add(field_block(kDetail, "wartosc"), "0n152", "Wartos`c` dokumentu");
  cat.add(field_block(kDetail, "kwota"), "0n152", "Kw. do zapl`aty");
  cat.add(field_block(kDetail, "waluta"), "0c 3", "Waluta");
  cat.add(field_block(kDetail, "d_dok"), "0d10", "D. dokumentu");
  cat.add(field_block(kDetail, "d_plat"), "0d10", "D. pl`at. za dok.");
}

// A memo amount that does not parse becomes a default Decimal, so one bad line does not stop the
// fill.
rt::Decimal amount(const std::string& text) {
  const auto d = rt::Decimal::parse(rt::ALLTRIM(text));
  return d ? *d : rt::Decimal();
}

}  // namespace

RegisterPrintKind register_print_kind(std::string_view co, std::string_view kier, bool all,
                                      std::string_view skrot) {
  // Only "s" means receivables; any other direction counts as payables.
  const bool nal = kier == "s";
  std::string what;
  int digit = 1;
  if (co == "1") {
    // Transfers are payables only, whatever direction is passed.
    what = "Przelewy-zobowia`zania.";
  } else {
    // Every kind other than "1", "2" and "3" is titled as notes.
    const char* kind = co == "2" ? "faktury" : co == "3" ? "odsetki" : "noty";
    what = std::string("Wezwania (") + kind + ")-" + (nal ? "nalex`nos`ci." : "zobowia`zania.");
  }
  // The extension is ".E", then the first character of co, then the digit. Worked example: co "3"
  // for all counterparties with any kier but "s" gives 3+1, so ".E34". Transfers give ".E11" for
  // one counterparty and ".E12" for all.
  if (co == "1")
    digit = all ? 2 : 1;
  else
    digit = (all ? 3 : 1) + (nal ? 0 : 1);
  RegisterPrintKind k;
  k.extension = ".E" + std::string(co.substr(0, 1)) + std::to_string(digit);
  // For one counterparty, the trimmed short name is appended after the kind's title.
  k.title = all ? what : what + " Kontrahent: " + rt::ALLTRIM(skrot);
  return k;
}

std::string entry_title(std::string_view co) {
  return tytulem(co, row_text("PRZELWEZ", "tytulem"), row_text("PRZELWEZ", "opis"));
}

bool usun_zaw_tymcz() {
  db::WorkArea* t = db::find_area(kDetail);
  if (t != nullptr) t->zap();
  return true;
}

bool gen_tymcz() {
  // The table is emptied before any check, so a missing counterparty or a closed table leaves no
  // earlier documents.
  usun_zaw_tymcz();
  if (!seek_counterparty()) return false;
  db::WorkArea* t = db::find_area(kDetail);
  if (t == nullptr) return false;
  const std::string field = row_text("PRZELWEZ", "tytulem");
  const std::string opis = row_text("PRZELWEZ", "opis");
  // Documents are read only when the entry's title is blank and its memo is not empty. This is the
  // same case in which tytulem builds the title from the memo.
  if (rt::ALLTRIM(field).empty() && !opis.empty()) {
    for (const MemoDocument& d : scan_memo(opis)) {
      // The loop stops at the first record that cannot be appended. Documents already added stay
      // in the table.
      if (!t->append_blank()) break;
      t->put("dokument", rt::Value(d.dokument));
      t->put("nr_dowodu", rt::Value(d.nr_dowodu));
      t->put("kwota", rt::Value(amount(d.kwota)));
      t->put("wartosc", rt::Value(amount(d.wartosc)));
      t->put("d_plat", rt::Value(rt::STOD(d.d_plat)));
      t->put("d_dok", rt::Value(rt::STOD(d.d_dok)));
      t->put("waluta", rt::Value(d.waluta));
    }
    // The table is put on its first row so the detail pass starts from the first document.
    t->go_top();
  }
  return true;
}

report::ReportDesc register_description(const std::string& co, const std::string& kier,
                                        const std::string& kontrahent) {
  // An empty counterparty code means all counterparties (variants B and C).
  const bool all = kontrahent.empty();
  report::ReportDesc d;
  report::Catalogue cat(d.values, d.types, d.titles);
  base_columns(cat, co);
  if (all) suite::Dod_dan_kontrah(cat);
  split_columns(cat);
  // Variant C: demands for invoices across all counterparties, with each entry's documents listed
  // under it.
  const bool documents = all && co == "2";
  if (documents) document_columns(cat);

  // The title takes the short name of whatever row KONTRAHE stands on at this call. It is shown
  // only for one counterparty.
  const RegisterPrintKind kind = register_print_kind(co, kier, all, row_text("KONTRAHE", "skrot"));
  // The title has three lines: the kind's title, then the p_nazwa_p and p_nazwa_z variables after
  // "P: " and "Z: ".
  d.title = rt::Value(rt::Array{rt::Value(kind.title), rt::Value("P: " + rt::var_text("p_nazwa_p")),
                                rt::Value("Z: " + rt::var_text("p_nazwa_z"))});
  // Order 2 for all counterparties and 1 for one, the same orders the register screen sets, so the
  // key prefix matches the index being walked.
  const int order = all ? 2 : 1;
  d.order_blocks = {block([order] { return order; })};
  d.order_names = {"Daty"};
  d.list_blocks = {block([] { return rt::DTOC(row_field("PRZELWEZ", "data").date()); }), block([] {
                     return rt::E_TRANSFOR(row_field("PRZELWEZ", "wartosc"), "999 999 999 999.99");
                   }),
                   field_block("PRZELWEZ", "waluta")};
  d.list_titles = {"Data", "Wartos`c`", "Waluta"};
  if (all) {
    d.list_blocks.push_back(block([] {
      if (!seek_counterparty()) return std::string(" ");
      return row_text("KONTRAHE", "skrot") + " " + rt::LEFT(row_text("KONTRAHE", "nazwa"), 57);
    }));
    d.list_titles.push_back("Skro`t i nazwa kontrahenta");
  }
  // The key is built once and captured by value. The while block compares every row against this
  // same string.
  const std::string key = the_key(co, kier, kontrahent);
  d.key_block = block([key] { return key; });
  // The walk goes on while PRZELWEZ is open, not at its end, and the row's rebuilt key equals the
  // prefix. For all counterparties the counterparty field is left out, to match the prefix's empty
  // counterparty part.
  d.while_block = block([key, all] {
    db::WorkArea* p = przelwez();
    if (p == nullptr || p->eof()) return false;
    std::string row = p->get("przeds").text() + p->get("zaklad").text();
    if (!all) row += p->get("kontrahent").text();
    return row + p->get("co").text() + p->get("oper_kier").text() == key;
  });
  d.layout = all ? "  1  2  3  4  0  0  5" : "  1  2  3  4";
  if (documents) {
    // In variant C each master row refills `tymczas` through gen_tymcz. The master and detail keys
    // are both the constant 1, so every row in the refilled table is listed under the current
    // entry. start_block empties the table before the run.
    d.master_block = block([] { return gen_tymcz(); });
    d.detail_alias = "TYMCZAS";
    d.detail_key = block([] { return 1; });
    d.master_key = block([] { return 1; });
    d.start_block = block([] { return usun_zaw_tymcz(); });
  } else if (all) {
    // In variant B each row only positions KONTRAHE, so the counterparty columns read that entry's
    // counterparty.
    d.master_block = block([] { return seek_counterparty(); });
  }
  d.caption = block([] {
    return rt::DTOC(row_field("PRZELWEZ", "data").date()) + " " + row_text("PRZELWEZ", "operator");
  });
  return d;
}

void druk_rejestru(const std::string& co, const std::string& kier, const std::string& kontrahent,
                   const std::string& nazwa) {
  db::WorkArea* p = przelwez();
  if (p == nullptr) return;
  // The guards give back the selected area and PRZELWEZ's position when the function returns, on
  // every path including the early returns.
  db::SelectionGuard selection;
  db::KeepPlace place(*p);
  const bool all = kontrahent.empty();
  // `extension` is set before the description is built, so the generator finds it when it runs.
  rt::set_var("extension",
              register_print_kind(co, kier, all, row_text("KONTRAHE", "skrot")).extension);
  if (all && co == "2") {
    // In variant C the demand table is opened under `nazwa` first, and nothing is printed if that
    // fails. drop closes the table when the branch leaves, after GENERUJ.
    if (!suite::proc::open_wezw(nazwa)) return;
    ui::RestoreStep drop([nazwa] { suite::proc::close_wezw(nazwa); });
    // PRZELWEZ is made the selected area before generating, so the generator walks it.
    db::select_area(p->number());
    report::GENERUJ(register_description(co, kier, kontrahent));
    return;
  }
  db::select_area(p->number());
  report::GENERUJ(register_description(co, kier, kontrahent));
}

}  // namespace transfers
