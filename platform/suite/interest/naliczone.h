// platform/suite/interest/naliczone.h: what the earlier interest documents and notes of one
// settlement entry charged, and the interest of a new document of the entry that leaves it
// out. Not here: the engine (odsetki.h), writing the document (odsetki_dok.h).
//
// The rule: the interest documents and notes of one entry are slices of one computation of
// its lateness. Each charged, for every day of its period, either all that the entry owed that
// day (a document computed with the entry's payments, and every note) or one fixed amount (a
// payment's document computed without payments: the amount paid). A new document charges for
// each day only what the entry owed that day and no earlier one charged, and never more than
// its own amount; so part payments, each with its interest document, add up to the interest
// of the whole lateness, whichever way each was computed.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/db/workarea.h"
#include "platform/suite/interest/odsetki.h"

namespace suite {

struct Naliczenie {
  std::string symbol;  // the earlier interest document or note
  std::string numer;
  rt::Date od;       // first day it charged
  rt::Date do_dnia;  // last day it charged
  // The amount it charged on each of those days; none: all that the entry owed.
  std::optional<rt::Decimal> kwota;
};

// The earlier charges of the DELMOTA entry `delm` stands on, one element for each stretch of
// days: its interest documents ("Oo "/"Ow " naming it, their days read from their parts), and
// the notes that stand and name it in their memo (entries/noty.h), whatever the entry's marks
// say: their days read from the parts they keep of it, or, kept by a calculation line alone,
// every day from the first day of lateness to the note's interest date. A document computed
// without payments charged a fixed amount when its parts bear one out (a payment row of its
// day, or the day's rows together, at the rates of either interest table); else, as every
// document computed with payments and every note, all that the entry owed. DELMOTA and
// PLATNOSC keep their orders and rows.
std::vector<Naliczenie> naliczenia_wpisu(db::WorkArea& delm);

// The lines that the question deleting a payment row shows (PLATNOSC standing on the row,
// DELMOTA on its entry): each interest document and note of the entry computed with that
// payment (a part of it ends on the payment's day and amount), every part after the payment's
// day named with its days and the amount it ran on, as the entry's payments stand now. Those
// documents charged all that was owed on those days, so the interest on the amount deleted is
// charged only by computing them again; the last lines say so. Empty when none was computed
// with it or none charged a day after it.
std::vector<std::string> naliczone_z_zaplata(db::WorkArea& delm, db::WorkArea& plat);

// "Oo 1/2026 za okres 16.10.2026 - 01.12.2026", for the messages that name an earlier charge.
std::string opis_naliczenia(const Naliczenie& n);

// The dated list of Daj_stan for the entry `delm` stands on, with the payment rows of its
// corrections made to count as its own payments do: the list carries them negated, so a
// correction used against another document would lower the base a second time instead of
// raising it back. The correction's own element (its date and its negated value) stays.
std::vector<ZdarzenieZapl> platnosci_korekt_jak_wplaty(db::WorkArea& delm, rt::Date termin,
                                                       std::vector<ZdarzenieZapl> lista);

// What the entry owed when its lateness began: `kwota`, owed at the due date as stored, less
// the elements of `lista` dated up to the day that due date moves to (a payment on the next
// working day is on time); those elements leave `lista`, so that the engine, given both,
// computes what it computed before.
rt::Decimal stan_w_terminie(rt::Decimal kwota, std::vector<ZdarzenieZapl>& lista, rt::Date termin);

// What the entry owed at its due date and the dated list of what changed it after.
struct HistoriaWpisu {
  rt::Decimal stan;
  std::vector<ZdarzenieZapl> lista;
};

// The interest of the request `z` less what `wczesniej` charged: on each day the request's
// amount, but at most what the entry owed (`h`) less the amounts charged that day, and nothing
// on a day charged in full. Without earlier charges this is oblicz_odsetki itself. nullopt
// when a day to charge has no rate (`bez_stopy` receives it). With earlier charges, `przed`
// receives the day before the first day charged and `baza` the amount of that day.
std::optional<WynikOdsetek> oblicz_bez_naliczonych(const ZadanieOdsetek& z, const HistoriaWpisu& h,
                                                   const std::vector<Naliczenie>& wczesniej,
                                                   const std::vector<Stopa>& stopy,
                                                   rt::Date* bez_stopy = nullptr,
                                                   rt::Date* przed = nullptr,
                                                   rt::Decimal* baza = nullptr);

}  // namespace suite
