// cashbank/documents.cpp: the document browse of a cash desk or bank account (Dokumenty):
// the desk's documents of one working period with the details of the current one, and what
// is done with a document from there: deleting, printing, the transfer form, sending,
// its memo, its settlement entries; the key table of all three windows (the counterparty
// layout itself is in counterparty_layout.cpp).
// Reads KASA (the caller's row), KASA_OBR, KONTRAHE, DOKUMENT; writes KASA_OBR and KASA
// through the single delete and the sending, and the operations log.
// Holds a document's semaphore for a delete and for an editable memo. Gives back the
// caller's area, screen, key help and colours.
#include "cashbank/documents.h"

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cashbank/cashbank.h"
#include "cashbank/catalogue.h"
#include "cashbank/document_browse.h"
#include "cashbank/entry_form.h"
#include "cashbank/fields.h"
#include "cashbank/interaction.h"
#include "cashbank/records.h"
#include "cashbank/sending.h"
#include "cashbank/views.h"
#include "data/tables.h"
#include "platform/db/dblib.h"
#include "platform/db/keep_place.h"
#include "platform/db/lockguard.h"
#include "platform/db/unit.h"
#include "platform/rt/numfmt.h"
#include "platform/rt/text.h"
#include "platform/rt/vars.h"
#include "platform/suite/cash/druk_dok.h"
#include "platform/suite/cash/kasa_dok.h"
#include "platform/suite/cash/kasa_panels.h"
#include "platform/suite/counterparties/kontrah.h"
#include "platform/suite/entries/delmota.h"
#include "platform/suite/registry/procedures.h"
#include "platform/suite/start/uprawn.h"
#include "platform/suite/tables/area_use.h"
#include "platform/term/keys.h"
#include "platform/term/terminal.h"
#include "platform/ui/browsesup.h"
#include "platform/ui/choosers.h"
#include "platform/ui/colours.h"
#include "platform/ui/get.h"
#include "platform/ui/guards.h"
#include "platform/ui/keytable.h"
#include "platform/ui/memoedit.h"
#include "platform/ui/messages.h"
#include "platform/ui/statline.h"
#include "platform/ui/window.h"
#include "platform/ui/workarea_source.h"

namespace cash {

int column_order(int col, int kas_okr) {
  if (col == 1) return kas_okr == 2 ? data::kKasaObrByYear : data::kKasaObrByMonth;
  if (col == 2) return data::kKasaObrByDate;
  return data::kKasaObrByExternal;
}

std::string date_caption(int kas_okr) {
  return kas_okr == 2 ? "Mies., dzien`, symbol i nr" : "Dzien`, symbol i nr";
}

void DocumentBrowse::help() {
  ui::STATLINE(rt::SUBSTR(keys_.help_line(pane()), 2));
}

std::string DocumentBrowse::lower_base() const {
  // No counterparty under the upper window: a key that no document begins with.
  const std::string kontrahent =
      kontr_->eof() ? std::string(6, '\xFF') : kontr_->text("kontrahent");
  return desk_prefix(*kasa_) + kontrahent + mies_;
}

std::string DocumentBrowse::base(Pane p) const {
  switch (p) {
    case kCounterparties:
      return suite::cur_przeds();
    case kLower:
      return lower_base();
    default:
      return desk_prefix(*kasa_) + (all_periods() ? std::string() : mies_);
  }
}

// The counterparty orders hold their keys in the collation form, so the list is scoped
// with that form of the selection, as it is sought.
std::string DocumentBrowse::prefix(Pane p) const {
  const std::string k = base(p) + fk_war_[p];
  return p == kCounterparties ? rt::_PL(k) : k;
}

bool DocumentBrowse::seek(const std::string& tail) {
  const std::string k = base(pane()) + tail;
  if (pane() == kCounterparties) return kontr_->seek(rt::Value(rt::_PL(k)));
  return obr_->seek(rt::Value(k));
}

std::string& DocumentBrowse::remembered() {
  const size_t col = static_cast<size_t>(active_->colPos() - 1);
  switch (pane()) {
    case kCounterparties:
      return kontr_war_[std::min(col, kontr_war_.size() - 1)];
    case kLower:
      return lower_war_;
    default:
      return single_war_[std::min(col, single_war_.size() - 1)];
  }
}

std::string DocumentBrowse::caption() const {
  const int col = active_->colPos();
  if (pane() == kCounterparties) return counterparty_caption();
  if (pane() == kLower) return date_caption(kas_okr_);
  switch (col) {
    case 1:
      return "Symbol i nr";
    case 2:
      return date_caption(kas_okr_);
    default:
      return "Symbol i nr dok. zewn.";
  }
}

std::string DocumentBrowse::period_label() const {
  if (mies_.size() < 6) return mies_;
  const int month = std::stoi(mies_.substr(4, 2));
  std::string name;
  if (const rt::Value* t = rt::find_var("tab_mies"); t && t->is_array()) {
    const rt::Array& a = *t->array();
    if (month >= 1 && static_cast<size_t>(month) <= a.size() && a[month - 1].is_char())
      name = a[month - 1].text();
  }
  return name + " " + mies_.substr(0, 4);
}

void DocumentBrowse::run() {
  caller_area_back_ = [area = db::selected_number()] { db::select_area(area); };
  colour_set_back_ = [old = ui::K_SET_ZESTAW(ui::kSetBrowse)] { ui::K_SET_ZESTAW(old); };
  // The documents of a workstation that died saving them are not listed, totalled or printed.
  db::settle_orphans(db::PRZEDS_PATH());
  build();
  loop();
  screen_back_.run();
  statline_back_.run();
  caller_area_back_.run();
  colour_set_back_.run();
}

void DocumentBrowse::build() {
  const int rows = term::DefRows();
  const int cols = term::DefCols();
  kasa_ = db::find_area("KASA");
  obr_ = db::find_area("KASA_OBR");
  kontr_ = db::find_area("KONTRAHE");
  statline_back_ = [saved = ui::SAVESTATLINE()] { ui::RESTSTATLINE(saved); };
  saved_screen_ = term::screen().save(0, 0, rows - 2, cols - 1);
  screen_back_ = [this] {
    if (details_) ui::ZWIN(details_);
    close_frames();
    for (auto it = windows_.rbegin(); it != windows_.rend(); ++it) ui::ZWIN(*it);
    term::screen().restore(saved_screen_);
  };
  ui::K_NORM();
  const std::string skrot = rt::ALLTRIM(kasa_->text("skrot"));
  const std::string waluta = kasa_->text("waluta");
  const std::string heading = std::string("Dokumenty. ") +
                              (kasa_->text("typ") == "k" ? "Kasa " : "Bank ") + skrot + " " +
                              waluta + " " + period_label();
  windows_.push_back(
      ui::_ROZWIN(ui::kStyleTitled, 0, 0, rows - 3, cols - 1, heading, ui::kSetFrame));
  obr_src_ = std::make_unique<ui::WorkAreaSource>(*obr_);
  kontr_src_ = std::make_unique<ui::WorkAreaSource>(*kontr_);
  b1_ = std::make_unique<ui::Browse>(3, 2, rows - 12, cols - 3);
  b2_ = std::make_unique<ui::Browse>(rows - 12, 2, rows - 5, cols - 3);
  b3_ = std::make_unique<ui::Browse>(3, 2, rows - 15, cols - 3);
  // Laid out from the screen's size, so a resized terminal lays them out again.
  b1_->screenPlace = [](int r, int c) { return ui::Place{3, 2, r - 12, c - 3}; };
  b2_->screenPlace = [](int r, int c) { return ui::Place{r - 12, 2, r - 5, c - 3}; };
  b3_->screenPlace = [](int r, int c) { return ui::Place{3, 2, r - 15, c - 3}; };
  active_ = b1_.get();
  make_keys();
  help();
  add_document_columns();
  add_lower_columns();
  add_counterparty_columns();
  kontr_->set_order(data::kKontraheByCode);
  db::select_area("KASA_OBR");
  obr_->set_order(column_order(1, kas_okr_));
  obr_->seek(rt::Value(prefix(kSingle)));
  frame(*b1_);
}

void DocumentBrowse::add_document_columns() {
  ui::Browse& b = *b1_;
  b.headSep = "\xC4\xC2\xC4";
  b.colSep = " \xB3 ";
  b.freeze = 2;
  db::WorkArea* obr = obr_;
  // Widths are fixed: a period opened empty would otherwise size them by the headings.
  auto column = [&b](const char* heading, int width, std::function<std::string()> value) {
    ui::Column c = ui::_TBCOLUMNNEW(heading, std::move(value));
    c.width = std::max(width, static_cast<int>(std::string_view(heading).size()));
    b.addColumn(std::move(c));
  };
  column("Symbol i nr", 4 + szer_nr_, [this, obr] {
    return obr->text("dokument") + "-" +
           rt::PADR(rt::LEFT(obr->text("nr_dowodu"), szer_nr_), szer_nr_);
  });
  column("Data", 10, [obr] {
    rt::Value d = obr->get("data_ksg");
    return d.is_date() ? rt::DTOC(d.date()) : std::string(10, ' ');
  });
  column("Dokum. zewn.", 13, [obr] {
    return obr->text("dok_zewn") + "-" + suite::DAJ_NR_15(rt::TRIM(obr->text("nr_zewn")), 9, true);
  });
  column("Kwota", 15, [obr] { return rt::E_TRANSFOR(obr->get("kwota"), "999999999999.99"); });
  column("VAT (Split payment)", 15,
         [obr] { return rt::E_TRANSFOR(obr->get("kwota_vat"), "@R999999999999.99"); });
  ui::bind_prefix(b, *obr_src_, [this] { return prefix(kSingle); });
}

// The frame of a list is a window of its own, so that a resized screen lays it out with its
// list; a list keeps its frame until the layout changes.
void DocumentBrowse::frame(const ui::Browse& b) {
  for (const auto& [framed, handle] : frames_)
    if (framed == &b) return;
  const int handle = ui::_ROZWIN(ui::kStyleFrame, b.top() - 1, 1, b.bottom() + 1,
                                 term::DefCols() - 2, {}, ui::kSetBrowse);
  ui::place_frame_around(handle, b);
  frames_.emplace_back(&b, handle);
}

void DocumentBrowse::close_frames() {
  for (auto it = frames_.rbegin(); it != frames_.rend(); ++it) ui::ZWIN(it->second);
  frames_.clear();
}

// The inside of the titled frame, emptied for the other layout.
void DocumentBrowse::clear_body() {
  if (details_) ui::ZWIN(details_);
  details_ = 0;
  close_frames();
  term::screen().fill(1, 1, term::DefRows() - 4, term::DefCols() - 2, ' ',
                      ui::set_attr(ui::kSetFrame, ui::kNormal));
}

void DocumentBrowse::make_keys() {
  using K = ui::KeyRow;
  const ui::KeyModes all = ui::kAllModes;
  const ui::KeyModes single = ui::in_modes({kSingle});
  const ui::KeyModes upper = ui::in_modes({kCounterparties});
  const ui::KeyModes lower = ui::in_modes({kLower});
  const ui::KeyModes docs = ui::in_modes({kSingle, kLower});
  auto on = [this](void (DocumentBrowse::*fn)()) { return [this, fn](int) { (this->*fn)(); }; };
  auto doc = [this](auto fn) {
    return [this, fn](int) {
      if (!obr_->eof()) fn();
    };
  };
  auto kontrahent = [this](auto fn) {
    return [this, fn](int) {
      if (!kontr_->eof()) fn();
    };
  };
  keys_.add(K{{term::K_TAB}, {}, upper, {}, {}, ",Tab-Przel`a`cz", on(&DocumentBrowse::tab)});
  keys_.add(K{{term::K_TAB}, {}, lower, {}, {}, ",Tab-Przel`", on(&DocumentBrowse::tab)});
  keys_.add(K{{term::K_F2}, {}, single, {}, {}, ",F2-Dane", doc([this] {
                if (!kontr_->eof()) suite::SHOW_KONTRAH(term::DefRows() - 13, true);
              })});
  keys_.add(K{{term::K_F2}, {}, upper, {}, {}, ",F2-Dane o kontrahencie", kontrahent([] {
                suite::SHOW_KONTRAH(term::DefRows() - 13, true);
              })});
  keys_.add(K{{term::K_F2}, {}, lower, {}, {}, ",F2-Dane", doc([this] { lower_details(); })});
  keys_.add(K{
      {term::K_ENTER, term::K_F4}, {}, docs, {}, {}, ",Enter/F4-Edycja", doc([this] { edit(); })});
  keys_.add(K{{term::K_F3}, {}, docs, {}, {}, ",F3-Sel", on(&DocumentBrowse::selection)});
  keys_.add(K{{term::K_F3}, {}, upper, {}, {}, ",F3-Selekcja", on(&DocumentBrowse::selection)});
  keys_.add(K{{term::K_F6}, {}, docs, {}, {}, ",F6-Druk", doc([this] { print(); })});
  keys_.add(K{{term::K_F8}, {}, docs, {}, {}, ",F8-Przesyl`", doc([this] { send(); })});
  keys_.add(
      K{{term::K_F9}, {}, single, {}, {}, ",F9-2 okna", on(&DocumentBrowse::to_counterparties)});
  keys_.add(K{{term::K_F9}, {}, upper, {}, {}, ",F9-1 okno", on(&DocumentBrowse::to_single)});
  // A bank whose documents come from imported statements takes no new ones in the single
  // window, so its help offers no Ins there; the lower window takes the key and says why it
  // refuses.
  keys_.add(
      K{{term::K_INS}, {}, statement_import() ? lower : docs, {}, {}, ",Ins-Dod", [this](int) {
          add(false);
        }});
  keys_.add(K{{term::K_DEL}, {}, docs, {}, {}, ",Del-Kasuj", doc([this] { remove(); })});
  keys_.add(K{
      {term::K_ESC, term::K_CTRL_W}, {}, all, {}, {}, ",Esc-Wyjs`cie", on(&DocumentBrowse::leave)});
  keys_.add(K{{term::K_F7}, {}, docs, {"przel_zus"}, {}, {}, doc([this] { transfer(); })});
  keys_.add(K{{term::K_ALT_F2}, {}, docs, {}, {}, {}, doc([] { show_delmota(); })});
  keys_.add(K{{term::K_SH_F6}, {}, all, {}, {}, {}, on(&DocumentBrowse::balance)});
  keys_.add(K{{term::K_CTRL_F5}, {}, docs, {}, {}, {}, doc([this] { memo(); })});
  keys_.add(
      K{{term::K_CTRL_F5}, {}, upper, {}, {}, {}, kontrahent([this] { counterparty_memo(); })});
  keys_.add(K{{term::K_RIGHT}, {}, lower, {}, {}, {}, [this](int) { ui::WPRAWO(*b2_); }});
  keys_.add(K{{term::K_LEFT}, {}, lower, {}, {}, {}, [this](int) { ui::WLEWO(*b2_); }});
  keys_.add(K{{term::K_RIGHT}, {}, all, {}, {}, {}, [this](int) { column(true); }});
  keys_.add(K{{term::K_LEFT}, {}, all, {}, {}, {}, [this](int) { column(false); }});
  keys_.add(K{{term::K_CTRL_F3}, {}, docs, {}, {}, {}, on(&DocumentBrowse::column_search)});
  keys_.add(K{{term::K_CTRL_F3}, {}, upper, {}, {}, {}, on(&DocumentBrowse::counterparty_search)});
  keys_.add(K{{term::K_BS, term::K_F10},
              [](int key) { return key >= 32 && key <= 255; },
              all,
              {},
              {},
              {},
              [this](int key) { search(key); }});
}

void DocumentBrowse::show_details() {
  kontr_->set_order(data::kKontraheByCode);
  kontr_->seek(rt::Value(suite::cur_przeds() + obr_->text("kontrahent")));
  if (details_) ui::ZWIN(details_);
  details_ = Show_dok_below(*b1_);
}

void DocumentBrowse::loop() {
  while (!quit_) {
    const bool stable = ui::DBSTABILIZE(*active_);
    if (stable) {
      // An empty period shows an empty panel: the last document deleted goes with its panel.
      if (pane() == kSingle) show_details();
      if (pane() == kCounterparties) follow_counterparty();
      ui::DAJ_WZORZEC(q_.text, rt::_P(caption()));
      // The rule offers a new document: an empty counterparty window only reads keys.
      if (pane() != kCounterparties && active_->atEnd && active_->atEnd()) {
        if (!empty_window()) return;
        continue;
      }
    }
    const int key = term::E_INKEY();
    if (ui::IFDELFRESH(*active_)) continue;
    if (ui::OBS_OBIEKT(key, *active_)) continue;
    keys_.dispatch(key, pane());
  }
}

// The empty-list rule of a document window; false when the browse ends.
bool DocumentBrowse::empty_window() {
  if (statement_import()) {
    ui::KOM3({"Przypisano do banku wycia`g bankowy.", "Dokumenty moga` byc` dodawane tylko",
              "poprzez import wycia`gu!"});
    return false;
  }
  if (!suite::SPR_UPRAW("041", "f", "")) {
    ui::KOM3({"Brak dokumento`w.", "Nie posiadasz uprawnien` do ich dodania !"});
    return false;
  }
  // An empty window offers the add at once, without reading a key.
  add(true);
  return true;
}

bool DocumentBrowse::in_period() const {
  rt::Value d = obr_->get("data_ksg");
  if (!d.is_date()) return false;
  return period_text(d.date(), kas_okr_) == mies_;
}

void DocumentBrowse::selection() {
  const int cols = term::DefCols();
  std::string& chosen = fk_war_[pane()];
  std::string warunek = rt::PADR(chosen, 50);
  {
    ui::Window w(ui::kStyleTitled, 8, 7, 11, cols - 7, "Selekcja", ui::kSetDialog);
    ui::say(10, 9, "Selekcja:");
    ui::STATLINE("Enter/Ctrl_W-Potwierdzenie,Esc-Rezygnacja");
    ui::READ_PAR(10, 19, ui::ref(warunek), std::string(50, 'X'), nullptr, true);
    ui::STATLINE(-1);
  }
  if (term::LASTKEY() == term::K_ESC) return;
  ui::WorkAreaSource& s = source();
  const long at = s.recno();
  const std::string typed = rt::ALLTRIM(warunek);
  if (seek(typed)) {
    chosen = typed;
    q_ = ui::QuickSearch{typed, typed};
    remembered() = typed;
    nWhichRecno_ = 0;
    active_->goTop();
  } else {
    ui::KOM3("Brak danych spel`niaja`cych podany warunek selekcji !", 0, 0, 3);
    s.goTo(at);
  }
  active_->refreshAll();
}

bool DocumentBrowse::statement_import() const {
  const rt::Value t = kasa_->get("typwycbank");
  return t.is_number() && t.num().sign() != 0;
}

std::vector<std::string> DocumentBrowse::type_lines() const {
  std::vector<std::string> lines;
  for (const rt::Value& v : types_)
    if (v.is_char()) lines.push_back(v.text());
  return lines;
}

void DocumentBrowse::add(bool empty) {
  const bool lower = pane() == kLower;
  if (!suite::SPR_UPRAW("041", "f")) {
    // Nothing else would end an empty browse or leave an empty lower window.
    if (empty && lower)
      enter_counterparties();
    else if (empty)
      quit_ = true;
    return;
  }
  if (lower && statement_import()) {
    ui::KOM3({"Dokumenty bankowe mox`na wprowadzac` tylko wo`wczas",
              "gdy nie zostal` przypsany x`aden wycia`g bankowy!"},
             0, 0, 4);
    return;
  }
  std::vector<std::string> lines;
  if (empty)
    lines.push_back(std::string("   Brak dokumento`w ") +
                    (kasa_->text("typ") == "k" ? "kasowych" : "bankowych") + " w " +
                    period_label() + "r. !   ");
  if (lower)
    lines.push_back("Kontrahent: " + rt::ALLTRIM(kontr_->text("skrot")) + " " +
                    rt::LEFT(kontr_->text("nazwa"), 40));
  if ((p_query_ > 1 || empty) && !ui::DECYZJA(true, "Czy dodac` nowy dokument ?", 0, 0, lines)) {
    if (empty && lower) {
      ui::HILITE(*b2_, 1, true);
      ui::HILITE(*b2_, 3, true);
      enter_counterparties();
      nWhichRecno_ = 0;
      b3_->refreshAll();
    } else if (empty) {
      quit_ = true;
    }
    return;
  }
  if (!Dane_dok(true, lower, type_lines(), mies_, rec_popdane_)) {
    ui::AFTER(*active_);
    help();
    return;
  }
  // The form has put the cursor's row back; the list stands on the new document before
  // anything is asked about it, so that the highlight, the details and a Del right after
  // all take the document just saved.
  obr_->go_to(rec_popdane_);
  ui::AFTER(*active_);
  if (pane() == kSingle) show_details();
  // The windows closed since the list drew its caption gave that row back as it was before
  // the list opened.
  ui::DAJ_WZORZEC(q_.text, rt::_P(caption()));
  help();
  if (suite::SPR_UPRAW("042", "f", "") || suite::SPR_UPRAW("043", "f", "")) {
    // The question stands over the list that shows the new document, under the list's keys
    // rather than the closed form's picture.
    Przeslij(screen_interaction());
    ui::AFTER(*active_);
    help();
  }
}

void DocumentBrowse::edit() {
  if (!suite::SPR_UPRAW("0411", "f")) return;
  if (p_query_ > 1 && !ui::DECYZJA(true, "Czy dokonac` edycji dokumentu ?")) return;
  const std::string old_key = obr_src_->key();
  {
    db::SemaphoreGuard sem(*obr_);
    if (!sem) return ui::row_held_elsewhere();
    uint32_t none = 0;
    Dane_dok(false, pane() == kLower, type_lines(), mies_, none);
  }
  help();
  ui::AFTER(*active_, old_key);
}

void DocumentBrowse::remove() {
  if (!suite::SPR_UPRAW("0412", "f")) return;
  db::SemaphoreGuard sem(*obr_);
  if (!sem) return ui::row_held_elsewhere();
  // Only the document goes: the payments it made and its posting stay, and the question
  // says so.
  if (ui::DECYZJA(false, "Czy usuna`c` dokument ?", 0, 0, suite::co_zostaje_po_dokumencie(*obr_)) &&
      Dok_Usun()) {
    sem.release();
    // Dok_Usun stands on the row before the deleted one; when there was none it already
    // stands on the row that followed, with BOF set.
    if (!obr_->bof()) obr_->skip(1);
    suite::RAPORT(7500, "ok !");
    if (p_query_ > 2) ui::KOM3("Dokument zostal` usunie`ty !", 0, 0, 3);
  }
  help();
  // The row after the deleted one may lie past the window's rows (the period's or the
  // counterparty's last document was deleted): the window settles on one of its own.
  ui::AFTER(*active_);
}

void DocumentBrowse::print() {
  suite::DRUK_DOK(kasa_->text("waluta"));
  help();
  active_->refreshCurrent();
}

void DocumentBrowse::transfer() {
  if (kasa_->text("waluta") != "PLN") {
    ui::KOM3("Wydruk przelewu mox`liwy tylko dla polskiej waluty !", 0, 0, 3);
    return;
  }
  const std::optional<rt::Decimal> nr = rt::Decimal::parse(rt::ALLTRIM(obr_->text("kontrahent")));
  if (!nr || nr->is_zero()) {
    ui::KOM3("Wydruk przelewu mox`liwy tylko dla kontrahenta nie 'pustego' !", 0, 0, 3);
    return;
  }
  // The direction of the document's own type: a drawn amount column may have left DOKUMENT
  // on another row.
  if (type_direction(obr_->text("dokument")) == "s") {
    ui::KOM3("Wydruk przelewu mox`liwy tylko dla dokumento`w wypl`at !", 0, 0, 3);
    return;
  }
  suite::proc::przel_zus(true);
  help();
  active_->refreshCurrent();
}

void DocumentBrowse::send() {
  if (!suite::SPR_UPRAW("042", "f", "") && !suite::SPR_UPRAW("043", "f", "")) {
    ui::KOM3("Operator nie posiada uprawnien` do przesyl`u");
    return;
  }
  Przeslij(screen_interaction());
  help();
  active_->refreshCurrent();
}

void DocumentBrowse::balance() {
  if (!suite::SPR_UPRAW("044", "f")) return;
  term::CLEAR_KEYBOARD();
  suite::STAN_KASY();
}

void DocumentBrowse::memo() {
  const std::string heading = "Dokument: " + rt::ALLTRIM(obr_->text("dokument")) + " " +
                              rt::ALLTRIM(obr_->text("nr_dowodu"));
  db::SemaphoreGuard sem(*obr_);
  // Without the document's edit right the memo is shown as for a row held elsewhere.
  const bool editable = sem && suite::SPR_UPRAW("0411", "f", "");
  ui::EDYT_OPIS_FIELD("kasa_obr->opis", heading, !editable);
}

void DocumentBrowse::column(bool to_right) {
  if (pane() == kCounterparties) return counterparty_column(to_right);
  const int col = b1_->colPos();
  if (to_right ? col >= b1_->colCount() : col <= 1) return;
  const std::optional<std::string> key =
      obr_->eof() ? std::nullopt : std::optional<std::string>(obr_src_->key());
  const bool pop_kolumna = !all_periods() || in_period();
  const int next = col + (to_right ? 1 : -1);
  b1_->setColPos(next);
  fk_war_[kSingle] = remembered();
  q_ = ui::QuickSearch{fk_war_[kSingle], fk_war_[kSingle]};
  if (next <= 3) obr_->set_order(column_order(next, kas_okr_));
  if (fk_war_[kSingle].empty() && pop_kolumna)
    ui::AFTER(*b1_, key);
  else
    b1_->goTop();
  b1_->refreshAll();
}

void DocumentBrowse::search(int key) {
  if (key == term::K_F10) {
    q_.text = q_.floor;
    seek(q_.text);
    active_->goTop();
    active_->refreshAll();
    return;
  }
  ui::quick_search(key, *active_, source(), q_, base(pane()), pane() == kCounterparties, true);
}

void DocumentBrowse::column_search() {
  auto field = [this](const char* f) {
    return [this, f]() -> std::string {
      rt::Value v = obr_->get(f);
      if (v.is_date()) return rt::DTOS(v.date());
      if (v.is_number()) return rt::ALLTRIM(rt::STR(v.num(), 15, 2));
      return v.is_char() ? v.text() : std::string();
    };
  };
  std::vector<std::function<std::string()>> values;
  for (const char* f : {"dokument", "nr_dowodu", "data_ksg", "dok_zewn", "nr_zewn", "data_zewn",
                        "kwota", "operator", "tresc", "uwagi"})
    values.push_back(field(f));
  const std::vector<std::string> titles = {" Symbol dok. ",   " Nr dok. ",
                                           " Data wpr. ",     " Symbol dok. zewn. ",
                                           " Nr dok. zewn. ", " Data dok. zewn. ",
                                           " Kwota ",         " Operator ",
                                           " Opis ",          " Uwagi "};
  if (ui::SZUK_LIN(*obr_src_, values, titles, ui::KeyRange::prefix(prefix(pane()))))
    active_->refreshAll();
}

void DocumentBrowse::leave() {
  if (p_query_ > 1 && ui::DECYZJA(false, "Czy kontynuowac` przegla`d ?")) return;
  quit_ = true;
}

std::vector<std::string> unusable_types_message(std::string_view waluta) {
  return {"Brak dokumento`w o statusie \"zapl`ata\"",
          std::string("i statusie \"Czy dok. dewizowy:\" ustawionym na") +
              (waluta == "PLN" ? "\"Nie\"." : "\"Tak\"."),
          "Utwo`rz odpowiedni dokument w \"RIDOVUZE\"", "w opcji \"Zbiory/Dokumenty\" !"};
}

rt::Value Dokumenty(const Catalogue& catalogue) {
  db::WorkArea* kasa = db::find_area("KASA");
  // The browse works in the list's table set; without it there is nothing to show.
  if (kasa == nullptr || kasa->eof() || db::find_area("KASA_OBR") == nullptr ||
      db::find_area("KONTRAHE") == nullptr)
    return rt::Value(false);
  rt::Array types;
  {
    ui::WaitBox wait("przygotowanie danych ...");
    types =
        desk_types(catalogue, kasa->text("waluta"), kasa->text("dok_przyj"), kasa->text("dok_wyd"));
  }
  if (types.empty()) {
    ui::KOM3(unusable_types_message(kasa->text("waluta")), 0, 0, 3);
    return rt::Value(false);
  }
  const int kas_okr = rt::var_int("kas_okr");
  std::string mies;
  if (kas_okr == 1) {
    int mc = 0;
    if (!ui::WYB_OKRESU(0, 0, mc, true)) return rt::Value();
    mies =
        rt::STRZERO(rt::Decimal(ui::_ROK(mc)), 4) + rt::STRZERO(rt::Decimal(ui::_MIESIAC(mc)), 2);
  } else {
    const rt::Value d = rt::var_exists("qel_data") ? rt::get_var("qel_data") : rt::Value();
    const rt::Date day = d.is_date() && !d.date().empty() ? d.date() : rt::BIEZ_DATE();
    mies = rt::STRZERO(rt::Decimal(day.year()), 4);
  }
  DocumentBrowse browse(std::move(types), mies);
  browse.run();
  return rt::Value(true);
}

}  // namespace cash
