// register/screen.h: one run of the register screen: its parameters, the three browses, the
// screen state that every key handler shares, and the handlers themselves. Private to the
// register module; the public entry is register.h.
// Not here: texts built once (layout.h), filter texts and colour rules (filters.h).
//
// Rules kept here:
// (1) Every filter set on DELMOTA is composed from the demand selection's own filter (empty
//     outside the demand-marking mode), the counterparty filter of the moment and the display
//     status, so narrowing never widens what the caller selected.
// (2) The running sum of marks is the total of the amounts recorded when each mark was set,
//     less those recorded for the marks taken away; emptying the marks makes it 0.
// (3) The key loop reads a key whenever the empty-browse rule would not make progress.
#pragma once

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/db/workarea.h"
#include "platform/rt/date.h"
#include "platform/rt/decimal.h"
#include "platform/rt/value.h"
#include "platform/rt/vars.h"
#include "platform/suite/registry/procedures.h"
#include "platform/term/screen.h"
#include "platform/ui/browse.h"
#include "platform/ui/browsesup.h"
#include "platform/ui/guards.h"
#include "platform/ui/keytable.h"
#include "platform/ui/statline.h"
#include "platform/ui/workarea_source.h"
#include "register/layout.h"

namespace reg {

namespace proc = suite::proc;
using proc::bound;
using proc::call;

inline constexpr size_t kMaxNotes = 100;
inline constexpr size_t kMaxDemandMarks = 250;

using ui::WaitBox;

class RegisterScreen {
 public:
  RegisterScreen(std::string ckier_op, std::string numer_kontr, rt::Date data);
  RegisterScreen(const RegisterScreen&) = delete;
  RegisterScreen& operator=(const RegisterScreen&) = delete;
  void run();

 private:
  enum class Which { Documents, Lower, Counterparties };

  // ---- screen.cpp: opening, the key loop, leaving and closing ----
  bool open_tables();
  void build();
  void loop();
  bool empty_rule(int& key);
  void act(Op op, int key);
  int key_mode() const;
  void leave();
  void tab();
  void close();
  void reset_tables();
  void write_help();
  void top_label(int col, const std::string& stored);

  // ---- browses.cpp: the three browses, their prefixes and colour rules ----
  void make_browses();
  void add_entry_columns(ui::Browse& b, bool lower);
  void add_counterparty_columns();
  std::string prefix(Which w);
  std::string counterparty_part(Which w);
  int ustaw_kolor();
  int kustaw_kolor();
  int row_colour(Which w);
  int column_of(ui::Browse& b, const std::string& stored_heading);
  void move_to_column(ui::Browse& b, int target, bool refresh_each);
  void settle_on_visible(ui::Browse& b);
  int frame(ui::Browse& b);

  // ---- orders.cpp: orders, layouts, the lower-browse refill, captions ----
  void apply_start_order();
  void narrow_to_counterparty(const std::string& who, const std::string& text);
  void refill_lower();
  void show_caption();
  int zmien_ord(int current);
  void switch_layout(int next);
  void narrow_after_menu();
  void f9_upper();
  void f9_lower();
  void set_filter(const std::optional<std::string>& text);
  void apply_status_direct();
  void reset_filter();
  void relate_to_counterparty();

  // ---- search.cpp: display status, selection, quick search, column search, direction ----
  void alt_f7();
  void legend();
  void showstatus();
  void selection();
  bool szuk_w_delm(const std::string& text);
  void quick_search(int key);
  void column_search();
  void switch_direction();

  // ---- entries.cpp: operations on one entry ----
  bool note_check();
  void edit_entry();
  void add_entry(bool copy);
  void delete_entry();
  void memo_counterparty();
  void memo_entry();
  void payments();
  void recompute();
  void f2_entry();
  void restore_relation(bool documents_layout);
  void back_to_counterparties();

  // ---- marks.cpp: note list, demand marks, running sum ----
  void note_mark();
  bool note_mark_checks();
  void note_window();
  void note_reset();
  void interest_menu();
  void demand_toggle();
  void demand_mark_all();
  void demand_clear();
  void print_demands();
  void add_to_sum(const rt::Decimal& amount);
  void show_sum();
  std::string entry_description();
  bool listed_for_note(const std::string& desc) const;

  // helpers
  bool is_entry(const ui::Browse* b) const { return b == b1_.get() || b == b2_.get(); }
  bool entry_active() const { return is_entry(active_); }
  Which which(const ui::Browse* b) const;
  Which which_active() const { return which(active_); }
  int idx() const { return active_ == b2_.get() ? 1 : 0; }
  bool demand() const { return !data_.empty(); }
  bool one_kontr() const { return !numer_kontr_.empty(); }
  bool both_dirs() const { return ckier_op_.empty(); }
  std::string oper_kier() const;
  void set_oper_kier(const std::string& v);
  int status() const { return dokfiltr_; }
  std::string pz() const;
  std::string text_var_przeds() const;
  void down();
  db::WorkArea& sel();

  // parameters
  std::string ckier_op_, numer_kontr_;
  rt::Date data_;
  rt::PrivateFrame frame_;

  // tables
  int caller_area_ = 0;
  db::WorkArea* delm_ = nullptr;
  db::WorkArea* kontr_ = nullptr;
  db::WorkArea* dok_ = nullptr;
  std::unique_ptr<ui::WorkAreaSource> dsrc_, ksrc_;
  std::string base_filter_;

  // screen
  std::unique_ptr<ui::Browse> b1_, b2_, b3_;
  ui::Browse* active_ = nullptr;
  term::Region saved_screen_;
  std::vector<int> windows_;
  int title_window_ = 0;  // the screen's frame with the register's title
  ui::KeyTable keys_;
  KeyHelp help_;
  std::vector<std::string> text_stat1_;
  bool quit_ = false;

  // state shared by the handlers
  std::array<std::string, 2> roz_war_, wwar_;
  std::string warunek_;
  std::array<std::array<std::string, 2>, 2> worek_war_;
  bool podswietl_ = true, poz_podswietl_ = false, wymus_ = false;
  uint32_t nWhichRecno_ = 0;
  int wynik1_ = 0;
  int dokfiltr_ = 1, tmpdokfiltr_ = 1;
  int dm_kolory_ = 1, dm_szer_nr_ = 20, p_query_ = 2, dm_order_ = 0, dm_pom_ord_ = 1;
  std::vector<uint32_t> zazn_wezw_;
  std::map<uint32_t, rt::Decimal> demand_amounts_;
  rt::Decimal suma_zazn_;
  rt::ArrayRef noty_, wart_noty_, wart_zaplat_;
  std::map<std::string, rt::Decimal> kw_zaplat_;
  std::string wal_noty_ = "   ", kier_noty_;
  bool tryb_noty_ = false;
  std::string do_noty_;

  // What the screen gives back, each armed when it is taken. close() runs them in the
  // closing order, which is the reverse of this declaration; when the screen ends by an
  // exception their destructors do, without throwing. Declared last, so that they run while
  // the members they use still exist.
  ui::RestoreStep colour_set_back_, caller_area_back_, statline_back_, screen_back_,
      table_set_back_, tables_back_;
};

}  // namespace reg
