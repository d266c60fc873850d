// transfers/batch_data.h: the transfers of a batch run described to the file writer: the
// rows of the work table (one per collected document), their grouping into transfers per
// counterparty and currency, and the transfer data array of each transfer.
// Not here: collecting the rows (the per-row action), writing and booking (the end action).
#pragma once

#include <string>
#include <vector>

#include "platform/rt/date.h"
#include "platform/rt/decimal.h"
#include "transfers/transfer_data.h"

namespace transfers {

// One row of the work table TYMCZAS: a collected document.
struct WorkRow {
  std::string dokument;   // document symbol as stored (3 characters)
  std::string nr_dowodu;  // document number
  rt::Decimal kwota;      // the outstanding amount when collected
  rt::Date d_plat;
  rt::Date d_wal;  // date of the rate of the document's currency
  std::string waluta;
  std::string konto;  // the payee's account chosen for the transfer
  std::string kontrahent;
  std::string nazwa, miasto, kod, ulica;
  long rekord = 0;       // the entry's record number in DELMOTA
  std::string znacznik;  // reference of the transfer that took the row; empty until then
  std::string kontr_skr;
  std::string delm_odn;
  rt::Decimal kw_podatku;  // outstanding VAT of a split payment
  std::string nip;
};

// The ordering branch (its ZAKLAD row).
struct OwnParty {
  std::string nazwa, miasto, kod, ulica, nr_d, nr_m;
};

// What a run knows of itself when it fills the array.
struct BatchRun {
  rt::Date data_przel;
  bool combine = true;      // r_p_lacz 1: one transfer per counterparty and currency
  std::string konto_przel;  // own account; left normalised by czy_iban
  int ile_przel = 0;        // documents collected
  rt::Decimal suma_przel;   // their total
  std::string dm_przel_d;
  bool pro_tyt = false;  // titles begin with "Zapl`ata za dokument(y): "
  int format = 1;        // form_przel, for the title lines
  bool split_pay = false;
  OwnParty own;
};

// "FV -12/2026": the symbol as stored (a two-letter one keeps its blank), "-", the number.
std::string document_text(const WorkRow& row);
// "ul. Dl`uga 5/2", "ul. Dl`uga 5 " without a flat number.
std::string own_street(const OwnParty& own);
// The postal code as two digits, a hyphen and three digits.
std::string postal_code(const std::string& kod);
// The free text of a split payment: by the length of the trimmed document number, "Zapl`ata
// za " or "Zap. za " and the number, or nothing for a number over 25 characters.
std::string split_payment_text(const std::string& nr_dowodu);

// The transfer starting at `first` in combined mode: the later unmarked rows of the same
// counterparty and currency join it and get `odn`. Answers the number of documents;
// `amount` and `documents` receive the sum and the list ("A, B").
int wart_lacznie(std::vector<WorkRow>& rows, size_t first, rt::Decimal& amount,
                 std::string& documents, const std::string& odn);
// The number of distinct pairs of counterparty and currency among the rows.
int ile_przel(const std::vector<WorkRow>& rows);

// Fills `dane` for the transfer that starts at row `first` and marks its rows with `odn`;
// `ilosc` counts the documents written so far. Element 50 is kept once set in combined
// mode, so that the whole file has the count of its first transfer.
void daj_dane(TransferData& dane, int& ilosc, std::vector<WorkRow>& rows, size_t first,
              const std::string& odn, BatchRun& run);

}  // namespace transfers
