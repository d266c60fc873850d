// reports/bilans.h: the balance of settlements: receivables set against payables per
// currency for a period (Policz adds one row, Druk_rozlicz computes and prints one table,
// Bilans is the menu's entry with its dialog and its print job).
// Not here: the report generators and the letters (the other headers of this folder).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rt/date.h"
#include "platform/rt/decimal.h"

namespace reports {

// Per-currency sums: one row per currency code, compared exactly ("PLZ" and a blank code
// are currencies of their own), in the order the codes were first met.
struct CurrencySums {
  std::vector<std::string> waluta;
  std::vector<rt::Decimal> nalezy;  // receivables
  std::vector<rt::Decimal> winien;  // payables

  // Sums that start with the zero "PLN" row, as every balance table does.
  static CurrencySums starting_with_pln();
  // The row of the code, appended with zeros the first time it is met.
  size_t slot(std::string_view code);
};

// The period of the walk that calls Policz, so that with a state date a correction whose
// base document is walked too is not counted twice. Empty dates: no such check.
struct WalkPeriod {
  rt::Date od, do_;
};

// Adds the current row of the selected work area (DELMOTA for baza 'R', PLATNOSC for 'P')
// to the sums by its direction: "s" and "Z" into receivables, "z" and "S" into payables
// (prepayment rows only for 'P'). The row's currency gets its row first, whatever is added.
// With a state date a settlement adds its amount outstanding on that day (Daj_stan).
void Policz(std::string_view oper_kier, char baza, CurrencySums& sums, rt::Date data_stan,
            const WalkPeriod& period = {});

// The sums of one table, walked as Druk_rozlicz does; nothing when the operator pressed Esc.
std::optional<CurrencySums> balance_sums(char jaka_baza, const std::string& kontrahent,
                                         const std::string& nr_kont, rt::Date data_od,
                                         rt::Date data_do, rt::Date data_stan);

// Computes one table of the balance ('R' by settlements, 'P' by payments) for all
// counterparties (kontrahent blank) or the one numbered nr_kont, and prints it on the open
// print job (tekst as it is to print). Answers true when the operator stopped it with Esc (nothing
// printed then). PLATNOSC is left selected; DELMOTA's and PLATNOSC's orders are put back.
bool Druk_rozlicz(char jaka_baza, const std::string& tekst, const std::string& kontrahent,
                  const std::string& nr_kont, rt::Date data_od, rt::Date data_do,
                  rt::Date data_stan);

// The values of the balance dialog.
struct BilansChoice {
  rt::Date data_od, data_do, data_stan;
  int wybor = 1;  // 1 by settlements, 2 by payments
};
rt::Date first_of_year(rt::Date d);
// The message that keeps the dialog open when it is ended with these values ("" accepted).
std::string bilans_dialog_check(const BilansChoice& c);
// The dialog of the period, the kind and the state date; false after Esc.
bool bilans_dialog(BilansChoice& c);

// The balance of settlements: 1 all counterparties in one table, 2 one table per
// counterparty of a range of short names, 3 one chosen counterparty.
void Bilans(int rodz);

}  // namespace reports
