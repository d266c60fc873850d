// platform/suite/counterparties/kontr_columns.h: Dod_dan_kontrah, the 21 counterparty columns that
// the cash-document catalogue and the register of transfers and demands append to a report. Not
// here: the catalogue type (platform/report/catalogue.h), the pick list (dajkontr.h), the
// settlement catalogue, which builds its own counterparty columns (reports/columns.h).
#pragma once

#include <string>
#include <vector>

#include "platform/report/catalogue.h"
#include "platform/rt/value.h"

namespace suite {

// Appends exactly 21 columns (short name, name, address, tax numbers, contacts, status
// "1s2", remarks, person, box, number, EU tax number, country code). KONTRAHE must be open:
// the field widths, and the tax number of its current row, size the columns. The blocks read
// the current KONTRAHE row; the caller positions it for every report row. The status column
// needs T_glob with KNTSTGEN() as its second dictionary.
void Dod_dan_kontrah(report::Catalogue& cat);
void Dod_dan_kontrah(rt::Array& baza1, std::vector<std::string>& baza2,
                     std::vector<std::string>& baza3);

}  // namespace suite
