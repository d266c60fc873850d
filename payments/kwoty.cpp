// payments/kwoty.cpp: the amount decision of a payment, the spreading rule, the check of a
// typed amount and the rows of the spreading list.
#include "payments/kwoty.h"

#include "platform/rt/numfmt.h"
#include "platform/rt/text.h"
#include "platform/suite/entries/delmota.h"

namespace payments {

namespace {

// The column separator of the list rows is byte 179 between blanks. wiersz_z_kwota also uses it to
// find the amount column.
const std::string kSep = std::string(" ") + static_cast<char>(179) + " ";

}  // namespace

DecyzjaKwoty decyzja_kwoty(const rt::Decimal& D, const rt::Decimal& W, int dopusc) {
  // For example, D 100 and W 150 in mode 0 give A2: rows of 100, 0 owed, 50 carried, tot falls by
  // 100. D -50 and W 20 give A1: rows of 20, -70 owed.
  if (D <= W && dopusc != kDopusc) {
    if (D < rt::Decimal(0)) return {Przypadek::A1, W, false, D - W, 0, W};
    return {Przypadek::A2, D, true, 0, W - D, D};
  }
  // For example, D 200 and W 150 give rows of 150, with 50 still owed.
  return {Przypadek::B, W, true, D - W, 0, W};
}

std::vector<rt::Decimal> rozloz(const rt::Decimal& kwota, const std::vector<rt::Decimal>& do_zapl) {
  std::vector<rt::Decimal> out;
  out.reserve(do_zapl.size());
  const bool jest_kwota = kwota > rt::Decimal(0);
  rt::Decimal reszta = kwota;
  // For example, 150 over {100, 80, 40} gives {100, 50, 0}. A negative entry always satisfies
  // reszta >= d and raises the remainder.
  for (const auto& d : do_zapl) {
    if (!jest_kwota) {
      out.push_back(d);
    } else if (reszta >= d) {
      out.push_back(d);
      reszta -= d;
    } else if (reszta.is_zero()) {
      out.push_back(0);
    } else {
      out.push_back(reszta);
      reszta = 0;
    }
  }
  return out;
}

std::vector<rt::Decimal> rozloz_calosc(const rt::Decimal& W,
                                       const std::vector<rt::Decimal>& do_zapl) {
  if (do_zapl.empty()) return {};
  std::vector<rt::Decimal> out;
  if (W > rt::Decimal(0)) {
    out = rozloz(W, do_zapl);
  } else if (W < rt::Decimal(0)) {
    std::vector<rt::Decimal> odwr;
    for (const auto& d : do_zapl) odwr.push_back(-d);
    // A negative W is spread as its mirror. For example, -150 over {-100, -80} gives {100, 50}
    // mirrored to {-100, -50}.
    for (const auto& k : rozloz(-W, odwr)) out.push_back(-k);
  } else {
    out.assign(do_zapl.size(), rt::Decimal(0));
  }
  // The difference goes to the last share. For example, 300 over {100, 80} gives {100, 200}. The
  // empty case has already returned, so back() has an element.
  out.back() += W - SumTab(out);
  return out;
}

bool przekracza_pozostale(const rt::Decimal& kwota, const rt::Decimal& do_zaplaty) {
  // For example, 50 against 0 owed is true, and -20 against -10 owed is true. Zero never exceeds.
  if (kwota > rt::Decimal(0)) return kwota > do_zaplaty;
  if (kwota < rt::Decimal(0)) return kwota < do_zaplaty;
  return false;
}

rt::Decimal SumTab(const std::vector<rt::Decimal>& kwoty) {
  rt::Decimal s = 0;
  for (const auto& k : kwoty) s += k;
  return s;
}

std::string spr_kw_dok_komunikat(const rt::Decimal& kwota, const rt::Decimal& max, bool czy_zero) {
  // The sign is checked before the maximum, so a negative amount gets the sign message even when
  // `max` is also passed.
  if (!czy_zero && kwota <= rt::Decimal(0)) return "Wprowadzana kwota musi byc` wieksza od zera!";
  if (czy_zero && kwota < rt::Decimal(0))
    return "Wprowadzana kwota musi byc` wieksza lub ro`wna zero!";
  if (kwota > max)
    return "Wprowadzana kwota nie mox`e byc` wie`ksza nix`" + rt::STR(max, 15, 2) + "zl`.";
  return {};
}

std::string wiersz_rozdzielnika(const std::string& dokument, const std::string& nr_dowodu,
                                rt::Date data_dok, const rt::Decimal& do_zaplaty,
                                const rt::Decimal& kwota) {
  // The symbol and number are centred together in 17 columns, the width of the first heading.
  std::string dok = rt::PADC(dokument + suite::DAJ_NR_15(nr_dowodu, 14, true), 17);
  return " " + dok + kSep + rt::PADC(rt::DTOC(data_dok), 10) + kSep + rt::STR(do_zaplaty, 15, 2) +
         kSep + rt::STR(kwota, 15, 2) + " ";
}

std::string wiersz_z_kwota(const std::string& wiersz, const rt::Decimal& kwota) {
  int start = rt::ATTOKEN(wiersz, kSep, 4);
  // ATTOKEN gives the start of the fourth field. When it is not found, the row is returned as it
  // was.
  if (start <= 0) return wiersz;
  // Everything from the amount field to the end is replaced by the new amount and the closing
  // blank.
  return wiersz.substr(0, static_cast<size_t>(start - 1)) + rt::STR(kwota, 15, 2) + " ";
}

std::string naglowek_rozdzielnika() {
  const std::string bar(1, static_cast<char>(179));
  // The list's title stands one column further right than its rows (the title's own blank
  // before it): the first heading is one blank shorter so that each bar stands over the
  // rows' one.
  return rt::_P(std::string(1, static_cast<char>(255)) + "Symbol i nr dok. " + bar +
                " data dok.  " + bar + "   Do zapl`aty    " + bar + "      Kwota     " +
                std::string(1, static_cast<char>(255)));
}

}  // namespace payments
