// offsets/register.cpp: the offsets' public procedures put in the registry by name.
#include "offsets/offsets.h"
#include "platform/suite/registry/procedures.h"

namespace offsets {

void register_procedures() {
  suite::proc::kompensaty.provide([] { return kompensaty(); });
  suite::proc::druk_komp.provide([](bool czy_generator) { druk_komp(czy_generator); });
}

}  // namespace offsets
