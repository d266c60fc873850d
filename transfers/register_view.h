// transfers/register_view.h: the browser of the register of transfers and demands
// (View_przel): the entries of one kind and direction of one counterparty or of all, with
// selection, search, remarks, deletion and the printout; and the texts of its screen.
// Not here: the printout (register_print.h), the entry titles (register_titles.h).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/db/workarea.h"

namespace transfers {

// The window title: the kind, the direction and, with a counterparty, its short name and the
// first 20 characters of its name.
std::string view_title(std::string_view co, std::string_view kier, bool one, std::string_view skrot,
                       std::string_view nazwa);
// The panel's name value: the first `width` characters of the name, then "..." when the
// trimmed name is longer, else three blanks.
std::string panel_name(std::string_view nazwa, int width);
// The panel's address value: the city, " ul. " (or five blanks without a street), the street.
std::string panel_address(std::string_view miasto, std::string_view ulica);
// The two panel lines of a title, each padded to `width` (blank when missing).
std::vector<std::string> panel_title_lines(std::string_view title, int width);

// Deletes every entry of PRZELWEZ (in its current order) whose key begins with `prefix`
// and whose semaphore and record lock can be had, with progress; Esc stops after the
// current row. Rows held elsewhere stay, without a message. Answers the rows deleted.
long usun_wpisy(db::WorkArea& p, const std::string& prefix);

// The register of kind `co` ("1".."4") and direction `kier` of counterparty `kontrahent`
// (empty: every counterparty). With a counterparty KONTRAHE must stand on its row.
void View_przel(const std::string& co, const std::string& kier, const std::string& kontrahent);

}  // namespace transfers
