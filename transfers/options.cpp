// transfers/options.cpp: the option window of the batch list.
// Reads and writes the private variable `r_p_lacz`, which the list's run reads by name.
#include "transfers/options.h"

#include "platform/rt/vars.h"
#include "platform/term/keys.h"
#include "platform/term/terminal.h"
#include "platform/ui/colours.h"
#include "platform/ui/menu.h"
#include "platform/ui/statline.h"
#include "platform/ui/window.h"

namespace transfers {

bool ustaw_opcje(bool split_pay) {
  int lacz = rt::var_int("r_p_lacz", 1) == 2 ? 2 : 1;
  {
    ui::ColourGuard colours(ui::kSetDialog);
    ui::Window w(ui::kStyleTitled, 10, 20, 13, 59, "Dodatkowe opcje", ui::kSetDialog);
    ui::K_NORM(-1, ui::kSetDialog);
    ui::say(12, 22, "L`a`czyc` kwoty dla kontrahenta: ");
    if (split_pay) {
      ui::put_text(12, 53, "Nie", ui::set_attr(ui::kSetDialog, ui::kBold));
      rt::set_var("r_p_lacz", rt::Value(2));
      ui::StatLineGuard help("Nacis`nij dowolny klawisz...");
      term::E_INKEY();
    } else {
      // One row: Enter on it confirms, as in the run's other dialogs.
      int row = 1;
      do {
        ui::WYBOR_OP(12, 53, lacz);
      } while (!ui::INC_OPCJE(row, 1, 3, nullptr, true));
      if (term::LASTKEY() != term::K_ESC) rt::set_var("r_p_lacz", rt::Value(lacz));
    }
    term::CLEAR_KEYBOARD();
  }
  return true;
}

}  // namespace transfers
