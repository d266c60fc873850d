// reports/temp_orders.cpp: rob_ind and the owner of its files.
// Reads the selected table (DELMOTA or PLATNOSC) and its related KONTRAHE row; writes only
// the three per-process index files, created exclusively by the table engine.
#include "reports/temp_orders.h"

#include <algorithm>
#include <array>
#include <optional>

#include "platform/db/dblib.h"
#include "platform/db/tempfile.h"
#include "platform/db/workarea.h"
#include "platform/rt/text.h"
#include "platform/rt/vars.h"
#include "platform/suite/tables/area_use.h"
#include "platform/term/terminal.h"
#include "platform/ui/guards.h"
#include "platform/ui/progress.h"
#include "platform/ui/window.h"

namespace reports {

namespace {

constexpr std::array<const char*, 3> kKeys = {
    "_PL(przeds+zaklad+oper_kier+KONTRAHE->skrot+dokument+nr_dowodu)",
    "_PL(przeds+zaklad+oper_kier+KONTRAHE->nazwa+dokument+nr_dowodu)",
    "_PL(przeds+zaklad+oper_kier+uwagi)"};
// A code as a literal of the condition text. The order keeps its condition for as long as
// it is open, so the values are written into it; a code that could end its quotes (never a
// real enterprise, branch or direction code) gives a condition no row meets.
std::optional<std::string> literal(const std::string& code) {
  if (code.find('"') == std::string::npos) return "\"" + code + "\"";
  if (code.find('\'') == std::string::npos) return "'" + code + "'";
  return std::nullopt;
}

// The rows of the enterprise, branch and direction.
std::string range_condition(const std::string& przeds, const std::string& zaklad,
                            const std::string& kier) {
  const auto p = literal(przeds), z = literal(zaklad), k = literal(kier);
  if (!p || !z || !k) return ".F.";
  return "przeds == " + *p + " .and. zaklad == " + *z + " .and. oper_kier == " + *k;
}

bool is_delmota(const db::WorkArea& a) {
  return rt::_PL(a.alias()) == rt::_PL("DELMOTA");
}

void build(db::WorkArea& a, const std::string& oper_kier) {
  const int order = a.order();
  const uint32_t recno = a.recno();
  const bool was_eof = a.eof();
  const int okienko = ui::INITPROGRES();
  ui::RestoreStep progress_back([okienko] { ui::ZWIN(okienko); });
  a.close_extra_orders();

  const std::string przeds = suite::cur_przeds(), zaklad = suite::cur_zaklad();
  const std::string range = range_condition(przeds, zaklad, oper_kier);
  const std::string prefix = przeds + zaklad + oper_kier;

  a.set_order(1);
  a.set_scope(0, rt::Value(prefix));
  a.set_scope(1, rt::Value(prefix));
  const uint64_t ostatni = a.key_count();
  a.clear_scope(0);
  a.clear_scope(1);
  // At least one row a step: below 100 rows a hundredth would be none.
  const uint64_t step = std::max<uint64_t>(1, ostatni / 100);

  const bool delmota = is_delmota(a);
  for (int k = 1; k <= 3; ++k) {
    a.set_order(1);
    a.seek(rt::Value(prefix));
    db::OrderBuild b;
    b.key_text = kKeys[static_cast<size_t>(k - 1)];
    b.for_text = range;
    b.while_text = range;
    b.progress_step = step;
    b.progress = [&a, k, ostatni](uint64_t, uint64_t) {
      if (ostatni > 0)
        ui::GOPROGRES(static_cast<long long>((k - 1) * ostatni + a.keys_included()),
                      static_cast<long long>(3 * ostatni), false);
      return true;
    };
    if (a.eof()) b.while_text = ".F.";  // no row of the range: an empty order all the same
    a.create_extra_order(temp_order_path(delmota, k), b);
  }
  ui::GOPROGRES(1, 1);
  a.set_order(order);
  if (was_eof) {
    a.go_bottom();
    a.skip();
  } else {
    a.go_to(recno);
  }
  progress_back.run();
}

}  // namespace

std::string temp_order_path(bool delmota, int k) {
  static const char* const kDelmota[] = {"7", "8", "9"};
  static const char* const kOther[] = {"I", "J", "K"};
  const int i = k < 1 ? 0 : k > 3 ? 2 : k - 1;
  const char* letter = (delmota ? kDelmota : kOther)[i];
  return db::PRZEDS_PATH() + db::NAZWA_PROCESU() + letter + db::GIVE_EXT();
}

int rob_ind(int nr_ord, const std::string& oper_kier, int ile_indeksow) {
  db::WorkArea* a = db::selected_area();
  if (a != nullptr && a->order_count() == ile_indeksow) build(*a, oper_kier);
  term::CLEAR_KEYBOARD();
  return nr_ord;
}

TempOrders::TempOrders(std::string alias) : alias_(std::move(alias)) {}

TempOrders::~TempOrders() {
  try {
    db::WorkArea* a = db::find_area(alias_);
    const bool delmota = a != nullptr && is_delmota(*a);
    if (a != nullptr) a->close_extra_orders();
    for (int k = 1; k <= 3; ++k) db::erase_file(temp_order_path(delmota, k));
    if (a != nullptr) a->set_order(1);
  } catch (...) {
    // A failure on the way out must not end the program; the files carry this process's
    // name and are replaced by its next report.
  }
}

}  // namespace reports
