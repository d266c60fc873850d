// platform/suite/interest/czastki.cpp: writing and reading the parts section of a memo.
// Rule: the memo is data; it is cut by positions and read as digits, never compiled.
#include "platform/suite/interest/czastki.h"

#include "platform/rt/numfmt.h"
#include "platform/rt/text.h"

namespace suite {

namespace {

// The header is symbol 3 + number 50 + counterparty 6 = 59 characters. A full part is
// 8+15+5+15+3+50+8 = 104 characters. A short part has only the first four fields, 43 characters.
constexpr int kNaglowek = 59;
constexpr int kCzesc = 104;  // one part without its marker
constexpr int kKrotka = 43;

// Cuts to n characters first, then pads with blanks, so every field keeps its fixed width.
std::string fit(std::string_view t, int n) {
  return rt::PADR(rt::LEFT(t, n), n);
}
std::string data8(rt::Date d) {
  return d.empty() ? std::string(8, ' ') : rt::DTOS(d);
}

rt::Date czytaj_date(std::string_view t) {
  if (rt::ALLTRIM(t).empty()) return rt::Date();
  return rt::STOD(t);
}
rt::Decimal czytaj_liczbe(std::string_view t) {
  return rt::VAL(rt::ALLTRIM(t));
}

// The offsets follow the write order of zapisz_czastki. Amount and interest are rounded to two
// places, and days are taken as a whole number.
Czastka czytaj_czesc(std::string_view t, bool pelna) {
  Czastka c;
  c.data = czytaj_date(t.substr(0, 8));
  c.kwota = czytaj_liczbe(t.substr(8, 15)).round(2);
  c.dni = static_cast<int>(czytaj_liczbe(t.substr(23, 5)).to_int64());
  c.odsetki = czytaj_liczbe(t.substr(28, 15)).round(2);
  if (pelna) {
    c.symbol = std::string(t.substr(43, 3));
    c.numer = std::string(t.substr(46, 50));
    c.data_dok = czytaj_date(t.substr(96, 8));
  }
  return c;
}

}  // namespace

std::string zapisz_czastki(const std::vector<CzastkiDokumentu>& dok) {
  std::string out;
  for (const auto& d : dok) {
    out += fit(d.symbol, 3) + fit(d.numer, 50) + fit(d.kontrahent, 6);
    // Each part is preceded by "^^^", so a line with two parts is 59 + 2*107 = 273 characters.
    for (const auto& c : d.czastki)
      out += "^^^" + data8(c.data) + rt::STR(c.kwota, 15, 2) + rt::STR(rt::Decimal(c.dni), 5, 0) +
             rt::STR(c.odsetki, 15, 2) + fit(c.symbol, 3) + fit(c.numer, 50) + data8(c.data_dok);
    out += "\r\n";
  }
  return out;
}

std::optional<std::vector<CzastkiDokumentu>> czytaj_czastki(std::string_view memo) {
  if (memo.find('|') != std::string_view::npos || memo.find('\xB3') != std::string_view::npos)
    return std::nullopt;
  std::vector<CzastkiDokumentu> out;
  size_t pos = 0;
  // Only text ended by CR LF is read; a last line without it is ignored.
  for (size_t eol; (eol = memo.find("\r\n", pos)) != std::string_view::npos; pos = eol + 2) {
    std::string_view line = memo.substr(pos, eol - pos);
    // A line shorter than a header plus one short part (102) is skipped, not an error.
    if (line.size() < static_cast<size_t>(kNaglowek + kKrotka)) continue;
    CzastkiDokumentu d{std::string(line.substr(0, 3)),
                       std::string(line.substr(3, 50)),
                       std::string(line.substr(53, 6)),
                       {}};
    std::string_view rest = line.substr(kNaglowek);
    // All markers are removed, then the rest is cut in 104-character pieces: 214 characters of two
    // parts leave 208, which is two parts. A trailing piece shorter than a part is dropped.
    if (rest.substr(0, 3) == "^^^") {
      std::string bez;
      for (size_t p = 0;;) {
        size_t m = rest.find("^^^", p);
        bez.append(rest.substr(p, m == std::string_view::npos ? std::string_view::npos : m - p));
        if (m == std::string_view::npos) break;
        p = m + 3;
      }
      for (size_t p = 0; p + kCzesc <= bez.size(); p += kCzesc)
        d.czastki.push_back(czytaj_czesc(std::string_view(bez).substr(p, kCzesc), true));
    } else {
      for (size_t p = 0; p + kKrotka <= rest.size(); p += kKrotka)
        d.czastki.push_back(czytaj_czesc(rest.substr(p, kKrotka), false));
    }
    out.push_back(std::move(d));
  }
  // A memo whose lines were all too short counts as no parts section.
  if (out.empty()) return std::nullopt;
  return out;
}

}  // namespace suite
