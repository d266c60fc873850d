// fuzz/mt940_fuzz.h: the check shared by the statement fuzzers: any bytes read in one
// dialect give either a refusal that says something or a statement whose lines keep the
// tables' rules (lp 1..n, real booking dates, amounts and texts within their fields, no
// control bytes).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "statements/import_mt940.h"

namespace fuzz_mt940 {

inline void check_text(const std::string& t, int width) {
  if (t.size() > static_cast<size_t>(width)) std::abort();
  for (unsigned char c : t)
    if (c < 32 || c == 127) std::abort();
}

inline int run(const uint8_t* data, size_t size, int typ) {
  statements::ImportContext ctx;
  ctx.typ = typ;
  ctx.konto = "12 1050 0000 1111 2222 3333 4444";
  ctx.p_nazwa_z = "ODDZIAL";
  statements::ReadResult r =
      statements::read_statement(std::string_view(reinterpret_cast<const char*>(data), size), ctx);
  if (!r.ok()) {
    if (r.refusal.empty()) std::abort();
    return 0;
  }
  const auto& s = *r.statement;
  check_text(s.numer, statements::kNumerLen);
  check_text(s.nr_rach, statements::kNrRachLen);
  if (!statements::amount_fits(s.saldo_p) || !statements::amount_fits(s.saldo_k)) std::abort();
  int lp = 0;
  for (const auto& l : s.lines) {
    if (l.lp != ++lp || l.data_ksg.empty()) std::abort();
    if (!statements::amount_fits(l.kwota) || !statements::amount_fits(l.kw_podatku)) std::abort();
    check_text(l.nr_rach, statements::kNrRachLen);
    check_text(l.kontr_naz, statements::kKontrNazLen);
    check_text(l.opis_oper, statements::kOpisOperLen);
    check_text(l.szczegoly, statements::kSzczegolyLen);
    check_text(l.dok_nr, statements::kDokNrLen);
  }
  return 0;
}

}  // namespace fuzz_mt940
