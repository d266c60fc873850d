// transfers/acknowledgement.cpp: the five lines of a transfer acknowledgement.
#include "transfers/acknowledgement.h"

#include "platform/rt/numfmt.h"
#include "platform/rt/text.h"

namespace transfers {

std::array<std::string, 5> rob_potw(const AcknowledgementData& a, bool p_graf,
                                    const std::string& dev_u_on, const std::string& dev_u_off) {
  // Each frame glyph has an ASCII fallback chosen by the same flag, so both styles keep one
  // layout.
  const char h = p_graf ? '\xC4' : '-';
  const std::string v(1, p_graf ? '\xB3' : '|');
  const char tl = p_graf ? '\xDA' : '/', tr = p_graf ? '\xBF' : '\\';
  const char bl = p_graf ? '\xC0' : '\\', br = p_graf ? '\xD9' : '/';
  const char joint = p_graf ? '\xC2' : '-';
  const std::string sep = " " + v + " ";

  std::string street = rt::ALLTRIM(a.ulica) + " " + rt::ALLTRIM(a.nr_d);
  if (!rt::ALLTRIM(a.nr_m).empty()) street += "\\" + rt::ALLTRIM(a.nr_m);
  // Padding to 5 keeps both substr calls in range: "12345" gives "12-345", and "12" gives "12-
  // ".
  const std::string kod = rt::PADR(a.kod, 5);

  std::array<std::string, 5> l;
  // 1 + 78 + 1 + 47 + 1 = 128 columns. The joint sits at index 79, under the side glyph of `sep`
  // on the next lines.
  l[0] = tl + std::string(78, h) + joint + std::string(47, h) + tr;
  l[1] = v + " " + rt::PADR(a.nazwa, 76) + sep + "Data: " + rt::DTOC(a.data) + rt::SPACE(30) + v;
  l[2] = v + dev_u_on + " " + kod.substr(0, 2) + "-" + kod.substr(2, 3) + " " +
         rt::PADR(a.miasto, 23) + "  " + rt::PADR(street, 44) + sep + rt::_P("Wartos`c`: ") +
         rt::STR(a.wartosc, 15, 2) + rt::SPACE(22) + dev_u_off + v;
  // 1 + 5 + 120 + 1 + 1 = 128, matching the frame.
  l[3] = v + " Tyt:" + rt::PADR(a.tytulem, 120) + " " + v;
  l[4] = bl + std::string(126, h) + br;
  return l;
}

}  // namespace transfers
