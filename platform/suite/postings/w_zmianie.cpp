// platform/suite/postings/w_zmianie.cpp: a posting in a unit nested in its change's.
// Writes nothing of its own: the posting's rows are its caller's.
#include "platform/suite/postings/w_zmianie.h"

#include <optional>

#include "platform/db/dblib.h"
#include "platform/db/unit.h"
#include "platform/rt/failure.h"
#include "platform/suite/start/failures.h"

namespace suite {

bool ksieguj_w_zmianie(const ui::Lines& odmowa, const std::function<bool()>& ksieguj) {
  try {
    db::Unit ksiegowanie(db::PRZEDS_PATH());
    if (!ksieguj()) {
      // Taken back before the refusal is shown: no other workstation reads half of it. The
      // refusal says the change stands, so it is told once the change has ended whole: a
      // message read inside it would hold every row the change wrote.
      ksiegowanie.roll_back();
      db::after_unit_ended([odmowa](bool stoi) {
        if (stoi) ui::KOM3(odmowa);
      });
      return false;
    }
    ksiegowanie.complete();
    return true;
  } catch (const rt::FileFault&) {
    // The nested unit has put back what the posting wrote on its way out; told as the
    // refusal is, once the change stands (logged either way).
    db::after_unit_ended([odmowa, blad = std::current_exception()](bool stoi) {
      if (stoi) {
        report_failure(odmowa, blad);
        return;
      }
      try {
        std::rethrow_exception(blad);
      } catch (const std::exception& x) {
        log_failure(x);
      }
    });
    return false;
  }
}

ui::Lines bez_ksiegowan_fk(const std::string& co_stoi) {
  return ui::Lines({co_stoi + " w delmotaunkach,", "lecz ksie`gowania w FK nie zostal`y wykonane.",
                    "Nalex`y je wprowadzic` w FK."});
}

ui::Lines bez_ksiegowan_ksiegi(const std::string& co_stoi) {
  return ui::Lines({co_stoi + " w delmotaunkach,",
                    "lecz ksie`gowania w ksie`dze przychodo`w i rozchodo`w nie zostal`y wykonane.",
                    "Nalex`y je wprowadzic` w ksie`dze."});
}

}  // namespace suite
