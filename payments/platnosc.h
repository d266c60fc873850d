// payments/platnosc.h: the payment in progress (the screens' transaction), the writer of its
// rows (tworz_platnosci), the writing of a payment with the lowering of the paid entries
// (zapis_zapl) and the sums and lowering over several marked entries (getZaplaty,
// setZaplaty).
// Not here: the amount rules (kwoty.h), the exchange-rate difference (roznice.h), screens.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/rt/date.h"
#include "platform/rt/decimal.h"
#include "platform/suite/cash/kasa_dok.h"
#include "platform/suite/dictionaries/waluty.h"

namespace payments {

using Kwoty = std::optional<std::vector<rt::Decimal>>;

// The transaction of one payment, as the screens fill it.
struct Platnosc {
  std::string kier = "Nal";  // _kier_: "Nal" receivables, anything else payables
  rt::Date d_zapl;
  std::string forma_zapl;
  std::string dokument;  // symbol of the paid entry
  std::string nr_dowodu;
  rt::Date data_dok;
  std::string nr_kont;     // counterparty number
  std::string kontrahent;  // its short name
  std::string uwagi;
  std::string wal = "PLN";        // _wal_
  rt::Decimal wplata;             // amount still to apply
  rt::Decimal kwota;              // applied to the entry (written by zapis_zapl)
  rt::Decimal wartosc;            // home-currency amount for the book
  rt::Decimal kw_podatku;         // VAT part of a split payment
  int wybor = 0;                  // kind of document paid, 1..6
  std::vector<uint32_t> zaplaty;  // _Zaplaty_: DELMOTA records paid together
  bool czy_kasa = false;          // the payment comes from a cash or bank document
  // What the screens showed the single paid entry owing when the user typed the amount; an
  // amount above what it owes once held is then refused rather than carried or over-paid.
  std::optional<rt::Decimal> widziane;
  // A transfer order (printed or in a home-banking file) was made for the payment: its money
  // leaves the bank, so the payment's document is offered there first.
  bool przelewem = false;
  // Written by tworz_platnosci: each listed entry that got a row, with that row's record; and
  // the rate row and rate the payment was posted to the ledger at (empty when it was not
  // posted), which its exchange difference must take too.
  std::vector<std::pair<uint32_t, uint32_t>> wiersze_wpisow;
  std::string id_kursu_fk;
  rt::Decimal kurs_fk;
  int kurs_walut_fk = 3;  // which rate of that row: 1 kurs_wal_z, 2 kurs_wal_s, 3 kurs_sred
  // A payment booked from a cash or bank document: the rate row and rate its document is in
  // the ledger at, as its sending tells them (empty when it is not in the ledger).
  std::string id_kursu_dokumentu;
  rt::Decimal kurs_dokumentu;
  int kurs_walut_dokumentu = 3;

  std::string oper_kier() const { return kier == "Nal" ? "s" : "z"; }
};

inline bool przedplata(const std::string& dok) {
  return dok == "Po " || dok == "Pl ";
}

// What writing a payment's rows asks the user, answered before the change that writes them
// begins (pytania_platnosci), so that the rows it holds (the desk's, the document type's)
// are held for the length of the writes, never while a question waits for a key.
struct OdpowiedziPlatnosci {
  suite::KursWiersza kurs;      // a currency payment's rate (empty when none is taken)
  bool kurs_dokumentu = false;  // booked from a cash or bank document: `kurs` is the document's
  suite::PlanInkasa inkaso;     // the cash or bank document made with the rows
  bool do_fk = false;           // the rows are posted to the ledger
};
// Asks, in the order the writes would ask, what tworz_platnosci with the same arguments needs:
// the rate, where the amounts go and the desk and type, then the ledger question. Empty when
// the payment is refused (the user told, or an old rate turned down): nothing is to be written.
std::optional<OdpowiedziPlatnosci> pytania_platnosci(Platnosc& p, bool czy_kasa,
                                                     const rt::Decimal& kwot_zaplaty,
                                                     const std::string& dok, rt::Date data_zewn,
                                                     bool czy_przelew, const Kwoty& kwoty,
                                                     bool split_pay, rt::Decimal zapl_pod,
                                                     const Kwoty& aKwPodat);

// Writes the payment rows: one per listed entry (amounts from `kwoty`, else each entry's
// outstanding amount), or one row; a prepayment symbol always one prepayment row. All rows
// are appended before any is unlocked; when one cannot be, those appended are deleted again
// and the answer is false. Then, unless the payment comes from a cash or bank document, the
// cash document (INKASUJ) and the ledger posting (DO_EFKI) as the settings say, both of the
// total of the rows written. A document the desk or bank refuses, or whose locks stay held,
// refuses the payment whole (false, the user told, the rows taken back); only "Nie
// przesyl`ac`" and a configuration without documents leave a payment without one. With
// `odpowiedzi` (pytania_platnosci's, asked before the caller's unit) nothing is asked; without,
// the questions are asked first, before its own unit. Refusals are shown once the outermost
// unit has ended.
bool tworz_platnosci(Platnosc& p, bool czy_kasa, const rt::Decimal& kwot_zaplaty,
                     const std::string& dok, rt::Date data_zewn, bool czy_przelew,
                     const Kwoty& kwoty, const std::string& odnosnik, const std::string& vat_odn,
                     bool split_pay, rt::Decimal zapl_pod, const Kwoty& aKwPodat,
                     const OdpowiedziPlatnosci* odpowiedzi = nullptr);

// What a payment that stands names for the changes that follow it (its interest document):
// the paid document, or the marked ones, and the cash or bank document of the current
// PLATNOSC row, the payment's ("Zapl`ata dokumentu FV FV/36/2026 zostal`a zapisana\nwraz z
// dokumentem KP KP/25/2026").
std::string co_stoi_po_zaplacie(const Platnosc& p);
// What the change of a payment says of itself (db::Unit::describe) when it follows another
// already whole: the transfer order written to a bank file for it (`czy_przelew`), or the cash
// or bank document it is booked from (`czy_kasa`); empty when it stands by itself.
std::string opis_zaplaty(const Platnosc& p, bool czy_kasa, bool czy_przelew, bool przedpl);

// Applies one payment to the current DELMOTA entry or to the listed entries: the amount
// decision, the rows, the lowered outstanding amounts, then the follow-ups (book posting of
// paid interest, interest offer, exchange-rate difference). Every entry it lowers is held
// (semaphore, record lock) and read again before anything is decided; when one cannot be
// held, is deleted, or no longer owes an amount of the amount list (or, for the single entry,
// the typed amount while it owes less than `widziane`), nothing is written, the user is told
// and the answer is false. `tot_wplata` falls by what was applied.
bool zapis_zapl(Platnosc& p, bool czy_kasa, int dopusc, rt::Decimal* tot_wplata, bool czy_przelew,
                Kwoty kwoty, bool split_pay = false, bool spl_pay_zb = false,
                rt::Decimal zapl_podat = 0, const Kwoty& aKwPodat = std::nullopt);

// The refusal of an amount that a document no longer owes: another workstation paid it
// meanwhile; names the document and what it owes now.
void odmowa_zaplaconego(const std::string& dokument, const std::string& nr_dowodu,
                        const rt::Decimal& do_zaplaty);

// True when the payment date is after the due date of the paid entry, or of one listed entry
// (DELMOTA is left on the first late one).
bool daty_naliczac(const Platnosc& p);

// Sum of do_zaplaty over the listed entries (DELMOTA left on the last).
rt::Decimal getZaplaty(const std::vector<uint32_t>& zaplaty);
// Lowers each listed entry by its amount (and VAT when the VAT list is as long), or with a
// single amount sets every one to it; under each entry's record lock, which the caller
// holds or which is taken and kept. False when an entry could not be locked.
bool setZaplaty(const std::vector<uint32_t>& zaplaty, const std::vector<rt::Decimal>& ile,
                const Kwoty& ile_podat);
bool setZaplaty(const std::vector<uint32_t>& zaplaty, const rt::Decimal& ile,
                std::optional<rt::Decimal> ile_podat = std::nullopt);

}  // namespace payments
