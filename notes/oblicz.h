// notes/oblicz.h: the computation pass of an interest note over the register's marked
// documents: each document's interest by the rate table chosen, the calculation memo, the
// total and the parts of every accepted document; and the dialog's defaults.
// Not here: storing the note (zapis.h), the list and the dialog themselves (tworz.cpp).
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rt/date.h"
#include "platform/rt/decimal.h"
#include "platform/rt/value.h"
#include "platform/suite/interest/czastki.h"

namespace notes {

// The highest interest one document may carry on a note.
inline const rt::Decimal kMaxOdsetki = rt::Decimal::from_units(99999999999, 2);

// Fields of a marked-list element: symbol (positions 2-4), number (6-55), and the dates of
// fields 2 and 3 read back; empty when the element is cut short.
std::string symbol_elementu(std::string_view e);
std::string numer_elementu(std::string_view e);
rt::Date termin_elementu(std::string_view e);

// The latest due date among the marked documents.
rt::Date max_data(const rt::Array& noty);

// The interest date offered: the working date, or the day after the latest due date when the
// working date is not later; the note's due date is that plus dm_dni days.
struct DatyNoty {
  rt::Date d_zapl;
  rt::Date data_plat;
};
DatyNoty domyslne_daty(rt::Date max_data, rt::Date biez, int dm_dni);

// "No"/"Nw" for a note in PLN, "Do"/"Dw" in any other currency (PLZ included).
std::string symbol_noty(std::string_view waluta, std::string_view oper_kier);

struct DaneNoty {
  std::string nr_kont;
  std::string oper_kier;
  std::string waluta;
  rt::Date d_zapl;
  std::string rodzaj;  // "P" the first rate table, "Z" the second
  int zaokraglenie = 1;
  const rt::Array* noty = nullptr;
  const rt::Array* wart_noty = nullptr;
  const rt::Array* wart_zaplat = nullptr;
  // No message: the pass made again before the note is stored only compares.
  bool cicho = false;
};

struct PrzebiegNoty {
  std::vector<rt::Decimal> odsetki;  // per element; 0: not in the note
  std::string memo;
  rt::Decimal wartosc;
  int ile_dok = 0;
  std::vector<suite::CzastkiDokumentu> calosc;  // the accepted documents only
};

// One pass. Each document is sought again in DELMOTA (a deleted one is reported and left
// out), its base and later payments are taken afresh from Daj_stan at its due date (a payment
// entered since the marking counts), and its interest comes from the suite's engine; interest
// 0 or above the limit is reported and left out. `krok` is called after each element.
PrzebiegNoty oblicz_note(const DaneNoty& d, const std::function<void()>& krok = {});

}  // namespace notes
