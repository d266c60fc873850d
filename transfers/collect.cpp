// transfers/collect.cpp: look-ups of the per-row action of a batch run.
// Reads WALUTY only.
#include "transfers/collect.h"

#include "data/tables.h"
#include "platform/db/dblib.h"
#include "platform/db/workarea.h"
#include "platform/rt/text.h"
#include "platform/suite/area_use.h"

namespace transfers {

rt::Date data_kursu(const std::string& waluta, rt::Date dzien) {
  const std::string w = rt::ALLTRIM(waluta);
  if (w == "PLN" || w == "PLZ" || !db::find_area("WALUTY")) return dzien;
  suite::AreaUse wal("WALUTY");
  if (!wal.ok()) return dzien;
  wal->set_order(data::kWalutyByCurrencyDate);
  const std::string code = suite::fit(waluta, suite::field_width(wal.area(), "waluta"));
  wal->seek(rt::Value(code + rt::DTOS(dzien)), true);
  // The seek stands on the first rate after the day (or past the end): the one before it
  // is the latest by then, when it is of this currency.
  if (wal->eof() || wal->get("waluta").text() != code || wal->get("data_akt").date() > dzien)
    wal->skip(-1);
  if (wal->bof() || wal->eof() || wal->get("waluta").text() != code ||
      wal->get("data_akt").date() > dzien)
    return dzien;
  return wal->get("data_akt").date();
}

}  // namespace transfers
