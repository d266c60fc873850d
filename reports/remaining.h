// reports/remaining.h: the amount still to pay of the settlement entry DELMOTA stands on, now
// (poz_do_zap) and as of a state date (Daj_st_z_kor), with corrections counted on their base
// document or each on its own.
// Not here: the state of an entry on a day itself (Daj_stan, platform/suite/registry/procedures.h).
#pragma once

#include <optional>

#include "platform/rt/date.h"
#include "platform/rt/decimal.h"
#include "platform/rt/value.h"

namespace reports {

// The amount still to pay now. `uwzgl_kor` true counts corrections on their base document
// (the base shows them, each correction 0); none: the setting dm_uwz_kor decides. An entry
// without a document type gives 0. Every work area moved is put back.
rt::Decimal poz_do_zap(std::optional<bool> uwzgl_kor = std::nullopt);

// The amount still to pay as of `stan_data` (Daj_stan, corrections by dm_uwz_kor); with
// `czy_zapl` the value from which the amount paid is derived (a correction of a named base
// then shows its own value, a base document leaves its corrections out).
rt::Decimal Daj_st_z_kor(rt::Date stan_data, rt::Array& tab_plat, bool odsw_relat,
                         bool czy_zapl = false);

}  // namespace reports
