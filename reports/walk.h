// reports/walk.h: the small steps the report generator's blocks take for the settlement and
// payment reports: the counterparty of the run copied into a record (dane_kontr), the detail
// table set on the first detail row of a master row (fun_matka, daj_matke), the detail test
// of the period (fun_dziecko, daj_plat_knt, with the cash document that paid a payment row),
// and the remark of a VAT document header (daj_z_nagl).
// Not here: the generator itself (platform/report), the report procedures that hand it these
// steps.
//
// The answer of a detail test is the generator's: "N" the row lies in the period and is
// reported, "T" it is left out. None of these writes a table.
#pragma once

#include <optional>
#include <string>

#include "platform/rt/date.h"

namespace reports {

// The counterparty of the current master or detail row, as the report columns show it.
struct KontrVars {
  std::string skrot, nazwa, miasto, ulica, nr_d, nr_m, kod, poczta, nip, regon, grupa, tel, telex,
      fax, dostawca, uwagi, osoba, numer, skrytka, email;
  rt::Date data;
  std::string uwagi1, uwagi2, pesel, dow_os;
  rt::Date data_wyd;
  std::string organ_wyd, nip_ue, kod_kraju;
};

// The cash or bank document that paid the current payment row; blank when none was found.
struct CashDocVars {
  std::string dok_kas = std::string(3, ' ');
  std::string dok_kas_nr = std::string(50, ' ');
  rt::Date dok_kas_data;
};

// Fills `v` from the KONTRAHE row the table stands on, or, given a number, from that
// counterparty's row (KONTRAHE's order and row are put back). A missing counterparty gives
// blanks (and "a" for the status letter). Answers true.
bool dane_kontr(KontrVars& v, const std::optional<std::string>& nr_kontr = std::nullopt);

// The master step by counterparty: the counterparty's variables, and DELMOTA (its order set
// by the caller: 5 by date or 2 by symbol) on the counterparty's first entry of the
// direction, by date from `data_od` when `jaki_porz` is 1. Answers that last search's result
// (true only on an entry dated exactly `data_od`), else true.
bool fun_matka(KontrVars& v, const std::string& oper_kier, int jaki_porz, rt::Date data_od);

// The detail test by counterparty: PLATNOSC on the entry's first payment row; "N" when the
// entry's document date lies in the period.
std::string fun_dziecko(rt::Date data_od, rt::Date data_do);

// The per-row step of the flat settlement report: the entry's counterparty and PLATNOSC on
// its first payment row; true when there is one.
bool daj_matke(KontrVars& v);

// The detail test of the payment report by counterparty: DELMOTA on the paid entry, in `kas`
// the cash document the payment was made together with (its link), else the one naming the
// entry with the same rounded amount; "N" when the payment's date lies in the period.
std::string daj_plat_knt(CashDocVars& kas, rt::Date data_od, rt::Date data_do);

// The remark of the document header linked by `odn`, 40 blanks when there is none.
std::string daj_z_nagl(const std::string& odn);

}  // namespace reports
