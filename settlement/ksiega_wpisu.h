// settlement/ksiega_wpisu.h: what a save of the entry form gives the revenue-and-expense book,
// so that the book holds each document once, under the key it stands under now.
// Not here: the book's dialog (payment entry's pytaj_do_ksieg, called by name), writing the rows
// (the suite's KSIEGUJ), the question whether to book (zapis.cpp).
#pragma once

#include <optional>
#include <vector>

#include "platform/db/workarea.h"
#include "platform/rt/decimal.h"
#include "platform/suite/postings/postings.h"
#include "settlement/wpis.h"

namespace settlement {

// The rows are found by the entry's link, which no move changes, so that every key the entry
// stood under is reached: what stands under a key it left is reversed there and booked again
// under its present key (column, date and description kept); its own value gets only what the
// book lacks of it. A correction or interest document that followed the entry to another
// counterparty is followed in the book the same way.
struct KsiegaZapisu {
  std::vector<suite::KsiegaArgs> za_wpisami;  // rows that bring the book after the entries
  rt::Decimal brakuje;   // of the entry's own value (below 0: the book holds too much)
  std::string delm_odn;  // the saved entry's link, that a booking of its value is tied to
  int kolumna_wew = 0;   // the column its value was booked in, that the dialog proposes
  bool puste() const { return za_wpisami.empty() && brakuje.is_zero(); }
};

// `d` stands on the saved entry. `wartosc`: its PLN value when its own value is booked at all
// (an interest document or note is booked when paid, never at its save); `stary_klucz`: the
// save removed the entry's former key (a move answered "Tak"), whose rows tied to nothing
// (booked before rows were tied) are then the entry's too; `za_nim`: the corrections and
// interest documents that followed it to another counterparty are looked at; `rata`: the entry
// is an instalment, whose share of its document booked whole under the document's number it
// takes over when it moves or its value changes.
KsiegaZapisu ksiega_zapisu(const Wpis& w, db::WorkArea& d,
                           const std::optional<rt::Decimal>& wartosc, bool stary_klucz, bool za_nim,
                           bool rata);
// The same before the save is written, for the questions asked before its change begins: the
// entry under the form's key, with the link of the entry `stary` stands on (the edited entry,
// when the save rewrites it or takes it over: an edit, a move answered "Tak") or none (a new
// entry's link, which no book row names yet), and what follows it taken to the form's
// counterparty.
KsiegaZapisu ksiega_przed_zapisem(const Wpis& w, db::WorkArea* stary,
                                  const std::optional<rt::Decimal>& wartosc, bool stary_klucz,
                                  bool za_nim, bool rata);

}  // namespace settlement
