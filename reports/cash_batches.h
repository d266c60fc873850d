// reports/cash_batches.h: the two batch runs of the cash reports menu over a selection of
// one desk's documents: printing their receipt and payout forms several to a page, and
// deleting them through the single-document delete of the cash desks.
// Not here: the selection and catalogue (cash_columns.h), the form filler (K_DRUKUJ in
// platform/suite/cash/druk_dok.h), the delete itself (Dok_Usun of cashbank/).
#pragma once

#include <string>
#include <vector>

#include "platform/report/gen.h"
#include "reports/cash_columns.h"

namespace reports {

inline constexpr const char* kReceiptTemplate = "Wplata.txt";
inline constexpr const char* kPayoutTemplate = "Wyplata.txt";
// Lines a form needs: fewer left on the page and the page is fed after a form.
inline constexpr int kFormLines = 34;

// The template of a document type's direction: receipt, payout, none for anything else.
const char* form_template(const std::string& oper_kier);
// True when the page is to be fed after a form: fewer than kFormLines lines are left.
bool feed_after_form(int p_licz_wie, int dev_ll);
// dev_left of the forms: `kas_margin` when it is a number of 0 or more, else 0.
int form_margin();

// The printing run: Open_urz as the start block, Drukowanko per document, DEV_CLOSE at the
// end. The selection's positioning block is passed too, so the catalogue's columns show the
// document's own type and counterparty.
report::BatchDesc printing_run(const CashSelection& s, rt::Array baza1,
                               std::vector<std::string> baza2, std::vector<std::string> baza3);
// The deletion run: the question as the start block, per document its semaphore and Dok_Usun.
report::BatchDesc deletion_run(const CashSelection& s, rt::Array baza1,
                               std::vector<std::string> baza2, std::vector<std::string> baza3);

// The start block of the printing run: the print-state variables set, the device chosen and
// opened. True when a device was opened.
bool Open_urz();
// The action of the printing run for the current KASA_OBR row: "T" after an interrupted
// printout, else "N".
std::string Drukowanko();

}  // namespace reports
