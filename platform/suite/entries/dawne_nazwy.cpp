// platform/suite/entries/dawne_nazwy.cpp: the rows of NOTY_DAW, read and added.
// Reads NOTY_DAW (order 1); appends to it in the caller's unit, each row under the append lock
// and kept locked until the unit ends. Makes the table under a name of this process and gives it
// its name whole (a link, or where the directory keeps no links a rename that never replaces),
// so another workstation sees it whole or not at all, and of two making it at once one wins and
// the other takes that table.
#include "platform/suite/entries/dawne_nazwy.h"

#include <algorithm>
#include <optional>

#include "data/tables.h"
#include "platform/db/dbf.h"
#include "platform/db/dblib.h"
#include "platform/db/fileio.h"
#include "platform/rt/failure.h"
#include "platform/rt/files.h"
#include "platform/suite/tables/area_use.h"
#include "platform/suite/tables/table_files.h"

namespace suite {

namespace {

std::string sciezka() {
  return db::find_file_nocase(db::PRZEDS_PATH() + data::noty_daw_table().name + ".dbf");
}

// The firm's directory as it stood when the table was last found missing there: while no name
// was added to it since, the table is missing still, without a look through its names.
struct Brak {
  std::string dir;
  db::io::DirStamp stamp;
  int64_t listed_ns = 0;
};
std::optional<Brak>& brak() {
  static std::optional<Brak> b;
  return b;
}

bool jest_tabela() {
  static const bool registered = [] {
    register_table_index(data::noty_daw_table());
    return true;
  }();
  (void)registered;
  const std::string dir = db::PRZEDS_PATH();
  std::optional<Brak>& b = brak();
  if (b && b->dir == dir) {
    const db::io::DirStamp now = db::io::dir_stamp(dir);
    if (now.ok && now == b->stamp && db::io::trusted_after(now, b->listed_ns)) return false;
  }
  const db::io::DirStamp stamp = db::io::dir_stamp(dir);
  const int64_t listed = db::io::wall_clock_ns();
  const bool jest = rt::file_exists(sciezka());
  if (!jest && stamp.ok)
    b = Brak{dir, stamp, listed};
  else
    b.reset();
  return jest;
}

}  // namespace

bool przygotuj_dawne_nazwy() {
  if (jest_tabela()) return true;
  const data::TableSpec& t = data::noty_daw_table();
  const std::string dir = db::PRZEDS_PATH();
  const std::string tmp = dir + t.name + "." + std::to_string(db::io::process_id()) + ".tmp";
  const std::string path = dir + t.name + ".dbf";
  try {
    db::Dbf::create(tmp, table_fields(t), db::CreateMode::Replace);
  } catch (const std::exception&) {
    db::io::remove_file(tmp);
    return jest_tabela();
  }
  const db::io::Naming n = db::io::name_new_file(tmp, path);
  const std::string why = n == db::io::Naming::Refused ? db::io::last_error() : std::string();
  db::io::remove_file(tmp);
  // A directory that gives a new file its name by neither road never gets the table: told as
  // that, not as a row held elsewhere.
  if (n == db::io::Naming::Refused)
    throw rt::FileFault(rt::Fault::Other, path,
                        path + ": katalog nie pozwala nadac` nazwy nowej tabeli: " + why);
  return jest_tabela();
}

bool otworz_dawne_nazwy(std::optional<AreaUse>& t) {
  if (!jest_tabela()) return true;
  t.emplace(data::noty_daw_table().name);
  if (!t->ok()) {
    t.reset();
    return false;
  }
  t->see_all();
  return true;
}

std::vector<uint32_t> wiersze_noty(db::WorkArea& t, std::string_view odn_noty) {
  std::vector<uint32_t> out;
  const std::string key = cur_przeds() + cur_zaklad() + fit(odn_noty, 6);
  t.set_order(data::kNotyDawByNote);
  for (t.seek(rt::Value(key), true); !t.eof(); t.skip(1)) {
    if (t.key_value().text().compare(0, key.size(), key) != 0) break;
    if (!t.deleted()) out.push_back(t.recno());
  }
  std::sort(out.begin(), out.end());
  return out;
}

namespace {

std::string prefiks(std::string_view kontrahent, std::string_view oper_kier) {
  return cur_przeds() + cur_zaklad() + fit(kontrahent, 6) + fit(oper_kier, 1);
}

std::vector<DawnaNazwa> wiersze(db::WorkArea& t, const std::string& key) {
  std::vector<DawnaNazwa> out;
  t.set_order(data::kNotyDawByEntry);
  for (t.seek(rt::Value(key), true); !t.eof(); t.skip(1)) {
    if (t.key_value().text().compare(0, key.size(), key) != 0) break;
    if (t.deleted()) continue;
    out.push_back({t.get("odn_noty").text(), t.get("dokument").text(), t.get("nr_dowodu").text(),
                   t.get("delm_odn").text()});
  }
  return out;
}

}  // namespace

DawneNazwyNaCzas::DawneNazwyNaCzas() {
  if (db::find_area(data::noty_daw_table().name) != nullptr || !jest_tabela()) return;
  // The caller's selected area stays selected.
  const int wybrany = db::selected_number();
  t_.emplace(data::noty_daw_table().name);
  if (wybrany > 0) db::select_area(wybrany);
}

DawneNazwyNaCzas::~DawneNazwyNaCzas() = default;

std::vector<DawnaNazwa> dawne_nazwy(std::string_view kontrahent, std::string_view oper_kier) {
  if (db::find_area(data::noty_daw_table().name) == nullptr && !jest_tabela()) return {};
  AreaUse t(data::noty_daw_table().name);
  if (!t.ok()) return {};
  return wiersze(t.area(), prefiks(kontrahent, oper_kier));
}

bool zapisz_dawne_nazwy(std::string_view kontrahent, std::string_view oper_kier,
                        const std::vector<DawnaNazwa>& nazwy) {
  if (nazwy.empty()) return true;
  if (db::find_area(data::noty_daw_table().name) == nullptr && !przygotuj_dawne_nazwy())
    return false;
  AreaUse t(data::noty_daw_table().name);
  if (!t.ok()) return false;
  t.see_all();
  std::vector<DawnaNazwa> sa = wiersze(t.area(), prefiks(kontrahent, oper_kier));
  for (const DawnaNazwa& n : nazwy) {
    const DawnaNazwa w{fit(n.odn_noty, 6), fit(n.dokument, 3), fit(n.nr_dowodu, 50),
                       fit(n.delm_odn, 6)};
    if (std::find(sa.begin(), sa.end(), w) != sa.end()) continue;
    rt::Array rec(t->fields().size());
    const auto set = [&](const char* f, const std::string& v) {
      const int i = t->field_index(f);
      if (i >= 0) rec[static_cast<size_t>(i)] = rt::Value(fit(v, field_width(t.area(), f)));
    };
    set("przeds", cur_przeds());
    set("zaklad", cur_zaklad());
    set("kontrahent", std::string(kontrahent));
    set("oper_kier", std::string(oper_kier));
    set("odn_noty", w.odn_noty);
    set("dokument", w.dokument);
    set("nr_dowodu", w.nr_dowodu);
    set("delm_odn", w.delm_odn);
    if (!t->append_record(rec)) return false;
    t->unlock_record(t->recno());  // a unit keeps it locked until it ends
    sa.push_back(w);
  }
  return true;
}

}  // namespace suite
