// transfers/acknowledgement.h: the acknowledgement of a registered transfer: a framed form
// of five lines, 128 columns on paper, naming the payee, the date, the amount and the title.
// Not here: printing it (the print device) and the acknowledgement file of a batch run.
#pragma once

#include <array>
#include <string>

#include "platform/rt/date.h"
#include "platform/rt/decimal.h"

namespace transfers {

// What the form shows: the register row (data, wartosc, tytulem) and the payee's
// KONTRAHE row (nazwa, kod, miasto, ulica, nr_d, nr_m).
struct AcknowledgementData {
  rt::Date data;
  rt::Decimal wartosc;
  std::string tytulem;
  std::string nazwa, kod, miasto, ulica, nr_d, nr_m;
};

// The five lines; `p_graf` chooses the code page 852 box characters over "-", "|", "/" and
// "\". Line 3 carries the printer's underline sequences, which take no column.
std::array<std::string, 5> rob_potw(const AcknowledgementData& a, bool p_graf,
                                    const std::string& dev_u_on, const std::string& dev_u_off);

}  // namespace transfers
