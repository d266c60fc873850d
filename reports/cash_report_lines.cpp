// reports/cash_report_lines.cpp: the column set and the line builder of the cash report.
#include "reports/cash_report_lines.h"

#include <string_view>

#include "platform/rt/numfmt.h"
#include "platform/rt/text.h"
#include "platform/suite/entries/delmota.h"
#include "platform/suite/postings/fk.h"

namespace reports {
namespace {

// Reports whether `code` appears anywhere in `codes`. An empty `codes` matches nothing.
bool one_of(char code, std::string_view codes) {
  return codes.find(code) != std::string_view::npos;
}

// Centres the displayed form of a stored heading (`rt::_P`) in `width` characters. The result is
// sized by what `_P` returns, not by the stored text.
std::string centred(std::string_view stored, int width) {
  return rt::PADC(rt::_P(stored), width);
}

}  // namespace

// Items 1 to 9 give the digits '1' to '9'. Items from 10 on are offset from 55, so 10 gives 65
// ('A' in ASCII) and 11 gives 'B'. Zero or a negative item gives '0'.
char report_column_code(int item) {
  if (item <= 0) return '0';
  return static_cast<char>(item < 10 ? '0' + item : 55 + item);
}

// The normal form (1) has a 21-character picture, a one-blank text pad and `f.poz1` as the rule
// pad. Any other value gives a 17-character picture and no pads at all. Both amount columns take
// their width from the picture's length.
ReportForm ReportForm::of(int kas_raport, const CashFrame& f) {
  if (kas_raport == 1) return {"99 999 999 999 999.99", " ", f.poz1};
  return {"99999999999999.99", "", ""};
}

// Builds the column list in a fixed order: 1, 2, 3, then 4 only for all counterparties, then 5, 6
// and 7, then whichever of 8 to 11 the code selects, in ascending order. Traces: code '3' without
// all counterparties gives 1,2,3,5,6,7,9,10. Code '3' with all counterparties gives
// 1,2,3,4,5,6,7,11. Code 'B' with all counterparties gives 1,2,3,4,5,6,7,8,11.
std::vector<ReportColumn> report_columns(char code, bool all_counterparties, const ReportWidths& w,
                                         const ReportForm& form) {
  const int amount = form.amount_width();
  // With the default `w.n` of 15, column 3 is 19 wide.
  std::vector<ReportColumn> cols = {{1, 5}, {2, 10}, {3, w.n + 4}};
  // Column 4 always lands at index 3. `report_closing_block` depends on that position when it
  // tests for it.
  if (all_counterparties) cols.push_back({4, 10});
  cols.insert(cols.end(), {{5, w.t}, {6, amount}, {7, amount}});
  // Code '3' on a single counterparty takes both column 9 and column 10.
  const bool both = !all_counterparties && code == '3';
  if (one_of(code, "89AB")) cols.push_back({8, 18});
  if (one_of(code, "14579A") || both) cols.push_back({9, w.u});
  if (one_of(code, "2567") || both) cols.push_back({10, w.n + 4});
  if (all_counterparties && one_of(code, "3467AB")) cols.push_back({11, w.k});
  return cols;
}

std::string report_text_line(const std::vector<ReportColumn>& cols,
                             const std::vector<std::string>& cells, const ReportForm& form,
                             const CashFrame& f) {
  // Every cell is wrapped as separ + cell + separ and followed by `f.pion`. Trace in the normal
  // form for columns {1,5},{2,10}: pion, " ", a 5-wide cell, " ", pion, " ", a 10-wide cell, " ",
  // pion.
  std::string line = f.pion;
  for (size_t i = 0; i < cols.size(); ++i) {
    // Missing cells, when fewer cells than columns are given, print as blanks of the column's
    // width.
    std::string cell = i < cells.size() ? cells[i] : std::string();
    // Bold codes take no width on paper, so a cell is padded but never cut here.
    if (cell.size() < static_cast<size_t>(cols[i].width))
      cell.resize(static_cast<size_t>(cols[i].width), ' ');
    line += form.separ + cell + form.separ + f.pion;
  }
  return line;
}

std::string report_rule(const std::vector<ReportColumn>& cols, Rule kind, const ReportForm& form,
                        const CashFrame& f) {
  // Top, Separator and Bottom each pick their own left end, inner joint and right end. The last
  // column closes with the right end instead of a joint, so an empty column list yields only the
  // left end.
  const std::string& left = kind == Rule::Top ? f.rlz : kind == Rule::Separator ? f.dz2 : f.rlz2;
  const std::string& join = kind == Rule::Top ? f.lzg : kind == Rule::Separator ? f.l1 : f.lzd;
  const std::string& right = kind == Rule::Top ? f.rpz1 : kind == Rule::Separator ? f.dz1 : f.rpz;
  std::string line = left;
  for (size_t i = 0; i < cols.size(); ++i) {
    // In the normal form `separ1` is `f.poz1`, so each segment is width+2 runs long, the same
    // count as a text cell's content plus its two blank pads. In the condensed form both pads are
    // empty.
    line += form.separ1;
    for (int c = 0; c < cols[i].width; ++c) line += f.poz1;
    line += form.separ1;
    line += i + 1 == cols.size() ? right : join;
  }
  return line;
}

std::string report_heading_line(const std::vector<ReportColumn>& cols, const ReportWidths& w,
                                const ReportForm& form, const CashFrame& f,
                                const std::string& waluta, const Bold& bold) {
  // Headings are centred to the same widths the document lines use, so for example column 3's
  // heading is centred in w.n+4.
  const int amount = form.amount_width();
  std::vector<std::string> cells;
  for (const auto& c : cols) {
    switch (c.no) {
      case 1:
        // " Poz." and "   Data   " are already exactly 5 and 10 characters, the widths of columns
        // 1 and 2.
        cells.push_back(bold(" Poz."));
        break;
      case 2:
        cells.push_back(bold("   Data   "));
        break;
      case 3:
        cells.push_back(bold(centred("Dokument i numer", w.n + 4)));
        break;
      case 4:
        cells.push_back(bold("Kontrahent"));
        break;
      case 5:
        cells.push_back(bold(centred("Tres`c`", w.t)));
        break;
      case 6:
        cells.push_back(bold(centred("Przycho`d w " + waluta, amount)));
        break;
      case 7:
        cells.push_back(bold(centred("Rozcho`d w " + waluta, amount)));
        break;
      case 8:
        // This heading is passed without the bold wrapper.
        cells.push_back(centred("Konto delmota.", 18));
        break;
      case 9:
        cells.push_back(bold(centred("Uwagi", w.u)));
        break;
      case 10:
        cells.push_back(bold(centred("Dok. zewn.", w.n + 4)));
        break;
      // The default branch serves column 11 and any other column number.
      default:
        cells.push_back(bold(centred("Nazwa kontrahenta", w.k)));
        break;
    }
  }
  return report_text_line(cols, cells, form, f);
}

// The label is right-aligned across column 5. Column 6 shows `kasa_ma` and column 7 shows
// `kasa_wn`, both formatted by the form's picture. Every other column is filled with `c.width`
// copies of one byte, so the shade grows with the column list.
std::string report_carry_line(const std::vector<ReportColumn>& cols, const ReportForm& form,
                              const CashFrame& f, const std::string& label,
                              const rt::Decimal& kasa_ma, const rt::Decimal& kasa_wn,
                              const Bold& bold) {
  std::vector<std::string> cells;
  for (const auto& c : cols) {
    if (c.no == 5)
      cells.push_back(rt::PADL(label, c.width));
    else if (c.no == 6)
      cells.push_back(bold(rt::E_TRANSFOR(rt::Value(kasa_ma), form.pict)));
    else if (c.no == 7)
      cells.push_back(bold(rt::E_TRANSFOR(rt::Value(kasa_wn), form.pict)));
    else  // the shade whatever frames the report uses
      cells.push_back(std::string(static_cast<size_t>(c.width), '\xB0'));
  }
  return report_text_line(cols, cells, form, f);
}

std::string report_document_line(const std::vector<ReportColumn>& cols, const ReportWidths& w,
                                 const ReportForm& form, const CashFrame& f,
                                 const ReportDocument& d) {
  // `fit` takes at most the first n characters and then pads to n, so document cells keep their
  // column widths.
  auto fit = [](std::string_view s, int n) { return rt::PADR(rt::SUBSTR(s, 1, n), n); };
  // Only the column matching the direction shows `kwota`; the other shows a zero Decimal through
  // the same picture. With `kierunek` "s", column 6 carries the amount and column 7 a formatted
  // zero. With any value other than "s" or "z", both columns show zero.
  auto amount = [&form](bool mine, const rt::Decimal& k) {
    return rt::E_TRANSFOR(rt::Value(mine ? k : rt::Decimal()), form.pict);
  };
  std::vector<std::string> cells;
  for (const auto& c : cols) {
    switch (c.no) {
      case 1:
        cells.push_back(rt::STR(rt::Decimal(d.nr_poz), 5));
        break;
      case 2:
        cells.push_back(rt::DTOC(d.data_ksg));
        break;
      case 3:
        // Symbol, a blank and the number formatted to `w.n` are cut together to the column width
        // (19 by default).
        cells.push_back(fit(d.dokument + " " + suite::DAJ_NR_15(d.nr_dowodu, w.n, true), c.width));
        break;
      case 4:
        cells.push_back(fit(d.kontr_skrot, 10));
        break;
      case 5:
        cells.push_back(fit(d.tresc, w.t));
        break;
      case 6:
        cells.push_back(amount(d.kierunek == "s", d.kwota));
        break;
      case 7:
        cells.push_back(amount(d.kierunek == "z", d.kwota));
        break;
      case 8:
        cells.push_back(fit(suite::ZWROC_KONTO(d.konto), 18));
        break;
      case 9:
        cells.push_back(fit(d.uwagi, w.u));
        break;
      case 10:
        cells.push_back(fit(d.dok_zewn + " " + suite::DAJ_NR_15(d.nr_zewn, w.n, true), c.width));
        break;
      default:
        cells.push_back(fit(d.kontr_nazwa, w.k));
        break;
    }
  }
  return report_text_line(cols, cells, form, f);
}

std::vector<std::string> report_title_block(const CashFrame& f, bool kasa,
                                            const std::string& nr_raportu, rt::Date od,
                                            rt::Date do_, const std::string& skrot,
                                            const std::string& nazwa, const std::string& nazwa_p,
                                            const std::string& nazwa_z) {
  // The frame is 70 characters wide inside two `f.pion`s and is indented by 20 blanks. The first
  // two lines, "P:" and "Z:", stand outside the frame.
  const std::string indent(20, ' ');
  std::string across;
  for (int i = 0; i < 70; ++i) across += f.poz1;
  auto framed = [&f](const std::string& left, const std::string& text) {
    return left + f.pion + rt::PADR(text, 70) + f.pion;
  };
  return {
      "P: " + nazwa_p,
      "Z: " + nazwa_z,
      indent + f.rlz + across + f.rpz1,
      framed(indent, std::string("  RAPORT ") + (kasa ? "KASOWY - RK" : "BANKOWY - RB") + "  Nr " +
                         nr_raportu),
      framed(indent, ""),
      framed(indent, " za okres od: " + rt::DTOC(od) + "  do: " + rt::DTOC(do_)),
      framed(rt::PADR(rt::_P("   piecze`c`"), 20), rt::_P(" Skro`t: ") + skrot),
      framed(indent, " Nazwa: " + nazwa),
      indent + f.rlz2 + across + f.rpz,
  };
}

std::vector<std::string> report_closing_block(const std::vector<ReportColumn>& cols,
                                              const ReportWidths& w, const ReportForm& form,
                                              const CashFrame& f, const Turnover& t,
                                              const rt::Decimal& kwota_pocz, const Bold& bold,
                                              bool kas_rozdz, const std::string& reklama) {
  const std::string& sp = form.separ;
  const std::string& sp1 = form.separ1;
  const int amount = form.amount_width();
  // Columns 1 to 3 are merged into one cell. Its inner width counts their widths, the two `f.pion`
  // between them (as 2) and four of their six pads, because `cell` adds the outer two. Trace with
  // the normal form and `w.n` 15: 5+10+19+2+4 = 40. In the condensed form the result is 36.
  const int x = 5 + 10 + (w.n + 4) + 2 + 4 * static_cast<int>(sp.size());
  // Column 5 is split into a 9-wide part for the counts, one `f.pion` and `rest`, so 9+1+rest
  // equals `w.t`. With the default of 27, `rest` is 17.
  const int rest = w.t - 10;
  auto run = [&f](int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += f.poz1;
    return s;
  };
  auto money = [&form](const rt::Decimal& d) { return rt::E_TRANSFOR(rt::Value(d), form.pict); };
  // Relies on `report_columns` putting column 4, when present, at index 3.
  const bool has4 = cols.size() > 3 && cols[3].no == 4;
  auto cell = [&](const std::string& c) { return sp + c + sp + f.pion; };
  // Optional columns 8 to 11 stay blank in rows A, C and D.
  auto blanks_of_optional = [&] {
    std::string s;
    for (const auto& c : cols)
      if (c.no >= 8) s += cell(std::string(static_cast<size_t>(c.width), ' '));
    return s;
  };

  // Rows A, C and D share their shape: columns 1 to 3 joined, column 5 split in two.
  auto text_row = [&](const std::string& left, const std::string& count, const std::string& label,
                      const std::string& amounts) {
    std::string r = f.pion + cell(rt::PADC(left, x));
    if (has4) r += cell(std::string(10, ' '));
    r += sp + count + f.pion + rt::PADL(label, rest) + sp + f.pion;
    return r + amounts + blanks_of_optional();
  };
  // Spans both amount columns as one cell, whose inner width is 2·amount + 2 pads + 1 joint. In
  // the normal form that is 2·21+2+1 = 45.
  auto joined = [&](const rt::Decimal& d) {
    return cell(bold(rt::PADC(money(d), 2 * amount + 1 + 2 * static_cast<int>(sp.size()))));
  };

  std::vector<std::string> out;
  // With `kas_rozdz` set, a rule already follows every document, so no separator is added here.
  if (!kas_rozdz) out.push_back(report_rule(cols, Rule::Separator, form, f));
  out.push_back(text_row("Podpisy", " Liczba  ",
                         "Obroty:", cell(bold(money(t.kasa_ma))) + cell(bold(money(t.kasa_wn)))));

  std::string b =
      f.pion + sp + rt::PADC(rt::_P("sporza`dzaja`cego  sprawdzaja`cego"), x) + sp + f.pion;
  if (has4) b += cell(std::string(10, ' '));
  // Row B rules the lower part of column 5 and both amount columns, as well as every optional
  // column. The count part of column 5 holds "dokument." (9 characters) instead of a rule.
  b += sp + "dokument." + f.dz2 + run(rest) + sp1 + f.l1 + sp1 + run(amount) + sp1 + f.lzd + sp1 +
       run(amount) + sp1 + f.l1;
  for (const auto& c : cols)
    if (c.no >= 8) b += sp1 + run(c.width) + sp1 + f.l1;
  // Removes the trailing joint so that the right end `f.dz1` closes the row. This requires the
  // loop to have ended on an `f.l1`.
  b.resize(b.size() - f.l1.size());
  out.push_back(b + f.dz1);

  out.push_back(text_row("", rt::_P("Wpl`") + bold(rt::STR(rt::Decimal(t.il_ma), 5)) + " ",
                         "Stan poprzedni:", joined(kwota_pocz)));
  out.push_back(text_row("", "Wyp" + bold(rt::STR(rt::Decimal(t.il_wn), 5)) + " ",
                         "Stan obecny:", joined(kwota_pocz + t.kasa_ma - t.kasa_wn)));

  // Row E is the bottom rule. `f.poz1` stands where columns 1 to 3 were merged, and `f.lzd` marks
  // the split of column 5 after 9 runs.
  std::string e = f.rlz2 + sp1 + run(5) + sp1 + f.poz1 + sp1 + run(10) + sp1 + f.poz1 + sp1 +
                  run(w.n + 4) + sp1 + f.lzd;
  if (has4) e += sp1 + run(10) + sp1 + f.lzd;
  e += sp1 + run(9) + f.lzd + run(rest) + sp1 + f.lzd + sp1 + run(amount) + sp1 + f.poz1 + sp1 +
       run(amount) + sp1 + f.lzd;
  for (const auto& c : cols)
    if (c.no >= 8) e += sp1 + run(c.width) + sp1 + f.lzd;
  // Drops the final `f.lzd` so that `f.rpz` ends the bottom rule.
  e.resize(e.size() - f.lzd.size());
  out.push_back(e + f.rpz);
  out.push_back(reklama);
  return out;
}

}  // namespace reports
