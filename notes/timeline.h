// notes/timeline.h: the payment timeline of a charged document (the rows the parts report
// prints) and the backward array search that compiled texts call by name.
// Not here: reading tables for the timeline's dates and values (oplaty.h).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/rt/value.h"
#include "platform/suite/interest/odsetki.h"

namespace notes {

// One row of a document's timeline. A closing row has no own document (`zamykajacy`).
struct WierszOsi {
  rt::Decimal do_zaplaty;  // the amount still due before the row
  rt::Date data;
  int dni = 0;
  rt::Decimal kwota;
  rt::Decimal odsetki;
  std::string symbol;
  std::string numer;
  rt::Date data_dok;
  bool zamykajacy = false;
  // Days an earlier document charged and the note left out: `symbol` and `numer` name it,
  // `data_dok` is their first day and `data` their last. Not a row of the table.
  bool pominiety = false;
};

// A part that marks days an earlier interest document or note of the document charged and
// the note left out: no days, no interest, no amount, and the earlier document's symbol and
// number (its first day left out as the document date).
bool pominiete_dni(const suite::Czastka& c);

// scal_dane: merges the payment list of one document (in its order) with the parts the
// note holds for it. A payment takes the first unused part of its date and amount; the
// other parts go into the first row dated on or after them, and the last one that finds
// none closes the timeline the day before its date, carrying the parts set aside. The marks
// of days left out follow the rows, in date order.
std::vector<WierszOsi> scal_dane(const std::vector<suite::Czastka>& czastki,
                                 const std::vector<suite::ZdarzenieZapl>& lista,
                                 const rt::Decimal& kw_dok);

// The payment list of ust_l_zapl with the payment rows of the document's corrections counted
// as its own payments are: the list carries them negated, so a correction used against another
// document would lower the amount due a second time instead of raising it back, and would miss
// the part the interest engine made of it. A correction's own element (the first of it dated
// on its document date) stays.
std::vector<suite::ZdarzenieZapl> platnosci_korekt_w_osi(std::vector<suite::ZdarzenieZapl> lista);

// ascan_last(array, what, nstart, nile): the position (from 1) of the first match found
// scanning backwards, 0 when none. `co` is a value compared exactly or a block answering
// .T.; `nstart` counts from the end, NIL or out of range giving 1; the exact setting is on
// while the block runs.
int ascan_last(const rt::Array& tablica, const rt::Value& co, const rt::Value& nstart = {},
               const rt::Value& nile = {});

}  // namespace notes
