// payments/roznice.h: the settlement of the exchange-rate difference of a currency payment
// (Roznice) with its dialogs: the missing sale or purchase date (ustal_dsp) and the two
// rates (wyb_kurs, each field through wyb_walut).
// Not here: the arithmetic (roznice_kurs.h), the annex (annex.h).
#pragma once

#include <optional>
#include <string>

#include "payments/roznice_kurs.h"
#include "platform/rt/value.h"

namespace payments {

struct Platnosc;

// Works on the current DELMOTA entry (held by the payment) and the current PLATNOSC row
// (the row just written for it); DELMOTA is selected on return.
void Roznice(Platnosc& p);

// The sale (true) or purchase date dialog; the date is written to the current entry.
bool ustal_dsp(bool czy_sprzedaz);

// The two rates: accepted only when both are chosen. `id_ksiegowania`, the rate row the
// payment was posted to the ledger at, is the payment day's rate, and `id_dokumentu`, the one
// the document was posted at, the sale or purchase day's: each field starts on its row and
// takes no other.
bool wyb_kurs(bool czy_sprzedaz, const std::string& waluta, rt::Date data_dok, rt::Date data_sp,
              std::optional<RekordKursu>& kur_sp, std::optional<RekordKursu>& kur_zap,
              const std::string& id_ksiegowania = {}, const std::string& id_dokumentu = {});

// The rate record of the current WALUTY row.
RekordKursu rekord_kursu();

}  // namespace payments
