// transfers/candidates.cpp: which payables are candidates for a batch run.
// Reads DELMOTA through its order 1 within the prefix of the enterprise, branch and "z",
// so only the branch's payables are visited; writes only the process's DELM_TMP.
#include "transfers/candidates.h"

#include "data/tables.h"
#include "platform/suite/entries/delm_tmp.h"
#include "platform/suite/tables/area_use.h"

namespace transfers {

bool _delm_tmp(bool generowac, bool split_pay) {
  if (!generowac) {
    suite::delm_tmp_close();
    return true;
  }
  const std::string prefix = suite::cur_przeds() + suite::cur_zaklad() + "z";
  suite::DelmTmpSource src;
  src.order = data::kDelmotaByDocument;
  src.top = src.bottom = prefix;
  // An overpaid entry (below zero) is a candidate as well: only a settled one is not.
  src.take = [split_pay](db::WorkArea& d) {
    return !d.get("do_zaplaty").num().is_zero() &&
           (!split_pay || !d.get("kw_pod_doz").num().is_zero());
  };
  // The key texts are kept as the candidate list has always stored them.
  src.tags = {
      {"delm_tmp1",
       "przeds + zaklad + oper_kier + dokument + nr_dowodu + skrot +  dokument_r + nr_dow_r + "
       "waluta",
       "", false, false},
      {"delm_tmp2", "przeds + zaklad + oper_kier + dtos( data_dok ) +  dokument + nr_dowodu", "",
       false, false},
      {"delm_tmp3", "przeds + zaklad + oper_kier + dtos( data_plat ) +  dokument + nr_dowodu", "",
       false, false},
      {"delm_tmp4", "przeds + zaklad + oper_kier + skrot +  dokument + nr_dowodu", "", false,
       false},
      {"delm_tmp5", "przeds + zaklad + oper_kier + nazwa +  dokument + nr_dowodu", "", false,
       false},
      {"delm_tmp6", "rekord", "", false, false},
  };
  if (suite::delm_tmp_build(src)) return true;
  suite::delm_tmp_close();
  return false;
}

bool usun_z_tmp(uint32_t rekord) {
  return suite::usun_z_tmp(rekord, kCandByRecord);
}

}  // namespace transfers
