// offsets/printout.cpp: the offset document printed from the enterprise's template: the 86
// values of its placeholders, the document tables of both sides, the amount text.
// Reads KONTRAHE, ZAKLAD and PRZEDS (their order and row put back); writes nothing.
#include <filesystem>
#include <optional>

#include "data/tables.h"
#include "offsets/kompensata.h"
#include "platform/db/dblib.h"
#include "platform/print/print.h"
#include "platform/print/templates.h"
#include "platform/rt/numfmt.h"
#include "platform/rt/text.h"
#include "platform/rt/vars.h"
#include "platform/suite/counterparties/kontrah.h"
#include "platform/suite/counterparties/nadawca.h"
#include "platform/suite/tables/area_use.h"
#include "platform/ui/colours.h"
#include "platform/ui/get.h"
#include "platform/ui/messages.h"
#include "platform/ui/statline.h"
#include "platform/ui/window.h"

namespace offsets {

namespace {

struct Ramka {
  std::string h, v, lg, pg, ld, pd, tl, tp, td, tu, x, sep;
};

// When the p_graf variable is true the pieces come from the single-byte set, otherwise from ASCII
// characters in the same positions. Every piece but sep is one character wide, which the widths in
// tabela_dok depend on.
Ramka ramka() {
  if (rt::var_true("p_graf"))
    return {"\xC4", "\xB3", "\xDA", "\xBF", "\xC0", "\xD9",
            "\xC3", "\xB4", "\xC2", "\xC1", "\xC5", " \xB3 "};
  return {"-", "|", "/", "\\", "\\", "/", "|", "|", "-", "-", "+", " | "};
}

// A row of KONTRAHE or ZAKLAD as text fields by name; nullopt when there is none.
using Wiersz = std::vector<std::string>;
// Returns none when the area cannot be used, the seek fails or it lands at eof. A requested field
// the table lacks gives an empty string, so the result always has one entry per requested name, in
// order, and callers can index it by position.
std::optional<Wiersz> czytaj(const char* tabela, int order, const std::string& klucz,
                             const std::vector<const char*>& pola) {
  suite::AreaUse a(tabela);
  if (!a.ok()) return std::nullopt;
  a->set_order(order);
  if (!a->seek(rt::Value(klucz)) || a->eof()) return std::nullopt;
  Wiersz w;
  for (const char* p : pola) w.push_back(a->field_index(p) >= 0 ? a->text(p) : std::string());
  return w;
}

// The tax number, or the REGON when it gives nothing.
std::string nip_albo_regon(const std::string& nip, const std::string& regon) {
  std::string n = suite::DAJ_NIP(nip);
  return n.empty() ? regon : n;
}

// daj_kontrah: the 16 printed values of a counterparty.
std::optional<Wiersz> daj_kontrah(const std::string& kontr) {
  // The key is the current enterprise's code followed by the counterparty code fitted to 6. Of the
  // 15 fields read, index 2 is reformatted as a postcode and index 13 becomes the tax number or
  // the REGON. The raw tax number, formatted again, is appended as the 16th value.
  auto w = czytaj("KONTRAHE", data::kKontraheByCode, suite::cur_przeds() + suite::fit(kontr, 6),
                  {"nazwa", "skrot", "kod", "miasto", "ulica", "nr_d", "nr_m", "poczta", "skrytka",
                   "tel", "telex", "fax", "regon", "nip", "uwagi"});
  if (!w) return w;
  (*w)[2] = suite::kod_pocztowy((*w)[2]);
  // The raw tax number is copied before index 13 is overwritten, because the appended 16th value
  // is formatted from it.
  const std::string nip = (*w)[13];
  (*w)[13] = nip_albo_regon(nip, (*w)[12]);
  w->push_back(suite::DAJ_NIP(nip, false, true));
  return w;
}

// daj_zaklad: the 17 printed values of the current branch.
std::optional<Wiersz> daj_zaklad() {
  auto w = czytaj("ZAKLAD", data::kZakladByCode, suite::cur_przeds() + suite::cur_zaklad(),
                  {"nazwa", "skrot", "kraj", "wojewodz", "gmina", "kod", "miasto", "poczta",
                   "skrytka", "ulica", "nr_d", "nr_m", "nip", "tel", "tlx", "fax", "regon"});
  if (!w) return w;
  (*w)[5] = suite::kod_pocztowy((*w)[5]);
  // Both values are copied first: index 12 is overwritten before index 16 is built from the raw
  // tax number.
  const std::string nip = (*w)[12], regon = (*w)[16];
  (*w)[12] = nip_albo_regon(nip, regon);
  (*w)[16] = suite::DAJ_NIP(nip, false, true);
  return w;
}

// An offset is made in one currency, which each of its documents carries.
std::string waluta_dokumentow(const Lista& l1, const Lista& l2) {
  // The first non-blank currency found, scanning l1 before l2, is returned untrimmed. PLN is
  // returned when every currency is blank or both lists are empty.
  for (const Lista* l : {&l1, &l2})
    for (const Dok& d : *l)
      if (!rt::ALLTRIM(d.waluta).empty()) return d.waluta;
  return "PLN";
}

rt::Value linie(const std::vector<std::string>& l) {
  rt::Array a;
  for (const auto& s : l) a.push_back(rt::Value(s));
  return rt::Value(a);
}

}  // namespace

// A value that is not a number prints as 0. With a positive wielkosc, the value goes through STR
// at that width and those decimals and back through VAL before formatting. The picture sees only
// the magnitude, and a minus is put in front afterwards.
std::string Format_liczb(const rt::Value& liczba, int wielkosc, int po_przecinku) {
  rt::Decimal v = liczba.is_number() ? liczba.num() : rt::Decimal(0);
  if (wielkosc > 0) v = rt::VAL(rt::STR(v, wielkosc, po_przecinku));
  std::string t = rt::ALLTRIM(rt::E_TRANSFOR(rt::Value(v.abs()), "999 999 999 999 999.99"));
  if (v < rt::Decimal(0)) t = "-" + t;
  return rt::ALLTRIM(t);
}

// Each line is 80 characters wide. The columns span 31, 16, 8 and 20 strokes, plus 5 one-character
// joints. Example of the header: 1+1+29+3+14+3+6+3+18+1+1 = 80.
std::vector<std::string> tabela_dok(const Lista& l) {
  const Ramka r = ramka();
  auto h = [&](int n) { return rt::REPLICATE(r.h, n); };
  auto granica = [&](const std::string& lewy, const std::string& srodek, const std::string& ostatni,
                     const std::string& prawy) {
    return lewy + h(31) + srodek + h(16) + srodek + h(8) + ostatni + h(20) + prawy;
  };
  std::vector<std::string> t;
  t.push_back(granica(r.lg, r.td, r.td, r.pg));
  t.push_back(r.v + " " + rt::PADC("Dokument", 29) + r.sep + rt::PADC("Data dokumentu", 14) +
              r.sep + rt::PADC("Waluta", 6) + r.sep + rt::PADC("Skompensowano", 18) + " " + r.v);
  const std::string regula = granica(r.tl, r.x, r.x, r.tp);
  t.push_back(regula);
  rt::Decimal suma(0);
  for (size_t i = 0; i < l.size(); ++i) {
    const Dok& d = l[i];
    suma = suma + d.kwota;
    // The symbol padded to 3, then a space and the number cut and padded to 25, fill the 31
    // characters of the first column, the same as the header's 1+29+1.
    t.push_back(r.v + " " + rt::PADL(rt::ALLTRIM(d.symbol), 3) + " " +
                rt::PADR(rt::LEFT(d.numer, 25), 25) + r.sep + rt::PADC(rt::DTOC(d.data), 14) +
                r.sep + rt::PADC(d.waluta, 6) + r.sep +
                rt::PADL(Format_liczb(rt::Value(d.kwota), 18, 2), 18) + " " + r.v);
    // A rule separates rows but is not drawn after the last one, which the closing border follows
    // directly.
    if (i + 1 < l.size()) t.push_back(regula);
  }
  // The first three columns are closed here, but the amount column is only crossed, so the total
  // below sits in a box under it.
  t.push_back(r.ld + h(31) + r.tu + h(16) + r.tu + h(8) + r.x + h(20) + r.tp);
  // 58 = 1+31+1+16+1+8, the width up to the amount column. The total sums the unrounded amounts of
  // every row, and is 0 for an empty list.
  t.push_back(rt::PADL("Podsumowanie: ", 58) + r.v + " " +
              rt::PADL(Format_liczb(rt::Value(suma), 18, 2), 18) + " " + r.v);
  t.push_back(rt::SPACE(58) + r.ld + h(20) + r.pd);
  return t;
}

// The slots are 1-based. 1–6 hold the offset, 7–11 the enterprise, 30–45 and 50–65 the two
// counterparties' 16 values, 49 and 69 their tables, and 70–86 the branch's 17 values. Slots not
// named keep what they held. Returns false as soon as a counterparty or branch row is missing,
// leaving earlier slots filled.
bool przygotuj_hashe(rt::Array& hashe, const std::string& kontr1, const std::string& kontr2,
                     const std::string& symbol, const std::string& numer, rt::Date data,
                     const rt::Decimal& kwota, const std::string& uwagi, const Lista& tab_dok1,
                     const Lista& tab_dok2) {
  // 86 is the branch's last slot, 70 + 17 − 1. A longer array is never shrunk.
  if (hashe.size() < 86) hashe.resize(86);
  auto slot = [&](int n) -> rt::Value& { return hashe[static_cast<size_t>(n - 1)]; };
  slot(1) = rt::Value(symbol);
  slot(2) = rt::Value(numer);
  slot(3) = rt::Value(rt::DTOC(data));
  // The figure and the words name the offset's currency, so an offset in USD never reads as
  // zloty.
  const std::string waluta = waluta_dokumentow(tab_dok1, tab_dok2);
  slot(4) = rt::Value(print::field_text(rt::Value(kwota)) + " " + rt::ALLTRIM(waluta));
  slot(5) = rt::Value(rt::SLOWNIE_WAL(kwota, waluta, rt::var_true("p_grosze")));
  slot(6) = rt::Value(uwagi);
  auto strona = [&](const std::string& kontr, int od) {
    auto w = daj_kontrah(kontr);
    if (!w) return false;
    for (size_t i = 0; i < w->size(); ++i) slot(od + static_cast<int>(i)) = rt::Value((*w)[i]);
    return true;
  };
  // Because of short-circuiting, the second counterparty is not read when the first is missing.
  if (!strona(kontr1, 30) || !strona(kontr2, 50)) return false;
  auto z = daj_zaklad();
  if (!z) return false;
  for (size_t i = 0; i < z->size(); ++i) slot(70 + static_cast<int>(i)) = rt::Value((*z)[i]);
  // The offset is the enterprise's: its name, address and tax number, and the branch's name
  // when the branch is named apart from it.
  const suite::Nadawca n = suite::nadawca();
  slot(7) = rt::Value(n.nazwa);
  slot(8) = rt::Value(n.ulica);
  slot(9) = rt::Value(n.kod_miasto);
  slot(10) = rt::Value(n.nip);
  // Slot 11 is blank when adding the branch does not change the enterprise's name.
  slot(11) = rt::Value(n.nazwa_z_zakladem() == n.nazwa ? std::string() : n.zaklad);
  slot(49) = linie(tabela_dok(tab_dok1));
  slot(69) = linie(tabela_dok(tab_dok2));
  return true;
}

// The same counterparty on both sides selects kompens1.txt, otherwise kompens2.txt. A copy in the
// enterprise's directory wins when it is a regular file. The error_code overload makes an
// unreadable path count as absent instead of throwing.
std::string sciezka_wzorca(const std::string& kontr1, const std::string& kontr2) {
  const std::string nazwa = kontr1 == kontr2 ? "kompens1.txt" : "kompens2.txt";
  const std::string w_firmie = db::PRZEDS_PATH() + nazwa;
  std::error_code ec;
  if (std::filesystem::is_regular_file(w_firmie, ec)) return w_firmie;
  return db::install_dir() + "/" + nazwa;
}

namespace {

// The copies question; nullopt on Esc.
std::optional<int> ile_kopii() {
  ui::ColourGuard kolory(38);
  ui::StatLineGuard status("Enter-Potwierdzenie,Esc-Rezygnacja");
  ui::Window okno(-2, 15, 55, 18, 75, "Liczba kopii", 38);
  ui::K_NORM();
  rt::Decimal ile(1);
  ui::say(17, 56, "Liczba kopii: ");
  // The picture "9" allows one digit, so 0 to 9 copies, with 1 offered first. A failed or escaped
  // read gives none.
  if (!ui::READ_PAR(17, 70, ui::ref(ile), "9", nullptr, true)) return std::nullopt;
  return static_cast<int>(ile.to_int64());
}

}  // namespace

// In generator mode the copies question and the device choice are skipped: one copy is printed
// inside a private frame. Otherwise the user's device is opened and the template is printed once
// per copy.
bool wydrukuj_kompensate(const std::string& kontr1, const std::string& kontr2,
                         const std::string& symbol, const std::string& numer, rt::Date data,
                         const rt::Decimal& kwota, const std::string& uwagi, const Lista& tab_dok1,
                         const Lista& tab_dok2, bool czy_generator) {
  int kopie = 1;
  if (!czy_generator) {
    auto n = ile_kopii();
    // Esc or 0 copies returns false without reading any table.
    if (!n || *n <= 0) return false;
    kopie = *n;
  }
  rt::Array hashe;
  if (!przygotuj_hashe(hashe, kontr1, kontr2, symbol, numer, data, kwota, uwagi, tab_dok1,
                       tab_dok2)) {
    ui::KOM3(
        {"Dokument kompensaty nie zostanie wydrukowany!", "Brak danych kontrahenta lub zakl`adu."},
        0, 0, 3);
    return false;
  }
  const std::string wzorzec = sciezka_wzorca(kontr1, kontr2);
  const rt::Value wartosci(hashe);
  // The title and footer variables both get a one-element array holding an empty string.
  const rt::Value pusta(rt::Array{rt::Value("")});
  if (czy_generator) {
    rt::PrivateFrame ramka_wydruku;
    ramka_wydruku.declare("dev_tytul", pusta);
    ramka_wydruku.declare("dev_stopka", pusta);
    return print::guarded([&] { print::DRUKUJ_HASHE(wzorzec, wartosci); });
  }
  print::PrintJobVars job;
  job.set("dev_tytul", pusta);
  job.set("dev_stopka", pusta);
  const bool ok = print::guarded([&] {
    print::DEV();
    print::WYB_URZ();
    print::DEV_OPEN();
    for (int i = 0; i < kopie; ++i) print::DRUKUJ_HASHE(wzorzec, wartosci);
  });
  // Closed outside the guard, so the device is closed even when printing failed. Both results must
  // succeed for true.
  const bool oddany = print::DEV_CLOSE();
  return ok && oddany;
}

}  // namespace offsets
