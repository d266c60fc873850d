// payments/wywolania.h: the procedures of other subsystems that payment entry calls by their
// registered names, and the settings it reads by name.
// Not here: the procedures themselves (the settlement documents provide DO_EFKI, Daj_stan,
// SA_ODSETKI, Ost_dok_noty, ODSETKI, KSIEGUJ).
#pragma once

#include <initializer_list>
#include <string_view>

#include "platform/rt/value.h"

namespace payments {

bool dostepna(std::string_view name);
// Calls a registered procedure; NIL when it is not registered.
rt::Value wywolaj(std::string_view name, std::initializer_list<rt::Value> args = {});
bool prawda(const rt::Value& v);

// A setting by name: its number (default when missing or not a number), logical or text.
int ustawienie_n(std::string_view name, int deflt = 0);
bool ustawienie_l(std::string_view name);
std::string ustawienie_c(std::string_view name);

}  // namespace payments
