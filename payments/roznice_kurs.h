// payments/roznice_kurs.h: the arithmetic of the exchange-rate difference of a currency
// payment: the rate record, which rate of the payment day applies, the difference and its
// range, and the amount handed to the book.
// Not here: the dialogs, the writes and the postings (roznice.cpp).
#pragma once

#include <string>

#include "platform/rt/date.h"
#include "platform/rt/decimal.h"
#include "platform/suite/postings/roznice_fk.h"

namespace payments {

// The six values of one WALUTY row, in the order the rate record keeps them.
struct RekordKursu {
  std::string waluta;
  rt::Date data_wal;
  std::string id_kurs;
  rt::Decimal kurs_wal_z;
  rt::Decimal kurs_wal_s;
  rt::Decimal kurs_sred;
};

struct KursZaplaty {
  rt::Decimal kurs;
  int kurs_walut;  // 1 kurs_wal_z, 2 kurs_wal_s, 3 kurs_sred
};
// The payment day's rate: by the type's side with dm_kurs 1 (payables the purchase-side rate,
// receivables the sale-side one), else, and for a type of neither side, the average.
KursZaplaty kurs_dnia_zaplaty(const std::string& strona_typu, int dm_kurs, const RekordKursu& r);

// The difference in PLN of paying `kwota` at the payment day's rate against the sale or
// purchase day's rate: one arithmetic for every settlement of a currency entry.
using suite::roznica_kursowa;

inline const rt::Decimal kMaxRoznica = rt::Decimal::from_units(99999999999, 2);
inline bool roznica_w_zakresie(const rt::Decimal& r) {
  return r <= kMaxRoznica && r >= -kMaxRoznica;
}

// The amount the book receives: the difference with its sign changed for a receivable (the
// book posts a negative amount on the side of the direction, a positive one on the other).
inline rt::Decimal kwota_do_ksiegi(bool naleznosc, const rt::Decimal& r) {
  return naleznosc ? -r : r;
}

}  // namespace payments
