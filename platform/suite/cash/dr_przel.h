// platform/suite/cash/dr_przel.h: the suite's printed transfer orders and payment
// acknowledgements (DR_PRZEL): the small form of a transfer order (payer, payee and account,
// amount, VAT part, title), the values of the two forms, and their printing through the
// form templates.
// Not here: the template engine and the print device (platform/print), home-banking files.
#pragma once

#include <string>
#include <vector>

#include "platform/rt/date.h"
#include "platform/rt/decimal.h"
#include "platform/rt/value.h"

namespace suite {

struct Strona {  // a party of a form: name, street, postal code and town, account
  std::string nazwa, ulica, miasto, konto;
  std::string miejscowosc;  // the town alone, where the form is dated
  std::string nip;          // as printed; the firm's own
};

struct DanePrzelewu {
  Strona zleceniodawca, odbiorca;
  rt::Decimal kwota;
  std::string waluta;
  rt::Date data;
  std::string tytul;
  // A split payment's order also carries its VAT part, the supplier's tax number and the
  // invoice it pays (one document) or the period of the documents it pays together.
  bool split = false;
  rt::Decimal vat;
  std::string nip, faktura, okres;
};
// The fields #01..#18 of a transfer order template: the payer, the enterprise with its
// address and account (#01-#04), the payee (#05-#08), the amount, its currency and words
// (#09-#11), the title and the date; for a split payment the VAT part (#14), the supplier's
// tax number (#15), the invoice (#16) or the period (#17), none otherwise. A split payment's
// title is its bank message, "/VAT/amount/IDC/tax number/INV/invoice or period/TXT/title",
// so that a template printing the title alone still carries what the bank must be told; #18
// is the title as typed (a split payment's free text), for a form that prints the parts of
// the message each in its own place.
rt::Array wartosci_przelewu(const DanePrzelewu& d);

struct DanePotwierdzenia {
  Strona firma, kontrahent;
  std::string dokumenty;  // the documents paid
  rt::Decimal kwota;
  std::string waluta;
  rt::Date data;
  std::string forma, wystawil;
};
// The fields #01..#13 of an acknowledgement template: the firm (#01-#03, #13 its NIP), the
// counterparty (#04, #05), the documents, the amount and its words naming the currency,
// the date, the payment form, the operator.
rt::Array wartosci_potwierdzenia(const DanePotwierdzenia& d);

// Prints a transfer order (`przelew` true: its form first, whose confirmed amount and VAT
// part go back into _wplata and _kw_podatku) or an acknowledgement, from the payment's
// variables. `jeden`: the title is the paid document's (else the marked documents'). True
// when printed; Esc in the form or in the device choice prints nothing.
bool DR_PRZEL(const std::string& szablon, bool przelew, const std::string& waluta, rt::Date data,
              bool jeden);

}  // namespace suite
