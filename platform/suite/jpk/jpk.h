// platform/suite/jpk/jpk.h: the suite's JPK services that the JPK_WB preparation calls: the
// submission parameters (JPK_PAR), the control file that keeps runs on one work directory
// apart (PLIK_KONTR), the run's error log (JPKERRINI, JPKERRZAP, JPKERRCLR), the header and
// subject data (B_EPNAGL, B_EPPODM1), the counterparty's name (JPK_KNTNAZWA) and the
// generator that writes the JPK_WB file from the work tables (JPK_RUNLINK).
// Not here: the work tables WBRACH and WBWIERSZ and their filling (statements/), the XML
// itself (jpk_wb_xml.h).
//
// Texts passed in and out are code page 852 strings. The work directory of the current
// enterprise and branch is jpk_work_dir(); the header and subject services keep their data
// there in the one-row work tables WBNAGL and WBPODM (data/tables.h), which JPK_RUNLINK reads
// beside WBRACH and WBWIERSZ.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rt/date.h"

namespace suite {

// PRZEDS_PATH(p_przds) + "JPKTMP_" + p_zkld, without a trailing separator.
std::string jpk_work_dir();

// The submission parameters: the purpose (only the schema's values) and the currency (a code
// that EXIST_WAL accepts; "PLZ" is taken as "PLN"). The first argument names the caller's
// kind ("EWP") and has no effect. True when confirmed, false on Esc (values unchanged).
bool JPK_PAR(std::string_view rodzaj, int& celzloz, std::string& kodwal);

// Creates <jpk_work_dir()>/<nazwa>.ktr and holds an exclusive byte-range lock on it until
// PLIK_KONTR_KONIEC (or the process's end). When another process holds it: a message that
// the directory is in use, and false. False with a message too when the file cannot be made.
bool PLIK_KONTR(std::string_view nazwa);
// Erases the control file and drops its lock.
void PLIK_KONTR_KONIEC(std::string_view nazwa);

// Starts the run's error log at `plik` (a program path): the file is made anew, text in the
// encoding of the printouts' files (UTF-8 unless the user chose 852), with a heading of the
// form's name, the period and the time.
void JPKERRINI(std::string_view plik, std::string_view nazwa, rt::Date dod, rt::Date ddo);
// Appends one entry of the given lines. The further numbers of the statement-line entries
// are the callers' and have no effect. Without a started log nothing is written.
void JPKERRZAP(const std::vector<std::string>& linie, int = 0, int = 0, int = 0);
// Ends the log; when it holds entries it is shown in the viewer, so the user sees what to
// mend.
void JPKERRCLR();
// Entries written since the last JPKERRINI.
int jpk_err_count();

// Checks and keeps the header data of the file ("WB"): purpose, period, currency, the tax
// office (SKARBOWY's first row, its code from the schema's list) and the creation time, in
// WBNAGL. Every gap is an entry of the log; false then.
bool B_EPNAGL(std::string_view rodzaj, int celzloz, rt::Date dod, rt::Date ddo,
              std::string_view kodwal);
// Checks and keeps the subject data: the PRZEDS row of p_przds (NIP with its check digit,
// name, REGON, the address with voivodeship, county, commune and country code), in WBPODM.
// `skrot` receives the enterprise code, trimmed. Every gap is an entry of the log; false then.
bool B_EPPODM1(std::string_view rodzaj, std::string& skrot);

// The name of KONTRAHE's current row for the file: `nazwa` trimmed, empty when blank.
std::string JPK_KNTNAZWA();

// The generator. For "JPK_WB" with the argument array {W, p_pol as text, short name,
// p_jpkkat, p_jpk_kp, "YYYY_MM"[, name part]}: reads WBNAGL, WBPODM, WBRACH and WBWIERSZ in W,
// converts the texts from letter set p_pol, and writes JPK_WB_<YYYY_MM>[_<name part>].xml
// into p_jpkkat when that is an existing directory, else into W: aside first, then renamed,
// with progress and Esc. The name part tells the account and the statement (letters, digits,
// "-" and "_", at most 60): a file of that name is replaced only after a question. Says where
// it wrote the file. A value the schema would refuse is logged (and the log shown): false, and
// no file. p_jpk_kp has no effect.
bool JPK_RUNLINK(std::string_view nazwa, const std::vector<std::string>& args);
// The file the generator writes for these arguments; empty when they are refused.
std::string jpk_wb_path(const std::vector<std::string>& args);

// The generator's work without its screen: JPK_RUNLINK shows a progress bar over this, takes
// Esc through `progress` (false stops) and tells the outcome.
using JpkProgress = std::function<bool(long long done, long long total)>;
struct JpkFile {
  enum Outcome { Refused, Stopped, Failed, Written } outcome = Refused;
  std::string path;                   // the file's native path (also when not written)
  std::vector<std::string> problems;  // why refused (code page 852 messages)
  int error = 0;                      // errno of a failed write
};
JpkFile write_jpk_wb(const std::vector<std::string>& args, const JpkProgress& progress = {});

}  // namespace suite
