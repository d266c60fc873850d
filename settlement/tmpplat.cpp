// settlement/tmpplat.cpp: the temporary payment list of one payment view.
// Reads PLATNOSC, DELMOTA (order 11), DOKUMENT (order 1); writes only its own TMPPLAT.
// Rule: the table is this process's alone, made exclusively and erased on every way out.
#include "settlement/tmpplat.h"

#include <filesystem>

#include "data/tables.h"
#include "platform/db/dbf.h"
#include "platform/db/dblib.h"
#include "platform/db/keep_place.h"
#include "platform/db/tempfile.h"
#include "platform/rt/text.h"
#include "platform/suite/entries/korekty.h"
#include "platform/suite/entries/powiazanie.h"
#include "platform/ui/messages.h"
#include "settlement/record.h"

namespace settlement {

namespace {

const std::vector<db::FieldSpec>& pola() {
  static const std::vector<db::FieldSpec> f = {
      {"DELM_ODN", 'C', 6, 0}, {"KWOTA", 'N', 15, 2},      {"DATA_ZAPL", 'D', 8, 0},
      {"WALUTA", 'C', 3, 0},   {"FORMA_ZAPL", 'C', 30, 0}, {"DOKUMENT", 'C', 29, 0},
      {"UWAGI", 'C', 40, 0},   {"TYP_DOK", 'N', 1, 0},     {"REKORD", 'N', 10, 0}};
  return f;
}

// A leftover of a process that had this name before: erased only when nobody has it open.
bool usun_pozostalosc(const std::string& dbf, const std::string& stem) {
  std::error_code ec;
  if (!std::filesystem::exists(std::filesystem::symlink_status(dbf, ec))) return true;
  try {
    db::WorkArea& a = db::open_area(dbf, "TMPPLAT_OLD", db::OpenMode::Exclusive);
    db::close_area(a);
  } catch (const db::DbfBusy&) {
    // Open in another process: not ours to take.
    if (!std::filesystem::is_symlink(dbf, ec)) return false;
  } catch (const std::exception&) {
    // Not a readable table any more: nobody can be working in it.
  }
  db::erase_file(dbf);
  db::erase_file(stem + ".cdx");
  db::erase_file(stem + ".dbt");
  return true;
}

std::string fit(std::string_view t, int n) {
  return rt::PADR(rt::LEFT(t, n), n);
}

}  // namespace

std::unique_ptr<TmpPlat> TmpPlat::zr_tmpplat() {
  db::SelectionGuard wybrany;
  const std::string stem = db::PRZEDS_PATH() + db::NAZWA_PROCESU() + "i";
  try {
    if (!usun_pozostalosc(stem + ".dbf", stem)) throw std::runtime_error("busy");
    auto t = std::make_unique<db::TempTable>(stem, "TMPPLAT", pola());
    t->area().create_index({db::TagSpec{"JEDEN", "dtos(tmpplat->data_zapl)", "!deleted()"}});
    t->area().set_order(1);
    return std::unique_ptr<TmpPlat>(new TmpPlat(std::move(t)));
  } catch (const std::exception&) {
    ui::KOM3(
        {"Bl`a`d otwarcia bazy tymczasowej pl`atnos`ci.", "Biex`a`ca operacja nie jest mox`liwa !"},
        0, 0, 10);
    return nullptr;
  }
}

bool TmpPlat::add_plat(db::WorkArea& plat) {
  db::WorkArea& t = area();
  const std::string dokument =
      fit(plat.get("dok_komp").text() + " " + plat.get("nr_komp").text(), 29);
  rt::Array rec{plat.get("delm_odn"),
                plat.get("kwota"),
                plat.get("data_zapl"),
                plat.get("waluta"),
                fit(plat.get("forma_zapl").text(), 30),
                dokument,
                fit(suite::uwagi_zaplaty(plat), 40),
                rt::Value(rt::ALLTRIM(dokument).empty() ? kTypZaplata : kTypKompensata),
                rt::Value(static_cast<long long>(plat.recno()))};
  try {
    return t.append_record(rec);
  } catch (const std::exception&) {
    return false;
  }
}

bool TmpPlat::daj_plat_kor() {
  db::WorkArea* delm = db::find_area("DELMOTA");
  if (!delm || delm->eof()) return true;
  db::KeepPlace pd(*delm);
  // Each linked row answers for its own type: an interest document names its base too, but it
  // is owed on its own and is no correction of it.
  for (uint32_t rec : suite::korekty_wpisu(*delm)) {
    delm->go_to(rec);
    rt::Array r{delm->get("delm_odn"),
                rt::Value(-delm->get("wartosc").num()),
                delm->get("data_dok"),
                delm->get("waluta"),
                fit("Korekta", 30),
                fit(delm->get("dokument").text() + " " + delm->get("nr_dowodu").text(), 29),
                fit(delm->get("uwagi").text(), 40),
                rt::Value(kTypKorekta),
                rt::Value(0)};
    try {
      if (!area().append_record(r)) return false;
    } catch (const std::exception&) {
      return false;
    }
  }
  return true;
}

bool jest_kor() {
  db::WorkArea* delm = db::find_area("DELMOTA");
  if (!delm || delm->eof()) return false;
  return !suite::korekty_wpisu(*delm).empty();
}

}  // namespace settlement
