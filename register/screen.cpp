// register/screen.cpp: the register screen's opening, key loop, leaving and closing.
// Reads DOKUMENT, DELMOTA, KONTRAHE; writes nothing itself (the operations it calls write).
// Opens its own table set only in the ordinary register; with a counterparty or a date it
// works on the caller's tables. Takes no lock; on closing it releases what this workstation
// still holds in PLATNOSC and DELMOTA, and gives back the caller's area, screen, key help
// and colour set.
#include "register/screen.h"

#include "data/tables.h"
#include "platform/db/dblib.h"
#include "platform/rt/numfmt.h"
#include "platform/rt/text.h"
#include "platform/rt/vars.h"
#include "platform/suite/counterparties/kontrah.h"
#include "platform/suite/entries/delmota.h"
#include "platform/suite/start/failures.h"
#include "platform/term/terminal.h"
#include "platform/ui/colours.h"
#include "platform/ui/memoedit.h"
#include "platform/ui/menu.h"
#include "platform/ui/messages.h"
#include "platform/ui/window.h"
#include "register/filters.h"

namespace reg {
namespace {

const char* const kTableSet =
    "DOKUMENT | DELMOTA | WALUTY | PLATNOSC | ODSETKI | KSIEGA | BAD_OPIS | ZAKLAD_S | KONTRAHE "
    "| OPIS | ZAKLAD";

}  // namespace

RegisterScreen::RegisterScreen(std::string ckier_op, std::string numer_kontr, rt::Date data)
    : ckier_op_(std::move(ckier_op)), numer_kontr_(std::move(numer_kontr)), data_(data) {
  caller_area_ = db::selected_number();
  caller_area_back_ = [area = caller_area_] { db::select_area(area); };
  frame_.declare("ckier_op", ckier_op_);
  frame_.declare("numer_kontr", numer_kontr_);
  frame_.declare("_data", data_);
  for (const char* n :
       {"_dokument", "_nr_dowodu", "_data_dok", "_nr_kont", "_kontrahent", "_wartosc", "_waluta",
        "_wartosc_n", "_data_plat", "_forma_plat", "_uwagi", "_dok_r", "_nr_dow_r", "_d_zapl"})
    frame_.declare(n);
  frame_.declare("_wart_kor", 0);
  frame_.declare("_oper_kier", ckier_op_.empty() ? std::string("s") : ckier_op_);
  frame_.declare("_wal_noty", wal_noty_);
  frame_.declare("_tryb_noty", false);
  noty_ = std::make_shared<rt::Array>();
  wart_noty_ = std::make_shared<rt::Array>();
  wart_zaplat_ = std::make_shared<rt::Array>();
  dokfiltr_ = tmpdokfiltr_ = rt::var_int("dm_zapldok", 1);
  dm_kolory_ = rt::var_int("dm_kolory", 2);
  dm_szer_nr_ = rt::var_int("dm_szer_nr", 20);
  p_query_ = rt::var_int("p_query", 2);
  dm_order_ = rt::var_int("dm_order", 0);
  dm_pom_ord_ = rt::var_int("dm_pom_ord", 1);
}

std::string RegisterScreen::oper_kier() const {
  return rt::var_text("_oper_kier");
}
void RegisterScreen::set_oper_kier(const std::string& v) {
  rt::set_var("_oper_kier", v);
}
std::string RegisterScreen::pz() const {
  return rt::var_text("p_przds") + rt::var_text("p_zkld");
}

db::WorkArea& RegisterScreen::sel() {
  return active_ == b3_.get() ? *kontr_ : *delm_;
}

RegisterScreen::Which RegisterScreen::which(const ui::Browse* b) const {
  if (b == b1_.get()) return Which::Documents;
  if (b == b2_.get()) return Which::Lower;
  return Which::Counterparties;
}

void RegisterScreen::run() {
  if (open_tables()) {
    build();
    loop();
  }
  close();
}

// Steps 3 and 4 of opening: the table set (ordinary register) and the document types.
bool RegisterScreen::open_tables() {
  if (!one_kontr() && !demand()) {
    bool opened = false;
    {
      WaitBox wait("przygotowanie danych ...");
      opened = db::_OPEN_SET(kTableSet, "SSSSSSSSSSS");
    }
    if (!opened) {
      caller_area_back_.run();
      suite::report_set_not_opened();
      return false;
    }
    table_set_back_ = [] { db::_CLOSE_SET("DOKUMENT"); };
  }
  dok_ = db::find_area("DOKUMENT");
  delm_ = db::find_area("DELMOTA");
  kontr_ = db::find_area("KONTRAHE");
  bool types = false;
  if (dok_ && delm_ && kontr_) {
    dok_->set_order(data::kDokumentBySymbol);
    types = dok_->seek(rt::Value(pz()));
  }
  if (!types) {
    table_set_back_.run();
    caller_area_back_.run();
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
  colour_set_back_ = [set = ui::K_SET_ZESTAW(ui::kSetBrowse)] { ui::K_SET_ZESTAW(set); };
  keys_ = register_key_table({demand(), dm_kolory_ == 1, both_dirs(), one_kontr()},
                             [this](Op op, int key) { act(op, key); });
  help_ = register_key_help(keys_, one_kontr());
  text_stat1_ = help_.documents;
  kontr_->set_order(data::kKontraheByCode);
  db::select_area(delm_->number());
  saved_screen_ = term::screen().save(0, 0, term::DefRows() - 1, term::DefCols() - 1);
  screen_back_ = [this] {
    for (auto it = windows_.rbegin(); it != windows_.rend(); ++it) ui::ZWIN(*it);
    term::screen().restore(saved_screen_);
  };
  tables_back_ = [this] { reset_tables(); };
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
  title_window_ = windows_.back();
  frame(*b1_);
  if (both_dirs()) top_label(50, direction_label(oper_kier()));
  if (one_kontr()) {
    delm_->set_order(data::kDelmotaByCounterpartyDocDate);
    delm_->seek(rt::Value(pz() + numer_kontr_ + ckier_op_));
  } else {
    delm_->set_order(data::kDelmotaByDocument);
    delm_->seek(rt::Value(pz() + ckier_op_));
    relate_to_counterparty();
  }
  statline_back_ = [saved = ui::SAVESTATLINE()] { ui::RESTSTATLINE(saved); };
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
    keys_.dispatch(key, key_mode());
  }
}

// The empty-browse rule; true when it produced the key to handle. An empty counterparty
// list, or an entry browse whose adding is not there or is refused in the note-marking
// mode, reads keys instead, so the loop can never spin on a key that nothing takes.
bool RegisterScreen::empty_rule(int& key) {
  if (!active_->atEnd || !active_->atEnd()) return false;
  if (active_ == b3_.get()) return false;
  if (!demand()) {
    if (!keys_.takes(term::K_INS, key_mode())) return false;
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

int RegisterScreen::key_mode() const {
  const int browse = active_ == b3_.get()   ? kModeCounterparties
                     : active_ == b2_.get() ? kModeLower
                                            : kModeDocuments;
  return tryb_noty_ ? browse + (kModeNoteDocuments - kModeDocuments) : browse;
}

// What each operation of the key table runs; whether a key is live in the current mode is
// the table's (layout.cpp), what the current row allows is checked here.
void RegisterScreen::act(Op op, int key) {
  // A command ends a quick search: what is typed after it starts a new one from the
  // selection text instead of lengthening the text typed before it.
  if (op != Op::TypedSearch && op != Op::Direction) wwar_[idx()] = roz_war_[idx()];
  switch (op) {
    case Op::Left:
      return ui::WLEWO(*active_);
    case Op::Right:
      return ui::WPRAWO(*active_);
    case Op::Home:
      return ui::DOPOCZATKU(*active_);
    case Op::End:
      return ui::DOKONCA(*active_);
    case Op::CounterpartyData:
      if (!kontr_->eof()) suite::SHOW_KONTRAH(12, true);
      return;
    case Op::BlockText: {
      if (kontr_->eof()) return;
      std::string text = kontr_->get("blok_opis").text();
      ui::MemoEditArgs args;
      args.editable = false;
      ui::EDYT_OPIS(text, "Tekst komunikatu blokady", args);
      return;
    }
    case Op::Legend:
      return legend();
    case Op::Status:
      return alt_f7();
    case Op::Selection:
      return selection();
    case Op::Edit:
      if (!delm_->eof() && !suite::CZY_KOMPENSATA()) edit_entry();
      return;
    case Op::MemoCounterparty:
      return memo_counterparty();
    case Op::MemoEntry:
      return memo_entry();
    case Op::OrderLower:
      return f9_lower();
    case Op::OrderMenu:
      return f9_upper();
    case Op::PrintOffset:
      if (!delm_->eof()) call(proc::kDrukKomp, {false});
      return;
    case Op::Payments:
      return payments();
    case Op::Recompute:
      return recompute();
    case Op::EntryF2:
      return f2_entry();
    case Op::NoteMark:
      return note_mark();
    case Op::DemandToggle:
      return demand_toggle();
    case Op::DemandAll:
      return demand_mark_all();
    case Op::DemandClear:
      return demand_clear();
    case Op::NoteWindow:
      return note_window();
    case Op::InterestMenu:
      return interest_menu();
    case Op::PrintDemands:
      return print_demands();
    case Op::Add:
      return add_entry(false);
    case Op::AddCopy:
      if (!delm_->eof()) add_entry(true);
      return;
    case Op::Delete:
      return delete_entry();
    case Op::Leave:
      return leave();
    case Op::Tab: {
      const bool kontr_ok = active_ == b3_.get() && !kontr_->eof() &&
                            rt::VAL(kontr_->get("kontrahent").text()) != rt::Decimal();
      if (active_ == b2_.get() || kontr_ok) tab();
      return;
    }
    case Op::ColumnSearch:
      return column_search();
    case Op::Direction:
      return switch_direction();
    case Op::TypedSearch:
      return quick_search(key);
  }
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

// Closing, whatever made the screen close: each step given back once, in this order.
void RegisterScreen::close() {
  tables_back_.run();
  table_set_back_.run();
  screen_back_.run();
  statline_back_.run();
  caller_area_back_.run();
  colour_set_back_.run();
}

// Releases what this workstation still holds and leaves DELMOTA and KONTRAHE as the
// callers of the one-counterparty and demand ways in expect them back.
void RegisterScreen::reset_tables() {
  if (db::WorkArea* plat = db::find_area("PLATNOSC")) plat->unlock();
  kontr_->set_order(data::kKontraheByCode);
  db::select_area(delm_->number());
  delm_->unlock();
  delm_->clear_relations();
  // The cash-document and receipt-date orders are scoped by the counterparty narrowing too; the
  // caller's tables of the one-counterparty and demand ways in must not keep that scope after the
  // register.
  for (int order : {data::kDelmotaByReceiptDate, data::kDelmotaByCashDocument,
                    data::kDelmotaByCounterpartyDocument}) {
    delm_->set_order(order);
    delm_->clear_scope(0);
    delm_->clear_scope(1);
  }
  delm_->clear_filter();
  delm_->set_order(data::kDelmotaByDocDate);
}

}  // namespace reg
