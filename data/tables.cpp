// data/tables.cpp: the table definitions. Key texts are the program's own expression texts,
// compiled by the table engine; p+z = przeds + zaklad begins every key of a branch's table.
#include "data/tables.h"

#include <strings.h>

namespace data {

namespace {

// Every per-branch table uses these widths for przeds and zaklad. The p+z prefix therefore has one
// length in every key, and text built from one table's branch fields can seek in another table's
// index.
constexpr int P = kPrzedsLen;
constexpr int Z = kZakladLen;

// Widths the program leaves open, chosen once here.
constexpr int kNrLen = 50;      // document numbers
constexpr int kFormaLen = 30;   // payment form
constexpr int kUwagiLen = 40;   // remarks
constexpr int kVatOdnLen = 10;  // link to the VAT-register header
constexpr int kIdKursLen = 10;  // exchange-rate row id
constexpr int kNumerKsLen = 4;  // cash desk / bank register code
constexpr int kKontoLen = 34;   // bank account text (IBAN with country code fits)
constexpr int kOperLen = 20;    // operator name

// Builds the per-enterprise table specs into one list. Each spec gives the table name, then its
// fields as (name, type letter, width, decimals), then its indexes as (number, tag, key
// expression, condition, flag). Key expressions name fields exactly as they are listed, so
// renaming a field means changing every key that uses it.
std::vector<TableSpec> make_enterprise_tables() {
  std::vector<TableSpec> t;

  // Settlement entries. DELM6 is the order that entries_made_from_document seeks on, with p+z, the
  // direction letter, KASA_OBR's dokument and nr_dowodu, then dtos of its data_ksg. That text
  // lines up with dok_zewn+nr_zewn here only while both tables keep widths 3 and kNrLen for those
  // fields. DELM9's key is delm_odn alone, with no branch prefix, so a seek by that link finds the
  // first such row in any branch.
  t.push_back(
      {"DELMOTA",
       {{"przeds", 'C', P, 0},           {"zaklad", 'C', Z, 0},
        {"oper_kier", 'C', 1, 0},        {"kontrahent", 'C', 6, 0},
        {"dokument", 'C', 3, 0},         {"nr_dowodu", 'C', kNrLen, 0},
        {"waluta", 'C', 3, 0},           {"wartosc", 'N', 15, 2},
        {"do_zaplaty", 'N', 15, 2},      {"kw_podatku", 'N', 15, 2},
        {"kw_pod_doz", 'N', 15, 2},      {"data_dok", 'D', 8, 0},
        {"data_plat", 'D', 8, 0},        {"data_wpl", 'D', 8, 0},
        {"data_sp", 'D', 8, 0},          {"forma_plat", 'C', kFormaLen, 0},
        {"uwagi", 'C', kUwagiLen, 0},    {"dokument_r", 'C', 3, 0},
        {"nr_dow_r", 'C', kNrLen, 0},    {"dok_noty", 'C', 3, 0},
        {"nr_noty", 'C', kNrLen, 0},     {"dok_zewn", 'C', 3, 0},
        {"nr_zewn", 'C', kNrLen, 0},     {"data_zewn", 'D', 8, 0},
        {"delm_odn", 'C', 6, 0},         {"vat_odn", 'C', kVatOdnLen, 0},
        {"id_kurs", 'C', kIdKursLen, 0}, {"opis", 'M', 10, 0}},
       {{kDelmotaByDocument, "DELM1", "przeds+zaklad+oper_kier+dokument+nr_dowodu+kontrahent", "",
         false},
        {kDelmotaByCounterpartyDocument, "DELM2",
         "przeds+zaklad+kontrahent+oper_kier+dokument+nr_dowodu+waluta", "", false},
        {kDelmotaByDocDate, "DELM3", "przeds+zaklad+oper_kier+dtos(data_dok)", "", false},
        {kDelmotaByDueDate, "DELM4", "przeds+zaklad+oper_kier+dtos(data_plat)+dokument+nr_dowodu",
         "", false},
        {kDelmotaByCounterpartyDocDate, "DELM5",
         "przeds+zaklad+kontrahent+oper_kier+dtos(data_dok)", "", false},
        {kDelmotaByCashDocument, "DELM6",
         "przeds+zaklad+oper_kier+dok_zewn+nr_zewn+dtos(data_zewn)", "", false},
        {7, "DELM7", "przeds+zaklad", "", true},
        {kDelmotaByReceiptDate, "DELM8", "przeds+zaklad+oper_kier+dtos(data_wpl)", "", false},
        {kDelmotaByLink, "DELM9", "delm_odn", "", false},
        {10, "DELM10", "przeds+zaklad", "", true},
        {kDelmotaByCounterpartyRelated, "DELM11",
         "przeds+zaklad+kontrahent+oper_kier+dokument_r+nr_dow_r", "", false}}});

  // Payments. PLAT1 and PLAT2 end with strzero(kwota,15,2), the amount as zero-filled text of the
  // field's own width, so payments of one document and currency sort by that text. PLAT7 starts
  // with p+z before delm_odn, so unlike DELM9 it finds an entry's payments only within the current
  // branch.
  t.push_back(
      {"PLATNOSC",
       {{"przeds", 'C', P, 0},           {"zaklad", 'C', Z, 0},
        {"oper_kier", 'C', 1, 0},        {"kontrahent", 'C', 6, 0},
        {"dokument", 'C', 3, 0},         {"nr_dowodu", 'C', kNrLen, 0},
        {"waluta", 'C', 3, 0},           {"kwota", 'N', 15, 2},
        {"kw_podatku", 'N', 15, 2},      {"split_pay", 'L', 1, 0},
        {"data_zapl", 'D', 8, 0},        {"forma_zapl", 'C', kFormaLen, 0},
        {"uwagi", 'C', kUwagiLen, 0},    {"delm_odn", 'C', 6, 0},
        {"vat_odn", 'C', kVatOdnLen, 0}, {"odnosnik", 'C', 6, 0},
        {"dok_komp", 'C', 3, 0},         {"nr_komp", 'C', kNrLen, 0},
        {"id_kurs", 'C', kIdKursLen, 0}, {"kurs_walut", 'N', 1, 0}},
       {{kPlatnoscByCounterpartyDocument, "PLAT1",
         "przeds+zaklad+oper_kier+kontrahent+dokument+nr_dowodu+waluta+strzero(kwota,15,2)", "",
         false},
        {kPlatnoscByDocument, "PLAT2",
         "przeds+zaklad+oper_kier+dokument+nr_dowodu+waluta+strzero(kwota,15,2)", "", false},
        {kPlatnoscByPaymentDate, "PLAT3", "przeds+zaklad+oper_kier+dtos(data_zapl)", "", false},
        {kPlatnoscByCounterpartyPaymentDate, "PLAT4",
         "przeds+zaklad+oper_kier+kontrahent+dtos(data_zapl)", "", false},
        {kPlatnoscByOffsetDocument, "PLAT5", "przeds+zaklad+dok_komp+nr_komp", "", false},
        {kPlatnoscByDocumentCounterparty, "PLAT6", "przeds+zaklad+dokument+nr_dowodu+kontrahent",
         "", false},
        {kPlatnoscByLink, "PLAT7", "przeds+zaklad+delm_odn", "", false}}});

  // Cash desks and bank registers of a branch, one row per typ and numer_ks. numer_ks is the
  // register code that KASA_OBR, WYCIAG, WYC_BANK and WYC_B_PO rows carry. vat_otwar is the
  // opening value that wyl_st_vat adds the documents' VAT sum to.
  t.push_back({"KASA",
               {{"przeds", 'C', P, 0},        {"zaklad", 'C', Z, 0},
                {"typ", 'C', 1, 0},           {"numer_ks", 'C', kNumerKsLen, 0},
                {"skrot", 'C', 10, 0},        {"nazwa", 'C', 40, 0},
                {"waluta", 'C', 3, 0},        {"miasto", 'C', 23, 0},
                {"kod", 'C', 5, 0},           {"poczta", 'C', 23, 0},
                {"ulica", 'C', 43, 0},        {"nr_d", 'C', 7, 0},
                {"skrytka", 'C', 7, 0},       {"tel1", 'C', 15, 0},
                {"tel2", 'C', 15, 0},         {"tel3", 'C', 15, 0},
                {"tlx1", 'C', 15, 0},         {"tlx2", 'C', 15, 0},
                {"tlx3", 'C', 15, 0},         {"fax1", 'C', 15, 0},
                {"fax2", 'C', 15, 0},         {"fax3", 'C', 15, 0},
                {"konto", 'C', kKontoLen, 0}, {"opis", 'M', 10, 0},
                {"otwarcie", 'N', 15, 2},     {"stan", 'N', 15, 2},
                {"limit", 'N', 15, 2},        {"data_ksg", 'D', 8, 0},
                {"vat_otwar", 'N', 15, 2},    {"vat_stan", 'N', 15, 2},
                {"typwycbank", 'N', 1, 0},    {"dok_przyj", 'C', 3, 0},
                {"dok_wyd", 'C', 3, 0}},
               {{1, "KASA1", "_pl(przeds+zaklad+typ+skrot)", "", false},
                {2, "KASA2", "_pl(przeds+zaklad+typ+nazwa)", "", false},
                {3, "KASA3", "przeds+zaklad+typ+numer_ks", "", false},
                {4, "KASA4", "_pl(przeds+zaklad+typ+waluta+skrot)", "", false},
                {5, "KASA5", "_pl(przeds+zaklad+typ+waluta+nazwa)", "", false}}});

  // Documents of a register. Every key except KOBR8 starts with typ+numer_ks and so stays within
  // one register; KOBR8 runs across registers by counterparty and external date. KOBR5's
  // left(dtos(data_ksg),6) keeps the year and month of the eight-character YYYYMMDD text, so one
  // month's documents sit together. KOBR1 groups by year with str(year(data_ksg),4). The detail
  // panel reads dok_zewn, nr_zewn, data_zewn, tresc, uwagi, the three status fields and operator
  // from this table.
  t.push_back(
      {"KASA_OBR",
       {{"przeds", 'C', P, 0},       {"zaklad", 'C', Z, 0},
        {"typ", 'C', 1, 0},          {"numer_ks", 'C', kNumerKsLen, 0},
        {"dokument", 'C', 3, 0},     {"nr_dowodu", 'C', kNrLen, 0},
        {"numer", 'C', 6, 0},        {"data_ksg", 'D', 8, 0},
        {"kontrahent", 'C', 6, 0},   {"kwota", 'N', 15, 2},
        {"pln", 'N', 15, 4},         {"dok_zewn", 'C', 3, 0},
        {"nr_zewn", 'C', kNrLen, 0}, {"data_zewn", 'D', 8, 0},
        {"tresc", 'C', 60, 0},       {"uwagi", 'C', 60, 0},
        {"kwota_vat", 'N', 15, 4},   {"split_pay", 'L', 1, 0},
        {"status1", 'C', 1, 0},      {"status2", 'C', 1, 0},
        {"status3", 'C', 1, 0},      {"operator", 'C', kOperLen, 0},
        {"konto", 'C', 20, 0},       {"opis", 'M', 10, 0},
        {"nr_wyciagu", 'C', 40, 0}},
       {{1, "KOBR1", "przeds+zaklad+typ+numer_ks+str(year(data_ksg),4)+dokument+nr_dowodu", "",
         false},
        {2, "KOBR2", "przeds+zaklad+typ+numer_ks+dtos(data_ksg)+dokument+nr_dowodu", "", false},
        {3, "KOBR3", "przeds+zaklad+typ+numer_ks+kontrahent+dtos(data_ksg)", "", false},
        {4, "KOBR4", "przeds+zaklad+typ+numer_ks+dok_zewn+nr_zewn", "", false},
        {5, "KOBR5", "przeds+zaklad+typ+numer_ks+left(dtos(data_ksg),6)+dokument+nr_dowodu", "",
         false},
        {6, "KOBR6", "przeds+zaklad+typ+numer_ks+dtos(data_ksg)", "", false},
        {7, "KOBR7", "przeds+zaklad+typ+numer_ks+kontrahent+dtos(data_ksg)", "", false},
        {8, "KOBR8", "przeds+zaklad+kontrahent+dtos(data_zewn)+dok_zewn+nr_zewn", "", false}}});

  // Statements of a register, where wyciag is the code within numer_ks (WYC1). WYC2 to WYC4 order
  // by name or number before the two dates, and WYC5 orders by data_p right after the register.
  t.push_back(
      {"WYCIAG",
       {{"przeds", 'C', P, 0},
        {"zaklad", 'C', Z, 0},
        {"numer_ks", 'C', kNumerKsLen, 0},
        {"wyciag", 'C', 6, 0},
        {"nazwa", 'C', 40, 0},
        {"numer", 'C', 15, 0},
        {"data_p", 'D', 8, 0},
        {"data_k", 'D', 8, 0},
        {"saldo_p", 'N', 15, 2},
        {"saldo_k", 'N', 15, 2},
        {"typ", 'N', 1, 0}},
       {{1, "WYC1", "przeds+zaklad+numer_ks+wyciag", "", false},
        {2, "WYC2", "_pl(przeds+zaklad+numer_ks+nazwa)+dtos(data_p)+dtos(data_k)", "", false},
        {3, "WYC3", "_pl(przeds+zaklad+numer_ks+numer)+dtos(data_p)+dtos(data_k)", "", false},
        {4, "WYC4", "_pl(przeds+zaklad+numer_ks)+dtos(data_p)+dtos(data_k)+_pl(nazwa)", "", false},
        {5, "WYC5", "przeds+zaklad+numer_ks+dtos(data_p)", "", false}}});

  // Keyed by register and a 40-character numer. The same width forms the statement part of every
  // WYC_B_PO key, so p+z+numer_ks+numer from a row here seeks that statement's lines.
  t.push_back({"WYC_BANK",
               {{"przeds", 'C', P, 0},
                {"zaklad", 'C', Z, 0},
                {"numer_ks", 'C', kNumerKsLen, 0},
                {"numer", 'C', 40, 0},
                {"nazwa", 'C', 40, 0},
                {"nr_rach", 'C', kKontoLen, 0},
                {"data_p", 'D', 8, 0},
                {"data_k", 'D', 8, 0},
                {"waluta", 'C', 3, 0},
                {"saldo_p", 'N', 15, 2},
                {"saldo_k", 'N', 15, 2},
                {"typ", 'N', 1, 0}},
               {{1, "WYCB1", "przeds+zaklad+numer_ks+numer", "", false}}});

  // Statement lines. lp is text, not a number, so WYCP1 orders lines by its characters: "10" comes
  // before "9" unless lp is written padded to its five places. WYCP2 groups one statement's lines
  // by counterparty.
  t.push_back({"WYC_B_PO",
               {{"przeds", 'C', P, 0},
                {"zaklad", 'C', Z, 0},
                {"numer_ks", 'C', kNumerKsLen, 0},
                {"numer", 'C', 40, 0},
                {"lp", 'C', 5, 0},
                {"data_ksg", 'D', 8, 0},
                {"kwota", 'N', 15, 2},
                {"nr_rach", 'C', kKontoLen, 0},
                {"kontr_naz", 'C', 140, 0},
                {"opis_oper", 'C', 60, 0},
                {"szczegoly", 'C', 254, 0},
                {"kw_podatku", 'N', 15, 2},
                {"dok_nr", 'C', kNrLen, 0},
                {"dok_bank", 'C', 54, 0},
                {"kontrahent", 'C', 6, 0}},
               {{1, "WYCP1", "przeds+zaklad+numer_ks+numer+lp", "", false},
                {2, "WYCP2", "przeds+zaklad+numer_ks+numer+kontrahent", "", false}}});

  // Transfers. PRZW1 and PRZW2 end with dtos(data), so rows with the same co and oper_kier run by
  // date. PRZW3 keys on odnosnik alone, with no branch prefix, so a seek by that link finds the
  // first row holding it in any branch.
  t.push_back({"PRZELWEZ",
               {{"przeds", 'C', P, 0},
                {"zaklad", 'C', Z, 0},
                {"kontrahent", 'C', 6, 0},
                {"co", 'C', 1, 0},
                {"oper_kier", 'C', 1, 0},
                {"data", 'D', 8, 0},
                {"wartosc", 'N', 15, 2},
                {"waluta", 'C', 3, 0},
                {"tytulem", 'C', 150, 0},
                {"opis", 'M', 10, 0},
                {"operator", 'C', kOperLen, 0},
                {"odnosnik", 'C', 6, 0},
                {"split_pay", 'L', 1, 0},
                {"kw_podatku", 'N', 13, 2}},
               {{1, "PRZW1", "przeds+zaklad+kontrahent+co+oper_kier+dtos(data)", "", false},
                {2, "PRZW2", "przeds+zaklad+co+oper_kier+dtos(data)", "", false},
                {kPrzelwezByLink, "PRZW3", "odnosnik", "", false}}});

  // Counterparties carry przeds but no zaklad, so every key starts with the enterprise alone and
  // all its branches share the same rows. In the chosen orders, iif(wybrany,'1','2') puts rows
  // with wybrany true ahead of the rest, because '1' sorts before '2'; each group is then sorted
  // by the field that follows. KONT12 puts kod_kraju before nip, so one number under two country
  // codes gives two keys.
  t.push_back(
      {"KONTRAHE",
       {{"przeds", 'C', P, 0},         {"kontrahent", 'C', 6, 0},     {"skrot", 'C', 10, 0},
        {"nazwa", 'C', 70, 0},         {"miasto", 'C', 23, 0},        {"ulica", 'C', 43, 0},
        {"nr_d", 'C', 7, 0},           {"nr_m", 'C', 7, 0},           {"kod", 'C', 5, 0},
        {"poczta", 'C', 23, 0},        {"skrytka", 'C', 7, 0},        {"nip", 'C', 14, 0},
        {"regon", 'C', 14, 0},         {"numer", 'C', 10, 0},         {"grupa", 'C', 3, 0},
        {"tel", 'C', 20, 0},           {"telex", 'C', 20, 0},         {"fax", 'C', 20, 0},
        {"email", 'C', 40, 0},         {"osoba", 'C', 30, 0},         {"uwagi", 'C', 40, 0},
        {"uwagi1", 'C', 40, 0},        {"uwagi2", 'C', 40, 0},        {"data", 'D', 8, 0},
        {"pesel", 'C', 11, 0},         {"dow_os", 'C', 12, 0},        {"data_wyd", 'D', 8, 0},
        {"organ_wyd", 'C', 30, 0},     {"kod_kraju", 'C', 2, 0},      {"dostawca", 'C', 1, 0},
        {"wybrany", 'L', 1, 0},        {"blokada", 'N', 1, 0},        {"bank", 'C', 40, 0},
        {"konto", 'C', kKontoLen, 0},  {"konto1", 'C', kKontoLen, 0}, {"konto2", 'C', kKontoLen, 0},
        {"konto3", 'C', kKontoLen, 0}, {"konto4", 'C', kKontoLen, 0}, {"konto5", 'C', kKontoLen, 0},
        {"opis", 'M', 10, 0},          {"blok_opis", 'M', 10, 0}},
       {{kKontraheByCode, "KONT1", "przeds+kontrahent", "", false},
        {kKontraheByShortName, "KONT2", "_pl(przeds+skrot)", "", false},
        {kKontraheByName, "KONT3", "_pl(przeds+nazwa)", "", false},
        {kKontraheByAddress, "KONT4", "_pl(przeds+miasto+ulica+nr_d)", "", false},
        {kKontraheChosenByShortName, "KONT5", "_pl(przeds+iif(wybrany,'1','2')+skrot)", "", false},
        {kKontraheChosenByName, "KONT6", "_pl(przeds+iif(wybrany,'1','2')+nazwa)", "", false},
        {kKontraheChosenByAddress, "KONT7", "_pl(przeds+iif(wybrany,'1','2')+miasto+ulica+nr_d)",
         "", false},
        {kKontraheByNip, "KONT8", "_pl(przeds+nip)", "", false},
        {kKontraheChosenByNip, "KONT9", "_pl(przeds+iif(wybrany,'1','2')+nip)", "", false},
        {kKontraheByNumber, "KONT10", "_pl(przeds+numer)", "", false},
        {kKontraheChosenByNumber, "KONT11", "_pl(przeds+iif(wybrany,'1','2')+numer)", "", false},
        {kKontraheByCountryNip, "KONT12", "_pl(przeds+kod_kraju+nip)", "", false}}});

  // Document types of a branch. DOK1 finds a type by its symbol. DOK2 puts oper_kier first, so the
  // types of one direction lie together after p+z.
  t.push_back(
      {"DOKUMENT",
       {{"przeds", 'C', P, 0},
        {"zaklad", 'C', Z, 0},
        {"dokument", 'C', 3, 0},
        {"nazwa_dok", 'C', 20, 0},
        {"oper_kier", 'C', 1, 0},
        {"delmota", 'C', 1, 0},
        {"dewizy", 'C', 1, 0},
        {"ksiega", 'C', 1, 0},
        {"nr_dow_os", 'N', 10, 0},
        {"szablon", 'C', 30, 0}},
       {{kDokumentBySymbol, "DOK1", "przeds+zaklad+dokument", "", false},
        {kDokumentByDirectionSymbol, "DOK2", "przeds+zaklad+oper_kier+dokument", "", false}}});

  // Exchange rates have no enterprise or branch field and are shared by all. id_kurs has the same
  // width as the id_kurs of DELMOTA and PLATNOSC rows, so their value seeks WAL3 directly. WAL4
  // orders by rodzaj, then data_wal, then currency.
  t.push_back({"WALUTY",
               {{"waluta", 'C', 3, 0},
                {"data_wal", 'D', 8, 0},
                {"bank", 'C', 20, 0},
                {"id_kurs", 'C', kIdKursLen, 0},
                {"kurs_wal_z", 'N', 12, 6},
                {"kurs_wal_s", 'N', 12, 6},
                {"kurs_sred", 'N', 12, 6},
                {"data_akt", 'D', 8, 0},
                {"rodzaj", 'C', 1, 0}},
               {{1, "WAL1", "waluta", "", true},
                {kWalutyByCurrencyDate, "WAL2", "waluta+dtos(data_akt)", "", false},
                {kWalutyByRateId, "WAL3", "id_kurs", "", false},
                {kWalutyByKindDate, "WAL4", "rodzaj+dtos(data_wal)+waluta", "", false}}});

  // One row per branch; ZAK1's key is exactly the p+z prefix that every branch table starts with.
  t.push_back({"ZAKLAD",
               {{"przeds", 'C', P, 0},  {"zaklad", 'C', Z, 0},  {"nazwa", 'C', 70, 0},
                {"skrot", 'C', 10, 0},  {"kraj", 'C', 20, 0},   {"wojewodz", 'C', 20, 0},
                {"gmina", 'C', 30, 0},  {"kod", 'C', 5, 0},     {"miasto", 'C', 23, 0},
                {"poczta", 'C', 23, 0}, {"skrytka", 'C', 7, 0}, {"ulica", 'C', 43, 0},
                {"nr_d", 'C', 7, 0},    {"nr_m", 'C', 7, 0},    {"nip", 'C', 14, 0},
                {"regon", 'C', 14, 0},  {"tel", 'C', 20, 0},    {"tlx", 'C', 20, 0},
                {"fax", 'C', 20, 0},    {"bank", 'C', 40, 0},   {"konto", 'C', kKontoLen, 0}},
               {{kZakladByCode, "ZAK1", "przeds+zaklad", "", false}}});

  // NAG3 is p+z followed by vat_odn, which has the width kVatOdnLen of vat_odn in DELMOTA and
  // PLATNOSC. A row's p+z plus its vat_odn therefore seeks its header here.
  t.push_back({"NAGLOWEK",
               {{"przeds", 'C', P, 0},
                {"zaklad", 'C', Z, 0},
                {"vat_odn", 'C', kVatOdnLen, 0},
                {"uwagi", 'C', 40, 0}},
               {{1, "NAG1", "przeds+zaklad", "", true},
                {2, "NAG2", "przeds+zaklad", "", true},
                {3, "NAG3", "przeds+zaklad+vat_odn", "", false}}});

  // In KSI1, str(lp,7) writes the number right-aligned in seven places, the field's own width, so
  // text order follows number order. 9 becomes six blanks and "9", which sorts ahead of 10 as five
  // blanks and "10".
  t.push_back(
      {"KSIEGA",
       {{"przeds", 'C', P, 0},
        {"zaklad", 'C', Z, 0},
        {"lp", 'N', 7, 0},
        {"data", 'D', 8, 0},
        {"dokument", 'C', 3, 0},
        {"nr_dowodu", 'C', kNrLen, 0},
        {"kontrahent", 'C', 6, 0},
        {"opis", 'C', 50, 0},
        {"kolumna", 'N', 2, 0},
        {"kwota", 'N', 15, 2},
        {"bad_opis", 'C', 50, 0},
        {"bad_odl", 'N', 15, 2},
        // What the row books: the settlement entry (its link, which no move changes)
        // and, for a payment's booking or its exchange difference, the payment row.
        {"delm_odn", 'C', 6, 0},
        {"platnosc", 'N', 10, 0}},
       {{1, "KSI1", "przeds+zaklad+str(lp,7)", "", false},
        {kKsiegaByDocument, "KSI2", "przeds+zaklad+kontrahent+dokument+nr_dowodu", "", false},
        // Last: a book of the former layout, without the tie, has the others alone.
        {kKsiegaByLink, "KSI3", "przeds+zaklad+delm_odn", "", false}}});

  // Keyed, like OPIS, by the enterprise and the text, with no branch part.
  t.push_back({"BAD_OPIS",
               {{"przeds", 'C', P, 0}, {"opis", 'C', 50, 0}},
               {{1, "BAD1", "_pl(przeds+opis)", "", false}}});

  // Has no enterprise field; ODS1 orders each tabela's rows by data_od.
  t.push_back({"ODSETKI",
               {{"tabela", 'C', 10, 0}, {"data_od", 'D', 8, 0}, {"stopa", 'N', 7, 3}},
               {{1, "ODS1", "tabela+dtos(data_od)", "", false}}});

  // Just the branch pair; its only key is p+z.
  t.push_back({"ZAKLAD_S",
               {{"przeds", 'C', P, 0}, {"zaklad", 'C', Z, 0}},
               {{1, "ZAKS1", "przeds+zaklad", "", false}}});
  t.push_back({"OPIS",
               {{"przeds", 'C', P, 0}, {"opis", 'C', 50, 0}},
               {{1, "OPIS1", "_pl(przeds+opis)", "", false}}});
  // Shared by all enterprises; forma has the width kFormaLen of forma_plat in DELMOTA and
  // forma_zapl in PLATNOSC.
  t.push_back({"FORMA_PL", {{"forma", 'C', kFormaLen, 0}}, {{1, "FPL1", "_pl(forma)", "", false}}});
  // PODATNIK and SKARBOWY declare no index.
  t.push_back({"PODATNIK",
               {{"imie1", 'C', 20, 0},
                {"nazwisko", 'C', 40, 0},
                {"ulica", 'C', 43, 0},
                {"nr_d", 'C', 7, 0},
                {"nr_m", 'C', 7, 0},
                {"miasto", 'C', 23, 0},
                {"kod", 'C', 5, 0},
                {"poczta", 'C', 23, 0},
                {"bank", 'C', 40, 0},
                {"konto", 'C', kKontoLen, 0}},
               {}});
  t.push_back({"SKARBOWY",
               {{"nazwa", 'C', 70, 0},
                {"ulica", 'C', 43, 0},
                {"nr_d", 'C', 7, 0},
                {"miasto", 'C', 23, 0},
                {"kod", 'C', 5, 0},
                {"kod_urz", 'C', 4, 0},
                {"bank", 'C', 40, 0},
                {"konto", 'C', kKontoLen, 0}},
               {}});
  // The operations log that RAPORT writes: one row per logged operation.
  t.push_back({"DZIENNIK",
               {{"przeds", 'C', P, 0},
                {"zaklad", 'C', Z, 0},
                {"data", 'D', 8, 0},
                {"czas", 'C', 8, 0},
                {"operator", 'C', kOperLen, 0},
                {"kod", 'N', 6, 0},
                {"tekst", 'C', 100, 0}},
               {{kDziennikByDateTime, "DZIEN1", "przeds+zaklad+dtos(data)+czas", "", false}}});
  // ---- settlement documents ----
  // The ledger journal that DO_EFKI writes in place of a ledger program: one row per call,
  // every argument in its own column, the private amounts of the call, who and when.
  t.push_back(
      {"FK_DZIEN",
       {{"przeds", 'C', P, 0},
        {"zaklad", 'C', Z, 0},
        {"data", 'D', 8, 0},
        {"czas", 'C', 8, 0},
        {"operator", 'C', kOperLen, 0},
        {"ile_arg", 'N', 2, 0},
        {"typ", 'C', 10, 0},
        {"rodzaj", 'C', 1, 0},
        {"kontrahent", 'C', 6, 0},
        {"nr_dowodu", 'C', kNrLen, 0},
        {"dokument", 'C', 3, 0},
        {"data_dok", 'D', 8, 0},
        {"dok_r", 'C', 3, 0},
        {"nr_dow_r", 'C', kNrLen, 0},
        {"data_r", 'D', 8, 0},
        {"na_delm", 'N', 2, 0},
        {"fk", 'N', 1, 0},
        {"dodfk", 'L', 1, 0},
        {"zaklad_a", 'C', Z, 0},
        {"arg14", 'C', 10, 0},
        {"kier", 'C', 3, 0},
        {"dok_old", 'C', 3, 0},
        {"nr_old", 'C', kNrLen, 0},
        {"data_old", 'D', 8, 0},
        {"waluta", 'C', 3, 0},
        {"wartosc", 'N', 15, 2},
        {"wart_pln", 'N', 15, 2},
        {"wart_wpl", 'N', 15, 2},
        {"wart_wyp", 'N', 15, 2},
        {"vat_wart", 'N', 15, 2},
        {"vat_wyp", 'N', 15, 2},
        {"vat_wpl", 'N', 15, 2},
        // The payment row (its record in PLATNOSC, which no move changes) that a payment's
        // posting, its exchange difference or their reversal answers for; 0 for any other row
        // and for rows written before the journal named them.
        {"platnosc", 'N', 10, 0}},
       {{kFkDzienByDateTime, "FKD1", "przeds+zaklad+dtos(data)+czas", "", false},
        {kFkDzienByDocument, "FKD2", "przeds+zaklad+dokument+nr_dowodu+kontrahent", "", false},
        {kFkDzienByFormerDocument, "FKD3", "przeds+zaklad+dok_old+nr_old+kontrahent", "", false},
        {kFkDzienByRelated, "FKD4", "przeds+zaklad+dok_r+nr_dow_r+kontrahent", "", false}}});
  // The order of the pushes is the order find_table searches in, and the first name that matches
  // wins.
  return t;
}

// Builds the installation's tables: PRZEDS, with one row per enterprise, and UPRAWN. UPR1
// upper-cases the operator, so a key built from an upper-cased name finds an operator's rights
// whatever the letter case it was stored in.
std::vector<TableSpec> make_install_tables() {
  std::vector<TableSpec> t;
  t.push_back({"PRZEDS",
               {{"przeds", 'C', P, 0},
                {"nazwa", 'C', 70, 0},
                {"ulica", 'C', 43, 0},
                {"nr_d", 'C', 7, 0},
                {"nr_m", 'C', 7, 0},
                {"miasto", 'C', 23, 0},
                {"kod", 'C', 5, 0},
                {"poczta", 'C', 23, 0},
                {"nip", 'C', 14, 0},
                {"regon", 'C', 14, 0},
                {"katalog", 'C', 60, 0},
                {"bank", 'C', 40, 0},
                {"konto", 'C', kKontoLen, 0},
                // The address parts that the tax authority's files ask for besides the
                // street address: voivodeship, county, commune and the country code.
                {"wojew", 'C', 36, 0},
                {"powiat", 'C', 36, 0},
                {"gmina", 'C', 36, 0},
                {"kod_kraju", 'C', 2, 0}},
               {{kPrzedsByCode, "PRZ1", "przeds", "", false}}});
  // Operators' rights that SPR_UPRAW reads: one row per right held; the code "*" holds all.
  t.push_back({"UPRAWN",
               {{"operator", 'C', kOperLen, 0}, {"kod", 'C', 10, 0}},
               {{kUprawnByOperator, "UPR1", "upper(operator)+kod", "", false}}});
  return t;
}

}  // namespace

// True as soon as any field has type 'M'; a spec with no fields answers false.
bool TableSpec::has_memo() const {
  for (const auto& f : fields)
    if (f.type == 'M') return true;
  return false;
}

// Names match in either letter case. The length test comes first because strncasecmp compares only
// n.size() characters, so without it "PRZ" would match "przeds". That bound also means n need not
// end with a null character. Answers null when no field has the name.
const FieldSpec* TableSpec::field(std::string_view n) const {
  for (const auto& f : fields)
    if (n.size() == std::string_view(f.name).size() && strncasecmp(f.name, n.data(), n.size()) == 0)
      return &f;
  return nullptr;
}

// Built on the first call and kept until the program ends; C++ runs a function-local static's
// initializer only once, even across threads. The pointers that find_table hands out point into
// this vector and stay valid for that whole time.
const std::vector<TableSpec>& enterprise_tables() {
  static const std::vector<TableSpec> t = make_enterprise_tables();
  return t;
}

// The same once-only build, for the installation's tables.
const std::vector<TableSpec>& install_tables() {
  static const std::vector<TableSpec> t = make_install_tables();
  return t;
}

// Kept in neither list, so iterating enterprise_tables() never reaches it, and find_table checks
// it on its own. NDAW1 finds a note row by counterparty, direction and the entry's delm_odn within
// the branch.
const TableSpec& noty_daw_table() {
  static const TableSpec t{
      "NOTY_DAW",
      {{"przeds", 'C', P, 0},
       {"zaklad", 'C', Z, 0},
       {"oper_kier", 'C', 1, 0},
       {"kontrahent", 'C', 6, 0},
       {"odn_noty", 'C', 6, 0},
       {"dokument", 'C', 3, 0},
       {"nr_dowodu", 'C', kNrLen, 0},
       {"delm_odn", 'C', 6, 0}},
      {{kNotyDawByEntry, "NDAW1", "przeds+zaklad+kontrahent+oper_kier+delm_odn", "", false},
       {kNotyDawByNote, "NDAW2", "przeds+zaklad+odn_noty+dokument+nr_dowodu", "", false}}};
  return t;
}

// Has no enterprise or branch field. Its only index keys on the record number written as seven
// characters, and the condition !deleted() keeps deleted rows out of that index.
const TableSpec& wbrach_table() {
  static const TableSpec t{
      "WBRACH",
      {{"nrrach", 'C', 56, 0}, {"saldo_p", 'N', 15, 2}, {"saldo_k", 'N', 15, 2}},
      {{1, "JEDEN", "str(recno(),7)", "!deleted()", false}}};
  return t;
}

// The line number is as wide as the record number of the tag: a statement of 100,000
// documents and more must still number its lines.
const TableSpec& wbwiersz_table() {
  // Uses the same index as WBRACH: record order, with deleted rows left out.
  static const TableSpec t{"WBWIERSZ",
                           {{"nrwiersza", 'N', 7, 0},
                            {"dataoper", 'D', 8, 0},
                            {"nazwapodm", 'C', 120, 0},
                            {"opisoper", 'C', 60, 0},
                            {"kwotaoper", 'N', 15, 2},
                            {"saldooper", 'N', 15, 2}},
                           {{1, "JEDEN", "str(recno(),7)", "!deleted()", false}}};
  return t;
}

const TableSpec& wbnagl_table() {
  // Declares no index; datawytw is 19 characters of text, while dataod and datado are date fields.
  static const TableSpec t{"WBNAGL",
                           {{"rodzaj", 'C', 2, 0},
                            {"cel", 'N', 2, 0},
                            {"datawytw", 'C', 19, 0},
                            {"dataod", 'D', 8, 0},
                            {"datado", 'D', 8, 0},
                            {"waluta", 'C', 3, 0},
                            {"kodurz", 'C', 4, 0}},
                           {}};
  return t;
}

const TableSpec& wbpodm_table() {
  // nip is 10 wide here, room for ten digits with no hyphens, where KONTRAHE, ZAKLAD and PRZEDS
  // keep 14. Most address fields are wider than theirs, e.g. ulica at 65 against 43.
  static const TableSpec t{"WBPODM",
                           {{"nip", 'C', 10, 0},
                            {"nazwa", 'C', 240, 0},
                            {"regon", 'C', 14, 0},
                            {"kod_kraju", 'C', 2, 0},
                            {"wojew", 'C', 36, 0},
                            {"powiat", 'C', 36, 0},
                            {"gmina", 'C', 36, 0},
                            {"ulica", 'C', 65, 0},
                            {"nr_d", 'C', 9, 0},
                            {"nr_m", 'C', 10, 0},
                            {"miasto", 'C', 56, 0},
                            {"kod", 'C', 8, 0},
                            {"poczta", 'C', 56, 0},
                            {"skrot", 'C', 10, 0}},
                           {}};
  return t;
}

// Searches the enterprise tables, then the installation tables, by name in either letter case,
// testing length first as TableSpec::field does; the first match wins.
const TableSpec* find_table(std::string_view name) {
  for (const auto* list : {&enterprise_tables(), &install_tables()})
    for (const auto& t : *list)
      if (name.size() == std::string_view(t.name).size() &&
          strncasecmp(t.name, name.data(), name.size()) == 0)
        return &t;
  // NOTY_DAW is tried only after both lists.
  const TableSpec& n = noty_daw_table();
  if (name.size() == std::string_view(n.name).size() &&
      strncasecmp(n.name, name.data(), name.size()) == 0)
    return &n;
  // WBRACH, WBWIERSZ, WBNAGL and WBPODM are in no searched list, so their names also answer null
  // here.
  return nullptr;
}

}  // namespace data
