// platform/suite/cash/dekret.h: where a cash or bank document's posting stands in the ledger.
// A document's posting belongs to what its standing payment rows pay: each entry it paid holds
// its share under the entry's counterparty, naming the entry, and what no row pays stands under
// the document's own payer. Every change of those rows (a sending, a move of a paid entry, a
// payment's deletion, an entry's deletion) brings the posting there through USTAW_DEKRET_DOKUMENTU.
// Not here: the journal's rows (postings/postings.h), the link of rows to their document
// (powiazanie.h).
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/suite/dictionaries/waluty.h"
#include "platform/suite/postings/postings.h"

namespace db {
class WorkArea;
}

namespace suite {

// The payment of the current row of `plat` (PLATNOSC) tied to its own posting: the payment
// screen posts each row it writes by a posting of its own, also a row made together with a cash
// or bank document (one made automatically); a row a sending of a cash or bank document wrote
// (linked to a document entered at the desk or made from a statement, or with the sending's
// form "z kasy" or "z banku" when that document is gone) and an offset's row have none. Among
// the rows of its entry, day and amount that have one, its place in record order. PLATNOSC's
// row and order are put back.
ZaplataFk zaplata_wiersza(db::WorkArea& plat);
// Whether the current row of `plat` (PLATNOSC) is the document's at the current row of `obr`
// (KASA_OBR): linked to it by its remark and day (powiazanie.h), unless the journal names the
// row as posted by a posting of its own while the document is one that posts itself (entered at
// the desk or made from a statement): that row is the payment screen's, its remark typed alike.
bool wiersz_dokumentu(db::WorkArea& plat, db::WorkArea& obr);
// The same for every row that stands under an entry's key, in record order.
std::vector<ZaplataFk> zaplaty_wpisu_fk(std::string_view kontrahent, std::string_view symbol,
                                        std::string_view numer);

// Where the posting `calosc` of the document (the current row of `obr`, KASA_OBR) should stand:
// its standing payment rows in their order, each its amount's part of the posting (in the
// document's currency, as far as the posting reaches; a row whose own payment posting stands,
// made by the payment screen, is in place already and takes none), and the rest under the
// document's payer, naming the document it names, whatever the posting named while a row that
// is gone paid another. Each part's amounts are rounded to grosze and the last part takes what
// rounding left, so the parts add up to the whole.
std::vector<MiejsceDekretu> miejsca_dekretu(db::WorkArea& obr, const ZaksiegowaneFk& calosc);

// The document at KASA_OBR row `dokument` brought to where its posting should stand, within the
// caller's unit, also one deleted at the desk since that kept its posting. Nothing is posted when
// the settings post nothing to the ledger, when the journal holds no posting of the document, or
// when it stands where it should. True unless a posting failed.
bool USTAW_DEKRET_DOKUMENTU(uint32_t dokument);

// The rate a currency cash or bank document (the current row of `obr`, KASA_OBR) is in the
// register and the ledger at once it is in either: the rate its standing payment rows took (the
// first that names its rate row), failing that the rate its posting was made at, read from what
// the journal holds of it wherever its parts stand now (tried as `kurs_walut` first). Nothing for a
// document in PLN, or one neither paid with a rate nor posted: its rate is still to be decided.
std::optional<KursWiersza> kurs_dokumentu_kasowego(db::WorkArea& obr, int kurs_walut);

// The cash and bank documents the payment rows of an entry (or of a correction or interest
// document, by its key) were made with, once each, those deleted at the desk since included.
std::vector<uint32_t> dokumenty_zaplat_wpisu(std::string_view kontrahent, std::string_view symbol,
                                             std::string_view numer);
// Whether the posting of any of them stands elsewhere than where it should.
bool DEKRETY_DO_PRZESUNIECIA(const std::vector<uint32_t>& dokumenty);
// Each of them brought to where its posting should stand. True unless a posting failed.
bool USTAW_DEKRETY_DOKUMENTOW(const std::vector<uint32_t>& dokumenty);

// A payment just deleted in the ledger: its own posting and exchange difference taken back
// (WYCOFAJ_ZAPLATE_FK); or, where its document keeps the posting, that posting handed to the
// document and brought to where the document's rows that stand now say (its payer, when none).
// The documents whose rows still pay its entry are brought to where those rows pay as well;
// another row's posting never moves with it. Called within the deletion's unit, after the row
// is deleted. True unless a posting failed.
bool ZAPLATA_USUNIETA_FK(const UsuwanaZaplata& u);

}  // namespace suite
