// statements/matching.h: operation lines associated with counterparties by bank account:
// the six per-process account orders on KONTRAHE and the lookup through them.
// Not here: the questions and messages of the operations browse (operations.cpp), the
// association by hand (association.h).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace db {
class WorkArea;
}

namespace statements {

// The index file of account field n (0 konto, 1..5 konto1..konto5) of this process:
// data directory + NAZWA_PROCESU() + "D".."I" + GIVE_EXT().
std::string account_order_file(const std::string& data_dir, int n);

// Rob_porz: builds the six account orders on the KONTRAHE work area, over the counterparties
// of `przeds` that are not deleted, unless they are open already (then false: nothing built).
// A leftover file of the same name is erased first. `progress` (done, total, field) may be
// empty; it answers false to stop, and the orders built so far are closed again. The area
// keeps its order and row.
bool Rob_porz(db::WorkArea& kontrahe, const std::string& data_dir, const std::string& przeds,
              const std::function<bool(uint64_t, uint64_t, int)>& progress = {});
// True when the six orders are open on the area.
bool account_orders_open(db::WorkArea& kontrahe);
// Closes the six orders and erases their files (the list of imported statements on leaving).
void drop_account_orders(db::WorkArea& kontrahe, const std::string& data_dir);

// The counterparty whose stored account is the operation's account (data::same_account):
// fields in list order; "" when none. The orders must be open.
std::string find_by_account(db::WorkArea& kontrahe, const std::string& przeds,
                            const std::string& nr_rach);

struct MatchCount {
  int visited = 0;
  int matched = 0;
};
// The lookup of each line (WYC_B_PO record numbers): a line with an account that is found
// gets the counterparty under its own record lock; a line whose lock is refused is left.
MatchCount match_lines(db::WorkArea& wyc_b_po, db::WorkArea& kontrahe, const std::string& przeds,
                       const std::vector<uint32_t>& recnos,
                       const std::function<void(int, int)>& progress = {});

}  // namespace statements
