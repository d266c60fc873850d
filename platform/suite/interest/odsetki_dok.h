// platform/suite/interest/odsetki_dok.h: the interest document of one settlement entry: computing
// and writing it (ODSETKI) and showing it (PODL_ODSETKI). Not here: the engine (odsetki.h), the
// dialog that sets the amount and the date (the settlement documents' tworz_odsetki).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/suite/interest/odsetki.h"

namespace suite {

// ODSETKI(due date, payment list): reads the caller's privates _kwota, _d_zapl, _kier_,
// _nr_kont, _nr_dowodu and _dokument; asks the rate table, computes through
// oblicz_bez_naliczonych (naliczone.h) on its rates, shows the base, the period, the days, the
// parts and the interest, and on Yes writes the interest document ("Oo "/"Ow ", the next
// number of its type, the parts in its memo). With a non-empty list the base is at least the
// entry's own state at its due date, less what was paid by the day that due date moves to (on
// time). Stored only when the entry's payments and earlier charges, read again under the
// document's unit, give the document shown. The window names the entry's currency and says
// when the document will be stored in PLN; its period and rows end on the last day charged.
// The payments of the entry's corrections count as its own payments, and the days and amounts
// that earlier interest documents and the note of the entry charged are left out
// (naliczone.h); when nothing is left the message names them. True when written (the caller
// redraws). Needs DELMOTA, PLATNOSC and DOKUMENT open.
bool ODSETKI(rt::Date termin, const std::vector<ZdarzenieZapl>& lista);

// Whether an interest document or note is posted to the ledger: p_fk, and dm_fk below 3 or
// dm_dodfk; with dm_fk 2 after `pytanie`. Asked before the document's change begins, so that
// no row the change holds (the type's numbering) waits for the answer.
bool fk_odsetek(std::string_view pytanie);
// What the ledger posting of an interest document or note asks, answered before its change
// begins: whether it is posted (fk_odsetek) and, for a foreign currency, the rate its PLN value
// takes, of the day before `data` (with dm_waldzis the choice of that day and the day itself;
// an old rate is offered with its question). A rate not found is told at once.
struct PlanFkOdsetek {
  bool ksiegowac = false;
  // The currency's rate; 0 for a home currency, or when none was found or the user turned it
  // down: the posting is then refused in the change and told once it has ended.
  rt::Decimal kurs;
};
PlanFkOdsetek plan_fk_odsetek(std::string_view pytanie, std::string_view waluta, rt::Date data,
                              std::string_view kier);
// The ledger posting of an interest document or note (`symbol` `nr_dowodu` of `kontrahent`,
// dated `data`, `wartosc` in `waluta`), made inside its change without a question: one journal
// row of a register document ("r"), its PLN value at `kurs` (plan_fk_odsetek's) and, for a
// currency, its currency value; PLN and PLZ as they stand. In a unit nested in the change's:
// one refused (no rate, the journal) is taken back and told with `co_stoi` ("Nota odsetkowa
// No 1 zostal`a zapisana") once the change stands. True when a journal row was written.
bool ksieguj_odsetki_fk(const std::string& co_stoi, std::string_view kier,
                        const std::string& kontrahent, const std::string& symbol,
                        const std::string& nr_dowodu, rt::Date data, const std::string& waluta,
                        const rt::Decimal& wartosc, const rt::Decimal& kurs);

// What ODSETKI writes, once the user has agreed: the interest document of the entry
// `kier`/`dokument`/`nr_dowodu`/`nr_kont` for `wynik` up to `do_dnia`, then posted to the
// ledger journal as a note is (p_fk, dm_fk, dm_dodfk). True when written; DELMOTA then stands
// on it. `jak_pokazany`, when given, is asked inside the document's unit whether what it was
// computed from still stands as shown: false stores nothing and tells the user to compute it
// again. `fk`: the posting's answers, when the caller asked plan_fk_odsetek already; otherwise
// they are asked here (the ledger's question, a currency's rate), before anything is held.
// What it tells of a refusal is shown once the change's unit has ended (the caller's, when it
// writes inside one).
bool zapisz_dok_odsetek(std::string_view kier, std::string_view dokument,
                        std::string_view nr_dowodu, std::string_view nr_kont, rt::Date do_dnia,
                        const WynikOdsetek& wynik, const std::function<bool()>& jak_pokazany = {},
                        std::optional<PlanFkOdsetek> fk = std::nullopt);

// The lines PODL_ODSETKI shows for the current DELMOTA entry (header, then one per part; a
// memo that is no parts section gives the header alone).
std::vector<std::string> opis_dok_odsetek();
// PODL_ODSETKI(.T., direction): the current interest document, read-only.
void PODL_ODSETKI(bool, std::string_view kierunek);

}  // namespace suite
