// notes/memo.cpp: writing and reading the calculation lines of an interest note.
// Reads and writes nothing but the texts given.
#include "notes/memo.h"

#include "platform/rt/numfmt.h"
#include "platform/rt/text.h"

namespace notes {

namespace {

// The picture's blanks are group separators; liczba_pola removes them again when the line is read
// back.
std::string kwota(const rt::Decimal& d) {
  return rt::E_TRANSFOR(rt::Value(d), kKwotaPic);
}

// Removes every blank, not only the outer ones, so " 1 234.56 " becomes "1234.56", the form the
// number parser takes.
std::string bez_spacji(std::string_view s) {
  std::string out;
  for (char c : s)
    if (c != ' ') out += c;
  return out;
}

// The fields of a line split at byte 179; never reads past the line.
std::vector<std::string_view> pola(std::string_view linia) {
  std::vector<std::string_view> out;
  size_t start = 0;
  // Running to size() inclusive makes the text after the last separator a field of its own: "a|b|"
  // (| being kSep) gives "a", "b" and an empty field, and a line with no separator still gives one
  // field.
  for (size_t i = 0; i <= linia.size(); ++i) {
    if (i == linia.size() || linia[i] == kSep) {
      out.push_back(linia.substr(start, i - start));
      start = i + 1;
    }
  }
  return out;
}

std::string_view wycinek(std::string_view s, size_t od, size_t ile) {
  // A start past the end gives an empty view instead of letting substr throw on a line cut short.
  if (od >= s.size()) return {};
  return s.substr(od, ile);
}

}  // namespace

std::string linia_noty(std::string_view element, const rt::Decimal& wartosc,
                       const rt::Decimal& niezaplacone, const rt::Decimal& odsetki, int dni) {
  std::string out(element);
  out += kSep;
  out += ' ' + kwota(wartosc) + ' ';
  out += kSep;
  out += ' ' + kwota(niezaplacone) + ' ';
  out += kSep;
  out += ' ' + kwota(odsetki) + ' ';
  out += kSep;
  // Days are written in 5 characters after the last separator, with no blank before them.
  out += rt::STR(rt::Decimal(dni), 5);
  out += "\r\n";
  return out;
}

rt::Decimal liczba_pola(std::string_view pole) {
  const std::string s = bez_spacji(pole);
  if (s.empty()) return {};
  auto d = rt::Decimal::parse(s);
  return d ? *d : rt::Decimal();
}

std::vector<LiniaNoty> czytaj_linie_noty(std::string_view memo) {
  std::vector<LiniaNoty> out;
  size_t pos = 0;
  while (pos < memo.size()) {
    size_t end = memo.find('\n', pos);
    if (end == std::string_view::npos) end = memo.size();
    std::string_view linia = memo.substr(pos, end - pos);
    pos = end + 1;
    // Dropping a trailing CR lets lines ended by CR LF and by LF alone read the same.
    if (!linia.empty() && linia.back() == '\r') linia.remove_suffix(1);
    if (linia.find(kSep) == std::string_view::npos) continue;
    // pola always returns at least one field, so p[0] below is always there.
    const auto p = pola(linia);
    LiniaNoty l;
    l.tekst = std::string(linia);
    l.symbol = std::string(wycinek(linia, 1, 3));
    // Positions 6-55 of field 1; a field cut short gives what it holds.
    const std::string_view numer = wycinek(p[0], 5, 50);
    l.numer = std::string(numer);
    if (p.size() > 1) l.data_dok = rt::CTOD(bez_spacji(p[1]));
    if (p.size() > 2) l.data_plat = rt::CTOD(bez_spacji(p[2]));
    if (p.size() > 3) l.wartosc = liczba_pola(p[3]);
    if (p.size() > 4) l.niezaplacone = liczba_pola(p[4]);
    if (p.size() > 5) l.odsetki = liczba_pola(p[5]);
    if (p.size() > 6) {
      const rt::Decimal d = liczba_pola(p[6]);
      // Only a value under 1000000 in size is converted to int; anything larger reads as 0 days.
      l.dni = d.abs() < rt::Decimal(1000000) ? static_cast<int>(d.to_int64()) : 0;
    }
    out.push_back(std::move(l));
  }
  return out;
}

SumyNoty sumy_noty(const std::vector<LiniaNoty>& linie) {
  SumyNoty s;
  for (const auto& l : linie) {
    s.wartosc += l.wartosc;
    s.niezaplacone += l.niezaplacone;
    s.odsetki += l.odsetki;
  }
  return s;
}

}  // namespace notes
