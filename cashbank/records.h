// cashbank/records.h: the rules of the desk and document records that every writer keeps:
// the desk prefix and the period text of the document keys, the effect of a document on its
// desk's balances by the direction of its type, the balance check against the width of the
// KASA fields, and the writers themselves: the save of a document (Obr_zamien) and the
// deletion of one document (Dok_Usun).
// Not here: the entry form that validates the values and takes the locks (entry form), the
// removal of a whole desk (removal.h), the VAT account (vat_account.h).
//
// Rules kept here:
// (1) stan = otwarcie + the effects of the desk's documents, kept true by moving the balance
//     by the old and the new effect on every save and by the old effect on every delete.
// (2) A write that would carry a balance beyond its field (15.2) is refused before anything
//     is written, so a refused save or delete leaves both rows as they were.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/workarea.h"
#include "platform/rt/date.h"
#include "platform/rt/decimal.h"

namespace cash {

// The prefix of every order of a desk's documents: p_przds + p_zkld + KASA typ + numer_ks.
std::string desk_prefix(db::WorkArea& kasa);
// The period text `_mies`: YYYYMM for month periods (kas_okr 1), YYYY otherwise.
std::string period_text(rt::Date d, int kas_okr);

// The direction of a document type ("s", "z", "i" ...; empty when the type is missing),
// found in DOKUMENT order 1 by p_przds + p_zkld + symbol. DOKUMENT's order and row are put
// back; the table is opened for the call when the caller has not opened it.
std::string type_direction(std::string_view dokument);
// The signed effect of an amount on a balance: + for "s", - for "z", 0 for anything else.
rt::Decimal effect(std::string_view direction, const rt::Decimal& amount);

// True when KASA_OBR has a numeric field `pln` (tables of an older layout lack it).
bool has_pln(db::WorkArea& kasa_obr);
// True for the home currency of a desk: "PLN" and "PLZ".
bool home_currency(std::string_view waluta);

// True when the amount fits a balance field of KASA (15 characters, 2 decimals).
bool balance_fits(const rt::Decimal& amount);
// "Przekroczenie zakresu stanu kasy !" (or "banku") for the desk kind of the KASA row.
std::string balance_overflow_text(db::WorkArea& kasa);

// The form's values of one document, as Obr_zamien writes them.
struct DocumentValues {
  rt::Date data_ksg;
  std::string kontrahent;
  rt::Decimal kwota;
  rt::Decimal pln;
  std::string dok_zewn;
  std::string nr_zewn;
  rt::Date data_zewn;
  std::string uwagi;
  std::string tresc;
  bool split_pay = false;
  rt::Decimal kw_podat;
};

// What Obr_zamien did.
enum class ReplaceResult {
  Saved,
  OutOfRange,       // a balance would leave its field; the caller shows balance_overflow_text
  SplitInCashDesk,  // a split mark or VAT part put on a cash desk's document; the caller shows
                    // suite::odmowa_split_w_kasie
};
// Writes the document fields of the current KASA_OBR row and moves its desk's balances; the
// caller holds the row's lock, the desk's lock and, for a new row, the table lock. After a
// receipt the document is handed to the suite's trace. A cash desk keeps no VAT account: a
// split mark or VAT part its document did not carry already is refused there. Nothing is
// written unless Saved.
ReplaceResult Obr_zamien(bool dodaj, const DocumentValues& v);

// The balance typed by hand for the current KASA row: the log entry 7501 with the old and the
// new balance, `stan` set and `data_ksg` the working date, under the row's record lock. False
// when the lock is not had (nothing written).
bool set_balance_by_hand(const rt::Decimal& stan);
// The text of the log entry 7501: "z " + old + "  na " + new, each 15 characters with 2
// decimals.
std::string balance_log_text(const rt::Decimal& old_stan, const rt::Decimal& new_stan);

// Hands the current KASA_OBR row to the suite's trace when its type is a receipt.
void trace_receipt(db::WorkArea& kasa_obr);

// The message of a document that another workstation deleted after this one showed it.
inline constexpr const char* kDokumentUsuniety =
    "Dokument zostal` jux` usunie`ty na innym stanowisku.";
// The message of a document that another workstation holds (sending or saving it).
inline constexpr const char* kDokumentZablokowany =
    "Dokument jest zablokowany przez innego ux`ytkownika w sieci !";
// The message of a save kept out by other workstations' saves of the desk's documents.
inline constexpr const char* kDokumentyKasyZablokowane =
    "Dokumenty kasy sa` zablokowane przez innego ux`ytkownika w sieci !";
// The message of a document another workstation holds by its semaphore: open for editing there,
// or being sent there; either way it is in use.
inline constexpr const char* kDokumentUzywany =
    "Dokument jest ux`ywany na innym stanowisku - nie zostal` przesl`any !";

// Held: another workstation holds the document; DeskHeld: it holds the desk's row (saving
// another of its documents). Gone: the document was deleted on another workstation before
// its lock was had (nothing changed, the balances included). Short: a cash desk would go
// below zero on the document's day or a later day (nothing changed).
enum class DeleteResult { Deleted, Held, DeskHeld, OutOfRange, Gone, Short };
// Deletes the current KASA_OBR row and takes its effect off the current KASA row: the
// document's lock, then the desk's lock, both given back together at the end; `data_ksg`
// becomes the system date. Asks nothing, checks no right and logs nothing. The position
// moves one row back, and the caller's selected area is selected again. With `refusal`
// the deletion of a receipt that would leave a cash desk below zero on a day is refused
// and the refusal's lines are put there; without it (a desk deleted whole) it is not.
DeleteResult delete_document(std::vector<std::string>* refusal = nullptr);
// Dok_Usun (cashbank.h) is the public form: a balance beyond its field is told in a message.

}  // namespace cash
