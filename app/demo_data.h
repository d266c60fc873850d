// app/demo_data.h: the demo enterprise that a new installation directory is filled with:
// two branches, counterparties with valid NIPs and bank accounts, document types, a year of
// exchange rates, the statutory interest rates, settlement entries with their payments,
// a cash desk and a bank account in PLN and in euro with their payment types and documents.
// Not here: writing the rows into tables (the caller's sink does that).
//
// The data is deterministic (a fixed seed) and consistent: for every entry do_zaplaty is
// its value less the payments that name its link, a desk's balance is its opening
// balance plus receipts less payouts, and a currency desk's document keeps the PLN value the
// program converts it at (the mid rate of the last quotation before its day).
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/rt/date.h"
#include "platform/rt/value.h"

namespace app {

using DemoRow = std::vector<std::pair<std::string, rt::Value>>;

class DemoSink {
 public:
  virtual ~DemoSink() = default;
  // One row of a table (field name -> value; fields not named stay blank).
  virtual void add(std::string_view table, const DemoRow& row) = 0;
};

inline constexpr const char* kDemoPrzeds = "01 ";
inline constexpr const char* kDemoZaklady[2] = {"01", "02"};

// The sample interest-note template NOTA_ODS.TXT of the demo enterprise (stored text, CR LF).
std::string demo_note_template();

// Fills the sink; dates are laid around `today` so that some entries are overdue.
// The sample batch-demand template of the demo installation ("delmwezw.txt"), code page
// 852 text using every code of the demand templates.
std::string demo_demand_template();

void make_demo_data(DemoSink& sink, rt::Date today);

// The demo enterprise's own printed forms (file name, code page 852 text), written into its
// data directory, where they are found before the installation's defaults.
std::vector<std::pair<std::string, std::string>> demo_firm_templates();

}  // namespace app
