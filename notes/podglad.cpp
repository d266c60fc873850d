// notes/podglad.cpp: the calculation table of a note and its preview.
// Reads DELMOTA, PLATNOSC, KONTRAHE, PRZELWEZ (shared, no locks); writes nothing.
// Rule: the memo is data that other tools may edit: a line is read only as far as it goes.
#include "notes/podglad.h"

#include "data/tables.h"
#include "notes/memo.h"
#include "notes/raport.h"
#include "platform/db/dblib.h"
#include "platform/print/print.h"
#include "platform/rt/numfmt.h"
#include "platform/rt/text.h"
#include "platform/rt/vars.h"
#include "platform/suite/entries/delmota.h"
#include "platform/suite/entries/noty.h"
#include "platform/suite/tables/area_use.h"

namespace notes {

namespace {

// Blank, separator, blank: where this first stands in a line marks the end of the line's first
// field.
const std::string kSep3 = std::string(" ") + kSep + " ";

// Builds one border line: lewy, then w[i] copies of h per column, joint between columns and prawy
// after the last. Widths {3,2} give lewy, hhh, joint, hh, prawy; an empty list gives lewy alone.
std::string segmenty(const std::vector<int>& w, char h, char lewy, char joint, char prawy) {
  std::string s(1, lewy);
  for (size_t i = 0; i < w.size(); ++i) {
    s += std::string(static_cast<size_t>(w[i]), h);
    s += i + 1 < w.size() ? joint : prawy;
  }
  return s;
}

rt::Value text_of(db::WorkArea& a, const char* f) {
  return a.get(f);
}

}  // namespace

// Yields the date for the last column of one memo line: with dm_notods 2 the latest payment date
// of the line's document in PLATNOSC, otherwise the latest due date among the note's DELMOTA
// entries. Any table that fails to open, or nothing found, gives an empty date.
rt::Date OstDaPlat(std::string_view kontrahent, std::string_view oper_kier,
                   std::string_view dokument, std::string_view nr_dowodu, std::string_view linia,
                   int dm_notods) {
  rt::Date wynik;
  const std::string pz = suite::cur_przeds() + suite::cur_zaklad();
  const std::string kier = suite::fit(oper_kier, 1), kontr = suite::fit(kontrahent, 6);
  suite::AreaUse delm("DELMOTA");
  if (!delm.ok()) return wynik;
  db::WorkArea& d = delm.area();
  d.set_order(data::kDelmotaByDocument);
  // The note keeps the names it gave its documents; one renamed since is found through it.
  const bool nota =
      d.seek(rt::Value(pz + kier + suite::fit(dokument, 3) + suite::fit(nr_dowodu, 50) + kontr)) &&
      !d.eof();
  // The document is named by positions 2-4 and 6-55 of the line, as the memo reader takes them.
  if (dm_notods == 2) {
    const std::string sym = linia.size() > 1 ? std::string(linia.substr(1, 3)) : "";
    const std::string nr = linia.size() > 5 ? std::string(linia.substr(5, 50)) : "";
    suite::AreaUse pl("PLATNOSC");
    if (!pl.ok()) return wynik;
    db::WorkArea& p = pl.area();
    const std::optional<uint32_t> wpis =
        nota ? suite::wpis_nazwy_noty(d, sym, nr) : std::optional<uint32_t>{};
    std::string odn;
    if (wpis) {
      d.go_to(*wpis);
      odn = d.get("delm_odn").text();
    }
    std::string key;
    // An entry with a non-blank delm_odn has its payments sought by that link; otherwise by
    // direction, symbol and number.
    if (!rt::ALLTRIM(odn).empty()) {
      p.set_order(data::kPlatnoscByLink);
      key = pz + odn;
    } else {
      p.set_order(data::kPlatnoscByDocument);
      key = pz + kier + suite::fit(sym, 3) + suite::fit(nr, 50);
    }
    // Rows are read while their key still starts with the sought key; deleted rows and rows of
    // another counterparty are passed over.
    for (bool ok = p.seek(rt::Value(key), true); ok && !p.eof(); p.skip(1)) {
      if (p.key_value().text().compare(0, key.size(), key) != 0) break;
      if (p.deleted() || p.get("kontrahent").text() != kontr) continue;
      const rt::Date dz = p.get("data_zapl").date();
      if (wynik.empty() || dz > wynik) wynik = dz;
    }
    return wynik;
  }
  // The documents of the note are those its text names, whatever their marks say: a later
  // note of a document takes its marks over. A text that names none leaves the marks to tell.
  std::vector<suite::DokumentNoty> dokumenty;
  if (nota) {
    const rt::Value memo = d.get("opis");
    dokumenty = suite::dokumenty_noty(memo.is_text() ? memo.text() : std::string());
    for (uint32_t w : suite::wpisy_noty(d)) {
      d.go_to(w);
      const rt::Date t = d.get("data_plat").date();
      if (wynik.empty() || t > wynik) wynik = t;
    }
  }
  // Only a note whose text names no document falls through to the scan by marks below.
  if (!dokumenty.empty()) return wynik;
  d.set_order(data::kDelmotaByCounterpartyDocument);
  const std::string key = pz + suite::fit(kontrahent, 6) + suite::fit(oper_kier, 1);
  const std::string dok = suite::fit(dokument, 3), nr = suite::fit(nr_dowodu, 50);
  // Walks the counterparty's entries in this direction, stopping at the first row whose company,
  // branch, counterparty and direction differ, and keeps those whose dok_noty and nr_noty name
  // this note.
  for (bool ok = d.seek(rt::Value(key)); ok && !d.eof(); d.skip(1)) {
    const std::string k = d.get("przeds").text() + d.get("zaklad").text() +
                          d.get("kontrahent").text() + d.get("oper_kier").text();
    if (k != key) break;
    if (d.get("dok_noty").text() != dok || d.get("nr_noty").text() != nr) continue;
    const rt::Date t = d.get("data_plat").date();
    if (wynik.empty() || t > wynik) wynik = t;
  }
  return wynik;
}

// Splits the memo at CR LF and turns each line holding blank-separator-blank into one printed row:
// an optional label column szer wide, the line from its first separator on, and, when dm_notods is
// under 3, the date data_zapl gives. The sums come from the same lines, so they match what was
// printed.
SumyWnetrza wiersze_noty(std::string_view memo, int szer, bool graf, int dm_notods,
                         const std::function<rt::Date(std::string_view)>& data_zapl,
                         const std::function<void(const std::string&)>& drukuj) {
  SumyWnetrza s;
  auto dodaj = [&](std::string_view linia) {
    const auto l = czytaj_linie_noty(linia);
    if (l.empty()) return;
    s.wartosc += l[0].wartosc;
    s.nie_zapl += l[0].niezaplacone;
    s.odsetki += l[0].odsetki;
  };
  auto wydaj = [&](std::string row) {
    // Without graphics the separator byte inside a row is printed as '|'.
    if (!graf)
      for (char& c : row)
        if (c == kSep) c = '|';
    drukuj(row);
    ++s.wierszy;
  };
  while (!memo.empty()) {
    const size_t eol = memo.find("\r\n");
    if (eol == std::string_view::npos) {
      // A last text without its line end is printed whole with the due date plus the days.
      const std::string_view linia = memo;
      memo = {};
      const auto l = czytaj_linie_noty(linia);
      if (l.empty()) continue;
      // Due date plus days: a line due on the 10th with 5 days gives the 15th; no due date gives
      // an empty date. This branch keeps the whole line and takes neither the label width nor
      // dm_notods into account.
      const rt::Date d = l[0].data_plat.empty() ? rt::Date() : l[0].data_plat + l[0].dni;
      wydaj(std::string(1, kSep) + std::string(linia) + kSep + " " + rt::DTOC(d) + " " + kSep);
      dodaj(linia);
      continue;
    }
    const std::string_view linia = memo.substr(0, eol);
    memo.remove_prefix(eol + 2);
    const size_t p = linia.find(kSep3);
    // A line without blank-separator-blank is neither printed nor summed.
    if (p == std::string_view::npos) continue;
    std::string row;
    if (szer > 0) {
      // The label is the first field from its second character up to the blank before the
      // separator; for a line that starts with that blank it is empty.
      const std::string_view etykieta = linia.substr(1, p > 0 ? p - 1 : 0);
      row = " " + suite::DAJ_NR_15(etykieta, szer) + " " + kSep;
    }
    // From the blank after the first separator on; with szer 0 or less the first field is left out
    // altogether.
    row += std::string(linia.substr(p + 2));
    std::string out = std::string(1, kSep) + row;
    if (dm_notods < 3) out += std::string(1, kSep) + " " + rt::DTOC(data_zapl(linia)) + " ";
    out += kSep;
    wydaj(out);
    dodaj(linia);
  }
  return s;
}

SumyWnetrza Wnetrze_noty(std::string_view memo, int szer_kol) {
  std::string kontr, kier, dok, nr;
  // With no DELMOTA area, or one at its end, the names stay empty for OstDaPlat.
  if (db::WorkArea* d = db::find_area("DELMOTA"); d && !d->eof()) {
    kontr = d->get("kontrahent").text();
    kier = d->get("oper_kier").text();
    dok = d->get("dokument").text();
    nr = d->get("nr_dowodu").text();
  }
  const int notods = rt::var_int("dm_notods", 1);
  return wiersze_noty(
      memo, szer_kol, rt::var_true("p_graf"), notods,
      [&](std::string_view l) { return OstDaPlat(kontr, kier, dok, nr, l, notods); },
      [](const std::string& row) { print::DEV_LINIA(row); });
}

LinieTabeli linie_tabeli(int szer, bool z_data) {
  std::vector<int> w;
  // Each column is its text width plus a blank on either side: 10-character dates take 12,
  // 18-character amounts take 20, and the label szer+2; the header below uses the same widths so
  // that rows and borders line up.
  if (szer > 0) w.push_back(szer + 2);
  for (int s : {12, 12, 20, 20, 20, 5}) w.push_back(s);
  if (z_data) w.push_back(12);
  LinieTabeli t;
  t.gora = print::PRZEKODUJ(segmenty(w, '\xC4', '\xDA', '\xC2', '\xBF'));
  t.separator = print::PRZEKODUJ(segmenty(w, '\xC4', '\xC3', '\xC5', '\xB4'));
  t.dol = print::PRZEKODUJ(segmenty(w, '\xC4', '\xC0', '\xC1', '\xD9'));
  std::string g = std::string(1, kSep) + " ";
  if (szer > 0) g += rt::PADR(rt::LEFT("Dokument", szer), szer) + kSep3;
  g += rt::PADR("Data dok.", 10) + kSep3 + rt::PADR(rt::_P("Pl`atnos`c`"), 10) + kSep3 +
       rt::PADR(rt::_P("Wartos`c`"), 18) + kSep3 + rt::PADR(rt::_P("Nie zapl`acono"), 18) + kSep3 +
       rt::PADR("Kwota odsetek", 18) + kSep3 + "Dni";
  if (z_data) g += kSep3 + rt::PADR(rt::_P("Data zapl`."), 10);
  g += std::string(" ") + kSep;
  t.glowa = print::PRZEKODUJ(g);
  return t;
}

bool View_note() {
  // The note is read from PRZELWEZ only when that is the selected area; otherwise from DELMOTA. A
  // missing source, or one at its end, shows nothing and still returns true.
  const bool z_przelwez = db::selected_area() && db::selected_area()->alias() == "PRZELWEZ";
  db::WorkArea* zrodlo = z_przelwez ? db::find_area("PRZELWEZ") : db::find_area("DELMOTA");
  if (!zrodlo || zrodlo->eof()) return true;
  const rt::Value memo_v = zrodlo->get("opis");
  const std::string memo = memo_v.is_text() ? memo_v.text() : std::string();
  std::string kontr = zrodlo->get("kontrahent").text(), kier = zrodlo->get("oper_kier").text();
  std::string dok, nr, naglowek;
  if (z_przelwez) {
    // The note's symbol and number stand at the start of the row's title.
    const std::string tytul = zrodlo->get("tytulem").text();
    dok = tytul.substr(0, std::min<size_t>(3, tytul.size()));
    const size_t z = tytul.find(" z dnia ");
    // The number runs from position 5 to " z dnia ": a title "abc 12/A z dnia x" gives symbol
    // "abc" and number "12/A".
    if (tytul.size() > 4) nr = tytul.substr(4, z == std::string::npos ? std::string::npos : z - 4);
    naglowek = "note` odsetkowa` sporza`dzono na podstawie:";
  } else {
    dok = zrodlo->get("dokument").text();
    nr = zrodlo->get("nr_dowodu").text();
    naglowek = "note` odsetkowa` " + dok + " " + rt::TRIM(nr) + " z dnia " +
               rt::DTOC(zrodlo->get("data_dok").date()) + " (" + zrodlo->get("waluta").text() +
               ") sporza`dzono na podstawie:";
  }
  std::string skrot, nazwa;
  if (db::WorkArea* k = db::find_area("KONTRAHE"); k && !k->eof()) {
    skrot = rt::TRIM(text_of(*k, "skrot").text());
    nazwa = rt::TRIM(text_of(*k, "nazwa").text());
  }
  const int notods = rt::var_int("dm_notods", 1);
  // The date column is added only when dm_notods is under 3, the same rule wiersze_noty uses for
  // its rows.
  const LinieTabeli t = linie_tabeli(29, notods < 3);
  print::PrintJobVars vars;
  vars.set("urzadzenie", rt::Value(print::kPreview4));
  print::DEV_OPEN(11);
  rt::Decimal wart, nie, ods;
  auto tablica = [](std::initializer_list<std::string> l) {
    rt::Array a;
    for (const auto& s : l) a.push_back(rt::Value(s));
    return rt::Value(a);
  };
  const std::string p = "P: " + rt::var_text("p_nazwa_p"), z = "Z: " + rt::var_text("p_nazwa_z");
  print::guarded([&] {
    rt::set_var("dev_stopka", tablica({t.dol, print::TXT_REKLAMA()}));
    rt::set_var("dev_tytul", tablica({p, z, "", rt::_P("Dla kontrahenta ") + skrot + " " + nazwa,
                                      rt::_P(naglowek), t.gora, t.glowa, t.separator}));
    const auto czastki = suite::czytaj_czastki(memo);
    // A memo whose parts section reads shows the parts report instead, with a title and footer
    // that carry no table borders; the totals printed below are what that report leaves in wart,
    // nie and ods.
    if (czastki) {
      // A note printed with its parts shows its parts report.
      rt::set_var("dev_tytul", tablica({p, z, "", rt::_P("Dla kontrahenta ") + skrot + " " + nazwa,
                                        rt::_P(naglowek)}));
      rt::set_var("dev_stopka", tablica({"", print::TXT_REKLAMA()}));
      drukuj_czastki(*czastki, kier, wart, nie, ods, false, false, 29);
    } else {
      const SumyWnetrza s = wiersze_noty(
          memo, 29, rt::var_true("p_graf"), notods,
          [&](std::string_view l) { return OstDaPlat(kontr, kier, dok, nr, l, notods); },
          [](const std::string& row) { print::DEV_LINIA(row); });
      wart = s.wartosc;
      nie = s.nie_zapl;
      ods = s.odsetki;
      const int ll = rt::var_int("dev_ll");
      // When one more line would pass the page length less 3 (60 by default), the page is closed
      // with its footer and ejected; otherwise the table is closed with its bottom border. With
      // dev_ll 57 and 60 lines, 58 > 57 ejects.
      if (ll + 1 > rt::var_int("p_licz_wie", 60) - 3) {
        print::DEV_STOPKA();
        print::DEV_EJECT();
      } else {
        print::DEV_LINIA(t.dol);
      }
    }
    // The totals are printed under a title and footer without the table's borders.
    rt::set_var("dev_tytul", tablica({p, z, ""}));
    rt::set_var("dev_stopka", tablica({"", print::TXT_REKLAMA()}));
    // One group wider than the memo's picture, since a total may outgrow a single line's amount.
    const char* pic = "999 999 999 999 999.99";
    print::DEV_LINIA(rt::_P("L`a`czna wartos`c` dokumento`w               : ") +
                     rt::E_TRANSFOR(rt::Value(wart), pic));
    print::DEV_LINIA(rt::_P("L`a`czna wartos`c` niezapl`aconych dokumento`w: ") +
                     rt::E_TRANSFOR(rt::Value(nie), pic));
    print::DEV_LINIA(rt::_P("L`a`czna wartos`c` odsetek                  : ") +
                     rt::E_TRANSFOR(rt::Value(ods), pic));
  });
  print::DEV_CLOSE();
  return true;
}

}  // namespace notes
