// notes/zapis.h: storing an issued interest note as a settlement entry, marking the
// documents it charges, and posting it to the ledger; the note-number check Spr_note.
// Not here: computing the note (the computation pass), printing it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rt/date.h"
#include "platform/rt/decimal.h"
#include "platform/rt/value.h"
#include "platform/suite/documents/szablon.h"
#include "platform/suite/interest/odsetki_dok.h"

namespace notes {

// Spr_note: false after the message "Nota odsetkowa ... jux` istnieje !" when DELMOTA holds
// the note of this counterparty, direction, symbol (two or three letters), number and
// currency. DELMOTA's order is put back.
bool Spr_note(std::string_view nr_kont, std::string_view oper_kier, std::string_view dokument,
              std::string_view text_dowodu, std::string_view wal_noty);

// What a note was computed from besides its documents: the rate table ("P" or "Z"), the
// rounding, and the register's unpaid values and payment lists of each element.
struct PodstawaNoty {
  std::string rodzaj;
  int zaokraglenie = 1;
  rt::Array wart_noty;
  rt::Array wart_zaplat;
};

// One issued note as the computation pass leaves it.
struct Nota {
  std::string nr_kont;
  std::string oper_kier;
  std::string symbol;  // "No", "Nw", "Do", "Dw"
  std::string text_dowodu;
  long nr_dowodu = 0;
  // The number the dialog proposed (the type's last + 1) and the type's template: a proposal
  // taken meanwhile by another workstation is replaced by the next free one when stored.
  long zaproponowany = 0;
  suite::Numeracja szablon{"", ""};
  std::string waluta;
  rt::Date d_zapl;     // interest date
  rt::Date data_plat;  // the note's due date
  std::string forma_plat;
  rt::Decimal wartosc;  // the sum of the accepted interest, in the note's currency
  int ile_dok = 0;
  std::string memo;                  // the calculation lines
  std::vector<std::string> noty;     // the marked-list elements
  std::vector<rt::Decimal> odsetki;  // per element; 0: not in the note
  // Set by the dialog that computed the note: it is computed again under the note's unit
  // before it is stored, and stored only as it was shown.
  std::optional<PodstawaNoty> podstawa;
};

struct ZapisNoty {
  bool zapisana = false;
  uint32_t recno = 0;                     // the note entry
  long nr_dowodu = 0;                     // the number stored (the proposal's successor when
  std::string text_dowodu;                // another workstation took the proposal meanwhile)
  std::vector<std::string> nieoznaczone;  // charged documents held elsewhere: "Fv  F/1"
  // Elements of the note's list left out because the user would not charge them beside the
  // note another workstation issued for them meanwhile.
  std::vector<size_t> pominiete;
};

// The note without the documents of these elements: no interest, no calculation line, not
// counted; the total lowered by what they carried.
Nota bez_dokumentow(const Nota& n, const std::vector<size_t>& pominiete);

// Appends the note entry (its fields, the memo and the link in the writer's one locked
// write), raises the type's last number (never lowers it) and marks every accepted document
// with the note's symbol and number under its semaphore and an immediate record lock. The type's
// DOKUMENT row is locked from the number's check until the entry is appended and the last number
// raised. Refused (nothing written, the user told) on a duplicate number, when the type's row is
// held elsewhere, or when the entry cannot be written. DELMOTA stands on the new entry when stored.
// A charged document that names a note is never charged beside it without the user's yes: the
// register's marking question is asked again for it, and No leaves it out (ZapisNoty::pominiete;
// the stored note is bez_dokumentow of `n`); its marks are read again under the semaphores the
// marks are written under. With every document left out nothing is stored. A note that carries
// what it was computed from (Nota::podstawa) is computed again inside the unit, under the
// semaphores of its documents: when that gives another note (a payment deleted, a dead
// program's change taken back, an entry changed since) nothing is stored and the user is told
// to compute it again. Needs DELMOTA and DOKUMENT open. `w_zmianie` (the note's ledger
// posting) runs inside the note's unit once it is written and marked, so that both stand or
// fall together; every question is asked before that unit begins, and its refusals are told
// once it has ended.
ZapisNoty zapisz_note(const Nota& n, const std::function<void(const ZapisNoty&)>& w_zmianie = {});

// The lines naming the documents left out, for the stored note or for one not stored.
std::vector<std::string> komunikat_pominietych(const ZapisNoty& z, const Nota& n);

// The one message for what a stored note did otherwise than asked: a number given anew and
// documents left unmarked; empty when neither.
std::vector<std::string> komunikat_zapisu(const ZapisNoty& z, const Nota& n);

// What the posting of the note `n` asks, before the note's change begins: whether it is posted
// (p_fk, and dm_fk below 3 or dm_dodfk; with dm_fk 2 after the question) and, for a foreign
// currency, the rate of its interest date (the choice of the day with dm_waldzis).
suite::PlanFkOdsetek ksiegowac_note(const Nota& n);
// The ledger posting of a stored note, inside its change, at the rate `kurs` ksiegowac_note
// took: a foreign currency is converted to PLN, PLN and PLZ are posted as they stand. Nothing
// is asked. One the ledger refuses (or a currency without a rate) goes back alone and is told
// once the change has ended, the note standing. True when a journal row was written.
bool ksieguj_note(const Nota& n, const rt::Decimal& kurs);

}  // namespace notes
