// payments/annex.h: the annex of the settlement of exchange differences of one currency
// entry: its data read from the tables (the rates of the document and of each payment) and
// its lines, 121 characters wide.
// Not here: the print device itself (platform/print).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/rt/date.h"
#include "platform/rt/decimal.h"

namespace payments {

struct PlatnoscZalacznika {
  rt::Date data_zapl;
  rt::Decimal kwota;
  rt::Decimal kurs;     // 0 when no rate is known: the annex says it is missing
  rt::Date data_kursu;  // the day of the rate row `kurs` comes from; empty with no rate
};

struct DaneZalacznika {
  std::string kontrahent;  // short name
  std::string dokument, nr_dowodu, waluta;
  rt::Date data_dok;
  rt::Decimal wartosc;      // in the document currency
  rt::Decimal kurs_dok;     // average rate of the document's rate row; 0 when none is known
  rt::Date data_kursu_dok;  // the day of that rate row; empty with no rate
  rt::Decimal do_zaplaty;
  bool naleznosc = true;
  std::vector<PlatnoscZalacznika> platnosci;
};

// The rate that `kurs_walut` picks from the WALUTY row `id_kurs` (1 purchase side, 2 sale
// side, else average); 0 when there is no such row. WALUTY's order and row are kept.
rt::Decimal jaki_kurs(const std::string& id_kurs, int kurs_walut);

// The annex data of the current DELMOTA entry (its payments of the same direction from
// PLATNOSC); nullopt when there is none. A row that names no rate row (a payment whose
// difference was never settled, an entry that never had its rate chosen) takes the rate its
// ledger posting was converted at, else the one a conversion of its day takes (the last day
// before it with a rate: for a payment the rate its document's side and dm_kurs pick, for the
// entry the average of the day before its sale or purchase day), else none. Each rate comes
// with the day of the row it was taken from, whichever way that row was found.
std::optional<DaneZalacznika> dane_zalacznika(const std::string& skrot_kontrahenta);

// The printed lines; with no data, the error line. The payment part only when the entry is
// fully paid. A rate that is not known is said to be missing, with no value in PLN, and no
// difference is made from it.
std::vector<std::string> linie_zalacznika(const std::optional<DaneZalacznika>& d);

// The annex printed on a device the user chooses. With `sa_dane` for the current DELMOTA
// entry on the caller's open tables (after a settled difference); otherwise its own tables
// and a dialog of counterparty and currency document, one annex after another until Esc.
void zal_dew(const std::string& kier, bool sa_dane);

}  // namespace payments
