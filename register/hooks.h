// register/hooks.h: the procedures of other subsystems that the register calls by name, and
// whether each is there. A key whose procedure is not registered is not bound and its key
// help is not offered; the subsystem that builds it binds it by registering the name.
// Not here: the register's own procedures (register.h).
//
// Calling conventions of the named procedures (arguments in the order given):
//   dodaj_nowy(new, lower browse, copy)      podl_plat(block answering Czy_w_nocie)
//   wysw_komp()  podl_kor()  obl_do_zapl()  View_note()  druk_komp(.F.)
//   PODL_ODSETKI(.T., direction)             SA_ODSETKI() -> logical
//   Ost_dok_noty(for a note, direction, currency) -> logical
//   Daj_stan(date, payments, corrections) -> number; `payments` is an array filled in place
//   Tworz_noty(counterparty, direction, noty, wart_noty, wart_zaplat, _wal_noty, _tryb_noty)
//     -> logical; the arrays are changed in place and the currency and the mode flag are
//     written back into the register's private variables `_wal_noty` and `_tryb_noty`
//   Druk_note(parts, direction, .F.)  daj_czastki() -> array or NIL  ustaldni(text) -> number
//   WEZWANIE() (reads the register's privates)  tworz_odsetki() -> logical
//   druk_przel(.F., record numbers)  Plat_przej(letter, counterparty)
//   View_przel(kind, direction, counterparty)
#pragma once

#include <initializer_list>
#include <string_view>

#include "platform/rt/value.h"

namespace reg {

namespace proc {
inline constexpr const char* kDodajNowy = "dodaj_nowy";
inline constexpr const char* kPodlPlat = "podl_plat";
inline constexpr const char* kWyswKomp = "wysw_komp";
inline constexpr const char* kPodlKor = "podl_kor";
inline constexpr const char* kOblDoZapl = "obl_do_zapl";
inline constexpr const char* kViewNote = "View_note";
inline constexpr const char* kDrukKomp = "druk_komp";
inline constexpr const char* kPodlOdsetki = "PODL_ODSETKI";
inline constexpr const char* kSaOdsetki = "SA_ODSETKI";
inline constexpr const char* kOstDokNoty = "Ost_dok_noty";
inline constexpr const char* kDajStan = "Daj_stan";
inline constexpr const char* kTworzNoty = "Tworz_noty";
inline constexpr const char* kDrukNote = "Druk_note";
inline constexpr const char* kDajCzastki = "daj_czastki";
inline constexpr const char* kUstalDni = "ustaldni";
inline constexpr const char* kWezwanie = "WEZWANIE";
inline constexpr const char* kTworzOdsetki = "tworz_odsetki";
inline constexpr const char* kDrukPrzel = "druk_przel";
inline constexpr const char* kPlatPrzej = "Plat_przej";
inline constexpr const char* kViewPrzel = "View_przel";
}  // namespace proc

bool bound(std::string_view name);
// Calls a registered procedure (the caller has checked bound()).
rt::Value call(std::string_view name, std::initializer_list<rt::Value> args = {});
// True when the answer is the logical true.
bool truthy(const rt::Value& v);

}  // namespace reg
