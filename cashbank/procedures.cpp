// cashbank/procedures.cpp: the subsystem's procedures under their public names.
#include "platform/suite/procedures.h"

#include "cashbank/cashbank.h"

namespace cash {

void register_procedures() {
  suite::proc::Dok_Usun.provide([] { return Dok_Usun(); });
}

}  // namespace cash
