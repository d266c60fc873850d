// platform/suite/start/enterprise.cpp: WYB_ZAKL over PRZEDS and ZAKLAD, unit names, INI_ORGPRZEL.
// Reads PRZEDS and ZAKLAD shared under aliases of their own and closes them again.
#include "platform/suite/start/enterprise.h"

#include <exception>
#include <string_view>

#include "data/tables.h"
#include "platform/db/dblib.h"
#include "platform/db/workarea.h"
#include "platform/rt/text.h"
#include "platform/rt/vars.h"
#include "platform/suite/start/failures.h"
#include "platform/suite/start/firm_tables.h"
#include "platform/suite/tables/area_use.h"
#include "platform/ui/menu.h"
#include "platform/ui/messages.h"

namespace suite {

namespace {

// Opens a table shared under a private alias for one read, and puts the selected area back.
class ReadTable {
 public:
  // The selected area's number is read before the open, so the destructor can put that selection
  // back whatever open_area leaves selected.
  ReadTable(const std::string& path, std::string_view alias) : previous_(db::selected_number()) {
    area_ = &db::open_area(path, alias, db::OpenMode::Shared);
  }
  ~ReadTable() {
    if (area_) db::close_area(*area_);
    db::select_area(previous_);
  }
  // Copies are deleted so that each opened area is closed only once, by the one object that opened
  // it.
  ReadTable(const ReadTable&) = delete;
  ReadTable& operator=(const ReadTable&) = delete;
  db::WorkArea& area() { return *area_; }

 private:
  int previous_;
  db::WorkArea* area_ = nullptr;
};

// Walks the whole table in the given order from the top and keeps the rows whose przeds matches.
// If anything throws, the failure is logged, *error gets its text when error is given, and the
// caller receives an empty list, never a partial one.
std::vector<Unit> read_units(const std::string& path, std::string_view alias, int order,
                             const char* code_field, const std::string& przeds,
                             std::string* error) {
  std::vector<Unit> out;
  try {
    ReadTable t(path, alias);
    db::WorkArea& a = t.area();
    a.set_order(order);
    a.go_top();
    for (; !a.eof(); a.skip(1)) {
      // An empty przeds keeps every row; list_enterprises passes "" and list_branches passes the
      // enterprise code.
      if (!przeds.empty() && a.get("przeds").text() != przeds) continue;
      // The code is kept untrimmed so it compares equal to the stored p_przds/p_zkld, while the
      // name is trimmed for display.
      out.push_back({a.get(code_field).text(), rt::TRIM(a.get("nazwa").text())});
    }
  } catch (const std::exception& e) {
    log_failure(e);
    if (error) *error = ui::failure_text(e);
    out.clear();
  }
  return out;
}

// A function-local static, built on first use and shared by the leave-out functions below.
std::set<std::string>& left_out() {
  static std::set<std::string> codes;
  return codes;
}

// One list of units; answers the index chosen or -1 on Esc.
int choose(const std::vector<Unit>& units, const std::string& current, const char* title) {
  ui::MenuArgs m;
  m.title = title;
  m.help = "Enter-Wybo`r,Esc-Rezygnacja";
  for (size_t i = 0; i < units.size(); ++i) {
    // Names are table text (code page 852 already); a backtick in one must not be read as
    // a letter mark, so it is shown as an apostrophe.
    std::string name = units[i].nazwa;
    for (char& c : name)
      if (c == '`') c = '\'';
    m.items.push_back(units[i].code + "  " + rt::PADR(name, 50));
    // The menu counts from 1, so the unit at index 2 starts as item 3. An answer of 3 comes back
    // as index 2, and an answer of 0 or less (Esc) comes back as -1.
    if (units[i].code == current) m.first = static_cast<int>(i) + 1;
  }
  int k = ui::MENU(m);
  return k > 0 ? k - 1 : -1;
}

}  // namespace

std::vector<Unit> list_enterprises(std::string* error) {
  return read_units(db::install_dir() + "/PRZEDS", "WYB_PRZ", data::kPrzedsByCode, "przeds", "",
                    error);
}

std::vector<Unit> list_branches(const std::string& przeds, std::string* error) {
  return read_units(db::PRZEDS_PATH(przeds) + "ZAKLAD", "WYB_ZAK", data::kZakladByCode, "zaklad",
                    przeds, error);
}

void refresh_unit_names() {
  std::string p = rt::var_text("p_przds"), z = rt::var_text("p_zkld");
  std::string np, nz, error;
  for (const auto& u : list_enterprises(&error))
    if (u.code == p) np = u.nazwa;
  // A table that cannot be read would leave the name blank without a word.
  if (!error.empty()) ui::KOM3({"Nie mox`na odczytac` nazwy przedsie`biorstwa:", error});
  // Cleared so that a failure on PRZEDS is not reported a second time as a ZAKLAD failure.
  error.clear();
  // Branches are listed for p even when no enterprise row matched it, and in that case np stays
  // blank.
  for (const auto& u : list_branches(p, &error))
    if (u.code == z) nz = u.nazwa;
  if (!error.empty()) ui::KOM3({"Nie mox`na odczytac` nazwy zakl`adu:", error});
  rt::set_var("p_nazwa_p", np);
  rt::set_var("p_nazwa_z", nz);
}

void set_left_out_enterprises(std::set<std::string> codes) {
  left_out() = std::move(codes);
}

void leave_out_enterprise(const std::string& przeds) {
  left_out().insert(przeds);
}

bool left_out_enterprise(const std::string& przeds) {
  return left_out().count(przeds) > 0;
}

bool avoid_left_out_enterprise() {
  const std::string p = rt::var_text("p_przds");
  // When the current enterprise is not left out, nothing changes and the answer is true.
  if (!left_out_enterprise(p)) return true;
  std::string error;
  for (const Unit& f : list_enterprises(&error)) {
    if (left_out_enterprise(f.code)) continue;
    // No error pointer is passed, so an unreadable ZAKLAD gives an empty list and leaves p_zkld as
    // it was.
    std::vector<Unit> branches = list_branches(f.code);
    rt::set_var("p_przds", f.code);
    if (!branches.empty()) rt::set_var("p_zkld", branches.front().code);
    ui::KOM3(
        {"Przedsie`biorstwo " + rt::ALLTRIM(p) + " jest niedoste`pne.",
         "Program pracuje na przedsie`biorstwie " + rt::ALLTRIM(f.code) + " " + f.nazwa + "."});
    return true;
  }
  // Reached when PRZEDS is empty or unreadable, or when every enterprise in it is left out.
  return false;
}

bool WYB_ZAKL() {
  std::string error;
  std::vector<Unit> firms = list_enterprises(&error);
  // Left-out enterprises are dropped before the empty check, so when all of them are left out the
  // message shows an error text that may be blank.
  std::erase_if(firms, [](const Unit& u) { return left_out_enterprise(u.code); });
  if (firms.empty()) {
    ui::KOM3({"Brak listy przedsie`biorstw (tabela PRZEDS).", error});
    return false;
  }
  int f = choose(firms, rt::var_text("p_przds"), "Przedsie`biorstwo");
  if (f < 0) return false;
  if (!firm_ready_for_work(firms[f])) return false;
  std::vector<Unit> branches = list_branches(firms[f].code, &error);
  if (branches.empty()) {
    ui::KOM3({"Przedsie`biorstwo nie ma zakl`ado`w (tabela ZAKLAD).", error});
    return false;
  }
  // Branch codes only mean something within one enterprise, so the current branch is preselected
  // only when the same enterprise is chosen again.
  std::string current_z = firms[f].code == rt::var_text("p_przds") ? rt::var_text("p_zkld") : "";
  int z = choose(branches, current_z, "Zakl`ad");
  if (z < 0) return false;
  // The variables are written only after both choices, so Esc at the branch list leaves all four
  // unchanged.
  rt::set_var("p_przds", firms[f].code);
  rt::set_var("p_zkld", branches[z].code);
  rt::set_var("p_nazwa_p", firms[f].nazwa);
  rt::set_var("p_nazwa_z", branches[z].nazwa);
  return true;
}

bool seek_own_branch(db::WorkArea& zaklad) {
  zaklad.set_order(data::kZakladByCode);
  // The seek key is the enterprise code followed directly by the branch code, both as returned by
  // cur_przeds and cur_zaklad.
  if (zaklad.seek(rt::Value(cur_przeds() + cur_zaklad()))) return true;
  ui::KOM3("Brak mox`liwos`ci odszukania danych zakladu.", 0, 0, 3);
  return false;
}

void INI_ORGPRZEL() {}

}  // namespace suite
