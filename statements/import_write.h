// statements/import_write.h: an imported statement into WYC_BANK and WYC_B_PO and out of
// them again: the number check against the imported and registered statements, the import
// of one file under the table lock, and the deletion of a statement with its lines.
// Not here: reading the file's bytes (import_mt940.h), the screens.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "statements/import_mt940.h"

namespace db {
class WorkArea;
}

namespace statements {

// The bank account a statement belongs to: the start of every key of its rows.
struct AccountKey {
  std::string przeds;    // p_przds
  std::string zaklad;    // p_zkld
  std::string numer_ks;  // kasa->numer_ks
  // przeds + zaklad + numer_ks, each padded to its field's width.
  std::string prefix() const;
};

// spr_nr: empty when `numer` may be taken by a new statement of the account; else the
// message. Only the same number counts (trimmed, exact): an imported header in WYC_BANK,
// or a statement of that name in WYCIAG (sought in its collation form) when WYCIAG is open.
// The work areas keep their order and row.
Lines number_taken(const AccountKey& key, const std::string& numer);

// What one import came to. `messages` are shown in order (none when the table lock was not
// had, as the import then says nothing of its own).
struct ImportOutcome {
  bool ok = false;
  std::vector<Lines> messages;
};

// File2Bazy with steps 4 to 7 of the import: under the table lock of WYC_B_PO, reads the
// file `path` (a program path) in the context's dialect and stores the header and its lines;
// a refused file leaves nothing, and a write that fails is undone before the lock goes.
// Needs WYC_BANK and WYC_B_PO open (and WYCIAG for the number check, when open).
ImportOutcome import_statement_file(const std::string& path, const AccountKey& key,
                                    ImportContext ctx);

// What a deletion by hand came to: done, refused because another workstation holds the
// header (its semaphore or record lock) or the table lock of WYC_B_PO, or not made because
// the header was deleted meanwhile (its key may belong to a statement imported since).
enum class Deletion { Deleted, RowHeld, TableHeld, Gone };

// usun_wyc_b with its own locks, saying why nothing was deleted.
Deletion delete_statement(std::string& nazwa,
                          const std::function<void(size_t, size_t)>& progress = {});

// The message for the statement tables locked as a whole by another workstation.
Lines tables_held_elsewhere();

// usun_wyc_b: deletes the current WYC_BANK row and every WYC_B_PO line of its key. With
// `blokady` it takes the header's semaphore, the table lock of WYC_B_PO and the header's
// record lock itself, and gives false (deleting nothing) when one cannot be had; without,
// the caller holds them. The lines and the header go as one unit. `nazwa` receives the
// header's name once the deletion has begun.
// `progress` (done, total) may be empty.
bool usun_wyc_b(std::string& nazwa, bool blokady,
                const std::function<void(size_t, size_t)>& progress = {});

}  // namespace statements
