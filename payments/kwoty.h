// payments/kwoty.h: the amount rules of a payment, free of tables and screens: how much of a
// payment goes to the entry or entries paid (the over-payment modes), how one amount is
// spread over several entries, the check of an amount typed for one entry, and the row text
// of the spreading list.
// Not here: writing rows and lowering entries (zapis.h), the screens.
#pragma once

#include <string>
#include <vector>

#include "platform/rt/date.h"
#include "platform/rt/decimal.h"

namespace payments {

// Over-payment modes the screens obtain from the user.
enum Dopusc : int {
  kBezNadplaty = 0,  // no over-payment announced
  kDopusc = 1,       // allowed: the whole amount goes to the entry
  kPrzenies = 2,     // carried over: the entry takes what it owes, the rest stays
};

enum class Przypadek { A1, A2, B };

// What one payment of W against an outstanding D does.
struct DecyzjaKwoty {
  Przypadek przypadek;
  rt::Decimal kwota;            // the amount of the rows (_kwota)
  bool z_lista_kwot;            // the rows follow the amount list when there is one
  rt::Decimal nowe_do_zaplaty;  // what the entry (or the list in total) owes afterwards
  rt::Decimal reszta;           // what stays in _wplata for the next document
  rt::Decimal zmniejsz_tot;     // by how much tot_wplata falls (it becomes 0 when reszta is 0)
};
// Case A (D <= W with mode 0 or 2): A1 for a negative D pays W and leaves D - W; A2 pays D
// and carries W - D. Case B (D > W, or mode 1): pays W and leaves D - W.
DecyzjaKwoty decyzja_kwoty(const rt::Decimal& D, const rt::Decimal& W, int dopusc);

// The spreading rule of the list: with an amount above 0, the entries in list order take
// what they owe while the remainder lasts, the first one it cannot cover takes the rest and
// the others 0 (a negative entry takes its amount whole and raises the remainder); without
// an amount (0 or below) every entry takes what it owes.
std::vector<rt::Decimal> rozloz(const rt::Decimal& kwota, const std::vector<rt::Decimal>& do_zapl);

// A list paid without an amount list: W spread by the rule above (mirrored for a negative
// W) so that the shares add up to W exactly; what the entries cannot take goes to the last.
std::vector<rt::Decimal> rozloz_calosc(const rt::Decimal& W,
                                       const std::vector<rt::Decimal>& do_zapl);

// True when paying `kwota` towards an entry that owes `do_zaplaty` would take it past zero:
// more than a positive remainder, anything positive on a settled or over-paid entry (and
// the mirror for negative amounts).
bool przekracza_pozostale(const rt::Decimal& kwota, const rt::Decimal& do_zaplaty);

rt::Decimal SumTab(const std::vector<rt::Decimal>& kwoty);

// The check of an amount typed for one entry of the list: the message to show, empty when
// the amount passes (zero is allowed only with `czy_zero`; never above `max`).
std::string spr_kw_dok_komunikat(const rt::Decimal& kwota, const rt::Decimal& max, bool czy_zero);

// One 68-character row of the spreading list (texts in display form).
std::string wiersz_rozdzielnika(const std::string& dokument, const std::string& nr_dowodu,
                                rt::Date data_dok, const rt::Decimal& do_zaplaty,
                                const rt::Decimal& kwota);
// The row with its amount part replaced.
std::string wiersz_z_kwota(const std::string& wiersz, const rt::Decimal& kwota);
// The column header above the rows (display form).
std::string naglowek_rozdzielnika();

}  // namespace payments
