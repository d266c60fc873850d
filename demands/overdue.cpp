// demands/overdue.cpp: the copy of overdue entries that the demand generation lists.
// Reads DELMOTA (scoped range of order 4, shared, no locks) and KONTRAHE; writes only
// DELM_TMP (made by the suite) over the entries of a direction due up to a date.
// Rule: a row is copied when its branch and direction match exactly and do_zaplaty > 0; its
// amount to pay is then netted with its corrections' negative remainders, and a row they
// cancel is dropped.
#include "demands/overdue.h"

#include "data/tables.h"
#include "platform/suite/entries/delm_tmp.h"
#include "platform/suite/entries/korekty.h"
#include "platform/suite/tables/area_use.h"

namespace demands {

std::string overdue_path() {
  return suite::delm_tmp_path();
}

namespace {

// Each copied entry shows what a demand asks for it: its corrections' negative remainders
// taken off; an entry they cancel altogether is not due and leaves the list.
void net_corrections() {
  db::WorkArea* tmp = db::find_area(kOverdueAlias);
  db::WorkArea* delm = db::find_area("DELMOTA");
  if (!tmp || !delm) return;
  bool dropped = false;
  for (tmp->go_top(); !tmp->eof(); tmp->skip(1)) {
    delm->go_to(static_cast<uint32_t>(tmp->get("REKORD").num().to_int64()));
    if (delm->eof()) continue;
    const rt::Decimal kwota = suite::kwota_z_korektami(*delm);
    if (kwota == tmp->get("do_zaplaty").num()) continue;
    if (!tmp->lock_record(tmp->recno())) continue;
    if (kwota > rt::Decimal()) {
      tmp->put("do_zaplaty", rt::Value(kwota));
    } else {
      tmp->delete_record();
      dropped = true;
    }
    tmp->commit();
    tmp->unlock();
  }
  if (dropped) tmp->pack();
  tmp->go_top();
}

}  // namespace

bool delm_tmp_build(const std::string& kierunek, rt::Date data_st) {
  const std::string prefix = suite::cur_przeds() + suite::cur_zaklad() + kierunek;
  const std::string zaklad = suite::cur_zaklad();
  suite::DelmTmpSource src;
  src.order = data::kDelmotaByDueDate;
  src.top = prefix;
  src.bottom = prefix + rt::DTOS(data_st);
  src.take = [zaklad, kierunek](db::WorkArea& d) {
    return d.get("zaklad").text() == zaklad && d.get("oper_kier").text() == kierunek &&
           d.get("do_zaplaty").num() > rt::Decimal();
  };
  src.tags = {
      {"delm_tmp1", "przeds+zaklad+oper_kier+dokument+nr_dowodu+skrot+dokument_r+nr_dow_r+waluta",
       "", false, false},
      {"delm_tmp2", "przeds+zaklad+oper_kier+dtos(data_dok)+dokument+nr_dowodu", "", false, false},
      {"delm_tmp3", "przeds+zaklad+oper_kier+dtos(data_plat)+dokument+nr_dowodu", "", false, false},
      {"delm_tmp4", "przeds+zaklad+oper_kier+skrot+dokument+nr_dowodu", "", false, false},
      {"delm_tmp5", "przeds+zaklad+oper_kier+nazwa+dokument+nr_dowodu", "", false, false},
      {"delm_tmp6", "rekord", "", false, false},
  };
  src.interruptible = true;
  if (!suite::delm_tmp_build(src)) return false;
  net_corrections();
  return true;
}

void delm_tmp_close() {
  suite::delm_tmp_close();
}

}  // namespace demands
