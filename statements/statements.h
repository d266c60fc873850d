// statements/statements.h: the public face of the statement import: the list of imported
// statements that the cash desks and banks open for their current bank account, and the
// registration of the procedures other subsystems call by name.
// Not here: the readers and the tables' rules (import_mt940.h, import_write.h, matching.h,
// association.h).
#pragma once

#include <string>
#include <vector>

#include "platform/rt/date.h"
#include "platform/rt/value.h"

namespace statements {

// ShImpWyc: the list of imported statements of the current KASA row, in the caller's open
// tables (KASA, KONTRAHE, WYCIAG); false when its own tables cannot be opened.
bool ShImpWyc();
// DaneWyc: the panel under the list for the current WYC_BANK row.
bool DaneWyc();
// WycImport: a file chosen in the statement directory, read and stored; true when stored.
bool WycImport();

// One file of the choice: the name to open it by and its long name.
struct ChosenFile {
  std::string name;
  std::string long_name;
};
// fdaj_plik: the file choice in `dir` (ending with "\"); true when a file was chosen and its
// import confirmed.
bool fdaj_plik(const std::string& dir, ChosenFile& chosen);
// The entries of the choice: plain files of the listing, sorted by their rows.
struct DirRow {
  std::string row;  // a blank, the long name cut or padded to 50, a blank
  std::string name, long_name;
};
std::vector<DirRow> statement_files(const std::string& dir);

// spr_kontrah: the typed short name checked by the suite (which may offer its list); true
// when a counterparty was accepted, and then `skrot` and `nr` hold it. A field left by a
// movement is then ended as if by Enter.
bool spr_kontrah(bool czy_pusty, std::string& skrot, std::string& nr);

// wyciagi: the statement register of the current KASA row (a bank account), in the caller's
// table set; false when WYCIAG cannot be opened. F6 (JPK_WB) is offered with `lJPK`, F2 (the
// imported statements) when the bank has a statement dialect and `lImpWyc` is not false.
bool wyciagi(bool lJPK, const rt::Array& tab_dok_zapl, const rt::Value& dostep_pln,
             const rt::Value& dostep_wal, bool lImpWyc = true);
// ShowWyciag: the panel of the current WYCIAG row from screen row `x`.
bool ShowWyciag(int x);
// DaneWyciag: the form of a new statement (`dodaj`) or of the current one, in place of the
// panel at row `wiersz`; true when a row was written.
bool DaneWyciag(int wiersz, bool dodaj);

// The statement module's own procedures, apart from the cash desks' names.
namespace wyc {
// Dokumenty: the bank documents of the account booked from `_dod` to `_ddo`.
bool Dokumenty(const rt::Array& tab_dok_zapl, const rt::Value& dostep_pln,
               const rt::Value& dostep_wal, rt::Date _dod, rt::Date _ddo, bool lJPK);
}  // namespace wyc

// tworz_doki: the document dialog over the current imported statement; true when documents
// were made (see creation.h).
bool tworz_doki();

void register_procedures();

}  // namespace statements
