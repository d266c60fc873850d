// notes/druk.h: printing a stored interest note (Druk_note): the template's header, the
// calculation table or the parts report, the footer, in copies; the registration of a printed
// note in the register of transfers and demands.
// Not here: the template's codes (szablon_noty.h), the table rows (podglad.h), the parts
// report (raport.h).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "notes/szablon_noty.h"
#include "platform/rt/date.h"
#include "platform/rt/decimal.h"
#include "platform/suite/interest/czastki.h"

namespace notes {

// What the print dialog gathers.
struct UstawieniaDruku {
  rt::Date data_noty;
  std::string spr_prowadzi;
  int ile_kopii = 1;
  int szer_kol = 29;
};

// The four-field dialog for the note DELMOTA stands on; nullopt when left.
std::optional<UstawieniaDruku> dialog_druku();

// The registration title of the note entry DELMOTA stands on.
std::string tytul_rejestracji(int ile_dok, const rt::Decimal& nie_zapl);

// Prints the note DELMOTA stands on (KONTRAHE on its counterparty) from the template's parts
// with the dialog's settings (nullopt: the dialog was left), on the device the user chooses.
// A new note (`zapis`) printed with its parts, or not printed while dm_czastki is on, gets
// its parts section stored; the note is registered once, after a copy was printed, and a new
// note left unprinted (the dialog left, 0 copies, no copy out of the job) with zero totals.
// True when a device was chosen.
bool drukuj_note(const CzesciSzablonu& szablon, const std::vector<suite::CzastkiDokumentu>& czastki,
                 std::string_view oper_kier, bool zapis, const std::optional<UstawieniaDruku>& u);

// Druk_note(czastki, _oper_kier, zapis): the template, the dialog, the printing.
bool Druk_note(const std::vector<suite::CzastkiDokumentu>& czastki, std::string_view oper_kier,
               bool zapis);

}  // namespace notes
