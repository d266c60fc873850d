// platform/suite/postings/postings.h: posting to the ledger and to the revenue-and-expense book
// without a ledger program: DO_EFKI writes the journal FK_DZIEN, KSIEGUJ the book KSIEGA; JAKI_OPIS
// asks for the book description, DAJ_SZCZ gives the posting detail (none here).
// Not here: the book posting dialog of payment entry (pytaj_do_ksieg), the decision whether to
// post (the callers' settings).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/workarea.h"
#include "platform/rt/date.h"
#include "platform/rt/decimal.h"
#include "platform/rt/value.h"

namespace suite {

// DO_EFKI with its 15 or 20 arguments as the callers pass them (positions 13 to 15: NIL or
// p_zkld, NIL, direction; 16 to 20: former symbol, number and date, currency, value). Appends
// one journal row with every argument, the private amounts _wartosc, _wart_wpl, _wart_wyp,
// _vat_wart, _vat_wyp, _vat_wpl (0 when absent), the payment row the posting answers for
// (_platnosc, its PLATNOSC record; 0 when absent), the operator and the time. Never touches
// DELMOTA. True when the row was written; false (after a message) when the journal cannot be
// opened or appended to.
bool DO_EFKI(std::span<const rt::Value> args);

// What the journal holds for one document of a counterparty: the sums of its rows (PLN from
// the private amount `_wartosc`, the currency value from position 20). A move to a new symbol
// or number is posted as the former document's reversal, the new one's posting and a row that
// names both (positions 16 to 18 given) with no amount. Such a row written earlier carried the
// former PLN value reversed at position 20, and is read as it was written: its PLN value for
// the new document, its position 20 for the former one's PLN, no currency for either. The
// cash-flow and VAT amounts are summed over the document's own rows.
struct ZaksiegowaneFk {
  rt::Decimal pln;
  rt::Decimal wal;
  rt::Decimal wpl, wyp, vat_wart, vat_wyp, vat_wpl;
};
// Amount by amount; zerowe when every one is 0.
ZaksiegowaneFk operator+(const ZaksiegowaneFk& a, const ZaksiegowaneFk& b);
ZaksiegowaneFk operator-(const ZaksiegowaneFk& a, const ZaksiegowaneFk& b);
bool zerowe(const ZaksiegowaneFk& z);
ZaksiegowaneFk ZAKSIEGOWANE_FK(std::string_view kontrahent, std::string_view dokument,
                               std::string_view nr_dowodu);
// The same for several documents, in their order, in one pass over the journal (which has no
// order by document, so each pass reads it whole).
struct DokumentFk {
  std::string kontrahent, dokument, nr_dowodu;
};
std::vector<ZaksiegowaneFk> ZAKSIEGOWANE_FK(const std::vector<DokumentFk>& dokumenty);

// What the standing posting of a settlement document under a counterparty names: the document
// it was posted against (itself; for a correction the document it corrects) and that one's
// date, as its latest rows give them that no reversal has netted to nothing; none when nothing
// stands. A reversal names the same, so the ledger takes it back from where it was posted.
struct NazwaFk {
  std::string dok_r, nr_dow_r;
  rt::Date data_r;
};
std::optional<NazwaFk> NAZWA_W_FK(std::string_view kontrahent, std::string_view dokument,
                                  std::string_view nr_dowodu);

// The ledger's questions of a deletion (dm_fk 2), asked before its change begins: `proba` runs
// the reversals the change will make (WYCOFAJ_FK, WYCOFAJ_ZAPLATE_FK, WYCOFAJ_ROZNICE_FK,
// WYCOFAJ_KOMPENSATE_FK) as a rehearsal that asks each question they meet and writes nothing;
// while the object lives, the same reversals inside the change take those answers instead of
// asking, each answer once and in the order asked, so that the change waits for no one. A reversal
// whose question the rehearsal never met (the journal changed meanwhile) posts nothing and answers
// false: it is posted by hand.
class PytaniaWycofania {
 public:
  explicit PytaniaWycofania(const std::function<void()>& proba);
  ~PytaniaWycofania();
  PytaniaWycofania(const PytaniaWycofania&) = delete;
  PytaniaWycofania& operator=(const PytaniaWycofania&) = delete;
};

// A deleted settlement document taken back out of the ledger: when the settings post to it
// (p_fk, and dm_fk below 3 or dm_dodfk; with dm_fk 2 after the question), what the journal
// holds for the document is posted reversed, naming what its posting named (NAZWA_W_FK).
// Nothing is posted, and nothing asked, when the document nets to 0. Every amount the journal holds
// for it (PLN, currency, cash flows, VAT) is reversed. True unless a posting due failed.
bool WYCOFAJ_FK(std::string_view kontrahent, std::string_view dokument, std::string_view nr_dowodu,
                rt::Date data_dok, std::string_view waluta);

// A payment row as its own posting names it: the journal row of a payment leaves `dokument`
// and `nr_dowodu` blank and names the paid entry (or "Po "/"Pl " for a prepayment) in `dok_r`
// and `nr_dow_r`, under the counterparty, with the payment date as `data_dok`, and the row
// itself (its PLATNOSC record) in `platnosc`, as its exchange difference does.
struct ZaplataFk {
  std::string kontrahent, symbol, numer, waluta;
  rt::Date data_zapl;
  rt::Decimal kwota;  // in the row's currency
  // The row's PLATNOSC record: its posting and its exchange difference are the ones that name
  // it, whatever the row's form, remark, day and amount; a row no posting names has none.
  uint32_t rekord = 0;
  // Postings written before they named their row are told as then: a row the payment screen
  // posted has one posting of its own under its entry's key (`wlasny_dekret`); a row a cash or
  // bank document's sending wrote has none, its document's posting is its. The open postings of
  // one day and amount that name no row answer, in the journal's order, each for one of the rows
  // of that entry, day and amount that have one, stand and are named by no posting, in their
  // record order: `przed` are those before this one (PLATNOSC records), of which those count
  // when its posting is looked for, so that several deleted in turn each find their own.
  bool wlasny_dekret = true;
  std::vector<uint32_t> przed = {};
};
// The payment of the current row of a PLATNOSC work area, as its own posting's only row (the
// cash room's zaplata_wiersza, cash/dekret.h, ties it to its posting by its document).
ZaplataFk zaplata_fk(db::WorkArea& plat);
// Whether the settings post to the ledger, so that a deletion takes its posting back out.
bool FK_WYCOFUJE();
// A payment about to be deleted and what its deletion does in the ledger, decided once by the
// cash room's usuwana_zaplata (cash/kasa_dok.h), which alone knows the payment's document:
// the question's line and the writer both take it, so that they cannot disagree.
struct UsuwanaZaplata {
  ZaplataFk zaplata;
  // The payment's posting is the posting of a cash or bank document that stays marked sent
  // to the ledger: it stays with the document, and neither the line nor the writer touches it.
  bool dekret_dokumentu = false;
  // The KASA_OBR row of the document the payment was made with (0: none), which may have been
  // deleted at the desk since, keeping its posting in the ledger.
  uint32_t dokument = 0;
};
// The question's line on a payment's posting before the payment is deleted: that it goes
// back out of the ledger with it, or stays there when the settings post nothing, or, when the
// ledger's own question follows (dm_fk 2), that this one decides; empty when the payment was
// never posted. The exchange difference settled for it is named with it; a posting that stays
// with its document is named by the document's lines, not here.
std::string linia_ksiegowania_zaplaty(const UsuwanaZaplata& u);
// Whether the journal holds a posting of the payment that no reversal has taken back: of a row
// with a posting of its own, the open one of the payment's key, day and amount (in PLN, or in
// the currency for a currency payment) that answers for it by its place among the rows of its
// entry, day and amount that stand (ZaplataFk::przed).
bool ZAPLATA_ZAKSIEGOWANA(const ZaplataFk& z);
// Whether a posting of a direction names the payment's row, open or taken back: the row was
// posted by a posting of its own.
bool ZAPLATA_NAZWANA_FK(const ZaplataFk& z);
// The amounts of that posting (PLN in `pln`, the currency amount in `wal`); nothing when the
// payment was never posted or a reversal took its posting back.
std::optional<ZaksiegowaneFk> KSIEGOWANIE_ZAPLATY(const ZaplataFk& z);
// A deleted payment taken back out of the ledger, as WYCOFAJ_FK does for a document (the same
// settings and question): the posting ZAPLATA_ZAKSIEGOWANA finds is posted reversed, every
// amount of it, with the posting's direction (`kier`), unless it is its document's and stays
// (`dekret_dokumentu`). A row of the key without a direction is an exchange difference, not
// the payment's posting: the one dated with the payment and of its currency amount is the
// payment's own and is reversed with it. True unless a posting due failed.
bool WYCOFAJ_ZAPLATE_FK(const UsuwanaZaplata& u);

// The exchange differences the journal holds for a settlement entry that no reversal has taken
// back: the rows of its key (blank symbol and number, the entry in `dok_r` and `nr_dow_r`,
// under the counterparty) without a direction, each dated with the payment it settled and
// naming the payment row it was posted for (a reversal names the same row). A key
// the entry was moved from by a posting (renumbered) is its key too, as it is for the postings
// of its payments.
struct RoznicaFk {
  rt::Date data;
  rt::Date data_r;  // the entry's date, as the difference's posting named it
  std::string waluta;
  ZaksiegowaneFk kwoty;   // PLN in `pln`, the paid currency amount in `wal`
  uint32_t platnosc = 0;  // the payment row it was posted for; 0: it names none
};
std::vector<RoznicaFk> ROZNICE_KURSOWE_FK(std::string_view kontrahent, std::string_view dokument,
                                          std::string_view nr_dowodu);
// The question's lines on them before their entry is deleted: each named with its date, and
// whether the deletion takes them back out of the ledger (with dm_fk 2: after the ledger's
// question); none when there are none.
std::vector<std::string> linie_roznic_kursowych(const std::vector<RoznicaFk>& roznice);
// Takes them back out with their deleted entry, each by a row of its key and date, as
// WYCOFAJ_FK does for the entry (the same settings; with dm_fk 2 one question naming them
// all); one that no longer stands is not taken back again. True unless a posting due failed.
bool WYCOFAJ_ROZNICE_FK(std::string_view kontrahent, std::string_view dokument,
                        std::string_view nr_dowodu, const std::vector<RoznicaFk>& roznice);

// An offset as the ledger holds it: each side posted under its own counterparty with the
// offset's key and the side's direction, and the exchange difference each currency document's
// share realised under that document's key (dated with the offset, of the share in the
// currency), as a payment's is.
struct KompensataFk {
  std::string symbol, numer, waluta;
  rt::Date data;
  std::vector<std::string> kontrahenci;  // of its sides, each once
  std::vector<ZaplataFk> zaplaty;        // its payment rows: the documents' shares
};
// The offset of that symbol and number, read while its entries and payment rows stand (before
// its withdrawal deletes them); nullopt when none of its entries stands.
std::optional<KompensataFk> kompensata_fk(std::string_view symbol, std::string_view numer);
// A withdrawn offset taken back out of the ledger, as WYCOFAJ_FK does for a document (the same
// settings; with dm_fk 2 one question for it all): what each counterparty's journal holds for
// the offset's key is posted reversed, side by side, and so is each of its documents'
// exchange difference that still stands. True unless a posting due failed.
bool WYCOFAJ_KOMPENSATE_FK(const KompensataFk& k);
// Of an entry's exchange differences, those that neither one of `zaplaty` (its payments deleted
// with it) nor one of `kompensaty` (the offsets withdrawn with it) settled: each of those takes
// its own back under its own question, so that no difference is asked about twice.
std::vector<RoznicaFk> roznice_samego_wpisu(std::string_view kontrahent, std::string_view symbol,
                                            std::string_view numer, std::vector<RoznicaFk> roznice,
                                            const std::vector<ZaplataFk>& zaplaty,
                                            const std::vector<KompensataFk>& kompensaty);

// The postings of an entry's payments and exchange differences that no reversal has taken
// back, moved with the entry to another counterparty (its key at the same time or not): each is
// reversed under the former counterparty and key and posted again under the new ones, with its
// day, direction, currency and amounts, so that the ledger keeps the payments where the entry
// and its payment rows are: a payment's posting moves only with a payment row that stands
// under the new key for it, one of `zaplaty` (the rows under the new key tied to their
// postings, the cash room's zaplaty_wpisu_fk) with a posting of its own, of its day and amount;
// one left by a deleted payment with its cash or bank document stays with that document's
// payer. A move within one counterparty needs none: the posting that moved the entry leads from
// its new key to the former one. Posts without asking: the caller asked whether to post the
// move. True unless a posting failed.
bool PRZENIES_ZAPLATY_FK(std::string_view stary_kontrahent, std::string_view stary_symbol,
                         std::string_view stary_numer, std::string_view kontrahent,
                         std::string_view symbol, std::string_view numer,
                         std::vector<ZaplataFk> zaplaty);
// Whether the journal holds such a posting of the entry's payments or differences.
bool ZAPLATY_W_FK(std::string_view kontrahent, std::string_view symbol, std::string_view numer);

// A settlement document whose own key stays, moved to another counterparty or to another
// corrected document: a correction that follows its invoice, or whose corrected document was
// changed, or an interest document that follows its invoice. What the journal holds for it
// under the former counterparty is reversed there as it was posted (what its posting named,
// with that one's date, NAZWA_W_FK; the former values given stand only where the journal names
// nothing), and posted again under the new counterparty, naming the new one. Nothing is posted when
// it nets to 0; the caller asked whether to post. True unless a posting failed.
struct PrzeniesienieFk {
  std::string dokument, nr_dowodu, waluta;
  rt::Date data_dok;
  std::string stary_kontrahent, stary_dok_r, stary_nr_dow_r;
  rt::Date stary_data_r;
  std::string kontrahent, dok_r, nr_dow_r;
  rt::Date data_r;
};
bool PRZEKSIEGUJ_FK(const PrzeniesienieFk& p);

// A cash or bank document's own posting (rows of its symbol and number, dated on its day, with
// no direction: a sending's), by the place each part stands: the counterparty it is posted
// under and the document it names.
struct DokumentFkKasy {
  std::string dokument, nr_dowodu, waluta;
  rt::Date data;
  std::string kier;  // the side of its type: "s" a receipt, "z" a payout
};
struct MiejsceDekretu {
  std::string kontrahent, dok_r, nr_dow_r;
  rt::Date data_r;
  ZaksiegowaneFk kwoty;
  bool to_samo_miejsce(const MiejsceDekretu& o) const;
};
// What the journal holds of it at each place (none where it nets to 0), in the journal's order.
std::vector<MiejsceDekretu> DEKRET_DOKUMENTU(const DokumentFkKasy& d);
// Brings it to `cel`: what a place holds beyond its part is reversed there, what it lacks is
// posted there, dated on the document's day. Posts without asking: the caller's change decided
// where the document's money stands. True unless a posting failed.
bool PRZESUN_DEKRET_DOKUMENTU(const DokumentFkKasy& d, const std::vector<MiejsceDekretu>& cel);
// A payment's own posting handed to the document it was made with, once the payment is gone and
// the document keeps its money in the ledger: reversed under the payment's key and posted as the
// document's own under the same counterparty, naming the entry the payment paid, so that the
// document's posting is found by its own key wherever its payments go next. Nothing when the
// journal holds no posting of the payment. True unless a posting failed.
bool DEKRET_ZAPLATY_DOKUMENTU(const ZaplataFk& z, const DokumentFkKasy& d);

// What a book row books, so that it is found again by that and never by its key and amount: the
// settlement entry (its link, which no move changes) and, for the booking of a payment or of
// its exchange difference, the payment row (its record in PLATNOSC, which no move changes
// either); 0 there for the entry's own value.
struct WiazanieKsiegi {
  std::string delm_odn;
  uint32_t platnosc = 0;
};

// One book row of KSIEGUJ (positions 1 to 10 and 16 of its call; the tie at 11 and 12).
struct KsiegaArgs {
  rt::Date data;
  std::string dokument;
  std::string nr_dowodu;
  std::string kontrahent;
  std::string opis;
  std::string szczegoly;  // DAJ_SZCZ()
  int kolumna_wew = 0;    // the internal column index of the book-posting menu
  rt::Decimal kwota;
  rt::Decimal bad_odl;  // research-and-development deduction (index 21 only)
  std::string bad_opis;
  WiazanieKsiegi wiazanie;
};

// A row as a book dialog answered it, handed across the registry between the dialog and the
// writer: its fields in the order of KsiegaArgs up to the research description (the tie is
// the writer's). None from an array that is no such row.
rt::Array tablica_ksiegi(const KsiegaArgs& k);
std::optional<KsiegaArgs> ksiega_z_tablicy(const rt::Array& a);

// One net sum the book holds for a settlement entry: of one key, column and payment.
struct SumaKsiegi {
  std::string kontrahent, dokument, nr_dowodu;  // the key it stands under
  int kolumna_wew = 0;
  std::string delm_odn;   // the rows' tie: blank for rows tied to nothing
  uint32_t platnosc = 0;  // 0: the entry's own value
  // Rows tied to nothing that book a payment's exchange difference, the payment in `platnosc`:
  // told by the payment they were written for (platnosci_wierszy, roznice_ksiegi.h).
  bool roznica = false;
  rt::Decimal kwota, bad_odl;
  std::string opis, bad_opis;
  rt::Date data;  // of the latest row that added to it
  long lp = 0;    // that row's position
  bool wlasna() const { return platnosc == 0 && !roznica; }
};
// A key of the book: counterparty, symbol, number.
struct KluczKsiegi {
  std::string kontrahent, dokument, nr_dowodu;
};
// What the book holds for a settlement entry, per key, column and payment, sums of 0 left out:
// the rows tied to its link under whatever key they stand (a move leaves them under the key it
// left until the book follows the entry), and the rows tied to nothing under the keys given
// (booked before rows were tied, or by the book's own program): a reversal and the row it takes
// back as nothing, the others as the exchange difference of the payment of the entry they were
// written for, told by its day and the amount its rates give, or as its own value, whatever
// their column and description.
std::vector<SumaKsiegi> KSIEGA_WPISU(std::string_view delm_odn,
                                     const std::vector<KluczKsiegi>& klucze_bez_wiazania);
// Whether a row's description is `opis`, a reversal's ("Storno: ...", cut to the field) counting
// as the description of the row it reverses.
bool ten_sam_opis(std::string_view opis_wiersza, std::string_view opis);

// The number of the document an instalment was split from ("FR/1:02" of "FR/1"); empty for a
// number of no instalment.
std::string numer_dokumentu_raty(std::string_view nr);
// An instalment's share of its document booked whole under the document's number, tied to
// nothing (as a split was booked before each instalment had its own row): the instalment's
// value `wartosc`, or what that row still holds when it is less. It stands under the
// document's key, so that ksiega_za_wpisem takes it over to the instalment and storno_ksiegi
// takes it back. None when the counterparty's book holds no such row.
std::optional<SumaKsiegi> udzial_raty(const KluczKsiegi& rata, const rt::Decimal& wartosc);

// One instalment of a document split at its save, booked in the same dialog: its row goes under
// its own number, tied to it, with its part of the amount confirmed.
struct RataKsiegi {
  std::string nr_dowodu, delm_odn;
  rt::Decimal wartosc;  // the instalment's value
};
// The amount confirmed shared over the instalments: each its value when the whole was
// confirmed, else in proportion to it, the rounding rest to the first.
std::vector<rt::Decimal> podziel_ksiege(const rt::Decimal& kwota,
                                        const std::vector<RataKsiegi>& raty);

// The book's key prefixes (by counterparty, symbol and number) under which a row of the number
// may stand: `przed_numerem` is the enterprise, branch, counterparty and symbol as the row
// holds them; the number is matched without surrounding blanks.
std::vector<std::string> prefiksy_numeru(const std::string& przed_numerem,
                                         std::string_view nr_dowodu);
// The firm's rows of those given, in the book's order (by position).
std::vector<uint32_t> w_porzadku_ksiegi(db::WorkArea& ks, const std::vector<uint32_t>& wiersze,
                                        const std::string& firma);
// The rows that reverse the sums, each under its own key, column and tie (none for rows tied to
// nothing), dated today.
std::vector<KsiegaArgs> storno_ksiegi(const std::vector<SumaKsiegi>& sumy);
// What follows an entry to its present key: each sum standing under another key is reversed
// there and booked again under the present one, with its column, date and description, tied
// to the entry (and to the payment whose exchange difference it books, also one that was tied
// to nothing).
std::vector<KsiegaArgs> ksiega_za_wpisem(const std::vector<SumaKsiegi>& sumy,
                                         const KluczKsiegi& klucz, std::string_view delm_odn);
// Writes the rows in their order; the positions written, or nullopt when one could not be.
std::optional<std::vector<long>> KSIEGUJ_WIERSZE(const std::vector<KsiegaArgs>& wiersze);

// A deleted document taken back out of the book: whatever the book holds for it (its own rows
// and those of its payments and exchange differences, under every key it stood under, found by
// its link; rows tied to nothing under its present key) is booked reversed by "Storno" rows
// dated today. An instalment (`wartosc_raty`, its value) that holds no row of its own takes
// back its share of its document booked whole (udzial_raty). The positions written (none:
// empty); nullopt when a row due could not be written. Nothing is written when KSIEGA cannot
// be opened.
std::optional<std::vector<long>> WYCOFAJ_KSIEGE(
    std::string_view kontrahent, std::string_view dokument, std::string_view nr_dowodu,
    std::string_view delm_odn, const std::optional<rt::Decimal>& wartosc_raty = std::nullopt);

// The book column of an internal index (9->10, 10->11, 13->12, 16->14, 21->16, 7->7, 8->8);
// 0 for an index that names none.
int kolumna_ksiegi(int kolumna_wew);
// Appends the book row under KSIEGA's key lock with lp the branch's last + 1 and answers
// lp; 0 when the row could not be written (the lock, an unknown column, a full table). KSIEGA
// is left on the new row.
long KSIEGUJ(const KsiegaArgs& k);

// The book description: a one-field dialog on `opis`, F2 opening the OPIS dictionary; answers
// the text given when left with Esc.
std::string JAKI_OPIS(std::string_view opis);
// The posting detail handed to KSIEGUJ: none in this suite.
std::string DAJ_SZCZ();

}  // namespace suite
