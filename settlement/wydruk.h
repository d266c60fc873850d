// settlement/wydruk.h: the printed lists of the payment views: the payments of one entry and
// the payment register, each a framed table with a total per currency ("PLN" first).
// Not here: the print device (platform/print).
#pragma once

#include <string>
#include <vector>

#include "platform/rt/date.h"
#include "platform/rt/decimal.h"

namespace settlement {

// The eleven frame characters of a printed table, by role.
struct RamkaDruku {
  char poz, pion, lg, gs, pg, ls, krz, ps, ld, ds, pd;
};
// Box-drawing characters of code page 852 with p_graf, plain ASCII otherwise.
RamkaDruku ramka_druku(bool graf);

// One printed table: its columns' headings and widths, and the lines built from them.
class TabelaDruku {
 public:
  struct Kolumna {
    std::string naglowek;  // display text (already through _P)
    int szerokosc;
  };
  TabelaDruku(RamkaDruku r, std::vector<Kolumna> k) : r_(r), k_(std::move(k)) {}
  std::string gora() const { return linia(r_.lg, r_.gs, r_.pg); }
  std::string rozdzielacz() const { return linia(r_.ls, r_.krz, r_.ps); }
  std::string dol() const { return linia(r_.ld, r_.ds, r_.pd); }
  std::string naglowki() const;
  // A row of cells, each padded (or cut) to its column's width.
  std::string wiersz(const std::vector<std::string>& komorki) const;

 private:
  std::string linia(char l, char s, char p) const;
  RamkaDruku r_;
  std::vector<Kolumna> k_;
};

// Totals per currency in order of first appearance, "PLN" always first.
class SumyWalut {
 public:
  SumyWalut() : waluty_{"PLN"}, sumy_{rt::Decimal(0).round(2)} {}
  void dodaj(const std::string& waluta, const rt::Decimal& kwota);
  const std::vector<std::string>& waluty() const { return waluty_; }
  const std::vector<rt::Decimal>& sumy() const { return sumy_; }

 private:
  std::vector<std::string> waluty_;
  std::vector<rt::Decimal> sumy_;
};

}  // namespace settlement

namespace settlement {

// Prints the payment view's list (the current TMPPLAT rows in date order) of the current
// DELMOTA entry: payments (`zaplaty`) or prepayments of the direction `kier`.
class TmpPlat;
void drukuj_liste_platnosci(TmpPlat& t, bool zaplaty, const std::string& kier);
// Prints the payment register from its first row under `prefix` (PLATNOSC in its current
// order): `kod` as Plat_przej takes it, `kontrahent` empty for all counterparties.
void drukuj_rejestr_platnosci(const std::string& prefix, const std::string& kod,
                              const std::string& kontrahent);

}  // namespace settlement
