// Table layouts: every order's key and FOR texts compile against the table's own fields and
// give a text key and a logical condition, and the layout fits the dBASE header.
#include "data/tables.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/rt/expr.h"
#include "platform/rt/text.h"

namespace {

// The fields of one table, blank as in an appended record.
class BlankRecord : public rt::FieldSource {
 public:
  explicit BlankRecord(const data::TableSpec& t) : t_(t) {}
  int find_field(std::string_view alias, std::string_view field) override {
    if (!alias.empty() && rt::UPPER(alias) != t_.name) return -1;
    for (size_t i = 0; i < t_.fields.size(); ++i)
      if (rt::UPPER(t_.fields[i].name) == rt::UPPER(field)) return static_cast<int>(i);
    return -1;
  }
  rt::Value field_value(int slot) override {
    const data::FieldSpec& f = t_.fields[static_cast<size_t>(slot)];
    switch (f.type) {
      case 'C':
        return rt::Value(std::string(static_cast<size_t>(f.len), ' '));
      case 'N':
        return rt::Value(rt::Decimal::from_units(0, f.dec));
      case 'D':
        return rt::Value(rt::Date());
      case 'L':
        return rt::Value(false);
      default:
        return rt::Value(rt::Memo{});
    }
  }
  bool deleted(std::string_view) override { return false; }
  long recno(std::string_view) override { return 1; }

 private:
  const data::TableSpec& t_;
};

// A typo in a key text would otherwise surface only when a workstation first opens the
// table and its index is built.
TEST(Tables, EveryOrderCompilesAgainstItsTableAndGivesATextKey) {
  for (const auto* list : {&data::enterprise_tables(), &data::install_tables()}) {
    for (const data::TableSpec& t : *list) {
      BlankRecord rec(t);
      std::set<std::string> tags;
      for (size_t i = 0; i < t.orders.size(); ++i) {
        const data::OrderSpec& o = t.orders[i];
        SCOPED_TRACE(std::string(t.name) + " order " + std::to_string(o.number));
        EXPECT_EQ(o.number, static_cast<int>(i) + 1) << "orders are numbered by position";
        EXPECT_LE(std::string_view(o.tag).size(), 10u);
        EXPECT_TRUE(tags.insert(rt::UPPER(o.tag)).second) << "tag named twice";
        try {
          rt::Value key = rt::Expr::compile(o.key, &rec).eval();
          EXPECT_TRUE(key.is_char()) << o.key;
          if (*o.for_expr) {
            EXPECT_TRUE(rt::Expr::compile(o.for_expr, &rec).eval().is_logical()) << o.for_expr;
          }
        } catch (const rt::ExprError& e) {
          ADD_FAILURE() << e.what();
        }
      }
    }
  }
}

TEST(Tables, FieldsFitTheDbaseHeader) {
  for (const auto* list : {&data::enterprise_tables(), &data::install_tables()}) {
    for (const data::TableSpec& t : *list) {
      SCOPED_TRACE(t.name);
      EXPECT_EQ(data::find_table(rt::UPPER(t.name)), &t);
      std::set<std::string> names;
      for (const data::FieldSpec& f : t.fields) {
        EXPECT_LE(std::string_view(f.name).size(), 10u) << f.name;
        EXPECT_TRUE(names.insert(rt::UPPER(f.name)).second) << f.name << " twice";
        EXPECT_NE(std::string_view("CNDLM").find(f.type), std::string_view::npos) << f.name;
        EXPECT_TRUE(f.len >= 1 && f.len <= 254) << f.name;
        // A number's decimals leave room for the point and a digit before it.
        if (f.type == 'N') {
          EXPECT_TRUE(f.dec == 0 || (f.dec > 0 && f.dec <= f.len - 2)) << f.name;
        }
        if (f.type == 'D') {
          EXPECT_EQ(f.len, 8) << f.name;
        }
      }
    }
  }
  EXPECT_EQ(data::find_table("nosuchtable"), nullptr);
}

}  // namespace
