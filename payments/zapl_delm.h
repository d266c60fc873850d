// payments/zapl_delm.h: the payment screens: the header (zaplata) and one payment against
// settlement entries with its dialog (zapl_delm): the kind of document paid, the choice of
// documents, the amount with over-payment and split-payment VAT, the offer of a transfer
// order or an acknowledgement, the recording, the remainder, the transfers kind and the
// prepayments.
// Not here: the recording itself (platnosc.h), the chooser (wybor.h).
//
// Both work on the caller's private transaction variables by name (_kier_, _oper_kier,
// _nr_kont, _kontrahent, _d_zapl, _forma_zapl, _dokument, _nr_dowodu, _data_dok, _wplata,
// _kw_podatku, _wal_, _uwagi, _kwota, _wartosc), as the cash subsystem's sending does too.
#pragma once

#include <string>

namespace payments {

// One payment; true when it was written (or the transfers kind ended, or a prepayment
// dialog was confirmed), also when documents were paid and the prepayment of the rest of a
// cash document was then left: its payment stands and it has been sent. A cash document
// whose transfers kind paid nothing has not been sent (false).
bool zapl_delm(bool czy_kasa, bool split_pay);

// The menu's entry: "Nal" receivables, anything else payables.
void zaplata(const std::string& kier);

}  // namespace payments
