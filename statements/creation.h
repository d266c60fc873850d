// statements/creation.h: the bank documents made from the current imported statement
// (kop_wyciag) and the lists of document types its dialog offers (daj_d_zapl), as rules a
// test calls without a screen: the caller shows the messages and the progress.
// Not here: the dialog (tworz_doki in creation_dialog.cpp), the import (import_write.h).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "statements/import_mt940.h"

namespace statements {

// The dialog's choice: the receipt and payout types, their start numbers and templates.
struct DocumentChoice {
  std::string cDokPrzyj = "B  ";
  int64_t NrS = 0;
  std::string SzablonS;
  std::string cDokWyd = "B  ";
  int64_t NrZ = 0;
  std::string SzablonZ;
  // The start numbers the dialog proposed (the types' last numbers + 1; 0 none). A start
  // number left as proposed follows the type's last number as it stands under the locks.
  int64_t ProponowanyS = 0;
  int64_t ProponowanyZ = 0;
};

enum class CreationPhase { Check, Create, Register, Undo };
// Called once per operation of a phase (count so far, total).
using CreationProgress = std::function<void(CreationPhase, uint64_t done, uint64_t total)>;

struct CreationOutcome {
  bool result = false;   // some operation passed the checks
  bool created = false;  // the statement is in the register and the import is gone
  long operations = 0;   // ile_rek
  long documents = 0;    // ile_ok as the run ended
  // The messages in the order they are shown; the last is the summary whenever the four
  // table locks were had.
  std::vector<Lines> messages;
};

// kop_wyciag: every operation of the current WYC_BANK header checked and numbered under the
// table locks of KONTRAHE, WYC_B_PO, KASA_OBR and DOKUMENT (all or none), then, only when
// all passed, one bank document each; then the WYCIAG row and the import removed. A statement
// whose documents exist already only completes its register row. Needs WYC_BANK, WYC_B_PO,
// KONTRAHE, KASA_OBR, DOKUMENT and WYCIAG open.
CreationOutcome kop_wyciag(DocumentChoice choice, const CreationProgress& progress = {});

// daj_d_zapl: the display lines of the domestic payment types of the current enterprise and
// branch, payouts ("z") and receipts ("s"), in the order of DOKUMENT order 2.
void daj_d_zapl(std::vector<std::string>& aDokiZaplZ, std::vector<std::string>& aDokiZaplS);

// The title of an operation: its details with every "|" removed, trimmed.
std::string operation_title(const std::string& szczegoly);

}  // namespace statements
