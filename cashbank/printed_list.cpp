// cashbank/printed_list.cpp: the catalogue of the printed list of desks and banks.
#include "cashbank/printed_list.h"

#include <utility>
#include <vector>

#include "data/tables.h"
#include "platform/db/workarea.h"
#include "platform/rt/text.h"
#include "platform/suite/waluty.h"

namespace cash {
namespace {

rt::Value field_block(std::string field) {
  return rt::Value::block([field = std::move(field)](std::span<rt::Value>) {
    db::WorkArea* kasa = db::find_area("KASA");
    return kasa ? kasa->get(field) : rt::Value();
  });
}

std::string text_spec(const char* field) {
  const data::FieldSpec* f = data::find_table("KASA")->field(field);
  return "1c" + rt::PADR(std::to_string(f ? f->len : 0), 3);
}

}  // namespace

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
  for (const Column& c : columns) {
    values.push_back(field_block(c.field));
    types.emplace_back(c.type);
    titles.emplace_back(std::string(c.title));
  }
}

std::string list_title(std::string_view m_typ) {
  return std::string("Wykaz ") + (m_typ == "k" ? "kas" : "banko`w");
}

std::string Gen_walute() {
  std::string code = "   ";
  suite::ED_WALUT(code);
  return code;
}

}  // namespace cash
