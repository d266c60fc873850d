// cashbank/catalogue.h: the payment-type catalogue: the document types of the enterprise and
// branch that can serve as cash or bank documents, as three arrays of equal length (the
// display line, home-currency use, foreign-currency use), and the desk's own list taken
// from it by direction and currency.
// Not here: the choice of a type from the list and the numbering (the suite's KAS_SPR_DOK).
#pragma once

#include <string>
#include <string_view>

#include "platform/db/workarea.h"
#include "platform/rt/value.h"

namespace cash {

struct Catalogue {
  rt::Array tab_dok_zapl;  // one 49-character line per type
  rt::Array dostep_pln;    // logical: a home-currency desk may use the type
  rt::Array dostep_wal;    // logical: a foreign-currency desk may use the type
  bool empty() const { return tab_dok_zapl.empty(); }
};

// The display line of one type: symbol at 2-4, name at 7-26 (converted before it is
// padded), the kind at 29-38 and the direction label at 41-48, " |" between the columns.
std::string catalogue_line(std::string_view dokument, std::string_view nazwa_dok,
                           std::string_view oper_kier);
// Builds the catalogue from DOKUMENT in its active order from p_przds + p_zkld: payment
// types (delmota "3") of direction "s" or "z".
Catalogue build_catalogue(db::WorkArea& dokument);

// The symbol of a line (positions 2 to 4) and its direction label without blanks.
std::string line_symbol(std::string_view line);
std::string line_direction(std::string_view line);
// The desk's own list: the lines that pass the direction test (dok_przyj / dok_wyd of the
// desk) and the currency test ("PLN" and "PLZ" are home), in catalogue order.
rt::Array desk_types(const Catalogue& c, std::string_view waluta, std::string_view dok_przyj,
                     std::string_view dok_wyd);

}  // namespace cash
