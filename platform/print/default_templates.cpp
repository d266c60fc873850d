// platform/print/default_templates.cpp: the templates a new installation gets for the
// suite's forms. Written in stored form here and turned into code page 852 once; the
// fields follow the values that each form's filler gathers.
#include <string>

#include "platform/print/templates.h"
#include "platform/rt/text.h"

namespace print {
namespace {

// A label and the placeholder of its value, the value standing at column `kolumna` of the
// printed line: the label is measured as printed, where a Polish letter written with its
// backtick takes one column, so padding by its source length would set the value one column
// left for every such letter.
std::string pole(const char* etykieta, int kolumna, const char* wartosc) {
  return etykieta + std::string(static_cast<size_t>(kolumna - rt::display_len(etykieta)), ' ') +
         wartosc + "\r\n";
}
// The same line, left out whole when its value is empty.
std::string pole_opcjonalne(const char* etykieta, int kolumna, const char* wartosc) {
  std::string l = pole(etykieta, kolumna, wartosc);
  return "#{" + l.substr(0, l.size() - 2) + "}\r\n";
}

// The order's values stand in one column after its longest label, "Zleceniodawca: ".
std::string transfer() {
  constexpr int k = 15;
  return "POLECENIE PRZELEWU                                       Data: #13\r\n" +
         pole("Zleceniodawca:", k, "#01") + pole("", k, "#02") + pole("", k, "#03") +
         pole("Z rachunku:", k, "#04") + pole("Odbiorca:", k, "#05") + pole("", k, "#06") +
         pole("", k, "#07") + pole("Na rachunek:", k, "#08") + pole("Kwota:", k, "#09 #10") +
         pole("Sl`ownie:", k, "#11") + pole("Tytul`em:", k, "#18") +
         pole_opcjonalne("Kwota VAT:", k, "#14") + pole_opcjonalne("NIP dostawcy:", k, "#15") +
         pole_opcjonalne("Faktura:", k, "#16") + pole_opcjonalne("Okres:", k, "#17");
}

const char* const kCut =
    "- - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - -\r\n";

// An acknowledgement's head: the firm, the place and date, the counterparty, the title.
std::string naglowek_potwierdzenia(const char* tytul) {
  return std::string(
             "#01\r\n"
             "#02\r\n"
             "#{NIP: #13}\r\n"
             "                                                  #03\r\n"
             "\r\n"
             "                                   #04\r\n"
             "                                   #05\r\n"
             "\r\n") +
         tytul + "\r\n\r\n";
}

// The values of both acknowledgements stand in one column after their longest label.
constexpr int kKolumnaPotwierdzenia = 18;

std::string potwierdzenie() {
  constexpr int k = kKolumnaPotwierdzenia;
  return naglowek_potwierdzenia("                   POTWIERDZENIE ZAPL`ATY") +
         "Potwierdzamy otrzymanie zapl`aty za dokumenty:\r\n"
         "   #06\r\n"
         "\r\n" +
         pole("Kwota:", k, "#07 #08") + pole("Sl`ownie:", k, "#09") +
         pole("Data zapl`aty:", k, "#10") + pole("Forma zapl`aty:", k, "#11") +
         "\r\n"
         "Wystawil`: #12\r\n";
}

std::string potwierdzenie_przedplaty() {
  constexpr int k = kKolumnaPotwierdzenia;
  return naglowek_potwierdzenia("                   POTWIERDZENIE PRZEDPL`ATY") +
         "Potwierdzamy otrzymanie przedpl`aty.\r\n"
         "\r\n" +
         pole("Kwota:", k, "#07 #08") + pole("Sl`ownie:", k, "#09") +
         pole("Data wpl`aty:", k, "#10") + pole("Forma zapl`aty:", k, "#11") +
         "\r\n"
         "Wystawil`: #12\r\n";
}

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
  // The values stand in one column after the longest label, "Tytul`em: ".
  constexpr int k = 10;
  t += pole(receipt ? "Od kogo:" : "Komu:", k, "#04") + pole("", k, "#05") +
       pole("Tytul`em:", k, "#06") + pole("Kwota:", k, "#07 #08") + pole("Sl`ownie:", k, "#09") +
       pole("Uwagi:", k, "#10") + pole("Dokument:", k, "#11") +
       "-------------------------------------------------------------------------------\r\n"
       "Wystawil`: #12\r\n"
       "\r\n";
  // Both signatures' dots stand in the same columns on a receipt and on a payout.
  const std::string podpisy =
      pole(receipt ? "   Wpl`acil`:" : "   Otrzymal`:", 14, ".................");
  t += podpisy.substr(0, podpisy.size() - 2);
  t += pole(receipt ? "        Przyja`l`:" : "        Wypl`acil`:", 20, ".................");
  return t;
}

std::vector<DefaultTemplate> build() {
  std::vector<DefaultTemplate> out;
  auto add = [&](std::string name, const std::string& stored) {
    out.push_back({std::move(name), rt::_P(stored)});
  };
  add("przel2.txt", transfer() + kCut + transfer());
  add("przel4.txt", transfer() + kCut + transfer() + kCut + transfer() + kCut + transfer());
  add("potwier.txt", potwierdzenie());
  add("potwierp.txt", potwierdzenie_przedplaty());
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
