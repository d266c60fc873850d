// transfers/ack_print.h: transfer acknowledgements on paper: the acknowledgement of the
// current register row (to the print device or to a run's file), the per-process file of a
// batch run and its printout, and the reprint of chosen transfers of the branch.
// Not here: the five lines themselves (acknowledgement.h).
#pragma once

#include <array>
#include <functional>
#include <string>

#include "platform/db/workarea.h"
#include "platform/report/gen.h"
#include "transfers/acknowledgement.h"

namespace transfers {

// The form's values from a register row and its counterparty's KONTRAHE row.
AcknowledgementData acknowledgement_of(db::WorkArea& przelwez, db::WorkArea& kontrahe);

// The acknowledgement of the current PRZELWEZ row for the current KONTRAHE row: appended to
// the open file `uchwyt` (above 0), otherwise printed on the open device. Always true.
bool rob_potw(int uchwyt = -1);

// The acknowledgement file of a batch run: PRZEDS_PATH() + NAZWA_PROCESU() + ".prz", made
// anew (a leftover of a dead process removed first, never through a link) and erased when
// the object goes, however the run ends.
class AckFile {
 public:
  AckFile();
  ~AckFile();
  AckFile(const AckFile&) = delete;
  AckFile& operator=(const AckFile&) = delete;
  bool create();
  int handle() const { return handle_; }
  const std::string& path() const { return path_; }
  void close();

 private:
  std::string path_;
  int handle_ = -1;
};

// Prints the text file line for line in one print job.
void wyk_potw(const std::string& nazwa_pliku);

// The reprint: the transfers of the branch offered in the batch list, the acknowledgements of
// those chosen printed in one job. PRZELWEZ and KONTRAHE open; their orders and rows and the
// selected area are put back. `show` is the list (GEN; a test runs the list's run directly).
void druk_potw(const std::function<void(const report::BatchDesc&)>& show = report::GEN);
bool potw_pocz();
bool potw_kon();

}  // namespace transfers
