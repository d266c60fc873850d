// cashbank/document_browse.h: one run of the document browse of a desk (Dokumenty): its
// windows, selections and keys, shared by the single window (documents.cpp) and the
// counterparty layout (counterparty_layout.cpp). Private to cashbank/.
// Not here: the entry point (documents.h), the rules it calls (records.h, sending.h,
// views.h).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "data/tables.h"
#include "platform/db/workarea.h"
#include "platform/rt/value.h"
#include "platform/rt/vars.h"
#include "platform/term/screen.h"
#include "platform/ui/browse.h"
#include "platform/ui/browsesup.h"
#include "platform/ui/guards.h"
#include "platform/ui/keytable.h"
#include "platform/ui/workarea_source.h"

namespace cash {

// The browse's three windows, which are also the modes of its key table: the single window
// of the period's documents, and the counterparty layout's upper window of counterparties
// with the lower window of the current counterparty's documents.
enum Pane { kSingle = 0, kCounterparties = 1, kLower = 2 };

class DocumentBrowse {
 public:
  DocumentBrowse(rt::Array types, std::string mies)
      : types_(std::move(types)), mies_(std::move(mies)) {
    kas_okr_ = rt::var_int("kas_okr");
    p_query_ = rt::var_int("p_query", 2);
    szer_nr_ = rt::var_int("dm_szer_nr", 20);
  }
  void run();

 private:
  Pane pane() const {
    if (active_ == b3_.get()) return kCounterparties;
    return active_ == b2_.get() ? kLower : kSingle;
  }
  ui::WorkAreaSource& source() { return pane() == kCounterparties ? *kontr_src_ : *obr_src_; }
  // The period is left out of the key in the external-document order: that order has no
  // date, so the period would stand in front of a key that never holds it.
  bool all_periods() const { return obr_->order() == data::kKasaObrByExternal; }
  std::string lower_base() const;
  std::string base(Pane p) const;
  std::string prefix(Pane p) const;
  bool seek(const std::string& tail);
  std::string& remembered();
  std::string caption() const;
  std::string counterparty_caption() const;
  std::string period_label() const;
  void build();
  void add_document_columns();
  void add_lower_columns();
  void add_counterparty_columns();
  void frame(const ui::Browse& b);
  void close_frames();
  void clear_body();
  void loop();
  bool empty_window();
  void make_keys();
  // Shows the key help of the active window.
  void help();
  void show_details();
  bool in_period() const;

  void to_counterparties();
  void to_single();
  void tab();
  void enter_counterparties();
  void follow_counterparty();
  void lower_details();

  void selection();
  void remove();
  void add(bool empty);
  void edit();
  bool statement_import() const;
  std::vector<std::string> type_lines() const;
  void print();
  void transfer();
  void send();
  void balance();
  void memo();
  void counterparty_memo();
  void column(bool right);
  void counterparty_column(bool right);
  void search(int key);
  void column_search();
  void counterparty_search();
  void leave();

  rt::Array types_;
  std::string mies_;
  int kas_okr_ = 1;
  int p_query_ = 2;
  int szer_nr_ = 20;
  bool quit_ = false;
  uint32_t rec_popdane_ = 0;           // the document added last while the browse is open
  std::array<std::string, 3> fk_war_;  // the selection of each window, by Pane
  // The selections remembered per column: the single window's five, the counterparty
  // window's six, the lower window's one.
  std::array<std::string, 5> single_war_;
  std::array<std::string, 6> kontr_war_;
  std::string lower_war_;
  ui::QuickSearch q_;
  ui::KeyTable keys_;
  uint32_t nWhichRecno_ = 0;  // the counterparty the lower window shows; 0 reads it anew

  db::WorkArea* kasa_ = nullptr;
  db::WorkArea* obr_ = nullptr;
  db::WorkArea* kontr_ = nullptr;
  std::unique_ptr<ui::WorkAreaSource> obr_src_;
  std::unique_ptr<ui::WorkAreaSource> kontr_src_;
  std::unique_ptr<ui::Browse> b1_, b2_, b3_;
  ui::Browse* active_ = nullptr;
  std::vector<int> windows_;
  std::vector<std::pair<const ui::Browse*, int>> frames_;  // each list's frame window
  int details_ = 0;
  term::Region saved_screen_;

  ui::RestoreStep caller_area_back_;
  ui::RestoreStep colour_set_back_;
  ui::RestoreStep screen_back_;
  ui::RestoreStep statline_back_;
};

// The single window's order of a column: symbol, date, or the external document (columns
// 3 to 5).
int column_order(int col, int kas_okr);
// The caption of the date order, which the lower window shares.
std::string date_caption(int kas_okr);

}  // namespace cash
