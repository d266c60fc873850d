// notes/podglad.h: the note's calculation table printed from its memo (Wnetrze_noty), the
// head and bottom lines of that table, the payment-date cell (OstDaPlat) and the preview of
// a note (View_note).
// Not here: the template around the table (szablon_noty.h), the note printing dialog.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rt/date.h"
#include "platform/rt/decimal.h"

namespace notes {

// OstDaPlat: with dm_notods 2 the latest payment date of the document the memo line names
// (payment rows of this counterparty only); otherwise the latest due date of the documents
// this note charged. Empty when none.
rt::Date OstDaPlat(std::string_view kontrahent, std::string_view oper_kier,
                   std::string_view dokument, std::string_view nr_dowodu, std::string_view linia,
                   int dm_notods);

struct SumyWnetrza {
  rt::Decimal wartosc, nie_zapl, odsetki;
  int wierszy = 0;
};

// The printed rows of a calculation memo, each handed to `drukuj`; `data_zapl` gives the
// payment-date cell of a stored line. A line with no separator is skipped.
SumyWnetrza wiersze_noty(std::string_view memo, int szer_kol, bool graf, int dm_notods,
                         const std::function<rt::Date(std::string_view)>& data_zapl,
                         const std::function<void(const std::string&)>& drukuj);

// Wnetrze_noty over the memo of the note entry DELMOTA stands on, printing on the open job;
// the payment-date cell by OstDaPlat of that entry.
SumyWnetrza Wnetrze_noty(std::string_view memo, int szer_kol);

// The top, head, separator and bottom lines of the calculation table (already through
// PRZEKODUJ); the "Dokument" column only when `szer_kol` > 0, the payment-date column when
// `z_data`.
struct LinieTabeli {
  std::string gora, glowa, separator, dol;
};
LinieTabeli linie_tabeli(int szer_kol, bool z_data);

// View_note: the preview of the note DELMOTA stands on, or of the register row of kind "4"
// PRZELWEZ stands on (when that is the selected area). A memo holding the parts section
// shows the parts report.
bool View_note();

}  // namespace notes
