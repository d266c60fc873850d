// statements/matching.cpp: the account orders and the lookup of operation lines.
// Reads KONTRAHE (its six per-process orders); writes WYC_B_PO.kontrahent.
// Locks: each line's record lock, taken just before its write and released after it.
// Rule: a line names a counterparty only when one of that counterparty's stored accounts
// is the line's account, blanks, dashes and a leading "PL" aside (data::account_key).
#include "statements/matching.h"

#include "data/accounts.h"
#include "data/tables.h"
#include "platform/db/dblib.h"
#include "platform/db/keep_place.h"
#include "platform/db/lockguard.h"
#include "platform/db/workarea.h"
#include "platform/rt/expr.h"
#include "platform/rt/files.h"
#include "platform/rt/text.h"

namespace statements {

namespace {

const char* const kFields[] = {"konto", "konto1", "konto2", "konto3", "konto4", "konto5"};

using db::KeepPlace;

std::string padded_przeds(const std::string& przeds) {
  return rt::PADR(przeds, data::kPrzedsLen);
}

// The key of account field `field`: the enterprise and the account as data::account_key
// gives it, padded to the field's width. People type accounts in groups ("88 1240 1053 ...")
// while banks send them whole ("PL88124010..."): both must reach the same key.
std::string account_key_text(const std::string& field, int width) {
  const std::string bare = "strtran(strtran(kontrahe->" + field + ", ' '), '-')";
  return "kontrahe->przeds + padr(iif(upper(left(" + bare + ", 2)) == 'PL', substr(" + bare +
         ", 3), " + bare + "), " + std::to_string(width) + ")";
}

int account_width(db::WorkArea& kontrahe) {
  return kontrahe.fields()[static_cast<size_t>(kontrahe.field_index("konto"))].width;
}

}  // namespace

std::string account_order_file(const std::string& data_dir, int n) {
  return rt::join_path(
      data_dir, db::NAZWA_PROCESU() + std::string(1, static_cast<char>('D' + n)) + db::GIVE_EXT());
}

bool account_orders_open(db::WorkArea& kontrahe) {
  return kontrahe.order_count() >= kontrahe.own_order_count() + 6;
}

bool Rob_porz(db::WorkArea& kontrahe, const std::string& data_dir, const std::string& przeds,
              const std::function<bool(uint64_t, uint64_t, int)>& progress) {
  if (account_orders_open(kontrahe)) return false;
  KeepPlace keep(kontrahe);
  kontrahe.close_extra_orders();
  const std::string p = padded_przeds(przeds);
  kontrahe.set_order(1);
  kontrahe.set_scope(0, p);
  kontrahe.set_scope(1, p);
  const uint64_t total = kontrahe.key_count();
  kontrahe.clear_scope(0);
  kontrahe.clear_scope(1);
  const std::string same = "kontrahe->przeds == " + rt::CM2STR(rt::Value(p));
  for (int n = 0; n < 6; ++n) {
    const std::string file = account_order_file(data_dir, n);
    // Built anew: the file of a process that died under this name must not be reused.
    rt::LONGERASE(file);
    kontrahe.set_order(1);
    kontrahe.seek(rt::Value(p));
    db::OrderBuild b;
    b.key_text = account_key_text(kFields[n], account_width(kontrahe));
    b.for_text = same + " .and. !deleted()";
    b.while_text = same;
    b.progress_step = std::max<uint64_t>(1, total / 100);
    b.progress_total = total;
    if (progress) b.progress = [&progress, n](uint64_t d, uint64_t t) { return progress(d, t, n); };
    if (kontrahe.create_extra_order(file, b) == 0) {
      kontrahe.close_extra_orders();
      for (int k = 0; k <= n; ++k) rt::LONGERASE(account_order_file(data_dir, k));
      return false;
    }
  }
  return true;
}

void drop_account_orders(db::WorkArea& kontrahe, const std::string& data_dir) {
  kontrahe.close_extra_orders();
  for (int n = 0; n < 6; ++n) rt::LONGERASE(account_order_file(data_dir, n));
}

std::string find_by_account(db::WorkArea& kontrahe, const std::string& przeds,
                            const std::string& nr_rach) {
  const std::string account = data::account_key(nr_rach);
  const int width = account_width(kontrahe);
  if (account.empty() || static_cast<int>(account.size()) > width || !account_orders_open(kontrahe))
    return {};
  KeepPlace keep(kontrahe);
  const int base = kontrahe.own_order_count();
  const std::string key = padded_przeds(przeds) + rt::PADR(account, width);
  for (int n = 0; n < 6; ++n) {
    kontrahe.set_order(base + 1 + n);
    if (kontrahe.seek(rt::Value(key))) return kontrahe.get("kontrahent").text();
  }
  return {};
}

MatchCount match_lines(db::WorkArea& wyc_b_po, db::WorkArea& kontrahe, const std::string& przeds,
                       const std::vector<uint32_t>& recnos,
                       const std::function<void(int, int)>& progress) {
  MatchCount c;
  const int total = static_cast<int>(recnos.size());
  for (uint32_t recno : recnos) {
    wyc_b_po.go_to(recno);
    ++c.visited;
    if (progress) progress(c.visited, total);
    const std::string nr = wyc_b_po.get("nr_rach").text();
    if (rt::ALLTRIM(nr).empty()) continue;
    const std::string found = find_by_account(kontrahe, przeds, nr);
    if (found.empty()) continue;
    db::RecordLock lock(wyc_b_po);
    // A line gone under its lock (deleted, or taken back with a dead import) takes nothing.
    if (!lock || wyc_b_po.deleted()) continue;
    wyc_b_po.put("kontrahent", rt::Value(found));
    lock.release();
    ++c.matched;
  }
  return c;
}

}  // namespace statements
