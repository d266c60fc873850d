// settlement/record.cpp: keys, symbols and kinds of the settlement entry.
#include "settlement/record.h"

#include "data/tables.h"
#include "platform/rt/text.h"
#include "platform/suite/tables/area_use.h"

namespace settlement {

// Cuts the text to the width first, then pads it on the right with spaces, so every key part has a
// fixed length: "Fa" at width 3 gives "Fa ", "ABCDE" gives "ABC".
std::string pad(std::string_view text, int width) {
  return rt::PADR(rt::LEFT(text, width), width);
}

std::string firma() {
  return suite::cur_przeds() + suite::cur_zaklad();
}

// The symbol is padded to three characters before the substring search, so "Oo" matches the "Oo "
// entry in the list.
bool symbol_odsetkowy(std::string_view symbol) {
  const std::string s = pad(symbol, kSymbolLen);
  return kSymboleOdsetkowe.find(s) != std::string_view::npos;
}
bool dokument_odsetkowy(std::string_view symbol) {
  const std::string s = pad(symbol, kSymbolLen);
  return s == "Oo " || s == "Ow ";
}
bool nota_odsetkowa(std::string_view symbol) {
  const std::string s = pad(symbol, kSymbolLen);
  return s == "No " || s == "Nw " || s == "Do " || s == "Dw ";
}
bool symbol_przedplaty(std::string_view symbol) {
  const std::string s = pad(symbol, kSymbolLen);
  return s == "Po " || s == "Pl ";
}
// Trimmed and uppercased first, so " pln" counts as home currency, and so does a blank currency.
bool waluta_krajowa(std::string_view waluta) {
  const std::string w = rt::UPPER(rt::ALLTRIM(waluta));
  return w.empty() || w == "PLN" || w == "PLZ";
}
// Only "s" gives "Nal"; any other direction, blank included, gives "Zob".
std::string kierunek_slowem(std::string_view oper_kier) {
  return oper_kier == "s" ? "Nal" : "Zob";
}
std::string symbol_dok_odsetek(std::string_view oper_kier) {
  return oper_kier == "s" ? "Oo " : "Ow ";
}

// The counterparty part is added only when one is given; without it the key ends after the
// full-width number.
std::string klucz_delm1(std::string_view kier, std::string_view symbol, std::string_view numer,
                        std::string_view kontrahent) {
  std::string k = firma() + pad(kier, 1) + pad(symbol, kSymbolLen) + pad(numer, kNumerLen);
  if (!kontrahent.empty()) k += pad(kontrahent, kKontrahentLen);
  return k;
}
// Calls firma() on every call; the overload that takes the firma avoids reading the enterprise and
// branch again for each key.
std::string klucz_delm11(std::string_view kontrahent, std::string_view kier,
                         std::string_view symbol, std::string_view numer) {
  return klucz_delm11(firma(), kontrahent, kier, symbol, numer);
}
std::string klucz_delm11(std::string_view firma, std::string_view kontrahent, std::string_view kier,
                         std::string_view symbol, std::string_view numer) {
  return std::string(firma) + pad(kontrahent, kKontrahentLen) + pad(kier, 1) +
         pad(symbol, kSymbolLen) + pad(numer, kNumerLen);
}
std::string klucz_plat7(std::string_view delm_odn) {
  return klucz_plat7(firma(), delm_odn);
}
std::string klucz_plat7(std::string_view firma, std::string_view delm_odn) {
  return std::string(firma) + pad(delm_odn, kOdnLen);
}
std::string klucz_plat1(std::string_view kier, std::string_view kontrahent, std::string_view symbol,
                        std::string_view numer, std::string_view waluta) {
  return firma() + pad(kier, 1) + pad(kontrahent, kKontrahentLen) + pad(symbol, kSymbolLen) +
         pad(numer, kNumerLen) + pad(waluta, kWalutaLen);
}
std::string klucz_plat6(std::string_view symbol, std::string_view numer,
                        std::string_view kontrahent) {
  return firma() + pad(symbol, kSymbolLen) + pad(numer, kNumerLen) +
         pad(kontrahent, kKontrahentLen);
}
std::string klucz_dok1(std::string_view symbol) {
  return klucz_dok1(firma(), symbol);
}
std::string klucz_dok1(std::string_view firma, std::string_view symbol) {
  return std::string(firma) + pad(symbol, kSymbolLen);
}

// Changes DOKUMENT's order to the symbol order and does not restore it, so callers that need their
// order back must save it themselves.
bool znajdz_typ(db::WorkArea& dokument, std::string_view symbol) {
  dokument.set_order(data::kDokumentBySymbol);
  return dokument.seek(rt::Value(klucz_dok1(symbol))) && !dokument.eof();
}

// Returns the first character of the `delmota` field, a space when that field is empty, and '\0'
// when DOKUMENT is at its end.
char rodzaj_typu(db::WorkArea& dokument) {
  if (dokument.eof()) return '\0';
  const std::string k = dokument.get("delmota").text();
  return k.empty() ? ' ' : k[0];
}

}  // namespace settlement
