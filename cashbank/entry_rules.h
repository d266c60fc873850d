// cashbank/entry_rules.h: the rules of the entry form of a cash or bank document that hold
// without a screen: the period of the booking date, the payment date against the external
// document, the checks after the last step, the defaults of a new document, the lookup of
// the external settlement entry, the default text, and the saves of a new and of an edited
// document with their locks.
// Not here: the staged reads of the form (its dialog), the numbering templates and the
// number and state checks (platform/suite/cash/kasa_dok.h, szablon.h).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rt/date.h"
#include "platform/rt/decimal.h"

namespace cash {

// The form's working values.
struct EntryValues {
  rt::Date data_ksg;
  std::string dokument;   // three characters
  std::string oper_kier;  // of the type: "s" or "z"
  int64_t nr_dowodu = 0;  // running number within the type
  std::string text_dowodu;
  std::string kontrahent;  // blanks: no counterparty
  std::string skrot;
  rt::Decimal kwota;
  rt::Decimal pln;
  bool split_pay = false;
  rt::Decimal kw_podat;
  std::string dok_zewn;
  std::string nr_zewn;
  rt::Date data_zewn;
  std::string delmota;  // settlement kind of the external type; "4" a prepayment
  std::string tresc;
  std::string uwagi;
  bool bylo = false;  // the default text has been built
};

// The values the form starts from, read without the screen. A new document takes its symbol,
// date and counterparty from a source row: with kas_popdan the row `rec_popdane` (when above
// 0 and not deleted), else the last document of the period; without kas_popdan none. An
// edit takes the current KASA_OBR row. With `jest_kontrahent` the counterparty is the current
// KONTRAHE row; otherwise KONTRAHE is left in order 1 on the source row's counterparty.
// KASA_OBR stays on its row and order. `nazwa` gets the counterparty's shown name.
EntryValues start_values(bool dodaj, bool jest_kontrahent, std::string_view mies,
                         uint32_t rec_popdane, std::string& nazwa);

// A date moved into the period text (YYYYMM or YYYY): the same day in the period's month, or
// the same day and month in its year; empty when that day does not exist there.
rt::Date move_into_period(rt::Date d, std::string_view mies);

// Spr_ksg: true when the date lies in the period. Otherwise the message lines (stored texts)
// and the date moved into the period (the field keeps it, so a second Enter accepts it).
struct PeriodCheck {
  bool ok = true;
  rt::Date date;
  std::vector<std::string> message;
};
PeriodCheck Spr_ksg(rt::Date d, std::string_view mies);

// K_spr_daty: the message lines when payments before the document date are not allowed
// (p_wcz_zap false) and the payment is dated before the external document; empty when the
// date may stay. `typ` is the desk's kind.
std::vector<std::string> K_spr_daty(rt::Date data_ksg, rt::Date data_zewn, std::string_view typ);

// The checks after the last step, in the form's order: the first failure's message.
std::optional<std::string> check_values(const EntryValues& v);

// The symbol a new document starts from: the source row's, or "K  "/"B  " for a desk whose
// currency is exactly "PLN", else three blanks.
std::string default_symbol(std::string_view source, std::string_view typ, std::string_view waluta);

// The text field entered: a new document's text gets the external document once (or
// becomes the prepayment text); `width` is the width of `tresc`.
void enter_text_field(EntryValues& v, bool dodaj, int width);

// The external settlement entry of the form, in DELMOTA order 1: the form's direction first,
// then the opposite one. nullopt when not found; otherwise its document date.
std::optional<rt::Date> find_external(const EntryValues& v);
// The warning lines when the external document is not in the register.
std::vector<std::string> external_missing_text(std::string_view skrot, std::string_view nazwa);

enum class SaveOutcome {
  Saved,
  Refused,         // a check or a lock said no: back to step 1, nothing written, no message
  AppendFailed,    // "Nie udal`o sie` dopisac` dokumentu !"
  OutOfRange,      // a balance beyond its field
  NumberTooLarge,  // the running number does not fit `numer`
  Gone,            // the edited document was deleted on another workstation: the form closes
  DeskGone,        // the desk was deleted on another workstation: the form closes
  Held,            // the edited document is locked by another workstation (sending it)
  DeskHeld,        // the desk or its documents are locked by other workstations' saves
};
// The message of an outcome for the desk of the current KASA row; empty for none.
std::string save_outcome_text(SaveOutcome o);

// Saves a new document through the suite's one numbering path (zapisz_nowy_dok): the number
// checked before and under KASA_OBR's table lock, the desk's row and the type's row locked,
// the balance checked, the row appended with the balances moved, the type's last number
// raised after the append, all locks given back together; then the log entry 7500 and the
// trace of a receipt. `rec_popdane` gets the new row.
SaveOutcome save_new(const EntryValues& v, uint32_t& rec_popdane);
// Saves the current KASA_OBR row edited: its lock, the desk's lock, the state check.
SaveOutcome save_edit(const EntryValues& v);

// ---- the external document's type and the unpaid entries offered (F3, F4) ----

// Whether the check of a typed external symbol shows the list of types instead: the type is
// not found, or it is a payment type.
bool external_needs_list(bool found, std::string_view delmota);
// The fault of the external type for the desk's currency (stored lines), empty when it suits:
// no payment type; a "PLN" desk takes home types ("0" or blank), any other desk (also "PLZ")
// currency types ("1").
std::vector<std::string> external_type_fault(std::string_view delmota, std::string_view dewizy,
                                             std::string_view waluta);
// The side of the entries offered: F3 the form's own direction, F4 the opposite one (a blank
// direction lists receivables).
std::string unpaid_direction(bool f4, std::string_view oper_kier);
// An entry is offered when something is outstanding, it is dated no later than the payment
// and its currency is exactly the desk's.
bool unpaid_offered(const rt::Decimal& do_zaplaty, rt::Date data_dok, std::string_view waluta,
                    rt::Date data_ksg, std::string_view desk_waluta);

}  // namespace cash
