// settlement/platnosci.h: the payments and corrections of one settlement entry (F8 and F2 of
// the register): what the payment view lists, the deletion of a payment or a prepayment with
// the entry's outstanding amounts given back, the view itself and the correction view.
// Not here: the temporary list (tmpplat.h), the payment register (plat_przej.h).
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/suite/registry/procedures.h"
#include "settlement/tmpplat.h"

namespace settlement {

// What the payment view shows: the entry's payments (with its corrections) or the
// counterparty's prepayments.
enum class TrybPlatnosci { Zaplaty = 2, Przedplaty = 3 };

// True when the current DELMOTA entry has a payment row of its own key and link.
bool ma_zaplate();
// True when the entry's counterparty has a prepayment in the direction `kier` ("s"/"z").
bool ma_przedplate(const std::string& kier);
// TMPPLAT filled for the mode (corrections with dm_uwz_kor); false at the first failed copy.
bool wypelnij(TmpPlat& t, TrybPlatnosci tryb, const std::string& kier, bool z_korektami);

// JuzUsunieta: another workstation deleted the payment (or its entry) first; its list row goes
// and nothing else changes.
enum class WynikUsuwania { Usunieto, Odmowa, Zablokowane, Rezygnacja, JuzUsunieta };
// Deletes the payment row behind the current TMPPLAT row: a prepayment under its semaphore and
// lock; a payment of the entry under the entry's and the row's semaphores and record locks, its
// amount and VAT given back to do_zaplaty and kw_pod_doz; the book row of a paid interest
// document reversed with it, one unit, and told (Odmowa, nothing deleted, when the book
// refuses the reversal). `w_nocie` answers true (after telling the user) when the entry is
// marked for an interest note; `potwierdz` asks the question.
WynikUsuwania usun_platnosc(TmpPlat& t, const std::function<bool()>& w_nocie,
                            const std::function<bool(bool przedplata)>& potwierdz);

// Edits forma_zapl and uwagi of the current PLATNOSC row (the caller holds its semaphore); true
// when saved.
bool Ed_plat_u();

// podl_plat(note check): the payment view of the current DELMOTA entry.
void podl_plat(const suite::proc::Check& czy_w_nocie);
// podl_kor(): what a correction corrects, or the corrections of the entry.
void podl_kor();

}  // namespace settlement
