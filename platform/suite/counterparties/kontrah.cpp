// platform/suite/counterparties/kontrah.cpp: the counterparty list and card over KONTRAHE.
// Reads KONTRAHE only. The list runs by short name, of all counterparties or of the group
// ("1" regular or "2" one-off) in the chosen-first order; its keys start with przeds.
#include "platform/suite/counterparties/kontrah.h"

#include <algorithm>

#include "data/tables.h"
#include "platform/db/dblib.h"
#include "platform/rt/text.h"
#include "platform/suite/counterparties/nadawca.h"
#include "platform/suite/registry/procedures.h"
#include "platform/suite/start/failures.h"
#include "platform/suite/tables/area_use.h"
#include "platform/term/terminal.h"
#include "platform/ui/browse.h"
#include "platform/ui/browsesup.h"
#include "platform/ui/colours.h"
#include "platform/ui/messages.h"
#include "platform/ui/statline.h"
#include "platform/ui/window.h"
#include "platform/ui/workarea_source.h"

namespace suite {

namespace {

constexpr int kSkrotLen = 10;

bool is_group(std::string_view g) {
  return g == "1" || g == "2";
}

// The list's key prefix and order for a group.
std::string list_prefix(std::string_view grupa) {
  return rt::_PL(cur_przeds()) + (is_group(grupa) ? std::string(grupa) : std::string());
}
int list_order(std::string_view grupa) {
  return is_group(grupa) ? data::kKontraheChosenByShortName : data::kKontraheByShortName;
}

std::string typed_key(std::string_view skrot) {
  return rt::_PL(rt::_UPPER(rt::TRIM(skrot)));
}

// KONTRAHE on the one counterparty of the list whose short name is the typed one; false
// when none or several carry it.
bool find_exact(db::WorkArea& k, const std::string& prefix, std::string_view skrot) {
  std::string t = rt::ALLTRIM(skrot);
  if (t.empty()) return false;
  std::string key = prefix + rt::_PL(fit(rt::_UPPER(t), kSkrotLen));
  if (!k.seek(rt::Value(key)) || k.eof()) return false;
  uint32_t found = k.recno();
  k.skip(1);
  bool twice = !k.eof() && k.key_value().text().compare(0, key.size(), key) == 0;
  k.go_to(found);
  return !twice;
}

std::string display(db::WorkArea& k, const char* field, int width) {
  return fit(k.get(field).text(), width);
}

// Shows the chosen counterparty's name where the caller's form wants it.
void show_name(db::WorkArea& k, const KontrahArgs& a) {
  if (!a.row || !a.col) return;
  int width = std::max(0, term::DefCols() - *a.col);
  ui::put_text(*a.row, *a.col, fit(rt::TRIM(k.get("nazwa").text()), std::min(width, 40)),
               ui::set_attr(ui::kSetDialog, ui::kBold));
}

// The menu of one counterparty on the list's current row. The register's tables that the
// list's caller has not opened are opened for the call; the list's order and row come back.
void counterparty_menu(db::WorkArea& k) {
  const int order = k.order();
  const uint32_t rec = k.recno();
  const std::string nr = k.get("kontrahent").text();
  {
    db::SelectionGuard area;
    if (!db::_OPEN_SET(proc::kRegisterTables, proc::kRegisterModes)) {
      report_set_not_opened();
      return;
    }
    db::select_area(k.number());
    proc::K_delmota(nr);
    db::_CLOSE_SET("DOKUMENT");
  }
  k.set_order(order);
  k.go_to(rec);
}

// The list window; true when the user chose (KONTRAHE then stands on the choice).
bool run_list(db::WorkArea& k, const KontrahArgs& a, const std::string& prefix,
              std::string_view skrot) {
  ui::WorkAreaSource src(k);
  ui::NA_GORE(src, prefix);
  if (src.eof()) {
    ui::KOM3("Brak kontrahento`w na lis`cie !");
    return false;
  }
  if (!rt::ALLTRIM(skrot).empty()) {
    src.seek(prefix + typed_key(skrot), true);
    if (src.eof() || src.key().compare(0, prefix.size(), prefix) != 0) ui::NA_DOL(src, prefix);
  }
  ui::ColourGuard colours(ui::kSetBrowse);
  ui::CursorGuard cursor;
  // In the browse the counterparty's own registers are one key away, once they are built.
  const bool menu = a.przegladanie && proc::K_delmota.bound();
  ui::StatLineGuard help(menu ? "Enter-Wybo`r,F2-Dane kontrahenta,F4-Delmotaunki kontrahenta,"
                                "litery-Szukanie,Esc-Rezygnacja"
                              : "Enter-Wybo`r,F2-Dane kontrahenta,litery-Szukanie,Esc-Rezygnacja");
  // Laid out from the screen's size, so a resized terminal lays the list out again.
  auto place = [&a](int rows, int cols) {
    int top = 3;
    if (a.tryb == 2 && a.row) top = std::clamp(*a.row + 1, 1, std::max(1, rows - 12));
    return ui::Place{top + 1, 2, rows - 5, cols - 3};
  };
  const ui::Place p = place(term::DefRows(), term::DefCols());
  const char* titles[] = {"Kontrahenci", "Kontrahenci stali", "Kontrahenci jednorazowi"};
  const std::string title = titles[a.grupa == "1" ? 1 : a.grupa == "2" ? 2 : 0] + a.etykieta;
  ui::Window w(ui::kStyleFrame, p.top - 1, p.left - 1, p.bottom + 1, p.right + 1, title,
               ui::kSetBrowse);
  ui::Browse b(p.top, p.left, p.bottom, p.right);
  b.screenPlace = place;
  ui::place_frame_around(w.handle(), b);
  b.setColorSpec(
      {ui::set_attr(ui::kSetBrowse, ui::kNormal), ui::set_attr(ui::kSetBrowse, ui::kBar)});
  b.addColumn(ui::_TBCOLUMNNEW(rt::_P("Skro`t"), [&] { return display(k, "skrot", kSkrotLen); }));
  b.addColumn(ui::_TBCOLUMNNEW("Nazwa", [&] { return display(k, "nazwa", 30); }));
  b.addColumn(ui::_TBCOLUMNNEW(rt::_P("Miejscowos`c`"), [&] { return display(k, "miasto", 16); }));
  b.addColumn(ui::_TBCOLUMNNEW("NIP", [&] { return fit(DAJ_NIP(k.get("nip").text()), 14); }));
  ui::bind_prefix(b, src, [&] { return prefix; });
  ui::QuickSearch q;
  for (;;) {
    ui::DBSTABILIZE(b);
    int key = term::INKEY(term::kWaitForever);
    // A counterparty gone at this key (deleted elsewhere, or taken back with a dead program's
    // change) is never chosen: the list stands again on one that is, and the key is dropped.
    if (ui::IFDELFRESH(b) || ui::OBS_OBIEKT(key, b)) continue;
    switch (key) {
      case term::K_ESC:
        return false;
      case term::K_ENTER:
      case term::K_CTRL_W:
        if (!k.eof()) return true;
        break;
      case term::K_F2:
        if (!k.eof()) SHOW_KONTRAH(12, true);
        break;
      case term::K_F4:
        if (menu && !k.eof()) {
          counterparty_menu(k);
          b.refreshAll();
        }
        break;
      default:
        if (key > 0 && key < 256 && key != term::K_BS)
          key = static_cast<unsigned char>(rt::_UPPER(std::string(1, static_cast<char>(key)))[0]);
        ui::quick_search(key, b, src, q, prefix, true, true);
        break;
    }
  }
}

}  // namespace

bool F1_KONTRAH() {
  return db::find_area("KONTRAHE") != nullptr;
}

bool F_KONTRAH(const KontrahArgs& a, std::string& skrot, std::string& nr) {
  AreaUse use("KONTRAHE");
  if (!use.ok()) {
    report_failure("Nie mox`na otworzyc` kartoteki kontrahento`w !", use.error());
    return false;
  }
  db::WorkArea& k = use.area();
  if (!k.set_order(list_order(a.grupa))) return false;
  std::string prefix = list_prefix(a.grupa);
  bool chosen = false;
  if (!a.przegladanie && !a.lista && rt::ALLTRIM(skrot).empty() && a.czy_pusty) {
    nr.clear();
    return true;
  }
  if (!a.przegladanie && !a.lista && find_exact(k, prefix, skrot))
    chosen = true;
  else if (!a.tylko_spr)
    chosen = run_list(k, a, prefix, a.przegladanie ? std::string_view() : skrot);
  if (!chosen) return false;
  skrot = k.get("skrot").text();
  nr = k.get("kontrahent").text();
  show_name(k, a);
  use.keep_row();
  return true;
}

void SHOW_KONTRAH(int row, bool wait) {
  db::WorkArea* k = db::find_area("KONTRAHE");
  if (k == nullptr || k->eof()) return;
  auto t = [&](const char* f) { return rt::TRIM(k->get(f).text()); };
  std::string kod = t("kod");
  if (kod.size() == 5) kod = kod.substr(0, 2) + "-" + kod.substr(2);
  std::string ulica = ulica_z_numerem(t("ulica"), t("nr_d"), t("nr_m"));
  struct Line {
    const char* label;
    std::string value;
  } lines[] = {{"Skro`t:", t("skrot") + "  (nr " + rt::ALLTRIM(t("kontrahent")) + ")"},
               {"Nazwa:", t("nazwa")},
               {"Adres:", ulica},
               {"", kod + " " + (t("poczta").empty() ? t("miasto") : t("poczta"))},
               {"NIP:", DAJ_NIP(t("nip")) + "   REGON: " + t("regon")},
               {"Telefon:", t("tel") + "   Faks: " + t("fax")},
               {"E-mail:", t("email")},
               {"Bank:", t("bank")},
               {"Konto:", t("konto")},
               {"Uwagi:", t("uwagi")}};
  const int n = static_cast<int>(std::size(lines));
  int top = std::clamp(row, 0, std::max(0, term::DefRows() - n - 3));
  ui::ColourGuard colours(ui::kSetDialog);
  ui::Window w(ui::kStyleTitled, top, 2, top + n + 1, term::DefCols() - 3, "Dane kontrahenta",
               ui::kSetDialog);
  int width = w.right() - w.left() - 14;
  for (int i = 0; i < n; ++i) {
    ui::say(top + 1 + i, w.left() + 2, lines[i].label);
    ui::put_text(top + 1 + i, w.left() + 12, fit(lines[i].value, width),
                 ui::set_attr(ui::kSetDialog, ui::kValue));
  }
  if (wait) term::INKEY(term::kWaitForever);
}

}  // namespace suite
