// register/orders.cpp: the register's orders and layouts: the order applied at start, the
// order menu behind F9 that may switch between the documents list and the counterparty
// layout, the refill of the lower browse for the current counterparty, and the caption.
// Changes only this workstation's DELMOTA and KONTRAHE orders, scopes, filters and
// relations; takes no lock.
#include <algorithm>

#include "data/tables.h"
#include "platform/db/dblib.h"
#include "platform/term/terminal.h"
#include "platform/ui/menu.h"
#include "platform/ui/messages.h"
#include "platform/ui/window.h"
#include "register/filters.h"
#include "register/screen.h"

namespace reg {

void RegisterScreen::set_filter(const std::optional<std::string>& text) {
  if (text)
    delm_->set_filter(*text);
  else
    delm_->clear_filter();
}

void RegisterScreen::apply_status_direct() {
  if (auto f = compose_status_direct(status(), delm_->filter_text())) delm_->set_filter(*f);
}

// Back to the filter the register started from: none, or the demand selection's own.
void RegisterScreen::reset_filter() {
  delm_->set_filter(base_filter_);
}

void RegisterScreen::relate_to_counterparty() {
  delm_->clear_relations();
  delm_->set_relation(*kontr_, "delmota->przeds + delmota->kontrahent");
}

// Narrows the current DELMOTA order (due date, cash document or receipt date), whose keys do
// not carry the counterparty, to the entries of counterparty `who` by the counterparty filter
// `text` joined with the status. The due-date order is filtered while the counterparty order
// is scoped to that counterparty, so that the filter visits only its entries.
void RegisterScreen::narrow_to_counterparty(const std::string& who, const std::string& text) {
  if (delm_->order() == data::kDelmotaByDueDate) {
    WaitBox wait("filtrowanie danych ...");
    delm_->set_order(data::kDelmotaByCounterpartyDocument);
    const rt::Value key(pz() + who + ckier_op_);
    delm_->set_scope(0, key);
    delm_->set_scope(1, key);
    set_filter(compose_status(status(), text));
    delm_->go_top();
    delm_->set_order(data::kDelmotaByDueDate);
    return;
  }
  const rt::Value key(pz() + ckier_op_);
  delm_->set_scope(0, key);
  delm_->set_scope(1, key);
  set_filter(compose_status(status(), text));
}

void RegisterScreen::apply_start_order() {
  if (dm_order_ < 1 || dm_order_ > 10) {
    apply_status_direct();
    wynik1_ = 0;
    b1_->setColPos(column_of(*b1_, heading::kSymbol));
  } else {
    wynik1_ = dm_order_;
    active_->setColPos(1);
    const OrderRow& row = order_row(wynik1_);
    if (wynik1_ >= 6) {
      active_ = b3_.get();
      delm_->set_order(lower_order(dm_pom_ord_));
      delm_->clear_relations();
      db::select_area(kontr_->number());
      frame(*b2_);
      text_stat1_ = help_.counterparties;
      kontr_->set_order(row.kontrahe);
    } else {
      const int order = one_kontr() ? row.delm_one : row.delm_all;
      delm_->set_order(order);
      if (one_kontr() && wynik1_ >= 3)
        narrow_to_counterparty(numer_kontr_, join_filters(base_filter_, kOneCounterpartyFilter));
    }
    // The status is in the filter before the first picture is drawn, so that the rows shown
    // are those its label names.
    if (!(one_kontr() && wynik1_ >= 3 && wynik1_ <= 5)) apply_status_direct();
    ui::DAJ_WZORZEC(wwar_[0], row.caption);
    const int target = column_of(*active_, row.start_column);
    frame(*active_);
    move_to_column(*active_, target, true);
  }
  if (entry_active()) settle_on_visible(*active_);
  showstatus();
}

void RegisterScreen::refill_lower() {
  if (active_ != b2_.get() && active_ != b3_.get()) return;
  const uint32_t rec = kontr_->eof() ? 0 : kontr_->recno();
  if (rec == nWhichRecno_ && !wymus_) return;
  note_reset();
  wymus_ = false;
  nWhichRecno_ = rec;
  roz_war_[1].clear();
  wwar_[1].clear();
  delm_->set_order(data::kDelmotaByCounterpartyDocument);
  reset_filter();
  delm_->clear_scope(0);
  delm_->clear_scope(1);
  const std::string kontr =
      kontr_->eof() ? std::string(6, '\xFF') : kontr_->get("kontrahent").text();
  bool found = false;
  if (dm_pom_ord_ == 1 || dm_pom_ord_ == 2) {
    if (dm_pom_ord_ == 1) delm_->set_order(data::kDelmotaByCounterpartyDocDate);
    apply_status_direct();
    found = delm_->seek(rt::Value(pz() + kontr + ckier_op_));
  } else {
    set_filter(compose_status(status(),
                              join_filters(base_filter_, lower_refill_filter(!ckier_op_.empty()))));
    delm_->set_order(lower_order(dm_pom_ord_));
    if (b2_->goTopBlock) b2_->goTopBlock();
  }
  b2_->setRowPos(1);
  // The list of the next counterparty starts from its first columns, whatever an earlier
  // order had panned the browse to.
  b2_->panHome();
  b2_->refreshAll();
  if (found) {
    b2_->stabilize();
    if (podswietl_ && dm_kolory_ != 1)
      ui::HILITE(*b2_, 3, true);
    else if (dm_kolory_ == 1)
      ui::HILITE(*b2_, ustaw_kolor(), true);
    if (poz_podswietl_) {
      ui::HILITE(*b2_, 2, false);
      poz_podswietl_ = false;
    }
  } else {
    b2_->stabilize();
    ui::HILITE(*b2_, 3, true);
  }
  if (active_ == b2_.get()) b2_->refreshAll();
}

void RegisterScreen::show_caption() {
  if (active_ != b2_.get())
    ui::DAJ_WZORZEC(wwar_[0], wynik1_ ? order_row(wynik1_).caption : "");
  else
    ui::DAJ_WZORZEC(wwar_[1], lower_caption(delm_->order()));
}

// The order menu: answers the new order (1..10), or 0 when nothing changed.
int RegisterScreen::zmien_ord(int current) {
  term::CLEAR_KEYBOARD();
  term::SET_LASTKEY(0);
  const bool upper = active_ != b2_.get();
  ui::MenuArgs m;
  for (int n = 1; n <= 5; ++n) {
    m.items.push_back(order_row(n).item);
    m.available.push_back(n != 3 || !(demand() && !upper));
  }
  if (!one_kontr() && upper) {
    for (int n = 6; n <= 10; ++n) {
      m.items.push_back(order_row(n).item);
      m.available.push_back(true);
    }
  }
  m.row = 10;
  m.col = 0;
  m.first = std::clamp(current, 1, static_cast<int>(m.items.size()));
  m.title = "Uporza`dkowanie wg";
  const int r = ui::MENU(m);
  if (r == 0 || r == current) return 0;
  if (demand() || !delm_->filter_text().empty()) {
    const int o = delm_->order();
    delm_->set_order(data::kDelmotaByCounterpartyDocument);
    reset_filter();
    delm_->clear_scope(0);
    delm_->clear_scope(1);
    delm_->set_order(o);
  }
  switch_layout(r);
  if (upper) wynik1_ = r;
  if (active_ == b1_.get()) {
    delm_->set_order(one_kontr() ? order_row(r).delm_one : order_row(r).delm_all);
  } else if (active_ == b2_.get()) {
    delm_->set_order(lower_order(r));
  } else {
    kontr_->set_order(order_row(r).kontrahe);
  }
  narrow_after_menu();
  return r;
}

void RegisterScreen::switch_layout(int next) {
  if (active_ == b2_.get()) return;
  const int colour = dm_kolory_ != 1 ? 3 : row_colour(which_active());
  ui::ZGASPOZYCJEFREEZE(*active_, colour);
  if (next >= 6 && active_ == b1_.get()) {
    active_ = b3_.get();
    delm_->set_order(data::kDelmotaByCounterpartyDocument);
    delm_->clear_relations();
    db::select_area(kontr_->number());
  } else if (next <= 5 && active_ == b3_.get()) {
    active_ = b1_.get();
    kontr_->set_order(data::kKontraheByCode);
    db::select_area(delm_->number());
    relate_to_counterparty();
  }
}

// Step 8 of the order menu: the counterparty narrowing of the orders whose keys do not
// carry the counterparty, or the display status alone.
void RegisterScreen::narrow_after_menu() {
  const bool lower = active_ == b2_.get();
  const bool place = lower || (active_ == b1_.get() && one_kontr());
  const int o = delm_->order();
  if (place && ((o == 4 && !demand()) || o == 6 || o == 8)) {
    const std::string who =
        lower ? (kontr_->eof() ? std::string() : kontr_->get("kontrahent").text()) : numer_kontr_;
    narrow_to_counterparty(
        who, join_filters(base_filter_, lower ? kLowerOrderFilter : kOneCounterpartyFilter));
  } else {
    apply_status_direct();
  }
}

void RegisterScreen::f9_upper() {
  const int r = zmien_ord(wynik1_);
  if (r) {
    if (demand()) demand_clear();
    if (active_ == b3_.get()) {
      frame(*b2_);
      text_stat1_ = help_.counterparties;
    } else {
      text_stat1_ = help_.documents;
    }
    nWhichRecno_ = 0;
    active_->setColPos(1);
    const int target = column_of(*active_, order_row(wynik1_).start_column);
    roz_war_ = {};
    wwar_ = {};
    frame(*active_);
    move_to_column(*active_, target, false);
  }
  if (!delm_->found()) sel().skip(0);
  if (r && entry_active()) settle_on_visible(*active_);
  ui::AFTER(*active_);
  write_help();
}

void RegisterScreen::f9_lower() {
  const int r = zmien_ord(lower_item(delm_->order()));
  if (r) {
    if (demand()) demand_clear();
    ui::ZGASPOZYCJEFREEZE(*b2_, dm_kolory_ != 1 ? 3 : ustaw_kolor());
    b2_->setColPos(1);
    const int o = delm_->order();
    if ((o == 4 || o == 6 || o == 8) && b2_->goTopBlock) {
      b2_->goTopBlock();
      b2_->setRowPos(1);
    }
    move_to_column(*b2_, column_of(*b2_, lower_start_column(o)), true);
    wwar_[1].clear();
    roz_war_[1].clear();
  }
  ui::AFTER(*b2_);
  write_help();
}

}  // namespace reg
