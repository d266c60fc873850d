// platform/suite/start/framechars.h: the eleven line characters of printed tables (ini_moj_nak),
// box-drawing bytes of code page 852 or plain ASCII as the suite's p_graf says.
// Not here: composing the frame lines (the printouts do that).
#pragma once

#include <string>

namespace suite {

// Fills the eleven characters, in parameter order; p_graf is read at every call (a missing
// or non-logical p_graf counts as false). Answers 0, which callers do not use.
int ini_moj_nak(std::string& zn_lg, std::string& zn_ld, std::string& zn_l, std::string& zn_poz1,
                std::string& zn_pion, std::string& zn_rlg, std::string& zn_rpg, std::string& zn_rld,
                std::string& zn_rpd, std::string& zn_pocz1, std::string& zn_kon1);

}  // namespace suite
