// reports/cash_columns.cpp: the catalogue of cash documents and the selection of one desk.
// Reads the declared widths of KASA_OBR (and KONTRAHE through the counterparty columns) when
// it builds; the blocks read KASA_OBR, DOKUMENT and KONTRAHE as the positioning left them.
#include "reports/cash_columns.h"

#include "data/tables.h"
#include "platform/db/keep_place.h"
#include "platform/db/workarea.h"
#include "platform/report/catalogue.h"
#include "platform/rt/numfmt.h"
#include "platform/rt/text.h"
#include "platform/suite/counterparties/kontr_columns.h"
#include "platform/suite/documents/dokumenty.h"
#include "platform/suite/tables/area_use.h"
#include "reports/blocks.h"

namespace reports {
namespace {

using blocks::block;

// Returns a block, so the field is read each time the engine evaluates the column, from whatever
// KASA_OBR row is current then, not when the catalogue is built.
rt::Value obr(const char* f) {
  return block([f] { return blocks::field("KASA_OBR", f); });
}

// The document's amount when its type (positioned by the run) has the direction, else 0: a
// type of the other side, of neither side, or missing counts nowhere.
rt::Value amount_of_direction(const char* kier) {
  return block([kier] {
    db::WorkArea* dok = db::find_area("DOKUMENT");
    // The type matches only when DOKUMENT is open, not at eof, and its oper_kier equals kier
    // exactly. A kwota that is not a number also yields a zero Decimal.
    const bool match = dok != nullptr && !dok->eof() && dok->get("oper_kier").text() == kier;
    const rt::Value kwota = blocks::field("KASA_OBR", "kwota");
    return match && kwota.is_number() ? kwota : rt::Value(rt::Decimal());
  });
}

// A symbol column: its declared width as one digit, then the pick list of symbols.
std::string symbol_type(const char* field) {
  // Falls back to width 3 when KASA_OBR is not open. That gives the type "1c3  ;_daj_dokum ()",
  // whose tail names the pick list below.
  db::WorkArea* a = db::find_area("KASA_OBR");
  const int w = a != nullptr ? suite::field_width(*a, field) : 3;
  return "1c" + std::to_string(w) + "  ;_daj_dokum ()";
}

std::string yes_no(const char* field) {
  // Only an exact "T" reads "tak"; blank or any other value reads "nie".
  return blocks::ftext("KASA_OBR", field) == "T" ? "tak" : "nie";
}

}  // namespace

void K_Przygotuj(const std::string& co, rt::Array& baza1, std::vector<std::string>& baza2,
                 std::vector<std::string>& baza3) {
  // The three arrays are cleared first, so building twice gives one catalogue, not two appended.
  baza1.clear();
  baza2.clear();
  baza3.clear();
  // The order of the add calls is the column numbering that the header's column counts and the run
  // layouts rely on.
  report::Catalogue cat(baza1, baza2, baza3);
  cat.add(obr("dokument"), symbol_type("dokument"), "Symbol dokumentu");
  cat.add(obr("nr_dowodu"), "1c25 ;", "Nr dokumentu");
  cat.add(obr("data_ksg"), "1d8", "Data dokumentu");
  cat.add(obr("tresc"), "1c60 ;", "Tres`c` dokumentu");
  cat.add(obr("operator"), "1c22 ;", "Operator");
  cat.add(obr("dok_zewn"), symbol_type("dok_zewn"), "Symbol dokumentu zewn.");
  cat.add(obr("nr_zewn"), "1c25 ;", "Nr dokumentu zewn.");
  cat.add(obr("data_zewn"), "1d8", "Data dokumentu zewn.");
  cat.add(amount_of_direction("s"), "1n152", "Kasa przyje`l`a");
  cat.add(amount_of_direction("z"), "1n152", "Kasa wydal`a");
  cat.add(obr("status1"), "1p1", "Przesl`ano do FK ?");
  cat.add(obr("status2"), "1p1", "Przesl`ano do DELMOTAUNKO`W ?");
  cat.add(obr("status3"), "1p1", "Wprowadzono automatycznie ?");
  cat.add(obr("uwagi"), "1c40", "Uwagi");
  // The counterparty columns are inserted only when co is blank, before the VAT column. The VAT
  // column is therefore the last column either way.
  if (rt::TRIM(co).empty()) suite::Dod_dan_kontrah(baza1, baza2, baza3);
  cat.add(obr("kwota_vat"), "1n152", "Kwota VAT (split payment)");
}

std::string _daj_dokum() {
  // The guard puts the selected area back on every return. ClearScope below removes both scope
  // ends on every return. DOKUMENT's order is left on the symbol order, which the positioning
  // block expects anyway.
  db::SelectionGuard selection;
  db::WorkArea* dok = db::find_area("DOKUMENT");
  if (dok == nullptr) return {};
  db::select_area(dok->number());
  dok->set_order(data::kDokumentBySymbol);
  const rt::Value prefix(suite::cur_przeds() + suite::cur_zaklad());
  // The same prefix for both scope ends limits the list to the document types whose key starts
  // with the current enterprise and branch.
  dok->set_scope(0, prefix);
  dok->set_scope(1, prefix);
  struct ClearScope {
    db::WorkArea& a;
    ~ClearScope() {
      a.clear_scope(0);
      a.clear_scope(1);
    }
  } clear{*dok};
  dok->go_top();
  return suite::DAJ_DOKUM(8, 10, "", "");
}

CashSelection cash_selection(const std::string& kontrahent) {
  CashSelection s;
  // Whitespace alone counts as no counterparty, the same test the menu uses.
  const bool one = !rt::TRIM(kontrahent).empty();
  if (one) {
    // With one counterparty there is a single order. Its name is the one caption, so index and
    // caption lists stay the same length, just as with four orders below.
    s.order_blocks = {blocks::answer(rt::Value(data::kKasaObrByCounterparty))};
    s.order_names = {"Daty dokumentu"};
  } else {
    for (int n : {data::kKasaObrByYear, data::kKasaObrByDate, data::kKasaObrByExternal,
                  data::kKasaObrByMonth})
      s.order_blocks.push_back(blocks::answer(rt::Value(n)));
    s.order_names = {"Roku, symbolu i nr dok.", "Daty, symbolu i nr dokumentu",
                     "Symbolu dok. zewne`trznego", "Roku, miesia`ca, symbolu i nr dok."};
  }
  // The key is the desk's enterprise, branch, type and register number, with the counterparty code
  // appended untrimmed when one is chosen. The while block rebuilds the same concatenation from
  // each KASA_OBR row, so both must keep the same fields in the same order.
  s.key = blocks::ftext("KASA", "przeds") + blocks::ftext("KASA", "zaklad") +
          blocks::ftext("KASA", "typ") + blocks::ftext("KASA", "numer_ks") +
          (one ? kontrahent : std::string());
  s.key_block = blocks::answer(rt::Value(s.key));
  // The key is captured by value, so the block keeps working after s is copied into a run. The
  // walk stops at eof or at the first row whose rebuilt key differs.
  s.while_block = block([key = s.key, one] {
    db::WorkArea* o = db::find_area("KASA_OBR");
    if (o == nullptr || o->eof()) return rt::Value(false);
    std::string k = o->get("przeds").text() + o->get("zaklad").text() + o->get("typ").text() +
                    o->get("numer_ks").text();
    if (one) k += o->get("kontrahent").text();
    return rt::Value(k == key);
  });
  // Always answers true, so positioning never skips a row. It only moves DOKUMENT, and KONTRAHE
  // when all counterparties are listed, onto the rows that the catalogue's columns read for the
  // current KASA_OBR row.
  s.positioning = block([one] {
    db::WorkArea* o = db::find_area("KASA_OBR");
    if (o == nullptr || o->eof()) return rt::Value(true);
    if (db::WorkArea* dok = db::find_area("DOKUMENT")) {
      // The order is switched only when it differs, because seek searches by the current order and
      // _daj_dokum or another screen may have left a different one.
      if (dok->order() != data::kDokumentBySymbol) dok->set_order(data::kDokumentBySymbol);
      dok->seek(
          rt::Value(o->get("przeds").text() + o->get("zaklad").text() + o->get("dokument").text()));
    }
    // KONTRAHE is moved only for all counterparties, the only case in which the catalogue has
    // counterparty columns. Its order is set by the menu before the run.
    if (!one)
      if (db::WorkArea* k = db::find_area("KONTRAHE"))
        k->seek(rt::Value(o->get("przeds").text() + o->get("kontrahent").text()));
    return rt::Value(true);
  });
  const char* pic = blocks::kAmountPicture;
  s.list_blocks = {
      block([] {
        return rt::Value(blocks::ftext("KASA_OBR", "dokument") + "-" +
                         blocks::ftext("KASA_OBR", "nr_dowodu"));
      }),
      block([pic] { return rt::Value(rt::E_TRANSFOR(blocks::field("KASA_OBR", "kwota"), pic)); }),
      obr("data_ksg"),
      obr("tresc"),
      block([] { return rt::Value(yes_no("status3")); }),
      block([] { return rt::Value(yes_no("status1")); }),
      block([] { return rt::Value(yes_no("status2")); }),
      block([] {
        return rt::Value(blocks::ftext("KASA_OBR", "dok_zewn") + "-" +
                         blocks::ftext("KASA_OBR", "nr_zewn"));
      })};
  // The eight titles are matched by position to the eight list_blocks above; the two lists must
  // change together.
  s.list_titles = {"Symbol i nr dok.",
                   "Wartos`c`",
                   "Data",
                   "Tres`c`",
                   "Automat.",
                   "Przesl`. do FK",
                   "Przesl`. do DELMOTAUNKO`W",
                   "Symbolu dok. zewn."};
  s.caption = block([] {
    return rt::Value("Dok.: " + blocks::ftext("KASA_OBR", "dokument") + " " +
                     blocks::ftext("KASA_OBR", "nr_dowodu"));
  });
  return s;
}

// The catalogue arrays arrive by value and are moved in. The selection's blocks are copied, so one
// CashSelection can feed more than one run.
report::BatchDesc cash_batch(std::string title, const CashSelection& s, rt::Array baza1,
                             std::vector<std::string> baza2, std::vector<std::string> baza3) {
  report::BatchDesc d;
  d.title = std::move(title);
  d.values = std::move(baza1);
  d.types = std::move(baza2);
  d.titles = std::move(baza3);
  d.order_blocks = s.order_blocks;
  d.order_names = s.order_names;
  d.list_blocks = s.list_blocks;
  d.list_titles = s.list_titles;
  d.key_block = s.key_block;
  d.while_block = s.while_block;
  d.positioning = s.positioning;
  d.caption = s.caption;
  return d;
}

}  // namespace reports
