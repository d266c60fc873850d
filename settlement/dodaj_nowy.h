// settlement/dodaj_nowy.h: the entry form of one settlement entry (Ins, Enter/F4, Ctrl+Ins of
// the register).
// Not here: the checks and the saving (wpis.h).
#pragma once

namespace settlement {

// dodaj_nowy(new, from the lower browse, copy): on DELMOTA's current entry for an edit or a
// copy; reads the register's _oper_kier and numer_kontr. The register's order is put back;
// after an edit DELMOTA stands on the entry as written.
void dodaj_nowy(bool nowy, bool czy_drugi, bool kopia);

}  // namespace settlement
