// platform/suite/postings/roznice_fk.h: the exchange difference that settling a currency entry
// realises, as the ledger holds it: its arithmetic, the rate the entry was posted at, and its
// posting under the entry's key. A payment and an offset settle it alike.
// Not here: the payment screen's dialogs of the two rates (payments/roznice.h), the reversal of
// a difference when its payment, entry or offset goes (postings.h).
#pragma once

#include <string>
#include <string_view>

#include "platform/db/workarea.h"
#include "platform/rt/date.h"
#include "platform/rt/decimal.h"
#include "platform/rt/value.h"

namespace suite {

// The difference in PLN of settling `kwota` at the settlement day's rate against the sale or
// purchase day's rate: positive is a gain for either direction. Each side is rounded to grosze
// as its own posting is: the settlement's PLN, and the document's PLN of the part settled,
// taken as what the document is worth up to this settlement less what it was worth up to the
// earlier ones (`zaplacono_przed`, in the currency), so that the parts of a document settled in
// several goes add up to its posted PLN and a document settled in full nets to 0.00.
rt::Decimal roznica_kursowa(bool naleznosc, const rt::Decimal& kwota, const rt::Decimal& kurs_sp,
                            const rt::Decimal& kurs_zap, const rt::Decimal& zaplacono_przed = 0);

// The id of the rate row of the last day before `dzien` that has a rate of `waluta` (the day
// before may be a Sunday or a holiday), as a conversion of that day takes it; "" when none.
// `w` is WALUTY under its kind and day order; its row moves.
rt::Value kurs_przed_dniem(db::WorkArea& w, const std::string& waluta, rt::Date dzien);

// The id of the rate row the entry's own posting took (`d` standing on the entry), told by what
// the journal holds for it: the average of the row its save's conversion took (the last day
// before the document's date, or the day itself when the choice of days picked it), the row the
// entry names tried first. Empty otherwise (a PLN value typed by hand, a document not posted).
std::string kurs_ksiegowania_dokumentu(db::WorkArea& d);

// The settled entry whose exchange difference is posted.
struct WpisRoznicy {
  std::string kontrahent, dokument, nr_dowodu;
  rt::Date data_dok;
  std::string waluta;
};
// Posts `roznica` (PLN) realised by settling `kwota` (in the entry's currency) on `data_zapl`:
// one journal row under the entry's counterparty, blank symbol and number, the entry in the
// related-document positions and no direction (so that the entry's deletion, a payment's and
// an offset's withdrawal find it as the entry's difference), naming the payment row `platnosc`
// whose settlement realised it (0 for none). Through the registry's DO_EFKI; the caller decided
// that the settings post and asked what they ask. True when written.
bool ZAKSIEGUJ_ROZNICE_FK(const WpisRoznicy& w, rt::Date data_zapl, const rt::Decimal& kwota,
                          const rt::Decimal& roznica, uint32_t platnosc = 0);

}  // namespace suite
