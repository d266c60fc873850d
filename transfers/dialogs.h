// transfers/dialogs.h: the dialog that completes one ordinary single transfer before its
// record is written: file name, format, payment-detail lines and amount (daj_n_plik), and
// the amount check of the transfer dialogs (sprawdz_kw).
// Not here: writing the record (writer.h), the split-payment dialog.
#pragma once

#include <string>
#include <vector>

#include "platform/rt/decimal.h"

namespace transfers {

// .T. when the amount is above zero; otherwise the message, and the field stays.
bool sprawdz_kw(const rt::Decimal& kwota);

// What the dialog is given and gives back. A later transfer of a package (paczka 2 or
// more) keeps the file name and format of the first and asks only for the lines and the
// amount.
struct SingleTransferForm {
  std::string plik;               // the file name, 13 characters; empty after Esc
  std::vector<std::string> opis;  // in: the title texts (four at least); out: the n lines
  rt::Decimal kwota;              // the amount; shown only when several documents are paid
  int paczka = 0;                 // 1 becomes 2 when the first transfer of a package is confirmed
  int format = 0;                 // 1 to 7; 0 after Esc
};

// Reads dm_przel_p, dm_przel_n and dm_przel_k. Answers the format chosen, 0 after Esc.
int daj_n_plik(SingleTransferForm& f);

// A split payment: one detail line of 33, the amount and its VAT part, checked against the
// paid entry's outstanding amounts before the dialog lets the user go.
struct SplitTransferForm {
  std::string plik;
  std::vector<std::string> opis;  // in: the title texts; out: the one detail line
  rt::Decimal kwota;
  rt::Decimal kw_podatku;
  int paczka = 0;
  int format = 0;           // 1 to 3; 0 after Esc
  bool spl_pay_zb = false;  // one split payment for several documents, each paid whole
  rt::Decimal do_zaplaty;   // the paid entry's outstanding amount
  rt::Decimal kw_pod_doz;   // and its outstanding VAT
};

// Reads dm_przel_s, dm_przel_n and dm_przel_k. Answers the format chosen, 0 after Esc.
int daj_n_pl_s(SplitTransferForm& f);

}  // namespace transfers
