// platform/suite/counterparties/nadawca.h: how a printed form writes a place and names its
// sender: the postal code as "00-950", a street with its house and flat numbers, and the
// sender itself, the current enterprise with its address, tax number and bank account, and
// the current branch.
// Not here: the forms and their values (each form's filler), the JPK file's own address form.
#pragma once

#include <string>
#include <string_view>

namespace suite {

// "00950" as "00-950"; any other text (a code stored with its hyphen, a foreign one) trimmed.
std::string kod_pocztowy(std::string_view kod);
// The postal code and the town: "00-950 Warszawa"; either may be empty.
std::string kod_i_miasto(std::string_view kod, std::string_view miasto);
// A street with its numbers: "Przemysl`owa 34/5", "Przemysl`owa 34"; an empty flat number
// leaves no "/", an empty street only the numbers.
std::string ulica_z_numerem(std::string_view ulica, std::string_view nr_d, std::string_view nr_m);

// Who a printed form of the current enterprise and branch (p_przds, p_zkld) comes from. The
// enterprise's name, address and tax number are its row of PRZEDS in the installation; a
// part the enterprise lacks (no row, an empty field) is the branch's from ZAKLAD. The account
// is the branch's first one, else the enterprise's. All texts trimmed, code page 852.
struct Nadawca {
  std::string nazwa;       // the enterprise
  std::string zaklad;      // the branch's name
  std::string ulica;       // street with its numbers
  std::string kod_miasto;  // "00-950 Warszawa"
  std::string nip;         // as printed (DAJ_NIP)
  std::string bank, konto;
  // The enterprise followed by its branch ("Firma Sp. z o.o., Centrala Warszawa"); one of
  // them alone when the other is empty or the same.
  std::string nazwa_z_zakladem() const;
};
// Reads PRZEDS and ZAKLAD, each borrowed with its order and row put back.
Nadawca nadawca();

}  // namespace suite
