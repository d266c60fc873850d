// cashbank/interaction.h: what the long walks of the subsystem (the removal of a desk's
// documents, the VAT account) ask of the screen while they run, as one object, so that the
// walks are tested with scripted answers and the screen gives the real ones.
// Not here: the walks themselves (removal.h, vat_account.h).
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace cash {

struct Interaction {
  // A key read without waiting was Esc.
  std::function<bool()> esc_pressed;
  // A yes/no question with detail lines (stored texts); true for yes.
  std::function<bool(bool default_yes, const std::string& question,
                     const std::vector<std::string>& details)>
      ask;
  // The progress bar: done of total.
  std::function<void(long long done, long long total)> progress;
  // A choice among buttons under a prompt: the 1-based button, 0 on Esc.
  std::function<int(const std::string& prompt, const std::vector<std::string>& buttons)> choose;
  // A modal message (stored text).
  std::function<void(const std::string& text)> message;
};

// The screen's answers: PRZERWANIE, DECYZJA, _ALERT, GOPROGRES and KOM3.
Interaction screen_interaction();

}  // namespace cash
