// transfers/single_data.h: the transfer data of a single transfer (a payment's transfer, or
// one issued to a chosen counterparty): the title texts of the payment, the title from the
// confirmed detail lines, and the array filled from the payer's and the payee's rows.
// Not here: the dialogs that confirm the lines, the choice of the accounts (WYB_BANK).
#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/rt/date.h"
#include "platform/rt/decimal.h"
#include "transfers/transfer_data.h"

namespace transfers {

// A payer's or payee's row: branch, enterprise, taxpayer, counterparty or tax office.
struct PartyRow {
  std::string nazwa, imie1, nazwisko;  // a taxpayer is named by imie1 and nazwisko
  std::string ulica, nr_d, nr_m, miasto, kod, poczta;
  std::string skrot, nip;  // counterparty only
};

enum class Payer { Branch = 0, Enterprise = 1, Taxpayer = 2 };
enum class Payee { Counterparty = 0, TaxOffice = 1 };

// The payment's title texts made ready for the dialog: the first names the documents' kind
// (or is blank when titles carry the phrase elsewhere), the fourth names the one document
// paid. Answers the document reference of a split payment (the fourth text, trimmed). A
// prepayment (its symbol and no number) is titled as every prepayment's order, naming no
// document.
std::string prepare_title_texts(std::vector<std::string>& opis, const std::string& dokument,
                                const std::string& nr_dowodu, bool pro_tyt);

// The detail lines joined by one blank, blank lines moved behind the others.
std::string single_title(const std::vector<std::string>& lines);

// The detail line of a split payment from the paid documents' numbers: "Zapl`ata za: " and
// the numbers when they are shorter than 12 characters, "Zapl`. " and them when shorter
// than 27, otherwise the numbers alone; 33 characters.
std::string split_detail_line(const std::string& numbers);

// Why a split payment cannot be made against the entry (suite::split_vat_refusal).
std::vector<std::string> split_refusal(const rt::Decimal& vat, const rt::Decimal& amount,
                                       const rt::Decimal& do_zaplaty, const rt::Decimal& kw_pod_doz,
                                       bool one_document = true);

struct SingleTransfer {
  rt::Date przel_data;
  rt::Decimal wplata;
  std::string waluta;
  std::vector<std::string> lines;  // the confirmed detail lines
  rt::Decimal kw_podatku;
  std::string nr_dok;
  std::string dm_przel_d;
  Payer kto = Payer::Branch;
  Payee komu = Payee::Counterparty;
  PartyRow payer, payee;
  std::string own_account, payee_account;  // as chosen
};

// Fills every element a single transfer sets (elements 50 and 51 for a file of one).
void fill_single(TransferData& dane, const SingleTransfer& t);

}  // namespace transfers
