// payments/wybor.h: choosing a counterparty's open documents (Dokum_kontr) and the amounts
// of several marked ones: whole (daj_spl_plat), spread and edited in the spreading list
// (wybierz_zapl with its key procedure klaw_men and amount check spr_kw_dok), or the total.
// Also the small helpers of the payment header: the currency shown (pisz), the counterparty
// and payment-form lists (slow_kontr, slow_plat), the currency check (spr_waluty).
// Not here: the filters (filtry.h), the suite's chooser NIE_ZAPLACONE.
//
// These procedures read and fill the payment's private variables by name, because the
// screens of other subsystems call them with their own: `_Zaplaty_`, `_oper_kier`, `_kier_`,
// `_data_dok`, `_wplata`, `_kw_podatku`, `_wal_`.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/rt/decimal.h"
#include "platform/rt/value.h"

namespace payments {

struct DokumKontrArgs {
  bool czy_valid = false;         // 1: first the typed symbol and number
  std::string nr_kont;            // 2
  bool czy_0_do_zaplaty = false;  // 5: a typed document with nothing outstanding is taken
  std::optional<int> y;           // 6: row to show on; absent: viewer use
  int x2 = 0, x3 = 0, x4 = 0;     // 7-9: columns of date, symbol, number (0: not shown)
  std::function<bool()> dod_war;  // 10: condition on the current DELMOTA row
  std::string jakie_doki;         // 11: symbol handed to the chooser
  bool show = true;               // 12
  bool czy_kasa = false;          // 14
  bool split_pay = false;         // 16
  bool spl_pay_zb = false;        // 17
  bool zaplacone = false;         // the chooser lists entries with nothing outstanding too
  std::string waluta_platnosci;   // when not blank, only entries of it can be marked
  std::vector<std::string> brak;  // the chooser's message when it lists nothing, if not its own
};

// `kwoty`: null when the caller wants no amount per document; else emptied and filled.
// `aKwPodat`: filled for a collective split payment.
bool Dokum_kontr(const DokumKontrArgs& a, std::string& dokument, std::string& nr_dowodu,
                 std::vector<rt::Decimal>* kwoty, std::vector<rt::Decimal>* aKwPodat);

// The whole outstanding amounts and VAT of the marked entries; `wplata` their total.
std::vector<rt::Decimal> daj_spl_plat(const std::vector<uint32_t>& zaplaty, rt::Decimal& wplata,
                                      std::vector<rt::Decimal>& aKwPodat);

// The spreading list: starts from the amount in `kon_suma` (spread by the rule of kwoty.h),
// lets each amount be edited, and on leaving drops the entries whose amount is 0 from
// `zaplaty`; `kon_suma` is the total of the amounts returned. The total may not exceed the
// amount entered on any way out.
std::vector<rt::Decimal> wybierz_zapl(std::vector<uint32_t>& zaplaty, rt::Decimal& kon_suma,
                                      bool czy_kasa);
// The list's key procedure: 1 ends with the current row, 0 without, 2 the list handles it.
int klaw_men();
// The check of an amount typed in the list; shows its message.
bool spr_kw_dok(const rt::Decimal& kwota, const rt::Decimal& max, bool czy_zero);

// The payment currency at (y, x): an empty `_wal_` becomes "PLN"; a code shorter than three
// characters shows nothing and answers false.
bool pisz(int y, int x, int atrybut);
// The currency field of a prepayment: empty becomes "PLN"; true for a known currency.
bool spr_waluty();
// The question "Czy kontynuowac` ?" (default no) of the payment screens, with its own keys
// in the key help rather than those of the screen under it.
bool czy_kontynuowac();
// The counterparty list of a group, and the payment forms; both answer true.
bool slow_kontr(const std::string& jacy, std::string& kontrahent, std::string& nr_kont);
bool slow_plat(std::string& forma);

// The private array `_Zaplaty_` as record numbers, and back.
std::vector<uint32_t> zaplaty_z_var();
void zaplaty_do_var(const std::vector<uint32_t>& z);

}  // namespace payments
