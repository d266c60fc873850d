// notes/tworz.h: issuing an interest note from the register's marked documents: the list of
// marked documents, the note's dialog, the computation pass, storing, posting and printing.
// Not here: the rules it calls (oblicz.h, zapis.h, druk.h).
#pragma once

#include <string>

#include "platform/rt/value.h"

namespace notes {

// Tworz_noty with the register's calling convention: the lists, the currency and the marking
// mode are changed in place. True when a note was stored; DELMOTA then stands on it.
bool Tworz_noty(const std::string& nr_kont, const std::string& oper_kier, rt::Array& noty,
                rt::Array& wart_noty, rt::Array& wart_zaplat, std::string& wal_noty,
                bool& tryb_noty);

}  // namespace notes
