// payments/payments.h: payment entry as the rest of the program sees it: the procedures it
// registers by name for other subsystems (zapl_delm, Dokum_kontr, z_do_ksieg, klaw_men,
// slow_kontr; their calling conventions in platform/suite/registry/procedures.h).
// Not here: the rules and screens themselves (the other headers of this folder).
#pragma once

namespace payments {

// Registers the procedures of payment entry under their public names.
void register_procedures();

}  // namespace payments
