// transfers/worktable.h: TYMCZAS, the work table of a batch of transfers (alias `tymczas`,
// no index, rows in the order collected): one row per document taken into a run, the
// counterparty's chosen account beside it.
// Not here: what fills the rows (the per-row action), the grouping (batch_data.h).
#pragma once

#include <string>
#include <vector>

#include "platform/db/dbf.h"
#include "transfers/batch_data.h"

namespace transfers {

inline constexpr const char* kBatchAlias = "tymczas";

// The eighteen fields of the work table, in order.
std::vector<db::FieldSpec> batch_fields();

// Creates `nazwa_bazy`.PRL (no directory: the working directory) and opens it exclusively
// under `tymczas`; on failure the message is shown, the file erased and the answer false.
bool open_przel(const std::string& nazwa_bazy);
// Closes `tymczas` and erases its file; false (after the message) when it could not be erased.
bool close_przel(const std::string& nazwa_bazy);

// Appends a collected document as a row of the open work table; false when it could not.
bool append_batch_row(const WorkRow& row);
// Every row of the open work table, in the order collected.
std::vector<WorkRow> read_batch_rows();
// Writes back the mark of each row (`znacznik`), row for row as read.
void write_batch_marks(const std::vector<WorkRow>& rows);
// Writes the mark of the row at `index` (0-based, in the order read).
void write_batch_mark(size_t index, const std::string& znacznik);

}  // namespace transfers

namespace transfers {

// The account already chosen for counterparty `numerek` in this run: the `konto` of its last
// row with one. False, `konto` unchanged, when it has none yet. The row stays where it was.
bool czy_byl(const std::string& numerek, std::string& konto);

}  // namespace transfers
