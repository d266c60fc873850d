// settlement/usun_delm.h: removal of settled entries: the run over one direction (entries
// settled to exactly 0, dated up to a limit, with no payment after a second limit, together
// with everything bound to them) with their payment rows, and the menu entry's dialog around it.
// Not here: the deletion of one entry from the register (the suite's KASUJ_REKORD).
#pragma once

#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "platform/rt/date.h"

namespace settlement {

struct UsuwanieZakres {
  std::string oper_kier;  // "s" or "z"
  rt::Date jaka_data;     // document date up to
  rt::Date ost_data;      // last payment up to
  bool wszyscy = true;    // all counterparties, else nr_kont
  std::string nr_kont;
  bool pytac = true;  // ask before each entry (and log 7000), else log 7001 once
};

// What the run asks and shows; the menu entry's dialog gives screen versions, tests their own.
struct UsuwanieDialog {
  // The question for one entry, with the entries that go with it ("symbol-number" each): 1
  // "Tak", 2 "Nie", 3 "Wszystkie", anything else "Rezygnacja".
  std::function<int(const std::string& symbol, const std::string& numer,
                    const std::vector<std::string>& razem)>
      pytanie;
  // A payment row held elsewhere: true stops the run ("Czy przerwac` proces usuwania ?"); none
  // given stops it too.
  std::function<bool()> przerwac_zablokowana;
  // Esc pressed (tested before each entry).
  std::function<bool()> przerwanie;
  std::function<void(long long done, long long total)> postep;
};

struct UsuwanieWynik {
  long usunieto = 0;
  bool przerwano = false;
  // A file the system refused (a full disk) in a group's change: that group stays whole, the
  // run stops there (przerwano), and the fault is kept for the screen to tell.
  std::exception_ptr odmowa;
};

// The run. DELMOTA and PLATNOSC open. An entry goes only with everything bound to it (its
// base, corrections, interest documents, note, offset and the offset's other side and
// documents), each settled to 0 within the run's dates and counterparty: a group goes whole or
// stays whole, and is counted entry by entry. A group with an entry held by another
// workstation is skipped; every payment row of a group is locked before any is deleted.
UsuwanieWynik usun_zbilansowane(const UsuwanieZakres& z, const UsuwanieDialog& d);

// Zamaluj(row, col): blanks 40 characters of the screen; true.
bool Zamaluj(int wiersz, int kolumna);
// The menu entry Usun_delm("s" / "z").
void Usun_delm(const std::string& oper_kier);

}  // namespace settlement
