// statements/register_screen.cpp: the statement register of one bank account: the browse
// of its statements with the panel under it, adding, editing, deleting, the documents of a
// statement and the imported statements.
// Reads KASA (current row); opens WYCIAG when the caller has not; deletes WYCIAG rows under
// the row's semaphore and record lock and logs each deletion (7504).
// On leaving it clears its scopes, closes WYCIAG when it opened it, and gives back the
// caller's area, screen, key help and colour set.
#include "data/tables.h"
#include "platform/db/dblib.h"
#include "platform/db/lockguard.h"
#include "platform/db/workarea.h"
#include "platform/rt/codepage.h"
#include "platform/rt/expr.h"
#include "platform/rt/numfmt.h"
#include "platform/rt/text.h"
#include "platform/rt/vars.h"
#include "platform/suite/registry/procedures.h"
#include "platform/suite/start/failures.h"
#include "platform/suite/start/uprawn.h"
#include "platform/term/keys.h"
#include "platform/term/terminal.h"
#include "platform/ui/browsesup.h"
#include "platform/ui/colours.h"
#include "platform/ui/guards.h"
#include "platform/ui/keytable.h"
#include "platform/ui/list_frame.h"
#include "platform/ui/menu.h"
#include "platform/ui/messages.h"
#include "platform/ui/statline.h"
#include "platform/ui/window.h"
#include "platform/ui/workarea_source.h"
#include "statements/operations.h"
#include "statements/statement_table.h"
#include "statements/statements.h"

namespace statements {

namespace {

// The screen's modes: bit 0 the JPK key, bit 1 the imported statements key.
constexpr int kModeJpk = 1;
constexpr int kModeImport = 2;

// These are the WYCIAG order numbers used by the screen. Order 1 gets the unconverted key as its
// scope below, and orders 2 to 4 get the _PL-converted prefix.
constexpr int kOrderByDate = 4, kOrderByName = 2, kOrderByNumber = 3;

// The 18 characters of this picture also give the width of both balance columns.
constexpr const char* kMoneyPicture = "999 999 999 999.99";

}  // namespace

// The order and caption of a browse column (1..6): the dates sort by date, the name by name,
// the number and the balances by number.
int register_column_order(int column) {
  // For example, columns 1 and 2 (the dates) give order 4, column 3 (the name) gives 2, and
  // columns 4 to 6 (the number and both balances) give 3.
  return column <= 2 ? kOrderByDate : column == 3 ? kOrderByName : kOrderByNumber;
}
std::string register_order_caption(int order) {
  // Any order other than 4 or 2, including 1, gets the number caption.
  return order == kOrderByDate   ? "Data pocza`tkowa, data kon`cowa, nazwa"
         : order == kOrderByName ? "Nazwa, data pocza`tkowa, data kon`cowa"
                                 : "Numer, data pocza`tkowa, data kon`cowa";
}

bool wyciagi(bool lJPK, const rt::Array& tab_dok_zapl, const rt::Value& dostep_pln,
             const rt::Value& dostep_wal, bool lImpWyc) {
  // The caller's area is restored on every return, including the failures below.
  ui::RestoreStep area_back([caller = db::selected_number()] { db::select_area(caller); });
  db::WorkArea* kasa = db::find_area("KASA");
  if (!kasa) return false;
  // WYCIAG is opened only when it is not open yet, and only then closed on leaving. A set the
  // caller opened stays open.
  const bool opened_here = !db::_TEST_OPEN("WYCIAG");
  bool opened = true;
  {
    // The wait box has its own block, so it is closed before any failure report.
    ui::WaitBox wait("przygotowanie danych ...");
    if (opened_here && !db::_OPEN_SET("WYCIAG", "S")) opened = false;
  }
  if (!opened) {
    suite::report_set_not_opened();
    return false;
  }
  ui::RestoreStep set_back([opened_here] {
    if (opened_here) db::_CLOSE_SET("WYCIAG");
  });
  db::WorkArea& w = *db::find_area("WYCIAG");
  const AccountKey key{rt::var_text("p_przds"), rt::var_text("p_zkld"),
                       kasa->get("numer_ks").text()};
  const std::string plain = key.prefix();
  const std::string prefix = rt::_PL(plain);
  // This is declared after set_back, so on leaving the scopes are cleared before the set is
  // closed.
  ui::RestoreStep scopes_back([&w] {
    for (int o = 1; o <= 4; ++o) {
      w.set_order(o);
      w.clear_scope(0);
      w.clear_scope(1);
    }
  });
  // Both ends of all four orders are scoped to this account, so switching the order never shows
  // another account's statements.
  for (int o = 1; o <= 4; ++o) {
    w.set_order(o);
    w.set_scope(0, rt::Value(o == 1 ? plain : prefix));
    w.set_scope(1, rt::Value(o == 1 ? plain : prefix));
  }
  const int p_query = rt::var_int("p_query", 2);
  // The import key needs both lImpWyc and a positive typwycbank on the KASA row.
  const bool import_key = lImpWyc && kasa->get("typwycbank").num().sign() > 0;
  // For example, JPK plus the import key gives mode 3. jpk_modes lets F6 work in modes 1 and 3,
  // and import_modes lets F2 work in 2 and 3.
  const int mode = (lJPK ? kModeJpk : 0) | (import_key ? kModeImport : 0);
  const ui::KeyModes jpk_modes = ui::in_modes({kModeJpk, kModeJpk | kModeImport});
  const ui::KeyModes import_modes = ui::in_modes({kModeImport, kModeJpk | kModeImport});

  ui::ColourGuard colours(ui::kSetBrowse);
  ui::K_NORM();
  ui::Window window(
      ui::kStyleTitled, 0, 0, term::DefRows() - 3, term::DefCols() - 1,
      "Bank: " + rt::sanitize_text(rt::ALLTRIM(kasa->get("skrot").text())) + " - lista wycia`go`w",
      ui::kSetFrame);

  // The panel stands under the list, both laid out from the screen's size.
  const auto panel = [] { return term::DefRows() - 8; };
  ui::Browse b(3, 2, term::DefRows() - 10, term::DefCols() - 3);
  b.screenPlace = [](int r, int c) { return ui::Place{3, 2, r - 10, c - 3}; };
  ui::WorkAreaSource src(w);
  ui::bind_prefix(b, src, [prefix] { return prefix; });
  const auto field = [&](const char* f) { return rt::sanitize_text(w.get(f).text()); };
  // Fixed widths: a width taken from the first row, or from the heading when there is none,
  // would put the headings elsewhere over an empty register than over a full one.
  const data::TableSpec* table = data::find_table("WYCIAG");
  const int money_width = static_cast<int>(std::string_view(kMoneyPicture).size());
  b.addColumn(fixed_column("Data pocz.", 10, [&] { return rt::DTOC(w.get("data_p").date()); }));
  b.addColumn(fixed_column("Data konc.", 10, [&] { return rt::DTOC(w.get("data_k").date()); }));
  b.addColumn(fixed_column("Nazwa", table->field("nazwa")->len, [&] { return field("nazwa"); }));
  b.addColumn(fixed_column("Numer", table->field("numer")->len, [&] { return field("numer"); }));
  b.addColumn(fixed_column(rt::_P("Saldo pocza`t."), money_width,
                           [&] { return rt::TRANSFORM(w.get("saldo_p"), kMoneyPicture); }));
  b.addColumn(fixed_column(rt::_P("Saldo kon`cowe"), money_width,
                           [&] { return rt::TRANSFORM(w.get("saldo_k"), kMoneyPicture); }));
  db::select_area(w.number());
  // The browse starts in date order, on the account's first statement.
  w.set_order(kOrderByDate);
  w.seek(rt::Value(prefix));
  const ui::ListFrame frame(b, ui::set_attr(ui::kSetBrowse, 1), [&] { ShowWyciag(panel()); });

  bool quit = false;
  ui::QuickSearch search;
  const auto current_key = [&]() -> std::optional<std::string> {
    // Order 0 has no key, so AFTER then gets nullopt.
    if (w.order() == 0) return std::nullopt;
    return w.key_value().text();
  };
  ui::KeyTable keys;
  keys.add({.keys = {term::K_ENTER}, .help = "Enter-Dokumenty", .handler = [&](int) {
              // Enter does nothing on an empty register. After the documents, WYCIAG is made the
              // selected area again.
              if (w.eof()) return;
              wyc::Dokumenty(tab_dok_zapl, dostep_pln, dostep_wal, w.get("data_p").date(),
                             w.get("data_k").date(), lJPK);
              db::select_area(w.number());
            }});
  keys.add({.keys = {term::K_F4}, .help = ",F4-Edycja wycia`gu", .handler = [&](int) {
              if (w.eof()) return;
              if (p_query > 1 && !ui::DECYZJA(true, "Czy dokonac` edycji wycia`gu bankowego?"))
                return;
              // The key from before the edit is given to AFTER to put the browse back.
              const auto at = current_key();
              DaneWyciag(panel(), false);
              db::select_area(w.number());
              ui::AFTER(b, at);
            }});
  keys.add({.keys = {term::K_INS}, .help = ",Ins-Nowy wycia`g", .handler = [&](int) {
              const bool empty = w.eof();
              // When p_query is 1 or lower, no question is asked unless the register is empty.
              // Declining on an empty register closes the screen, which stops the loop from
              // feeding Ins again.
              if (p_query > 1 || empty) {
                ui::Lines detail;
                if (empty)
                  detail = ui::Lines("Brak zdefiniowanych wycia`go`w bankowych dla banku!");
                if (!ui::DECYZJA(true, "Czy dodac` nowy wycia`g bankowy?", 0, 0, detail)) {
                  if (empty) quit = true;
                  return;
                }
              }
              DaneWyciag(panel(), true);
              db::select_area(w.number());
              ui::AFTER(b);
            }});
  keys.add({.keys = {term::K_DEL}, .help = ",Del-Usuwanie wycia`gu", .handler = [&](int) {
              // The register row goes; the bank documents made from the statement stay, and
              // an import of the statement again makes none a second time.
              if (w.eof() ||
                  !ui::DECYZJA(false, "Czy usuna`c` wycia`g bankowy?", 0, 0,
                               ui::Lines("Dokumenty bankowe wycia`gu pozostana` na rachunku.")))
                return;
              // The semaphore is taken first and then the record lock. If either is refused, the
              // row is left untouched.
              db::SemaphoreGuard held(w);
              if (!held) {
                ui::KOM3({"Wycia`g jest ux`ywany na innym stanowisku!"});
                return;
              }
              // The name is read before deletion, so both the log entry and the message can carry
              // it.
              const std::string nazwa = w.get("nazwa").text();
              {
                db::RecordLock lock(w);
                if (!lock) return ui::row_held_elsewhere();
                // A row deleted on another station between drawing and locking is reported, and
                // the browse moves off it.
                if (w.deleted()) {
                  ui::KOM3({"Wycia`g zostal` jux` usunie`ty na innym stanowisku!"});
                  ui::AFTER(b);
                  return;
                }
                w.delete_record();
                lock.release();
              }
              // The browse leaves the deleted row at once, so the next key is not dropped.
              ui::AFTER(b);
              // The deletion is logged under 7504 with the name padded to 40 characters.
              suite::RAPORT(7504, rt::PADR(nazwa, 40));
              // The confirmation is shown only when p_query is 1 or lower.
              if (p_query <= 1)
                ui::KOM3({rt::_P("Wycia`g bankowy ") + rt::sanitize_text(rt::ALLTRIM(nazwa)),
                          "zostal` usnie`ty!"});
            }});
  keys.add({.keys = {term::K_F6},
            .modes = jpk_modes,
            .needs = {"jpk_rap"},
            .help = ",F6-JPK",
            .handler = [&](int) {
              if (w.eof()) return;
              std::vector<rt::Value> none;
              // jpk_rap is called with no arguments, and WYCIAG is made the selected area again
              // afterwards.
              rt::call_procedure("jpk_rap", none);
              db::select_area(w.number());
            }});
  keys.add({.keys = {term::K_F2},
            .modes = import_modes,
            .needs = {suite::proc::ShImpWyc.name},
            .help = ",F2-Import wycia`go`w bankowych",
            .handler = [&](int) {
              suite::proc::ShImpWyc();
              db::select_area(w.number());
            }});
  keys.add({.keys = {term::K_RIGHT, term::K_LEFT}, .handler = [&](int k) {
              const auto at = current_key();
              if (k == term::K_RIGHT)
                ui::WPRAWO(b);
              else
                ui::WLEWO(b);
              // The order follows the new column: moving onto the name column (3) switches to
              // order 2.
              w.set_order(register_column_order(b.colPos()));
              ui::AFTER(b, at);
            }});
  keys.add({.keys = {term::K_CTRL_F3}, .handler = [&](int) {
              // The search is limited to the account's prefix, and the browse is redrawn only when
              // a row is found.
              if (ui::SZUK_LIN(src,
                               {[&] { return rt::DTOC(w.get("data_p").date()); },
                                [&] { return rt::DTOC(w.get("data_k").date()); },
                                [&] { return w.get("nazwa").text(); },
                                [&] { return w.get("numer").text(); }},
                               {" Data pocza`tkowa ", " Data kon`cowa ", " Nazwa ", " Numer "},
                               ui::KeyRange::prefix(prefix)))
                b.refreshAll();
            }});
  keys.add({.keys = {term::K_F10}, .handler = [&](int) {
              search.text.clear();
              // F10 clears the typed pattern and returns to the account's first statement in the
              // current order.
              w.seek(rt::Value(prefix));
              b.goTop();
              b.refreshAll();
            }});
  keys.add({.keys = {term::K_BS},
            .family = [](int k) { return k >= 32 && k <= 255; },
            .handler = [&](int k) { ui::quick_search(k, b, src, search, plain, true); }});
  keys.add({.keys = {term::K_ESC, term::K_CTRL_W},
            .family = [](int k) { return ui::K_CLOSE(k); },
            .help = ",Esc/Ctr+W/Ctrl+Enter-Wyjs`cie",
            .handler =
                [&](int) {
                  if (p_query > 1 && ui::DECYZJA(false, "Czy kontynuowac` przegla`d ?")) return;
                  quit = true;
                }});
  // The help line is built from the keys of this mode only, so F6 and F2 appear only where they
  // work.
  ui::StatLineGuard help(keys.help_line(mode));

  while (!quit) {
    const bool stable = ui::DBSTABILIZE(b);
    if (stable) {
      ShowWyciag(panel());
      ui::DAJ_WZORZEC(search.text, register_order_caption(w.order()));
    }
    int k = 0;
    // When the browse is stable and the register is empty, Ins is fed without reading a key, so an
    // empty register goes straight to the offer of a new statement.
    if (stable && w.eof()) {
      k = term::K_INS;
    } else {
      k = term::E_INKEY();
      // IFDELFRESH is checked only for keys read from the terminal, not for the fed Ins.
      if (ui::IFDELFRESH(b)) continue;
    }
    if (ui::OBS_OBIEKT(k, b)) continue;
    keys.dispatch(k, mode);
  }
  // Always true once WYCIAG has been opened.
  return true;
}

}  // namespace statements
