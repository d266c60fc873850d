// cashbank/catalogue.cpp: building the payment-type catalogue and the desk's list from it.
#include "cashbank/catalogue.h"

#include "cashbank/records.h"
#include "platform/rt/text.h"
#include "platform/suite/tables/area_use.h"

namespace cash {
namespace {

constexpr int kNameWidth = 20;  // DOKUMENT nazwa_dok

}  // namespace

// Builds a fixed-width line: a space, the symbol in positions 2 to 4, " |", the name in 7 to 26, "
// |", a 10-wide column, " |", and the direction label in 41 to 48. line_symbol and line_direction
// read exactly these positions back.
std::string catalogue_line(std::string_view dokument, std::string_view nazwa_dok,
                           std::string_view oper_kier) {
  // Any direction other than "s" gets the already padded "Zakup   "; build_catalogue passes only
  // "s" or "z".
  const std::string label = oper_kier == "s" ? rt::_P("Sprzedax`") : std::string("Zakup   ");
  return " " + rt::PADR(dokument, 3) + " |" + rt::PADR(rt::_P(nazwa_dok), kNameWidth) + " |" +
         rt::PADR(rt::_P("Zapl`ata   "), 10) + " |" + rt::PADR(label, 8) + " ";
}

// Seeks the current enterprise and branch and reads on while both still match, so dok's active
// order must begin with przeds and zaklad. It keeps only rows whose delmota is "3" with direction
// "s" or "z". The three lists grow together, so one index refers to the same row in each.
Catalogue build_catalogue(db::WorkArea& dok) {
  Catalogue c;
  const std::string przeds = suite::cur_przeds();
  const std::string zaklad = suite::cur_zaklad();
  dok.seek(rt::Value(przeds + zaklad));
  while (!dok.eof() && dok.text("przeds") == przeds && dok.text("zaklad") == zaklad) {
    const std::string kier = dok.text("oper_kier");
    if (dok.text("delmota") == "3" && (kier == "s" || kier == "z")) {
      c.tab_dok_zapl.emplace_back(
          catalogue_line(dok.text("dokument"), rt::TRIM(dok.text("nazwa_dok")), kier));
      const std::string dewizy = rt::TRIM(dok.text("dewizy"));
      // A blank or "0" dewizy marks a home-currency type; dostep_pln and dostep_wal always hold
      // opposite values for the same row.
      const bool home = dewizy.empty() || dewizy == "0";
      c.dostep_pln.emplace_back(home);
      c.dostep_wal.emplace_back(!home);
    }
    dok.skip(1);
  }
  return c;
}

std::string line_symbol(std::string_view line) {
  return rt::SUBSTR(line, 2, 3);
}

std::string line_direction(std::string_view line) {
  return rt::ALLTRIM(rt::SUBSTR(line, 41, 8));
}

// A sale line passes when dok_przyj is blank or equals its symbol, and a purchase line likewise
// with dok_wyd. Both are padded to three characters, so "FZ" matches the symbol "FZ ". The line is
// then kept only if the access entry for the desk's currency is a logical true.
rt::Array desk_types(const Catalogue& c, std::string_view waluta, std::string_view dok_przyj,
                     std::string_view dok_wyd) {
  rt::Array out;
  const bool home = home_currency(waluta);
  const std::string przyj = rt::TRIM(dok_przyj);
  const std::string wyd = rt::TRIM(dok_wyd);
  for (size_t i = 0; i < c.tab_dok_zapl.size(); ++i) {
    const std::string& line = c.tab_dok_zapl[i].text();
    const std::string kier = line_direction(line);
    const std::string sym = line_symbol(line);
    const bool by_direction =
        (kier == rt::_P("Sprzedax`") && (przyj.empty() || rt::PADR(przyj, 3) == sym)) ||
        (kier == "Zakup" && (wyd.empty() || rt::PADR(wyd, 3) == sym));
    const rt::Value& access = home ? c.dostep_pln[i] : c.dostep_wal[i];
    if (by_direction && access.is_logical() && access.logical()) out.push_back(line);
  }
  return out;
}

}  // namespace cash
