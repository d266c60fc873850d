// platform/suite/dictionaries/waluty.h: the suite's currency services over the exchange-rate table
// WALUTY: conversion to PLN (PRZELICZ_NA_ZL), the currency checks (EXIST_WAL, OK_SLO_WAL)
// and the currency and rate lists (ED_WALUT).
// Not here: the table's layout (data/tables.h), currency differences (payments subsystem).
//
// "PLN" is the home currency and "PLZ" the same; the other currencies are those that have
// rates in WALUTY. A rate's day is its data_akt (WALUTY order 2: waluta + DTOS(data_akt)).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rt/date.h"
#include "platform/rt/decimal.h"
#include "platform/rt/value.h"

namespace suite {

// True for "PLN", "PLZ" and a blank code.
bool is_home_currency(std::string_view waluta);

// The rate of `waluta` a conversion on `data` would use, looked up as PRZELICZ_NA_ZL does
// (with its questions). `kurs` receives it when found; `refused` when the user turned down an
// old rate or left the choice of rates, `none` when there is no rate (nothing is shown then).
// `id_kurs`, when given, receives the id of the rate row found.
enum class RateLookup { found, none, refused };
RateLookup find_rate(std::string_view waluta, rt::Date data, std::string_view kier,
                     std::string_view rodzaj, bool waldzis, rt::Decimal& kurs,
                     std::string* id_kurs = nullptr);

// Which rate of a day's row a payment of a document takes, by the document's side ("s" a
// receivable, "z" a payable) and the firm's setting dm_kurs: with 1 the bank's rate of that side,
// else (and for a document of neither side) the average. Numbered as a payment row's kurs_walut
// stores it: 1 kurs_wal_z, 2 kurs_wal_s, 3 kurs_sred.
int kurs_walut_platnosci(std::string_view strona, int dm_kurs);

// One rate of one WALUTY row: the row's id, the rate, and which of the row's rates it is
// (numbered as kurs_walut_platnosci numbers them).
struct KursWiersza {
  std::string id_kurs;
  rt::Decimal kurs;
  int kurs_walut = 3;
};

// The rate a currency payment on `data` is posted at: of the row the average's lookup takes
// (as find_rate with "dochodowy": the last day before `data`, or with `waldzis` the choice of
// the day itself and the one before, which then offers the very rates it will post), the rate
// `kurs_walut` names; the average of a row without that rate, which `k.kurs_walut` then says.
// The same answers and questions as find_rate.
RateLookup find_payment_rate(std::string_view waluta, rt::Date data, int kurs_walut, bool waldzis,
                             KursWiersza& k);

// The rate `kurs_walut` names of the WALUTY row `id_kurs` of `waluta`, as a payment row that took
// it records them; nothing when the row is gone or lacks that rate.
std::optional<KursWiersza> kurs_wiersza(std::string_view waluta, std::string_view id_kurs,
                                        int kurs_walut);

// The rate row a posting on `data` took, told by what it posted: `wal` in `waluta` as `pln`.
// Of the rows a conversion of that day could take (the last day before it, or the day itself
// when the choice of days was offered), the first whose rate of a kind in `kursy`, in that
// order, gives `pln` rounded to grosze; the row `najpierw` is tried before them. Nothing when
// none does (a PLN value typed by hand, a posting taken back to 0).
std::optional<KursWiersza> kurs_ksiegowania(std::string_view waluta, rt::Date data,
                                            const rt::Decimal& wal, const rt::Decimal& pln,
                                            const std::vector<int>& kursy,
                                            std::string_view najpierw = {});

// Converts `kwota` in `waluta` to PLN at the rate of `data` into `pln` (rounded to grosze).
// The rate: the one in `*kurs` when it is given above 0 (a second conversion at the rate
// the first one found); otherwise looked up. Kind "dochodowy" (every caller's) takes the
// average rate of the last day before `data` that has one, never the day's own; another kind
// the rate of the day, or when the day has none of the last day before it that has one: the
// bank's buying rate (`kurs_wal_s`) for a receivable ("s") and its selling rate
// (`kurs_wal_z`, the rate the firm buys at) for a payable, the average when those are 0. With
// `waldzis` the user is offered the rate of the day itself and of the previous day with a rate,
// when both exist. A rate dated before the last working day before `data` (weekends and
// statutory holidays skipped) is the table of a day not loaded yet: the user is asked with both
// dates whether to convert at it (default No). A home currency converts at 1. When `kurs` is
// given it receives the rate used. False when no rate is found (with a message) or the user
// turns the rate down or leaves the choice: `pln` is then unchanged and the caller stops.
bool PRZELICZ_NA_ZL(const rt::Decimal& kwota, std::string_view waluta, rt::Date data,
                    rt::Decimal& pln, std::string_view kier, rt::Decimal* kurs = nullptr,
                    std::string_view rodzaj = "dochodowy", bool waldzis = false);

// True when the currency exists: a home currency, or a code with rates in WALUTY. Shows a
// message when it does not.
bool EXIST_WAL(std::string_view waluta);

// True when the code is a well-formed currency code (three letters); a blank code only
// with `pusty`. With `komunikat` a refusal is shown.
bool OK_SLO_WAL(std::string_view waluta, bool pusty = false, bool komunikat = true);

// The currency list (PLN and every currency with rates, each with its latest average rate),
// starting on `waluta`; a choice puts its code into `waluta`. True when chosen.
bool ED_WALUT(std::string& waluta);
// The rates of one currency, newest first (only the NBP's with `nbp`), headed as the bank
// quotes them: its buying rate (`kurs_wal_s`), then its selling rate (`kurs_wal_z`); a choice turns
// `waluta` into the array {waluta, data_akt, id_kurs, kurs_sred, kurs_wal_z, kurs_wal_s}
// of the chosen row. The second and fourth arguments are the callers' and have no effect.
bool ED_WALUT(rt::Value& waluta, bool kursy, bool nbp, bool flag4 = true);

}  // namespace suite
