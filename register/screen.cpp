// register/screen.cpp: the register screen's opening, key loop, leaving and closing.
// Reads DOKUMENT, DELMOTA, KONTRAHE; writes nothing itself (the operations it calls write).
// Opens its own table set only in the ordinary register; with a counterparty or a date it
// works on the caller's tables. Takes no lock; on closing it releases what this workstation
// still holds in PLATNOSC and DELMOTA, and gives back the caller's area, screen, key help
// and colour set.
#include "register/screen.h"

#include "platform/db/dblib.h"
#include "platform/rt/numfmt.h"
#include "platform/rt/text.h"
#include "platform/suite/delmota.h"
#include "platform/suite/failures.h"
#include "platform/suite/kontrah.h"
#include "platform/term/terminal.h"
#include "platform/ui/colours.h"
#include "platform/ui/memoedit.h"
#include "platform/ui/menu.h"
#include "platform/ui/messages.h"
#include "platform/ui/window.h"
#include "register/filters.h"
#include "register/hooks.h"

namespace reg {
namespace {

const char* const kTableSet =
    "DOKUMENT | DELMOTA | WALUTY | PLATNOSC | ODSETKI | KSIEGA | BAD_OPIS | ZAKLAD_S | KONTRAHE "
    "| OPIS | ZAKLAD";

int number_var(const char* name, int fallback) {
  const rt::Value* v = rt::find_var(name);
  if (!v || !v->is_number()) return fallback;
  return static_cast<int>(v->num().to_int64());
}

std::string text_var(const char* name) {
  const rt::Value* v = rt::find_var(name);
  return v && v->is_text() ? v->text() : std::string();
}

}  // namespace

WaitBox::WaitBox(const char* text) : handle_(ui::KOM4(text)) {}
WaitBox::~WaitBox() { ui::ZWIN(handle_); }

RegisterScreen::RegisterScreen(std::string ckier_op, std::string numer_kontr, rt::Date data)
    : ckier_op_(std::move(ckier_op)), numer_kontr_(std::move(numer_kontr)), data_(data) {
  caller_area_ = db::selected_number();
  frame_.declare("ckier_op", ckier_op_);
  frame_.declare("numer_kontr", numer_kontr_);
  frame_.declare("_data", data_);
  for (const char* n : {"_dokument", "_nr_dowodu", "_data_dok", "_nr_kont", "_kontrahent",
                        "_wartosc", "_waluta", "_wartosc_n", "_data_plat", "_forma_plat",
                        "_uwagi", "_dok_r", "_nr_dow_r", "_d_zapl"})
    frame_.declare(n);
  frame_.declare("_wart_kor", 0);
  frame_.declare("_oper_kier", ckier_op_.empty() ? std::string("s") : ckier_op_);
  frame_.declare("_wal_noty", wal_noty_);
  frame_.declare("_tryb_noty", false);
  noty_ = std::make_shared<rt::Array>();
  wart_noty_ = std::make_shared<rt::Array>();
  wart_zaplat_ = std::make_shared<rt::Array>();
  dokfiltr_ = tmpdokfiltr_ = number_var("dm_zapldok", 1);
  dm_kolory_ = number_var("dm_kolory", 2);
  dm_szer_nr_ = number_var("dm_szer_nr", 20);
  p_query_ = number_var("p_query", 2);
  dm_order_ = number_var("dm_order", 0);
  dm_pom_ord_ = number_var("dm_pom_ord", 1);
}

RegisterScreen::~RegisterScreen() { close(); }

std::string RegisterScreen::oper_kier() const { return text_var("_oper_kier"); }
void RegisterScreen::set_oper_kier(const std::string& v) { rt::set_var("_oper_kier", v); }
std::string RegisterScreen::pz() const { return text_var("p_przds") + text_var("p_zkld"); }

db::WorkArea& RegisterScreen::sel() { return active_ == b3_.get() ? *kontr_ : *delm_; }

RegisterScreen::Which RegisterScreen::which(const ui::Browse* b) const {
  if (b == b1_.get()) return Which::Documents;
  if (b == b2_.get()) return Which::Lower;
  return Which::Counterparties;
}

void RegisterScreen::run() {
  if (!open_tables()) return;
  build();
  loop();
  close();
}

// Steps 3 and 4 of opening: the table set (ordinary register) and the document types.
bool RegisterScreen::open_tables() {
  if (!one_kontr() && !demand()) {
    {
      WaitBox wait("przygotowanie danych ...");
      opened_set_ = db::_OPEN_SET(kTableSet, "SSSSSSSSSSS");
    }
    if (!opened_set_) {
      db::select_area(caller_area_);
      suite::report_set_not_opened();
      return false;
    }
  }
  dok_ = db::find_area("DOKUMENT");
  delm_ = db::find_area("DELMOTA");
  kontr_ = db::find_area("KONTRAHE");
  bool types = false;
  if (dok_ && delm_ && kontr_) {
    dok_->set_order(1);
    types = dok_->seek(rt::Value(pz()));
  }
  if (!types) {
    if (opened_set_) db::_CLOSE_SET("DOKUMENT");
    opened_set_ = false;
    db::select_area(caller_area_);
    ui::KOM3({"Baza dokumento`w dla wybranego przeds. i zakl`adu jest pusta.",
              "Nalex`y ja` uzupel`nic` w module WARDENKA (opcja \"Dokumenty\") !"},
             0, 0, 10);
    return false;
  }
  if (demand()) base_filter_ = delm_->filter_text();
  return true;
}

// Steps 5 to 22 of opening.
void RegisterScreen::build() {
  saved_set_ = ui::K_SET_ZESTAW(ui::kSetBrowse);
  help_ = register_key_help({demand(), dm_kolory_ == 1, both_dirs(), bound});
  text_stat1_ = help_.documents;
  kontr_->set_order(1);
  db::select_area(delm_->number());
  saved_screen_ = term::screen().save(0, 0, term::DefRows() - 1, term::DefCols() - 1);
  built_ = true;
  make_browses();
  TitleArgs t{ckier_op_, one_kontr(), "", "", data_};
  if (one_kontr() && !kontr_->eof()) {
    t.skrot = kontr_->get("skrot").text();
    t.nazwa = kontr_->get("nazwa").text();
  }
  ui::K_NORM();
  active_ = b1_.get();
  windows_.push_back(ui::_ROZWIN(ui::kStyleTitled, 0, 0, term::DefRows() - 3, term::DefCols() - 1,
                                 register_title(t), ui::kSetFrame));
  frame(*b1_);
  if (both_dirs()) top_label(50, direction_label(oper_kier()));
  if (one_kontr()) {
    delm_->set_order(5);
    delm_->seek(rt::Value(pz() + numer_kontr_ + ckier_op_));
  } else {
    delm_->set_order(1);
    delm_->seek(rt::Value(pz() + ckier_op_));
    relate_to_counterparty();
  }
  saved_help_ = ui::SAVESTATLINE();
  apply_start_order();
  write_help();
}

void RegisterScreen::top_label(int col, const std::string& stored) {
  ui::put_text(0, col, rt::_P(stored), ui::set_attr(ui::kSetFrame, ui::kTopLabel));
}

void RegisterScreen::write_help() {
  ui::STATLINE(tryb_noty_ ? help_.note_mode : text_stat1_);
}

void RegisterScreen::loop() {
  while (!quit_) {
    const bool stable = ui::DBSTABILIZE(*active_);
    if (stable) {
      refill_lower();
      show_caption();
    }
    int key = 0;
    if (!(stable && empty_rule(key))) {
      if (quit_) break;
      key = term::E_INKEY();
      if (ui::IFDELFRESH(*active_)) continue;
    }
    if (quit_) break;
    if (demand() && active_ == b3_.get()) {
      const bool forward = key == term::K_DOWN || key == term::K_PGDN || key == term::K_CTRL_PGDN;
      const bool back = key == term::K_UP || key == term::K_PGUP || key == term::K_CTRL_PGUP;
      if ((forward && !delm_->eof()) || (back && !delm_->bof())) demand_clear();
    }
    if (ui::OBS_OBIEKT(key, *active_)) continue;
    dispatch(key);
  }
}

// The empty-browse rule; true when it produced the key to handle. An empty counterparty
// list, or an entry browse whose adding is not there or is refused in the note-marking
// mode, reads keys instead, so the loop can never spin on a key that nothing takes.
bool RegisterScreen::empty_rule(int& key) {
  if (!active_->atEnd || !active_->atEnd()) return false;
  if (active_ == b3_.get()) return false;
  if (!demand()) {
    if (!bound(proc::kDodajNowy) || tryb_noty_) return false;
    key = term::K_INS;
    return true;
  }
  if (active_ == b1_.get()) {
    ui::KOM3("Brak przeterminowanych dokumento`w !", 0, 0, 3);
    quit_ = true;
    return false;
  }
  ui::KOM3("Dla wybranego kontrahenta brak przeterminowanych dokumento`w !", 0, 0, 3);
  key = term::K_TAB;
  return true;
}

void RegisterScreen::dispatch(int key) {
  const bool kontr_list = active_ == b3_.get();
  switch (key) {
    case term::K_LEFT: ui::WLEWO(*active_); return;
    case term::K_RIGHT: ui::WPRAWO(*active_); return;
    case term::K_HOME: ui::DOPOCZATKU(*active_); return;
    case term::K_END: ui::DOKONCA(*active_); return;
    default: break;
  }
  if (kontr_list && key == term::K_F2) {
    if (!kontr_->eof()) suite::SHOW_KONTRAH(12, true);
    return;
  }
  if (kontr_list && key == term::K_CTRL_Q) {
    if (kontr_->eof()) return;
    std::string text = kontr_->get("blok_opis").text();
    ui::MemoEditArgs args;
    args.editable = false;
    ui::EDYT_OPIS(text, "Tekst komunikatu blokady", args);
    return;
  }
  if (key == term::K_CTRL_K && dm_kolory_ == 1) return legend();
  if (key == term::K_ALT_F7) return alt_f7();
  if (key == term::K_F3) return selection();
  if (dispatch_entry(key)) return;
  if (dispatch_marks(key)) return;
  const bool leaving = key == term::K_ESC || key == term::K_CTRL_W || ui::K_CLOSE(key);
  if (leaving && !tryb_noty_) return leave();
  if (key == term::K_TAB && !tryb_noty_) {
    const bool lower = active_ == b2_.get();
    const bool kontr_ok = kontr_list && !kontr_->eof() &&
                          rt::VAL(kontr_->get("kontrahent").text()) != rt::Decimal();
    if (lower || kontr_ok) tab();
    return;
  }
  if (key == term::K_CTRL_F3) return column_search();
  if (key == term::K_F10 && both_dirs()) return switch_direction();
  if ((key >= 32 && key <= 255) || key == term::K_BS || key == term::K_F10) quick_search(key);
}

// Rows 10 to 18 and 25 to 27 of the key table: the operations on one entry.
bool RegisterScreen::dispatch_entry(int key) {
  const bool entry = entry_active();
  const bool ordinary = !demand();
  const bool free = entry && !tryb_noty_;
  if ((key == term::K_ENTER || key == term::K_F4) && ordinary && free && !delm_->eof() &&
      bound(proc::kDodajNowy) && !suite::CZY_KOMPENSATA()) {
    edit_entry();
    return true;
  }
  if (key == term::K_CTRL_F5 && active_ == b3_.get()) return memo_counterparty(), true;
  if (key == term::K_CTRL_F5 && free) return memo_entry(), true;
  if (key == term::K_F9) {
    if (active_ == b2_.get())
      f9_lower();
    else
      f9_upper();
    return true;
  }
  if (key == term::ctrl_fkey(8) && free && bound(proc::kDrukKomp)) {
    if (!delm_->eof()) call(proc::kDrukKomp, {false});
    return true;
  }
  if (key == term::K_F8 && free && bound(proc::kPodlPlat)) return payments(), true;
  if (key == term::K_ALT_F8 && free && bound(proc::kOblDoZapl)) return recompute(), true;
  if (key == term::K_F2 && free) return f2_entry(), true;
  if (key == term::K_INS && ordinary && free && bound(proc::kDodajNowy)) return add_entry(false), true;
  if (key == term::K_CTRL_INS && ordinary && free && !delm_->eof() && bound(proc::kDodajNowy))
    return add_entry(true), true;
  if (key == term::K_DEL && ordinary && free) return delete_entry(), true;
  return false;
}

// Rows 19 to 24 of the key table: the marks of both marking modes and their windows.
bool RegisterScreen::dispatch_marks(int key) {
  const bool entry = entry_active();
  const bool note_place = active_ == b2_.get() || (one_kontr() && active_ == b1_.get());
  if (key == '+') {
    if (!demand() && note_place && bound(proc::kSaOdsetki) && bound(proc::kOstDokNoty) &&
        bound(proc::kDajStan) && bound(proc::kTworzNoty)) {
      note_mark();
      return true;
    }
    if (demand() && entry) {
      demand_toggle();
      return true;
    }
  }
  if (key == term::K_CTRL_PLUS && demand()) return demand_mark_all(), true;
  if (key == term::K_CTRL_MINUS && demand()) return demand_clear(), true;
  const bool closing = key == term::K_ESC || key == term::K_CTRL_W || ui::K_CLOSE(key);
  const bool note_key = tryb_noty_ ? (closing || key == term::ctrl_fkey(7))
                                   : (key == term::ctrl_fkey(7) && (active_ == b2_.get() || one_kontr()));
  if (note_key && bound(proc::kTworzNoty)) return note_window(), true;
  if (key == term::K_F7 && !demand() && entry && !tryb_noty_ &&
      (bound(proc::kTworzOdsetki) || bound(proc::kTworzNoty)))
    return interest_menu(), true;
  const bool print_key = key == term::K_F6 || (key == term::K_F7 && demand());
  if (print_key && entry && !tryb_noty_ && bound(proc::kDrukPrzel)) return print_demands(), true;
  return false;
}

void RegisterScreen::leave() {
  if (p_query_ > 1 && ui::DECYZJA(false, "Czy kontynuowac` przegla`d ?")) return;
  quit_ = true;
}

void RegisterScreen::tab() {
  ui::Browse& leaving = *active_;
  ui::HILITE(leaving, row_colour(which_active()), true);
  if (!(dm_kolory_ == 1 && active_ == b2_.get())) ui::HILITE(leaving, 3, true);
  if (active_ == b2_.get()) {
    text_stat1_ = help_.counterparties;
    db::select_area(kontr_->number());
    active_ = b3_.get();
    podswietl_ = true;
    if (b2_->goTopBlock) b2_->goTopBlock();
    b2_->setRowPos(1);
  } else {
    text_stat1_ = help_.lower;
    db::select_area(delm_->number());
    active_ = b2_.get();
    podswietl_ = false;
    szuk_w_delm(warunek_);
    b2_->setRowPos(1);
    b2_->refreshAll();
  }
  write_help();
}

void RegisterScreen::close() {
  if (closed_) return;
  closed_ = true;
  if (!built_) {
    if (opened_set_) db::_CLOSE_SET("DOKUMENT");
    return;
  }
  if (db::WorkArea* plat = db::find_area("PLATNOSC")) plat->unlock();
  kontr_->set_order(1);
  db::select_area(delm_->number());
  delm_->unlock();
  delm_->clear_relations();
  // Orders 6 and 8 are scoped by the counterparty narrowing too; the caller's tables of the
  // one-counterparty and demand ways in must not keep that scope after the register.
  for (int order : {8, 6, 2}) {
    delm_->set_order(order);
    delm_->clear_scope(0);
    delm_->clear_scope(1);
  }
  delm_->clear_filter();
  delm_->set_order(3);
  if (opened_set_) db::_CLOSE_SET("DOKUMENT");
  for (auto it = windows_.rbegin(); it != windows_.rend(); ++it) ui::ZWIN(*it);
  term::screen().restore(saved_screen_);
  ui::RESTSTATLINE(saved_help_);
  db::select_area(caller_area_);
  ui::K_SET_ZESTAW(saved_set_);
}

}  // namespace reg
