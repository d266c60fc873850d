// payments/filtry.h: which settlement entries a payment of each kind may pay (the document
// filters handed to the chooser) and the small field checks of the payment screens.
// Not here: the chooser itself (Dokum_kontr, chooser.h).
#pragma once

#include <functional>
#include <string>

#include "platform/rt/date.h"
#include "platform/rt/decimal.h"

namespace payments {

enum class Filtr {
  faktur,      // kind 1, the chooser
  faktur_zb,   // kind 1, a payable paid by split payment for the chosen documents together
  faktur_dok,  // kind 1, the list of the document field
  odsetek,     // kind 2
  przelewow,   // kind 4
  not_pln,     // kind 5
  not_wal,     // kind 6
};

// The fields of an entry that the filters test.
struct WierszFiltra {
  rt::Decimal do_zaplaty;
  rt::Date data_dok;
  std::string waluta;
  std::string dokument;
};

// What the payment screen around the filter holds.
struct KontekstFiltra {
  rt::Date d_zapl;
  bool czy_kasa = false;
  std::string waluta_kasy;  // the desk's currency when czy_kasa
  bool p_wcz_zap = false;
};

bool filtr(Filtr f, const WierszFiltra& w, const KontekstFiltra& k);

// The filter as a condition on the current DELMOTA row.
std::function<bool()> filtr_delmoty(Filtr f, KontekstFiltra k);

// Whether the counterparty owes documents of the direction that the transfers kind leaves out
// only for their currency (not PLN): its message speaks of the currency only then.
bool przelewy_pomijaja_walute(const std::string& kontrahent, const std::string& oper_kier,
                              const KontekstFiltra& k);

// The context from the payment's variables: _d_zapl, czy_kasa, KASA->waluta, p_wcz_zap.
KontekstFiltra kontekst_z_zmiennych();

// Field checks: a payment amount not 0, a prepayment above 0, a VAT part not 0.
inline bool spr_wplaty(const rt::Decimal& wplata) {
  return !wplata.is_zero();
}
inline bool spr_przedplaty(const rt::Decimal& wplata) {
  return wplata > rt::Decimal(0);
}
inline bool spr_podatku(const rt::Decimal& kw_podatku) {
  return !kw_podatku.is_zero();
}

}  // namespace payments
