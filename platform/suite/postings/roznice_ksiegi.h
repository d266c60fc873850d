// platform/suite/postings/roznice_ksiegi.h: which of the book's rows tied to nothing book a
// payment's exchange difference, told by the payment they were written for: its day and the
// amount its rates give. Never by the column or the description: the book's dialog proposes
// for a difference the very column and description it proposes for the document's own value.
// Not here: reading the book per key, column and payment (KSIEGA_WPISU in postings.h), the
// settlement that books a difference (payments/roznice.h).
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/rt/date.h"
#include "platform/rt/decimal.h"

namespace suite {

// The exchange difference one payment row of an entry settled, as the book was given it: dated
// on the payment's day, the difference of the amount paid at the entry's rate and at the
// payment's, positive (the book's dialog takes a difference so, on the side it falls on).
struct RoznicaDoKsiegi {
  uint32_t platnosc = 0;  // the payment row (its PLATNOSC record)
  rt::Date data;
  rt::Decimal kwota;
};
// Those of the entry of the link: of each standing payment row whose settlement recorded both
// rates (the entry's id_kurs, the row's id_kurs and kurs_walut). None for an entry in PLN, a
// link no entry holds, or a payment whose rates are gone from WALUTY.
std::vector<RoznicaDoKsiegi> roznice_do_ksiegi(std::string_view delm_odn);

// Tells the rows tied to nothing under an entry's keys, handed over in the book's order: a row
// dated on a payment's day and of its difference is that payment's, while none of its rows
// stands under that key; a reversal ("Storno: ..." and the row's description) is the payment's
// when it takes back what the payment's rows stand with under its key and column.
class RoznicePlatnosci {
 public:
  // The payments of the entry of the link, read at the first row that needs them.
  explicit RoznicePlatnosci(std::string_view delm_odn) : delm_odn_(delm_odn) {}
  // The payment row whose difference the row books; 0 for the document's own value.
  uint32_t platnosc(const std::string& klucz, int kolumna, rt::Date data, const rt::Decimal& kwota,
                    const std::string& opis);

 private:
  struct Stoi {
    int kolumna = 0;
    std::string opis;
    rt::Decimal kwota;
  };
  std::string delm_odn_;
  std::optional<std::vector<RoznicaDoKsiegi>> roznice_;
  std::map<std::pair<std::string, uint32_t>, Stoi> stoi_;  // by key and payment
};

}  // namespace suite
