// platform/suite/tables/area_use.cpp: opening a table for a service and putting the caller's state
// back afterwards.
#include "platform/suite/tables/area_use.h"

#include <algorithm>
#include <cstdlib>

#include "data/tables.h"
#include "platform/db/dbf.h"
#include "platform/db/dblib.h"
#include "platform/rt/text.h"
#include "platform/rt/vars.h"

namespace suite {

AreaUse::AreaUse(std::string_view alias, std::string dir) {
  selected_ = db::selected_number();
  area_ = db::find_area(alias);
  if (area_ != nullptr) {
    order_ = area_->order();
    recno_ = area_->recno();
    was_eof_ = area_->eof();
    return;
  }
  if (dir.empty()) dir = db::PRZEDS_PATH();
  try {
    area_ = &db::open_area(dir + std::string(alias), alias, db::OpenMode::Shared);
    opened_ = true;
  } catch (const std::exception&) {
    area_ = nullptr;  // a missing or busy table: the service answers false
    error_ = std::current_exception();
  }
}

void AreaUse::see_all() {
  if (area_ == nullptr || opened_) return;  // a table opened here has neither
  filter_ = area_->filter_text();
  if (!filter_.empty()) area_->clear_filter();
  for (int n = 1; n <= area_->order_count(); ++n) {
    if (!area_->set_order(n)) continue;
    LiftedScope s{n, area_->scope(0), area_->scope(1)};
    if (s.top.is_nil() && s.bottom.is_nil()) continue;
    area_->clear_scope(0);
    area_->clear_scope(1);
    scopes_.push_back(std::move(s));
  }
  area_->set_order(order_);
}

AreaUse::~AreaUse() {
  try {
    // A change still buffered in the caller's area is written now. A refused write (a full
    // disk) leaves it buffered: a throw from here would end the program, and the caller's
    // next move or close of the area writes it again and meets the refusal where it is told.
    if (area_ != nullptr && !opened_) area_->commit();
  } catch (...) {
  }
  try {
    put_back();
  } catch (const std::exception&) {
    // Putting the area back met a failure (a full disk refusing the rebuild of its index),
    // often while the one that ends the service unwinds. The area stays where it is, and its
    // next use meets the failure and tells it.
  }
  if (selected_ > 0) db::select_area(selected_);
}

void AreaUse::put_back() {
  if (area_ != nullptr) {
    if (opened_) {
      db::close_area(*area_);
    } else {
      for (const LiftedScope& s : scopes_) {
        area_->set_order(s.order);
        if (!s.top.is_nil()) area_->set_scope(0, s.top);
        if (!s.bottom.is_nil()) area_->set_scope(1, s.bottom);
      }
      if (!filter_.empty()) area_->set_filter(filter_);
      area_->set_order(order_);
      if (!keep_row_) {
        if (was_eof_ || recno_ == 0)
          area_->go_bottom(), area_->skip(1);
        else
          area_->go_to(recno_);
      }
    }
  }
}

std::vector<uint32_t> wiersze_kluczy(db::WorkArea& a, const std::vector<KluczIndeksu>& klucze) {
  std::vector<uint32_t> out;
  const bool indeks = std::all_of(klucze.begin(), klucze.end(), [&](const KluczIndeksu& k) {
    return k.order >= 1 && k.order <= a.own_order_count() && !a.order_key_text(k.order).empty();
  });
  if (!indeks) {
    a.set_order(data::kRecordOrder);
    for (a.go_top(); !a.eof(); a.skip(1)) out.push_back(a.recno());
    return out;
  }
  for (const KluczIndeksu& k : klucze) {
    a.set_order(k.order);
    for (a.seek(rt::Value(k.prefix)); !a.eof(); a.skip(1)) {
      if (a.key_value().text().compare(0, k.prefix.size(), k.prefix) != 0) break;
      out.push_back(a.recno());
    }
  }
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

std::string fit(std::string_view text, int width) {
  if (width <= 0) return {};
  return rt::PADR(rt::LEFT(text, width), width);
}

int field_width(db::WorkArea& a, std::string_view field) {
  int i = a.field_index(field);
  return i < 0 ? 0 : a.fields()[static_cast<size_t>(i)].width;
}

std::string cur_przeds() {
  return fit(rt::var_text("p_przds"), data::kPrzedsLen);
}
std::string cur_zaklad() {
  return fit(rt::var_text("p_zkld"), data::kZakladLen);
}

std::string cur_operator() {
  std::string op = rt::ALLTRIM(rt::var_text("qeloperator"));
  if (!op.empty()) return op;
  const char* user = std::getenv("USER");
  return user != nullptr ? std::string(user) : std::string("operator");
}

}  // namespace suite
