// reports/cash_report_lines.cpp: the column set and the line builder of the cash report.
#include "reports/cash_report_lines.h"

#include <string_view>

namespace reports {
namespace {

bool one_of(char code, std::string_view codes) {
  return codes.find(code) != std::string_view::npos;
}

}  // namespace

char report_column_code(int item) {
  if (item <= 0) return '0';
  return static_cast<char>(item < 10 ? '0' + item : 55 + item);
}

ReportForm ReportForm::of(int kas_raport, const CashFrame& f) {
  if (kas_raport == 1) return {"99 999 999 999 999.99", " ", f.poz1};
  return {"99999999999999.99", "", ""};
}

std::vector<ReportColumn> report_columns(char code, bool all_counterparties, const ReportWidths& w,
                                         const ReportForm& form) {
  const int amount = form.amount_width();
  std::vector<ReportColumn> cols = {{1, 5}, {2, 10}, {3, w.n + 4}};
  if (all_counterparties) cols.push_back({4, 10});
  cols.insert(cols.end(), {{5, w.t}, {6, amount}, {7, amount}});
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
  std::string line = f.pion;
  for (size_t i = 0; i < cols.size(); ++i) {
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
  const std::string& left = kind == Rule::Top ? f.rlz : kind == Rule::Separator ? f.dz2 : f.rlz2;
  const std::string& join = kind == Rule::Top ? f.lzg : kind == Rule::Separator ? f.l1 : f.lzd;
  const std::string& right = kind == Rule::Top ? f.rpz1 : kind == Rule::Separator ? f.dz1 : f.rpz;
  std::string line = left;
  for (size_t i = 0; i < cols.size(); ++i) {
    line += form.separ1;
    for (int c = 0; c < cols[i].width; ++c) line += f.poz1;
    line += form.separ1;
    line += i + 1 == cols.size() ? right : join;
  }
  return line;
}

}  // namespace reports
