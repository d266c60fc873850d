// platform/suite/start/framechars.cpp: ini_moj_nak.
#include "platform/suite/start/framechars.h"

#include "platform/rt/vars.h"

namespace suite {

namespace {

// Looked up anew for each character, so each call of ini_moj_nak follows whatever p_graf holds at
// that moment.
bool graphic() {
  return rt::var_true("p_graf");
}

// The code page 852 byte when graphic, else the ASCII stand-in (corners drawn rounded).
std::string pick(unsigned char cp852, char ascii) {
  // Always a one-character string; casting the unsigned byte to char keeps its bit pattern for
  // values above 127, whether char is signed or not.
  return std::string(1, graphic() ? static_cast<char>(cp852) : ascii);
}

}  // namespace

int ini_moj_nak(std::string& zn_lg, std::string& zn_ld, std::string& zn_l, std::string& zn_poz1,
                std::string& zn_pion, std::string& zn_rlg, std::string& zn_rpg, std::string& zn_rld,
                std::string& zn_rpd, std::string& zn_pocz1, std::string& zn_kon1) {
  // Each of the eleven outputs is overwritten, so whatever the caller's strings held before is
  // discarded.
  zn_lg = pick(0xC2, '-');
  zn_ld = pick(0xC1, '-');
  zn_l = pick(0xC5, '+');
  zn_poz1 = pick(0xC4, '-');
  zn_pion = pick(0xB3, '|');
  zn_rlg = pick(0xDA, '/');
  zn_rpg = pick(0xBF, '\\');
  zn_rld = pick(0xC0, '\\');
  zn_rpd = pick(0xD9, '/');
  zn_pocz1 = pick(0xC3, '|');
  zn_kon1 = pick(0xB4, '|');
  return 0;
}

}  // namespace suite
