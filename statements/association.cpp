// statements/association.cpp: association by hand and its removal.
// Reads KONTRAHE (order 1), WYC_B_PO (order 2 for the check); writes WYC_B_PO.kontrahent.
// Locks: each line's record lock, taken just before its change and released after it,
// also when the check refuses the line; no semaphore, no table lock.
// Rule: a counterparty never needs more than its six account fields for one statement.
#include "statements/association.h"

#include <algorithm>

#include "data/accounts.h"
#include "data/tables.h"
#include "platform/db/keep_place.h"
#include "platform/db/lockguard.h"
#include "platform/db/workarea.h"
#include "platform/rt/text.h"

namespace statements {

namespace {

using db::KeepPlace;

int width(const char* table, const char* field) {
  return data::find_table(table)->field(field)->len;
}

// Adds the account to the list (of data::account_key forms) unless it is there already or
// is the statement's own, which is never learned.
void add_account(std::vector<std::string>& list, const std::string& account,
                 const std::string& own) {
  const std::string key = data::account_key(account);
  if (key.empty() || data::same_account(account, own) ||
      std::find(list.begin(), list.end(), key) != list.end())
    return;
  list.push_back(key);
}

}  // namespace

std::string StatementRef::key() const {
  return rt::PADR(przeds, data::kPrzedsLen) + rt::PADR(zaklad, data::kZakladLen) +
         rt::PADR(numer_ks, width("WYC_B_PO", "numer_ks")) +
         rt::PADR(numer, width("WYC_B_PO", "numer"));
}

Lines spr_ilekont(db::WorkArea& wyc_b_po, db::WorkArea& kontrahe, const StatementRef& st,
                  const std::string& nr) {
  const std::string own = wyc_b_po.get("nr_rach").text();
  KeepPlace keep_lines(wyc_b_po);
  KeepPlace keep_k(kontrahe);
  kontrahe.set_order(1);
  const std::string n = rt::PADR(nr, width("KONTRAHE", "kontrahent"));
  if (!kontrahe.seek(rt::Value(rt::PADR(st.przeds, data::kPrzedsLen) + n)))
    return {rt::_P("Brak kontrahenta o numerze wewne`trznym ") + rt::ALLTRIM(nr) + " w bazie"};
  std::vector<std::string> list;
  // Every filled field takes a place, even one that holds an account of another field again.
  for (const char* f : {"konto", "konto1", "konto2", "konto3", "konto4", "konto5"}) {
    std::string a = rt::ALLTRIM(kontrahe.get(f).text());
    if (!a.empty()) list.push_back(data::account_key(a));
  }
  add_account(list, own, st.nr_rach);
  wyc_b_po.set_order(2);
  const std::string key = st.key() + n;
  if (list.size() <= 6 && wyc_b_po.seek(rt::Value(key))) {
    for (; !wyc_b_po.eof() && list.size() <= 6; wyc_b_po.skip()) {
      if (wyc_b_po.key_value().text() != key) break;
      add_account(list, wyc_b_po.get("nr_rach").text(), st.nr_rach);
    }
  }
  if (list.size() <= 6) return {};
  return {rt::_P("Przypisanie kontrahenta ") + rt::_P(rt::ALLTRIM(kontrahe.get("skrot").text())) +
              rt::_P(" do operacji bankowej"),
          rt::_P("jest niemox`liwe, poniewax` numer rachunku z operacji"),
          rt::_P("nie wyste`puje na lis`cie kont kontrahenta!"),
          rt::_P("Wpisanie numeru rachunku z operacji jest ro`wniex`"),
          rt::_P("niemox`liwe z powodu wykorzystania wszystkich"),
          rt::_P("kont kontrahenta.")};
}

AssociationCount associate_lines(db::WorkArea& wyc_b_po, db::WorkArea& kontrahe,
                                 const StatementRef& st, const std::string& nr,
                                 const std::vector<uint32_t>& recnos,
                                 const std::function<void(const Lines&)>& refused,
                                 const std::function<void(int, int)>& progress) {
  AssociationCount c;
  const int total = static_cast<int>(recnos.size());
  for (uint32_t recno : recnos) {
    wyc_b_po.go_to(recno);
    ++c.visited;
    if (progress) progress(c.visited, total);
    db::RecordLock lock(wyc_b_po);
    // A line gone under its lock (deleted, or taken back with a dead import) takes nothing.
    if (!lock || wyc_b_po.deleted()) continue;
    Lines no = spr_ilekont(wyc_b_po, kontrahe, st, nr);
    if (!no.empty()) {
      if (refused) refused(no);
      continue;
    }
    wyc_b_po.put("kontrahent", rt::Value(nr));
    lock.release();
    ++c.changed;
  }
  return c;
}

AssociationCount remove_associations(db::WorkArea& wyc_b_po, const std::vector<uint32_t>& recnos,
                                     const std::function<void(int, int)>& progress) {
  AssociationCount c;
  const int total = static_cast<int>(recnos.size());
  for (uint32_t recno : recnos) {
    wyc_b_po.go_to(recno);
    ++c.visited;
    if (progress) progress(c.visited, total);
    db::RecordLock lock(wyc_b_po);
    if (!lock || wyc_b_po.deleted()) continue;
    const bool had = !rt::ALLTRIM(wyc_b_po.get("kontrahent").text()).empty();
    wyc_b_po.put("kontrahent", rt::Value(std::string()));
    lock.release();
    if (had) ++c.changed;
  }
  return c;
}

std::string kontr_przyp(db::WorkArea& wyc_b_po, db::WorkArea& kontrahe, const std::string& przeds) {
  const int w = width("KONTRAHE", "skrot");
  const std::string nr = wyc_b_po.get("kontrahent").text();
  if (rt::ALLTRIM(nr).empty()) return rt::SPACE(w);
  KeepPlace keep(kontrahe);
  kontrahe.set_order(1);
  if (!kontrahe.seek(rt::Value(rt::PADR(przeds, data::kPrzedsLen) + nr))) return rt::SPACE(w);
  return rt::_P(kontrahe.get("skrot").text());
}

std::vector<uint32_t> statement_lines(db::WorkArea& wyc_b_po, const StatementRef& st) {
  KeepPlace keep(wyc_b_po);
  wyc_b_po.set_order(1);
  std::vector<uint32_t> out;
  const std::string key = st.key();
  if (!wyc_b_po.seek(rt::Value(key))) return out;
  for (; !wyc_b_po.eof(); wyc_b_po.skip()) {
    if (wyc_b_po.key_value().text().compare(0, key.size(), key) != 0) break;
    out.push_back(wyc_b_po.recno());
  }
  return out;
}

}  // namespace statements
