// reports/payment_sums.h: the counterparty group of a report by counterparty (Daj_war) and
// the per-currency sums of one counterparty's payments in the per-process table tymczas
// (Zlicz_wpl).
// Not here: the balance's own sums (bilans.h), the report procedures.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/db/workarea.h"
#include "platform/rt/date.h"

namespace reports {

// What a counterparty group gives a report by counterparty: the title word, the KONTRAHE
// orders offered (short name, name, address, tax number, number), the key prefix of the
// group and whether a counterparty row belongs to it.
struct GroupWar {
  std::string tytul;
  std::vector<int> ordery;
  std::string wwar1;
  bool (*wwar2)(db::WorkArea& kontrahe) = nullptr;
};

// The group "" (all), "1" (regular) or "2" (one-off); nothing for another text.
std::optional<GroupWar> Daj_war(const std::string& grupa);
// The extension the report's saved definitions are kept under, by group and kind letter
// ('R', 'P', 'D', 'U' end with the direction's digit; 'B' has one for both); nothing for
// another group or kind, which leaves the report's extension as it was.
std::optional<std::string> war_extension(const std::string& grupa, char jakie, int wybor1);

// The per-process sums table: WALUTA C3, NAL N15.2, ZOB N15.2, created exclusively in the
// enterprise directory and erased with its owner. Throws when it cannot be created.
std::unique_ptr<db::TempTable> create_tymczas();

// Fills tymczas with the sums of the current KONTRAHE counterparty's payment rows dated in
// the period (PLATNOSC at order 4): passes "s", "S", "z", "Z", currencies in the order first
// met, "s" and "Z" as receivables, "z" and "S" as payables. Esc prints the interruption
// line and breaks out of the print sequence. The caller's selected area is selected again.
void Zlicz_wpl(rt::Date data_od, rt::Date data_do);

}  // namespace reports
