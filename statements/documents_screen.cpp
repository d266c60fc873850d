// statements/documents_screen.cpp: the bank documents of one statement: the account's
// KASA_OBR rows booked within the statement's dates, with the detail panel of the current
// one, its counterparty's card and the entries it settled.
// Reads KASA and WYCIAG (current rows, WYCIAG's other statements of the account), KASA_OBR
// (order 2, filtered to the statement's own documents while the screen runs), KONTRAHE
// (order 1); writes nothing.
// Gives back the caller's area, screen, key help, colour set and KASA_OBR's filter.
#include <algorithm>

#include "data/tables.h"
#include "platform/db/dblib.h"
#include "platform/db/workarea.h"
#include "platform/rt/codepage.h"
#include "platform/rt/expr.h"
#include "platform/rt/numfmt.h"
#include "platform/rt/text.h"
#include "platform/rt/vars.h"
#include "platform/suite/counterparties/kontrah.h"
#include "platform/suite/entries/delmota.h"
#include "platform/suite/registry/procedures.h"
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

// True when one of the payment types serves an account of the currency: home-currency
// types for "PLN" and "PLZ", currency types for any other.
bool payment_type_serves(const std::string& waluta, const rt::Array& tab_dok_zapl,
                         const rt::Value& dostep_pln, const rt::Value& dostep_wal) {
  const std::string w = rt::ALLTRIM(waluta);
  const bool home = w == "PLN" || w == "PLZ";
  const rt::Value& flags = home ? dostep_pln : dostep_wal;
  if (!flags.is_array()) return false;
  const rt::Array& a = *flags.array();
  for (size_t i = 0; i < tab_dok_zapl.size() && i < a.size(); ++i)
    if (a[i].is_logical() && a[i].logical()) return true;
  return false;
}

namespace {

// The statement whose documents the screen shows, for the filter of KASA_OBR while it runs.
const StatementDocuments* shown_statement = nullptr;
constexpr const char* kOwnDocumentFilter = "WYC_DOK_WLASNY()";

void register_own_document_filter() {
  if (rt::has_procedure("WYC_DOK_WLASNY")) return;
  rt::register_procedure("WYC_DOK_WLASNY", [](std::span<rt::Value>) {
    db::WorkArea* obr = db::find_area("KASA_OBR");
    return rt::Value(!shown_statement || !obr || shown_statement->belongs(*obr));
  });
}

// The register's statement (WYCIAG's current row) when it belongs to the account shown.
StatementDocuments statement_shown(const std::string& numer_ks) {
  db::WorkArea* wyciag = db::find_area("WYCIAG");
  if (!wyciag || wyciag->eof() || wyciag->get("numer_ks").text() != numer_ks) return {};
  return StatementDocuments(*wyciag);
}

}  // namespace

namespace wyc {

bool Dokumenty(const rt::Array& tab_dok_zapl, const rt::Value& dostep_pln,
               const rt::Value& dostep_wal, rt::Date _dod, rt::Date _ddo, bool lJPK) {
  ui::RestoreStep area_back([caller = db::selected_number()] { db::select_area(caller); });
  db::WorkArea* kasa = db::find_area("KASA");
  db::WorkArea* obr = db::find_area("KASA_OBR");
  db::WorkArea* kontrahe = db::find_area("KONTRAHE");
  if (!kasa || !obr || !kontrahe) return false;
  const std::string waluta = kasa->get("waluta").text();
  bool serves = false;
  {
    ui::WaitBox wait("przygotowanie danych ...");
    serves = payment_type_serves(waluta, tab_dok_zapl, dostep_pln, dostep_wal);
  }
  if (!serves) {
    const std::string w = rt::ALLTRIM(waluta);
    ui::KOM3({"Brak dokumento`w o statusie \"zapl`ata\"",
              std::string("i statusie \"Czy dok. dewizowy:\" ustawionym na") +
                  (w == "PLN" || w == "PLZ" ? "\"Nie\"." : "\"Tak\"."),
              "Utwo`rz odpowiedni dokument w \"RIDOVUZE\"", "w opcji \"Zbiory/Dokumenty\" !"},
             0, 0, 3);
    return false;
  }

  ui::ColourGuard colours(ui::kSetBrowse);
  ui::K_NORM();
  const BankAccount acc = current_bank_account();
  const std::string p = rt::PADR(rt::var_text("p_przds"), 3) + rt::PADR(rt::var_text("p_zkld"), 2) +
                        acc.documents_prefix().substr(5);
  const ui::KeyRange range{p + rt::DTOS(_dod), p + rt::DTOS(_ddo)};
  ui::Window window(ui::kStyleTitled, 0, 0, term::DefRows() - 3, term::DefCols() - 1,
                    std::string("Dokumenty. ") +
                        (kasa->get("typ").text() == "k" ? "Kasa " : "Bank ") +
                        rt::sanitize_text(rt::ALLTRIM(kasa->get("skrot").text())) + " " + waluta +
                        " okres " + rt::DTOC(_dod) + " - " + rt::DTOC(_ddo),
                    ui::kSetFrame);
  ui::Browse b(3, 2, term::DefRows() - 12, term::DefCols() - 3);
  b.screenPlace = [](int r, int c) { return ui::Place{3, 2, r - 12, c - 3}; };
  ui::WorkAreaSource src(*obr);
  ui::bind_keyed(b, src, [range] { return range; });
  db::WorkArea& o = *obr;
  // Fixed widths, so that the headings stand where they stand over rows also while the list
  // is empty (under the message that the period has no documents).
  const data::TableSpec* table = data::find_table("KASA_OBR");
  // The number is as wide as the document browses show it (dm_szer_nr), as in the account's
  // own document list: at its full 50 characters the amount would stand off an 80-column
  // screen.
  const int nr_width = std::clamp(rt::var_int("dm_szer_nr", 20), 1, table->field("nr_dowodu")->len);
  const int symbol_width = table->field("dokument")->len + 1 + nr_width;
  constexpr int kShortNumber = 9;  // DAJ_NR_15's short form
  const int zewn_width = table->field("dok_zewn")->len + 1 + kShortNumber;
  constexpr const char* kAmountPicture = "@R999999999999.99";
  b.addColumn(fixed_column("Symbol i nr", symbol_width, [&] {
    return rt::sanitize_text(o.get("dokument").text() + "-" +
                             rt::PADR(rt::LEFT(o.get("nr_dowodu").text(), nr_width), nr_width));
  }));
  b.addColumn(fixed_column("Data", 10, [&] { return rt::DTOC(o.get("data_ksg").date()); }));
  b.addColumn(fixed_column("Dokum. zewn.", zewn_width, [&] {
    return rt::sanitize_text(
        o.get("dok_zewn").text() + "-" +
        suite::DAJ_NR_15(rt::ALLTRIM(o.get("nr_zewn").text()), kShortNumber, true));
  }));
  b.addColumn(fixed_column("Kwota", static_cast<int>(std::string_view(kAmountPicture).size()) - 2,
                           [&] { return rt::TRANSFORM(o.get("kwota"), kAmountPicture); }));
  // Only the statement's own documents: those that another statement of the register was
  // made from stay under it, also on a day the two share.
  const StatementDocuments own = statement_shown(kasa->get("numer_ks").text());
  const std::string caller_filter = o.filter_text();
  ui::RestoreStep filter_back([&o, &caller_filter, &own] {
    if (!own.sorts_out()) return;
    shown_statement = nullptr;
    o.set_filter(caller_filter);
  });
  if (own.sorts_out()) {
    register_own_document_filter();
    shown_statement = &own;
    o.set_filter(caller_filter.empty() ? std::string(kOwnDocumentFilter)
                                       : "(" + caller_filter + ") .and. " + kOwnDocumentFilter);
  }
  kontrahe->set_order(1);
  o.set_order(2);
  db::select_area(o.number());
  o.seek(rt::Value(range.from));
  b.goTop();
  // F6 runs JPK_WB in JPK mode only; elsewhere the line offers no key the screen refuses.
  ui::StatLineGuard help(std::string("F2-Dane,") + (lJPK ? "F6-JPK," : "") +
                         "Esc/Ctrl+W/Ctrl+Enter-Wyjs`cie");
  const ui::ListFrame frame(b, ui::set_attr(ui::kSetBrowse, 1));

  const int p_query = rt::var_int("p_query", 2);
  int panel = 0;
  ui::RestoreStep panel_back([&panel] { ui::ZWIN(panel); });
  bool quit = false;
  ui::QuickSearch search;
  const auto search_again = [&] {
    // A text that falls outside the statement puts the browse on the nearer end of it.
    const std::string key = p + search.text;
    if (key < range.from) {
      b.goTop();
    } else if (!o.seek(rt::Value(key)) || !range.contains(o.key_value().text())) {
      b.goBottom();
    }
    b.setRowPos(1);
    ui::USTAW_EOF(b);
    b.refreshAll();
  };
  ui::KeyTable keys;
  keys.add({.keys = {term::K_F2}, .handler = [&](int) { suite::SHOW_KONTRAH(12, true); }});
  keys.add(
      {.keys = {term::K_ALT_F2}, .needs = {suite::proc::show_delmota.name}, .handler = [&](int) {
         suite::proc::show_delmota();
         db::select_area(o.number());
       }});
  keys.add({.keys = {term::K_F6}, .needs = {"jpk_rap"}, .handler = [&](int) {
              if (!lJPK) return;
              std::vector<rt::Value> none;
              rt::call_procedure("jpk_rap", none);
              db::select_area(o.number());
            }});
  keys.add({.keys = {term::K_RIGHT}, .handler = [&](int) {
              if (b.colPos() >= b.colCount() - 1) return;
              const std::string at = o.key_value().text();
              ui::WPRAWO(b);
              search.text.clear();
              ui::AFTER(b, at);
            }});
  keys.add({.keys = {term::K_LEFT}, .handler = [&](int) {
              if (b.colPos() <= 1) return;
              const std::string at = o.key_value().text();
              ui::WLEWO(b);
              search.text.clear();
              ui::AFTER(b, at);
            }});
  keys.add({.keys = {term::K_F10}, .handler = [&](int) {
              search.text.clear();
              search_again();
            }});
  keys.add({.keys = {term::K_BS},
            .family = [](int k) { return k >= 32 && k <= 255; },
            .handler =
                [&](int k) {
                  if (search.take(k)) search_again();
                }});
  keys.add({.keys = {term::K_ESC, term::K_CTRL_W},
            .family = [](int k) { return ui::K_CLOSE(k); },
            .handler =
                [&](int) {
                  if (p_query > 1 && ui::DECYZJA(false, "Czy kontynuowac` przegla`d ?")) return;
                  quit = true;
                }});

  while (!quit) {
    const bool stable = ui::DBSTABILIZE(b);
    if (stable) {
      kontrahe->seek(rt::Value(rt::PADR(rt::var_text("p_przds"), 3) + o.get("kontrahent").text()));
      if (suite::proc::Show_dok.bound()) {
        ui::ZWIN(panel);
        panel = suite::proc::Show_dok(b.bottom() + 3);
        // The panel's lines are drawn anew at the next key; a resize meanwhile puts it under
        // the list, not over it.
        ui::place_window(panel, [](int r, int c) { return ui::Place{r - 10, 1, r - 4, c - 2}; });
      }
      ui::DAJ_WZORZEC(search.text, "Dzien`, symbol i nr");
      if (o.eof()) {
        ui::KOM3({"Brak dokumento`w dla zadanego okresu!"}, 0, 0, 3);
        break;
      }
    }
    const int k = term::E_INKEY();
    if (ui::IFDELFRESH(b)) continue;
    if (ui::OBS_OBIEKT(k, b)) continue;
    keys.dispatch(k, 0);
  }
  return true;
}

}  // namespace wyc
}  // namespace statements
