// tests/platform/rt/core/fake_fields.h: a FieldSource over a few in-memory areas, and amounts
// and dates written short, for the expression tests.
#pragma once

#include <string>
#include <vector>

#include "platform/rt/date.h"
#include "platform/rt/decimal.h"
#include "platform/rt/expr.h"

namespace rt_test {

inline rt::Value N(const char* s) {
  return rt::Value(*rt::Decimal::parse(s));
}
inline rt::Value D(int y, int m, int d) {
  return rt::Value(rt::Date::from_ymd(y, m, d));
}

class FakeFields : public rt::FieldSource {
 public:
  struct Field {
    std::string alias;  // upper case; "" never: the default area has an alias too
    std::string name;   // upper case
    rt::Value value;
  };

  explicit FakeFields(std::string default_alias = "DELMOTA") : default_(upper(default_alias)) {}

  void set(std::string alias, std::string name, rt::Value v) {
    alias = upper(alias);
    name = upper(name);
    for (auto& f : fields_)
      if (f.alias == alias && f.name == name) {
        f.value = std::move(v);
        return;
      }
    fields_.push_back({alias, name, std::move(v)});
  }

  int find_field(std::string_view alias, std::string_view field) override {
    std::string a = alias.empty() ? default_ : upper(std::string(alias));
    std::string n = upper(std::string(field));
    for (size_t i = 0; i < fields_.size(); ++i)
      if (fields_[i].alias == a && fields_[i].name == n) return static_cast<int>(i);
    return -1;
  }
  rt::Value field_value(int slot) override { return fields_.at(static_cast<size_t>(slot)).value; }
  // Offered only when views_ is set, so that tests cover both ways of reading a field.
  bool text_view(int slot, std::string_view* out) override {
    const rt::Value& v = fields_.at(static_cast<size_t>(slot)).value;
    if (!views_ || !v.is_text()) return false;
    *out = v.text();
    return true;
  }
  bool deleted(std::string_view) override { return deleted_; }
  long recno(std::string_view) override { return recno_; }

  bool views_ = false;
  bool deleted_ = false;
  long recno_ = 1;

 private:
  static std::string upper(std::string s) {
    for (char& c : s)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    return s;
  }

  std::string default_;
  std::vector<Field> fields_;
};

}  // namespace rt_test
