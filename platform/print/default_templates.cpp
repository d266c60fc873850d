// platform/print/default_templates.cpp: the templates a new installation gets for the
// suite's forms. Written in stored form here and turned into code page 852 once; the
// fields follow the values that each form's filler gathers.
#include <string>

#include "platform/print/templates.h"
#include "platform/rt/text.h"

namespace print {
namespace {

const char* const kTransfer =
    "POLECENIE PRZELEWU                                       Data: #13\r\n"
    "Zleceniodawca: #01\r\n"
    "               #02\r\n"
    "               #03\r\n"
    "Z rachunku:    #04\r\n"
    "Odbiorca:      #05\r\n"
    "               #06\r\n"
    "               #07\r\n"
    "Na rachunek:   #08\r\n"
    "Kwota:         #09 #10\r\n"
    "Sl`ownie:      #11\r\n"
    "Tytul`em:      #18\r\n"
    "#{Kwota VAT:    #14}\r\n"
    "#{NIP dostawcy: #15}\r\n"
    "#{Faktura:      #16}\r\n"
    "#{Okres:        #17}\r\n";

const char* const kCut =
    "- - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - -\r\n";

const char* const kAcknowledgement =
    "#01\r\n"
    "#02\r\n"
    "#{NIP: #13}\r\n"
    "                                                  #03\r\n"
    "\r\n"
    "                                   #04\r\n"
    "                                   #05\r\n"
    "\r\n"
    "                   POTWIERDZENIE ZAPL`ATY\r\n"
    "\r\n"
    "Potwierdzamy otrzymanie zapl`aty za dokumenty:\r\n"
    "   #06\r\n"
    "\r\n"
    "Kwota:            #07 #08\r\n"
    "Sl`ownie:         #09\r\n"
    "Data zapl`aty:    #10\r\n"
    "Forma zapl`aty:   #11\r\n"
    "\r\n"
    "Wystawil`: #12\r\n";

const char* const kPrepayment =
    "#01\r\n"
    "#02\r\n"
    "#{NIP: #13}\r\n"
    "                                                  #03\r\n"
    "\r\n"
    "                                   #04\r\n"
    "                                   #05\r\n"
    "\r\n"
    "                   POTWIERDZENIE PRZEDPL`ATY\r\n"
    "\r\n"
    "Potwierdzamy otrzymanie przedpl`aty.\r\n"
    "\r\n"
    "Kwota:            #07 #08\r\n"
    "Sl`ownie:         #09\r\n"
    "Data wpl`aty:     #10\r\n"
    "Forma zapl`aty:   #11\r\n"
    "\r\n"
    "Wystawil`: #12\r\n";

const char* const kDemand =
    "#01\r\n"
    "#02\r\n"
    "#{NIP: #18}\r\n"
    "                                                  #07, #15\r\n"
    "\r\n"
    "                                   #09\r\n"
    "                                   #10\r\n"
    "\r\n"
    "                          WEZWANIE DO ZAPL`ATY\r\n"
    "\r\n"
    "Wzywamy do zapl`aty nalex`nos`ci z dokumentu #03 #04\r\n"
    "z dnia #05, pl`atnego do dnia #06.\r\n"
    "Kwota do zapl`aty: #16 #11\r\n"
    "Sl`ownie: #17\r\n"
    "Prosimy o wpl`ate` do dnia #14.\r\n"
    "#{Rachunek do wpl`aty: #19}\r\n"
    "#{Dokument odsetkowy: #12 #13}\r\n"
    "Adres: #08\r\n"
    "\r\n"
    "                                                  .....................\r\n"
    "                                                        podpis\r\n";

const char* const kInterestDemand =
    "#01\r\n"
    "#02\r\n"
    "#{NIP: #11}\r\n"
    "                                                  #03\r\n"
    "\r\n"
    "                                   #04\r\n"
    "                                   #05\r\n"
    "\r\n"
    "                  WEZWANIE DO ZAPL`ATY ODSETEK\r\n"
    "\r\n"
    "Na podstawie dokumentu #06 z dnia #07\r\n"
    "naliczono odsetki za #10 dni zwl`oki w kwocie #08.\r\n"
    "Sl`ownie: #09\r\n"
    "Prosimy o niezwl`oczna` wpl`ate`.\r\n"
    "#{Rachunek do wpl`aty: #12}\r\n"
    "\r\n"
    "                                                  .....................\r\n"
    "                                                        podpis\r\n";

// The sender is the enterprise (#07-#10) with its branch (#11); a party is written
// "name, street number/flat, 00-950 town, NIP", a part it lacks left out with its separator.
std::string offset(bool two_parties) {
  std::string t =
      "#07\r\n"
      "#{#11}\r\n"
      "#08#{, #09}\r\n"
      "#{NIP: #10}\r\n"
      "\r\n"
      "                  KOMPENSATA #01 #02 z dnia #03\r\n"
      "\r\n";
  if (two_parties) {
    t += "Strona 1: #30#{, #34 #35}#{/#36}#{, #32 #33}#{, NIP: #43}\r\n"
         "Strona 2: #50#{, #54 #55}#{/#56}#{, #52 #53}#{, NIP: #63}\r\n";
  } else {
    t += "Kontrahent: #30#{, #34 #35}#{/#36}#{, #32 #33}#{, NIP: #43}\r\n";
  }
  t += "\r\n"
       "Nalex`nos`ci:\r\n"
       "#49\r\n"
       "Zobowia`zania:\r\n"
       "#69\r\n"
       "\r\n"
       "Kwota kompensaty: #04\r\n"
       "Sl`ownie: #05\r\n"
       "Uwagi: #06\r\n"
       "\r\n"
       "   .....................                    .....................\r\n"
       "      podpis wystawcy                          podpis kontrahenta\r\n";
  return t;
}

// Cash forms keep within 26 lines, so two fit on a 60-line page.
std::string cash(bool receipt) {
  std::string t = "#13\r\n#14\r\n";
  // A bank's document prints as one (#15 its symbol, #16 and #17 the register's word).
  t += receipt ? "                     #15 - #16 PRZYJMIE      Nr #02\r\n"
               : "                     #15 - #16 WYDA          Nr #02\r\n";
  t += "#17: #01                                   Data: #03\r\n"
       "-------------------------------------------------------------------------------\r\n";
  t += receipt ? "Od kogo:  #04\r\n" : "Komu:     #04\r\n";
  t += "          #05\r\n"
       "Tytul`em: #06\r\n"
       "Kwota:    #07 #08\r\n"
       "Sl`ownie: #09\r\n"
       "Uwagi:    #10\r\n"
       "Dokument: #11\r\n"
       "-------------------------------------------------------------------------------\r\n"
       "Wystawil`: #12\r\n"
       "\r\n";
  t += receipt ? "   Wpl`acil`: .................        Przyja`l`: .................\r\n"
               : "   Otrzymal`: .................        Wypl`acil`: .................\r\n";
  return t;
}

std::vector<DefaultTemplate> build() {
  std::vector<DefaultTemplate> out;
  auto add = [&](std::string name, const std::string& stored) {
    out.push_back({std::move(name), rt::_P(stored)});
  };
  add("przel2.txt", std::string(kTransfer) + kCut + kTransfer);
  add("przel4.txt",
      std::string(kTransfer) + kCut + kTransfer + kCut + kTransfer + kCut + kTransfer);
  add("potwier.txt", kAcknowledgement);
  add("potwierp.txt", kPrepayment);
  add("wezwanie.txt", kDemand);
  for (char d = '1'; d <= '9'; ++d) add(std::string("wezwani") + d + ".txt", kDemand);
  add("wezw_ods.txt", kInterestDemand);
  add("kompens1.txt", offset(false));
  add("kompens2.txt", offset(true));
  add("Wplata.txt", cash(true));
  add("Wyplata.txt", cash(false));
  return out;
}

}  // namespace

const std::vector<DefaultTemplate>& default_templates() {
  static const std::vector<DefaultTemplate> all = build();
  return all;
}

}  // namespace print
