// platform/suite/entries/powiazanie.h: the link between a cash or bank document and the payment
// rows made together with it. A linked row names the document in its remark (symbol, a blank
// and the number, as a sending of the document writes it) and is dated on the document's day:
// the day tells apart two documents of one number in two years, when the numbering template
// holds no year. A row of an entry moved since to another counterparty stays the document's.
// One writer puts the link on the rows, one reader finds a document's rows by it (its sending
// again, the edit of its amount, the questions of its deletion). Not here: the save of a document
// (cash/kasa_zapis.cpp), the writers of the rows (payments/, transfers/), the questions themselves
// (cash/kasa_polowy.cpp).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/rt/date.h"

namespace db {
class WorkArea;
}

namespace suite {

// The remark that links payment rows to the current row of `obr` (KASA_OBR): its symbol, a
// blank, its number as stored, a blank and its date, cut to the width of PLATNOSC `uwagi`.
// A sending of the document gives it to its payment as the payment's remark.
std::string powiazanie_dokumentu(db::WorkArea& obr);

// True when the current row of `plat` (PLATNOSC) was made together with the current row of
// `obr`: same enterprise and branch, dated on the document's day, and naming the document in
// its remark (whatever counterparty the paid entry has now).
bool zaplata_dokumentu(db::WorkArea& plat, db::WorkArea& obr);

// Calls `wiersz` for each payment row that stands and was made together with the current row
// of `obr`, on either side (a receipt that paid a payable books on the payable's side), with
// PLATNOSC standing on the row. False when PLATNOSC cannot be read. PLATNOSC's order, row
// and filter are put back.
bool zaplaty_dokumentu(db::WorkArea& obr, const std::function<void(db::WorkArea& plat)>& wiersz);

// True when the current row of `plat` was made together with a cash or bank document that
// stands: its remark is then the link, and stays.
bool zaplata_z_dokumentem(db::WorkArea& plat);

// The KASA_OBR row of the cash or bank document that the current row of `plat` was made
// together with: of its enterprise and branch, dated on the payment's day and named by the
// row's remark, whoever the document's counterparty (a payment follows its entry to another
// counterparty, the document keeps its payer). nullopt when the row names none that stands
// (with `usuniete`, none that stands or was deleted at the desk since: one that stands first).
// KASA and KASA_OBR keep their orders and rows.
std::optional<uint32_t> dokument_zaplaty(db::WorkArea& plat, bool usuniete = false);

// The same for rows not yet written: the KASA_OBR row that rows of enterprise and branch `pz`,
// paid on `data_zapl` with the remark `uwagi`, would be made together with.
std::optional<uint32_t> dokument_powiazania(const std::string& pz, rt::Date data_zapl,
                                            const std::string& uwagi, bool usuniete = false);

// The remark the current row of `plat` shows its reader (the reports' "Uwagi o zapl`acie" and
// "Uwagi o przedpl`acie", the payment browses, the edit of a row): what was typed for the
// payment, at the width of PLATNOSC `uwagi`. A row made together with a cash or bank document
// that stands carries the link in its remark, and what was typed went on that document: its
// remark is shown. Any other row shows its own. The link itself stays for its readers above.
std::string uwagi_zaplaty(db::WorkArea& plat);

// Puts the link to the KASA_OBR row `dokument` on the rows `wiersze` of `plat`: the rows a
// payment has just appended in its unit, which it still holds. The remark they carried gives
// way to the link. False when the document or a row cannot be read.
bool zwiaz_z_dokumentem(db::WorkArea& plat, const std::vector<uint32_t>& wiersze,
                        uint32_t dokument);

}  // namespace suite
