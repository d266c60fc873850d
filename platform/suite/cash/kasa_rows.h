// platform/suite/cash/kasa_rows.h: the rows of KASA as the register forms store them: the code of
// a new register, the checks of a form's values, the append of a new register and the save
// of an edited one with its balances kept true.
// Not here: the forms' screens (kasa_forms.h), the balances moved by documents (cashbank/).
//
// Rules kept here:
// (1) numer_ks is one above the highest code of the enterprise and branch (both kinds), four
//     digits with leading zeros, taken under KASA's table lock, and never edited.
// (2) stan - otwarcie and vat_stan - vat_otwar are the documents' effects: a new row starts
//     with stan = otwarcie and vat_stan = vat_otwar, and an edit of an opening value moves
//     the balance by the same difference.
// (3) The currency of a register with documents does not change.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/rt/decimal.h"

namespace suite {

// What a register form edits.
struct RegisterFields {
  std::string typ;  // "k" or "b"
  std::string skrot;
  std::string nazwa;
  std::string waluta;
  // Address, telephone, telex and fax fields by name (miasto, kod, ..., fax3).
  std::vector<std::pair<std::string, std::string>> texts;
  rt::Decimal otwarcie;
  rt::Decimal limit;
  std::string konto;      // banks
  rt::Decimal vat_otwar;  // banks
  int typwycbank = 0;     // banks of this program: 0..7
  std::string dok_przyj;  // banks of this program: empty or a receipt payment type
  std::string dok_wyd;    // banks of this program: empty or a payout payment type
};

// The labels of the statement dialects, 0 to 7 (0 has none).
const std::vector<std::string>& statement_dialects();

// The code a new register of the current enterprise and branch gets (KASA open).
std::string next_register_code();

// The first fault of the values (a stored text), nullopt when they may be stored. `editing`
// names the edited row's record number when the currency is to be checked against its
// documents (KASA_OBR is opened for the check when the caller has not opened it).
std::optional<std::string> check_register(const RegisterFields& f, bool editing);

enum class RegisterSave { Saved, Held, OutOfRange };
// Appends a new register under KASA's table lock; on Saved the new row is current.
RegisterSave add_register(const RegisterFields& f);
// Saves the current KASA row edited: its record lock, the balances moved by the opening
// values' differences; typ and numer_ks stay.
RegisterSave edit_register(const RegisterFields& f);

}  // namespace suite
