// reports/cash_report_lines.h: the table of the printed cash or bank report as pure text:
// the column code of the menu item, the columns present for a code, and the text lines and
// rules built from them in the normal or condensed form.
#pragma once

#include <string>
#include <vector>

#include "platform/rt/date.h"
#include "platform/rt/decimal.h"
#include "reports/cash_box.h"

namespace reports {

// The column code of a menu item: "1".."9", "A" and "B" for items 10 and 11, "0" on Esc.
char report_column_code(int item);

// The numbers of the columns: 1 position, 2 date, 3 symbol and number, 4 counterparty short
// name, 5 text, 6 receipts, 7 payouts, 8 account, 9 remarks, 10 external document,
// 11 counterparty name.
struct ReportColumn {
  int no;
  int width;
};

// The form of the report by kas_raport: 1 normal, anything else condensed.
struct ReportForm {
  std::string pict;    // its length is the width of both amount columns
  std::string separ;   // pad of a text cell
  std::string separ1;  // pad of a rule cell
  int amount_width() const { return static_cast<int>(pict.size()); }
  static ReportForm of(int kas_raport, const CashFrame& f);
};

struct ReportWidths {
  int n = 15;  // kas_szernr
  int t = 27;  // kas_tresc
  int u = 5;   // kas_uwagi
  int k = 5;   // kas_kontra
};

std::vector<ReportColumn> report_columns(char code, bool all_counterparties, const ReportWidths& w,
                                         const ReportForm& form);

// A text line; a cell shorter than its column is padded with blanks.
std::string report_text_line(const std::vector<ReportColumn>& cols,
                             const std::vector<std::string>& cells, const ReportForm& form,
                             const CashFrame& f);

enum class Rule { Top, Separator, Bottom };
std::string report_rule(const std::vector<ReportColumn>& cols, Rule kind, const ReportForm& form,
                        const CashFrame& f);

// The bold-on and bold-off control texts of the print layer (dev_b_on, dev_b_off).
struct Bold {
  std::string on, off;
  std::string operator()(const std::string& s) const { return on + s + off; }
};

// The column headings line; `waluta` is the desk's currency.
std::string report_heading_line(const std::vector<ReportColumn>& cols, const ReportWidths& w,
                                const ReportForm& form, const CashFrame& f,
                                const std::string& waluta, const Bold& bold);

// A carry-over line with its label ("kwota do przeniesienia:" at the foot of a page,
// "kwota z przeniesienia:" at the head of the next) and the running totals.
std::string report_carry_line(const std::vector<ReportColumn>& cols, const ReportForm& form,
                              const CashFrame& f, const std::string& label,
                              const rt::Decimal& kasa_ma, const rt::Decimal& kasa_wn,
                              const Bold& bold);

// The values of one document line.
struct ReportDocument {
  int nr_poz = 0;
  rt::Date data_ksg;
  std::string dokument, nr_dowodu, tresc, konto, uwagi, dok_zewn, nr_zewn;
  std::string kierunek;  // "s" receipt, "z" payout, anything else neither
  rt::Decimal kwota;
  std::string kontr_skrot, kontr_nazwa;  // empty when the counterparty is missing
};

std::string report_document_line(const std::vector<ReportColumn>& cols, const ReportWidths& w,
                                 const ReportForm& form, const CashFrame& f,
                                 const ReportDocument& d);

// The nine lines of the title block, printed once before the table.
std::vector<std::string> report_title_block(const CashFrame& f, bool kasa,
                                            const std::string& nr_raportu, rt::Date od,
                                            rt::Date do_, const std::string& skrot,
                                            const std::string& nazwa, const std::string& nazwa_p,
                                            const std::string& nazwa_z);

// The closing block after the last document: the separator rule (only without a rule after
// every document), rows A to E with the turnover, the counts, the previous and present
// states and room for the signatures, and the suite's footer text.
std::vector<std::string> report_closing_block(const std::vector<ReportColumn>& cols,
                                              const ReportWidths& w, const ReportForm& form,
                                              const CashFrame& f, const Turnover& t,
                                              const rt::Decimal& kwota_pocz, const Bold& bold,
                                              bool kas_rozdz, const std::string& reklama);

}  // namespace reports
