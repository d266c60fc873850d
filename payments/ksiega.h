// payments/ksiega.h: posting one amount to the revenue-and-expense book (z_do_ksieg): the
// refusals, the exchange-difference side rule, the dialog of date and amount, the book
// description, the column menu (Wyb_kol) and the research-and-development dialog.
// Not here: writing the book row (the suite's KSIEGUJ, called by name).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/rt/date.h"
#include "platform/rt/decimal.h"
#include "platform/suite/postings/postings.h"

namespace payments {

struct Platnosc;

// The refusal message of a posting, empty when it may go on: a type without book meaning,
// an amount beyond 999 999 999.99 either way, an amount of 0 (amount rounded to grosze).
std::vector<std::string> odmowa_ksiegi(const std::string& ksiega, const std::string& symbol,
                                       const rt::Decimal& kwota);

// The side and amount an exchange difference is posted with: a loss (negative) keeps the
// side as a positive amount, a gain goes to the other side.
struct StronaKsiegi {
  std::string kier;
  rt::Decimal kwota;
};
StronaKsiegi strona_roznicy(const std::string& kier, const rt::Decimal& kwota);

// The book columns offered on a side: menu texts (stored form) and internal indexes.
struct KolumnaKsiegi {
  const char* tekst;
  int indeks;
};
const std::vector<KolumnaKsiegi>& kolumny_ksiegi(const std::string& kier);
// The column menu; Esc shows it again, so a column is always chosen. It starts on the column
// of `kolumna_wew` when the side offers it, else on the first.
int Wyb_kol(const std::string& kier, int kolumna_wew = 0);

// True when the enterprise and branch codes can name the description's memory file: no
// separator, no "..", no control byte.
bool kod_pliku_dozwolony(const std::string& kod);

// What the entry form adds to a posting: the column its document was booked in, proposed
// again; and for a document split into instalments at its save, the instalments whose rows
// share the amount confirmed (suite::podziel_ksiege), each under its number, tied to it.
struct KsiegaFormularza {
  int kolumna_wew = 0;
  std::vector<suite::RataKsiegi> raty;
};

// What the user answered in the book's dialog: the rows zapisz_ksiege writes, in the unit of
// the change they book, so that no unit waits while the dialog is up.
struct Ksiegowanie {
  rt::Date data;
  std::string dokument, nr_dowodu, kontrahent, opis, szczegoly, bad_opis;
  int kolumna = 0;
  rt::Decimal kwota, bad_odl;
  suite::WiazanieKsiegi wiazanie;
  std::vector<suite::RataKsiegi> raty;
};

// The dialog of the posting, writing nothing to the tables: a refusal told (nothing to
// write), or Esc (false in `wyjscie`), answers no row. `kier` as in z_do_ksieg.
std::optional<Ksiegowanie> pytaj_ksiege(std::string kier, const std::string& dokument,
                                        rt::Date ddata, const std::string& nr_dowodu,
                                        const std::string& kontrahent, const rt::Decimal& wartosc,
                                        bool czy_roznice_kursowe, rt::Date najwczesniej,
                                        const suite::WiazanieKsiegi& wiazanie,
                                        const KsiegaFormularza& formularz = {},
                                        bool* wyjscie = nullptr);
// Writes the rows answered (those of instalments whole or not at all); what came of them is
// told once the change's unit has ended.
void zapisz_ksiege(const Ksiegowanie& k);

// The posting. `kier` is the direction ("Nal" revenue side), given back unchanged.
// False when the dialog was left with Esc; true otherwise (refused, posted or not written).
// A date typed in the dialog (`ddata` empty) is refused before `najwczesniej` when given.
// The row is tied to what it books (`wiazanie`), so that what undoes it finds it by that.
// The rows of instalments are written whole or not at all.
bool z_do_ksieg(std::string& kier, const std::string& dokument, rt::Date ddata,
                const std::string& nr_dowodu, const std::string& kontrahent,
                const rt::Decimal& wartosc, bool czy_roznice_kursowe,
                rt::Date najwczesniej = rt::Date(), const suite::WiazanieKsiegi& wiazanie = {},
                const KsiegaFormularza& formularz = {});
// The same for a payment's document and direction; a typed date is not before the payment's.
bool z_do_ksieg(Platnosc& p, rt::Date ddata, const std::string& nr_dowodu,
                const std::string& kontrahent, const rt::Decimal& wartosc, bool czy_roznice_kursowe,
                const suite::WiazanieKsiegi& wiazanie = {});

}  // namespace payments
