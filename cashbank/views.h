// cashbank/views.h: the read-only views of the current cash or bank document: its detail
// panel (Show_dok) and the settlement entries made from it (show_delmota), both public for
// the statement register.
// Not here: the document browse that shows them (its screen).
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/ui/browse.h"

namespace cash {

// The five lines of the panel as (label, value) pairs per line, in screen columns `cols`:
// the labels in display form, the values as stored.
struct PanelLine {
  std::vector<std::pair<std::string, std::string>> parts;
};
std::vector<PanelLine> detail_lines(int cols);
// Draws the panel with its first line on row x; answers the window (closed with ZWIN).
int Show_dok(int x);
// The panel three rows under a list laid out from the screen's size: a resized screen places
// it again under the list and lays its lines out for the new width.
int Show_dok_below(const ui::Browse& list);

// The lines of the settlement entries that carry the current KASA_OBR document as the cash
// document that created them (the document's side, symbol, number and date).
std::vector<std::string> entries_made_from_document();
// The list of those entries, or "Brak danych".
void show_delmota();

}  // namespace cash
