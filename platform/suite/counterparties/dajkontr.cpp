// platform/suite/counterparties/dajkontr.cpp: the counterparty pick list of report columns.
// Reads KONTRAHE; writes nothing.
#include "platform/suite/counterparties/dajkontr.h"

#include <span>
#include <string>

#include "platform/db/workarea.h"
#include "platform/rt/expr.h"
#include "platform/suite/counterparties/kontrah.h"
#include "platform/suite/tables/area_use.h"

namespace suite {
namespace {

// Maps a pick-list code to its KONTRAHE field. Codes 9 and 27 both read nip, and any unlisted code
// gives nullptr.
const char* field_name(int n) {
  switch (n) {
    case 1:
      return "skrot";
    case 2:
      return "nazwa";
    case 3:
      return "miasto";
    case 4:
      return "ulica";
    case 5:
      return "nr_d";
    case 6:
      return "nr_m";
    case 7:
      return "kod";
    case 8:
      return "poczta";
    case 9:
      return "nip";
    case 10:
      return "regon";
    case 11:
      return "grupa";
    case 12:
      return "tel";
    case 13:
      return "telex";
    case 14:
      return "fax";
    case 15:
      return "uwagi";
    case 16:
      return "osoba";
    case 17:
      return "numer";
    case 18:
      return "skrytka";
    case 27:
      return "nip";
    case 40:
      return "kod_kraju";
    default:
      return nullptr;
  }
}

}  // namespace

std::optional<rt::Value> kontrah_field(int n) {
  const char* f = field_name(n);
  db::WorkArea* k = db::find_area("KONTRAHE");
  // No value when the code is unknown, KONTRAHE is not open or its row is past the end.
  if (!f || !k || k->eof()) return std::nullopt;
  rt::Value v = k->get(f);
  // For code 27 a text tax number comes back in its EU form; every other code returns the raw
  // field value.
  if (n == 27 && v.is_text()) return rt::Value(DAJ_NIP(v.text(), false, true));
  return v;
}

rt::Value DajKontr(int n) {
  // An unknown code is rejected before KONTRAHE is borrowed or the list is shown.
  if (!field_name(n)) return rt::Value();
  AreaUse use("KONTRAHE");
  if (!use.ok()) return rt::Value();
  KontrahArgs args;
  args.przegladanie = true;  // the list from its first row, whatever was typed before
  std::string skrot, nr;
  if (!F_KONTRAH(args, skrot, nr)) return rt::Value();
  // A choice leaves KONTRAHE on the chosen row, which kontrah_field reads before the borrowed area
  // is handed back.
  std::optional<rt::Value> v = kontrah_field(n);
  return v ? *v : rt::Value();
}

void register_dajkontr() {
  rt::register_procedure("DajKontr", [](std::span<rt::Value> a) {
    // A missing or non-numeric argument becomes code 0, which gives an empty Value.
    int n = !a.empty() && a[0].is_number() ? static_cast<int>(a[0].num().to_int64()) : 0;
    return DajKontr(n);
  });
}

}  // namespace suite
