// demands/printrun.h: the print run over the demand work table: one demand per counterparty
// and currency (or per document), each registered with its memo when the run registers.
// Not here: the template and deadline dialog and the print device (run_dialogs.h).
#pragma once

#include <set>
#include <string>

#include "demands/templates.h"
#include "platform/rt/date.h"

namespace demands {

// How many demands the work table holds; the row stays.
int okresl_ile(bool lacz);
// From the first row of a demand to the first row of the next one (or the end); answers the
// rows passed.
int next_dokument(bool lacz, const std::string& kto, const std::string& waluta);

// The registration decision of one run from dm_ewid_p: 3 always, 2 after a question
// (default yes), otherwise never.
bool decide_registration();

struct RunChoice {
  std::string template_name;
  rt::Date data_pwzw;  // printed for "#12" and the date of each register row
  bool lacz = true;
  // kontrahent + waluta of the demands that hold all their documents whatever `lacz` says:
  // those with a credit line (dopisz_korekty).
  std::set<std::string> razem;
};

// Prints every demand of the work table from its top (a counterparty and currency in
// `choice.razem` on one demand) and registers it (kind "2") when `rejestruj`. A demand whose
// template could not be read is not registered; a failed registration is told once per run.
// Esc between demands stops the run. Answers the number of demands printed.
int print_run(DemandOutput& out, const std::string& kierunek, const RunChoice& choice,
              bool rejestruj, const FrameChars& zn);

}  // namespace demands
