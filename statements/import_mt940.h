// statements/import_mt940.h: reading an MT940 statement file of one of the seven bank
// dialects into an imported statement, as a pure function of the file's bytes.
// Not here: writing the statement into WYC_BANK and WYC_B_PO (import_write.h), the screens.
//
// The reader never touches a table or the screen: it gives either the whole statement (the
// header and its operation lines, in order) or the first refusal (its message lines). The
// checks that need tables (is the number new?) come in through the context, and run at the
// same point of the file as the import always ran them, so the same message comes first.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rt/date.h"
#include "platform/rt/decimal.h"

namespace statements {

// KASA typwycbank / WYC_BANK typ.
enum Dialect {
  kNoDialect = 0,
  kIng = 1,
  kBs = 2,
  kMbank = 3,
  kProffice = 4,
  kPekao = 5,
  kParibas = 6,
  kPkoBp = 7,
};

// Field widths of WYC_BANK and WYC_B_PO that the reader cuts or refuses at.
inline constexpr int kNumerLen = 40;
inline constexpr int kNrRachLen = 34;
inline constexpr int kKontrNazLen = 140;
inline constexpr int kOpisOperLen = 60;
inline constexpr int kSzczegolyLen = 254;
inline constexpr int kDokNrLen = 50;
inline constexpr int kLpMax = 99999;  // lp is five characters wide
// A statement file is read into memory whole; real ones stay far below this.
inline constexpr size_t kMaxFileBytes = size_t{256} << 20;

using Lines = std::vector<std::string>;

struct ImportContext {
  int typ = kIng;
  std::string konto;      // KASA konto of the bank account, as entered
  std::string p_nazwa_z;  // the branch name, the other party of bank charges
  int p_pol = 2;          // the letter set the program stores texts in
  // The number check against the imported and registered statements: empty when the number
  // is new, else the message lines of the refusal.
  std::function<Lines(const std::string& numer)> number_taken;
  // Called now and then with the bytes read so far and the file's size; false stops the
  // reading (Esc) and the statement is refused.
  std::function<bool(size_t done, size_t total)> progress;
};

struct ImportedLine {
  int lp = 0;
  rt::Date data_ksg;
  rt::Decimal kwota;
  std::string nr_rach;
  std::string kontr_naz;
  std::string opis_oper;
  std::string szczegoly;
  rt::Decimal kw_podatku;
  std::string dok_nr;
};

struct ImportedStatement {
  std::string numer;
  std::string nazwa;
  std::string nr_rach;
  rt::Date data_p;
  rt::Date data_k;
  std::string waluta;
  rt::Decimal saldo_p;
  rt::Decimal saldo_k;
  int typ = 0;
  std::vector<ImportedLine> lines;
};

struct ReadResult {
  std::optional<ImportedStatement> statement;
  // The statements after the first when the file holds several, each stored on its own.
  std::vector<ImportedStatement> further;
  Lines refusal;  // the message lines (program letters) when statement is empty
  // What the user is told of a statement read (program letters): skipped operations that the
  // bank counted in its closing balance, which no document of the statement will carry.
  std::vector<Lines> notes;
  bool ok() const { return statement.has_value(); }
};

ReadResult read_statement(std::string_view bytes, const ImportContext& ctx);

// The pieces the readers share, public for their tests.

// Amount text with a decimal comma: leading blanks and "-" allowed, the value ends at the
// first character that cannot belong to a number, no digits give 0.
rt::Decimal valprzec(std::string_view text);
// True when an amount fits a numeric field of width 15 with 2 decimals.
bool amount_fits(const rt::Decimal& kwota);
// The file's account against the bank account's konto: blanks and dashes are ignored, and
// a leading "PL" in either case.
bool SprNrKonta(std::string_view nr_konta, std::string_view konto);
Lines konto_mismatch_lines(std::string_view nr_konta, std::string_view konto);
// The 18 Polish letters of the dialect's files (StPolski).
std::string st_polski(int typ);
// The booking date of an operation: the entry date (MMDD) in the year that puts it nearest
// the value date (YYMMDD), or the value date itself when the entry date is missing or no
// date. Empty when the value date is impossible.
rt::Date booking_date(std::string_view value_yymmdd, std::string_view entry_mmdd);
// The dialect's text in the list of imported statements (18 characters).
std::string dialect_text(int typ);

}  // namespace statements
