// reports/blocks.h: the small pieces the reports' generator descriptions are made of: a
// block from a C++ function, a block answering a constant, and a field of an open table
// read by alias (empty when the table is not open or the field holds another type; from a
// work area in hand, its own text(), num() and date()), and the same through a handle found
// once for blocks that run on every row. Private to reports/.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "platform/db/workarea.h"
#include "platform/rt/date.h"
#include "platform/rt/value.h"
#include "platform/rt/vars.h"
#include "platform/suite/tables/area_use.h"

namespace reports::blocks {

inline constexpr const char* kAmountPicture = "999 999 999 999.99";

inline rt::Value block(std::function<rt::Value()> f) {
  return rt::Value::block([f = std::move(f)](std::span<rt::Value>) { return f(); });
}
inline rt::Value answer(rt::Value v) {
  return rt::Value::block([v = std::move(v)](std::span<rt::Value>) { return v; });
}
inline rt::Value field(const char* alias, std::string_view f) {
  db::WorkArea* a = db::find_area(alias);
  return a ? a->get(f) : rt::Value();
}
inline std::string ftext(const char* alias, std::string_view f) {
  db::WorkArea* a = db::find_area(alias);
  return a ? a->text(f) : std::string();
}
inline rt::Date fdate(const char* alias, std::string_view f) {
  db::WorkArea* a = db::find_area(alias);
  return a ? a->date(f) : rt::Date();
}

// A field of the table open under `alias`, found by name once: the area and the field's place
// are looked up again only when the area was closed or opened anew (its serial changed), so
// a block run on every row of a report does not search the areas and the fields each time.
class FieldOf {
 public:
  FieldOf(const char* alias, std::string field) : alias_(alias), field_(std::move(field)) {}

  // The area, null when no table is open under the alias.
  db::WorkArea* area() {
    db::WorkArea* a = db::area_at(number_);
    if (a != nullptr && a->serial() == serial_) return a;
    a = db::find_area(alias_);
    if (a == nullptr) return nullptr;
    number_ = a->number();
    serial_ = a->serial();
    index_ = a->field_index(field_);
    slot_ = index_ < 0 ? -1 : a->find_field("", field_);
    return a;
  }
  // As field(): nothing when the table is not open; a field the table lacks throws.
  rt::Value value() {
    db::WorkArea* a = area();
    if (a == nullptr) return rt::Value();
    return index_ < 0 ? a->get(field_) : a->get(index_);
  }
  // The bytes of a character field in the area's current row, valid until the row moves;
  // false when the table is not open or the field holds another type.
  bool view(std::string_view& out) {
    db::WorkArea* a = area();
    return a != nullptr && slot_ >= 0 && a->text_view(slot_, &out);
  }
  // As ftext(): empty when the table is not open or the field holds another type.
  std::string text() {
    std::string_view v;
    if (view(v)) return std::string(v);
    const rt::Value x = value();
    return x.is_text() ? x.text() : std::string();
  }
  // Appends the text to `out`, as `out += text()`.
  void append_to(std::string& out) {
    std::string_view v;
    if (view(v))
      out.append(v);
    else
      out += text();
  }

 private:
  const char* alias_;
  std::string field_;
  int number_ = 0;
  uint64_t serial_ = 0;
  int index_ = -1;
  int slot_ = -1;
};

// A variable found by name once, and again only when variables were created or released
// (rt::vars_generation); its value is read at each call, so an assignment shows at once.
class VarOf {
 public:
  explicit VarOf(const char* name) : name_(name) {}
  // The variable's value, null when no variable of the name is visible.
  const rt::Value* get() {
    if (!found_ || generation_ != rt::vars_generation()) {
      value_ = rt::find_var(name_);
      generation_ = rt::vars_generation();
      found_ = true;
    }
    return value_;
  }
  // As rt::var_true.
  bool is_true() {
    const rt::Value* v = get();
    return v != nullptr && v->is_logical() && v->logical();
  }

 private:
  const char* name_;
  const rt::Value* value_ = nullptr;
  uint64_t generation_ = 0;
  bool found_ = false;
};

// The current enterprise (and branch) as the tables' keys begin, as suite::cur_przeds() and
// cur_zaklad() give them, made again only when p_przds or p_zkld holds another text.
class CurrentFirm {
 public:
  // The enterprise alone.
  const std::string& przeds() {
    refresh();
    return przeds_;
  }
  // The enterprise and the branch.
  const std::string& przeds_zaklad() {
    refresh();
    return both_;
  }

 private:
  static std::string_view text_of(const rt::Value* v) {
    return v != nullptr && v->is_text() ? std::string_view(v->text()) : std::string_view();
  }
  void refresh() {
    const std::string_view p = text_of(p_przds_.get()), z = text_of(p_zkld_.get());
    if (made_ && p == raw_przeds_ && z == raw_zaklad_) return;
    raw_przeds_ = p;
    raw_zaklad_ = z;
    przeds_ = suite::cur_przeds();
    both_ = przeds_ + suite::cur_zaklad();
    made_ = true;
  }
  VarOf p_przds_{"p_przds"}, p_zkld_{"p_zkld"};
  std::string raw_przeds_, raw_zaklad_, przeds_, both_;
  bool made_ = false;
};

}  // namespace reports::blocks
