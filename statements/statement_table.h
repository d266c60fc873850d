// statements/statement_table.h: the statement register of one bank account as rules a test
// calls without a screen: the internal number of a new statement and its append under the
// table lock, the checks of the form's fields, and the balances (the account's turnover
// between two dates, the previous statement, the opening balance carried over from it).
// Not here: the register screen and the form (they show these results), imported statements
// (import_write.h).
#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <string>

#include "platform/rt/date.h"
#include "platform/rt/decimal.h"
#include "platform/rt/value.h"
#include "statements/import_write.h"

namespace db {
class WorkArea;
}

namespace statements {

// The bank account of the current KASA row as its documents are keyed in KASA_OBR.
struct BankAccount {
  AccountKey key;   // p_przds, p_zkld, kasa->numer_ks
  std::string typ;  // kasa->typ ("b" for a bank)
  // przeds + zaklad + typ + numer_ks: the start of the keys of KASA_OBR orders 1 to 7.
  std::string documents_prefix() const;
};
// The current KASA row's account (KASA open and on its row).
BankAccount current_bank_account();

// The field of a bank document that names the statement it was made from: the bank's
// number of the imported statement (WYC_BANK numer), blank in a document entered by hand.
// Tables made before the field was added have none; their documents name no statement.
inline constexpr const char* kDocumentStatement = "nr_wyciagu";
// The statement the current KASA_OBR row was made from, trimmed; empty when none.
std::string document_statement(db::WorkArea& kasa_obr);

// Which documents of the account booked within a statement's period are the statement's own:
// all but those made from another statement of the account that is in the register, so that
// two statements sharing a day (the second opening on the first one's closing day) each keep
// their own operations of that day. A document of a statement deleted from the register is
// again any covering statement's, as a document entered by hand always is.
class StatementDocuments {
 public:
  // Every document of the period (no statement to tell apart).
  StatementDocuments() = default;
  // The current WYCIAG row's, among the statements of its account in WYCIAG; WYCIAG keeps
  // its order and row.
  explicit StatementDocuments(db::WorkArea& wyciag);
  // A statement not yet in the register (typed by hand in the form): every statement of the
  // account's key in WYCIAG is another one, so only documents entered by hand, or made from
  // a statement no longer in the register, are its own.
  static StatementDocuments beside(db::WorkArea& wyciag, const AccountKey& key);
  bool belongs(db::WorkArea& kasa_obr) const;
  // False when every document of the period belongs (no other statement names any).
  bool sorts_out() const { return !others_.empty(); }

 private:
  void gather(db::WorkArea& wyciag, const std::string& prefix, uint32_t self);
  std::string own_;
  std::set<std::string> others_;
};

// The internal number as stored: the number right-aligned in six characters.
std::string statement_number_text(long number);
// One more than the highest internal number of the account (1 for its first statement).
// WYCIAG must be open; the caller holds its table lock. Its order and row are kept.
long next_statement_number(const AccountKey& key);

// The stored fields of a statement (those the form and the document creation write).
struct StatementFields {
  std::string nazwa, numer;
  rt::Date data_p, data_k;
  rt::Decimal saldo_p, saldo_k;
  int typ = 0;
};

enum class AppendResult { Appended, Locked, NameTaken };
// A new WYCIAG row numbered and appended under the table lock; the name is checked again
// under the lock, so two workstations never store one name. The row it wrote is current.
// A lock the caller already holds is kept. A failed append or write throws.
AppendResult append_statement(const AccountKey& key, const StatementFields& f);

// The checks of the form's fields: an empty list when the value is accepted, else the
// lines of the refusal. The name check uses the current WYCIAG row as the statement
// being edited; WYCIAG keeps its order and row.
Lines naz_wyc_refusal(const AccountKey& key, const std::string& nazwa, bool nowy);
Lines data_p_refusal(rt::Date data_p);
Lines daty_wyc_refusal(rt::Date data_p, rt::Date data_k);

// Called every ten documents of a sweep with the count so far and the total; false stops it.
using SweepProgress = std::function<bool(uint64_t done, uint64_t total)>;

// DajObr: receipts minus payouts of the account's documents booked from `od` (empty: from
// the first document) to `do_` (both included), by the side of each document's type in
// DOKUMENT ("s" adds, "z" subtracts, other sides and unknown types add nothing). Stopped,
// it answers the sum so far and sets `stopped`. KASA_OBR and DOKUMENT keep their places.
// With `counts` only the documents it accepts (the sweep's KASA_OBR row current) are summed.
using DocumentFilter = std::function<bool(db::WorkArea& kasa_obr)>;
rt::Decimal DajObr(const BankAccount& acc, rt::Date od, rt::Date do_,
                   const SweepProgress& progress = {}, bool* stopped = nullptr,
                   const DocumentFilter& counts = {});

// DajPopWyc: the end date of the account's last statement that ends before `data_p` (empty
// when there is none), and its closing balance in `saldo_k` (0 when there is none).
rt::Date DajPopWyc(const AccountKey& key, rt::Date data_p, rt::Decimal& saldo_k);

// daj_sald_pocz: the previous statement's closing balance plus the turnover from the day
// after its end to the day before `data_p` (from the first document without one).
rt::Decimal daj_sald_pocz(const BankAccount& acc, rt::Date data_p,
                          const SweepProgress& progress = {}, bool* stopped = nullptr);

// The balances the statement form proposes for a statement from `data_p` to `data_k`, whose
// own documents `own` tells (the statement edited, or one typed by hand) and whose WYCIAG
// row is `self` (0 for a new one). Banks that date a statement's opening with the previous
// statement's closing day give two statements one day: the previous statement's documents
// of that day come before this statement's opening, and its own documents only make its
// turnover, so that neither statement counts the other's operations.
struct StatementPeriod {
  rt::Date data_p, data_k;
  uint32_t self = 0;
  StatementDocuments own;
};
// The end date of the account's last statement other than `self` that ends before
// `data_p`, or on it when it began earlier (empty when there is none), and its closing
// balance in `saldo_k` (0 when there is none).
rt::Date previous_statement(const AccountKey& key, const StatementPeriod& s, rt::Decimal& saldo_k);
// From the previous statement (F2): its closing balance plus the documents after its end and
// before `data_p` (all the documents before `data_p` without a previous statement).
rt::Decimal statement_opening_carried(const BankAccount& acc, const StatementPeriod& s,
                                      const SweepProgress& progress = {});
// From the start (F3): the account's opening balance `otwarcie` plus every document before
// `data_p` and the documents of `data_p` that are not the statement's own.
rt::Decimal statement_opening_from_start(const BankAccount& acc, const StatementPeriod& s,
                                         const rt::Decimal& otwarcie,
                                         const SweepProgress& progress = {});
// The statement's own documents from `data_p` to `data_k` (the closing balance is the
// opening balance plus this).
rt::Decimal statement_own_turnover(const BankAccount& acc, const StatementPeriod& s,
                                   const SweepProgress& progress = {});

// The register's browse: the order of a column (1..6; the dates, the name, the number and
// the balances) and the caption of an order.
int register_column_order(int column);
std::string register_order_caption(int order);

// The documents of a statement open only when a payment type serves the account's currency:
// home-currency types ("dostep_pln") for "PLN" and "PLZ", currency types for any other.
bool payment_type_serves(const std::string& waluta, const rt::Array& tab_dok_zapl,
                         const rt::Value& dostep_pln, const rt::Value& dostep_wal);

}  // namespace statements
