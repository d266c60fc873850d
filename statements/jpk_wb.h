// statements/jpk_wb.h: the JPK_WB preparation of one statement as rules a test calls without
// a screen: the work directory, the two work tables WBRACH and WBWIERSZ made anew and filled
// from the statement and its documents, and the run that checks every datum, logs each gap
// and hands the tables to the suite's generator.
// Not here: the generator, the error log and the header and subject data (platform/suite's
// JPK services), the keys that start a run (the register and the documents screens).
#pragma once

#include <string>
#include <vector>

#include "data/tables.h"
#include "platform/rt/date.h"
#include "platform/rt/decimal.h"

namespace statements {

// A directory's text as the run's messages show it: trimmed, and over 70 characters "..."
// and its last 67.
std::string jpk_path_text(const std::string& path);
// The period label of the file name: the first day's year, "_", its month in two digits.
std::string jpk_period_label(rt::Date first_day);
// The part of the file's name that tells the account and the statement: the register code,
// "_", the statement's name (its internal number when the name leaves nothing), each with
// Polish letters as their base letters and any other character but a letter or a digit as
// "-"; the name cut to 40.
std::string jpk_file_part(const std::string& numer_ks, const std::string& nazwa,
                          const std::string& wyciag);
// The own account number of the audit file from KASA `konto`: blanks, "-", "/" and "\"
// removed, "PL" put in front of a number that begins with a digit; empty when none is left.
std::string jpk_account_number(const std::string& konto);

// How the making of a work table ended; a failure names the step that failed.
enum class WorkTable { Made, NotCreated, NotOpened, NotIndexed };
// Makes the table in `dir`: a file or link of its name is removed, the table created
// exclusively, opened exclusively under its name, and given its tag. Made: open, selected,
// empty, the tag current. Otherwise nothing is left open or on disk and the caller's area
// stays selected.
WorkTable make_work_table(const data::TableSpec& t, const std::string& dir);
// The log entry of a failed making: three lines naming the step, the table and `dir_text`.
std::vector<std::string> work_table_failure(WorkTable r, const std::string& name,
                                            const std::string& dir_text);

// zr_wbrach / zr_wbwiersz: the work table made in the work directory; a failure is logged.
bool zr_wbrach();
bool zr_wbwiersz();
// b_wbrach: WBRACH of the current KASA and WYCIAG rows (its row only while `ok_dok`); false
// when the account number is missing (logged) or the table was not made. Closes it.
bool b_wbrach(rt::Date dod, rt::Date ddo, bool ok_dok);
// b_wbwiersz: one WBWIERSZ row per bank document of the account booked from `dod` to `ddo`,
// with the running balance from WYCIAG `saldo_p`. Every gap is logged and clears `ok_dok`;
// rows are written only while it holds. A closing balance WYCIAG `saldo_k` that the opening
// balance and the lines do not give is a gap too (balance_gap). False when the user stopped
// the pass or the table was not made. KASA_OBR, KONTRAHE and DOKUMENT keep their orders, rows
// and scopes.
bool b_wbwiersz(rt::Date dod, rt::Date ddo, bool& ok_dok);
// The log entry of a statement whose closing balance does not follow from its opening
// balance, its credits and its debits (both positive): the sum, the closing balance and the
// difference (closing balance minus the sum).
std::vector<std::string> balance_gap(const std::string& nazwa, rt::Date dod, rt::Date ddo,
                                     const rt::Decimal& saldo_p, const rt::Decimal& credits,
                                     const rt::Decimal& debits, const rt::Decimal& saldo_k);

// zr_bazy: the run over the prepared work directory; true when the generator wrote the file.
bool zr_bazy(rt::Date dod, rt::Date ddo, int celzloz, const std::string& kodwal);
// jpk_rap: the question and the parameters for the current WYCIAG row, then zr_bazy.
bool jpk_rap();

}  // namespace statements
