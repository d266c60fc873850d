// transfers/pisz_przel.h: one single transfer written as a record of a home-banking file:
// the dialog, the transfer data from the payer's and payee's rows, the record, its row in
// the register, the acknowledgement and, when asked, the cash or bank document.
// Not here: the transfers to chosen counterparties, which call it once per transfer.
#pragma once

#include <string>
#include <vector>

#include "platform/rt/date.h"
#include "transfers/single_data.h"

namespace transfers {

// The arguments; the package state (paczka, plik, format, uchwyt) and konto_kontr come back
// changed, as the caller keeps them between the transfers of a package.
struct PiszPrzel {
  Payer kto = Payer::Branch;
  Payee komu = Payee::Counterparty;
  std::vector<std::string> opis;  // the payment's title texts; the confirmed lines after
  rt::Date przel_data;
  std::string waluta;
  std::string dokument, nr_dowodu;  // the paid document, when one
  bool czy_kasabank = false;
  int paczka = 0;
  std::string plik;
  int format = 0;
  int uchwyt = -1;
  bool split_pay = false;
  bool spl_pay_zb = false;
  std::string konto_kontr;  // the payee's account as placed in the transfer
};

// Reads the caller's _wplata (and _kw_podatku, made 0 for the call when the caller has
// none), the rows current in KONTRAHE (or SKARBOWY), ZAKLAD (PRZEDS, PODATNIK) and, for a
// split payment, DELMOTA. True when the record was written and registered.
bool pisz_przel(PiszPrzel& a);

}  // namespace transfers
