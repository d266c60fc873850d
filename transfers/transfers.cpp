// transfers/transfers.cpp: the bank transfers' procedures registered by name.
#include "transfers/transfers.h"

#include "platform/suite/procedures.h"
#include "transfers/przel_zus.h"

namespace transfers {

void register_procedures() {
  suite::proc::przel_zus.provide([](bool z_kasy) { przel_zus(z_kasy); });
}

}  // namespace transfers
