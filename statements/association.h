// statements/association.h: operation lines associated with a counterparty chosen by hand,
// the check that keeps a counterparty within its six bank accounts, the removal of
// associations and the short name of a line's counterparty.
// Not here: the dialog that names the counterparty and the questions (operations.cpp).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "statements/import_mt940.h"

namespace db {
class WorkArea;
}

namespace statements {

// The statement whose lines are worked on, and its enterprise and branch.
struct StatementRef {
  std::string przeds, zaklad, numer_ks, numer;
  // The statement's own account (WYC_BANK nr_rach), which a bank's fee line carries: the
  // firm's account, never to be one of a counterparty's.
  std::string nr_rach = {};
  // The key of its lines in WYC_B_PO order 1 and 2 (each part padded to its width).
  std::string key() const;
};

// spr_ilekont: may the current WYC_B_PO line be associated with counterparty `nr`? The
// counterparty's filled accounts, the accounts of the statement's lines already associated
// with it and the line's own account number at most six different accounts (an account and
// its other form are one; a blank account, and the statement's own, are no account). Empty when it
// may; else the message. Both work areas keep their order and row.
Lines spr_ilekont(db::WorkArea& wyc_b_po, db::WorkArea& kontrahe, const StatementRef& st,
                  const std::string& nr);

struct AssociationCount {
  int visited = 0;
  int changed = 0;
};

// koj_kont1 without its dialog: each line (record numbers) under its own record lock, when
// the six-account check passes, gets `nr`. Refusals of the check go to `refused`.
AssociationCount associate_lines(db::WorkArea& wyc_b_po, db::WorkArea& kontrahe,
                                 const StatementRef& st, const std::string& nr,
                                 const std::vector<uint32_t>& recnos,
                                 const std::function<void(const Lines&)>& refused = {},
                                 const std::function<void(int, int)>& progress = {});

// del_kojkon without its questions: each line whose record lock is had loses its
// counterparty; `changed` counts only the lines that had one.
AssociationCount remove_associations(db::WorkArea& wyc_b_po, const std::vector<uint32_t>& recnos,
                                     const std::function<void(int, int)>& progress = {});

// kontr_przyp: the short name of the line's counterparty, blanks of the field's width when
// it has none or the number is not found.
std::string kontr_przyp(db::WorkArea& wyc_b_po, db::WorkArea& kontrahe, const std::string& przeds);

// The record numbers of the statement's lines, in order 1.
std::vector<uint32_t> statement_lines(db::WorkArea& wyc_b_po, const StatementRef& st);

}  // namespace statements
