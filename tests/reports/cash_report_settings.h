// tests/reports/cash_report_settings.h: the cash report's settings (the kas_ publics) that the
// tests of the report and of its screen both run with.
#pragma once

#include "platform/rt/value.h"
#include "platform/rt/vars.h"

namespace reportstest {

inline void declare_cash_report_settings() {
  for (const auto& [n, v] : {std::pair<const char*, rt::Value>{"kas_raport", 1},
                             {"kas_porzks", 1},
                             {"kas_rozdz", false},
                             {"kas_szernr", 15},
                             {"kas_tresc", 27},
                             {"kas_uwagi", 5},
                             {"kas_kontra", 5}})
    rt::declare_public(n, v);
}

}  // namespace reportstest
