// payments/roznice_kurs.cpp: the rate of the payment day and the exchange-rate difference.
#include "payments/roznice_kurs.h"

namespace payments {

KursZaplaty kurs_dnia_zaplaty(const std::string& strona_typu, int dm_kurs, const RekordKursu& r) {
  if (dm_kurs == 1 && strona_typu == "z") return {r.kurs_wal_z, 1};
  if (dm_kurs == 1 && strona_typu == "s") return {r.kurs_wal_s, 2};
  return {r.kurs_sred, 3};
}

}  // namespace payments
