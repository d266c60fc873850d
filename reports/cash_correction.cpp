// reports/cash_correction.cpp: the cash-state correction.
#include "reports/cash_correction.h"

#include "platform/db/lockguard.h"
#include "platform/rt/numfmt.h"
#include "platform/rt/text.h"
#include "platform/rt/vars.h"
#include "platform/suite/start/uprawn.h"

namespace reports {
namespace {

std::string amount(const rt::Decimal& d) {
  return rt::E_TRANSFOR(rt::Value(d), "99 999 999 999 999.99");
}

}  // namespace

std::string desk_word(db::WorkArea& kasa) {
  // Only an exact "k" is a cash desk; any other type, including blank, reads "banku".
  return kasa.get("typ").text() == "k" ? "kasy" : "banku";
}

std::vector<std::string> held_desk_lines(db::WorkArea& kasa) {
  return {"Aktualna pozycja jest zablokowana przez innego ux`ytkownika w sieci !",
          "Stan " + desk_word(kasa) + " " + rt::ALLTRIM(kasa.text("numer_ks")) +
              " pozostal` bez zmian."};
}

std::vector<std::string> correction_lines(bool kasa, const rt::Decimal& otwarcie, const Turnover& t,
                                          const rt::Decimal& stan) {
  const std::string d = kasa ? "kasy" : "banku";
  // For example, otwarcie 100.00, receipts 50.00 and payouts 20.00 give 30.00 from documents and a
  // total of 130.00 on the third line.
  const rt::Decimal z_dok = t.kasa_ma - t.kasa_wn;
  return {
      "Stan " + d + " z dokumento`w wynosi: " + amount(z_dok),
      "Bilans otwarcia " + d + " wynosi:   " + amount(otwarcie),
      "Razem stan " + d + " wynosi:        " + amount(otwarcie + z_dok),
      "",
      "Stan " + d + " aktualny wynosi:     " + amount(stan),
      "",
  };
}

Correction correct_cash_state(db::WorkArea& kasa, db::WorkArea& obr, const CorrectionIo& io) {
  // The first walk has empty dates and no counterparty. Its figures only feed the question;
  // nothing is written from them.
  const Turnover first = cash_turnover(kasa, obr, rt::Date(), rt::Date(), "", io.walk);
  if (first.przerwano) return Correction::Interrupted;
  const bool is_kasa = kasa.get("typ").text() == "k";
  const std::string d = desk_word(kasa);
  if (!io.ask("Czy skorygowac` stan " + d + " ?",
              correction_lines(is_kasa, kasa.get("otwarcie").num(), first, kasa.get("stan").num())))
    return Correction::Declined;

  // The row is remembered before locking, because the second walk is followed by go_to(row). The
  // put calls then write to the desk row itself.
  const uint32_t row = kasa.recno();
  const auto busy = [&] {
    if (io.held) io.held(held_desk_lines(kasa));
    return Correction::Busy;
  };
  // The semaphore is taken before the record lock. Both are tried once. A failure reports the held
  // desk only when io.held is set, and returns Busy without writing.
  db::SemaphoreGuard sem(kasa, row, true);
  if (!sem) return busy();
  {
    db::RecordLock lock(kasa, row, 0);
    if (!lock) return busy();
    // Documents are saved and deleted under this lock, so what is counted now is what the
    // stored state must hold.
    const Turnover now = cash_turnover(kasa, obr, rt::Date(), rt::Date(), "", io.walk);
    kasa.go_to(row);
    if (now.przerwano) return Correction::Interrupted;
    const rt::Decimal old_stan = kasa.get("stan").num();
    const rt::Decimal new_stan = kasa.get("otwarcie").num() + now.kasa_ma - now.kasa_wn;
    // The log entry records the old and new states before either field is changed.
    suite::RAPORT(7502, "z " + rt::STR(old_stan, 15, 2) + "  na " + rt::STR(new_stan, 15, 2));
    kasa.put("stan", rt::Value(new_stan));
    kasa.put("data_ksg", rt::Value(rt::DATE()));
    // The record lock is released before the flush. The semaphore is still held until the function
    // returns.
    lock.release();
    kasa.flush();
  }
  // The closing message appears only when p_query is above 2 and a message callback is given;
  // Written is returned either way.
  if (rt::var_int("p_query") > 2 && io.message) io.message("Stan " + d + " zostal` uaktualniony !");
  return Correction::Written;
}

}  // namespace reports
