// reports/letters.cpp: the checks of the letters' options form.
#include "reports/letters.h"

namespace reports {

std::string letter_options_check(const LetterOptions& o) {
  if (o.data_od.empty() || o.data_do.empty())
    return "Daty pocza`tkowa i kon`cowa nie moga` byc` puste !";
  if (o.data_do < o.data_od) return "Data pocza`tkowa jest wie`ksza nix` kon`cowa !";
  if (o.stan_data < o.data_od) return "Data \"Stan na dzien`\" jest mniejsza nix` pocza`tkowa !";
  if (o.szer_sym_dok < 0 || o.szer_nr_dok < 0)
    return "Szerokos`c` kolumny nie mox`e byc` mniejsza nix` ZERO!";
  if (o.d_wpl_od.empty() || o.d_wpl_do.empty())
    return "Daty wpl`ywu pocza`tkowa i kon`cowa nie moga` byc` puste !";
  if (o.d_wpl_do < o.d_wpl_od) return "Data wpl`ywu pocza`tkowa jest wie`ksza nix` kon`cowa !";
  if (o.stan_data < o.d_wpl_od)
    return "Data \"Stan na dzien`\" jest mniejsza nix` data pocza`tkowa wpl`ywu !";
  return "";
}

}  // namespace reports
