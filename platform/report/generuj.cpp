// platform/report/generuj.cpp: the catalogue check, compositions, conditions, and the
// helpers shared by the walks.
#include "platform/report/generuj.h"

#include <algorithm>

#include "platform/db/workarea.h"
#include "platform/print/print.h"
#include "platform/report/walk_support.h"
#include "platform/rt/codepage.h"
#include "platform/rt/expr.h"
#include "platform/rt/text.h"
#include "platform/term/terminal.h"
#include "platform/ui/colours.h"
#include "platform/ui/progress.h"
#include "platform/ui/window.h"

namespace report {

// The operator is the index of its name in kOpNames, so the enum and the name table must keep the
// same order: "<=" sits at index 3 and gives Op::Le. Matching is exact, and any name spelled
// otherwise answers nullopt.
std::optional<Op> op_from_name(std::string_view name) {
  for (size_t i = 0; i < std::size(kOpNames); ++i)
    if (name == kOpNames[i]) return static_cast<Op>(i);
  return std::nullopt;
}

// The reverse of op_from_name: the enum's underlying value indexes the same name table.
const char* op_name(Op op) {
  return kOpNames[static_cast<size_t>(op)];
}

bool Composition::operator==(const Composition& o) const {
  if (order != o.order || positions != o.positions || totals != o.totals ||
      conditions.size() != o.conditions.size())
    return false;
  // The sizes were checked above, so o.conditions can be indexed by i; each pair's value is
  // compared with rt::equal_exact.
  for (size_t i = 0; i < conditions.size(); ++i) {
    const Condition &a = conditions[i], &b = o.conditions[i];
    if (a.column != b.column || a.op != b.op || !rt::equal_exact(a.value, b.value)) return false;
  }
  return true;
}

// The three catalogue arrays and the two order arrays are checked before any type code is parsed.
// The result holds one TypeSpec per type code, in the same order, so index k serves values[k] and
// titles[k] alike.
std::vector<TypeSpec> catalogue_types(const ReportDesc& d) {
  if (d.values.size() != d.types.size() || d.types.size() != d.titles.size())
    throw DescriptionError(
        "report catalogue: value blocks, type codes and titles differ in length");
  if (d.order_blocks.size() != d.order_names.size())
    throw DescriptionError("report orders: blocks and names differ in length");
  std::vector<TypeSpec> out;
  for (const std::string& t : d.types) out.push_back(parse_type_spec(t));
  return out;
}

Composition default_composition(const ReportDesc& d) {
  Composition c;
  c.positions = parse_layout(d.layout, d.types.size());
  // One total flag per column, all off, so totals can be indexed by any column number.
  c.totals.assign(d.types.size(), false);
  return c;
}

namespace {

// Whether a three-way comparison's result answers the condition's operator.
bool compares_as(Op op, int cmp) {
  switch (op) {
    case Op::Eq:
      return cmp == 0;
    case Op::Ne:
      return cmp != 0;
    case Op::Lt:
      return cmp < 0;
    case Op::Le:
      return cmp <= 0;
    case Op::Gt:
      return cmp > 0;
    case Op::Ge:
      return cmp >= 0;
    // Contains is never answered by a three-way result.
    default:
      return false;
  }
}

}  // namespace

bool condition_holds(const Condition& c, const TypeSpec& t, const rt::Value& v) {
  (void)t;
  // A value of another type fails at once, except that two text values meet even when their types
  // differ.
  if (v.type() != c.value.type() && !(v.is_text() && c.value.is_text())) return false;
  if (v.is_text()) {
    std::string a = rt::TRIM(v.text()), b = rt::TRIM(c.value.text());
    // Contains trims and upper-cases both sides, so " ABC12 " holds for "bc1". An empty condition
    // text is found in every value, so every row passes.
    if (c.op == Op::Contains) return rt::_UPPER(a).find(rt::_UPPER(b)) != std::string::npos;
    // The other operators compare the trimmed texts byte by byte, so case counts: "abc" is less
    // than "abd" and differs from "ABC".
    return compares_as(c.op, a.compare(b));
  }
  if (v.is_logical()) {
    bool eq = v.logical() == c.value.logical();
    // Logical values answer only = and <>; an ordering operator on them fails.
    return c.op == Op::Eq ? eq : c.op == Op::Ne ? !eq : false;
  }
  // Only numbers and dates reach the three-way comparison; nil and any other type fail here.
  if (!v.is_number() && !v.is_date()) return false;
  return compares_as(c.op, rt::compare_values(v, c.value));
}

rt::Value call_block(const rt::Value& block) {
  if (!block.is_block()) return rt::Value();
  try {
    return block.eval();
  } catch (const print::Break&) {
    throw;
  } catch (const std::out_of_range&) {
    return rt::Value();  // a variable the block reads does not exist in this run
  } catch (const rt::ExprError&) {
    return rt::Value();
  }
}

// A missing block lets every row through; a block that fails or answers anything but a logical
// counts as false.
bool holds(const rt::Value& block) {
  if (!block.is_block()) return true;
  rt::Value v = call_block(block);
  return v.is_logical() && v.logical();
}

bool same_key(const rt::Value& a, const rt::Value& b) {
  if (a.type() != b.type()) return false;
  if (a.is_nil()) return true;
  return rt::equal_exact(a, b);
}

std::vector<uint32_t> rows_in_order(const rt::Value& order_block, const rt::Value& key_block,
                                    const rt::Value& while_block) {
  std::vector<uint32_t> rows;
  db::WorkArea* a = db::selected_area();
  if (!a) return rows;
  // The row and end-of-file state are taken before the order block runs, so the area can be put
  // back; the order the block sets is kept.
  const uint32_t at = a->recno();
  const bool was_eof = a->eof();
  rt::Value n = call_block(order_block);
  if (n.is_number()) a->set_order(static_cast<int>(n.num().to_int64()));
  rt::Value key = call_block(key_block);
  if (key.is_text() && !key.text().empty())
    a->seek(key, true);
  else
    a->go_top();
  // Rows are taken from the key start until end of file or the first row the while block rejects;
  // no condition is applied here.
  for (; !a->eof() && holds(while_block); a->skip(1)) rows.push_back(a->recno());
  // End of file is no record number to go back to: going to the last row and one step past it
  // leaves the area past the end as it was found.
  if (was_eof) {
    a->go_bottom();
    a->skip(1);
  } else {
    a->go_to(at);
  }
  return rows;
}

Progress::Progress(const rt::Value& caption, uint64_t total) : caption_(caption), total_(total) {
  window_ = ui::_ROZWIN(ui::kStyleTitled, 7, 10, 9, 69, "Przetwarzanie", ui::kSetDialog);
  bar_ = ui::INITPROGRES();
}

Progress::~Progress() {
  ui::ZWIN(bar_);
  ui::ZWIN(window_);
}

void Progress::step(uint64_t done) {
  auto now = std::chrono::steady_clock::now();
  // Updates come at most every 50 ms, so a fast walk does not spend its time redrawing; calls in
  // between do nothing.
  if (now - last_ < std::chrono::milliseconds(50)) return;
  last_ = now;
  if (caption_.is_block()) {
    rt::Value c = call_block(caption_);
    std::string text = c.is_text() ? rt::sanitize_text(c.text()) : std::string();
    // Padding to 56 and cutting there lets a short caption cover all of a longer one drawn before
    // it.
    ui::put_text(8, 12, rt::PADR(text, 56).substr(0, 56),
                 ui::set_attr(ui::kSetDialog, ui::kNormal));
  }
  ui::GOPROGRES(static_cast<long long>(done), static_cast<long long>(total_), false);
  term::refresh();
}

}  // namespace report
