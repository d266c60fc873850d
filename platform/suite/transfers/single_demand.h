// platform/suite/transfers/single_demand.h: the suite's single demand form: the demand data of one
// settlement entry gathered into its caller's private variables (_PRZYG) and printed from
// one of the demand templates "wezwanie.txt", "wezwani1.txt" .. "wezwani9.txt" (DRUK_W).
// Not here: choosing templates and dates (the demands' r_wezwanie), the template engine
// (platform/print/templates.h).
#pragma once

#include <string>

#include "platform/rt/value.h"

namespace suite {

// The template of menu item n: 1 "wezwanie.txt", 2..10 "wezwani1.txt".."wezwani9.txt";
// "wezwanie.txt" for any other value.
std::string demand_template_name(const rt::Value& n);

// The names of the private variables that _PRZYG fills, for its caller to declare.
extern const char* const kDemandVariables[15];

// Fills the variables of kDemandVariables from the current DELMOTA entry, its counterparty
// and the sender (suite/counterparties/nadawca.h): _zaklad the enterprise, _adres_z its
// address, _nip_z its tax number, _konto_z the account to pay to, _miasto the branch's town;
// false (nothing printable) when the entry, the counterparty or the branch is missing.
bool _PRZYG(bool z_delmoty);

// Prints the demand of the current entry on the open print job from template n (the fields
// "#01".."#19" of the demand templates, with the dates _d_zapl and _dat_ods of the caller):
// #01 the enterprise, #02 its address, #18 its tax number, #19 the account to pay to.
bool DRUK_W(bool z_delmoty, rt::Value& n);

// The demand to pay the interest of the current interest document, from its caller's
// _dokument and _nr_dowodu (the document the interest is for), _nr_kont (the counterparty),
// _wartosc (the interest), _d_zapl (its date) and ile_dni (the days late), printed from
// "wezw_ods.txt" on the device the user chooses; Esc there prints nothing. The sender as in
// DRUK_W: #01 the enterprise, #02 its address, #11 its tax number, #12 the account.
void WEZWANIE();

}  // namespace suite
