// data/tables.h: the record layouts and index orders of every table the program touches,
// in one place: the program's own tables, the suite's tables (the least schema that serves
// the program) and the per-process work tables.
// Not here: creating or opening the files (platform/db), filling demo data (app/).
//
// Order numbers are the numbers the program selects by; a number that no procedure uses but
// that lies inside the range (DELMOTA 7 and 10, WALUTY 1, NAGLOWEK 1 and 2) still gets a
// tag, marked unused, so that "order n" is always the n-th tag of the compound index.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace data {

// Width of the enterprise code `przeds` and of the branch code `zaklad`.
inline constexpr int kPrzedsLen = 3;
inline constexpr int kZakladLen = 2;

// Orders by name, so that a call says which key it walks ("przeds+zaklad" opens every
// branch key and is left out of the names). The numbers are the tag positions below.
// 0 is no order at all: the rows in record-number order.
inline constexpr int kRecordOrder = 0;

// DELMOTA, the register's entries (oper_kier is the direction: receivable or payable).
inline constexpr int kDelmotaByDocument = 1;              // oper_kier+dokument+nr_dowodu+kontrahent
inline constexpr int kDelmotaByCounterpartyDocument = 2;  // kontrahent+oper_kier+dokument+...
inline constexpr int kDelmotaByDocDate = 3;               // oper_kier+data_dok
inline constexpr int kDelmotaByDueDate = 4;               // oper_kier+data_plat+dokument+nr_dowodu
inline constexpr int kDelmotaByCounterpartyDocDate = 5;   // kontrahent+oper_kier+data_dok
inline constexpr int kDelmotaByCashDocument = 6;          // oper_kier+dok_zewn+nr_zewn+data_zewn
inline constexpr int kDelmotaByReceiptDate = 8;           // oper_kier+data_wpl
inline constexpr int kDelmotaByLink = 9;                  // delm_odn alone, across branches
inline constexpr int kDelmotaByCounterpartyRelated = 11;  // kontrahent+oper_kier+dokument_r+...

// PLATNOSC, the payments of entries.
inline constexpr int kPlatnoscByCounterpartyDocument = 1;  // oper_kier+kontrahent+dokument+...
inline constexpr int kPlatnoscByDocument = 2;     // oper_kier+dokument+nr_dowodu+waluta+kwota
inline constexpr int kPlatnoscByPaymentDate = 3;  // oper_kier+data_zapl
inline constexpr int kPlatnoscByCounterpartyPaymentDate = 4;  // oper_kier+kontrahent+data_zapl
inline constexpr int kPlatnoscByOffsetDocument = 5;           // dok_komp+nr_komp
inline constexpr int kPlatnoscByDocumentCounterparty = 6;     // dokument+nr_dowodu+kontrahent
inline constexpr int kPlatnoscByLink = 7;                     // delm_odn: the entry paid

// KONTRAHE, the counterparties ("Chosen" orders put the chosen ones, wybrany, first).
inline constexpr int kKontraheByCode = 1;  // kontrahent
inline constexpr int kKontraheByShortName = 2;
inline constexpr int kKontraheByName = 3;
inline constexpr int kKontraheByAddress = 4;
inline constexpr int kKontraheChosenByShortName = 5;
inline constexpr int kKontraheChosenByName = 6;
inline constexpr int kKontraheChosenByAddress = 7;
inline constexpr int kKontraheByNip = 8;
inline constexpr int kKontraheChosenByNip = 9;
inline constexpr int kKontraheByNumber = 10;  // numer
inline constexpr int kKontraheChosenByNumber = 11;
inline constexpr int kKontraheByCountryNip = 12;

// DOKUMENT, the document types.
inline constexpr int kDokumentBySymbol = 1;           // dokument
inline constexpr int kDokumentByDirectionSymbol = 2;  // oper_kier+dokument

// WALUTY, the exchange rates.
inline constexpr int kWalutyByCurrencyDate = 2;  // waluta+data_akt
inline constexpr int kWalutyByRateId = 3;        // id_kurs
inline constexpr int kWalutyByKindDate = 4;      // rodzaj+data_wal+waluta

// PRZELWEZ, the transfers and demands.
inline constexpr int kPrzelwezByLink = 3;  // odnosnik

// KASA, the cash desks and bank accounts (every key after przeds+zaklad+typ).
inline constexpr int kKasaByShortName = 1;          // _pl(skrot)
inline constexpr int kKasaByName = 2;               // _pl(nazwa)
inline constexpr int kKasaByCode = 3;               // numer_ks
inline constexpr int kKasaByCurrencyShortName = 4;  // _pl(waluta+skrot)
inline constexpr int kKasaByCurrencyName = 5;       // _pl(waluta+nazwa)

// KASA_OBR, the cash and bank documents (orders 1..7 after the desk prefix
// przeds+zaklad+typ+numer_ks).
inline constexpr int kKasaObrByYear = 1;             // year+dokument+nr_dowodu
inline constexpr int kKasaObrByDate = 2;             // dtos(data_ksg)+dokument+nr_dowodu
inline constexpr int kKasaObrByCounterparty = 3;     // kontrahent+dtos(data_ksg)
inline constexpr int kKasaObrByExternal = 4;         // dok_zewn+nr_zewn
inline constexpr int kKasaObrByMonth = 5;            // yyyymm+dokument+nr_dowodu
inline constexpr int kKasaObrByDay = 6;              // dtos(data_ksg)
inline constexpr int kKasaObrByCounterpartyDay = 7;  // kontrahent+dtos(data_ksg)
inline constexpr int kKasaObrByPaidEntry = 8;        // przeds+zaklad+kontrahent+dtos(data_zewn)+...

// Tables with one order.
inline constexpr int kPrzedsByCode = 1;        // przeds
inline constexpr int kZakladByCode = 1;        // przeds+zaklad
inline constexpr int kUprawnByOperator = 1;    // operator+kod
inline constexpr int kDziennikByDateTime = 1;  // przeds+zaklad+data+czas

// ---- settlement documents ----
inline constexpr int kFkDzienByDateTime = 1;  // przeds+zaklad+data+czas: the ledger journal
inline constexpr int kFkDzienByDocument = 2;  // dokument+nr_dowodu+kontrahent: its own document
inline constexpr int kFkDzienByFormerDocument = 3;  // dok_old+nr_old+kontrahent: moved from
inline constexpr int kFkDzienByRelated = 4;  // dok_r+nr_dow_r+kontrahent: the document it names
inline constexpr int kKsiegaByPosition = 1;  // przeds+zaklad+lp: the book
inline constexpr int kKsiegaByDocument = 2;  // kontrahent+dokument+nr_dowodu
inline constexpr int kKsiegaByLink = 3;  // delm_odn: the entry it books (not in the former layout)
inline constexpr int kOdsetkiByTableDate = 1;  // tabela+data_od: the interest rates

struct FieldSpec {
  const char* name;  // lower case as the program writes it; stored upper case in the file
  char type;         // C N D L M
  int len;
  int dec;
};

struct OrderSpec {
  int number;            // 1-based position in the compound index
  const char* tag;       // tag name (at most 10 characters)
  const char* key;       // key expression text
  const char* for_expr;  // FOR condition text, or "" for none
  bool unused;           // keeps the numbering; no procedure selects it
};

struct TableSpec {
  const char* name;  // file name without extension, upper case; also the alias
  std::vector<FieldSpec> fields;
  std::vector<OrderSpec> orders;
  bool has_memo() const;
  const FieldSpec* field(std::string_view name) const;
};

// Every table of the enterprise data directory, in the order a new directory creates them.
const std::vector<TableSpec>& enterprise_tables();
// Tables of the installation directory shared by all enterprises (enterprises, rates ...).
const std::vector<TableSpec>& install_tables();
// A table of either list by name (case-insensitive); nullptr when unknown.
const TableSpec* find_table(std::string_view name);

// NOTY_DAW, the names under which interest notes charged entries that have moved since: one
// row per note and entry, made by the move (platform/suite/entries/dawne_nazwy.h). The table is
// not among enterprise_tables(): it is made in the enterprise's directory at the first move of
// an entry that a note names, and a firm without it has no such move. find_table finds it.
//   przeds, zaklad; oper_kier, kontrahent: the note's direction and counterparty;
//   odn_noty: the note's link (its delm_odn); dokument, nr_dowodu: the name its memo gives the
//   entry, which the entry held when the note was made; delm_odn: the entry's link.
inline constexpr int kNotyDawByEntry = 1;  // przeds+zaklad+kontrahent+oper_kier+delm_odn
inline constexpr int kNotyDawByNote = 2;   // przeds+zaklad+odn_noty+dokument+nr_dowodu
const TableSpec& noty_daw_table();

// The JPK_WB work tables of one run, made anew in the JPK work directory of the enterprise
// and branch: WBRACH (the bank account and the statement's balances, one row) and WBWIERSZ
// (one row per bank document of the statement). Each has the one tag `jeden`, the order in
// which the rows were appended.
const TableSpec& wbrach_table();
const TableSpec& wbwiersz_table();
// The header and the subject of a JPK file, one row each, written beside them by the
// suite's header and subject services for the generator: WBNAGL (form, purpose, creation
// time, period, currency, tax office) and WBPODM (the enterprise: NIP, name, REGON, address).
const TableSpec& wbnagl_table();
const TableSpec& wbpodm_table();

}  // namespace data
