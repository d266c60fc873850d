// cashbank/entry_form.cpp: the screen procedures of the entry form.
// Reads DOKUMENT (the external type) and KASA (the desk's currency); writes no table.
#include "cashbank/entry_form.h"

#include "cashbank/entry_rules.h"
#include "data/tables.h"
#include "platform/db/dblib.h"
#include "platform/db/workarea.h"
#include "platform/rt/numfmt.h"
#include "platform/rt/text.h"
#include "platform/suite/area_use.h"
#include "platform/suite/delmota.h"
#include "platform/suite/dokumenty.h"
#include "platform/suite/kasa_dok.h"
#include "platform/suite/kontrah.h"
#include "platform/suite/waluty.h"
#include "platform/term/terminal.h"
#include "platform/ui/colours.h"
#include "platform/ui/get.h"
#include "platform/ui/messages.h"
#include "platform/ui/window.h"

namespace cash {
namespace {

std::string desk_text(const char* field) {
  db::WorkArea* kasa = db::find_area("KASA");
  if (kasa == nullptr) return {};
  rt::Value v = kasa->get(field);
  return v.is_char() ? rt::TRIM(v.text()) : std::string();
}

// A bank in the home currency has the split-payment row above the external document.
bool pln_bank() {
  const std::string w = desk_text("waluta");
  return desk_text("typ") == "b" && (w == "PLN" || w == "PLZ");
}

bool has_counterparty(const EntryValues& v) {
  return !rt::VAL(v.kontrahent).is_zero();
}

void redraw_active() {
  if (ui::Get* g = ui::GETACTIVE()) g->update_buffer();
}

// F3/F4: an unpaid entry of the counterparty fills the external document (and, on the
// amount, the amount and the VAT part proposed).
void choose_unpaid(int x, EntryValues& v, rt::Decimal& kw_pod_r, bool f4, bool on_amount) {
  suite::AreaUse delm("DELMOTA");
  if (!delm.ok()) {
    ui::KOM3("Nie mox`na otworzyc` rejestru rozrachunko`w !", 0, 0, 3);
    return;
  }
  db::WorkArea& d = delm.area();
  suite::NieZaplaconeArgs a;
  a.oper_kier = unpaid_direction(f4, v.oper_kier);
  if (rt::TRIM(a.oper_kier).empty()) a.oper_kier = "s";
  a.kontrahent = v.kontrahent;
  a.symbol = on_amount ? std::string() : v.dok_zewn;
  const std::string waluta = desk_text("waluta");
  const rt::Date data_ksg = v.data_ksg;
  a.warunek = [&d, waluta, data_ksg] {
    const rt::Value w = d.get("waluta");
    return unpaid_offered(d.get("do_zaplaty").num(), d.get("data_dok").date(),
                          w.is_char() ? rt::TRIM(w.text()) : std::string(), data_ksg, waluta);
  };
  a.dokument = v.dok_zewn;
  a.nr_dowodu = v.nr_zewn;
  a.data_dok = v.data_zewn;
  if (!suite::NIE_ZAPLACONE(a)) return;
  v.dok_zewn = d.get("dokument").text();
  v.nr_zewn = d.get("nr_dowodu").text();
  v.data_zewn = d.get("data_dok").date();
  const term::Attr input = ui::set_attr(ui::kSetDialog, 5);
  if (on_amount) {
    v.kwota = d.get("do_zaplaty").num().abs();
    kw_pod_r = d.get("kw_pod_doz").num();
    ui::put_text(x + 6, 13, rt::TRANSFORM(rt::Value(v.kwota), "9 999 999 999.9999"), input);
  }
  const int row = x + (pln_bank() ? 10 : 8);
  ui::put_text(row, 16, rt::_P(v.dok_zewn), input);
  ui::put_text(row, 31, rt::_P(suite::DAJ_NR_15(v.nr_zewn)), input);
  ui::put_text(row, 60, rt::DTOC(v.data_zewn), input);
  redraw_active();
}

}  // namespace

bool Spr_dok_zewn(bool walid, int x, std::string& delmota, std::string& dok_zewn) {
  if (!walid && rt::TRIM(dok_zewn).empty()) return true;
  db::WorkArea* kasa = db::find_area("KASA");
  const std::string waluta =
      kasa != nullptr && kasa->get("waluta").is_char() ? rt::TRIM(kasa->get("waluta").text()) : "";
  suite::AreaUse dok("DOKUMENT");
  if (!dok.ok()) {
    ui::KOM3("Nie mox`na otworzyc` tabeli typo`w dokumento`w !", 0, 0, 3);
    return false;
  }
  // The caller's scope is lifted and put back: the type is sought among all of the
  // enterprise's and branch's types.
  dok.see_all();
  dok->set_order(data::kDokumentBySymbol);
  const std::string prefix = suite::cur_przeds() + suite::cur_zaklad();
  bool found = false;
  if (!rt::TRIM(dok_zewn).empty()) found = dok->seek(rt::Value(prefix + suite::fit(dok_zewn, 3)));
  const auto field = [&](const char* f) {
    rt::Value v = dok->get(f);
    return v.is_char() ? v.text() : std::string();
  };
  if (walid || external_needs_list(found, field("delmota"))) {
    suite::DAJ_DOKUM(10, 5, dok_zewn, "");
    if (term::LASTKEY() == 27) return false;
    if (dok->eof()) return false;
  }
  const std::vector<std::string> fault =
      external_type_fault(field("delmota"), field("dewizy"), waluta);
  if (!fault.empty()) {
    ui::KOM3(fault, 0, 0, 3);
    return false;
  }
  dok_zewn = field("dokument");
  delmota = field("delmota");
  ui::put_text(x + 8, 16, rt::_P(dok_zewn), ui::set_attr(ui::kSetDialog, 3));
  return true;
}

void K_plac_za(int x, EntryValues& v, std::string& szablon, rt::Decimal& kw_pod_r,
               const std::vector<std::string>& tab_dok_zapl) {
  const ui::Get* g = ui::GETACTIVE();
  if (g == nullptr) return;
  const int key = term::LASTKEY();
  if (key != -1 && key != -2 && key != -3) return;
  const std::string& name = g->name();
  db::SelectionGuard selection;
  if (name == "_DOKUMENT") {
    if (suite::KAS_SPR_DOK(true, v.dokument, v.oper_kier, v.nr_dowodu, szablon, tab_dok_zapl))
      redraw_active();
  } else if (name == "_DOK_ZEWN" && key == -1 && has_counterparty(v)) {
    if (Spr_dok_zewn(true, pln_bank() ? x + 2 : x, v.delmota, v.dok_zewn)) redraw_active();
  } else if (name == "_SKROT") {
    if (!suite::F1_KONTRAH()) return;
    suite::KontrahArgs a;
    a.grupa = key == -1 ? "" : key == -2 ? "1" : "2";
    a.czy_pusty = true;
    a.row = x + 4;
    a.col = 28;
    if (suite::F_KONTRAH(a, v.skrot, v.kontrahent)) redraw_active();
  } else if ((name == "_DOK_ZEWN" || name == "_KWOTA") && key != -1 && has_counterparty(v)) {
    choose_unpaid(x, v, kw_pod_r, key == -3, name == "_KWOTA");
  } else if (name == "_PLN") {
    std::string waluta;
    suite::ED_WALUT(waluta);
  }
}

}  // namespace cash
