// cashbank/procedures.cpp: the subsystem's procedures under their public names.
#include "platform/suite/procedures.h"

#include "cashbank/cashbank.h"
#include "cashbank/views.h"

namespace cash {

void register_procedures() {
  suite::proc::Dok_Usun.provide([] { return Dok_Usun(); });
  suite::proc::Show_dok.provide([](int x) { return Show_dok(x); });
  suite::proc::show_delmota.provide([] { show_delmota(); });
}

}  // namespace cash
