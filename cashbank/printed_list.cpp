// cashbank/printed_list.cpp: the catalogue of the printed list of desks and banks.
#include "cashbank/printed_list.h"

#include <utility>
#include <vector>

#include "data/tables.h"
#include "platform/db/dblib.h"
#include "platform/db/workarea.h"
#include "platform/rt/text.h"
#include "platform/rt/vars.h"
#include "platform/suite/dictionaries/waluty.h"
#include "platform/suite/start/failures.h"
#include "platform/suite/tables/area_use.h"
#include "platform/ui/guards.h"

namespace cash {
namespace {

// Builds a block that looks up the KASA area on each call and reads the named field, so the value
// follows whichever row the generator stands on. It gives an empty value when KASA is not open.
rt::Value field_block(std::string field) {
  return rt::Value::block([field = std::move(field)](std::span<rt::Value>) {
    db::WorkArea* kasa = db::find_area("KASA");
    return kasa ? kasa->get(field) : rt::Value();
  });
}

// Gives a character type code with the field's width padded to three places: a field 20 wide gives
// "1c20 ". A field missing from the layout gets width 0.
std::string text_spec(const char* field) {
  const data::FieldSpec* f = data::find_table("KASA")->field(field);
  return "1c" + rt::PADR(std::to_string(f ? f->len : 0), 3);
}

}  // namespace

// Appends to the three arrays and never clears them. Index k of each array describes column k, so
// the three stay parallel.
void Przygotuj(rt::Array& values, rt::Array& types, rt::Array& titles) {
  struct Column {
    const char* field;
    std::string type;
    const char* title;
  };
  const std::vector<Column> columns = {
      {"skrot", text_spec("skrot"), "Skro`t"},
      {"nazwa", text_spec("nazwa"), "Nazwa"},
      {"waluta", text_spec("waluta") + ";Gen_walute ()", "Waluta"},
      {"miasto", text_spec("miasto"), "Miasto"},
      // The postal code is five digits shown as 99-999, whatever the field's width.
      {"kod", "1c5  \"99-999\";", "Kod pocztowy"},
      {"poczta", text_spec("poczta"), "Poczta"},
      {"ulica", text_spec("ulica"), "Ulica"},
      {"nr_d", text_spec("nr_d"), "Nr domu"},
      {"skrytka", text_spec("skrytka"), "Skrytka pocztowa"},
      {"tel1", text_spec("tel1"), "Telefon 1"},
      {"tel2", text_spec("tel2"), "Telefon 2"},
      {"tel3", text_spec("tel3"), "Telefon 3"},
      {"tlx1", text_spec("tlx1"), "Telex 1"},
      {"tlx2", text_spec("tlx2"), "Telex 2"},
      {"tlx3", text_spec("tlx3"), "Telex 3"},
      {"fax1", text_spec("fax1"), "Fax 1"},
      {"fax2", text_spec("fax2"), "Fax 2"},
      {"fax3", text_spec("fax3"), "Fax 3"},
      {"konto", text_spec("konto"), "Nr konta"},
      {"otwarcie", "1n152", "Wartos`c` otwarcia"},
      {"limit", "1n152", "Stan minimalny"},
      {"data_ksg", "1d8", "Data ost. aktualizacji"},
      {"stan", "1n152", "Aktualny stan"},
  };
  // One push into each array per column keeps the arrays aligned even when the column list
  // changes.
  for (const Column& c : columns) {
    values.push_back(field_block(c.field));
    types.emplace_back(c.type);
    titles.emplace_back(std::string(c.title));
  }
}

// Only exactly "k" names cash desks; any other kind, the empty one included, is titled as banks.
std::string list_title(std::string_view m_typ) {
  return std::string("Wykaz ") + (m_typ == "k" ? "kas" : "banko`w");
}

// Converts Przygotuj's type and title values to texts for the description. It fills the order
// blocks and their names in the same sequence, so order_names[i] names order_blocks[i].
report::ReportDesc list_description(const std::string& m_typ) {
  report::ReportDesc d;
  rt::Array types, titles;
  Przygotuj(d.values, types, titles);
  for (const rt::Value& t : types) d.types.push_back(t.text());
  for (const rt::Value& t : titles) d.titles.push_back(t.text());
  d.title = list_title(m_typ);
  // Each block returns its order number unchanged; the captured copy keeps each block's own order.
  for (int order : {data::kKasaByShortName, data::kKasaByName, data::kKasaByCurrencyShortName,
                    data::kKasaByCurrencyName})
    d.order_blocks.push_back(rt::Value::block([order](std::span<rt::Value>) { return order; }));
  d.order_names = {"Skro`tu", "Nazwy", "Waluty i skro`tu", "Waluty i nazwy"};
  d.list_blocks = {field_block("skrot"), field_block("nazwa")};
  d.list_titles = {"Skro`t", "Nazwa"};
  // The orders hold their keys in collation form, so the prefix is sought in that form.
  d.key_block = rt::Value::block([m_typ](std::span<rt::Value>) {
    return rt::Value(rt::_PL(suite::cur_przeds() + suite::cur_zaklad() + m_typ));
  });
  // Stops at end of file or at the first row whose enterprise, branch and kind differ from the
  // current ones. This confines the report to one kind of register of the current branch.
  d.while_block = rt::Value::block([m_typ](std::span<rt::Value>) {
    db::WorkArea* kasa = db::find_area("KASA");
    if (kasa == nullptr || kasa->eof()) return rt::Value(false);
    return rt::Value(kasa->get("przeds").text() + kasa->get("zaklad").text() +
                         kasa->get("typ").text() ==
                     suite::cur_przeds() + suite::cur_zaklad() + m_typ);
  });
  // Slot k is the print position of column k: the short name first, the name second.
  d.layout = "  1  2";
  d.caption = rt::Value::block([](std::span<rt::Value>) {
    db::WorkArea* kasa = db::find_area("KASA");
    return rt::Value(rt::_P("Skro`t: ") + (kasa ? kasa->get("skrot").text() : std::string()));
  });
  return d;
}

// The selection guard and private frame restore the caller's state on every return. The private
// `extension` exists only for the generator's run.
void Wydr_kas(const std::string& m_typ) {
  db::SelectionGuard selection;
  rt::PrivateFrame frame;
  frame.declare("extension", ".kib");
  {
    // The wait box is scoped to the opening alone, so it is gone before the report runs or the
    // failure is told.
    ui::WaitBox box("przygotowanie danych ...");
    if (!db::_OPEN_SET("WALUTY | KASA", "SS")) {
      suite::report_set_not_opened();
      return;
    }
  }
  // Set up only after a successful open, so WALUTY is closed when the function leaves, after the
  // report.
  ui::RestoreStep close_set([] { db::_CLOSE_SET("WALUTY"); });
  db::select_area("KASA");
  db::find_area("KASA")->set_order(data::kKasaByShortName);
  report::GENERUJ(list_description(m_typ));
}

// Starts from three blanks, so a cancelled pick returns three blanks rather than an empty text.
std::string Gen_walute() {
  std::string code = "   ";
  suite::ED_WALUT(code);
  return code;
}

}  // namespace cash
