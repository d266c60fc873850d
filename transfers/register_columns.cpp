// transfers/register_columns.cpp: the register's columns and the detail list of a demand.
// Reads PRZELWEZ and KONTRAHE (current rows, no locks); writes only the process's `tymczas`.
#include "transfers/register_columns.h"

#include <span>

#include "platform/db/dblib.h"
#include "platform/db/workarea.h"
#include "platform/report/catalogue.h"
#include "platform/rt/numfmt.h"
#include "platform/rt/text.h"
#include "platform/suite/area_use.h"
#include "transfers/register_titles.h"

namespace transfers {

namespace {

// The alias of the process's demand detail table. The detail columns and gen_tymcz look it up by
// this name each time they run, so the table must be open whenever the printout evaluates them.
constexpr const char* kDetailAlias = "tymczas";

// Wraps a function that takes no arguments as a code-block value and ignores the arguments the
// block is evaluated with. Each column below is built this way, so it reads the row current at
// evaluation time, not the row current when the column list was built.
rt::Value block(std::function<rt::Value()> f) {
  return rt::Value::block([f = std::move(f)](std::span<rt::Value>) { return f(); });
}

// The lookup is dereferenced without a check, so PRZELWEZ must be open whenever a column or
// gen_tymcz runs.
db::WorkArea& register_area() {
  return *db::find_area("PRZELWEZ");
}

rt::Value field(const char* name) {
  return block([name] { return register_area().get(name); });
}

// Like field, but the number is formatted through the given picture at evaluation time.
rt::Value amount(const char* name, const char* picture) {
  return block(
      [name, picture] { return rt::Value(rt::E_TRANSFOR(register_area().get(name), picture)); });
}

// Yields an empty string when the field's value is not text, so the title builders are always
// given a string.
std::string text_of(db::WorkArea& a, const char* f) {
  const rt::Value v = a.get(f);
  return v.is_text() ? v.text() : std::string();
}

// The entry's title for kind `co`, as the register shows it.
std::string title_of(const std::string& co) {
  db::WorkArea& p = register_area();
  return tytulem(co, text_of(p, "tytulem"), text_of(p, "opis"));
}

// Seeks KONTRAHE on the current enterprise's code followed by the entry's counterparty code. It is
// false when KONTRAHE is not open or the key is not found. The seek moves KONTRAHE's record
// pointer, which the callers then read.
bool find_counterparty() {
  db::WorkArea* k = db::find_area("KONTRAHE");
  if (k == nullptr) return false;
  return k->seek(rt::Value(suite::cur_przeds() + register_area().get("kontrahent").text()));
}

// A blank date text gives an empty date instead of being parsed. Otherwise the memo's YYYYMMDD
// text is converted.
rt::Date memo_date(const std::string& ymd) {
  return rt::ALLTRIM(ymd).empty() ? rt::Date() : rt::STOD(ymd);
}

}  // namespace

std::vector<RegisterColumn> register_browse_columns() {
  return {{"Data", field("data")},
          {"Wartos`c`", amount("wartosc", "999 999 999 999.99")},
          {"Waluta", field("waluta")},
          {"Kwota podatku", amount("kw_podatku", "99 999 999 999.99")}};
}

std::vector<RegisterColumn> register_entry_columns(bool all_counterparties) {
  std::vector<RegisterColumn> c = {{"Data", field("data")},
                                   {"Wartos`c`", amount("wartosc", "999 999 999 999.99")},
                                   {"Waluta", field("waluta")}};
  // The counterparty column is added only when all counterparties are listed.
  if (all_counterparties)
    c.push_back({"Skro`t i nazwa kontrahenta", block([] {
                   db::WorkArea* k = db::find_area("KONTRAHE");
                   // A closed KONTRAHE or an unknown code gives an empty cell, not the name of
                   // whatever row KONTRAHE last stood on.
                   if (k == nullptr || !find_counterparty()) return rt::Value(std::string());
                   // The short name, a space, then at most the first 57 characters of the name.
                   return rt::Value(k->get("skrot").text() + " " +
                                    rt::LEFT(k->get("nazwa").text(), 57));
                 })});
  return c;
}

std::vector<RegisterColumn> register_search_columns() {
  // The search columns are all text: the date as DTOS digits and the value through STR, so the
  // line search can compare them as strings.
  return {{" Data ", block([] { return rt::Value(rt::DTOS(register_area().get("data").date())); })},
          {" Wartos`c` ",
           block([] { return rt::Value(rt::STR(register_area().get("wartosc").num())); })},
          {" Waluta ", field("waluta")},
          {" Tytul`em ", field("tytulem")},
          {" Operator ", field("operator")}};
}

void register_catalogue(const std::string& co, bool all_counterparties,
                        const CounterpartyColumns& counterparty, rt::Array& values,
                        std::vector<std::string>& types, std::vector<std::string>& titles) {
  // The catalogue appends to values, types and titles together. The three stay the same length and
  // keep the order of the add calls below.
  report::Catalogue cat(values, types, titles);
  cat.add(field("data"), "1d8", "Data");
  cat.add(field("wartosc"), "1n152", "Wartos`c`");
  cat.add(field("waluta"), "1c3", "Waluta");
  // The short title column: the entry's title cut to its first line, with " ..." when more
  // follows, padded to 60 (see skr_tytulem).
  cat.add(block([co] {
            return rt::Value(skr_tytulem(co, text_of(register_area(), "tytulem"),
                                         text_of(register_area(), "opis")));
          }),
          "1c" + report::width_slot(60), "Tytul`em, skro`t");
  // The full title, trimmed, then padded to 120 characters so every row has the same width.
  cat.add(block([co] { return rt::Value(rt::PADR(rt::ALLTRIM(title_of(co)), 120)); }),
          "1c" + std::to_string(120), "Tytul`em");
  // The width comes from the operator field's width in PRZELWEZ, so the column follows the table's
  // definition.
  cat.add(field("operator"),
          "1c" + report::width_slot(suite::field_width(register_area(), "operator")), "Operator");
  // For all counterparties, the caller's counterparty columns go here, between the operator column
  // and the split-payment columns. An empty function adds nothing.
  if (all_counterparties && counterparty) counterparty(values, types, titles);
  cat.add(field("split_pay"), "1l1", "Rozdzielna pl`atnos`c` (split payment)");
  cat.add(field("kw_podatku"), "1n132", "Kwota podatku");
  // Only demands for invoices (kind "2") listed for all counterparties get the document columns.
  // Every other case ends here.
  if (!all_counterparties || co != "2") return;
  // Detail columns read the `tymczas` row current at evaluation time. The lookup is unchecked, so
  // the table must be open when they are evaluated.
  auto detail = [](const char* f) {
    return block([f] { return db::find_area(kDetailAlias)->get(f); });
  };
  cat.add(block([] {
            db::WorkArea* t = db::find_area(kDetailAlias);
            return rt::Value(t->get("dokument").text() + " " + t->get("nr_dowodu").text());
          }),
          "0c34", "Symbol i numer dok.");
  cat.add(detail("wartosc"), "0n152", "Wartos`c` dokumentu");
  cat.add(detail("kwota"), "0n152", "Kw. do zapl`aty");
  cat.add(detail("waluta"), "0c 3", "Waluta");
  cat.add(detail("d_dok"), "0d10", "D. dokumentu");
  cat.add(detail("d_plat"), "0d10", "D. pl`at. za dok.");
}

// Only an open `tymczas` is emptied. The result is true in every case, so the function can serve
// as a block's result.
bool usun_zaw_tymcz() {
  if (db::WorkArea* t = db::find_area(kDetailAlias)) t->zap();
  return true;
}

bool gen_tymcz() {
  // The table is emptied first, so every return below leaves no documents from an earlier entry.
  usun_zaw_tymcz();
  db::WorkArea* t = db::find_area(kDetailAlias);
  // A successful find also leaves KONTRAHE standing on the entry's counterparty.
  if (t == nullptr || !find_counterparty()) return false;
  db::WorkArea& p = register_area();
  const std::string opis = text_of(p, "opis");
  // An entry with its own title, or with no memo, has no document lines. The table stays empty and
  // the result is still true.
  if (!rt::ALLTRIM(text_of(p, "tytulem")).empty() || opis.empty()) return true;
  for (const MemoDocument& d : scan_memo(opis)) {
    // Each document becomes one record array, sized to the table's field count. set skips fields
    // the table does not have; those positions keep the array's default values.
    rt::Array rec(t->fields().size());
    auto set = [&](const char* f, rt::Value v) {
      const int i = t->field_index(f);
      if (i >= 0) rec[static_cast<size_t>(i)] = std::move(v);
    };
    set("dokument", rt::Value(d.dokument));
    set("nr_dowodu", rt::Value(d.nr_dowodu));
    set("kwota", rt::Value(rt::VAL(d.kwota)));
    set("wartosc", rt::Value(rt::VAL(d.wartosc)));
    set("d_plat", rt::Value(memo_date(d.d_plat)));
    set("d_dok", rt::Value(memo_date(d.d_dok)));
    set("waluta", rt::Value(d.waluta));
    // The whole record is appended in one call, after all its fields are set.
    t->append_record(rec);
  }
  // The table is unlocked and put on its first row, so the report's detail pass starts from the
  // first document.
  t->unlock();
  t->go_top();
  return true;
}

}  // namespace transfers
