// settlement/record.h: the settlement entry as the settlement code sees it: the keys of the
// DELMOTA, PLATNOSC and DOKUMENT searches (every part at its full width, never trimmed), the
// settlement kinds and fixed symbols as named predicates, and the home-currency rule.
// Not here: the layouts and orders themselves (data/tables.h), the entry writer
// (platform/suite/entries/delmota.h).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/db/workarea.h"

namespace settlement {

// Settlement kinds (DOKUMENT `delmota`).
inline constexpr char kRodzajZwykly = '1';
inline constexpr char kRodzajKorekta = '2';
inline constexpr char kRodzajZaplata = '3';
inline constexpr char kRodzajPrzedplata = '4';
inline constexpr char kRodzajRaty = '5';

// The six interest symbols, as the substring test of the corrections reads them.
inline constexpr std::string_view kSymboleOdsetkowe = "Oo |Ow |Do |Dw |No |Nw ";

// Widths of the key parts.
inline constexpr int kSymbolLen = 3;
inline constexpr int kNumerLen = 50;
// The most of a number an instalment document keeps, so that ":01"..":99" fit after it.
inline constexpr int kNumerRatyLen = 22;
inline constexpr int kKontrahentLen = 6;
inline constexpr int kWalutaLen = 3;
inline constexpr int kOdnLen = 6;

std::string pad(std::string_view text, int width);
// The current enterprise and branch, p_przds + p_zkld at their widths.
std::string firma();

// One of the six interest symbols (interest documents and interest notes).
bool symbol_odsetkowy(std::string_view symbol);
// "Oo " or "Ow ": an interest document.
bool dokument_odsetkowy(std::string_view symbol);
// "No ", "Nw ", "Do ", "Dw ": an interest note.
bool nota_odsetkowa(std::string_view symbol);
// "Po " or "Pl ": a prepayment entry.
bool symbol_przedplaty(std::string_view symbol);
// "PLN", "PLZ" (and blank) are the home currency.
bool waluta_krajowa(std::string_view waluta);
// "Nal" for "s", "Zob" otherwise.
std::string kierunek_slowem(std::string_view oper_kier);
// The interest-document symbol of a direction: "Oo " or "Ow ".
std::string symbol_dok_odsetek(std::string_view oper_kier);

// Keys (each begins with p_przds + p_zkld).
// DELMOTA order 1: direction + symbol + number [+ counterparty].
std::string klucz_delm1(std::string_view kier, std::string_view symbol, std::string_view numer,
                        std::string_view kontrahent = {});
// DELMOTA order 11 (corrections of a document): counterparty + direction + symbol + number.
std::string klucz_delm11(std::string_view kontrahent, std::string_view kier,
                         std::string_view symbol, std::string_view numer);
// PLATNOSC order 7: the link.
std::string klucz_plat7(std::string_view delm_odn);
// PLATNOSC order 1: direction + counterparty + symbol + number + currency.
std::string klucz_plat1(std::string_view kier, std::string_view kontrahent, std::string_view symbol,
                        std::string_view numer, std::string_view waluta);
// PLATNOSC order 6: symbol + number + counterparty.
std::string klucz_plat6(std::string_view symbol, std::string_view numer,
                        std::string_view kontrahent);
// DOKUMENT order 1: symbol.
std::string klucz_dok1(std::string_view symbol);
// The same three keys after a given firma() (a caller that builds many keys reads the
// enterprise and branch once).
std::string klucz_delm11(std::string_view firma, std::string_view kontrahent, std::string_view kier,
                         std::string_view symbol, std::string_view numer);
std::string klucz_plat7(std::string_view firma, std::string_view delm_odn);
std::string klucz_dok1(std::string_view firma, std::string_view symbol);

// The document type of a symbol: DOKUMENT found (order 1) and left on its row; false when
// there is none (DOKUMENT is then at its end).
bool znajdz_typ(db::WorkArea& dokument, std::string_view symbol);
// The settlement kind of the type DOKUMENT stands on ('\0' at the end of the table).
char rodzaj_typu(db::WorkArea& dokument);

}  // namespace settlement
