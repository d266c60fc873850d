// payments/roznice_kurs.cpp: the rate of the payment day and the exchange-rate difference.
#include "payments/roznice_kurs.h"

#include "platform/suite/dictionaries/waluty.h"

namespace payments {

KursZaplaty kurs_dnia_zaplaty(const std::string& strona_typu, int dm_kurs, const RekordKursu& r) {
  switch (suite::kurs_walut_platnosci(strona_typu, dm_kurs)) {
    case 1:
      return {r.kurs_wal_z, 1};
    case 2:
      return {r.kurs_wal_s, 2};
    default:
      return {r.kurs_sred, 3};
  }
}

}  // namespace payments
