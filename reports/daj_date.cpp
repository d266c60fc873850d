// reports/daj_date.cpp: the state-date dialog of the reports and of the demand selection.
#include "platform/rt/text.h"
#include "platform/rt/vars.h"
#include "platform/suite/procedures.h"
#include "platform/term/keys.h"
#include "platform/term/terminal.h"
#include "platform/ui/colours.h"
#include "platform/ui/get.h"
#include "platform/ui/guards.h"
#include "platform/ui/messages.h"
#include "platform/ui/statline.h"
#include "platform/ui/window.h"
#include "reports/reports.h"

namespace reports {

bool Daj_date(rt::Date& stan_data, bool w_generatorze) {
  bool confirmed = false;
  {
    // The previous key set is restored and the window closed when the enclosing braces end, before
    // `mk_dod_tyt` is set.
    const int old_set = ui::K_SET_ZESTAW(38);
    ui::RestoreStep restore_set([old_set] { ui::K_SET_ZESTAW(old_set); });
    ui::K_NORM();
    const int win = ui::_ROZWIN(-2, 10, 25, 13, 55, "Podaj date`", 38);
    ui::RestoreStep close_win([win] { ui::ZWIN(win); });
    const std::string label = "Stan na dzien` : ";
    // The input field starts right after the label as displayed, so it is placed by the length
    // `_P` returns.
    const int field_col = 27 + static_cast<int>(rt::_P(label).size());
    for (;;) {
      ui::say(12, 27, label);
      ui::STATLINE("Enter/Ctrl_W-Potwierdzenie,Esc-Rezygnacja");
      {
        ui::RestoreStep restore_line([] { ui::STATLINE(-1); });
        // The date is accepted only when it is a non-empty date.
        ui::READ_PAR(12, field_col, ui::ref(stan_data), "@D",
                     [](const rt::Value& v) { return v.is_date() && !v.date().empty(); });
      }
      // Any key other than Esc confirms the date. On Esc the dialog stops unless `p_query` exceeds
      // 1 and the user chooses to continue, in which case the date is asked again.
      if (term::LASTKEY() != term::K_ESC) {
        confirmed = true;
        break;
      }
      if (rt::var_int("p_query") <= 1 || !ui::DECYZJA(false, "Czy kontynuowac` ?")) break;
    }
  }
  // The title variable is declared when missing and set even when the dialog was cancelled, using
  // whatever `stan_data` holds.
  if (w_generatorze) {
    if (!rt::var_exists("mk_dod_tyt")) rt::declare_public("mk_dod_tyt");
    rt::set_var("mk_dod_tyt", rt::_P("Stan na dzien`: ") + rt::DTOC(stan_data));
  }
  return confirmed;
}

void register_procedures() {
  // Binds this dialog to the suite's `Daj_date` procedure slot.
  suite::proc::Daj_date.provide([](rt::Date& d, bool w) { return Daj_date(d, w); });
}

}  // namespace reports
