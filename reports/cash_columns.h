// reports/cash_columns.h: what every generator run of the cash reports menu hands to the
// report engine: the column catalogue of cash documents (K_Przygotuj), the pick list of
// document symbols (_daj_dokum), and the document selection of one desk (orders, key and
// while blocks, the positioning of DOKUMENT and KONTRAHE, the record list, the caption).
// Not here: the menu (cash_menu.h), the blocks each run adds (cash_posting.h, cash_batches.h).
#pragma once

#include <string>
#include <vector>

#include "platform/report/gen.h"
#include "platform/rt/value.h"

namespace reports {

// The catalogue of cash documents: 14 columns of the KASA_OBR row, with all counterparties
// (`co` blank) the 21 counterparty columns, and the split-payment VAT column last (36 or
// 15 columns). The arrays are started anew. Columns 9 and 10 split `kwota` by the direction
// of the DOKUMENT row the run positions.
void K_Przygotuj(const std::string& co, rt::Array& baza1, std::vector<std::string>& baza2,
                 std::vector<std::string>& baza3);

// The document types of the enterprise and branch to pick a symbol from; DOKUMENT's scope
// is cleared and the selected area put back whatever the user does.
std::string _daj_dokum();

// The document selection of the current KASA row, of one counterparty when `kontrahent` is
// not blank: orders 1, 2, 4, 5 (one counterparty: 3) with their captions, the register key,
// the positioning of the related rows, the eight-column record list and the caption.
struct CashSelection {
  rt::Array order_blocks;
  std::vector<std::string> order_names;
  rt::Array list_blocks;
  std::vector<std::string> list_titles;
  std::string key;
  rt::Value key_block;
  rt::Value while_block;
  rt::Value positioning;
  rt::Value caption;
};
CashSelection cash_selection(const std::string& kontrahent);

// A batch run over the selection with the catalogue: title, catalogue, orders, record list,
// key, while, positioning and caption filled; the run's own blocks are the caller's.
report::BatchDesc cash_batch(std::string title, const CashSelection& s, rt::Array baza1,
                             std::vector<std::string> baza2, std::vector<std::string> baza3);

}  // namespace reports
