// cashbank/interaction.cpp: the screen's side of the walks' questions.
#include "cashbank/interaction.h"

#include "platform/ui/messages.h"
#include "platform/ui/progress.h"
#include "platform/ui/statline.h"

namespace cash {

// Each member of the returned Interaction wraps one screen call, so a walk given this object asks
// the real user, while tests can give the same walk scripted lambdas instead.
Interaction screen_interaction() {
  Interaction io;
  io.esc_pressed = [] { return ui::PRZERWANIE(); };
  io.ask = [](bool default_yes, const std::string& question,
              const std::vector<std::string>& details) {
    return ui::DECYZJA(default_yes, question, 0, 0, ui::Lines(details));
  };
  io.progress = [](long long done, long long total) { ui::GOPROGRES(done, total); };
  io.choose = [](const std::string& prompt, const std::vector<std::string>& buttons) {
    // The help line shows only while the buttons are open; the guard puts the previous status line
    // back when the lambda returns.
    ui::StatLineGuard help("Enter-Wybo`r,Esc-Rezygnacja");
    return ui::_ALERT(prompt, buttons);
  };
  io.message = [](const std::string& text) { ui::KOM3(text, 0, 0, 3); };
  return io;
}

}  // namespace cash
