// platform/suite/entries/korekty.h: which entries correct a settlement entry, what is owed on
// it once its corrections that still stand on their own are taken off, and what a
// counterparty's corrections leave it owed back, for the letters that ask a counterparty to pay.
// Not here: folding corrections into their base for good (settlement's recomputation), the
// reports' amounts with corrections (reports/remaining.cpp).
#pragma once

#include <cstdint>
#include <set>
#include <vector>

#include "platform/db/workarea.h"
#include "platform/rt/decimal.h"

namespace suite {

// The record numbers of the current DELMOTA entry's corrections: the entries of a correction
// type (DOKUMENT kind "2") of the same counterparty and direction that name it as their base
// (order 11), in that order. An interest document names its base too but is owed on its own,
// so it is not one of them. DELMOTA stands where it stood, DOKUMENT too.
std::vector<uint32_t> korekty_wpisu(db::WorkArea& delmota);

// Whether the current DELMOTA entry names a base document (`dokument_r`, `nr_dow_r`) that still
// stands in DELMOTA: an entry of that symbol and number of the same enterprise, branch,
// direction and counterparty. Only then is a correction counted on its base; one whose base is
// gone (removed, or never entered) counts on its own in every state, report and letter.
// DELMOTA stands where it stood.
bool baza_istnieje(db::WorkArea& delmota);

// The current DELMOTA entry's outstanding amount with the negative outstanding amounts of its
// corrections (korekty_wpisu) added: a letter never asks for what a correction has cancelled.
// The record numbers of the corrections so added go to `korekty` when given. DELMOTA stands
// where it stood, DOKUMENT too.
rt::Decimal kwota_z_korektami(db::WorkArea& delmota, std::vector<uint32_t>* korekty = nullptr);

// A correction's remainder that no document of a letter takes: a credit of the counterparty.
struct Uznanie {
  uint32_t rekord = 0;  // the correction's DELMOTA record
  rt::Decimal kwota;    // below zero
};

// The credits of the current DELMOTA entry's counterparty in its enterprise, branch,
// direction and currency. Each correction (an entry of a correction type) whose outstanding
// amount is below zero and which is not in `pomin` (what the letter lists, and the
// corrections its lines hold) is first taken by its base while the base is still owed
// (corrections of one base in the order of their symbols and numbers); what is left of it is
// a credit: all of it when its base is paid, missing or not named. DELMOTA stands where it
// stood.
std::vector<Uznanie> uznania(db::WorkArea& delmota, const std::set<uint32_t>& pomin);

}  // namespace suite
