// demands/printing.h: demands on the print device: the execute step of a run, the printing
// for entries marked in the settlement register and the reprint of a registered demand.
// Not here: what one demand prints (templates.h), the run's loop (printrun.h).
#pragma once

#include <set>
#include <string>
#include <vector>

#include "demands/dialogs.h"
#include "demands/templates.h"
#include "platform/rt/value.h"

namespace demands {

// The print job as the demands see it: lines through DEV_LINIA, a table's page head and foot
// declared for the table's stretch only, the eject through DEV_EJECT.
class PrintOutput : public DemandOutput {
 public:
  void lines(const std::vector<std::string>& lines, const std::vector<std::string>* head,
             const std::vector<std::string>* foot) override;
  void eject() override;
};

// The frame characters the setting p_graf asks for.
FrameChars current_frame_chars();

// What the user is told of the counterparties (kontrahent + waluta keys, as dopisz_korekty
// answers them) whose documents stood on one demand though demands went one per document: who,
// and why (their credit belongs to no one document). Nothing when there are none.
std::vector<std::string> combined_notice(const std::set<std::string>& razem);

// The execute step: the credit lines added (dopisz_korekty), registration decided once, the
// device chosen, every demand of the work table printed (and registered). In generation mode
// the end is told and DELM_TMP packed; a run of one demand a document tells which
// counterparties a credit kept on one demand (with the end, or alone outside generation).
void rob_wezw(const std::string& kierunek, bool generator, RunState& s);

// With true the demand of the current PRZELWEZ row is printed again from its memo; with
// false demands for the DELMOTA records listed (the current entry when none).
void druk_przel(bool czy_przelwez, const rt::Array& tab_zazn);

}  // namespace demands
