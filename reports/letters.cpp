// reports/letters.cpp: the checks of the letters' options form and the frame of the letters'
// table, built from the options alone.
#include "reports/letters.h"

#include "platform/rt/text.h"
#include "platform/suite/start/framechars.h"

namespace reports {

// The checks run in a fixed order and the first failure's message is returned; an empty string
// means every check passed. The state date may not precede either start date, and column widths
// may be zero but not negative.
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

LetterChars letter_chars() {
  LetterChars z;
  suite::ini_moj_nak(z.lzg, z.lzd, z.l1, z.poz1, z.pion, z.rlz, z.rpz1, z.rlz2, z.rpz, z.dz2,
                     z.dz1);
  return z;
}

// Symbol and number appear only with a positive width, and the current-remaining column only with
// druk_pozostalo. The others always appear with fixed widths. letter_print's table_line relies on
// this same sequence.
std::vector<LetterColumn> letter_columns(const LetterOptions& o) {
  using C = LetterColumn;
  std::vector<C> c;
  c.push_back({C::Position, 6, "Poz.", " "});
  if (o.szer_sym_dok > 0) c.push_back({C::Symbol, o.szer_sym_dok, "Dk", " "});
  if (o.szer_nr_dok > 0) c.push_back({C::Number, o.szer_nr_dok, "Numer", "dokumentu"});
  c.push_back({C::DocDate, 10, "Data", "dok."});
  c.push_back({C::Currency, 3, "Wal", "uta"});
  c.push_back({C::Value, 18, rt::_P("Wartos`c`"), rt::_P("dokumentu")});
  c.push_back({C::Remaining, 18, rt::_P("Pozostal`o do zapl`."), rt::_P("(na wybrany dzien`)")});
  if (o.druk_pozostalo)
    c.push_back({C::RemainingNow, 18, rt::_P("Pozostal`o do zapl`."), rt::_P("(biex`a`ca)")});
  c.push_back({C::Due, 10, "Data", rt::_P("pl`at.")});
  return c;
}

namespace {

// A rule over every cell: `first`, inner width + 2 times `fill` per cell, `joint(i)` between
// cell i and the next, `last`.
template <typename Joint>
std::string rule(const std::vector<LetterColumn>& cols, const LetterChars& z,
                 const std::string& first, Joint joint, const std::string& last) {
  std::string s = first;
  for (size_t i = 0; i < cols.size(); ++i) {
    // Each cell takes its width plus 2 fill characters, matching the two spaces table_line puts
    // around a cell's text.
    s += rt::REPLICATE(z.poz1, cols[i].width + 2);
    s += i + 1 < cols.size() ? joint(i) : last;
  }
  return s;
}

std::string heading(const std::vector<LetterColumn>& cols, const LetterChars& z, bool second) {
  std::string s;
  for (const LetterColumn& c : cols)
    s += z.pion + " " + rt::PADC(rt::LEFT(second ? c.h2 : c.h1, c.width), c.width) + " ";
  return s + z.pion;
}

}  // namespace

LetterFrame letter_frame(const LetterOptions& o, const LetterChars& z) {
  const std::vector<LetterColumn> cols = letter_columns(o);
  LetterFrame f;
  f.tytul[0] = rule(
      cols, z, z.rlz, [&](size_t) { return z.lzg; }, z.rpz1);
  f.tytul[1] = heading(cols, z, false);
  f.tytul[2] = heading(cols, z, true);
  // tytul[3] is the separator rule that Uzg_salda prints between rows and before the sums.
  f.tytul[3] = rule(
      cols, z, z.dz2, [&](size_t) { return z.l1; }, z.dz1);
  // The cross stands where the attachment box below ends, after the currency cell.
  f.stopka[0] = rule(
      cols, z, z.dz2,
      [&](size_t i) { return cols[i].kind == LetterColumn::Currency ? z.l1 : z.lzd; }, z.rpz);
  // The box width grows by a column's width plus 3 for each optional column. Symbol width 4 and
  // number width 15 give 25 + 7 + 18 = 50.
  int l = 25;
  if (o.szer_sym_dok > 0) l += o.szer_sym_dok + 3;
  if (o.szer_nr_dok > 0) l += o.szer_nr_dok + 3;
  const int w = static_cast<int>(f.stopka[0].size());
  f.stopka[1] =
      z.pion + " " + rt::PADR(rt::_P("Zal`a`cznik Nr ... do spr. finansowego"), l) + " " + z.pion;
  // The dotted signature field fills the rest of the footer width: with a 150-character rule and l
  // 50, it is 150 - 54 - 2 = 94 dots wide.
  const int dots = w - (l + 4) - 2;
  f.stopka[2] = z.rlz2 + rt::REPLICATE(z.poz1, l + 2) + z.rpz + " " +
                rt::PADC(rt::LEFT(rt::_P(" Data - piecza`tka, podpisy "), dots), dots, '.');
  return f;
}

}  // namespace reports
