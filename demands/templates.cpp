// demands/templates.cpp: one payment demand from a text template.
// Reads ZAKLAD and KONTRAHE (first orders; orders and rows put back) and the work table
// `tymczas` from its current row (put back); writes nothing. Template text is data: codes
// are replaced as text and lines go to the print job as built, without code-page change.
#include "demands/templates.h"

#include "data/tables.h"
#include "demands/worktable.h"
#include "platform/db/keep_place.h"
#include "platform/db/workarea.h"
#include "platform/rt/codepage.h"
#include "platform/rt/files.h"
#include "platform/rt/numfmt.h"
#include "platform/rt/readline.h"
#include "platform/rt/text.h"
#include "platform/suite/tables/area_use.h"
#include "platform/ui/messages.h"

namespace demands {

// The list is a function-local static built on first use. Index 0 is the base template, which
// ustal_pliki treats apart from the rest.
const std::vector<std::string>& template_names() {
  static const std::vector<std::string> names = {"delmwezw.txt", "delmwez0.txt", "delmwez1.txt",
                                                 "delmwez2.txt", "delmwez3.txt", "delmwez4.txt",
                                                 "delmwez5.txt", "delmwez6.txt", "delmwez7.txt",
                                                 "delmwez8.txt", "delmwez9.txt"};
  return names;
}

std::vector<std::string> ustal_pliki() {
  // The base template is listed whether or not it exists; the variants appear only when present,
  // in digit order. For example, with only delmwez3.txt on disk the answer is {delmwezw.txt,
  // delmwez3.txt}.
  std::vector<std::string> out{template_names().front()};
  for (size_t i = 1; i < template_names().size(); ++i)
    if (rt::file_exists(template_names()[i])) out.push_back(template_names()[i]);
  return out;
}

// Both sets fill the twelve members in FrameChars' declaration order. In the ASCII set, '/' and
// '\' serve as corners and " | " as the cell divider dz.
FrameChars frame_chars(bool graf) {
  auto b = [](int c) { return std::string(1, static_cast<char>(c)); };
  if (graf)
    return {b(196), b(179), b(218), b(191), b(192), b(217),
            b(195), b(180), b(194), b(193), b(197), " " + b(179) + " "};
  return {"-", "|", "/", "\\", "\\", "/", "|", "|", "-", "-", "+", " | "};
}

std::string address_text(db::WorkArea& row) {
  std::string s;
  const std::string kod = row.get("kod").text();
  // The code is written as its first two characters, a dash and its last three; for example,
  // "00950" gives "00-950 ". The city is always added, and each later part only when it is not
  // blank.
  if (!rt::ALLTRIM(kod).empty()) s += kod.substr(0, 2) + "-" + rt::RIGHT(kod, 3) + " ";
  s += rt::ALLTRIM(row.get("miasto").text());
  if (!rt::ALLTRIM(row.get("ulica").text()).empty())
    s += " ul. " + rt::ALLTRIM(row.get("ulica").text());
  if (!rt::ALLTRIM(row.get("nr_d").text()).empty())
    s += " nr domu " + rt::ALLTRIM(row.get("nr_d").text());
  if (!rt::ALLTRIM(row.get("nr_m").text()).empty())
    s += " m. " + rt::ALLTRIM(row.get("nr_m").text());
  return s;
}

HashTable ustal_hash(const std::string& kto, rt::Date data_pwzw) {
  // "#00" and "#12" are present even when a lookup fails. Codes with no entry stay in the printed
  // line as written.
  HashTable h{{"#00", ""}, {"#12", rt::DTOC(data_pwzw)}};
  db::WorkArea* zak = db::find_area("ZAKLAD");
  db::WorkArea* kon = db::find_area("KONTRAHE");
  if (!zak || !kon) return h;
  db::KeepPlace keep_z(*zak), keep_k(*kon);
  zak->set_order(data::kZakladByCode);
  kon->set_order(data::kKontraheByCode);
  // The branch is looked up by enterprise plus branch code, and the counterparty by enterprise
  // plus `kto`. Either miss answers just the two codes. KeepPlace restores both tables on every
  // return.
  if (!zak->seek(rt::Value(suite::cur_przeds() + suite::cur_zaklad()))) return h;
  if (!kon->seek(rt::Value(suite::cur_przeds() + kto))) return h;
  h.push_back({"#01", rt::ALLTRIM(zak->get("miasto").text())});
  // "#02" is today's date, while "#12" is the run's date from the caller.
  h.push_back({"#02", rt::DTOC(rt::DATE())});
  h.push_back({"#03", rt::ALLTRIM(zak->get("nazwa").text())});
  h.push_back({"#04", address_text(*zak)});
  h.push_back({"#05", rt::ALLTRIM(kon->get("nazwa").text())});
  h.push_back({"#06", address_text(*kon)});
  // "#15" maps to "", so a "#15" that did not become a table is blanked out.
  h.push_back({"#15", ""});
  return h;
}

namespace {

std::string rep(const std::string& c, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += c;
  return s;
}

// A border line: left, the six column runs with their junctions, right.
std::string border(const FrameChars& zn, const std::string& left,
                   const std::vector<std::pair<int, std::string>>& runs, const std::string& right) {
  // The last run's junction is replaced by `right`. For example, runs {{31,g},{12,g}} give left,
  // 31 poz, g, 12 poz, right.
  std::string s = left;
  for (size_t i = 0; i < runs.size(); ++i) {
    s += rep(zn.poz, runs[i].first);
    s += i + 1 < runs.size() ? runs[i].second : right;
  }
  return s;
}

std::string amount(const rt::Decimal& d) {
  return rt::STR(d, 15, 2);
}

void replace_all(std::string& line, const std::string& code, const std::string& with) {
  // The search resumes after the inserted text, so a replacement that contains its own code is not
  // expanded again and cannot loop.
  for (size_t p = line.find(code); p != std::string::npos; p = line.find(code, p + with.size()))
    line.replace(p, code.size(), with);
}

}  // namespace

std::vector<std::string> analizuj_linie(const std::string& linia, bool lacz, const std::string& kto,
                                        const HashTable& tab_hash, std::string& l_kon,
                                        const std::string& waluta, const FrameChars& zn) {
  // A line without '#' leaves l_kon empty. Any line with '#' receives a closing border, which is
  // used only when the answer has more than one line.
  l_kon.clear();
  if (linia.find('#') == std::string::npos) return {linia};
  db::WorkArea* t = db::find_area(kWorkAlias);
  std::vector<std::string> out;
  std::string prefix, suffix;
  // Only the first "#15" is expanded. The text before and after it frames every table line, so the
  // table keeps the line's indent and tail.
  const size_t at = linia.find("#15");
  if (at != std::string::npos && t) {
    // The work table returns to the demand's first row, where the caller's next_dokument expects
    // it.
    db::KeepPlace keep(*t);
    prefix = linia.substr(0, at);
    suffix = linia.substr(at + 3);
    auto add = [&](const std::string& body) { out.push_back(prefix + body + suffix); };
    const std::string& g = zn.lzg;
    // These three lines are the table head. drukuj_linie takes exactly the first three as the page
    // head.
    add(border(zn, zn.rlz, {{31, g}, {12, g}, {12, g}, {17, g}, {17, g}, {8, ""}}, zn.rpz1));
    add(zn.pion + " " + rt::PADC("Symb. i nr dok.", 29) + zn.dz + rt::PADC("D. wyst.", 10) + zn.dz +
        rt::PADC("D. plat.", 10) + zn.dz + rt::PADC(rt::_P("Wartos`c`"), 15) + zn.dz +
        rt::PADC(rt::_P("Do zapl`aty"), 15) + zn.dz + rt::PADC("Waluta", 6) + " " + zn.pion);
    const std::string& x = zn.l1;
    add(border(zn, zn.dz2, {{31, x}, {12, x}, {12, x}, {17, x}, {17, x}, {8, ""}}, zn.dz1));
    rt::Decimal sum_w, sum_k;
    // With lacz, the following rows of the same kto and waluta are added; otherwise only the
    // current row. For example, three PLN rows of A followed by B give three rows and their sums,
    // stopping at B.
    while (!t->eof()) {
      const rt::Decimal w = t->get("wartosc").num(), k = t->get("kwota").num();
      add(zn.pion + " " +
          rt::PADR(rt::LEFT(t->get("dokument").text() + " " + t->get("nr_dowodu").text(), 29), 29) +
          zn.dz + rt::DTOC(t->get("d_dok").date()) + zn.dz + rt::DTOC(t->get("d_plat").date()) +
          zn.dz + amount(w) + zn.dz + amount(k) + zn.dz + rt::PADC(t->get("waluta").text(), 6) +
          " " + zn.pion);
      sum_w = sum_w + w;
      sum_k = sum_k + k;
      if (!lacz) break;
      t->skip(1);
      if (t->eof() || t->get("kontrahent").text() != kto || t->get("waluta").text() != waluta)
        break;
    }
    const std::string& d = zn.lzd;
    add(border(zn, zn.dz2, {{31, d}, {12, d}, {12, x}, {17, x}, {17, x}, {8, ""}}, zn.dz1));
    // The "Suma: " label is padded to 55 characters to span the first three columns.
    add(zn.pion + " " + rt::PADL("Suma: ", 55) + zn.dz + amount(sum_w) + zn.dz + amount(sum_k) +
        zn.dz + rt::PADC(waluta, 6) + " " + zn.pion);
    add(border(zn, zn.rlz2, {{57, d}, {17, d}, {17, d}, {8, ""}}, zn.rpz));
  } else {
    out.push_back(linia);
  }
  // Codes are replaced after drawing, in table order, and only on lines still holding '#'.
  for (auto& line : out)
    if (line.find('#') != std::string::npos)
      for (const auto& [code, with] : tab_hash) replace_all(line, code, with);
  const std::string& d = zn.lzd;
  // l_kon uses the same prefix and suffix, so the foot at a page break lines up with the table.
  l_kon = prefix +
          border(zn, zn.rlz2, {{31, d}, {12, d}, {12, d}, {17, d}, {17, d}, {8, ""}}, zn.rpz) +
          suffix;
  return out;
}

void drukuj_linie(DemandOutput& out, const std::vector<std::string>& linie,
                  const std::string& l_kon) {
  // More than one line means a "#15" table of at least seven lines (three head, one or more rows,
  // three foot), so its first three lines always exist.
  if (linie.size() > 1) {
    const std::vector<std::string> head(linie.begin(), linie.begin() + 3);
    const std::vector<std::string> foot{l_kon};
    out.lines(linie, &head, &foot);
  } else {
    out.lines(linie, nullptr, nullptr);
  }
}

std::string read_template_line(int& we, std::string& bufor, const std::string& name) {
  std::vector<std::string> message;
  std::string line = rt::read_line(we, bufor, name, &message);
  // All the reader's messages are shown together in one message box.
  if (!message.empty()) ui::KOM3(message, 0, 0, 3);
  return line;
}

bool druk_wezw(DemandOutput& out, bool lacz, const std::string& kto, const std::string& nazwa_pliku,
               rt::Date data_pwzw, const std::string& waluta, const FrameChars& zn) {
  int we = rt::kLineNotOpened;
  std::string bufor;
  const HashTable tab_hash = ustal_hash(kto, data_pwzw);
  for (;;) {
    const std::string linia = read_template_line(we, bufor, nazwa_pliku);
    // The loop ends once the handle is below zero and both the buffer and the line are blank, so
    // nothing is left to print.
    if (we < 0 && rt::line_blank(bufor) && rt::line_blank(linia)) break;
    // A line starting with "~~" ends the template and is not printed.
    if (linia.rfind("~~", 0) == 0) {
      // The reader closes a file only at its end; a template cut short is closed here.
      if (we >= 0) rt::FCLOSE(we);
      we = rt::kLineDone;
      bufor.clear();
      break;
    }
    std::string l_kon;
    drukuj_linie(out, analizuj_linie(linia, lacz, kto, tab_hash, l_kon, waluta, zn), l_kon);
    // A last line read at the file's end is printed first and the loop ends after it.
    if (we < 0 && rt::line_blank(bufor)) break;
  }
  // The page is ejected even when the template could not be read.
  out.eject();
  // Only kLineFailed counts as unread. A "~~" stop (kLineDone) or a normal end answers true.
  return we != rt::kLineFailed;
}

}  // namespace demands
