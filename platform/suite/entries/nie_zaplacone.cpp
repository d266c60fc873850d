// platform/suite/entries/nie_zaplacone.cpp: the chooser of a counterparty's unpaid entries.
// Reads DELMOTA (by counterparty: przeds + zaklad + kontrahent + oper_kier ...); writes only the
// caller's private `_Zaplaty_`.
#include <vector>

#include "data/tables.h"
#include "platform/rt/numfmt.h"
#include "platform/rt/text.h"
#include "platform/rt/vars.h"
#include "platform/suite/dictionaries/waluty.h"
#include "platform/suite/entries/delmota.h"
#include "platform/suite/tables/area_use.h"
#include "platform/term/terminal.h"
#include "platform/ui/menu.h"
#include "platform/ui/messages.h"
#include "platform/ui/window.h"

namespace suite {

namespace {

// One offered entry: its DELMOTA record, the menu line shown for it, whether it is the caller's
// named entry, and its currency, which the one-currency rule for marking checks.
struct Unpaid {
  uint32_t recno;
  std::string line;
  bool start;  // the entry the caller named
  std::string waluta;
};

// An entry is offered only if it passes every test: a paid one (zero do_zaplaty) only when
// a.zaplacone is set, only the asked symbol when one is given, and with split payment in bulk only
// entries with a nonzero kw_pod_doz. The caller's own condition is asked last, and only when set.
bool listed(db::WorkArea& d, const NieZaplaconeArgs& a) {
  if (!a.zaplacone && d.get("do_zaplaty").num().is_zero()) return false;
  if (!rt::ALLTRIM(a.symbol).empty() && d.get("dokument").text() != fit(a.symbol, 3)) return false;
  if (a.split_pay && a.zbiorczo && d.get("kw_pod_doz").num().is_zero()) return false;
  return !a.warunek || a.warunek();
}

std::string amount(const rt::Value& v) {
  return rt::TRANSFORM(v, "999 999 999.99");
}

// Walks the counterparty's entries under the key prefix and stops at the first key outside it; d
// is left in this order.
std::vector<Unpaid> collect(db::WorkArea& d, const NieZaplaconeArgs& a) {
  std::vector<Unpaid> rows;
  d.set_order(data::kDelmotaByCounterpartyDocument);
  // The counterparty is padded to the field's width so the prefix lines up with the key's
  // fixed-width layout; the direction takes one character.
  std::string prefix = cur_przeds() + cur_zaklad() +
                       fit(a.kontrahent, field_width(d, "kontrahent")) + fit(a.oper_kier, 1);
  for (d.seek(rt::Value(prefix)); !d.eof(); d.skip(1)) {
    if (d.key_value().text().compare(0, prefix.size(), prefix) != 0) break;
    if (!listed(d, a)) continue;
    std::string line = d.get("dokument").text() + " " + DAJ_NR_15(d.get("nr_dowodu").text(), 15) +
                       " " + rt::DTOC(d.get("data_dok").date()) + " " +
                       rt::DTOC(d.get("data_plat").date()) + " " + amount(d.get("do_zaplaty")) +
                       " " + d.get("waluta").text();
    if (a.split_pay) line += " " + amount(d.get("kw_pod_doz"));
    // The caller's named entry needs a nonblank number, the same symbol and trimmed number, and
    // the same date only when a date is given. If several rows match, the last one sets the cursor
    // below.
    bool start = !rt::ALLTRIM(a.nr_dowodu).empty() &&
                 d.get("dokument").text() == fit(a.dokument, 3) &&
                 rt::ALLTRIM(d.get("nr_dowodu").text()) == rt::ALLTRIM(a.nr_dowodu) &&
                 (a.data_dok.empty() || d.get("data_dok").date() == a.data_dok);
    rows.push_back({d.recno(), line, start, d.get("waluta").text()});
  }
  return rows;
}

// All home-currency codes count as one currency: two home codes always match, a home and a foreign
// code never do, and foreign codes match only by equal text.
bool same_currency(const std::string& a, const std::string& b) {
  if (is_home_currency(a) || is_home_currency(b)) return is_home_currency(a) && is_home_currency(b);
  return a == b;
}

bool other_currency_marked(const std::vector<Unpaid>& rows, const std::vector<bool>& marked,
                           const std::string& waluta) {
  for (size_t i = 0; i < rows.size(); ++i)
    if (marked[i] && !same_currency(rows[i].waluta, waluta)) return true;
  return false;
}

}  // namespace

// Returns false when DELMOTA cannot be opened, nothing is listed, or the menu is left with Esc.
// With marks, their record numbers go to _Zaplaty_; without marks, the picked entry becomes
// current in DELMOTA.
bool NIE_ZAPLACONE(const NieZaplaconeArgs& a) {
  AreaUse delm("DELMOTA");
  if (!delm.ok()) return false;
  std::vector<Unpaid> rows = collect(delm.area(), a);
  if (rows.empty()) {
    if (!a.brak.empty())
      ui::KOM3(a.brak);
    else
      ui::KOM3(a.zaplacone ? "Brak dokumento`w kontrahenta !"
                           : "Brak niezapl`aconych dokumento`w kontrahenta !");
    return false;
  }
  rt::Value* chosen_list = rt::find_var("_Zaplaty_");
  // Marking is offered only when the caller holds an array variable _Zaplaty_ to receive the
  // marks.
  bool can_mark = chosen_list != nullptr && chosen_list->is_array();
  std::vector<bool> marked(rows.size(), false);
  // Menu positions are 1-based: the cursor starts on the first row unless a row is the caller's
  // named entry.
  int current = 1;
  for (size_t i = 0; i < rows.size(); ++i)
    if (rows[i].start) current = static_cast<int>(i) + 1;

  int window = 0;
  bool mark_key = false;
  ui::MenuArgs m;
  m.title = a.zaplacone ? "Dokumenty kontrahenta" : "Dokumenty niezapl`acone";
  m.help =
      can_mark ? "Spacja-Zaznaczenie,Enter-Wybo`r,Esc-Rezygnacja" : "Enter-Wybo`r,Esc-Rezygnacja";
  m.window = &window;
  // A Space or Insert key, when marking is allowed, is recorded in mark_key so the loop can tell a
  // mark from a choice once MENU returns.
  m.key_fn = [&](int) {
    int k = term::LASTKEY();
    mark_key = can_mark && (k == ' ' || k == term::K_INS);
    return mark_key ? 1 : 2;
  };
  int pick = 0;
  for (;;) {
    m.items.clear();
    for (size_t i = 0; i < rows.size(); ++i)
      m.items.push_back(std::string(marked[i] ? "*" : " ") + rows[i].line);
    m.first = current;
    mark_key = false;
    pick = ui::MENU(m);
    // The loop ends on Esc (pick <= 0) or on any choice made without a mark key.
    if (!mark_key || pick <= 0) break;
    const size_t i = static_cast<size_t>(pick) - 1;
    // Entries marked together are one payment, and a payment has one currency: that of the
    // entries marked, or the one the caller's payment already has.
    const bool fixed = !rt::ALLTRIM(a.waluta).empty();
    // Only a new mark is checked for currency; removing a mark is always allowed.
    if (!marked[i] && (other_currency_marked(rows, marked, rows[i].waluta) ||
                       (fixed && !same_currency(rows[i].waluta, a.waluta))))
      ui::KOM3("Niezgodnos`c` walut. Wybierz inny dokument !");
    else
      marked[i] = !marked[i];
    // After a mark the cursor moves to the next row, or stays put on the last row: pick 3 of 3
    // stays at 3.
    current = pick < static_cast<int>(rows.size()) ? pick + 1 : pick;
  }
  ui::ZWIN(window);
  if (pick <= 0) return false;
  rt::Array recnos;
  for (size_t i = 0; i < rows.size(); ++i)
    if (marked[i]) recnos.push_back(rt::Value(static_cast<long>(rows[i].recno)));
  // Written even when empty, so a choice made with no marks leaves _Zaplaty_ as an empty array.
  if (can_mark) rt::set_var("_Zaplaty_", rt::Value(recnos));
  if (!recnos.empty()) return true;
  // With nothing marked, the picked row itself is the choice: DELMOTA is moved to it and keep_row
  // is asked to keep it there.
  delm->go_to(rows[static_cast<size_t>(pick) - 1].recno);
  delm.keep_row();
  return true;
}

}  // namespace suite
