// platform/suite/dictionaries/waluty.h: the suite's currency services over the exchange-rate table
// WALUTY: conversion to PLN (PRZELICZ_NA_ZL), the currency checks (EXIST_WAL, OK_SLO_WAL)
// and the currency and rate lists (ED_WALUT).
// Not here: the table's layout (data/tables.h), currency differences (payments subsystem).
//
// "PLN" is the home currency and "PLZ" the same; the other currencies are those that have
// rates in WALUTY. A rate's day is its data_akt (WALUTY order 2: waluta + DTOS(data_akt)).
#pragma once

#include <string>
#include <string_view>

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
