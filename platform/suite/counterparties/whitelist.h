// platform/suite/counterparties/whitelist.h: the check of counterparties' accounts against the VAT
// payers' register, offline, in the register's daily flat file (BIALALISTA/YYYYMMDD.json of the
// installation directory): BLWERYFIKACJA and the check it runs.
// Not here: fetching the file (nothing is downloaded: the user places it).
//
// The file holds no NIP or account, only their hashes: SHA-512 over the file's date, the
// NIP and the 26-digit account, applied again to its own hexadecimal text as many times as
// the header states. Virtual accounts are hashed through the file's masks ("Y" positions
// from the account, "X" positions as the letter X, digits as they stand).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/rt/date.h"

namespace suite {

enum class WlStatus { Active, Exempt, Absent, NotChecked };

struct WlPair {
  std::string kontrahent, skrot;  // the counterparty, for the outcome
  std::string nip, konto;         // as the counterparty's row holds them
  WlStatus status = WlStatus::NotChecked;
  std::string reason;  // why a pair was not checked (stored form)
};

struct WlOutcome {
  bool checked = false;  // false: every pair "nie sprawdzono" with the reason
  rt::Date date;         // the file's date
};

// The hash of one NIP and account (or masked account) for a file of `date` (YYYYMMDD).
std::string wl_hash(const std::string& date, const std::string& nip, const std::string& account,
                    int transformations);

// The newest YYYYMMDD.json of the directory; empty when there is none.
std::string newest_flat_file(const std::string& dir);

// Checks the pairs against the file, read as a stream. `progress(done, total)` answers
// false to stop (Esc): the pairs are then not checked. A missing or damaged file leaves
// every pair not checked, with its reason, never passed.
WlOutcome check_flat_file(const std::string& path, std::vector<WlPair>& pairs,
                          const std::function<bool(int64_t, int64_t)>& progress = {});

// The text of a status for the outcome: "czynny", "zwolniony", "brak w wykazie",
// "nie sprawdzono: <reason>".
std::string wl_status_text(const WlPair& p);

// Runs the check against the newest file of the installation's BIALALISTA directory with
// progress and Esc, and shows the outcome in the text viewer.
void BLWERYFIKACJA(std::vector<WlPair> pairs);

}  // namespace suite
