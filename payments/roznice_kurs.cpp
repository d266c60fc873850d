// payments/roznice_kurs.cpp: the rate of the payment day and the exchange-rate difference.
#include "payments/roznice_kurs.h"

namespace payments {

KursZaplaty kurs_dnia_zaplaty(const std::string& strona_typu, int dm_kurs, const RekordKursu& r) {
  if (dm_kurs == 1 && strona_typu == "z") return {r.kurs_wal_z, 1};
  if (dm_kurs == 1 && strona_typu == "s") return {r.kurs_wal_s, 2};
  return {r.kurs_sred, 3};
}

rt::Decimal roznica_kursowa(bool naleznosc, const rt::Decimal& kwota, const rt::Decimal& kurs_sp,
                            const rt::Decimal& kurs_zap, const rt::Decimal& zaplacono_przed) {
  const rt::Decimal wart_kon =
      ((zaplacono_przed + kwota) * kurs_sp).round(2) - (zaplacono_przed * kurs_sp).round(2);
  const rt::Decimal wart_pocz = (kwota * kurs_zap).round(2);
  return naleznosc ? wart_pocz - wart_kon : wart_kon - wart_pocz;
}

}  // namespace payments
