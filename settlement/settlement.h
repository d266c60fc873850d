// settlement/settlement.h: the settlement documents' procedures that the rest of the program
// calls: the state of a settlement as of a date, the recomputation of the outstanding amount,
// and register_procedures(), which registers every name other subsystems call by.
// Not here: keys and symbols (record.h), the suite's interest engine and postings
// (platform/suite).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/rt/date.h"
#include "platform/rt/decimal.h"
#include "platform/rt/value.h"
#include "platform/suite/interest/odsetki.h"
#include "settlement/record.h"

namespace settlement {

// Amount outstanding at the end of `stan_data` of the current DELMOTA entry, rounded to
// grosze; `lista` (when given) receives the payments and credit corrections dated later, in
// the order found. With `czy_korekty` the entry's corrections and their payments count.
// Needs DELMOTA, PLATNOSC, DOKUMENT (and KONTRAHE for `odsw_relat`) open.
rt::Decimal Daj_stan(rt::Date stan_data, std::vector<suite::ZdarzenieZapl>* lista = nullptr,
                     bool czy_korekty = false, bool odsw_relat = false);

// Every payment, correction and payment of a correction of one document, sorted by date:
// {date, amount} for its own payments, {date, amount, symbol, number, date} otherwise.
rt::Array ust_l_zapl(std::string_view symbol, std::string_view numer, std::string_view kontrahent,
                     std::string_view oper_kier);

// Recomputes do_zaplaty of the current DELMOTA entry after a question; true in every case.
// Needs DELMOTA, PLATNOSC and DOKUMENT open; their orders and rows are as they were after.
bool obl_do_zapl();
// The remaining value of the current entry's corrections (linked entries of a correction
// type; an interest document that names the entry is not one) when the user includes them
// (each correction's own do_zaplaty then 0), else 0 (each keeps its remainder). PLATNOSC on
// order 7. `vat`, when given, takes the VAT the included corrections leave unpaid (each one's
// kw_pod_doz then 0; one left on its own owes its own unpaid VAT, within its remainder).
rt::Decimal daj_wart_kor(rt::Decimal* vat = nullptr);

// The counterparty lists of F2 (jacy ""), F3 ("1") and F4 ("2") on a form's field named
// _KONTRAHENT: the short name and number go into the privates _kontrahent and _nr_kont.
void f_k_kont(const std::string& jacy, bool mozna_sh_f8 = false);

// Registers the suite's interest and posting services under their names (DO_EFKI, KSIEGUJ,
// JAKI_OPIS, DAJ_SZCZ, ODSETKI, DAJ_ODSETKI, SPRAWDZ_DATE, KNTSTGEN, DAJ_DOKUM); part of
// register_procedures().
void register_suite_services();

// Registers the names other subsystems and the menu call (platform/suite/registry/procedures.h).
void register_procedures();

}  // namespace settlement
