// statements/list_screen.cpp: the list of imported statements of one bank account, its
// panel, and the deletion of a statement from it.
// Reads KASA (current row), WYC_BANK; opens and closes WYC_BANK and WYC_B_PO; deletes
// through delete_statement (its semaphore and locks; a refusal is told). On leaving it
// closes the account orders of KONTRAHE and erases their files, and gives back the caller's
// area, screen, key help and colour set.
#include "data/tables.h"
#include "platform/db/dblib.h"
#include "platform/db/workarea.h"
#include "platform/rt/codepage.h"
#include "platform/rt/numfmt.h"
#include "platform/rt/text.h"
#include "platform/rt/vars.h"
#include "platform/suite/start/failures.h"
#include "platform/term/keys.h"
#include "platform/term/terminal.h"
#include "platform/ui/browsesup.h"
#include "platform/ui/colours.h"
#include "platform/ui/guards.h"
#include "platform/ui/keytable.h"
#include "platform/ui/list_frame.h"
#include "platform/ui/menu.h"
#include "platform/ui/messages.h"
#include "platform/ui/progress.h"
#include "platform/ui/statline.h"
#include "platform/ui/window.h"
#include "platform/ui/workarea_source.h"
#include "statements/import_write.h"
#include "statements/matching.h"
#include "statements/operations.h"
#include "statements/statements.h"

namespace statements {

namespace {

std::string show(const std::string& s) {
  return rt::sanitize_text(s);
}

// The statement number as the format's ":28C:" tag gives it (five digits, a slash and five
// more); a longer one is shown whole in the panel as the statement's name. The stored field's
// forty characters would push the other columns off the list.
constexpr int kNumerShown = 11;
// The texts of the dialect column.
constexpr int kDialectTextWidth = 18;

std::string money(const rt::Value& v) {
  return rt::TRANSFORM(v, "999 999 999 999.99");
}

}  // namespace

AccountKey current_account() {
  db::WorkArea* kasa = db::find_area("KASA");
  return AccountKey{rt::var_text("p_przds"), rt::var_text("p_zkld"),
                    kasa ? kasa->text("numer_ks") : std::string()};
}

// Draws the panel in the five rows under the list and always returns true: a frame from
// DefRows()-8 to DefRows()-3, its inside blanked, then the current WYC_BANK row's name, account,
// currency, dates and balances. On a 25-row screen the frame takes rows 17 to 22 and the text rows
// 18 to 21. Without a WYC_BANK area nothing is drawn.
bool DaneWyc() {
  db::WorkArea* h = db::find_area("WYC_BANK");
  if (!h) return true;
  ui::ColourGuard colours(ui::kSetDialog);
  const int r = term::DefRows() - 8;
  const int right = term::DefCols() - 2;
  ui::draw_frame(r, 1, term::DefRows() - 3, right, false, ui::set_attr(ui::kSetDialog, 1));
  const term::Attr a = ui::set_attr(ui::kSetDialog, 1);
  // Blanking every inner row first keeps a longer text of the previous row from showing after a
  // move.
  for (int row = r + 1; row < term::DefRows() - 3; ++row)
    ui::put_text(row, 2, std::string(static_cast<size_t>(right - 2), ' '), a);
  // At the end of the table, as in an empty list, only the empty frame stays.
  if (h->eof()) return true;
  ui::put_text(r + 1, 2, rt::_P("Nazwa: "), a);
  ui::put_text(r + 1, 9, show(h->text("nazwa")), a);
  ui::put_text(r + 2, 2, rt::_P("Numer rachunku: "), a);
  ui::put_text(r + 2, 18, show(h->text("nr_rach")), a);
  ui::put_text(r + 2, 59, rt::_P("Waluta: "), a);
  ui::put_text(r + 2, 67, show(h->text("waluta")), a);
  ui::put_text(r + 3, 2, rt::_P("Data pocza`tkowa: "), a);
  ui::put_text(r + 3, 19, rt::DTOC(h->get("data_p").date()), a);
  ui::put_text(r + 3, 32, rt::_P("Data kon`cowa: "), a);
  ui::put_text(r + 3, 46, rt::DTOC(h->get("data_k").date()), a);
  ui::put_text(r + 4, 2, rt::_P("Saldo pocza`tkowe: "), a);
  ui::put_text(r + 4, 20, money(h->get("saldo_p")), a);
  ui::put_text(r + 4, 41, rt::_P("Saldo kon`cowe: "), a);
  ui::put_text(r + 4, 56, money(h->get("saldo_k")), a);
  return true;
}

// Lists the current account's statements until the user leaves. The RestoreSteps run in reverse
// order of declaration, so the window closes first, then the account orders are dropped, then
// WYC_BANK's set is closed, and the caller's area is selected last. Returns false only when the
// set could not be opened.
bool ShImpWyc() {
  ui::RestoreStep area_back([caller = db::selected_number()] { db::select_area(caller); });
  bool opened = false;
  {
    ui::WaitBox wait("przygotowanie danych ...");
    opened = db::_OPEN_SET("WYC_BANK | WYC_B_PO", "SS");
  }
  if (!opened) {
    suite::report_set_not_opened();
    return false;
  }
  ui::RestoreStep set_back([] { db::_CLOSE_SET("WYC_BANK"); });
  // The account orders built by the matching live as long as the list.
  ui::RestoreStep orders_back([] {
    if (db::WorkArea* k = db::find_area("KONTRAHE")) drop_account_orders(*k, db::PRZEDS_PATH());
  });
  // Dereferenced without a check: reached only after the set opened.
  db::WorkArea& h = *db::find_area("WYC_BANK");
  const AccountKey key = current_account();
  const std::string prefix = key.prefix();
  // Order 1 begins with the account key, which bind_prefix and the seek below use to keep the list
  // to this account's rows.
  h.set_order(1);
  // p_query defaults to 2. Above 1, Ins and Esc ask first. Below 2, a deletion is reported.
  const int p_query = rt::var_int("p_query", 2);

  ui::ColourGuard colours(ui::kSetBrowse);
  ui::K_NORM();
  db::WorkArea* kasa = db::find_area("KASA");
  const std::string skrot = kasa ? rt::ALLTRIM(kasa->text("skrot")) : std::string();
  ui::RestoreStep window(
      [w = ui::_ROZWIN(ui::kStyleTitled, 0, 0, term::DefRows() - 2, term::DefCols() - 1,
                       "Bank: " + skrot + " - lista zaimportowanych wycia`go`w", ui::kSetFrame)] {
        ui::ZWIN(w);
      });
  ui::StatLineGuard help(
      "Ins-Import nowego wycia`gu,Enter/F4-Przegla`d operacji wycia`gu,Del-Usuwanie "
      "wycia`gu,Esc/Ctr+W/Ctrl+Enter-Wyjs`cie");

  // The list ends at DefRows()-10, so its frame at DefRows()-9 sits just above the panel's frame
  // at DefRows()-8.
  ui::Browse b(3, 2, term::DefRows() - 10, term::DefCols() - 3);
  // Laid out from the screen's size, so a resized terminal lays it out again.
  b.screenPlace = [](int r, int c) { return ui::Place{3, 2, r - 10, c - 3}; };
  ui::WorkAreaSource src(h);
  ui::bind_prefix(b, src, [prefix] { return prefix; });
  // The balance columns take the stored field's width so that every value fits.
  const int saldo_width = data::find_table("WYC_BANK")->field("saldo_p")->len;
  b.addColumn(fixed_column("Numer", kNumerShown, [&] { return show(h.text("numer")); }));
  b.addColumn(fixed_column("Data pocz.", 10, [&] { return rt::DTOC(h.get("data_p").date()); }));
  b.addColumn(fixed_column("Data konc.", 10, [&] { return rt::DTOC(h.get("data_k").date()); }));
  b.addColumn(fixed_column(rt::_P("Typ wycia`gu"), kDialectTextWidth, [&] {
    return dialect_text(static_cast<int>(h.get("typ").num().to_int64()));
  }));
  b.addColumn(fixed_column(rt::_P("Saldo pocza`t."), saldo_width, [&] {
    return rt::PADL(h.get("saldo_p").num().to_string(), saldo_width);
  }));
  b.addColumn(fixed_column(rt::_P("Saldo kon`cowe"), saldo_width, [&] {
    return rt::PADL(h.get("saldo_k").num().to_string(), saldo_width);
  }));
  // Selected and positioned on the account's first row before the frame and the panel are drawn
  // from it.
  db::select_area(h.number());
  h.seek(rt::Value(prefix));
  // Keeps the panel's painter with the frame, so a resize draws DaneWyc again at the new size.
  const ui::ListFrame frame(b, ui::set_attr(ui::kSetBrowse, 1), [] { DaneWyc(); });

  bool quit = false;
  ui::QuickSearch search;
  ui::KeyTable keys;
  // With an empty list the question always comes, and refusing it quits, because the loop below
  // presses Ins by itself while the list is empty.
  keys.add({.keys = {term::K_INS}, .handler = [&](int) {
              const bool empty = h.eof();
              if (p_query > 1 || empty) {
                ui::Lines detail;
                if (empty)
                  detail = ui::Lines("Brak zaimportowanych wycia`go`w bankowych dla banku!");
                if (!ui::DECYZJA(true, "Czy zaimportowac` nowy wycia`g bankowy?", 0, 0, detail)) {
                  if (empty) quit = true;
                  return;
                }
              }
              WycImport();
              // The import may leave another area or order selected, so both are set back before
              // the list is refreshed.
              db::select_area(h.number());
              h.set_order(1);
              ui::AFTER(b);
            }});
  keys.add({.keys = {term::K_ENTER, term::K_F4}, .handler = [&](int) {
              if (h.eof()) return;
              WycOperacje();
              db::select_area(h.number());
              h.set_order(1);
              ui::AFTER(b);
            }});
  keys.add(
      {.keys = {term::K_DEL}, .handler = [&](int) {
         // Nothing happens at the end of the list or when the user refuses.
         if (h.eof() || !ui::DECYZJA(false, "Czy usuna`c` wycia`g bankowy?")) return;
         std::string nazwa;
         Deletion done = Deletion::Gone;
         // A file the system refuses takes the deletion back and is told once the wait box
         // has closed; the list stays on its row.
         if (!suite::written_or_told("Wycia`g nie zostal` usunie`ty.", [&] {
               ui::WaitBox wait("usuwanie pozycji wycia`gu...");
               ui::RestoreStep bar([p = ui::INITPROGRES()] { ui::ZWIN(p); });
               done = delete_statement(nazwa, [](size_t d, size_t t) {
                 ui::GOPROGRES(static_cast<long long>(d), static_cast<long long>(t));
               });
             }))
           return;
         // A row or table held elsewhere leaves the list as it was, with a message.
         if (done == Deletion::RowHeld) return ui::row_held_elsewhere();
         if (done == Deletion::TableHeld) {
           ui::KOM3(tables_held_elsewhere());
           return;
         }
         // Refreshed before the messages, so the list no longer shows the statement.
         ui::AFTER(b);
         // Gone is read as already deleted on another station. Any other result is a deletion done
         // here, reported only when p_query is below 2.
         if (done == Deletion::Gone) {
           ui::KOM3("Wycia`g zostal` jux` usunie`ty na innym stanowisku!");
           return;
         }
         if (p_query < 2)
           ui::KOM3({rt::_P("Wycia`g bankowy ") + show(rt::ALLTRIM(nazwa)), "zostal` usnie`ty!"});
       }});
  keys.add({.keys = {term::K_RIGHT, term::K_LEFT}, .handler = [&](int k) {
              // The current key is kept so the list returns to the same row after its columns
              // shift.
              std::string at = h.key_value().text();
              if (k == term::K_RIGHT)
                ui::WPRAWO(b);
              else
                ui::WLEWO(b);
              ui::AFTER(b, at);
            }});
  keys.add({.keys = {term::K_CTRL_F3}, .handler = [&](int) {
              // Searches the four fields within the account's key range and refreshes only when
              // the search reports true.
              if (ui::SZUK_LIN(src,
                               {[&] { return rt::DTOC(h.get("data_p").date()); },
                                [&] { return rt::DTOC(h.get("data_k").date()); },
                                [&] { return h.text("nazwa"); }, [&] { return h.text("numer"); }},
                               {" Data pocza`tkowa ", " Data kon`cowa ", " Nazwa ", " Numer "},
                               ui::KeyRange::prefix(prefix)))
                b.refreshAll();
            }});
  keys.add({.keys = {term::K_F10}, .handler = [&](int) {
              // Clears the quick-search text along with the move to the top.
              search.text.clear();
              b.goTop();
              b.refreshAll();
            }});
  keys.add({.keys = {term::K_BS},
            .family = [](int k) { return k >= 32 && k <= 255; },
            .handler = [&](int k) { ui::quick_search(k, b, src, search, prefix, true, true); }});
  keys.add({.keys = {term::K_ESC, term::K_CTRL_W},
            .family = [](int k) { return ui::K_CLOSE(k); },
            .handler =
                [&](int) {
                  // Answering yes keeps the list open; otherwise, or when p_query is 1 or less,
                  // the loop ends.
                  if (p_query > 1 && ui::DECYZJA(false, "Czy kontynuowac` przegla`d ?")) return;
                  quit = true;
                }});

  // The panel and the search pattern are redrawn only once the list is stable. An empty stable
  // list acts as Ins. OBS_OBIEKT handles its keys before the table does.
  while (!quit) {
    const bool stable = ui::DBSTABILIZE(b);
    if (stable) {
      DaneWyc();
      ui::DAJ_WZORZEC(search.text, "Numer wycia`gu");
    }
    int k = 0;
    if (stable && h.eof()) {
      k = term::K_INS;
    } else {
      k = term::E_INKEY();
      // A key after which IFDELFRESH returns true starts the loop again without dispatching it.
      if (ui::IFDELFRESH(b)) continue;
    }
    if (ui::OBS_OBIEKT(k, b)) continue;
    keys.dispatch(k, 0);
  }
  // Always true once the user has left.
  return true;
}

}  // namespace statements
