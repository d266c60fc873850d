// settlement/wpis.h: one settlement entry while the entry form has it: its values, the values it
// had when the form opened, the field checks of the form and the saving with its postings.
// Not here: the form's screen (dodaj_nowy.cpp), the instalment arithmetic (raty.h).
//
// The values live in this context, passed by reference; they are published under the private
// transaction variables' names (_dokument, _nr_dowodu, _kier_ ...) only for the length of a
// call that reads them by name (the book posting, the ledger posting).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/rt/date.h"
#include "platform/rt/decimal.h"
#include "platform/rt/value.h"
#include "platform/suite/entries/delmota.h"

namespace settlement {

// Highest value or VAT amount the form accepts.
inline const rt::Decimal kMaxKwota = rt::Decimal::from_units(99999999999, 2);

struct Wpis {
  enum class Tryb { Nowy, Kopia, Edycja };
  Tryb tryb = Tryb::Nowy;
  std::string oper_kier = "s";  // the register's direction
  std::string dokument = "   ";
  std::string nr_dowodu;  // 50 (22 for an instalment type)
  std::string nr_kont = "     0";
  std::string kontrahent;  // short name
  std::string nazwa;       // the counterparty's name, shown beside the short name
  std::string waluta = "   ";
  std::string forma_plat, uwagi;
  rt::Decimal wartosc, wartosc_n, kw_podatku;
  rt::Date data_dok, data_plat, data_wpl, data_sp;
  std::string d_r, nr_d_r;  // the corrected document
  rt::Date data_zewn;       // its date
  // What the entry was when the form opened (blank for a new entry).
  struct Stary {
    std::string dokument = "   ", nr_dowodu, nr_kont, waluta, d_r, nr_d_r;
    rt::Date data_dok, data_sp;
    rt::Decimal wartosc;
  } stary;

  bool nowy_lub_kopia() const { return tryb != Tryb::Edycja; }
  std::string kier_() const;  // "Nal" / "Zob"
};

// Fills the context from the current DELMOTA entry (an edit or a copy), as the form opens it.
void wpis_z_biezacego(Wpis& w, Wpis::Tryb tryb);

// ---- field checks (each shows its own message when it refuses) ----
bool ok_data_wpl(const Wpis& w);
bool ok_daty(const Wpis& w);
// Needs DOKUMENT on the entry's type. A home-currency type turns any other code into "PLN"
// and refuses once.
bool spr_wal(Wpis& w);
// The symbol check of the form: accepted as typed when the type of the direction and of kind
// 1, 2 or 5 exists, else the type list; the number fitted to the accepted kind (22 for
// instalments, 50 otherwise). From F2/F3/F4 (czy_valid false) always the list.
bool dobry_d(bool czy_valid, Wpis& w, bool dopasuj_numer = true);
// True when the amount is within what the form accepts.
bool w_zakresie(const rt::Decimal& kwota);

// The corrected document of a correction: 0 to go back to the form, 1 to go on with
// d_r / nr_d_r / data_zewn filled (blank when the user skipped the basic document).
int Jaka_korekta(Wpis& w);

// The duplicate check of a copy: true lets the save go on.
bool ok_kop_dok(const Wpis& w);
// The number warning of a copy of a receivable; always true.
bool ok_kop_nr(const std::string& stary_nr, const std::string& nr);

// ---- saving ----
// The entry that holds the key the save would give the entry under the number `nr`: its
// DELMOTA record, or none. The key an edit keeps is its own and counts as free.
std::optional<uint32_t> zajmujacy_klucz(const Wpis& w, const std::string& nr);
// An entry never replaces another: tells the user which entry holds the key (symbol, number,
// counterparty, date and value) and that the form's entry cannot take its place.
void klucz_zajety(uint32_t rekord);
// The key is free (no message), or the user is told which entry holds it (false).
bool klucz_wolny(const Wpis& w, const std::string& nr);
// An edit that moves an entry to another counterparty takes its corrections along: true when
// none of their keys is held there, else the user is told which entry holds one (false).
bool korekty_wolne(const Wpis& w);
// An edit that moves an entry to another counterparty: true when no offset paid it nor a
// correction that follows it, else the user is told which offset to withdraw first (false).
bool kompensaty_wolne(const Wpis& w);

// Where the saving writes: the suite's writer and journal, or a test's recorder.
struct Zapisy {
  std::function<bool(const suite::DelmArgs&)> zapis_delm;
  std::function<bool(const std::vector<rt::Value>&)> do_efki;
  static Zapisy suite();
};
// Result of a save: back to the form (nothing written) or the form is left.
enum class PoZapisie { DoFormularza, Zapisano, Blad };
// Saves and posts the entry (DELMOTA and DOKUMENT open; DOKUMENT on the entry's type). A write
// that fails is reported naming the document and nothing is posted.
PoZapisie zapisz_wpis(Wpis& w, const Zapisy& z = Zapisy::suite());

}  // namespace settlement
