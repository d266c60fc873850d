// notes/szablon_noty.cpp: the note template and its codes.
// Reads ZAKLAD (sought by enterprise and branch), KONTRAHE and DELMOTA (current rows) and
// NOTA_ODS.TXT of the enterprise directory; writes nothing, takes no lock.
// Rule: the template is data: each code is replaced once and a value is never scanned again.
#include "notes/szablon_noty.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "data/tables.h"
#include "platform/db/dblib.h"
#include "platform/print/print.h"
#include "platform/rt/numfmt.h"
#include "platform/rt/text.h"
#include "platform/rt/vars.h"
#include "platform/suite/counterparties/banks.h"
#include "platform/suite/counterparties/kontrah.h"
#include "platform/suite/registry/procedures.h"
#include "platform/suite/tables/area_use.h"
#include "platform/ui/messages.h"

namespace notes {

namespace {

// Non-text values become empty strings, so every Strona field is plain trimmed text.
std::string tr(const rt::Value& v) {
  return v.is_text() ? rt::ALLTRIM(v.text()) : std::string();
}

// The unit or counterparty fields the codes use.
struct Strona {
  std::string skrot, nazwa, miasto, ulica, nr_d, nr_m, kod, poczta, nip, regon, tel, fax;
};

// A field name the table lacks gives an empty string, which lets this one function fill both the
// ZAKLAD and the KONTRAHE rows; a null area or one at its end gives all fields empty.
Strona strona(db::WorkArea* a) {
  Strona s;
  if (!a || a->eof()) return s;
  auto f = [&](const char* n) { return a->field_index(n) >= 0 ? tr(a->get(n)) : std::string(); };
  s = {f("skrot"), f("nazwa"),  f("miasto"), f("ulica"), f("nr_d"), f("nr_m"),
       f("kod"),   f("poczta"), f("nip"),    f("regon"), f("tel"),  f("fax")};
  return s;
}

// The city always comes first, even when empty; for example city "X", street "Y", house "5" and no
// flat give "X ul. Y nr domu 5".
std::string adres(const Strona& s) {
  std::string out = s.miasto;
  if (!s.ulica.empty()) out += " ul. " + s.ulica;
  if (!s.nr_d.empty()) out += " nr domu " + s.nr_d;
  if (!s.nr_m.empty()) out += " m. " + s.nr_m;
  return out;
}

// The postal code is formatted with the "@R 99-999" picture, followed by the post office or, when
// that is empty, the city.
std::string poczta(const Strona& s) {
  return rt::TRANSFORM(rt::Value(s.kod), "@R 99-999") + " " +
         (s.poczta.empty() ? s.miasto : s.poczta);
}

// Only these two codes count as the home currency, for both the amount form and the spelled-out
// form.
bool home(const std::string& waluta) {
  return waluta == "PLN" || waluta == "PLZ";
}

// A foreign currency keeps the picture text as it is; in the home currency, dm_przelew (2 when
// unset) chooses the form, and a text with no point is returned unchanged.
std::string kwota_tekst(const rt::Decimal& d, const std::string& waluta) {
  std::string t = rt::E_TRANSFOR(rt::Value(d), "@R 999 999 999 999 999.99");
  if (!home(waluta)) return t;
  const int tryb = rt::var_int("dm_przelew", 2);
  const size_t p = t.find('.');
  if (p == std::string::npos) return t;
  // Mode 1 joins the integer part, the _P text of " zl` ", the fraction digits and " gr".
  if (tryb == 1) return t.substr(0, p) + rt::_P(" zl` ") + t.substr(p + 1) + " gr";
  // Mode 3 only swaps the decimal point for a comma, for example "12.30" to "12,30"; mode 2 or any
  // other value leaves the point.
  if (tryb == 3) t[p] = ',';
  return t;
}

std::string slownie(const rt::Decimal& d, const std::string& waluta) {
  // The third argument is true only for the home currency with p_grosze set.
  return rt::SLOWNIE(d, 1, home(waluta) && rt::var_true("p_grosze"));
}

// A remembered bank and account, both present as text and both non-blank, are used without asking.
std::string bank() {
  rt::Value* b = rt::find_var("zak_bank");
  rt::Value* k = rt::find_var("zak_konto");
  const bool zapamietany = b && k && b->is_text() && k->is_text();
  if (zapamietany && !rt::ALLTRIM(b->text()).empty() && !rt::ALLTRIM(k->text()).empty())
    return b->text() + " " + k->text();
  std::string wb, wk;
  {
    suite::AreaUse zak("ZAKLAD");
    // The bank is chosen with WYB_BANK, with ZAKLAD made the selected area, only when the unit's
    // row is found; otherwise both parts stay empty and the result is a single space.
    if (zak.ok() && zak->set_order(data::kZakladByCode) &&
        zak->seek(rt::Value(rt::var_text("p_przds") + rt::var_text("p_zkld"))) && !zak->eof()) {
      db::select_area(zak->number());
      suite::WYB_BANK(wb, wk, "Wybierz bank dla zakl`adu");
    }
  }
  // The choice is remembered only when both variables already existed as text; otherwise the
  // choice is offered again on every use of code 70.
  if (zapamietany) {
    *b = rt::Value(wb);
    *k = rt::Value(wk);
  }
  return wb + " " + wk;
}

// The KONTRAHE and DELMOTA fields are read once, when the object is built, so later moves of those
// areas do not change the codes; `d_` is a reference, so the DaneSzablonu must outlive the object.
class Kody {
 public:
  Kody(const DaneSzablonu& d, const Strona& zaklad) : d_(d), z_(zaklad) {
    k_ = strona(db::find_area("KONTRAHE"));
    if (db::WorkArea* n = db::find_area("DELMOTA"); n && !n->eof()) {
      symbol_ = n->get("dokument").text();
      numer_ = n->get("nr_dowodu").text();
      data_dok_ = n->get("data_dok").date();
      data_plat_ = n->get("data_plat").date();
      forma_ = n->get("forma_plat").text();
      waluta_ = n->get("waluta").text();
    }
  }
  std::string operator()(std::string_view kod) {
    const std::string on = rt::var_text("dev_b_on"), off = rt::var_text("dev_b_off");
    // Only two digits form a code, for example "07" gives 7 (the unit's NIP); anything else gives
    // -1 and an empty value.
    const int n = kod.size() == 2 && std::isdigit(static_cast<unsigned char>(kod[0])) &&
                          std::isdigit(static_cast<unsigned char>(kod[1]))
                      ? (kod[0] - '0') * 10 + (kod[1] - '0')
                      : -1;
    switch (n) {
      case 1:
        return z_.miasto;
      case 2:
        return rt::DTOC(d_.data_noty);
      case 3:
        return z_.skrot;
      case 4:
        return z_.nazwa;
      case 5:
        return adres(z_);
      case 6:
        return poczta(z_);
      case 7:
        return suite::DAJ_NIP(z_.nip);
      case 8:
        return z_.regon;
      case 9:
        return z_.tel;
      case 10:
        return z_.fax;
      case 20:
        // The document symbol, number and date and the interest amount (code 65) are wrapped in
        // dev_b_on and dev_b_off.
        return on + symbol_ + off;
      case 21:
        return on + numer_ + off;
      case 22:
        return on + rt::DTOC(data_dok_) + off;
      case 23:
        return rt::DTOC(data_plat_);
      case 24:
        return forma_;
      case 40:
        return k_.skrot;
      case 41:
        return k_.nazwa;
      case 42:
        return adres(k_);
      case 43:
        return poczta(k_);
      case 44:
        return suite::DAJ_NIP(k_.nip);
      case 45:
        return k_.regon;
      case 46:
        return k_.tel;
      case 47:
        return k_.fax;
      case 60:
        return waluta_;
      case 61:
        return kwota_tekst(d_.wartosc, waluta_);
      case 62:
        return slownie(d_.wartosc, waluta_);
      case 63:
        return kwota_tekst(d_.nie_zapl, waluta_);
      case 64:
        return slownie(d_.nie_zapl, waluta_);
      case 65:
        return on + kwota_tekst(d_.odsetki, waluta_) + off;
      case 66:
        return slownie(d_.odsetki, waluta_);
      case 70:
        return bank();
      case 80:
        // Code 80 gives the whole trimmed operator name, while code 82 gives only its last word,
        // through QELOPERATOR.
        return rt::ALLTRIM(rt::var_text("qeloperator"));
      case 81:
        return rt::ALLTRIM(d_.spr_prowadzi);
      case 82:
        return QELOPERATOR("NAZWISKO");
      default:
        return {};
    }
  }

 private:
  const DaneSzablonu& d_;
  Strona z_, k_;
  std::string symbol_, numer_, forma_, waluta_;
  rt::Date data_dok_, data_plat_;
};

// True for an empty text as well as for one holding only spaces, tabs and line ends.
bool pusty(std::string_view t) {
  return t.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

}  // namespace

// The text before the first "~~" is the header and the text between it and the next "~~" is the
// footer, with one leading CRLF dropped; for example "A~~\r\nB~~C" gives header "A" and footer
// "B", the "C" being ignored.
CzesciSzablonu podziel_szablon(std::string_view tekst) {
  CzesciSzablonu c;
  const size_t a = tekst.find("~~");
  // With no "~~", the whole text is the header and the footer is empty.
  if (a == std::string_view::npos) {
    c.naglowek = std::string(tekst);
    return c;
  }
  c.naglowek = std::string(tekst.substr(0, a));
  std::string_view reszta = tekst.substr(a + 2);
  const size_t b = reszta.find("~~");
  if (b != std::string_view::npos) reszta = reszta.substr(0, b);
  if (reszta.substr(0, 2) == "\r\n") reszta.remove_prefix(2);
  c.stopka = std::string(reszta);
  return c;
}

std::optional<CzesciSzablonu> czytaj_szablon_noty() {
  const std::string path = db::PRZEDS_PATH() + "NOTA_ODS.TXT";
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    ui::KOM3("Brak pliku NOTA_ODS.TXT !", 0, 0, 3);
    return std::nullopt;
  }
  // Read in binary so that the CRLF line ends reach linie_szablonu, which splits only on CRLF.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream buf;
  if (in) buf << in.rdbuf();
  // A path that exists but is not a regular file gets its own second message line instead of the
  // system error text.
  if (!in || in.bad() || !S_ISREG(st.st_mode)) {
    const int e = errno;
    ui::KOM3({"Nie mox`na odczytac` pliku NOTA_ODS.TXT !",
              S_ISREG(st.st_mode) ? std::string(std::strerror(e)) : "To nie jest plik."},
             0, 0, 3);
    return std::nullopt;
  }
  return podziel_szablon(buf.str());
}

std::string QELOPERATOR(std::string_view co) {
  const std::string op = rt::ALLTRIM(rt::var_text("qeloperator"));
  // UPPER makes the choice case-insensitive; for any other request the whole trimmed name comes
  // back, and for NAZWISKO the part after the last space, for example "AB CD" gives "CD".
  if (rt::UPPER(co) != "NAZWISKO") return op;
  const size_t p = op.find_last_of(' ');
  return p == std::string::npos ? op : op.substr(p + 1);
}

void Nagl_stopka(std::string_view odczyt, const DaneSzablonu& d,
                 const std::function<void(const std::string&)>& drukuj) {
  Strona zaklad;
  {
    suite::AreaUse zak("ZAKLAD");
    if (zak.ok() && zak->set_order(data::kZakladByCode) &&
        zak->seek(rt::Value(rt::var_text("p_przds") + rt::var_text("p_zkld"))) && !zak->eof()) {
      zaklad = strona(&zak.area());
    } else {
      // When the unit is not found there is a message, but printing goes on with the unit's fields
      // empty.
      ui::KOM3("Niepoprawny indeks. Nie moge` znalez`c` zakl`adu !", 0, 0, 3);
    }
  }
  Kody kody(d, zaklad);
  for (const auto& l : linie_szablonu(odczyt, [&](std::string_view k) { return kody(k); })) {
    // With no `drukuj` callback the lines go to the open job through DEV_LINIA.
    if (drukuj)
      drukuj(l);
    else
      print::DEV_LINIA(l);
  }
}

std::vector<std::string> linie_szablonu(
    std::string_view odczyt, const std::function<std::string(std::string_view)>& wartosc) {
  std::vector<std::string> out_lines;
  // The loop ends when the rest is blank, so a trailing run of blank lines is dropped while blank
  // lines in between are kept.
  while (!pusty(odczyt)) {
    std::string_view linia;
    const size_t eol = odczyt.find("\r\n");
    if (eol == std::string_view::npos) {
      linia = odczyt;
      odczyt = {};
    } else {
      linia = odczyt.substr(0, eol);
      odczyt.remove_prefix(eol + 2);
    }
    std::string l;
    for (char c : linia) {
      // Each tab becomes exactly 8 spaces, not a move to the next tab stop.
      if (c == '\t')
        l += std::string(8, ' ');
      else
        l += c;
    }
    // Recoded before the codes are replaced, so code values are not recoded again here.
    l = print::PRZEKODUJ(l);
    std::string out;
    size_t pos = 0;
    // Each '#' takes up to two following characters as its code, its value through _P replaces
    // them, and the scan resumes after the code, so a value is never scanned; for example "Dnia
    // #02 r." prints the note date between "Dnia " and " r.".
    for (size_t h; (h = l.find('#', pos)) != std::string::npos;) {
      out += l.substr(pos, h - pos);
      out += rt::_P(wartosc(l.substr(h + 1, std::min<size_t>(2, l.size() - h - 1))));
      // Clamped so that a '#' near the line end does not move past the end.
      pos = std::min(l.size(), h + 3);
    }
    out += l.substr(pos);
    out_lines.push_back(std::move(out));
  }
  return out_lines;
}

}  // namespace notes
