// offsets/kompensata.h: the rules of an offset that run without a screen: the list of chosen
// documents, their consumption order, the writing of an offset under locks, the document
// table and amount text of the printout, and the value slots of its template.
// Not here: the dialogs (the marking list, the offset dialog, the copies question), which
// gather input and call these; the public entry points (offsets.h).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/rt/date.h"
#include "platform/rt/decimal.h"
#include "platform/rt/value.h"

namespace offsets {

// One chosen document of one side. `kwota` is the outstanding amount when marked; the
// carrying out overwrites it with the amount offset on the document, the reprint fills it
// from the payment row.
struct Dok {
  std::string symbol;  // 3
  std::string numer;   // 50
  rt::Decimal kwota;
  std::string waluta;  // 3
  rt::Date data;
  std::string kier;  // "s" receivable, "z" payable
  bool operator==(const Dok&) const = default;
};
using Lista = std::vector<Dok>;

// The six-value element as the runtime's arrays hold it, and back.
rt::Value do_tablicy(const Dok& d);
rt::Array do_tablicy(const Lista& l);
Lista z_tablicy(const rt::Array& a);

// The consumption order: negative amounts first, most negative first (taken in full, they
// enlarge what the rest gets); then the others by document date, oldest first. Stable, so
// ties keep the marking order.
Lista kmp_asort(Lista l);

// ---- marking ----

// One listed entry of a counterparty and direction: its element and its display line.
struct Pozycja {
  Dok dok;
  std::string linia;  // 65 characters, the mark in the last two
};
// The open entries (do_zaplaty not 0) of a counterparty in one direction, in DELMOTA's
// one-counterparty order by document date; only those in `waluta` when it is not empty.
// `sa_wpisy` tells whether the counterparty has any entry in that direction at all.
// Reads the open DELMOTA area; its order and row are put back.
std::vector<Pozycja> otwarte_dokumenty(const std::string& kontrahent, const std::string& kier,
                                       const std::string& waluta, bool* sa_wpisy = nullptr);
// The display line of an entry, marked or not; the heading line of the list.
std::string linia_dokumentu(const Dok& d, bool zaznaczony);
std::string naglowek_listy();
bool zaznaczona(const std::string& linia);
// The marker character of the list (the frame library's "*").
std::string znacznik();
// Check mode of the marking: true when every element of `poprzednie` is still listed with
// the same symbol, number, amount, currency and date.
bool wybor_aktualny(const Lista& poprzednie, const std::vector<Pozycja>& lista);

// ---- field checks ----

// The number offered for an offset symbol: the number of the receivables-side entry with
// that symbol that is last by document date, else "1" right-aligned in 50.
std::string ostatni_numer(const std::string& symbol);
// True when an entry of either side with this symbol and number exists.
bool numer_zajety(const std::string& symbol, const std::string& numer);
// The number after `numer` in its own series: the run of digits that counts (not one that
// reads as a year, where another run can count; else the one most numbers of the symbol
// share the rest with; else the first) goes on after the highest number of the series
// that a receivables-side entry of the symbol holds: KOM/2/2026 is followed by KOM/3/2026,
// 7 by 13 when 12 is taken. A number without digits goes on in the series of numbers of
// digits alone. Aligned as `numer` is (right-aligned when it starts with a blank).
std::string nastepny_numer(const std::string& symbol, const std::string& numer);

// ---- carrying out ----

struct Kompensata {
  rt::Date data_komp;
  std::string komp1, nrkomp1;  // symbol and number of the offset document
  std::string kontr1, kontr2;  // receivables and payables counterparties
  Lista tab_dok1, tab_dok2;
  rt::Decimal kwota;
  std::string waluta;
  std::string for_plat, uwagi;
  // The number is the one the dialog offered, not one the user typed: the carrying out
  // chooses it itself, after the highest number taken, when the offer is taken.
  bool numer_oferowany = false;
};

enum class Wynik {
  Zapisana,     // written (and printed and posted)
  Zajety,       // a document, or the numbering of the symbol, is held elsewhere: nothing written
  Zmienione,    // a document changed or went since it was marked: nothing written
  BladZapisu,   // a row could not be appended: what was written is undone
  NumerZajety,  // the typed number has been taken meanwhile: nothing written
  BezKursu,     // the user turned down the old rate the posting would take: nothing written
  OdmowaFk,     // the ledger journal refused the posting: nothing written
};
struct WynikKompensaty {
  Wynik wynik = Wynik::Zapisana;
  std::vector<std::string> komunikat;  // what to tell the user (stored text), empty when written
};

// What prints the written offset while its locks are held: the receivables and payables
// lists in consumption order, each element's amount the amount offset on it.
using Drukuj = std::function<void(const Kompensata&)>;

// Writes the offset: takes the numbering of the offset symbol (the lock of its document type
// row) and confirms the typed number is free, or chooses the next one for an offered number;
// locks the chosen entries (receivables first) and reads them again, so that an entry paid,
// changed or deleted since it was marked is reported and nothing written; appends the two
// offset entries, one payment row per document with the amount spread in consumption order,
// lowers the documents' outstanding amounts and posts (DO_EFKI) when the settings say so, all
// in one unit, lets the numbering go once the rows are written, prints through `drukuj`, and
// releases every lock and semaphore on every way out. DELMOTA and PLATNOSC must be open. On success
// `k`'s lists hold what was printed and `k.nrkomp1` the number written.
WynikKompensaty wykonaj_kompensate(Kompensata& k, const Drukuj& drukuj);

// ---- printout ----

// An amount as "1 234 567.89" (groups of three, minus before the first digit); a value that
// is not a number is 0. With a width the value is first rounded as STR(v, width, decimals).
std::string Format_liczb(const rt::Value& liczba, int wielkosc = -1, int po_przecinku = -1);
// The printed table of one side's documents, 80 characters a line.
std::vector<std::string> tabela_dok(const Lista& l);
// The template's 86 values; false when a counterparty or the branch is missing. Beside the
// parties (30-45, 50-65) and the branch (70-86) the sender stands in 7-11: the enterprise's
// name, street with its numbers, postal code and town, tax number, and the branch's name
// when it is not the enterprise's. Postal codes are written 00-950.
bool przygotuj_hashe(rt::Array& hashe, const std::string& kontr1, const std::string& kontr2,
                     const std::string& symbol, const std::string& numer, rt::Date data,
                     const rt::Decimal& kwota, const std::string& uwagi, const Lista& tab_dok1,
                     const Lista& tab_dok2);
// "kompens1.txt" for one counterparty, "kompens2.txt" for two; from the enterprise
// directory when it is there, else the bare name (the installation directory).
std::string sciezka_wzorca(const std::string& kontr1, const std::string& kontr2);
// Prints the offset document: copies question (unless czy_generator), device choice and
// job (unless czy_generator), the template once per copy. A missing counterparty or branch
// is told to the user and nothing is printed. True when the printout was handed to the device.
bool wydrukuj_kompensate(const std::string& kontr1, const std::string& kontr2,
                         const std::string& symbol, const std::string& numer, rt::Date data,
                         const rt::Decimal& kwota, const std::string& uwagi, const Lista& tab_dok1,
                         const Lista& tab_dok2, bool czy_generator);

}  // namespace offsets
