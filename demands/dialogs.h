// demands/dialogs.h: the small dialogs of a demand run: the preparation (generate?, the
// template and the payment deadline), the options window (several documents on one demand)
// and the as-of date of the generation.
// Not here: the print run itself (printrun.h).
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/rt/date.h"

namespace demands {

// What a caller keeps from run to run: the templates on offer, the chosen one (1-based) and
// the deadline, and whether a demand holds all documents of a counterparty and currency.
struct RunState {
  std::vector<std::string> pliki;
  int ktory = 1;
  rt::Date data_pwzw;
  bool lacz = true;
  // The marked documents the run's re-reading left out (deleted, paid or moved meanwhile).
  std::vector<std::string> pominiete;
  // The credits (corrections' DELMOTA records) the demands printed so far took off, each with
  // the documents of the demands it lowered: a credit lowers the demand of those documents
  // (printed again, it is lowered again) and no demand of other documents.
  std::map<uint32_t, std::set<uint32_t>> uznania_wziete;
};

// The template name the run prints with.
std::string chosen_template(const RunState& s);

// Asks whether to generate, then the template (starting on the first every time) and the
// deadline; true when agreed and not left with Esc, and only then are ktory and data_pwzw
// changed. A chosen template that does not exist is told (the answer stays).
bool przyg_baze(RunState& s);

// The options window: several documents on one demand or not. Esc keeps the setting.
void ustaw_opcje(RunState& s);

// The as-of date of the generation; none when left with Esc.
std::optional<rt::Date> ustal_datest(rt::Date proposed);

}  // namespace demands
