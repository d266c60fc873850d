// notes/timeline.cpp: the payment timeline of a charged document and ascan_last.
// Reads and writes no table.
#include "notes/timeline.h"

#include <set>

#include "platform/rt/expr.h"
#include "platform/rt/numfmt.h"
#include "platform/rt/text.h"

namespace notes {

bool pominiete_dni(const suite::Czastka& c) {
  return c.dni == 0 && c.odsetki.is_zero() && c.kwota.is_zero() && !rt::ALLTRIM(c.symbol).empty();
}

std::vector<WierszOsi> scal_dane(const std::vector<suite::Czastka>& czastki,
                                 const std::vector<suite::ZdarzenieZapl>& lista,
                                 const rt::Decimal& kw_dok) {
  // Parts that mark days left out are kept apart from the rest so that payments never match them.
  // Each group keeps the order of `czastki`.
  std::vector<suite::Czastka> reszta, pominiete;
  for (const auto& c : czastki) (pominiete_dni(c) ? pominiete : reszta).push_back(c);
  std::vector<WierszOsi> os;
  // `due` is lowered only after a row is pushed, so each row shows the amount due before its
  // payment. Example: kw_dok 100 with payments 30 and 20 gives rows due 100 and 70, and leaves
  // `due` at 50.
  rt::Decimal due = kw_dok;
  for (const auto& z : lista) {
    WierszOsi w;
    w.do_zaplaty = due;
    w.data = z.data;
    w.kwota = z.kwota;
    auto it = reszta.begin();
    for (; it != reszta.end(); ++it)
      if (it->data == z.data && rt::E_ROUND(it->kwota, 2) == rt::E_ROUND(z.kwota, 2)) break;
    if (it != reszta.end()) {
      w.dni = it->dni;
      w.odsetki = it->odsetki;
      w.symbol = it->symbol;
      w.numer = it->numer;
      w.data_dok = it->data_dok;
      reszta.erase(it);
    } else {
      // With no matching part, the row keeps zero days and interest and names the payment's own
      // document.
      w.symbol = z.symbol;
      w.numer = z.numer;
      w.data_dok = z.data_dok;
    }
    os.push_back(std::move(w));
    due -= z.kwota;
  }
  int dni_odl = 0;
  rt::Decimal kwota_odl, odsetki_odl;
  // Parts left unmatched go in their order. A part that finds no row and is not the last is added
  // to the `_odl` sums.
  for (size_t k = 0; k < reszta.size(); ++k) {
    const auto& c = reszta[k];
    auto row = os.begin();
    for (; row != os.end(); ++row)
      if (!row->zamykajacy && row->data >= c.data) break;
    if (row != os.end()) {
      row->dni += c.dni;
      row->odsetki += c.odsetki;
    } else if (k + 1 < reszta.size()) {
      dni_odl += c.dni;
      kwota_odl += c.kwota;
      odsetki_odl += c.odsetki;
    } else {
      WierszOsi w;
      w.do_zaplaty = due;
      // The closing row is dated the day before its part: a part dated the 15th gives a row dated
      // the 14th.
      w.data = c.data - 1;
      w.dni = c.dni + dni_odl;
      w.kwota = c.kwota + kwota_odl;
      w.odsetki = c.odsetki + odsetki_odl;
      w.zamykajacy = true;
      os.push_back(std::move(w));
    }
  }
  // The marks come after every row, each showing the amount still due after all payments.
  for (const auto& c : pominiete) {
    WierszOsi w;
    w.do_zaplaty = due;
    w.data = c.data;
    w.symbol = c.symbol;
    w.numer = c.numer;
    w.data_dok = c.data_dok;
    w.pominiety = true;
    os.push_back(std::move(w));
  }
  return os;
}

std::vector<suite::ZdarzenieZapl> platnosci_korekt_w_osi(std::vector<suite::ZdarzenieZapl> lista) {
  std::set<std::string> z_wlasnym;
  for (auto& e : lista) {
    // Entries with neither a symbol nor a number keep their sign.
    if (rt::ALLTRIM(e.symbol).empty() && rt::ALLTRIM(e.numer).empty()) continue;
    // The key is inserted only for entries dated on their document date. For each symbol and
    // number, only the first such entry is kept; every other entry of it is negated.
    if (e.data == e.data_dok && z_wlasnym.insert(e.symbol + "|" + e.numer).second) continue;
    e.kwota = -e.kwota;
  }
  return lista;
}

int ascan_last(const rt::Array& tablica, const rt::Value& co, const rt::Value& nstart,
               const rt::Value& nile) {
  const long long len = static_cast<long long>(tablica.size());
  long long start = nstart.is_number() ? nstart.num().to_int64() : 1;
  if (start < 1 || start > len) start = 1;
  long long ile = nile.is_number() ? nile.num().to_int64() : -1;
  // A NIL count, or one reaching past the end, scans from the start position to the front.
  // Example: 5 elements, nstart 2, nile NIL: ile 4, pos 4, so elements 4 down to 1 are scanned.
  if (!nile.is_number() || start + ile > len) ile = len - start + 1;
  const long long pos = len - start + 1;
  // An empty array gives pos 0 and returns 0. A count of zero or below makes the loop below run no
  // times.
  if (pos < 1 || pos - ile + 1 < 1) return 0;
  rt::ExactScope exact(true);
  for (long long i = pos; i > pos - ile; --i) {
    const rt::Value& el = tablica[static_cast<size_t>(i - 1)];
    bool match;
    if (co.is_block()) {
      rt::Value arg = el;
      const rt::Value r = (*co.blk())(std::span<rt::Value>(&arg, 1));
      // A block answering anything other than a logical .T. counts as no match.
      match = r.is_logical() && r.logical();
    } else {
      match = rt::equal_exact(el, co);
    }
    if (match) return static_cast<int>(i);
  }
  return 0;
}

}  // namespace notes
