// platform/suite/postings/roznice_ksiegi.h: which of the book's rows tied to nothing book a
// payment's exchange difference, told by the payment they were written for: its day and the
// amount its rates give. Never by the column or the description: the book's dialog proposes
// for a difference the very column and description it proposes for the document's own value.
// Not here: reading the book per key, column and payment (KSIEGA_WPISU in postings.h), the
// settlement that books a difference (payments/roznice.h).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rt/date.h"
#include "platform/rt/decimal.h"

namespace suite {

// The exchange difference one payment row of an entry settled, as the book was given it: dated
// on the payment's day, the difference of the amount paid at the entry's rate and at the
// payment's, positive (the book's dialog takes a difference so, on the side it falls on).
struct RoznicaDoKsiegi {
  uint32_t platnosc = 0;  // the payment row (its PLATNOSC record)
  rt::Date data;
  rt::Decimal kwota;
};
// Those of the entry of the link: of each standing payment row whose settlement recorded both
// rates (the entry's id_kurs, the row's id_kurs and kurs_walut). None for an entry in PLN, a
// link no entry holds, or a payment whose rates are gone from WALUTY.
std::vector<RoznicaDoKsiegi> roznice_do_ksiegi(std::string_view delm_odn);

// A book row tied to nothing under one of an entry's keys, as the book holds it.
struct WierszBezWiazania {
  std::string klucz;  // counterparty, symbol and number
  int kolumna = 0;    // the book's column
  rt::Date data;
  rt::Decimal kwota, bad_odl;
  std::string opis;
};
// What such a row books: the payment whose difference it is (0: the document's own value), or
// that it and the reversal paired with it take each other back and book nothing.
struct WskazanieWiersza {
  uint32_t platnosc = 0;
  bool wycofany = false;
};
// Tells the rows tied to nothing under the keys of the entry of the link, handed over in the
// book's order. First each reversal ("Storno: ..." and the row's description, the amount
// reversed) is paired with the row it takes back, of its key and column, written before it:
// of several alike, one on a day whose rows outnumber the standing payments of that day that
// could own them (a deleted payment's), else the earliest. Only then are the rows not taken back
// told to the standing payments: a row dated on a payment's day and of its difference is that
// payment's, while none of its rows stands under that key. A reversal paired with nothing is the
// document's own.
std::vector<WskazanieWiersza> platnosci_wierszy(std::string_view delm_odn,
                                                const std::vector<WierszBezWiazania>& wiersze);

}  // namespace suite
