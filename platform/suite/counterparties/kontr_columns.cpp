// platform/suite/counterparties/kontr_columns.cpp: the counterparty columns of the cash and
// transfer reports. Reads KONTRAHE's declared widths and its current row's tax number when it
// builds; the blocks read the row the caller positions. Writes nothing, locks nothing.
#include "platform/suite/counterparties/kontr_columns.h"

#include <span>
#include <string_view>

#include "platform/db/workarea.h"
#include "platform/rt/text.h"
#include "platform/suite/counterparties/kontrah.h"
#include "platform/suite/tables/area_use.h"

namespace suite {
namespace {

std::string kontrah_text(std::string_view field) {
  db::WorkArea* k = db::find_area("KONTRAHE");
  return k != nullptr ? k->text(field) : std::string();
}

template <class Fn>
rt::Value block(Fn fn) {
  return rt::Value::block([fn = std::move(fn)](std::span<rt::Value>) { return rt::Value(fn()); });
}
rt::Value field_block(std::string field) {
  return block([field] { return kontrah_text(field); });
}

std::string declared(std::string_view field) {
  db::WorkArea* k = db::find_area("KONTRAHE");
  return report::width_slot(k != nullptr ? field_width(*k, field) : 0);
}
// A tax-number column is as wide as the formatted number of the current row; a blank
// number formats to nothing, and a column of width 0 would never show a value, so the
// field's own width stands in then.
std::string nip_slot(const std::string& formatted) {
  const int w = static_cast<int>(formatted.size());
  if (w > 0) return report::width_slot(w);
  return declared("nip");
}

}  // namespace

void Dod_dan_kontrah(report::Catalogue& cat) {
  struct Plain {
    const char* field;
    int code;
    const char* title;
  };
  auto plain = [&cat](const Plain& p, const std::string& picture = std::string()) {
    cat.add(field_block(p.field),
            "1c" + declared(p.field) + picture + ";DajKontr ( " + std::to_string(p.code) + " )",
            p.title);
  };
  const std::string nip = kontrah_text("nip");

  cat.add(field_block("skrot"), "1c10 ;DajKontr ( 1 )", "Skro`t kontrahenta");
  plain({"nazwa", 2, "Nazwa kontrahenta"});
  plain({"miasto", 3, "Miasto kontrahenta"});
  plain({"ulica", 4, "Ulica kontrahenta"});
  plain({"nr_d", 5, "Nr domu kontrahenta"});
  plain({"nr_m", 6, "Nr mieszkania kontrahenta"});
  plain({"kod", 7, "Kod pocztowy kontrahenta"}, "\"99-999\"");
  plain({"poczta", 8, "Poczta kontrahenta"});
  cat.add(block([] { return DAJ_NIP(kontrah_text("nip")); }),
          "1c" + nip_slot(DAJ_NIP(nip)) + ";DajKontr ( 9 )", "NIP kontrahenta");
  plain({"regon", 10, "REGON kontrahenta"});
  plain({"grupa", 11, "Nr grupy kontrahenta"});
  plain({"tel", 12, "Telefon kontrahenta"});
  plain({"telex", 13, "Teleks kontrahenta"});
  plain({"fax", 14, "Fax kontrahenta"});
  cat.add(block([] {
            const std::string d = kontrah_text("dostawca");
            return rt::ALLTRIM(d).empty() ? std::string("a") : d;
          }),
          "1s2", "Status kontrahenta");
  plain({"uwagi", 15, "Uwagi o kontrahencie"});
  plain({"osoba", 16, "Osoba uprawniona"});
  // The pick-list code names the field, not the position: the box is 18, the number 17.
  plain({"skrytka", 18, "Skrytka pocztowa kontrahenta"});
  plain({"numer", 17, "Numer kontrahenta"});
  cat.add(block([] { return DAJ_NIP(kontrah_text("nip"), false, true); }),
          "1c" + nip_slot(DAJ_NIP(nip, false, true)) + ";DajKontr ( 27 )", "NIP UE kontrahenta");
  cat.add(field_block("kod_kraju"), "1c  2;DajKontr(40)", "Kod kraju kontrahenta");
}

void Dod_dan_kontrah(rt::Array& baza1, std::vector<std::string>& baza2,
                     std::vector<std::string>& baza3) {
  report::Catalogue cat(baza1, baza2, baza3);
  Dod_dan_kontrah(cat);
}

}  // namespace suite
