// cashbank/kasa_list.cpp: the list of cash desks or bank accounts (Kasa): the registers of
// one kind of the current enterprise and branch with their detail panel, and the way into
// everything done with a register.
// Reads KASA, DOKUMENT (the payment-type catalogue); writes KASA through the register
// forms, the balance set by hand, the deletion of a register and the VAT account.
// Opens its table set for its whole run; holds a register's semaphore for an edit, the
// balance dialog and a deletion. Gives back the caller's area, screen, key help and colours.
#include "cashbank/kasa_list.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cashbank/catalogue.h"
#include "cashbank/documents.h"
#include "cashbank/records.h"
#include "cashbank/removal.h"
#include "cashbank/vat_account.h"
#include "data/tables.h"
#include "platform/db/dblib.h"
#include "platform/db/lockguard.h"
#include "platform/db/unit.h"
#include "platform/rt/numfmt.h"
#include "platform/rt/text.h"
#include "platform/rt/vars.h"
#include "platform/suite/cash/kasa_forms.h"
#include "platform/suite/cash/kasa_panels.h"
#include "platform/suite/registry/procedures.h"
#include "platform/suite/start/failures.h"
#include "platform/suite/start/uprawn.h"
#include "platform/suite/tables/area_use.h"
#include "platform/term/keys.h"
#include "platform/term/terminal.h"
#include "platform/ui/browse.h"
#include "platform/ui/browsesup.h"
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
namespace {

// Modes of the key table: a list without the statement keys, and a bank list of this program.
constexpr int kModePlain = 0;
// Keys marked for banks (F2 statements, Ctrl+F2 import, Ctrl+F9 VAT account) are dispatched only
// in this mode, which mode() picks when statements_ is set.
constexpr int kModeStatements = 1;

// run() takes the caller's area, open() opens the table set and builds the catalogue, build() lays
// out the windows and the browse, and loop() reads keys until quit_ and dispatches them through
// keys_ by mode. Each RestoreStep is filled as its resource is taken, and run() runs them in a
// fixed order at the end.
class KasaList {
 public:
  // statements_ holds only for a bank list ("b") when qelconfig is "DELMOTA"; such a list then
  // uses cTyp_ "w", which selects DANE_BANK1 as the register form and is what SHOW_KASA is given.
  KasaList(std::string m_typ, bool lJPK) : m_typ_(std::move(m_typ)), jpk_(lJPK) {
    statements_ = m_typ_ == "b" && rt::var_text("qelconfig") == "DELMOTA";
    cTyp_ = statements_ ? "w" : m_typ_;
    p_query_ = rt::var_int("p_query", 2);
  }
  void run();

 private:
  std::string pz() const { return suite::cur_przeds() + suite::cur_zaklad(); }
  // The KASA key scope: enterprise, branch, the list's kind, then the current selection text. The
  // browse, the seeks and the line search all use it in collation form (_PL).
  std::string prefix() const { return pz() + m_typ_ + fk_war_; }
  bool cash_desks() const { return m_typ_ == "k"; }
  const char* kind_word() const { return cash_desks() ? "kasy" : "banku"; }
  int mode() const { return statements_ ? kModeStatements : kModePlain; }
  bool open();
  void build();
  void loop();
  void make_keys();
  void help() { ui::STATLINE(rt::SUBSTR(keys_.help_line(mode()), 2)); }
  std::optional<std::string> old_key();
  void call_form(bool dodaj);

  void selection();
  void edit();
  void add(bool empty);
  void remove();
  void balance();
  void balance_by_hand();
  void recompute();
  void vat_account();
  void documents();
  void column(bool right);
  void memo();
  void search(int key);
  void column_search();
  void import_statements();
  void leave();

  std::string m_typ_;
  bool jpk_ = false;
  bool statements_ = false;
  std::string cTyp_;
  // Above 1, edits, additions, balance changes and leaving ask first; above 2, a balance set by
  // hand is also confirmed with a message.
  int p_query_ = 2;
  bool quit_ = false;

  // Built from DOKUMENT in open(). Its tab_dok_zapl and access flags go to the statements
  // procedure, and an empty catalogue keeps the list from opening.
  Catalogue cat_;
  // The selection text kept per column (index 0 for the short name, 1 for the name), so moving
  // between columns brings back that column's scope into fk_war_.
  std::array<std::string, 2> a_fk_war_;
  std::string fk_war_;
  ui::QuickSearch q_;
  ui::KeyTable keys_;

  db::WorkArea* kasa_ = nullptr;
  std::unique_ptr<ui::WorkAreaSource> src_;
  std::unique_ptr<ui::Browse> b_;
  // Windows opened by build(); screen_back_ closes them newest first and then repaints the saved
  // screen.
  std::vector<int> windows_;
  term::Region saved_screen_;

  ui::RestoreStep caller_area_back_;
  ui::RestoreStep table_set_back_;
  ui::RestoreStep colour_set_back_;
  ui::RestoreStep dok_order_back_;
  ui::RestoreStep screen_back_;
  ui::RestoreStep statline_back_;
};

bool right(const char* code) {
  return suite::SPR_UPRAW(code, "f");
}

void KasaList::run() {
  // The caller's selected area is captured before anything else, so it is put back even when
  // open() fails.
  caller_area_back_ = [area = db::selected_number()] { db::select_area(area); };
  if (open()) {
    // The balances a workstation that died saving a document left moved are put back first.
    db::settle_orphans(db::PRZEDS_PATH());
    build();
    loop();
  }
  // The steps run whether or not open() succeeded. The screen goes back before the tables close,
  // and the colours go back last.
  screen_back_.run();
  statline_back_.run();
  dok_order_back_.run();
  table_set_back_.run();
  caller_area_back_.run();
  colour_set_back_.run();
}

// The table set and the catalogue; false when the list does not open.
bool KasaList::open() {
  // PRZEDS, the enterprises, lives in the installation directory: it is opened from there
  // beside the set (the JPK work needs it), and closed with it.
  const std::string set =
      std::string(
          "NAGLOWEK | DOKUMENT | DELMOTA | WALUTY | PLATNOSC | ODSETKI | KSIEGA | "
          "BAD_OPIS | ZAKLAD_S | KONTRAHE | OPIS | ZAKLAD | ") +
      (jpk_ ? "SKARBOWY | " : "") + "KASA | KASA_OBR | PRZELWEZ | WYCIAG";
  {
    ui::WaitBox wait("przygotowanie danych ...");
    // The mode text has one character for each table of the set: 17 with SKARBOWY for JPK, 16
    // without.
    if (!db::_OPEN_SET(set, std::string(jpk_ ? 17 : 16, 'S'))) {
      suite::report_set_not_opened();
      return false;
    }
    table_set_back_ = [] { db::_CLOSE_SET("NAGLOWEK"); };
    // PRZEDS is opened only for JPK and only when no area of that name is open yet. One opened
    // elsewhere is not closed here.
    if (jpk_ && db::find_area("PRZEDS") == nullptr) {
      try {
        db::open_area(db::install_dir() + "/PRZEDS", "PRZEDS");
      } catch (const std::exception& e) {
        suite::report_failure("Nie mox`na otworzyc` tabel danych.", e);
        return false;
      }
      // The first step is dismissed rather than run, so the set stays open. The new step closes
      // PRZEDS, then the set.
      table_set_back_.dismiss();  // replaced, not run
      table_set_back_ = [] {
        db::close_area("PRZEDS");
        db::_CLOSE_SET("NAGLOWEK");
      };
    }
    // K_SET_ZESTAW returns the colour set it replaces, and that value is captured so the step can
    // reinstate it.
    colour_set_back_ = [old = ui::K_SET_ZESTAW(ui::kSetBrowse)] { ui::K_SET_ZESTAW(old); };
    // The catalogue is in the order of the symbols: DOKUMENT's order 1, whatever order the
    // table opened with (put back when the list closes).
    db::WorkArea* dok = db::find_area("DOKUMENT");
    // The order is captured before it is changed, so the restore step puts back the order the
    // table opened with.
    dok_order_back_ = [dok, order = dok->order()] { dok->set_order(order); };
    dok->set_order(data::kDokumentBySymbol);
    cat_ = build_catalogue(*dok);
  }
  // An empty catalogue ends the list here; run() still runs the restore steps that open() filled.
  if (cat_.empty()) {
    ui::KOM3({"Brak dokumento`w o statusie \"zapl`ata\".",
              "Utwo`rz odpowiedni dokument w \"RIDOVUZE\"", "w opcji \"Zbiory/Dokumenty\" !"});
    return false;
  }
  return true;
}

void KasaList::build() {
  const int rows = term::DefRows();
  const int cols = term::DefCols();
  // The status line and the whole screen are saved before the first window opens, so the restore
  // steps can return to the state the caller left.
  statline_back_ = [saved = ui::SAVESTATLINE()] { ui::RESTSTATLINE(saved); };
  saved_screen_ = term::screen().save(0, 0, rows - 1, cols - 1);
  screen_back_ = [this] {
    for (auto it = windows_.rbegin(); it != windows_.rend(); ++it) ui::ZWIN(*it);
    term::screen().restore(saved_screen_);
  };
  windows_.push_back(ui::_ROZWIN(ui::kStyleTitled, 0, 0, rows - 3, cols - 1,
                                 cash_desks() ? "Kasy" : "Banki", ui::kSetFrame));
  make_keys();
  help();
  kasa_ = db::find_area("KASA");
  db::select_area("KASA");
  // The list starts in short-name order, matching column 1; column() switches to the name order
  // for column 2.
  kasa_->set_order(data::kKasaByShortName);
  src_ = std::make_unique<ui::WorkAreaSource>(*kasa_);
  // The browse ends 17 rows above the screen's bottom. The detail panel (SHOW_KASA) and the
  // register forms are drawn at b_->bottom() + 2, below it.
  b_ = std::make_unique<ui::Browse>(3, 2, rows - 17, cols - 3);
  // Laid out from the screen's size, so a resized terminal lays it out again.
  b_->screenPlace = [](int r, int c) { return ui::Place{3, 2, r - 17, c - 3}; };
  b_->headSep = "\xC4\xC2\xC4";
  b_->colSep = " \xB3 ";
  // Returns a column reader for field f. Past the end it yields an empty string instead of reading
  // a row.
  auto cell = [this](const char* f) {
    return [this, f] { return kasa_->eof() ? std::string() : kasa_->get(f).text(); };
  };
  b_->addColumn(ui::_TBCOLUMNNEW(rt::_P("Skro`t"), cell("skrot")));
  b_->addColumn(ui::_TBCOLUMNNEW("Nazwa", cell("nazwa")));
  b_->addColumn(ui::_TBCOLUMNNEW("Waluta", cell("waluta")));
  // The keys are in collation form, so the scope is too: a selection with a Polish letter
  // would otherwise be found and then show an empty list.
  ui::bind_prefix(*b_, *src_, [this] { return rt::_PL(prefix()); });
  // The cursor is placed on the first row of the scope before the frame is drawn around the
  // browse.
  kasa_->seek(rt::Value(rt::_PL(prefix())));
  windows_.push_back(ui::_ROZWIN(ui::kStyleFrame, b_->top() - 1, 1, b_->bottom() + 1, cols - 2, {},
                                 ui::kSetBrowse));
  ui::place_frame_around(windows_.back(), *b_);
}

void KasaList::make_keys() {
  using K = ui::KeyRow;
  const ui::KeyModes all = ui::kAllModes;
  const ui::KeyModes banks = ui::in_modes({kModeStatements});
  // Adapts a member with no arguments to the handler form, dropping the key code.
  auto on = [this](void (KasaList::*fn)()) { return [this, fn](int) { (this->*fn)(); }; };
  keys_.add(K{{term::K_ENTER}, {}, all, {}, {}, ",Enter-Dokumenty", on(&KasaList::documents)});
  keys_.add(K{{term::K_F2},
              {},
              banks,
              {"wyciagi"},
              {},
              std::string(",F2-Wycia`gi bankowe") + (jpk_ ? " (JPK)" : ""),
              [this](int) {
                // Needs the register's edit right "011". Afterwards the help line and all rows are
                // redrawn.
                if (!right("011")) return;
                suite::proc::wyciagi(jpk_, cat_.tab_dok_zapl, rt::Value(cat_.dostep_pln),
                                     rt::Value(cat_.dostep_wal), true);
                help();
                b_->refreshAll();
              }});
  keys_.add(K{{term::K_CTRL_F2},
              {},
              banks,
              {"ShImpWyc"},
              {},
              ", Ctrl+F2-Import wycia`go`w bankowych",
              on(&KasaList::import_statements)});
  keys_.add(K{{term::K_CTRL_F5}, {}, all, {}, {}, ",Ctrl+F5-Opis", on(&KasaList::memo)});
  keys_.add(K{{term::K_F3}, {}, all, {}, {}, ",F3-Sel.", on(&KasaList::selection)});
  keys_.add(K{{term::K_F4}, {}, all, {}, {}, ",F4-Edycja", on(&KasaList::edit)});
  keys_.add(K{{term::K_INS}, {}, all, {}, {}, ",Ins-", [this](int) { add(false); }});
  keys_.add(K{{term::K_DEL}, {}, all, {}, {}, ",Del-", on(&KasaList::remove)});
  keys_.add(K{{term::K_F6, term::K_F7, term::K_F8},
              {},
              all,
              {"G_kasa"},
              {},
              ",F6/F7/F8/F9-Raporty",
              [this](int key) {
                // F8 needs right "012", F6 and F7 need "02". The first argument is true for F7 and
                // F8, and the second is 1 only for F8.
                const char* code = key == term::K_F8 ? "012" : "02";
                if (kasa_->eof() || !right(code)) return;
                suite::proc::G_kasa(key != term::K_F6, key == term::K_F8 ? 1 : 0);
                help();
                b_->refreshAll();
              }});
  keys_.add(K{{term::K_F9}, {}, all, {"Daj_kwoty"}, {}, {}, on(&KasaList::recompute)});
  keys_.add(K{{term::K_SH_F6}, {}, all, {}, {}, {}, on(&KasaList::balance)});
  keys_.add(K{{term::K_CTRL_F9},
              {},
              banks,
              {},
              {},
              ",Ctrl+F9-Wyliczanie stanu konta VAT",
              on(&KasaList::vat_account)});
  keys_.add(
      K{{term::K_ESC, term::K_CTRL_W}, {}, all, {}, {}, ",Esc-Wyjs`cie", on(&KasaList::leave)});
  keys_.add(K{{term::K_RIGHT}, {}, all, {}, {}, {}, [this](int) { column(true); }});
  keys_.add(K{{term::K_LEFT}, {}, all, {}, {}, {}, [this](int) { column(false); }});
  keys_.add(K{{term::K_CTRL_F3}, {}, all, {}, {}, {}, on(&KasaList::column_search)});
  // Backspace, F10 and any key code from 32 to 255 (the filter) go to the quick search.
  keys_.add(K{{term::K_BS, term::K_F10},
              [](int key) { return key >= 32 && key <= 255; },
              all,
              {},
              {},
              {},
              [this](int key) { search(key); }});
}

void KasaList::loop() {
  while (!quit_) {
    const bool stable = ui::DBSTABILIZE(*b_);
    // The detail panel and the search pattern are redrawn only once the browse has settled, not
    // while rows are still being painted.
    if (stable) {
      suite::SHOW_KASA(b_->bottom() + 2, cTyp_);
      ui::DAJ_WZORZEC(q_.text, b_->colPos() == 1 ? "Skro`t" : "Nazwa");
      // An empty scope either offers a new register (right "01") or closes the list after a
      // message. The continue checks quit_ again and redraws instead of reading a key.
      if (b_->atEnd && b_->atEnd()) {
        if (suite::SPR_UPRAW("01", "f", "")) {
          add(true);
        } else {
          ui::KOM3({std::string("Brak zdefiniowanych ") + (cash_desks() ? "kas" : "banko`w"),
                    "Nie posiadasz uprawnien` do ich dodania"});
          quit_ = true;
        }
        continue;
      }
    }
    const int key = term::E_INKEY();
    // A key taken by IFDELFRESH or OBS_OBIEKT is not dispatched.
    if (ui::IFDELFRESH(*b_)) continue;
    if (ui::OBS_OBIEKT(key, *b_)) continue;
    keys_.dispatch(key, mode());
  }
}

// The current row's key, taken before a change so that AFTER can return to the same register; none
// when past the end.
std::optional<std::string> KasaList::old_key() {
  if (kasa_->eof()) return std::nullopt;
  return src_->key();
}

void KasaList::call_form(bool dodaj) {
  const int row = b_->bottom() + 2;
  // cTyp_ "b" and "w" choose the two bank forms, and anything else the cash desk form.
  if (cTyp_ == "b")
    suite::DANE_BANK(row, dodaj);
  else if (cTyp_ == "w")
    suite::DANE_BANK1(row, dodaj);
  else
    suite::DANE_KASA(row, dodaj);
}

void KasaList::selection() {
  const int cols = term::DefCols();
  // Padded to the field's 50 characters so that READ_PAR edits the full width.
  std::string warunek = rt::PADR(fk_war_, 50);
  {
    ui::Window w(ui::kStyleTitled, 8, 7, 11, cols - 7, "Selekcja", ui::kSetDialog);
    ui::say(10, 9, "Selekcja:");
    ui::STATLINE("Enter/Ctrl_W-Potwierdzenie,Esc-Rezygnacja");
    ui::READ_PAR(10, 19, ui::ref(warunek), std::string(50, 'X'), nullptr, true);
    ui::STATLINE(-1);
  }
  // Esc keeps the previous selection and position.
  if (term::LASTKEY() == term::K_ESC) return;
  const uint32_t at = kasa_->recno();
  const std::string text = rt::ALLTRIM(warunek);
  // The selection is kept only when some row of the kind starts with it; for example, "AB" seeks
  // enterprise, branch, kind and "AB" in collation form. Otherwise the cursor goes back to the row
  // it was on.
  if (kasa_->seek(rt::Value(rt::_PL(pz() + m_typ_ + text)))) {
    fk_war_ = text;
    // The quick search starts from the selection text, which is also the floor F10 resets to.
    q_ = ui::QuickSearch{text, text};
    // Stored for the current column only, so column() brings it back when that column is active
    // again.
    a_fk_war_[b_->colPos() == 1 ? 0 : 1] = text;
    b_->goTop();
  } else {
    ui::KOM3("Brak danych spel`niaja`cych podany warunek selekcji !", 0, 0, 3);
    kasa_->go_to(at);
  }
  b_->refreshAll();
}

void KasaList::edit() {
  if (kasa_->eof() || !right("011")) return;
  // The register's semaphore is held while its form is open, and released before the browse
  // repositions.
  db::SemaphoreGuard sem(*kasa_);
  if (!sem) return ui::row_held_elsewhere();
  if (p_query_ > 1 && !ui::DECYZJA(true, "Czy dokonac` edycji pozycji ?")) return;
  const std::optional<std::string> key = old_key();
  call_form(false);
  sem.release();
  ui::AFTER(*b_, key);
}

void KasaList::add(bool empty) {
  if (!right("01")) return;
  // An empty list always asks, with a detail line, even when p_query_ is 1 or less. Refusing then
  // closes the list.
  if (p_query_ > 1 || empty) {
    const std::string detail =
        empty ? std::string("Brak zdefiniowanych ") + (cash_desks() ? "kas" : "banko`w") + " !"
              : std::string();
    if (!ui::DECYZJA(true, "Czy dodac` nowa` pozycje` ?", 0, 0,
                     empty ? ui::Lines(detail) : ui::Lines())) {
      if (empty) quit_ = true;
      return;
    }
  }
  call_form(true);
  ui::AFTER(*b_);
}

void KasaList::remove() {
  if (kasa_->eof() || !right("012")) return;
  // The row after the deleted one becomes current, or the one before it when the deleted
  // register was the last of the list: stepping past the end would leave the list looking empty.
  if (delete_register(screen_interaction())) ui::AFTER(*b_);
  help();
}

void KasaList::balance() {
  if (kasa_->eof() || !right("03")) return;
  term::CLEAR_KEYBOARD();
  const int kas_wys = rt::var_int("kas_wys");
  // kas_wys 2 sets the balance by hand, 1 calls STAN_KASY, and any other value does nothing.
  // Pending keys are cleared first so none of them answers the dialog.
  if (kas_wys == 2) balance_by_hand();
  if (kas_wys == 1) suite::STAN_KASY();
}

void KasaList::balance_by_hand() {
  // The window is destroyed before the guard, so the dialog closes first and the semaphore is
  // given back after it.
  db::SemaphoreGuard sem(*kasa_);
  if (!sem) return ui::row_held_elsewhere();
  rt::Decimal stan = kasa_->get("stan").num();
  ui::Window w(ui::kStyleTitled, 13, 30, 16, 52, std::string("Podaj stan ") + kind_word(),
               ui::kSetDialog);
  // The read repeats until a balance is saved or Esc is accepted. Esc with p_query_ above 1 asks
  // whether to go on; a "no" to the change or a failed set_balance_by_hand reads again.
  for (;;) {
    ui::STATLINE("Enter/Ctrl_W-Potwierdzenie,Esc-Rezygnacja");
    ui::READ_PAR(15, 32, ui::ref(stan), "999 999 999 999.99", nullptr, true);
    ui::STATLINE(-1);
    if (term::LASTKEY() == term::K_ESC) {
      if (p_query_ > 1 && ui::DECYZJA(false, "Czy kontynuowac` ?")) continue;
      break;
    }
    if (p_query_ > 1 && !ui::DECYZJA(false, std::string("Czy zmienic` stan ") + kind_word() + " ?"))
      continue;
    if (!set_balance_by_hand(stan)) continue;
    b_->refreshCurrent();
    if (p_query_ > 2)
      ui::KOM3(std::string("Stan ") + kind_word() + " zostal` uaktualniony !", 0, 0, 3);
    break;
  }
  ui::K_NORM();
}

void KasaList::recompute() {
  if (kasa_->eof() || !right("03")) return;
  if (!ui::DECYZJA(false, std::string("Czy skorygowac` stan ") + kind_word() + " ?")) return;
  suite::proc::Daj_kwoty(true, rt::Date(), rt::Date(), "", "", true);
  help();
  // skip(0) reads the current row again so that the browse shows the corrected balance.
  kasa_->skip(0);
  b_->refreshCurrent();
}

void KasaList::vat_account() {
  if (kasa_->eof() || !right("03")) return;
  if (!ui::DECYZJA(false, "Czy skorygowac` stan konta VAT banku?")) return;
  wyl_st_vat(screen_interaction());
  kasa_->skip(0);
  b_->refreshCurrent();
}

void KasaList::documents() {
  if (kasa_->eof() || !right("011")) return;
  // After the documents, the selection, the per-column texts and the quick search are all cleared,
  // so the list returns to the whole kind.
  Dokumenty(cat_);
  help();
  fk_war_.clear();
  a_fk_war_ = {};
  q_ = ui::QuickSearch{};
  b_->refreshAll();
}

void KasaList::import_statements() {
  if (kasa_->eof() || !right("011")) return;
  // The import is offered only when typwycbank is above zero.
  if (kasa_->get("typwycbank").num().sign() > 0)
    suite::proc::ShImpWyc();
  else
    ui::KOM3("Bank nie ma przypisanych x`adnych wycia`go`w bankowych!", 0, 0, 3);
  help();
  b_->refreshAll();
}

void KasaList::column(bool to_right) {
  // Nothing happens when the cursor is already in the column asked for: right needs column 1, left
  // needs column 2 or beyond.
  if (to_right == (b_->colPos() >= 2)) return;
  const std::optional<std::string> key = old_key();
  const int col = to_right ? 2 : 1;
  b_->setColPos(col);
  // Column 1 maps to index 0 and column 2 to index 1.
  fk_war_ = a_fk_war_[static_cast<size_t>(col - 1)];
  q_ = ui::QuickSearch{fk_war_, fk_war_};
  kasa_->set_order(to_right ? data::kKasaByName : data::kKasaByShortName);
  // Without a selection the cursor stays on the same register in the new order; with one it goes
  // to the top of that scope.
  if (fk_war_.empty())
    ui::AFTER(*b_, key);
  else
    b_->goTop();
  b_->refreshAll();
}

void KasaList::memo() {
  if (kasa_->eof()) return;
  const std::string skrot = rt::ALLTRIM(kasa_->get("skrot").text());
  const std::string heading =
      std::string("Skro`t ") + (cash_desks() ? "kasy: " : "banku: ") + skrot;
  db::SemaphoreGuard sem(*kasa_);
  // Without the register's edit right the memo is shown as for a row held elsewhere.
  const bool editable = sem && suite::SPR_UPRAW("011", "f", "");
  ui::EDYT_OPIS_FIELD("kasa->opis", heading, !editable);
}

void KasaList::search(int key) {
  // F10 resets the search text to its floor (the selection) and then, as key 0, seeks the start of
  // the scope.
  if (key == term::K_F10) {
    q_.text = q_.floor;
    key = 0;
  }
  if (key == 0) {
    kasa_->seek(rt::Value(rt::_PL(prefix())));
    b_->goTop();
    b_->refreshAll();
    return;
  }
  // The quick search is scoped to enterprise, branch and kind, without the selection text.
  ui::quick_search(key, *b_, *src_, q_, pz() + m_typ_, true, true);
}

void KasaList::column_search() {
  std::vector<std::function<std::string()>> values;
  for (const char* f : {"skrot", "nazwa", "waluta", "miasto", "ulica", "kod", "poczta"})
    values.push_back([this, f] { return kasa_->get(f).text(); });
  const std::vector<std::string> titles = {
      rt::_P(" Skro`t "), " Nazwa ",        " Waluta ", rt::_P(" Miejscowos`c` "),
      " Ulica ",          " Kod pocztowy ", " Poczta "};
  // Searches only the current scope, by seven columns including address fields that the browse
  // does not show. The list is redrawn only when a row is chosen.
  if (ui::SZUK_LIN(*src_, values, titles, ui::KeyRange::prefix(rt::_PL(prefix()))))
    b_->refreshAll();
}

void KasaList::leave() {
  // With p_query_ above 1, a "yes" to continuing keeps the list open.
  if (p_query_ > 1 && ui::DECYZJA(false, "Czy kontynuowac` przegla`d ?")) return;
  quit_ = true;
}

}  // namespace

// Builds the list for kind m_typ ("k" is cash desks, any other kind is treated as banks) and runs
// it until it closes.
void Kasa(const std::string& m_typ, bool lJPK) {
  KasaList list(m_typ, lJPK);
  list.run();
}

}  // namespace cash
