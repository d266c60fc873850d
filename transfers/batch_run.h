// transfers/batch_run.h: the end of a batch run: the collected documents grouped into
// transfers, each written as one record of the home-banking file and booked (payment rows,
// the entries' outstanding amounts cleared, the register row, the acknowledgement, the
// cash or bank document), the entries given back, the candidate list packed.
// Not here: collecting the documents (collect.h), the array of a transfer (batch_data.h),
// the bytes of a record (writer.h).
//
// Rules kept here:
// (1) a transfer is booked whole or not at all: every entry of it is confirmed locked
//     before its first payment row is appended;
// (2) each transfer of a run has a mark of its own in the work table; a registered one
//     takes its reference under PRZELWEZ's table lock and keeps the lock until its register
//     row is appended, so no other transfer (of this run or another workstation) gets it;
// (3) the header's count and total are those of the transfers the file holds.
#pragma once

#include <string>
#include <vector>

#include "platform/rt/date.h"
#include "platform/rt/decimal.h"
#include "platform/suite/cash/kasa_dok.h"
#include "transfers/batch_data.h"
#include "transfers/generation.h"
#include "transfers/transfer_data.h"
#include "transfers/writer.h"

namespace transfers {

// One transfer of a run: its rows of the work table and its array.
struct PlannedTransfer {
  std::vector<size_t> rows;  // indexes into the work rows, in table order
  TransferData dane;
  rt::Decimal amount, vat;
  std::string kontrahent, waluta, nazwa;
  std::string documents;  // "FZ -1/26, FZ -2/26"
  std::string title;      // the register's and the cash document's title
  // The lines shown when the transfer is not written; empty when it is.
  std::vector<std::string> refusal;
  bool written() const { return refusal.empty(); }
};

// Groups the work rows into transfers (rows get marks unique within the run), fills each
// array (daj_dane, the letter case of `dm_przel_m`) and decides which ones are written: not
// one of 0 or below, nor one its format refuses (a foreign currency, a number too wide).
// The header elements 50 and 51 are the count and total of the written ones.
std::vector<PlannedTransfer> plan_transfers(std::vector<WorkRow>& rows, BatchRun& run,
                                            const WriterSettings& ws, int dm_przel_m);

// The message lines for the first collected entry that was deleted, or owes another amount
// than when it was collected, read under its record lock; empty when every one is as it was.
std::vector<std::string> zmienione_wpisy(const std::vector<WorkRow>& rows);

// What the run decided before its loop.
struct RunChoices {
  bool registered = false;  // the transfers get register rows
  int cash = 0;             // 0 none, 1 a cash-desk document, 2 a bank document
  int ack_handle = -1;      // the acknowledgement file, when above 0
};

struct Booking {
  bool ok = false;
  std::vector<std::string> message;  // stored form, when not ok (empty: already shown)
  // Not booked because a table could not be written; false when the desk refused the cash
  // document (it told why, naming the transfer) or kept it out.
  bool write_fault = true;
};

// Books one written transfer (dopisz_przel), with DELMOTA, PLATNOSC, PRZELWEZ, KONTRAHE and
// DELM_TMP open and the run holding the entries. `last_ref` is the highest reference the
// run has given, raised here. The transfer's rows (and the work table) get the reference.
// Its documents leave the candidate list, and its acknowledgement is written, only once it
// is booked whole; a transfer not booked leaves no row in any table.
// `kasa`: the cash document's answers (suite::plan_inkasa of dokument_przelewu), asked before
// the run's unit; without them they are asked here, before the booking holds anything.
Booking dopisz_przel(std::vector<WorkRow>& rows, PlannedTransfer& t, const BatchRun& run,
                     const RunChoices& c, std::string& last_ref,
                     const suite::PlanInkasa* kasa = nullptr);

// The cash or bank document of a transfer booked with `c.cash` 1 or 2.
suite::InkasujArgs dokument_przelewu(const std::vector<WorkRow>& rows, const PlannedTransfer& t,
                                     const BatchRun& run, const RunChoices& c);

// The end action of a run. False when the run was refused or a transfer was not written
// or not booked. Every entry the run held is given back and DELM_TMP is packed on every
// way out.
// `ops` stands in for the file system (a test's full disk); the program's by default.
bool rob_przel(BatchState& s, TransferFileOps* ops = nullptr);

}  // namespace transfers
