// platform/report/walk.cpp: the report walk and its print run.
// Reads the selected work area and the detail area; changes no table. The main table's
// order and row are put back however the walk ends (a break included).
#include <algorithm>
#include <chrono>
#include <map>
#include <set>

#include "platform/db/keep_place.h"
#include "platform/db/lookup_cache.h"
#include "platform/db/workarea.h"
#include "platform/print/print.h"
#include "platform/report/generuj.h"
#include "platform/report/walk_support.h"
#include "platform/rt/expr.h"
#include "platform/rt/numfmt.h"
#include "platform/rt/text.h"
#include "platform/rt/vars.h"
#include "platform/ui/messages.h"

namespace report {
namespace {

struct Column {
  size_t index;
  TypeSpec type;
  int width;  // the value's width, or the title's longest word when that is longer
};

// A heading is wrapped between words: a column is at least as wide as its title's longest
// word, so that "Kod pocztowy" never prints as "Kod / poczto / wy".
int longest_word(const std::string& title) {
  int longest = 0, run = 0;
  for (char ch : title) {
    run = ch == ' ' ? 0 : run + 1;
    longest = std::max(longest, run);
  }
  return longest;
}

// A cell at the column's width: a number keeps to the right, under its heading's end.
void append_padded(std::string& out, const Column& col, const rt::Value& v) {
  const int extra = col.width - column_width(col.type);
  if (extra > 0 && col.type.numeric()) out.append(static_cast<size_t>(extra), ' ');
  append_cell(out, col.type, v);
  if (extra > 0 && !col.type.numeric()) out.append(static_cast<size_t>(extra), ' ');
}

// The master-detail shape of one report, fixed for the walk.
class Walker {
 public:
  Walker(const ReportDesc& d, const Composition& c, std::vector<TypeSpec> types)
      : d_(d), c_(c), types_(std::move(types)) {
    for (size_t k : printed_columns(c.positions)) {
      const TypeSpec& t = types_[k];
      const int title_word = k < d.titles.size() ? longest_word(rt::_P(d.titles[k])) : 0;
      cols_.push_back({k, t, std::max({column_width(t), title_word, 1})});
    }
    detail_ = !d.detail_alias.empty();
    // A layout without a detail column (the flat settlement list's default) has nothing to
    // print of a detail row: walking them would only give an empty line each.
    detail_printed_ = std::any_of(cols_.begin(), cols_.end(),
                                  [](const Column& col) { return col.type.level == 0; });
  }

  // Title, headings and rule: the page head of every page; with `master`, the main row whose
  // details go on on the page, marked as continued.
  rt::Value page_head(const std::string& master = std::string()) const {
    rt::Array head;
    std::vector<std::string> titles = title_lines(d_.title);
    for (size_t i = 0; i < titles.size(); ++i)
      head.emplace_back(i == 0 ? rt::_P(titles[i]) + "   Str. " : rt::_P(titles[i]));
    std::vector<std::vector<std::string>> wrapped;
    size_t rows = 0;
    for (const Column& col : cols_) {
      wrapped.push_back(rt::STRING2ARRAY(rt::_P(d_.titles[col.index]), col.width));
      rows = std::max(rows, wrapped.back().size());
    }
    for (size_t r = 0; r < rows; ++r) {
      std::string l;
      for (size_t i = 0; i < cols_.size(); ++i) {
        if (i) l += ' ';
        l += rt::PADR(r < wrapped[i].size() ? wrapped[i][r] : "", cols_[i].width);
      }
      head.emplace_back(rt::TRIM(l));
    }
    head.emplace_back(rule());
    if (!rt::TRIM(master).empty()) head.emplace_back(rt::TRIM(master) + " (cd.)");
    return rt::Value(head);
  }

  std::string rule() const {
    int w = 0;
    for (const Column& col : cols_) w += col.width + 1;
    return std::string(static_cast<size_t>(std::max(w - 1, 1)), '-');
  }

  long walk(db::WorkArea& main, const std::vector<uint32_t>& marked) {
    std::set<uint32_t> only(marked.begin(), marked.end());
    rt::Value order = call_block(
        d_.order_blocks.empty() ? rt::Value()
                                : d_.order_blocks[std::min(c_.order, d_.order_blocks.size() - 1)]);
    if (order.is_number()) main.set_order(static_cast<int>(order.num().to_int64()));
    rt::Value key = call_block(d_.key_block);
    if (key.is_text() && !key.text().empty())
      main.seek(key, true);
    else
      main.go_top();
    db::WorkArea* det = detail_ ? db::find_area(d_.detail_alias) : nullptr;
    main_currency_ = CurrencyOf(&main);
    detail_currency_ = CurrencyOf(det);
    Progress progress(d_.caption, main.lastrec());
    long printed = 0, seen = 0;
    while (!main.eof() && holds(d_.while_block)) {
      progress.step(++seen);
      print::check_interrupt();
      if (!only.empty() && !only.count(main.recno())) {
        main.skip(1);
        continue;
      }
      call_block(d_.master_block);
      if (passes(1)) {
        print_row(detail_ ? 1 : -1);
        ++printed;
        if (det && detail_printed_) {
          // A page that begins among this row's details names the row again under its head.
          const std::string master = line_;
          rt::set_var("dev_tytul", page_head(master));
          details(*det);
          rt::set_var("dev_tytul", page_head());
        }
      }
      main.skip(1);
    }
    return printed;
  }

  // The totals: one line, or one line per currency when the rows were of several, since
  // amounts of different currencies make no sum.
  void finish() {
    print::DEV_LINIA(rule());
    std::vector<const std::string*> order;
    for (const auto& [cur, sums] : sums_) order.push_back(&cur);
    // The home currency (or none given) first, then the others by code.
    std::stable_partition(order.begin(), order.end(),
                          [](const std::string* c) { return c->empty() || *c == "PLN"; });
    if (order.empty()) order.push_back(&kNoCurrency);
    for (const std::string* cur : order) total_line(*cur, order.size() > 1);
    print::DEV_LINIA(print::TXT_REKLAMA());
  }

 private:
  inline static const std::string kNoCurrency;

  // The currency field of the area whose rows a level prints; none when it has no such field.
  struct CurrencyOf {
    explicit CurrencyOf(db::WorkArea* a = nullptr)
        : area(a), field(a ? a->field_index("waluta") : -1) {}
    std::string of_row() const {
      return field >= 0 && !area->eof() ? rt::ALLTRIM(area->get(field).text()) : std::string();
    }
    db::WorkArea* area;
    int field;
  };

  // The totals of the rows of one currency; `named` puts the currency into the label.
  void total_line(const std::string& key, bool named) {
    static const std::vector<rt::Decimal> kNone;
    const std::string cur = named ? key : std::string();
    auto found = sums_.find(key);
    const std::vector<rt::Decimal>& sums = found != sums_.end() ? found->second : kNone;
    bool any = false;
    std::string l;
    for (size_t i = 0; i < cols_.size(); ++i) {
      const Column& col = cols_[i];
      if (i) l += ' ';
      if (totalled(col)) {
        any = true;
        append_padded(l, col, rt::Value(col.index < sums.size() ? sums[col.index] : rt::Decimal()));
      } else {
        l += std::string(static_cast<size_t>(col.width), ' ');
      }
    }
    if (!any) return;
    std::string label = cur.empty() ? "Razem:" : "Razem " + cur + ":";
    if (!totalled(cols_[0])) {
      const size_t room = static_cast<size_t>(cols_[0].width);
      if (room < label.size() && !cur.empty()) label = cur + ":";
      l.replace(0, std::min(room, label.size()), label.substr(0, room));
    } else if (!cur.empty()) {
      print::DEV_LINIA(label);
    }
    print::DEV_LINIA(rt::TRIM(l));
  }

  bool totalled(const Column& col) const {
    return col.index < c_.totals.size() && c_.totals[col.index] && col.type.numeric() &&
           !col.type.currencies;
  }

  // Conditions of the columns of one level (-1: every column, a flat report).
  bool passes(int level) {
    for (const Condition& cond : c_.conditions) {
      if (cond.column >= types_.size()) continue;
      const TypeSpec& t = types_[cond.column];
      if (detail_ && t.level != level) continue;
      if (!condition_holds(cond, t, call_block(d_.values[cond.column]))) return false;
    }
    return true;
  }

  void details(db::WorkArea& det) {
    // Both keys are taken on every detail row: a master key block may test the detail row
    // itself (the payments of one counterparty within a period answer true against true).
    while (!det.eof()) {
      print::check_interrupt();
      if (!same_key(call_block(d_.detail_key), call_block(d_.master_key))) break;
      rt::Value keep = call_block(d_.detail_block);
      bool left_out = keep.is_text() && rt::UPPER(rt::TRIM(keep.text())) == "T";
      if (!left_out && passes(0)) print_row(0);
      det.skip(1);
    }
  }

  void add_to_total(int level, size_t column, const rt::Decimal& v) {
    std::vector<rt::Decimal>& sums =
        sums_[(level == 0 ? detail_currency_ : main_currency_).of_row()];
    if (sums.size() < types_.size()) sums.resize(types_.size());
    sums[column] = sums[column] + v;
  }

  // A row of the given level's columns (-1: all), the other columns blank.
  void print_row(int level) {
    std::string& l = line_;
    l.clear();
    for (size_t i = 0; i < cols_.size(); ++i) {
      const Column& col = cols_[i];
      if (i) l += ' ';
      bool mine = level < 0 || col.type.level == level;
      if (!mine) {
        l.append(static_cast<size_t>(col.width), ' ');
        continue;
      }
      rt::Value v = call_block(d_.values[col.index]);
      if (totalled(col) && v.is_number()) add_to_total(level, col.index, v.num());
      append_padded(l, col, v);
    }
    const size_t end = l.find_last_not_of(' ');
    print::DEV_LINIA(std::string_view(l).substr(0, end == std::string::npos ? 0 : end + 1));
  }

  const ReportDesc& d_;
  const Composition& c_;
  std::vector<TypeSpec> types_;
  std::vector<Column> cols_;
  std::map<std::string, std::vector<rt::Decimal>> sums_;  // per currency of the rows
  CurrencyOf main_currency_, detail_currency_;
  bool detail_ = false;
  bool detail_printed_ = false;  // some printed column is of the detail level
  std::string line_;             // the row being made, its room kept from row to row
};

}  // namespace

long print_report(const ReportDesc& d, const Composition& c, const std::vector<uint32_t>& marked) {
  db::WorkArea* main = db::selected_area();
  if (!main) {
    ui::KOM3("Brak otwartej tabeli raportu.", 0, 0, 3);
    return 0;
  }
  Walker w(d, c, catalogue_types(d));
  db::KeepPlace restore(*main);
  // The blocks' lookups of small tables are kept for this walk only.
  db::WalkScope walk;
  rt::PrivateFrame frame;
  frame.declare("dev_tytul", w.page_head());
  frame.declare("dac_stronke", rt::Value(true));
  frame.declare("dev_stopka");
  long n = w.walk(*main, marked);
  w.finish();
  return n;
}

bool run_print(const ReportDesc& d, const Composition& c, const std::vector<uint32_t>& marked) {
  // A state-date line set by this run's start block titles this run only.
  struct ReleaseExtraTitle {
    ~ReleaseExtraTitle() {
      if (rt::var_exists("mk_dod_tyt")) rt::release_var("mk_dod_tyt");
    }
  } release;
  print::PrintJobVars vars;
  bool started = false;
  // A failure of the environment mid-report leaves no job open behind the screen.
  struct CloseLeftJob {
    ~CloseLeftJob() {
      if (print::job_open()) print::DEV_CLOSE();
    }
  } close_left;
  print::guarded([&] {
    if (d.start_block.is_block()) {
      rt::Value go = call_block(d.start_block);
      if (go.is_logical() && !go.logical()) return;
    }
    print::WYB_URZ();
    print::reset_interrupt_clock();
    print::DEV_OPEN();
    started = true;
    print_report(d, c, marked);
  });
  if (!started) return false;
  return print::DEV_CLOSE();
}

}  // namespace report
