// platform/suite/dictionaries/slowniki.cpp: dictionary lists over the suite's one-text tables.
#include "platform/suite/dictionaries/slowniki.h"

#include <vector>

#include "platform/rt/text.h"
#include "platform/rt/vars.h"
#include "platform/suite/tables/area_use.h"
#include "platform/ui/get.h"
#include "platform/ui/menu.h"
#include "platform/ui/messages.h"

namespace suite {

namespace {

// The dictionary's text field: the first character field that is not a key of the unit.
int text_field(db::WorkArea& a) {
  // The comparison is on upper-cased names, so a field named "przeds" or "Zaklad" is also skipped.
  // When no field qualifies, -1 makes SLOWNIKI return false without a message.
  const auto& f = a.fields();
  for (size_t i = 0; i < f.size(); ++i) {
    std::string n = rt::UPPER(f[i].name);
    if (f[i].type == 'C' && n != "PRZEDS" && n != "ZAKLAD") return static_cast<int>(i);
  }
  return -1;
}

}  // namespace

bool SLOWNIKI(std::string& v, std::string_view table, std::string_view title,
              std::string_view /*ext*/, bool /*arg5*/, bool /*arg6*/) {
  AreaUse t(table);
  if (!t.ok()) {
    ui::KOM3("Nie mox`na otworzyc` sl`ownika " + std::string(table) + " !");
    return false;
  }
  int field = text_field(t.area());
  if (field < 0) return false;
  bool by_unit = t->field_index("przeds") >= 0;
  std::string unit = cur_przeds();
  // Order 1 is used when the table has index orders of its own, otherwise order 0.
  t->set_order(t->own_order_count() > 0 ? 1 : 0);
  std::vector<std::string> entries;
  for (t->go_top(); !t->eof(); t->skip(1)) {
    // The unit filter compares the stored przeds text with cur_przeds() as it stands, without
    // trimming either side.
    if (by_unit && t->get("przeds").text() != unit) continue;
    entries.push_back(rt::TRIM(t->get(field).text()));
  }
  if (entries.empty()) {
    ui::KOM3("Sl`ownik jest pusty !");
    return false;
  }
  // Matching is by prefix on upper-cased texts passed through _PL: typed "got" starts the list on
  // "Gotowka". Only the first match counts, and with no match the list starts on entry 1.
  std::string typed = rt::_PL(rt::_UPPER(rt::ALLTRIM(v)));
  int first = 1;
  if (!typed.empty()) {
    for (size_t i = 0; i < entries.size(); ++i)
      if (rt::_PL(rt::_UPPER(entries[i])).compare(0, typed.size(), typed) == 0) {
        first = static_cast<int>(i) + 1;
        break;
      }
  }
  ui::MenuArgs m;
  m.items = entries;
  m.first = first;
  m.title = std::string(title);
  m.help = "Enter-Wybo`r,Esc-Rezygnacja";
  int pick = ui::MENU(m);
  // Esc or no choice leaves v as it was.
  if (pick <= 0) return false;
  const std::string& chosen = entries[static_cast<size_t>(pick) - 1];
  // A v of 10 characters with the choice "Karta" becomes "Karta" padded to 10; a shorter v takes
  // the entry at its full length.
  v = v.size() > chosen.size() ? rt::PADR(chosen, static_cast<int>(v.size())) : chosen;
  return true;
}

bool _FORMA_PL() {
  rt::Value* var = rt::find_var("_forma_plat");
  // A missing or non-character _forma_plat starts the list from empty text, and nothing is then
  // written back to a variable.
  std::string v = var != nullptr && var->is_char() ? var->text() : std::string();
  if (!SLOWNIKI(v, "FORMA_PL", "Formy pl`atnos`ci", ".fpl")) return false;
  if (var != nullptr) *var = rt::Value(v);
  // The active get is refreshed only when it edits _FORMA_PLAT, so its screen buffer shows the
  // chosen form.
  if (ui::Get* g = ui::GETACTIVE(); g != nullptr && g->name() == "_FORMA_PLAT") {
    g->var_put(rt::Value(v));
    g->update_buffer();
  }
  return true;
}

}  // namespace suite
