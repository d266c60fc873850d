// platform/suite/cash/kasa_dok.h: the suite's cash and bank documents: the number check of a new
// document (SPR_KASA), the balance check of a payout (K_SPR_STAN), the payment-type choice
// from the catalogue lines (KAS_SPR_DOK), the locked numbering and save of a new document
// with its balance (zapisz_nowy_dok), and the cash document of a payment (INKASUJ).
// Not here: the entry form and the browse of a desk's documents (the cash subsystem).
//
// A desk is a KASA row (typ "k" cash desk, "b" bank); its documents are KASA_OBR rows whose
// direction is their type's side in DOKUMENT ("s" receipt, "z" payout).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rt/date.h"
#include "platform/rt/decimal.h"
#include "platform/suite/postings/postings.h"

namespace db {
class WorkArea;
}

namespace suite {

// True when no document of the current enterprise and branch, in any desk, carries that
// symbol and number text dated in the same year. An empty text is refused; a refusal is
// shown with the number.
bool SPR_KASA(const std::string& symbol, const std::string& tekst, rt::Date data,
              bool komunikat = true);

// A move of the current desk's balance on a day: plus for money in, minus for money out.
struct RuchStanu {
  rt::Date data;  // empty: after every document (the stored balance alone)
  rt::Decimal kwota;
};
// What moves leave of the current cash desk (the KASA row) at the end of each day from the
// first day they lower it on. A day's balance is the stored `stan` less the documents dated
// after that day, so that a back-dated payout is weighed against the day it is booked on and
// every later day, as the cash report shows them. A bank account is never refused.
struct StanDzienny {
  bool wystarczy = true;  // no such day goes below zero
  rt::Decimal najnizszy;  // the lowest balance of those days before the moves
  rt::Date od;            // the first day the moves lower
};
StanDzienny stan_po_zmianie(const std::vector<RuchStanu>& ruchy);

// A document's move of its desk's balance (stan by its amount, vat_stan by its VAT part):
// receipts (oper_kier "s") plus, payouts ("z") minus, other types none.
rt::Decimal ruch_dokumentu(const std::string& oper_kier, const rt::Decimal& kwota);
// The refusal's lines, naming the lowest balance: a payout's own words, else that the
// balance would go below zero.
std::vector<std::string> odmowa_stanu(const StanDzienny& s, bool wyplata);

// Whether the current desk (the KASA row) can take a document of `kwota` of that type dated
// `data`: a cash desk never goes below zero on that day or any later day (stan_po_zmianie),
// told with the lowest balance; for an edit (`nowy` false) the current KASA_OBR row leaves
// its old day and amount for the new ones.
bool K_SPR_STAN(bool nowy, const rt::Decimal& kwota, const std::string& symbol,
                bool komunikat = true, rt::Date data = rt::Date());
// K_SPR_STAN's refusal as its lines, shown by nothing (empty when the desk takes the
// document): for a writer that holds the desk's locks, which tells it once they are gone,
// so that no other workstation waits on a message.
std::vector<std::string> odmowa_srodkow(bool nowy, const rt::Decimal& kwota,
                                        const std::string& symbol, rt::Date data);

// A payment type from the catalogue lines (the symbol at positions 2-4). With `wybor` the
// lines are offered for a choice and the chosen symbol goes into `symbol`; otherwise
// `symbol` is checked against them, and a symbol that no line carries (an empty one too) has
// the lines offered in the same way. For an accepted type: its side, nr_dow_os + 1 and its
// template (from DOKUMENT of the current enterprise and branch). False when the choice is
// left, or there are no lines.
bool KAS_SPR_DOK(bool wybor, std::string& symbol, std::string& oper_kier, int64_t& numer,
                 std::string& szablon, const std::vector<std::string>& linie);

// A new document to be numbered and saved in a desk.
struct NowyDokKasowy {
  uint32_t kasa_rec = 0;  // the desk's KASA record
  std::string dokument;   // type symbol
  int64_t numer = 0;      // proposed running number
  std::string nr_dowodu;  // the number text; empty: built from `numer` by the type's template
  // The number is chosen under the lock: from the type's last number (or `numer` when that
  // is higher) up to the first free one. Otherwise `numer` / `nr_dowodu` is confirmed as it is.
  bool kolejny_numer = false;
  int czekaj_ms = 0;  // how long the locks are waited for; 0: the usual wait
  rt::Date data_ksg;
  std::string kontrahent;
  rt::Decimal kwota;
  rt::Decimal pln;
  std::string dok_zewn, nr_zewn;
  rt::Date data_zewn;
  std::string tresc, uwagi;
  bool split_pay = false;
  rt::Decimal kwota_vat;
  std::string status1 = "N", status2 = "N", status3 = "N";
};

enum class WynikDok {
  zapisany,
  numer_zajety,   // the number is used (also under the lock, after the retries)
  brak_blokady,   // the numbering, the desk or the type could not be locked
  brak_srodkow,   // K_SPR_STAN refused
  za_duza_kwota,  // an amount does not fit its field
  blad_numeru,    // the template built no number (over 50 characters)
  blad_zapisu,    // the row could not be appended
  kasa_usunieta,  // the desk's row was deleted on another workstation
  split_w_kasie,  // a split payment or a VAT part for a cash desk, which keeps no VAT account
};

// The refusal of a split payment (or a VAT part) for a cash desk: it is paid by bank transfer
// only, and a desk keeps no VAT balance.
std::vector<std::string> odmowa_split_w_kasie();

// The refusal of a save into a desk deleted on another workstation, naming it by its kind
// ("k" desk, "b" bank) and short name.
std::string kasa_usunieta_tekst(std::string_view typ, std::string_view skrot);

// Numbers and saves a new document: a split mark or VAT part only in a bank; the desk's row and
// the type's row locked, then KASA_OBR's key lock, the number chosen or confirmed under it, the
// balance checked, nr_dow_os raised (never lowered), the row appended whole and the desk's stan /
// vat_stan / data_ksg moved; all locks released together. Nothing is written unless every step
// succeeds. On success the record number, the number and its text are given back; KASA_OBR stands
// on the new row.
struct ZapisanyDok {
  WynikDok wynik = WynikDok::blad_zapisu;
  uint32_t recno = 0;
  int64_t numer = 0;
  std::string nr_dowodu;
  std::vector<std::string> odmowa;  // brak_srodkow: the refusal's lines, for the caller to show
};
ZapisanyDok zapisz_nowy_dok(const NowyDokKasowy& d);

// The cash or bank document of a payment (the 20 positions of the suite's call; unused
// positions have no field).
struct InkasujArgs {
  std::string rodzaj;      // 1 "k" or "b"; empty (NIL): decided by dm_kasa
  int dm_kasa = 1;         // 2: 1 ask, 2 make none
  std::string waluta;      // 3
  std::string kier;        // 4 "s" or "z"
  rt::Date data;           // 5
  std::string kontrahent;  // 6
  rt::Decimal kwota;       // 7
  std::string dokument;    // 8 symbol of the paid document
  std::string nr_dowodu;   // 9 its number
  rt::Date data_zewn;      // 10 its date
  std::string tytul;       // 11 title; empty: "Zapl`ata za dokument: " + symbol + number
  int przelew = 1;         // 15: 2 when paid by transfer
  bool split_pay = false;  // 18
  rt::Decimal kw_podatku;  // 19
  // The rate a document in a currency desk takes its PLN value (`pln`) at: in, a rate above 0
  // to use (the payment's posting rate); out, the rate used. Not given, or 0: the rate of
  // the day before `data`, as a payment's posting takes it.
  rt::Decimal* kurs = nullptr;
  // The amounts of the payment rows the document pays, when it pays several documents: its
  // PLN value is then the sum of theirs, each converted as its own posting converts it, so
  // that the document holds what the ledger holds for it. Empty: `kwota` converted once.
  std::vector<rt::Decimal> czesci;
  // The document's remarks.
  std::string uwagi;
  // A line added to the message of a document the desk refuses: what became of the caller's
  // own change (a payment says that it was not recorded).
  std::string skutek_odmowy;
  // Called with the refusal's lines before they are shown: a caller whose change the refusal
  // undoes takes its rows back here, so that none stands on disk while the user reads.
  std::function<void(const std::vector<std::string>&)> przed_odmowa;
};
// What became of a payment's cash document.
enum class Inkaso {
  zapisany,       // the document was made
  bez_dokumentu,  // none wanted, or none the configuration can make (no desk of the currency,
                  // no type for it): the user was told when a document was asked for
  odmowa,         // the desk refused it (lack of cash, a desk deleted, no free number, a failed
                  // write): the user was told; a payment is then refused whole
  zablokowany,    // the desk's documents stayed locked by other workstations' saves past the
                  // wait: nothing was written and nothing shown; a payment is then refused whole
};
// What a payment's cash or bank document needs to be asked, answered before the change that
// writes it begins, so that no workstation waits on the desk's or the type's rows while the
// user answers: where the money goes ("Kwoty przesyl`ac` do:"), which desk, which type of the
// side the money goes, and a currency desk's rate.
struct PlanInkasa {
  bool dokument = false;  // a document is to be made; false: none wanted or none can be (told)
  uint32_t kasa_rec = 0;  // the desk's KASA record
  std::string rodzaj;     // "k" or "b"
  std::string skrot;      // the desk's short name, for its messages
  std::string symbol;     // the document's type
  std::string kier;       // the side the type was chosen for ("s" or "z")
  rt::Decimal kurs;       // a currency document's rate; 0: none found (told), its value then 0
};
// Asks what the document of `a` needs (the user is told at once of a desk or type missing, or
// a rate not found). Asks nothing when `a.kwota` is 0.
PlanInkasa plan_inkasa(const InkasujArgs& a);
// Makes the planned document without asking anything: a refusal is shown once the caller's
// unit has ended. The record number of the document made goes into `dokument` when given.
Inkaso inkasuj(const InkasujArgs& a, const PlanInkasa& plan, uint32_t* dokument = nullptr);
// Asks, then makes the document: for a caller outside any unit.
Inkaso inkasuj(const InkasujArgs& a, uint32_t* dokument = nullptr);
// A payment's document whose posting to the ledger went through with the payment's (made
// with `status1` "N"): marked as sent, so that sending it again asks first. False when the
// row is gone or stays locked by another workstation.
bool oznacz_przeslany_fk(uint32_t dokument);
// A document a payment is booked from (sent to the settlement register): marked as sent by the
// payment's unit, before its rows, so that the document reads sent exactly while they stand.
// False when the row is gone or stays locked by another workstation.
bool oznacz_przeslany_delm(uint32_t dokument);
// True when a document was made; a document kept out by other workstations is told as such.
bool INKASUJ(const InkasujArgs& a);
// How long a payment's cash document waits for the desk's documents that other workstations
// are saving (milliseconds; 0 puts back the usual 30 s). For tests.
void set_czekaj_na_dokument_ms(int ms);

// A payment and its cash or bank document are deleted each in its own table; before either
// is deleted its question names what stays of the other half (empty: nothing). For the
// current KASA_OBR row: the payments it made or was made by, and its posting when it was sent
// to the ledger. For the current PLATNOSC row: the documents it made or came from, and their
// posting.
std::vector<std::string> co_zostaje_po_dokumencie(db::WorkArea& obr);
std::vector<std::string> co_zostaje_po_zaplacie(db::WorkArea& plat);
// What the deletion of the current PLATNOSC row does in the ledger, for every road that
// deletes a payment: a payment made together with a cash or bank document that stays, marked
// sent to the ledger, was posted by the document's one posting, which stays with the document;
// so it does when that document was deleted at the desk since, which left its posting in the
// ledger; any other payment takes its own posting back out with it. Its exchange difference is the
// payment's settlement of its entry and goes with it either way. Read under the deletion's
// locks by its writer (WYCOFAJ_ZAPLATE_FK), and by its question through pytanie_o_zaplate.
UsuwanaZaplata usuwana_zaplata(db::WorkArea& plat);
// The question's lines before the current PLATNOSC row is deleted: co_zostaje_po_zaplacie,
// then what its posting and exchange difference do, by usuwana_zaplata.
std::vector<std::string> pytanie_o_zaplate(db::WorkArea& plat);

// Whether a payment row's symbol is a prepayment's: "Po ", "Pl " or a type of the prepayment
// kind. A prepayment pays no document.
bool symbol_przedplaty(const std::string& dokument);
// The title of a prepayment's money, in display letters: its cash document's content and the
// title of its transfer order, printed or in a bank file, whichever road prepared it (the
// prepayment kind, or the rest of a payment made a prepayment), since it pays no document
// that a title could name.
std::string tytul_przedplaty();

// The payment's title texts, in display letters (as stored): four texts, the first the words
// "Zapl`ata za dokumenty:", the fourth listing the paid documents ("FV 12/2026, FV 13/2026") of the
// DELMOTA records given; GETZACO_tekst joins those that are not blank.
std::vector<std::string> GETZACO(const std::vector<uint32_t>& zaplaty);
std::string GETZACO_tekst(const std::vector<uint32_t>& zaplaty);

// The external fiscal link is not part of this program: TTR_INI leaves it off (ttr_init
// false, ttr_wlacz 0), so no list of paid records is ever handed on.
void TTR_INI(bool wlacz = false);

// The running total of the spreading list on its status line, before the list's keys.
void OP_SUMA(const rt::Decimal& suma);

}  // namespace suite
