// platform/suite/entries/delmota.h: the suite's services over settlement entries: the entry writer
// (ZAPIS_DELM), the deletion of one entry with its payment rows (KASUJ_REKORD), the offset
// test (CZY_KOMPENSATA), the next free link value (SZUKAJ_ODN), the short number form
// (DAJ_NR_15) and the chooser of unpaid entries (NIE_ZAPLACONE).
// Not here: the tables' layouts (data/tables.h), payments themselves (the payments subsystem).
//
// Every service works on DELMOTA (and PLATNOSC, DOKUMENT) of the current enterprise and
// branch (p_przds, p_zkld): the caller's open areas when it has them, else opened here.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/workarea.h"
#include "platform/rt/date.h"
#include "platform/rt/decimal.h"

namespace db {
class WorkArea;
}

namespace suite {

// The 21 positions of ZAPIS_DELM; 14, 16, 18 and 20 are always empty and have no field.
struct DelmArgs {
  std::string oper_kier;    // 1 "s" receivable, "z" payable
  std::string dokument;     // 2 symbol
  std::string nr_dowodu;    // 3 number
  std::string kontrahent;   // 4 counterparty number
  std::string waluta;       // 5 currency ("PLN"/"PLZ" home, blank taken as PLN)
  rt::Decimal wartosc_pln;  // 6 value in PLN
  rt::Decimal wartosc_wal;  // 7 value in the currency
  std::string forma_plat;   // 8
  rt::Date data_dok;        // 9
  rt::Date data_plat;       // 10
  bool zapis = true;        // 11 true: save the entry; false: remove the entry at this key
  std::string dokument_r;   // 12 corrected document's symbol
  std::string nr_dow_r;     // 13 and number
  std::string uwagi;        // 15
  rt::Date data_wpl;        // 17
  rt::Date data_sp;         // 19
  rt::Decimal kw_podatku;   // 21 VAT amount
  // The save edits the entry the form read at this key: when none stands there any more,
  // another workstation deleted it meanwhile, and nothing is written (not a new entry).
  bool edycja = false;
  // The memo `opis`, written in the same locked write as the entry when given; without it a
  // new entry's memo is empty and an edited entry keeps its own.
  std::optional<std::string> opis;
};

// Writes one entry, keyed by direction, symbol, number and counterparty. An entry never
// replaces another: only an edit (edycja) rewrites the entry at its key.
// A save that is not an edit appends an entry when no entry holds the key: wartosc is the PLN
// value for a home-currency entry and the currency value (the PLN value when that is 0)
// otherwise; do_zaplaty equals wartosc, kw_pod_doz equals kw_podatku, delm_odn is the next
// free link. When an entry holds the key (whatever the caller's filter shows) it writes
// nothing and answers false; the key is looked up under DELMOTA's key lock, held until the row
// is appended, so of two workstations saving one new key one gets it and the other is
// refused, while entries other workstations hold locked never stop a new entry.
// An edit rewrites the entry at its key and moves do_zaplaty and kw_pod_doz by the change of
// value and of VAT, so what payments lowered stays lowered; an edit whose key has no entry any
// more (deleted meanwhile elsewhere) writes nothing and answers false.
// Removing (zapis false) deletes the entry at the key; when the very next call saves an entry
// under a new key that no other entry holds, that entry takes over the removed one's link,
// its payment rows (moved to the new key) and what they paid, and its corrections name it by
// the new key (moved with it to a new counterparty, their payment rows too), as one unit; so
// an edit that moves an entry never leaves its payments or corrections behind. When that save
// is refused (the key held, a row locked, a correction in a dialog elsewhere) the removed
// entry is put back as it was.
// True when written; DELMOTA then stands on the written entry (its order unchanged). Locks:
// the entry's record lock for an edit or removal, the key lock while a new or moved key is
// looked up and taken (and a new entry's link taken and its row appended whole). A lock that
// cannot be had writes nothing and answers false.
bool ZAPIS_DELM(const DelmArgs& args);

// Why the last ZAPIS_DELM of this process wrote nothing: another entry holds the key; a lock
// could not be had (a row, the key lock or the table held on another workstation, which a
// later try may find free); or anything else (an amount the table cannot hold, the entry
// gone meanwhile). Brak after a call that wrote.
enum class OdmowaDelm { Brak, KluczZajety, Zajety, Inna };
OdmowaDelm odmowa_delm();
// The lines that tell the user, after a refusal's first line, that the register is in use on
// another workstation, when that is why the last ZAPIS_DELM wrote nothing; none otherwise.
std::vector<std::string> powod_odmowy_delm();

// The entry that holds the key of `args` (direction, symbol, number, counterparty) as
// ZAPIS_DELM looks it up, whatever the caller's filter shows: its DELMOTA record number, or
// none. The caller's area stays where it stood.
std::optional<uint32_t> entry_at_key(const DelmArgs& args);

// Deletes the current DELMOTA entry and its payment rows (PLATNOSC of its delm_odn), the
// rows first, each under its record lock; nothing is deleted unless every lock is had.
// Its corrections (KOREKTY_WPISU) go with it, so none is left naming an entry that is gone;
// while one of them has payment rows nothing is deleted (those payments are to be deleted
// first, in the correction's own view). A note takes along the rows NOTY_DAW keeps for it
// (the names of the entries moved since it charged them; dawne_nazwy.h).
// An offset that paid the entry (KOMPENSATY_WPISU) is withdrawn with it, so its other side
// is never left paid by half an offset: its payment rows on the other documents go, each
// document's do_zaplaty rises again by what the offset took off it (and one it had paid off
// owes again its VAT less what its remaining rows paid of it), and the offset's two
// entries go. An offset document's own entry (either side) withdraws its whole offset the
// same way. All of it is one unit, under the record locks of every row it changes and the
// semaphores of the other documents.
// `oper_kier` is the caller's direction, which may differ from the entry's own: the entry's
// own direction decides. True when deleted; false, with nothing changed, when a lock or a
// semaphore cannot be had, an offset changed since it was read, a correction has payment
// rows, or another workstation deleted the entry first (its row then reads deleted).
bool KASUJ_REKORD(std::string_view oper_kier);

// A correction of an entry, as its DELMOTA row names it: symbol (3), number, whether
// payment rows of its link stand, and its date and currency (what its postings are under).
struct KorektaWpisu {
  std::string symbol, numer;
  bool zaplacona = false;
  rt::Date data_dok;
  std::string waluta;
  std::string delm_odn;  // its link, by which the book finds what it booked
  bool operator==(const KorektaWpisu&) const = default;
};
// The corrections of the current DELMOTA entry (korekty.h, korekty_wpisu), in their order.
// The entry's row and DELMOTA's order are put back.
std::vector<KorektaWpisu> KOREKTY_WPISU();

// An offset that paid an entry, as its payment rows name it: symbol (3) and number.
struct KompensataWpisu {
  std::string symbol, numer;
  bool operator==(const KompensataWpisu&) const = default;
};
// The offsets whose payment rows paid the current DELMOTA entry, each once, in the order of
// its rows. The entry's row and DELMOTA's order are put back.
std::vector<KompensataWpisu> KOMPENSATY_WPISU();

// An offset that paid the entry `delm` stands on, or one of the corrections and interest
// documents that follow it when it moves to another counterparty: the document paid (symbol
// and number as stored) and the offset. An offset is between the two parties it names, so
// none of them may leave its counterparty while the offset stands. DELMOTA stands where it
// stood; its row may be one a move has just removed.
struct KompensataPrzeniesienia {
  std::string symbol, numer;
  KompensataWpisu kompensata;
  bool operator==(const KompensataPrzeniesienia&) const = default;
};
std::optional<KompensataPrzeniesienia> kompensata_przenoszonego(db::WorkArea& delm);

// True when the current DELMOTA entry is an offset document: its type in DOKUMENT has side
// "i" and settlement kind "3".
bool CZY_KOMPENSATA();

// The next free link value of `field` in `table` under its order `order` (whose key is that
// field alone): one above the highest numeric value in use, right-aligned in the field's
// width ("     1" for an empty table). Gaps left by deleted rows are never reused, so a
// value cannot meet payment rows of a removed entry. Empty text when the table cannot be read
// or the next value would not fit the field.
std::string SZUKAJ_ODN(std::string_view table, int order, std::string_view field);

// A document number fitted to exactly `width` characters: the trimmed number padded with
// blanks when it fits; a longer one is cut at the end, or, with `short_form`, keeps its last
// width - 1 characters after a "<" (numbers differ at their end: "FV/2026/12/00123").
std::string DAJ_NR_15(std::string_view nr, int width = 15, bool short_form = false);

// The chooser of a counterparty's unpaid entries (do_zaplaty not 0) of one direction.
struct NieZaplaconeArgs {
  std::string oper_kier;
  std::string kontrahent;
  std::string symbol;             // only entries of this symbol when not blank
  std::function<bool()> warunek;  // further condition on the current DELMOTA row
  std::string dokument;           // the list starts on this entry when it is listed
  std::string nr_dowodu;
  rt::Date data_dok;
  bool split_pay = false;         // outstanding VAT is shown
  bool zbiorczo = false;          // with split_pay: only entries with VAT outstanding
  bool zaplacone = false;         // entries with nothing outstanding are listed too
  std::string waluta;             // when not blank, only entries of this currency can be marked
  std::vector<std::string> brak;  // the message of an empty list, when not the usual one
};
// Space or Ins marks an entry when the caller has a private array `_Zaplaty_` (only entries
// of one currency: an entry of another is refused with a message); Enter or
// Ctrl+W chooses: marked entries go into `_Zaplaty_` as record numbers in list order, else
// the highlighted entry becomes the current DELMOTA row. Esc leaves DELMOTA as it was.
// True when chosen. An empty list shows a message (`brak`, else that nothing is unpaid) and
// answers false.
bool NIE_ZAPLACONE(const NieZaplaconeArgs& args);

// The VAT an entry owing `kwota` may owe: `vat`, but never more than the amount owed (in
// absolute value) nor of the other sign, so a split payment of the rest can always carry its
// VAT. Every writer of kw_pod_doz keeps it so.
rt::Decimal vat_within(const rt::Decimal& vat, const rt::Decimal& kwota);

// Why a split payment cannot be made against an entry: the message lines, or none. The VAT
// part must leave the entry payable: not above the amount, not where no VAT is due, not
// above the VAT the entry owes (`one_document`: the amounts are of that entry alone), and not
// leaving VAT outstanding once the whole document is paid. The payment form, the transfer
// orders and the batch transfers keep this one rule.
std::vector<std::string> split_vat_refusal(const rt::Decimal& vat, const rt::Decimal& amount,
                                           const rt::Decimal& do_zaplaty,
                                           const rt::Decimal& kw_pod_doz, bool one_document = true);

// Whether a form of payment is a bank transfer: the forms list's "przelew" (and a form that
// begins with it, "przelew 14 dni"), and "z banku", which a bank account's document gives the
// payments it makes. Letter case and Polish letters aside.
bool forma_przelewu(const std::string& forma_zapl);
// Why a payment of this split mark and form cannot be written: the message lines, or none.
// A split payment moves its VAT part to the payee's VAT account, which only a bank transfer
// reaches: every other form (cash, a card, cash on delivery, an offset, a cash desk's
// documents, none given) is refused with it. Every writer of payment rows and the edit of a
// row's form keep this one rule.
std::vector<std::string> split_form_refusal(bool split_pay, const std::string& forma_zapl);

// The VAT part the payment rows of the entry `delm` stands on have paid (the rows of its link);
// nothing when PLATNOSC cannot be read. A rest that held the entry's VAT owed down gives back,
// as it grows, the entry's VAT less this.
std::optional<rt::Decimal> vat_paid_by_rows(db::WorkArea& delm);

}  // namespace suite
