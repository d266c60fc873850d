// fuzz/fuzz_expr.cpp: any text given to the expression compiler, then evaluated against a
// few fields and variables of every type, must give a value or an ExprError, never a fault.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/rt/expr.h"
#include "platform/rt/vars.h"

namespace {

class Fields : public rt::FieldSource {
 public:
  int find_field(std::string_view alias, std::string_view field) override {
    std::string a = upper(alias), f = upper(field);
    if (!a.empty() && a != "DELMOTA" && a != "WALUTY") return -1;
    static const char* names[] = {"PRZEDS", "DO_ZAPLATY", "DATA_PLAT", "ZNAK", "UWAGI"};
    for (int i = 0; i < 5; ++i)
      if (f == names[i]) return i;
    return -1;
  }
  rt::Value field_value(int slot) override {
    switch (slot) {
      case 0:
        return rt::Value("01 ");
      case 1:
        return rt::Value(rt::Decimal::from_units(-1250, 2));
      case 2:
        return rt::Value(rt::Date::from_ymd(2026, 2, 28));
      case 3:
        return rt::Value(true);
      default:
        return rt::Value(rt::Memo{"notatka \xA5"});
    }
  }
  bool text_view(int slot, std::string_view* out) override {
    if (slot != 0) return false;
    *out = "01 ";
    return true;
  }
  bool deleted(std::string_view) override { return false; }
  long recno(std::string_view) override { return 7; }

 private:
  static std::string upper(std::string_view s) {
    std::string u(s);
    for (char& c : u)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    return u;
  }
};

void setup() {
  static bool done = false;
  if (done) return;
  done = true;
  rt::set_clock([] { return rt::Date::from_ymd(2026, 1, 15); });
  rt::declare_public("p_przds", rt::Value("01"));
  rt::declare_public("n", rt::Value(rt::Decimal::from_units(123456789, 4)));
  rt::declare_public("d", rt::Value(rt::Date()));
  rt::declare_public("l", rt::Value(false));
  rt::declare_public("u", rt::Value());
  rt::declare_public("a", rt::Value(rt::Array{rt::Value(1), rt::Value("x")}));
  rt::register_procedure(
      "DajKontr", [](std::span<rt::Value> args) { return args.empty() ? rt::Value() : args[0]; });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || size > 2048) return 0;
  setup();
  static Fields fields;
  rt::ExactScope exact((data[0] & 1) != 0);
  std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  try {
    rt::Expr e = rt::Expr::compile(text, &fields);
    rt::Value v = e.eval();
    // Whatever a text gives, its literal compiles back to the same value.
    if (!v.is_array() && !v.is_block()) {
      rt::Value back = rt::Expr::compile(rt::CM2STR(v)).eval();
      if (back.type() != v.type() && !(v.is_memo() && back.is_char())) std::abort();
      if (!back.identical(v) && !v.is_nil()) std::abort();
    }
    try {
      e.test();
    } catch (const rt::ExprError&) {
    }
    rt::Value block = std::move(e).to_block();
    block.eval();
  } catch (const rt::ExprError&) {
  }
  rt::TYPE(text, &fields);
  return 0;
}
