// Shared by the statement tests: fixtures, a context, and a statement written as rows of
// text so that a table of expected rows reads at a glance.
#pragma once

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/rt/text.h"
#include "statements/import_mt940.h"

namespace statements::testing {

inline std::string fixture(const std::string& name) {
  std::ifstream f(std::string(DELMOTA_SOURCE_DIR) + "/tests/statements/fixtures/" + name,
                  std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

inline const char* kKonto = "12-1050-0000-1111-2222-3333-4444";

inline ImportContext context(int typ) {
  ImportContext c;
  c.typ = typ;
  c.konto = kKonto;
  c.p_nazwa_z = "ODDZIAL";
  c.p_pol = 2;
  return c;
}

inline std::string money(const rt::Decimal& d) {
  return d.round(2).to_string();
}

// "lp|date|amount|description|title|name|account|vat|document", texts trimmed.
inline std::string row(const ImportedLine& l) {
  return std::to_string(l.lp) + "|" + rt::DTOS(l.data_ksg) + "|" + money(l.kwota) + "|" +
         rt::ALLTRIM(l.opis_oper) + "|" + rt::ALLTRIM(l.szczegoly) + "|" +
         rt::ALLTRIM(l.kontr_naz) + "|" + l.nr_rach + "|" + money(l.kw_podatku) + "|" + l.dok_nr;
}

inline std::vector<std::string> rows(const ImportedStatement& s) {
  std::vector<std::string> out;
  for (const auto& l : s.lines) out.push_back(row(l));
  return out;
}

inline std::string joined(const Lines& lines) {
  std::string out;
  for (const auto& l : lines) out += (out.empty() ? "" : " / ") + l;
  return out;
}

}  // namespace statements::testing
