// cashbank/entry_form.cpp: the screen procedures of the entry form.
// Reads DOKUMENT (the external type) and KASA (the desk's currency); writes no table.
#include "cashbank/entry_form.h"

#include "cashbank/entry_rules.h"
#include "data/tables.h"
#include "platform/db/dblib.h"
#include "platform/db/workarea.h"
#include "platform/rt/text.h"
#include "platform/suite/area_use.h"
#include "platform/suite/dokumenty.h"
#include "platform/term/terminal.h"
#include "platform/ui/colours.h"
#include "platform/ui/messages.h"
#include "platform/ui/window.h"

namespace cash {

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

}  // namespace cash
