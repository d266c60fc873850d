// platform/suite/interest/odsetki.h: the suite's interest engine: the rate tables of ODSETKI, the
// interest of one amount over a period with the payments that lowered it (its parts), and
// the checks the interest dialogs call (SA_ODSETKI, SPRAWDZ_DATE).
// Not here: the interest document that ODSETKI writes (odsetki_dok.h), the parts memo
// layout (czastki.h).
//
// The rule, kept by every caller so that notes, demands and payment entry agree:
// (1) A rate applies from its data_od until the day before the next row of its table; a
//     day before the first row has no rate and nothing is computed.
// (2) A due date on a Sunday or a public holiday, and from 2017 on a Saturday, moves to the
//     next day that is none of these (before 2017 Saturday is a working day); days count
//     from the day after it to the interest date inclusive.
// (3) The period is cut into parts: a part ends on the date of a dated list element (the
//     amount falls by the element's amount from the day after it), on the day before a
//     rate change, or on the interest date. Part interest = amount x rate x days / 36500.
// (4) Rounding 1 rounds each part to grosze (half away from zero); rounding 2 rounds the
//     exact sum once and the last part takes the difference, so the parts still add up.
// (5) An amount of 0 or below earns nothing and ends the parts; list elements dated after
//     the interest date are not used.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rt/date.h"
#include "platform/rt/decimal.h"
#include "platform/rt/value.h"

namespace suite {

// One row of a rate table: the rate in percent a year in force from `od`.
struct Stopa {
  rt::Date od;
  rt::Decimal procent;
};

// The rates of one table of ODSETKI in date order (empty when the table has none).
std::vector<Stopa> stopy_tabeli(std::string_view tabela);

// An element of the dated payment list (the layout of Daj_stan's list): a payment, a credit
// correction or a payment of a correction; `kwota` lowers the amount from the day after.
struct ZdarzenieZapl {
  rt::Date data;
  rt::Decimal kwota;
  std::string symbol;  // empty for the entry's own payments
  std::string numer;
  rt::Date data_dok;
};

// One part {date, amount, days, interest, symbol, number, document date} as the notes read it.
struct Czastka {
  rt::Date data;
  rt::Decimal kwota;
  int dni = 0;
  rt::Decimal odsetki;
  std::string symbol;
  std::string numer;
  rt::Date data_dok;
};

struct WynikOdsetek {
  rt::Decimal odsetki;
  int ile_dni = 0;
  std::vector<Czastka> czastki;
};

struct ZadanieOdsetek {
  rt::Decimal kwota;  // outstanding at the due date
  rt::Date termin;    // due date as stored (moved by rule 2 here)
  rt::Date do_dnia;   // interest date
  std::vector<ZdarzenieZapl> lista;
  int zaokraglenie = 1;  // dm_ods_zao: 1 each part, 2 the whole
  // `termin` is the day before the first day counted, not a due date to move: the rest of a
  // lateness that an earlier document charged in part starts on a day of its own.
  bool od_dnia_po_terminie = false;
};

// The first day of lateness of a due date (rule 2): the day after the moved due date.
rt::Date pierwszy_dzien_odsetek(rt::Date termin);

// The computation itself over the rates given. nullopt when a day of the period has no rate;
// `bez_stopy` then receives that day.
std::optional<WynikOdsetek> oblicz_odsetki(const ZadanieOdsetek& z, const std::vector<Stopa>& stopy,
                                           rt::Date* bez_stopy = nullptr);

// The table of `_rodzaj`: "P" the table named by dm_slo_1, "Z" the one of dm_slo_2
// (dm_slo_1 when that is empty).
std::string tabela_rodzaju(std::string_view rodzaj);

// DAJ_ODSETKI of the suite: the interest of one document by the rule above on the table of
// `rodzaj`. `opis` names the document in messages. False after a message naming the table
// and the day when a rate is missing or the table is empty.
bool DAJ_ODSETKI(std::string_view opis, rt::Date do_dnia, rt::Date termin, const rt::Decimal& kwota,
                 const std::vector<ZdarzenieZapl>& lista, int zaokraglenie, std::string_view rodzaj,
                 WynikOdsetek& wynik);

// True when the table of dm_slo_1 holds at least one rate.
bool SA_ODSETKI();

// The due date of a note or an interest document for an interest date: refused with a
// message when empty or earlier than the interest date.
bool SPRAWDZ_DATE(rt::Date termin, rt::Date do_dnia);

// Conversions to and from the language's arrays: the dated list ({date, amount, symbol,
// number, date}; shorter elements of ust_l_zapl read with empty document) and the parts.
std::vector<ZdarzenieZapl> lista_z_tablicy(const rt::Array& a);
rt::Array czastki_do_tablicy(const std::vector<Czastka>& c);
std::vector<Czastka> czastki_z_tablicy(const rt::Array& a);

}  // namespace suite
