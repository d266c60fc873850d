// platform/suite/jpk/jpk_wb_xml.h: the JPK_WB(1) audit file of one bank statement as XML text,
// rendered from plain structures, and the checks of the values that the tax authority's
// schema constrains (NIP, tax-office code, address parts, account, amounts, dates).
// Not here: reading the work tables and writing the file (jpk.h, JPK_RUNLINK), the error log.
//
// The document (UTF-8, namespace of JPK_WB(1), form code "JPK_WB (1)", schema version 1-0):
//   JPK
//     Naglowek      KodFormularza, WariantFormularza, CelZlozenia, DataWytworzeniaJPK,
//                   DataOd, DataDo, DomyslnyKodWaluty, KodUrzedu
//     Podmiot1      IdentyfikatorPodmiotu (etd: NIP, PelnaNazwa, REGON?)
//                   AdresPodmiotu (etd: KodKraju, Wojewodztwo, Powiat, Gmina, Ulica?, NrDomu,
//                                       NrLokalu?, Miejscowosc, KodPocztowy, Poczta)
//     NumerRachunku
//     Salda         SaldoPoczatkowe, SaldoKoncowe
//     WyciagWiersz+ (typ="G") NumerWiersza, DataOperacji, NazwaPodmiotu, OpisOperacji,
//                   KwotaOperacji, SaldoOperacji
//     WyciagCtrl    LiczbaWierszy, SumaObciazen, SumaUznan
// Dates (DataOd, DataDo, DataOperacji) lie between 1900-01-01 and 2030-12-31, the range of
// the schema's date type; line numbers are natural numbers of at most 14 digits.
// Invariants of every file written: (1) each text is escaped and holds no character that
// XML 1.0 forbids; (2) no text is longer than its schema type allows (texts are cut, never
// refused for length); (3) the control totals are computed from the very lines written;
// (4) a value the schema would refuse makes the whole document refused, never written.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rt/date.h"
#include "platform/rt/decimal.h"

namespace suite::jpk {

// Texts of these structures are code page 852 strings, as the tables hold them.
struct Naglowek {
  int cel_zlozenia = 1;
  std::string data_wytworzenia;  // "YYYY-MM-DDThh:mm:ss"
  rt::Date data_od, data_do;
  std::string waluta;      // ISO 4217 code
  std::string kod_urzedu;  // four digits of the schema's list
};

struct Podmiot {
  std::string nip;  // ten digits
  std::string pelna_nazwa;
  std::string regon;  // 9 or 14 digits, or empty
  std::string kod_kraju, wojewodztwo, powiat, gmina, ulica, nr_domu, nr_lokalu, miejscowosc,
      kod_pocztowy, poczta;
};

struct Wiersz {
  long long numer = 0;
  rt::Date data;
  std::string nazwa_podmiotu, opis;
  rt::Decimal kwota, saldo;
};

struct Wyciag {
  Naglowek naglowek;
  Podmiot podmiot;
  std::string numer_rachunku;
  rt::Decimal saldo_poczatkowe, saldo_koncowe;
  std::vector<Wiersz> wiersze;
};

// The control totals: the number of lines, the debits (the negative amounts, summed as a
// positive value) and the credits (the other amounts).
struct Ctrl {
  std::size_t liczba_wierszy = 0;
  rt::Decimal suma_obciazen, suma_uznan;
};
Ctrl wyciag_ctrl(const std::vector<Wiersz>& wiersze);

// The values of the document that the schema would refuse, one stored-text message each
// (empty when the document can be written).
std::vector<std::string> jpk_wb_problems(const Wyciag& w);

// Called every few lines with the lines done and their total; false stops the rendering.
using Progress = std::function<bool(std::size_t done, std::size_t total)>;
enum class Render { Done, Refused, Stopped };
// Renders the document into `out` (UTF-8). Refused when jpk_wb_problems is not empty,
// Stopped when the progress answered false; `out` is empty in both cases.
Render render_jpk_wb(const Wyciag& w, std::string& out, const Progress& progress = {});

// ---- the schema's value rules, also used when the header and subject data are gathered ----

// A text as the schema's token types take it: control characters become blanks, runs of
// blanks one blank, no blank at either end, at most `max_chars` characters.
std::string token_text(std::string_view cp852, std::size_t max_chars);
// Ten digits, not beginning with 0, the second and third digits not both 0, and a right
// check digit. Only digits: the caller removes dashes first.
bool nip_for_jpk(std::string_view digits);
// A currency code of the schema's list (ISO 4217 as the schema's code tables hold it).
bool waluta_for_jpk(std::string_view code);
// A date the schema's date type takes (1900-01-01 to 2030-12-31).
bool date_for_jpk(rt::Date d);
// A tax-office code of the schema's list.
bool kod_urzedu_valid(std::string_view code);
// A bank account as the schema writes it: two capital letters, two check digits, then 10 to
// 30 capital letters or digits.
bool rachunek_valid(std::string_view account);
// A postal code in the form the files use: "00-950" from "00950"; other texts as they are.
std::string kod_pocztowy(std::string_view text);
// The digits of a text (dashes, blanks and the rest dropped).
std::string digits_only(std::string_view text);

}  // namespace suite::jpk
